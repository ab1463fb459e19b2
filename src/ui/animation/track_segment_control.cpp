/*
 * Draws one segment of an animation track row as a bevelled bar with a label, an optional
 * collision marker and a crawling hatched selection frame, and turns mouse input on it into
 * segment drags run by the track manager. A press on the window stores the modifier keys, picks
 * start-edge, end-edge or move mode, and calls beginSegmentDrag. The manager then calls the
 * TimelineMouseEvent overloads of each control taking part; these record one undo step and then
 * commit, undo or select. The window's release ends the drag through the manager, clears every
 * control's drag state, sorts rows and refreshes the host. Label edits go through an owned edit
 * field that a double click opens and that its command event commits.
 */
#include "ui/animation/track_segment_control.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "animation/anim_track.h"
#include "animation/model/anim_track_segment.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "scene/undo/undo_recording.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/edit_field.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/system_services.h"
#include "toolkit/timeline.h"
#include "ui/animation/track_control.h"

int hatchPhase = 0;
// The default clock narrows GetTickCount to 32 bits; advanceHatch's unsigned subtraction still
// gives the right gap when the count wraps past zero.
uint32_t (*hatchClock)() = [] { return static_cast<uint32_t>(GetTickCount()); };

namespace {

constexpr int kAddPoseCommand = 10049;
constexpr int kTrackEditable = 1;
constexpr int kTrackCompCamera = 2;
constexpr int kHatchStepMs = 50;
// Time of the last hatch step, shared by every segment control, so the phase steps at most once
// per interval however many controls ask.
uint32_t lastHatchStep = 0;

struct Rgb {
    int r, g, b;
};

struct SegmentColours {
    Rgb body, light, dark;
};

// By track type and kind. Light tracks take the grey-blue of neither an
// object nor a camera: a warm sand.
SegmentColours coloursOf(int trackType, bool pose) {
    // A trackType of 0, which callers pass when the row has no track, falls to the default
    // colours.
    switch (trackType) {
        case 1:
            return pose ? SegmentColours{{117, 145, 110}, {202, 214, 236}, {63, 74, 95}}
                        : SegmentColours{{158, 186, 153}, {213, 220, 236}, {118, 125, 143}};
        case 2:
            return pose ? SegmentColours{{160, 140, 96}, {236, 226, 202}, {95, 84, 63}}
                        : SegmentColours{{194, 180, 150}, {236, 230, 213}, {143, 133, 118}};
        case 3:
            return pose ? SegmentColours{{120, 88, 132}, {207, 185, 216}, {78, 58, 87}}
                        : SegmentColours{{169, 145, 177}, {211, 195, 216}, {126, 108, 131}};
        default:
            return pose ? SegmentColours{{96, 113, 145}, {202, 214, 236}, {63, 74, 95}}
                        : SegmentColours{{159, 169, 194}, {213, 220, 236}, {118, 125, 143}};
    }
}

// A pen of an 8-bit colour selected for one drawing step.
class StepPen {
public:
    // Multiplying by 257 spreads each 8-bit channel over 0..65535: 255 * 257 = 65535 and 0 stays
    // 0.
    StepPen(qvDevice& device, Rgb c, int width) : color(c.r * 257, c.g * 257, c.b * 257, 0) {
        pen = std::make_unique<qvPen>(width, &color);
        pen->selectInto(&device);
    }

private:
    qvColor color;
    std::unique_ptr<qvPen> pen;
};

// Draws with whatever pen was last selected into the device, so callers keep a StepPen alive in
// the enclosing block.
void line(qvDevice& d, int x0, int y0, int x1, int y1) {
    d.moveTo(x0, y0);
    d.lineTo(x1, y1);
}

void ellipse(qvDevice& d, int l, int t, int r, int b) {
    // The stock null brush makes Ellipse draw only the outline; the previous brush is put back
    // afterwards.
    HGDIOBJ old = SelectObject(d.getHdc(), GetStockObject(NULL_BRUSH));
    Ellipse(d.getHdc(), l, t, r, b);
    SelectObject(d.getHdc(), old);
}

}  // namespace

