/*
 * Implements a trackball control for three angles, plus the edit-field helpers it shares with the
 * scale control. A press stores the angles, the position and the zone under the mouse. Each later
 * drag step rebuilds the angles from those stored values plus the pixel offset from the press, so
 * moving back to the press point restores them. A changed step redraws, rewrites the fields and
 * may notify the parent, and the release clears the zone and may send a last notice. Typed text
 * comes back through handleEvent and is parsed into the angles, while onDraw copies the angles
 * into each field that lacks the focus.
 */
#include "toolkit/rotation_entry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/edit_field.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture.h"
#include "toolkit/picture_cache.h"
#include "toolkit/realtime_rule.h"
#include "toolkit/system_services.h"

namespace {

// Fields are 16 pixels tall, so an 18-pixel step leaves a 2-pixel gap between the stacked fields
// below the ball.
constexpr int kFieldWidth = 37;
constexpr int kFieldStep = 18;
// Within this share of the radius a point is on a ring.
constexpr double kRingBand = 0.35;
// The ellipses' short axis is 9/20 of the radius.
constexpr double kEllipseStretch = 20.0 / 9.0;

}  // namespace

// The field is 16 pixels tall and takes the control's command id as its own window id.
qvEditField* makeValueField(qvWindow* parent, int commandId, int x, int y, int w) {
    return new qvEditField(qvRect(x, y, x + w, y + 16), parent, commandId, true, false, false,
                           false, 0, 0, 0, false, false);
}

// The cast truncates toward zero, so 12.9 shows as 12 and -3.7 as -3. The text is compared first
// and written only when it differs, so a field that already matches is left as it is.
void showTruncated(qvEditField* field, double value) {
    if (!field) return;
    char text[32], shown[kEditTextCapacity];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    field->getText(shown);
    if (std::strcmp(text, shown) != 0) field->setText(text);
}

void showTruncatedValues(qvEditField* const (&fields)[3], const double (&values)[3]) {
    for (int axis = 0; axis < 3; ++axis) showTruncated(fields[axis], values[axis]);
}

bool focusFirstValueField(qvEditField* const (&fields)[3]) {
    // From a field that holds the focus the walk goes on to the fields
    // after it, and leaves the control after the last one.
    int from = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // If field 1 holds the focus, from becomes 2 and only field 2 is tried. With no field
        // focused, the walk starts at field 0.
        if (fields[axis] && fields[axis]->hasFocus()) from = axis + 1;
    }
    for (int axis = from; axis < 3; ++axis) {
        if (fields[axis] && fields[axis]->focusFirst()) return true;
    }
    return false;
}

// This mirrors focusFirstValueField. A focused field 1 leaves only field 0 to try, and a focused
// field 0 makes from -1, so nothing is tried and false is returned.
bool focusLastValueField(qvEditField* const (&fields)[3]) {
    int from = 2;
    for (int axis = 2; axis >= 0; --axis) {
        if (fields[axis] && fields[axis]->hasFocus()) from = axis - 1;
    }
    for (int axis = from; axis >= 0; --axis) {
        if (fields[axis] && fields[axis]->focusLast()) return true;
    }
    return false;
}

// Deleting a null entry does nothing, and resetting each pointer keeps a second call from deleting
// the same field twice.
void deleteValueFields(qvEditField* (&fields)[3]) {
    for (qvEditField*& field : fields) {
        delete field;
        field = nullptr;
    }
}

qvRotation::qvRotation(const char* title, const qvRect& rect, qvWindow* parentWindow, int id,
                       double x, double y, double z, int labels, bool withFields)
    : qvControl(rect, parentWindow, title, id) {
    // One picture per zone comes from consecutive cache ids. A null entry is skipped when drawing.
    for (int i = 0; i < 5; ++i) zonePictures[i] = pictureCache(kRotationZonePicture + i);
    defaults[0] = angles[0] = x;
    defaults[1] = angles[1] = y;
    defaults[2] = angles[2] = z;
    labelWidth = labels;
    create();
    qvRect client;
    getClientRect(client);
    // The ball's diameter is the smaller of the client height and the width left after the labels,
    // and is never negative. Example: a 120x100 client with labelWidth 20 gives d 100, radius 50
    // and centre (61, 51).
    int d =
        std::max(0, std::min(client.bottom - client.top, client.right - labelWidth - client.left));
    radius = d / 2;
    centerX = labelWidth + radius + client.left - 9;
    centerY = radius + client.top + 1;
    if (withFields) {
        for (int axis = 0; axis < 3; ++axis) {
            // Each field sits 4 pixels below the ball's bottom edge and 15 pixels left of its
            // centre, and each axis is 18 pixels lower than the one before.
            fields[axis] = makeValueField(this, id, centerX - 15,
                                          centerY + radius + 4 + axis * kFieldStep, kFieldWidth);
        }
        showValues();
    }
}

