// The timeline panel's track menu and track commands: adding camera and
// warp tracks, moving objects to tracks, resetting, deleting, duplicating,
// selecting and flipping, adding poses and transitions, setting the
// starting position, reversing arches, converting tracks and setting the
// warp target. Each checks what the user must do first, records its undo
// step and then drives the animation controller.
#include <algorithm>
#include <string>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_track_segment.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "animation/track_timeline.h"
#include "core/matrix4x4.h"
#include "document/camera_manager.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "scene/model/warp_instance.h"
#include "scene/undo/undo_recording.h"
#include "text/text_block.h"
#include "text/text_members.h"
#include "toolkit/alert.h"
#include "toolkit/menu.h"
#include "toolkit/question_dialog.h"
#include "toolkit/timeline.h"
#include "ui/animation/anim_control_panel.h"
#include "ui/animation/anim_timeline_panel.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/ui_strings.h"

namespace {

// Builds the timeline's track menu and carries out the track commands, along with the pose,
// transition, starting-position, arch, convert and warp-target commands. trackMenuCommand
// dispatches menu ids. It ends every item except the object moves with trackMenuEnding, which
// refreshes the tracks, the current frame and the dependent panels. Many commands record an undo
// step through recordTracksUndo before changing anything, adding the current camera where a camera
// track is involved, and then call the track manager. Row lookups go through trackOfRow and
// isType, so a missing row or track never matches.
AnimTrack* trackOfRow(VividTrackManager* t, int row) {
    TimelineRowControl* control = t->getTrackControl(row);
    return control != nullptr ? control->track() : nullptr;
}

// A null track matches no type, so callers need not check rows that lack a track.
bool isType(const AnimTrack* track, AnimTrackType type) {
    return track != nullptr && track->trackType() == type;
}

}  // namespace

void VividAnimTimelinePanel::recordTracksUndo(bool withCamera) {
    VividTrackManager* t = tracks();
    if (t == nullptr) return;
    // The tracks and their nodes form one undo step; withCamera adds the current camera, as the
    // camera-track commands ask.
    GrowArray<SceneMember*> members(0, 10);
    t->collectTracksAndNodes(members, false);
    if (withCamera && scenes()->cameraManager != nullptr) {
        if (Camera* camera = scenes()->cameraManager->currentCamera())
            members.append(reinterpret_cast<SceneMember*>(camera));
    }
    recordUndoForMembers(members, 0);
}

// --- The track menu ---

void VividAnimTimelinePanel::rebuildTrackMenu() {
    if (trackMenu == nullptr) return;
    trackMenu->clearItems();
    trackMenu->addItem(uiString(289), kTrackItemAddCamera);
    trackMenu->addItem("Add Warp Track", kTrackItemAddWarp);
    trackMenu->addItem(uiString(293), kTrackItemDuplicate);
    trackMenu->addItem(uiString(295), kTrackItemDelete);
    trackMenu->addSeparator();
    trackMenu->addItem(uiString(294), kTrackItemReset);
    // Both submenus are made anew on each rebuild. Ids carry the row index rather than the
    // position in the submenu, so kTrackItemMoveTo + i names row i even when rows of other types
    // are left out of the move list.
    moveObjectsMenu = new qvMenu(qvRect(10, 39, 140, 56), this, -1, false, true, nullptr);
    selectSegmentsMenu = new qvMenu(qvRect(10, 39, 140, 56), this, -1, false, true, nullptr);
    if (VividTrackManager* t = tracks()) {
        for (int i = 0; i < t->rowCount(); ++i) {
            AnimTrack* track = trackOfRow(t, i);
            if (track == nullptr) continue;
            if (isType(track, AnimTrackType::Object))
                moveObjectsMenu->addItem(track->trackNodeName(), kTrackItemMoveTo + i);
            // Every row that has a track goes into the select list, whatever its type.
            selectSegmentsMenu->addItem(track->trackNodeName(), kTrackItemSelectRow + i);
        }
    }
    moveObjectsMenu->addSeparator();
    moveObjectsMenu->addItem(uiString(292), kTrackItemNewObjectTrack);
    selectSegmentsMenu->addSeparator();
    selectSegmentsMenu->addItem(uiString(297), kTrackItemAllTracks);
    trackMenu->addSubmenu(uiString(291), moveObjectsMenu);
    trackMenu->addSubmenu(uiString(296), selectSegmentsMenu);
    trackMenu->addItem(uiString(298), kTrackItemFlip);
}

