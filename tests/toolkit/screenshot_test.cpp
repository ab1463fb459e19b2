// A toolkit window with a hand-drawn control, painted through the idle
// redraw and captured from the display. The picture is kept beside the test
// program (artefacts/toolkit_window.bmp) for people to look at.
#include <cstdio>
#include <memory>
#include <string>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/message_loop.h"
#include "toolkit/picture.h"
#include "toolkit_fixture.h"
#include "win32_gtest.h"

namespace {

// A push-button-like control drawn the toolkit's way: background, face,
// frame, caption and, while selected, the hatched selection frame.
class SampleControl : public qvWindow {
public:
    SampleControl(const qvRect& rect, qvWindow* parentWindow)
        : qvWindow(rect, parentWindow, "Render Frame", true, false, false, false) {
        create();
    }
    bool onDraw(qvEvent&) override {
        qvPaintDevice device(this);
        paintBackground(device);
        qvRect client;
        getClientRect(client);
        qvRect face = client;
        face.inset(4, 4);
        qvBrush faceBrush(qvColor(12));
        device.fillRect(face, faceBrush);
        qvColor outline(6);
        qvPen pen(1, &outline);
        pen.selectInto(&device);
        device.strokeRect(face);
        qvFont font(3);
        font.selectInto(&device);
        device.drawTextTransparent(getTitle(), face,
                                   kTextCentreHorizontally | kTextCentreVertically, false, 0);
        device.drawSelectionFrame(client);
        return false;
    }
};

bool writeBmp(qvPicture& picture, const std::string& path) {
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

COLORREF pixelOf(qvPicture& picture, int x, int y) {
    const uint8_t* p = picture.pixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
}

}  // namespace

TEST(Screenshot, ToolkitWindowWithADrawnControl) {
    resetLoopState();
    EventLog log;
    RecordingWindow top(log, "Solidarium", qvRect(0, 0, 260, 120), nullptr, true);
    SampleControl control(qvRect(40, 30, 220, 90), &top);
    top.show();
    drainQueue();

    // Painted the way the loops paint: marked, then the idle redraw.
    currentLoopWindow = &top;
    top.markForRedraw();
    idlePass();
    GdiFlush();

    RECT frame;
    GetWindowRect(top.getHwnd(), &frame);
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    qvPicture shot(w, h, 24);
    {
        qvDevice device(&shot);
        HDC windowDc = GetWindowDC(top.getHwnd());
        ASSERT_TRUE(BitBlt(device.getHdc(), 0, 0, w, h, windowDc, 0, 0, SRCCOPY));
        ReleaseDC(top.getHwnd(), windowDc);
    }
    ASSERT_TRUE(writeBmp(shot, "toolkit_window.bmp"));

    // Where the control lies in the capture.
    POINT origin = {0, 0};
    MapWindowPoints(control.getHwnd(), nullptr, &origin, 1);
    int cx = origin.x - frame.left, cy = origin.y - frame.top;
    EXPECT_EQ(RGB(141, 141, 169), pixelOf(shot, cx + 6, cy + 6));    // the face
    EXPECT_EQ(RGB(0, 0, 0), pixelOf(shot, cx + 4, cy + 10));         // its outline
    EXPECT_EQ(RGB(140, 140, 140), pixelOf(shot, cx + 2, cy + 10));   // the background
    EXPECT_EQ(RGB(140, 140, 140), pixelOf(shot, cx - 10, cy + 10));  // the top window
    // The selection frame's top-left pixel is red or white hatching.
    COLORREF corner = pixelOf(shot, cx, cy);
    EXPECT_TRUE(corner == RGB(255, 0, 0) || corner == RGB(255, 255, 255));
    // The caption left dark ink on the face.
    int ink = 0;
    for (int x = cx + 10; x < cx + 170; ++x) ink += pixelOf(shot, x, cy + 30) == RGB(0, 0, 0);
    EXPECT_LT(3, ink);
    resetLoopState();
}
