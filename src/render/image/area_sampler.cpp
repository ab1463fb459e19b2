/*
 * Keeps a summed-area table of a picture, each cell holding running sums of r·a, g·a, b·a and a,
 * and answers area lookups from it. The table is filled by build, either at construction or, with
 * a deferred build, from pendingImage_ on the first call that goes through ensureTable. The
 * private helpers expect a table to exist already. splitSpan cuts a fractional rectangle into at
 * most three weighted runs per side, and addBoxSum turns each pair of runs into four table reads.
 * sample wraps and splits a footprint, and sampleUnwrapped picks bilinear, area average or a blend
 * by its size.
 */
#include "render/image/area_sampler.h"

#include <algorithm>
#include <cmath>

#include "render/image/image_buffer.h"

namespace {

// Results with no more alpha than this are returned as all zeros, so that a
// transparent region never hands back a colour.
constexpr double kTransparentAlpha = 0.0001;
// A footprint of zero extent is widened by this much.
constexpr double kMinimumExtent = 0.001;

// Scales the four channel sums by factor: the reciprocal area for an average, or 1 where the sums
// already are the colour.
ColorRGBA colorOfSums(const double sum[4], double factor) {
    return ColorRGBA(static_cast<float>(sum[0] * factor), static_cast<float>(sum[1] * factor),
                     static_cast<float>(sum[2] * factor), static_cast<float>(sum[3] * factor));
}

ColorRGBA zeroIfTransparent(const ColorRGBA& c) {
    return c.a <= kTransparentAlpha ? ColorRGBA(0, 0, 0, 0) : c;
}

// Brings a coordinate into 0..size by whole sizes.
double wrapCoordinate(double v, double size) {
    // Only values outside 0..size move, so a right edge exactly at size stays there and a
    // footprint ending at the edge is not split. Example, size 10: -3 gives -3 - (-1)·10 = 7, and
    // 25 gives 25 - 2·10 = 5.
    if (v < 0.0 || v > size) v -= std::floor(v / size) * size;
    return v;
}

ColorRGBA weightedSum(const ColorRGBA& a, double wa, const ColorRGBA& b, double wb) {
    return ColorRGBA(
        static_cast<float>(a.r * wa + b.r * wb), static_cast<float>(a.g * wa + b.g * wb),
        static_cast<float>(a.b * wa + b.b * wb), static_cast<float>(a.a * wa + b.a * wb));
}

}  // namespace

// One side of a rectangle split at pixel boundaries: up to three parts, each
// a run of whole cells with the width every cell of it counts for.
int AreaSampler::splitSpan(double v0, double v1, SpanPart parts[3]) {
    // Example: 1.25..4.5 gives cells 1..1 at 0.75, 2..3 at 1 and 4..4 at 0.5, widths summing to
    // 3.25; 2.25..2.75 gives the single part 2..2 at 0.5. An end on a whole number, as in 1.5..3,
    // leaves a last part 3..3 of width 0, which addBoxSum skips.
    int c0 = static_cast<int>(std::floor(v0));
    int c1 = static_cast<int>(std::floor(v1));
    if (c0 == c1) {
        parts[0] = {c0, c0, v1 - v0};
        return 1;
    }
    int count = 0;
    parts[count++] = {c0, c0, c0 + 1 - v0};
    if (c1 - c0 >= 2) parts[count++] = {c0 + 1, c1 - 1, 1.0};
    parts[count++] = {c1, c1, v1 - c1};
    return count;
}

AreaSampler::AreaSampler(ImageBuffer* image, const char* name, bool deferBuild,
                         bool premultiplyFirst) {
    init(image, name, deferBuild, premultiplyFirst);
}

AreaSampler::AreaSampler(const char* path, bool deferBuild, bool premultiplyFirst) {
    auto image = std::make_unique<ImageBuffer>(path, false);
    // A null name makes init take the image's own name.
    init(image.get(), nullptr, deferBuild, premultiplyFirst);
    // A deferred build keeps the image as the pending one; otherwise the
    // table is built and the loaded image goes.
    if (deferBuild) image.release();
}

