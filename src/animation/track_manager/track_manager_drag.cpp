// Segment drags on the timeline: the mouse of a segment control turned into
// frames through its row's pixel geometry, handed to the frame work of
// segment_drag.h, and spread over every row that takes part. The controls
// keep each drag's state (SegmentDragState); the manager fills it when the
// drag begins and reads and writes it at every step.
#include <algorithm>
#include <vector>

#include "animation/anim_track.h"
#include "animation/model/anim_track_segment.h"
#include "animation/segment_drag.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "animation/track_timeline.h"

namespace {

// The first segment of track outside run that matches: the neighbour before
// a run keeps its start while it follows the run, the one after keeps its
// end, so they are found again by those frames after the run moved.
AnimTrackSegment* neighbourByStart(const AnimTrack& track,
                                   const std::vector<AnimTrackSegment*>& run, int start) {
    // A start below 0 means prepareSegmentDrag found no neighbour, which it records as -1.
    // Segments of the run are excluded, so a run segment that has moved onto that start is not
    // taken.
    if (start < 0) return nullptr;
    for (AnimTrackSegment* s : track.segments())
        if (s->startFrame() == start && std::find(run.begin(), run.end(), s) == run.end()) return s;
    return nullptr;
}

// The same search, matching by end frame and likewise skipping the run.
AnimTrackSegment* neighbourByEnd(const AnimTrack& track, const std::vector<AnimTrackSegment*>& run,
                                 int end) {
    if (end < 0) return nullptr;
    for (AnimTrackSegment* s : track.segments())
        if (s->endFrame() == end && std::find(run.begin(), run.end(), s) == run.end()) return s;
    return nullptr;
}

// The run's segments with their bounds when the drag began: the controls
// first..last of the row (control alone when it lies outside them).
struct RunControls {
    // The four vectors run in parallel, one entry for each control in the range that has a
    // segment.
    std::vector<TimelineSegmentControl*> controls;
    std::vector<AnimTrackSegment*> segments;
    std::vector<int> starts;
    std::vector<int> counts;
    // Index of the dragged control within the vectors; it stays 0 when that control is not among
    // them.
    int dragged = 0;
};

// The range begins at first's index, or at firstIndex when first is missing or not found. It
// collapses to the control's own index when invalid or not containing it: first 2, last 4, own 3
// gives 2..4, while own 5 gives 5..5. Counts come from the drag bounds, e.g. 10..19 gives 10.
RunControls runControls(VividTrackManager& manager, TimelineRowControl* row,
                        TimelineSegmentControl* control, const TimelineSegmentControl* first,
                        const TimelineSegmentControl* last, int firstIndex) {
    const int own = manager.indexOfSegmentControl(row, control);
    int a = first != nullptr ? manager.indexOfSegmentControl(row, first) : -1;
    if (a < 0) a = firstIndex;
    int b = last != nullptr ? manager.indexOfSegmentControl(row, last) : -1;
    if (a < 0 || b < a || own < a || own > b) a = b = own;
    RunControls run;
    for (int i = a; i <= b; ++i) {
        TimelineSegmentControl* c = row->segmentControl(i);
        if (c == nullptr || c->segment() == nullptr) continue;
        if (c == control) run.dragged = static_cast<int>(run.controls.size());
        const SegmentDragState& drag = c->dragState();
        run.controls.push_back(c);
        run.segments.push_back(c->segment());
        run.starts.push_back(drag.startAtDrag);
        run.counts.push_back(drag.endAtDrag - drag.startAtDrag + 1);
    }
    return run;
}

// The row of a dragged segment's control with its track, and the frame
// ranges through which the row turns pixels into frames.
struct DragRow {
    TimelineRowControl* row = nullptr;
    AnimTrack* track = nullptr;
    // Filled from the manager's visible frame start and end and its frame start and end; they are
    // handed unchanged to both row conversions.
    int vs = 0, ve = 0, fs = 0, fe = 0;

