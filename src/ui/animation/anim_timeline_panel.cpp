/*
 * Builds the timeline strip (track and preset menus, TRY buttons, warp target button, start and
 * duration fields, transport picture buttons and frame-rate menu) above a track area, and keeps it
 * in step with the track manager reached through animControlsDocument. Control events pass the
 * source-id filter in handleEvent, then handleTrackCommand routes them to methods that change the
 * manager and the ruler, then call refreshTimeRange, syncTrackArea and refreshPanel for other
 * panels. A frame change goes through setCurrentFrame, which sends kTimelineFrameChanged back so
 * that frameChanged does the work. Playback runs on a 33 ms Windows timer whose static callback
 * finds the panel through the window's user data. The file-scope flags and finder pointers are
 * shared by every panel instance.
 */
#include "ui/animation/anim_timeline_panel.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "animation/model/anim_track_segment.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_timeline.h"
#include "core/scene_time.h"
#include "document/scene_manager.h"
#include "extrusion/profiles/profile_sequence.h"
#include "render/scene_renderer.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "toolkit/button.h"
#include "toolkit/caption.h"
#include "toolkit/color.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/picture_button.h"
#include "toolkit/timeline.h"
#include "toolkit/value_prompts.h"
#include "ui/animation/anim_control_panel.h"
#include "ui/animation/anim_document.h"
#include "ui/animation/timeline_track_area.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/ui_strings.h"

namespace {

// Both finders stay null until the application sets them; animTimelinePanel and
// timelinePanelOfSlot then return null.
VividAnimTimelinePanel* (*panelFinder)() = nullptr;
qvWindow* (*slotFinder)(int) = nullptr;

// Milliseconds from GetTickCount; the counter wraps around, which playbackTick absorbs by
// subtracting in unsigned arithmetic.
uint32_t systemClock() {
    return GetTickCount();
}
// Read only through playbackNow and replaced only through setPlaybackClock, so playback timing can
// come from another source.
PlaybackClock playbackClock = systemClock;

// The program's two playback flags.
bool playingFlag = false;
// File-scope, so one drag blocks playback ticks in every panel: isPlaying reports false and the
// timer callback skips its tick while it is set.
bool controlDragging = false;

// About 30 ticks a second; each tick derives the frame from elapsed time, so a late tick skips
// frames instead of slowing the animation.
constexpr int kTimerPeriodMs = 33;
// kPanelHeight is both the preferred height and the least height used in layout; kStripHeight is
// the top of the track area; kMinimumWidth bounds the track area; kHeaderWidth places the
// right-aligned controls as if the panel were at least that wide, e.g. a client 800 wide still
// puts the frame-rate menu at x 875.
constexpr int kPanelHeight = 143;
constexpr int kStripHeight = 68;
constexpr int kMinimumWidth = 350;
constexpr int kHeaderWidth = 975;

// Pictures of the play buttons: idle, and while playing.
constexpr int kPlayStopIdle[2] = {1042, 1031};
// In each pair, index 0 is the normal and hover picture and index 1 the on and pressed picture, as
// showPlayPictures applies them.
constexpr int kPlayStopPlaying[2] = {1053, 1054};
constexpr int kPlayWorkIdle[2] = {1040, 1041};
constexpr int kPlayWorkPlaying[2] = {1060, 1061};

// The panel's name and title help; '\r' breaks the lines in these texts and the tool tips below.
const char* const kPanelName = "This is where you set the timing\rof the animation";
const char* const kPanelHelp =
    "Double click in the timeline to create Poses.\r\rA Transition is automatically "
    "created\rbetween two Poses.\r\rOnce a Pose or Transition is created, click\ron the bar "
    "in the timeline, then adjust the\rcontrols in the Animation Controls panel to\rmake your "
    "animation.\r\rClick the TRY button to choose a preset\ranimation at random.";

// The bytes 0x93, 0x94 and 0x92 are the curly quotes and apostrophe of the
// program's code page.
const char* const kObjectPresetHelp =
    "A preset is applied to all objects on a\rsingle animation track.\r\rOnce a preset is "
    "applied the Pose and\rTransition controls can be changed to\rcustomize the "
    "animation.\r\rIf you have tweaked your objects be sure\rto use the \x93Set As Starting "
    "Position\x94\rcommand from this menu before applying\ra preset.\r\rIf an Object Animation "
    "looks off-center,\rdelete the camera track and re-apply the\rObject Animation.";
const char* const kCameraPresetHelp =
    "It\x92s best not to mix Camera Animation\rpresets with Object Animation "
    "presets.\r\rCamera Poses are usually one frame long.\r\rYou can easily select one-frame "
    "poses by\rselecting a transition segment next to the\rtarget pose, and then using the "
    "left/right\rarrow keys on your keyboard to step the\rselection to the left or right.";
// Appended to the help of both TRY buttons, after each button's own first sentence.
const char* const kTryHelpTail =
    "\r\rHolding Option/Alt when clicking TRY will\rstep in reverse through the "
    "animations\rpreviously selected by the TRY button.";

// The picture buttons of the strip, in order of creation.
struct PictureButtonRow {
    // Pointer to the panel member that receives the button, so the creation loop stores each new
    // button into its own field.
    qvPictureButton* VividAnimTimelinePanel::*field;
    int command;
    int left;
    int first;   // normal and hover
    int second;  // on and pressed
    bool on;
    const char* tip;
    const char* help;
};

// Truncates toward zero: 2.9 gives 2 and -4.3 gives -4; every frame number derived from a double
// goes through this.
int truncated(double value) {
    return static_cast<int>(value);
}

}  // namespace

// A null clock restores the GetTickCount clock, so playbackNow always has a clock to call.
void setPlaybackClock(PlaybackClock clock) {
    playbackClock = clock != nullptr ? clock : systemClock;
}

uint32_t playbackNow() {
    return playbackClock();
}

// --- Construction ---