AreaSampler::~AreaSampler() = default;

void AreaSampler::init(ImageBuffer* image, const char* name, bool deferBuild,
                       bool premultiplyFirst) {
    // Every field is reset first, so a second init on a live sampler drops the old table and any
    // pending image before taking the new one.
    hasAlphaChannel_ = false;
    hasTransparency_ = false;
    premultipliedFirst_ = false;
    width_ = 0;
    height_ = 0;
    table_.clear();
    pendingImage_.reset();
    // Pixels are premultiplied in place in the caller's image; a pixel whose getPixel reports a
    // nonzero result is left as it is.
    if (premultiplyFirst && image != nullptr) {
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) {
                ColorRGBA c;
                if (image->getPixel(x, y, c) != 0) continue;
                c.premultiply();
                image->setPixel(x, y, c);
            }
        premultipliedFirst_ = true;
    }
    // Without an image the sampler stays empty: getSize gives -1 and every lookup finds no table.
    if (image == nullptr) return;
    // Every image of the renderer carries four channels, alpha included.
    hasAlphaChannel_ = true;
    hasTransparency_ = image->hasTransparency();
    width_ = std::max(0, image->width());
    height_ = std::max(0, image->height());
    name_ = name != nullptr ? name : image->name();
    if (name_.size() > 259) name_.resize(259);
    // The deferred path takes ownership: pendingImage_ deletes the image once the table is built
    // from it, at releaseSource, or with the sampler.
    if (deferBuild)
        pendingImage_.reset(image);
    else
        build(*image);
}

void AreaSampler::build(const ImageBuffer& image) {
    // Built in a local vector and moved in at the end, so table_ stays empty, and ensureTable
    // keeps building from the pending image, until every cell is filled.
    std::vector<double> table(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0.0);
    auto cell = [&](int x, int y) { return &table[(static_cast<size_t>(y) * width_ + x) * 4]; };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            ColorRGBA c;
            image.getPixel(x, y, c);
            // Colour is weighted by alpha here, so averages over the table are premultiplied and a
            // clear pixel adds no colour.
            double own[4] = {double(c.r) * c.a, double(c.g) * c.a, double(c.b) * c.a, double(c.a)};
            double* out = cell(x, y);
            for (int k = 0; k < 4; ++k) {
                double left = x > 0 ? cell(x - 1, y)[k] : 0.0;
                double up = y > 0 ? cell(x, y - 1)[k] : 0.0;
                double corner = x > 0 && y > 0 ? cell(x - 1, y - 1)[k] : 0.0;
                // Inclusion–exclusion: the sums to the left and above both hold the corner
                // rectangle, so it is taken off once. One channel of a 2 x 2 picture with values 1
                // 2 / 3 4 gives cells 1 3 / 4 10, since cell (1, 1) is 4 + 3 - 1 + 4 = 10.
                out[k] = left + up - corner + own[k];
            }
        }
    table_ = std::move(table);
    // Only an image held as pending is released; a caller's image passed to build stays with the
    // caller.
    if (pendingImage_.get() == &image) pendingImage_.reset();
}

void AreaSampler::releaseSource() {
    ensureTable();
    pendingImage_.reset();
}

int AreaSampler::getSize(int& width, int& height) const {
    // A pending image answers before its table exists, so the size is known without building.
    if (pendingImage_ != nullptr) {
        width = pendingImage_->width();
        height = pendingImage_->height();
        return 0;
    }
    if (table_.empty()) return -1;
    width = width_;
    height = height_;
    return 0;
}

bool AreaSampler::ensureTable() {
    // Lazy build: the first lookup after a deferred init pays for the table; false when there is
    // neither a table nor an image to build it from.
    if (table_.empty() && pendingImage_ != nullptr) build(*pendingImage_);
    return !table_.empty();
}

