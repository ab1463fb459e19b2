// Keeping the timeline's rows well formed (poses and transitions alternate
// without gaps), deleting, flipping and resetting segments, and the track
// rebuild that every edit ends with, with the storing of moved objects into
// the poses at the current frame.
//
// Products of matrices are written with points as row vectors: a·b applies
// a first (multiplyMatrices(out, a, b)).
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_track_segment.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "animation/track_timeline.h"
#include "core/ui_hooks.h"
#include "render/scene/camera.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "text/text_block.h"

namespace {

constexpr int kCreatePoseCommand = 10049;
constexpr int kCreateTransitionCommand = 10050;

// Returns the segment behind control i of a row, or null when the row is null, the index has no
// control, or the control holds no segment. The loops below stop at the first null, so they see
// the row as it is after each edit.
AnimTrackSegment* segmentOf(TimelineRowControl* row, int i) {
    TimelineSegmentControl* c = row != nullptr ? row->segmentControl(i) : nullptr;
    return c != nullptr ? c->segment() : nullptr;
}

// Frames are read as inclusive ranges: a segment ending at 29 touches one starting at 30, not one
// starting at 31. Neither argument may be null.
bool touches(const AnimTrackSegment* first, const AnimTrackSegment* second) {
    return second->startFrame() == first->endFrame() + 1;
}

// Members that are not DAG nodes count as unplaced and give the identity, so callers can multiply
// by the result without checking the member's kind.
Matrix4x4 worldOf(SceneMember* member) {
    Matrix4x4 m;
    setIdentity(m);
    if (auto* node = dynamic_cast<DAGNode*>(member)) m = node->worldMatrix();
    return m;
}

}  // namespace

// --- Normalising ---

bool VividTrackManager::normalizeSegments() {
    // The row is made well formed in three passes: poses separated by a gap get a transition,
    // misplaced transitions are removed, merged or pinned, and transitions left at the end of the
    // row are dropped.
    if (timeline == nullptr) return false;
    AnimGlobals* time = globals();
    // Each bridge moves the time marker to place the new transition, so the frame is kept here and
    // put back at the end.
    const int remembered = static_cast<int>(getCurrentFrame());
    bool changed = false;
    // Asks the timeline panel for a transition after the pose first.
    auto bridge = [&](TimelineRowControl* row, const AnimTrackSegment* first) {
        // The transition command acts on the selected row at the current frame, so the row is
        // selected and the marker set to the frame after the pose ends: a pose ending at 29 puts
        // the marker on 30.
        selectRow(row, true, false, false);
        if (time != nullptr) time->setCurrentFrame(first->endFrame() + 1);
        host().sendTimelineCommand(kCreateTransitionCommand, 1, 21);
        changed = true;
    };
    for (int r = 0; r < timeline->rowCount(); ++r) {
        TimelineRowControl* row = timeline->row(r);
        if (row == nullptr) continue;
        // Gaps between poses.
        for (int j = 1; segmentOf(row, j - 1) != nullptr; ++j) {
            AnimTrackSegment* a = segmentOf(row, j - 1);
            AnimTrackSegment* b = segmentOf(row, j);
            // Only two poses with a gap between them get a bridge here; a pose next to a
            // transition is left to the pass below.
            if (b != nullptr && !a->isTransition() && !b->isTransition() && !touches(a, b))
                bridge(row, a);
        }
        // Transitions.
        bool poseSeen = false;
        for (int i = 0; segmentOf(row, i) != nullptr; ++i) {
            AnimTrackSegment* s = segmentOf(row, i);
            AnimTrackSegment* next = segmentOf(row, i + 1);
            if (s->isTransition()) {
                // A transition is removed when no pose comes before it, when it is last in the
                // row, or when it has no frames. Decrementing i makes the loop look again at the
                // index, which now holds the following segment.
                if (!poseSeen || next == nullptr || s->frameCount() <= 0) {
                    row->removeSegment(i);
                    changed = true;
                    --i;
                } else {
                    // A transition that stays has its end moved to the next segment's start frame.
                    // This does not set changed.
                    row->moveSegmentEnd(i, next->startFrame());
                }
                continue;
            }
            poseSeen = true;
            if (next == nullptr) continue;
            if (!next->isTransition()) {
                if (!touches(s, next)) bridge(row, s);
                continue;
            }
            // A pose followed by two transitions: the second one's range is removed and the first
            // is stretched past its end. If the second covered 40 to 49, the first now ends at 50.
            AnimTrackSegment* after = segmentOf(row, i + 2);
            if (after != nullptr && after->isTransition()) {
                int end = after->endFrame();
                row->removeSegmentsInRange(after->startFrame(), end);
                row->moveSegmentEnd(i + 1, end + 1);
                changed = true;
            }
            // The removal can shift the controls, so the segment after the pose is read again. Its
            // start is then pinned to the frame after the pose: a pose ending at 29 makes the
            // transition start at 30.
            next = segmentOf(row, i + 1);
            if (next != nullptr && next->startFrame() != s->endFrame() + 1)
                row->moveSegmentStart(i + 1, s->endFrame() + 1);
        }
        // Trailing transitions.
        for (int i = row->segmentControlCount() - 1; i >= 0; i = row->segmentControlCount() - 1) {
            // The loop always looks at the current last control, since each removal shortens the
            // row. It stops at the first pose or at an empty row.
            AnimTrackSegment* s = segmentOf(row, i);
            if (s == nullptr || !s->isTransition()) break;
            int count = row->segmentControlCount();
            row->removeSegmentsInRange(s->startFrame(), s->endFrame());
            // A transition of no frames starts inside no range: remove it itself.
            if (row->segmentControlCount() == count) row->removeSegment(i);
            changed = true;
        }
    }
    if (time != nullptr) time->setCurrentFrame(remembered);
    // The result is true only when a bridge was requested or a segment was removed or merged.
    // Moving a transition's start or end alone leaves it false.
    return changed;
}

