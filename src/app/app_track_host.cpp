/*
 * Forwards the track manager's window requests to the animation panels: refreshes go through the
 * panel link by slot, timeline requests go to the animation timeline panel and its ruler, and
 * layer queries go to the object list panel. Each method looks up its panel on every call and does
 * nothing, or answers 0 or false, while that panel is not open.
 */
#include "app/app_track_host.h"

#include "animation/track_manager/track_manager.h"
#include "app/app_panels.h"
#include "toolkit/timeline.h"
#include "ui/animation/anim_timeline_panel.h"
#include "ui/controls/layer_list.h"
#include "ui/controls/panel_link.h"
#include "ui/panels/object_list_panel.h"

void AppTrackHost::refreshPanel(AnimPanel panel) {
    // The AnimPanel value is used as the panel-link slot number as it stands.
    const int slot = static_cast<int>(panel);
    if (panelLink().hasPanel(slot)) panelLink().updateControls(slot, 0);
}

void AppTrackHost::showTimelineFrame() {
    VividAnimTimelinePanel* panel = animTimelinePanel();
    if (panel == nullptr) return;
    // Puts the ruler's own current frame back into the panel, so the panel shows the frame the
    // ruler holds.
    if (qvTimeline* ruler = panel->ruler()) panel->setCurrentFrame(ruler->currentFrame(), false);
}

void AppTrackHost::stopTimelinePlayback() {
    if (VividAnimTimelinePanel* panel = animTimelinePanel()) panel->stopPlayback();
}

void AppTrackHost::rebuildTimelineTrackMenu() {
    if (VividAnimTimelinePanel* panel = animTimelinePanel()) panel->rebuildTrackMenu();
}

int AppTrackHost::timelineMarkerFrame() {
    VividAnimTimelinePanel* panel = animTimelinePanel();
    qvTimeline* ruler = panel != nullptr ? panel->ruler() : nullptr;
    // With no panel or no ruler, the marker reads as frame 0.
    return ruler != nullptr ? ruler->currentFrame() : 0;
}

void AppTrackHost::setTimelineMarkerFrame(int frame) {
    VividAnimTimelinePanel* panel = animTimelinePanel();
    if (qvTimeline* ruler = panel != nullptr ? panel->ruler() : nullptr)
        ruler->setCurrentFrame(frame);
}

bool AppTrackHost::sendTimelineCommand(int id, int value, int kind) {
    VividAnimTimelinePanel* panel = animTimelinePanel();
    if (panel == nullptr) return false;
    panel->sendCommand(id, value, kind);
    // True only means that a panel took the command, not what the command did.
    return true;
}

bool AppTrackHost::layerListContains(SceneMember* member) {
    auto* list = openPanel<VividObjectListPanel>(kPanelObjectList);
    return list != nullptr && list->layerList()->containsMember(member);
}

void AppTrackHost::refreshTrackLayers() {
    if (auto* list = openPanel<VividObjectListPanel>(kPanelObjectList)) list->refreshTrackLayers();
}