    int frameAtX(int x) const { return row->frameAtX(x, vs, ve, fs, fe); }
    TimelineRect rangeRect(int first, int last) const {
        return row->frameRangeRect(first, last, vs, ve, fs, fe);
    }
};

// No row when the control has no segment on a track of the timeline.
DragRow dragRowOf(VividTrackManager& manager, TimelineSegmentControl* control) {
    // The default DragRow has a null row, which every caller checks before using track.
    DragRow d;
    TimelineRowControl* row = manager.findRowOfSegmentControl(control, nullptr);
    if (row == nullptr || row->track() == nullptr || control->segment() == nullptr) return d;
    d.row = row;
    d.track = row->track();
    d.vs = manager.getVisibleFrameStart();
    d.ve = manager.getVisibleFrameEnd();
    d.fs = manager.getFrameStart();
    d.fe = manager.getFrameEnd();
    return d;
}

}  // namespace

// Gathers the track of every row and fills snapFrames through the free function. The span comes
// from the visible range, and skip's segment is left out. The free function's result is returned
// as it is.
int VividTrackManager::collectSnapFrames(int frame, bool includeFrame, bool skipSelected,
                                         const TimelineSegmentControl* skip) {
    std::vector<AnimTrack*> rows;
    for (int i = 0; i < rowCount(); ++i)
        if (TimelineRowControl* row = getTrackControl(i)) rows.push_back(row->track());
    return ::collectSnapFrames(snapFrames, snapSpan(getVisibleFrameStart(), getVisibleFrameEnd()),
                               rows, frame, includeFrame, skipSelected,
                               skip != nullptr ? skip->segment() : nullptr, getFrameStart(),
                               getFrameEnd());
}

// Uses the snapFrames from the latest collectSnapFrames; beginSegmentDrag fills them once when a
// drag begins.
int VividTrackManager::snapFrame(int frame) const {
    return ::snapFrame(snapFrames, snapSpan(getVisibleFrameStart(), getVisibleFrameEnd()), frame);
}

// Resets the per-drag fields of the control's state, makes the run's controls remember their
// bounds and records the neighbours and their links. It must run before the control's onMouseDown
// and any stepSegmentDrag, which read these fields. scaling, floating and snap are not reset here,
// so values copied in beforehand remain.
void VividTrackManager::prepareSegmentDrag(TimelineRowControl* row, TimelineSegmentControl* control,
                                           int kind) {
    SegmentDragState& drag = control->dragState();
    AnimTrack* track = row->track();
    drag.kind = kind;
    drag.colliding = false;
    drag.offset = 0;
    drag.rebuildTrack = false;
    drag.draggedStart = drag.draggedEnd = -1;
    drag.preDragStart = drag.preDragEnd = -1;
    control->rememberBounds();

    // The run: the row's selected segments, or the control alone when it is
    // not among them.
    const int own = indexOfSegmentControl(row, control);
    int a = firstSelectedSegment(row);
    int b = lastSelectedSegment(row);
    // The run spans every control from the first to the last selected one. It falls back to the
    // control alone when the row has no selection or the control is unselected.
    if (a < 0 || !control->isSelected()) a = b = own;
    drag.first = getSegmentControl(row, a);
    drag.last = getSegmentControl(row, b);
    for (int i = a; i <= b; ++i)
        if (TimelineSegmentControl* c = getSegmentControl(row, i)) c->rememberBounds();

    // The neighbours of the dragged edge (an edge drag without scaling) or
    // of the run.
    const bool wholeRun = kind == 3 || drag.scaling;
    // For a run drag (kind 3) or a scaling edge drag, the neighbours sit around the whole run,
    // e.g. run 2..4 gives 1 and 5. A plain edge drag at 3 gives 2 and 4.
    const int before = (wholeRun ? a : own) - 1;
    const int after = (wholeRun ? b : own) + 1;
    AnimTrackSegment* previous = track != nullptr ? track->segment(before) : nullptr;
    AnimTrackSegment* next = track != nullptr ? track->segment(after) : nullptr;
    AnimTrackSegment* runFirst = drag.first != nullptr ? drag.first->segment() : nullptr;
    AnimTrackSegment* runLast = drag.last != nullptr ? drag.last->segment() : nullptr;
    drag.previousStart = previous != nullptr ? previous->startFrame() : -1;
    drag.previousEnd = previous != nullptr ? previous->endFrame() : -1;
    drag.nextStart = next != nullptr ? next->startFrame() : -1;
    drag.nextEnd = next != nullptr ? next->endFrame() : -1;
    if (kind == 3) {
        // Touching means no gap: a previous neighbour ending at 19 and a run starting at 20 are
        // linked.
        drag.linkedPrevious = previous != nullptr && runFirst != nullptr &&
                              runFirst->startFrame() == previous->endFrame() + 1;
        drag.linkedNext =
            next != nullptr && runLast != nullptr && next->startFrame() == runLast->endFrame() + 1;
    } else {
        // An edge takes a touching neighbour with it; the drag looks at
        // whether it touches.
        drag.linkedPrevious = drag.linkedNext = true;
    }
}

