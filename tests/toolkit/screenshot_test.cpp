// Toolkit windows painted through the idle redraw and captured from the
// display. The pictures are kept beside the test program (artefacts/*.bmp)
// for people to look at.
#include "screen_capture.h"
#include "toolkit/drawing_items.h"
#include "toolkit/message_loop.h"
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

// A control that writes capitals in font 0, black on white.
class CapitalsControl : public qvWindow {
public:
    CapitalsControl(const qvRect& rect, qvWindow* parentWindow)
        : qvWindow(rect, parentWindow, "HEMXW", true, false, false, false) {
        create();
    }
    bool onDraw(qvEvent&) override {
        qvPaintDevice device(this);
        qvRect client;
        getClientRect(client);
        qvBrush white(65535, 65535, 65535);
        device.fillRect(client, white);
        qvFont font(0);
        font.selectInto(&device);
        device.drawTextTransparent(getTitle(), client, 0, false, 0);
        return false;
    }
};

// Paints a top window the way the loops do: marked, then the idle redraw.
void paintThroughIdlePass(qvWindow& top) {
    top.show();
    drainQueue();
    currentLoopWindow = &top;
    top.markForRedraw();
    idlePass();
}

int brightness(COLORREF c) {
    return GetRValue(c) + GetGValue(c) + GetBValue(c);
}

}  // namespace

TEST(Screenshot, ToolkitWindowWithADrawnControl) {
    resetLoopState();
    EventLog log;
    RecordingWindow top(log, "Solidarium", qvRect(0, 0, 260, 120), nullptr, true);
    SampleControl control(qvRect(40, 30, 220, 90), &top);
    paintThroughIdlePass(top);
    std::unique_ptr<qvPicture> shot = captureWindow(top.getHwnd());
    ASSERT_TRUE(shot);
    ASSERT_TRUE(writeBmp(*shot, "toolkit_window.bmp"));

    POINT at = originInCapture(top.getHwnd(), control.getHwnd());
    int cx = at.x, cy = at.y;
    EXPECT_EQ(RGB(141, 141, 169), pixelOf(*shot, cx + 6, cy + 6));    // the face
    EXPECT_EQ(RGB(0, 0, 0), pixelOf(*shot, cx + 4, cy + 10));         // its outline
    EXPECT_EQ(RGB(140, 140, 140), pixelOf(*shot, cx + 2, cy + 10));   // the background
    EXPECT_EQ(RGB(140, 140, 140), pixelOf(*shot, cx - 10, cy + 10));  // the top window
    // The selection frame's top-left pixel is red or white hatching.
    COLORREF corner = pixelOf(*shot, cx, cy);
    EXPECT_TRUE(corner == RGB(255, 0, 0) || corner == RGB(255, 255, 255));
    // The caption left dark ink on the face.
    int ink = 0;
    for (int x = cx + 10; x < cx + 170; ++x) ink += pixelOf(*shot, x, cy + 30) == RGB(0, 0, 0);
    EXPECT_LT(3, ink);
    resetLoopState();
}

TEST(Screenshot, FontZeroCapitalsAndTheCaptionCloseBox) {
    resetLoopState();
    EventLog log;
    RecordingWindow top(log, "Fonts", qvRect(0, 0, 240, 80), nullptr, true);
    CapitalsControl text(qvRect(10, 10, 200, 50), &top);
    paintThroughIdlePass(top);
    std::unique_ptr<qvPicture> shot = captureWindow(top.getHwnd());
    ASSERT_TRUE(shot);
    ASSERT_TRUE(writeBmp(*shot, "toolkit_fonts.bmp"));
    qvPicture& picture = *shot;

    // Font 0 capitals stand at least 8 pixels tall: the rows with ink.
    POINT at = originInCapture(top.getHwnd(), text.getHwnd());
    qvRect capitals = boundsWhere(qvRect(at.x, at.y, at.x + 190, at.y + 40), [&](int x, int y) {
        return brightness(pixelOf(picture, x, y)) < 3 * 100;
    });
    EXPECT_LE(8, capitals.getHeight()) << capitals;

    // The close box: the pixels that hit-test as HTCLOSE; its face, the
    // pixels of the button face colour inside.
    RECT frame;
    GetWindowRect(top.getHwnd(), &frame);
    qvRect whole(0, 0, picture.getWidth(), picture.getHeight());
    qvRect box = boundsWhere(whole, [&](int x, int y) {
        LPARAM screen = MAKELPARAM(frame.left + x, frame.top + y);
        return SendMessageA(top.getHwnd(), WM_NCHITTEST, 0, screen) == HTCLOSE;
    });
    COLORREF faceColor = GetSysColor(COLOR_BTNFACE);
    qvRect face =
        boundsWhere(box, [&](int x, int y) { return pixelOf(picture, x, y) == faceColor; });
    ASSERT_LT(4, face.getWidth()) << box;
    // The glyph: what is clearly darker than the face (this window class
    // draws its close box disabled, in grey).
    auto isGlyph = [&](int x, int y) {
        return brightness(pixelOf(picture, x, y)) < brightness(faceColor) - 3 * 30;
    };
    qvRect glyph = boundsWhere(face, isGlyph);
    ASSERT_LT(2, glyph.getWidth()) << face;
    // Marlett's close mark is a cross: its ink mirrors onto itself left to
    // right and top to bottom, which the letter "r" does not.
    int inkCount = 0, unmatched = 0;
    for (int y = glyph.top; y < glyph.bottom; ++y) {
        for (int x = glyph.left; x < glyph.right; ++x) {
            if (!isGlyph(x, y)) continue;
            inkCount += 1;
            int mx = glyph.left + glyph.right - 1 - x;
            int my = glyph.top + glyph.bottom - 1 - y;
            if (!isGlyph(mx, y) || !isGlyph(x, my)) unmatched += 1;
        }
    }
    EXPECT_LT(4, inkCount);
    EXPECT_LE(unmatched * 10, inkCount) << "close box glyph " << glyph;
    resetLoopState();
}
