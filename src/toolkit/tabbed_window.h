// qvTabbedWindow: a window whose child controls can be stepped through
// with Tab. A control that sees Tab notifies its parent with the value 2;
// the parent moves the keyboard focus to the next control of its Tab
// order.
#pragma once

#include "core/grow_array.h"
#include "toolkit/window.h"

class qvControl;

class qvTabbedWindow : public qvWindow {
public:
    qvTabbedWindow(const qvRect& bounds, qvWindow* parent, const char* title, bool visible,
                   bool popup, bool mdiChild, bool resizable);

    // Appends a control to this window's Tab order.
    void addToTabOrder(qvControl* control);
    const GrowArray<qvControl*>& getTabOrder() const { return tabOrder; }
    // A command with the value 2 from a control of the Tab order moves the
    // focus to the control after it (the first after the last); answers
    // false (handled) then, true otherwise.
    bool handleEvent(qvEvent& event) override;

private:
    GrowArray<qvControl*> tabOrder;
};