const double* AreaSampler::cellAt(int x, int y) {
    if (!ensureTable() || x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
    return &table_[(static_cast<size_t>(y) * width_ + x) * 4];
}

void AreaSampler::addBoxSum(int x0, int y0, int x1, int y1, double weight, double sum[4]) const {
    // The ends are clamped into the picture; a box that is then empty, or that carries zero
    // weight, adds nothing.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_ - 1);
    y1 = std::min(y1, height_ - 1);
    if (x1 < x0 || y1 < y0 || weight == 0.0) return;
    // The box's four corners in the table, found once for the four
    // channels: a corner left of or above the picture sums nothing (the
    // others lie inside it after the clamps above).
    static constexpr double kNothing[4] = {0.0, 0.0, 0.0, 0.0};
    auto cell = [&](int x, int y) {
        return x < 0 || y < 0 ? kNothing : &table_[(static_cast<size_t>(y) * width_ + x) * 4];
    };
    const double* inner = cell(x1, y1);
    const double* above = cell(x1, y0 - 1);
    const double* left = cell(x0 - 1, y1);
    const double* corner = cell(x0 - 1, y0 - 1);
    // In the 2 x 2 example, the single cell (1, 1) sums 10 - 3 - 4 + 1 = 4, its own value.
    for (int k = 0; k < 4; ++k) sum[k] += weight * (inner[k] - above[k] - left[k] + corner[k]);
}

void AreaSampler::boxAverage(int x0, int y0, int x1, int y1, ColorRGBA* out) {
    double sum[4] = {0, 0, 0, 0};
    // The divisor is the unclamped box area, so pixels outside the picture count as clear: x0 =
    // -1, x1 = 0 on one row sums one pixel and halves it. Without a table the sums stay zero.
    if (ensureTable()) addBoxSum(x0, y0, x1, y1, 1.0, sum);
    *out = colorOfSums(sum, 1.0 / (double(x1 - x0 + 1) * double(y1 - y0 + 1)));
}

ColorRGBA AreaSampler::averageOverRows(double x0, double x1, const SpanPart* rows, int rowParts,
                                       double ey) const {
    const double ex = x1 - x0;
    // A zero extent on either side uses factor 1 instead of dividing by zero; its parts then all
    // have zero width, so the sum stays zero.
    const double k = ex == 0.0 || ey == 0.0 ? 1.0 : 1.0 / (ex * ey);
    SpanPart columns[3];
    const int nc = splitSpan(x0, x1, columns);
    double sum[4] = {0, 0, 0, 0};
    // Up to three row parts times three column parts, each a box of whole cells weighted by the
    // product of the two widths. Rows 0.5..1.5 split into 0..0 and 1..1 at 0.5 each, so with
    // columns 1.25..4.5 the cells 2..3 of row 0 count 1 x 0.5 each.
    for (int r = 0; r < rowParts; ++r)
        for (int c = 0; c < nc; ++c)
            addBoxSum(columns[c].first, rows[r].first, columns[c].last, rows[r].last,
                      columns[c].width * rows[r].width, sum);
    return colorOfSums(sum, k);
}

// Only called once ensureTable has succeeded.
ColorRGBA AreaSampler::areaAverageOfTable(double x0, double y0, double x1, double y1) const {
    SpanPart rows[3];
    const int nr = splitSpan(y0, y1, rows);
    return averageOverRows(x0, x1, rows, nr, y1 - y0);
}

void AreaSampler::areaAverage(double x0, double y0, double x1, double y1, ColorRGBA* out) {
    if (!ensureTable()) {
        *out = ColorRGBA(0, 0, 0, 0);
        return;
    }
    *out = areaAverageOfTable(x0, y0, x1, y1);
}

void AreaSampler::areaAverageRow(const double* xEdges, int count, double y0, double y1,
                                 ColorRGBA* out) {
    if (!ensureTable()) {
        std::fill(out, out + std::max(count, 0), ColorRGBA(0, 0, 0, 0));
        return;
    }
    // The rows are split once, and each part's table rows found once, with
    // the clamps of addBoxSum; each rectangle then sums what
    // averageOverRows sums, in the same order, so the results agree bit for
    // bit.
    static constexpr double kNothing[4] = {0.0, 0.0, 0.0, 0.0};
    // A row part's two table rows, found once for the whole row of rectangles with the clamps
    // addBoxSum applies; width is the part's share of the height.
    struct Band {
        const double* low;   // the row above the part, null above the picture
        const double* high;  // the part's last row
        double width;
    };
    SpanPart rows[3];
    const int nr = splitSpan(y0, y1, rows);
    Band bands[3];
    const size_t rowDoubles = static_cast<size_t>(width_) * 4;
    for (int r = 0; r < nr; ++r) {
        const int first = std::max(rows[r].first, 0);
        const int last = std::min(rows[r].last, height_ - 1);
        bands[r].width = rows[r].width;
        // high is null when the part lies wholly above or below the picture, and the loop below
        // then skips it as addBoxSum's empty-box test would.
        bands[r].high = last < first ? nullptr : &table_[static_cast<size_t>(last) * rowDoubles];
        bands[r].low = first > 0 ? &table_[static_cast<size_t>(first - 1) * rowDoubles] : nullptr;
    }
    const double ey = y1 - y0;
    const int lastColumn = width_ - 1;
    // xEdges holds count + 1 edges; neighbouring rectangles share an edge.
    for (int i = 0; i < count; ++i) {
        const double x0 = xEdges[i], x1 = xEdges[i + 1];
        const double ex = x1 - x0;
        const double k = ex == 0.0 || ey == 0.0 ? 1.0 : 1.0 / (ex * ey);
        SpanPart columns[3];
        const int nc = splitSpan(x0, x1, columns);
        double sum[4] = {0, 0, 0, 0};
        for (int r = 0; r < nr; ++r) {
            const Band& band = bands[r];
            if (band.high == nullptr) continue;
            for (int c = 0; c < nc; ++c) {
                const int first = std::max(columns[c].first, 0);
                const int last = std::min(columns[c].last, lastColumn);
                const double weight = columns[c].width * band.width;
                if (last < first || weight == 0.0) continue;
                const double* inner = band.high + static_cast<size_t>(last) * 4;
                const double* above =
                    band.low != nullptr ? band.low + static_cast<size_t>(last) * 4 : kNothing;
                const double* left =
                    first > 0 ? band.high + static_cast<size_t>(first - 1) * 4 : kNothing;
                const double* corner = first > 0 && band.low != nullptr
                                           ? band.low + static_cast<size_t>(first - 1) * 4
                                           : kNothing;
                for (int q = 0; q < 4; ++q)
                    sum[q] += weight * (inner[q] - above[q] - left[q] + corner[q]);
            }
        }
        out[i] = colorOfSums(sum, k);
    }
}

ColorRGBA AreaSampler::bilinear(double x, double y) const {
    // Pixel centres lie at half-integers, so after the shift a whole px is the centre of pixel px.
    // Example: x = 2.0 gives px = 1.5, mixing pixels 1 and 2 at fx = 0.5; y = 3.5 gives py = 3 and
    // fy = 0, so only row 3 counts.
    double px = x - 0.5, py = y - 0.5;
    double fx0 = std::floor(px), fy0 = std::floor(py);
    double fx = px - fx0, fy = py - fy0;
    // Neighbours past the edge are clamped to the edge pixel, so a lookup near the edge repeats
    // the border colour. width_ and height_ must be positive, which sample checks first.
    int xs[2] = {std::clamp(int(fx0), 0, width_ - 1), std::clamp(int(fx0) + 1, 0, width_ - 1)};
    int ys[2] = {std::clamp(int(fy0), 0, height_ - 1), std::clamp(int(fy0) + 1, 0, height_ - 1)};
    double corner[4][4];  // [pixel][channel], pixels (x0 y0) (x1 y0) (x0 y1) (x1 y1)
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            double sum[4] = {0, 0, 0, 0};
            // A one-cell box reads that pixel's premultiplied value back from the table.
            addBoxSum(xs[i], ys[j], xs[i], ys[j], 1.0, sum);
            std::copy(sum, sum + 4, corner[j * 2 + i]);
        }
    double result[4];
    for (int k = 0; k < 4; ++k) {
        double top = corner[0][k] + (corner[1][k] - corner[0][k]) * fx;
        double bottom = corner[2][k] + (corner[3][k] - corner[2][k]) * fx;
        double v = top + (bottom - top) * fy;
        double lo = std::min({corner[0][k], corner[1][k], corner[2][k], corner[3][k]});
        double hi = std::max({corner[0][k], corner[1][k], corner[2][k], corner[3][k]});
        // Clamping to the corners' range keeps the rounding of the two interpolations from
        // carrying the result past them.
        result[k] = std::clamp(v, lo, hi);
    }
    return colorOfSums(result, 1.0);
}

