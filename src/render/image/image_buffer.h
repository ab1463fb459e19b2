// Raster images: a rectangle of RGBA pixels, kept as four floats or four
// bytes a pixel in a PixelStore, in memory or, for images past a memory
// limit, in a file-backed TileStore. Every pixel access goes through
// ColorRGBA, so code above this layer never sees the encoding. Row 0 is the
// top row of a rendered picture; a picture file loads with its bottom row in
// row 0, and row 0 is saved as a file's top row.
//
// Where the methods of ImageBuffer live:
//   image_buffer.cpp      pixels, flags, conversions, compositing, cropping
//   image_freeimage.cpp   loading and saving picture files (loadFloat, saveFreeImage)
//   image_blur.cpp        blur and blurPremultiplied
//   image_box_filter.cpp  summed-area tables and the box filters
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "core/box.h"
#include "core/color.h"
#include "core/path_name.h"
#include "core/vector.h"
#include "render/image/tile_store.h"
#include "render/zeroed_pages.h"

// The encodings of an image's pixels.
enum class PixelType : int { Float = 0, Byte = 1, None = 2 };

// The pixels of an image, row 0 first. A store does not know its encoding:
// the image's pixel type says which accessors apply. Every pixel accessor
// clamps its coordinates to the nearest edge pixel, does its work there and
// then answers -1; 0 otherwise. A tile-backed store whose tile cannot be
// loaded reads transparent black, drops the write and answers -1.
class PixelStore {
public:
    // In memory: the pixels copied from pixels, or zeros when null.
    PixelStore(int width, int height, const float* pixels);
    PixelStore(int width, int height, const std::uint8_t* pixels);
    // File-backed: tiles of tileWidth x tileHeight, at most maxResident in
    // memory, in a file made in folder (the temporary folder when null).
    // Throws std::bad_alloc when the backing file cannot be made.
    PixelStore(int width, int height, PixelType type, int tileWidth, int tileHeight,
               int maxResident, const char* folder = nullptr);

    int setPixel(int x, int y, const ColorRGBA& color);
    int getPixel(int x, int y, ColorRGBA& color);
    int setPixelFloat(int x, int y, const ColorRGBA& color);
    int getPixelFloat(int x, int y, ColorRGBA& color);

    // Whole rows of width colours; -1 for a row outside the image.
    int setRow(int y, const ColorRGBA* row);
    int getRow(int y, ColorRGBA* row);
    int setRowFloat(int y, const ColorRGBA* row);
    int getRowFloat(int y, ColorRGBA* row);
    // Mirrors the store top to bottom.
    int flipRows();
    int flipRowsFloat();

    int width() const { return width_; }
    int height() const { return height_; }
    bool ready() const { return ready_; }
    // The in-memory pixel array (four floats or four bytes a pixel), null
    // for a tile-backed store.
    float* floatData() { return floats_.empty() ? nullptr : floats_.data(); }
    std::uint8_t* byteData() { return bytes_.empty() ? nullptr : bytes_.data(); }
    TileStore* tiles() { return tiles_.get(); }

private:
    // Reads or writes row y through the byte or float accessors.
    int accessRow(int y, ColorRGBA* row, bool write, bool floats);
    int flip(bool floats);
    // Clamps (x, y) into the image; true when it had to.
    bool clamp(int& x, int& y) const;
    size_t offset(int x, int y) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    }

    int width_;
    int height_;
    bool ready_ = false;
    // Memory comes zeroed (large pages for big images) and slots are left
    // as they are on growth: a blank image is never filled by hand, and its
    // pages are first touched where the pixels are written (on the render
    // threads).
    std::vector<float, ZeroedPagesAllocator<float>> floats_;
    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<TileStore> tiles_;
};

class ImageBuffer;

// A loader that takes the place of ImageBuffer::loadFloat in the
// file-loading constructor (tests and benchmarks read made-up pictures with
// it); null, the default, restores ImageBuffer::loadFloat.
using FloatImageLoader = bool (*)(const char* path, ImageBuffer& image);
void setFloatImageLoader(FloatImageLoader loader);

class ImageBuffer {
public:
    // The smallest memory limit a file-backed image accepts, and the bytes
    // of memory each resident 50 x 50 tile stands for per byte of pixel.
    static constexpr std::int64_t kMinMemoryLimit = 1024000;

