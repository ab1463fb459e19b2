// VividAnimControlPanel: which editor the panel shows for the primary
// selected segment, how the editors' controls are loaded from the segment's
// records and reconfigured for a distribution or an action, the time
// fields, the parent menus and the layout.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "animation/anim_track.h"
#include "animation/model/anim_element_cache.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_timeline.h"
#include "document/scene_manager.h"
#include "render/scene/camera.h"
#include "scene/model/scene_x.h"
#include "scene/model/warp_instance.h"
#include "toolkit/button.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/direction.h"
#include "toolkit/direction_knob.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/picture_button.h"
#include "toolkit/rotation_entry.h"
#include "toolkit/scale_entry.h"
#include "toolkit/slider.h"
#include "ui/animation/anim_control_panel.h"
#include "ui/animation/anim_document.h"
#include "ui/animation/anim_pane.h"

namespace {

// Panel body height in Advanced mode; preferredHeight returns it whenever the Advanced box is
// checked.
constexpr int kAdvancedHeight = 220;
// Panel body height in Easy mode, which is also the fallback when the Advanced box is missing.
constexpr int kEasyHeight = 65;
// Minimum panel width. layoutControls widens a narrower client rectangle to this before sizing the
// panes.
constexpr int kPanelWidth = 950;
// Height of the mode strip at the top. Every pane band starts at this y, and it is added to the
// body height for the preferred height.
constexpr int kModeStrip = 16;

// Header text used when no segment is shown and under the conversion notice. Like every caption
// and tip string here, it uses \r between lines.
constexpr char kSegmentTime[] = "Segment\rTime";

// The Easy pose strip's fifth arrow button: its pictures for the pointer
// straight back and for any other direction.
constexpr int kFifthPicture = 1051;
constexpr int kFifthBackPicture = 1066;
constexpr int kFifthOnPicture = 1052;

// Each editor kind has a short Tip for setToolTip and a longer Help for setToolTipHelp. Both are
// put on the header, or on the transition pane's captions and sliders.
constexpr char kObjectPoseTip[] = "An Object Pose sets the position\rof all objects on a track.";
constexpr char kObjectPoseHelp[] =
    "Select a pose in the time line then\rmove the objects by adjusting the\rcontrols in the "
    "Animation Controls\rpanel.\r\rDouble click in the time line to\rcreate a new pose.";
constexpr char kCameraPoseTip[] = "A Camera Pose sets the position\rand view angle of the camera.";
constexpr char kCameraPoseHelp[] =
    "Create a pose in the time line then \rmanipulate the camera by dragging\rin the 3D Preview "
    "window.\r\rDouble click in the time line to\rcreate a new pose.";
constexpr char kWarpPoseTip[] = "Animate from one warp pose to another.";
constexpr char kWarpPoseHelp[] =
    "When animating warps, use the Set Warp\rTarget button to choose where the warp\rshould look "
    "its best. Like where the objects\rare together at their final \"target\" state.\r\rFor "
    "instance, if a group of letters start\roff screen and fly to center screen, move\rthe Time "
    "Marker to the point when they\rland at center screen then click the Set\rWarp Target "
    "button.";
constexpr char kObjectTransitionTip[] =
    "An Object Transition controls the\rpaths which objects move along\rwhen traveling from one "
    "pose to\rthe next.";
constexpr char kObjectTransitionHelp[] =
    "A transition is automatically\rcreated between two poses on\rthe time line.\r\rChange the "
    "length of a transition\rby dragging one of its ends.\r\rMaking the transition "
    "shorter\rmakes the objects move faster.\r\rYou can create \"jumps\" in the\rmotion by "
    "dragging two poses\runtil they touch.\r\rHold the Shift key when dragging\rthe line between "
    "two touching poses\rto bring the transition back.";
constexpr char kCameraTransitionTip[] =
    "A Camera Transition is the path\rthe camera moves along when\rgoing from one pose to the "
    "next.";
constexpr char kCameraTransitionHelp[] =
    "A transition is automatically\rcreated between two poses.\r\rChange the length of a "
    "transition\rby moving the poses on either side.\r\rMaking the transition shorter\rmakes the "
    "camera move faster.\r\rYou can create \"cuts\" by dragging\rtwo poses until they "
    "touch.\r\rHold the Shift key when dragging\rthe line between two touching poses\rto bring "
    "the transition back.";
constexpr char kWarpTransitionTip[] =
    "A Warp Transition controls\rthe blending from one warp\rpose to the next.";
constexpr char kWarpTransitionHelp[] =
    "A transition is automatically\rcreated between two poses.\r\rChange the length of a "
    "transition\rby dragging one of its ends.\r\rMaking the transition shorter\rmakes the warp "
    "change faster.";
constexpr char kEaseTip[] = "Sets the start ease and end ease for the\rselected transition.";
constexpr char kEaseAmountTip[] = "Sets how extreme the ease is.";

// Any SceneMember that dynamic_casts to Camera counts as a camera.
bool isCameraMember(SceneMember* member) {
    return dynamic_cast<Camera*>(member) != nullptr;
}

// The first record's element is a camera.
bool firstElementIsCamera(AnimTrackSegment* segment) {
    // A segment with no records is never a camera, so its kind falls through to the warp or object
    // checks.
    if (segment->cacheCount() == 0) return false;
    AnimElementCache* record = segment->cacheAt(0);
    // The record's camera pointer is checked first. Failing that, its element is tested as a
    // Camera, so both ways of holding a camera give the camera kind.
    return record != nullptr && (record->camera() != nullptr || isCameraMember(record->element()));
}

// The camera test comes first, so a camera pose that also carries a warp instance is still treated
// as a camera pose.
AnimEditorKind poseKind(AnimPose* pose) {
    if (firstElementIsCamera(pose)) return AnimEditorKind::CameraPose;
    if (pose->getWarpInstance() != nullptr) return AnimEditorKind::WarpPose;
    return AnimEditorKind::ObjectPose;
}

// The row may be null. The warp kind is then decided only by the transition's own track type
// compared with AnimTrackType::Warp.
AnimEditorKind transitionKind(AnimTransition* transition, TimelineRowControl* row) {
    if (firstElementIsCamera(transition)) return AnimEditorKind::CameraTransition;
    AnimTrack* track = row != nullptr ? row->track() : nullptr;
    if ((track != nullptr && track->warpInstance() != nullptr) ||
        transition->trackType() == static_cast<int>(AnimTrackType::Warp))
        return AnimEditorKind::WarpTransition;
    return AnimEditorKind::ObjectTransition;
}

// Null sliders are ignored. showValues runs after the value so the slider's readout matches it.
void setSlider(qvSlider* slider, double value) {
    if (slider == nullptr) return;
    slider->setValue(value);
    slider->showValues();
}

// Overload for two-thumb sliders. The second value sets the other thumb before the readout
// refresh.
void setSlider(qvSlider* slider, double value, double second) {
    if (slider == nullptr) return;
    slider->setValue(value);
    slider->setSecondValue(second);
    slider->showValues();
}

// Null checkboxes are ignored.
void setChecked(qvCheckbox* box, bool on) {
    if (box == nullptr) return;
    if (on)
        box->check();
    else
        box->uncheck();
}

// Selects by item id, not by position. Callers that select by position call selectIndex on the
// menu directly.
void selectMenu(qvMenu* menu, int id) {
    if (menu != nullptr) menu->selectId(id);
}

// A slider's label, range and decimals for one configuration.
void shapeSlider(qvSlider* slider, const char* label, double low, double high) {
    // Changes only title and range, never the value. Callers follow it with setSlider when the
    // layout needs fresh defaults.
    if (slider == nullptr) return;
    slider->setTitle(label);
    slider->setMinimum(low);
    slider->setMaximum(high);
    slider->showValues();
    slider->redraw();
}

bool isShown(qvWindow* window) {
    return window != nullptr && IsWindowVisible(window->getHwnd()) != 0;
}

// Only these two styles turn on the wavelength, propagation and ripple controls in
// loadPoseControls.
bool isWaveStyle(int style) {
    return style == kWarpLinearWave || style == kWarpRadialWave;
}

}  // namespace

