/*
 * Adds a pose or a transition to a track and commits a copy drag. insertSegmentOnTrack lets the
 * track insert the new segment, then either trims the split-off remainder of the segment it cut or
 * removes one that covered exactly the same frames. It then sets up the new segment (warp copy,
 * parent, smoothing), propagates inheritance, optionally copies another segment's settings through
 * copySegmentKeepingFrames, and refreshes the track and poses it at the start frame.
 * commitSegmentDragOnTrack moves the dragged segment first, re-sorts, and then reuses
 * insertSegmentOnTrack to put a copy over the frames the segment left.
 */
#include "animation/segment_insertion.h"

#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "scene/model/warp_instance.h"

bool copySegmentKeepingFrames(AnimTrackSegment& target, const AnimTrackSegment& source) {
    // The kind check is what the static_casts below rely on: source is cast to the kind that
    // target turns out to be.
    if (&target == &source || target.isTransition() != source.isTransition()) return false;
    // The copy overwrites the target's frames, so they are saved here and put back after it.
    const int start = target.startFrame();
    const int count = target.frameCount();
    if (auto* transition = dynamic_cast<AnimTransition*>(&target))
        transition->copyTransition(static_cast<const AnimTransition&>(source));
    else if (auto* pose = dynamic_cast<AnimPose*>(&target))
        pose->copyPoseFromSameScene(static_cast<const AnimPose&>(source));
    target.setFrames(start, count);
    return true;
}

SegmentInsertion insertSegmentOnTrack(AnimTrack& track, int kind, int start, int end,
                                      const AnimTrackSegment* copyFrom, bool keepLabel,
                                      const AnimTrackSegment* parentSource, double currentFrame) {
    SegmentInsertion result;
    // The holder's end is read before the insertion, because the split-off part is sized from it.
    AnimTrackSegment* holder = track.segmentAtFrame(start, nullptr);
    const int holderEnd = holder != nullptr ? holder->endFrame() : 0;
    if (kind == 0) {
        // A pose goes over a free start frame, or over a transition spanning start..end; any other
        // holder refuses it.
        bool covering = holder != nullptr && holder->isTransition() &&
                        holder->startFrame() <= start && holder->endFrame() >= end;
        if (holder != nullptr && !covering) return result;
    }
    GrowArray<SceneMember*> objects, members;
    track.collectObjects(objects, currentFrame, false);
    track.cameras(members);
    AnimTrackSegment* split = nullptr;
    int splitIndex = -1;
    int index = track.insertSegment(objects, members, kind, start, end, &split, &splitIndex);
    if (index < 0) return result;
    if (split != nullptr) {
        // The split-off part keeps the frames of the cut segment after the
        // new one.
        split->setFrames(end + 1, holderEnd - end);
        // The reported split index moves up by one when it lies at or after the new segment's
        // index.
        result.splitIndex = splitIndex + (splitIndex >= index ? 1 : 0);
    } else if (splitIndex >= 0) {
        // The new segment replaces the one that covered exactly its frames.
        int old = splitIndex >= index ? splitIndex + 1 : splitIndex;
        track.removeSegment(old);
        // Removing a segment that comes before the new one shifts the new one down by one.
        if (old < index) --index;
        track.segment(index)->setFrames(start, end - start + 1);
        result.replaced = true;
    }
    AnimTrackSegment* fresh = track.segment(index);
    if (kind == 0 && track.trackType() == AnimTrackType::Warp && track.warpInstance() != nullptr) {
        WarpInstance copy;
        copy.assign(*track.warpInstance());
        fresh->setWarpInstance(&copy);
    }
    if (parentSource != nullptr) fresh->copyParentFrom(*parentSource);
    if (auto* transition = dynamic_cast<AnimTransition*>(fresh))
        if (track.trackType() == AnimTrackType::Camera || track.trackType() == AnimTrackType::Warp)
            transition->doAutoSmooth = true;
    track.propagateInheritance(index - 1);
    if (copyFrom != nullptr && track.trackType() != AnimTrackType::Camera) {
        copySegmentKeepingFrames(*fresh, *copyFrom);
        fresh->setDirty(true);
        if (!keepLabel) fresh->setDescription("");
        track.refreshSegments(-1);
        track.evaluateAtTime(start, 0, 0, false, false);
    }
    track.refreshSegments(-1);
    track.evaluateAtTime(start, 0, 0, false, false);
    result.index = index;
    return result;
}

int commitSegmentDragOnTrack(AnimTrack& track, AnimTrackSegment& segment, int draggedStart,
                             int draggedEnd, bool keepLabel, double currentFrame) {
    const int oldStart = segment.startFrame();
    const int oldEnd = segment.endFrame();
    segment.setFrames(draggedStart, draggedEnd - draggedStart + 1);
    // Sorting first means the insertion over the old frames sees the track in start order, with
    // the moved segment at its new place.
    track.sortSegmentsByStart();
    SegmentInsertion placed =
        insertSegmentOnTrack(track, segment.isTransition() ? 1 : 0, oldStart, oldEnd, &segment,
                             keepLabel, nullptr, currentFrame);
    return placed.index >= 0 ? 0 : -1;
}
