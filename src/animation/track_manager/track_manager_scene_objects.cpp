// The track manager's side of keeping tracks in step with the scene's
// objects: the row that new objects go into, storing an object's position,
// and the scene-wide operations of scene_tracks.h over the current scene at
// the current frame.
#include <vector>

#include "animation/anim_track.h"
#include "animation/model/anim_element_cache.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_track_segment.h"
#include "animation/scene_tracks.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "animation/track_timeline.h"
#include "core/matrix4x4.h"
#include "geometry/transform.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"

namespace {

// Option bit tested on a parent object: a part flagged kPartAnimatedByParent, walking up from the
// selection, stops at the first Object parent that carries this bit.
constexpr unsigned kPartsAnimatedWithIt = 32u;
// Option bit tested on a child object: findRowForSelection treats it as a part when walking up,
// and resetChildElementTransforms collects such direct children as the parts whose tweaks follow
// the parent's.
constexpr unsigned kPartAnimatedByParent = 64u;

}  // namespace

// Linear search comparing track pointers against every track in order; -1 for a null row or for a
// row whose track is not among the first trackCount() tracks.
int VividTrackManager::trackIndexOfRow(const TimelineRowControl* row) const {
    if (row == nullptr) return -1;
    for (int i = 0; i < trackCount(); ++i)
        if (getTrack(i) == row->track()) return i;
    return -1;
}

// Tries three sources in turn: the first selected member, when it is an Object whose row holds an
// Object-type track; then, with useSelectedRow, the first row that has a selection and is not a
// Camera track; then, in set mode, the host's current set row. Both outputs are reset first, so
// every path that finds nothing leaves -1 and null, and the selected-row path leaves the object
// null.
TimelineRowControl* VividTrackManager::findRowForSelection(int* rowIndex, SceneMember** object,
                                                           bool useSelectedRow, bool walkUp) {
    if (object != nullptr) *object = nullptr;
    if (rowIndex != nullptr) *rowIndex = -1;
    SceneX* s = scene();
    if (timeline == nullptr || s == nullptr) return nullptr;
    if (s->selectionCount() > 0) {
        auto* selected = dynamic_cast<Object*>(s->selectedAt(0));
        int index = -1;
        TimelineRowControl* row = selected != nullptr ? findRowOfObject(selected, &index) : nullptr;
        if (row != nullptr && row->track() != nullptr &&
            row->track()->trackType() == AnimTrackType::Object) {
            SceneMember* answer = selected;
            // A top-level object that has children answers with its track's top object at the
            // current frame rather than itself.
            if (isTopLevel(selected) && selected->childCount(false) > 0) {
                answer = topObjectOfTrack(trackIndexOfRow(row));
            } else if (walkUp) {
                // Climbs parents up to, but not including, the scene root and stops at the first
                // null primitive of type one, or, for a part, at the first Object parent flagged
                // kPartsAnimatedWithIt; when nothing matches the answer stays the selected object.
                DAGNode* root = s->root();
                const bool part = selected->hasOption(kPartAnimatedByParent);
                for (DAGNode* p = selected->parent(); p != nullptr && p != root; p = p->parent()) {
                    auto* primitive = dynamic_cast<ObjectP*>(p);
                    auto* parentObject = dynamic_cast<Object*>(p);
                    if ((primitive != nullptr && primitive->isNullOfTypeOne()) ||
                        (part && parentObject != nullptr &&
                         parentObject->hasOption(kPartsAnimatedWithIt))) {
                        answer = p;
                        break;
                    }
                }
            }
            if (object != nullptr) *object = answer;
            // The index is the row index that findRowOfObject reported.
            if (rowIndex != nullptr) *rowIndex = index;
            return row;
        }
    }
    if (useSelectedRow)
        for (int i = 0; i < rowCount(); ++i) {
            TimelineRowControl* row = timeline->row(i);
            if (row != nullptr && row->hasSelection() && row->track() != nullptr &&
                row->track()->trackType() != AnimTrackType::Camera) {
                if (rowIndex != nullptr) *rowIndex = i;
                return row;
            }
        }
    // Set-mode fallback: the host's current set index serves both as the row index and to look up
    // the row.
    if (!setMode) return nullptr;
    const int setIndex = host().currentSetIndex();
    TimelineRowControl* row = getTrackControl(setIndex);
    if (row == nullptr) return nullptr;
    if (rowIndex != nullptr) *rowIndex = setIndex;
    // If the row's track is not found in the track list, trackIndexOfRow gives -1 and that index
    // is passed on as it is.
    if (object != nullptr) *object = topObjectOfTrack(trackIndexOfRow(row));
    return row;
}

// Hands the scene and the current frame to the scene-wide function; null when there is no scene.
SceneMember* VividTrackManager::topObjectOfTrack(int trackIndex) const {
    SceneX* s = scene();
    return s != nullptr ? ::topObjectOfTrack(*s, trackIndex, getCurrentFrame()) : nullptr;
}

// Writes the member's placement into its track at the current frame; returns 0 whether or not a
// row with a track was found.
int VividTrackManager::storeObjectPosition(SceneMember* member, bool rebuild) {
    TimelineRowControl* row = findRowOfObject(member, nullptr);
    if (row == nullptr || row->track() == nullptr) return 0;
    row->track()->moveObjectToTime(member, getCurrentFrame(), rebuild);
    return 0;
}

