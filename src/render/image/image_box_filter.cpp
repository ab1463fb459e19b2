// Box filters on summed-area tables: one box pass, the three-pass smooth
// blur, and the glow and edge-band masks built on them. Each pass costs a
// constant number of table reads a pixel whatever the radius.
#include <algorithm>
#include <cmath>
#include <vector>

#include "render/image/image_buffer.h"

namespace {

constexpr int kRed = 1, kGreen = 2, kBlue = 4, kAlpha = 8, kAlphaToColour = 16, kSingleBox = 32,
              kSingleNoWiden = 64;

// Pixels of alpha below this count as empty in the tables.
constexpr float kVisibleAlpha = 0.001f;

// The inclusive pixel rectangle of a region cut to the image.
struct PixelRect {
    int x0, x1, y0, y1;
    bool empty() const { return x1 < x0 || y1 < y0; }
};

PixelRect cutToImage(const Box2D* region, int width, int height) {
    if (region == nullptr) return {0, width - 1, 0, height - 1};
    // Truncation toward zero of values far outside the image must not
    // overflow an int: clamp first.
    auto trunc = [](double v) { return static_cast<int>(std::max(-1e9, std::min(1e9, v))); };
    return {std::max(0, trunc(region->minX)), std::min(width - 1, trunc(region->maxX)),
            std::max(0, trunc(region->minY)), std::min(height - 1, trunc(region->maxY))};
}

// The whole image as colours, row 0 first, and its way back.
std::vector<ColorRGBA> readPixels(const ImageBuffer& image) {
    const int w = image.width(), h = image.height();
    std::vector<ColorRGBA> all(static_cast<size_t>(w) * h);
    PixelStore* store = const_cast<ImageBuffer&>(image).pixels();
    for (int y = 0; y < h; ++y) {
        ColorRGBA* row = all.data() + static_cast<size_t>(y) * w;
        if (image.pixelType() == PixelType::Float)
            store->getRowFloat(y, row);
        else
            store->getRow(y, row);
    }
    return all;
}

void writeRect(ImageBuffer& image, const std::vector<ColorRGBA>& all, const PixelRect& r) {
    const int w = image.width();
    bool transparent = false;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) {
            const ColorRGBA& c = all[static_cast<size_t>(y) * w + x];
            if (c.a < 1.0f) transparent = true;
            image.setPixel(x, y, c);
        }
    if (transparent) image.setHasTransparency(true);
}

// The last selected channel in the order red, green, blue, alpha.
int lastChannel(int mask) {
    if (mask & kAlpha) return 3;
    if (mask & kBlue) return 2;
    if (mask & kGreen) return 1;
    if (mask & kRed) return 0;
    return -1;
}

float& channel(ColorRGBA& c, int i) {
    return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a;
}

// The averages of a box: colour over its visible pixels, alpha over its area.
struct BoxAverage {
    ColorRGBA value;
    float alpha;
};

}  // namespace

void ImageBuffer::buildSummedAreaTables(ImageBuffer& sums, int* counts, int channelMask) const {
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    if (sums.width() != w || sums.height() != h || sums.pixelType() != PixelType::Float ||
        sums.pixelData() == nullptr)
        sums.allocate(w, h, PixelType::Float, nullptr, 0);
    float* s = static_cast<float*>(sums.pixelData());
    const std::vector<ColorRGBA> src = readPixels(*this);
    const bool want[4] = {(channelMask & kRed) != 0, (channelMask & kGreen) != 0,
                          (channelMask & kBlue) != 0, (channelMask & kAlpha) != 0};
    for (int y = 0; y < h; ++y) {
        float rowSum[4] = {0, 0, 0, 0};
        int rowCount = 0;
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            ColorRGBA p = src[i];
            const bool visible = p.a >= kVisibleAlpha;
            if (visible) ++rowCount;
            float* out = s + i * 4;
            for (int c = 0; c < 4; ++c) {
                if (want[c] && visible) rowSum[c] += channel(p, c);
                out[c] = want[c] ? rowSum[c] + (y > 0 ? out[c - static_cast<ptrdiff_t>(w) * 4] : 0)
                                 : 0.0f;
            }
            if (counts != nullptr) counts[i] = rowCount + (y > 0 ? counts[i - w] : 0);
        }
    }
}

