// A media cache for the tests of the materials: pictures held as colours in
// memory, entries set up by hand, and a record of what was asked.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "materials/image_map.h"
#include "materials/media_cache.h"

// Holds a picture as a row-major array of colours, indexed y * width + x.
class FakePicture : public MediaPicture {
public:
    FakePicture(int width, int height, bool alphaMask = false)
        : width_(width),
          height_(height),
          alphaMask_(alphaMask),
          pixels_(static_cast<size_t>(width * height)) {}

    // x and y must lie inside the picture; only getPixel clamps.
    void set(int x, int y, const ColorRGBA& c) { pixels_[static_cast<size_t>(y * width_ + x)] = c; }
    void fill(const ColorRGBA& c) {
        for (ColorRGBA& p : pixels_) p = c;
    }

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool sourceSize(int* w, int* h) const override {
        *w = width_;
        *h = height_;
        return true;
    }
    // The plain mean of the pixels whose integer coordinates lie in the
    // rectangle (corners in either order, truncated); requests outside the
    // picture are recorded, so tests can see unclamped coordinates.
    ColorRGBA averageRect(double x0, double y0, double x1, double y1) const override {
        {
            // Render threads sample pictures together.
            std::lock_guard<std::mutex> lock(rectsMutex_);
            rects.push_back({x0, y0, x1, y1});
        }
        // Truncation picks the covered pixels: (0.5, 0.5, 2.9, 1.2) covers x 0..2 and y 0..1, six
        // pixels.
        int ax = static_cast<int>(std::min(x0, x1)), bx = static_cast<int>(std::max(x0, x1));
        int ay = static_cast<int>(std::min(y0, y1)), by = static_cast<int>(std::max(y0, y1));
        ColorRGBA sum;
        int n = 0;
        for (int y = ay; y <= by; ++y)
            for (int x = ax; x <= bx; ++x) {
                ColorRGBA p;
                getPixel(x, y, p);
                sum.r += p.r, sum.g += p.g, sum.b += p.b, sum.a += p.a;
                ++n;
            }
        // n is at least 1, since each range includes its lower end.
        return sum.scaled(1.0f / static_cast<float>(n));
    }
    bool getPixel(int x, int y, ColorRGBA& c) const override {
        // Coordinates outside the picture read the nearest edge pixel.
        x = std::max(0, std::min(x, width_ - 1));
        y = std::max(0, std::min(y, height_ - 1));
        c = pixels_[static_cast<size_t>(y * width_ + x)];
        return true;
    }
    // Channels 0..2 are red, green and blue; 3 is alpha (1 unless an alpha mask); 4 is alpha or
    // luminance; 5 is one minus that; any other channel is luminance, weighted 0.299, 0.587 and
    // 0.114.
    float channelValue(const ColorRGBA& c, int channel) const override {
        float luminance = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
        switch (channel) {
            case 0:
                return c.r;
            case 1:
                return c.g;
            case 2:
                return c.b;
            case 3:
                return alphaMask_ ? c.a : 1.0f;
            case 4:
                return alphaMask_ ? c.a : luminance;
            case 5:
                return alphaMask_ ? 1.0f - c.a : 1.0f - luminance;
            default:
                return luminance;
        }
    }

    struct Rect {
        double x0, y0, x1, y1;
    };
    // Mutable so the const averageRect can record its requests.
    mutable std::vector<Rect> rects;

private:
    mutable std::mutex rectsMutex_;
    int width_, height_;
    bool alphaMask_;
    std::vector<ColorRGBA> pixels_;
};

class FakeEntry : public MediaEntry {
public:
    double duration() const override { return durationSeconds; }
    double frameTime() const override { return frame; }
    // While decoded is false only the working image is available.
    const MediaPicture* image(bool) override { return decoded ? picture.get() : nullptr; }
    const MediaPicture* workingImage() override { return picture.get(); }

    double durationSeconds = 0.0;
    // The frame time the entry reports until a test sets one.
    double frame = -10000.0;
    bool decoded = true;
    std::shared_ptr<FakePicture> picture;
};

class FakeMediaCache : public MediaCache {
public:
    // Installs itself as the media cache for its lifetime and removes itself on destruction.
    FakeMediaCache() { installMediaCache(this); }
    ~FakeMediaCache() override { installMediaCache(nullptr); }

    // The entry that every map of that image file gets.
    FakeEntry& entryFor(ImageFile* file) {
        // Made on first request, so later calls for the same file return the same entry.
        auto& e = files[file];
        if (!e) e = std::make_unique<FakeEntry>();
        return *e;
    }

    // Each requested time is recorded, including those asked by pictureSize; files without an
    // entry give null.
    MediaEntry* textureFor(const ImageMap& map, double time, bool, bool) override {
        times.push_back(time);
        auto it = files.find(map.imageFile());
        return it == files.end() ? nullptr : it->second.get();
    }
    bool pictureSize(const ImageMap& map, double time, int* w, int* h, bool fallback) override {
        MediaEntry* e = textureFor(map, time, fallback, false);
        if (e == nullptr || e->workingImage() == nullptr) return false;
        *w = e->workingImage()->width();
        *h = e->workingImage()->height();
        return true;
    }
    void releaseOwner(MediaEntry* entry) override { released.push_back(entry); }
    // A layer set up by hand wins; otherwise the default layer is returned only when fallback is
    // asked for.
    MediaEntry* externalMap(int layer, bool fallback) override {
        auto it = layers.find(layer);
        if (it != layers.end()) return it->second.get();
        return fallback && defaultLayer ? defaultLayer.get() : nullptr;
    }
    const MediaPicture* proxyLayerMapPicture() override { return proxy.get(); }

    std::map<const ImageFile*, std::unique_ptr<FakeEntry>> files;
    std::map<int, std::unique_ptr<FakeEntry>> layers;
    std::unique_ptr<FakeEntry> defaultLayer;
    std::shared_ptr<FakePicture> proxy;
    std::vector<double> times;
    // Entries handed back through releaseOwner, in order.
    std::vector<MediaEntry*> released;
};
