// VividAnimTimelinePanel: the "Animation Timeline" panel (panel 2 of the
// frame manager), where the user sets the timing of the animation and plays
// it. Its upper strip holds the track menu, the object and camera preset
// menus with their TRY buttons, "Set Warp Target", the transport and loop
// buttons, the motion path switch, the frame-rate menu and the Start and
// Duration fields; below it lies the track area with the ruler.
//
// The panel shows the time base, it does not own it: the current frame and
// the ranges live in the scene's AnimGlobals and go through the animation
// controller (VividTrackManager). Playback runs on a 33 ms window timer and
// computes each frame from a millisecond clock, so slow frames are skipped,
// never slowed down.
//
// Where the methods live:
//   anim_timeline_panel.cpp      construction, layout, refresh, the time
//                                commands, playback, keys
//   anim_timeline_tracks.cpp     the track menu and the track commands
//   anim_timeline_presets.cpp    the preset menus and the TRY buttons
#pragma once

#include <cstdint>

#include "core/grow_array.h"
#include "core/path_name.h"
#include "toolkit/panel.h"

class qvButton;
class qvCaption;
class qvEditField;
class qvMenu;
class qvPictureButton;
class qvTimeline;
class SceneX;
class VividMultiTrackControl;
class VividSceneManager;
class VividTrackManager;

// The panel's command ids.
enum TimelineCommand : int {
    kTimelineZoomIn = 10013,
    kTimelineZoomOut = 10014,
    kTimelineZoomFit = 10015,
    kTimelineFrameChanged = 10016,
    kTimelineScrollAcross = 10018,
    kTimelineScrollDown = 10019,
    kTimelineTrackMenu = 10029,
    kTimelineMotionPaths = 10043,
    kTimelineAddPose = 10049,
    kTimelineAddTransition = 10050,
    kTimelineSetStartPosition = 10053,
    kTimelineReverseArch = 10054,
    kTimelineFpsMenu = 10059,
    kTimelineConvertTrack = 10072,
    kTimelineTypedTime = 10079,
    kTimelineStart = 10080,
    kTimelineDuration = 10081,
    kTimelineFirstFrame = 10082,
    kTimelinePreviousFrame = 10083,
    kTimelinePlayStop = 10084,
    kTimelineNextFrame = 10085,
    kTimelineLastFrame = 10086,
    kTimelineLoop = 10087,
    kTimelineLoopPause = 10088,
    kTimelinePlayWorkArea = 10089,
    kTimelineObjectPresets = 10279,
    kTimelineObjectTry = 10280,
    kTimelineCameraPresets = 10281,
    kTimelineCameraTry = 10282,
    kTimelineWarpTarget = 10285,
};

// Items of the track menu and of the preset menus.
enum TimelineMenuItem : int {
    kTrackItemAddCamera = 10032,
    kTrackItemAddWarp = 10033,
    kTrackItemNewObjectTrack = 10036,
    kTrackItemDuplicate = 10037,
    kTrackItemReset = 10038,
    kTrackItemDelete = 10039,
    kTrackItemAllTracks = 10040,
    kTrackItemFlip = 10041,
    kTrackItemMoveTo = 11000,     // + row
    kTrackItemSelectRow = 12000,  // + row
    kPresetItemSave = 10290,
    kPresetItemApply = 15000,  // + preset
    kPresetItemRename = 16000,
    kPresetItemDelete = 17000,
    kPresetItemAppend = 18000,
};

// The frame-rate menu's items.
enum TimelineFpsItem : int {
    kFps15 = 10060,
    kFps24 = 10061,
    kFps25 = 10062,
    kFps2997 = 10063,
    kFps30 = 10064,
    kFpsCustom = 10065,
    kShowTimecode = 10066,
    kShowFrames = 10067,
};

// The playback clock in milliseconds: the system's tick count unless a test
// sets its own. Null puts the system's back.
using PlaybackClock = uint32_t (*)();
void setPlaybackClock(PlaybackClock clock);
uint32_t playbackNow();

