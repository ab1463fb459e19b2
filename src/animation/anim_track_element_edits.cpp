// Edits of one member's records in a track's segments: its element
// position and its placement after the member changed.
#include "animation/anim_track.h"
#include "animation/model/anim_track_segment.h"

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
