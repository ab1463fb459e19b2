/*
 * Keeps its own copy of a picture and paints it, inside a frame of rings, into an offscreen buffer
 * that is then copied to the screen. setPicture and the frame setters each end with a redraw, so
 * the owner never has to redraw. Every click path ends in click(), which notifies 1, turns the
 * highlight on and notifies 2. The mouse handlers run the base mouse-up with suppressClickNotify
 * set, so the base handler's own click notice does not reach the parent.
 */
#include "toolkit/picture_frame.h"

#include <cstring>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture.h"

qvPictureFrame::qvPictureFrame(const qvRect& bounds, qvWindow* parent, int commandId)
    : qvControl(bounds, parent, nullptr, commandId) {
    create();
    // create() has to run before setPicture(nullptr), because the blank picture takes its size
    // from the client rect; a client of zero width or height leaves picture null.
    setPicture(nullptr);
}

qvPictureFrame::~qvPictureFrame() = default;

void qvPictureFrame::getClassName(char* buffer) {
    std::strcpy(buffer, "qvPictureFrame");
}

void qvPictureFrame::setPicture(qvPicture* source) {
    picture.reset();
    if (source) {
        // A new qvPicture is built from *source, so the caller keeps its own picture.
        picture = std::make_unique<qvPicture>(*source, 0, 0);
    } else {
        qvRect client;
        getClientRect(client);
        if (client.getWidth() > 0 && client.getHeight() > 0) {
            picture = std::make_unique<qvPicture>(client.getWidth(), client.getHeight(), 24);
        }
    }
    redraw();
}

void qvPictureFrame::setFrameColor(const qvColor& color) {
    frameColor = color;
    redraw();
}

void qvPictureFrame::setFrameWidth(int width) {
    frameWidth = width;
    redraw();
}

void qvPictureFrame::setHighlight(bool on, bool notifyParent) {
    // An unclickable frame keeps its highlight as it was and sends nothing.
    if (!clickable) return;
    highlighted = on;
    redraw();
    if (notifyParent) notify(kNotifyClick, kEventOther);
}

void qvPictureFrame::click() {
    if (!clickable) return;
    notify(1, kEventOther);
    highlighted = true;
    redraw();
    notify(2, kEventOther);
}

bool qvPictureFrame::onMouseUp(qvEvent& event) {
    bool inside = isMouseInside();
    suppressClickNotify = true;
    qvControl::onMouseUp(event);
    suppressClickNotify = false;
    // isMouseInside is read before the base handler runs, and only a release inside the frame
    // counts as a click.
    if (inside) click();
    return false;
}

bool qvPictureFrame::onDoubleClick(qvEvent& event) {
    suppressClickNotify = true;
    qvControl::onMouseUp(event);
    suppressClickNotify = false;
    // A double click sends kNotifyClick ahead of click's 1 and 2, but only when the frame is
    // clickable.
    if (clickable) notify(kNotifyClick, kEventOther);
    click();
    return false;
}

bool qvPictureFrame::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    qvRect r;
    getClientRect(r);
    if (picture) picture->draw(buffer, 0, 0, r.getWidth(), 0, 1.0);
    // The highlight adds two rings, so a width of 1 draws 3. The loop stops once the insets empty
    // the rect: a 4x4 client takes at most 2 rings (4, then 2, then 0).
    int rings = highlighted ? frameWidth + 2 : frameWidth;
    qvColor color = highlighted ? qvColor(54066, 6946, 6291, qvColor::kModelRgb) : frameColor;
    qvBrush brush(color);
    for (int i = 0; i < rings && r.getWidth() > 0 && r.getHeight() > 0; ++i) {
        buffer.frameRect(r, brush);
        r.inset(1, 1);
    }
    buffer.copyTo(paint);
    return false;
}