int VividTrackManager::beginSegmentDrag(TimelineMouseEvent& event, TimelineSegmentControl* control,
                                        int kind, bool multiRow) {
    // The press position is kept in dragStartX, and the controls see kSyntheticMouseX instead.
    // continueSegmentDrag measures every move from dragStartX.
    dragStartX = event.x;
    dragKind = kind;
    event.x = kSyntheticMouseX;
    commitSegmentLabels();
    TimelineRowControl* row = findRowOfSegmentControl(control, nullptr);
    if (row == nullptr || control->segment() == nullptr) return 0;
    // Snap frames are gathered once for the whole drag; the current frame is included and the
    // dragged control's segment is left out.
    collectSnapFrames(static_cast<int>(getCurrentFrame()), true, control->segment()->selected(),
                      control);
    // Kind 0 and single-row edge drags prepare and press only this control.
    if (kind == 0 || (kind != 3 && !multiRow)) {
        prepareSegmentDrag(row, control, kind);
        control->onMouseDown(event);
        return 0;
    }
    for (int i = 0; i < rowCount(); ++i) {
        TimelineRowControl* r = getTrackControl(i);
        for (int j = 0; r != nullptr && j < r->segmentControlCount(); ++j)
            if (TimelineSegmentControl* c = r->segmentControl(j); c != control && c->isSelected())
                c->rememberBounds();
    }
    const SegmentDragState& own = control->dragState();
    // Each other row with a selection takes part through its first selected control. That control
    // takes scaling, floating and snap from the dragged control before being prepared and pressed;
    // the dragged control is prepared last.
    for (int i = 0; i < rowCount(); ++i) {
        TimelineRowControl* r = getTrackControl(i);
        if (r == nullptr || r == row || !r->hasSelection()) continue;
        TimelineSegmentControl* c = getSegmentControl(r, firstSelectedSegment(r));
        if (c == nullptr) continue;
        SegmentDragState& drag = c->dragState();
        drag.scaling = own.scaling;
        drag.floating = own.floating;
        drag.snap = own.snap;
        prepareSegmentDrag(r, c, kind);
        c->onMouseDown(event);
    }
    prepareSegmentDrag(row, control, kind);
    control->onMouseDown(event);
    return 0;
}

bool VividTrackManager::stepSegmentDrag(TimelineSegmentControl* control, int mouseX,
                                        DragExchange* exchange) {
    SegmentDragState& drag = control->dragState();
    const bool query = exchange != nullptr && exchange->query;
    // Any real step with a nonzero move marks the track for a rebuild at release; queries never
    // do.
    if (!query && mouseX != 0) drag.rebuildTrack = true;
    // Kind 1 drags the start edge, kind 2 the end edge and kind 3 the whole run; any other kind
    // does nothing.
    switch (drag.kind) {
        case 1:
            dragSegmentStart(control, drag.startAtDrag, drag.endAtDrag, drag.previousStart,
                             drag.previousEnd, drag.linkedPrevious, false, mouseX, -1, drag.snap,
                             drag.scaling, exchange);
            break;
        case 2:
            dragSegmentEnd(control, drag.startAtDrag, drag.endAtDrag, drag.nextStart, drag.nextEnd,
                           drag.linkedNext, false, mouseX, -1, drag.snap, drag.scaling, exchange);
            break;
        case 3: {
            TimelineRowControl* row = findRowOfSegmentControl(control, nullptr);
            dragSegments(control, drag.startAtDrag, drag.endAtDrag, drag.first, drag.last,
                         indexOfSegmentControl(row, drag.first), mouseX, drag.linkedPrevious,
                         drag.previousStart, drag.previousEnd, drag.linkedNext, drag.nextStart,
                         drag.nextEnd, drag.snap, exchange);
            break;
        }
        default:
            break;
    }
    // Only a query that the drag answered yields true.
    return query && exchange->answered;
}

