/*
 * Draws a dial with one or two pointers and turns their values, in compass degrees, by the mouse
 * or by optional numeric entries. layoutDial derives the centre and radius from the client size,
 * and bearingOf turns a point into a bearing around that centre. onMouseDown chooses what to drag
 * and the grab offset, and onMouseMove turns pointers through turnPointer. Stored values are not
 * wrapped: a drag adds the shortest turn, so values can run past 360 or below 0 and are wrapped
 * only for comparisons. Entries show values truncated to whole degrees, and handleEvent reads
 * typed numbers back.
 */
#include "toolkit/direction_knob.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "core/vector.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/edit_field.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture.h"
#include "toolkit/realtime_rule.h"

namespace {

constexpr double kDegreesPerRadian = 57.2957786667;
constexpr double kRadiansPerDegree = 0.01745329278;
// A press within this many degrees of a pointer grabs it.
constexpr double kGrabDistance = 25;
constexpr int kDialLeft = 85;
constexpr int kDialPictureX = 89;
constexpr int kDialPictureY = 4;
constexpr COLORREF kPointer1Color = RGB(45, 164, 0);
constexpr COLORREF kPointer2Color = RGB(205, 0, 0);
constexpr COLORREF kArcColor = RGB(45, 98, 232);
constexpr COLORREF kArcDragColor = RGB(23, 49, 190);

// A difference of angles brought into -180 ... 180 by a whole turn.
double halfTurn(double d) {
    // Only one turn is added or removed, so results fall in -180 ... 180 for inputs within -540
    // ... 540; 350 becomes -10.
    if (d > 180) return d - 360;
    if (d < -180) return d + 360;
    return d;
}

int roundHalfUp(double v) {
    // The cast truncates toward zero, so this rounds halves up only for non-negative values; -1.7
    // gives -1.
    return static_cast<int>(v + 0.5);
}

}  // namespace

double wrap360(double degrees) {
    // fmod keeps the sign of its first argument, so -30 stays -30 and adding 360 makes 330; 725
    // gives 5.
    double w = std::fmod(degrees, 360.0);
    if (w < 0) w += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360.0, which this brings back to 0.
    if (w >= 360.0) w -= 360.0;
    return w;
}

qvDirectionKnob::qvDirectionKnob(const char* label, const qvRect& rect, qvWindow* parentWindow,
                                 int id, double v1, double v2, bool second, bool entries,
                                 bool firstSet)
    : qvControl(rect, parentWindow, label, id) {
    qvDirectionKnob::initFields();
    // The picture set follows firstSet; both pictures are owned and freed in the destructor.
    dial = new qvPicture(firstSet ? kDialPicture : kDialPicture2);
    disabledDial = new qvPicture(firstSet ? kDialDisabledPicture : kDialDisabledPicture2);
    value1 = initial1 = v1;
    value2 = initial2 = v2;
    secondPointer = second;
    hasEntries = entries;
    create();
    // Layout and entries come after create(); the entries show the starting values at once.
    layoutDial();
    if (hasEntries) {
        makeEntries();
        showValues();
    }
}

qvDirectionKnob::~qvDirectionKnob() {
    delete dial;
    delete disabledDial;
    delete entry1;
    delete entry2;
}

void qvDirectionKnob::initFields() {
    dial = disabledDial = nullptr;
    hasEntries = false;
    entry1 = entry2 = nullptr;
    value1 = value2 = initial1 = initial2 = 0;
    secondPointer = false;
    cx = cy = dialRadius = 0;
    moved = false;
    dragMode = kNoDrag;
    grabOffset = 0;
}

void qvDirectionKnob::makeEntries() {
    entry1 = new qvEditField(qvRect(10, 20, 40, 36), this, getCommandId(), true, false, false,
                             false, 0, 0, 0, false, false);
    if (secondPointer) {
        entry2 = new qvEditField(qvRect(45, 20, 75, 36), this, getCommandId(), true, false, false,
                                 false, 0, 0, 0, false, false);
    }
    // An edit field without a window handle is treated as an allocation failure.
    if (!entry1->getHwnd() || (entry2 && !entry2->getHwnd())) throw std::bad_alloc();
}

