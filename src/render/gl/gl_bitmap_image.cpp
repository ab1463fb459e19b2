/*
 * Turns a bitmap resource into a float RGBA ImageBuffer. Both entry points load the picture by
 * resource id and check that it has pixels, then readPicture walks it row by row, converting its
 * bytes to floats. They differ on a missing resource: one shows an alert and throws, the other
 * returns -1.
 */
#include "render/gl/gl_bitmap_image.h"

#include <new>
#include <string>

#include "render/image_buffer.h"
#include "toolkit/alert.h"
#include "toolkit/picture.h"

namespace {

// Bytes per pixel of a loaded resource picture, from the distance between
// two pixels' addresses; 3 for a one-pixel-wide picture.
int bytesPerPixel(qvPicture& picture) {
    if (picture.getWidth() < 2) return 3;
    // This is the stride between neighbouring pixels. readPicture uses it both to step along a row
    // and to decide whether a fourth, alpha byte is read.
    return static_cast<int>(picture.pixelAddress(1, 0) - picture.pixelAddress(0, 0));
}

std::unique_ptr<ImageBuffer> readPicture(qvPicture& picture, bool alphaFromRed, bool withAlpha) {
    int width = picture.getWidth(), height = picture.getHeight();
    auto image = std::make_unique<ImageBuffer>(width, height, PixelType::Float);
    int step = bytesPerPixel(picture);
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = picture.pixelAddress(0, y);
        if (p == nullptr) continue;
        for (int x = 0; x < width; ++x, p += step) {
            // Bytes are taken as blue, green, red in that order, each scaled by 1/255, so 255 maps
            // to 1.0.
            float b = p[0] / 255.0f, g = p[1] / 255.0f, r = p[2] / 255.0f;
            float a = withAlpha && step == 4 ? p[3] / 255.0f : 1.0f;
            // With alphaFromRed the colour is white, and the red byte sets only the alpha: a red
            // byte of 128 gives an alpha of about 0.502.
            image->setPixel(x, y, alphaFromRed ? ColorRGBA(1, 1, 1, r) : ColorRGBA(r, g, b, a));
        }
    }
    return image;
}

}  // namespace

std::unique_ptr<ImageBuffer> imageFromBitmapResource(int resourceId, bool alphaFromRed) {
    qvPicture picture(resourceId);
    if (picture.getWidth() <= 0 || picture.getHeight() <= 0 ||
        picture.pixelAddress(0, 0) == nullptr) {
        std::string text = "ERROR: Missing resource #" + std::to_string(resourceId);
        showAlert(text.c_str(), nullptr);
        throw std::bad_alloc();
    }
    return readPicture(picture, alphaFromRed, true);
}

int imageFromResourceBitmap(int resourceId, const char* name, std::unique_ptr<ImageBuffer>& image) {
    (void)name;  // images carry no name of their own yet
    qvPicture picture(resourceId);
    if (picture.getWidth() <= 0 || picture.getHeight() <= 0 ||
        picture.pixelAddress(0, 0) == nullptr)
        return -1;
    image = readPicture(picture, false, false);
    return 0;
}
