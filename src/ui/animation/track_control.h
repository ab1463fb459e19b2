// VividTrackControl: one row of the animation timeline. It shows an
// AnimTrack as a strip with one VividTrackSegmentControl child per pose or
// transition (control i shows segment i), maps frames and pixels for the
// track manager, and keeps the row's segment list in step with the track's
// when segments are added, removed, sorted or reversed.
//
// The row's parent is the multi-track control, which implements
// TimelineRowHost: through it the row reaches the ruler, the track manager
// and the timeline panel.
#pragma once

#include "animation/track_timeline.h"
#include "core/grow_array.h"
#include "toolkit/control.h"

class AnimTrack;
class SceneMember;
class qvTimeline;
class VividTrackManager;
class VividTrackSegmentControl;

// What the rows and segments ask of the multi-track control that holds
// them.
class TimelineRowHost {
public:
    virtual ~TimelineRowHost() = default;
    virtual qvTimeline* ruler() = 0;
    virtual VividTrackManager* trackManager() = 0;
    // The timeline panel: whether it exists, moving its current frame, and
    // sending it a command (10049 adds a pose at the current frame).
    virtual bool hasTimelinePanel() = 0;
    virtual void setPanelCurrentFrame(int frame) = 0;
    virtual void sendPanelCommand(int id, int value) = 0;
    // The Animation Controls panel updates its controls.
    virtual void refreshAnimationControls() = 0;
    // The visible and animated frame ranges the rows are laid out for.
    virtual void visibleRange(int& visibleStart, int& visibleEnd, int& frameStart,
                              int& frameEnd) = 0;
    // The multi-track control takes its time range from the tracks again.
    virtual void resyncTimeRange() = 0;
};

// The message of a camera track while the composition camera is in use.
extern const char* const kCompCameraTrackText;

class VividTrackControl : public qvControl, public TimelineRowControl {
public:
    VividTrackControl(const qvRect& bounds, qvWindow* parent, const char* title, AnimTrack* track);
    ~VividTrackControl() override;

    // TimelineRowControl.
    AnimTrack* track() const override { return track_; }
    int segmentControlCount() const override { return segments.count; }
    TimelineSegmentControl* segmentControl(int index) const override;
    bool hasSelection() const override;
    void setTrackSelected(bool on) override;
    void selectSegment(int index, bool select, bool extend) override;
    void moveSegmentStart(int index, int frame) override;
    void moveSegmentEnd(int index, int frame) override;
    void refreshSegmentLabels() override;
    // Gives every segment control its bounds for the range; while the row
    // is shown, placeSegmentWindows follows.
    void layoutSegments(int visibleStart, int visibleEnd, int frameStart, int frameEnd) override;
    void removeSegmentsInRange(int first, int last) override;
    void removeSegment(int index) override;
    void removeSelectedSegments() override;
    void rebuildSegments() override;
    int frameAtX(int x, int visibleStart, int visibleEnd, int frameStart,
                 int frameEnd) const override;
    TimelineRect frameRangeRect(int first, int last, int visibleStart, int visibleEnd,
                                int frameStart, int frameEnd) const override;
    void sortSegments() override;
    void placeMovedTransitions() override { relocateEndTransitions(); }

    // Moves the segment windows that show in the row at their bounds or
    // where they are, in one batch that draws nothing, and marks the row
    // for redraw, which draws it and its segments once. A window that shows
    // neither before nor after stays where it is: the layout of a hidden
    // row and of segments outside the visible frames costs no window
    // moves. The track area calls it for a row it is about to show.
    void placeSegmentWindows();
    // Gives every segment control its bounds for the range and marks the
    // row for redraw, leaving the windows where they are until
    // placeSegmentWindows: the row draws its segments at their bounds
    // meanwhile. A row with an open label editor places them at once.
    void layoutSegmentsDeferred(int visibleStart, int visibleEnd);
    bool segmentWindowsDeferred() const { return windowsDeferred_; }

    // Frames and pixels, by the row's client width.
    void frameRangeRect(qvRect& out, int first, int last, int visibleStart, int visibleEnd,
                        int frameStart, int frameEnd) const;

