#include "ui/animation/anim_timeline_panel.h"

#include "toolkit/timeline.h"

namespace {

VividAnimTimelinePanel* (*panelFinder)() = nullptr;

}  // namespace

VividAnimTimelinePanel::VividAnimTimelinePanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividAnimTimelinePanel") {
    create();
}

VividAnimTimelinePanel::~VividAnimTimelinePanel() = default;

void VividAnimTimelinePanel::stopPlayback() {
    playing_ = false;
}

// One process-wide flag for every dragged control: the ruler sets it from
// its own press to its release, the application slider through these two.
void VividAnimTimelinePanel::beginControlDrag() {
    controlDragActive = true;
}

void VividAnimTimelinePanel::endControlDrag() {
    controlDragActive = false;
}

bool VividAnimTimelinePanel::isControlDragging() {
    return controlDragActive;
}

void VividAnimTimelinePanel::showSelectedSegmentStart() {
    // The panel's rows and the selected segment come with the panel itself.
}

VividAnimTimelinePanel* animTimelinePanel() {
    return panelFinder ? panelFinder() : nullptr;
}

void setAnimTimelinePanelFinder(VividAnimTimelinePanel* (*finder)()) {
    panelFinder = finder;
}
