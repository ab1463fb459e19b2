/*
 * Scales an image into the target's existing size by area averaging. Each source pixel is mapped
 * onto the target grid as a rectangle, and its colour is added to every target pixel that
 * rectangle overlaps, weighted by the overlap. Sums are kept in doubles and written out only after
 * every source pixel has been spread.
 */
#include "render/image/image_resample.h"

#include <algorithm>
#include <vector>

#include "render/image/image_buffer.h"

int resampleImageInto(const ImageBuffer& source, ImageBuffer& target) {
    const int sw = source.width(), sh = source.height();
    const int tw = target.width(), th = target.height();
    // With an empty source or target, nothing is written and 0 is still answered.
    if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0) return 0;
    std::vector<double> sums(static_cast<size_t>(tw) * th * 4, 0.0);
    for (int sy = 0; sy < sh; ++sy) {
        // Source row sy spans target rows y0 to y1, th/sh rows tall; int(y1) can name a row
        // touched only at its edge, which gets weight 0 below.
        double y0 = double(th) * sy / sh, y1 = double(th) * (sy + 1) / sh;
        int ty0 = std::max(0, int(y0)), ty1 = std::min(th - 1, int(y1));
        for (int sx = 0; sx < sw; ++sx) {
            double x0 = double(tw) * sx / sw, x1 = double(tw) * (sx + 1) / sw;
            int tx0 = std::max(0, int(x0)), tx1 = std::min(tw - 1, int(x1));
            ColorRGBA c;
            source.getPixel(sx, sy, c);
            for (int ty = ty0; ty <= ty1; ++ty) {
                // The weight is the overlap of [ty, ty+1) with [y0, y1). The footprints tile the
                // target, so each target pixel's weights add to 1 and the sum is an average. For
                // example, with 4 source columns into 2, column 1 covers 0.5 to 1.0 and adds half
                // its colour to target column 0.
                double wy = 1.0 - std::max(0.0, y0 - ty) - std::max(0.0, ty + 1 - y1);
                if (wy <= 0.0) continue;
                for (int tx = tx0; tx <= tx1; ++tx) {
                    double wx = 1.0 - std::max(0.0, x0 - tx) - std::max(0.0, tx + 1 - x1);
                    if (wx <= 0.0) continue;
                    double* s = &sums[(static_cast<size_t>(ty) * tw + tx) * 4];
                    s[0] += wx * wy * c.r;
                    s[1] += wx * wy * c.g;
                    s[2] += wx * wy * c.b;
                    s[3] += wx * wy * c.a;
                }
            }
        }
    }
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            const double* s = &sums[(static_cast<size_t>(ty) * tw + tx) * 4];
            target.setPixel(tx, ty, ColorRGBA(float(s[0]), float(s[1]), float(s[2]), float(s[3])));
        }
    return 0;
}
