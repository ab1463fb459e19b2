/*
 * Holds one angle or two in degrees, converts them to and from a 3D direction, and lets the mouse
 * change them. A press saves the point and the angles, and onMouseMove then sets each angle from
 * those saved values, one degree per pixel of movement. The flag moved is cleared at each press
 * and decides at release whether the press was a plain click. A click places the angles from a
 * preset spot or from the offset to the centre; a double click does the same seen from behind. The
 * parent hears kNotifyPreClick at a press and kNotifyClick on drag steps and on completion.
 */
#include "toolkit/direction.h"

#include <algorithm>
#include <cmath>

#include "core/matrix4x4.h"
#include "core/vector.h"
#include "toolkit/device.h"
#include "toolkit/direction_knob.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/realtime_rule.h"

namespace {

constexpr double kDegreesPerRadian = 57.2957786667;
constexpr double kSnapTolerance = 0.0001;

}  // namespace

qvDirection::qvDirection(const char* title, const qvRect& rect, qvWindow* parentWindow, int id,
                         double a1, double a2, bool two)
    : qvControl(rect, parentWindow, title, id) {
    // Resets every field before the arguments overwrite the angles and the mode.
    qvDirection::initFields();
    angle1 = initialAngle1 = a1;
    angle2 = initialAngle2 = a2;
    twoAngles = two;
    create();
}

qvDirection::~qvDirection() = default;

void qvDirection::initFields() {
    initialAngle1 = initialAngle2 = 0;
    twoAngles = false;
    angle1 = angle2 = 0;
    moved = false;
    pressAngle1 = pressAngle2 = 0;
    mirroredDrag = false;
}

void qvDirection::getAngles(double* a1, double* a2) {
    if (a1) *a1 = angle1;
    if (a2) *a2 = angle2;
}

// Stores the angles as given: no wrap, and no clamp of the elevation to -90 ... 90 as dragging
// applies.
void qvDirection::setAngles(double a1, double a2) {
    angle1 = a1;
    angle2 = a2;
    redraw();
}

void qvDirection::getDirection(double* x, double* y, double* z) {
    computeDirection(x, y, z);
}

void qvDirection::setDirection(double x, double y, double z) {
    applyDirection(x, y, z);
}

void qvDirection::computeDirection(double* x, double* y, double* z) {
    Matrix4x4 m;
    Vector3D from;
    if (twoAngles) {
        m.setEulerRotation(angle1, angle2, 0, "zyx");
        from = Vector3D(0, 0, -1);
    } else {
        m.setEulerRotation(0, 0, angle1, "zyx");
        from = Vector3D(0, 1, 0);
    }
    // Rotations by whole quarter turns give exact axes.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The matrix is read as a flat array of four entries per row; only the 3x3 rotation
            // part is snapped.
            double& e = m[row * 4 + col];
            if (std::fabs(e) < kSnapTolerance) e = 0;
            if (std::fabs(e - 1) < kSnapTolerance) e = 1;
        }
    }
    Vector3D out;
    transformPoint(out, m, from);
    if (x) *x = out.x;
    if (y) *y = out.y;
    // The z of the result is negated; applyDirection reads z in this same sense, so (0, 0, 1)
    // given to it yields both angles 0.
    if (z) *z = -out.z;
}

void qvDirection::applyDirection(double x, double y, double z) {
    double squared = x * x + y * y + z * z;
    // A zero or near-zero vector has no direction, so both angles reset to 0 instead of being
    // normalized.
    if (squared == 0 || std::sqrt(squared) < 0.00001) {
        angle1 = angle2 = 0;
        return;
    }
    Vector3D unit;
    if (twoAngles) {
        normalize3D(unit, Vector3D(x, 0, z));
        // acos gives 0 ... 180 from the z axis; a negative x mirrors it to 180 ... 360, so (1, 0,
        // 0) gives azimuth 90 and (-1, 0, 0) gives 270.
        angle2 = std::acos(unit.z) * kDegreesPerRadian;
        if (x < 0) angle2 = 360 - angle2;
        normalize3D(unit, Vector3D(x, y, z));
        // Elevation is 90 less the angle from +y: y = 1 gives 90, a horizontal vector 0, y = -1
        // gives -90.
        angle1 = 90 - std::acos(unit.y) * kDegreesPerRadian;
    } else {
        normalize3D(unit, Vector3D(x, y, 0));
        // The bearing from +y in the xy plane, clockwise toward +x: (1, 0, 0) gives 90, (-1, 0, 0)
        // gives 270.
        angle1 = std::acos(unit.y) * kDegreesPerRadian;
        if (x < 0) angle1 = 360 - angle1;
    }
}

bool qvDirection::hitPreset(double& a1, double& a2, int x, int y, int cx, int cy,
                            bool doubleClick) {
    // The tolerance is a fifth of the centre's x, and within accepts c from p - t + 1 to p + t +
    // 1; with cx = 50, t = 10 and the centre spot spans x from 41 to 61.
    int t = cx / 5;
    auto within = [t](double p, double c) { return p - t + 1 <= c && c <= p + t + 1; };
    struct Spot {
        bool hit;
        double angle1, angle2;
    };
    // About cos 45 degrees, so the four diagonal spots sit at 45 degrees on an ellipse with
    // semi-axes cx and cy around the centre.
    const double k = 0.7071;
    const Spot spots[] = {
        {within(cx, x) && within(cy, y), 0, doubleClick ? 180.0 : 0.0},
        {within(cx, x) && y <= t, 90, 0},
        {within(cx, x) && y >= 2 * cy - t, -90, 0},
        {x <= t && within(cy, y), 0, 90},
        {x >= 2 * cx - t && within(cy, y), 0, -90},
        {within(cx + k * cx, x) && within(cy + k * cy, y), -45, -90},
        {within(cx - k * cx, x) && within(cy + k * cy, y), -45, 90},
        {within(cx + k * cx, x) && within(cy - k * cy, y), 45, -90},
        {within(cx - k * cx, x) && within(cy - k * cy, y), 45, 90},
    };
    // Spots are tried in list order and the first hit wins, so the centre spot takes precedence
    // wherever spots overlap.
    for (const Spot& s : spots) {
        if (!s.hit) continue;
        a1 = s.angle1;
        a2 = s.angle2;
        return true;
    }
    return false;
}

