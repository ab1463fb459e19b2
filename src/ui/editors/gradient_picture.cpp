/*
 * Wraps the engine's computed gradient pixels in a new 32-bit toolkit picture, which the caller
 * then owns.
 */
#include "ui/editors/gradient_picture.h"

// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include "toolkit/picture.h"
// clang-format on

#include <cstring>

#include "document/gradient_picture.h"

qvPicture* renderGradientPicture(const Gradient& gradient, int width, int height, int kind,
                                 double angle, double scale, int samples) {
    // Kind, angle and scale go to the engine together as one layout value.
    GradientPixels pixels =
        renderGradientPixels(gradient, width, height, {kind, angle, scale}, samples);
    auto* picture = new qvPicture(width, height, 32);
    for (int y = 0; y < pixels.height(); ++y) {
        std::uint8_t* row = picture->pixelAddress(0, y);
        // Each row copies width times 4 bytes; a row the picture returns no address for stays as
        // created.
        if (row != nullptr) std::memcpy(row, pixels.pixelAddress(0, y), 4 * size_t(pixels.width()));
    }
    return picture;
}
