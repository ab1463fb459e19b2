// Scene presets through the track manager: the selected row's track (all
// of it or its selected segments) with the camera and the time base into a
// file, and a file's track placed on the selected row at the current frame.
// The file layout is in anim_presets.h.
#include <cmath>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "animation/model/anim_track_segment.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "animation/track_timeline.h"
#include "core/ui_hooks.h"
#include "render/scene/camera.h"
#include "scene/model/scene_x.h"

namespace {

const char kSingleTrack[] = "\rPlease select a single track first.";

}  // namespace

TimelineRowControl* VividTrackManager::singleSelectedRow(int* rowIndex) const {
    int index = -1;
    TimelineRowControl* row = findSelectedTrackControl(&index);
    if (row == nullptr || firstSelectedRowIndex(true) != lastSelectedRowIndex(true)) return nullptr;
    if (rowIndex != nullptr) *rowIndex = index;
    return row;
}

int VividTrackManager::saveScenePreset(const char* name, const char* kind) {
    host().stopTimelinePlayback();
    TimelineRowControl* row = singleSelectedRow(nullptr);
    if (row == nullptr || row->track() == nullptr) {
        showAlert(kSingleTrack);
        return -1;
    }
    const int answer = uiHooks().askUser("\rSave the entire track or just the selected segments?",
                                         "Track", "Selected", "Cancel");
    if (answer == 3) return -1;
    const bool selectedOnly = answer == 2;
    if (selectedOnly && firstSelectedSegment(row) < 0) {
        showAlert("\rThere are no selected segments.");
        return -1;
    }
    Camera* camera = currentCamera();
    AnimGlobals* time = globals();
    PathName path;
    if (camera == nullptr || time == nullptr || !animPresetPath(kind, name, path)) return 0;
    // A file that cannot be created leaves nothing written.
    writeScenePreset(path.c_str(), camera->lensType(), *camera, *time, *row->track(), selectedOnly);
    host().refreshPanel(AnimPanel::AnimationControls);
    return 0;
}

int VividTrackManager::loadPresetScene(const char* name, const char* kind, const char* fullPath) {
    host().stopTimelinePlayback();
    // The preset's camera is copied into the scene's: a kept view would hold
    // the camera where it was. The flag is set again on every way out, so a
    // failed load does not leave it off.
    const bool keptView = host().keepCameraView();
    if (keptView) host().setKeepCameraView(false);
    Camera* camera = currentCamera();
    const double clipNear = camera != nullptr ? camera->clipNear() : 0.0;
    const double clipFar = camera != nullptr ? camera->clipFar() : 0.0;
    auto fail = [&](int result) {
        host().enterCameraState(camera);
        if (keptView) host().setKeepCameraView(true);
        return result;
    };
    int rowIndex = -1;
    TimelineRowControl* row = singleSelectedRow(&rowIndex);
    if (row == nullptr) {
        showAlert(kSingleTrack);
        return fail(-1);
    }
    PathName path;
    const char* file = fullPath;
    if (file == nullptr) {
        if (!animPresetPath(kind, name, path)) return fail(-1);
        file = path.c_str();
    }
    {
        SceneX presetScene;
        auto* cam = new CameraX(&presetScene, "cam");
        auto* times = new AnimGlobals(&presetScene, "aGlobals");
        auto* track = new AnimTrack(&presetScene, "track", AnimTrackType::Object);
        const int result = readScenePreset(file, *cam, *times, *track);
        if (result != 0) return fail(result);
        if (camera != nullptr) {
            camera->copyCameraFrom(*cam);
            camera->setClip(clipNear, clipFar);
        }
        applyPreset(*track);
    }
    refreshTracks(static_cast<TimelineRowControl*>(nullptr));
    if (TimelineRowControl* again = getTrackControl(rowIndex)) selectRow(again, true, false, true);
    host().refreshPanel(AnimPanel::Preview3D);
    host().refreshPanel(AnimPanel::AnimationTimeline);
    host().refreshPanel(AnimPanel::AnimationControls);
    host().showTimelineFrame();
    if (timeline != nullptr) {
        timeline->refreshSegmentLabels();
        timeline->redrawRows();
    }
    if (keptView) host().setKeepCameraView(true);
    return 0;
}

int VividTrackManager::applyPreset(AnimTrack& preset) {
    int rowIndex = -1;
    TimelineRowControl* row = findSelectedTrackControl(&rowIndex);
    if (row == nullptr || row->track() == nullptr) return 0;
    applyPresetTrack(*row->track(), preset, getCurrentFrame(), [&](const char* question) {
        const int answer = uiHooks().askUser(question, "Clear", "Scale", "Cancel");
        // "Clear" shows the row's first pose before its segments go.
        if (answer == kOverlapClear) showPoseAtFrame(row, 0);
        return answer;
    });
    row->rebuildSegments();
    for (int j = 0; j < row->segmentControlCount(); ++j)
        if (TimelineSegmentControl* c = row->segmentControl(j)) c->setSelected(false);
    host().refreshPanel(AnimPanel::AnimationControls);
    return 0;
}
