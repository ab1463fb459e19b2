/*
 * Draws the push button through an off-screen buffer. The body is filled with the face colour or
 * the window grey. drawFace then outlines it and adds a one-pixel bevel, drawCaption centres the
 * title, and the buffer is copied to the screen in one step. Pressed and disabled states change
 * only the colours and whether the bevel is drawn. A face colour given at construction is copied
 * together with a pressed version scaled to three quarters, and the destructor frees both.
 */
#include "toolkit/button.h"

#include <cstring>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/palette_color.h"

namespace {

constexpr int kWindowGrey = 1;
constexpr COLORREF kOutline = RGB(0x40, 0x40, 0x40);

// A GDI colour of 16-bit channels, each divided by 257.
COLORREF gdiColor(const qvColor& color) {
    qvColor c(color);
    return RGB(c.getRed() / 257, c.getGreen() / 257, c.getBlue() / 257);
}

// A solid 1-pixel pen selected into a DC, put back when it goes.
class PenGuard {
public:
    PenGuard(HDC dc, COLORREF color) : hdc(dc), pen(CreatePen(PS_SOLID, 1, color)) {
        previous = SelectObject(hdc, pen);
    }
    ~PenGuard() {
        SelectObject(hdc, previous);
        DeleteObject(pen);
    }
    PenGuard(const PenGuard&) = delete;
    PenGuard& operator=(const PenGuard&) = delete;

private:
    HDC hdc;
    HPEN pen;
    HGDIOBJ previous;
};

// Works like PenGuard, but for a solid fill brush.
class BrushGuard {
public:
    BrushGuard(HDC dc, COLORREF color) : hdc(dc), brush(CreateSolidBrush(color)) {
        previous = SelectObject(hdc, brush);
    }
    ~BrushGuard() {
        SelectObject(hdc, previous);
        DeleteObject(brush);
    }
    BrushGuard(const BrushGuard&) = delete;
    BrushGuard& operator=(const BrushGuard&) = delete;

private:
    HDC hdc;
    HBRUSH brush;
    HGDIOBJ previous;
};

}  // namespace

qvButton::qvButton(const qvRect& rect, qvWindow* parentWindow, const char* caption, int id,
                   bool large, const qvColor* color)
    : qvControl(rect, parentWindow, caption, id) {
    create();
    largeFont = large;
    if (color) {
        qvColor c(*color);
        int r = c.getRed(), g = c.getGreen(), b = c.getBlue();
        // Each channel of the pressed face is scaled by 0.75 and truncated, so 40000 becomes
        // 30000.
        faceColor = new qvColor(r, g, b, qvColor::kModelRgb);
        pressedColor = new qvColor(static_cast<int>(0.75 * r), static_cast<int>(0.75 * g),
                                   static_cast<int>(0.75 * b), qvColor::kModelRgb);
    }
}

qvButton::~qvButton() {
    delete faceColor;
    delete pressedColor;
}

void qvButton::setCaption(const char* text) {
    setTitle(text);
    redraw();
}

bool qvButton::onDoubleClick(qvEvent& event) {
    // The release of the first click left the button; the second click
    // counts when the mouse is over it.
    mouseInside = hitTest(event.position);
    buttonDown = true;
    qvControl::onMouseUp(event);
    return true;
}

void qvButton::drawFace(qvDevice& device, const qvRect& client) {
    HDC dc = device.getHdc();
    int l = client.left, t = client.top, r = client.right, b = client.bottom;
    // Disabled takes precedence over pressed, so a disabled button never draws as pressed.
    enum { kNormal, kPressed, kDisabled } face = kNormal;
    if (isDisabled()) {
        face = kDisabled;
    } else if (isPressed()) {
        face = kPressed;
    }
    COLORREF fill;
    if (face == kPressed) {
        fill = pressedColor ? gdiColor(*pressedColor) : paletteColor(9);
    } else {
        fill = faceColor ? gdiColor(*faceColor) : paletteColor(2);
    }
    {
        // The outline pen and fill brush live only in this block, so they are restored before the
        // bevel pens are made. RoundRect with zero corner sizes draws a plain rectangle.
        PenGuard outline(dc, face == kDisabled ? paletteColor(7) : kOutline);
        BrushGuard brush(dc, fill);
        RoundRect(dc, l, t, r, b, 0, 0);
    }
    // A disabled button stays flat: only the outline and the fill are drawn.
    if (face == kDisabled) return;
    {
        // Light edge along the left and top, one pixel inside the outline; a pressed button uses
        // palette colours instead of white.
        PenGuard light(dc, face == kPressed ? paletteColor(10) : RGB(255, 255, 255));
        MoveToEx(dc, l + 1, b - 2, nullptr);
        LineTo(dc, l + 1, t + 1);
        LineTo(dc, r - 1, t + 1);
    }
    {
        // Dark edge along the bottom and the right. Both edges start at (l+1, b-2), so they meet
        // at the lower-left corner.
        PenGuard dark(dc, face == kPressed ? paletteColor(7) : paletteColor(8));
        MoveToEx(dc, l + 1, b - 2, nullptr);
        LineTo(dc, r - 2, b - 2);
        LineTo(dc, r - 2, t + 1);
    }
}

void qvButton::drawCaption(qvDevice& device, const qvRect& client) {
    char caption[256];
    // The title is copied and cut to 255 characters, and the copy always ends with a terminator.
    std::strncpy(caption, getTitle(), sizeof caption - 1);
    caption[sizeof caption - 1] = '\0';
    qvFont font(largeFont ? 2 : 0);
    font.selectInto(&device);
    HDC dc = device.getHdc();
    SIZE extent = {0, 0};
    // The line height is measured on "X" in the selected font, and the text box is centred from
    // it: a 23-pixel client with a 13-pixel line gives a top of 5.
    GetTextExtentPoint32A(dc, "X", 1, &extent);
    int h = extent.cy;
    int top = client.top + (client.bottom - client.top - h) / 2;
    qvRect text(client.left + 2, top, client.right, top + h);
    // The previous text colour is kept so it can be restored after drawing.
    COLORREF previous = SetTextColor(dc, isDisabled() ? paletteColor(6) : RGB(0, 0, 0));
    device.drawTextTransparent(caption, text, kTextCentreHorizontally, true, 0);
    SetTextColor(dc, previous);
}

bool qvButton::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    qvRect client;
    getClientRect(client);
    // Without a face colour, the client is filled with the window grey and then paintBackground
    // runs over it.
    if (faceColor) {
        qvBrush face(*faceColor);
        buffer.fillRect(client, face);
    } else {
        qvBrush grey{qvColor(kWindowGrey)};
        buffer.fillRect(client, grey);
        paintBackground(buffer);
    }
    drawFace(buffer, client);
    drawCaption(buffer, client);
    buffer.copyTo(paint);
    return false;
}
