#include "render/image_blur.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

void buildGaussianKernel(float radius, int n, float* kernel) {
    double f = 1.0 / radius;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double u = n == 1 ? 0.0 : i * f - 1.0;
            double v = n == 1 ? 0.0 : j * f - 1.0;
            double w = std::pow(2.0, -2.0 * (u * u + v * v));
            kernel[i * n + j] = static_cast<float>(w);
            sum += w;
        }
    }
    for (int k = 0; k < n * n; ++k) kernel[k] = static_cast<float>(kernel[k] / sum);
}

int blurPixel(const float* kernel, int n, int x, int y, const ImageBuffer& source,
              ImageBuffer& target) {
    const int d = (n - 1) / 2;
    const int w = source.width(), h = source.height();
    double r = 0.0, g = 0.0, b = 0.0, a = 0.0, clear = 0.0;
    for (int row = 0; row < n; ++row) {
        int sy = std::clamp(y - d + row, 0, h - 1);
        for (int column = 0; column < n; ++column) {
            int sx = std::clamp(x - d + column, 0, w - 1);
            ColorRGBA c;
            source.getPixel(sx, sy, c);
            double k = kernel[column + n * row];
            if (c.a == 0.0f) {
                clear += k;
            } else {
                r += k * c.r;
                g += k * c.g;
                b += k * c.b;
            }
            a += k * c.a;
        }
    }
    if (clear > 0.0 && clear != 1.0) {
        double scale = 1.0 / (1.0 - clear);
        r *= scale;
        g *= scale;
        b *= scale;
    }
    auto clamp01 = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); };
    return target.setPixel(x, y, ColorRGBA(clamp01(r), clamp01(g), clamp01(b), clamp01(a)));
}

