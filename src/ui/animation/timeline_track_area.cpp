#include "ui/animation/timeline_track_area.h"

// The track area is not built yet: the panel leaves its place empty.

VividMultiTrackControl* createTrackArea(qvWindow*, const qvRect&) {
    return nullptr;
}
void deleteTrackArea(VividMultiTrackControl*) {}
TimelineControl* timelineControlOf(VividMultiTrackControl*) {
    return nullptr;
}
qvWindow* trackAreaWindow(VividMultiTrackControl*) {
    return nullptr;
}
qvTimeline* rulerOf(VividMultiTrackControl*) {
    return nullptr;
}
qvEditField* timeFieldOf(VividMultiTrackControl*) {
    return nullptr;
}
void layoutTrackArea(VividMultiTrackControl*, const qvRect&, bool) {}
void showTrackArea(VividMultiTrackControl*) {}
void syncTrackAreaTimeRange(VividMultiTrackControl*) {}
void rebuildTrackAreaRows(VividMultiTrackControl*) {}
int firstVisibleRowOf(VividMultiTrackControl*) {
    return 0;
}
int scrollRangeOf(VividMultiTrackControl*) {
    return 0;
}
void scrollTrackAreaTo(VividMultiTrackControl*, int) {}
