#include "ui/animation/menu_control.h"

#include "ui/animation/control_drag.h"

VividMenuControl::VividMenuControl(const qvRect& rect, qvWindow* parentWindow, int commandId,
                                   bool largeFont, bool hidden, const qvColor* color)
    : qvMenu(rect, parentWindow, commandId, largeFont, hidden, color) {}

VividMenuControl::~VividMenuControl() = default;

bool VividMenuControl::onMouseDown(qvEvent& event) {
    qvMenu::onMouseDown(event);
    showTimelineSegmentStart();
    return true;
}
