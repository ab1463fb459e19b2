/*
 * Wraps a Win32 device context for the toolkit's drawing. Each constructor starts from initFields
 * and then chooses how the DC is obtained, and the flags it leaves decide the cleanup.
 * releaseOnEnd makes the destructor call endDrawing, which releases a DC only if beginDrawing took
 * one. ownsMemoryDc makes the destructor put back the DC's original bitmap and delete the memory
 * DC. Drawing calls convert qvRect to RECT and forward to GDI, while qvPaintDevice takes and
 * returns its DC through BeginPaint and EndPaint for its whole lifetime.
 */
#include "toolkit/device.h"

#include <cstring>

#include "toolkit/drawing_items.h"
#include "toolkit/picture.h"
#include "toolkit/region.h"
#include "toolkit/window.h"

namespace {

RECT toRect(const qvRect& r) {
    RECT out;
    r.toRECT(&out);
    return out;
}

// Only the two centring flags are mapped and other bits are ignored; a zero format means left and
// top alignment, since DT_LEFT and DT_TOP are zero.
UINT textFormat(int flags, bool wordBreak) {
    UINT format = wordBreak ? DT_WORDBREAK : 0;
    if (flags & kTextCentreHorizontally) format |= DT_CENTER;
    if (flags & kTextCentreVertically) format |= DT_VCENTER;
    return format;
}

// DrawTextA centres vertically only single lines; wrapped text is centred
// here by measuring its height first.
void drawTextIn(HDC hdc, const char* text, const qvRect& rect, int flags, bool wordBreak) {
    RECT r = toRect(rect);
    UINT format = textFormat(flags, wordBreak);
    if (flags & kTextCentreVertically) {
        RECT measured = r;
        int height = DrawTextA(hdc, text, -1, &measured, format | DT_CALCRECT);
        // DT_CALCRECT measures without drawing and returns the height. In a 40-high box, two lines
        // of 13 leave 14 pixels of space, so the top moves down 7. Text as tall as the box or
        // taller gets no shift and starts at the top.
        int space = (r.bottom - r.top) - height;
        if (space > 0) r.top += space / 2;
    }
    DrawTextA(hdc, text, -1, &r, format);
}

}  // namespace

qvDevice::qvDevice(qvWindow* target, bool beginNow) {
    initFields();
    window = target;
    if (beginNow) beginDrawing();
}

qvDevice::qvDevice(qvPicture* picture) {
    initFields();
    // The screen DC is borrowed only to make the memory DC compatible with it, and is released
    // straight away.
    HDC screen = GetDC(nullptr);
    hdc = CreateCompatibleDC(screen);
    HBITMAP bitmap = picture ? picture->bitmapForDrawing() : nullptr;
    // The replaced bitmap is kept for the destructor. A null picture, or a picture with no bitmap,
    // leaves the DC's default bitmap selected.
    if (bitmap) previousBitmap = SelectObject(hdc, bitmap);
    ReleaseDC(nullptr, screen);
    // releaseOnEnd stays true from initFields, but drawing is false, so the destructor's
    // endDrawing returns at once and only the memory-DC cleanup runs.
    ownsMemoryDc = true;
}

qvDevice::qvDevice(HDC dc) {
    initFields();
    hdc = dc;
    // With releaseOnEnd false and ownsMemoryDc false, the destructor neither releases nor deletes
    // this DC, which stays its owner's.
    releaseOnEnd = false;
}

qvDevice::~qvDevice() {
    if (releaseOnEnd) endDrawing();
    if (ownsMemoryDc && hdc) {
        // The original bitmap is selected back before DeleteDC, so the picture's bitmap does not
        // stay selected into a DC that is being deleted.
        if (previousBitmap) SelectObject(hdc, previousBitmap);
        DeleteDC(hdc);
        hdc = nullptr;
    }
}

void qvDevice::moveTo(int x, int y) {
    MoveToEx(hdc, x, y, nullptr);
}

void qvDevice::lineTo(int x, int y) {
    LineTo(hdc, x, y);
}

void qvDevice::strokeRect(const qvRect& rect) {
    moveTo(rect.left, rect.top);
    lineTo(rect.left, rect.bottom - 1);
    lineTo(rect.right - 1, rect.bottom - 1);
    lineTo(rect.right - 1, rect.top);
    // LineTo leaves out its end pixel, so the closing segment stops at the top-left corner instead
    // of drawing it a second time.
    lineTo(rect.left, rect.top);
}

void qvDevice::frameRect(const qvRect& rect, qvBrush& brush) {
    RECT r = toRect(rect);
    FrameRect(hdc, &r, brush.brush());
}

void qvDevice::fillRect(const qvRect& rect, qvBrush& brush) {
    RECT r = toRect(rect);
    FillRect(hdc, &r, brush.brush());
}

void qvDevice::drawSelectionFrame(const qvRect& rect) {
    qvBrush red(65535, 0, 0);
    qvBrush white(65535, 65535, 65535);
    drawHatchedFrame(rect, red, white);
}

