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
    qvPictureSlider::initFields();
    minimum = low;
    maximum = high;
    value = initial;
    if (withChooser) {
        chooser = new qvPictureChooser(qvRect(5, 5, rect.getWidth() - 5, rect.getHeight()), this,
                                       id, true, "Image or Movie Selected: ");
    }
}

qvPictureSlider::~qvPictureSlider() {
    delete chooser;
}

void qvPictureSlider::initFields() {
    chooser = nullptr;
    minimum = 0;
    maximum = 100;
    value = 0;
    dragging = false;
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

int qvPictureSlider::trackLeft() {
    return 5;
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
    double x = span != 0 ? (value - minimum) * trackLength() / span + 5 : 5;
    x = std::min(std::max(x, static_cast<double>(trackLeft())), static_cast<double>(trackRight()));
    return static_cast<int>(x);
}

void qvPictureSlider::drawThumb(qvDevice& device) {
    int x = pixelForValue();
    qvPoint corners[3] = {qvPoint(x, 5), qvPoint(x + 5, 0), qvPoint(x - 5, 0)};
    qvRegion triangle(corners, 3);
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
        chooser->markForRedraw();
    } else {
        drawPicture(buffer);
    }
    if (!isDisabled()) drawThumb(buffer);
    buffer.copyTo(paint);
    return false;
}

bool qvPictureSlider::handleEvent(qvEvent& event) {
    if (event.kind != kEventCommand || event.sourceId != kPictureChooserCommand) return true;
    int v = event.value;
    if ((v == 1 || v == 2 || v == kNotifyPreClick) && !isDisabled()) {
        notify(kNotifyPreClick, kEventOther);
    }
    redraw();
    notify(v, kEventOther);
    return false;
}

bool qvPictureSlider::onMouseDown(qvEvent& event) {
    if (isDisabled()) return true;
    notify(kNotifyPreClick, kEventOther);
    int x = event.position.x;
    pressX = x;
    int thumb = pixelForValue();
    if (x > thumb - 6 && x < thumb + 6) {
        moved = false;
        grabOffset = thumb - x;
    } else {
        moved = true;
        grabOffset = 0;
    }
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
    if (event.position.x != pressX) moved = true;
    if (dragging) {
        int thumbX = event.position.x + grabOffset;
        double span = maximum - minimum;
        double next =
            trackLength() > 0 ? (thumbX - trackLeft()) * span / trackLength() + minimum : minimum;
        if (next < minimum) next = minimum;
        if (next >= maximum) next = maximum;
        if (next != value) {
            value = next;
            redraw();
            if (dragStepNotifies()) notify(kNotifyClick, kEventOther);
        }
    }
    if (chooser) chooser->redraw();
    return false;
}

bool qvPictureSlider::onMouseUp(qvEvent& event) {
    if (isDisabled()) return true;
    dragging = false;
    suppressClickNotify = true;
    qvControl::onMouseUp(event);
    suppressClickNotify = false;
    // The release completes what the drag steps left untold.
    if (moved && !dragStepNotifies()) notify(kNotifyClick, kEventOther);
    if (chooser) chooser->redraw();
    return false;
}