void animEditorColor(AnimEditorKind kind, int& red, int& green, int& blue) {
    struct Channels {
        int r, g, b;
    };
    // Indexed by the enum's integer value, so the row order must follow AnimEditorKind's
    // enumerators exactly. A kind must be one of these eight.
    static const Channels kColors[] = {
        {0x8C8C, 0x8C8C, 0x8C8C},  // no segment
        {0x8C8C, 0x8C8C, 0x8C8C},  // conversion notice
        {0x6060, 0x7171, 0x9191},  // object pose
        {0x7575, 0x9191, 0x6E6E},  // camera pose
        {0x7878, 0x5858, 0x8484},  // warp pose
        {0x9F9F, 0xA9A9, 0xC2C2},  // object transition
        {0x9E9E, 0xBABA, 0x9999},  // camera transition
        {0xA9A9, 0x9191, 0xB1B1},  // warp transition
    };
    // No range check. The cast kind must fall inside the eight rows.
    const Channels& c = kColors[static_cast<int>(kind)];
    red = c.r;
    green = c.g;
    blue = c.b;
}

// --- Small helpers ---

qvWindow* VividAnimControlPanel::find(int commandId) const {
    // Linear search over every built control, keyed by command id only. With duplicate ids the
    // earliest built control wins.
    for (const Built& b : controls_) {
        if (b.id == commandId) return b.window;
    }
    return nullptr;
}

// Returns the n-th caption of one pane, counting from zero in build order. The post-decrement hits
// zero on the wanted match; for n = 2 the first two captions of the pane are skipped. A matching
// entry that is not a qvCaption yields null.
qvCaption* VividAnimControlPanel::caption(int paneId, int n) const {
    for (const Built& b : captions_) {
        if (b.pane == paneId && n-- == 0) return dynamic_cast<qvCaption*>(b.window);
    }
    return nullptr;
}

// Spin buttons are recorded separately under the command id of the field they belong to.
// loadPoseControls hides and shows them with the XYZ fields.
qvWindow* VividAnimControlPanel::spinOf(int commandId) const {
    for (const Built& b : spins_) {
        if (b.id == commandId) return b.window;
    }
    return nullptr;
}

// Unknown pane ids are ignored.
void VividAnimControlPanel::showPane(int paneId, bool on) {
    if (VividAnimPane* p = pane(paneId)) on ? p->show() : p->hide();
}

// Null windows are ignored, so callers can pass unchecked lookups.
void VividAnimControlPanel::showControl(qvWindow* window, bool on) {
    if (window != nullptr) on ? window->show() : window->hide();
}

// Looks the id up across all built controls, not within one pane.
void VividAnimControlPanel::showControl(int commandId, bool on) {
    showControl(find(commandId), on);
}

// Only windows that are qvControl can be enabled; anything else found under the id is left alone.
void VividAnimControlPanel::enableControl(int commandId, bool on) {
    if (auto* c = get<qvControl>(commandId)) on ? c->enable() : c->disable();
}

// No header means no change.
void VividAnimControlPanel::setHeader(const char* text, AnimEditorKind colorKind) {
    if (header_ == nullptr) return;
    int r = 0, g = 0, b = 0;
    animEditorColor(colorKind, r, g, b);
    // None and Conversion use qvColor(1) rather than their table rows. Only the six editor kinds
    // take their colour from animEditorColor.
    qvColor color = colorKind == AnimEditorKind::None || colorKind == AnimEditorKind::Conversion
                        ? qvColor(1)
                        : qvColor(r, g, b, qvColor::kModelRgb);
    header_->setText(text);
    header_->setTextColor(&color);
    header_->redraw();
}

bool VividAnimControlPanel::easyMode() const {
    // A missing Advanced box counts as Easy mode.
    return advancedBox_ == nullptr || !advancedBox_->isChecked();
}

void VividAnimControlPanel::hideAllEditors() {
    // Hides every editor pane of both modes but leaves kMainPane alone. Callers decide separately
    // whether the main pane, with its time fields, stays visible.
    for (int p : {kEasyConvertPane, kEasyPosePane, kEasyCameraPosePane, kEasyWarpPane,
                  kEasyTransitionPane, kConvertPane, kPosePane, kCameraPosePane, kWarpPane,
                  kTransitionPane, kCameraTransitionPane})
        showPane(p, false);
}

AnimTrackSegment* VividAnimControlPanel::primarySegment(TimelineRowControl** row,
                                                        int* index) const {
    // Both outputs are cleared before any lookup, so every failing return leaves them null and -1.
    VividTrackManager* tracks = animControlsDocument().tracks;
    if (row != nullptr) *row = nullptr;
    if (index != nullptr) *index = -1;
    if (tracks == nullptr) return nullptr;
    int rowIndex = -1, segmentIndex = -1;
    // The track manager reports the primary selection as a row index and a segment index within
    // that row's track.
    if (!tracks->findPrimarySelectedSegment(&rowIndex, &segmentIndex)) return nullptr;
    TimelineRowControl* found = tracks->getTrackControl(rowIndex);
    // A missing row control, a row without a track, or a negative segment index counts as no
    // selection.
    if (found == nullptr || found->track() == nullptr || segmentIndex < 0) return nullptr;
    if (row != nullptr) *row = found;
    if (index != nullptr) *index = segmentIndex;
    return found->track()->segment(segmentIndex);
}

// --- Mode, size and layout ---

int VividAnimControlPanel::preferredHeight() {
    // Only the body height; the mode strip is added by callers.
    return easyMode() ? kEasyHeight : kAdvancedHeight;
}

void VividAnimControlPanel::layoutControls() {
    qvRect client;
    getClientRect(client);
    // Grows the local rectangle only, never the window. Its width then sets the band width below.
    if (client.right - client.left < kPanelWidth) client.right = client.left + kPanelWidth;
    if (client.bottom - client.top < preferredHeight() + kModeStrip)
        client.bottom = client.top + preferredHeight() + kModeStrip;
    // Preferred size is published only when the parent is a qvPanel.
    if (dynamic_cast<qvPanel*>(getParent()) != nullptr) {
        setPreferredWidth(kPanelWidth, false);
        setPreferredHeight(preferredHeight() + kModeStrip, false);
    }
    // One band, shared by the main pane and all Easy panes, runs from the mode strip down by the
    // body height. Easy mode spans y 16 to 81, Advanced y 16 to 236.
    const qvRect band(0, kModeStrip, client.right - client.left, kModeStrip + preferredHeight());
    for (int p : {kMainPane, kEasyConvertPane, kEasyPosePane, kEasyCameraPosePane, kEasyWarpPane,
                  kEasyTransitionPane, kConvertPane}) {
        if (p == kConvertPane) continue;  // the Advanced notice keeps its place in the main pane
        if (VividAnimPane* w = pane(p)) w->setBounds(band);
    }
}

// Deliberately does nothing; updateControls does the refreshing.
void VividAnimControlPanel::updateFromDocument(int) {}

// Mode comes from the scene manager. With no scene manager the panel falls back to Easy.
void VividAnimControlPanel::updateControls(int) {
    VividSceneManager* scenes = animControlsDocument().scenes;
    const bool advanced = scenes != nullptr && scenes->isAnimationWindowAdvanced();
    // Dereferences both mode boxes without a check, so both must have been built before this runs.
    if (advanced) {
        advancedBox_->check();
        easyBox_->uncheck();
    } else {
        easyBox_->check();
        advancedBox_->uncheck();
    }
    // Menus and times are refreshed first. showSegment(-1) then shows the primary selected segment
    // in the restored mode, and the preferred height follows that mode.
    refreshTrackMenus();
    showSegmentTimes();
    showSegment(-1);
    setPreferredHeight(preferredHeight() + kModeStrip, true);
}

// --- Time fields ---

void VividAnimControlPanel::writeFrameField(int commandId, int frame) {
    // Fields hold plain frame numbers when the track manager shows frames or is absent. Otherwise
    // they hold timecode text formatted by the track manager.
    auto* field = get<qvEditField>(kMainPane, commandId);
    VividTrackManager* tracks = animControlsDocument().tracks;
    if (field == nullptr) return;
    if (tracks == nullptr || tracks->getDisplayAsFrames()) {
        field->setInt(frame);
    } else {
        char text[64] = {};
        tracks->formatTimecode(frame, text, false);
        field->setText(text);
    }
}

