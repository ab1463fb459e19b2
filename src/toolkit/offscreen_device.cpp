#include "toolkit/offscreen_device.h"

#include "toolkit/window.h"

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
    // The device's DC is this memory DC: the base never releases it.
    drawing = false;
    releaseOnEnd = false;
}

qvOffscreenDevice::~qvOffscreenDevice() {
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
