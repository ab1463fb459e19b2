/*
 * Implements a self-drawn scroll bar with two arrow boxes, a track and a thumb, whose value is
 * clamped into its range after every setter. thumbMetrics turns the client length and the range
 * into pixels per unit, a thumb size and an offset, and records whether the bar is too short for
 * two arrows. Drawing and hit-testing both call it first. A press works out which part lies under
 * the mouse: arrow and page parts notify at once and onIdle repeats them on a timer read through
 * scrollbarClock, while a thumb press lets onMouseMove turn positions back into values. The
 * release clears the pressed part, which stops both.
 */
#include "toolkit/scroll_bar.h"

#include <algorithm>

#include "toolkit/color.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/offscreen_device.h"

namespace {

// GetTickCount counts milliseconds in 32 bits and wraps around; onIdle's unsigned subtraction
// tolerates that.
uint32_t systemTicks() {
    return GetTickCount();
}

constexpr int kTrackColor = 24;
constexpr int kFaceColor = 15;
constexpr int kPressedFaceColor = 23;
constexpr int kArrowColor = 19;
constexpr int kLightEdgeColor = 16;
constexpr int kDarkEdgeColor = 17;

enum Direction { kLeft, kRight, kUp, kDown };

void fillStandard(qvDevice& device, const qvRect& rect, int standard) {
    qvBrush brush{qvColor(standard)};
    device.fillRect(rect, brush);
}

void line(qvDevice& device, int x0, int y0, int x1, int y1) {
    device.moveTo(x0, y0);
    device.lineTo(x1, y1);
}

}  // namespace

// The last tick is shared by every bar and marks the latest press or repeat, against which onIdle
// measures the delay. The clock pointer lets the time source be replaced; by default it reads
// GetTickCount.
uint32_t scrollbarLastTick = 0;
uint32_t (*scrollbarClock)() = systemTicks;

qvScrollbar::qvScrollbar(const qvRect& rect, qvWindow* parentWindow, int id, bool isVertical,
                         int min, int max, int v)
    : qvControl(rect, parentWindow, nullptr, id) {
    // The qualified call reaches this class's initFields. Its pageStep of 100 is then overwritten
    // with 1, and the value is clamped once the range is set.
    qvScrollbar::initFields();
    commandId = id;
    vertical = isVertical;
    minimumValue = min;
    maximumValue = max;
    currentValue = v;
    pageStep = 1;
    create();
    clampValue();
}

void qvScrollbar::initFields() {
    vertical = false;
    tooShort = false;
    pressedPart = kPartNone;
    pressPos = 0;
    thumbGrab = 0;
    minimumValue = maximumValue = currentValue = 0;
    pageStep = 100;
}

void qvScrollbar::setMinimum(int v) {
    minimumValue = v;
    clampValue();
}

void qvScrollbar::setMaximum(int v) {
    maximumValue = v;
    clampValue();
}

bool qvScrollbar::applyScrollEvent(int kind, int value) {
    switch (kind) {
        case kEventScrollLineDown:
            scrollBy(1);
            return true;
        case kEventScrollLineUp:
            scrollBy(-1);
            return true;
        case kEventScrollPageDown:
            scrollByPages(1);
            return true;
        case kEventScrollPageUp:
            scrollByPages(-1);
            return true;
        case kEventScrollThumb:
            setValue(value);
            return true;
        default:
            return false;
    }
}

void qvScrollbar::setValue(int v) {
    currentValue = v;
    clampValue();
}

void qvScrollbar::setRange(int min, int max) {
    minimumValue = min;
    maximumValue = max;
    clampValue();
}

void qvScrollbar::setRangeAndValue(int min, int max, int v) {
    minimumValue = min;
    maximumValue = max;
    currentValue = v;
    clampValue();
}

// The minimum is applied last, so a minimum above the maximum wins. Example: range 10..5 and value
// 7 gives min(7,5) = 5, then max(5,10) = 10.
void qvScrollbar::clampValue() {
    currentValue = std::min(currentValue, maximumValue);
    currentValue = std::max(currentValue, minimumValue);
}

bool qvScrollbar::hasRange() const {
    // Subtracting in 64 bits keeps a range like INT_MIN..INT_MAX from overflowing. A range where
    // the minimum equals the maximum counts as no range.
    return static_cast<int64_t>(maximumValue) - minimumValue >= 1;
}