    // The segment controls.
    VividTrackSegmentControl* segmentAt(int index) const;
    VividTrackSegmentControl* firstSegment() const { return segmentAt(0); }
    VividTrackSegmentControl* lastSegment() const { return segmentAt(segments.count - 1); }
    int segmentCount() const { return segments.count; }
    int indexOfSegment(const VividTrackSegmentControl* control) const;
    int selectedSegmentCount() const;
    int firstSelectedSegment() const;
    int lastSelectedSegment() const;
    int firstPrimarySegment() const;
    void collectSelectedSegments(GrowArray<VividTrackSegmentControl*>& out) const;
    void selectSegment(VividTrackSegmentControl* control, bool select, bool extend);
    void selectAllSegments(bool select);
    // Inserts a control after index after (-1: first).
    void addSegment(VividTrackSegmentControl* control, int after);
    void removeAllSegments();
    // Whether frames a..b can take a segment; see the row's comments in the
    // source.
    bool isRangeFree(int a, int b, int lower, int upper, bool includeSelected,
                     bool insideTransition) const;
    bool canReverseSelection() const;
    void reverseSelection();
    void relocateEndTransitions();

    // The track's objects. Each hands its work to the track; the current
    // time is the track manager's current frame (0 without one).
    // The track's associated objects become the list (a new track).
    void attachObjects(const GrowArray<SceneMember*>& list);
    // With replace the listed objects' elements are made again in every
    // segment; without, each object is added after the one before it.
    // Either way the list becomes the track's associated objects.
    void setObjects(const GrowArray<SceneMember*>& list, bool replace);
    // Every segment gets an element for member after the element of
    // after (first when null), unless the track animates per segment.
    void addObjectToSegments(SceneMember* member, SceneMember* after, bool flag);
    // The listed objects leave every segment and the associated objects.
    void removeObjects(const GrowArray<SceneMember*>& list);
    void collectObjects(GrowArray<SceneMember*>& out, double time) const;
    int indexOfObjectAtCurrentTime(SceneMember* object) const;
    // Whether list holds every object the track holds at the current
    // frame, the track node aside; whether it holds the track node.
    bool coversAllObjects(const GrowArray<SceneMember*>& list) const;
    bool holdsTrackNodeOf(const GrowArray<SceneMember*>& list) const;
    void setMemberParentAtCurrentTime(SceneMember* member, SceneMember* parent);
    // An object the track holds takes parent (the track's node for null)
    // in the segments at the current frame, and its placement becomes its
    // key there. Nothing for an object the track does not hold then.
    void insertAtCurrentTime(SceneMember* object, SceneMember* parent);
    void setElementParentAtCurrentTime(int element, SceneMember* parent);
    // The row shows a copy of other's track on other objects: old object
    // i becomes new object i.
    void copyRowFrom(VividTrackControl& other, const GrowArray<SceneMember*>& oldObjects,
                     const GrowArray<SceneMember*>& newObjects);

    // The multi-track control, or null.
    TimelineRowHost* host() const;
    VividTrackManager* manager() const;
    int lockState() const;

    // The row draws the pixels of its segment windows itself, where the
    // windows are, in its one paint: a row's repaint costs one window's
    // paint, not one per segment. The windows stay for input and the label
    // editor, and repaint themselves only when marked or exposed (the
    // toolkit's redraw leaves the children of a window made without
    // WS_CLIPCHILDREN alone).
    DWORD getWindowStyle() override;
    bool onDraw(qvEvent& event) override;
    // Shown, the row invalidates only itself, not each segment window as
    // ShowWindow would.
    void show() override;
    bool onMouseDown(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;
    void onIdle() override;
    bool handlesEditCommands() override;
    bool canCopy() override;
    bool canPaste() override;
    bool cut() override;
    bool copy() override;
    bool paste(bool asNewLayer) override;
    bool duplicate() override;

    // The Edit-menu operations of the row and its segments go to the
    // multi-track control.
    qvWindow* forwardEditCommand() { return getParent(); }

private:
    double currentTime() const;
    // Gives every segment control its bounds for the range.
    void storeSegmentBounds(int visibleStart, int visibleEnd);
    void deleteSegmentControl(int index);
    void swapSegments(int i, int j);

    AnimTrack* track_ = nullptr;
    GrowArray<VividTrackSegmentControl*> segments;  // owned
    // Set while segment windows wait for placeSegmentWindows.
    bool windowsDeferred_ = false;
    // Controls replaced while one of them may still be handling a message:
    // deleted at the next idle turn.
    GrowArray<VividTrackSegmentControl*> retired;
};
