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
    // The label's edit text becomes the segment's description; the edit
    // field is hidden.
    virtual void commitLabel() = 0;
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
    virtual void layoutSegments(int visibleStart, int visibleEnd, int frameStart,
                                int frameEnd) = 0;
    // Removes the segments that start inside first..last.
    virtual void removeSegmentsInRange(int first, int last) = 0;
    // Removes one segment from the track, and its control from the row.
    virtual void removeSegment(int index) = 0;
    virtual void removeSelectedSegments() = 0;
    // Re-creates the segment controls from the track's segments.
    virtual void rebuildSegments() = 0;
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
