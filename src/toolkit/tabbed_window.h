// qvTabbedWindow: a window with a Tab order, the list of its controls among
// which Tab and Shift+Tab move the keyboard focus. It is the base of every
// control, dialog and panel.
//
// A control that sees Tab notifies its parent with the value 2; the parent's
// handleEvent then offers the focus to the controls after it (before it with
// Shift), wrapping round, until one takes it.
#pragma once

#include "core/grow_array.h"
#include "toolkit/window.h"

class qvControl;

// The notification value of a Tab from a control.
constexpr int kTabNotifyValue = 2;

class qvTabbedWindow : public qvWindow {
public:
    qvTabbedWindow(const qvRect& bounds, qvWindow* parent, const char* title, bool visible,
                   bool popup, bool mdiChild, bool resizable);

    // Appends a control to the Tab order and answers 0; answers -1 and lists
    // nothing for a null control and for one whose command id and id are
    // both those of a listed control. The controls are not owned.
    virtual int addToTabOrder(qvControl* control);
    const GrowArray<qvControl*>& getTabOrder() const { return tabOrder; }

    // A Tab from a listed control (a command event with the value 2 whose
    // source id is the control's command id or id) moves the focus on:
    // forwards through focusFirst, with Shift backwards through focusLast,
    // passing over hidden and disabled controls, and ending at the first
    // that accepts or back at the source. Answers true when a source was
    // found, false for every other event (handled).
    bool handleEvent(qvEvent& event) override;

private:
    // Offers the focus from the control at index on; see handleEvent.
    void moveFocusFrom(int index, bool backwards);

    GrowArray<qvControl*> tabOrder;
};