// Inverse of writeFrameField, using the same display test. A missing field reads as frame 0.
int VividAnimControlPanel::readFrameField(int commandId) {
    auto* field = get<qvEditField>(kMainPane, commandId);
    VividTrackManager* tracks = animControlsDocument().tracks;
    if (field == nullptr) return 0;
    if (tracks == nullptr || tracks->getDisplayAsFrames()) return field->getInt();
    char text[256] = {};
    field->getText(text, sizeof text);
    return tracks->parseTimecode(text);
}

void VividAnimControlPanel::showSegmentTimes() {
    TimelineRowControl* row = nullptr;
    AnimTrackSegment* segment = primarySegment(&row, nullptr);
    auto* start = get<qvEditField>(kMainPane, 10069);
    auto* end = get<qvEditField>(kMainPane, 10071);
    // No selection, or a segment with zero or negative length, blanks both fields rather than
    // showing stale times.
    if (segment == nullptr || segment->frameCount() <= 0) {
        if (start != nullptr) start->setText("");
        if (end != nullptr) end->setText("");
        return;
    }
    writeFrameField(10069, segment->startFrame());
    writeFrameField(10071, segment->endFrame());
}

// Rewrites the fields in place when the display switches to timecode. It reads them as integers,
// so it must run while they still hold frame numbers.
void VividAnimControlPanel::showTimesAsTimecode() {
    VividTrackManager* tracks = animControlsDocument().tracks;
    for (int id : {10069, 10071}) {
        auto* field = get<qvEditField>(kMainPane, id);
        if (field == nullptr || tracks == nullptr) continue;
        char text[64] = {};
        tracks->formatTimecode(field->getInt(), text, false);
        field->setText(text);
    }
}

// Counterpart of showTimesAsTimecode. It must run while the fields still hold timecode text, which
// it parses back to frame numbers.
void VividAnimControlPanel::showTimesAsFrames() {
    VividTrackManager* tracks = animControlsDocument().tracks;
    for (int id : {10069, 10071}) {
        auto* field = get<qvEditField>(kMainPane, id);
        if (field == nullptr || tracks == nullptr) continue;
        char text[256] = {};
        field->getText(text, sizeof text);
        field->setInt(tracks->parseTimecode(text));
    }
}

// --- Showing a segment ---

void VividAnimControlPanel::showSegment(int frame) {
    // Layout runs first so the panes sit in the band of the current mode before any of them is
    // shown.
    layoutControls();
    markForRedraw();
    VividTrackManager* tracks = animControlsDocument().tracks;
    auto* start = get<qvEditField>(kMainPane, 10069);
    auto* end = get<qvEditField>(kMainPane, 10071);
    auto emptyFields = [&] {
        if (start != nullptr) start->setText("");
        if (end != nullptr) end->setText("");
    };
    TimelineSegmentControl* control =
        tracks != nullptr ? tracks->getPrimarySelectedSegment() : nullptr;
    // Nothing selected: no editor and blank times.
    if (control == nullptr) {
        showNoSegment();
        emptyFields();
        return;
    }
    int rowIndex = -1;
    TimelineRowControl* row = tracks->findRowOfSegmentControl(control, &rowIndex);
    AnimTrackSegment* segment = control->segment();
    // The row comes from the selected control, so the frame lookup stays on that segment's track.
    if (frame >= 0) {
        segment = row != nullptr && row->track() != nullptr
                      ? row->track()->segmentAtFrame(frame, nullptr)
                      : nullptr;
    }
    if (segment != nullptr) {
        // A zero-length segment is treated like no segment.
        if (segment->frameCount() <= 0) {
            emptyFields();
            showNoSegment();
            return;
        }
        writeFrameField(10069, segment->startFrame());
        writeFrameField(10071, segment->endFrame());
        // Segments whose major version is 3 or lower get the conversion notice instead of their
        // editor. A version 3 pose therefore shows the notice.
        const bool current = segment->versionMajor() > 3;
        if (auto* transition = dynamic_cast<AnimTransition*>(segment)) {
            // Controls are loaded in both branches, so they hold the segment's values even behind
            // the conversion notice.
            loadTransitionControls(row, transition);
            current ? showTransitionControls(row, transition)
                    : showTransitionConversionNotice(transition);
        } else if (auto* pose = dynamic_cast<AnimPose*>(segment)) {
            loadPoseControls(pose);
            current ? showPoseControls(pose) : showPoseConversionNotice(pose);
        }
        return;
    }
    // A selected control without a segment, with no frame requested, shows nothing more.
    if (frame < 0) {
        showNoSegment();
        return;
    }
    // No segment holds the frame: propose the free range around it, keeping
    // the length the fields showed.
    const int span = readFrameField(10071) - readFrameField(10069);
    showNoSegment();
    // The free range is measured on the first selected row, which need not be the row of the
    // selected control.
    int firstRow = tracks->firstSelectedRowIndex(false);
    TimelineRowControl* selected = tracks->getTrackControl(firstRow);
    AnimTrack* track = selected != nullptr ? selected->track() : nullptr;
    if (track == nullptr) return;
    AnimTrackSegment* before = track->findSegment(frame, true, nullptr);
    AnimTrackSegment* after = track->findSegment(frame, false, nullptr);
    // The segment before must start at or before the frame, and the segment after must start after
    // it. Results on the wrong side are discarded.
    if (before != nullptr && before->startFrame() > frame) before = nullptr;
    if (after != nullptr && after->startFrame() <= frame) after = nullptr;
    // The range starts just past the earlier segment. One starting at frame 10 with 20 frames
    // gives 30, and with no earlier segment the range starts at 0.
    int from = before != nullptr ? before->startFrame() + before->frameCount() : 0;
    int to = 0;
    if (after != nullptr) {
        // It ends one frame before the next segment: one starting at 60 gives 59.
        to = after->startFrame() - 1;
    } else {
        // With nothing after the frame, the start moves to the current frame and the span is
        // added. Current frame 480 with span 30 gives 510, which the clamp cuts to 500.
        from = static_cast<int>(tracks->getCurrentFrame());
        to = from + span;
        if (to > 499) to = 500;
    }
    writeFrameField(10069, from);
    writeFrameField(10071, to);
}

void VividAnimControlPanel::showNoSegment() {
    // Hides the conversion notice and every segment-specific button and menu of the main pane,
    // whatever was shown before.
    showControl(get<qvWindow>(kConvertPane, 10072), false);
    for (int id : {10078, 10074, 10073, 10075}) showControl(get<qvWindow>(kMainPane, id), false);
    showControl(get<qvWindow>(kMainPane, 10076), false);
    showControl(get<qvWindow>(kMainPane, 10077), false);
    setHeader(kSegmentTime, AnimEditorKind::None);
    // In Advanced mode the main pane stays up so the empty time fields remain visible; in Easy
    // mode it is hidden.
    showPane(kMainPane, !easyMode());
    hideAllEditors();
    shown_ = AnimEditorKind::None;
}

void VividAnimControlPanel::showPoseConversionNotice(AnimPose*) {
    // Reuses the transition notice. In Advanced mode the header it set is then relabelled as an
    // object pose.
    showTransitionConversionNotice(nullptr);
    if (!easyMode()) setHeader("Object\rPose", AnimEditorKind::ObjectPose);
}

void VividAnimControlPanel::showTransitionConversionNotice(AnimTransition*) {
    // The notice control is shown while all six segment buttons and menus are hidden.
    showControl(get<qvWindow>(kConvertPane, 10072), true);
    for (int id : {10078, 10074, 10075, 10076, 10073, 10077})
        showControl(get<qvWindow>(kMainPane, id), false);
    setHeader(kSegmentTime, AnimEditorKind::Conversion);
    hideAllEditors();
    // Easy mode has its own notice pane instead of the main pane. In Easy mode the header
    // therefore keeps the Segment Time text.
    if (easyMode()) {
        showPane(kMainPane, false);
        showPane(kEasyConvertPane, true);
    } else {
        showPane(kMainPane, true);
        showPane(kConvertPane, true);
        setHeader("Object\rTransition", AnimEditorKind::ObjectTransition);
    }
    shown_ = AnimEditorKind::Conversion;
}