void VividAnimTimelinePanel::trackMenuEnding() {
    VividTrackManager* t = tracks();
    if (t == nullptr) return;
    t->refreshTracks(nullptr);
    setCurrentFrame(static_cast<int>(t->getCurrentFrame()), false);
    updateControls(0);
    // The track layers and the object list are refreshed only when the object list panel exists;
    // the preview, object and animation panels are always refreshed.
    if (panelLink().hasPanel(kPanelObjectList)) {
        t->host().refreshTrackLayers();
        panelLink().updateControls(kPanelObjectList, 0);
    }
    refreshPanel(kPanel3DPreview, 0);
    refreshPanel(kPanelObjectControls, 0);
    refreshPanel(kPanelAnimationControls, 0);
}

void VividAnimTimelinePanel::trackMenuCommand(int item) {
    VividTrackManager* t = tracks();
    SceneX* s = scene();
    if (t == nullptr || s == nullptr) return;
    // Ids from kTrackItemMoveTo up to, but not including, kTrackItemSelectRow name a target row,
    // and the new-object-track item passes -1.
    if (item == kTrackItemNewObjectTrack ||
        (item >= kTrackItemMoveTo && item < kTrackItemSelectRow)) {
        // The refusals of these two return without the common ending.
        moveObjectsToTrack(item == kTrackItemNewObjectTrack ? -1 : item - kTrackItemMoveTo);
        return;
    }
    switch (item) {
        case kTrackItemAddCamera:
            addCameraTrack();
            break;
        case kTrackItemAddWarp:
            addWarpTrack();
            break;
        case kTrackItemDuplicate:
            t->duplicateSelectedTrack();
            break;
        case kTrackItemReset:
            recordTracksUndo(false);
            t->clearSegmentsOfRows(nullptr);
            break;
        case kTrackItemDelete:
            // Deleting records the scene's content rather than only tracks and nodes, then
            // refreshes the layers, the rows and the object selection.
            recordUndoContentAlternate(*s, true);
            t->deleteSelectedTracks(nullptr, false, true);
            t->host().refreshTrackLayers();
            refreshTrackRows();
            if (scenes()->objectManager != nullptr)
                scenes()->objectManager->refreshSelection(false);
            break;
        case kTrackItemAllTracks:
            recordTracksUndo(false);
            t->selectTrackRows(-1, true);
            break;
        case kTrackItemFlip:
            recordTracksUndo(false);
            t->flipSelectedSegments();
            break;
        default:
            // Row-selection ids occupy a band of 1000 above kTrackItemSelectRow; any other unknown
            // id does nothing but still reaches trackMenuEnding.
            if (item >= kTrackItemSelectRow && item < kTrackItemSelectRow + 1000) {
                recordTracksUndo(false);
                t->selectTrackRows(item - kTrackItemSelectRow, true);
            }
            break;
    }
    trackMenuEnding();
}

void VividAnimTimelinePanel::addCameraTrack() {
    VividTrackManager* t = tracks();
    // Only tracks count: the current camera that the undo step lists is no
    // track.
    if (t->getCameraTrack() != nullptr) {
        showAlert("\rOnly one camera track is allowed.", this);
        return;
    }
    // The undo step includes the current camera, and the new track receives the scene's first
    // camera, or no member when there is none.
    recordTracksUndo(true);
    GrowArray<SceneMember*> cameras(0, 10);
    if (Camera* camera = scenes()->firstCamera())
        cameras.append(reinterpret_cast<SceneMember*>(camera));
    t->createTrack("Camera Track", cameras, AnimTrackType::Camera, true, true, true, 0, true, -1);
}

