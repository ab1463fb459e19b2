/*
 * Adds one step after each of qvDirectionKnob's own press and release handlers, beginning the
 * timeline control drag at the press and ending it at the release. The base is built with true as
 * its final flag.
 */
#include "ui/animation/direction_knob_control.h"

#include "ui/animation/control_drag.h"

VividDirectionKnobControl::VividDirectionKnobControl(const char* label, const qvRect& rect,
                                                     qvWindow* parentWindow, int commandId,
                                                     double value, double secondValue,
                                                     bool twoValues, bool withField)
    : qvDirectionKnob(label, rect, parentWindow, commandId, value, secondValue, twoValues,
                      withField, true) {}

VividDirectionKnobControl::~VividDirectionKnobControl() = default;

bool VividDirectionKnobControl::onMouseDown(qvEvent& event) {
    qvDirectionKnob::onMouseDown(event);
    beginTimelineControlDrag();
    // Reported handled whatever the base returned, as is the release.
    return true;
}

bool VividDirectionKnobControl::onMouseUp(qvEvent& event) {
    qvDirectionKnob::onMouseUp(event);
    endTimelineControlDrag();
    return true;
}