// The first pass refuses the whole deletion, with nothing removed, when any row's selection is a
// single transition. first < 0 means the row has no selection.
int VividTrackManager::deleteSelectedSegments(bool addPoseFlag) {
    if (timeline == nullptr) return 0;
    for (int r = 0; r < timeline->rowCount(); ++r) {
        TimelineRowControl* row = timeline->row(r);
        int first = firstSelectedSegment(row);
        if (first < 0 || first != lastSelectedSegment(row)) continue;
        if (segmentOf(row, first)->isTransition()) {
            char text[512];
            // snprintf cuts a long track name short so the text fits the 512-byte buffer.
            std::snprintf(text, sizeof text,
                          "\rBefore deleting, you must select more than just a transition in "
                          "track: %s",
                          row->track()->trackNodeName());
            showAlert(text);
            return 0;
        }
    }
    for (int r = 0; r < timeline->rowCount(); ++r) {
        TimelineRowControl* row = timeline->row(r);
        int first = firstSelectedSegment(row);
        if (first < 0) continue;
        // Before removing, each row shows the pose at the start frame of its first selected
        // segment.
        showPoseAtFrame(row, segmentOf(row, first)->startFrame());
        row->removeSelectedSegments();
    }
    // Normalising removes transitions that lost a neighbouring pose and bridges gaps the deletion
    // opened.
    normalizeSegments();
    for (int r = 0; r < timeline->rowCount(); ++r) {
        TimelineRowControl* row = timeline->row(r);
        // A row left with no segments gets a new pose through the timeline command. addPoseFlag
        // only changes the second argument, from 1 to 5.
        if (row == nullptr || row->segmentControlCount() > 0) continue;
        selectRow(row, true, false, false);
        host().sendTimelineCommand(kCreatePoseCommand, addPoseFlag ? 5 : 1, 21);
    }
    host().showTimelineFrame();
    host().refreshPanel(AnimPanel::AnimationControls);
    refreshSegmentLabels(nullptr);
    // The result is 0 whether the deletion ran or was refused.
    return 0;
}