qvScrollbar::Metrics qvScrollbar::thumbMetrics() {
    qvRect client;
    getClientRect(client);
    Metrics m;
    int length = vertical ? client.getHeight() : client.getWidth();
    // tooShort is set before any early return, so a caller must call this before reading tooShort;
    // onDraw and onMouseDown both do.
    tooShort = length < 2 * kArrowLength;
    // A range of fewer than two values has no thumb to place.
    if (!hasRange()) return m;
    m.length = length;
    double span = static_cast<double>(maximumValue) - minimumValue;
    // Each value first gets an equal share of the track between the arrows, and the thumb is one
    // share long. When a share is smaller than kArrowLength, the thumb is fixed at kArrowLength
    // and the track, less one arrow length, is spread over span. In both cases the thumb at the
    // maximum value ends where the forward arrow begins.
    double ppu = (length - 2.0 * kArrowLength) / (span + 1);
    if (ppu < kArrowLength) {
        ppu = (length - 3.0 * kArrowLength) / span;
        m.thumb = kArrowLength;
    } else {
        m.thumb = static_cast<int>(ppu);
    }
    // A bar too short for its range has no pixels per unit: the thumb stays
    // at the start and does not follow a drag.
    m.ppu = ppu > 0 ? ppu : 0;
    // The offset is measured from the end of the back arrow and capped at length - thumb -
    // kArrowLength.
    m.offset =
        std::min(static_cast<int>((currentValue - static_cast<double>(minimumValue)) * m.ppu),
                 length - m.thumb - kArrowLength);
    return m;
}

// Back parts map to the "up" kinds and forward parts to the "down" kinds; anything else maps to
// kEventOther.
int qvScrollbar::kindOfPart(int part) {
    switch (part) {
        case kPartPageBack:
            return kEventScrollPageUp;
        case kPartPageForward:
            return kEventScrollPageDown;
        case kPartThumb:
            return kEventScrollThumb;
        case kPartLineBack:
            return kEventScrollLineUp;
        case kPartLineForward:
            return kEventScrollLineDown;
        default:
            return kEventOther;
    }
}

int qvScrollbar::alongBar(const qvEvent& event) const {
    return vertical ? event.position.y : event.position.x;
}

bool qvScrollbar::handleEvent(qvEvent& event) {
    // Commands that reach the bar stop here.
    if (event.message == WM_NULL) return false;
    return qvControl::handleEvent(event);
}

// The light pen draws the top and left edges and the dark pen the right and bottom edges. The
// inner block ends the light pen's life before the dark pen is made.
void qvScrollbar::drawEdges(qvDevice& device, const qvRect& box) {
    qvColor light(kLightEdgeColor);
    qvColor dark(kDarkEdgeColor);
    {
        qvPen pen(1, &light);
        pen.selectInto(&device);
        device.moveTo(box.right - 1, box.top);
        device.lineTo(box.left, box.top);
        device.lineTo(box.left, box.bottom);
    }
    qvPen pen(1, &dark);
    pen.selectInto(&device);
    device.moveTo(box.right - 1, box.top);
    device.lineTo(box.right - 1, box.bottom - 1);
    device.lineTo(box.left, box.bottom - 1);
}

void qvScrollbar::drawArrowBox(qvDevice& device, const qvRect& box, int direction, bool pressed) {
    fillStandard(device, box, pressed ? kPressedFaceColor : kFaceColor);
    bool horizontalArrow = direction == kLeft || direction == kRight;
    int across = horizontalArrow ? box.getHeight() : box.getWidth();
    // c is half the arrow's size, at most 5, with 2 pixels of margin on each side, so a box under
    // 6 pixels across gets no arrow. Example: 16 across gives c 5 and e 2, so a left arrow's tip
    // is at cx - 2 and its base at cx + 3, running from cy - 6 to cy + 5.
    int c = std::min(5, (across - 4) / 2);
    if (c >= 1) {
        int cx = (box.left + box.right) / 2;
        int cy = (box.top + box.bottom) / 2;
        int e = c / 2;
        POINT p[3];
        switch (direction) {
            case kLeft:
                p[0] = {cx - e, cy};
                p[1] = {cx + c - e, cy - c - 1};
                p[2] = {cx + c - e, cy + c};
                break;
            case kRight:
                p[0] = {cx + e, cy};
                p[1] = {cx + e - c, cy - c};
                p[2] = {cx + e - c, cy + c};
                break;
            case kUp:
                p[0] = {cx, cy - e - 1};
                p[1] = {cx - c, cy + c - e};
                p[2] = {cx + c, cy + c - e};
                break;
            default:
                p[0] = {cx, cy + e};
                p[1] = {cx - c + 1, cy + e - c};
                p[2] = {cx + c, cy + e - c};
                break;
        }
        qvColor black(kArrowColor);
        qvBrush brush(black);
        qvPen pen(1, &black);
        brush.selectInto(&device);
        pen.selectInto(&device);
        Polygon(device.getHdc(), p, 3);
    }
    drawEdges(device, box);
}

