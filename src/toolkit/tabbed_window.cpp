#include "toolkit/tabbed_window.h"

#include "toolkit/control.h"

qvTabbedWindow::qvTabbedWindow(const qvRect& rect, qvWindow* parentWindow, const char* text,
                               bool isVisible, bool isPopup, bool isMdiChild, bool isResizable)
    : qvWindow(rect, parentWindow, text, isVisible, isPopup, isMdiChild, isResizable) {}

void qvTabbedWindow::addToTabOrder(qvControl* control) {
    if (control) tabOrder.appendUnique(control);
}

bool qvTabbedWindow::handleEvent(qvEvent& event) {
    if (event.kind != kEventCommand || event.value != 2 || tabOrder.count == 0) return true;
    for (int i = 0; i < tabOrder.count; ++i) {
        if (tabOrder[i]->getCommandId() != event.sourceId) continue;
        qvControl* next = tabOrder[(i + 1) % tabOrder.count];
        next->focusFirst();
        return false;
    }
    return true;
}
