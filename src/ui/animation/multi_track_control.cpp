/*
 * Implements the multi-track timeline area. One window holds a ruler, a time field, a name list of
 * layers and one VividTrackControl row per track, plus zoom buttons and two scroll bars, all held
 * by raw pointer and deleted in the destructor. The vertical bar's value is the first row shown.
 * scrollToRow clamps it, places and shows the rows in view, hides the rest and keeps the bar and
 * the name list in step. rebuildRows renames tracks and refills the name list from the rows. The
 * track manager in services_ supplies frames, selection and undo. Each services_ hook falls back
 * to the parent or the ruler when unset. Copy and paste move segment settings through the scrap.
 */
#include "ui/animation/multi_track_control.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_track_segment.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/object_scrap.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/edit_field.h"
#include "toolkit/fill.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture_button.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/string_table.h"
#include "toolkit/timeline.h"
#include "ui/animation/track_segment_control.h"
#include "ui/controls/layer_list.h"
#include "ui/controls/ui_strings.h"

// Shown by paste when the selection and the scrap do not pair up one to one, or when a pair
// differs in kind.
const char* const kSegmentPasteMismatchText =
    "The items in the scrap do not match the items selected, therefore some items were not "
    "pasted.";

namespace {

// The track area's ruler: when it lets go of the mouse, the segment
// windows left in place during its drag are moved to their segments.
class TrackAreaRuler : public qvTimeline {
public:
    // The ruler's commands reach the area's handleEvent under kTrackRulerCommand.
    TrackAreaRuler(const char* title, const qvRect& bounds, VividMultiTrackControl* area)
        : qvTimeline(title, bounds, area, kTrackRulerCommand, 0, 0, 300, 0, 300, 0, 300, false, 30),
          area_(area) {}
    bool onMouseUp(qvEvent& event) override {
        // The base finishes the release first, so the deferred windows go to the final visible
        // range.
        bool result = qvTimeline::onMouseUp(event);
        area_->placeDeferredSegmentWindows();
        return result;
    }

private:
    VividMultiTrackControl* area_;
};

constexpr const char* kTrackSuffix = "_AnimTrack";
// The length of kTrackSuffix, used by rebuildRows to strip it.
constexpr size_t kTrackSuffixLength = 10;

// Key codes of the toolkit's key events.
constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
constexpr int kKeyLeft = 1037;
constexpr int kKeyRight = 1039;
constexpr int kKeyDelete = 1046;

// The column pictures above the name list, and the zoom buttons' pictures.
constexpr int kColumnPictureFirst = 1195;
constexpr int kZoomInPicture = 1071;
constexpr int kZoomInOnPicture = 1069;
constexpr int kZoomOutPicture = 1070;
constexpr int kZoomOutOnPicture = 1072;
constexpr int kZoomFitPicture = 1505;
constexpr int kZoomFitOnPicture = 1506;

qvPictureButton* makeZoomButton(qvWindow* parent, int x, int commandId, int picture,
                                int onPicture) {
    // Created at the top edge; layoutControls moves it to the bottom. The normal and hover states
    // share a picture, and the on and pressed states share the other.
    auto* b = new qvPictureButton(qvRect(x, 0, x + 25, 16), parent, commandId, false, 0, 0, 25, 16);
    b->setPicture(picture);
    b->setHoverPicture(picture);
    b->setOnPicture(onPicture);
    b->setPressedPicture(onPicture);
    b->show();
    return b;
}

bool sameBounds(const qvRect& a, const qvRect& b) {
    // Compares all four edges, so that setBounds calls that would change nothing can be skipped.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool isShownRow(qvWindow* row) {
    // Reads the window's own WS_VISIBLE style bit, so the answer does not depend on whether a
    // parent is shown.
    return (GetWindowLongA(row->getHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
}

void place(qvWindow* w, int left, int top, int width, int height) {
    // Takes a width and height rather than right and bottom; a null window is skipped.
    if (w != nullptr) w->setBounds(qvRect(left, top, left + width, top + height));
}

}  // namespace

VividMultiTrackControl::VividMultiTrackControl(const char* title, const qvRect& bounds,
                                               qvWindow* parentWindow, int initialRows,
                                               const TrackAreaServices& services)
    : qvWindow(bounds, parentWindow, title, true, false, false, false), services_(services) {
    create();
    const int w = bounds.getWidth();
    const int h = bounds.getHeight();

    // The background is the qvColor(1) colour darkened to 90% per channel; onDraw paints the top
    // strip in the undarkened colour.
    qvColor background(1);
    background.setRGB(static_cast<int>(background.getRed() * 0.9),
                      static_cast<int>(background.getGreen() * 0.9),
                      static_cast<int>(background.getBlue() * 0.9));
    setBackgroundColor(background, false);

    if (services_.tracks != nullptr) services_.tracks->clampToRange = false;

    timeField_ = new qvEditField(qvRect(85, 2, 85 + 90, 2 + 22), this, kTrackTimeFieldCommand,
                                 false, false, false, false, 0, 0, 0, false, false);
    timeField_->show();

    ruler_ = new TrackAreaRuler(uiString(283),
                                qvRect(kTrackListWidth - 4, 0, w - 11, kTrackRulerHeight), this);
    ruler_->show();

    // The column pictures are one row high and end 6 px above kTrackRulerHeight + kTrackRulerGap.
    const int pictureTop = kTrackRulerHeight + kTrackRulerGap - kTrackRowHeight - 6;
    for (int i = 0; i < 3; ++i) {
        int x = 5 + i * kTrackRowHeight;
        auto* b = new qvPictureButton(
            qvRect(x, pictureTop, x + kTrackRowHeight, pictureTop + kTrackRowHeight), this, -1,
            false, 0, 0, kTrackRowHeight, kTrackRowHeight);
        b->setPicture(kColumnPictureFirst + i);
        b->setButtonState(5);
        b->show();
        columnPictures_[i] = b;
    }

    // scrollToRow later moves the list beside the rows.
    layerList_ = new VividLayerList(qvRect(0, 0, 200, 100), this, kTrackLayerListCommand, 2, false);
    layerList_->setManagers(services_.objects, services_.tracks);
    layerList_->show();

    separator_ =
        new qvFill(qvRect(76, 28, 76 + w, 29), this, qvColor(0, 0, 0, qvColor::kModelRgb), false);
    separator_->show();

    // Rows past the first visibleRowCount(h) are built hidden, and the vertical bar's range is
    // initialRows minus that count.
    const int shown = visibleRowCount(h);
    // Rows are titled Track.1, Track.2 and so on, and start with no track.
    for (int i = 1; i <= initialRows; ++i) {
        std::string rowTitle = "Track." + std::to_string(i);
        int top = kTrackRowsTop + (i - 1) * kTrackRowHeight;
        auto* row =
            new VividTrackControl(qvRect(265, top, 265 + w - kTrackScrollBarSize - kTrackListWidth,
                                         top + kTrackRowHeight),
                                  this, rowTitle.c_str(), nullptr);
        rows.append(row);
        if (i - 1 < shown) row->show();
    }

    zoomOutButton_ = makeZoomButton(this, kTrackListWidth, kTrackZoomOutCommand, kZoomOutPicture,
                                    kZoomOutOnPicture);
    zoomInButton_ = makeZoomButton(this, kTrackListWidth + 25, kTrackZoomInCommand, kZoomInPicture,
                                   kZoomInOnPicture);
    zoomFitButton_ = makeZoomButton(this, kTrackListWidth + 50, kTrackZoomFitCommand,
                                    kZoomFitPicture, kZoomFitOnPicture);
    const int barLeft = kTrackListWidth + 75;
    horizontalScrollBar_ = new qvScrollbar(
        qvRect(barLeft, h - 16, barLeft + w - 75 - kTrackScrollBarSize - kTrackListWidth, h), this,
        kTrackHorizontalScrollCommand, false, 0, 10, 0);
    horizontalScrollBar_->show();
    verticalScrollBar_ =
        new qvScrollbar(qvRect(w - 16, kTrackRowsTop, w, h - 16), this, kTrackVerticalScrollCommand,
                        true, 0, initialRows - shown, 0);
    verticalScrollBar_->show();
}

VividMultiTrackControl::~VividMultiTrackControl() {
    // The manager's back-pointer is cleared only when it still names this area.
    if (services_.tracks != nullptr && services_.tracks->timeline == this)
        services_.tracks->timeline = nullptr;
    delete timeField_;
    delete ruler_;
    for (qvPictureButton*& b : columnPictures_) {
        delete b;
        b = nullptr;
    }
    delete separator_;
    // Each row window is deleted, then the array is emptied.
    for (int i = 0; i < rows.count; ++i) delete rows[i];
    rows.count = 0;
    delete layerList_;
    delete verticalScrollBar_;
    delete horizontalScrollBar_;
    delete zoomInButton_;
    delete zoomOutButton_;
    delete zoomFitButton_;
}

void VividMultiTrackControl::getClassName(char* buffer) {
    std::strcpy(buffer, "VividMultiTrackControl");
}

qvPictureButton* VividMultiTrackControl::columnPicture(int i) const {
    // There are three column pictures; any other index gives null.
    return i >= 0 && i < 3 ? columnPictures_[i] : nullptr;
}

// --- Rows ---------------------------------------------------------------

VividTrackControl* VividMultiTrackControl::trackRowAt(int n) const {
    return n >= 0 && n < rows.count ? rows[n] : nullptr;
}

int VividMultiTrackControl::firstVisibleRow() const {
    // Gives 0 without a bar.
    return verticalScrollBar_ != nullptr ? verticalScrollBar_->value() : 0;
}

int VividMultiTrackControl::scrollRange() const {
    return verticalScrollBar_ != nullptr
               ? verticalScrollBar_->maximum() - verticalScrollBar_->minimum()
               : 0;
}

// An h below 1 means the client height is used. Adding kTrackRowHeight before dividing counts a
// row cut off at the bottom: with 20 px rows and 105 px left after the fixed parts, 125 / 20 gives
// 6, five whole rows and one partial.
int VividMultiTrackControl::visibleRowCount(int h) const {
    if (h < 1) {
        qvRect client;
        // getClientRect is not const, so the const is cast away for this read.
        const_cast<VividMultiTrackControl*>(this)->getClientRect(client);
        h = client.getHeight();
    }
    return (h + kTrackRowHeight - kTrackScrollBarSize - kTrackRulerGap - kTrackRulerHeight - 2) /
           kTrackRowHeight;
}

void VividMultiTrackControl::layoutControls(bool rebuild) {
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth();
    const int h = client.getHeight();
    // The bars, buttons and ruler sit at fixed offsets from the client's edges; the rows and the
    // name list are placed by scrollToRow.
    place(ruler_, 196, 0, w - 207, 24);
    place(separator_, 76, 28, w - 76, 1);
    place(zoomOutButton_, 200, h - 16, 25, 16);
    place(zoomInButton_, 225, h - 16, 25, 16);
    place(zoomFitButton_, 250, h - 16, 25, 16);
    place(horizontalScrollBar_, 275, h - 15, w - 291, 16);
    place(verticalScrollBar_, w - 16, 29, 16, h - 45);
    // The current first row is laid out again at the new size.
    if (verticalScrollBar_ != nullptr) scrollToRow(verticalScrollBar_->value(), rebuild);
    // The time range is refreshed only when the manager's timeline is this area.
    if (services_.tracks != nullptr && services_.tracks->timeline == this)
        services_.tracks->refreshTimeRange(nullptr);
}

void VividMultiTrackControl::scrollToRow(int first, bool rebuild) {
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth();
    const int h = client.getHeight();
    const int n = visibleRowCount(h);
    const int m = rows.count - n;
    // Clamps first to [0, rows.count - n]. With 12 rows and 5 shown, first 9 becomes 7. With 3
    // rows and 5 shown, m is -2 and first becomes 0.
    first = std::min(first, m) < 0 ? 0 : std::min(first, m);
    if (layerList_ != nullptr) {
        // Placing the name list lays out all its rows: only a new size or
        // place is worth it.
        const qvRect listBounds(5, kTrackRowsTop, 5 + 195, kTrackRowsTop + h - 17);
        qvRect placed;
        layerList_->getBounds(placed);
        if (!sameBounds(placed, listBounds)) layerList_->setBounds(listBounds);
    }
    // The rows already shown are shifted by a pixel scroll where possible; the loop below then
    // sets bounds only on rows whose place differs.
    scrollShownRows(first, n, w, h);
    int vs = 0, ve = 0, fs = 0, fe = 0;
    // The range is read once, for all hidden rows that come into view.
    visibleRange(vs, ve, fs, fe);
    int y = kTrackRowsTop;
    for (int i = 0; i < rows.count; ++i) {
        VividTrackControl* row = rows[i];
        const bool shown = isShownRow(row);
        // Rows first through first + n - 1 are stacked down from kTrackRowsTop; every other row is
        // hidden.
        if (first <= i && i < first + n) {
            const qvRect wanted(200, y, 200 + w - 216, y + kTrackRowHeight);
            qvRect placed;
            row->getBounds(placed);
            if (!shown || !sameBounds(placed, wanted)) row->setBounds(wanted);
            y += kTrackRowHeight;
            if (shown) continue;
            // A hidden row's segments were not moved with the visible
            // range: they are laid out for it now, before the row shows.
            row->layoutSegments(vs, ve, fs, fe);
            row->placeSegmentWindows();
            row->show();
        } else if (shown) {
            row->hide();
        }
    }
    if (verticalScrollBar_ != nullptr) {
        // The bar shows the new thumb even when the scroll came from
        // elsewhere (the panel, the wheel over a row).
        if (verticalScrollBar_->value() != first ||
            verticalScrollBar_->maximum() != std::max(0, rows.count - n))
            verticalScrollBar_->markForRedraw();
        verticalScrollBar_->setRangeAndValue(0, rows.count - n, first);
    }
    // The name list scrolls to the same first row as the track rows.
    if (layerList_ != nullptr) layerList_->setScrollRow(first);
    if (rebuild) rebuildRows();
    // Labels being edited are taken over (commitLabel leaves the others).
    for (int i = 0; i < rows.count; ++i)
        for (int k = 0; k < rows[i]->segmentCount(); ++k) rows[i]->segmentAt(k)->commitLabel();
}

void VividMultiTrackControl::scrollShownRows(int first, int n, int w, int h) {
    // The rows shown now must be one run laid out for this size, most of
    // which stays in view.
    int shownFirst = -1, shownCount = 0;
    for (int i = 0; i < rows.count; ++i) {
        if (!isShownRow(rows[i])) continue;
        if (shownFirst < 0) shownFirst = i;
        // A gap among the shown rows means there is no single run; nothing is scrolled, and
        // scrollToRow places rows one by one.
        if (i != shownFirst + shownCount) return;
        const int top = kTrackRowsTop + shownCount * kTrackRowHeight;
        qvRect placed;
        rows[i]->getBounds(placed);
        // A row placed for another width or slot also ends the attempt.
        if (!sameBounds(placed, qvRect(200, top, 200 + w - 216, top + kTrackRowHeight))) return;
        ++shownCount;
    }
    const int shift = shownFirst - first;
    // There is nothing to do with no shown row or no shift. A shift at least as large as the
    // smaller of n and the run leaves no row to keep: for example, 5 rows shown, n = 5 and shift
    // 5.
    if (shownFirst < 0 || shift == 0 || std::abs(shift) >= std::min(n, shownCount)) return;
    // Rows that leave the view are hidden first without drawing: their
    // pixels scroll out of the area.
    GrowArray<qvWindow*> staying;
    for (int i = shownFirst; i < shownFirst + shownCount; ++i) {
        // The shift is positive when the view moves to earlier rows: shown from 4 and wanted from
        // 2 gives shift 2.
        if (first <= i && i < first + n)
            staying.append(rows[i]);
        else
            SetWindowPos(rows[i]->getHwnd(), nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                             SWP_NOREDRAW);
    }
    // The scrolled band ends at the scroll bar or at the last visible slot, whichever is higher.
    const int bottom = std::min(h - kTrackScrollBarSize, kTrackRowsTop + n * kTrackRowHeight);
    scrollPixelsAndChildren(this, qvRect(200, kTrackRowsTop, w - kTrackScrollBarSize, bottom),
                            shift * kTrackRowHeight, staying);
    // A row that reaches below the area keeps its old pixels there.
    for (qvWindow* row : staying) {
        qvRect b;
        row->getBounds(b);
        if (b.bottom > bottom) row->invalidate();
    }
}

void VividMultiTrackControl::syncTimeRange() {
    VividTrackManager* tracks = services_.tracks;
    if (verticalScrollBar_ != nullptr) {
        // The value is clamped to the old maximum, and the range becomes the row count minus the
        // visible rows, never below 0.
        int v = std::min(verticalScrollBar_->value(), verticalScrollBar_->maximum());
        int most = rows.count - visibleRowCount(0);
        verticalScrollBar_->setRangeAndValue(0, most < 0 ? 0 : most, v);
        verticalScrollBar_->markForRedraw();
    }
    if (tracks != nullptr) {
        const int last = tracks->getLastAnimatedFrame();
        const double fps = tracks->getFramesPerSecond();
        const int visibleStart = tracks->getVisibleFrameStart();
        const int visibleEnd = tracks->getVisibleFrameEnd();
        const int span = visibleEnd - visibleStart;
        // The extent is two seconds past the last animated frame, or the visible end if that is
        // later. At 24 fps with last frame 100, 148.5 truncates to 148; with visible frames 0..60
        // the bar runs from 0 to 88.
        int limit = static_cast<int>(2 * fps + last + 0.5);
        if (visibleEnd >= limit) limit = visibleEnd;
        // The ruler's content ends at the last animated frame.
        if (ruler_ != nullptr) ruler_->setContentEnd(last);
        if (horizontalScrollBar_ != nullptr) {
            horizontalScrollBar_->setRangeAndValue(0, limit - span, visibleStart);
            horizontalScrollBar_->markForRedraw();
        }
    }
    // Only the rows show the time range: the name list beside them stays
    // as it is (redrawRows refreshes it too).
    for (int i = 0; i < rows.count; ++i) rows[i]->markForRedraw();
}

void VividMultiTrackControl::rebuildRows() {
    VividTrackManager* tracks = services_.tracks;
    // The name list is emptied, then refilled in row order.
    if (layerList_ != nullptr) layerList_->clear();
    SceneX* scene = tracks != nullptr ? tracks->scene() : nullptr;
    for (int a = 0; a < rows.count; ++a) {
        VividTrackControl* row = rows[a];
        AnimTrack* track = row != nullptr ? row->track() : nullptr;
        if (track == nullptr) continue;
        SceneMember* node = track->trackNode();
        std::string base = track->name();
        // One trailing _AnimTrack is stripped, so Flag_AnimTrack and Flag both end as
        // Flag_AnimTrack with base Flag. The strict length test leaves a name that is only the
        // suffix unstripped.
        if (base.size() > kTrackSuffixLength &&
            base.compare(base.size() - kTrackSuffixLength, kTrackSuffixLength, kTrackSuffix) == 0)
            base.resize(base.size() - kTrackSuffixLength);
        // The qualified call uses SceneMember's rename, not any override in the track class.
        track->SceneMember::rename((base + kTrackSuffix).c_str());
        GrowArray<SceneMember*> objects;
        // The objects are gathered at the current frame, or at 0 without a manager.
        row->collectObjects(objects, tracks != nullptr ? tracks->getCurrentFrame() : 0.0);
        const AnimTrackType type = track->trackType();
        // An existing node takes the base name. A track without a node gets one only if it is an
        // Object track and a scene exists; other kinds get no layer.
        if (node != nullptr) {
            node->rename(base.c_str());
        } else if (type != AnimTrackType::Object) {
            continue;
        } else {
            if (scene == nullptr) continue;
            ObjectP* made = createObjectP(scene, base.c_str(), nullptr);
            if (made == nullptr) continue;
            // The new ObjectP is made with an open hierarchy and becomes the track's node, found
            // by its name.
            made->setOpenHierarchy(true);
            track->setTrackNodeByName(made->name());
            node = made;
        }
        if (layerList_ == nullptr) continue;
        // The boolean arguments follow the track kind: Warp for the first, Object or Warp for the
        // second and Object for the third.
        VividLayer* added =
            layerList_->addRow(node, objects, true, type == AnimTrackType::Warp,
                               type == AnimTrackType::Object || type == AnimTrackType::Warp,
                               type == AnimTrackType::Object, 2);
        // Camera layers cannot be dragged in the list.
        if (added != nullptr && type == AnimTrackType::Camera) added->setDraggable(false);
    }
}

void VividMultiTrackControl::deleteRowAt(int i) {
    // The track's node and the track are deleted before the row window; the caller scrolls and
    // rebuilds afterwards.
    VividTrackControl* row = rows[i];
    if (AnimTrack* track = row->track()) {
        if (SceneMember* node = track->trackNode()) deleteMember(node);
        deleteMember(track);
    }
    rows.remove(i);
    delete row;
}

void VividMultiTrackControl::clearTrackRows(bool deleteTracks) {
    for (int i = 0; i < rows.count; ++i) {
        VividTrackControl* row = rows[i];
        // With deleteTracks false, only the row windows go, and the tracks stay in the scene.
        if (deleteTracks) {
            if (AnimTrack* track = row->track()) {
                if (SceneMember* node = track->trackNode()) deleteMember(node);
                deleteMember(track);
            }
        }
        delete row;
    }
    rows.count = 0;
    // With no rows left, this empties the name list; syncTimeRange then resets both bars.
    rebuildRows();
    syncTimeRange();
}

TimelineRowControl* VividMultiTrackControl::addTrackRow(AnimTrack* track, int insertAfter) {
    qvRect client;
    getClientRect(client);
    // A null track gives an empty title and is placed as an Object track.
    const std::string rowTitle = track != nullptr ? track->trackNodeName() : "";
    auto* row = new VividTrackControl(
        qvRect(265, kTrackRowsTop, 265 + client.getWidth() - 216, kTrackRowsTop + kTrackRowHeight),
        this, rowTitle.c_str(), track);
    row->rebuildSegments();
    // The row stays hidden until scrollToRow decides whether it is in view.
    row->hide();
    const AnimTrackType type = track != nullptr ? track->trackType() : AnimTrackType::Object;
    // Camera rows go first (insertAfter -1). Warp rows go after a valid insertAfter index. All
    // others are appended.
    if (type == AnimTrackType::Camera)
        rows.insertAfter(row, -1);
    else if (type == AnimTrackType::Warp && insertAfter >= 0 && insertAfter < rows.count)
        rows.insertAfter(row, insertAfter);
    else
        rows.append(row);
    if (verticalScrollBar_ != nullptr) scrollToRow(firstVisibleRow(), false);
    syncTimeRange();
    rebuildRows();
    return row;
}

void VividMultiTrackControl::removeTrackRow(TimelineRowControl* given) {
    VividTrackManager* tracks = services_.tracks;
    // With a row given, the scene first shows that row's pose at the current frame and only that
    // row is removed. With null, every row shows its pose at the start frame and each row with a
    // selection is removed. The loop runs from the end, so removals do not shift rows not yet
    // visited.
    if (given != nullptr) {
        if (tracks != nullptr)
            tracks->showPoseAtFrame(given, static_cast<int>(tracks->getCurrentFrame()));
        for (int i = rows.count - 1; i >= 0; --i) {
            if (rows[i] == given) {
                deleteRowAt(i);
                break;
            }
        }
    } else {
        for (int i = rows.count - 1; i >= 0; --i) {
            if (tracks != nullptr) tracks->showPoseAtFrame(rows[i], tracks->getFrameStart());
            if (rows[i]->hasSelection()) deleteRowAt(i);
        }
    }
    // Rebuilt, so the name list loses the removed tracks.
    if (verticalScrollBar_ != nullptr) scrollToRow(firstVisibleRow(), true);
}

void VividMultiTrackControl::moveTrackRow(int from, int to, bool after, bool recordUndo) {
    // Moving a row onto itself, or to just before the next row, changes nothing.
    if (from == to || (from == to - 1 && !after)) return;
    if (from < 0 || from >= rows.count) return;
    VividTrackManager* tracks = services_.tracks;
    SceneX* scene = tracks != nullptr ? tracks->scene() : nullptr;
    // The undo step is recorded before anything moves.
    if (recordUndo && tracks != nullptr) {
        GrowArray<SceneMember*> members;
        tracks->collectTracksAndNodes(members, true);
        recordUndoForMembers(members, 0);
    }
    // Removing the row first shifts the later indices down by one.
    if (from < to) --to;
    // The scene's track at the row's index moves with the row, so the scene's track order follows
    // the rows.
    SceneMember* track = scene != nullptr ? scene->trackAt(from) : nullptr;
    VividTrackControl* row = rows[from];
    if (track != nullptr) scene->unregisterMember(track, track->memberType());
    rows.remove(from);
    // The row is inserted after index i of the shortened list, clamped to its last entry. With 5
    // rows, moving 1 to after 4 makes to 3 and i 3, which puts the row last; moving it before 4
    // gives i = 2.
    const int i = std::min(after ? to : to - 1, rows.count - 1);
    if (track != nullptr) scene->insertMember(track, i);
    rows.insertAfter(row, i);
    scrollToRow(firstVisibleRow(), true);
}

void VividMultiTrackControl::applyRowOrderToScene() {
    VividTrackManager* tracks = services_.tracks;
    SceneX* scene = tracks != nullptr ? tracks->scene() : nullptr;
    if (scene == nullptr || layerList_ == nullptr) return;
    GrowArray<VividLayer*> layers;
    layerList_->collectLayers(layers);
    // From the last layer to the first, each member's object is taken out of the scene by name and
    // inserted again at position -1.
    for (int i = layers.count - 1; i >= 0; --i) {
        SceneMember* member = layers[i]->member();
        if (member == nullptr) continue;
        std::string name = member->name();
        std::unique_ptr<Object> object = scene->takeObject(name.c_str());
        if (object) scene->insertObject(std::move(object), -1);
    }
}

// --- TimelineControl -----------------------------------------------------------

void VividMultiTrackControl::sendCommand(int id) {
    // The command carries no value.
    qvWindow::sendCommand(id, kNoEventValue, kEventOther);
}

void VividMultiTrackControl::refreshSegmentLabels() {
    for (int i = 0; i < rows.count; ++i) rows[i]->refreshSegmentLabels();
}

void VividMultiTrackControl::redrawRows() {
    for (int i = 0; i < rows.count; ++i) rows[i]->markForRedraw();
    if (layerList_ != nullptr) {
        layerList_->refreshRows();
        layerList_->markForRedraw();
    }
}

void VividMultiTrackControl::setVisibleRange(int visibleStart, int visibleEnd, int frameStart,
                                             int frameEnd) {
    // While the ruler is dragged it holds the mouse, so no segment window
    // can be pressed: the rows draw their segments at their new bounds and
    // the windows are moved once, when the ruler lets go. Otherwise each
    // shown row moves the segment windows that show in it in one batch
    // that draws nothing and is drawn once in the idle pass; hidden rows
    // only note their segments' bounds and are placed when shown.
    const bool rulerHeld = ruler_ != nullptr && GetCapture() == ruler_->getHwnd();
    for (int i = 0; i < rows.count; ++i) {
        if (rulerHeld && isShownRow(rows[i]))
            rows[i]->layoutSegmentsDeferred(visibleStart, visibleEnd);
        else
            rows[i]->layoutSegments(visibleStart, visibleEnd, frameStart, frameEnd);
    }
}

void VividMultiTrackControl::placeDeferredSegmentWindows() {
    // Only rows that deferred their windows during a ruler drag are placed.
    for (int i = 0; i < rows.count; ++i)
        if (rows[i]->segmentWindowsDeferred()) rows[i]->placeSegmentWindows();
}

// --- TimelineRowHost -------------------------------------------------------------

bool VividMultiTrackControl::hasTimelinePanel() {
    // An installed hook decides; otherwise any parent counts.
    if (services_.hasTimelinePanel) return services_.hasTimelinePanel();
    return getParent() != nullptr;
}

void VividMultiTrackControl::setPanelCurrentFrame(int frame) {
    // Without a hook, the manager moves to the frame and the ruler's current marker is set to
    // match.
    if (services_.setPanelCurrentFrame) {
        services_.setPanelCurrentFrame(frame);
    } else if (services_.tracks != nullptr) {
        services_.tracks->setCurrentFrame(frame, false, 0, true);
        if (ruler_ != nullptr) ruler_->setCurrentFrame(frame);
    }
}

void VividMultiTrackControl::sendPanelCommand(int id, int value) {
    // Without a hook, the command goes to the parent, if there is one.
    if (services_.sendPanelCommand)
        services_.sendPanelCommand(id, value);
    else if (qvWindow* p = getParent())
        p->sendCommand(id, value, kEventOther);
}

void VividMultiTrackControl::refreshAnimationControls() {
    if (services_.tracks != nullptr)
        services_.tracks->host().refreshPanel(AnimPanel::AnimationControls);
}

void VividMultiTrackControl::visibleRange(int& visibleStart, int& visibleEnd, int& frameStart,
                                          int& frameEnd) {
    // With neither manager nor ruler, the outputs keep the values the caller gave them.
    if (VividTrackManager* t = services_.tracks) {
        visibleStart = t->getVisibleFrameStart();
        visibleEnd = t->getVisibleFrameEnd();
        frameStart = t->getFrameStart();
        frameEnd = t->getFrameEnd();
    } else if (ruler_ != nullptr) {
        visibleStart = ruler_->visibleStart();
        visibleEnd = ruler_->visibleEnd();
        frameStart = ruler_->frameStart();
        frameEnd = ruler_->frameEnd();
    }
}

// --- Events -------------------------------------------------------------------

void VividMultiTrackControl::snapRulerMarker() {
    VividTrackManager* tracks = services_.tracks;
    if (tracks == nullptr || ruler_ == nullptr) return;
    // Only the current-frame and work-start and work-end markers snap; any other marker returns.
    const int marker = ruler_->dragMarker();
    int value = 0;
    switch (marker) {
        case kMarkerCurrentFrame:
            value = ruler_->currentFrame();
            break;
        case kMarkerWorkStart:
            value = ruler_->workStart();
            break;
        case kMarkerWorkEnd:
            value = ruler_->workEnd();
            break;
        default:
            return;
    }
    // Snap frames are gathered around the current frame, with the second flag true for the work
    // markers.
    tracks->collectSnapFrames(ruler_->currentFrame(), marker != kMarkerCurrentFrame, false,
                              nullptr);
    // If the value is unchanged, nothing is set.
    const int v = tracks->snapFrame(value);
    if (v == value) return;
    if (marker == kMarkerCurrentFrame)
        ruler_->setCurrentFrame(v);
    else if (marker == kMarkerWorkStart)
        ruler_->setWorkStart(v);
    else
        ruler_->setWorkEnd(v);
}

bool VividMultiTrackControl::handleEvent(qvEvent& event) {
    VividTrackManager* tracks = services_.tracks;
    if (event.kind == kEventCommand || event.kind == kEventScrollThumb) {
        switch (event.sourceId) {
            case kTrackRulerCommand:
                // A Shift-drag of a ruler marker snaps it.
                if (event.shiftDown) snapRulerMarker();
                if (verticalScrollBar_ != nullptr) verticalScrollBar_->markForRedraw();
                if (horizontalScrollBar_ != nullptr) horizontalScrollBar_->markForRedraw();
                // A value of 1 from the ruler also refreshes the segment labels.
                if (event.value == 1 && tracks != nullptr) tracks->refreshSegmentLabels(nullptr);
                break;
            case kTrackCommitRenamesCommand:
                if (layerList_ != nullptr) layerList_->commitRenames();
                break;
            case kTrackLayerListCommand:
                // A value of 1 from the name list applies its order to the scene's objects and
                // writes it back to the tracks. Any other value refreshes the object selection and
                // re-evaluates the current frame.
                if (event.value == 1) {
                    applyRowOrderToScene();
                    if (layerList_ != nullptr) layerList_->writeRowsToTracks();
                } else {
                    if (services_.objects != nullptr) services_.objects->refreshSelection(true);
                    if (tracks != nullptr)
                        tracks->setCurrentFrame(tracks->getCurrentFrame(), false, 0, true);
                }
                break;
            default:
                break;
        }
    }
    // Every event then goes to the parent and its answer is returned; without a parent the result
    // is false.
    qvWindow* p = getParent();
    return p != nullptr ? p->handleEvent(event) : false;
}

bool VividMultiTrackControl::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    qvRect client;
    getClientRect(client);
    // The band above the rows, from y 0 to kTrackRowsTop, is painted in the undarkened qvColor(1)
    // colour.
    qvBrush strip{qvColor(1)};
    buffer.fillRect(qvRect(0, 0, client.getWidth(), kTrackRowsTop), strip);
    buffer.copyTo(paint);
    return false;
}

bool VividMultiTrackControl::onMouseUp(qvEvent&) {
    // A click on the empty area clears the object and track row selections and refreshes both
    // animation panels.
    if (services_.objects != nullptr) {
        services_.objects->clearSelection();
        services_.objects->refreshSelection(false);
    }
    if (VividTrackManager* tracks = services_.tracks) {
        tracks->selectRow(nullptr, false, false, false);
        tracks->host().refreshPanel(AnimPanel::AnimationTimeline);
        tracks->host().refreshPanel(AnimPanel::AnimationControls);
    }
    return true;
}

bool VividMultiTrackControl::onMouseWheel(float dx, float dy) {
    if (horizontalScrollBar_ != nullptr) {
        // Each axis scrolls by its delta truncated to an int, and notifyValue reports the new
        // value as a bar move would.
        horizontalScrollBar_->scrollBy(static_cast<int>(dx));
        horizontalScrollBar_->notifyValue();
    }
    if (verticalScrollBar_ != nullptr) {
        verticalScrollBar_->scrollBy(static_cast<int>(dy));
        verticalScrollBar_->notifyValue();
    }
    // Handled (false) when a bar moved: otherwise the wheel would go on to
    // the parent window as well, and a notch that reached the track area
    // through a row would scroll it twice.
    return horizontalScrollBar_ == nullptr && verticalScrollBar_ == nullptr;
}

bool VividMultiTrackControl::onKeyDown(qvEvent& event) {
    VividTrackManager* tracks = services_.tracks;
    const int key = event.keyCode;
    // Only Backspace, Delete, Enter, Left and Right are handled here, and only without Control and
    // with a manager.
    const bool listed = key == kKeyBackspace || key == kKeyDelete || key == kKeyEnter ||
                        key == kKeyLeft || key == kKeyRight;
    // Every other key goes to forwardKey, or is returned as true (not handled) when no hook is
    // set.
    if (event.controlDown || !listed || tracks == nullptr)
        return services_.forwardKey ? services_.forwardKey(event) : true;
    // The undo step is recorded, the selected segments are deleted and the tracks are refreshed.
    if (key == kKeyBackspace || key == kKeyDelete) {
        GrowArray<SceneMember*> members;
        tracks->collectTracksAndNodes(members, true);
        recordUndoForMembers(members, 0);
        tracks->deleteSelectedSegments(true);
        tracks->refreshTracks(nullptr);
        return false;
    }
    int rowIndex = -1, segmentIndex = -1;
    // The first selected segment's row and segment index come back through the pointers.
    TimelineSegmentControl* first = tracks->firstSelectedSegmentControl(&rowIndex, &segmentIndex);
    // Enter acts as a double-click on the first selected segment's window, then keeps that segment
    // selected and marked.
    if (key == kKeyEnter) {
        if (first != nullptr) {
            if (auto* w = dynamic_cast<qvWindow*>(first)) {
                qvEvent click = event;
                click.kind = kEventDoubleClick;
                click.window = w;
                w->onDoubleClick(click);
            }
            first->setSelected(true);
            first->setMarked(true);
        }
        return false;
    }
    // Left and Right step the selection within that row; Shift is passed on as the second flag.
    TimelineRowControl* row = tracks->getTrackControl(rowIndex);
    if (key == kKeyLeft)
        tracks->selectPreviousSegment(row, event.shiftDown != 0);
    else
        tracks->selectNextSegment(row, event.shiftDown != 0);
    return false;
}

// --- Copy and paste -----------------------------------------------------------------

void VividMultiTrackControl::collectSelectedSegments(
    GrowArray<TimelineSegmentControl*>& out) const {
    // out is emptied first, then filled row by row in segment order.
    out.count = 0;
    for (int i = 0; i < rows.count; ++i)
        for (int k = 0; k < rows[i]->segmentControlCount(); ++k)
            if (TimelineSegmentControl* s = rows[i]->segmentControl(k); s->isSelected())
                out.append(s);
}

bool VividMultiTrackControl::canCopy() {
    GrowArray<TimelineSegmentControl*> selected;
    collectSelectedSegments(selected);
    return selected.count > 0;
}

bool VividMultiTrackControl::canPaste() {
    return services_.scrap != nullptr && services_.scrap->segmentCount() > 0;
}

bool VividMultiTrackControl::copy() {
    GrowArray<TimelineSegmentControl*> selected;
    collectSelectedSegments(selected);
    // Fails when nothing is selected or there is no scrap.
    if (selected.count == 0 || services_.scrap == nullptr) return false;
    SceneX* scene = services_.tracks != nullptr ? services_.tracks->scene() : nullptr;
    std::vector<std::unique_ptr<AnimTrackSegment>> copies;
    for (TimelineSegmentControl* control : selected) {
        AnimTrackSegment* source = control->segment();
        if (source == nullptr) continue;
        // Copies belong to the manager's scene, or to the source's scene without a manager.
        Scene* owner = scene != nullptr ? static_cast<Scene*>(scene) : source->scene();
        if (auto* t = dynamic_cast<AnimTransition*>(source)) {
            auto copy = std::make_unique<AnimTransition>(owner, nullptr);
            copy->copyTransition(*t);
            copies.push_back(std::move(copy));
        } else if (auto* p = dynamic_cast<AnimPose*>(source)) {
            auto copy = std::make_unique<AnimPose>(owner, nullptr);
            copy->copyPoseFromSameScene(*p);
            copies.push_back(std::move(copy));
        } else {
            // Only poses and transitions are copied; other segments are skipped.
            continue;
        }
        // The copy keeps the kind of track it came from, so that it pastes
        // onto tracks of that kind.
        copies.back()->setTrackType(source->trackType());
    }
    // The scrap's contents are replaced, even by an empty set, and copy reports success.
    services_.scrap->setSegments(std::move(copies));
    return true;
}

bool VividMultiTrackControl::paste(bool) {
    if (!canPaste()) return false;
    GrowArray<TimelineSegmentControl*> selected;
    collectSelectedSegments(selected);
    // With nothing selected, paste beeps and fails.
    if (selected.count == 0) {
        uiHooks().beep();
        return false;
    }
    VividTrackManager* tracks = services_.tracks;
    ObjectScrap& scrap = *services_.scrap;
    // The paste's one undo step is recorded before its first change, so
    // that a paste that stops at its first segment leaves none.
    bool recorded = false;
    auto recordUndoOnce = [&] {
        if (recorded || tracks == nullptr) return;
        recorded = true;
        GrowArray<SceneMember*> members;
        tracks->collectTracksAndNodes(members, true);
        recordUndoForMembers(members, 0);
    };
    // Pasting is pairwise: the i-th selected segment takes the settings of the scrap's i-th
    // segment, so differing counts are reported after the paste.
    bool allMatch = selected.count == scrap.segmentCount();
    bool stopped = false;
    for (int i = 0; i < selected.count && !stopped; ++i) {
        AnimTrackSegment* target = selected[i]->segment();
        AnimTrackSegment* source = scrap.segment(i);
        // A null scrap segment counts as a mismatch, and its target is skipped.
        if (source == nullptr) {
            allMatch = false;
            continue;
        }
        // A mismatch in track kind or segment kind stops the paste; segments already pasted stay
        // pasted.
        if (target == nullptr || target->trackType() != source->trackType() ||
            target->isTransition() != source->isTransition()) {
            stopped = true;
            break;
        }
        const int start = target->startFrame();
        const int end = target->endFrame();
        if (!target->isTransition()) {
            auto* to = static_cast<AnimPose*>(target);
            auto* from = static_cast<AnimPose*>(source);
            // Two poses must both have or both lack a warp instance.
            if ((to->getWarpInstance() == nullptr) != (from->getWarpInstance() == nullptr)) {
                stopped = true;
                break;
            }
            recordUndoOnce();
            to->copySettingsFrom(*from);
        } else {
            recordUndoOnce();
            static_cast<AnimTransition*>(target)->copySettingsFrom(
                *static_cast<AnimTransition*>(source));
        }
        // The target keeps its own frames: a segment at 10..19 is set back to start 10 and length
        // 19 - 10 + 1 = 10.
        target->setFrames(start, end - start + 1);
    }
    // The rows' labels show the pasted descriptions.
    refreshSegmentLabels();
    if (stopped || !allMatch) showAlert(kSegmentPasteMismatchText);
    if (tracks != nullptr) tracks->refreshTracks(nullptr);
    if (services_.objects != nullptr) services_.objects->refreshSelection(false);
    // Reports success even when the paste stopped early.
    return true;
}
