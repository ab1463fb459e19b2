/*
 * Draws and drives a check box or radio button. The constructor places a 13-pixel box on the left
 * or right of the client area, vertically centred, and gives the caption the rest. The mouse
 * handlers flip the checked flag when a press is released inside the control, then notify the
 * parent. onDraw works out one of four visual states from checked and pressed, and paints
 * background, glyph and caption into an off-screen buffer that is copied to the window in one
 * step. Check glyphs go through the toolkit's pens; radio glyphs go straight through GDI on the
 * buffer's device context.
 */
#include "toolkit/checkbox.h"

#include <cstring>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/offscreen_device.h"

namespace {

constexpr int kBoxSize = 13;
constexpr int kCaptionGap = 4;
// Standard colours of the glyphs.
constexpr int kBlack = 6;
constexpr int kMidGrey = 7;
constexpr int kLightGrey = 8;
constexpr int kWhite = 10;

// Creates a pen in a standard colour and selects it into the device for as long as the object
// lives; the destructor deletes it. Copying is disabled so no two objects delete the same pen.
class LinePen {
public:
    LinePen(qvDevice& device, int standardColor, int width = 1) : color(standardColor) {
        pen = new qvPen(width, &color);
        pen->selectInto(&device);
    }
    ~LinePen() { delete pen; }
    LinePen(const LinePen&) = delete;
    LinePen& operator=(const LinePen&) = delete;

private:
    // Set in the initialiser list, before the constructor body passes its address to the pen.
    qvColor color;
    qvPen* pen;
};

// A three-point line in one colour, end point excluded.
void polyline(qvDevice& device, int standardColor, int x0, int y0, int x1, int y1, int x2, int y2) {
    // The pen lives until the function returns, so each call selects a fresh one.
    LinePen pen(device, standardColor);
    device.moveTo(x0, y0);
    device.lineTo(x1, y1);
    device.lineTo(x2, y2);
}

// A filled half disc: the half from start to start + 180 degrees
// (counter-clockwise on the screen).
void halfDisc(HDC dc, int cx, int cy, int radius, float start, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // AngleArc first adds a line from the centre to the arc's start, and filling closes the figure
    // back to the centre, so the path fills as a half disc rather than a chord segment.
    BeginPath(dc);
    MoveToEx(dc, cx, cy, nullptr);
    AngleArc(dc, cx, cy, static_cast<DWORD>(radius), start, 180.0f);
    MoveToEx(dc, cx, cy, nullptr);
    EndPath(dc);
    StrokeAndFillPath(dc);
    // The previous pen and brush go back into the device context before deletion, since GDI does
    // not delete objects still selected into a context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// A filled ellipse whose outline has the same colour as its fill.
void ellipse(HDC dc, const qvRect& r, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// Turns a standard colour number into the GDI colour built from the high byte of each channel.
COLORREF standardRef(int n) {
    qvColor c(n);
    return c.toCOLORREF();
}

}  // namespace

qvCheckbox::qvCheckbox(const qvRect& rect, qvWindow* parentWindow, const char* text, int id,
                       bool onLeft, bool isRadio, const qvColor* color, bool large, int)
    : qvControl(rect, parentWindow, nullptr, id) {
    qvCheckbox::initFields();
    create();
    largeFont = large;
    if (color) {
        backgroundColorOwn = *color;
        hasColor = true;
    }
    radio = isRadio;
    boxOnLeft = onLeft;
    // strncpy does not terminate a truncated copy, hence the explicit terminator. A caption longer
    // than 159 characters is cut, and a null caption becomes empty.
    std::strncpy(caption, text ? text : "", sizeof caption - 1);
    caption[sizeof caption - 1] = '\0';

    qvRect client;
    getClientRect(client);
    int w = client.getWidth(), h = client.getHeight();
    boxRect.set(0, 0, kBoxSize, kBoxSize);
    // Centres the box vertically, one pixel low: for a client height of 20 the box spans rows 4 to
    // 17.
    boxRect.offset(0, (h - kBoxSize) / 2 + 1);
    captionRect = client;
    if (boxOnLeft) {
        captionRect.left = boxRect.right + kCaptionGap;
    } else {
        // For a client width of 100 the box moves to columns 87 to 100 and the caption ends at
        // column 83. With the box on the left, the caption starts at 13 + 4 = 17.
        boxRect.offset(w - kBoxSize, 0);
        captionRect.right = boxRect.left - kCaptionGap;
    }
    captionRect.top += 2;
}

qvCheckbox::~qvCheckbox() = default;

void qvCheckbox::initFields() {
    checked = false;
    caption[0] = '\0';
    boxOnLeft = true;
}

// Neither check nor uncheck notifies the parent; only a click released inside the control does.
void qvCheckbox::check() {
    checked = true;
    redraw();
}

void qvCheckbox::uncheck() {
    checked = false;
    redraw();
}

void qvCheckbox::setCaption(const char* text) {
    std::strncpy(caption, text ? text : "", sizeof caption - 1);
    caption[sizeof caption - 1] = '\0';
    redraw();
}

// Stamps the event with this control's command id so the parent sees it as coming from here.
// Without a parent the event counts as handled.
bool qvCheckbox::handleEvent(qvEvent& event) {
    event.sourceId = getCommandId();
    return getParent() ? getParent()->handleEvent(event) : true;
}

bool qvCheckbox::onMouseDown(qvEvent& event) {
    if (isDisabled()) return false;
    qvControl::onMouseDown(event);
    // A checked radio box skips the move pass that a press otherwise runs at once.
    if (!(radio && checked)) onMouseMove(event);
    return false;
}

bool qvCheckbox::onMouseMove(qvEvent& event) {
    if (isDisabled()) return false;
    qvControl::onMouseMove(event);
    return false;
}

bool qvCheckbox::onMouseUp(qvEvent& event) {
    if (isDisabled()) return false;
    // A checked radio box stays checked: the base release runs with its click notification
    // suppressed, and the state is left as it is.
    if (radio && checked) {
        suppressClickNotify = true;
        qvControl::onMouseUp(event);
        suppressClickNotify = false;
        return false;
    }
    // Read before the base release runs; this one reading decides both the toggle and the
    // notification.
    bool inside = isMouseInside();
    suppressClickNotify = true;
    qvControl::onMouseUp(event);
    if (inside) checked = !checked;
    redraw();
    // Sent after the flag flips, so a parent that reads isChecked in its handler gets the new
    // state.
    if (inside) notify(kNotifyClick, kEventOther);
    suppressClickNotify = false;
    return false;
}

bool qvCheckbox::onDoubleClick(qvEvent&) {
    return true;
}

// state is 0 unchecked, 1 unchecked and pressed, 2 checked, 3 checked and pressed. Odd states grey
// the well, and states 2 and up draw the mark.
void qvCheckbox::drawCheckGlyph(qvDevice& device, int state) {
    int L = boxRect.left, T = boxRect.top, R = boxRect.right, B = boxRect.bottom;
    // For a box at 0,0-13,13 the well covers 3,2-12,11, and the mark runs from 4,5 through 6,9 to
    // 11,3.
    qvRect well(L + 3, T + 2, R - 1, B - 2);
    qvBrush wellBrush{qvColor(state == 1 || state == 3 ? kMidGrey : kWhite)};
    device.fillRect(well, wellBrush);
    if (state >= 2) {
        // Two pixels wide, and scoped to this block so it is deleted before the bevel lines select
        // their own pens.
        LinePen mark(device, kBlack, 2);
        device.moveTo(well.left + 1, well.top + 3);
        device.lineTo(well.left + 3, well.bottom - 2);
        device.lineTo(well.right - 1, well.top + 1);
    }
    // The bevel is drawn after the well so its edges lie over the fill. The outer edge is kWhite
    // at the bottom and right and kMidGrey at the top and left; the inner edge is kLightGrey at
    // the bottom and right and kBlack at the top and left.
    polyline(device, kWhite, L + 3, B - 1, R, B - 1, R, T);
    polyline(device, kMidGrey, R - 1, T + 1, L + 2, T + 1, L + 2, B);
    polyline(device, kLightGrey, L + 3, B - 2, R - 1, B - 2, R - 1, T + 1);
    polyline(device, kBlack, R - 2, T + 2, L + 3, T + 2, L + 3, B - 1);
}

void qvCheckbox::drawRadioGlyph(qvDevice& device, int state) {
    HDC dc = device.getHdc();
    int L = boxRect.left, T = boxRect.top, R = boxRect.right, B = boxRect.bottom;
    int w = boxRect.getWidth(), h = boxRect.getHeight();
    // For a 13-pixel box the centre is 6 pixels from the top-left corner and the radius is 6.
    int cx = L + w / 2, cy = T + h / 2, r = w / 2;
    // The halves starting at 45 degrees cover the upper left, those at 225 degrees the lower
    // right. The inner pair at radius r - 1 repeats the bevel one pixel in.
    halfDisc(dc, cx, cy, r, 45.0f, standardRef(kMidGrey));
    halfDisc(dc, cx, cy, r, 225.0f, standardRef(kWhite));
    halfDisc(dc, cx, cy, r - 1, 225.0f, standardRef(kLightGrey));
    halfDisc(dc, cx, cy, r - 1, 45.0f, standardRef(kBlack));
    // A white disc inset by 2 covers the centre, leaving only a two-pixel shaded ring. The pressed
    // states 1 and 3 look the same as 0 and 2.
    ellipse(dc, qvRect(L + 2, T + 2, R - 2, B - 2), standardRef(kWhite));
    if (state >= 2) ellipse(dc, qvRect(L + 4, T + 4, R - 4, B - 4), standardRef(kBlack));
}

bool qvCheckbox::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    qvRect client;
    getClientRect(client);
    // With an own colour, the client is filled with it after paintBackground; otherwise the
    // standard fill comes first and paintBackground draws over it.
    if (hasColor) {
        buffer.setBackgroundColor(backgroundColorOwn);
        paintBackground(buffer);
        qvBrush fill(backgroundColorOwn);
        buffer.fillRect(client, fill);
    } else {
        qvBrush grey{qvColor(1)};
        buffer.fillRect(client, grey);
        paintBackground(buffer);
    }
    bool pressed = isButtonDown() && isMouseInside();
    // Pressed only while the button is down with the pointer inside: checked and pressed gives 3,
    // unchecked and pressed gives 1.
    int state = checked ? (pressed ? 3 : 2) : (pressed ? 1 : 0);
    if (radio) {
        drawRadioGlyph(buffer, state);
    } else {
        drawCheckGlyph(buffer, state);
    }
    // Font number 2 when largeFont is set, 0 otherwise.
    qvFont font(largeFont ? 2 : 0);
    font.selectInto(&buffer);
    // Grey text for a disabled control, black otherwise; the previous text colour is restored once
    // the caption is drawn.
    COLORREF previous =
        SetTextColor(buffer.getHdc(), isDisabled() ? RGB(0x80, 0x80, 0x80) : RGB(0, 0, 0));
    buffer.drawTextTransparent(caption, captionRect, kTextCentreVertically, true, 0);
    SetTextColor(buffer.getHdc(), previous);
    // Everything above drew into the buffer; this copy puts the finished image on the window.
    buffer.copyTo(paint);
    return false;
}