void qvScrollbar::drawThumb(qvDevice& device, const qvRect& box, bool pressed) {
    fillStandard(device, box, pressed ? kPressedFaceColor : kFaceColor);
    int along = vertical ? box.getHeight() : box.getWidth();
    // Grip lines are drawn only on a thumb at least one arrow length long. The light lines at -4,
    // -1 and 2 sit just before the dark lines at -3, 0 and 3, forming three ridges.
    if (along >= kArrowLength) {
        qvColor light(kLightEdgeColor);
        qvColor dark(kDarkEdgeColor);
        int cx = (box.left + box.right) / 2;
        int cy = (box.top + box.bottom) / 2;
        {
            qvPen pen(1, &light);
            pen.selectInto(&device);
            for (int d : {-4, -1, 2}) {
                if (vertical) {
                    line(device, box.left + 3, cy + d, box.right - 4, cy + d);
                } else {
                    line(device, cx + d, box.top + 3, cx + d, box.bottom - 5);
                }
            }
        }
        qvPen pen(1, &dark);
        pen.selectInto(&device);
        for (int d : {-3, 0, 3}) {
            if (vertical) {
                line(device, box.left + 4, cy + d, box.right - 3, cy + d);
            } else {
                line(device, cx + d, box.top + 4, cx + d, box.bottom - 4);
            }
        }
    }
    drawEdges(device, box);
}

bool qvScrollbar::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    qvRect client;
    getClientRect(client);
    int w = client.getWidth();
    int h = client.getHeight();
    Metrics m = thumbMetrics();
    // With no range there is only a plain track. A too-short bar is split into two half-length
    // arrow boxes with no track or thumb.
    if (!hasRange()) {
        fillStandard(buffer, client, kTrackColor);
    } else if (tooShort) {
        if (vertical) {
            drawArrowBox(buffer, qvRect(0, 0, w, h / 2), kUp, pressedPart == kPartLineBack);
            drawArrowBox(buffer, qvRect(0, h / 2, w, h), kDown, pressedPart == kPartLineForward);
        } else {
            drawArrowBox(buffer, qvRect(0, 0, w / 2, h), kLeft, pressedPart == kPartLineBack);
            drawArrowBox(buffer, qvRect(w / 2, 0, w, h), kRight, pressedPart == kPartLineForward);
        }
    } else {
        int length = m.length;
        // The thumb never starts before the track and is never longer than it. The arrows are
        // drawn last, so they cover any overlap.
        int start = kArrowLength + std::max(m.offset, 0);
        int thumb = std::min(length - 2 * kArrowLength, m.thumb);
        if (vertical) {
            fillStandard(buffer, qvRect(0, kArrowLength, w, h - kArrowLength), kTrackColor);
            drawThumb(buffer, qvRect(0, start, w, start + thumb), pressedPart == kPartThumb);
            drawArrowBox(buffer, qvRect(0, 0, w, kArrowLength), kUp, pressedPart == kPartLineBack);
            drawArrowBox(buffer, qvRect(0, h - kArrowLength, w, h), kDown,
                         pressedPart == kPartLineForward);
        } else {
            fillStandard(buffer, qvRect(kArrowLength, 0, w - kArrowLength, h), kTrackColor);
            drawThumb(buffer, qvRect(start, 0, start + thumb, h), pressedPart == kPartThumb);
            drawArrowBox(buffer, qvRect(0, 0, kArrowLength, h), kLeft,
                         pressedPart == kPartLineBack);
            drawArrowBox(buffer, qvRect(w - kArrowLength, 0, w, h), kRight,
                         pressedPart == kPartLineForward);
        }
    }
    buffer.copyTo(paint);
    return false;
}