bool advanceHatch(uint32_t now) {
    // The gap must exceed 50 ms: with the last step at 1000, a call at 1050 does nothing and a
    // call at 1051 steps. Being unsigned, the subtraction stays correct across a clock wrap.
    if (now - lastHatchStep <= kHatchStepMs) return false;
    lastHatchStep = now;
    // At -32766 the next value is -32767, and -32767 % 32767 is 0, so the phase starts again from
    // 0.
    hatchPhase = (hatchPhase - 1) % 32767;
    return true;
}

VividTrackSegmentControl::VividTrackSegmentControl(const qvRect& bounds, VividTrackControl* owner,
                                                   const char* text, int id,
                                                   AnimTrackSegment* shown, int, bool isPoseKind)
    : qvControl(bounds, owner, text, id),
      segment_(shown),
      row_(owner),
      pose(isPoseKind),
      placed(bounds) {
    // The starting frames are read only when a segment is given; with a null segment the drag
    // state keeps its defaults.
    adjustNeighbour = true;
    if (segment_) {
        drag.startAtDrag = segment_->startFrame();
        drag.endAtDrag = segment_->endFrame();
    }
    // The label editor is created after create(), with this control as its parent. It stays hidden
    // until a double click opens it.
    create();
    labelEditor = new qvEditField(qvRect(0, 0, 100, 18), this, kSegmentLabelEditorId, false, false,
                                  false, false, 0, 0, 0, true, false);
    labelEditor->setCommitWhenHidden(true);
    labelEditor->hide();
    if (segment_) labelEditor->setText(segment_->description());
}

VividTrackSegmentControl::~VividTrackSegmentControl() {
    // The control owns the label editor, so it is deleted here.
    delete labelEditor;
}

void VividTrackSegmentControl::setSelected(bool on) {
    selected = on;
    if (segment_) segment_->setSelected(on);
    // The redraw shows or removes the hatched frame. setMarked below changes only state, and the
    // new colour appears at the next paint.
    redraw();
}

void VividTrackSegmentControl::setMarked(bool on) {
    marked = on;
    if (segment_) segment_->setMarked(on);
}

void VividTrackSegmentControl::setLabel(const char* text) {
    char cut[AnimTrackSegment::kDescriptionSize];
    // snprintf cuts the text to fit the segment's description buffer and always ends it with a
    // terminator; a null text becomes empty. Segment and editor both get the same cut text.
    std::snprintf(cut, sizeof cut, "%s", text ? text : "");
    if (segment_) segment_->setDescription(cut);
    labelEditor->setText(cut);
}

void VividTrackSegmentControl::commitLabel() {
    if (!labelOpen) return;
    // The flag is cleared before the editor is hidden, so a call that reaches commitLabel again
    // during the hide returns at once.
    labelOpen = false;
    char text[kEditTextCapacity];
    labelEditor->getText(text, sizeof text);
    if (segment_) segment_->setDescription(text);
    labelEditor->hide();
}

void VividTrackSegmentControl::copySegment(VividTrackSegmentControl* other) {
    resetDragState();
    pose = other->pose;
    if (segment_ && other->segment_) {
        // The frames are saved before setFromPose and restored after it, so only the other
        // segment's settings are taken over. A row without a track passes type 0.
        int start = segment_->startFrame(), count = segment_->frameCount();
        int type = row_->track() ? static_cast<int>(row_->track()->trackType()) : 0;
        segment_->setFromPose(type, other->segment_);
        segment_->setFrames(start, count);
        labelEditor->setText(segment_->description());
    }
}

void VividTrackSegmentControl::resetDragState() {
    drag.kind = kTrackDragNone;
    drag.first = drag.last = nullptr;
    undoRecorded = false;
    if (segment_) {
        drag.startAtDrag = segment_->startFrame();
        drag.endAtDrag = segment_->endFrame();
    }
}

void VividTrackSegmentControl::setBounds(const qvRect& rect) {
    // The redraw comes before the move, so it refers to the old area; placed then follows the new
    // bounds.
    redraw();
    qvWindow::setBounds(rect);
    placed = rect;
}

int VividTrackSegmentControl::grabEdge() {
    qvRect client;
    getClientRect(client);
    int w = client.getWidth();
    // A segment under 15 px wide gives each edge a third of its width: width 12 gives 4 and width
    // 2 gives 0, which leaves only the move zone.
    return w < 15 ? w / 3 : 5;
}

