// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "gl/image_dib.h"
// clang-format on

#include <algorithm>
#include <cstdint>

#include "render/image/image_buffer.h"
#include "toolkit/picture.h"

namespace {

// A channel x 255 truncated, kept within a byte.
uint8_t toByte(float v) {
    if (!(v > 0.0f)) return 0;
    return static_cast<uint8_t>(std::min(255.0f, v * 255.0f));
}

}  // namespace

bool createDIB(const ImageBuffer& image, bool flipRows, ImageDIB& dib) {
    dib = ImageDIB();
    int width = image.width(), height = image.height();
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info = {};
    BITMAPINFOHEADER& h = info.bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = -height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(width) * height * 4;
    HDC screen = GetDC(nullptr);
    void* bits = nullptr;
    HBITMAP handle = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (handle == nullptr || bits == nullptr) return false;
    auto* out = static_cast<uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = out + static_cast<size_t>(flipRows ? height - 1 - y : y) * width * 4;
        for (int x = 0; x < width; ++x, row += 4) {
            ColorRGBA c;
            image.getPixel(x, y, c);
            row[0] = toByte(c.b);
            row[1] = toByte(c.g);
            row[2] = toByte(c.r);
            row[3] = toByte(c.a);
        }
    }
    dib.handle = handle;
    dib.bits = bits;
    dib.header = h;
    return true;
}

int releaseDib(ImageDIB& dib) {
    if (dib.handle == nullptr) return 0;
    int result = DeleteObject(dib.handle);
    dib = ImageDIB();
    return result;
}

qvPicture* copyToPicture(ImageBuffer& image, const ImageBuffer* background, qvPicture* picture,
                         bool blackEdge, int borderX, int borderY) {
    int width = image.width(), height = image.height();
    if (picture == nullptr) picture = new qvPicture(width + 2 * borderX, height + 2 * borderY, 24);
    int pw = picture->getWidth(), ph = picture->getHeight();
    auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        if (x < 0 || y < 0 || x >= pw || y >= ph) return;
        if (uint8_t* p = picture->pixelAddress(x, y)) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    };
    if (borderX != 0) {
        for (int y = 0; y < ph; ++y)
            for (int i = 0; i < borderX; ++i) {
                put(i, y, 0, 0, 0);
                put(pw - 1 - i, y, 0, 0, 0);
            }
    } else {
        for (int i = 0; i < borderY; ++i)
            for (int x = 0; x < pw; ++x) {
                put(x, i, 0, 0, 0);
                put(x, ph - 1 - i, 0, 0, 0);
            }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (blackEdge && (x == 0 || y == 0 || x == width - 1 || y == height - 1)) {
                put(x + borderX, y + borderY, 0, 0, 0);
                continue;
            }
            ColorRGBA f;
            image.getPixel(x, y, f);
            if (background != nullptr) {
                if (f.a == 0.0f) {
                    f = ColorRGBA(0, 0, 0, 0);
                    image.setPixel(x, y, f);
                }
                ColorRGBA b;
                background->getPixel(x, y, b);
                float k = 1.0f - f.a;
                f = ColorRGBA(f.r + k * b.r, f.g + k * b.g, f.b + k * b.b, f.a + k * b.a);
            }
            put(x + borderX, y + borderY, toByte(f.r), toByte(f.g), toByte(f.b));
        }
    return picture;
}