int ImageBuffer::boxBlurPass(float radius, Box2D* region, int channelMask, ImageBuffer* sums,
                             int* counts, const double* reciprocals) {
    const int w = width(), h = height();
    if (!(radius > 0) || w <= 0 || h <= 0) return 0;
    const bool single = (channelMask & (kSingleBox | kSingleNoWiden)) != 0;
    if ((channelMask & kSingleBox) && radius < 1) return 0;
    const int W = static_cast<int>(radius);

    // Grow the region by the box, or cover the image and a margin.
    if (region != nullptr) {
        if (region->empty()) {
            *region = Box2D{-(W + 1.0), w + W + 1.0, -(W + 1.0), h + W + 1.0};
        } else {
            region->extend(region->minX - W - 1, region->minY - W - 1);
            region->extend(region->maxX + W + 1, region->maxY + W + 1);
        }
    }
    const PixelRect rect = cutToImage(region, w, h);
    if (rect.empty()) return 0;

    // Working tables, made here when the caller has none to share.
    ImageBuffer ownSums;
    std::vector<int> ownCounts;
    std::vector<double> ownReciprocals;
    if (sums == nullptr) sums = &ownSums;
    if (counts == nullptr) {
        ownCounts.resize(static_cast<size_t>(w) * h);
        counts = ownCounts.data();
    }
    if (reciprocals == nullptr) {
        ownReciprocals.resize(static_cast<size_t>(3) * (W + 2) * (W + 2));
        for (size_t k = 1; k < ownReciprocals.size(); ++k) ownReciprocals[k] = 1.0 / k;
        reciprocals = ownReciprocals.data();
    }
    buildSummedAreaTables(*sums, counts, channelMask);
    const float* s = static_cast<const float*>(sums->pixelData());

    // Box extents: hi to the right and below, lo (exclusive) to the left and
    // above; the larger box reaches one further each way.
    int hi = W / 2;
    const int lo = hi + 1;
    if ((channelMask & kSingleBox) && !(channelMask & kSingleNoWiden) && (W % 2) == 1)
        hi = W / 2 + 1;
    const float t = static_cast<float>((radius - (W - W % 2)) / 2.0);

    const bool want[4] = {(channelMask & kRed) != 0, (channelMask & kGreen) != 0,
                          (channelMask & kBlue) != 0, (channelMask & kAlpha) != 0};
    std::vector<ColorRGBA> pixels = readPixels(*this);

    auto sumAt = [&](int x, int y, int c) { return s[(static_cast<size_t>(y) * w + x) * 4 + c]; };
    auto countAt = [&](int x, int y) { return counts[static_cast<size_t>(y) * w + x]; };
    auto box = [&](int x, int y, int boxHi, int boxLo, const ColorRGBA& own) {
        const int x2 = std::min(x + boxHi, w - 1), y2 = std::min(y + boxHi, h - 1);
        const int x1 = std::max(0, x - boxLo), y1 = std::max(0, y - boxLo);
        const int area = (x2 - x1) * (y2 - y1);
        BoxAverage out{own, own.a};
        // A box with no area (an edge row or column of a small radius, an
        // image one pixel wide) keeps the pixel as it is.
        if (area <= 0) return out;
        const int n = countAt(x2, y2) - countAt(x1, y2) - countAt(x2, y1) + countAt(x1, y1);
        // Colour 0 where the box holds no visible pixel.
        const double perCount = n <= 0 ? 0.0 : reciprocals[n];
        for (int c = 0; c < 4; ++c) {
            if (!want[c]) continue;
            const double sum = static_cast<double>(sumAt(x2, y2, c)) - sumAt(x1, y2, c) -
                               sumAt(x2, y1, c) + sumAt(x1, y1, c);
            if (c == 3)
                out.alpha = static_cast<float>(sum * reciprocals[area]);
            else
                channel(out.value, c) = static_cast<float>(sum * perCount);
        }
        return out;
    };

    for (int y = rect.y0; y <= rect.y1; ++y) {
        for (int x = rect.x0; x <= rect.x1; ++x) {
            ColorRGBA& p = pixels[static_cast<size_t>(y) * w + x];
            BoxAverage small = box(x, y, hi, lo, p);
            ColorRGBA colour = small.value;
            float alpha = small.alpha;
            if (!single) {
                BoxAverage large = box(x, y, hi + 1, lo + 1, p);
                if (small.alpha < kVisibleAlpha)
                    colour = large.value;
                else if (large.alpha >= kVisibleAlpha)
                    for (int c = 0; c < 3; ++c)
                        channel(colour, c) =
                            t * channel(large.value, c) + (1 - t) * channel(colour, c);
                alpha = t * large.alpha + (1 - t) * small.alpha;
            }
            ColorRGBA result = p;
            for (int c = 0; c < 3; ++c)
                if (want[c]) channel(result, c) = channel(colour, c);
            if (want[3]) result.a = alpha;
            if (channelMask & kAlphaToColour)
                result.r = result.g = result.b = alpha, result.a = p.a;
            for (int c = 0; c < 4; ++c)
                channel(result, c) = std::min(1.0f, std::max(0.0f, channel(result, c)));
            p = result;
        }
    }
    writeRect(*this, pixels, rect);
    return 0;
}

