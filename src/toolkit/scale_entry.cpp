/*
 * Implements a box control for three scale values, changed by dragging the box's edges or its
 * inside, by typing into optional fields, or by a double click that resets them. The constructor
 * derives the box's seven visible corners from the client size. zoneOf tests a point against the
 * nine edges in kEdges first and then against the box's bounding rectangle. A press records the
 * values, position and zone. Each drag step reduces the move to one signed pixel distance, turns
 * it into a factor with scaleDragFactor and multiplies the pressed values, so steps never
 * compound. Redraws, field rewrites and notices follow the rotation control's pattern.
 */
#include "toolkit/scale_entry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/edit_field.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture.h"
#include "toolkit/picture_cache.h"
#include "toolkit/realtime_rule.h"
#include "toolkit/rotation_entry.h"
#include "toolkit/system_services.h"

namespace {

constexpr int kFieldWidth = 30;
constexpr int kFieldStep = 20;
// Within this many pixels a point is on an edge.
constexpr int kEdgeSlack = 2;
// Pixels of drag per doubling (upwards) or per loss of the whole value.
constexpr int kDragSpan = 200;

// Seven corners cover every drawn edge; the back bottom left corner is neither drawn nor tested.
enum Corner {
    kFrontTopLeft,
    kBackTopLeft,
    kBackTopRight,
    kBackBottomRight,
    kFrontBottomRight,
    kFrontBottomLeft,
    kFrontTopRight
};

// The nine edges by zone: horizontal (X), vertical (Y), diagonal (Z).
struct Edge {
    int from, to, zone;
};
// Each zone has three edges, and an edge's zone names the value it scales: 2 for X, 3 for Y, 4 for
// Z.
constexpr Edge kEdges[9] = {
    {kBackTopLeft, kBackTopRight, 2},         {kFrontTopLeft, kFrontTopRight, 2},
    {kFrontBottomLeft, kFrontBottomRight, 2}, {kFrontTopLeft, kFrontBottomLeft, 3},
    {kFrontTopRight, kFrontBottomRight, 3},   {kBackTopRight, kBackBottomRight, 3},
    {kFrontTopLeft, kBackTopLeft, 4},         {kFrontTopRight, kBackTopRight, 4},
    {kFrontBottomRight, kBackBottomRight, 4},
};

// The distance from a point to a segment.
double distanceToSegment(double px, double py, const qvPoint& a, const qvPoint& b) {
    // t is the point's projection onto the segment, clamped to the segment's ends, and a
    // zero-length segment uses t 0. Example: a segment from (0,0) to (10,0) and the point (15,3)
    // give t 1.5, clamped to 1, so the distance is sqrt(25 + 9) = 5.83.
    double vx = b.x - a.x, vy = b.y - a.y;
    double length2 = vx * vx + vy * vy;
    double t = length2 > 0 ? ((px - a.x) * vx + (py - a.y) * vy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    double dx = px - (a.x + t * vx), dy = py - (a.y + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// Example: d 100 gives 1.5, d 200 gives 2, d -100 gives 0.5, and d -250 is capped at 199, giving
// 0.005.
double scaleDragFactor(int d) {
    if (d >= 0) return 1.0 + double(d) / kDragSpan;
    // Stopped one pixel short of the whole span: a factor of 0 could never
    // be dragged back, since every drag multiplies the value at the press.
    return 1.0 - double(std::min(-d, kDragSpan - 1)) / kDragSpan;
}

qvScale::qvScale(const char* title, const qvRect& rect, qvWindow* parentWindow, int id, double x,
                 double y, double z, bool withFields)
    : qvControl(rect, parentWindow, title, id) {
    for (int i = 0; i < 5; ++i) zonePictures[i] = pictureCache(kScaleZonePicture + i);
    defaults[0] = values[0] = x;
    defaults[1] = values[1] = y;
    defaults[2] = values[2] = z;
    // The title width comes from the outer rectangle, not from the client area.
    titleWidth = rect.getWidth();
    create();
    qvRect client;
    getClientRect(client);
    // Example: a 120x100 client gives fieldX 87, a 40, fieldY 32, boxSize 40, b 20, boxX 22 and c
    // 66. The front face then runs from (2,46) to (42,86), and the back face is shifted 20 right
    // and 20 up, to (22,26) through (61,65).
    int w = client.getWidth(), h = client.getHeight();
    fieldX = w - 33;
    int a = (h - 20) / 2;
    fieldY = a - 8;
    boxSize = static_cast<int>((w - 40) * 0.5);
    int s = boxSize, b = s / 2;
    boxX = b + 2;
    int r = boxX;
    int c = static_cast<int>(s * 0.167 + a + 20);
    corners[kFrontTopLeft] = qvPoint(2, c - b);
    corners[kBackTopLeft] = qvPoint(r, c - 2 * b);
    corners[kBackTopRight] = qvPoint(r + s - 1, c - 2 * b);
    corners[kBackBottomRight] = qvPoint(r + s - 1, c - 2 * b + s - 1);
    corners[kFrontBottomRight] = qvPoint(b + r, c + b);
    corners[kFrontBottomLeft] = qvPoint(r - b, c + b);
    corners[kFrontTopRight] = qvPoint(b + r, c - b);
    if (withFields) {
        for (int axis = 0; axis < 3; ++axis) {
            // The fields form a column at fieldX, starting at fieldY and spaced 20 pixels apart.
            fields[axis] =
                makeValueField(this, id, fieldX, fieldY + axis * kFieldStep, kFieldWidth);
        }
        showValues();
    }
}

qvScale::~qvScale() {
    deleteValueFields(fields);
}

void qvScale::showValues() {
    showTruncatedValues(fields, values);
}

void qvScale::focusValueField() {
    if (fields[0] && !isDisabled()) fields[0]->focusTextEntry();
}

void qvScale::getScale(double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = values[i];
}

void qvScale::setX(double value) {
    values[0] = value;
    redraw();
}

void qvScale::setY(double value) {
    values[1] = value;
    redraw();
}

void qvScale::setZ(double value) {
    values[2] = value;
    redraw();
}

void qvScale::setScale(double x, double y, double z) {
    values[0] = x;
    values[1] = y;
    values[2] = z;
    // Unlike the single-axis setters, this rewrites the fields at once. The single setters rely on
    // onDraw to refresh the fields that are not focused.
    showValues();
    redraw();
}

// Edge kinds are tried in the order 2, 3, 4, so a point within 2 pixels of both a horizontal and a
// vertical edge, as near a shared corner, gets 2. The inside test uses the bounding rectangle from
// the front-left x to the back-right x and from the back-top y to the front-bottom y, so it also
// covers the two empty triangles outside the drawn box.
int qvScale::zoneOf(int x, int y) const {
    for (int kind = 2; kind <= 4; ++kind) {
        for (const Edge& edge : kEdges) {
            if (edge.zone != kind) continue;
            if (distanceToSegment(x, y, corners[edge.from], corners[edge.to]) <= kEdgeSlack) {
                return kind;
            }
        }
    }
    if (x >= corners[kFrontTopLeft].x && x <= corners[kBackTopRight].x &&
        y >= corners[kBackTopLeft].y && y <= corners[kFrontBottomLeft].y) {
        return 1;
    }
    return 0;
}

// These are client coordinates, unlike the rotation control's offsets from a centre.
int qvScale::zoneAt() {
    return zoneOf(currentPosition.x, currentPosition.y);
}

bool qvScale::onMouseDown(qvEvent& event) {
    if (isDisabled()) return true;
    notify(kNotifyPreClick, kEventOther);
    pressPosition = event.position;
    currentPosition = event.position;
    for (int i = 0; i < 3; ++i) pressValues[i] = values[i];
    moved = false;
    zone = zoneAt();
    qvControl::onMouseDown(event);
    dragStep(event);
    return false;
}

bool qvScale::onMouseMove(qvEvent& event) {
    if (isDisabled()) return true;
    setCursorResource(-1);
    qvControl::onMouseMove(event);
    if (isButtonDown()) dragStep(event);
    return false;
}

void qvScale::dragStep(const qvEvent& event) {
    currentPosition = event.position;
    if (!currentPosition.equals(pressPosition)) moved = true;
    int dx = currentPosition.x - pressPosition.x;
    // Subtracting the current y from the press y makes upward moves positive, like moves to the
    // right.
    int dy = pressPosition.y - currentPosition.y;
    int d = 0;
    // X edges use only the horizontal move and Y edges only the vertical one. The inside and the Z
    // edges use the larger move: dy when there is no horizontal move, and the smaller signed value
    // on a tie. Example: dx 10, dy 3 gives 10; dx 5, dy -5 is a tie and gives -5, a shrink.
    if (zone == 2) {
        d = dx;
    } else if (zone == 3) {
        d = dy;
    } else if (dx == 0) {
        d = dy;
    } else if (std::abs(dx) != std::abs(dy)) {
        d = std::abs(dx) > std::abs(dy) ? dx : dy;
    } else {
        d = std::min(dx, dy);
    }
    double f = scaleDragFactor(d);
    double before[3] = {values[0], values[1], values[2]};
    switch (zone) {
        case 1:
            // With Ctrl held, each value becomes X at the press times f, so all three end up
            // equal. Without Ctrl, each value keeps its own proportion.
            for (int i = 0; i < 3; ++i)
                values[i] = (event.controlDown ? pressValues[0] : pressValues[i]) * f;
            break;
        case 2:
        case 3:
        case 4:
            // Zones 2, 3 and 4 map to indices 0, 1 and 2, that is X, Y and Z.
            values[zone - 2] = pressValues[zone - 2] * f;
            break;
        default:
            return;
    }
    // An unchanged step, such as the press's own with d 0 and factor 1, skips the redraw and the
    // notice.
    if (before[0] == values[0] && before[1] == values[1] && before[2] == values[2]) return;
    redraw();
    showValues();
    if (dragStepNotifies()) notify(kNotifyClick, kEventOther);
}

bool qvScale::onMouseUp(qvEvent& event) {
    if (isDisabled()) return true;
    zone = 0;
    qvControl::onMouseUp(event);
    if (realtimeStepsHeldBack() || (moved && !isMouseInside())) notify(kNotifyClick, kEventOther);
    redraw();
    return false;
}

bool qvScale::onDoubleClick(qvEvent& event) {
    if (!isDisabled()) {
        notify(kNotifyPreClick, kEventOther);
        for (int i = 0; i < 3; ++i) values[i] = defaults[i];
        redraw();
        showValues();
        notify(kNotifyClick, kEventOther);
    }
    return onMouseUp(event);
}

bool qvScale::handleEvent(qvEvent& event) {
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    if (event.sourceId == 0) return true;
    // A notice value of 1 or 2 on an enabled control sends the pre-click notice before the fields
    // are read.
    if ((event.value == 1 || event.value == 2) && !isDisabled()) {
        notify(kNotifyPreClick, kEventOther);
    }
    // Each field is parsed straight into its value, and text that fails to parse leaves the value
    // as it was. Unlike the rotation control, the redraw and notice follow whatever the fields
    // held, changed or not.
    for (int axis = 0; axis < 3; ++axis) {
        if (!fields[axis]) continue;
        char text[kEditTextCapacity];
        fields[axis]->getText(text);
        std::sscanf(text, "%lf", &values[axis]);
    }
    redraw();
    notify(event.value, kEventOther);
    return false;
}

bool qvScale::focusFirst() {
    return focusFirstValueField(fields);
}

bool qvScale::focusLast() {
    return focusLastValueField(fields);
}

bool qvScale::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    qvRect client;
    getClientRect(client);
    qvFont font(0);
    font.selectInto(&buffer);
    buffer.setBackgroundColor(qvColor(1));
    buffer.drawTextTransparent(getTitle(), qvRect(0, client.top, titleWidth, client.top + 16),
                               kTextCentreHorizontally, true, 0);
    // A disabled box is drawn as vectors with no labels or field refresh. An enabled one uses the
    // zone's picture.
    if (isDisabled()) {
        // The box as vectors: a white outline with grey edges.
        POINT outline[6];
        const int order[6] = {kFrontTopLeft,    kBackTopLeft,      kBackTopRight,
                              kBackBottomRight, kFrontBottomRight, kFrontBottomLeft};
        for (int i = 0; i < 6; ++i) outline[i] = {corners[order[i]].x, corners[order[i]].y};
        qvColor white(65535, 65535, 65535, qvColor::kModelRgb);
        qvBrush whiteBrush(white);
        // The six silhouette corners, in order around the outline, form the polygon that is filled
        // white under the edges.
        HRGN region = CreatePolygonRgn(outline, 6, WINDING);
        FillRgn(buffer.getHdc(), region, static_cast<HBRUSH>(whiteBrush.getHandle()));
        DeleteObject(region);
        // 150 * 257 spreads an 8-bit level over a 16-bit channel, in the same way that 255 * 257
        // gives the full 65535.
        int level = 150 * 257;
        qvColor greyColor(level, level, level, qvColor::kModelRgb);
        qvPen pen(1, &greyColor);
        pen.selectInto(&buffer);
        // All nine edges are stroked in grey over the white fill.
        for (const Edge& edge : kEdges) {
            buffer.moveTo(corners[edge.from].x, corners[edge.from].y);
            buffer.lineTo(corners[edge.to].x, corners[edge.to].y);
        }
        pen.deselect();
    } else {
        const char* labels[3] = {"X", "Y", "Z"};
        for (int axis = 0; axis < 3; ++axis) {
            int top = fieldY + axis * kFieldStep;
            // Each label sits in a 9-pixel strip just left of its field, on the same row.
            buffer.drawTextTransparent(labels[axis], qvRect(fieldX - 9, top, fieldX, top + 16), 0,
                                       false, 0);
        }
        int shown = std::clamp(zone, 0, 4);
        if (zonePictures[shown]) zonePictures[shown]->draw(buffer, -4, 23, 0, 0, 1.0);
        // Only fields without the focus are refreshed, so typing in a field is not overwritten.
        for (int axis = 0; axis < 3; ++axis) {
            if (fields[axis] && !fields[axis]->hasFocus())
                showTruncated(fields[axis], values[axis]);
        }
    }
    font.deselect();
    buffer.copyTo(paint);
    return false;
}
