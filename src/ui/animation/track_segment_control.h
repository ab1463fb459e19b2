// VividTrackSegmentControl: one pose or transition of a timeline row,
// painted as a bevelled bar with its label. Selection shows as a crawling
// hatched frame; a double click edits the label in place. A press picks the
// kind of drag (start edge, end edge or the whole segment) and hands it to
// the track manager, which calls the controls taking part back with
// kSyntheticMouseX: then the control captures the mouse, records the drag's
// undo step at its first real step, sets the cursor and, at the release,
// finishes a copy drag or takes a click as a selection.
//
// The drag values the manager reads and writes live in the control's
// SegmentDragState: the drag mode is its kind, a move with Alt is a
// floating drag, and a refused drop is colliding.
#pragma once

#include <cstdint>
#include <string>

#include "animation/track_timeline.h"
#include "toolkit/control.h"

class AnimTrackSegment;
class qvDevice;
class qvEditField;
class VividTrackControl;

enum TrackDragMode {
    kTrackDragNone = 0,
    kTrackDragStart = 1,
    kTrackDragEnd = 2,
    kTrackDragMove = 3
};

// The phase of the hatched frame around selected segments, shared by every
// segment control; it steps by one at most every 50 ms.
extern int hatchPhase;
// Steps hatchPhase (0, -1, ... -32766, 0 ...) when 50 ms have passed since
// the last step by the clock (milliseconds); true when it stepped.
bool advanceHatch(uint32_t now);
// The clock of the hatch (GetTickCount; tests put in their own).
extern uint32_t (*hatchClock)();

constexpr int kSegmentLabelEditorId = 10101;
// The cursor over a segment's grab zones and during an edge drag.
constexpr int kSegmentEdgeCursor = 217;

class VividTrackSegmentControl : public qvControl, public TimelineSegmentControl {
public:
    VividTrackSegmentControl(const qvRect& bounds, VividTrackControl* row, const char* title,
                             int commandId, AnimTrackSegment* segment, int index, bool isPose);
    ~VividTrackSegmentControl() override;

    // TimelineSegmentControl.
    AnimTrackSegment* segment() const override { return segment_; }
    bool isSelected() const override { return selected; }
    void setSelected(bool on) override;
    bool isMarked() const override { return marked; }
    void setMarked(bool on) override;
    bool isEditingLabel() const override { return labelOpen; }
    void commitLabel() override;
    SegmentDragState& dragState() override { return drag; }
    void onMouseDown(TimelineMouseEvent& event) override;
    void onMouseMove(TimelineMouseEvent& event) override;
    void onMouseUp(TimelineMouseEvent& event) override;

    // The window's own mouse.
    bool onMouseDown(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool handleEvent(qvEvent& event) override;
    // Moves the window at once (a drag's own moves); the row's layout
    // stores bounds and moves the windows in one batch instead.
    void setBounds(const qvRect& rect) override;
    // Where the window system has the window, which may differ from the
    // bounds while neither shows in the row (see
    // VividTrackControl::placeSegmentWindows).
    const qvRect& placedBounds() const { return placed; }
    void notePlaced(const qvRect& rect) { placed = rect; }
    bool handlesEditCommands() override;
    bool canCopy() override;
    bool canPaste() override;
    bool cut() override;
    bool copy() override;
    bool paste(bool asNewLayer) override;
    bool duplicate() override;

    // Paints the segment into any device, as a segment of a track type.
    virtual void drawInto(qvDevice& device, const qvRect& rect, int trackType);
    void paintSegment(qvDevice& device, const qvRect& rect, int trackType);
    // The label as it fits room pixels in the device's font: cut with "..."
    // when too long, empty when not even "..." fits.
    static std::string fitLabel(qvDevice& device, const char* label, int room);

    void setLabel(const char* text);
    // Takes over another control's kind and its segment's settings, keeping
    // this segment's frames.
    void copySegment(VividTrackSegmentControl* other);
    void resetDragState();
    bool isPose() const { return pose; }
    int grabEdge();
    qvEditField* getLabelEditor() { return labelEditor; }
    bool hasRecordedUndo() const { return undoRecorded; }
    int getGroupStart() const { return groupStart; }
    int getGroupEnd() const { return groupEnd; }
    void setGroup(int start, int end) {
        groupStart = start;
        groupEnd = end;
    }
    VividTrackControl* row() const { return row_; }
    // The manager's view of the drag: the kind and whether the Alt move is
    // refused.
    bool isMovedWithAlt() const { return drag.floating; }
    bool isDropRefused() const { return drag.colliding; }

private:
    void finishDrag(TimelineMouseEvent& event);
    void releaseForReal(qvEvent& event);

    AnimTrackSegment* segment_ = nullptr;
    VividTrackControl* row_ = nullptr;
    bool selected = false;
    bool marked = false;
    bool pose = true;
    bool shiftDown = false;
    bool altDown = false;
    bool ctrlDown = false;
    bool undoRecorded = false;
    int pressX = 0;
    int dragLeft = 0;
    int groupStart = 100000;
    int groupEnd = -1;
    bool adjustNeighbour = true;
    bool dragArmed = false;
    SegmentDragState drag;
    qvRect placed;
    qvEditField* labelEditor = nullptr;  // owned
    // Whether the label editor is open: from the double click that opens
    // it to the commit that closes it.
    bool labelOpen = false;
};
