// The frames of timeline segment drags: snapping to nearby frames, moving a
// segment's start or end edge, and moving a run of selected segments, with
// the limits that keep a track well formed (poses keep a frame, neighbours
// follow an edge they touch, a run stops at its neighbours unless it jumps
// into free space beyond them).
//
// The timeline turns the mouse into frames (frame under the mouse, whether
// the time marker lies within 5 pixels) and hands them here with the bounds
// its controls remembered when the drag began; these functions write the new
// startFrame and frameCount into the track's segments.
#pragma once

#include <vector>

#include "core/grow_array.h"

class AnimTrack;
class AnimTrackSegment;

// The snap span of a visible range: a fiftieth of it (truncated); 0 below
// 50 frames, when nothing snaps.
int snapSpan(int visibleStart, int visibleEnd);
// The snap frame nearest to frame when it lies at most span away; of two at
// the same distance the earlier in the list; the frame itself otherwise.
int snapFrame(const GrowArray<int>& snapFrames, int span, int frame);
// The frames that drags snap to: frame (with includeFrame), the range's
// start and end, and each row's segment starts and its last segment's end
// + 1, repeats next to each other left out. skipSelected leaves out the
// starts of selected segments (and of segments after a selected one), skip
// one segment. Nothing is collected when span is 0. Returns the count.
int collectSnapFrames(GrowArray<int>& out, int span, const std::vector<AnimTrack*>& rows, int frame,
                      bool includeFrame, bool skipSelected, const AnimTrackSegment* skip,
                      int frameStart, int frameEnd);

// The value multi-row drags pass between rows: a query asks a row for the
// offset (or scale) it would take and changes nothing; an order hands every
// row the common value. The query is a flag of its own, so that every value
// (a move by -10000 frames too) can be ordered.
struct DragExchange {
    bool query = false;
    int value = 0;
    // Set by a query that had a value to give (an edge drag without
    // scaling has none).
    bool answered = false;
};
// The common value of the rows' answers: the first answer, then a positive
// value is replaced by any smaller answer and a negative one by any larger
// answer (the move every row can make); 0 without answers.
int combineDragAnswers(const std::vector<int>& answers);

// One edge drag: the segment's bounds when the drag began, the frame the
// edge is dragged to (typed, or under the mouse), and the drag's switches.
struct EdgeDrag {
    int startAtDrag = 0;
    int endAtDrag = 0;
    int frame = 0;
    bool typed = false;
    bool snap = false;
    // The time marker lies within 5 pixels of the mouse.
    bool nearMarker = false;
    // The neighbour touched the edge when the drag began; with push it
    // follows the edge whenever the edge reaches it.
    bool linked = false;
    bool push = false;
};

// Moves the start edge of segment (of track): a pose keeps at least one
// frame, a transition may reach none; a touching (or pushed) previous
// segment follows the edge and keeps at least one frame (pose) or none
// (transition), another previous segment stops it. 0, or -1 when the
// segment is not track's.
int dragSegmentStart(AnimTrack& track, AnimTrackSegment& segment, const EdgeDrag& drag,
                     const GrowArray<int>& snapFrames, int span, int currentFrame);
// The same for the end edge; the edge lies after the last frame, so the
// segment ends on the frame before the dragged one (before the time marker
// when it attracts the edge).
int dragSegmentEnd(AnimTrack& track, AnimTrackSegment& segment, const EdgeDrag& drag,
                   const GrowArray<int>& snapFrames, int span, int currentFrame);

// A run of segments moved together: the run's segments (first to last
// selected of the row, in order) with their bounds when the drag began.
struct RunDrag {
    std::vector<AnimTrackSegment*> run;
    std::vector<int> startsAtDrag;
    std::vector<int> countsAtDrag;
    int dragged = 0;  // the index in run of the segment under the mouse
    int frame = 0;    // where the dragged segment's start is wanted
    bool snap = false;
    bool floating = false;
    // The neighbours before and after the run with their bounds at the
    // drag's start and whether they touched the run then.
    AnimTrackSegment* previous = nullptr;
    int previousStart = 0, previousCount = 0;
    bool linkedPrevious = false;
    AnimTrackSegment* next = nullptr;
    int nextStart = 0, nextCount = 0;
    bool linkedNext = false;
    // Whether a move that took the run past other segments puts the
    // track's segments in start order again; the timeline sorts them with
    // its controls instead.
    bool sortSegments = true;
    // Out: the offset taken, and whether the segments are out of start
    // order after the move (before any sort).
    int offset = 0;
    bool reordered = false;
};
// Moves the run to the wanted place when that range is free of the track's
// other segments (a touching neighbour counts with its bounds at the drag's
// start: the run may jump over it), else as far as the neighbours allow (a
// touching neighbour shrinks to one frame for a pose, none for a
// transition). A floating run always takes the wanted place, does not move
// (the timeline shows it at drag.offset) and only reports whether it
// collides (*colliding). With a query the offset is
// stored in the exchange and nothing moves; with an order its value is the
// offset. 0.
int dragSegments(AnimTrack& track, RunDrag& drag, const GrowArray<int>& snapFrames, int span,
                 DragExchange* exchange, bool* colliding);

// An edge drag that stretches or squeezes a run of segments: the run (first
// to last selected of the row) with its bounds when the drag began, which
// edge moves, the frame it is dragged to, and the segment on that side of
// the run (the one before for the start edge, after for the end edge).
struct ScaledEdgeDrag {
    std::vector<AnimTrackSegment*> run;
    std::vector<int> startsAtDrag;
    std::vector<int> countsAtDrag;
    bool startEdge = true;
    int frame = 0;
    AnimTrackSegment* outside = nullptr;
    int outsideStart = 0, outsideCount = 0;
};
// The far end of the run stays; the dragged end follows the frame (the
// outside segment keeps a frame, every run segment keeps one) and the run's
// segments scale about the far end, those that touched stay touching. The
// outside segment follows when it touched the run, else it only gives way.
// With a query the scale times 100,000 is stored in the exchange and
// nothing changes; with an order its value sets the scale. 0, or -1 for a
// run that does not fit the description.
int dragSegmentEdgeScaled(ScaledEdgeDrag& drag, DragExchange* exchange);