void VividTrackManager::continueSegmentDrag(TimelineMouseEvent& event,
                                            TimelineSegmentControl* control, bool multiRow) {
    if (control == nullptr) return;
    TimelineRowControl* row = findRowOfSegmentControl(control, nullptr);
    // value is the pointer's pixel move plus the control's offset: dragStartX 100, x 130 and
    // offset 0 give 30.
    event.value = event.x + control->dragState().offset - dragStartX;
    event.x = kSyntheticMouseX;
    if (row == nullptr) return;
    // Single-row edge drags move directly, without the query round.
    if ((dragKind == 1 || dragKind == 2) && !multiRow) {
        control->onMouseMove(event);
        stepSegmentDrag(control, event.value, nullptr);
        return;
    }
    // The rows taking part: the control's own, and every row with a
    // selection (through its first selected segment) when the control is
    // selected.
    std::vector<TimelineSegmentControl*> taking;
    for (int i = 0; i < rowCount(); ++i) {
        TimelineRowControl* r = getTrackControl(i);
        if (r == row) {
            taking.push_back(control);
        } else if (r != nullptr && control->isSelected() && r->hasSelection()) {
            if (TimelineSegmentControl* c = getSegmentControl(r, firstSelectedSegment(r)))
                taking.push_back(c);
        }
    }
    // Two passes keep the taking controls on one value. First each control is asked with a query
    // exchange, and the answers that came back are combined by combineDragAnswers. Then every
    // control is moved with that one value.
    std::vector<int> answers;
    for (TimelineSegmentControl* c : taking) {
        DragExchange query;
        query.query = true;
        if (stepSegmentDrag(c, event.value, &query)) answers.push_back(query.value);
    }
    DragExchange order;
    order.value = combineDragAnswers(answers);
    for (TimelineSegmentControl* c : taking) {
        c->onMouseMove(event);
        stepSegmentDrag(c, event.value, &order);
    }
    if (!multiRow) return;
    // One taken place makes every copy that is being dragged refused.
    bool colliding = false;
    // The scan stops at the first colliding control; if there is one, every floating control in
    // every row is then marked colliding and the rows are redrawn.
    for (int i = 0; i < rowCount() && !colliding; ++i) {
        TimelineRowControl* r = getTrackControl(i);
        for (int j = 0; r != nullptr && j < r->segmentControlCount(); ++j)
            colliding = colliding || r->segmentControl(j)->dragState().colliding;
    }
    if (!colliding) return;
    for (int i = 0; i < rowCount(); ++i) {
        TimelineRowControl* r = getTrackControl(i);
        for (int j = 0; r != nullptr && j < r->segmentControlCount(); ++j) {
            SegmentDragState& drag = r->segmentControl(j)->dragState();
            if (drag.floating) drag.colliding = true;
        }
    }
    if (timeline != nullptr) timeline->redrawRows();
}

