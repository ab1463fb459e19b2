/*
 * Implements VividAnimPane: created at once with an empty title, it lets the qvTabbedWindow base
 * try each event first and otherwise returns the parent's answer; drawing only paints the
 * background and returns false.
 */
#include "ui/animation/anim_pane.h"

#include <cstring>

#include "toolkit/device.h"

VividAnimPane::VividAnimPane(const qvRect& rect, qvWindow* parentWindow)
    : qvTabbedWindow(rect, parentWindow, "", false, false, false, false) {
    create();
}

VividAnimPane::~VividAnimPane() = default;

void VividAnimPane::getClassName(char* buffer) {
    std::strcpy(buffer, "VividAnimPane");
}

bool VividAnimPane::handleEvent(qvEvent& event) {
    if (qvTabbedWindow::handleEvent(event)) return true;
    return parent != nullptr ? parent->handleEvent(event) : false;
}

bool VividAnimPane::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    paintBackground(device);
    return false;
}