VividAnimTimelinePanel::VividAnimTimelinePanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "AnimWin"),
      objectPresetPaths(0, 10),
      cameraPresetPaths(0, 10),
      objectTryOrder(0, 10),
      cameraTryOrder(0, 10),
      playing_(playingFlag) {
    // Both flags are cleared before create() and before any control exists, so nothing built below
    // sees playback running.
    playing_ = false;
    controlDragging = false;
    create();
    setName(kPanelName);
    setTitleText(kPanelHelp);
    // Width of the construction rectangle; the right-aligned controls placed from it are moved to
    // their final places by layoutControls at the end of the constructor.
    const int w = rect.right - rect.left;

    // Turns a null control pointer into std::bad_alloc, so a failed control stops construction
    // instead of being dereferenced below.
    auto check = [](auto* control) {
        if (control == nullptr) throw std::bad_alloc();
        return control;
    };
    trackMenu =
        check(new qvMenu(qvRect(10, 39, 140, 56), this, kTimelineTrackMenu, false, false, nullptr));
    trackMenu->setLabel(uiString(286), false, false);
    trackMenu->setMarkCurrentSubmenu(false);
    trackMenu->setToolTip("Contains commands that\roperate on the Timeline");

    objectPresetMenu = check(
        new qvMenu(qvRect(200, 7, 360, 32), this, kTimelineObjectPresets, false, false, nullptr));
    objectPresetMenu->setLabel(uiString(272), false, false);
    objectPresetMenu->setMarkCurrentSubmenu(false);
    objectPresetMenu->setToolTip("This menu contains animation presets\rfor Objects");
    objectPresetMenu->setToolTipHelp(kObjectPresetHelp);

    // One colour object, 16 bits per channel, shared by both TRY buttons.
    const qvColor tryColor(0xDBDB, 0xA6A6, 0xA6A6, qvColor::kModelRgb);
    objectTryButton = check(new qvButton(qvRect(370, 7, 405, 32), this, uiString(347),
                                         kTimelineObjectTry, false, &tryColor));
    objectTryButton->setToolTip("The Object Animation TRY button");
    objectTryButton->setToolTipHelp(
        (std::string("Pressing this button chooses a preset at\rrandom from the list of Object "
                     "Animations.") +
         kTryHelpTail)
            .c_str());

    cameraPresetMenu = check(
        new qvMenu(qvRect(429, 7, 589, 32), this, kTimelineCameraPresets, false, false, nullptr));
    cameraPresetMenu->setLabel(uiString(273), false, false);
    cameraPresetMenu->setMarkCurrentSubmenu(false);
    cameraPresetMenu->setToolTip("This menu contains animation presets for\rthe Camera");
    cameraPresetMenu->setToolTipHelp(kCameraPresetHelp);

    cameraTryButton = check(new qvButton(qvRect(599, 7, 634, 32), this, uiString(347),
                                         kTimelineCameraTry, false, &tryColor));
    cameraTryButton->setToolTip("The Camera Animation TRY button");
    cameraTryButton->setToolTipHelp(
        (std::string("Pressing this button chooses a preset at\rrandom from the list of Camera "
                     "Animations.") +
         kTryHelpTail)
            .c_str());

    warpTargetButton = check(new qvButton(qvRect(658, 7, 818, 32), this, "Set Warp Target",
                                          kTimelineWarpTarget, false, nullptr));
    warpTargetButton->setToolTip(
        "Click this to set the point where your\robjects are together and at a final\r\"target\" "
        "state.");
    warpTargetButton->setToolTipHelp(
        "This is usually the point where you\rwant the warp to look the best.\r\rOn the "
        "Timeline the target point looks\rlike a thin yellow line on the warp track.");
    // Starts disabled; refreshFromTimeBase enables it only while the first selected row holds a
    // warp track.
    warpTargetButton->disable();

    // These offsets from w differ a little from those in layoutControls, which moves the captions
    // and fields on every resize.
    startCaption = check(new qvCaption(qvRect(w - 320, 39, w - 292, 51), this, uiString(315), 0, 0,
                                       nullptr, false, 0, 0, nullptr, 0));
    startField = check(new qvEditField(qvRect(w - 290, 37, w - 230, 54), this, kTimelineStart,
                                       false, false, false, false, 0, 0, 0, false, false));
    startField->setToolTip("Set the start time for\rthe animation timeline.");
    durationCaption = check(new qvCaption(qvRect(w - 218, 39, w - 173, 51), this, uiString(317), 0,
                                          0, nullptr, false, 0, 0, nullptr, 0));
    durationField = check(new qvEditField(qvRect(w - 174, 37, w - 114, 54), this, kTimelineDuration,
                                          false, false, false, false, 0, 0, 0, false, false));
    durationField->setToolTip("Set the duration of the\ranimation timeline.");
    // Only the start and duration fields join the panel's own Tab order.
    addToTabOrder(startField);
    addToTabOrder(durationField);

    // Each button is 36 wide from its left edge at y 37; the gaps at 429 and 514 separate the
    // frame-stepping, looping and motion-path groups. Loop and motion paths start switched on.
    static const PictureButtonRow kButtons[] = {
        {&VividAnimTimelinePanel::firstFrameButton, kTimelineFirstFrame, 200, 1029, 1030, false,
         "Jump To First Frame", nullptr},
        {&VividAnimTimelinePanel::previousFrameButton, kTimelinePreviousFrame, 236, 1039, 1065,
         false, "Previous Frame", nullptr},
        {&VividAnimTimelinePanel::playWorkAreaButton, kTimelinePlayWorkArea, 272, 1040, 1041, false,
         "Play Work Area", "Use the Green and Red markers on the\rTimeline to set the work area."},
        {&VividAnimTimelinePanel::playStopButton, kTimelinePlayStop, 308, 1042, 1031, false,
         "Play / Stop", "Plays to end of Timeline.\r\rIgnores Green and Red\rworkspace markers."},
        {&VividAnimTimelinePanel::nextFrameButton, kTimelineNextFrame, 344, 1032, 1033, false,
         "Next Frame", nullptr},
        {&VividAnimTimelinePanel::lastFrameButton, kTimelineLastFrame, 380, 1034, 1035, false,
         "Jump To Last Frame", nullptr},
        {&VividAnimTimelinePanel::loopButton, kTimelineLoop, 429, 1036, 1037, true,
         "Loop animation with no pause.", nullptr},
        {&VividAnimTimelinePanel::loopPauseButton, kTimelineLoopPause, 465, 1050, 1043, false,
         "Loop animation. Pause between loops.", nullptr},
        {&VividAnimTimelinePanel::motionPathButton, kTimelineMotionPaths, 514, 1200, 1199, true,
         "Show/Hide Motion Paths", nullptr},
    };
    // Each row sets the same picture for normal and hover and the second for on and pressed, then
    // stores the button through the row's member pointer.
    for (const PictureButtonRow& b : kButtons) {
        auto* button = check(new qvPictureButton(qvRect(b.left, 37, b.left + 36, 59), this,
                                                 b.command, false, 0, 0, 0, 0));
        button->setPicture(b.first);
        button->setHoverPicture(b.first);
        button->setOnPicture(b.second);
        button->setPressedPicture(b.second);
        if (b.on) button->setOn();
        button->setToolTip(b.tip);
        if (b.help != nullptr) button->setToolTipHelp(b.help);
        this->*b.field = button;
    }

    // Items by index: 0 timecode, 1 frames, 2 separator, 3 to 7 the listed rates, 8 custom.
    // setSecondGroupStart(3) splits display mode from rate, so selecting index 0 and then 7
    // chooses timecode and 30 FPS together; refreshFromTimeBase relies on these same indexes.
    fpsMenu = check(
        new qvMenu(qvRect(w - 100, 37, w - 18, 54), this, kTimelineFpsMenu, false, false, nullptr));
    fpsMenu->addItem(uiString(305), kShowTimecode);
    fpsMenu->addItem(uiString(306), kShowFrames);
    fpsMenu->addSeparator();
    fpsMenu->addItem(uiString(277), kFps15);
    fpsMenu->addItem(uiString(278), kFps24);
    fpsMenu->addItem(uiString(279), kFps25);
    fpsMenu->addItem(uiString(280), kFps2997);
    fpsMenu->addItem(uiString(281), kFps30);
    fpsMenu->addItem(uiString(172), kFpsCustom);
    fpsMenu->setSecondGroupStart(3);
    fpsMenu->selectIndex(0);
    fpsMenu->selectIndex(7);
    fpsMenu->setLabel(uiString(274), true, false);
    fpsMenu->setToolTip("Choose the Timebase in Frames Per Second");

    // The track area sits below the strip, 104 high; its timeline control is handed to the track
    // manager here and taken back in the destructor.
    trackArea = createTrackArea(this, qvRect(0, kStripHeight, 951, kStripHeight + 104));
    if (VividTrackManager* t = tracks()) t->timeline = timelineControlOf(trackArea);

    // Menus are filled before the first layout; layoutControls(true) passes the flag on to
    // layoutTrackArea.
    rebuildPresetMenu();
    rebuildTrackMenu();
    layoutControls(true);
}