namespace {

// The row shows a step's result: its controls re-placed, labels refreshed,
// every row redrawn; the control's offset follows its left edge.
void showDragStep(VividTrackManager& manager, TimelineRowControl* row,
                  TimelineSegmentControl* control) {
    const int vs = manager.getVisibleFrameStart();
    const int ve = manager.getVisibleFrameEnd();
    const int fs = manager.getFrameStart();
    const int fe = manager.getFrameEnd();
    row->layoutSegments(vs, ve, fs, fe);
    row->refreshSegmentLabels();
    if (manager.timeline != nullptr) manager.timeline->redrawRows();
    SegmentDragState& drag = control->dragState();
    // The offset is the pixel shift of the control's left edge since the drag began. For example,
    // dragged bounds starting at frame 20 against 10 at the drag give the pixel distance between
    // those two rectangles' left sides.
    int start = 0;
    int end = 0;
    control->draggedBounds(&start, &end);
    drag.offset = row->frameRangeRect(start, end, vs, ve, fs, fe).left -
                  row->frameRangeRect(drag.startAtDrag, drag.endAtDrag, vs, ve, fs, fe).left;
}

}  // namespace

// A start edge works against the previous neighbour; dragSegmentEnd below works against the next.
int VividTrackManager::dragSegmentStart(TimelineSegmentControl* control, int startAtDrag,
                                        int endAtDrag, int previousStart, int previousEnd,
                                        bool linkedPrevious, bool push, int mouseX, int typedFrame,
                                        bool snap, bool scaling, DragExchange* exchange) {
    return dragSegmentEdge(true, control, startAtDrag, endAtDrag, previousStart, previousEnd,
                           linkedPrevious, push, mouseX, typedFrame, snap, scaling, exchange);
}

int VividTrackManager::dragSegmentEnd(TimelineSegmentControl* control, int startAtDrag,
                                      int endAtDrag, int nextStart, int nextEnd, bool linkedNext,
                                      bool push, int mouseX, int typedFrame, bool snap,
                                      bool scaling, DragExchange* exchange) {
    return dragSegmentEdge(false, control, startAtDrag, endAtDrag, nextStart, nextEnd, linkedNext,
                           push, mouseX, typedFrame, snap, scaling, exchange);
}

// Returns -1 when the control has no row or the frame work refuses the move, and 0 otherwise. Only
// the scaling path answers a query, and every successful move that is not a query is shown through
// showDragStep.
int VividTrackManager::dragSegmentEdge(bool startEdge, TimelineSegmentControl* control,
                                       int startAtDrag, int endAtDrag, int neighbourStart,
                                       int neighbourEnd, bool linked, bool push, int mouseX,
                                       int typedFrame, bool snap, bool scaling,
                                       DragExchange* exchange) {
    const DragRow at = dragRowOf(*this, control);
    if (at.row == nullptr) return -1;
    TimelineRowControl* row = at.row;
    AnimTrack& track = *at.track;
    const int span = snapSpan(at.vs, at.ve);
    const int current = static_cast<int>(getCurrentFrame());
    // The pixel of the dragged edge in a rectangle of the row.
    auto edgeX = [startEdge](const TimelineRect& r) { return startEdge ? r.left : r.right; };
    if (scaling) {
        const SegmentDragState& own = control->dragState();
        RunControls run = runControls(*this, row, control, own.first, own.last, -1);
        ScaledEdgeDrag drag;
        drag.run = run.segments;
        drag.startsAtDrag = run.starts;
        drag.countsAtDrag = run.counts;
        drag.startEdge = startEdge;
        const int left = run.starts.front();
        // The run's outer bounds: starts [10, 20] with counts [10, 5] give 10..24, and the chosen
        // edge of that span follows the pointer.
        const int right = run.starts.back() + run.counts.back() - 1;
        drag.frame = at.frameAtX(edgeX(at.rangeRect(left, right)) + mouseX);
        // A start edge looks for its neighbour by start frame and an end edge by end frame.
        // outsideStart and outsideCount are set only when that neighbour is found.
        drag.outside = startEdge ? neighbourByStart(track, run.segments, neighbourStart)
                                 : neighbourByEnd(track, run.segments, neighbourEnd);
        if (drag.outside != nullptr) {
            drag.outsideStart = neighbourStart;
            drag.outsideCount = neighbourEnd - neighbourStart + 1;
        }
        const bool query = exchange != nullptr && exchange->query;
        if (dragSegmentEdgeScaled(drag, exchange) != 0) return -1;
        // A query returns before showDragStep, so nothing moves on screen.
        if (query) return 0;
    } else {
        // An edge on its own has no value to give a query.
        if (exchange != nullptr && exchange->query) return 0;
        EdgeDrag drag;
        drag.startAtDrag = startAtDrag;
        drag.endAtDrag = endAtDrag;
        const int x = edgeX(at.rangeRect(startAtDrag, endAtDrag)) + mouseX;
        // A typed frame (0 or more) replaces the frame under the pointer and turns off the marker
        // test.
        drag.typed = typedFrame >= 0;
        drag.frame = drag.typed ? typedFrame : at.frameAtX(x);
        drag.snap = snap;
        // The edge is near the marker when the current frame lies within the frames 5 pixels
        // either side of it, e.g. 18..22 around a current frame of 20.
        drag.nearMarker =
            !drag.typed && at.frameAtX(x - 5) <= current && current <= at.frameAtX(x + 5);
        drag.linked = linked;
        drag.push = push;
        const int moved =
            startEdge
                ? ::dragSegmentStart(track, *control->segment(), drag, snapFrames, span, current)
                : ::dragSegmentEnd(track, *control->segment(), drag, snapFrames, span, current);
        if (moved != 0) return -1;
    }
    showDragStep(*this, row, control);
    return 0;
}

