// Picture files in and out of images through FreeImage.
//
// Rows: FreeImage keeps scan line 0 at the bottom of the picture. Loading
// copies scan line y into image row y, so image row 0 is the picture's bottom
// row; saving writes image row y into scan line height - 1 - y, so image row
// 0 becomes the picture's top row.
#include <FreeImage.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/path_name.h"
#include "materials/thumbnail.h"
#include "render/image/image_buffer.h"

namespace {

// The formats the library numbers 0 to 34; later numbers (and -1) are
// formats this program does not use.
constexpr int kLastFormat = 34;

bool usableFormat(FREE_IMAGE_FORMAT format) {
    return format >= 0 && format <= kLastFormat;
}

// A picture released when it goes out of scope.
struct Picture {
    explicit Picture(FIBITMAP* bitmap) : bitmap(bitmap) {}
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() {
        if (bitmap != nullptr) FreeImage_Unload(bitmap);
    }
    // Replaces the picture by converted, releasing the old one.
    void replace(FIBITMAP* converted) {
        if (bitmap != nullptr) FreeImage_Unload(bitmap);
        bitmap = converted;
    }
    FIBITMAP* bitmap;
};

// 16-bit bitmaps hold packed RGB (5-5-5 or 5-6-5) and 8-bit bitmaps with a
// colour palette hold palette numbers: both become 24-bit pictures (32-bit
// when the palette has transparent entries) through the library. A grey
// ramp palette stays 8-bit and reads as grey levels.
void convertPackedAndPalette(Picture& picture) {
    const unsigned depth = FreeImage_GetBPP(picture.bitmap);
    if (depth == 16) {
        picture.replace(FreeImage_ConvertTo24Bits(picture.bitmap));
    } else if (depth == 8 && FreeImage_GetColorType(picture.bitmap) != FIC_MINISBLACK) {
        picture.replace(FreeImage_IsTransparent(picture.bitmap)
                            ? FreeImage_ConvertTo32Bits(picture.bitmap)
                            : FreeImage_ConvertTo24Bits(picture.bitmap));
    }
}

// c x 255 truncated toward zero, held within a byte.
BYTE channelByte(float c) {
    const float scaled = c * 255.0f;
    if (!(scaled > 0.0f)) return 0;  // negative values and NaN
    if (scaled >= 255.0f) return 255;
    return static_cast<BYTE>(scaled);
}

}  // namespace

int ImageBuffer::loadFloat(const char* path) {
    // A failed load leaves the image without pixels.
    pixels_.reset();
    width_ = height_ = 0;
    pixelType_ = PixelType::None;
    if (path == nullptr || std::strlen(path) > static_cast<size_t>(kMaxPathLength)) return -1;
    initialisePictureLibrary();
    // Only a regular file is opened to look at its content (a pipe would
    // block); otherwise the extension decides.
    FREE_IMAGE_FORMAT format = isRegularFile(path) ? FreeImage_GetFileType(path, 0) : FIF_UNKNOWN;
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path);
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return -1;
    Picture picture(FreeImage_Load(format, path, 0));
    if (picture.bitmap == nullptr) return -1;
    if (!usableFormat(format) || FreeImage_GetImageType(picture.bitmap) != FIT_BITMAP) return -1;
    convertPackedAndPalette(picture);
    if (picture.bitmap == nullptr || FreeImage_GetBits(picture.bitmap) == nullptr) return -1;
    const int width = static_cast<int>(FreeImage_GetWidth(picture.bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(picture.bitmap));
    const unsigned depth = FreeImage_GetBPP(picture.bitmap);
    if (width <= 0 || height <= 0 || (depth != 8 && depth != 24 && depth != 32)) return -1;

    allocate(width, height, PixelType::Float, nullptr, 0);
    hasAlphaChannel_ = depth == 32;
    setHasTransparency(false);
    float* pixels = pixels_->floatData();
    bool transparent = false;
    constexpr float kByte = 1.0f / 255.0f;
    for (int y = 0; y < height; ++y) {
        const BYTE* line = FreeImage_GetScanLine(picture.bitmap, y);
        float* out = pixels + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x, out += 4) {
            if (depth == 8) {
                out[0] = out[1] = out[2] = line[x] * kByte;
                out[3] = 1.0f;
                continue;
            }
            const BYTE* p = line + static_cast<size_t>(x) * (depth / 8);
            out[0] = p[FI_RGBA_RED] * kByte;
            out[1] = p[FI_RGBA_GREEN] * kByte;
            out[2] = p[FI_RGBA_BLUE] * kByte;
            out[3] = depth == 32 ? p[FI_RGBA_ALPHA] * kByte : 1.0f;
            if (out[3] < 1.0f) transparent = true;
        }
    }
    setHasTransparency(transparent);
    return 0;
}

