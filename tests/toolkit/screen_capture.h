// Pictures of windows on the test display: a window captured with its
// frame and caption, an area of the screen, pixels read from the capture, and the capture written
// as a BMP file that people can look at.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "toolkit/device.h"
#include "toolkit/picture.h"
#include "toolkit/rect.h"

inline COLORREF pixelOf(qvPicture& picture, int x, int y) {
    const uint8_t* p = picture.pixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
}

// The whole window, frame and caption included, as it is on the display.
inline std::unique_ptr<qvPicture> captureWindow(HWND hwnd) {
    GdiFlush();
    RECT frame;
    GetWindowRect(hwnd, &frame);
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    auto shot = std::make_unique<qvPicture>(w, h, 24);
    qvDevice device(shot.get());
    HDC windowDc = GetWindowDC(hwnd);
    bool copied = BitBlt(device.getHdc(), 0, 0, w, h, windowDc, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, windowDc);
    if (!copied) return nullptr;
    return shot;
}

// An area of the screen as it is on the display, every window over it
// included.
inline std::unique_ptr<qvPicture> captureScreen(const RECT& area) {
    GdiFlush();
    int w = area.right - area.left, h = area.bottom - area.top;
    auto shot = std::make_unique<qvPicture>(w, h, 24);
    qvDevice device(shot.get());
    HDC screen = GetDC(nullptr);
    bool copied = BitBlt(device.getHdc(), 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    if (!copied) return nullptr;
    return shot;
}

// Where a window's client origin lies in a capture of the top window.
inline POINT originInCapture(HWND top, HWND window) {
    RECT frame;
    GetWindowRect(top, &frame);
    POINT origin = {0, 0};
    MapWindowPoints(window, nullptr, &origin, 1);
    return {origin.x - frame.left, origin.y - frame.top};
}

inline bool writeBmp(qvPicture& picture, const std::string& path) {
    int w = picture.getWidth(), h = picture.getHeight();
    int rowBytes = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(rowBytes * h);
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;  // bottom-up rows, as most viewers expect
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(rowBytes * h);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 &&
              std::fwrite(&info, sizeof info, 1, out) == 1;
    for (int y = h - 1; ok && y >= 0; --y) {
        ok = std::fwrite(picture.pixelAddress(0, y), static_cast<size_t>(rowBytes), 1, out) == 1;
    }
    return std::fclose(out) == 0 && ok;
}

// The bounding box of the pixels of an area that pass a test; empty (right
// and bottom below left and top) when none does.
template <typename Test>
qvRect boundsWhere(const qvRect& area, Test test) {
    qvRect box(area.right, area.bottom, area.left, area.top);
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (!test(x, y)) continue;
            box.set(std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                    std::max(box.bottom, y + 1));
        }
    }
    return box;
}