// --- Painting -----------------------------------------------------------------

void VividTrackSegmentControl::drawInto(qvDevice& device, const qvRect& rect, int trackType) {
    paintSegment(device, rect, trackType);
}

void VividTrackSegmentControl::paintSegment(qvDevice& device, const qvRect& rect, int trackType) {
    int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // A rectangle lying wholly left of the origin is skipped.
    if (l < 0 && r < 0) return;
    SegmentColours c = coloursOf(trackType, pose);
    {
        qvBrush body(c.body.r * 257, c.body.g * 257, c.body.b * 257);
        device.fillRect(rect, body);
    }
    {
        // Two light lines along the top and one down the left edge, then two dark lines along the
        // bottom and one down the right edge, give the bevel. The bottom lines are left out when
        // the width is zero.
        StepPen pen(device, c.light, 1);
        line(device, l, t, r, t);
        line(device, l, t + 1, r, t + 1);
        line(device, l, t + 2, l, b);
    }
    {
        StepPen pen(device, c.dark, 1);
        line(device, r - 1, t, r - 1, b);
        if (r != l) {
            line(device, l + 1, b - 2, r, b - 2);
            line(device, l + 1, b - 1, r, b - 1);
        }
    }
    if (drag.colliding) {
        // For l=0, r=40, t=0, b=20: the centre is (20,10), and the marker box runs from 15 to 25
        // across and from 6 to 16 down.
        int cx = static_cast<int>(l + (r - l) * 0.5), cy = static_cast<int>(t + (b - t) * 0.5);
        int bl = cx - 5, bt = cy - 4, br = cx + 5, bb = cy + 6;
        {
            StepPen pen(device, pose ? Rgb{119, 119, 119} : Rgb{153, 153, 153}, 2);
            ellipse(device, bl, bt, br, bb);
            line(device, bl + 2, bb - 1, br - 3, bt + 2);
        }
        // The second pass is drawn one pixel up and to the left, in another grey, over the first.
        bl -= 1, bt -= 1, br -= 1, bb -= 1;
        StepPen pen(device, pose ? Rgb{187, 187, 187} : Rgb{119, 119, 119}, 2);
        ellipse(device, bl, bt, br, bb);
        line(device, bl + 2, bb - 2, br - 3, bt + 1);
    }
    if (selected) {
        HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(255, 255, 255));
        HDC dc = device.getHdc();
        SetBkMode(dc, OPAQUE);
        // With an opaque background, the gaps between the white hatch lines take red for a marked
        // segment and green otherwise.
        SetBkColor(dc, marked ? RGB(255, 0, 0) : RGB(0, 168, 47));
        // The pattern starts at the segment's corner, wherever the device
        // draws it (its own window or the row's).
        POINT oldOrigin;
        // Moving the brush origin by hatchPhase shifts the hatch pattern down one row per step,
        // which makes the frame crawl. The old origin is restored afterwards.
        SetBrushOrgEx(dc, l, t + hatchPhase, &oldOrigin);
        RECT frame = {l, t, r, b};
        FrameRect(dc, &frame, hatch);
        SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
        DeleteObject(hatch);
    }
    const char* description = segment_ ? segment_->description() : "";
    // fitLabel is called only with a non-empty label.
    if (description[0] != '\0') {
        qvFont font(0);
        font.selectInto(&device);
        SetTextColor(device.getHdc(), RGB(0, 0, 0));
        // The label box starts 8 px in from the left and ends 5 px before the right edge.
        qvRect box(l + 8, t + 3, r - 5, b);
        std::string text = fitLabel(device, description, box.getWidth());
        if (!text.empty()) device.drawTextTransparent(text.c_str(), box, 0, true, 0);
    }
}

std::string VividTrackSegmentControl::fitLabel(qvDevice& device, const char* label, int room) {
    std::string text = label;
    // A label that fits is returned unchanged.
    if (device.textWidth(text.c_str()) <= room) return text;
    // Drop characters from the end, the first at once, until the rest and
    // "..." fit.
    int dots = device.textWidth("...");
    text.pop_back();
    while (!text.empty() && device.textWidth(text.c_str()) + dots > room) text.pop_back();
    if (!text.empty()) return text + "...";
    // Example: with no prefix left, "..." alone is returned if it fits the room, and an empty
    // string if it does not.
    return dots <= room ? "..." : "";
}