void qvDirection::centre(int& cx, int& cy) {
    qvRect client;
    getClientRect(client);
    // The minus 1 puts the centre one pixel up and left of the half: a client starting at 0 with
    // width 100 gives cx = 49.
    cx = client.left + client.getWidth() / 2 - 1;
    cy = client.top + client.getHeight() / 2 - 1;
}

bool qvDirection::handleEvent(qvEvent& event) {
    if (event.sourceId != 0 && event.value == 1) {
        redraw();
        notify(kNotifyClick, kEventOther);
        return false;
    }
    return true;
}

bool qvDirection::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    buffer.copyTo(paint);
    return false;
}

bool qvDirection::onMouseDown(qvEvent& event) {
    if (isDisabled()) return false;
    notify(kNotifyPreClick, kEventOther);
    pressPoint = event.position;
    pressAngle1 = angle1;
    pressAngle2 = angle2;
    // Azimuths from 91 to 269 after truncation and wrapping mean the ball's back faces the viewer,
    // so horizontal drags are reversed; angle2 = 180 mirrors, while angle2 = -90 wraps to 270 and
    // does not.
    double back = wrap360(std::trunc(angle2));
    mirroredDrag = back >= 91 && back <= 269;
    moved = false;
    qvControl::onMouseDown(event);
    // The press point equals pressPoint, so this move leaves moved false and the angles unchanged.
    onMouseMove(event);
    return false;
}

bool qvDirection::onMouseMove(qvEvent& event) {
    if (isDisabled()) return false;
    if (isButtonDown()) {
        const qvPoint& p = event.position;
        // Once set, moved stays set until the next press, so going back to the press point still
        // drags.
        if (p != pressPoint) moved = true;
        if (moved) {
            if (twoAngles) {
                // Each pixel turns a degree from the press angles: moving unmirrored from a press
                // at (50, 50) to (60, 40) lowers angle2 by 10 and raises angle1 by 10, clamped to
                // -90 ... 90.
                int dx = mirroredDrag ? pressPoint.x - p.x : p.x - pressPoint.x;
                angle2 = pressAngle2 - dx;
                angle1 = std::min(std::max(pressAngle1 - (p.y - pressPoint.y), -90.0), 90.0);
            } else {
                angle1 = pressAngle1 - (p.x - pressPoint.x);
            }
            redraw();
            if (dragStepNotifies()) notify(kNotifyClick, kEventOther);
        }
    } else {
        hoverPoint = event.position;
    }
    qvControl::onMouseMove(event);
    return false;
}

bool qvDirection::onMouseUp(qvEvent& event) {
    if (isDisabled()) return false;
    if (!moved) {
        int cx, cy;
        centre(cx, cy);
        qvRect client;
        getClientRect(client);
        int hw = client.getWidth() / 2, hh = client.getHeight() / 2;
        if (!hitPreset(angle1, angle2, pressPoint.x, pressPoint.y, cx, cy, false)) {
            // Off the presets, the offset from the centre scales to 90 degrees at the half-size:
            // with a client 100 high, cy = 49, a press at y = 24 gives angle1 = 25 * 90 / 50 = 45.
            if (hh > 0) angle1 = (cy - pressPoint.y) * 90.0 / hh;
            if (hw > 0) angle2 = (cx - pressPoint.x) * 90.0 / hw;
        }
        redraw();
    }
    // Read before the base handler runs; the release notifies only after a drag ending outside the
    // control or when real-time steps were held back.
    bool outside = (!isMouseInside() && moved) || realtimeStepsHeldBack();
    qvControl::onMouseUp(event);
    if (outside) notify(kNotifyClick, kEventOther);
    return false;
}

bool qvDirection::onDoubleClick(qvEvent& event) {
    if (isDisabled()) return false;
    qvControl::onDoubleClick(event);
    int cx, cy;
    centre(cx, cy);
    qvRect client;
    getClientRect(client);
    int hw = client.getWidth() / 2, hh = client.getHeight() / 2;
    // Uses the point saved by the preceding press, not this event's position.
    if (!hitPreset(angle1, angle2, pressPoint.x, pressPoint.y, cx, cy, true)) {
        if (hh > 0) angle1 = (cy - pressPoint.y) * 90.0 / hh;
        double x = hw > 0 ? (cx - pressPoint.x) * 90.0 / hw : 0;
        // The horizontal offset is reflected through 180 to look from behind: an offset of 30
        // gives 150, and -20 gives -160.
        angle2 = x >= 0 ? 180 - x : -180 - x;
    }
    // A later onMouseUp sees moved set and does not re-place the angles as a click.
    moved = true;
    redraw();
    notify(kNotifyClick, kEventOther);
    return false;
}
