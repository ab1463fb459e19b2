#include "ui/animation/anim_timeline_panel.h"

namespace {

bool controlDragging = false;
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

void VividAnimTimelinePanel::beginControlDrag() {
    controlDragging = true;
}

void VividAnimTimelinePanel::endControlDrag() {
    controlDragging = false;
}

bool VividAnimTimelinePanel::isControlDragging() {
    return controlDragging;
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