VividAnimTimelinePanel::~VividAnimTimelinePanel() {
    // The timer is killed only if one was started and the window still exists.
    if (timerResult != 0 && getHwnd() != nullptr) KillTimer(getHwnd(), 0);
    if (playing_) playing_ = false;
    delete trackMenu;
    delete objectPresetMenu;
    delete objectTryButton;
    delete cameraPresetMenu;
    delete cameraTryButton;
    delete warpTargetButton;
    delete startCaption;
    delete startField;
    delete durationCaption;
    delete durationField;
    delete firstFrameButton;
    delete previousFrameButton;
    delete playWorkAreaButton;
    delete playStopButton;
    delete nextFrameButton;
    delete lastFrameButton;
    delete loopButton;
    delete loopPauseButton;
    delete motionPathButton;
    delete fpsMenu;
    // The track manager's timeline pointer is cleared after the area is deleted, so the manager
    // keeps no pointer into the deleted area.
    deleteTrackArea(trackArea);
    trackArea = nullptr;
    if (VividTrackManager* t = tracks()) t->timeline = nullptr;
}

void VividAnimTimelinePanel::getClassName(char* buffer) {
    std::strcpy(buffer, "VividAnimTimelinePanel");
}

// Resets the shared playback flags, the space-held time, the pending idle play and both remembered
// preset names.
void VividAnimTimelinePanel::initFields() {
    qvPanelChild::initFields();
    spaceHeldSince = 0;
    playingFlag = false;
    controlDragging = false;
    playAfterIdle = false;
    lastObjectPresetName[0] = '\0';
    lastCameraPresetName[0] = '\0';
}

// --- What the panel reaches ---

VividSceneManager* VividAnimTimelinePanel::scenes() const {
    // Null while the document has no scene manager; tracks() and scene() then return null and the
    // methods below return early.
    return animControlsDocument().scenes;
}

VividTrackManager* VividAnimTimelinePanel::tracks() const {
    VividSceneManager* s = scenes();
    return s != nullptr ? s->trackManager : nullptr;
}

SceneX* VividAnimTimelinePanel::scene() const {
    VividSceneManager* s = scenes();
    return s != nullptr ? s->currentScene() : nullptr;
}

VividMultiTrackControl* VividAnimTimelinePanel::multiTrackControl() {
    return trackArea;
}

qvTimeline* VividAnimTimelinePanel::ruler() const {
    return rulerOf(trackArea);
}

qvEditField* VividAnimTimelinePanel::timeField() const {
    return timeFieldOf(trackArea);
}

// Does nothing for a slot the panel link has no panel in.
void VividAnimTimelinePanel::refreshPanel(int slot, int value) {
    if (panelLink().hasPanel(slot)) panelLink().updateControls(slot, value);
}

void VividAnimTimelinePanel::syncTrackArea() {
    syncTrackAreaTimeRange(trackArea);
}

// --- Layout and refresh ---

bool VividAnimTimelinePanel::onSize(qvEvent&) {
    layoutControls(false);
    return false;
}

void VividAnimTimelinePanel::layoutControls(bool flag) {
    // A preferred height is requested only while the panel has a parent.
    if (getParent() != nullptr) setPreferredHeight(kPanelHeight, false);
    qvRect client;
    getClientRect(client);
    // The track area gets at least 350 by 143 even when the client is smaller.
    const int w = std::max(client.right - client.left, kMinimumWidth);
    const int h = std::max(client.bottom - client.top, kPanelHeight);
    layoutTrackArea(trackArea, qvRect(0, kStripHeight, w, h), flag);
    // Separate from w: the right-aligned controls use at least 975, the track area at least 350.
    const int W = std::max(client.right - client.left, kHeaderWidth);
    if (fpsMenu != nullptr) fpsMenu->setBounds(qvRect(W - 100, 37, W - 18, 54));
    if (startCaption != nullptr) {
        startCaption->setBounds(qvRect(W - 325, 39, W - 297, 54));
        startField->setBounds(qvRect(W - 295, 37, W - 225, 54));
        durationCaption->setBounds(qvRect(W - 218, 39, W - 173, 54));
        durationField->setBounds(qvRect(W - 174, 37, W - 104, 54));
    }
}

// A refresh from the document (flag false) also rebuilds the preset menu; updateControls (flag
// true) refreshes segment labels and resends the current frame instead.
void VividAnimTimelinePanel::updateFromDocument(int) {
    refreshFromTimeBase(false);
}

void VividAnimTimelinePanel::updateControls(int) {
    refreshFromTimeBase(true);
}