// Moves the run first..last (or from firstIndex) as one block through the frame work. It returns
// -1 when the control has no row, the run is empty or the move is refused, and 0 otherwise.
int VividTrackManager::dragSegments(TimelineSegmentControl* control, int startAtDrag, int endAtDrag,
                                    TimelineSegmentControl* first, TimelineSegmentControl* last,
                                    int firstIndex, int mouseX, bool linkedPrevious,
                                    int previousStart, int previousEnd, bool linkedNext,
                                    int nextStart, int nextEnd, bool snap, DragExchange* exchange) {
    const DragRow at = dragRowOf(*this, control);
    if (at.row == nullptr) return -1;
    TimelineRowControl* row = at.row;
    AnimTrack& track = *at.track;
    RunControls run = runControls(*this, row, control, first, last, firstIndex);
    if (run.segments.empty()) return -1;
    // The dragged control's entry takes the bounds passed in rather than the ones its state holds.
    run.starts[static_cast<size_t>(run.dragged)] = startAtDrag;
    run.counts[static_cast<size_t>(run.dragged)] = endAtDrag - startAtDrag + 1;

    RunDrag drag;
    drag.run = run.segments;
    drag.startsAtDrag = run.starts;
    drag.countsAtDrag = run.counts;
    drag.dragged = run.dragged;
    drag.frame = at.frameAtX(at.rangeRect(startAtDrag, endAtDrag).left + mouseX);
    drag.snap = snap;
    drag.floating = control->dragState().floating;
    // Neighbour data is filled only when the neighbour is found: the previous one by its start
    // frame and the next one by its end frame.
    if ((drag.previous = neighbourByStart(track, run.segments, previousStart)) != nullptr) {
        drag.previousStart = previousStart;
        drag.previousCount = previousEnd - previousStart + 1;
        drag.linkedPrevious = linkedPrevious;
    }
    if ((drag.next = neighbourByEnd(track, run.segments, nextEnd)) != nullptr) {
        drag.nextStart = nextStart;
        drag.nextCount = nextEnd - nextStart + 1;
        drag.linkedNext = linkedNext;
    }
    // The row puts its controls in order with the segments.
    drag.sortSegments = false;
    bool colliding = false;
    const bool query = exchange != nullptr && exchange->query;
    if (::dragSegments(track, drag, snapFrames, snapSpan(at.vs, at.ve), exchange, &colliding) != 0)
        return -1;
    if (query) return 0;
    if (drag.floating) {
        // A copy drag moves the controls only; the segments stay.
        for (size_t i = 0; i < run.controls.size(); ++i) {
            SegmentDragState& state = run.controls[i]->dragState();
            state.floating = true;
            state.colliding = colliding;
            // Each control's dragged bounds are its bounds at the drag shifted by drag.offset
            // frames: start 10, count 5 and offset 8 give 18..22.
            state.draggedStart = run.starts[i] + drag.offset;
            state.draggedEnd = run.starts[i] + run.counts[i] - 1 + drag.offset;
        }
    } else if (drag.reordered) {
        // Only a non-floating move that changed the order re-sorts the row's controls.
        row->sortSegments();
    }
    showDragStep(*this, row, control);
    return 0;
}