bool qvScrollbar::onMouseDown(qvEvent& event) {
    // Stamping the tick at the press makes the first repeat in onIdle wait kRepeatMs.
    scrollbarLastTick = scrollbarClock();
    pressedPart = kPartNone;
    if (isHidden()) return false;
    int c = alongBar(event);
    Metrics m = thumbMetrics();
    thumbGrab = 0;
    pressPos = c;
    if (hasRange()) {
        int length = m.length;
        // A too-short bar splits at its middle. Otherwise the arrow ends are tested first, then
        // the thumb's span, including both of its ends, measured from t, the thumb's start after
        // the back arrow.
        if (tooShort) {
            pressedPart = c >= length / 2 ? kPartLineForward : kPartLineBack;
        } else if (c <= kArrowLength) {
            pressedPart = kPartLineBack;
        } else if (c >= length - kArrowLength) {
            pressedPart = kPartLineForward;
        } else {
            int t = m.offset + kArrowLength;
            if (c < t) {
                pressedPart = kPartPageBack;
            } else if (c > t + m.thumb) {
                pressedPart = kPartPageForward;
            } else {
                pressedPart = kPartThumb;
                // thumbGrab is how far the press lies from the thumb position computed from the
                // value. onMouseMove subtracts it so the grabbed point stays under the mouse.
                thumbGrab = c - static_cast<int>(currentValue * m.ppu + kArrowLength);
            }
        }
    }
    qvControl::onMouseDown(event);
    // Arrow and page presses notify at once with the current value and the part's kind, but the
    // value itself moves only in onIdle's repeats. A thumb press sends nothing until the thumb is
    // dragged.
    if (pressedPart != kPartNone && pressedPart != kPartThumb) {
        clampValue();
        notify(currentValue, kindOfPart(pressedPart));
        redraw();
    }
    return false;
}

void qvScrollbar::onIdle() {
    if (pressedPart == kPartNone || pressedPart == kPartThumb) return;
    uint32_t now = scrollbarClock();
    // The unsigned subtraction survives a clock wrap: a last tick of 0xFFFFFFF0 and a now of 0x10
    // differ by 0x20. A repeat happens only when strictly more than kRepeatMs has passed.
    if (now - scrollbarLastTick <= static_cast<uint32_t>(kRepeatMs)) return;
    scrollbarLastTick = now;
    switch (pressedPart) {
        case kPartPageBack:
            currentValue -= pageStep;
            break;
        case kPartPageForward:
            currentValue += pageStep;
            break;
        case kPartLineBack:
            currentValue -= 1;
            break;
        // Only kPartLineForward is left to reach the default case.
        default:
            currentValue += 1;
            break;
    }
    clampValue();
    notify(currentValue, kindOfPart(pressedPart));
    redraw();
}

bool qvScrollbar::onMouseMove(qvEvent& event) {
    if (pressedPart != kPartThumb) return false;
    Metrics m = thumbMetrics();
    // A bar with no pixels per unit ignores thumb drags.
    if (m.ppu <= 0) return false;
    int c = alongBar(event);
    // This inverts the offset formula and rounds by adding 0.5 before truncating. Example: with
    // ppu 2, a position 21 pixels past the grab-adjusted track start gives 10.5 + 0.5, so the
    // value becomes 11.
    int v = static_cast<int>((c - thumbGrab - kArrowLength) / m.ppu + 0.5);
    // An unchanged value skips the base move handling, the notice and the redraw.
    if (v == currentValue) return false;
    currentValue = v;
    clampValue();
    qvControl::onMouseMove(event);
    notify(currentValue, kEventScrollThumb);
    redraw();
    return false;
}

bool qvScrollbar::onMouseUp(qvEvent& event) {
    // Clearing the pressed part ends both the timed repeats and the thumb drag.
    pressedPart = kPartNone;
    // The bar's only notices are its steps and thumb moves: no click.
    suppressClickNotify = true;
    qvControl::onMouseUp(event);
    suppressClickNotify = false;
    return false;
}
