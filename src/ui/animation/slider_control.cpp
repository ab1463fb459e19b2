#include "ui/animation/slider_control.h"

#include "ui/animation/anim_timeline_panel.h"

bool VividSliderControl::onMouseDown(qvEvent& event) {
    qvSlider::onMouseDown(event);
    if (VividAnimTimelinePanel* panel = animTimelinePanel()) {
        panel->beginControlDrag();
        panel->showSelectedSegmentStart();
    }
    return true;
}

bool VividSliderControl::onMouseUp(qvEvent& event) {
    qvSlider::onMouseUp(event);
    if (VividAnimTimelinePanel* panel = animTimelinePanel()) panel->endControlDrag();
    return true;
}
