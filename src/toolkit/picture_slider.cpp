/*
 * Moves a value thumb over a range by mouse and relays an embedded chooser's notifications as the
 * slider's own. The value and the pixel are converted both ways by pixelForValue and
 * valueFromPixel, over a track that starts 5 pixels in from the client's left and ends 5 in from
 * its right. Mouse-down either grabs the thumb or makes it jump, moves update the value and notify
 * as dragStepNotifies decides, and mouse-up sends the last notice when the thumb moved but the
 * steps were held back. onDraw paints into an offscreen buffer; when there is a chooser, it stands
 * in for the picture.
 */
#include "toolkit/picture_slider.h"

#include <algorithm>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture_chooser.h"
#include "toolkit/realtime_rule.h"
#include "toolkit/region.h"

qvPictureSlider::qvPictureSlider(const qvRect& rect, qvWindow* parentWindow, int id, double low,
                                 double high, double initial, bool withChooser)
    : qvPictureButton(rect, parentWindow, id, false, 5, 5, rect.getWidth() - 10,
                      rect.getHeight() - 5) {
    // Resets every field, chooser included, to its default, so that the constructor's arguments
    // assigned next are the values that remain.
    qvPictureSlider::initFields();
    minimum = low;
    maximum = high;
    value = initial;
    if (withChooser) {
        // The chooser is a child of the slider, so its command events arrive in handleEvent.
        chooser = new qvPictureChooser(qvRect(5, 5, rect.getWidth() - 5, rect.getHeight()), this,
                                       id, true, "Image or Movie Selected: ");
    }
}

qvPictureSlider::~qvPictureSlider() {
    // The slider owns the chooser and deletes it.
    delete chooser;
}

void qvPictureSlider::initFields() {
    chooser = nullptr;
    minimum = 0;
    maximum = 100;
    value = 0;
    thumbX = 0;
    dragging = false;
    lastX = 0;
    pressX = 0;
    moved = false;
    grabOffset = 0;
}

void qvPictureSlider::setToolTip(const char* text) {
    qvPictureButton::setToolTip(text);
    if (chooser) chooser->setToolTip(text);
}

void qvPictureSlider::setValue(double x) {
    value = x;
    redraw();
}

void qvPictureSlider::setMinimum(double x) {
    minimum = x;
    // Unlike setValue, the range setters clamp the current value into the new bound.
    if (value < minimum) value = minimum;
    redraw();
}

void qvPictureSlider::setMaximum(double x) {
    maximum = x;
    if (value > maximum) value = maximum;
    redraw();
}

int qvPictureSlider::trackLeft() {
    qvRect client;
    getClientRect(client);
    return client.left + 5;
}

int qvPictureSlider::trackRight() {
    qvRect client;
    getClientRect(client);
    return client.right - 5;
}

int qvPictureSlider::trackLength() {
    qvRect client;
    getClientRect(client);
    return client.getWidth() - 11;
}

int qvPictureSlider::pixelForValue() {
    double span = maximum - minimum;
    // Example: min 0, max 100, value 50, client from 0 to 111: trackLength is 100 and x is
    // 50*100/100+5 = 55, which lies inside the clamp range [5, 106].
    if (span == 0 || trackLength() <= 0) span = 1;
    double x = (value - minimum) * trackLength() / span + 5;
    x = std::min(std::max(x, static_cast<double>(trackLeft())), static_cast<double>(trackRight()));
    return static_cast<int>(x);
}

void qvPictureSlider::drawThumb(qvDevice& device) {
    int x = pixelForValue();
    // A triangle pointing down, with its tip at y 5 and a base 10 pixels wide along y 0, which
    // matches thumbTipY and thumbBaseY.
    qvPoint corners[3] = {qvPoint(x, 5), qvPoint(x + 5, 0), qvPoint(x - 5, 0)};
    qvRegion triangle(corners, 3);
    // The thumb is darker while dragging; multiplying by 257 scales an 8-bit level to 16 bits (228
    // becomes 58596).
    int grey = dragging ? 196 * 257 : 228 * 257;
    qvBrush fill(grey, grey, grey);
    qvBrush black{qvColor(6)};
    device.fillRegion(triangle, fill);
    device.frameRegion(triangle, black);
}