bool VividTrackSegmentControl::onDraw(qvEvent&) {
    // While a camera row is in kTrackCompCamera lock state, its segments are hidden and nothing is
    // drawn.
    if (row_->track() && row_->track()->trackType() == AnimTrackType::Camera &&
        row_->lockState() == kTrackCompCamera) {
        if (IsWindowVisible(getHwnd())) hide();
        qvPaintDevice paint(this);
        return false;
    }
    qvPaintDevice paint(this);
    // Background and segment are drawn offscreen and copied in one step.
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    qvRect client;
    getClientRect(client);
    drawInto(buffer, client, row_->track() ? static_cast<int>(row_->track()->trackType()) : 0);
    buffer.copyTo(paint);
    return false;
}

// --- Label editing --------------------------------------------------------------

bool VividTrackSegmentControl::onDoubleClick(qvEvent& event) {
    // On a row that is not editable, a double click only beeps and passes the release to the base
    // control.
    if (row_->lockState() != kTrackEditable) {
        beep();
        qvControl::onMouseUp(event);
        return false;
    }
    if (VividTrackManager* m = row_->manager()) {
        // Every row and segment is deselected.
        TimelineControl* timeline = m->getTimelineControl();
        for (int i = 0; timeline && i < timeline->rowCount(); ++i)
            if (TimelineRowControl* r = timeline->row(i)) r->setTrackSelected(false);
        m->refreshSegmentLabels(nullptr);
    }
    // The host's animation controls are refreshed here as well as after the manager's label
    // refresh.
    if (TimelineRowHost* h = row_->host()) h->refreshAnimationControls();
    qvControl::onMouseUp(event);
    qvRect client;
    getClientRect(client);
    // The editor is inset 5 px on each side and is 16 px high: for a client 120 px wide it spans x
    // 5..115 and y 1..17.
    labelEditor->setBounds(qvRect(client.left + 5, client.top + 1,
                                  client.left + 5 + client.getWidth() - 10, client.top + 17));
    labelEditor->setText(segment_ ? segment_->description() : "");
    // labelOpen is set before the editor shows, so commitLabel accepts the commit that ends this
    // edit.
    labelOpen = true;
    labelEditor->show();
    takeFocus(labelEditor);
    labelEditor->focusTextEntry();
    redraw();
    return false;
}

bool VividTrackSegmentControl::handleEvent(qvEvent& event) {
    if (event.kind != kEventCommand) return qvControl::handleEvent(event);
    // Any command from the label editor other than the pre-click notice commits the edit and gives
    // focus back. Command events from other sources are neither passed on nor handled here.
    if (event.sourceId == kSegmentLabelEditorId && event.value != kNotifyPreClick) {
        commitLabel();
        redraw();
        takeFocus(this);
    }
    return false;
}

// --- The window's own mouse -------------------------------------------------------

