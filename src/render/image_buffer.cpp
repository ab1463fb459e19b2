/*
 * Keeps an image's RGBA pixels as a float vector or a byte vector, picked at construction, and
 * ImageBuffer sends each access to the accessor pair that matches its pixel type. Every accessor
 * maps its coordinates through index, which clamps them to the nearest edge and reports whether it
 * did. The accessor then reads or writes that edge pixel and answers -1 for a clamped coordinate
 * or for a store of the other encoding.
 */
#include "render/image_buffer.h"

PixelStore::PixelStore(int width, int height, PixelType type) : width_(width), height_(height) {
    // Four channels a pixel; only the vector of the chosen encoding is filled, and the other stays
    // empty, which is what the accessors' size checks rely on.
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (type == PixelType::Float)
        floats_.assign(count, 0.0f);
    else
        bytes_.assign(count, 0);
}

// Example on a 4 x 3 store: x = -2, y = 5 become x = 0, y = 2, giving (2 * 4 + 0) * 4 = 32.
size_t PixelStore::index(int& x, int& y, bool* clamped) const {
    *clamped = false;
    if (x < 0 || x >= width_) {
        x = x < 0 ? 0 : width_ - 1;
        *clamped = true;
    }
    if (y < 0 || y >= height_) {
        y = y < 0 ? 0 : height_ - 1;
        *clamped = true;
    }
    return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
}

int PixelStore::setPixel(int x, int y, const ColorRGBA& color) {
    bool clamped;
    size_t i = index(x, y, &clamped);
    // A float store has no bytes, so a byte access fails here with -1 before touching memory.
    if (i + 4 > bytes_.size()) return -1;
    color.toBytesRGBA(&bytes_[i]);
    return clamped ? -1 : 0;
}

int PixelStore::getPixel(int x, int y, ColorRGBA& color) const {
    bool clamped;
    size_t i = index(x, y, &clamped);
    if (i + 4 > bytes_.size()) return -1;
    color = ColorRGBA::fromBytesRGBA(&bytes_[i]);
    return clamped ? -1 : 0;
}

int PixelStore::setPixelFloat(int x, int y, const ColorRGBA& color) {
    bool clamped;
    size_t i = index(x, y, &clamped);
    if (i + 4 > floats_.size()) return -1;
    floats_[i] = color.r;
    floats_[i + 1] = color.g;
    floats_[i + 2] = color.b;
    floats_[i + 3] = color.a;
    return clamped ? -1 : 0;
}

int PixelStore::getPixelFloat(int x, int y, ColorRGBA& color) const {
    bool clamped;
    size_t i = index(x, y, &clamped);
    if (i + 4 > floats_.size()) return -1;
    color = ColorRGBA(floats_[i], floats_[i + 1], floats_[i + 2], floats_[i + 3]);
    return clamped ? -1 : 0;
}

ImageBuffer::ImageBuffer(int width, int height, PixelType type)
    : width_(width), height_(height), pixelType_(type) {
    // pixels_ stays null in this case, so both accessors answer -1.
    if (type == PixelType::None || width <= 0 || height <= 0) {
        pixelType_ = PixelType::None;
        return;
    }
    pixels_ = std::make_unique<PixelStore>(width, height, type);
}

int ImageBuffer::setPixel(int x, int y, const ColorRGBA& color) {
    if (pixels_ == nullptr) return -1;
    // Set before the write, so a failed or clamped write still marks the image as transparent.
    if (color.a < 1.0f) hasTransparency_ = true;
    return pixelType_ == PixelType::Float ? pixels_->setPixelFloat(x, y, color)
                                          : pixels_->setPixel(x, y, color);
}

int ImageBuffer::getPixel(int x, int y, ColorRGBA& color) const {
    if (pixels_ == nullptr) return -1;
    return pixelType_ == PixelType::Float ? pixels_->getPixelFloat(x, y, color)
                                          : pixels_->getPixel(x, y, color);
}