int VividTrackManager::clearSegmentsOfRows(TimelineRowControl* given) {
    if (timeline == nullptr) return 0;
    // The rows are gathered first because selecting a row below changes which rows have a
    // selection. Scanning while deleting would then pick up the wrong rows.
    std::vector<TimelineRowControl*> marked;
    for (int r = 0; r < timeline->rowCount(); ++r) {
        TimelineRowControl* row = timeline->row(r);
        if (given != nullptr ? row == given : (row != nullptr && row->hasSelection()))
            marked.push_back(row);
    }
    for (TimelineRowControl* row : marked) {
        // A row no longer found by its index is skipped. Each marked row is selected and then
        // passed to deleteSelectedSegments without the pose flag.
        int index = indexOfRow(row);
        if (index < 0) continue;
        selectTrackRows(index, true);
        deleteSelectedSegments(false);
    }
    host().refreshPanel(AnimPanel::AnimationControls);
    refreshSegmentLabels(nullptr);
    return 0;
}

int VividTrackManager::flipSelectedSegments() {
    if (timeline == nullptr) return 0;
    for (int r = 0; r < timeline->rowCount(); ++r) {
        TimelineRowControl* row = timeline->row(r);
        int first = firstSelectedSegment(row);
        if (first < 0) continue;
        int last = lastSelectedSegment(row);
        // A row's selection can be flipped only if it spans more than one segment and starts and
        // ends with the same kind. Otherwise an alert is shown and -1 is returned, with no row
        // changed.
        if (first == last ||
            segmentOf(row, first)->isTransition() != segmentOf(row, last)->isTransition()) {
            showAlert(
                "\rThe selected segments cannot be flipped.\r\rMake sure that the selection "
                "starts and ends with segments of the same type.");
            return -1;
        }
    }
    for (int r = 0; r < timeline->rowCount(); ++r) {
        TimelineRowControl* row = timeline->row(r);
        int first = firstSelectedSegment(row);
        int last = lastSelectedSegment(row);
        if (first < 0 || first == last) continue;
        AnimTrack* t = row->track();
        int start = t->segment(first)->startFrame();
        t->reverseSegments(first, last);
        // After reversing, the segments are laid out again from the old start frame. Each keeps
        // its frame count and starts on the frame after the one before it ends. Segments of 10 and
        // 5 frames starting at 10 come back with the 5-frame one at 10 and the 10-frame one right
        // after it.
        for (int i = first; i <= last; ++i) {
            AnimTrackSegment* s = t->segment(i);
            s->setFrames(start, s->frameCount());
            start = s->endFrame() + 1;
        }
        // The row's controls are rebuilt from the reordered track before the track is rebuilt and
        // the labels and rows are redrawn.
        row->rebuildSegments();
        refreshTracks(row);
        row->refreshSegmentLabels();
        timeline->redrawRows();
    }
    return 0;
}

int VividTrackManager::resetSegmentsOfTrack(AnimTrack* track) {
    if (timeline == nullptr) return 0;
    for (int r = 0; r < timeline->rowCount(); ++r) {
        TimelineRowControl* row = timeline->row(r);
        // A null track resets every row. Rows of other tracks are skipped.
        if (row == nullptr || (track != nullptr && row->track() != track)) continue;
        // Old-format segments move their extruded objects' origins into the
        // records and become current, so the track is converted once; the
        // poses put the extruded objects back where they start.
        for (AnimTrackSegment* s : row->track()->segments()) {
            s->upgradeLegacyOrigins();
            if (s->isTransition()) continue;
            // Only poses have their element transforms and elements reset; transitions are just
            // upgraded.
            s->resetElementTransforms();
            s->resetElements();
        }
    }
    // Positions are then stored for objects, without the camera. A refusal message is allowed, and
    // every track is rebuilt afterwards.
    storeCurrentPositions(false, true, false, nullptr, 0, true);
    refreshTracks(nullptr);
    return 0;
}