int ImageBuffer::saveFreeImage(const char* path, bool withAlpha, int, int, int, int, int) const {
    if (path == nullptr || pixels_ == nullptr) return -1;
    const size_t length = std::strlen(path);
    if (length > static_cast<size_t>(kMaxPathLength)) return -1;
    initialisePictureLibrary();
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path);
    if (format == FIF_UNKNOWN) return -1;
    const int depth = withAlpha ? 32 : 24;
    if (!FreeImage_FIFSupportsWriting(format) || !FreeImage_FIFSupportsExportBPP(format, depth))
        return -1;
    Picture picture(FreeImage_Allocate(width_, height_, depth, 0, 0, 0));
    if (picture.bitmap == nullptr) return -1;

    PixelStore& store = *const_cast<PixelStore*>(pixels_.get());
    // A byte image in memory is written from its own bytes; everything else
    // row by row as colours.
    const std::uint8_t* bytes = pixelType_ == PixelType::Byte ? store.byteData() : nullptr;
    std::vector<ColorRGBA> row(static_cast<size_t>(width_));
    const int step = depth / 8;
    for (int y = 0; y < height_; ++y) {
        BYTE* line = FreeImage_GetScanLine(picture.bitmap, height_ - 1 - y);
        if (bytes != nullptr) {
            const std::uint8_t* in = bytes + static_cast<size_t>(y) * width_ * 4;
            for (int x = 0; x < width_; ++x, in += 4) {
                BYTE* p = line + static_cast<size_t>(x) * step;
                p[FI_RGBA_RED] = in[0];
                p[FI_RGBA_GREEN] = in[1];
                p[FI_RGBA_BLUE] = in[2];
                if (withAlpha) p[FI_RGBA_ALPHA] = in[3];
            }
            continue;
        }
        if (pixelType_ == PixelType::Float)
            store.getRowFloat(y, row.data());
        else
            store.getRow(y, row.data());
        for (int x = 0; x < width_; ++x) {
            const ColorRGBA& c = row[static_cast<size_t>(x)];
            BYTE* p = line + static_cast<size_t>(x) * step;
            if (pixelType_ == PixelType::Float) {
                p[FI_RGBA_RED] = channelByte(c.r);
                p[FI_RGBA_GREEN] = channelByte(c.g);
                p[FI_RGBA_BLUE] = channelByte(c.b);
                if (withAlpha) p[FI_RGBA_ALPHA] = channelByte(c.a);
            } else {
                // A tile-backed byte image reads back bytes / 255: rounding
                // gives the stored bytes again.
                p[FI_RGBA_RED] = channelByte(c.r + 0.5f / 255.0f);
                p[FI_RGBA_GREEN] = channelByte(c.g + 0.5f / 255.0f);
                p[FI_RGBA_BLUE] = channelByte(c.b + 0.5f / 255.0f);
                if (withAlpha) p[FI_RGBA_ALPHA] = channelByte(c.a + 0.5f / 255.0f);
            }
        }
    }

    // The picture goes to a temporary file beside the target, which replaces
    // the target only once the library wrote it all. PNG pictures are
    // compressed at the fastest level: a rendered sequence writes one a
    // frame, and the default level costs several times as long for files
    // a fifth or so smaller.
    const int flags = format == FIF_PNG ? PNG_Z_BEST_SPEED : 0;
    std::string temporary = std::string(path) + ".saving";
    if (!FreeImage_Save(format, picture.bitmap, temporary.c_str(), flags)) {
        ::unlink(temporary.c_str());
        return -1;
    }
    if (std::rename(temporary.c_str(), path) != 0) {
        ::unlink(temporary.c_str());
        return -1;
    }
    return 0;
}