qvRotation::~qvRotation() {
    deleteValueFields(fields);
}

void qvRotation::showValues() {
    showTruncatedValues(fields, angles);
}

void qvRotation::focusValueField() {
    if (fields[0] && !isDisabled()) fields[0]->focusTextEntry();
}

void qvRotation::getAngles(double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = angles[i];
}

void qvRotation::setX(double value) {
    angles[0] = value;
    redraw();
}

void qvRotation::setY(double value) {
    angles[1] = value;
    redraw();
}

void qvRotation::setZ(double value) {
    angles[2] = value;
    redraw();
}

void qvRotation::setAngles(double x, double y, double z) {
    angles[0] = x;
    angles[1] = y;
    angles[2] = z;
    redraw();
}

// The checks run outside, then rim, then flat ellipse, then upright ellipse, so a point near both
// the rim and an ellipse gets 4. Example with radius 50: (0,-50) gives 4; (0,-20) stretches to
// 44.4, within 17.5 of 50, so it gives 3; (20,0) gives 2; (10,5) gives 1. Any point beyond 55
// gives 0, even inside the rim's 1.35r band.
int qvRotation::zoneOf(int dx, int dy) const {
    double r = radius;
    double d = std::sqrt(double(dx) * dx + double(dy) * dy);
    if (d > 1.1 * r) return 0;
    if (std::fabs(d - r) <= kRingBand * r) return 4;
    double sy = dy * kEllipseStretch, sx = dx * kEllipseStretch;
    if (std::fabs(std::sqrt(dx * double(dx) + sy * sy) - r) <= kRingBand * r) return 3;
    if (std::fabs(std::sqrt(sx * sx + dy * double(dy)) - r) <= kRingBand * r) return 2;
    return 1;
}

// This reads currentPosition, so it only means something after a press or drag step has set it.
int qvRotation::zoneAt() {
    return zoneOf(currentPosition.x - centerX, currentPosition.y - centerY);
}

bool qvRotation::onMouseDown(qvEvent& event) {
    if (isDisabled()) return true;
    notify(kNotifyPreClick, kEventOther);
    pressPosition = event.position;
    currentPosition = event.position;
    // The press angles and zone must be stored before dragStep, because every step is measured
    // from them. The first step has a zero offset, changes nothing and sends no click notice.
    for (int i = 0; i < 3; ++i) pressAngles[i] = angles[i];
    moved = false;
    zone = zoneAt();
    qvControl::onMouseDown(event);
    dragStep(event);
    return false;
}

bool qvRotation::onMouseMove(qvEvent& event) {
    if (isDisabled()) return true;
    setCursorResource(-1);
    qvControl::onMouseMove(event);
    if (isButtonDown()) dragStep(event);
    return false;
}

