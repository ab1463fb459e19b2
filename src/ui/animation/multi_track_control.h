// VividMultiTrackControl: the track area of the Animation Timeline panel.
// Under a time ruler it shows one row per animation track of the current
// scene: on the left the track's name row in a layer list of kind 2, on the
// right a VividTrackControl with the track's poses and transitions over the
// visible frame range. It also carries the time-entry field, the three zoom
// buttons and two scroll bars, which only notify: every event that reaches
// the track area is passed on to the timeline panel, its parent, which
// zooms, scrolls and reads the time field.
//
// The track manager reaches the rows through TimelineControl, and the rows
// reach the ruler, the manager and the panel through TimelineRowHost. The
// Edit menu's Copy, Cut and Paste work on the selected segments, whose
// copies the object scrap keeps.
#pragma once

#include <functional>

#include "animation/track_timeline.h"
#include "core/grow_array.h"
#include "ui/animation/track_control.h"

class ObjectScrap;
class qvEditField;
class qvFill;
class qvPictureButton;
class qvScrollbar;
class qvTimeline;
class VividLayerList;
class VividObjectManager;
class VividTrackManager;

// Layout of the track area, in pixels; the timeline panel sizes the track
// area from them.
constexpr int kTrackRulerHeight = 24;
constexpr int kTrackRulerGap = 5;
constexpr int kTrackRowHeight = 20;
constexpr int kTrackScrollBarSize = 16;
constexpr int kTrackListWidth = 200;
// Where the rows start.
constexpr int kTrackRowsTop = kTrackRulerHeight + kTrackRulerGap;

// Command ids of the track area's children.
constexpr int kTrackZoomInCommand = 10013;
constexpr int kTrackZoomOutCommand = 10014;
constexpr int kTrackZoomFitCommand = 10015;
constexpr int kTrackRulerCommand = 10016;
constexpr int kTrackHorizontalScrollCommand = 10018;
constexpr int kTrackVerticalScrollCommand = 10019;
constexpr int kTrackCommitRenamesCommand = 10026;
constexpr int kTrackLayerListCommand = 10028;
constexpr int kTrackTimeFieldCommand = 10079;

// The message of a Paste whose scrap does not fit the selected segments.
extern const char* const kSegmentPasteMismatchText;

// What the timeline panel hands the track area when it makes it. Every
// pointer may be null (the operations that need one then do nothing); the
// functions are optional too.
struct TrackAreaServices {
    VividTrackManager* tracks = nullptr;
    VividObjectManager* objects = nullptr;
    ObjectScrap* scrap = nullptr;
    // The main set-up window's key handler, for the keys the track area
    // does not take; its result is the key handler's.
    std::function<bool(qvEvent&)> forwardKey;
    // The timeline panel moves its current frame (the track manager's
    // setCurrentFrame when not given).
    std::function<void(int)> setPanelCurrentFrame;
    // The timeline panel takes a command with a value (sent to the parent
    // window when not given).
    std::function<void(int, int)> sendPanelCommand;
    // Whether the timeline panel exists (a parent window when not given).
    std::function<bool()> hasTimelinePanel;
};

class VividMultiTrackControl : public qvWindow, public TimelineControl, public TimelineRowHost {
public:
    // A child window of parent at bounds (parent's coordinates) with the
    // title and initialRows rows that have no track yet; the timeline panel
    // passes "Tracks" and 0, then calls layoutControls.
    VividMultiTrackControl(const char* title, const qvRect& bounds, qvWindow* parent,
                           int initialRows, const TrackAreaServices& services);
    ~VividMultiTrackControl() override;

    const TrackAreaServices& services() const { return services_; }

    // --- The children ---
    VividLayerList* layerList() const { return layerList_; }
    qvEditField* timeField() const { return timeField_; }
    qvTimeline* ruler() override { return ruler_; }
    qvScrollbar* verticalScrollBar() const { return verticalScrollBar_; }
    qvScrollbar* horizontalScrollBar() const { return horizontalScrollBar_; }
    qvPictureButton* zoomInButton() const { return zoomInButton_; }
    qvPictureButton* zoomOutButton() const { return zoomOutButton_; }
    qvPictureButton* zoomFitButton() const { return zoomFitButton_; }
    qvPictureButton* columnPicture(int i) const;

