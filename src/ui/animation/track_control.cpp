/*
 * Implements one row of the animation timeline: a control that shows one AnimTrack, keeps segment
 * control i paired with the track's segment i, maps frames to pixels over its host's visible range
 * and places the segment windows there. Any change to the order or set of segments is made to the
 * segments array and the track together, so the pairing holds. Removed controls are hidden and
 * parked in retired, then deleted at the next idle pass or by the destructor. onDraw paints the
 * whole row, segments included, into an offscreen buffer and copies it out once. Selection, drags
 * and scene edits go through the parent TimelineRowHost and its VividTrackManager.
 */
#include "ui/animation/track_control.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "animation/anim_track.h"
#include "animation/model/anim_track_segment.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "scene/model/warp_instance.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/edit_field.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/system_services.h"
#include "toolkit/timeline.h"
#include "ui/animation/track_segment_control.h"

// Drawn centred over the hatched face of a row whose lock state is kTrackCompCamera.
const char* const kCompCameraTrackText =
    "The camera track is disabled because the 'Use Comp Camera' feature is turned on.";

namespace {

// Sent to the panel with the value 1 after a double click on an editable row.
constexpr int kAddPoseCommand = 10049;
// lockState values: only kTrackEditable accepts mouse presses and double clicks. Any other value,
// including the 0 of a row without a track, beeps instead.
constexpr int kTrackEditable = 1;
// A row in this state takes a hatched face with the text above, never the selected look, and its
// camera segments are hidden.
constexpr int kTrackCompCamera = 2;

// A span of 0 frames maps as one frame, so that nothing divides by zero.
double spanOf(int visibleStart, int visibleEnd) {
    // For example, a visible range of 40..40 gives 1.0, not 0.
    int s = visibleEnd - visibleStart;
    return s == 0 ? 1.0 : static_cast<double>(s);
}

// Both ends are inclusive: a segment on frames 5..10 overlaps the range 10..20, since they share
// frame 10.
bool overlaps(const AnimTrackSegment* s, int a, int b) {
    return s->startFrame() <= b && s->endFrame() >= a;
}

void fill(qvDevice& device, const qvRect& r, int red, int green, int blue) {
    qvBrush brush(red, green, blue);
    device.fillRect(r, brush);
}

// The level is used for all three channels. The second leg, to x2, y2, is drawn only when x2 is
// not negative.
void greyLine(qvDevice& device, int level, int x0, int y0, int x1, int y1, int x2 = -1,
              int y2 = -1) {
    qvColor color(level, level, level, qvColor::kModelRgb);
    qvPen pen(1, &color);
    pen.selectInto(&device);
    device.moveTo(x0, y0);
    device.lineTo(x1, y1);
    if (x2 >= 0) device.lineTo(x2, y2);
}

// A warp track marks its warp's target frame, when it is in view, with a
// yellow line and a grey one beside it from the row's bottom up to its
// middle.
void drawWarpTarget(qvDevice& device, const qvRect& client, const AnimTrack* track,
                    TimelineRowHost* host) {
    const WarpInstance* warp = track ? track->warpInstance() : nullptr;
    if (!warp || !host) return;
    int vs, ve, fs, fe;
    host->visibleRange(vs, ve, fs, fe);
    // The target frame is a double, so a target between two visible frames still counts as in
    // view.
    const double t = warp->targetFrame;
    if (t < vs || t > ve) return;
    const int w = client.getWidth(), h = client.getHeight();
    // Maps over the full client width from the visible start. For example, a width of 200, a
    // visible range of 0..100 and a target of 25 give client.left + 2 * 25 - 1, that is
    // client.left + 49.
    const int x = static_cast<int>(client.left + w / spanOf(vs, ve) * (t - vs) - 1);
    qvColor yellow(65535, 65535, 0, qvColor::kModelRgb);
    qvPen pen(1, &yellow);
    pen.selectInto(&device);
    device.moveTo(x, client.bottom - 2);
    // The yellow line ends at h / 2 - 2; the grey one beside it stops one pixel lower, at h / 2 -
    // 1.
    device.lineTo(x, h / 2 - 2);
    greyLine(device, 23644, x + 1, client.bottom - 2, x + 1, h / 2 - 1);
}

// Frames first..last in a row of that client rectangle.
qvRect rangeRect(const qvRect& client, int first, int last, int visibleStart, int visibleEnd) {
    int w = client.getWidth();
    double span = spanOf(visibleStart, visibleEnd);
    // The usable width is two pixels less than the client width, to leave room for the one-pixel
    // border on each side.
    int x1 = static_cast<int>((w - 2) * (first - visibleStart) / span);
    // Using last + 1 makes the rectangle cover the whole of the last frame and not end at its left
    // edge.
    int x2 = static_cast<int>((w - 2) * (last - visibleStart + 1) / span);
    // Shifted right by one for the border and running from y 1 to client.bottom - 1. For example,
    // a width of 102, a visible range of 0..100 and frames 10..19 give x1 10 and x2 20, hence left
    // 11 and right 21.
    return qvRect(x1 + 1, 1, x1 + 1 + (x2 - x1), 1 + client.bottom - 2);
}

// All four edges must match; this decides whether a segment window needs to move.
bool sameRect(const qvRect& a, const qvRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

VividTrackControl::VividTrackControl(const qvRect& bounds, qvWindow* parentWindow, const char* text,
                                     AnimTrack* shown)
    : qvControl(bounds, parentWindow, text, 1) {
    // The row's window exists before the track is stored. Segment controls come later, from
    // rebuildSegments or addSegment.
    create();
    track_ = shown;
}

VividTrackControl::~VividTrackControl() {
    // Live controls and retired ones not yet collected by onIdle are both owned here.
    for (int i = segments.count - 1; i >= 0; --i) delete segments[i];
    for (int i = retired.count - 1; i >= 0; --i) delete retired[i];
}

// Null when the parent is not a TimelineRowHost; the calls that depend on it then do nothing or
// answer defaults.
TimelineRowHost* VividTrackControl::host() const {
    return dynamic_cast<TimelineRowHost*>(const_cast<VividTrackControl*>(this)->getParent());
}

// Null without a host, which makes the manager's drags and selections no-ops in this row.
VividTrackManager* VividTrackControl::manager() const {
    TimelineRowHost* h = host();
    return h ? h->trackManager() : nullptr;
}

// Without a track the state is 0, which is neither editable nor comp camera.
int VividTrackControl::lockState() const {
    return track_ ? track_->lock() : 0;
}

// --- Frames and pixels ------------------------------------------------------

void VividTrackControl::frameRangeRect(qvRect& out, int first, int last, int visibleStart,
                                       int visibleEnd, int, int) const {
    // The last two arguments are ignored: the rectangle depends only on the client width and the
    // visible range.
    qvRect client;
    const_cast<VividTrackControl*>(this)->getClientRect(client);
    out = rangeRect(client, first, last, visibleStart, visibleEnd);
}

// Copies the qvRect edge by edge into the timeline interface's own rectangle type.
TimelineRect VividTrackControl::frameRangeRect(int first, int last, int visibleStart,
                                               int visibleEnd, int frameStart, int frameEnd) const {
    qvRect r;
    frameRangeRect(r, first, last, visibleStart, visibleEnd, frameStart, frameEnd);
    TimelineRect out;
    out.left = r.left;
    out.top = r.top;
    out.right = r.right;
    out.bottom = r.bottom;
    return out;
}

int VividTrackControl::frameAtX(int x, int visibleStart, int visibleEnd, int, int) const {
    qvRect client;
    const_cast<VividTrackControl*>(this)->getClientRect(client);
    int w = client.getWidth();
    // A row without room maps every x to the visible start.
    if (w <= 4) return visibleStart;
    // Uses a two-pixel margin at each side and rounds half up by adding 0.5 before truncating. For
    // example, a width of 104, a visible range of 0..100 and x 52 give 100 * 50 / 100 + 0.5, hence
    // frame 50.
    return static_cast<int>((visibleEnd - visibleStart) * static_cast<double>(x - 2) / (w - 4) +
                            visibleStart + 0.5);
}

void VividTrackControl::layoutSegments(int visibleStart, int visibleEnd, int, int) {
    // Bounds are always recorded, even when the windows are not moved now.
    storeSegmentBounds(visibleStart, visibleEnd);
    // The row's own visible flag, not its ancestors': a row hidden by the
    // track area is placed when it is shown again, but a row inside a
    // hidden panel must be placed now, since nothing places it when the
    // panel comes back.
    if ((GetWindowLongA(getHwnd(), GWL_STYLE) & WS_VISIBLE) != 0) placeSegmentWindows();
}

// Only records each control's wanted rectangle through storeBounds; placeSegmentWindows moves the
// windows. A control without a segment keeps its old bounds.
void VividTrackControl::storeSegmentBounds(int visibleStart, int visibleEnd) {
    qvRect client;
    getClientRect(client);
    for (VividTrackSegmentControl* c : segments) {
        AnimTrackSegment* s = c->segment();
        if (!s) continue;
        c->storeBounds(rangeRect(client, s->startFrame(), s->endFrame(), visibleStart, visibleEnd));
    }
}

// Records the bounds but leaves moving the windows for later, unless a label is being edited.
void VividTrackControl::layoutSegmentsDeferred(int visibleStart, int visibleEnd) {
    storeSegmentBounds(visibleStart, visibleEnd);
    for (VividTrackSegmentControl* c : segments) {
        // A segment with an open label editor forces all windows to be placed now, not deferred.
        if (c->isEditingLabel()) {
            placeSegmentWindows();
            return;
        }
    }
    // While this flag is set, onDraw draws segments at their stored bounds instead of where their
    // windows still are.
    windowsDeferred_ = true;
    markForRedraw();
}

void VividTrackControl::placeSegmentWindows() {
    // Cleared first, so the row is no longer treated as deferred even when nothing turns out to
    // move.
    windowsDeferred_ = false;
    qvRect client;
    getClientRect(client);
    // True when the rectangle overlaps the client area horizontally.
    auto shows = [&client](const qvRect& r) {
        return r.right > client.left && r.left < client.right;
    };
    GrowArray<VividTrackSegmentControl*> moving;
    for (VividTrackSegmentControl* c : segments) {
        qvRect wanted;
        c->getBounds(wanted);
        const qvRect& at = c->placedBounds();
        // Skips windows already in place and windows both out of view now and out of view where
        // they are going. Their recorded placed bounds stay as they were.
        if (sameRect(wanted, at) || (!shows(wanted) && !shows(at))) continue;
        moving.append(c);
    }
    // With nothing to move the row is not marked for redraw.
    if (moving.count == 0) return;
    // Each move would otherwise invalidate and copy bits on its own; the
    // batch moves them all without drawing, and the row's redraw mark
    // draws the row and its segments once, in the idle pass, together
    // with any other redraw the step asked for.
    constexpr UINT kQuietMove =
        SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS | SWP_NOOWNERZORDER;
    // The batch is sized to the number of windows that move.
    HDWP batch = BeginDeferWindowPos(moving.count);
    for (VividTrackSegmentControl* c : moving) {
        qvRect wanted;
        c->getBounds(wanted);
        // Once DeferWindowPos has failed and the batch is null, the remaining windows are not
        // added to it.
        if (batch != nullptr)
            batch = DeferWindowPos(batch, c->getHwnd(), nullptr, wanted.left, wanted.top,
                                   wanted.getWidth(), wanted.getHeight(), kQuietMove);
    }
    if (batch != nullptr) EndDeferWindowPos(batch);
    for (VividTrackSegmentControl* c : moving) {
        qvRect wanted;
        c->getBounds(wanted);
        // A batch that failed was dropped whole: the windows move one by
        // one.
        if (batch == nullptr)
            SetWindowPos(c->getHwnd(), nullptr, wanted.left, wanted.top, wanted.getWidth(),
                         wanted.getHeight(), kQuietMove);
        // Records where the window now is, so the next pass can compare against it through
        // placedBounds.
        c->notePlaced(wanted);
    }
    // One redraw mark covers every window moved.
    markForRedraw();
}

// --- The segment list -------------------------------------------------------

VividTrackSegmentControl* VividTrackControl::segmentAt(int i) const {
    // Out-of-range indices, including -1, answer null.
    return i >= 0 && i < segments.count ? segments[i] : nullptr;
}

TimelineSegmentControl* VividTrackControl::segmentControl(int i) const {
    return segmentAt(i);
}

// Answers -1 for a control that is not in this row.
int VividTrackControl::indexOfSegment(const VividTrackSegmentControl* control) const {
    for (int i = 0; i < segments.count; ++i)
        if (segments[i] == control) return i;
    return -1;
}

int VividTrackControl::selectedSegmentCount() const {
    int n = 0;
    for (VividTrackSegmentControl* c : segments) n += c->isSelected() ? 1 : 0;
    return n;
}

int VividTrackControl::firstSelectedSegment() const {
    for (int i = 0; i < segments.count; ++i)
        if (segments[i]->isSelected()) return i;
    return -1;
}

int VividTrackControl::lastSelectedSegment() const {
    for (int i = segments.count - 1; i >= 0; --i)
        if (segments[i]->isSelected()) return i;
    return -1;
}

// A primary segment is one that is both selected and marked; the first such index is returned, or
// -1.
int VividTrackControl::firstPrimarySegment() const {
    for (int i = 0; i < segments.count; ++i)
        if (segments[i]->isSelected() && segments[i]->isMarked()) return i;
    return -1;
}

// The row counts as selected when any of its segments is selected, or when the track itself is.
bool VividTrackControl::hasSelection() const {
    if (firstSelectedSegment() >= 0) return true;
    return track_ && track_->isSelected();
}

void VividTrackControl::collectSelectedSegments(GrowArray<VividTrackSegmentControl*>& out) const {
    for (VividTrackSegmentControl* c : segments)
        if (c->isSelected()) out.append(c);
}

void VividTrackControl::selectSegment(VividTrackSegmentControl* control, bool select, bool extend) {
    // A null control with select true does nothing. A null control with select false clears every
    // segment.
    if (!control && select) return;
    // The old run's ends are captured before the clearing below, since extend uses them.
    int d = firstSelectedSegment(), n = lastSelectedSegment();
    // Only extending a selection keeps the current selection; every other case starts from nothing
    // selected.
    if (!(extend && select))
        for (VividTrackSegmentControl* c : segments) c->setSelected(false);
    if (!control) return;
    // A plain click sets just this control to select.
    if (!extend) {
        control->setSelected(select);
        return;
    }
    // A control missing from the row counts as index 0.
    int j = std::max(0, indexOfSegment(control));
    // With nothing selected before, the run starts and ends at the clicked control.
    if (d < 0) d = n = j;
    if (select) {
        // Extend-select fills from the old run to the click. For example, a run of 2..4 and a
        // click on 7 select 2..7.
        d = std::min(d, j);
        n = std::max(n, j);
        for (int i = d; i <= n; ++i) segments[i]->setSelected(true);
    } else if (d != n) {
        // Deselecting inside a run keeps the part before it, or the rest
        // when it was the run's first.
        if (j != d) {
            // For example, with the run 2..6, deselecting 4 leaves 2..3 selected and deselecting 2
            // leaves 3..6. A run of one segment stays empty.
            for (int i = d; i < j; ++i) segments[i]->setSelected(true);
        } else {
            for (int i = d + 1; i <= n; ++i) segments[i]->setSelected(true);
        }
    }
}

void VividTrackControl::selectSegment(int index, bool select, bool extend) {
    selectSegment(segmentAt(index), select, extend);
}

void VividTrackControl::selectAllSegments(bool select) {
    VividTrackManager* m = manager();
    // Without a manager nothing changes, not even deselection.
    if (!m) return;
    for (int i = 0; i < segments.count; ++i) {
        if (select) {
            // Selecting goes through the manager so the selection is recorded there; deselecting
            // only clears each control's flag.
            m->selectSegmentControl(segments[i], true, true, true);
        } else {
            segments[i]->setSelected(false);
        }
    }
}

void VividTrackControl::setTrackSelected(bool on) {
    if (track_) track_->setSelected(on);
    // Deselecting the track also clears its segments; selecting it leaves their state alone.
    if (!on)
        for (VividTrackSegmentControl* c : segments) c->setSelected(false);
}

void VividTrackControl::addSegment(VividTrackSegmentControl* control, int after) {
    // Inserts after the given index, clamped to the list. For example, after -1 puts the control
    // at the front, and after 0 with three controls puts it at 1, shifting the other two up. The
    // track is not touched.
    int at = std::clamp(after + 1, 0, segments.count);
    // Grows the list by one slot; the loop then shifts the tail up to open index at.
    segments.append(nullptr);
    for (int i = segments.count - 1; i > at; --i) segments[i] = segments[i - 1];
    segments[at] = control;
}

void VividTrackControl::deleteSegmentControl(int i) {
    VividTrackSegmentControl* c = segments[i];
    // The index is not checked here; callers pass a valid one.
    for (int k = i; k + 1 < segments.count; ++k) segments[k] = segments[k + 1];
    segments.count -= 1;
    // The control may be the one whose message led here.
    c->hide();
    // Deleted at the next onIdle or in the destructor, never while its own handler may still be
    // running.
    retired.append(c);
}

// Removes the track's segment and its control at the same index, so the pairing holds.
void VividTrackControl::removeSegment(int i) {
    // Out-of-range indices are ignored.
    if (i < 0 || i >= segments.count) return;
    if (track_) track_->removeSegment(i);
    deleteSegmentControl(i);
}

void VividTrackControl::removeAllSegments() {
    // Walking back to front means each removal shifts no index still to be visited.
    for (int i = segments.count - 1; i >= 0; --i) removeSegment(i);
}

void VividTrackControl::removeSegmentsInRange(int a, int b) {
    for (int i = segments.count - 1; i >= 0; --i) {
        AnimTrackSegment* s = segments[i]->segment();
        // Controls without a segment are kept.
        if (s && overlaps(s, a, b)) removeSegment(i);
    }
}

void VividTrackControl::removeSelectedSegments() {
    for (int i = segments.count - 1; i >= 0; --i)
        if (segments[i]->isSelected()) removeSegment(i);
}

// Retires every control and makes one new control per track segment, passing the index and whether
// it is a transition. The selected and marked state is copied from the segment.
void VividTrackControl::rebuildSegments() {
    while (segments.count > 0) deleteSegmentControl(segments.count - 1);
    // Without a track the row is left empty.
    if (!track_) return;
    for (int i = 0; i < track_->segmentCount(); ++i) {
        AnimTrackSegment* s = track_->segment(i);
        auto* c = new VividTrackSegmentControl(qvRect(0, 0, 10, 10), this, "Segment", 0, s, i,
                                               !s->isTransition());
        c->setSelected(s->selected());
        c->setMarked(s->marked());
        segments.append(c);
    }
    // Without a host the new controls keep their 10 x 10 placeholder bounds at the origin.
    if (TimelineRowHost* h = host()) {
        int vs, ve, fs, fe;
        h->visibleRange(vs, ve, fs, fe);
        layoutSegments(vs, ve, fs, fe);
    }
    // Controls are shown only after layout, so none appears at its placeholder rectangle first.
    for (VividTrackSegmentControl* c : segments) c->show();
}

// --- Objects of the track ------------------------------------------------------

double VividTrackControl::currentTime() const {
    // Answers 0 without a manager.
    VividTrackManager* m = manager();
    return m ? m->getCurrentFrame() : 0.0;
}

void VividTrackControl::attachObjects(const GrowArray<SceneMember*>& list) {
    if (track_) track_->setAssociatedObjects(list);
}

void VividTrackControl::setObjects(const GrowArray<SceneMember*>& list, bool replace) {
    if (!track_) return;
    // Replacing removes the listed objects first and then inserts each into every segment's cache.
    if (replace) {
        removeObjects(list);
        for (SceneMember* object : list)
            for (int i = 0; i < track_->segmentCount(); ++i)
                track_->segment(i)->insertElementCache(object, nullptr, true, false);
    } else {
        // Appending adds each object after the one before it, keeping the list's order; the first
        // goes after null.
        SceneMember* after = nullptr;
        for (SceneMember* object : list) {
            addObjectToSegments(object, after, true);
            after = object;
        }
    }
    // In both cases the list becomes the track's associated objects.
    track_->setAssociatedObjects(list);
}

void VividTrackControl::addObjectToSegments(SceneMember* member, SceneMember* after, bool flag) {
    // Nothing happens for a missing track or member, or for a track whose animation type is
    // kPerSegment.
    if (!track_ || !member || track_->animType() == kPerSegment) return;
    for (int i = 0; i < track_->segmentCount(); ++i)
        track_->segment(i)->insertElementCache(member, after, flag, false);
}

void VividTrackControl::removeObjects(const GrowArray<SceneMember*>& list) {
    if (track_) track_->removeObjects(list);
}

void VividTrackControl::collectObjects(GrowArray<SceneMember*>& out, double time) const {
    if (track_) track_->collectObjects(out, time, false);
}

int VividTrackControl::indexOfObjectAtCurrentTime(SceneMember* object) const {
    return track_ ? track_->indexOfObject(object, currentTime()) : -1;
}

// True when every object the track holds at the current time, other than its own track node, is in
// the list. A track holding nothing answers true; no track answers false.
bool VividTrackControl::coversAllObjects(const GrowArray<SceneMember*>& list) const {
    if (!track_) return false;
    GrowArray<SceneMember*> held;
    track_->collectObjects(held, currentTime(), false);
    SceneMember* node = track_->trackNode();
    for (SceneMember* object : held) {
        if (object == node) continue;
        bool listed = false;
        // A plain linear search, so the check is quadratic in the two list lengths.
        for (SceneMember* m : list) listed = listed || m == object;
        if (!listed) return false;
    }
    return true;
}

bool VividTrackControl::holdsTrackNodeOf(const GrowArray<SceneMember*>& list) const {
    SceneMember* node = track_ ? track_->trackNode() : nullptr;
    if (!node) return false;
    for (SceneMember* m : list)
        if (m == node) return true;
    return false;
}

void VividTrackControl::setMemberParentAtCurrentTime(SceneMember* member, SceneMember* parent) {
    if (track_) track_->setParentOfObject(member, parent, currentTime());
}

void VividTrackControl::insertAtCurrentTime(SceneMember* object, SceneMember* parent) {
    const double time = currentTime();
    // Only an object the track already holds at the current time is reparented and then updated.
    if (!track_ || track_->indexOfObject(object, time) < 0) return;
    track_->setParentOfObject(object, parent, time);
    track_->updateObject(object, time, 0);
}

void VividTrackControl::setElementParentAtCurrentTime(int element, SceneMember* parent) {
    if (track_) track_->setElementParentAt(element, parent, currentTime());
}

void VividTrackControl::copyRowFrom(VividTrackControl& other,
                                    const GrowArray<SceneMember*>& oldObjects,
                                    const GrowArray<SceneMember*>& newObjects) {
    // Both rows need a track, otherwise nothing changes.
    if (!track_ || !other.track_) return;
    while (segments.count > 0) deleteSegmentControl(segments.count - 1);
    // The old controls are retired above, before the track's segments are replaced under them.
    track_->copyFrom(*other.track_);
    // Objects in oldObjects are mapped onto the matching entries of newObjects.
    track_->remapOnto(*other.track_, oldObjects, newObjects);
    rebuildSegments();
    // The new objects then go into each segment's cache in their list order.
    SceneMember* after = nullptr;
    for (SceneMember* object : newObjects) {
        addObjectToSegments(object, after, true);
        after = object;
    }
}

void VividTrackControl::refreshSegmentLabels() {
    for (VividTrackSegmentControl* c : segments)
        if (c->segment()) c->setLabel(c->segment()->description());
}

void VividTrackControl::moveSegmentStart(int index, int frame) {
    VividTrackSegmentControl* c = segmentAt(index);
    VividTrackManager* m = manager();
    // Does nothing when the frame is unchanged or when there is no control, segment or manager.
    if (!c || !c->segment() || !m || frame == c->segment()->startFrame()) return;
    // The previous segment's frames bound the drag; -1 is passed when the track answers none.
    AnimTrackSegment* previous = track_ ? track_->segment(index - 1) : nullptr;
    AnimTrackSegment* s = c->segment();
    m->dragSegmentStart(c, s->startFrame(), s->endFrame(), previous ? previous->startFrame() : -1,
                        previous ? previous->endFrame() : -1, true, false, 0, frame, false, false,
                        nullptr);
}

void VividTrackControl::moveSegmentEnd(int index, int frame) {
    VividTrackSegmentControl* c = segmentAt(index);
    VividTrackManager* m = manager();
    // Does nothing when the end frame is unchanged, or when a control, segment or manager is
    // missing.
    if (!c || !c->segment() || !m || frame == c->segment()->endFrame()) return;
    // The next segment's frames bound the drag; -1 is passed when the track answers none.
    AnimTrackSegment* next = track_ ? track_->segment(index + 1) : nullptr;
    AnimTrackSegment* s = c->segment();
    m->dragSegmentEnd(c, s->startFrame(), s->endFrame(), next ? next->startFrame() : -1,
                      next ? next->endFrame() : -1, true, false, 0, frame, false, false, nullptr);
}

// --- Free ranges, order and reversal -----------------------------------------

bool VividTrackControl::isRangeFree(int a, int b, int lower, int upper, bool includeSelected,
                                    bool insideTransition) const {
    // Inside the given window a range is free whatever lies there.
    if (lower >= 0 && upper >= 0) {
        // For example, with lower 10 and upper 50, the range 20..30 is free at once. With only
        // lower 10, any range starting at 10 or later is free.
        if (lower <= a && b <= upper) return true;
    } else if (lower >= 0) {
        if (a >= lower) return true;
    } else if (upper >= 0) {
        if (b <= upper) return true;
    }
    // Otherwise the range is free only if no segment that counts overlaps it; a row with no
    // segments is always free.
    for (int i = segments.count - 1; i >= 0; --i) {
        VividTrackSegmentControl* c = segments[i];
        AnimTrackSegment* s = c->segment();
        if (!s) continue;
        bool moving = c->isMovedWithAlt();
        // A transition that wholly contains the range makes it free when insideTransition is set,
        // unless that transition is itself being moved with Alt.
        if (insideTransition && s->isTransition() && !moving && s->startFrame() <= a &&
            b <= s->endFrame())
            return true;
        if (!includeSelected && c->isSelected()) continue;
        // A segment moved with Alt is tested at its dragged frames, not its stored ones.
        int start = moving ? c->dragState().draggedStart : s->startFrame();
        int end = moving ? c->dragState().draggedEnd : s->endFrame();
        // Overlap is inclusive: sharing a single frame makes the range taken.
        if (start <= b && end >= a) return false;
    }
    return true;
}

// Exchanges controls i < j and the track's segments i and j: two reversals
// swap the ends of i..j and keep the middle.
void VividTrackControl::swapSegments(int i, int j) {
    std::swap(segments[i], segments[j]);
    if (track_) {
        // For example, with the track A B C D E, i 1 and j 4: reversing 1..4 gives A E D C B, and
        // reversing 2..3 gives A E C D B.
        track_->reverseSegments(i, j);
        track_->reverseSegments(i + 1, j - 1);
    }
}

// Exchange sort over the pairs i < j, with each exchange made through swapSegments so the track
// follows.
void VividTrackControl::sortSegments() {
    for (int i = 0; i + 1 < segments.count; ++i) {
        for (int j = i + 1; j < segments.count; ++j) {
            AnimTrackSegment* si = segments[i]->segment();
            AnimTrackSegment* sj = segments[j]->segment();
            if (!si || !sj) continue;
            // j is moved before i when it starts earlier, when it has the same start and end, or
            // when it starts inside i.
            bool before = sj->startFrame() < si->startFrame();
            bool same = sj->startFrame() == si->startFrame() && sj->endFrame() == si->endFrame();
            bool inside = sj->startFrame() >= si->startFrame() && sj->startFrame() < si->endFrame();
            // Pairs with a control lacking a segment are skipped.
            if (before || same || inside) swapSegments(i, j);
        }
    }
}

bool VividTrackControl::canReverseSelection() const {
    int d = firstSelectedSegment(), n = lastSelectedSegment();
    // Nothing selected answers true; a single selected segment answers false.
    if (d < 0) return true;
    if (d == n) return false;
    // The selection's first and last segments must both be poses or both be non-poses.
    return segments[d]->isPose() == segments[n]->isPose();
}

void VividTrackControl::reverseSelection() {
    int d = firstSelectedSegment(), n = lastSelectedSegment();
    // Needs at least two selected segments and a track.
    if (d < 0 || d == n || !track_) return;
    // The run's start frame is read before the reversal.
    int start = track_->segment(d)->startFrame();
    track_->reverseSegments(d, n);
    // Repacks the run back to back from that start, keeping each segment's length. For example,
    // lengths 10, 5 and 15 from frame 0 reverse to 15 at 0, 5 at 15 and 10 at 20.
    for (int i = d; i <= n; ++i) {
        AnimTrackSegment* s = track_->segment(i);
        s->setFrames(start, s->frameCount());
        start += s->frameCount();
    }
    // Control i shows segment i again: the controls follow their segments.
    std::reverse(&segments[d], &segments[n] + 1);
    // Sorting afterwards restores start-frame order across the whole row.
    sortSegments();
}

// When the first or last segment is a selected non-pose, it is moved between the first pair of
// adjacent poses not touching it. Its frames are then set to fill the gap between them.
void VividTrackControl::relocateEndTransitions() {
    // With fewer than three segments there is no other pair to move to.
    if (!track_ || segments.count < 3) return;
    // For example, from 0 to 3 on A B C D E gives D C B A E and then B C D A E; from 4 to 1 gives
    // A E D C B and then A E B C D.
    auto moveTo = [&](int from, int to) {
        // Rotates from..to (either order) so that from's element lands on to.
        int a = std::min(from, to), b = std::max(from, to);
        if (from < to) {
            track_->reverseSegments(a, b);
            track_->reverseSegments(a, b - 1);
            std::reverse(&segments[a], &segments[b] + 1);
            std::reverse(&segments[a], &segments[b - 1] + 1);
        } else {
            track_->reverseSegments(a, b);
            track_->reverseSegments(a + 1, b);
            std::reverse(&segments[a], &segments[b] + 1);
            std::reverse(&segments[a + 1], &segments[b] + 1);
        }
    };
    auto firstPosePair = [&](int skip) {
        for (int i = 0; i + 1 < segments.count; ++i) {
            // Pairs that include the segment being moved are skipped.
            if (i == skip || i + 1 == skip) continue;
            if (segments[i]->isPose() && segments[i + 1]->isPose()) return i;
        }
        return -1;
    };
    auto place = [&](int from) {
        int i = firstPosePair(from);
        if (i < 0) return;
        // Moving down from the front shifts the pair one place lower, so the segment lands at i;
        // moving up from the end lands it at i + 1. Either way it lands between the two poses.
        int to = from < i ? i : i + 1;
        moveTo(from, to);
        AnimTrackSegment* before = track_->segment(to - 1);
        AnimTrackSegment* after = track_->segment(to + 1);
        AnimTrackSegment* moved = track_->segment(to);
        // For example, if the pose before ends at frame 20 and the one after starts at 30, the
        // moved segment starts at 20 and runs 10 frames.
        if (before && after && moved)
            moved->setFrames(before->endFrame(), after->startFrame() - before->endFrame());
    };
    // The first segment is handled before the last; the count is unchanged by the move, so last
    // below is still the final index.
    if (segments[0]->isSelected() && !segments[0]->isPose()) place(0);
    int last = segments.count - 1;
    if (segments[last]->isSelected() && !segments[last]->isPose()) place(last);
}

// --- Painting -----------------------------------------------------------------

DWORD VividTrackControl::getWindowStyle() {
    // Without WS_CLIPCHILDREN the row's painting also covers the areas under its segment windows,
    // where onDraw draws the segments itself.
    return qvControl::getWindowStyle() & ~static_cast<DWORD>(WS_CLIPCHILDREN);
}

// Makes the window visible through SetWindowPos without redrawing it before the toolkit's show
// below.
void VividTrackControl::show() {
    if (getHwnd() != nullptr && (GetWindowLongA(getHwnd(), GWL_STYLE) & WS_VISIBLE) == 0)
        SetWindowPos(getHwnd(), nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                         SWP_NOREDRAW);
    // Now visible, ShowWindow changes nothing; the toolkit's show counts the
    // change and invalidates the row alone.
    qvControl::show();
}

bool VividTrackControl::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    // Everything is drawn into this buffer and copied to the screen once at the end.
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    qvRect client;
    getClientRect(client);
    int w = client.getWidth();
    int lock = lockState();
    // A comp-camera row never takes the selected look.
    bool selectedLook = (hasSelection()) && lock != kTrackCompCamera;
    qvBrush black(0, 0, 0);
    buffer.frameRect(client, black);
    qvRect inner = client;
    inner.inset(1, 1);
    if (selectedLook) {
        // The selected look uses a reddish fill; otherwise the fill is grey.
        fill(buffer, inner, 49347, 42925, 42925);
    } else {
        fill(buffer, inner, 52428, 52428, 52428);
    }
    greyLine(buffer, 25700, 1, 0, w - 2, 0);
    // The lighter edge runs along the bottom and up the right side as one L-shaped line; it is
    // darker when selected.
    greyLine(buffer, selectedLook ? 32896 : 56540, client.left + 2, client.bottom - 2,
             client.right - 2, client.bottom - 2, client.right - 2, client.top + 1);
    drawWarpTarget(buffer, client, track_, host());
    const int trackType = track_ ? static_cast<int>(track_->trackType()) : 0;
    // A comp-camera row shows the hatch and the message instead of any Alt-dragged segments.
    if (lock == kTrackCompCamera) {
        // The segments of a camera track that gives way to the composition
        // camera do not show.
        if (track_ && track_->trackType() == AnimTrackType::Camera)
            for (VividTrackSegmentControl* c : segments)
                if ((GetWindowLongA(c->getHwnd(), GWL_STYLE) & WS_VISIBLE) != 0) c->hide();
        // The hatch brush is made for this draw and deleted right after the fill.
        HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(255, 200, 200));
        SetBkColor(buffer.getHdc(), RGB(180, 180, 180));
        SetBkMode(buffer.getHdc(), OPAQUE);
        RECT r = {inner.left, inner.top, inner.right, inner.bottom};
        FillRect(buffer.getHdc(), &r, hatch);
        DeleteObject(hatch);
        qvFont font(0);
        font.selectInto(&buffer);
        SetTextColor(buffer.getHdc(), RGB(0, 0, 0));
        qvRect text = client;
        text.top += 3;
        buffer.drawTextTransparent(kCompCameraTrackText, text, kTextCentreHorizontally, true, 0);
    } else if (TimelineRowHost* h = host()) {
        // Segments moved with Alt are drawn by the row at their dragged
        // frames, without the refusal sign.
        int vs, ve, fs, fe;
        h->visibleRange(vs, ve, fs, fe);
        // Alt-moved segments with at least one frame are drawn at their dragged frames.
        for (VividTrackSegmentControl* c : segments) {
            if (!c->isMovedWithAlt() || !c->segment() || c->segment()->frameCount() <= 0) continue;
            qvRect r;
            frameRangeRect(r, c->dragState().draggedStart, c->dragState().draggedEnd, vs, ve, fs,
                           fe);
            // The collision flag is cleared only for this draw and then restored, so the drag
            // still knows about the collision.
            bool refused = c->dragState().colliding;
            c->dragState().colliding = false;
            c->drawInto(buffer, r, trackType);
            c->dragState().colliding = refused;
        }
    }
    // The segment windows cover all that: each is drawn where its window
    // is, as it draws itself. An open label editor keeps its own pixels.
    qvRect editors[4];
    // At most four open label editors are kept out of the copy; further ones are drawn over.
    int editorCount = 0;
    // Segments are hidden only in a comp-camera row whose track is a camera track.
    const bool segmentsShow =
        lock != kTrackCompCamera || !(track_ && track_->trackType() == AnimTrackType::Camera);
    for (VividTrackSegmentControl* c : segments) {
        qvRect at = c->placedBounds();
        // While placing is deferred the windows have not moved yet, so the stored bounds are used.
        if (windowsDeferred_) c->getBounds(at);
        // Segments out of view or with no width are skipped.
        if (at.right <= client.left || at.left >= client.right || at.getWidth() <= 0) continue;
        // Hidden segment windows are not drawn.
        if (!segmentsShow || (GetWindowLongA(c->getHwnd(), GWL_STYLE) & WS_VISIBLE) == 0) continue;
        c->drawInto(buffer, at, trackType);
        qvEditField* editor = c->getLabelEditor();
        if (c->isEditingLabel() && editor && editorCount < 4 &&
            (GetWindowLongA(editor->getHwnd(), GWL_STYLE) & WS_VISIBLE) != 0) {
            qvRect e;
            editor->getBounds(e);
            // The editor's bounds are relative to its segment, so they are offset into row
            // coordinates.
            e.offset(at.left, at.top);
            editors[editorCount++] = e;
        }
    }
    // Clipped out of the paint device so the copy leaves the editors' own pixels intact.
    for (int i = 0; i < editorCount; ++i)
        ExcludeClipRect(paint.getHdc(), editors[i].left, editors[i].top, editors[i].right,
                        editors[i].bottom);
    buffer.copyTo(paint);
    // Always answers false.
    return false;
}

