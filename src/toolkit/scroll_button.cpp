/*
 * Runs a spin button bound to an edit field. A press checks that the field holds a number, picks
 * the half under the pointer, captures the mouse, adds that half's step (or its Shift step) to the
 * field's number and sends the parent the field's id with 1 then 0. pressedHalf records the held
 * half; onDraw uses it to choose the picture, and the release clears it. The two held-half
 * pictures belong to the button and are freed through releasePicture, which leaves the picture
 * button's own slots alone.
 */
#include "toolkit/scroll_button.h"

#include <cstdlib>

#include "toolkit/device.h"
#include "toolkit/edit_field.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture.h"

qvScrollButton::qvScrollButton(const qvRect& rect, qvWindow* parentWindow, int id,
                               qvEditField* boundField, double upStep, double downStep,
                               double upShiftStep, double downShiftStep)
    : qvPictureButton(rect, parentWindow, id, false, 0, 0, 0, 0) {
    // Runs before the assignments below, which it would otherwise reset to zero.
    qvScrollButton::initFields();
    field = boundField;
    stepUp = upStep;
    stepDown = downStep;
    stepUpShift = upShiftStep;
    stepDownShift = downShiftStep;
}

qvScrollButton::~qvScrollButton() {
    freeOwnedPicture();
}

void qvScrollButton::initFields() {
    pressedHalf = 0;
    field = nullptr;
    stepUp = stepDown = stepUpShift = stepDownShift = 0;
    upperHeldId = lowerHeldId = 0;
    upperHeld = lowerHeld = nullptr;
}

void qvScrollButton::freeOwnedPicture() {
    releasePicture(upperHeld);
    releasePicture(lowerHeld);
    qvPictureButton::freeOwnedPicture();
}

void qvScrollButton::releasePicture(qvPicture*& picture) {
    // Only the half pictures are the button's own; the slots of the picture
    // button hold shared pictures of the cache.
    if (&picture != &upperHeld && &picture != &lowerHeld) return;
    delete picture;
    picture = nullptr;
}

void qvScrollButton::setUpPicture(int id) {
    // Asking for the same id again does nothing, not even a redraw. Id 0 frees the picture, so
    // onDraw falls back to the normal one.
    if (id == upperHeldId) return;
    releasePicture(upperHeld);
    upperHeldId = id;
    if (id != 0) upperHeld = new qvPicture(id);
    redraw();
}

void qvScrollButton::setDownPicture(int id) {
    if (id == lowerHeldId) return;
    releasePicture(lowerHeld);
    lowerHeldId = id;
    if (id != 0) lowerHeld = new qvPicture(id);
    redraw();
}

void qvScrollButton::pressUp() {
    pressedHalf = 1;
    redraw();
}

void qvScrollButton::pressDown() {
    pressedHalf = 2;
    redraw();
}

bool qvScrollButton::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    qvPicture* chosen = nullptr;
    if (isDisabled()) {
        chosen = pictures[kDisabled];
    } else if (pressedHalf == 1) {
        chosen = upperHeld;
    } else if (pressedHalf == 2) {
        chosen = lowerHeld;
    }
    // A held half without its own picture, or no half held, shows the normal picture.
    if (!chosen) chosen = pictures[kNormal];
    if (chosen) {
        chosen->draw(buffer, 0, 0, 0, 0, 1.0);
    } else {
        drawInBox(buffer, nullptr);
    }
    buffer.copyTo(paint);
    return false;
}

bool qvScrollButton::onMouseDown(qvEvent& event) {
    if (isDisabled() || !field) return true;
    char text[kEditTextCapacity];
    field->getText(text);
    if (text[0] == '(') {
        // A number shown in parentheses is taken as the number itself.
        field->setDouble(std::atof(text + 1));
    } else {
        char c = text[0];
        // Text starting with anything but a digit, minus or point ends the press before any
        // capture, so no half shows held.
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return true;
    }
    qvRect client;
    getClientRect(client);
    // The upper half includes the middle row: on a client 20 high, y 10 is upper and y 11 lower.
    pressedHalf = event.position.y <= client.getHeight() / 2 ? 1 : 2;
    captureMouse();
    redraw();
    // This is read after the parentheses are stripped: "(12.5)" with an upper step of 1 leaves
    // 13.5 in the field.
    double value = field->getDouble();
    notify(kNotifyPreClick, kEventOther);
    bool shift = event.shiftDown != 0;
    double step =
        pressedHalf == 1 ? (shift ? stepUpShift : stepUp) : (shift ? stepDownShift : stepDown);
    field->setDouble(value + step);
    if (getParent()) {
        getParent()->sendCommand(field->getId(), 1, kEventOther);
        getParent()->sendCommand(field->getId(), 0, kEventOther);
    }
    return false;
}

bool qvScrollButton::onMouseUp(qvEvent&) {
    if (isDisabled()) return true;
    if (pressedHalf != 0) releaseMouse();
    pressedHalf = 0;
    redraw();
    return false;
}