    // --- Rows ---
    // Row n, or null outside 0..rowCount - 1.
    VividTrackControl* trackRowAt(int n) const;
    // The vertical scroll bar's value (0 without one).
    int firstVisibleRow() const;
    // The vertical scroll bar's maximum less its minimum (0 without one).
    int scrollRange() const;
    // The rows that fit a height (h below 1: the client height); a row that
    // only partly shows counts.
    int visibleRowCount(int h) const;
    // Places every child for the client size, passing rebuild on to
    // scrollToRow.
    void layoutControls(bool rebuild);
    // Makes row first the first visible one and places the rows and the
    // name list; with rebuild also rebuildRows.
    void scrollToRow(int first, bool rebuild);
    // Brings both scroll bars and the ruler up to date and marks the rows
    // for redrawing; the name list is left as it is.
    void syncTimeRange();
    // Puts the scene's objects into the order of the name list's rows.
    void applyRowOrderToScene();
    // Moves the track at from to before to (after it with after), with one
    // undo step for the tracks when recordUndo.
    void moveTrackRow(int from, int to, bool after, bool recordUndo);
    // Moves the segment windows that a ruler drag left in place.
    void placeDeferredSegmentWindows();

    // --- TimelineControl ---
    int rowCount() const override { return rows.count; }
    TimelineRowControl* row(int index) const override { return trackRowAt(index); }
    void sendCommand(int id) override;
    void refreshSegmentLabels() override;
    void redrawRows() override;
    void setVisibleRange(int visibleStart, int visibleEnd, int frameStart, int frameEnd) override;
    // Gives every row's track and node their normalised names and fills the
    // name list from the rows.
    void rebuildRows() override;
    void moveTrackRow(int from, int to, int after, int recordUndo) override {
        moveTrackRow(from, to, after != 0, recordUndo != 0);
    }
    void clearTrackRows(bool deleteTracks) override;
    // Null deletes every row with a selection.
    void removeTrackRow(TimelineRowControl* row) override;
    TimelineRowControl* addTrackRow(AnimTrack* track, int insertAfter) override;

    // --- TimelineRowHost ---
    VividTrackManager* trackManager() override { return services_.tracks; }
    bool hasTimelinePanel() override;
    void setPanelCurrentFrame(int frame) override;
    void sendPanelCommand(int id, int value) override;
    void refreshAnimationControls() override;
    void visibleRange(int& visibleStart, int& visibleEnd, int& frameStart, int& frameEnd) override;
    void resyncTimeRange() override { syncTimeRange(); }

    // --- qvWindow ---
    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseWheel(float dx, float dy) override;
    bool onKeyDown(qvEvent& event) override;
    bool handlesEditCommands() override { return true; }
    bool canCopy() override;
    bool canPaste() override;
    bool cut() override { return copy(); }
    bool copy() override;
    bool paste(bool asNewLayer) override;
    bool duplicate() override { return false; }

private:
    // When the shown rows are laid out for the client size (w, h) and most
    // of them stay in view with first as the first of n rows, scrolls their
    // pixels and windows there and hides those that leave; the others are
    // left to scrollToRow.
    void scrollShownRows(int first, int n, int w, int h);
    // Snaps the ruler's dragged marker to the nearest segment edge.
    void snapRulerMarker();
    void collectSelectedSegments(GrowArray<TimelineSegmentControl*>& out) const;
    // Deletes the row at i with its track node and track.
    void deleteRowAt(int i);

    TrackAreaServices services_;
    VividLayerList* layerList_ = nullptr;
    qvEditField* timeField_ = nullptr;
    qvTimeline* ruler_ = nullptr;
    qvPictureButton* columnPictures_[3] = {};
    qvFill* separator_ = nullptr;
    GrowArray<VividTrackControl*> rows{0, 10};  // owned
    qvScrollbar* verticalScrollBar_ = nullptr;
    qvScrollbar* horizontalScrollBar_ = nullptr;
    qvPictureButton* zoomInButton_ = nullptr;
    qvPictureButton* zoomOutButton_ = nullptr;
    qvPictureButton* zoomFitButton_ = nullptr;
};
