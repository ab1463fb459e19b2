// Helpers of the materials benchmarks: a minimal in-memory media cache (one
// 512 x 512 gradient picture that every image map shows) and the timing of a
// million samples on a number of threads.
#pragma once

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "materials/image_map.h"
#include "materials/media_cache.h"

namespace bench {

class Picture : public MediaPicture {
public:
    // Pixels are stored row by row at index y * w + x; red rises with x and green with y, so in a
    // 512 x 512 picture pixel (256, 0) is red 0.5, green 0, blue 0.5, alpha 1.
    Picture(int w, int h) : w_(w), h_(h), pixels_(static_cast<size_t>(w * h)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels_[static_cast<size_t>(y * w + x)] =
                    ColorRGBA(float(x) / w, float(y) / h, 0.5f, 1.0f);
    }
    int width() const override { return w_; }
    int height() const override { return h_; }
    bool sourceSize(int* w, int* h) const override {
        *w = w_;
        *h = h_;
        return true;
    }
    // Both corners are sorted, truncated and clamped into the picture, and the inclusive box is
    // averaged, so it always holds at least one pixel: (10.7, 0) to (12.2, 0) covers columns 10 to
    // 12 of row 0, and the sum is scaled by 1/3.
    ColorRGBA averageRect(double x0, double y0, double x1, double y1) const override {
        int ax = clampX(std::min(x0, x1)), bx = clampX(std::max(x0, x1));
        int ay = clampY(std::min(y0, y1)), by = clampY(std::max(y0, y1));
        ColorRGBA sum;
        for (int y = ay; y <= by; ++y)
            for (int x = ax; x <= bx; ++x) {
                const ColorRGBA& p = pixels_[static_cast<size_t>(y * w_ + x)];
                sum.r += p.r, sum.g += p.g, sum.b += p.b, sum.a += p.a;
            }
        return sum.scaled(1.0f / float((bx - ax + 1) * (by - ay + 1)));
    }
    // Coordinates outside the picture read the nearest edge pixel, so this never fails.
    bool getPixel(int x, int y, ColorRGBA& c) const override {
        c = pixels_[static_cast<size_t>(clampY(y) * w_ + clampX(x))];
        return true;
    }
    // The channel index is ignored: every channel reads the Rec. 601 luma of the colour.
    float channelValue(const ColorRGBA& c, int) const override {
        return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    }

private:
    // int() truncates toward zero, so -0.7 becomes 0 and 600.2 becomes w_ - 1; indexes stay within
    // 0 to w_ - 1.
    int clampX(double x) const { return std::max(0, std::min(int(x), w_ - 1)); }
    int clampY(double y) const { return std::max(0, std::min(int(y), h_ - 1)); }
    int w_, h_;
    std::vector<ColorRGBA> pixels_;
};

// A still picture: both image calls give the same 512 x 512 gradient, whatever flag is passed.
class Entry : public MediaEntry {
public:
    double duration() const override { return 0; }
    double frameTime() const override { return -10000; }
    const MediaPicture* image(bool) override { return &picture; }
    const MediaPicture* workingImage() override { return &picture; }
    Picture picture{512, 512};
};

// Every image map and time resolves to the one entry, which the cache itself owns, so releasing an
// owner has nothing to free.
class Cache : public MediaCache {
public:
    MediaEntry* textureFor(const ImageMap&, double, bool, bool) override { return &entry; }
    bool pictureSize(const ImageMap&, double, int* w, int* h, bool) override {
        *w = *h = 512;
        return true;
    }
    void releaseOwner(MediaEntry*) override {}
    MediaEntry* externalMap(int, bool) override { return nullptr; }
    const MediaPicture* proxyLayerMapPicture() override { return nullptr; }
    Entry entry;
};

constexpr int kSamples = 1000000;

// Nanoseconds per sample of sample(i), which returns a float that is summed
// so the work is kept, over kSamples indexes on the given number of threads.
template <class Sample>
double nanosecondsPerSample(int threads, Sample sample) {
    // The reduction gives each thread its own sink and adds them up at the end, so threads never
    // write a shared total.
    float sink = 0.0f;
    auto start = std::chrono::steady_clock::now();
#pragma omp parallel for schedule(dynamic, 1024) num_threads(threads) reduction(+ : sink)
    for (int i = 0; i < kSamples; ++i) sink += sample(i);
    auto end = std::chrono::steady_clock::now();
    // The volatile store keeps the summed samples from being optimised away.
    volatile float keep = sink;
    (void)keep;
    // The time is wall-clock for all threads together: 2 ms over a million samples gives 2 ns per
    // sample, a throughput figure rather than the cost of one call.
    return std::chrono::duration<double, std::nano>(end - start).count() / kSamples;
}

}  // namespace bench