// --- Mouse and keys -----------------------------------------------------------

bool VividTrackControl::onMouseDown(qvEvent& event) {
    // Any lock state other than editable beeps and ignores the press.
    if (lockState() != kTrackEditable) {
        beep();
        return false;
    }
    VividTrackManager* m = manager();
    if (!m) return false;
    TimelineControl* timeline = m->getTimelineControl();
    int rows = timeline ? timeline->rowCount() : 0;
    // The row selection spans several rows when its first and last selected indices differ.
    bool several = m->firstSelectedRowIndex(false) != m->lastSelectedRowIndex(false);
    // Without Shift, a press on an unselected row, or while several rows are selected, first
    // clears the object selection and every row's track selection.
    if ((!(track_ && track_->isSelected()) || several) && !event.shiftDown) {
        m->host().clearObjectSelection();
        for (int i = 0; i < rows; ++i)
            if (TimelineRowControl* r = timeline->row(i)) r->setTrackSelected(false);
    }
    // Shift extends the row selection instead of replacing it.
    m->selectRow(this, false, event.shiftDown != 0, false);
    m->selectTrackRows(-1, false);
    // Alt also selects the objects of the selected rows.
    if (event.altDown) m->selectObjectsOfSelectedRows(nullptr);
    m->host().refreshObjectSelection();
    m->refreshSegmentLabels(nullptr);
    return false;
}

