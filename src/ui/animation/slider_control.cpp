/*
 * Brackets each qvSlider drag with a control drag of the timeline, after the base class has
 * handled the event.
 */
#include "ui/animation/slider_control.h"

#include "ui/animation/control_drag.h"

bool VividSliderControl::onMouseDown(qvEvent& event) {
    qvSlider::onMouseDown(event);
    beginTimelineControlDrag();
    return true;
}

bool VividSliderControl::onMouseUp(qvEvent& event) {
    qvSlider::onMouseUp(event);
    endTimelineControlDrag();
    return true;
}
