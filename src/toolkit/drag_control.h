// qvDragCtl: a control that is also a drag source. After a press and a move
// it carries its payload (getDragData) over the windows of its top window,
// asking each window under the pointer whether it accepts it
// (qvWindow::dragEnter, dragOver, dragLeave), and drops it on an accepting
// one when released at least 5 pixels from the press in either axis. Any
// other release is a click.
//
// While the button is held with the mouse n control heights below (n > 0)
// or above (n < 0) the control, it notifies the step n once per change
// (only for windows that want repeated mouse moves).
#pragma once

#include "toolkit/control.h"

// What is being dragged: set at each press of a drag control from its
// getDragData (or by captureDragData), cleared at every release. Drop
// targets read it.
extern void* currentDragData;

class qvDragCtl : public qvControl {
public:
    qvDragCtl(const qvRect& bounds, qvWindow* parent, const char* title, int commandId,
              int dragEnabled);

    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;

    virtual void setNotifyOnPress(bool on) { notifyOnPress = on; }
    virtual bool canDrag() { return true; }
    virtual void* getDragData() { return nullptr; }
    // The dotted outline of the control's size around the last drag
    // position, drawn by inversion on the top window: a second call at the
    // same place erases it.
    virtual void drawDragFeedback();

    void captureDragData() { currentDragData = getDragData(); }
    bool isDragging() const { return dragging; }
    bool wasAltAtPress() const { return altAtPress; }

protected:
    bool notifyOnPress = false;
    int dragEnabled = 0;
    bool dragging = false;
    bool targetAccepts = false;
    qvWindow* currentTarget = nullptr;
    qvPoint lastDragPosition;
    bool feedbackShown = false;
    bool altAtPress = false;
    bool moved = false;
    int pressX = -1;
    int pressY = -1;
    int lastStep = 0;

private:
    void endDrag();
};
