// Inserting poses and transitions into a row's track, and committing a
// segment drag that leaves a copy behind: the track work is in
// segment_insertion.h; here the row's controls follow it.
#include "animation/anim_track.h"
#include "animation/model/anim_track_segment.h"
#include "animation/segment_insertion.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_timeline.h"

void TimelineSegmentControl::draggedBounds(int* start, int* end) {
    const SegmentDragState& drag = dragState();
    AnimTrackSegment* s = segment();
    const bool dragged = drag.floating && drag.draggedStart >= 0;
    if (start != nullptr) *start = dragged ? drag.draggedStart : s != nullptr ? s->startFrame() : 0;
    if (end != nullptr) *end = dragged ? drag.draggedEnd : s != nullptr ? s->endFrame() : 0;
}

void TimelineSegmentControl::rememberBounds() {
    SegmentDragState& drag = dragState();
    if (AnimTrackSegment* s = segment()) {
        drag.startAtDrag = s->startFrame();
        drag.endAtDrag = s->endFrame();
    }
}

int VividTrackManager::insertSegment(TimelineRowControl* row, int kind, int start, int end,
                                     TimelineSegmentControl* copyFrom, bool selectNew,
                                     bool keepLabel, const AnimTrackSegment* parentSource) {
    if (row == nullptr || row->track() == nullptr) return -1;
    AnimTrack* track = row->track();
    const AnimTrackSegment* source = nullptr;
    if (copyFrom != nullptr && track->trackType() != AnimTrackType::Camera)
        source = copyFrom->segment();
    const SegmentInsertion placed = insertSegmentOnTrack(
        *track, kind, start, end, source, keepLabel, parentSource, getCurrentFrame());
    if (placed.index < 0) return -1;
    // Control i shows segment i again.
    row->rebuildSegments();
    if (source != nullptr && kind == 0 && !keepLabel)
        storeCurrentPositions(true, true, true, nullptr, 0, false);
    if (selectNew)
        if (TimelineSegmentControl* made = row->segmentControl(placed.index))
            selectSegmentControl(made, true, false, true);
    return 0;
}

int VividTrackManager::insertPose(TimelineRowControl* row, int start, int end, int copyIndex,
                                  bool selectNew) {
    if (row == nullptr) return -1;
    TimelineSegmentControl* copyFrom = copyIndex >= 0 ? row->segmentControl(copyIndex) : nullptr;
    return insertSegment(row, 0, start, end, copyFrom, selectNew, false, nullptr);
}

int VividTrackManager::insertTransitionBetween(TimelineRowControl* row, int start, int end, int,
                                               const AnimTrackSegment* poseBefore) {
    return insertSegment(row, 1, start, end, nullptr, false, false, poseBefore);
}

int VividTrackManager::commitSegmentDrag(TimelineRowControl* row, TimelineSegmentControl* control,
                                         bool keepLabel) {
    if (row == nullptr || row->track() == nullptr || control == nullptr ||
        control->segment() == nullptr)
        return 0;
    AnimTrackSegment* segment = control->segment();
    int draggedStart = 0;
    int draggedEnd = 0;
    control->draggedBounds(&draggedStart, &draggedEnd);
    // A copy drag that ended wrote its dragged bounds into the segment and
    // kept where it was: the copy goes back there. The control is done with
    // the drag (the row may re-create its controls below).
    SegmentDragState& drag = control->dragState();
    if (drag.preDragStart >= 0)
        segment->setFrames(drag.preDragStart, drag.preDragEnd - drag.preDragStart + 1);
    drag.floating = false;
    drag.colliding = false;
    drag.preDragStart = drag.preDragEnd = -1;
    drag.draggedStart = drag.draggedEnd = -1;
    const bool pose = !segment->isTransition();
    commitSegmentDragOnTrack(*row->track(), *segment, draggedStart, draggedEnd, keepLabel,
                             getCurrentFrame());
    row->rebuildSegments();
    if (pose && !keepLabel) storeCurrentPositions(true, true, true, nullptr, 0, false);
    return 0;
}
