// Edits of one member's records in a track's segments: its element
// position, its placement after the member changed, its removal, and the
// handles of every record resolved again.
#include "animation/anim_track.h"
#include "animation/model/anim_element_cache.h"
#include "animation/model/anim_group.h"
#include "animation/model/anim_track_segment.h"
#include "animation/model/anim_transition.h"

void AnimTrack::setElementPosition(SceneMember* member, const Vector3D& position,
                                   const GrowArray<SceneMember*>* members, double time) {
    // setPivotForObjects writes the members' centre back into its point.
    Vector3D point = position;
    setPivotForObjects(member, point, members, time);
}

void AnimTrack::updateObject(SceneMember* object, double time, int changeKind) {
    (void)changeKind;
    if (object == nullptr) return;
    AnimTrackSegment* at = time == -1 ? nullptr : segmentAtFrame(static_cast<int>(time), nullptr);
    for (AnimTrackSegment* s : segments())
        if (!s->isTransition() && (time == -1 || s == at)) s->storeStartOf(object);
}

void AnimTrack::relinkSegments() {
    // A handle resolves by following the forward links that renames leave;
    // resolving moves its use onto the newest entry.
    for (AnimTrackSegment* s : segmentList_) {
        s->parentHandle().entry();
        for (const AnimElementCache* c : s->elementCaches()) {
            c->elementHandle().entry();
            c->parentHandle().entry();
            c->groupHandle().entry();
            c->cameraHandle().entry();
        }
        for (const AnimGroup* g : s->groups()) {
            g->groupNodeHandle().entry();
            for (int i = 0; i < g->elementCount(); ++i) g->elementHandle(i).entry();
        }
    }
}

void AnimTrack::removeObject(SceneMember* object, double time) {
    if (object == nullptr) return;
    GrowArray<SceneMember*> one;
    one.append(object);
    if (animType_ != kPerSegment) {
        removeObjects(one);
        return;
    }
    int at = -1;
    AnimTrackSegment* s = rulingSegment(time, &at);
    if (s == nullptr) return;
    s->removeElements(one);
    // The transitions on either side built their lists from this segment.
    for (int i : {at - 1, at, at + 1})
        if (auto* transition = dynamic_cast<AnimTransition*>(segment(i)))
            transition->clearWorkingList();
    // Once no segment holds the object it leaves the track's object list.
    if (indexOfObject(object, -1) >= 0) return;
    for (int i = associatedCount() - 1; i >= 0; --i)
        if (memberOf(associated_[static_cast<size_t>(i)]) == object) removeAssociatedObjectAt(i);
}