bool VividTrackSegmentControl::onMouseDown(qvEvent& event) {
    takeFocus(this);
    // Raises the segment window above its siblings without moving, resizing or activating it.
    SetWindowPos(getHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The modifier keys are stored before the lock check because the move, release and finishDrag
    // handlers read them later.
    shiftDown = event.shiftDown != 0;
    altDown = event.altDown != 0;
    ctrlDown = event.controlDown != 0;
    VividTrackManager* m = row_->manager();
    if (row_->lockState() != kTrackEditable) {
        beep();
        return false;
    }
    if (!m) return false;
    // A Ctrl press only selects this row and its objects through the manager; no drag starts.
    if (ctrlDown) {
        m->selectRow(row_, false, shiftDown, false);
        m->selectObjectsOfSelectedRows(nullptr);
        return false;
    }
    TimelineControl* timeline = m->getTimelineControl();
    int rows = timeline ? timeline->rowCount() : 0;
    bool several = m->firstSelectedRowIndex(false) != m->lastSelectedRowIndex(false);
    // Other selections are cleared unless Shift is held, or unless this row's track is selected
    // and it is the only selected row.
    if ((!(row_->track() && row_->track()->isSelected()) || several) && !shiftDown) {
        m->host().clearObjectSelection();
        for (int i = 0; i < rows; ++i)
            if (TimelineRowControl* r = timeline->row(i)) r->setTrackSelected(false);
    }
    int edge = grabEdge();
    drag.offset = 0;
    dragArmed = true;
    m->collectSnapFrames(static_cast<int>(m->getCurrentFrame()), true,
                         segment_ && segment_->selected(), this);
    pressX = event.position.x;
    qvRect client;
    getClientRect(client);
    int w = client.getWidth();
    int x = event.position.x;
    // Example with w=100 and edge 5: x=3 gives start, x=50 gives move, and x=96 gives end.
    int mode = x < edge ? kTrackDragStart : x < w - edge ? kTrackDragMove : kTrackDragEnd;
    if (altDown) {
        // The selection group of every row with a selection, and this row.
        int start = 100000, end = -1;
        GrowArray<VividTrackControl*> groupRows;
        for (int i = 0; i < rows; ++i) {
            auto* r = dynamic_cast<VividTrackControl*>(timeline->row(i));
            if (r && (r == row_ || r->hasSelection())) groupRows.append(r);
        }
        for (VividTrackControl* r : groupRows) {
            VividTrackSegmentControl* first = r->segmentAt(r->firstSelectedSegment());
            VividTrackSegmentControl* last = r->segmentAt(r->lastSelectedSegment());
            if (first && first->segment()) start = std::min(start, first->segment()->startFrame());
            if (last && last->segment()) end = std::max(end, last->segment()->endFrame());
        }
        for (VividTrackControl* r : groupRows)
            for (int i = 0; i < r->segmentCount(); ++i)
                if (r->segmentAt(i)->isSelected()) r->segmentAt(i)->setGroup(start, end);
        groupStart = start;
        groupEnd = end;
        // With a group of 10..50, mid is 30: grabbing the start edge of a segment that starts at
        // 40 becomes an end drag, so the group is scaled from its nearer side.
        int mid = static_cast<int>((end - start) * 0.5 + start);
        int s = segment_ ? segment_->startFrame() : 0, e = segment_ ? segment_->endFrame() : 0;
        if (mode == kTrackDragStart) {
            mode = s < mid ? kTrackDragStart : kTrackDragEnd;
        } else if (mode == kTrackDragEnd) {
            mode = e < mid ? kTrackDragStart : kTrackDragEnd;
        }
    }
    // What the manager carries over to the other rows' controls.
    drag.kind = mode;
    // An Alt press on an edge scales, and an Alt press in the middle floats the segments.
    drag.scaling = altDown && mode != kTrackDragMove;
    drag.floating = altDown && mode == kTrackDragMove;
    drag.snap = shiftDown;
    TimelineMouseEvent press;
    press.x = event.position.x;
    press.y = event.position.y;
    m->beginSegmentDrag(press, this, mode, altDown);
    return false;
}

bool VividTrackSegmentControl::onMouseMove(qvEvent& event) {
    // A locked row or a Ctrl press ignores moves and reports the event as handled.
    if (row_->lockState() != kTrackEditable || ctrlDown) return true;
    VividTrackManager* m = row_->manager();
    if (m && isButtonDown() && drag.kind != kTrackDragNone) {
        // Snapping holds only while Shift is down during a drag armed by this window's press.
        drag.snap = dragArmed && event.shiftDown;
        TimelineMouseEvent move;
        move.x = event.position.x;
        move.y = event.position.y;
        m->continueSegmentDrag(move, this, altDown);
        if (TimelineRowHost* h = row_->host()) h->refreshAnimationControls();
        return false;
    }
    qvControl::onMouseMove(event);
    if (drag.kind == kTrackDragNone) {
        qvRect client;
        getClientRect(client);
        int edge = grabEdge(), x = event.position.x;
        bool inside = client.containsPoint(event.position);
        // The edge test matches the press: a point is in a grab zone exactly when a press there
        // would start an edge drag.
        bool onEdge = inside && (x < edge || x >= client.getWidth() - edge);
        setCursorResource(onEdge ? kSegmentEdgeCursor : -1);
    }
    return false;
}

bool VividTrackSegmentControl::onMouseUp(qvEvent& event) {
    if (row_->lockState() != kTrackEditable) {
        qvControl::onMouseUp(event);
        return false;
    }
    VividTrackManager* m = row_->manager();
    TimelineRowHost* h = row_->host();
    // Without a manager, or after a Ctrl press, the release only refreshes labels and controls.
    if (ctrlDown || !m) {
        if (m) m->refreshSegmentLabels(nullptr);
        if (h) h->refreshAnimationControls();
        qvControl::onMouseUp(event);
        return false;
    }
    releaseForReal(event);
    return false;
}

// The release of a real drag. The manager may rebuild rows while it ends the
// drag; the rows keep replaced controls until their next idle turn, so this
// control stays valid, but it reads only what it kept before.
void VividTrackSegmentControl::releaseForReal(qvEvent& event) {
    VividTrackManager* m = row_->manager();
    TimelineRowHost* h = row_->host();
    VividTrackControl* row = row_;
    // Alt, whether a change happened, the window's left edge and the press data are all saved
    // before endSegmentDrag, since only these are read after it.
    bool alt = altDown, moved = undoRecorded;
    int rx = 0;
    {
        qvRect b;
        getBounds(b);
        rx = b.left;
    }
    int x = event.position.x;
    bool transition = segment_ && segment_->isTransition() && segment_->frameCount() > 2;
    TimelineMouseEvent release;
    release.x = event.position.x;
    release.y = event.position.y;
    // With Alt every control of the row is released with the row's value:
    // a click of any zone selects.
    m->endSegmentDrag(release, this, 0, shiftDown, alt);
    // Every control forgets its drag; rows from the first that recorded an
    // undo step on are sorted.
    TimelineControl* timeline = m->getTimelineControl();
    int rows = timeline ? timeline->rowCount() : 0;
    bool sorting = false;
    for (int i = 0; i < rows; ++i) {
        auto* r = dynamic_cast<VividTrackControl*>(timeline->row(i));
        if (!r) continue;
        for (int k = 0; k < r->segmentCount(); ++k) {
            VividTrackSegmentControl* c = r->segmentAt(k);
            // Once a control of any row in row order has recorded undo, that row and every later
            // row are sorted.
            sorting = sorting || c->undoRecorded;
            c->drag.kind = kTrackDragNone;
            c->undoRecorded = false;
        }
        if (sorting) r->sortSegments();
    }
    if (alt && !moved && h) {
        qvTimeline* ruler = h->ruler();
        if (ruler) {
            // rx + x is the click's position in the row. The current frame moves to the clicked
            // frame unless it already lies within 10 px either side: for rx=100, x=20 it is
            // compared against the frames at 110 and 130.
            int f = ruler->frameAtRowX(rx + x);
            int current = static_cast<int>(m->getCurrentFrame());
            if (current < ruler->frameAtRowX(rx + x - 10) ||
                current > ruler->frameAtRowX(rx + x + 10))
                h->setPanelCurrentFrame(f);
        }
        // Only a transition longer than two frames takes the add-pose command; any other Alt click
        // beeps.
        if (transition) {
            h->sendPanelCommand(kAddPoseCommand, 1);
            m->normalizeSegments();
            m->refreshTracks(row);
        } else {
            beep();
        }
    }
    if (h) h->resyncTimeRange();
    // A real change refreshes the time range, normalizes the segments and refreshes tracks, labels
    // and controls.
    if (moved) {
        m->refreshTimeRange(nullptr);
        m->normalizeSegments();
        m->refreshTracks(nullptr);
        m->refreshSegmentLabels(nullptr);
        if (h) h->refreshAnimationControls();
    }
    if (h && h->hasTimelinePanel()) h->setPanelCurrentFrame(static_cast<int>(m->getCurrentFrame()));
    m->host().refreshObjectSelection();
}

// --- The manager's calls --------------------------------------------------------

void VividTrackSegmentControl::onMouseDown(TimelineMouseEvent&) {
    // A synthetic press passed to the base control gives it the button-down state that
    // isButtonDown reads later.
    qvEvent press(this, WM_NULL, 0, 0);
    qvControl::onMouseDown(press);
    undoRecorded = false;
    if (drag.kind == kTrackDragMove) {
        VividTrackManager* m = row_->manager();
        if (m && segment_) {
            qvRect r;
            int vs = m->getVisibleFrameStart(), ve = m->getVisibleFrameEnd();
            row_->frameRangeRect(r, segment_->startFrame(), segment_->endFrame(), vs, ve,
                                 m->getFrameStart(), m->getFrameEnd());
            // dragLeft keeps the segment's left pixel in the row for the visible frame range.
            dragLeft = r.left;
        }
        // The run moves with Alt as a whole, every control of it floating.
        int a = row_->indexOfSegment(static_cast<VividTrackSegmentControl*>(drag.first));
        int b = row_->indexOfSegment(static_cast<VividTrackSegmentControl*>(drag.last));
        // A is -1 when drag.first is not in this row, and then no control is touched. Otherwise
        // every control from a to b gets this control's floating flag, and colliding starts equal
        // to it.
        for (int i = std::max(a, 0); a >= 0 && i <= b; ++i) {
            VividTrackSegmentControl* c = row_->segmentAt(i);
            c->drag.floating = drag.floating;
            c->drag.colliding = drag.floating;
        }
        drag.colliding = drag.floating;
    }
}

void VividTrackSegmentControl::onMouseMove(TimelineMouseEvent& event) {
    // The undo step is recorded once per drag, at the first manager move that carries a non-zero
    // value, before anything changes.
    if (isButtonDown() && event.value != 0 && !undoRecorded) {
        // The drag's one undo step, before its first change.
        if (VividTrackManager* m = row_->manager()) {
            GrowArray<SceneMember*> tracks;
            // Undo covers the tracks and nodes the manager collects, not just this segment.
            m->collectTracksAndNodes(tracks, false);
            recordUndoForMembers(tracks, 0);
        }
        undoRecorded = true;
    }
    if (isButtonDown()) {
        setCursorResource(drag.kind == kTrackDragMove ? -1 : kSegmentEdgeCursor);
    }
}

void VividTrackSegmentControl::onMouseUp(TimelineMouseEvent& event) {
    finishDrag(event);
}

void VividTrackSegmentControl::finishDrag(TimelineMouseEvent& event) {
    qvEvent up(this, WM_NULL, 0, 0);
    // Click notification is held off while the base control handles the synthetic release.
    suppressClickNotify = true;
    qvControl::onMouseUp(up);
    suppressClickNotify = false;
    VividTrackManager* m = row_->manager();
    if (drag.floating) {
        bool refused = drag.colliding;
        drag.floating = false;
        drag.colliding = false;
        // Committing rebuilds the row: this control is retired then.
        if (!refused && m) {
            drag.floating = true;
            m->commitSegmentDrag(row_, this, true);
            return;
        }
        if (segment_ && drag.preDragStart >= 0)
            segment_->setFrames(drag.preDragStart, drag.preDragEnd - drag.preDragStart + 1);
        drag.preDragStart = drag.preDragEnd = -1;
    }
    // A release with no undo step and an event value of 1 counts as a click, and selects.
    if (!undoRecorded && event.value == 1 && drag.kind != kTrackDragNone && m) {
        if (selected && shiftDown) {
            // A Shift-click on a selected segment deselects it (the
            // manager's selection call only ever selects).
            row_->selectSegment(this, false, true);
            m->refreshSegmentLabels(nullptr);
            m->host().refreshPanel(AnimPanel::AnimationControls);
        } else {
            m->selectSegmentControl(this, true, shiftDown, true);
        }
        TimelineRowHost* h = row_->host();
        // A click on a segment that is both selected and marked moves the panel's current frame to
        // its start.
        if (h && h->hasTimelinePanel() && selected && marked && segment_)
            h->setPanelCurrentFrame(segment_->startFrame());
    }
}

// --- Edit-menu operations go to the row's parent -----------------------------------

bool VividTrackSegmentControl::handlesEditCommands() {
    // The edit-menu queries and actions all defer to the owning row.
    return row_->handlesEditCommands();
}
bool VividTrackSegmentControl::canCopy() {
    return row_->canCopy();
}
bool VividTrackSegmentControl::canPaste() {
    return row_->canPaste();
}
bool VividTrackSegmentControl::cut() {
    return row_->cut();
}
bool VividTrackSegmentControl::copy() {
    return row_->copy();
}
bool VividTrackSegmentControl::paste(bool asNewLayer) {
    return row_->paste(asNewLayer);
}
bool VividTrackSegmentControl::duplicate() {
    return row_->duplicate();
}
