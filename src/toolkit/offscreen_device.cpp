#include "toolkit/offscreen_device.h"

#include <cstring>
#include <vector>

#include "toolkit/window.h"

namespace {

// Buffers of controls (up to 256 KB of pixels) are pooled; a few are kept
// free, the oldest going first.
constexpr size_t kPooledBytes = 256 * 1024;
constexpr size_t kFreeBuffers = 8;

struct FreeBuffer {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
    uint8_t* bits;
    int width, height;
};

std::vector<FreeBuffer>& freeBuffers() {
    thread_local std::vector<FreeBuffer> buffers;
    return buffers;
}

size_t bufferBytes(int width, int height) {
    return static_cast<size_t>((width * 3 + 3) & ~3) * static_cast<size_t>(height);
}

void destroyBuffer(const FreeBuffer& b) {
    SelectObject(b.dc, b.previousBitmap);
    DeleteDC(b.dc);
    DeleteObject(b.bitmap);
}

}  // namespace

qvOffscreenDevice::qvOffscreenDevice(qvWindow* target) : qvDevice(target, false) {
    qvRect client;
    if (target) target->getClientRect(client);
    width = client.getWidth() > 0 ? client.getWidth() : 0;
    height = client.getHeight() > 0 ? client.getHeight() : 0;
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;  // rows stored bottom-up
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // The device's DC is a memory DC: the base never releases it.
    drawing = false;
    releaseOnEnd = false;
    pooled = width > 0 && height > 0 && bufferBytes(width, height) <= kPooledBytes;
    if (pooled) {
        std::vector<FreeBuffer>& free = freeBuffers();
        for (size_t i = free.size(); i-- > 0;) {
            if (free[i].width != width || free[i].height != height) continue;
            const FreeBuffer b = free[i];
            free.erase(free.begin() + static_cast<long>(i));
            hdc = b.dc;
            dibBitmap = b.bitmap;
            previousBitmap = b.previousBitmap;
            bits = b.bits;
            // As a new buffer: black, and the DC as it was made.
            GdiFlush();
            std::memset(bits, 0, bufferBytes(width, height));
            RestoreDC(hdc, -1);
            SaveDC(hdc);
            return;
        }
    }
    HDC screen = GetDC(nullptr);
    void* pixels = nullptr;
    // An empty window gets no buffer: its drawing goes to the memory DC's
    // own one-pixel bitmap, and nothing is copied.
    if (width > 0 && height > 0) {
        dibBitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                     &pixels, nullptr, 0);
    }
    hdc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    bits = dibBitmap ? static_cast<uint8_t*>(pixels) : nullptr;
    if (!bits) width = height = 0;
    if (hdc && dibBitmap) previousBitmap = SelectObject(hdc, dibBitmap);
    pooled = pooled && hdc && bits;
    if (pooled) SaveDC(hdc);
}

qvOffscreenDevice::~qvOffscreenDevice() {
    if (pooled) {
        std::vector<FreeBuffer>& free = freeBuffers();
        if (free.size() >= kFreeBuffers) {
            destroyBuffer(free.front());
            free.erase(free.begin());
        }
        free.push_back({hdc, dibBitmap, previousBitmap, bits, width, height});
        hdc = nullptr;
        return;
    }
    if (hdc) {
        if (previousBitmap) SelectObject(hdc, previousBitmap);
        DeleteDC(hdc);
        hdc = nullptr;
    }
    if (dibBitmap) DeleteObject(dibBitmap);
}

int qvOffscreenDevice::copyTo(qvDevice& device) {
    if (!bits || !device.getHdc()) return 0;
    GdiFlush();
    qvRect target;
    device.getClientRect(target);
    return SetDIBitsToDevice(
        device.getHdc(), target.left, target.top, static_cast<DWORD>(target.getWidth()),
        static_cast<DWORD>(target.getHeight()), 0, 0, 0, static_cast<UINT>(height), bits,
        reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
}

uint8_t* qvOffscreenDevice::pixelAddress(int x, int y) {
    if (!bits || x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    int rowBytes = (width * 3 + 3) & ~3;
    // Row 0 of the buffer is the bottom row.
    return bits + static_cast<ptrdiff_t>(height - 1 - y) * rowBytes + static_cast<ptrdiff_t>(x) * 3;
}