void VividAnimTimelinePanel::addWarpTrack() {
    VividTrackManager* t = tracks();
    // The scan stops at the first row with a selection, so lastObject is the last object track at
    // or above it.
    int lastObject = -1, firstSelected = -1;
    for (int i = 0; i < t->rowCount(); ++i) {
        TimelineRowControl* row = t->getTrackControl(i);
        if (row == nullptr) continue;
        if (isType(row->track(), AnimTrackType::Object)) lastObject = i;
        if (row->hasSelection()) {
            firstSelected = i;
            break;
        }
    }
    if (firstSelected < 0 || lastObject < 0) {
        showAlert(
            "\rWarp Tracks are added to Object Tracks.\r\rSelect an Object Track and try again.",
            this);
        return;
    }
    // When the selected row is itself that object track, the new warp track goes below any warp
    // tracks already under it, so rows [object, warp, warp] with row 0 selected give 2. A selected
    // row further down takes the new track directly after itself.
    int after = firstSelected;
    if (firstSelected == lastObject) {
        while (isType(trackOfRow(t, after + 1), AnimTrackType::Warp)) ++after;
    }
    recordTracksUndo(false);
    GrowArray<SceneMember*> none(0, 10);
    t->createTrack("Warp Track.1", none, AnimTrackType::Warp, true, true, true, 0, false, after);
    // The new track's target is set at once through the warp-target command.
    sendCommand(kTimelineWarpTarget, 0, kEventOther);
}

void VividAnimTimelinePanel::moveObjectsToTrack(int target) {
    VividTrackManager* t = tracks();
    SceneX* s = scene();
    // The selected objects below the top level whose parent is not selected.
    GrowArray<SceneMember*> handles(0, 10);
    for (int i = 0; i < s->selectionCount(); ++i) {
        auto* node = dynamic_cast<DAGNode*>(s->selectedAt(i));
        // Top-level nodes and children of selected parents are skipped, and each node is listed
        // once.
        if (node == nullptr || isTopLevel(node)) continue;
        DAGNode* parent = node->parent();
        if (parent != nullptr && s->isSelected(parent)) continue;
        bool listed = false;
        for (SceneMember* h : handles) listed = listed || h == node;
        if (!listed) handles.append(node);
    }
    if (handles.count == 0) {
        showAlert("\rFirst select some (non-track) objects, then use this command.", this);
        return;
    }
    for (SceneMember* member : handles) {
        TextBlock* block = nullptr;
        // A text character may move only with its text object: if that object exists and is
        // unselected, the command is refused before any undo step.
        if (!isTextCharacterObject(member, &block) || block == nullptr) continue;
        Object* text = s->findObject(block->displayName(false).c_str());
        if (text != nullptr && !s->isSelected(text)) {
            showAlert("\rIndividual text objects cannot be moved to other tracks.", this);
            return;
        }
    }
    // objects is a copy sorted by track order for adding, while handles keeps the selection order
    // for removal and reselection.
    recordUndoContent(*s, true);
    GrowArray<SceneMember*> objects(0, 10);
    for (SceneMember* m : handles) objects.append(m);
    t->sortMembersByTrackOrder(objects);
    s->clearSelection(false);
    // A target of -1 stands for a new object track and skips the conversion; a refused conversion
    // ends with trackMenuEnding.
    if (target >= 0 && !t->convertTrackIfNeeded(target)) {
        trackMenuEnding();
        return;
    }
    // The objects are added to the target only when removeTrack succeeds, after which segments are
    // relinked and tracks left empty are removed.
    if (t->removeTrack(target, handles, true)) {
        t->addObjectsToTrack(target, objects, nullptr, true, true);
        t->relinkAllSegments();
        t->removeEmptyTracks(false);
    }
    // The selection was cleared above, so toggling each handle selects it again.
    for (SceneMember* m : handles) s->toggleSelection(m, 0);
    trackMenuEnding();
}