// On a locked row the double click beeps and is passed on as a mouse-up, with no frame change or
// command.
bool VividTrackControl::onDoubleClick(qvEvent& event) {
    if (lockState() != kTrackEditable) {
        beep();
        qvControl::onMouseUp(event);
        return false;
    }
    TimelineRowHost* h = host();
    qvTimeline* ruler = h ? h->ruler() : nullptr;
    VividTrackManager* m = manager();
    if (ruler && m) {
        int x = event.position.x;
        int f = ruler->frameAtRowX(x);
        int current = static_cast<int>(m->getCurrentFrame());
        // The current frame moves to the clicked frame only when it lies outside the frames 10
        // pixels either side of the click. For example, current 40 with the click spanning 35..45
        // keeps 40.
        if (current < ruler->frameAtRowX(x - 10) || current > ruler->frameAtRowX(x + 10))
            h->setPanelCurrentFrame(f);
    }
    // The add-pose command goes to the panel after the frame has been set.
    if (h && h->hasTimelinePanel()) h->sendPanelCommand(kAddPoseCommand, 1);
    qvControl::onMouseUp(event);
    return false;
}

// With no parent the key is reported handled.
bool VividTrackControl::onKeyDown(qvEvent& event) {
    qvWindow* p = getParent();
    return p ? p->onKeyDown(event) : true;
}