// An index with no row returns 0. Otherwise selectRow's result is passed back.
int VividTrackManager::selectRowAt(int index) {
    TimelineRowControl* row = getTrackControl(index);
    if (row == nullptr) return 0;
    return selectRow(row, true, false, false);
}

// --- Rebuilding ---

int VividTrackManager::rebuildTrack(AnimTrack* track, int changed) {
    if (track == nullptr) return -1;
    // Parenting can run in a circle (a segment of A parented to an object of
    // B and one of B to an object of A): within one top-level call each
    // track is rebuilt once.
    const bool topLevel = rebuildDepth_ == 0;
    if (topLevel) rebuilt_.clear();
    // A track already in the set was rebuilt earlier in this top-level call and returns 0 at once.
    // This return comes before the depth is raised, so the depth stays balanced.
    if (!rebuilt_.insert(track).second) return 0;
    ++rebuildDepth_;
    std::vector<AnimTrack*> dependents;
    // The tracks whose segments depend on this one are gathered now and rebuilt after it.
    for (int i = 0; i < trackCount(); ++i)
        if (AnimTrack* t = getTrack(i); t != nullptr && t != track && t->dependsOnTrack(*track))
            dependents.push_back(t);
    // Setting frames below poses the scene, so the marker is put back before returning.
    const double remembered = getCurrentFrame();

    // m is carried from segment to segment while the parent stays the same. anchor is the first
    // segment of the current run of one parent.
    Matrix4x4 m;
    setIdentity(m);
    AnimTrackSegment* anchor = nullptr;
    for (int i = 0; i < track->segmentCount(); ++i) {
        AnimTrackSegment* s = track->segment(i);
        SceneMember* parent = s->parentNode();
        AnimTrackSegment* previous = i > 0 ? track->segment(i - 1) : nullptr;
        if (i == 0) {
            anchor = s;
            m = s->parentMatrix();
        }
        // A matrix whose first element is 0 was never computed.
        if (m[0] == 0.0) {
            if (parent != nullptr) {
                // The parent's own track is refreshed and evaluated at the anchor's start frame,
                // so its world matrix is read at that frame.
                if (AnimTrack* parentTrack = findTrackOfObject(parent, nullptr)) {
                    parentTrack->refreshSegments(-1);
                    parentTrack->evaluateAtTime(anchor->startFrame(), 0, 0, false, false);
                }
                m = worldOf(parent);
            } else {
                setIdentity(m);
            }
        }
        // For the first segment, or one whose parent is the same as the previous segment's, the
        // running matrix is stored as is.
        if (i == 0 || parent == previous->parentNode()) {
            s->setParentMatrix(m);
        } else {
            // At a change of parent, n applies three things in order: the new parent's world
            // matrix at this segment's start, then the inverse of the old parent's world at the
            // previous segment's end, then the previous segment's stored parent matrix. With no
            // old parent only the new world is used; with no new parent n stays the identity.
            anchor = s;
            Matrix4x4 a, n;
            setIdentity(a);
            setIdentity(n);
            if (parent != nullptr) {
                if (SceneMember* before = previous->parentNode()) {
                    // The scene is posed at the previous segment's end so that the old parent's
                    // world matrix is read at that frame.
                    setCurrentFrame(previous->endFrame(), true, 0, true);
                    Matrix4x4 inverse;
                    // A parent scaled to nothing has no inverse: the
                    // identity keeps every stored matrix finite.
                    if (invertMatrix(inverse, worldOf(before)) != 0) setIdentity(inverse);
                    multiplyMatrices(a, inverse, previous->parentMatrix());
                }
                setCurrentFrame(s->startFrame(), true, 0, true);
                multiplyMatrices(n, worldOf(parent), a);
            }
            s->setParentMatrix(n);
            m = n;
        }
        // Transitions that smooth their paths read the poses around them.
        auto* transition = dynamic_cast<AnimTransition*>(s);
        // The segment named by changed, and every auto-smoothing transition, is marked dirty so
        // that the refresh recomputes it.
        if (i == changed || (transition != nullptr && transition->doAutoSmooth)) s->setDirty(true);
    }
    if (simulationOn) track->markObjectsChanged();
    if (changed >= 0 && track->segment(changed) != nullptr) track->segment(changed)->setDirty(true);
    track->refreshSegments(-1);
    // Dependents are rebuilt with the depth still raised. The set then stops a track that depends
    // back on this one from being rebuilt twice.
    for (AnimTrack* t : dependents) rebuildTrack(t, -1);
    setCurrentFrame(remembered, true, 0, true);
    --rebuildDepth_;
    return 0;
}

