// What the materials need of the renderer's media cache.
//
// Image maps and layer-map shaders sample pictures and movie frames that the
// renderer's media cache loads and keeps. The cache lives in a higher
// library, so the materials declare what they ask of it here and the
// renderer installs its cache at start-up. Without an installed cache no
// picture is available: sampling reports invalid and shaders return their
// transparent result.
#pragma once

#include "core/color.h"

class ImageMap;

// A picture of the cache, read by render threads.
class MediaPicture {
public:
    virtual ~MediaPicture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The pixel size of the picture a filtered picture was made from (or its
    // own); false when it has neither.
    virtual bool sourceSize(int* width, int* height) const = 0;
    // The colour averaged over the pixel rectangle (x0, y0)-(x1, y1).
    virtual ColorRGBA averageRect(double x0, double y0, double x1, double y1) const = 0;
    // The averages over count rectangles side by side that share the
    // vertical extent y0..y1: rectangle i spans xEdges[i]..xEdges[i + 1].
    // Each is what averageRect gives for that rectangle; one call serves a
    // row of pixels.
    virtual void averageRow(const double* xEdges, int count, double y0, double y1,
                            ColorRGBA* out) const {
        for (int i = 0; i < count; ++i) out[i] = averageRect(xEdges[i], y0, xEdges[i + 1], y1);
    }
    // The pixel as the picture stores it; false without pixels. Coordinates
    // outside the picture are clamped to its edge.
    virtual bool getPixel(int x, int y, ColorRGBA& color) const = 0;
    // One value of a colour of this picture by channel number: 0 red,
    // 1 green, 2 blue, 3 alpha, 4 the alpha when the picture uses it as a
    // mask, else the luminance 0.299 r + 0.587 g + 0.114 b, 5 one minus that
    // alpha, any other the luminance.
    virtual float channelValue(const ColorRGBA& color, int channel) const = 0;
};

// One cached picture or movie.
class MediaEntry {
public:
    virtual ~MediaEntry() = default;
    // The movie's duration in seconds, 0 for a still picture.
    virtual double duration() const = 0;
    // The time of the frame the entry holds, -10000 when none.
    virtual double frameTime() const = 0;
    // The duration a baked material texture takes over from its material.
    virtual void setDuration(double) {}
    // The entry's picture, loaded first when load is set; null when none.
    virtual const MediaPicture* image(bool load) = 0;
    // The filtered picture for area sampling, built on first use.
    virtual const MediaPicture* workingImage() = 0;
};

class MediaCache {
public:
    virtual ~MediaCache() = default;
    // The entry of the map's image file for a scene time in seconds, loaded
    // when missing or when the movie frame differs; the fallback entry for a
    // missing file when allowed, else null.
    virtual MediaEntry* textureFor(const ImageMap& map, double time, bool fallbackAllowed,
                                   bool busyCursor) = 0;
    // The pixel size of the map's picture at a time; false when there is
    // none.
    virtual bool pictureSize(const ImageMap& map, double time, int* width, int* height,
                             bool fallbackAllowed) = 0;
    // Deletes an entry whose owner goes away.
    virtual void releaseOwner(MediaEntry* entry) = 0;
    // The entry "|ExtMap<n>" of a material-stack layer picture; when there is
    // none, the default entry if fallback is set, else null.
    virtual MediaEntry* externalMap(int layer, bool fallback) = 0;
    // The built-in picture that stands in for a layer picture that is not
    // available; null when it cannot be made.
    virtual const MediaPicture* proxyLayerMapPicture() = 0;
};

// The installed cache, or null.
MediaCache* mediaCache();
// Installs the renderer's cache (not owned); null removes it.
void installMediaCache(MediaCache* cache);

// The scene time in seconds that media show, set by the animation and
// playback code; 0 at start.
double mediaCurrentTime();
void setMediaCurrentTime(double seconds);