void VividTrackControl::onIdle() {
    // Retired controls are deleted here, outside whatever message retired them.
    for (int i = retired.count - 1; i >= 0; --i) delete retired[i];
    retired.count = 0;
    // Selected segments are redrawn only on idle passes where the hatch actually stepped.
    bool stepped = advanceHatch(hatchClock());
    for (VividTrackSegmentControl* c : segments)
        if (c->isSelected() && stepped) c->redraw();
}

// These edit commands go to the window forwardEditCommand answers; each answers false when there
// is none.
bool VividTrackControl::handlesEditCommands() {
    qvWindow* p = forwardEditCommand();
    return p && p->handlesEditCommands();
}
bool VividTrackControl::canCopy() {
    qvWindow* p = forwardEditCommand();
    return p && p->canCopy();
}
bool VividTrackControl::canPaste() {
    qvWindow* p = forwardEditCommand();
    return p && p->canPaste();
}
bool VividTrackControl::cut() {
    qvWindow* p = forwardEditCommand();
    return p && p->cut();
}
bool VividTrackControl::copy() {
    qvWindow* p = forwardEditCommand();
    return p && p->copy();
}
bool VividTrackControl::paste(bool asNewLayer) {
    qvWindow* p = forwardEditCommand();
    return p && p->paste(asNewLayer);
}
bool VividTrackControl::duplicate() {
    qvWindow* p = forwardEditCommand();
    return p && p->duplicate();
}