// Brings every control of the strip in line with the track manager, in the numbered steps below;
// it returns early without a manager or its globals.
void VividAnimTimelinePanel::refreshFromTimeBase(bool flag) {
    VividTrackManager* t = tracks();
    if (t == nullptr || t->globals() == nullptr) return;

    // 1-3: the buttons that follow the tracks and the renderer.
    int selected = t->firstSelectedRowIndex(false);
    TimelineRowControl* row = t->getTrackControl(selected);
    if (row != nullptr && row->track() != nullptr &&
        row->track()->trackType() == AnimTrackType::Warp)
        warpTargetButton->enable();
    else
        warpTargetButton->disable();
    // The camera presets and camera TRY button are disabled only when there is at least one row
    // and the first row's lock state is 2.
    TimelineRowControl* first = t->getTrackControl(0);
    if (t->rowCount() > 0 && t->getTrackLockState(first) == 2) {
        cameraPresetMenu->disable();
        cameraTryButton->disable();
    } else {
        cameraPresetMenu->enable();
        cameraTryButton->enable();
    }
    // scenes() cannot be null here, since tracks() returned a manager through it.
    VividSceneRenderer* renderer = scenes()->renderer();
    // The motion-path command writes 3 or 4 into pathDisplayType; 4 shows the button off and any
    // other value on.
    if (renderer != nullptr && renderer->pathDisplayType == 4)
        motionPathButton->setOff();
    else
        motionPathButton->setOn();

    // 4: display mode and frame rate.
    fpsMenu->selectIndex(t->getDisplayAsFrames() ? 1 : 0);
    const double fps = t->getFramesPerSecond();
    struct Rate {
        int index;
        int text;
    };
    // Unlisted rates keep index 8 (custom) and text 0, which selects a formatted label: 12 FPS
    // gives "12.00 FPS". 29.97 is matched within 0.01, so 29.975 still picks index 6.
    Rate rate{8, 0};
    if (fps == 15)
        rate = {3, 277};
    else if (fps == 24)
        rate = {4, 278};
    else if (fps == 25)
        rate = {5, 279};
    else if (std::fabs(fps - 29.97) < 0.01)
        rate = {6, 280};
    else if (fps == 30)
        rate = {7, 281};
    fpsMenu->selectIndex(rate.index);
    if (rate.text != 0) {
        fpsMenu->setLabel(uiString(rate.text), true, false);
    } else {
        char label[64];
        std::snprintf(label, sizeof label, "%.2f FPS", fps);
        fpsMenu->setLabel(label, true, false);
    }

    // 5-7: the ruler, the texts and the rows.
    if (qvTimeline* r = ruler()) {
        // Every range the ruler shows is copied from the manager: current, whole, visible and
        // work.
        r->setCurrentFrame(truncated(t->getCurrentFrame()));
        r->setShowsFrameNumbers(t->getDisplayAsFrames());
        r->setFramesPerSecond(fps);
        r->setFrameStart(t->getFrameStart());
        r->setFrameEnd(t->getFrameEnd());
        r->setVisibleStart(t->getVisibleFrameStart());
        r->setVisibleEnd(t->getVisibleFrameEnd());
        r->setWorkStart(t->getWorkFrameStart());
        r->setWorkEnd(t->getWorkFrameEnd());
    }
    // The ruler's frame is preferred; without a ruler the manager's frame is truncated instead.
    writeTimeTexts(ruler() != nullptr ? ruler()->currentFrame() : truncated(t->getCurrentFrame()));
    syncTrackArea();
    // The name list shows the scene's flags and selection, which a refresh
    // from the document brings up to date as well.
    if (TimelineControl* rows = timelineControlOf(trackArea)) rows->redrawRows();
    // The track area is shown only while the panel itself is visible.
    if (!isHidden()) showTrackArea(trackArea);

    // setCurrentFrame sends kTimelineFrameChanged, so frameChanged pushes the frame to the
    // manager, the scene time and the other panels.
    if (flag) {
        t->refreshSegmentLabels(nullptr);
        setCurrentFrame(truncated(t->getCurrentFrame()), false);
    }
    rebuildTrackMenu();
    if (!flag) rebuildPresetMenu();
}

// Frames mode writes plain numbers; otherwise timecode. With start 10 and end 70 the duration
// field shows 60, or its timecode.
void VividAnimTimelinePanel::writeTimeTexts(int frame) {
    VividTrackManager* t = tracks();
    if (t == nullptr) return;
    const int start = t->getFrameStart();
    const int duration = t->getFrameEnd() - start;
    qvEditField* field = timeField();
    if (t->getDisplayAsFrames()) {
        if (field != nullptr) field->setInt(frame);
        // startField and durationField are created together, so checking one covers both.
        if (startField != nullptr) {
            startField->setInt(start);
            durationField->setInt(duration);
        }
        return;
    }
    char text[64];
    if (field != nullptr) {
        t->formatTimecode(frame, text, true);
        field->setText(text);
    }
    if (startField != nullptr) {
        t->formatTimecode(start, text, true);
        startField->setText(text);
        t->formatTimecode(duration, text, true);
        durationField->setText(text);
    }
}

// --- The time base ---

int VividAnimTimelinePanel::setCurrentFrame(int frame, bool notify) {
    if (frame >= 0) {
        if (qvTimeline* r = ruler()) r->setCurrentFrame(frame);
    }
    sendCommand(kTimelineFrameChanged, notify ? 1 : 0, kEventOther);
    return 0;
}

void VividAnimTimelinePanel::frameChanged(int value) {
    VividTrackManager* t = tracks();
    qvTimeline* r = ruler();
    if (t == nullptr || r == nullptr || t->globals() == nullptr) return;
    const int frame = r->currentFrame();
    t->setCurrentFrame(frame, false, 0, true);
    ProfileM::setCurrentFrame(frame - t->getFrameStart());
    setSceneTimeSeconds(frame / t->getFramesPerSecond());
    r->markForRedraw();
    writeTimeTexts(frame);
    if (qvEditField* field = timeField()) field->markForRedraw();
    // Work and visible ranges are copied back from the ruler, since the ruler's markers can move
    // independently of the manager.
    t->setWorkFrameStart(r->workStart());
    t->setWorkFrameEnd(r->workEnd());
    if (t->getVisibleFrameStart() != r->visibleStart() ||
        t->getVisibleFrameEnd() != r->visibleEnd()) {
        t->setVisibleFrameStart(r->visibleStart());
        t->setVisibleFrameEnd(r->visibleEnd());
        t->refreshTimeRange(nullptr);
    }
    if (value > 0) syncTrackArea();
    // refreshTimeRange runs once more on every call, whether or not the visible range changed.
    t->refreshTimeRange(nullptr);
    refreshPanel(kPanel3DPreview, 1);
    refreshPanel(kPanelObjectDrawing, 1);
    // The light editor's camera is matched only when both the light editor and the 3D preview
    // panels exist.
    if (panelLink().hasPanel(kPanelLightEditor) && panelLink().hasPanel(kPanel3DPreview)) {
        panelLink().matchLightViewerCamera(scenes()->firstCamera());
        panelLink().updateControls(kPanelLightEditor, 1);
    }
}

