/*
 * Wraps qvRotation's mouse handling so that each drag of the trackball is bracketed by a control
 * drag of the timeline. Each handler lets the base class act first; the press then begins the
 * control drag and the release ends it.
 */
#include "ui/animation/rotation_control.h"

#include "ui/animation/control_drag.h"

VividRotationControl::VividRotationControl(const char* label, const qvRect& rect,
                                           qvWindow* parentWindow, int commandId, double x,
                                           double y, double z, int labelWidth, bool withFields)
    : qvRotation(label, rect, parentWindow, commandId, x, y, z, labelWidth, withFields) {}

VividRotationControl::~VividRotationControl() = default;

bool VividRotationControl::onMouseDown(qvEvent& event) {
    qvRotation::onMouseDown(event);
    beginTimelineControlDrag();
    return true;
}

bool VividRotationControl::onMouseUp(qvEvent& event) {
    qvRotation::onMouseUp(event);
    endTimelineControlDrag();
    return true;
}

// Adds nothing to the base class's move handling except its answer, which is always true.
bool VividRotationControl::onMouseMove(qvEvent& event) {
    qvRotation::onMouseMove(event);
    return true;
}
