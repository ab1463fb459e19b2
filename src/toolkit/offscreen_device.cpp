#include "toolkit/offscreen_device.h"

#include "toolkit/window.h"

qvOffscreenDevice::qvOffscreenDevice(qvWindow* target) : qvDevice(target, false) {
    qvRect client;
    if (target) target->getClientRect(client);
    // An empty window still gets a one-pixel buffer, so that drawing into
    // the device is always safe; nothing is copied from it.
    width = client.getWidth() > 0 ? client.getWidth() : 1;
    height = client.getHeight() > 0 ? client.getHeight() : 1;
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = -height;  // top-down
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    void* pixels = nullptr;
    dibBitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                 &pixels, nullptr, 0);
    hdc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    bits = static_cast<uint8_t*>(pixels);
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

void qvOffscreenDevice::copyTo(qvDevice& device) {
    if (!bits || !device.getHdc()) return;
    GdiFlush();
    qvRect client;
    if (window) window->getClientRect(client);
    int w = client.getWidth() < width ? client.getWidth() : width;
    int h = client.getHeight() < height ? client.getHeight() : height;
    if (w <= 0 || h <= 0) return;
    SetDIBitsToDevice(device.getHdc(), 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height),
                      0, 0, 0, static_cast<UINT>(height), bits,
                      reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
}

uint8_t* qvOffscreenDevice::pixelAddress(int x, int y) {
    if (!bits || x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    int rowBytes = (width * 3 + 3) & ~3;
    return bits + static_cast<ptrdiff_t>(y) * rowBytes + static_cast<ptrdiff_t>(x) * 3;
}