void VividAnimControlPanel::showPoseControls(AnimPose* pose) {
    // Object-pose tips go on first. Camera and warp poses replace them only in Advanced mode, so
    // in Easy mode the header always carries the object tips.
    if (header_ != nullptr) {
        header_->setToolTipHelp(kObjectPoseHelp);
        header_->setToolTip(kObjectPoseTip);
    }
    const AnimEditorKind kind = poseKind(pose);
    // Parent menus are refilled before any pane is shown so they list the current scene.
    refreshTrackMenus();
    hideAllEditors();
    // shown_ records the kind before the mode split, so both modes report the same kind.
    shown_ = kind;
    if (easyMode()) {
        showPane(kMainPane, false);
        // Easy mode picks one strip per pose kind and shows nothing else.
        showPane(kind == AnimEditorKind::CameraPose ? kEasyCameraPosePane
                 : kind == AnimEditorKind::WarpPose ? kEasyWarpPane
                                                    : kEasyPosePane,
                 true);
        return;
    }
    qvWindow* resetAll = get<qvWindow>(kMainPane, 10078);
    qvWindow* parentMenu = get<qvWindow>(kMainPane, 10074);
    qvWindow* resetPose = get<qvWindow>(kMainPane, 10076);
    qvWindow* resetTweaks = get<qvWindow>(kMainPane, 10073);
    switch (kind) {
        case AnimEditorKind::CameraPose:
            if (header_ != nullptr) {
                header_->setToolTipHelp(kCameraPoseHelp);
                header_->setToolTip(kCameraPoseTip);
            }
            setHeader("Camera\rPose", kind);
            // Camera poses have no reset buttons and no parent menu.
            for (qvWindow* w : {resetAll, parentMenu, resetPose, resetTweaks})
                showControl(w, false);
            break;
        case AnimEditorKind::WarpPose:
            if (header_ != nullptr) {
                header_->setToolTipHelp(kWarpPoseHelp);
                header_->setToolTip(kWarpPoseTip);
            }
            setHeader("Warp\rPose", kind);
            // Warp poses also hide the conversion notice. They keep the reset-all button and the
            // reset-pose button, which loadPoseControls retitles "Auto Set Values".
            showControl(get<qvWindow>(kConvertPane, 10072), false);
            showControl(resetAll, true);
            showControl(parentMenu, false);
            showControl(resetPose, true);
            showControl(resetTweaks, false);
            break;
        default:
            setHeader("Object\rPose", kind);
            for (qvWindow* w : {resetAll, parentMenu, resetPose, resetTweaks}) showControl(w, true);
            break;
    }
    // 10077 and the transition parent menu 10075 belong to transitions, so every pose kind hides
    // them.
    showControl(get<qvWindow>(kMainPane, 10077), false);
    showControl(get<qvWindow>(kMainPane, 10075), false);
    showPane(kMainPane, true);
    showPane(kind == AnimEditorKind::CameraPose ? kCameraPosePane
             : kind == AnimEditorKind::WarpPose ? kWarpPane
                                                : kPosePane,
             true);
}

void VividAnimControlPanel::showTransitionControls(TimelineRowControl* row,
                                                   AnimTransition* transition) {
    // As with poses, the object tips are the default and only Advanced mode swaps them per kind.
    if (header_ != nullptr) {
        header_->setToolTipHelp(kObjectTransitionHelp);
        header_->setToolTip(kObjectTransitionTip);
    }
    refreshTrackMenus();
    const AnimEditorKind kind = transitionKind(transition, row);
    hideAllEditors();
    shown_ = kind;
    if (easyMode()) {
        showPane(kMainPane, false);
        showPane(kEasyTransitionPane, true);
        return;
    }
    // Pose-only controls are hidden and 10077 is shown for every transition kind.
    for (int id : {10078, 10074, 10076, 10073, 10075})
        showControl(get<qvWindow>(kMainPane, id), false);
    showControl(get<qvWindow>(kMainPane, 10077), true);
    // Camera and warp transitions share kCameraTransitionPane. Its captions and tips are rewritten
    // below for the kind being shown.
    auto* ease = get<qvSlider>(kCameraTransitionPane, 10144);
    auto* easeAmount = get<qvSlider>(kCameraTransitionPane, 10146);
    auto* startSmooth = get<qvSlider>(kCameraTransitionPane, 10123);
    auto* endSmooth = get<qvSlider>(kCameraTransitionPane, 10126);
    // Captions are taken by position within that pane: timing, path, then a third caption shown
    // only for cameras.
    qvCaption* timing = caption(kCameraTransitionPane, 0);
    qvCaption* path = caption(kCameraTransitionPane, 1);
    qvCaption* third = caption(kCameraTransitionPane, 2);
    int r = 0, g = 0, b = 0;
    animEditorColor(kind, r, g, b);
    // The kind's colour from animEditorColor tints the shared pane's captions.
    qvColor color(r, g, b, qvColor::kModelRgb);
    switch (kind) {
        case AnimEditorKind::CameraTransition:
            if (header_ != nullptr) {
                header_->setToolTipHelp(kCameraTransitionHelp);
                header_->setToolTip(kCameraTransitionTip);
            }
            setHeader("Camera\rTransition", kind);
            break;
        case AnimEditorKind::WarpTransition:
            if (header_ != nullptr) {
                header_->setToolTipHelp(kWarpTransitionHelp);
                header_->setToolTip(kWarpTransitionTip);
            }
            setHeader("Warp\rTransition", kind);
            break;
        default:
            // Only object transitions get the parent menu.
            showControl(get<qvWindow>(kMainPane, 10075), true);
            setHeader("Object\rTransition", kind);
            break;
    }
    showPane(kMainPane, true);
    // Object transitions use their own pane and need none of the relabelling below.
    if (kind == AnimEditorKind::ObjectTransition) {
        showPane(kTransitionPane, true);
        return;
    }
    showPane(kCameraTransitionPane, true);
    const bool camera = kind == AnimEditorKind::CameraTransition;
    if (timing != nullptr) {
        timing->setText(camera ? "  Camera Timing" : "  Warp Timing");
        timing->setTextColor(&color);
        timing->setToolTip(camera ? "These controls adjust how the\rcamera speeds up and slows "
                                    "down\rduring the transition."
                                  : "Controls how the warp blending speeds\rup or slows down "
                                    "between warp poses.");
        timing->redraw();
    }
    if (path != nullptr) {
        path->setText(camera ? "  Camera Path" : "  Warp Interpolation");
        path->setTextColor(&color);
        path->setToolTip(camera ? "These controls adjust the shape\rof the camera's path."
                                : "Sets how smoothly the warp\rparameters change.\r\rA setting of "
                                  "0 creates linear\rblending from pose to pose.\r\rA setting of "
                                  "100 creates smooth\rtransitions between poses.");
        path->redraw();
    }
    // The third caption appears only for camera transitions and is hidden for warp ones.
    showControl(third, camera);
    if (ease != nullptr) {
        ease->setToolTipHelp(
            camera ? "The line represents the duration of the\rtransition segment.\r\rThe white "
                     "arrow sets how long it takes the\rmove to ramp up to full speed.\r\rThe "
                     "black arrow sets how long it takes the\rmove to slow down from full speed "
                     "as it gets\rto the next pose."
                   : "The line represents the duration\rof the transition segment.\r\rThe white "
                     "arrow sets how long\rit takes the warp to start changing.\r\rThe black "
                     "arrow sets how long\rit takes the warp to finish changing\ras it gets to "
                     "the next pose.");
        ease->setToolTip(kEaseTip);
    }
    if (easeAmount != nullptr) {
        easeAmount->setToolTipHelp(
            camera ? "0 produces no ease. The move starts and\rstops with no "
                     "acceleration.\r\r100 produces a lot of ease, where the move\rstarts and "
                     "stops very slowly.\r\r50 is a typical, gentle ease."
                   : "0 produces no Ease. Warp blending\rstarts and stops abruptly.\r\r100 "
                     "produces a lot of Ease, where\r the warp blending starts and stops\rvery "
                     "slowly, but changes quickly\rin the center of the transition.\r\r50 is a "
                     "typical, gentle ease.");
        easeAmount->setToolTip(kEaseAmountTip);
    }
    if (startSmooth != nullptr) {
        startSmooth->setToolTip(camera ? "Adds smoothing to the beginning of the\rtransition "
                                         "segment."
                                       : "Adds smoothing to the beginning\rof the transition "
                                         "segment.");
    }
    if (endSmooth != nullptr) {
        endSmooth->setToolTip(camera ? "Adds smoothing to the end of the\rtransition segment."
                                     : "Adds smoothing to the end\rof the transition segment.");
    }
}

