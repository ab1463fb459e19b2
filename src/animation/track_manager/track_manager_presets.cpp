// The track manager's preset operations: the timeline's rows and questions
// around the preset files of anim_presets.cpp.
#include <string>

#include "animation/anim_track.h"
#include "animation/model/anim_track_segment.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "animation/track_timeline.h"
#include "core/ui_hooks.h"

int VividTrackManager::listPresets(const char* kind, std::vector<std::string>* names,
                                   std::vector<PresetMenuItem>* menu, int firstId,
                                   std::vector<std::string>* paths) {
    // Forwards everything unchanged, including the result.
    return listPresetFiles(kind, names, menu, firstId, paths);
}

int VividTrackManager::deletePreset(const char* kind, const char* name, bool ask,
                                    const char* fullPath) {
    // Nothing is deleted, and 0 is returned, unless the user picks the first answer (result 1). A
    // null name is shown as empty.
    if (ask) {
        std::string question = std::string("\rAre you sure you want to delete the preset '") +
                               (name != nullptr ? name : "") + "'?\r\rThis cannot be undone.";
        if (uiHooks().askUser(question.c_str(), "Yes", "No", nullptr) != 1) return 0;
    }
    int result = deletePresetFile(kind, name, fullPath);
    // The controls panel refreshes whatever deletePresetFile returned.
    host().refreshPanel(AnimPanel::AnimationControls);
    return result;
}

int VividTrackManager::renamePreset(const char* kind, const char* oldName, const char* newName,
                                    const char* fullPath) {
    int result = renamePresetFile(kind, oldName, newName, fullPath);
    // The controls panel refreshes even when the rename failed.
    host().refreshPanel(AnimPanel::AnimationControls);
    return result;
}

AnimTrackSegment* VividTrackManager::firstSelectedSegmentOf(TimelineRowControl* row) const {
    // Null when no control exists at the first selected index or when that control holds no
    // segment.
    TimelineSegmentControl* control = getSegmentControl(row, firstSelectedSegment(row));
    return control != nullptr ? control->segment() : nullptr;
}

namespace {

int savePreset(VividTrackManager& manager, TimelineRowControl* row, SegmentPresetKind kind,
               AnimTrackSegment* segment, const char* name) {
    // A null row returns -1 before anything is written. A null segment is passed on to
    // saveSegmentPreset unchanged.
    if (row == nullptr) return -1;
    int result = saveSegmentPreset(kind, segment, name);
    manager.host().refreshPanel(AnimPanel::AnimationControls);
    return result;
}

}  // namespace

int VividTrackManager::savePosePreset(TimelineRowControl* row, const char* name) {
    return savePreset(*this, row, SegmentPresetKind::Pose, firstSelectedSegmentOf(row), name);
}

int VividTrackManager::loadPosePreset(TimelineRowControl* row, const char* name) {
    // Goes through savePreset like savePosePreset, with the PoseAction kind.
    return savePreset(*this, row, SegmentPresetKind::PoseAction, firstSelectedSegmentOf(row), name);
}

int VividTrackManager::saveTransitionPreset(TimelineRowControl* row, const char* name) {
    return savePreset(*this, row, SegmentPresetKind::Transition, firstSelectedSegmentOf(row), name);
}

int VividTrackManager::loadTransitionPreset(TimelineRowControl* row, const char* name) {
    // Goes through savePreset with the PathAction kind.
    return savePreset(*this, row, SegmentPresetKind::PathAction, firstSelectedSegmentOf(row), name);
}

int VividTrackManager::rebuildRowOfControl(TimelineRowControl* row, int changedSegment) {
    if (row == nullptr) return -1;
    // Rebuilds the row's track around the changed segment and returns rebuildTrack's result.
    return rebuildTrack(row->track(), changedSegment);
}

int VividTrackManager::applySegmentPreset(TimelineRowControl* row, SegmentPresetKind kind,
                                          const char* name) {
    if (row == nullptr) return -1;
    // Index and segment come from the same selection, so the rebuild below targets the segment the
    // preset went into.
    int index = firstSelectedSegment(row);
    AnimTrackSegment* segment = firstSelectedSegmentOf(row);
    bool applied = false;
    int result = applySegmentPresetFile(kind, name, segment, &applied);
    // A failure, or a preset that changed nothing, returns before any rebuild or refresh. Success
    // returns 0, not the rebuild's result.
    if (result != 0 || !applied) return result;
    rebuildRowOfControl(row, index);
    host().refreshPanel(AnimPanel::AnimationTimeline);
    host().showTimelineFrame();
    host().refreshPanel(AnimPanel::AnimationControls);
    // The timeline may be absent; when present, its labels are refreshed before its rows are
    // redrawn.
    if (timeline != nullptr) {
        timeline->refreshSegmentLabels();
        timeline->redrawRows();
    }
    return 0;
}

int VividTrackManager::applyPosePresetFile(TimelineRowControl* row, const char* name) {
    // Each of these four applies the file through applySegmentPreset with its own kind.
    return applySegmentPreset(row, SegmentPresetKind::Pose, name);
}

int VividTrackManager::applyPoseActionPresetFile(TimelineRowControl* row, const char* name) {
    return applySegmentPreset(row, SegmentPresetKind::PoseAction, name);
}

int VividTrackManager::applyTransitionPresetFile(TimelineRowControl* row, const char* name) {
    return applySegmentPreset(row, SegmentPresetKind::Transition, name);
}

int VividTrackManager::applyPathActionPresetFile(TimelineRowControl* row, const char* name) {
    return applySegmentPreset(row, SegmentPresetKind::PathAction, name);
}
