/*
 * Wraps qvScale's mouse handling so that each drag of the scale box is bracketed by a control drag
 * of the timeline. The base class acts first in each handler, and every handler answers true.
 */
#include "ui/animation/scale_control.h"

#include "ui/animation/control_drag.h"

VividScaleControl::VividScaleControl(const char* label, const qvRect& rect, qvWindow* parentWindow,
                                     int commandId, double x, double y, double z, bool withFields)
    : qvScale(label, rect, parentWindow, commandId, x, y, z, withFields) {}

VividScaleControl::~VividScaleControl() = default;

bool VividScaleControl::onMouseDown(qvEvent& event) {
    qvScale::onMouseDown(event);
    beginTimelineControlDrag();
    return true;
}

bool VividScaleControl::onMouseUp(qvEvent& event) {
    qvScale::onMouseUp(event);
    endTimelineControlDrag();
    return true;
}

// The move only passes through; no drag begins or ends here.
bool VividScaleControl::onMouseMove(qvEvent& event) {
    qvScale::onMouseMove(event);
    return true;
}