namespace {

// One output pixel of the Gaussian blur: rows[k] is the original row
// y - d + k (already clamped to the image), as whole rows of RGBA floats.
inline void blurOne(const float* const* rows, const float* kernel, int n, int x, int w, float* out,
                    bool* transparent) {
    const int d = (n - 1) / 2;
    double r = 0.0, g = 0.0, b = 0.0, a = 0.0, clear = 0.0;
    for (int row = 0; row < n; ++row) {
        const float* line = rows[row];
        const float* weights = kernel + n * row;
        for (int column = 0; column < n; ++column) {
            int sx = std::clamp(x - d + column, 0, w - 1);
            const float* c = line + sx * 4;
            double k = weights[column];
            if (c[3] == 0.0f) {
                clear += k;
            } else {
                r += k * c[0];
                g += k * c[1];
                b += k * c[2];
            }
            a += k * c[3];
        }
    }
    if (clear > 0.0 && clear != 1.0) {
        double scale = 1.0 / (1.0 - clear);
        r *= scale;
        g *= scale;
        b *= scale;
    }
    out[0] = static_cast<float>(std::clamp(r, 0.0, 1.0));
    out[1] = static_cast<float>(std::clamp(g, 0.0, 1.0));
    out[2] = static_cast<float>(std::clamp(b, 0.0, 1.0));
    out[3] = static_cast<float>(std::clamp(a, 0.0, 1.0));
    if (out[3] < 1.0f) *transparent = true;
}

// Blurs rows y0..y1, columns x0..x1 of a float image in place, without a
// copy of the whole image. The rows are split into one band per thread.
// Before any band is written, each thread copies the rows just outside its
// band that other threads will overwrite; inside its band it keeps the
// originals of the last d + 1 rows it has written in a small ring. Every
// pixel is computed from the original values exactly as a whole copy would
// give them, so the result does not depend on the thread count.
void blurFloatRows(ImageBuffer& image, const float* kernel, int n, int x0, int x1, int y0, int y1) {
    const int w = image.width(), h = image.height();
    const int d = (n - 1) / 2;
    const size_t rowFloats = static_cast<size_t>(w) * 4;
    const size_t rowBytes = rowFloats * sizeof(float);
    auto* pixels = static_cast<float*>(image.pixelData());
    const int rows = y1 - y0 + 1;
    // What blurOne gives a pixel whose every source pixel is clear: no
    // colour summed, alpha 0, and the colour's zeros scaled by the clear
    // share (the kernel's sum, in blurOne's order), which may make them -0.
    double clearShare = 0.0;
    for (int k = 0; k < n * n; ++k) clearShare += kernel[k];
    double zero = 0.0;
    if (clearShare > 0.0 && clearShare != 1.0) zero *= 1.0 / (1.0 - clearShare);
    const float colour = static_cast<float>(std::clamp(zero, 0.0, 1.0));
    const float clearPixel[4] = {colour, colour, colour, 0.0f};
    bool transparent = false;
#pragma omp parallel reduction(|| : transparent)
    {
        const int team = omp_get_num_threads(), member = omp_get_thread_num();
        // Bands of at least a few rows, so that a small image is not cut
        // into bands thinner than the margins they copy.
        const int bands = std::max(1, std::min(team, rows / std::max(4, n)));
        const int a = member < bands
                          ? y0 + static_cast<int>(static_cast<long>(rows) * member / bands)
                          : y1 + 1;
        const int b =
            member < bands
                ? y0 + static_cast<int>(static_cast<long>(rows) * (member + 1) / bands) - 1
                : y1;
        // The rows of [y0, y1] outside this band that a pixel of the band
        // reads: up to d above it and d below it.
        std::vector<float> margins;
        int aboveFirst = 0, aboveCount = 0, belowFirst = 0, belowCount = 0;
        if (a <= b) {
            aboveFirst = std::max(y0, a - d);
            aboveCount = a - aboveFirst;
            belowFirst = b + 1;
            belowCount = std::max(0, std::min(y1, b + d) - b);
            margins.resize(static_cast<size_t>(aboveCount + belowCount) * rowFloats);
            for (int k = 0; k < aboveCount; ++k)
                std::memcpy(margins.data() + k * rowFloats,
                            pixels + static_cast<size_t>(aboveFirst + k) * rowFloats, rowBytes);
            for (int k = 0; k < belowCount; ++k)
                std::memcpy(margins.data() + (aboveCount + k) * rowFloats,
                            pixels + static_cast<size_t>(belowFirst + k) * rowFloats, rowBytes);
        }
#pragma omp barrier
        if (a <= b) {
            // ring[(r - a) % (d + 1)]: the original of band row r once it
            // has been written.
            const int ringRows = d + 1;
            std::vector<float> ring(static_cast<size_t>(ringRows) * rowFloats);
            std::vector<const float*> source(static_cast<size_t>(n));
            std::vector<std::uint8_t> clearColumn(static_cast<size_t>(w));
            for (int y = a; y <= b; ++y) {
                float* target = pixels + static_cast<size_t>(y) * rowFloats;
                float* saved = ring.data() + static_cast<size_t>((y - a) % ringRows) * rowFloats;
                std::memcpy(saved, target, rowBytes);
                for (int k = 0; k < n; ++k) {
                    int r = std::clamp(y - d + k, 0, h - 1);
                    const float* line;
                    if (r < y0 || r > y1)
                        line = pixels + static_cast<size_t>(r) * rowFloats;  // never written
                    else if (r < a)
                        line = margins.data() + static_cast<size_t>(r - aboveFirst) * rowFloats;
                    else if (r > b)
                        line = margins.data() +
                               static_cast<size_t>(aboveCount + r - belowFirst) * rowFloats;
                    else if (r <= y)
                        line = ring.data() + static_cast<size_t>((r - a) % ringRows) * rowFloats;
                    else
                        line = pixels + static_cast<size_t>(r) * rowFloats;  // not yet written
                    source[k] = line;
                }
                // Columns whose n source pixels are all clear: a pixel whose
                // n x n neighbourhood is clear takes clearPixel.
                for (int x = 0; x < w; ++x) {
                    bool clear = true;
                    for (int k = 0; k < n && clear; ++k)
                        clear = source[k][static_cast<size_t>(x) * 4 + 3] == 0.0f;
                    clearColumn[x] = clear;
                }
                for (int x = x0; x <= x1; ++x) {
                    float* out = target + static_cast<size_t>(x) * 4;
                    bool clear = true;
                    for (int k = 0; k < n && clear; ++k)
                        clear = clearColumn[std::clamp(x - d + k, 0, w - 1)] != 0;
                    if (clear) {
                        std::memcpy(out, clearPixel, sizeof clearPixel);
                        transparent = true;
                        continue;
                    }
                    blurOne(source.data(), kernel, n, x, w, out, &transparent);
                }
            }
        }
    }
    if (transparent) image.setHasTransparency(true);
}

}  // namespace

