#include "render/image/image_blur.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/thread_team.h"
#include "render/zeroed_pages.h"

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
// Interior pixels (the whole kernel inside the row) skip the column clamp.
// The four channels of a sample are summed side by side in double, term by
// term in the same order as blurPixel, so both give the same bits. (A clear
// sample adds nothing but its weight to the clear share: its zero alpha
// would leave the alpha sum as it is.)
inline void blurOne(const float* const* rows, const float* kernel, int n, int x, int w, float* out,
                    bool* transparent) {
    const int d = (n - 1) / 2;
    double clear = 0.0;
    const bool interior = x >= d && x + d < w;
#if defined(__SSE2__)
    __m128d rg = _mm_setzero_pd(), ba = _mm_setzero_pd();
#else
    double rgba[4] = {0.0, 0.0, 0.0, 0.0};
#endif
    for (int row = 0; row < n; ++row) {
        const float* line = rows[row];
        const float* weights = kernel + n * row;
        for (int column = 0; column < n; ++column) {
            const int sx = interior ? x - d + column : std::clamp(x - d + column, 0, w - 1);
            const float* c = line + static_cast<size_t>(sx) * 4;
            const double k = weights[column];
            if (c[3] == 0.0f) {
                clear += k;
                continue;
            }
#if defined(__SSE2__)
            const __m128 v = _mm_loadu_ps(c);
            const __m128d kk = _mm_set1_pd(k);
            rg = _mm_add_pd(rg, _mm_mul_pd(kk, _mm_cvtps_pd(v)));
            ba = _mm_add_pd(ba, _mm_mul_pd(kk, _mm_cvtps_pd(_mm_movehl_ps(v, v))));
#else
            for (int i = 0; i < 4; ++i) rgba[i] += k * c[i];
#endif
        }
    }
#if defined(__SSE2__)
    double rgba[4];
    _mm_storeu_pd(rgba, rg);
    _mm_storeu_pd(rgba + 2, ba);
#endif
    double r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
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

// blurOne for the interior pixels [from, to) of a row whose n x n
// neighbourhoods hold no clear sample: the same terms in the same order,
// without a test per sample. N is n for the common small kernels, or 0 for
// any n.
template <int N>
void blurSolidRun(const float* const* rows, const float* kernel, int n, int from, int to,
                  float* target, bool* transparent) {
    const int size = N > 0 ? N : n, d = (size - 1) / 2;
    for (int x = from; x < to; ++x) {
#if defined(__SSE2__)
        __m128d rg = _mm_setzero_pd(), ba = _mm_setzero_pd();
        for (int row = 0; row < size; ++row) {
            const float* c = rows[row] + static_cast<size_t>(x - d) * 4;
            for (int column = 0; column < size; ++column, c += 4) {
                const __m128 v = _mm_loadu_ps(c);
                const __m128d k = _mm_set1_pd(static_cast<double>(kernel[row * size + column]));
                rg = _mm_add_pd(rg, _mm_mul_pd(k, _mm_cvtps_pd(v)));
                ba = _mm_add_pd(ba, _mm_mul_pd(k, _mm_cvtps_pd(_mm_movehl_ps(v, v))));
            }
        }
        double rgba[4];
        _mm_storeu_pd(rgba, rg);
        _mm_storeu_pd(rgba + 2, ba);
#else
        double rgba[4] = {0.0, 0.0, 0.0, 0.0};
        for (int row = 0; row < size; ++row) {
            const float* c = rows[row] + static_cast<size_t>(x - d) * 4;
            for (int column = 0; column < size; ++column, c += 4)
                for (int i = 0; i < 4; ++i)
                    rgba[i] += static_cast<double>(kernel[row * size + column]) * c[i];
        }
#endif
        float* out = target + static_cast<size_t>(x) * 4;
        for (int i = 0; i < 4; ++i) out[i] = static_cast<float>(std::clamp(rgba[i], 0.0, 1.0));
        if (out[3] < 1.0f) *transparent = true;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// blurSolidRun with the four channels of a sample in one 256-bit register,
// on processors that have them. Multiplies and adds stay separate (no
// fused multiply-add), so every sum is rounded as in blurOne.
template <int N>
__attribute__((target("avx"))) void blurSolidRunWide(const float* const* rows, const float* kernel,
                                                     int n, int from, int to, float* target,
                                                     bool* transparent) {
    const int size = N > 0 ? N : n, d = (size - 1) / 2;
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    bool clearer = false;
    for (int x = from; x < to; ++x) {
        __m256d sum = _mm256_setzero_pd();
        for (int row = 0; row < size; ++row) {
            const float* c = rows[row] + static_cast<size_t>(x - d) * 4;
            for (int column = 0; column < size; ++column, c += 4) {
                const __m256d k = _mm256_set1_pd(static_cast<double>(kernel[row * size + column]));
                sum = _mm256_add_pd(sum, _mm256_mul_pd(k, _mm256_cvtps_pd(_mm_loadu_ps(c))));
            }
        }
        // clamp(v, 0, 1) as std::clamp gives it, a NaN included: max and
        // min hand back their second operand when either is a NaN.
        sum = _mm256_min_pd(one, _mm256_max_pd(zero, sum));
        float* out = target + static_cast<size_t>(x) * 4;
        _mm_storeu_ps(out, _mm256_cvtpd_ps(sum));
        if (out[3] < 1.0f) clearer = true;
    }
    if (clearer) *transparent = true;
}
#endif

// Calls run with std::integral_constant<int, N>: N the kernel size when
// a solid run has a copy unrolled for it, else 0.
template <class Run>
void byKernelSize(int n, Run run) {
    if (n == 3)
        run(std::integral_constant<int, 3>());
    else if (n == 5)
        run(std::integral_constant<int, 5>());
    else
        run(std::integral_constant<int, 0>());
}

// The solid run of the kernel's size, on the widest registers there are.
void blurSolidPixels(const float* const* rows, const float* kernel, int n, int from, int to,
                     float* target, bool* transparent) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = __builtin_cpu_supports("avx") != 0;
    if (wide) {
        byKernelSize(n, [&](auto size) {
            blurSolidRunWide<decltype(size)::value>(rows, kernel, n, from, to, target, transparent);
        });
        return;
    }
#endif
    byKernelSize(n, [&](auto size) {
        blurSolidRun<decltype(size)::value>(rows, kernel, n, from, to, target, transparent);
    });
}

// What unpremultiply() and premultiply() do to one float pixel.
// unpremultiplyPixel returns whether it changed the pixel.
inline bool unpremultiplyPixel(float* p) {
    const float a = p[3];
    if (a <= 0.0f || a >= 1.0f) return false;
    p[0] = std::min(p[0] / a, 1.0f);
    p[1] = std::min(p[1] / a, 1.0f);
    p[2] = std::min(p[2] / a, 1.0f);
    return true;
}

inline void premultiplyPixel(float* p) {
    const float a = p[3];
    if (a >= 1.0f) return;
    p[0] *= a;
    p[1] *= a;
    p[2] *= a;
}

// Blurs rows y0..y1, columns x0..x1 of a float image in place, without a
// copy of the whole image. The rows are cut into bands, several per thread
// and handed out as threads come free, because a band of clear sky costs a
// fraction of a band of objects. First every band's margins (the rows just
// outside it, up to d above and below, that other bands overwrite) are
// copied; then each band runs down its rows with a window of the n original
// rows its current row reads, each row copied into the window before the
// band writes it. Every pixel is computed from the original values exactly
// as a whole copy would give them, so the result does not depend on the
// thread count.
//
// With premultiplied, the image holds premultiplied colour and the blur
// works on straight colour: rows are unpremultiplied as they enter the
// window and blurred pixels premultiplied as they are written, the same
// values unpremultiply(), blur() and premultiply() give in three passes.
void blurFloatRows(ImageBuffer& image, const float* kernel, int n, int x0, int x1, int y0, int y1,
                   bool premultiplied) {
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
    float clearPixel[4] = {colour, colour, colour, 0.0f};
    if (premultiplied) premultiplyPixel(clearPixel);

    // Bands of at least a few rows (and twice the kernel), so that margins
    // stay a small share of what a band blurs.
    const int bands =
        std::max(1, std::min(thread_team::threadCount() * 8, rows / std::max(4, 2 * n)));
    auto bandFirst = [&](int k) {
        return y0 + static_cast<int>(static_cast<long>(rows) * k / bands);
    };
    // Band k's margin rows: [aboveFirst, first) and (last, belowLast], kept
    // from marginStart[k] on in margins.
    std::vector<size_t> marginStart(static_cast<size_t>(bands) + 1, 0);
    for (int k = 0; k < bands; ++k) {
        const int first = bandFirst(k), last = bandFirst(k + 1) - 1;
        const int above = first - std::max(y0, first - d);
        const int below = std::max(0, std::min(y1, last + d) - last);
        marginStart[k + 1] = marginStart[k] + static_cast<size_t>(above + below) * rowFloats;
    }
    // Large pages: the margins are megabytes of fresh memory each frame.
    ZeroedArray<float> margins;
    margins.resetForOverwrite(std::max<size_t>(marginStart[bands], 1));
    const int threads = thread_team::threadCount();
    thread_team::forEachIndex(
        bands, 1,
        [&](int k, int) {
            const int first = bandFirst(k), last = bandFirst(k + 1) - 1;
            const int aboveFirst = std::max(y0, first - d);
            const int belowLast = std::min(y1, last + d);
            float* to = margins.data() + marginStart[k];
            for (int r = aboveFirst; r < first; ++r, to += rowFloats)
                std::memcpy(to, pixels + static_cast<size_t>(r) * rowFloats, rowBytes);
            for (int r = last + 1; r <= belowLast; ++r, to += rowFloats)
                std::memcpy(to, pixels + static_cast<size_t>(r) * rowFloats, rowBytes);
        },
        threads);
    // (No band is written before every margin is kept.) Each worker keeps
    // its own window and row scratch, made at its first band.
    enum : std::uint8_t { kClear = 0, kSolid = 1, kMixed = 2 };
    struct alignas(64) Worker {
        std::vector<float> window;
        std::vector<const float*> source;
        // Per window row, whether each of its pixels is clear; per column
        // of the current output row, how many of its n sources are.
        std::vector<std::uint8_t> windowClear;
        std::vector<std::uint16_t> clearCount;
        std::vector<std::uint8_t> kind, allClear, noneClear, clearHere, solidHere;
        bool transparent = false;
    };
    std::vector<Worker> workers(static_cast<size_t>(threads));
    thread_team::forEachIndex(
        bands, 1,
        [&](int k, int worker) {
            Worker& own = workers[static_cast<size_t>(worker)];
            if (own.window.empty()) {
                own.window.resize(static_cast<size_t>(n) * rowFloats);
                own.source.resize(static_cast<size_t>(n));
                own.windowClear.resize(static_cast<size_t>(n) * w);
                own.clearCount.resize(static_cast<size_t>(w));
                for (auto* bytes :
                     {&own.kind, &own.allClear, &own.noneClear, &own.clearHere, &own.solidHere})
                    bytes->resize(static_cast<size_t>(w));
            }
            std::vector<float>& window = own.window;
            std::vector<const float*>& source = own.source;
            std::vector<std::uint8_t>& windowClear = own.windowClear;
            std::vector<std::uint16_t>& clearCount = own.clearCount;
            std::vector<std::uint8_t>& kind = own.kind;
            std::vector<std::uint8_t>& allClear = own.allClear;
            std::vector<std::uint8_t>& noneClear = own.noneClear;
            std::vector<std::uint8_t>& clearHere = own.clearHere;
            std::vector<std::uint8_t>& solidHere = own.solidHere;
            bool& transparent = own.transparent;
            const int first = bandFirst(k), last = bandFirst(k + 1) - 1;
            const int aboveFirst = std::max(y0, first - d);
            const float* above = margins.data() + marginStart[k];
            const float* below = above + static_cast<size_t>(first - aboveFirst) * rowFloats;
            // Row r of the image (before clamping) goes to window slot
            // (r - first + d) mod n; it is copied before any row that reads
            // it is written.
            auto slot = [&](int r) {
                return window.data() + static_cast<size_t>((r - first + d) % n) * rowFloats;
            };
            auto clearSlot = [&](int r) {
                return windowClear.data() + static_cast<size_t>((r - first + d) % n) * w;
            };
            auto load = [&](int r) {
                const int c = std::clamp(r, 0, h - 1);
                const float* from;
                if (c < y0 || c > y1 || (c >= first && c <= last))
                    from = pixels + static_cast<size_t>(c) * rowFloats;  // not written yet
                else if (c < first)
                    from = above + static_cast<size_t>(c - aboveFirst) * rowFloats;
                else
                    from = below + static_cast<size_t>(c - last - 1) * rowFloats;
                float* to = slot(r);
                std::memcpy(to, from, rowBytes);
                if (premultiplied)
                    for (int x = 0; x < w; ++x)
                        if (unpremultiplyPixel(to + static_cast<size_t>(x) * 4)) transparent = true;
                std::uint8_t* clear = clearSlot(r);
#pragma omp simd
                for (int x = 0; x < w; ++x) clear[x] = to[static_cast<size_t>(x) * 4 + 3] == 0.0f;
            };
            for (int r = first - d; r < first + d; ++r) load(r);
            for (int y = first; y <= last; ++y) {
                load(y + d);
                for (int k2 = 0; k2 < n; ++k2) source[k2] = slot(y - d + k2);
                float* target = pixels + static_cast<size_t>(y) * rowFloats;
                // How many of each column's n source pixels are clear. A
                // pixel whose n x n neighbourhood is all clear takes
                // clearPixel; one whose neighbourhood holds no clear pixel
                // (and lies inside the row) takes the unbranched sum.
                std::uint16_t* __restrict count = clearCount.data();
                std::fill(clearCount.begin(), clearCount.end(), 0);
                for (int k2 = 0; k2 < n; ++k2) {
                    const std::uint8_t* __restrict clear = clearSlot(y - d + k2);
#pragma omp simd
                    for (int x = 0; x < w; ++x)
                        count[x] = static_cast<std::uint16_t>(count[x] + clear[x]);
                }
            // Each pixel's kind: clear when every column of its
            // neighbourhood (x - d .. x + d, clamped to the row) is all
            // clear, solid when none holds a clear pixel and the whole
            // neighbourhood lies inside the row, else mixed. Solid
            // pixels are blurred a run at a time.
#pragma omp simd
                for (int x = 0; x < w; ++x) {
                    allClear[x] = count[x] == n;
                    noneClear[x] = count[x] == 0;
                }
                const int inFrom = std::max(x0, d), inTo = std::min(x1, w - 1 - d);
                if (inFrom <= inTo) {
                    const size_t span = static_cast<size_t>(inTo - inFrom + 1);
                    std::memcpy(clearHere.data() + inFrom, allClear.data() + inFrom - d, span);
                    std::memcpy(solidHere.data() + inFrom, noneClear.data() + inFrom - d, span);
                }
                for (int k2 = 1; k2 < n; ++k2) {
                    const std::uint8_t* __restrict a = allClear.data();
                    const std::uint8_t* __restrict b = noneClear.data();
                    std::uint8_t* __restrict c = clearHere.data();
                    std::uint8_t* __restrict e = solidHere.data();
                    const int shift = k2 - d;
#pragma omp simd
                    for (int x = inFrom; x <= inTo; ++x) {
                        c[x] &= a[x + shift];
                        e[x] &= b[x + shift];
                    }
                }
            // (A column is never both all clear and without a clear
            // pixel.)
#pragma omp simd
                for (int x = inFrom; x <= inTo; ++x)
                    kind[x] = static_cast<std::uint8_t>(kMixed - solidHere[x] - 2 * clearHere[x]);
                // Pixels whose neighbourhood reaches past the row's ends.
                for (int x = x0; x <= x1; ++x) {
                    if (x >= inFrom && x <= inTo) {
                        x = inTo;
                        continue;
                    }
                    bool clear = true;
                    for (int k2 = 0; k2 < n && clear; ++k2)
                        clear = allClear[std::clamp(x - d + k2, 0, w - 1)] != 0;
                    kind[x] = clear ? kClear : kMixed;
                }
                for (int x = x0; x <= x1;) {
                    float* out = target + static_cast<size_t>(x) * 4;
                    if (kind[x] == kClear) {
                        for (; x <= x1 && kind[x] == kClear; ++x, out += 4)
                            std::memcpy(out, clearPixel, sizeof clearPixel);
                        transparent = true;
                        continue;
                    }
                    if (kind[x] == kMixed) {
                        blurOne(source.data(), kernel, n, x, w, out, &transparent);
                        if (premultiplied) premultiplyPixel(out);
                        ++x;
                        continue;
                    }
                    int end = x + 1;
                    while (end <= x1 && kind[end] == kSolid) ++end;
                    blurSolidPixels(source.data(), kernel, n, x, end, target, &transparent);
                    if (premultiplied)
                        for (; x < end; ++x) premultiplyPixel(target + static_cast<size_t>(x) * 4);
                    x = end;
                }
            }
        },
        threads);
    for (const Worker& own : workers)
        if (own.transparent) image.setHasTransparency(true);
}

}  // namespace

// A radius of 0.5 or less (and any negative radius) leaves the image as it
// is: the kernel is a single cell, by which a region still grows.
int ImageBuffer::blur(float radius, Box2D* region) {
    ImageBuffer& image = *this;
    const int r = radius > 0.5f ? static_cast<int>(std::ceil(radius - 0.5f)) : 0;
    const int n = 2 * r + 1;
    if (region != nullptr && r == 0) {
        region->minX -= n;
        region->minY -= n;
        region->maxX += n;
        region->maxY += n;
    }
    if (r == 0 || image.width() <= 0) return 0;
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
        // the thread team (a file-backed one is not shared between threads).
        ImageBuffer copy(image, PixelType::Float);
        const int rows = y1 - y0 + 1;
        const int threads = inMemory ? thread_team::threadCount() : 1;
        thread_team::forEachIndex(
            rows, thread_team::chunkFor(rows, threads),
            [&](int row, int) {
                for (int x = x0; x <= x1; ++x)
                    blurPixel(kernel.data(), n, x, y0 + row, copy, image);
            },
            threads);
        return 0;
    }
    blurFloatRows(image, kernel.data(), n, x0, x1, y0, y1, false);
    return 0;
}

int ImageBuffer::blurPremultiplied(float radius) {
    if (pixels() == nullptr || width() <= 0) return 0;
    if (pixelType() != PixelType::Float || pixels()->tiles() != nullptr) {
        unpremultiply();
        blur(radius, nullptr);
        premultiply();
        return 0;
    }
    if (!(radius > 0.5f)) {
        // What the two conversions alone do to the pixels.
        unpremultiply();
        premultiply();
        return 0;
    }
    const int n = 2 * static_cast<int>(std::ceil(radius - 0.5f)) + 1;
    std::vector<float> kernel(static_cast<size_t>(n) * n);
    buildGaussianKernel(radius, n, kernel.data());
    blurFloatRows(*this, kernel.data(), n, 0, width() - 1, 0, height() - 1, true);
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
        if (p[3] < 1.0f) result->setHasTransparency(true);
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
    return result;
}