void qvDevice::drawHatchedFrame(const qvRect& rect, qvBrush&, qvBrush&) {
    SetBkColor(hdc, RGB(255, 0, 0));
    // The brush origin is reset so the hatch pattern is aligned to the DC origin whatever earlier
    // drawing left it at.
    SetBrushOrgEx(hdc, 0, 0, nullptr);
    HBRUSH hatch = CreateHatchBrush(HS_FDIAGONAL, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(hdc, hatch);
    RECT r = toRect(rect);
    FrameRect(hdc, &r, hatch);
    // The previous object is selected back before the hatch brush is deleted, so the DC never
    // holds a deleted brush.
    SelectObject(hdc, old);
    DeleteObject(hatch);
}

void qvDevice::invertRect(const qvRect& rect) {
    RECT r = toRect(rect);
    InvertRect(hdc, &r);
}

void qvDevice::fillRegion(qvRegion& region, qvBrush& brush) {
    FillRgn(hdc, region.hrgn, brush.brush());
}

void qvDevice::frameRegion(qvRegion& region, qvBrush& brush) {
    // The border is one pixel wide and one pixel high.
    FrameRgn(hdc, region.hrgn, brush.brush(), 1, 1);
}

void qvDevice::strokeCircle(const qvRect& rect, int) {
    int yc = (rect.top + rect.bottom) / 2;
    int xc = (rect.left + rect.right) / 2;
    // Only the width sets the radius: a 20 by 10 rectangle gives a circle of radius 10, centred in
    // it.
    int r = rect.getWidth() / 2;
    // AngleArc draws a line from the current position to the arc's start at (xc + r, yc), so the
    // pen is first moved onto the centre line beside that point.
    MoveToEx(hdc, rect.right - 1, yc, nullptr);
    AngleArc(hdc, xc, yc, static_cast<DWORD>(r), 0.0f, 360.0f);
}

void qvDevice::drawText(const char* text, const qvRect& rect, int flags) {
    drawTextIn(hdc, text, rect, flags, true);
}

void qvDevice::drawTextTransparent(const char* text, const qvRect& rect, int flags, bool wordBreak,
                                   int) {
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    drawTextIn(hdc, text, rect, flags, wordBreak);
    // The earlier background mode is restored so that later drawing on this DC is unaffected.
    SetBkMode(hdc, oldMode);
}

int qvDevice::textWidth(const char* text) {
    // The width is in the low word of the packed extent and the height in the high word. No tab
    // stops are passed, so tabs expand to the default spacing.
    DWORD extent = GetTabbedTextExtentA(hdc, text, static_cast<int>(std::strlen(text)), 0, nullptr);
    return LOWORD(extent);
}

int qvDevice::textHeight(const char* text) {
    DWORD extent = GetTabbedTextExtentA(hdc, text, static_cast<int>(std::strlen(text)), 0, nullptr);
    return HIWORD(extent);
}

void qvDevice::drawFocusRect(const qvRect& rect) {
    RECT r = toRect(rect);
    DrawFocusRect(hdc, &r);
}

void qvDevice::setBackgroundColor(const qvColor& color) {
    qvColor copy(color);
    SetBkColor(hdc, copy.toCOLORREF());
}

void qvDevice::getClientRect(qvRect& rect) {
    // A window device answers with the window's client rectangle. For a device over a borrowed DC,
    // or when the bitmap cannot be read, rect is left unchanged.
    if (window) {
        window->getClientRect(rect);
        return;
    }
    // A picture device covers its picture: pictures drawn into it are
    // clipped to that, not to the size of the picture being drawn.
    if (ownsMemoryDc && hdc) {
        BITMAP bitmap = {};
        HGDIOBJ selected = GetCurrentObject(hdc, OBJ_BITMAP);
        if (selected && GetObjectA(selected, sizeof bitmap, &bitmap)) {
            rect.set(0, 0, bitmap.bmWidth, bitmap.bmHeight);
        }
    }
}

void qvDevice::beginDrawing() {
    drawing = true;
    releaseOnEnd = true;
    // With no window this is the screen's DC, and endDrawing releases it with the same null
    // handle.
    hdc = GetDC(window ? window->getHwnd() : nullptr);
}

void qvDevice::endDrawing() {
    // Nothing happens unless beginDrawing ran, so a second call, or the destructor after an
    // explicit end, releases nothing twice.
    if (!drawing) return;
    ReleaseDC(window ? window->getHwnd() : nullptr, hdc);
    hdc = nullptr;
    drawing = false;
}

void qvDevice::initFields() {
    window = nullptr;
    hdc = nullptr;
    drawing = false;
    // releaseOnEnd starts true; only the constructor over a borrowed DC clears it.
    releaseOnEnd = true;
    ownsMemoryDc = false;
    previousBitmap = nullptr;
}

// beginNow is false, so no GetDC is taken. Because drawing stays false, the base destructor's
// endDrawing does nothing after endPaint.
qvPaintDevice::qvPaintDevice(qvWindow* target) : qvDevice(target, false) {
    beginPaint();
}

qvPaintDevice::~qvPaintDevice() {
    endPaint();
}

void qvPaintDevice::beginPaint() {
    // Without a window, hdc stays null and endPaint skips EndPaint.
    if (window) hdc = BeginPaint(window->getHwnd(), &paint);
}

void qvPaintDevice::endPaint() {
    if (hdc && window) EndPaint(window->getHwnd(), &paint);
    // hdc is cleared in every case, so a repeated endPaint does not call EndPaint again.
    hdc = nullptr;
}
