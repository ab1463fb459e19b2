/*
 * Adds one step after each of qvCheckbox's own press and release handlers, beginning the timeline
 * control drag at the press and ending it at the release. Both report the event handled, whatever
 * the base returned.
 */
#include "ui/animation/checkbox_control.h"

#include "ui/animation/control_drag.h"

VividCheckboxControl::VividCheckboxControl(const qvRect& rect, qvWindow* parentWindow,
                                           const char* caption, int commandId, bool boxOnLeft,
                                           bool radio, const qvColor* color)
    : qvCheckbox(rect, parentWindow, caption, commandId, boxOnLeft, radio, color, false, 0) {}

VividCheckboxControl::~VividCheckboxControl() = default;

bool VividCheckboxControl::onMouseDown(qvEvent& event) {
    qvCheckbox::onMouseDown(event);
    beginTimelineControlDrag();
    return true;
}

bool VividCheckboxControl::onMouseUp(qvEvent& event) {
    qvCheckbox::onMouseUp(event);
    endTimelineControlDrag();
    return true;
}