// --- Poses and transitions ---

void VividAnimTimelinePanel::addPose(int v) {
    VividTrackManager* t = tracks();
    qvTimeline* r = ruler();
    // A value of -12345 is ignored, and 0 and 5 record an undo step. A value of 5 also skips the
    // playhead updates and, outside transitions, the label refresh, and any value but 0 passes
    // true to insertPose.
    if (t == nullptr || r == nullptr || v == -12345) return;
    if (v == 0 || v == 5) recordTracksUndo(false);
    int rowIndex = -1;
    TimelineRowControl* row = t->findSelectedTrackControl(&rowIndex);
    if (row == nullptr || row->track() == nullptr) {
        showAlert("\rFirst select a track, then use this command.", this);
        return;
    }
    AnimTrack* track = row->track();
    const bool camera = isType(track, AnimTrackType::Camera);
    const bool object = isType(track, AnimTrackType::Object);
    const double fps = t->getFramesPerSecond();
    const int frame = r->currentFrame();
    // A camera pose ends on its own frame, while an object pose lasts about one second. At 30 fps
    // from frame 10, 10 + 30 + 0.5 - 1 truncates to 39, giving frames 10 to 39, and with
    // clampToRange the end stays below the track's last frame.
    int e = camera ? frame : static_cast<int>(frame + fps + 0.5 - 1.0);
    if (t->clampToRange && e > t->getFrameEnd() - 1) e = t->getFrameEnd() - 1;

    int sIndex = -1;
    AnimTrackSegment* s = track->findSegment(frame - 1, true, &sIndex);
    // s is looked up from the frame before the playhead and covers the playhead when its range
    // includes it; a covering pose refuses the command, while a covering transition is split
    // below.
    const bool covers = s != nullptr && s->startFrame() <= frame && frame <= s->endFrame();
    if (covers && !s->isTransition()) {
        showAlert("\rYou cannot place a pose here.", this);
        if (v != 5) setCurrentFrame(r->currentFrame(), false);
        return;
    }
    // The first pose from the frame after s (after e without s) onwards.
    int next = -1;
    int from = (s != nullptr ? s->endFrame() : e) + 1;
    // Transitions are stepped over by searching again from the frame after each one's end, and
    // next stays -1 when no pose follows.
    for (;;) {
        int index = -1;
        AnimTrackSegment* found = track->findSegment(from, false, &index);
        if (found == nullptr) break;
        if (!found->isTransition()) {
            next = index;
            break;
        }
        from = found->endFrame() + 1;
    }

    if (covers) {
        // The pose goes into the transition s, which then starts after e.
        const int oldStart = s->startFrame(), oldLast = s->endFrame();
        // Inside a transition an object pose reaches fps + 1 frames past the playhead and any
        // other pose one frame, both cut at the transition's last frame; at 30 fps from frame 10
        // in a transition ending at 100, e is 41.
        if (object)
            e = oldLast < frame + fps + 1 ? oldLast : static_cast<int>(frame + fps + 1);
        else
            e = frame + 1 > oldLast ? oldLast : frame + 1;
        TimelineSegmentControl* control = t->getSegmentControl(row, sIndex);
        if (control != nullptr) {
            SegmentDragState& drag = control->dragState();
            drag.preDragStart = oldStart;
            drag.preDragEnd = frame - 1;
            // The rest of the transition follows the pose's last frame (none
            // is left when the pose reaches the transition's end).
            drag.draggedStart = e + 1;
            drag.draggedEnd = oldLast;
            // setFrames takes a start and a frame count, so the example's transition becomes
            // frames 42 to 100, 59 frames; commitSegmentDrag applies it with the ranges set above.
            s->setFrames(e + 1, oldLast - e);
            t->commitSegmentDrag(row, control, false);
        }
        setCurrentFrame(frame, false);
        // insertPose returning -1 is reported to the user.
        if (t->insertPose(row, frame, e, next, v != 0) == -1)
            showAlert("\rYou cannot place a pose here.", this);
        t->rebuildTimelineRows();
        t->normalizeSegments();
        t->refreshSegmentLabels(nullptr);
        t->refreshTracks(t->getTrackControl(rowIndex));
    } else {
        // Outside a transition the pose is inserted without checking the result.
        t->insertPose(row, frame, e, next, v != 0);
        t->rebuildTimelineRows();
        t->normalizeSegments();
        if (v != 5) t->refreshSegmentLabels(nullptr);
    }
    if (v != 5) setCurrentFrame(r->currentFrame(), false);
}

