/*
 * Two bitmap buttons built on the drag control, each showing resource pictures fetched by id from
 * the shared picture cache. The picture button chooses among normal, hover, on, on-hover, pressed
 * and disabled pictures from its on flag, the mouse and the disabled state; the three-state button
 * chooses by its state number. The slot setters skip an unchanged id and redraw. Both raise
 * suppressClickNotify around the base class's mouse-up and send the click, preceded by pre-click
 * when hasPreClickNotify is set, themselves: at the press when notifyOnPress is set, otherwise at
 * the release. Only the picture button paints through an offscreen buffer.
 */
#include "toolkit/picture_button.h"

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture.h"
#include "toolkit/picture_cache.h"

qvPictureButton::qvPictureButton(const qvRect& rect, qvWindow* parentWindow, int id, bool draggable,
                                 int offsetX, int offsetY, int boxW, int boxH)
    : qvDragCtl(rect, parentWindow, nullptr, id, draggable ? 1 : 0) {
    // The qualified call runs this class's own field setup; the lines after it then put the
    // constructor's arguments in place of its defaults, and create comes last.
    qvPictureButton::initFields();
    commandId = id;
    pictureOffsetX = offsetX;
    pictureOffsetY = offsetY;
    boxWidth = boxW;
    boxHeight = boxH;
    doubleClickNotify = false;
    buttonState = 3;
    create();
}

qvPictureButton::~qvPictureButton() {
    freeOwnedPicture();
}

void qvPictureButton::initFields() {
    ownsPicture = false;
    buttonState = 3;
    onState = 0;
    doubleClickNotify = false;
    for (int i = 0; i < kSlotCount; ++i) {
        pictureIds[i] = 0;
        pictures[i] = nullptr;
    }
    pictureOffsetX = pictureOffsetY = 0;
    boxWidth = boxHeight = 0;
}

void qvPictureButton::setButtonState(int state) {
    buttonState = state;
    redraw();
}

void qvPictureButton::setSlot(int slot, int id) {
    // An unchanged id returns at once, with no redraw. An id outside 1 to kLargestResourceId gets
    // a null picture from the cache, and a null slot is later drawn with the normal picture
    // instead.
    if (pictureIds[slot] == id) return;
    releasePicture(pictures[slot]);
    pictureIds[slot] = id;
    if (id != 0) pictures[slot] = pictureCache(id);
    redraw();
}

void qvPictureButton::setPicture(int id) {
    setSlot(kNormal, id);
}
void qvPictureButton::setOnPicture(int id) {
    setSlot(kOnSlot, id);
}
void qvPictureButton::setOnHoverPicture(int id) {
    setSlot(kOnHover, id);
}
void qvPictureButton::setHoverPicture(int id) {
    setSlot(kHover, id);
}
void qvPictureButton::setPressedPicture(int id) {
    setSlot(kPressed, id);
}
void qvPictureButton::setDisabledPicture(int id) {
    setSlot(kDisabled, id);
}

void qvPictureButton::setOn() {
    onState = 1;
    redraw();
}

void qvPictureButton::setOff() {
    onState = 0;
    redraw();
}

// Only on states 0 and 1 flip; any other value of onState is left as it is and nothing is redrawn.
void qvPictureButton::toggle() {
    if (onState == 0) {
        setOn();
    } else if (onState == 1) {
        setOff();
    }
}

// Only the normal slot is ever deleted, and only while ownsPicture is set; pictures from the cache
// are shared and left alone.
void qvPictureButton::freeOwnedPicture() {
    if (!ownsPicture) return;
    delete pictures[kNormal];
    pictures[kNormal] = nullptr;
}

void qvPictureButton::drawInBox(qvDevice& device, qvPicture* picture) {
    qvRect client;
    getClientRect(client);
    // With no picture, a 2-pixel pen draws a cross from corner to corner of the client area.
    if (!picture) {
        qvPen pen(2, nullptr);
        pen.selectInto(&device);
        device.moveTo(client.left, client.top);
        device.lineTo(client.right, client.bottom);
        device.moveTo(client.right, client.top);
        device.lineTo(client.left, client.bottom);
        return;
    }
    qvRect box = client;
    // If either box size is at least 1, the box is that size at the client's top-left corner;
    // otherwise it is the whole client area.
    bool boxed = boxWidth >= 1 || boxHeight >= 1;
    if (boxed) box.set(client.left, client.top, client.left + boxWidth, client.top + boxHeight);
    // The picture is centred in the box, then shifted by the offset. For example, a box 40 wide, a
    // picture 24 wide and offset 2 give (40 - 24) * 0.5 + 2 = 10. A picture larger than the box
    // gives a negative x.
    int x = static_cast<int>((box.getWidth() - picture->getWidth()) * 0.5 + pictureOffsetX);
    int y = static_cast<int>((box.getHeight() - picture->getHeight()) * 0.5 + pictureOffsetY);
    // A positive width makes a resource picture repeat across the box; 0 draws it once.
    picture->draw(device, x, y, boxed ? box.getWidth() : 0, 0, 1.0);
}

void qvPictureButton::drawPicture(qvDevice& device) {
    qvPicture* chosen;
    if (isDisabled()) {
        chosen = pictures[kDisabled];
    } else if (onState == 1) {
        chosen = pictures[kOnSlot];
        if (isMouseInside() && pictures[kOnHover]) chosen = pictures[kOnHover];
    } else if (isMouseInside()) {
        // A press with no pressed picture shows the hover picture, and with neither shows the
        // normal one.
        chosen = isPressed() ? pictures[kPressed] : pictures[kHover];
        if (!chosen) chosen = pictures[kHover];
    } else {
        chosen = pictures[kNormal];
    }
    if (!chosen) chosen = pictures[kNormal];
    drawInBox(device, chosen);
}