int VividTrackManager::refreshTracks(TimelineRowControl* row) {
    SceneX* s = scene();
    if (s == nullptr) return 0;
    // The selection is kept as name handles and restored after the rebuild. A member whose name no
    // longer resolves is left unselected.
    std::vector<NameHandle> selection;
    for (int i = 0; i < s->selectionCount(); ++i)
        if (SceneMember* m = s->selectedAt(i)) selection.emplace_back(&s->nameTable(), m->name());
    // The rebuild poses the scene; a kept camera view survives it.
    auto* camera = dynamic_cast<Camera*>(s->cameraCount() > 0 ? s->cameraAt(0) : nullptr);
    const bool keepCamera = host().keepCameraView();
    if (keepCamera) host().storeInnerCameraState(camera);
    // For one row, only that track's segments are marked dirty and rebuilt. With a null row, every
    // track is marked, refreshed and rebuilt.
    if (row != nullptr) {
        if (AnimTrack* t = row->track()) {
            for (AnimTrackSegment* seg : t->segments()) seg->setDirty(true);
            rebuildTrack(t, -1);
        }
    } else {
        for (int i = 0; i < trackCount(); ++i) {
            AnimTrack* t = getTrack(i);
            if (t == nullptr) continue;
            for (AnimTrackSegment* seg : t->segments()) seg->setDirty(true);
            t->refreshSegments(-1);
            rebuildTrack(t, -1);
        }
    }
    if (keepCamera) host().applyInnerCameraState(camera);
    s->clearSelection(false);
    for (const NameHandle& h : selection)
        if (SceneMember* m = memberOf(h)) s->addToSelection(m, 0, false, false);
    return 0;
}

int VividTrackManager::refreshTrackOfObject(SceneMember* object) {
    return refreshTracks(findRowOfObject(object, nullptr));
}

int VividTrackManager::updateObjectInTrack(SceneMember* object, int changeKind) {
    TimelineRowControl* row = findRowOfObject(object, nullptr);
    AnimTrack* t = row != nullptr ? row->track() : nullptr;
    // The result is -1 when the object has no track. Otherwise it is rebuildTrack's result.
    if (t == nullptr) return -1;
    // With Shift held the change reaches every segment of the track.
    t->updateObject(object, host().isShiftDown() ? -1.0 : getCurrentFrame(), changeKind);
    return rebuildTrack(t, -1);
}

void VividTrackManager::removeObjectAtCurrentFrame(SceneMember* object) {
    TimelineRowControl* row = findRowOfObject(object, nullptr);
    if (row == nullptr || row->track() == nullptr) return;
    // The object is removed from the track at the current frame, and then only its row is rebuilt.
    row->track()->removeObject(object, getCurrentFrame());
    refreshTracks(row);
}

void VividTrackManager::setObjectElementPosition(SceneMember* object, const Vector3D& position,
                                                 const GrowArray<SceneMember*>* members) {
    TimelineRowControl* row = findRowOfObject(object, nullptr);
    if (row == nullptr || row->track() == nullptr) return;
    // The position is set at the current frame, and then only the object's row is rebuilt.
    row->track()->setElementPosition(object, position, members, getCurrentFrame());
    refreshTracks(row);
}