// False when there is no scene; otherwise the scene-wide result at the current frame.
bool VividTrackManager::deselectUntrackedObjects() {
    SceneX* s = scene();
    return s != nullptr && ::deselectUntrackedObjects(*s, getCurrentFrame());
}

bool VividTrackManager::hasTweakedObjects(const GrowArray<SceneMember*>& objects) const {
    SceneX* s = scene();
    return s != nullptr && ::hasTweakedObjects(*s, objects);
}

// Looks only in the pose at the current frame (cast to int), unlike elementCacheAtCurrentFrame,
// which uses whatever segment covers the frame and so may look in a transition.
AnimElementCache* VividTrackManager::elementRecordOfObject(SceneMember* object) const {
    AnimTrack* track = findTrackOfObject(object, nullptr);
    if (track == nullptr) return nullptr;
    AnimTrackSegment* pose = track->poseAtFrame(static_cast<int>(getCurrentFrame()));
    return pose != nullptr ? pose->findCacheByElement(object) : nullptr;
}

// Null when the object has no track, no segment covers the current frame, or the segment keeps no
// cache for the object.
AnimElementCache* VividTrackManager::elementCacheAtCurrentFrame(SceneMember* object) const {
    AnimTrack* track = findTrackOfObject(object, nullptr);
    if (track == nullptr) return nullptr;
    AnimTrackSegment* segment = track->segmentAtFrame(static_cast<int>(getCurrentFrame()), nullptr);
    return segment != nullptr ? segment->findCacheByElement(object) : nullptr;
}

// -1 when there is no scene; otherwise the scene-wide result at the current frame.
int VividTrackManager::moveObjectInTrack(int trackIndex, int from, int to) {
    SceneX* s = scene();
    return s != nullptr ? ::moveObjectInTrack(*s, trackIndex, from, to, getCurrentFrame()) : -1;
}

// 0 when there is no scene.
int VividTrackManager::convertAnimationGroups() {
    SceneX* s = scene();
    return s != nullptr ? ::convertAnimationGroups(*s) : 0;
}

// Does nothing when the object belongs to no track.
void VividTrackManager::expandObjectInTrack(SceneMember* object) {
    if (AnimTrack* track = findTrackOfObject(object, nullptr)) track->replaceWithChildren(object);
}

// Visits every segment of every non-null track; only segments that are AnimPose get the placement,
// so transitions are left untouched. Always returns 0.
int VividTrackManager::updateElementInAllPoses(SceneMember* member, const Transform& transform,
                                               bool asStart, bool centerGroup, bool asTweak,
                                               bool clearTweak) {
    for (int i = 0; i < trackCount(); ++i) {
        AnimTrack* track = getTrack(i);
        if (track == nullptr) continue;
        for (AnimTrackSegment* s : track->segments())
            if (auto* pose = dynamic_cast<AnimPose*>(s))
                pose->setElementPlacement(member, transform, asStart, centerGroup, asTweak,
                                          clearTweak);
    }
    return 0;
}

// Works in two directions over each non-transition segment that keeps a record for the object:
// with fromChild the object takes the first part's tweak, otherwise each part takes the object's
// tweak re-centred on that part's start origin.
void VividTrackManager::resetChildElementTransforms(SceneMember* object, bool fromChild) {
    auto* node = dynamic_cast<DAGNode*>(object);
    AnimTrack* track = node != nullptr ? findTrackOfObject(object, nullptr) : nullptr;
    if (track == nullptr) return;
    // The parts the object animates (option 64), in child order.
    std::vector<SceneMember*> parts;
    for (int c = 0; c < node->childCount(false); ++c) {
        auto* child = dynamic_cast<Object*>(node->childAt(c));
        // The parent check keeps only children whose parent is this node itself.
        if (child != nullptr && child->hasOption(kPartAnimatedByParent) && child->parent() == node)
            parts.push_back(child);
    }
    for (AnimTrackSegment* s : track->segments()) {
        if (s->isTransition()) continue;
        AnimElementCache* record = s->findCacheByElement(object);
        if (record == nullptr) continue;
        if (fromChild) {
            // With no parts, or no record for the first part in this segment, the object's tweak
            // stays as it was.
            if (parts.empty()) continue;
            if (AnimElementCache* first = s->findCacheByElement(parts.front()))
                record->setTweak(first->tweak());
            continue;
        }
        const Matrix4x4& m = record->tweak().matrix();
        for (SceneMember* part : parts) {
            AnimElementCache* own = s->findCacheByElement(part);
            if (own == nullptr) continue;
            // The object's tweak about the part's own origin: points move to
            // the origin, take the tweak there and move back.
            const Vector3D& o = own->start().origin();
            // For o = (1,2,3), toOrigin holds a translation by (-1,-2,-3) and back one by (1,2,3).
            Matrix4x4 toOrigin, back, about;
            setTranslation(toOrigin, -o.x, -o.y, -o.z);
            setTranslation(back, o.x, o.y, o.z);
            multiplyMatrices(about, toOrigin, m);
            multiplyMatrices(about, about, back);
            // The part's new tweak comes from the object's tweak and the part's origin alone; the
            // part's earlier tweak plays no part in it.
            Transform tweak("trs", "xyz");
            tweak.setMatrix(about);
            own->setTweak(tweak);
        }
    }
}

// Each non-null track relinks its own segments; always returns 0.
int VividTrackManager::relinkAllSegments() {
    for (int i = 0; i < trackCount(); ++i)
        if (AnimTrack* track = getTrack(i)) track->relinkSegments();
    return 0;
}
