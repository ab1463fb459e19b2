/*
 * Forwards the controls' presses and releases to the panel that animTimelinePanel returns,
 * checking for null on every call.
 */
#include "ui/animation/control_drag.h"

#include "ui/animation/anim_timeline_panel.h"

void beginTimelineControlDrag() {
    if (VividAnimTimelinePanel* panel = animTimelinePanel()) {
        panel->beginControlDrag();
        panel->showSelectedSegmentStart();
    }
}

void endTimelineControlDrag() {
    if (VividAnimTimelinePanel* panel = animTimelinePanel()) panel->endControlDrag();
}

void showTimelineSegmentStart() {
    if (VividAnimTimelinePanel* panel = animTimelinePanel()) panel->showSelectedSegmentStart();
}