int AreaSampler::sampleUnwrapped(double x0, double y0, double x1, double y1, ColorRGBA* out) const {
    // A point or line footprint gets a tiny extent, so the size tests and the area average below
    // see a nonempty rectangle.
    if (x1 == x0) x1 += kMinimumExtent;
    if (y1 == y0) y1 += kMinimumExtent;
    double ex = x1 - x0, ey = y1 - y0;
    double larger = std::max(ex, ey);
    bool small = ex < 1.0 && ey < 1.0;
    bool mixed = (ex >= 1.0) != (ey >= 1.0);
    bool longFootprint = larger - 1.0 > 1.0;
    ColorRGBA result;
    // Cases by size: both sides under a pixel give bilinear at the centre; one side of at least a
    // pixel with the longer at most 2 gives a blend; anything else gives the exact area average.
    if (small) {
        result = bilinear((x0 + x1) * 0.5, (y0 + y1) * 0.5);
    } else if (mixed && !longFootprint) {
        // s runs from 0 when the longer side is 1 pixel to 1 when it is 2, so the blend meets both
        // neighbouring cases. Example: sides 1.5 and 0.4 give s = 0.5, half area average and half
        // bilinear.
        double s = larger - 1.0;
        result = weightedSum(areaAverageOfTable(x0, y0, x1, y1), s,
                             bilinear((x0 + x1) * 0.5, (y0 + y1) * 0.5), 1.0 - s);
    } else {
        result = areaAverageOfTable(x0, y0, x1, y1);
    }
    *out = zeroIfTransparent(result);
    return 0;
}