void qvDirectionKnob::layoutDial() {
    qvRect client;
    getClientRect(client);
    int w = client.getWidth(), h = client.getHeight();
    // The dial is a circle to the right of kDialLeft, its diameter the smaller of the height and
    // the remaining width, never negative: a client 185 by 80 gives radius 40 and centre (125,
    // 40).
    dialRadius = std::max(0, std::min(h, w - kDialLeft)) / 2;
    cx = kDialLeft + dialRadius;
    cy = dialRadius;
}

void qvDirectionKnob::showValues() {
    char text[32];
    if (entry1) {
        // Truncates, so 89.9 shows as 89.
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value1));
        entry1->setText(text);
    }
    if (entry2) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value2));
        entry2->setText(text);
    }
}

void qvDirectionKnob::setValue(double x) {
    value1 = x;
    redraw();
}

void qvDirectionKnob::setSecondValue(double x) {
    value2 = x;
    redraw();
}

void qvDirectionKnob::setHasSecondValue(bool on) {
    // Set first, because makeEntries reads it to decide whether to build the second entry.
    secondPointer = on;
    if (hasEntries) {
        if (on && entry1 && !entry2) {
            // Turning on rebuilds both entries; turning off deletes both, and makeEntries then
            // builds only the first.
            delete entry1;
            entry1 = nullptr;
            makeEntries();
        } else if (!on && entry2) {
            delete entry1;
            delete entry2;
            entry1 = entry2 = nullptr;
            makeEntries();
        }
    }
    redraw();
    showValues();
}

void qvDirectionKnob::focusEntry() {
    if (entry1 && !isDisabled()) entry1->focusTextEntry();
}

bool qvDirectionKnob::focusFirst() {
    if (!entry1) return false;
    bool first = entry1->hasFocus();
    bool second = entry2 && entry2->hasFocus();
    // Forward focus walk: from outside into entry1, then from entry1 to entry2; false tells the
    // caller the focus should leave the control.
    if (!first && !second) {
        entry1->focusTextEntry();
        return true;
    }
    if (first && entry2) {
        entry2->focusTextEntry();
        return true;
    }
    return false;
}

bool qvDirectionKnob::focusLast() {
    if (!entry1) return false;
    bool first = entry1->hasFocus();
    bool second = entry2 && entry2->hasFocus();
    if (!first && !second) {
        (entry2 ? entry2 : entry1)->focusTextEntry();
        return true;
    }
    if (second) {
        entry1->focusTextEntry();
        return true;
    }
    return false;
}

void qvDirectionKnob::disable() {
    if (entry1) entry1->disable();
    if (entry2) entry2->disable();
    qvControl::disable();
}

void qvDirectionKnob::enable() {
    if (entry1) entry1->enable();
    if (entry2) entry2->enable();
    qvControl::enable();
    // Enabling redraws and refreshes the entry texts.
    redraw();
    showValues();
}

bool qvDirectionKnob::handleEvent(qvEvent& event) {
    if (event.sourceId == 0) return true;
    // A Tab from an entry moves the focus on, and that is all.
    if (qvControl::handleEvent(event)) return false;
    char text[kEditTextCapacity];
    float v = 0;
    if (entry1) {
        entry1->getText(text);
        // Text that does not parse leaves the value as it was; parsed values pass through a float.
        if (std::sscanf(text, "%f", &v) == 1) value1 = v;
    }
    if (entry2) {
        entry2->getText(text);
        if (std::sscanf(text, "%f", &v) == 1) value2 = v;
    }
    redraw();
    // The parent hears the event's own value as the notification.
    notify(event.value, kEventOther);
    return false;
}

double qvDirectionKnob::bearingOf(int x, int y) {
    Vector3D n;
    // y is flipped so up is positive; acos of the unit y gives the angle from up, 0 ... 180, and a
    // point left of the centre mirrors it. With centre (125, 40), the point (165, 40) gives 90,
    // (125, 0) gives 0 and (85, 40) gives 270.
    normalize3D(n, Vector3D(x - cx, cy - y, 0));
    double bearing = std::acos(n.y) * kDegreesPerRadian;
    if (x < cx) bearing = 360 - bearing;
    return bearing;
}