void VividAnimTimelinePanel::addTransitionInGap() {
    VividTrackManager* t = tracks();
    if (t == nullptr) return;
    // With no selected track, the alert appears only when nothing in the scene is selected.
    TimelineRowControl* row = t->findSelectedTrackControl(nullptr);
    if (row == nullptr || row->track() == nullptr) {
        if (scene() != nullptr && scene()->selectionCount() == 0)
            showAlert("\rFirst select a track, then use this command.", this);
        return;
    }
    const int frame = static_cast<int>(t->getCurrentFrame());
    // A transition is added only when segments are found both before the playhead and from it
    // onwards, filling the frames between them; one ending at 39 and one starting at 60 give
    // frames 40 to 59.
    AnimTrackSegment* before = row->track()->findSegment(frame - 1, true, nullptr);
    AnimTrackSegment* after = row->track()->findSegment(frame, false, nullptr);
    if (before != nullptr && after != nullptr)
        t->insertTransitionBetween(row, before->endFrame() + 1, after->startFrame() - 1, 0, before);
}

void VividAnimTimelinePanel::setAsStartingPosition() {
    VividTrackManager* t = tracks();
    qvTimeline* r = ruler();
    if (t == nullptr) return;
    // The undo step is recorded before the checks, so a refusal still leaves one behind.
    recordTracksUndo(false);
    int rowIndex = -1, index = -1;
    // Without a selected segment, the command falls back to row 0 and segment 0 when there is a
    // single object segment.
    if (!t->findPrimarySelectedSegment(&rowIndex, &index)) {
        if (t->singleObjectSegment() == nullptr) {
            showAlert("\rPlease select a Pose and try again.", this);
            return;
        }
        rowIndex = 0;
        index = 0;
    }
    TimelineRowControl* row = t->getTrackControl(rowIndex);
    TimelineSegmentControl* control = index >= 0 ? t->getSegmentControl(row, index) : nullptr;
    auto* pose = control != nullptr ? dynamic_cast<AnimPose*>(control->segment()) : nullptr;
    if (pose == nullptr) {
        showAlert("\rPlease select a Pose and try again.", this);
        return;
    }
    // The objects' present placement becomes the pose's start, untweaked.
    GrowArray<SceneMember*> objects(0, 10);
    // The objects are collected at the pose's start frame and captured into it, then the pose's
    // settings, action and element transforms are reset.
    row->track()->collectObjects(objects, pose->startFrame(), false);
    pose->captureObjects(objects);
    pose->resetSettings();
    pose->action().reset();
    pose->resetElementTransforms();
    // The animation controls panel, when present, reloads its controls from the pose.
    if (auto* controls =
            dynamic_cast<VividAnimControlPanel*>(timelinePanelOfSlot(kPanelAnimationControls)))
        controls->loadPoseControls(pose);
    t->rebuildRowOfControl(row, index);
    // The frame comes from the ruler when there is one, otherwise from the manager, and is set on
    // both the panel and the manager.
    const int frame = r != nullptr ? r->currentFrame() : static_cast<int>(t->getCurrentFrame());
    setCurrentFrame(frame, true);
    t->setCurrentFrame(frame, true, 0, true);
    refreshPanel(kPanel3DPreview, 1);
}

