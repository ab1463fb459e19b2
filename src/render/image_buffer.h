// Raster images: a rectangle of RGBA pixels, kept as four floats or four
// bytes a pixel in a PixelStore. Every pixel access goes through ColorRGBA,
// so code above this layer never sees the encoding.
//
// This is the part of the image that the scene's built-in pictures need:
// construction by size and pixel type and the pixel accessors.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/color.h"

// The encodings of an image's pixels.
enum class PixelType : int { Float = 0, Byte = 1, None = 2 };

// The pixels of an image, row 0 (the top row) first. A store does not know
// its encoding: the image's pixel type says which accessors apply. Every
// accessor clamps its coordinates to the nearest edge pixel and then
// answers -1; 0 otherwise.
class PixelStore {
public:
    PixelStore(int width, int height, PixelType type);

    int setPixel(int x, int y, const ColorRGBA& color);
    int getPixel(int x, int y, ColorRGBA& color) const;
    int setPixelFloat(int x, int y, const ColorRGBA& color);
    int getPixelFloat(int x, int y, ColorRGBA& color) const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    // The clamped pixel index; -1 went into clamped when a coordinate was
    // outside.
    size_t index(int& x, int& y, bool* clamped) const;

    int width_;
    int height_;
    std::vector<float> floats_;
    std::vector<std::uint8_t> bytes_;
};

class ImageBuffer {
public:
    // An image of width x height pixels of the type (no pixels for None, or
    // for a size that is not positive). The two further values of the
    // program's image constructor are not used here.
    ImageBuffer(int width, int height, PixelType type);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelType pixelType() const { return pixelType_; }
    PixelStore* pixels() { return pixels_.get(); }
    const PixelStore* pixels() const { return pixels_.get(); }
    bool hasTransparency() const { return hasTransparency_; }

    // Writes or reads a pixel by the image's encoding; -1 without pixels or
    // for a clamped coordinate.
    int setPixel(int x, int y, const ColorRGBA& color);
    int getPixel(int x, int y, ColorRGBA& color) const;

private:
    int width_;
    int height_;
    PixelType pixelType_;
    std::unique_ptr<PixelStore> pixels_;
    bool hasTransparency_ = false;
};
