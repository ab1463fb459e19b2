/*
 * Keeps an unowned list of controls and moves the keyboard focus along it when a control reports
 * Tab. addToTabOrder refuses a null control or a repeated pair of command id and id. handleEvent
 * finds the sender by either id and passes its index to moveFocusFrom, which walks the list in a
 * circle until a visible, enabled control accepts the focus through focusFirst or focusLast.
 */
#include "toolkit/tabbed_window.h"

#include "toolkit/control.h"

namespace {

bool canTakeFocus(qvControl* control) {
    return !control->isHidden() && !control->isDisabled();
}

}  // namespace

qvTabbedWindow::qvTabbedWindow(const qvRect& rect, qvWindow* parentWindow, const char* text,
                               bool isVisible, bool isPopup, bool isMdiChild, bool isResizable)
    : qvWindow(rect, parentWindow, text, isVisible, isPopup, isMdiChild, isResizable) {}

int qvTabbedWindow::addToTabOrder(qvControl* control) {
    if (!control) return -1;
    // A control counts as listed only when both ids match; sharing just one of them is allowed.
    for (qvControl* listed : tabOrder) {
        if (listed->getCommandId() == control->getCommandId() &&
            listed->getId() == control->getId())
            return -1;
    }
    tabOrder.append(control);
    return 0;
}

bool qvTabbedWindow::handleEvent(qvEvent& event) {
    if (event.kind != kEventCommand || event.value != kTabNotifyValue) return false;
    bool backwards = event.shiftDown != 0;
    bool sourceFound = false;
    // Every listed control that matches the source starts a walk of its own.
    for (int i = 0; i < tabOrder.count; ++i) {
        qvControl* control = tabOrder[i];
        if (!canTakeFocus(control)) continue;
        if (control->getCommandId() != event.sourceId && control->getId() != event.sourceId)
            continue;
        sourceFound = true;
        moveFocusFrom(i, backwards);
    }
    return sourceFound;
}

void qvTabbedWindow::moveFocusFrom(int index, bool backwards) {
    int n = tabOrder.count;
    // The source is offered first: a control that holds the focus declines
    // it, and the walk moves on.
    int i = index;
    do {
        qvControl* candidate = tabOrder[i];
        if (canTakeFocus(candidate)) {
            bool taken = backwards ? candidate->focusLast() : candidate->focusFirst();
            if (taken) return;
        }
        // Adding n - 1 before the modulo keeps the backward step non-negative: from index 0 with 4
        // controls it goes to 3.
        i = backwards ? (i + n - 1) % n : (i + 1) % n;
    } while (i != index);
}