int ImageBuffer::smoothBlur(float radius, Box2D* region, int channelMask) {
    const float r = radius * 0.6666667f;
    const int w = width(), h = height();
    if (!(r > 0) || w <= 0 || h <= 0) return 0;
    const int c = static_cast<int>(std::ceil(r));
    std::vector<double> reciprocals(static_cast<size_t>(3) * (c + 3) * (c + 3));
    for (size_t k = 1; k < reciprocals.size(); ++k) reciprocals[k] = 1.0 / k;
    ImageBuffer sums(w, h, PixelType::Float);
    std::vector<int> counts(static_cast<size_t>(w) * h);
    for (int pass = 0; pass < 3; ++pass)
        boxBlurPass(r, region, channelMask, &sums, counts.data(), reciprocals.data());
    return 0;
}

namespace {

// The shared work of the two glows: save the shape, blur, then turn the
// saved and blurred values into the glow strength by glow(o, b).
template <class Glow>
int glowMask(ImageBuffer& image, double radius, Box2D* region, bool fast, ImageBuffer* shapeCopy,
             Glow glow) {
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) return 0;
    if (region != nullptr && region->empty()) return 0;
    PixelRect rect = cutToImage(region, w, h);
    // Save the shape: into the copy, or into the red channel.
    for (int y = rect.y0; y <= rect.y1; ++y)
        for (int x = rect.x0; x <= rect.x1; ++x) {
            ColorRGBA p;
            image.getPixel(x, y, p);
            if (shapeCopy != nullptr) {
                shapeCopy->setPixel(x, y, p);
            } else {
                p.r = p.a;
                image.setPixel(x, y, p);
            }
        }
    const int mask = shapeCopy != nullptr ? kRed | kGreen | kBlue | kAlpha : kAlpha;
    if (fast)
        image.boxBlurPass(static_cast<float>(radius), region, mask);
    else
        image.smoothBlur(static_cast<float>(radius), region, mask);
    rect = cutToImage(region, w, h);
    for (int y = rect.y0; y <= rect.y1; ++y)
        for (int x = rect.x0; x <= rect.x1; ++x) {
            ColorRGBA p;
            image.getPixel(x, y, p);
            // The shape's coverage: the copy keeps the pixel as it was, so
            // its alpha (not its colour) is the shape.
            float o = p.r;
            if (shapeCopy != nullptr) {
                ColorRGBA saved;
                shapeCopy->getPixel(x, y, saved);
                o = saved.a;
            }
            double v = 0.0;
            if (!glow(o, p.a, v)) {
                p.a = 0.0f;
            } else {
                p.a = v > 0.85 ? 1.0f : static_cast<float>(std::min(1.0, v / 0.85));
            }
            image.setPixel(x, y, p);
        }
    return 0;
}

}  // namespace

int ImageBuffer::innerGlowMask(double radius, Box2D* region, bool fast, ImageBuffer* shapeCopy) {
    return glowMask(*this, radius, region, fast, shapeCopy, [](float o, float b, double& v) {
        if (!(o > 0)) return false;
        v = o * (1.0 - b);
        return true;
    });
}

int ImageBuffer::outerGlowMask(double radius, Box2D* region, bool fast, ImageBuffer* shapeCopy) {
    return glowMask(*this, radius, region, fast, shapeCopy, [](float o, float b, double& v) {
        if (!(o < 1)) return false;
        v = (1.0 - o) * b;
        return true;
    });
}

int ImageBuffer::edgesOnlyMask(double radius, Box2D* region, int channelMask) {
    const int w = width(), h = height();
    const int last = lastChannel(channelMask);
    if (w <= 0 || h <= 0 || last < 0) return 0;
    if (region != nullptr && region->empty()) return 0;
    PixelRect rect = cutToImage(region, w, h);
    for (int y = rect.y0; y <= rect.y1; ++y)
        for (int x = rect.x0; x <= rect.x1; ++x) {
            ColorRGBA p;
            getPixel(x, y, p);
            channel(p, last) = channel(p, last) < 0.5f ? 0.0f : 1.0f;
            setPixel(x, y, p);
        }
    boxBlurPass(static_cast<float>(radius), region, channelMask | kSingleBox);
    rect = cutToImage(region, w, h);
    for (int y = rect.y0; y <= rect.y1; ++y)
        for (int x = rect.x0; x <= rect.x1; ++x) {
            ColorRGBA p;
            getPixel(x, y, p);
            const float d = channel(p, last);
            const float v = d >= 0.98f ? 0.0f : d > 0 ? 1.0f : d;
            for (int c = 0; c < 4; ++c)
                if (channelMask & (1 << c)) channel(p, c) = v;
            setPixel(x, y, p);
        }
    return 0;
}