    // An image without pixels.
    ImageBuffer() { reset(); }
    // An image of width x height pixels of the type, filled from pixels
    // (four floats or bytes a pixel) or with zeros. With a memoryLimit that
    // the image's bytes reach, the pixels live in a temporary tile file.
    ImageBuffer(int width, int height, PixelType type, const void* pixels = nullptr,
                std::int64_t memoryLimit = 0);
    // Loads the file into float pixels with loadFloat (no pixels, and no
    // file name, when it does not load); premultiplies with the flag.
    ImageBuffer(const char* path, bool premultiplyAlpha);
    // A copy converted to type (None: the source's type). The alpha-channel
    // flag is not carried; the extra buffer is.
    ImageBuffer(const ImageBuffer& source, PixelType type);
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    // No pixels, size 0, type None, flags clear, no name, no extra buffer.
    void reset();
    // Throws std::bad_alloc for a type other than Float or Byte, a size that
    // is not positive, or a memory limit below kMinMemoryLimit that the image
    // reaches. Returns 0.
    int allocate(int width, int height, PixelType type, const void* pixels,
                 std::int64_t memoryLimit, const char* tileFolder = nullptr);

    // The size, or -1 without pixels.
    int width() const { return pixels_ ? width_ : -1; }
    int height() const { return pixels_ ? height_ : -1; }
    int getSize(int& width, int& height) const;
    PixelType pixelType() const { return pixelType_; }
    PixelStore* pixels() { return pixels_.get(); }
    const PixelStore* pixels() const { return pixels_.get(); }
    // The in-memory pixel array, null for none or a tile-backed store.
    void* pixelData();

    // Reads or writes a pixel by the image's encoding; -1 without pixels or
    // for a clamped coordinate. A write of alpha below 1 sets the
    // transparency flag (safe from several threads).
    int setPixel(int x, int y, const ColorRGBA& color);
    int getPixel(int x, int y, ColorRGBA& color) const;

    // Reads a picture file of 8, 16 (packed RGB), 24 or 32 bits, or with a
    // colour palette, into float pixels: the picture's bottom row in row 0,
    // alpha from a 32-bit picture (the alpha-channel flag set, and the
    // transparency flag when some alpha is below 1), else 1. The format is
    // found by content, else by extension. 0, or -1 (no pixels left) when it
    // cannot be read or is not a standard bitmap.
    int loadFloat(const char* path);
    // Writes the image as a 32-bit picture with alpha, else 24-bit, in the
    // format its extension names, row 0 as the top row. Each channel c
    // becomes c x 255 truncated and held within 0..255; a byte image writes
    // its own bytes. The target is replaced only once the whole picture was
    // written. quality and the other numbers are not used. 0, or -1 when the
    // extension names no format that can be written at that depth or the
    // write fails (nothing is written then).
    int saveFreeImage(const char* path, bool withAlpha, int quality = 100, int = 0, int = 0,
                      int = 0, int = 0) const;

    const PathName& path() const { return path_; }
    const char* name() const { return name_; }
    // Null empties the name and keeps the path; otherwise the name becomes
    // text and the path is rebuilt from it ('\' becomes '/').
    void setFileName(const char* text);
    bool hasAlphaChannel() const { return hasAlphaChannel_; }
    void setHasAlphaChannel(bool on) { hasAlphaChannel_ = on; }
    bool hasTransparency() const { return hasTransparency_.load(std::memory_order_relaxed); }
    void setHasTransparency(bool on) { hasTransparency_.store(on, std::memory_order_relaxed); }

    // One double a pixel, row-major, zeroed when made.
    void ensureExtraBuffer();
    double* extraBuffer() { return extra_.empty() ? nullptr : extra_.data(); }
    const double* extraBuffer() const { return extra_.empty() ? nullptr : extra_.data(); }