bool qvPictureButton::onDraw(qvEvent&) {
    // The background and the picture are drawn into the offscreen buffer first and then copied to
    // the window in one step.
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    drawPicture(buffer);
    buffer.copyTo(paint);
    return false;
}

bool qvPictureButton::onMouseDown(qvEvent& event) {
    // A press on a disabled button never reaches the base class, so no drag or click starts.
    if (isDisabled()) return true;
    qvDragCtl::onMouseDown(event);
    if (notifyOnPress) {
        if (hasPreClickNotify()) notify(kNotifyPreClick, kEventOther);
        notify(kNotifyClick, kEventOther);
    }
    onMouseMove(event);
    return false;
}

bool qvPictureButton::onMouseUp(qvEvent& event) {
    // Read before the base mouse-up runs, so that the click depends on where the mouse was when
    // the release came.
    bool wasInside = isMouseInside();
    suppressClickNotify = true;
    qvDragCtl::onMouseUp(event);
    suppressClickNotify = false;
    // A click sent on the press is not repeated here; in that case, and after a release outside
    // the button, the button only redraws.
    if (wasInside && !notifyOnPress) {
        if (hasPreClickNotify()) notify(kNotifyPreClick, kEventOther);
        notify(kNotifyClick, kEventOther);
    } else {
        redraw();
    }
    return false;
}

// The second press of a double click is a press like the first: its
// release sends the click, so that a double click clicks twice (a toggle
// ends where it began), never three times.
bool qvPictureButton::onDoubleClick(qvEvent& event) {
    onMouseDown(event);
    // The double-click notification comes after the press and only when doubleClickNotify is set.
    if (doubleClickNotify) notify(kNotifyDoubleClick, kEventOther);
    return false;
}

qvTriPictureButton::qvTriPictureButton(const qvRect& rect, qvWindow* parentWindow, int id)
    : qvDragCtl(rect, parentWindow, nullptr, id, 0) {
    qvTriPictureButton::initFields();
    commandId = id;
    create();
}

void qvTriPictureButton::initFields() {
    stateLimit = 3;
    state = 0;
    for (int i = 0; i < kTriSlotCount; ++i) {
        pictureIds[i] = 0;
        pictures[i] = nullptr;
    }
}

void qvTriPictureButton::setStateLimit(int limit) {
    stateLimit = limit;
    redraw();
}

void qvTriPictureButton::setState(int newState) {
    state = newState;
    redraw();
}

void qvTriPictureButton::nextState() {
    // Any state other than 0 or 1 wraps to 0.
    state = state == 0 ? 1 : state == 1 ? 2 : 0;
    redraw();
}

void qvTriPictureButton::setSlot(int slot, int id) {
    if (pictureIds[slot] == id) return;
    pictureIds[slot] = id;
    if (id != 0) pictures[slot] = pictureCache(id);
    redraw();
}

void qvTriPictureButton::setPicture(int id) {
    setSlot(kState0, id);
}
void qvTriPictureButton::setDisabledPicture(int id) {
    setSlot(kTriDisabled, id);
}
void qvTriPictureButton::setState1Picture(int id) {
    setSlot(kState1, id);
}
void qvTriPictureButton::setState2Picture(int id) {
    setSlot(kState2, id);
}

bool qvTriPictureButton::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvPicture* chosen;
    if (isDisabled()) {
        chosen = pictures[kTriDisabled];
    } else if (state == 1) {
        chosen = pictures[kState1];
    } else if (state == 2) {
        chosen = pictures[kState2];
    } else {
        chosen = pictures[kState0];
    }
    // An empty slot falls back to the state 0 picture; with none at all, the cross is drawn.
    if (!chosen) chosen = pictures[kState0];
    if (chosen) {
        // The picture is drawn once at the client's top-left corner, not centred.
        chosen->draw(paint, 0, 0, 0, 0, 1.0);
    } else {
        qvRect client;
        getClientRect(client);
        qvPen pen(2, nullptr);
        pen.selectInto(&paint);
        paint.moveTo(client.left, client.top);
        paint.lineTo(client.right, client.bottom);
        paint.moveTo(client.right, client.top);
        paint.lineTo(client.left, client.bottom);
    }
    return false;
}

bool qvTriPictureButton::onMouseDown(qvEvent& event) {
    if (isDisabled()) return true;
    qvDragCtl::onMouseDown(event);
    if (notifyOnPress) {
        if (hasPreClickNotify()) notify(kNotifyPreClick, kEventOther);
        notify(kNotifyClick, kEventOther);
    }
    return false;
}

bool qvTriPictureButton::onMouseUp(qvEvent& event) {
    // Only a press on this button ends in a click, wherever it is released.
    bool wasDown = isButtonDown();
    // The base class's mouse-up runs with the flag raised; the click, if any, is sent below.
    suppressClickNotify = true;
    qvDragCtl::onMouseUp(event);
    suppressClickNotify = false;
    if (wasDown && !notifyOnPress) {
        if (hasPreClickNotify()) notify(kNotifyPreClick, kEventOther);
        notify(kNotifyClick, kEventOther);
    }
    return false;
}