double qvDirectionKnob::turnPointer(int pointer, bool snap) {
    double& value = pointer == 2 ? value2 : value1;
    double d = wrap360(bearingOf(currentPoint.x, currentPoint.y) - grabOffset);
    // The shortest turn from the wrapped value to the target is added to the unwrapped value, so
    // whole turns accumulate: value 370 dragged to bearing 350 turns by -20 to 350.
    double delta = halfTurn(d - wrap360(value));
    value += delta;
    if (snap) {
        double g = value;
        // h is the signed remainder in whole degrees and b the multiple of 90 toward zero. Within
        // 4 degrees past b the value snaps back; within 4 before the next multiple it snaps
        // forward. So 93.7 gives 90, 177 gives 180, -92 gives -90 and -178 gives -180.
        int h = static_cast<int>(g) % 90;
        double b = static_cast<int>(g / 90) * 90;
        if (g >= 0) {
            if (h <= 4) {
                value = b;
            } else if (h > 85) {
                value = b + 90;
            }
        } else {
            if (h >= -4) {
                value = b;
            } else if (h <= -86) {
                value = b - 90;
            }
        }
    }
    // The turn returned is the one before snapping, so in kBoth mode value2 follows the raw turn.
    return delta;
}

bool qvDirectionKnob::onMouseDown(qvEvent& event) {
    if (isDisabled()) return false;
    notify(kNotifyPreClick, kEventOther);
    pressPoint = currentPoint = event.position;
    moved = false;
    dragMode = kNoDrag;
    grabOffset = 0;
    double a = bearingOf(pressPoint.x, pressPoint.y);
    double w1 = wrap360(value1), w2 = wrap360(value2);
    auto grabs = [&](double w) {
        // Compares with the wrapped pointer; the second term covers a press just below 360 near a
        // pointer just above 0, such as 355 against 5.
        return std::fabs(a - w) < kGrabDistance || std::fabs(a - 360 - w) < kGrabDistance;
    };
    auto offsetFrom = [&](double value) {
        double offset = a - value;
        // The offset is taken from the unwrapped value and brought back by one turn: value 370
        // pressed at 20 gives -350, then 10.
        if (offset > kGrabDistance) offset -= 360;
        if (offset < -kGrabDistance) offset += 360;
        return offset;
    };
    if (secondPointer && grabs(w2)) {
        grabOffset = offsetFrom(value2);
        dragMode = kPointer2;
        moved = true;
    }
    // Checked after pointer 2, so when both are within reach the first pointer wins.
    if (grabs(w1)) {
        grabOffset = offsetFrom(value1);
        dragMode = kPointer1;
        moved = true;
    }
    if (dragMode == kNoDrag) {
        // The jump is the shortest turn toward the press, truncated to whole degrees.
        double d1 = static_cast<int>(halfTurn(a - w1));
        if (!secondPointer) {
            value1 += d1;
            dragMode = kPointer1;
        } else {
            // Values more than a turn apart cover the whole dial, so any press counts as between
            // them.
            bool between = std::fabs(value1 - value2) > 360;
            if (!between) {
                double start = wrap360(std::min(value1, value2));
                double end = wrap360(std::max(value1, value2));
                // The arc runs from the smaller value to the larger, both wrapped; when it crosses
                // 0 the test flips. Values 330 and 390 give start 330 and end 30, so presses above
                // 330 or below 30 count.
                between = start <= end ? (a > start && a < end) : (a > start || a < end);
            }
            if (between) {
                dragMode = kBoth;
                // The first pointer keeps its offset from the mouse, and both pointers then turn
                // by the same amount.
                grabOffset = a - w1;
            } else {
                double d2 = static_cast<int>(halfTurn(a - w2));
                // The nearer pointer jumps to the press; a tie goes to the first.
                if (std::fabs(d2) < std::fabs(d1)) {
                    value2 += d2;
                    dragMode = kPointer2;
                } else {
                    value1 += d1;
                    dragMode = kPointer1;
                }
                grabOffset = 0;
            }
        }
        moved = true;
    }
    qvControl::onMouseDown(event);
    // Runs the first drag step with the press event, so a pointer that jumped lands exactly on the
    // press bearing and may snap.
    onMouseMove(event);
    showValues();
    redraw();
    return false;
}

bool qvDirectionKnob::onMouseMove(qvEvent& event) {
    if (isDisabled()) return false;
    qvControl::onMouseMove(event);
    if (!isButtonDown()) return false;
    if (event.position != pressPoint) moved = true;
    currentPoint = event.position;
    if (moved) {
        // Snapping holds unless Shift is down.
        bool snap = event.shiftDown == 0;
        if (dragMode == kPointer1) {
            turnPointer(1, snap);
        } else if (dragMode == kPointer2) {
            turnPointer(2, snap);
        } else if (dragMode == kBoth) {
            value2 += turnPointer(1, snap);
        }
    }
    redraw();
    showValues();
    if (dragStepNotifies()) notify(kNotifyClick, kEventOther);
    return false;
}