class VividAnimTimelinePanel : public qvPanelChild {
public:
    VividAnimTimelinePanel(const qvRect& rect, qvWindow* parent);
    ~VividAnimTimelinePanel() override;

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onSize(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;
    bool onKeyUp(qvEvent& event) override;
    void onIdle() override;
    void initFields() override;
    void updateFromDocument(int kind) override;
    void updateControls(int kind) override;

    // Moves the ruler to frame (when not negative) and sends the panel the
    // frame-changed command, value 1 with notify.
    virtual int setCurrentFrame(int frame, bool notify);
    virtual VividMultiTrackControl* multiTrackControl();
    // Stops playback: the play buttons back to idle, the timer killed, and
    // the scene evaluated in full where playback stopped.
    virtual int stopPlayback();
    // Playback does not count while an animation control is dragged.
    virtual bool isPlaying();
    // Whether the current or last playback runs over the work range.
    virtual bool playsWorkRange();
    // An animation control is being dragged (playback pauses meanwhile):
    // set at the press, cleared at the release. The flag is the program's.
    static bool isControlDragging();
    virtual void beginControlDrag();
    virtual void endControlDrag();
    virtual void refreshTrackRows();
    virtual void layoutControls(bool flag);
    virtual void refreshFromTimeBase(bool flag);
    virtual void rebuildPresetMenu();
    virtual bool askPresetName(char* name);
    virtual bool askFps(double* fps);
    virtual void rebuildTrackMenu();
    // Moves the timeline to the start of the selected segment.
    virtual void showSelectedSegmentStart();
    // One step of playback; whether it still plays.
    virtual bool playbackTick();
    virtual bool handleTrackCommand(qvEvent& event);
    virtual void handlePresetCommand(qvEvent& event, const char* folder, int kind);

    // The tick count at which Space went down over the scene views, 0 when
    // it came up; only a change between zero and non-zero counts.
    void setSpaceHeld(uint32_t ticks);
    uint32_t spaceHeldTicks() const { return spaceHeldSince; }
    static void CALLBACK playbackTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

    // The controls, for the program's other parts and for tests.
    qvMenu* getTrackMenu() const { return trackMenu; }
    qvMenu* getObjectPresetMenu() const { return objectPresetMenu; }
    qvMenu* getCameraPresetMenu() const { return cameraPresetMenu; }
    qvMenu* getFpsMenu() const { return fpsMenu; }
    qvButton* getObjectTryButton() const { return objectTryButton; }
    qvButton* getCameraTryButton() const { return cameraTryButton; }
    qvButton* getWarpTargetButton() const { return warpTargetButton; }
    qvEditField* getStartField() const { return startField; }
    qvEditField* getDurationField() const { return durationField; }
    qvPictureButton* getPlayStopButton() const { return playStopButton; }
    qvPictureButton* getPlayWorkAreaButton() const { return playWorkAreaButton; }
    qvPictureButton* getLoopButton() const { return loopButton; }
    qvPictureButton* getLoopPauseButton() const { return loopPauseButton; }
    qvPictureButton* getMotionPathButton() const { return motionPathButton; }
    const GrowArray<int>& tryOrder(int kind) const {
        return kind == 0 ? objectTryOrder : cameraTryOrder;
    }
    int tryPosition(int kind) const { return kind == 0 ? objectTryPosition : cameraTryPosition; }
    bool isPausing() const { return pausing; }
    int lastFrameShown() const { return lastShownFrame; }

    // The ruler of the track area, null without one.
    qvTimeline* ruler() const;
    qvEditField* timeField() const;

protected:
    // The animation controller, the scene manager and the current scene;
    // null when the program has none.
    VividTrackManager* tracks() const;
    VividSceneManager* scenes() const;
    SceneX* scene() const;

    // Time and range commands.
    void frameChanged(int value);
    void typedTime();
    void startOrDurationEdited();
    void fpsChosen();
    void startPlayback(int command);
    void zoom(int command, bool shift);
    void scrollAcross(const qvEvent& event);
    void scrollDown(const qvEvent& event);
    void writeTimeTexts(int frame);
    void syncTrackArea();
    // Sets the idle or playing pictures of both play buttons.
    void showPlayPictures();
    // Refreshes a panel of the frame manager (updateControls with value).
    void refreshPanel(int slot, int value);

    // Track commands.
    void trackMenuCommand(int item);
    void trackMenuEnding();
    void addCameraTrack();
    void addWarpTrack();
    void moveObjectsToTrack(int row);
    void addPose(int value);
    void addTransitionInGap();
    void setAsStartingPosition();
    void reverseArchDirection();
    void convertTrack();
    void setWarpTarget();
    void recordTracksUndo(bool withCamera);

    // Presets.
    void rebuildPresetMenuOfKind(int kind);
    void updateTryOrder(int kind, int count);
    // The row that a preset item of kind acts on; -1 when refused.
    int presetTargetRow(int kind, bool* cameraTrackMade);
    void tryButton(int kind, bool alt);

    GrowArray<PathName> objectPresetPaths;
    GrowArray<PathName> cameraPresetPaths;
    qvMenu* trackMenu = nullptr;
    qvMenu* moveObjectsMenu = nullptr;
    qvMenu* selectSegmentsMenu = nullptr;
    qvMenu* objectPresetMenu = nullptr;
    qvMenu* objectRenameMenu = nullptr;
    qvMenu* objectDeleteMenu = nullptr;
    qvMenu* objectAppendMenu = nullptr;
    qvButton* objectTryButton = nullptr;
    char lastObjectPresetName[256] = {};
    PathName lastObjectPresetPath;
    qvMenu* cameraPresetMenu = nullptr;
    qvMenu* cameraRenameMenu = nullptr;
    qvMenu* cameraDeleteMenu = nullptr;
    qvMenu* cameraAppendMenu = nullptr;
    qvButton* cameraTryButton = nullptr;
    char lastCameraPresetName[256] = {};
    PathName lastCameraPresetPath;
    qvButton* warpTargetButton = nullptr;
    qvMenu* fpsMenu = nullptr;
    qvCaption* startCaption = nullptr;
    qvEditField* startField = nullptr;
    qvCaption* durationCaption = nullptr;
    qvEditField* durationField = nullptr;
    qvPictureButton* firstFrameButton = nullptr;
    qvPictureButton* previousFrameButton = nullptr;
    qvPictureButton* playWorkAreaButton = nullptr;
    qvPictureButton* playStopButton = nullptr;
    qvPictureButton* nextFrameButton = nullptr;
    qvPictureButton* lastFrameButton = nullptr;
    qvPictureButton* loopButton = nullptr;
    qvPictureButton* loopPauseButton = nullptr;
    qvPictureButton* motionPathButton = nullptr;
    VividMultiTrackControl* trackArea = nullptr;
    uint32_t spaceHeldSince = 0;
    bool playsWorkRange_ = false;
    bool pausing = false;
    uint32_t startTick = 0;
    int startFrame = 0;
    int rangeStart = 0;
    int rangeEnd = 0;
    int lastShownFrame = 0;
    UINT_PTR timerResult = 0;
    GrowArray<int> objectTryOrder;
    int objectTryPosition = 0;
    GrowArray<int> cameraTryOrder;
    int cameraTryPosition = 0;
    bool playAfterIdle = false;
    // The program's playing flag, kept by the one panel.
    bool& playing_;
};

// The Animation Timeline panel when it exists, or null. The application
// finds it through its frame manager and installs the finder at start-up;
// until then, and in tests that install none, there is no panel.
VividAnimTimelinePanel* animTimelinePanel();
void setAnimTimelinePanelFinder(VividAnimTimelinePanel* (*finder)());
// The frame manager's panel of a slot, for the panels the timeline
// refreshes and calls; the application installs it, tests may.
qvWindow* timelinePanelOfSlot(int slot);
void setTimelinePanelSlotFinder(qvWindow* (*finder)(int slot));
