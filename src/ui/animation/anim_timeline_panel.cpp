#include "ui/animation/anim_timeline_panel.h"

VividAnimTimelinePanel::~VividAnimTimelinePanel() = default;

void VividAnimTimelinePanel::stopPlayback() {
    playing_ = false;
}