// Parses the time field as a frame number or timecode; the scene time is set from the typed frame,
// and the manager from whatever frame the ruler accepts.
void VividAnimTimelinePanel::typedTime() {
    VividTrackManager* t = tracks();
    qvTimeline* r = ruler();
    qvEditField* field = timeField();
    if (t == nullptr || r == nullptr || field == nullptr || t->globals() == nullptr) return;
    int frame = 0;
    if (t->getDisplayAsFrames()) {
        frame = field->getInt();
    } else {
        // kEditTextCapacity bounds the text getText copies out.
        char text[kEditTextCapacity];
        field->getText(text);
        frame = t->parseTimecode(text);
    }
    setSceneTimeSeconds(frame / t->getFramesPerSecond());
    r->setCurrentFrame(frame);
    t->setCurrentFrame(r->currentFrame(), false, 0, true);
    t->setVisibleFrameStart(r->visibleStart());
    t->setVisibleFrameEnd(r->visibleEnd());
    t->refreshTimeRange(nullptr);
    syncTrackArea();
    refreshPanel(kPanel3DPreview, 1);
    writeTimeTexts(r->currentFrame());
}

// Undo is recorded before the change. The visible range read before the edit is written back
// afterwards, so the view stays put whatever setFrameStart and setFrameEnd do to it.
void VividAnimTimelinePanel::startOrDurationEdited() {
    VividTrackManager* t = tracks();
    if (t == nullptr || t->globals() == nullptr || startField == nullptr) return;
    recordUndoForMember(t->globals(), 0);
    const int visibleStart = t->getVisibleFrameStart();
    const int visibleEnd = t->getVisibleFrameEnd();
    qvTimeline* r = ruler();
    if (t->getDisplayAsFrames()) {
        const int start = startField->getInt();
        t->setFrameStart(start);
        // The end is start plus duration: start 10, duration 60 gives end 70.
        t->setFrameEnd(start + durationField->getInt());
    } else {
        char text[kEditTextCapacity];
        startField->getText(text);
        const int start = t->parseTimecode(text);
        durationField->getText(text);
        t->setFrameStart(start);
        t->setFrameEnd(t->parseTimecode(text) + start);
    }
    if (r != nullptr) {
        r->setFrameStart(t->getFrameStart());
        r->setFrameEnd(t->getFrameEnd());
    }
    // In timecode mode both fields are rewritten from the stored values, so they show the parsed
    // result rather than what was typed.
    if (!t->getDisplayAsFrames()) {
        char text[64];
        t->formatTimecode(t->getFrameStart(), text, true);
        startField->setText(text);
        t->formatTimecode(t->getFrameEnd() - t->getFrameStart(), text, true);
        durationField->setText(text);
    }
    t->setVisibleFrameStart(visibleStart);
    t->setVisibleFrameEnd(visibleEnd);
    if (r != nullptr) {
        r->setVisibleStart(visibleStart);
        r->setVisibleEnd(visibleEnd);
    }
    t->refreshTimeRange(nullptr);
    syncTrackArea();
}

// On cancel *fps keeps its value and false is returned; the prompt opens with the current rate.
bool VividAnimTimelinePanel::askFps(double* fps) {
    double typed = *fps;
    if (!promptForNumber(this, "Enter FPS", "FPS:", 40, *fps, &typed)) return false;
    *fps = typed;
    return true;
}

// getSelectedId returns the display-mode id and writes the rate item into rate. A listed rate is
// set directly; custom asks for a number. Segments, start, duration and work range are then scaled
// by new rate over old.
void VividAnimTimelinePanel::fpsChosen() {
    VividTrackManager* t = tracks();
    if (t == nullptr || t->globals() == nullptr) return;
    recordUndoForMember(t->globals(), 0);
    int rate = 0;
    const int mode = fpsMenu->getSelectedId(&rate);
    const double oldFps = t->getFramesPerSecond();

    static const int kRateItems[] = {kFps15, kFps24, kFps25, kFps2997, kFps30};
    static const double kRates[] = {15, 24, 25, 29.97, 30};
    for (int i = 0; i < 5; ++i) {
        if (rate == kRateItems[i]) {
            t->setFramesPerSecond(kRates[i]);
            fpsMenu->setLabel(uiString(277 + i), true, false);
        }
    }
    if (rate == kFpsCustom) {
        double fps = oldFps;
        if (askFps(&fps)) {
            // Rates of 1 or less become 1, e.g. 0.5 or -3 gives 1 FPS.
            if (fps <= 1) fps = 1.0;
            t->setFramesPerSecond(fps);
            int listed = -1;
            for (int i = 0; i < 5; ++i) {
                // A custom rate equal to a listed one selects that item: typing 24 selects index 4
                // with the 24 FPS label.
                const bool same = i == 3 ? std::fabs(fps - 29.97) < 0.01 : fps == kRates[i];
                if (same) listed = i;
            }
            if (listed >= 0) {
                fpsMenu->selectIndex(3 + listed);
                fpsMenu->setLabel(uiString(277 + listed), true, false);
            } else {
                char label[64];
                std::snprintf(label, sizeof label, "%.2f FPS", fps);
                fpsMenu->setLabel(label, true, false);
            }
        }
    }

    // Going from 24 to 30 FPS gives 1.25, so start 10 and duration 60 become 12 and 75; a
    // cancelled prompt gives 1 and changes nothing.
    const double ratio = t->getFramesPerSecond() / oldFps;
    t->scaleAllSegments(ratio);
    // Any mode other than timecode, including a rate item, displays frames.
    const bool frames = mode != kShowTimecode;
    qvTimeline* r = ruler();
    if (r != nullptr) r->setShowsFrameNumbers(frames);
    t->setDisplayAsFrames(frames);
    // The scaled start and duration go only into the fields here; the kTimelineDuration command
    // sent below makes startOrDurationEdited store them in the manager.
    const int start = truncated(t->getFrameStart() * ratio);
    const int duration = truncated((t->getFrameEnd() - t->getFrameStart()) * ratio);
    const int current = truncated(t->getCurrentFrame());
    if (frames) {
        if (qvEditField* field = timeField()) field->setInt(current);
        startField->setInt(start);
        durationField->setInt(duration);
    } else {
        char text[64];
        if (qvEditField* field = timeField()) {
            t->formatTimecode(current, text, true);
            field->setText(text);
        }
        t->formatTimecode(start, text, true);
        startField->setText(text);
        t->formatTimecode(duration, text, true);
        durationField->setText(text);
    }
    // Keeps the Animation Controls panel's times in the same format as this strip.
    if (auto* controls =
            dynamic_cast<VividAnimControlPanel*>(timelinePanelOfSlot(kPanelAnimationControls))) {
        if (frames)
            controls->showTimesAsFrames();
        else
            controls->showTimesAsTimecode();
    }
    sendCommand(kTimelineDuration, 0, kEventOther);
    // The work range is scaled the same way: 48 at 24 FPS becomes 60 at 30 FPS.
    t->setWorkFrameStart(truncated(t->getWorkFrameStart() * ratio));
    t->setWorkFrameEnd(truncated(t->getWorkFrameEnd() * ratio));
    if (r != nullptr) {
        r->setWorkStart(t->getWorkFrameStart());
        r->setWorkEnd(t->getWorkFrameEnd());
        r->setFramesPerSecond(t->getFramesPerSecond());
    }
    t->normalizeSegments();
    refreshPanel(kPanelAnimationControls, 0);
    refreshPanel(kPanel3DPreview, 1);
}