int AreaSampler::sample(double x0, double y0, double x1, double y1, ColorRGBA* out) {
    // -1 without a table, for an empty picture, or for a NaN or infinite coordinate, which
    // wrapping could not bring into range.
    if (!ensureTable() || width_ <= 0 || height_ <= 0) return -1;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return -1;
    double w = width_, h = height_;
    x0 = wrapCoordinate(x0, w);
    x1 = wrapCoordinate(x1, w);
    y0 = wrapCoordinate(y0, h);
    y1 = wrapCoordinate(y1, h);
    // A footprint across the picture's edge is cut there; the parts add up
    // weighted by their share of the whole area.
    double xs[2][2] = {{x0, x1}, {0, 0}};
    double ys[2][2] = {{y0, y1}, {0, 0}};
    int nx = 1, ny = 1;
    // After wrapping, x1 < x0 means the footprint crosses the right edge, and it is cut into x0..w
    // and 0..x1. Example, w = 10: x0 = -2 and x1 = 3 wrap to 8 and 3, giving parts 8..10 and 0..3
    // of widths 2 and 3.
    if (x1 < x0) {
        xs[0][1] = w;
        xs[1][0] = 0;
        xs[1][1] = x1;
        nx = 2;
    }
    // The same cut at the bottom edge; both cuts together give four parts.
    if (y1 < y0) {
        ys[0][1] = h;
        ys[1][0] = 0;
        ys[1][1] = y1;
        ny = 2;
    }
    if (nx == 1 && ny == 1) return sampleUnwrapped(x0, y0, x1, y1, out);
    double totalW = (xs[0][1] - xs[0][0]) + (nx == 2 ? xs[1][1] - xs[1][0] : 0.0);
    double totalH = (ys[0][1] - ys[0][0]) + (ny == 2 ? ys[1][1] - ys[1][0] : 0.0);
    double total = totalW * totalH;
    ColorRGBA sum(0, 0, 0, 0);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            double pw = xs[i][1] - xs[i][0], ph = ys[j][1] - ys[j][0];
            // Each part weighs by its share of the total area, 2/5 and 3/5 in the example, and a
            // total of zero shares equally. Each part also chooses its own filter by its own size
            // in sampleUnwrapped.
            double share = total > 0.0 ? pw * ph / total : 1.0 / (nx * ny);
            // A part of zero area, as when x1 wraps to exactly 0, adds nothing.
            if (share == 0.0) continue;
            ColorRGBA part;
            sampleUnwrapped(xs[i][0], ys[j][0], xs[i][1], ys[j][1], &part);
            sum = weightedSum(sum, 1.0, part, share);
        }
    *out = zeroIfTransparent(sum);
    return 0;
}