// --- Parent menus ---

void VividAnimControlPanel::refreshTrackMenus() {
    // The document's menu filler is optional. Without it both parent menus keep their items.
    AnimControlsDocument& document = animControlsDocument();
    if (!document.fillParentMenu) return;
    TimelineRowControl* row = nullptr;
    primarySegment(&row, nullptr);
    // With no primary selection the filler receives a null track.
    SceneMember* track = row != nullptr ? row->track() : nullptr;
    for (int id : {10074, 10075}) {
        // Both the pose menu 10074 and the transition menu 10075 are filled for the same track.
        if (auto* menu = get<qvMenu>(kMainPane, id)) document.fillParentMenu(menu, track);
    }
}

void VividAnimControlPanel::showParent(qvMenu* menu, AnimTrackSegment* segment) {
    // A null menu or segment leaves the menu unchanged.
    if (menu == nullptr || segment == nullptr) return;
    SceneMember* parent = segment->parentNode();
    auto* scene = dynamic_cast<SceneX*>(segment->scene());
    SceneMember* camera =
        scene != nullptr && scene->cameraCount() > 0 ? scene->cameraAt(0) : nullptr;
    // Item id 1 stands for no parent and id 2 for the scene's first camera. Any other camera is
    // matched by name like other parents.
    if (parent == nullptr) {
        menu->selectId(1);
        menu->setLabel("No Parent", false, false);
        return;
    }
    if (parent == camera) {
        menu->selectId(2);
        menu->setLabel("Camera", false, false);
        return;
    }
    const std::string name = parent->name();
    // Menu items are indented three spaces per level. The search tries depths 0 to 9 and selects
    // the first depth whose text exists. A parent found at none of them leaves the menu selection
    // and label as they were.
    for (int level = 0; level < 10; ++level) {
        std::string indented = std::string(static_cast<size_t>(3 * level), ' ') + name;
        if (menu->findItemIndex(indented.c_str()) < 0) continue;
        menu->selectByText(indented.c_str());
        // Names of 12 characters or more are cut to their last 11 characters after three dots. A
        // 17-character name loses its first six.
        std::string label = name.size() < 12 ? name : "..." + name.substr(name.size() - 11);
        menu->setLabel(label.c_str(), false, false);
        return;
    }
}

// --- Loading a pose ---

void VividAnimControlPanel::setEasyArrows(double a, double b) {
    // Each Easy arrow stands for one exact angle pair. The comparison uses exact equality, so only
    // these precise values light an arrow.
    struct Arrow {
        int id;
        double a, b;
    };
    static const Arrow kArrows[] = {
        {10228, 90, 0}, {10229, 0, 90}, {10230, -90, 0}, {10231, 0, -90}};
    int lit = 0;
    for (const Arrow& arrow : kArrows) {
        if (a == arrow.a && b == arrow.b) lit = arrow.id;
    }
    // At most one arrow is on; all others are forced off.
    for (const Arrow& arrow : kArrows) {
        if (auto* button = get<qvPictureButton>(kEasyPosePane, arrow.id))
            arrow.id == lit ? button->setOn() : button->setOff();
    }
    auto* fifth = get<qvPictureButton>(kEasyPosePane, 10232);
    if (fifth == nullptr) return;
    // A lit arrow turns the fifth button off, leaving its pictures as they were.
    if (lit != 0) {
        fifth->setOff();
        return;
    }
    // With no arrow lit, the fifth button takes the back picture for (0, 180) and the ordinary on
    // picture otherwise. It is on for (0, 180) and (0, 0) and off for every other pair.
    const bool back = a == 0 && b == 180;
    fifth->setPicture(kFifthPicture);
    fifth->setHoverPicture(kFifthPicture);
    fifth->setOnPicture(back ? kFifthBackPicture : kFifthOnPicture);
    fifth->setPressedPicture(back ? kFifthBackPicture : kFifthOnPicture);
    if (back || (a == 0 && b == 0))
        fifth->setOn();
    else
        fifth->setOff();
    fifth->redraw();
}

