#include "render/image_blur.h"

#include <algorithm>
#include <cmath>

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
    ImageBuffer copy(image, PixelType::Float);
    // Rows are independent: they run on the OpenMP team, each pixel written
    // once, so the result does not depend on the thread count. A file-backed
    // image is not shared between threads.
    const bool inMemory = image.pixels()->tiles() == nullptr;
    const auto* from = static_cast<const float*>(copy.pixelData());
    auto* to = image.pixelType() == PixelType::Float && inMemory
                   ? static_cast<float*>(image.pixelData())
                   : nullptr;
#pragma omp parallel for schedule(static) if (inMemory)
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (to == nullptr || from == nullptr) {
                blurPixel(kernel.data(), n, x, y, copy, image);
                continue;
            }
            const int d = (n - 1) / 2;
            double r = 0.0, g = 0.0, b = 0.0, a = 0.0, clear = 0.0;
            for (int row = 0; row < n; ++row) {
                int sy = std::clamp(y - d + row, 0, h - 1);
                const float* line = from + static_cast<size_t>(sy) * w * 4;
                const float* weights = kernel.data() + n * row;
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
            float* out = to + (static_cast<size_t>(y) * w + x) * 4;
            out[0] = static_cast<float>(std::clamp(r, 0.0, 1.0));
            out[1] = static_cast<float>(std::clamp(g, 0.0, 1.0));
            out[2] = static_cast<float>(std::clamp(b, 0.0, 1.0));
            out[3] = static_cast<float>(std::clamp(a, 0.0, 1.0));
            if (out[3] < 1.0f) image.setHasTransparency(true);
        }
    }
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