// Zoom in and out are left to the ruler. Fit with shift passes -1, -1 to setVisibleRange; fit
// without shift shows the segment span, e.g. segments over frames 10 to 49 give 10 to 50. After a
// fit the current frame is resent.
void VividAnimTimelinePanel::zoom(int command, bool shift) {
    VividTrackManager* t = tracks();
    qvTimeline* r = ruler();
    if (t == nullptr || r == nullptr || t->globals() == nullptr) return;
    recordUndoForMember(t->globals(), 0);
    if (command == kTimelineZoomIn) {
        r->zoomIn(-1);
    } else if (command == kTimelineZoomOut) {
        r->zoomOut(-1);
    } else {
        if (shift) {
            r->setVisibleRange(-1, -1);
        } else {
            int first = -1, last = -1;
            t->getSegmentSpan(&first, &last);
            r->setVisibleRange(first, last + 1);
        }
        t->setCurrentFrameValue(r->currentFrame());
        setCurrentFrame(r->currentFrame(), false);
    }
    t->setVisibleFrameStart(r->visibleStart());
    t->setVisibleFrameEnd(r->visibleEnd());
    t->refreshTimeRange(nullptr);
    syncTrackArea();
}

// Scrolls the visible frame range sideways within a limit two seconds past the last animated
// frame.
void VividAnimTimelinePanel::scrollAcross(const qvEvent& event) {
    VividTrackManager* t = tracks();
    if (t == nullptr || t->globals() == nullptr) return;
    recordUndoForMember(t->globals(), 0);
    int vs = t->getVisibleFrameStart(), ve = t->getVisibleFrameEnd();
    const int span = ve - vs;
    // Rounded: at 30 FPS with last animated frame 100 the limit is truncated(160.5), 160.
    const int limit = truncated(2 * t->getFramesPerSecond() + t->getLastAnimatedFrame() + 0.5);
    bool moved = true;
    switch (event.kind) {
        case kEventScrollLineDown:
            // A line step moves one frame and keeps the span; it stops when the end is at the
            // limit, or the start at 0.
            if (ve != limit) {
                ++vs;
                ++ve;
            }
            break;
        case kEventScrollLineUp:
            if (vs > 0) {
                vs = std::max(vs - 1, 0);
                --ve;
            }
            break;
        case kEventScrollPageDown: {
            // A page step moves by the span but ends at the limit: 0 to 120 with limit 160 moves
            // by 40, to 40 to 160.
            int step = ve + span > limit ? limit - ve : span;
            vs += step;
            ve += step;
            break;
        }
        case kEventScrollPageUp: {
            // Never scrolls before frame 0: 30 to 150 moves by 30, to 0 to 120.
            int step = std::min(span, vs);
            vs -= step;
            ve -= step;
            break;
        }
        case kEventScrollThumb:
            // The thumb sets the start and keeps the span.
            vs = event.value;
            ve = vs + span;
            break;
        default:
            moved = false;
    }
    if (moved) {
        t->setVisibleFrameStart(vs);
        t->setVisibleFrameEnd(ve);
        if (qvTimeline* r = ruler()) {
            r->setVisibleStart(vs);
            r->setVisibleEnd(ve);
        }
        t->refreshTimeRange(nullptr);
        syncTrackArea();
    }
    // Segment labels are refreshed even when the event moved nothing.
    t->refreshSegmentLabels(nullptr);
}

// Scrolls the track rows vertically by one row or by a page from scrollRangeOf, starting from the
// first visible row.
void VividAnimTimelinePanel::scrollDown(const qvEvent& event) {
    const int first = firstVisibleRowOf(trackArea);
    const int page = scrollRangeOf(trackArea);
    switch (event.kind) {
        case kEventScrollLineDown:
            scrollTrackAreaTo(trackArea, first + 1);
            break;
        case kEventScrollLineUp:
            scrollTrackAreaTo(trackArea, first - 1);
            break;
        case kEventScrollPageDown:
            scrollTrackAreaTo(trackArea, first + page);
            break;
        case kEventScrollPageUp:
            scrollTrackAreaTo(trackArea, first - page);
            break;
        case kEventScrollThumb:
            scrollTrackAreaTo(trackArea, event.value);
            break;
        default:
            break;
    }
}

void VividAnimTimelinePanel::refreshTrackRows() {
    rebuildTrackAreaRows(trackArea);
}

// Moves the current frame to the start of the primary selected segment; without a selection or
// segment nothing changes.
void VividAnimTimelinePanel::showSelectedSegmentStart() {
    VividTrackManager* t = tracks();
    if (t == nullptr) return;
    int row = -1, index = -1;
    if (!t->findPrimarySelectedSegment(&row, &index)) return;
    TimelineSegmentControl* s = t->getSegmentControl(t->getTrackControl(row), index);
    if (s != nullptr && s->segment() != nullptr) setCurrentFrame(s->segment()->startFrame(), false);
}

// --- Playback ---

bool VividAnimTimelinePanel::isControlDragging() {
    return controlDragging;
}

void VividAnimTimelinePanel::beginControlDrag() {
    controlDragging = true;
}

void VividAnimTimelinePanel::endControlDrag() {
    controlDragging = false;
}

// Reports false during a control drag even when playback has been started.
bool VividAnimTimelinePanel::isPlaying() {
    return playing_ && !controlDragging;
}

bool VividAnimTimelinePanel::playsWorkRange() {
    return playsWorkRange_;
}

// Only the button of the running mode gets its playing pictures: while the work area plays, Play /
// Stop shows its idle pictures.
void VividAnimTimelinePanel::showPlayPictures() {
    const bool range = playing_ && !playsWorkRange_;
    const bool work = playing_ && playsWorkRange_;
    const int* stop = range ? kPlayStopPlaying : kPlayStopIdle;
    const int* area = work ? kPlayWorkPlaying : kPlayWorkIdle;
    for (auto [button, ids] :
         {std::pair{playStopButton, stop}, std::pair{playWorkAreaButton, area}}) {
        button->setPicture(ids[0]);
        button->setHoverPicture(ids[0]);
        button->setOnPicture(ids[1]);
        button->setPressedPicture(ids[1]);
        button->markForRedraw();
    }
}