// Camera poses have no controls to load. Warp and object poses fill disjoint sets of controls.
void VividAnimControlPanel::loadPoseControls(AnimPose* pose) {
    if (pose == nullptr) return;
    const AnimEditorKind kind = poseKind(pose);
    if (kind == AnimEditorKind::CameraPose) return;
    auto* resetPose = get<qvButton>(kMainPane, 10076);
    if (kind == AnimEditorKind::WarpPose) {
        showControl(get<qvWindow>(kMainPane, 10074), false);
        if (resetPose != nullptr) resetPose->setTitle("Auto Set Values");
        // poseKind chose WarpPose only when the warp instance is non-null, so this dereference
        // relies on that check.
        const WarpInstance& warp = *pose->getWarpInstance();
        // Paired ids are the Easy and Advanced copies of one setting and receive the same value.
        for (int id : {10304, 10299}) selectMenu(get<qvMenu>(id), warp.style);
        for (int id : {10305, 10300}) selectMenu(get<qvMenu>(id), warp.axis);
        // The as-unit location is shown as the local item in menu 10306.
        selectMenu(get<qvMenu>(10306), warp.globLoc == kWarpAsUnit ? kWarpLocal : warp.globLoc);
        selectMenu(get<qvMenu>(10307), warp.whatToWarp);
        for (int id : {10308, 10301}) setSlider(get<qvSlider>(id), warp.amount);
        // Stored limits are shown doubled and smoothing times 100. A smoothing of 0.25 shows as
        // 25.
        for (int id : {10309, 10302}) setSlider(get<qvSlider>(id), warp.limits * 2);
        for (int id : {10310, 10303}) setSlider(get<qvSlider>(id), warp.smoothing * 100);
        const double center[3] = {warp.center.x, warp.center.y, warp.center.z};
        for (int i = 0; i < 3; ++i) {
            // The three centre entries are consecutive ids for x, y and z.
            auto* entry = get<qvCapEd>(10311 + i);
            if (entry != nullptr && entry->getEntry() != nullptr)
                entry->getEntry()->setDouble(center[i]);
        }
        setSlider(get<qvSlider>(10314), warp.direction);
        setSlider(get<qvSlider>(10315), warp.rotation);
        setSlider(get<qvSlider>(10316), warp.waveLength);
        setSlider(get<qvSlider>(10317), warp.propagation * 100);
        setChecked(get<qvCheckbox>(10318), warp.useRippleControls);
        setSlider(get<qvSlider>(10319), warp.numWaves);
        setSlider(get<qvSlider>(10320), warp.fadeWaves);
        setSlider(get<qvSlider>(10321), warp.spherifyCustomWidth);
        setSlider(get<qvSlider>(10322), warp.spherifyCustomHeight);
        const bool wave = isWaveStyle(warp.style);
        // Wave controls follow the style. Ripple controls also need useRippleControls, and the
        // custom size sliders need the custom spherify style.
        for (int id : {10316, 10317, 10318}) enableControl(id, wave);
        for (int id : {10319, 10320}) enableControl(id, wave && warp.useRippleControls);
        for (int id : {10321, 10322}) enableControl(id, warp.style == kWarpSpherifyCustom);
        return;
    }

    showControl(get<qvWindow>(kMainPane, 10074), true);
    showParent(get<qvMenu>(kMainPane, 10074), pose);
    if (resetPose != nullptr) resetPose->setTitle("Reset Pose");
    // A reference into the pose, so the defaulting writes below change the pose's own settings.
    AnimPoseSettings& s = pose->settings();
    setChecked(get<qvCheckbox>(10184), s.moveToCenter);
    for (int id : {10185, 10186}) setSlider(get<qvSlider>(id), s.spread);
    // Shuffle type 0 maps to item 10189, -1 to 10194, and any other type to 10188 plus the type.
    // Type 3 gives 10191.
    const int shuffleItem = s.shuffleType == 0    ? 10189
                            : s.shuffleType == -1 ? 10194
                                                  : 10188 + s.shuffleType;
    for (int id : {10187, 10188}) selectMenu(get<qvMenu>(id), shuffleItem);
    // A zero distribution type is stored back as kDistributeNone, and kActionNone as
    // kActionPoseNone, before being selected.
    if (s.distributeType == 0) s.distributeType = kDistributeNone;
    selectMenu(get<qvMenu>(10195), s.distributeType);
    AnimPathAction& action = pose->action();
    if (action.actionType == kActionNone) action.actionType = kActionPoseNone;
    selectMenu(get<qvMenu>(10239), action.actionType);
    // Reshapes the sliders for the selected distribution and action before the values go in. Any
    // defaults it writes are then overwritten by the pose's values.
    configurePoseControls(false, false);
    setSlider(get<qvSlider>(10210), s.distributeSize);
    setSlider(get<qvSlider>(10211), s.distributeParam1);
    setSlider(get<qvSlider>(10212), s.distributeParam2, s.distributeParam2b);
    selectMenu(get<qvMenu>(10213), s.distributeMenu1);
    setChecked(get<qvCheckbox>(10214), s.distributeCheck1);
    for (int id : {10217, 10218}) setSlider(get<qvSlider>(id), s.randomizeDistance);

    // The direction pointer holds the move direction as two angles. setEasyArrows later compares
    // the same pair.
    auto* pointer = get<qvDirection>(10227);
    if (pointer != nullptr) pointer->setAngles(s.moveDirection.x, s.moveDirection.y);
    for (int id : {10225, 10226}) setSlider(get<qvSlider>(id), s.moveDistance);
    setChecked(get<qvCheckbox>(10221), s.moveXYZ);
    // moveXYZ swaps the pointer and its distance slider for the three XYZ fields, their captions
    // (pane captions 3 to 5) and their spin buttons.
    showControl(10225, !s.moveXYZ);
    showControl(pointer, !s.moveXYZ);
    for (int n = 3; n <= 5; ++n) showControl(caption(kPosePane, n), s.moveXYZ);
    for (int id : {10222, 10223, 10224}) {
        showControl(get<qvWindow>(kPosePane, id), s.moveXYZ);
        showControl(spinOf(id), s.moveXYZ);
    }
    if (s.moveXYZ && pointer != nullptr) {
        double x = 0, y = 0, z = 0;
        pointer->getDirection(&x, &y, &z);
        // The direction control reads a direction back with x negated,
        // which the X field's own negation undoes: the fields show again
        // what the user typed.
        const double shown[3] = {s.moveDistance * x, s.moveDistance * y, s.moveDistance * z};
        for (int i = 0; i < 3; ++i) {
            if (auto* field = get<qvEditField>(kPosePane, 10222 + i)) {
                char text[64];
                // Negative zero compares equal to 0, so it is printed as "0" instead of "-0".
                std::snprintf(text, sizeof text, "%g", shown[i] == 0 ? 0.0 : shown[i]);
                field->setText(text);
            }
        }
    }

    if (auto* scale = get<qvScale>(10219))
        scale->setScale(s.localScale.x, s.localScale.y, s.localScale.z);
    if (auto* scale = get<qvScale>(10220))
        scale->setScale(s.globalScale.x, s.globalScale.y, s.globalScale.z);
    if (auto* rotation = get<qvRotation>(10233))
        rotation->setAngles(s.globalCenterRotation.x, s.globalCenterRotation.y,
                            s.globalCenterRotation.z);
    // Both local-rotation entries show the same stored rotation.
    for (int id : {10234, 10235}) {
        if (auto* rotation = get<qvRotation>(id))
            rotation->setAngles(s.localCenterRotation.x, s.localCenterRotation.y,
                                s.localCenterRotation.z);
    }

    // The timing slider's two thumbs hold the action's start and end times.
    setSlider(get<qvSlider>(10253), action.startTime, action.endTime);
    auto* knob = get<qvDirectionKnob>(10254);
    auto* amount = get<qvSlider>(10255);
    const int type = action.actionType;
    // Each action range decides which stored amount feeds the knob and the amount slider. The
    // ranges depend on the order of the action enumerators.
    if (type >= kActionPosePitch && type <= kActionPoseFreeTumble) {
        if (knob != nullptr) knob->setValue(action.amount1);
        setSlider(amount, 0);
    } else if (type == kActionPoseWander) {
        setSlider(amount, action.amount2);
        setSlider(get<qvSlider>(10256), action.amount3);
        setSlider(get<qvSlider>(10257), action.amount4);
    } else if (type == kActionPoseFreeWander) {
        setSlider(amount, action.amount2);
    } else if (type >= kActionPoseTitleRollUp && type <= kActionPoseTitleCrawlLeft) {
        setSlider(amount, action.amount1);
    } else if (type == kActionPoseFreeWanderTumble || type == kActionPoseFreeWanderTumble2) {
        if (knob != nullptr) knob->setValue(action.amount1);
        setSlider(amount, action.amount2);
    } else {
        setSlider(amount, 0);
    }
    setChecked(get<qvCheckbox>(10258), action.useCommonCenter);

    // The Easy arrows mirror the move direction only when the pointer control exists.
    if (pointer != nullptr) setEasyArrows(s.moveDirection.x, s.moveDirection.y);

    AnimVis& vis = pose->vis();
    // The visibility menu is selected by position, so item order must match the vis type values.
    // The fade slider is live only for fade on and fade off.
    if (auto* menu = get<qvMenu>(10262)) menu->selectIndex(vis.visType);
    setSlider(get<qvSlider>(10267), vis.startTime, vis.endTime);
    enableControl(10267, vis.visType == kVisFadeOn || vis.visType == kVisFadeOff);
}

