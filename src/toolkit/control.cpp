/*
 * Implements the behaviour that qvControl's subclasses share. The constructor resets every field
 * through initFields and then sets the command id. A press takes focus, captures the mouse and
 * marks the control pressed and inside. A release reports a click to the parent through notify
 * only when both marks are still set and clicks are not suppressed. Mouse moves keep mouseInside
 * in step with hitTest and call onMouseEnter or onMouseLeave on each change; with hover tracking
 * on, they also hold the capture while the pointer hovers and notify on every hover change.
 */
#include "toolkit/control.h"

#include <cstring>

qvControl::qvControl(const qvRect& rect, qvWindow* parentWindow, const char* text, int id)
    : qvTabbedWindow(rect, parentWindow, text, true, false, false, false) {
    // Called from the constructor, this runs qvControl::initFields even for a derived control,
    // because virtual calls made during construction go to the class being built. It also zeroes
    // commandId, so the id must be assigned after it.
    initFields();
    commandId = id;
}

void qvControl::initFields() {
    commandId = 0;
    hoverText[0] = '\0';
    hoverTracking = false;
    hovering = false;
    preClickNotify = false;
    disabled = false;
    buttonDown = false;
    mouseInside = false;
    hoverRedraw = false;
    suppressClickNotify = false;
}

bool qvControl::onMouseDown(qvEvent&) {
    takeFocus(this);
    buttonDown = true;
    mouseInside = true;
    // The capture lets the release reach this control after the pointer has left it, where
    // onMouseMove has already cleared mouseInside, so such a release sends no click.
    captureMouse();
    redraw();
    return false;
}

bool qvControl::onMouseUp(qvEvent&) {
    // A click is a release inside after a press on this control: a button
    // released over it after a press elsewhere (another window, or a capture
    // that was taken away) sends nothing.
    bool clicked = mouseInside && buttonDown;
    releaseMouse();
    mouseInside = false;
    buttonDown = false;
    redraw();
    // suppressClickNotify is read only here, so a suppressed release still clears the press state
    // and redraws.
    if (clicked && !suppressClickNotify) notify(kNotifyClick, kEventOther);
    return false;
}

bool qvControl::onDoubleClick(qvEvent& event) {
    notify(kNotifyDoubleClick, kEventOther);
    // The double click is the second press on the control.
    buttonDown = true;
    // The base release is called directly, not virtually. With buttonDown forced on, it sends a
    // click whenever mouseInside is set, so a double click inside reports 1 and then 0.
    qvControl::onMouseUp(event);
    return false;
}

bool qvControl::onMouseMove(qvEvent& event) {
    if (hoverTracking) {
        bool over = hitTest(event.position);
        if (over && !hovering) {
            hovering = true;
            // Because mouseInside is set here, the check below already sees the pointer as inside,
            // so onMouseEnter does not run for the move that starts a hover.
            mouseInside = true;
            captureMouse();
            notify(kNotifyHover, kEventOther);
        } else if (!over && hovering) {
            hovering = false;
            releaseMouse();
            // Starting and ending a hover send the same value, so the parent tells them apart
            // through isHovering.
            notify(kNotifyHover, kEventOther);
        }
    }
    bool inside = hitTest(event.position);
    if (inside && !mouseInside) {
        mouseInside = true;
        onMouseEnter(event.position);
    } else if (!inside && mouseInside) {
        mouseInside = false;
        onMouseLeave(event.position);
    }
    return false;
}

void qvControl::onMouseEnter(const qvPoint&) {
    if (hoverRedraw) redraw();
}

void qvControl::onMouseLeave(const qvPoint&) {
    // The flag is cleared here as well, so a call from outside onMouseMove also ends the inside
    // state, and a later release sends no click.
    mouseInside = false;
    if (hoverRedraw) redraw();
}

bool qvControl::hitTest(const qvPoint& point) {
    qvRect client;
    getClientRect(client);
    // The rectangle is moved to the origin because the point is in client coordinates.
    client.moveTo(0, 0);
    if (!client.containsPoint(point)) return false;
    POINT p = {point.x, point.y};
    return ChildWindowFromPointEx(getHwnd(), p, CWP_SKIPDISABLED | CWP_SKIPINVISIBLE) == getHwnd();
}

void qvControl::disable() {
    disabled = true;
    redraw();
}

void qvControl::enable() {
    disabled = false;
    redraw();
}

bool qvControl::focusFirst() {
    // Both ends of the tab order land on the same text entry, and true is returned whatever
    // focusTextEntry did.
    focusTextEntry();
    return true;
}

bool qvControl::focusLast() {
    focusTextEntry();
    return true;
}

void qvControl::setHoverText(const char* text) {
    hoverText[0] = '\0';
    hoverTracking = text != nullptr;
    if (!text) return;
    // Longer texts are cut to 255 characters. strncpy writes no terminator when it cuts, so the
    // last byte is set by hand.
    std::strncpy(hoverText, text, sizeof hoverText - 1);
    hoverText[sizeof hoverText - 1] = '\0';
}

void qvControl::notify(int value, int kind) {
    if (disabled || !getParent()) return;
    getParent()->sendCommand(commandId, value, kind);
}