// Pressing the button of the mode already running stops playback, since stopPlayback clears the
// flag and it is not set again; any other press restarts in the chosen mode. A start frame outside
// the range begins at the range start: range 0 to 100 with current 100 starts at 0.
void VividAnimTimelinePanel::startPlayback(int command) {
    VividTrackManager* t = tracks();
    if (t == nullptr || t->globals() == nullptr) return;
    const int frame = truncated(t->getCurrentFrame());
    const bool workArea = command == kTimelinePlayWorkArea;
    const bool runningMode = playing_ && playsWorkRange_ == workArea;
    stopPlayback();
    if (!runningMode) playing_ = true;
    startTick = playbackNow();
    startFrame = frame;
    playsWorkRange_ = workArea;
    rangeStart = workArea ? t->getWorkFrameStart() : t->getFrameStart();
    rangeEnd = workArea ? t->getWorkFrameEnd() : t->getFrameEnd();
    if (startFrame < rangeStart || startFrame >= rangeEnd) startFrame = rangeStart;
    showPlayPictures();
    setCurrentFrame(startFrame, false);
    pausing = false;
    lastShownFrame = startFrame;
    if (playing_) {
        // The static timer callback has no object, so the panel pointer is stored in the window's
        // user data for it.
        SetWindowLongPtrA(getHwnd(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Timer id 0; stopPlayback and the destructor kill the same id.
        timerResult = SetTimer(getHwnd(), 0, kTimerPeriodMs, playbackTimerProc);
    }
}

void CALLBACK VividAnimTimelinePanel::playbackTimerProc(HWND window, UINT, UINT_PTR, DWORD) {
    auto* panel =
        reinterpret_cast<VividAnimTimelinePanel*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Ticks are skipped while a control is being dragged, so playback holds without stopping.
    if (panel != nullptr && !isControlDragging()) panel->playbackTick();
}

// Returns true while playback goes on. If the ruler's frame was moved since the last tick, timing
// restarts from there.
bool VividAnimTimelinePanel::playbackTick() {
    VividTrackManager* t = tracks();
    qvTimeline* r = ruler();
    if (!playing_) return false;
    if (t == nullptr || r == nullptr || t->globals() == nullptr) return false;
    const uint32_t now = playbackNow();
    if (!pausing && r->currentFrame() != lastShownFrame) {
        startTick = now;
        startFrame = r->currentFrame();
    }
    // The unsigned difference stays correct across a wrap of the tick counter.
    const int32_t elapsed = static_cast<int32_t>(now - startTick);
    const double fps = t->getFramesPerSecond();
    // At 30 FPS, start frame 10 and 500 ms elapsed: 30/1000 × 500 + 10 gives frame 25.
    int frame = truncated(fps / 1000.0 * elapsed + startFrame);
    // The range is read again each tick, so work markers moved during playback take effect at
    // once.
    rangeStart = playsWorkRange_ ? t->getWorkFrameStart() : t->getFrameStart();
    rangeEnd = playsWorkRange_ ? t->getWorkFrameEnd() : t->getFrameEnd();
    if (startFrame < rangeStart || startFrame >= rangeEnd) startFrame = rangeStart;
    // Only frames past rangeEnd end a pass, so the end frame itself is shown.
    if (frame > rangeEnd) {
        if (loopButton->isOn()) {
            pausing = false;
            startTick = now;
            startFrame = frame = rangeStart;
        } else if (loopPauseButton->isOn()) {
            pausing = true;
            // The frame keeps counting while the view holds; at 30 FPS with range end 100 playback
            // restarts at frame 160, two seconds later.
            if (frame >= rangeEnd + 2 * fps) {
                pausing = false;
                startTick = now;
                startFrame = frame = rangeStart;
            }
        } else {
            pausing = false;
            // Without looping the strip is left on the last frame and playback stops.
            setCurrentFrame(rangeEnd, false);
            playing_ = false;
            stopPlayback();
            setCurrentFrame(r->currentFrame(), false);
            return false;
        }
    }
    if (playing_) {
        // While pausing the shown frame is not moved, but lastShownFrame still advances.
        if (!pausing) setCurrentFrame(frame, false);
        if (qvWindow* area = trackAreaWindow(trackArea)) area->setNeedsRedraw();
        lastShownFrame = frame;
        return true;
    }
    stopPlayback();
    setCurrentFrame(r->currentFrame(), false);
    return false;
}

// Clears the flag, restores the idle pictures (skipped before the buttons exist) and kills the
// timer; if playback was running, the manager's current frame is applied again with second
// argument true. Always returns 0.
int VividAnimTimelinePanel::stopPlayback() {
    const bool wasPlaying = playing_;
    playing_ = false;
    if (playStopButton != nullptr) showPlayPictures();
    if (getHwnd() != nullptr) KillTimer(getHwnd(), 0);
    timerResult = 0;
    if (wasPlaying) {
        if (VividTrackManager* t = tracks()) {
            if (t->globals() != nullptr) t->setCurrentFrame(t->getCurrentFrame(), true, 0, true);
        }
    }
    return 0;
}

void VividAnimTimelinePanel::setSpaceHeld(uint32_t ticks) {
    // Only a change between zero and nonzero is taken: 500 then 700 keeps 500 and does not refresh
    // the 3D preview.
    if ((ticks != 0) == (spaceHeldSince != 0)) return;
    spaceHeldSince = ticks;
    refreshPanel(kPanel3DPreview, 0);
}

// --- Keys and events ---

bool VividAnimTimelinePanel::onKeyDown(qvEvent& event) {
    VividTrackManager* t = tracks();
    qvWindow* main = panelLink().mainWindow();
    auto passOn = [&] {
        // The main window is skipped when it is this panel, so a key is not handed back to itself.
        if (main != nullptr && main != this) main->onKeyDown(event);
    };
    if (t == nullptr || t->globals() == nullptr) {
        passOn();
        return false;
    }
    const double current = t->getCurrentFrame();
    const int key = event.keyCode;
    const bool ctrl = event.controlDown != 0, shift = event.shiftDown != 0;
    // Key 1036 jumps to the frame start, or with shift to the work start.
    if (key == 1036) {
        setCurrentFrame(shift ? t->getWorkFrameStart() : t->getFrameStart(), false);
    } else if ((key == 1038 || key == 1040) && ctrl) {
        // With ctrl, 1038 steps back and 1040 forward by 1, or 10 with shift, held within the
        // frame range: from 5.7 with start 0, a shifted step back gives -4 and then 0.
        const int step = shift ? 10 : 1;
        int frame;
        if (key == 1038) {
            frame = truncated(current - step);
            if (frame < t->getFrameStart()) frame = t->getFrameStart();
        } else {
            frame = truncated(current + step);
            if (frame >= t->getFrameEnd()) frame = t->getFrameEnd();
        }
        setCurrentFrame(frame, false);
    } else if (key == 1038 || key == 1040) {
        // Without ctrl these keys go to the first selected segment control, when it is a window.
        auto* s = dynamic_cast<qvWindow*>(t->firstSelectedSegmentControl(nullptr, nullptr));
        if (s != nullptr) s->onKeyDown(event);
    } else if (key == 1046 || key == 8) {
        // With a selected segment, 1046 or 8 deletes the selection; without one, the key goes to
        // the main window.
        if (t->firstSelectedSegmentControl(nullptr, nullptr) != nullptr)
            t->deleteSelectedSegments(true);
        else
            passOn();
    } else {
        passOn();
    }
    return false;
}

bool VividAnimTimelinePanel::onKeyUp(qvEvent& event) {
    qvWindow* main = panelLink().mainWindow();
    if (main != nullptr && main != this) main->onKeyUp(event);
    return false;
}

void VividAnimTimelinePanel::onIdle() {
    // A one-shot request: when set, the next idle call clears it and starts the work-area
    // playback.
    if (!playAfterIdle) return;
    playAfterIdle = false;
    sendCommand(kTimelinePlayWorkArea, 0, kEventOther);
}

bool VividAnimTimelinePanel::handleEvent(qvEvent& event) {
    // Tab handling comes first; only command, other and scroll events continue, and only from the
    // listed source ids.
    if (qvTabbedWindow::handleEvent(event)) return true;
    if (event.kind != kEventCommand && event.kind != kEventOther &&
        (event.kind < kEventScrollLineDown || event.kind > kEventScrollThumb))
        return false;
    const int id = event.sourceId;
    const bool ours = (id >= 10011 && id <= 10016) || id == 10018 || id == 10019 || id == 10022 ||
                      id == 10029 || id == 10043 || id == 10049 || id == 10050 || id == 10053 ||
                      id == 10054 || (id >= 10057 && id <= 10059) || id == 10069 || id == 10071 ||
                      id == 10072 || (id >= 10079 && id <= 10089) || (id >= 10279 && id <= 10282) ||
                      id == 10285;
    if (!ours) return false;
    return handleTrackCommand(event);
}

// Always returns false. Most commands skip an event whose value is -12345; zoom, frame change,
// scrolling, add pose, add transition, set start position and reverse arch do not check it.
bool VividAnimTimelinePanel::handleTrackCommand(qvEvent& event) {
    const int id = event.sourceId;
    const int value = event.value;
    VividTrackManager* t = tracks();
    qvTimeline* r = ruler();
    switch (id) {
        case kTimelineZoomIn:
        case kTimelineZoomOut:
        case kTimelineZoomFit:
            // Shift counts when the event has it or when the key is down now, read from the high
            // bit of GetKeyState.
            zoom(id, event.shiftDown != 0 || (GetKeyState(VK_SHIFT) & 0x8000) != 0);
            break;
        case kTimelineFrameChanged:
            frameChanged(value);
            break;
        case kTimelineScrollAcross:
            scrollAcross(event);
            break;
        case kTimelineScrollDown:
            scrollDown(event);
            break;
        case kTimelineMotionPaths:
            // Writes the same 3 or 4 that refreshFromTimeBase reads back into the button.
            motionPathButton->toggle();
            if (VividSceneRenderer* renderer = scenes() ? scenes()->renderer() : nullptr)
                renderer->pathDisplayType = motionPathButton->isOn() ? 3 : 4;
            refreshPanel(kPanel3DPreview, 1);
            break;
        case kTimelineFpsMenu:
            if (value != -12345) fpsChosen();
            break;
        case kTimelineTypedTime:
            if (value != -12345) typedTime();
            break;
        case kTimelineStart:
        case kTimelineDuration:
            if (value != -12345) startOrDurationEdited();
            break;
        case kTimelineFirstFrame:
        case kTimelinePreviousFrame:
        case kTimelineNextFrame:
        case kTimelineLastFrame:
            if (r != nullptr && value != -12345) {
                int frame = r->currentFrame();
                if (id == kTimelineFirstFrame) frame = r->frameStart();
                // Previous frame stops at 0; the ruler's resulting frame is what setCurrentFrame
                // then sends.
                if (id == kTimelinePreviousFrame) frame = std::max(frame - 1, 0);
                if (id == kTimelineNextFrame) frame = frame + 1;
                if (id == kTimelineLastFrame) frame = r->frameEnd();
                r->setCurrentFrame(frame);
                setCurrentFrame(r->currentFrame(), false);
            }
            break;
        case kTimelineLoop:
        case kTimelineLoopPause: {
            if (value == -12345) break;
            // The two loop buttons are exclusive: turning one on turns the other off, and turning
            // one off leaves both off.
            qvPictureButton* pressed = id == kTimelineLoop ? loopButton : loopPauseButton;
            qvPictureButton* other = id == kTimelineLoop ? loopPauseButton : loopButton;
            pressed->toggle();
            if (pressed->isOn()) other->setOff();
            break;
        }
        case kTimelinePlayStop:
        case kTimelinePlayWorkArea:
            if (value != -12345) startPlayback(id);
            break;
        case kTimelineTrackMenu:
            if (value != -12345) trackMenuCommand(value);
            break;
        case kTimelineAddPose:
            addPose(value);
            break;
        case kTimelineAddTransition:
            addTransitionInGap();
            break;
        case kTimelineSetStartPosition:
            setAsStartingPosition();
            break;
        case kTimelineReverseArch:
            reverseArchDirection();
            break;
        case kTimelineConvertTrack:
            if (value != -12345) convertTrack();
            break;
        case kTimelineWarpTarget:
            if (value != -12345) setWarpTarget();
            break;
        case kTimelineObjectPresets:
        case kTimelineCameraPresets: {
            const bool object = id == kTimelineObjectPresets;
            // Undo for object presets is recorded except for add pose, set start position and
            // reverse arch; for camera presets, except for add pose.
            if (value != kTimelineAddPose && value != kTimelineSetStartPosition &&
                value != kTimelineReverseArch && object && value != -12345)
                recordTracksUndo(true);
            if (!object && value != kTimelineAddPose && value != -12345) recordTracksUndo(false);
            handlePresetCommand(event, uiString(object ? 272 : 273), object ? 0 : 1);
            // The keyboard focus goes back to the main window after every preset command.
            if (qvWindow* main = panelLink().mainWindow()) takeFocus(main);
            break;
        }
        case kTimelineObjectTry:
        case kTimelineCameraTry:
            // Alt from the event or the current key state is passed to tryButton as its second
            // argument.
            if (value != -12345)
                tryButton(id == kTimelineObjectTry ? 0 : 1,
                          event.altDown != 0 || (GetKeyState(VK_MENU) & 0x8000) != 0);
            break;
        default:
            break;
    }
    (void)t;
    return false;
}

// --- Finders ---

VividAnimTimelinePanel* animTimelinePanel() {
    // Null until a finder is set.
    return panelFinder ? panelFinder() : nullptr;
}

void setAnimTimelinePanelFinder(VividAnimTimelinePanel* (*finder)()) {
    panelFinder = finder;
}

qvWindow* timelinePanelOfSlot(int slot) {
    return slotFinder ? slotFinder(slot) : nullptr;
}

void setTimelinePanelSlotFinder(qvWindow* (*finder)(int)) {
    slotFinder = finder;
}