// distributionChanged forces fresh defaults for the new distribution. actionChanged allows the
// action controls to be reset when their layout changes. With both false the current values are
// kept unless the slider layout itself changes.
void VividAnimControlPanel::configurePoseControls(bool distributionChanged, bool actionChanged) {
    auto* timing = get<qvSlider>(10253);
    // Clears any lower limit left on the timing slider by resetting it to the slider's minimum.
    if (timing != nullptr) timing->setLowerLimit(timing->getMinimum());
    showControl(10258, false);
    showControl(10255, true);

    auto* size = get<qvSlider>(10210);
    auto* second = get<qvSlider>(10211);
    auto* third = get<qvSlider>(10212);
    auto* distribution = get<qvMenu>(10195);
    const int type = distribution != nullptr ? distribution->getSelectedId() : kDistributeNone;
    // The second slider's title records the previous layout. wants(label) is true when the
    // distribution changed or that title differs. Switching from a line layout, titled "Num
    // Lines", to a circle layout, which wants "Shape", writes defaults even with the flag false.
    const std::string secondLabel = second != nullptr ? second->getTitle() : "";
    auto wants = [&](const char* label) { return distributionChanged || secondLabel != label; };
    auto bendGroup = [&](bool on) {
        showControl(10213, on);
        showControl(10214, on);
        showControl(caption(kPosePane, 1), on);
        showControl(caption(kPosePane, 2), on);
    };
    auto enableThree = [&](bool on) {
        for (int id : {10210, 10211, 10212}) enableControl(id, on);
    };
    // Shared slider state is reset before each layout, so only the chosen case turns on two
    // thumbs, nonlinear response or limits.
    for (qvSlider* s : {size, second, third}) showControl(s, true);
    if (third != nullptr) {
        third->setTwoThumbs(false);
        third->setThumbsIndependent(false);
        third->setMaxSpan(0);
    }
    if (size != nullptr) size->setNonlinear(false, 0);
    if (size != nullptr) size->setLimitsEnabled(false);
    switch (type) {
        case kDistributeHorizontalLine:
        case kDistributeVerticalLine:
        case kDistributeDepthLine: {
            const bool start = wants("Num Lines");
            shapeSlider(size, "Size", 100, 1000);
            // Size responds nonlinearly for lines and shapes.
            if (size != nullptr) size->setNonlinear(true, 0);
            shapeSlider(second, "Num Lines", 1, 10);
            shapeSlider(third, "Line Spacing", 0, 1000);
            enableThree(true);
            bendGroup(false);
            if (start) {
                setSlider(size, 100);
                setSlider(second, 1);
                setSlider(third, 500);
            }
            break;
        }
        case kDistributeCircleX:
        case kDistributeCircleY:
        case kDistributeCircleZ:
        case kDistributeSquare:
        case kDistributeSphereVolume:
        case kDistributeSphereShell: {
            const bool start = wants("Shape");
            shapeSlider(size, "Size", 100, 1000);
            if (size != nullptr) size->setNonlinear(true, 0);
            shapeSlider(second, "Shape", -500, 500);
            shapeSlider(third, "Range", -360, 360);
            // The range slider gets two independent thumbs no more than 360 apart; the default
            // covers 0 to 360.
            if (third != nullptr) {
                third->setThumbsIndependent(true);
                third->setTwoThumbs(true);
                third->setMaxSpan(360);
            }
            enableThree(true);
            bendGroup(false);
            if (start) {
                setSlider(size, 100);
                setSlider(second, 0);
                setSlider(third, 0, 360);
            }
            break;
        }
        case kDistributePushOut: {
            const bool start = wants("Randomize");
            shapeSlider(size, "Push Amount", -100, 500);
            shapeSlider(second, "Randomize", -200, 200);
            shapeSlider(third, "Random Seed", 0, 1000000);
            enableThree(true);
            bendGroup(false);
            if (start) {
                setSlider(size, 0);
                setSlider(second, 0);
                setSlider(third, 123);
            }
            break;
        }
        case kDistributeCylinder: {
            // Cylinder leaves an empty second title, as the default case does. Its defaults
            // therefore need an explicit distribution change as well.
            const bool start = wants("");
            shapeSlider(size, "Bend", -100, 100);
            if (size != nullptr) {
                size->setLimits(-100, 100);
                size->setLimitsEnabled(true);
            }
            shapeSlider(second, "", 0, 100);
            shapeSlider(third, "", 0, 100);
            enableControl(10210, true);
            // Only the bend slider is used; the other two are disabled and hidden. The axis menu
            // and checkbox of the bend group appear instead.
            for (int id : {10211, 10212}) {
                enableControl(id, false);
                showControl(id, false);
            }
            bendGroup(true);
            if (start && distributionChanged) {
                setSlider(size, 25);
                setSlider(second, 0);
                setSlider(third, 0);
                selectMenu(get<qvMenu>(10213), kDistributeYAxis);
                setChecked(get<qvCheckbox>(10214), true);
            }
            break;
        }
        // Any other distribution leaves all three sliders untitled and disabled.
        default:
            shapeSlider(size, "", 0, 100);
            shapeSlider(second, "", 0, 100);
            shapeSlider(third, "", 0, 100);
            enableThree(false);
            bendGroup(false);
            break;
    }

    auto* actionMenu = get<qvMenu>(10239);
    auto* knob = get<qvDirectionKnob>(10254);
    auto* amount = get<qvSlider>(10255);
    const int action = actionMenu != nullptr ? actionMenu->getSelectedId() : kActionPoseNone;
    // State is captured before reshaping. A disabled knob or amount, or an amount with the -500
    // minimum of the wander layouts, decides below whether values are reset.
    const bool knobWasDisabled = knob == nullptr || knob->isDisabled();
    const bool amountWasDisabled = amount == nullptr || amount->isDisabled();
    const bool amountWasOffset = amount != nullptr && amount->getMinimum() == -500;
    // The knob is hidden only for Wander, which shows its two extra offset sliders instead.
    showControl(knob, action != kActionPoseWander);
    showControl(10256, action == kActionPoseWander);
    showControl(10257, action == kActionPoseWander);
    auto setAmount = [&](const char* label, double low, double high, bool on) {
        shapeSlider(amount, label, low, high);
        if (amount != nullptr) on ? amount->enable() : amount->disable();
    };
    // Rotation actions use the knob, hide the amount slider and show the common-centre checkbox.
    // The knob resets to 0 only if it was disabled before.
    if (action >= kActionPosePitch && action <= kActionPoseFreeTumble) {
        enableControl(10253, true);
        if (knobWasDisabled && knob != nullptr) knob->setValue(0);
        enableControl(10254, true);
        setAmount("", 0, 100, false);
        setSlider(amount, 0);
        showControl(amount, false);
        showControl(10258, true);
    } else if (action == kActionPoseWander) {
        enableControl(10253, true);
        enableControl(10254, false);
        setAmount("Offset Z", -500, 500, true);
        // Offsets reset to 0 only on an action change from a layout that was not already an offset
        // layout.
        if (actionChanged && !amountWasOffset) {
            setSlider(amount, 0);
            setSlider(get<qvSlider>(10256), 0);
            setSlider(get<qvSlider>(10257), 0);
        }
    } else if (action == kActionPoseFreeWander || action == kActionPoseFreeWanderTumble ||
               action == kActionPoseFreeWanderTumble2) {
        const bool tumble = action != kActionPoseFreeWander;
        enableControl(10253, true);
        // The knob resets for the tumble variants only when the action changed and the knob had
        // been off.
        if (actionChanged && tumble && knobWasDisabled && knob != nullptr) knob->setValue(0);
        enableControl(10254, tumble);
        setAmount("Maximum Distance", -500, 500, true);
        if (actionChanged && !amountWasOffset) setSlider(amount, 0);
    } else if (action >= kActionPoseTitleRollUp && action <= kActionPoseTitleCrawlLeft) {
        enableControl(10253, true);
        enableControl(10254, false);
        setAmount("Rate", 0, 1000, true);
        // The rate starts at 0 when the amount slider was previously disabled.
        if (amountWasDisabled) setSlider(amount, 0);
    } else {
        enableControl(10253, false);
        enableControl(10254, false);
        setAmount("", 0, 100, false);
        // No action: the amount shows whole numbers, is disabled and reads 0.
        if (amount != nullptr) amount->setDecimals(0);
        setSlider(amount, 0);
    }
    auto* visibility = get<qvMenu>(10262);
    // Uses the menu's current position as the vis type, matching loadPoseControls' selectIndex.
    const int vis = visibility != nullptr ? visibility->getCurrentIndex() : 0;
    enableControl(10267, vis == kVisFadeOn || vis == kVisFadeOff);
}

// --- Loading a transition ---