// Releases the controls that took part, commits copy-drag bounds, and rebuilds the touched tracks
// when any step moved. The 3D preview is refreshed whenever a row is found; the call returns 0 in
// every case.
int VividTrackManager::endSegmentDrag(TimelineMouseEvent& event, TimelineSegmentControl* control,
                                      int, bool, bool copyDrag) {
    event.x = kSyntheticMouseX;
    event.y = 0;
    int dragged = -1;
    TimelineRowControl* row = timeline != nullptr && control != nullptr
                                  ? findRowOfSegmentControl(control, &dragged)
                                  : nullptr;
    if (row == nullptr) return 0;
    bool rebuild = false;
    // Hands the event to every control of r. A control's release may commit
    // a copy drag, which can re-create the row's controls: they are fetched
    // by index each time and none is used after its release.
    auto release = [&](TimelineRowControl* r) {
        for (int j = 0; j < r->segmentControlCount(); ++j) {
            TimelineSegmentControl* c = r->segmentControl(j);
            if (c == nullptr) continue;
            rebuild = rebuild || c->dragState().rebuildTrack;
            c->onMouseUp(event);
        }
        r->sortSegments();
    };
    // Run drags and copy edge drags release every row that took part. Each other row's first
    // selected index is noted before any release, and rows noted with -1 are skipped.
    if (dragKind == 3 || ((dragKind == 1 || dragKind == 2) && copyDrag)) {
        std::vector<int> noted(static_cast<size_t>(rowCount()), -1);
        for (int i = 0; i < rowCount(); ++i)
            if (TimelineRowControl* r = getTrackControl(i); r != nullptr && r != row)
                noted[static_cast<size_t>(i)] = firstSelectedSegment(r);
        for (int i = 0; i < rowCount(); ++i) {
            TimelineRowControl* r = getTrackControl(i);
            if (r == row) {
                // The dragged row's controls see value 1 and the other rows' controls see 0. In a
                // copy drag, every selected segment of the dragged row first records its pre-drag
                // frames and takes its dragged bounds.
                event.value = 1;
                r->placeMovedTransitions();
                for (int j = 0; copyDrag && j < r->segmentControlCount(); ++j) {
                    TimelineSegmentControl* c = r->segmentControl(j);
                    AnimTrackSegment* s = c != nullptr ? c->segment() : nullptr;
                    if (s == nullptr || !c->isSelected()) continue;
                    SegmentDragState& drag = c->dragState();
                    int start = 0;
                    int end = 0;
                    c->draggedBounds(&start, &end);
                    drag.preDragStart = s->startFrame();
                    drag.preDragEnd = s->endFrame();
                    s->setFrames(start, end - start + 1);
                }
                release(r);
            } else if (r != nullptr && noted[static_cast<size_t>(i)] >= 0) {
                event.value = 0;
                release(r);
            }
        }
    } else {
        // Single-control drags release only the dragged control, whose own flag decides the
        // rebuild.
        rebuild = control->dragState().rebuildTrack;
        control->onMouseUp(event);
    }
    if (rebuild) {
        int first = firstSelectedRowIndex(false);
        int last = lastSelectedRowIndex(false);
        // The range of selected rows is refreshed, or only the dragged row when none is selected.
        if (first < 0) first = last = dragged;
        for (int i = first; i <= last; ++i)
            if (TimelineRowControl* r = getTrackControl(i)) refreshTracks(r);
        host().showTimelineFrame();
        setCurrentFrame(-1, true, 0, true);
    }
    host().refreshPanel(AnimPanel::Preview3D);
    return 0;
}