bool qvPictureSlider::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    if (chooser) {
        // The chooser covers the picture area, so the slider only marks it for redraw and does not
        // paint the picture.
        chooser->markForRedraw();
    } else {
        drawPicture(buffer);
    }
    // A disabled slider is drawn without a thumb.
    if (!isDisabled()) drawThumb(buffer);
    buffer.copyTo(paint);
    return false;
}

bool qvPictureSlider::handleEvent(qvEvent& event) {
    // Only command events whose source id is kPictureChooserCommand are relayed; every other event
    // returns true at once.
    if (event.kind != kEventCommand || event.sourceId != kPictureChooserCommand) return true;
    int v = event.value;
    // For values 1, 2 and kNotifyPreClick, an enabled slider sends kNotifyPreClick first. The
    // chooser's value is then passed on unchanged under the slider's own id.
    if ((v == 1 || v == 2 || v == kNotifyPreClick) && !isDisabled()) {
        notify(kNotifyPreClick, kEventOther);
    }
    redraw();
    notify(v, kEventOther);
    return false;
}

void qvPictureSlider::valueFromPixel() {
    // Without a span or a track the thumb stays where it is.
    if (maximum == minimum || trackLength() <= 0) return;
    // Example: thumbX 55, trackLeft 5, trackLength 100, range 0 to 100 gives (55-5)*100/100+0 =
    // 50. Results outside the range are clamped by onMouseMove.
    value = (thumbX - trackLeft()) * (maximum - minimum) / trackLength() + minimum;
}

bool qvPictureSlider::onMouseDown(qvEvent& event) {
    if (isDisabled()) return true;
    notify(kNotifyPreClick, kEventOther);
    int x = event.position.x;
    pressX = lastX = x;
    int thumb = pixelForValue();
    // A press within 6 pixels of the thumb grabs it and keeps the offset, so the thumb does not
    // jump: thumb 55, press 52 gives an offset of 3. A press anywhere else counts as moved and
    // puts the thumb under the pointer.
    if (x > thumbLeft() && x < thumbRight()) {
        moved = false;
        grabOffset = thumb - x;
    } else {
        moved = true;
        grabOffset = 0;
    }
    // dragging is set after the base handler runs, and onMouseMove is then called once, so a jump
    // press takes effect at once.
    qvControl::onMouseDown(event);
    dragging = true;
    onMouseMove(event);
    redraw();
    if (chooser) chooser->redraw();
    return false;
}

bool qvPictureSlider::onMouseMove(qvEvent& event) {
    if (isDisabled()) return true;
    qvControl::onMouseMove(event);
    if (!isButtonDown()) return false;
    // Any x that differs from the press position marks the drag as moved, which lets the release
    // send its notice.
    if (event.position.x != pressX) moved = true;
    if (dragging) {
        double old = value;
        thumbX = event.position.x + grabOffset;
        valueFromPixel();
        if (value < minimum) value = minimum;
        // The clamps keep the value inside the range wherever the pointer goes, even past the
        // track ends.
        if (value >= maximum) value = maximum;
        lastX = event.position.x;
        if (value != old) {
            redraw();
            // A step notifies only when the value actually changed, and only when the real-time
            // rule allows it.
            if (dragStepNotifies()) notify(kNotifyClick, kEventOther);
        }
    }
    if (chooser) chooser->redraw();
    return false;
}

bool qvPictureSlider::onMouseUp(qvEvent& event) {
    if (isDisabled()) return true;
    dragging = false;
    // The base mouse-up sends no click notice of its own; the one below is the only notice the
    // release can send.
    suppressClickNotify = true;
    qvControl::onMouseUp(event);
    suppressClickNotify = false;
    // The release completes what the drag steps left untold.
    if (moved && !dragStepNotifies()) notify(kNotifyClick, kEventOther);
    if (chooser) chooser->redraw();
    return false;
}