void VividAnimControlPanel::loadTransitionControls(TimelineRowControl* row,
                                                   AnimTransition* transition) {
    if (transition == nullptr) return;
    // Every transition kind shows the parent menu here. showTransitionControls later hides it
    // again for camera and warp transitions in Advanced mode.
    showControl(get<qvWindow>(kMainPane, 10075), true);
    showParent(get<qvMenu>(kMainPane, 10075), transition);
    const AnimEditorKind kind = transitionKind(transition, row);
    // Auto-smooth shows the six smoothing sliders and hides the twelve manual path controls, or
    // the reverse.
    const bool keyframed = transition->doAutoSmooth;
    for (int id : {10121, 10122, 10123, 10124, 10125, 10126}) showControl(id, keyframed);
    for (int id :
         {10127, 10128, 10130, 10131, 10277, 10278, 10129, 10132, 10133, 10134, 10135, 10136})
        showControl(id, !keyframed);
    // The Easy timing controls stay for manual paths and for every object transition.
    const bool easyTiming = !keyframed || kind == AnimEditorKind::ObjectTransition;
    showControl(10138, easyTiming);
    showControl(10110, easyTiming);

    const AnimSmoothingParams& smooth = transition->smoothingParams;
    const AnimSequenceParams& seq = transition->sequenceParams;
    // Camera and warp transitions load only smoothing and ease.
    if (kind != AnimEditorKind::ObjectTransition) {
        setSlider(get<qvSlider>(10123), smooth.startSmooth);
        setSlider(get<qvSlider>(10126), smooth.endSmooth);
        // The end ease is stored as a distance from the end, so the second thumb sits at 100 minus
        // it. A start ease of 20 and end ease of 30 place the thumbs at 20 and 70.
        setSlider(get<qvSlider>(10144), seq.startEase, 100 - seq.endEase);
        setSlider(get<qvSlider>(10146), seq.easeAmount);
        return;
    }
    const AnimPath& path = transition->path;
    const AnimPathAction& action = transition->pathAction;
    // With no path action, minimize-rotations is enabled. configurePathActionControls applies the
    // same rule.
    if (action.actionType == kActionNone) enableControl(10107, true);
    setChecked(get<qvCheckbox>(10120), keyframed);
    for (int id : {10121, 10122, 10123}) setSlider(get<qvSlider>(id), smooth.startSmooth);
    for (int id : {10124, 10125, 10126}) setSlider(get<qvSlider>(id), smooth.endSmooth);
    // The arch sliders show a second thumb only when the bow amount style is not kBowSame.
    const bool twoArch = path.bowAmountStyle != kBowSame;
    for (int id : {10127, 10128}) {
        if (auto* arch = get<qvSlider>(id)) {
            arch->setTwoThumbs(twoArch);
            setSlider(arch, path.bowAmount, path.bowAmount2);
        }
    }
    selectMenu(get<qvMenu>(10277), path.bowAmountStyle);
    setSlider(get<qvSlider>(10129), path.bowCenter);
    const bool twoDirections = path.bowDirectionStyle != kBowSame;
    for (int id : {10130, 10131}) {
        if (auto* knob = get<qvDirectionKnob>(id)) {
            knob->setHasSecondValue(twoDirections);
            // The knobs show bow directions negated: a stored 45 appears as -45.
            knob->setValue(-path.bowDirection);
            knob->setSecondValue(-path.bowDirection2);
        }
    }
    selectMenu(get<qvMenu>(10278), path.bowDirectionStyle);
    setSlider(get<qvSlider>(10132), path.startOvershoot);
    setSlider(get<qvSlider>(10133), path.endOvershoot);
    setSlider(get<qvSlider>(10134), path.startPinch);
    setSlider(get<qvSlider>(10135), path.endPinch);
    setSlider(get<qvSlider>(10136), path.twist);
    setChecked(get<qvCheckbox>(10107), seq.minimizeRotations);
    for (int id : {10109, 10110}) selectMenu(get<qvMenu>(id), seq.launchType);
    for (int id : {10137, 10138}) setSlider(get<qvSlider>(id), seq.overlap);
    setSlider(get<qvSlider>(10139), seq.startGaps);
    setSlider(get<qvSlider>(10140), seq.endGaps);
    setSlider(get<qvSlider>(10141), seq.clumps);
    for (int id : {10142, 10143, 10144})
        setSlider(get<qvSlider>(id), seq.startEase, 100 - seq.endEase);
    for (int id : {10145, 10146}) setSlider(get<qvSlider>(id), seq.easeAmount);

    // Action and facing menus are set first so the configure call shapes the controls for them.
    // The values follow and overwrite any defaults it wrote.
    selectMenu(get<qvMenu>(10149), action.actionType);
    selectMenu(get<qvMenu>(10165), action.faceValue);
    configurePathActionControls(false);
    setSlider(get<qvSlider>(10159), action.startTime, action.endTime);
    if (auto* knob = get<qvDirectionKnob>(10160)) knob->setValue(action.amount1);
    setSlider(get<qvSlider>(10161), action.amount2);
    setSlider(get<qvSlider>(10162), action.amount3);
    setSlider(get<qvSlider>(10163), action.amount4);
    setChecked(get<qvCheckbox>(10164), action.useCommonCenter);
    const AnimVis& vis = transition->vis;
    if (auto* menu = get<qvMenu>(10178)) menu->selectIndex(vis.visType);
    setSlider(get<qvSlider>(10183), vis.startTime, vis.endTime);
    // Unlike poses, the transition fade slider is enabled for every vis type except on and off.
    enableControl(10183, vis.visType != kVisOn && vis.visType != kVisOff);
}

// Reshapes the transition action controls for the selected action. actionChanged allows values to
// be reset when the layout changes; loading passes false so stored values are kept.
void VividAnimControlPanel::configurePathActionControls(bool actionChanged) {
    auto* actionMenu = get<qvMenu>(10149);
    auto* lean = get<qvSlider>(10161);
    auto* knob = get<qvDirectionKnob>(10160);
    auto* face = get<qvMenu>(10165);
    const int action = actionMenu != nullptr ? actionMenu->getSelectedId() : kActionNone;
    // Captured before reshaping. A disabled knob or lean slider, or a lean slider with the -500
    // minimum of the wander layouts, decides whether values are reset.
    const bool knobWasDisabled = knob == nullptr || knob->isDisabled();
    const bool leanWasDisabled = lean == nullptr || lean->isDisabled();
    const bool leanWasOffset = lean != nullptr && lean->getMinimum() == -500;
    showControl(10164, false);
    showControl(lean, true);
    if (action == kActionNone) enableControl(10107, true);
    // Only path wander swaps the knob for the two offset sliders.
    const bool offset = action == kActionPathWander;
    showControl(knob, !offset);
    showControl(10162, offset);
    showControl(10163, offset);
    enableControl(10159, true);
    auto setLean = [&](const char* label, double low, double high, bool on) {
        shapeSlider(lean, label, low, high);
        if (lean != nullptr) on ? lean->enable() : lean->disable();
    };
    // An off knob is zeroed only when asked. A knob switched on by an action change starts at 0 if
    // it had been disabled.
    auto enableKnob = [&](bool on, bool zeroWhenOff) {
        if (knob == nullptr) return;
        if (!on && zeroWhenOff) knob->setValue(0);
        if (on && actionChanged && knobWasDisabled) knob->setValue(0);
        on ? knob->enable() : knob->disable();
    };
    auto enableFace = [&](bool on) {
        if (face != nullptr) on ? face->enable() : face->disable();
    };
    const char* kBankingTip = "Makes objects lean into the curves of the\rpath they are on.";
    const char* kBankingHelp = "The slider lets you decide how much lean the\robjects will have.";
    switch (action) {
        // Rotation actions hide the lean slider, use the knob and show the common-centre checkbox.
        case kActionPitch:
        case kActionSpin:
        case kActionTwirl:
        case kActionFreeTumble:
            setLean("", 0, 100, false);
            setSlider(lean, 0);
            showControl(lean, false);
            enableKnob(true, false);
            enableFace(false);
            showControl(10164, true);
            break;
        // The follow actions turn the lean slider into banking and enable the facing menu. The
        // knob is used only by the 3D twirl variant and is zeroed for the others.
        case kActionFollow2D:
        case kActionFollow3D:
        case kActionFollow3DTwirl:
            setLean("Banking", 0, 100, true);
            if (lean != nullptr) {
                lean->setToolTipHelp(kBankingHelp);
                lean->setToolTip(kBankingTip);
            }
            enableKnob(action == kActionFollow3DTwirl, true);
            enableFace(true);
            // Banking starts full and facing at its first item when the action changed from a
            // layout with lean disabled.
            if (actionChanged && leanWasDisabled) {
                setSlider(lean, 100);
                if (face != nullptr) face->selectIndex(0);
            }
            break;
        case kActionPathWander:
            setLean("Offset Z", -500, 500, true);
            if (lean != nullptr)
                lean->setToolTip(
                    "Sets the Z distance that objects will be\rmoved off of their "
                    "path.");
            if (knob != nullptr) knob->disable();
            enableFace(false);
            // Offsets reset on an action change only when the previous layout did not already use
            // the -500 offset range.
            if (actionChanged && !leanWasOffset) {
                setSlider(lean, 0);
                setSlider(get<qvSlider>(10162), 0);
                setSlider(get<qvSlider>(10163), 0);
            }
            break;
        case kActionPathFreeWander:
        case kActionPathFreeWanderTumble:
        case kActionPathFreeWanderTumble2:
            setLean("Maximum Distance", -500, 500, true);
            if (lean != nullptr)
                lean->setToolTip(
                    "Sets the most an object will be randomly offset away from its path.");
            // Only the tumble variants enable the knob. Plain free wander zeroes a previously
            // disabled knob on an action change.
            enableKnob(action != kActionPathFreeWander, false);
            if (action == kActionPathFreeWander && actionChanged && knobWasDisabled &&
                knob != nullptr)
                knob->setValue(0);
            enableFace(false);
            if (actionChanged && !leanWasOffset) setSlider(lean, 0);
            break;
        // Face-camera disables the lean slider, knob and facing menu but keeps the timing slider
        // enabled.
        case kActionFaceCamera:
            setLean("", 0, 100, false);
            setSlider(lean, 0);
            enableKnob(false, false);
            enableFace(false);
            break;
        // No action zeroes and disables the knob and also disables the timing slider.
        default:  // none
            setLean("", 0, 100, false);
            setSlider(lean, 0);
            enableKnob(false, true);
            enableFace(false);
            enableControl(10159, false);
            break;
    }
    auto* visibility = get<qvMenu>(10178);
    // As in configurePoseControls, the menu position is taken as the vis type.
    const int vis = visibility != nullptr ? visibility->getCurrentIndex() : 0;
    enableControl(10183, vis != kVisOn && vis != kVisOff);
    (void)isShown;
}
