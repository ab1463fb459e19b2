// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "gl/gl_bitmap_image.h"
// clang-format on

#include <cstdint>
#include <new>
#include <string>

#include "render/image/image_buffer.h"
#include "toolkit/alert.h"

namespace {

// A 24- or 32-bit bitmap resource of the program as stored: its header and
// its rows (bottom-up for a positive height).
struct ResourceBitmap {
    // Both pointers point into the locked resource, which stays mapped while the module is loaded.
    // They remain null until the constructor has checked the header and the size.
    const BITMAPINFOHEADER* header = nullptr;
    const uint8_t* bits = nullptr;
    // rowBytes is the stored row length, padded to a multiple of four bytes.
    int width = 0, height = 0, bytesPerPixel = 0, rowBytes = 0;
    bool bottomUp = true;

    // When any check fails, the constructor returns with every field at its default, and usable()
    // then reports false.
    explicit ResourceBitmap(int resourceId) {
        HMODULE module = GetModuleHandleA(nullptr);
        // Looks the id up among the executable's own bitmap resources. RT_BITMAP data starts with
        // the BITMAPINFOHEADER and has no file header.
        HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resourceId),
                                    reinterpret_cast<LPCSTR>(RT_BITMAP));
        if (found == nullptr) return;
        DWORD size = SizeofResource(module, found);
        HGLOBAL loaded = LoadResource(module, found);
        const auto* data = static_cast<const uint8_t*>(LockResource(loaded));
        if (data == nullptr || size < sizeof(BITMAPINFOHEADER)) return;
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(data);
        // Only uncompressed 24- or 32-bit pictures are accepted, with a positive width, a nonzero
        // height and a header that fits inside the resource.
        if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > size || h->biWidth <= 0 ||
            h->biHeight == 0 || (h->biBitCount != 24 && h->biBitCount != 32) ||
            h->biCompression != BI_RGB)
            return;
        // A negative biHeight marks rows stored top-down. The height used is its magnitude.
        int w = h->biWidth, hgt = h->biHeight < 0 ? -h->biHeight : h->biHeight;
        int bpp = h->biBitCount / 8;
        // Rounds up to four bytes. A 3-pixel 24-bit row holds 9 bytes of colour and is stored as
        // (9 + 3) & ~3 = 12 bytes.
        int row = (w * bpp + 3) & ~3;
        // Only what the resource holds is read.
        if (static_cast<uint64_t>(row) * hgt > size - h->biSize) return;
        header = h;
        bits = data + h->biSize;
        width = w;
        height = hgt;
        bytesPerPixel = bpp;
        rowBytes = row;
        bottomUp = h->biHeight > 0;
    }
    bool usable() const { return bits != nullptr; }
    // Picture row y, counted from the top.
    const uint8_t* row(int y) const {
        // For a bottom-up bitmap of height 16, y = 0 maps to stored row 15 and y = 15 maps to
        // stored row 0.
        return bits + static_cast<size_t>(bottomUp ? height - 1 - y : y) * rowBytes;
    }
};

// Stored bytes come in the order blue, green, red, then alpha for 32-bit pixels. Each byte is
// scaled to 0..1.
std::unique_ptr<ImageBuffer> readBitmap(const ResourceBitmap& bitmap, bool alphaFromRed,
                                        bool withAlpha) {
    auto image = std::make_unique<ImageBuffer>(bitmap.width, bitmap.height, PixelType::Float);
    for (int y = 0; y < bitmap.height; ++y) {
        const uint8_t* p = bitmap.row(y);
        for (int x = 0; x < bitmap.width; ++x, p += bitmap.bytesPerPixel) {
            float b = p[0] / 255.0f, g = p[1] / 255.0f, r = p[2] / 255.0f;
            // 24-bit pixels, and every call with withAlpha false, get alpha 1.
            float a = withAlpha && bitmap.bytesPerPixel == 4 ? p[3] / 255.0f : 1.0f;
            // With alphaFromRed only the red byte counts. A grey byte of 128 gives white with
            // alpha 128 / 255 ≈ 0.502.
            image->setPixel(x, y, alphaFromRed ? ColorRGBA(1, 1, 1, r) : ColorRGBA(r, g, b, a));
        }
    }
    return image;
}

}  // namespace

std::unique_ptr<ImageBuffer> imageFromBitmapResource(int resourceId, bool alphaFromRed) {
    ResourceBitmap bitmap(resourceId);
    if (!bitmap.usable()) {
        std::string text = "ERROR: Missing resource #" + std::to_string(resourceId);
        showAlert(text.c_str(), nullptr);
        // The alert appears before the throw. Callers see a missing resource as a failed
        // allocation.
        throw std::bad_alloc();
    }
    return readBitmap(bitmap, alphaFromRed, true);
}

int imageFromResourceBitmap(int resourceId, const char* name, std::unique_ptr<ImageBuffer>& image) {
    (void)name;  // images carry no name of their own yet
    ResourceBitmap bitmap(resourceId);
    if (!bitmap.usable()) return -1;
    // withAlpha is false here, so even a 32-bit bitmap comes out opaque.
    image = readBitmap(bitmap, false, false);
    return 0;
}