    // Without the alpha-channel flag the transparency flag is cleared;
    // otherwise it is set when some pixel has alpha below 1.
    void updateTransparencyFlag();
    // rgb x alpha for every pixel with alpha below 1.
    void premultiply();
    // rgb / alpha (clamped to 1) for every pixel with 0 < alpha < 1.
    void unpremultiply();
    void fill(const ColorRGBA& color);
    // -1 without pixels.
    int flipVertical();
    // A new image of the rectangle (see the .cpp for how it is fitted).
    std::unique_ptr<ImageBuffer> crop(int x, int y, int w, int h, bool flipRows) const;
    // This image over background (same size), in place; -1 when the sizes
    // differ or either has no pixels.
    int compositeOver(const ImageBuffer* background, bool straightAlpha, bool flipBackground);
    int compositeOverColor(const ColorRGBA& color, bool straightAlpha);
    // A copy put over the opaque colour c (r, g, b).
    std::unique_ptr<ImageBuffer> flattenOnColor(const Vector3D& c, bool straightAlpha) const;
    // The same pixels as flattenOnColor's, written to out as bytes in the
    // order blue, green, red, 255 (a 32-bit screen bitmap's), rows from the
    // top: 4 x width x height bytes. Nothing without pixels.
    void flattenOnColorBGRA(const Vector3D& c, bool straightAlpha, std::uint8_t* out) const;
    // Blurs the image in place by radius (pixels, a Gaussian-like kernel of
    // 2 ceil(radius - 0.5) + 1 cells); a radius of 0.5 or less leaves it
    // unchanged. With region, only pixels inside it (grown first by the
    // kernel width, and handed back grown) change. In image_blur.cpp.
    int blur(float radius, Box2D* region);
    // Blurs a whole image of premultiplied colour as unpremultiply(),
    // blur(radius, nullptr) and premultiply() would, in one pass over a
    // float image in memory. In image_blur.cpp.
    int blurPremultiplied(float radius);
    // Copies the odd (or even) rows of a same-sized float source.
    void copyFieldLines(const ImageBuffer& source, bool oddRows);

    // Box filters on summed-area tables, in image_box_filter.cpp. Channel
    // masks: 1 red, 2 green, 4 blue, 8 alpha, 16 blurred alpha into the
    // colour channels (pixel keeps its alpha), 32 single box, 64 single box
    // without the odd-radius widening. A region, when given, is cut to the
    // image and handed back grown to cover what changed; without one the
    // whole image is processed.

    // Fills sums (made a float image of this size) with the running sums of
    // the selected channels over the pixels of alpha 0.001 or more, and
    // counts (width x height ints, may be null) with how many such pixels.
    void buildSummedAreaTables(ImageBuffer& sums, int* counts, int channelMask) const;
    // One box pass of a fractional radius in place; the working tables are
    // made for the call when not given (reciprocals: entry k = 1 / k, at
    // least 3 (trunc(radius) + 2)^2 entries). Returns 0.
    int boxBlurPass(float radius, Box2D* region, int channelMask, ImageBuffer* sums = nullptr,
                    int* counts = nullptr, const double* reciprocals = nullptr);
    // Three box passes of radius x 0.6666667, close to a Gaussian at a cost
    // that does not grow with the radius. Returns 0.
    int smoothBlur(float radius, Box2D* region, int channelMask);
    // Replace each alpha by the strength of a glow inside (or outside) the
    // shape given by the alpha. A shapeCopy receives the shape first and is
    // blurred in its place (all channels); fast takes one box pass instead
    // of smoothBlur. Return 0.
    int innerGlowMask(double radius, Box2D* region, bool fast, ImageBuffer* shapeCopy);
    int outerGlowMask(double radius, Box2D* region, bool fast, ImageBuffer* shapeCopy);
    // Replaces the selected channels by 1 in a band about radius wide along
    // the edge of the shape in the last selected channel, 0 elsewhere.
    int edgesOnlyMask(double radius, Box2D* region, int channelMask);

private:
    template <class Change>
    void changeEveryPixel(Change change);
    void noteAlpha(float alpha) {
        if (alpha < 1.0f && !hasTransparency_.load(std::memory_order_relaxed))
            hasTransparency_.store(true, std::memory_order_relaxed);
    }

    std::unique_ptr<PixelStore> pixels_;
    int width_ = 0;
    int height_ = 0;
    PathName path_;
    PixelType pixelType_ = PixelType::None;
    bool hasAlphaChannel_ = false;
    std::atomic<bool> hasTransparency_{false};
    char name_[260] = {};
    std::vector<double> extra_;
};
