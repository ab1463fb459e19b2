// qvControl: the base of every interactive element of the toolkit. It keeps
// a command id, tracks press, hover and whether the mouse is inside (with
// mouse capture), can be disabled, and tells its parent what happened
// through notify, which arrives at the parent as a command event whose
// source id is the control's command id.
//
// Common notification values: 0 click, 1 double click, 2 Tab, 12345 hover
// change, -12345 pre-click; controls add their own.
#pragma once

#include "toolkit/tabbed_window.h"

constexpr int kNotifyClick = 0;
constexpr int kNotifyDoubleClick = 1;
constexpr int kNotifyTab = 2;
constexpr int kNotifyHover = 12345;
constexpr int kNotifyPreClick = -12345;
constexpr int kHoverTextCapacity = 256;

class qvControl : public qvTabbedWindow {
public:
    qvControl(const qvRect& bounds, qvWindow* parent, const char* title, int commandId);

    int getCommandId() override { return commandId; }
    bool hasHoverHighlight() override { return hoverRedraw; }
    void initFields() override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void onMouseEnter(const qvPoint& point) override;
    void onMouseLeave(const qvPoint& point) override;

    // Whether a client point is on the control: inside its client rectangle
    // (edges included) and not under a visible, enabled child window.
    virtual bool hitTest(const qvPoint& point);
    virtual void redraw() { requestRedraw(); }
    virtual void setCommandId(int id) { commandId = id; }
    virtual void disable();
    virtual void enable();
    virtual bool isDisabled() { return disabled; }
    virtual bool focusFirst();
    virtual bool focusLast();
    // Hover notifications are wanted exactly when a text is given; a null
    // text leaves the hover text empty.
    virtual void setHoverText(const char* text);
    virtual const char* getHoverText() { return hoverText; }
    virtual void setHoverTracking(bool on) { hoverTracking = on; }
    virtual bool isHoverTracking() { return hoverTracking; }
    virtual void setHovering(bool on) { hovering = on; }
    virtual bool isHovering() { return hovering; }
    virtual void setPreClickNotify(bool on) { preClickNotify = on; }
    virtual bool hasPreClickNotify() { return preClickNotify; }
    virtual bool isMouseInside() { return mouseInside; }
    virtual bool isPressed() { return mouseInside && isButtonDown(); }
    virtual bool isButtonDown() { return buttonDown; }
    virtual void enableHoverRedraw() { hoverRedraw = true; }
    virtual void disableHoverRedraw() { hoverRedraw = false; }
    // Sends the value to the parent; a disabled control or one without a
    // parent sends nothing.
    virtual void notify(int value, int kind);

protected:
    int commandId = 0;
    char hoverText[kHoverTextCapacity] = {};
    bool hoverTracking = false;
    bool hovering = false;
    bool preClickNotify = false;
    bool disabled = false;
    bool buttonDown = false;
    bool mouseInside = false;
    bool hoverRedraw = false;
    // While set, a release sends no click.
    bool suppressClickNotify = false;
};
