/*
 * Implements the width marker strip: the constructor stores range and value and then makes the
 * window, the range setters pull the value inside the new end, and drawing puts a downward
 * triangle at markerX() into an offscreen buffer. A press sets the value from the pointer's x plus
 * the offset, tells the parent 1 and hands over to onMouseMove. Each move with the button held
 * clamps the value to the range, redraws and notifies. The release ends the drag and lets the base
 * class send its click notification, which Shift suppresses.
 */
#include "toolkit/width_marker.h"

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/region.h"

qvWidthMarker::qvWidthMarker(const qvRect& bounds, qvWindow* parent, int commandId, double low,
                             double high, double initial)
    : qvControl(bounds, parent, nullptr, commandId) {
    // Every field is reset first and only then takes the given range and value. create() comes
    // last, so the window is made with these values already in place.
    qvWidthMarker::initFields();
    minimum = low;
    maximum = high;
    value = initial;
    create();
}

void qvWidthMarker::initFields() {
    minimum = 0;
    maximum = 0;
    offset = 0;
    dragging = false;
    pressX = 0;
    value = 0;
}

void qvWidthMarker::setValue(double v) {
    value = v;
    redraw();
}

void qvWidthMarker::setMinimum(double v) {
    minimum = v;
    // Only the value is pulled up, for example value 5 with a new minimum of 10 becomes 10. The
    // minimum is never checked against the maximum.
    if (value < minimum) value = minimum;
    redraw();
}

void qvWidthMarker::setMaximum(double v) {
    maximum = v;
    if (value > maximum) value = maximum;
    redraw();
}

int qvWidthMarker::stripHeight() {
    qvRect client;
    getClientRect(client);
    return client.getHeight();
}

bool qvWidthMarker::handleEvent(qvEvent& event) {
    // Child commands stop here; the marker has no children.
    if (event.kind == kEventCommand) return false;
    return qvControl::handleEvent(event);
}

void qvWidthMarker::drawMarker(qvDevice& device, int) {
    int x = markerX();
    // The triangle points down: its tip is at y 10 under markerX() and its base runs along y 1, 16
    // pixels wide. markerLeft and markerRight span only ±6 around the same x.
    qvPoint corners[3] = {qvPoint(x, 10), qvPoint(x - 8, 1), qvPoint(x + 8, 1)};
    qvRegion triangle(corners, 3);
    // An 8-bit grey level times 257 fills the 16-bit channel, for example 221 gives 56797. The
    // marker is darker while it is dragged.
    int grey = (dragging ? 187 : 221) * 257;
    qvBrush fill(grey, grey, grey);
    qvBrush outline{qvColor(9)};
    device.fillRegion(triangle, fill);
    device.frameRegion(triangle, outline);
}

bool qvWidthMarker::onDraw(qvEvent&) {
    // Background and marker are drawn into the buffer and copied to the window in one step, so the
    // two never show apart. A disabled strip shows only its background.
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    if (!isDisabled()) drawMarker(buffer, stripHeight());
    buffer.copyTo(paint);
    return false;
}

bool qvWidthMarker::onMouseDown(qvEvent& event) {
    if (isDisabled()) return true;
    pressX = event.position.x;
    // The press sets the value unclamped, for example x 40 with offset 100 gives 140. The
    // onMouseMove call below clamps it once the base class reports the button down.
    value = event.position.x + offset;
    dragging = true;
    qvControl::onMouseDown(event);
    // The drag-start notification (1) goes out before the first move's notification
    // (kNotifyClick).
    notify(1, kEventOther);
    onMouseMove(event);
    return false;
}

bool qvWidthMarker::onMouseMove(qvEvent& event) {
    if (isDisabled()) return true;
    qvControl::onMouseMove(event);
    if (!isButtonDown()) return false;
    value = event.position.x + offset;
    if (value < minimum) value = minimum;
    // A value equal to the maximum is simply set to the same value, so the clamp has the same
    // effect as a plain greater-than test.
    if (value >= maximum) value = maximum;
    redraw();
    // The notification goes out at every move with the button held, even when the clamped value
    // did not change.
    notify(kNotifyClick, kEventOther);
    return false;
}

bool qvWidthMarker::onMouseUp(qvEvent& event) {
    if (isDisabled()) return true;
    dragging = false;
    // The flag holds only while the base class handles the release, so a Shift release sends no
    // click notification. It is cleared afterwards, so later releases notify again.
    suppressClickNotify = event.shiftDown != 0;
    qvControl::onMouseUp(event);
    suppressClickNotify = false;
    return false;
}