// A radius of 0.5 or less (and any negative radius) leaves the image as it
// is: the kernel would be a single cell.
int ImageBuffer::blur(float radius, Box2D* region) {
    ImageBuffer& image = *this;
    if (!(radius > 0.5f) || image.width() <= 0) return 0;
    const int r = static_cast<int>(std::ceil(radius - 0.5f));
    const int n = 2 * r + 1;
    const int w = image.width(), h = image.height();
    int x0 = 0, x1 = w - 1, y0 = 0, y1 = h - 1;
    if (region != nullptr) {
        region->minX -= n;
        region->minY -= n;
        region->maxX += n;
        region->maxY += n;
        x0 = std::max(x0, static_cast<int>(std::ceil(region->minX)));
        y0 = std::max(y0, static_cast<int>(std::ceil(region->minY)));
        x1 = std::min(x1, static_cast<int>(std::floor(region->maxX)));
        y1 = std::min(y1, static_cast<int>(std::floor(region->maxY)));
    }
    std::vector<float> kernel(static_cast<size_t>(n) * n);
    buildGaussianKernel(radius, n, kernel.data());
    if (y0 > y1 || x0 > x1) return 0;
    const bool inMemory = image.pixels()->tiles() == nullptr;
    if (image.pixelType() != PixelType::Float || !inMemory) {
        // Other pixel types and file-backed images: pixel by pixel from a
        // float copy. Rows are independent: an image in memory runs them on
        // the OpenMP team (a file-backed one is not shared between threads).
        ImageBuffer copy(image, PixelType::Float);
#pragma omp parallel for schedule(static) if (inMemory)
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) blurPixel(kernel.data(), n, x, y, copy, image);
        return 0;
    }
    blurFloatRows(image, kernel.data(), n, x0, x1, y0, y1);
    return 0;
}

void buildDiscKernel(int radius, std::vector<double>& weights) {
    int size = 2 * radius + 1;
    weights.assign(static_cast<size_t>(size) * size, 0.0);
    if (radius <= 0) {
        weights[0] = 1.0;
        return;
    }
    const double third = 1.0 / 3.0;
    const double offsets[3] = {-third, 0.0, third};
    const double area = 3.141592653589793 * radius * radius;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            int inside = 0;
            for (double a : offsets)
                for (double b : offsets) {
                    double px = dx + a, py = dy + b;
                    if (px * px + py * py <= static_cast<double>(radius) * radius) ++inside;
                }
            weights[(dy + radius) * size + (dx + radius)] = inside / 9.0 / area;
        }
    }
}

std::unique_ptr<ImageBuffer> depthOfFieldBlur(const ImageBuffer& image,
                                              const ImageBuffer* blurAmount, int maxRadius) {
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) return std::make_unique<ImageBuffer>();
    const int m = std::max(maxRadius, 0);
    auto result = std::make_unique<ImageBuffer>(w, h, PixelType::Float);
    auto* out = static_cast<float*>(result->pixelData());
    std::vector<std::vector<double>> discs(static_cast<size_t>(m) + 2);
    for (int i = 0; i <= m + 1; ++i) buildDiscKernel(i, discs[i]);

    auto add = [&](int x, int y, const ColorRGBA& c, double weight) {
        float* p = out + (static_cast<size_t>(y) * w + x) * 4;
        p[0] = std::min(1.0f, static_cast<float>(p[0] + weight * c.r));
        p[1] = std::min(1.0f, static_cast<float>(p[1] + weight * c.g));
        p[2] = std::min(1.0f, static_cast<float>(p[2] + weight * c.b));
        p[3] = std::min(1.0f, static_cast<float>(p[3] + weight * c.a));
    };
    for (int sy = -m; sy < h + m; ++sy) {
        int cy = std::clamp(sy, 0, h - 1);
        for (int sx = -m; sx < w + m; ++sx) {
            int cx = std::clamp(sx, 0, w - 1);
            ColorRGBA c;
            image.getPixel(cx, cy, c);
            if (c.a <= 0.0f) continue;
            double o;
            if (blurAmount != nullptr) {
                ColorRGBA amount;
                blurAmount->getPixel(cx, cy, amount);
                o = amount.r;
            } else {
                o = std::min(0.99, 1.0 - std::fabs((static_cast<double>(sy) / h - 0.5) * 2.0));
            }
            bool inside = sx >= 0 && sx < w && sy >= 0 && sy < h;
            if (o <= 0.0) {
                if (inside) add(sx, sy, c, 1.0);
                continue;
            }
            double radius = o * m;
            int v = static_cast<int>(radius);
            double q = radius - v;
            if (v > m) {
                v = m;
                q = 1.0;
            }
            for (int dy = -(v + 1); dy <= v + 1; ++dy) {
                int ty = sy + dy;
                if (ty < 0 || ty >= h) continue;
                for (int dx = -(v + 1); dx <= v + 1; ++dx) {
                    int tx = sx + dx;
                    if (tx < 0 || tx >= w) continue;
                    auto weightOf = [&](int k) {
                        if (std::abs(dx) > k || std::abs(dy) > k) return 0.0;
                        return discs[k][(dy + k) * (2 * k + 1) + (dx + k)];
                    };
                    double weight = (1.0 - q) * weightOf(v) + q * weightOf(v + 1);
                    if (weight > 0.0) add(tx, ty, c, weight);
                }
            }
        }
    }
    // The transparency flag follows the summed alphas.
    for (size_t i = 3; i < static_cast<size_t>(w) * h * 4; i += 4)
        if (out[i] < 1.0f) {
            result->setHasTransparency(true);
            break;
        }
    return result;
}
