// What the track manager asks of the Animation Timeline: its rows, one per
// track of the current scene in track-list order, and in each row one
// segment control per pose or transition.
//
// The timeline is a window of the Win32 world; its controls implement these
// interfaces and the timeline panel hands its multi-track control to the
// track manager while the panel exists. Engine tests use a recording fake.
#pragma once

#include "core/grow_array.h"

class AnimTrack;
class AnimTrackSegment;
class SceneMember;
class TimelineSegmentControl;

// A pixel rectangle of a row; right and bottom lie just past it.
struct TimelineRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The x of the mouse events that the track manager hands to the controls on
// a drag's behalf: they take such an event for no click.
constexpr int kSyntheticMouseX = -10000;

// A mouse event as a segment control passes it to the track manager and the
// manager passes it back to the controls.
struct TimelineMouseEvent {
    int x = 0;
    int y = 0;
    // On the manager's calls: for a drag step the pointer's offset in pixels
    // since the press; for a release 1 for the dragged row's controls and 0
    // for the other rows'.
    int value = 0;
};

// What a segment control keeps of a drag. The track manager fills it when
// the drag begins and reads and writes it at every step.
struct SegmentDragState {
    int kind = 0;  // 0 none, 1 start edge, 2 end edge, 3 whole segments
    // The segment's bounds when the drag began (rememberBounds).
    int startAtDrag = 0;
    int endAtDrag = 0;
    // The first and last control of the run that a move or a scaled edge
    // drag carries: the row's selected segments when the drag began.
    TimelineSegmentControl* first = nullptr;
    TimelineSegmentControl* last = nullptr;
    // The segments before and after the dragged edge or run when the drag
    // began (-1 when none), and whether each touched it then.
    int previousStart = -1;
    int previousEnd = -1;
    int nextStart = -1;
    int nextEnd = -1;
    bool linkedPrevious = false;
    bool linkedNext = false;
    // An edge drag stretches or squeezes the row's selected run.
    bool scaling = false;
    bool snap = true;
    // A copy drag: the segment stays where it is and the control's dragged
    // bounds follow the mouse; it only reports whether the place is taken.
    bool floating = false;
    bool colliding = false;
    int draggedStart = -1;
    int draggedEnd = -1;
    // The segment's bounds before a copy drag wrote its dragged bounds into
    // it, -1 when none: where the copy goes back.
    int preDragStart = -1;
    int preDragEnd = -1;
    // Pixels the control has been moved by, added to each step's offset.
    int offset = 0;
    // Something moved: the track is rebuilt when the drag ends.
    bool rebuildTrack = false;
};

// One segment of a row.
class TimelineSegmentControl {
public:
    virtual ~TimelineSegmentControl() = default;
    virtual AnimTrackSegment* segment() const = 0;
    // The selected and marked flags live in the control and in its segment
    // at once.
    virtual bool isSelected() const = 0;
    virtual void setSelected(bool on) = 0;
    virtual bool isMarked() const = 0;
    virtual void setMarked(bool on) = 0;
    // Whether the label's edit field is open.
    virtual bool isEditingLabel() const = 0;
    // When the label's edit field is open, its text becomes the segment's
    // description and the field closes. A closed field's text is left
    // alone: it may be older than the description (a paste changes the
    // description only).
    virtual void commitLabel() = 0;
    // Where a drag would now put the segment: the dragged bounds of a copy
    // drag, else where the segment is.
    void draggedBounds(int* start, int* end);

    virtual SegmentDragState& dragState() = 0;
    // The segment's bounds become the drag-start bounds.
    void rememberBounds();
    // The control's own part of a drag, on the manager's calls (x is
    // kSyntheticMouseX): capturing the mouse on a press, the cursor and the
    // undo step on a move, and on a release committing a copy drag and
    // taking a click as a selection.
    virtual void onMouseDown(TimelineMouseEvent&) {}
    virtual void onMouseMove(TimelineMouseEvent&) {}
    virtual void onMouseUp(TimelineMouseEvent&) {}
};

// One row: the track and its segment controls.
class TimelineRowControl {
public:
    virtual ~TimelineRowControl() = default;
    virtual AnimTrack* track() const = 0;
    virtual int segmentControlCount() const = 0;
    // Null when out of range.
    virtual TimelineSegmentControl* segmentControl(int index) const = 0;
    // Whether a segment of the row is selected, else the track's flag.
    virtual bool hasSelection() const = 0;
    // Sets the track's selected flag; deselecting also deselects the
    // row's segments.
    virtual void setTrackSelected(bool on) = 0;
    // Without extend the segment becomes the row's only selected one; with
    // extend the range from the row's current selection to it is selected.
    virtual void selectSegment(int index, bool select, bool extend) = 0;
    // Moves a segment's start to frame, or makes it end on the frame
    // before the given one, keeping the row well formed.
    virtual void moveSegmentStart(int index, int frame) = 0;
    virtual void moveSegmentEnd(int index, int frame) = 0;
    virtual void refreshSegmentLabels() = 0;
    virtual void layoutSegments(int visibleStart, int visibleEnd, int frameStart, int frameEnd) = 0;
    // Removes the segments that start inside first..last.
    virtual void removeSegmentsInRange(int first, int last) = 0;
    // Removes one segment from the track, and its control from the row.
    virtual void removeSegment(int index) = 0;
    virtual void removeSelectedSegments() = 0;
    // Re-creates the segment controls from the track's segments.
    virtual void rebuildSegments() = 0;

    // The row's pixel geometry for a visible frame range: the frame under
    // an x of the row, and the rectangle of frames first..last (it ends
    // where frame last + 1 begins).
    virtual int frameAtX(int x, int visibleStart, int visibleEnd, int frameStart,
                         int frameEnd) const = 0;
    virtual TimelineRect frameRangeRect(int first, int last, int visibleStart, int visibleEnd,
                                        int frameStart, int frameEnd) const = 0;
    // Orders the segment controls, and the track's segments with them, by
    // start frame.
    virtual void sortSegments() = 0;
    // After a move, a selected leading or trailing transition of a row of
    // three or more segments goes between the first two touching poses.
    virtual void placeMovedTransitions() = 0;
};

// The multi-track control of the timeline panel.
class TimelineControl {
public:
    virtual ~TimelineControl() = default;
    virtual int rowCount() const = 0;
    // Null when out of range.
    virtual TimelineRowControl* row(int index) const = 0;
    virtual void sendCommand(int id) = 0;
    virtual void refreshSegmentLabels() = 0;
    virtual void redrawRows() = 0;
    virtual void setVisibleRange(int visibleStart, int visibleEnd, int frameStart,
                                 int frameEnd) = 0;
    // Re-creates the rows from the scene's tracks.
    virtual void rebuildRows() = 0;
    virtual void moveTrackRow(int a, int b, int c, int d) = 0;
    // Deletes every row and, with deleteTracks, each row's track node and
    // track.
    virtual void clearTrackRows(bool deleteTracks) = 0;
    // Deletes the row and its track; the track's objects stay.
    virtual void removeTrackRow(TimelineRowControl* row) = 0;
    // Adds a row for the track after row insertAfter (-1: at the end).
    virtual TimelineRowControl* addTrackRow(AnimTrack* track, int insertAfter) = 0;
};