int AreaSampler::channelValue(const ColorRGBA& color, int channel, float& out) const {
    switch (channel) {
        case 0:
            out = color.r;
            return 0;
        case 1:
            out = color.g;
            return 0;
        case 2:
            out = color.b;
            return 0;
        case 3:
            // init sets hasAlphaChannel_ for any image, so only a sampler with no picture gives 1
            // here.
            out = hasAlphaChannel_ ? color.a : 1.0f;
            return 0;
        case 4:
        case 5:
            // 4 and 5 read coverage when the picture can be transparent; otherwise they give the
            // 0.299/0.587/0.114 weighted luminance of the colour.
            if (hasAlphaChannel_ && hasTransparency_)
                out = channel == 4 ? color.a : 1.0f - color.a;
            else
                out = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
            return 0;
        default:
            return -1;
    }
}

std::unique_ptr<ImageBuffer> resizeImage(const ImageBuffer& source, int width, int height,
                                         bool bottomUp) {
    auto result = std::make_unique<ImageBuffer>(width, height, source.pixelType());
    // At the same size pixels are copied as they are, and no sampler is built.
    bool sameSize = width == source.width() && height == source.height();
    std::unique_ptr<AreaSampler> sampler;
    if (!sameSize)
        sampler =
            std::make_unique<AreaSampler>(const_cast<ImageBuffer*>(&source), nullptr, false, false);
    // Source pixels per target pixel on each axis: target pixel x covers source x·sx..(x+1)·sx.
    // Example: 100 source columns to 40 gives sx = 2.5, so pixel 1 covers 2.5..5.0.
    double sx = double(source.width()) / width, sy = double(source.height()) / height;
    for (int row = 0; row < height; ++row) {
        // bottomUp only changes the order in which rows are visited; each row still goes to its
        // own y.
        int y = bottomUp ? height - 1 - row : row;
        for (int x = 0; x < width; ++x) {
            ColorRGBA c;
            if (sameSize)
                source.getPixel(x, y, c);
            else
                sampler->areaAverage(x * sx, y * sy, (x + 1) * sx, (y + 1) * sy, &c);
            result->setPixel(x, y, c);
        }
    }
    return result;
}