int VividTrackManager::recenterTextBlockInTracks(const TextBlock& block) {
    SceneX* s = scene();
    if (s == nullptr) return -1;
    // The block's object is looked up by its display name. -1 means the object, or a row for it,
    // was not found.
    Object* blockObject = s->findObject(block.displayName(false).c_str());
    TimelineRowControl* blockRow = findRowOfObject(blockObject, nullptr);
    if (blockObject == nullptr || blockRow == nullptr) return -1;
    GrowArray<Object*> characters;
    block.collectCharObjects(characters);
    // Setting an element's position reads nothing a rebuild changes, so each
    // row is rebuilt once, after all its characters moved, rather than once
    // per character: a block of many characters on one track stays quick.
    std::vector<TimelineRowControl*> moved;
    for (Object* c : characters) {
        Box3D b = c->bounds(DetailLevel::Preview2D);
        // The centre is the midpoint of the preview bounds on each axis: an x range from 2 to 6
        // gives 4.
        Vector3D centre((b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2, (b.minZ + b.maxZ) / 2);
        TimelineRowControl* row = findRowOfObject(c, nullptr);
        if (row == nullptr || row->track() == nullptr) continue;
        row->track()->setElementPosition(c, centre, nullptr, getCurrentFrame());
        // The block's own row is left out of the list because it is rebuilt last, and its result
        // is returned.
        if (row != blockRow && std::find(moved.begin(), moved.end(), row) == moved.end())
            moved.push_back(row);
    }
    for (TimelineRowControl* row : moved) refreshTracks(row);
    return refreshTracks(blockRow);
}

// --- Storing positions ---

int VividTrackManager::storeCurrentPositions(bool storeCamera, bool storeObjects, bool allObjects,
                                             const GrowArray<SceneMember*>* objects, int index,
                                             bool refuseMessage) {
    // A pose takes its members' placements from the members themselves: no
    // caller hands over placements of its own, so index names none.
    (void)index;
    // While the camera view is kept, a store that includes the camera does nothing.
    if (storeCamera && host().keepCameraView()) return 0;
    // In set mode every pose at the current frame captures its placements instead.
    if (storeObjects && setMode) return storePosesAtCurrentFrame();
    SceneX* s = scene();
    if (s == nullptr) return 0;
    const double now = getCurrentFrame();
    const int frame = static_cast<int>(now);
    bool messageShown = false;
    std::vector<std::pair<AnimTrack*, int>> stored;
    for (int i = 0; i < trackCount(); ++i) {
        AnimTrack* t = getTrack(i);
        if (t == nullptr) continue;
        bool takesPart = false;
        // An object track takes part only when objects are stored and one of three holds: a given
        // object belongs to it, all objects are asked for, or a selected member is a group or
        // belongs to it. A camera track takes part only when the camera is stored, a light track
        // always does, and a warp track never does.
        switch (t->trackType()) {
            case AnimTrackType::Object:
                if (!storeObjects) break;
                if (objects != nullptr) {
                    for (SceneMember* m : *objects)
                        takesPart = takesPart || findTrackOfObject(m, nullptr) == t;
                } else if (allObjects) {
                    takesPart = true;
                } else {
                    for (int k = 0; k < s->selectionCount() && !takesPart; ++k) {
                        SceneMember* m = s->selectedAt(k);
                        if (m == nullptr) continue;
                        if (m->memberType() == MemberType::Group ||
                            findTrackOfObject(m, nullptr) == t)
                            takesPart = true;
                    }
                }
                break;
            case AnimTrackType::Camera:
                takesPart = storeCamera;
                break;
            case AnimTrackType::Warp:
                break;
            case AnimTrackType::Light:
                takesPart = true;
                break;
        }
        if (!takesPart) continue;
        int at = -1;
        // The segment is searched at the frame first, then by findSegment with true, then with
        // false. at receives its index for the rebuild.
        AnimTrackSegment* seg = t->segmentAtFrame(frame, &at);
        if (seg == nullptr) seg = t->findSegment(frame, true, &at);
        if (seg == nullptr) seg = t->findSegment(frame, false, &at);
        if (seg != nullptr && !seg->isTransition()) {
            const bool camera = t->trackType() == AnimTrackType::Camera;
            // A non-camera track is skipped when nothing is selected, even when objects were given
            // or all objects were asked for.
            if (!camera && s->selectionCount() == 0) continue;
            GrowArray<SceneMember*> members;
            if (objects != nullptr) {
                members = *objects;
            } else if (allObjects) {
                if (camera)
                    for (int k = 0; k < s->cameraCount(); ++k) members.append(s->cameraAt(k));
                else
                    t->collectObjects(members, now, false);
            } else {
                for (int k = 0; k < s->selectionCount(); ++k) members.append(s->selectedAt(k));
            }
            // The members come from the given list, from the scene's cameras or the track's
            // objects when all are asked for, or else from the selection.
            seg->applyToElements(frame, members, {}, storeAsTweak);
            stored.emplace_back(t, at);
            continue;
        }
        // The alert appears at most once per call, and only for a track that has segments. For a
        // camera-only store, the loop stops after the alert, so later tracks are not stored.
        if (refuseMessage && !messageShown && t->segmentCount() > 0) {
            messageShown = true;
            if (storeCamera && !storeObjects) {
                showAlert(
                    "\rCamera positions can only be adjusted at Poses. Move the Time Marker over "
                    "the Pose you want to change, then make adjustments.");
                break;
            }
            showAlert(
                "\rObject positions can only be adjusted at Poses. Move the Time Marker over the "
                "Pose you want to change, then make adjustments.");
        }
    }
    // The tracks are rebuilt only after every store, each with its changed segment's index, and
    // the frame is then set again.
    for (const auto& [t, at] : stored) rebuildTrack(t, at);
    setCurrentFrame(now, true, 0, true);
    return 0;
}

int VividTrackManager::storePosesAtCurrentFrame() {
    const double now = getCurrentFrame();
    const int frame = static_cast<int>(now);
    for (int i = 0; i < trackCount(); ++i) {
        AnimTrack* t = getTrack(i);
        if (t == nullptr) continue;
        AnimTrackSegment* seg = t->segmentAtFrame(frame, nullptr);
        if (seg == nullptr) seg = t->findSegment(frame, true, nullptr);
        if (seg == nullptr) seg = t->findSegment(frame, false, nullptr);
        // Only a pose captures placements; a track whose segment at the frame is a transition is
        // left as it is.
        if (seg != nullptr && !seg->isTransition()) seg->captureCurrentPlacements();
    }
    refreshTracks(static_cast<TimelineRowControl*>(nullptr));
    setCurrentFrame(now, true, 0, true);
    return 0;
}

bool VividTrackManager::convertTrackIfNeeded(int rowIndex) {
    if (timeline == nullptr) return true;
    TimelineRowControl* row = nullptr;
    // An index of -1 means the only row when there is one, or else the selected row.
    if (rowIndex == -1) {
        if (timeline->rowCount() == 1) {
            row = timeline->row(0);
        } else {
            int index = -1;
            row = findSelectedTrackControl(&index);
        }
    } else {
        row = getTrackControl(rowIndex);
    }
    AnimTrack* t = row != nullptr ? row->track() : nullptr;
    // A missing row or track, or a track that is not an object track, needs no conversion and
    // counts as success.
    if (t == nullptr || t->trackType() != AnimTrackType::Object) return true;
    // Tracks of the old animation format keep version 3 and below.
    if (t->segmentCount() > 0 && t->firstSegmentVersion() > 3) return true;
    char text[600];
    std::snprintf(text, sizeof text,
                  "\rThis operation requires track '%s' to be converted to the new animation "
                  "format.\rConversion may cause slight changes in position.",
                  t->name());
    // Only the first answer, "Convert", goes on. Any other answer returns false and leaves the
    // track unconverted.
    if (uiHooks().askUser(text, "Convert", "Cancel", nullptr) != 1) return false;
    resetSegmentsOfTrack(t);
    return true;
}
