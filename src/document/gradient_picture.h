// Gradient pictures: a gradient laid out in one of six shapes, rotated and
// scaled, each pixel supersampled, with transparency shown over a grey
// checkerboard of 4 x 4 pixel squares. The gradient bar shows its strip
// this way and the preset shelf its 50 x 50 thumbnails; the window toolkit
// wraps the pixels into its picture (renderGradientPicture).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

class Gradient;
class Thumbnail;

// The shapes a gradient picture lays the gradient out in.
enum GradientPictureKind : int {
    kGradientPictureLinear = 0,
    kGradientPictureAngular = 1,
    kGradientPictureMirroredAngular = 2,
    kGradientPictureCircle = 3,
    kGradientPictureSquare = 4,
    kGradientPictureTriangle = 5,
};

// The checker greys behind transparent parts.
constexpr int kGradientCheckerDark = 145;
constexpr int kGradientCheckerLight = 209;

// 32-bit pixels: blue, green, red and alpha (always 255) bytes, rows from
// the top.
class GradientPixels {
public:
    GradientPixels(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint8_t* pixelAddress(int x, int y) { return &bytes_[4 * (size_t(y) * width_ + x)]; }
    const std::uint8_t* pixelAddress(int x, int y) const {
        return &bytes_[4 * (size_t(y) * width_ + x)];
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> bytes_;
};

// The shape, angle and scale of a picture.
struct GradientLayout {
    int kind = kGradientPictureLinear;
    double angle = 0.0;  // degrees
    double scale = 1.0;
};

std::ostream& operator<<(std::ostream& out, const GradientLayout& layout);

// The gradient drawn into width x height pixels (sides below 1 give an
// empty block) by layout, with samples x samples samples a pixel (at least
// 1). Where the shape gives no position (another kind, the angular shapes
// beyond their turn) a sample is black and fully transparent. A scale of 0,
// and a linear picture 1 pixel wide, which would divide by zero, give the
// plain checkerboard. The gradient is not changed.
GradientPixels renderGradientPixels(const Gradient& gradient, int width, int height,
                                    const GradientLayout& layout, int samples);

// The layout of a preset thumbnail of a gradient of that type (Linear,
// Radial, MirrorWrap, Circle, Square, Triangle; another type as Linear).
GradientLayout presetThumbnailLayout(int gradientType);
constexpr int kGradientPresetThumbnailSize = 50;
constexpr int kGradientPresetThumbnailSamples = 4;

// The preset thumbnail of the gradient: 50 x 50, 4 x 4 samples a pixel, in
// the layout of its type, as a 24-bit picture.
std::unique_ptr<Thumbnail> gradientPresetThumbnail(const Gradient& gradient);