bool qvDirectionKnob::onMouseUp(qvEvent& event) {
    if (!isDisabled()) {
        // Read before the base handler runs.
        bool outside = !isMouseInside() && moved;
        qvControl::onMouseUp(event);
        if (realtimeStepsHeldBack() || outside) {
            notify(kNotifyClick, kEventOther);
        }
    }
    // Entries are refreshed even when the control is disabled.
    showValues();
    return false;
}

void qvDirectionKnob::drawPointer(qvDevice& device, double bearing, COLORREF color) {
    double R = dialRadius;
    double t = bearing * kRadiansPerDegree;
    double t1 = (bearing - 25) * kRadiansPerDegree;
    double t2 = (bearing + 25) * kRadiansPerDegree;
    // 0 is up and screen y grows downward, hence x = cx + r sin and y = cy - r cos. The tip is at
    // 0.9 of the radius and the two base corners at 0.4, 25 degrees either side; radius 40 and
    // bearing 90 put the tip at (cx + 36, cy).
    POINT tip = {roundHalfUp(cx + 0.9 * R * std::sin(t)), roundHalfUp(cy - 0.9 * R * std::cos(t))};
    POINT c1 = {roundHalfUp(cx + 0.4 * R * std::sin(t1)), roundHalfUp(cy - 0.4 * R * std::cos(t1))};
    POINT c2 = {roundHalfUp(cx + 0.4 * R * std::sin(t2)), roundHalfUp(cy - 0.4 * R * std::cos(t2))};
    // One closed polygon of five points, ending back on the tip.
    POINT points[5] = {tip, c1, c2, tip, tip};
    INT counts[1] = {5};
    HDC dc = device.getHdc();
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    PolyPolygon(dc, points, counts, 1);
    // The old objects are selected back before the pen and brush are deleted, since GDI objects
    // must not be deleted while selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

bool qvDirectionKnob::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    // Laid out on every paint so the dial follows the control's size.
    layoutDial();
    paintBackground(buffer);
    if (isDisabled()) {
        // When disabled, only the grey dial is painted: no label and no pointers.
        disabledDial->draw(buffer, kDialPictureX, kDialPictureY, 0, 0, 1.0);
        buffer.copyTo(paint);
        return false;
    }
    qvFont font(0);
    font.selectInto(&buffer);
    buffer.setBackgroundColor(qvColor(1));
    // With entries the label sits above them at the top; without, it is placed near the dial's
    // vertical middle.
    int labelTop = hasEntries ? 0 : dialRadius - 6;
    SetTextColor(buffer.getHdc(), RGB(0, 0, 0));
    buffer.drawTextTransparent(getTitle(), qvRect(10, labelTop, 85, labelTop + 15), 0, true, 0);
    dial->draw(buffer, kDialPictureX, kDialPictureY, 0, 0, 1.0);
    HDC dc = buffer.getHdc();
    if (secondPointer) {
        double A = value1, B = value2;
        int r = dialRadius - 3;
        bool both = dragMode == kBoth && isButtonDown();
        HPEN pen = CreatePen(PS_SOLID, 4, both ? kArcDragColor : kArcColor);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // AngleArc draws a line from the current position to the arc's start, so the position is
        // first moved to that start on the first pointer's bearing.
        MoveToEx(dc, roundHalfUp(cx + r * std::sin(A * kRadiansPerDegree)),
                 roundHalfUp(cy - r * std::cos(A * kRadiansPerDegree)), nullptr);
        int oldDirection = SetArcDirection(dc, AD_CLOCKWISE);
        // 90 - A turns the compass bearing into the start angle GDI measures from the x axis, and
        // the sweep A - B ends at 90 - B, the second pointer's bearing.
        AngleArc(dc, cx, cy, static_cast<DWORD>(std::max(r, 0)), static_cast<float>(90 - A),
                 static_cast<float>(A - B));
        SetArcDirection(dc, oldDirection);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        drawPointer(buffer, value2, kPointer2Color);
    }
    // The first pointer is drawn last, on top of the second pointer and the arc.
    drawPointer(buffer, value1, kPointer1Color);
    buffer.copyTo(paint);
    return false;
}