void VividAnimTimelinePanel::reverseArchDirection() {
    VividTrackManager* t = tracks();
    SceneX* s = scene();
    if (t == nullptr || s == nullptr) return;
    recordTracksUndo(false);
    int rowIndex = -1, index = -1;
    bool toggled = false;
    TimelineRowControl* row = nullptr;
    // Only a primary selected segment that is a transition, with objects selected, is toggled, and
    // toggleReverseArch's result from the scene selection decides success; every other case ends
    // in the alert.
    if (s->selectionCount() > 0 && t->findPrimarySelectedSegment(&rowIndex, &index) && index >= 0) {
        row = t->getTrackControl(rowIndex);
        TimelineSegmentControl* control = t->getSegmentControl(row, index);
        auto* transition =
            control != nullptr ? dynamic_cast<AnimTransition*>(control->segment()) : nullptr;
        if (transition != nullptr) {
            GrowArray<SceneMember*> selection(0, 10);
            for (int i = 0; i < s->selectionCount(); ++i) selection.append(s->selectedAt(i));
            toggled = transition->toggleReverseArch(selection);
        }
    }
    if (!toggled) {
        showAlert("\rPlease select a Transition and some objects associated with that Transition.",
                  this);
        return;
    }
    t->rebuildRowOfControl(row, index);
    if (qvTimeline* r = ruler()) setCurrentFrame(r->currentFrame(), true);
    refreshPanel(kPanel3DPreview, 1);
}

void VividAnimTimelinePanel::convertTrack() {
    VividTrackManager* t = tracks();
    if (t == nullptr) return;
    const int i = t->firstSelectedRowIndex(true);
    if (i < 0) {
        showAlert("\rPlease select an object track first.", this);
        return;
    }
    // No undo step is recorded here, and the dialog states that the change cannot be undone; only
    // an answer of 1 continues.
    if (askUser(this, "\rAre you sure you want to convert this track?\rThis cannot be undone.",
                "Yes", "Cancel", nullptr, 0, "") != 1)
        return;
    TimelineRowControl* row = t->getTrackControl(i);
    // A missing row passes a null track to resetSegmentsOfTrack.
    t->resetSegmentsOfTrack(row != nullptr ? row->track() : nullptr);
    t->refreshSegmentLabels(row);
    refreshPanel(kPanelAnimationControls, 0);
    setCurrentFrame(static_cast<int>(t->getCurrentFrame()), false);
}

void VividAnimTimelinePanel::setWarpTarget() {
    VividTrackManager* t = tracks();
    if (t == nullptr) return;
    // Nothing happens unless the selected row is a warp track with a warp instance and has an
    // object track above it; the nearest object track above is used.
    const int i = t->firstSelectedRowIndex(false);
    if (i < 0) return;
    AnimTrack* track = trackOfRow(t, i);
    WarpInstance* warp = track != nullptr ? track->warpInstance() : nullptr;
    AnimTrack* objectTrack = nullptr;
    for (int k = i - 1; k >= 0 && objectTrack == nullptr; --k) {
        AnimTrack* above = trackOfRow(t, k);
        if (isType(above, AnimTrackType::Object)) objectTrack = above;
    }
    if (!isType(track, AnimTrackType::Warp) || warp == nullptr || objectTrack == nullptr) return;
    const double current = t->getCurrentFrame();
    // The manager is moved to the current frame before the object track's placement there is read,
    // and again afterwards with true as its last argument.
    t->setCurrentFrame(current, true, 0, false);
    const Matrix4x4 target = objectTrack->groupPlacementAt(current);
    Matrix4x4 inverse;
    invertMatrix(inverse, target);
    // The target frame, the placement and its inverse are stored in the track's warp instance and
    // in the instance of every segment that has one, so all of them share the same target.
    auto place = [&](WarpInstance* w) {
        w->targetFrame = current;
        w->targetMatrix = target;
        w->targetInverse = inverse;
    };
    place(warp);
    for (AnimTrackSegment* s : track->segments()) {
        if (WarpInstance* w = s->getWarpInstance()) place(w);
    }
    t->refreshTracks(nullptr);
    t->setCurrentFrame(current, true, 0, true);
    updateControls(0);
}
