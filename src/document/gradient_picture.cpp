/*
 * Draws a preview of a Gradient over a checkerboard, in a linear, angular, mirrored angular,
 * circle, square or triangle shape. renderGradientPixels averages a samples x samples grid per
 * pixel through PictureSampler, which rotates each point about the picture centre and maps it to a
 * gradient position. storePixel then lays the averaged colour over the checker grey and stores
 * blue, green, red and 255. gradientPresetThumbnail chooses a layout from the gradient type and
 * copies the result into a Thumbnail in red, green, blue order.
 */
#include "document/gradient_picture.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "core/color16.h"
#include "core/matrix4x4.h"
#include "core/vector.h"
#include "materials/shaders/gradient.h"
#include "materials/thumbnail.h"

// Negative sizes become 0, and a 0 in either size makes the picture 0 x 0. The buffer holds 4
// zeroed bytes per pixel.
GradientPixels::GradientPixels(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bytes_(4 * size_t(width_) * size_t(height_), 0) {
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
}

std::ostream& operator<<(std::ostream& out, const GradientLayout& layout) {
    return out << "{kind " << layout.kind << ", angle " << layout.angle << ", scale "
               << layout.scale << "}";
}

namespace {

// Degrees to radians as the picture's rotation has always taken them.
constexpr double kPictureDegreesToRadians = 0.01745329278;
constexpr double kSqrt3 = 1.732050807568877;

// The checker grey of pixel (x, y): 4 x 4 squares.
int checkerGrey(int x, int y) {
    // Pixel (5, 1) has x >> 2 = 1 and y >> 2 = 0, so it takes the dark grey.
    return ((x >> 2) & 1) != ((y >> 2) & 1) ? kGradientCheckerDark : kGradientCheckerLight;
}

// One sample's colour (8-bit channels) and opacity.
struct Sample {
    int red = 0, green = 0, blue = 0;
    double opacity = 0.0;
};

class PictureSampler {
public:
    PictureSampler(const Gradient& gradient, int width, const GradientLayout& layout)
        : gradient_(gradient), width_(width), halfWidth_(width / 2), layout_(layout) {
        // Angular shapes are turned an extra half turn; the rotation is offset - angle, in
        // radians.
        const double offset =
            layout.kind == kGradientPictureAngular || layout.kind == kGradientPictureMirroredAngular
                ? 180.0
                : 0.0;
        setAxisAngleRotation(rotation_, Vector3D(0, 0, 1),
                             (offset - layout.angle) * kPictureDegreesToRadians);
    }

    // The sample at (sx, sy), relative to the picture's centre.
    Sample at(double sx, double sy) const {
        double t = 0.0;
        if (!position(sx, sy, &t)) return Sample();
        Color16 color;
        double opacity = 0.0;
        gradient_.colorAt(t, &color, &opacity, 0.0, kWrapClamp);
        // Dividing 16-bit channels by 257 maps 65535 to 255.
        return {color.red() / 257, color.green() / 257, color.blue() / 257, opacity};
    }

private:
    Vector2D rotated(double x, double y) const {
        Vector2D out;
        transformPoint2D(out, rotation_, Vector2D(x, y));
        return out;
    }

    // The gradient position of a sample; false where the shape gives none.
    bool position(double sx, double sy, double* t) const {
        const double scale = layout_.scale;
        switch (layout_.kind) {
            case kGradientPictureLinear: {
                Vector2D r = rotated(sx / scale, sy / scale);
                *t = (r.x + halfWidth_) / (width_ - 1);
                return true;
            }
            case kGradientPictureAngular: {
                Vector2D r = rotated(sx, sy);
                *t = directionAngleDegrees(r.x, r.y) / scale / 360.0;
                // With scale below 1, angles beyond scale x 360 degrees give no sample.
                return *t >= 0.0 && *t <= 1.0;
            }
            case kGradientPictureMirroredAngular: {
                Vector2D r = rotated(sx, sy);
                double b = directionAngleDegrees(r.x, r.y) / 360.0;
                // The angle is folded into [-0.5, 0.5] turns, so t rises both ways from direction
                // 0: 0.75 becomes -0.25, and with scale 0.5 t is 0.5.
                if (b > 0.5) b -= 1.0;
                *t = std::fabs(b / scale);
                return *t <= 1.0;
            }
            case kGradientPictureCircle:
                *t = std::sqrt(sx * sx + sy * sy) / scale / width_;
                return true;
            case kGradientPictureSquare: {
                Vector2D r = rotated(sx, sy);
                *t = std::max(std::fabs(r.x), std::fabs(r.y)) / scale / width_;
                return true;
            }
            case kGradientPictureTriangle: {
                Vector2D r = rotated(sx, sy);
                // The largest of three edge distances is constant along an equilateral triangle,
                // so t is constant around each triangle.
                double edge = std::max({-2.0 * r.y, r.y - kSqrt3 * r.x, r.y + kSqrt3 * r.x});
                *t = edge * 0.5 / scale / width_;
                return true;
            }
            default:
                return false;
        }
    }

    const Gradient& gradient_;
    int width_;
    int halfWidth_;
    GradientLayout layout_;
    Matrix4x4 rotation_;
};

// Lays a pixel of averaged channels and opacity over its checker grey and
// stores it as blue, green, red and 255.
void storePixel(std::uint8_t* pixel, int red, int green, int blue, double opacity, int grey) {
    // Opacity of 1 or more stores the colour as it is, with no grey showing through.
    if (opacity < 1.0) {
        red = static_cast<int>((1.0 - opacity) * grey + opacity * red);
        green = static_cast<int>((1.0 - opacity) * grey + opacity * green);
        blue = static_cast<int>((1.0 - opacity) * grey + opacity * blue);
    }
    pixel[0] = static_cast<std::uint8_t>(blue);
    pixel[1] = static_cast<std::uint8_t>(green);
    pixel[2] = static_cast<std::uint8_t>(red);
    pixel[3] = 255;
}

// Used when nothing of the gradient can be shown; every pixel is plain checker grey.
void fillChecker(GradientPixels& pixels) {
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const int grey = checkerGrey(x, y);
            storePixel(pixels.pixelAddress(x, y), grey, grey, grey, 1.0, grey);
        }
}

}  // namespace