// Angles are always the press angles plus the offset, one degree per pixel, and never build up
// step by step. Example: a rim press at Z 30 followed by a move 10 pixels right gives Z 20, and
// moving back restores 30.
void qvRotation::dragStep(const qvEvent& event) {
    currentPosition = event.position;
    if (!currentPosition.equals(pressPosition)) moved = true;
    int dx = currentPosition.x - pressPosition.x;
    int dy = currentPosition.y - pressPosition.y;
    double before[3] = {angles[0], angles[1], angles[2]};
    switch (zone) {
        case 1:
            if (event.controlDown) {
                angles[2] = pressAngles[2] + dx;
            } else {
                angles[0] = pressAngles[0] + dy;
                angles[1] = pressAngles[1] + dx;
            }
            break;
        case 2:
            angles[0] = pressAngles[0] + dy;
            break;
        case 3:
            angles[1] = pressAngles[1] + dx;
            break;
        case 4:
            angles[2] = pressAngles[2] - dx;
            break;
        default:
            // Zone 0, or any other value, ends the step with no redraw or notice.
            return;
    }
    // An unchanged step, such as the press's own, skips the redraw, the field rewrite and the
    // notice.
    if (before[0] == angles[0] && before[1] == angles[1] && before[2] == angles[2]) return;
    redraw();
    showValues();
    if (dragStepNotifies()) notify(kNotifyClick, kEventOther);
}

bool qvRotation::onMouseUp(qvEvent& event) {
    if (isDisabled()) return true;
    // A zero zone makes onDraw show picture 0 and makes any later drag step return at once.
    zone = 0;
    qvControl::onMouseUp(event);
    if (realtimeStepsHeldBack() || (moved && !isMouseInside())) notify(kNotifyClick, kEventOther);
    redraw();
    return false;
}

// The reset sends its own pre-click and click notices, then ends through the normal release path.
bool qvRotation::onDoubleClick(qvEvent& event) {
    if (!isDisabled()) {
        notify(kNotifyPreClick, kEventOther);
        for (int i = 0; i < 3; ++i) angles[i] = defaults[i];
        redraw();
        showValues();
        notify(kNotifyClick, kEventOther);
    }
    return onMouseUp(event);
}

bool qvRotation::handleEvent(qvEvent& event) {
    // Only the fields' own notices, which carry the control's id.
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    if (event.sourceId == 0) return true;
    if (event.value == kNotifyPreClick) {
        notify(kNotifyPreClick, kEventOther);
        return false;
    }
    if (event.value == kNotifyTab && !isDisabled()) {
        notify(kNotifyTab, kEventOther);
        return false;
    }
    // Text that fails to parse, or that equals the current angle, leaves that angle alone, so only
    // a real edit sets changed.
    bool changed = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (!fields[axis]) continue;
        char text[kEditTextCapacity];
        fields[axis]->getText(text);
        double value = angles[axis];
        if (std::sscanf(text, "%lf", &value) == 1 && value != angles[axis]) {
            angles[axis] = value;
            changed = true;
        }
    }
    // A hidden control still takes the typed values but neither redraws nor notifies. A visible
    // one passes the field's own notice value on to the parent.
    if (changed && !isHidden()) {
        redraw();
        notify(event.value, kEventOther);
    }
    return false;
}

bool qvRotation::focusFirst() {
    return focusFirstValueField(fields);
}

bool qvRotation::focusLast() {
    return focusLastValueField(fields);
}

bool qvRotation::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    if (!isDisabled()) {
        // Clamping keeps the zone from indexing past the five pictures.
        int shown = std::clamp(zone, 0, 4);
        if (zonePictures[shown]) zonePictures[shown]->draw(buffer, 40, 0, 0, 0, 1.0);
        // The fields follow the angles, but not under the user's typing.
        for (int axis = 0; axis < 3; ++axis) {
            if (fields[axis] && !fields[axis]->hasFocus())
                showTruncated(fields[axis], angles[axis]);
        }
        qvRect client;
        getClientRect(client);
        qvFont font(0);
        font.selectInto(&buffer);
        buffer.setBackgroundColor(qvColor(1));
        buffer.drawTextTransparent(
            getTitle(), qvRect(2, client.top, 2 + labelWidth + 3, client.bottom), 0, true, 0);
        if (fields[0]) {
            const char* labels[3] = {"X", "Y", "Z"};
            for (int axis = 0; axis < 3; ++axis) {
                // Each label is 2 pixels below its field's top, in a 9-pixel strip just left of
                // the field.
                int top = centerY + radius + 6 + axis * kFieldStep;
                buffer.drawTextTransparent(
                    labels[axis], qvRect(centerX - 24, top, centerX - 15, top + 16), 0, false, 0);
            }
        }
        font.deselect();
    }
    buffer.copyTo(paint);
    return false;
}
