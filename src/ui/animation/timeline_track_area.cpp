/*
 * Implements the timeline panel's track-area calls in one of two ways, chosen by whether the
 * multi-track control's header can be included. With the header, each call forwards to the
 * VividMultiTrackControl after checking for null. Without it, every call is an empty stub that
 * answers null or 0, so the panel still builds and leaves the area's place blank. createTrackArea
 * gathers the services the area needs from the animation controls document, the main window and
 * the panel before making the area.
 */
#include "ui/animation/timeline_track_area.h"

#if __has_include("ui/animation/multi_track_control.h")
#include "document/scene_manager.h"
#include "toolkit/timeline.h"
#include "ui/animation/anim_document.h"
#include "ui/animation/anim_timeline_panel.h"
#include "ui/animation/multi_track_control.h"
#include "ui/controls/panel_link.h"

VividMultiTrackControl* createTrackArea(qvWindow* panel, const qvRect& bounds) {
    TrackAreaServices services;
    AnimControlsDocument& document = animControlsDocument();
    // Without scenes, the track and object managers stay unset in the services.
    if (document.scenes != nullptr) {
        services.tracks = document.scenes->trackManager;
        services.objects = document.scenes->objectManager;
    }
    services.scrap = document.scrap;
    // Keys the area does not use go to the main window; the answer is false when there is none.
    services.forwardKey = [](qvEvent& event) {
        qvWindow* main = panelLink().mainWindow();
        return main != nullptr && main->onKeyDown(event);
    };
    // The frame setter calls through this cast, so the panel passed in is taken to be a
    // VividAnimTimelinePanel.
    auto* timeline = dynamic_cast<VividAnimTimelinePanel*>(panel);
    services.setPanelCurrentFrame = [timeline](int frame) {
        timeline->setCurrentFrame(frame, false);
    };
    services.sendPanelCommand = [panel](int id, int value) {
        panel->sendCommand(id, value, kEventOther);
    };
    // An area made here always reports that it sits in a timeline panel.
    services.hasTimelinePanel = [] { return true; };
    // The area is shown at once; it is freed through deleteTrackArea.
    auto* area = new VividMultiTrackControl("Tracks", bounds, panel, 0, services);
    area->show();
    return area;
}

void deleteTrackArea(VividMultiTrackControl* area) {
    delete area;
}

// The area is itself a TimelineControl and a qvWindow, so these two calls only convert the
// pointer.
TimelineControl* timelineControlOf(VividMultiTrackControl* area) {
    return area;
}

qvWindow* trackAreaWindow(VividMultiTrackControl* area) {
    return area;
}

qvTimeline* rulerOf(VividMultiTrackControl* area) {
    return area != nullptr ? area->ruler() : nullptr;
}

qvEditField* timeFieldOf(VividMultiTrackControl* area) {
    return area != nullptr ? area->timeField() : nullptr;
}

void layoutTrackArea(VividMultiTrackControl* area, const qvRect& bounds, bool flag) {
    if (area == nullptr) return;
    area->setBounds(bounds);
    area->layoutControls(flag);
}

void showTrackArea(VividMultiTrackControl* area) {
    if (area != nullptr) area->show();
}

void syncTrackAreaTimeRange(VividMultiTrackControl* area) {
    if (area != nullptr) area->syncTimeRange();
}

void rebuildTrackAreaRows(VividMultiTrackControl* area) {
    if (area != nullptr) area->rebuildRows();
}

int firstVisibleRowOf(VividMultiTrackControl* area) {
    return area != nullptr ? area->firstVisibleRow() : 0;
}

int scrollRangeOf(VividMultiTrackControl* area) {
    return area != nullptr ? area->scrollRange() : 0;
}

void scrollTrackAreaTo(VividMultiTrackControl* area, int row) {
    if (area != nullptr) area->scrollToRow(row, true);
}

#else

// Until the track area is part of the program the panel leaves its place
// empty.

VividMultiTrackControl* createTrackArea(qvWindow*, const qvRect&) {
    // With no track area, the panel's other calls all receive null and take the stubs below.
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

#endif