GradientPixels renderGradientPixels(const Gradient& gradient, int width, int height,
                                    const GradientLayout& layout, int samples) {
    GradientPixels pixels(width, height);
    width = pixels.width();
    height = pixels.height();
    if (width == 0) return pixels;
    // Both would divide by zero: the picture shows nothing of the gradient.
    if (layout.scale == 0.0 || (layout.kind == kGradientPictureLinear && width == 1)) {
        fillChecker(pixels);
        return pixels;
    }
    // Sample counts below 1 become 1. The first and last offsets fall at 0 and 1 of the pixel: 3
    // samples sit at 0, 0.5 and 1, while a single sample sits at 0.
    samples = std::max(samples, 1);
    const int count = samples * samples;
    const double step = samples >= 2 ? 1.0 / (samples - 1) : 1.0;
    const PictureSampler sampler(gradient, width, layout);
    // Integer halves, so coordinates are relative to the picture's centre.
    const int halfWidth = width / 2, halfHeight = height / 2;

    // The unrotated linear strip is the same in every row: its first row's
    // averages (alpha as opacity x 255) are kept and laid over each further
    // row's checker instead of sampling again.
    const bool sameRows = layout.kind == kGradientPictureLinear && layout.angle == 0.0;
    std::vector<std::uint8_t> firstRow;
    if (sameRows) firstRow.resize(4 * size_t(width));

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int grey = checkerGrey(x, y);
            std::uint8_t* pixel = pixels.pixelAddress(x, y);
            // Rows after the first reuse the kept averages. Their opacity comes back from a byte,
            // so it is rounded to steps of 1/255.
            if (sameRows && y > 0) {
                const std::uint8_t* kept = &firstRow[4 * size_t(x)];
                storePixel(pixel, kept[2], kept[1], kept[0], kept[3] / 255.0, grey);
                continue;
            }
            long red = 0, green = 0, blue = 0;
            double opacity = 0.0;
            for (int p = 0; p < count; ++p) {
                const double sx = step * (p % samples) + x - halfWidth;
                const double sy = step * (p / samples) + y - halfHeight;
                const Sample s = sampler.at(sx, sy);
                red += s.red;
                green += s.green;
                blue += s.blue;
                opacity += s.opacity;
            }
            // Averages are truncated toward zero.
            const int r = static_cast<int>(red / static_cast<double>(count));
            const int g = static_cast<int>(green / static_cast<double>(count));
            const int b = static_cast<int>(blue / static_cast<double>(count));
            const double o = opacity / count;
            if (sameRows) {
                std::uint8_t* keep = &firstRow[4 * size_t(x)];
                keep[0] = static_cast<std::uint8_t>(b);
                keep[1] = static_cast<std::uint8_t>(g);
                keep[2] = static_cast<std::uint8_t>(r);
                keep[3] = static_cast<std::uint8_t>(std::clamp(o, 0.0, 1.0) * 255.0);
            }
            storePixel(pixel, r, g, b, o, grey);
        }
    }
    return pixels;
}

GradientLayout presetThumbnailLayout(int gradientType) {
    switch (gradientType) {
        case kGradientRadial:
            return {kGradientPictureAngular, 0.0, 1.0};
        case kGradientMirrorWrap:
            return {kGradientPictureMirroredAngular, 0.0, 0.5};
        case kGradientCircle:
            return {kGradientPictureCircle, 0.0, 0.6};
        case kGradientSquare:
            return {kGradientPictureSquare, 0.0, 0.52};
        case kGradientTriangle:
            return {kGradientPictureTriangle, 0.0, 0.9};
        default:
            // Any other type is shown as a linear strip turned 45 degrees.
            return {kGradientPictureLinear, 45.0, 1.0};
    }
}

std::unique_ptr<Thumbnail> gradientPresetThumbnail(const Gradient& gradient) {
    const int size = kGradientPresetThumbnailSize;
    GradientPixels pixels =
        renderGradientPixels(gradient, size, size, presetThumbnailLayout(gradient.type),
                             kGradientPresetThumbnailSamples);
    auto picture = std::make_unique<Thumbnail>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* from = pixels.pixelAddress(x, y);
            std::uint8_t* to = picture->pixelAddress(x, y);
            // Red and blue swap back from the stored order; the alpha byte is not copied.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    return picture;
}
