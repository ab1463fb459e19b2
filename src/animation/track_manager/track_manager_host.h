// What the track manager needs of the rest of the application: the current
// scene, the scene manager's keep-camera-view flag, the scene renderer's
// settings, the flag unit manager, the object manager's selection commands
// and the panels it refreshes.
//
// The managers above the animation library and the Win32 world fill it in;
// the defaults answer as a program without a scene or panels would, and
// engine tests install a recording fake.
#pragma once

class Camera;
class RenderSettings;
class SceneMember;
class SceneX;
class VividFlagUnitManager;

// Panels of the frame manager that the track manager refreshes.
enum class AnimPanel : int {
    Preview3D = 1,
    AnimationTimeline = 2,
    AnimationControls = 3,
    ObjectControls = 4,
    ObjectDrawing = 14,
    ObjectList = 15,
};

class TrackManagerHost {
public:
    virtual ~TrackManagerHost() = default;

    // The scene the user works on; every operation of the manager needs one.
    virtual SceneX* currentScene() { return nullptr; }
    // The scene manager's flag that keeps the camera where the user put it.
    virtual bool keepCameraView() { return false; }
    virtual void setKeepCameraView(bool) {}
    // Hands a camera to the scene manager's camera state, which gives it
    // back the state stored for it once one was stored.
    virtual void enterCameraState(Camera*) {}
    // The scene manager keeps the camera's state, and puts it back.
    virtual void storeInnerCameraState(Camera*) {}
    virtual void applyInnerCameraState(Camera*) {}
    // The scene renderer's settings, or null without a renderer.
    virtual RenderSettings* rendererSettings() { return nullptr; }
    // The keeper of the flag simulated last, or null.
    virtual VividFlagUnitManager* flagUnitManager() { return nullptr; }

    // Lets a panel of the frame manager update its controls, when it exists.
    virtual void refreshPanel(AnimPanel) {}
    // The timeline panel moves its time display to the current frame.
    virtual void showTimelineFrame() {}
    // The Animation Timeline panel stops playing, when it exists.
    virtual void stopTimelinePlayback() {}
    // The timeline panel rebuilds its track menu.
    virtual void rebuildTimelineTrackMenu() {}
    // The frame of the timeline panel's time marker, and moving it.
    virtual int timelineMarkerFrame() { return 0; }
    virtual void setTimelineMarkerFrame(int) {}
    // Whether the Object List panel's layer list holds the member, and its
    // rebuild of the track layers (both only while the panel is open).
    virtual bool layerListContains(SceneMember*) { return false; }
    virtual void refreshTrackLayers() {}
    // Sends a command with two values to the Animation Timeline panel:
    // 10049 makes a pose at the current frame in the selected row, 10050 a
    // transition there. False when the panel does not exist.
    virtual bool sendTimelineCommand(int, int, int) { return false; }
    // Records one undo step for the scene's content.
    virtual void recordUndoContent() {}
    // Copies the scene's selection and pastes it through the frame
    // window's edit commands: the copies come with a new object track at
    // the end of the track list.
    virtual void copyAndPasteSelection() {}
    // Whether the Shift key is held.
    virtual bool isShiftDown() { return false; }
    // The preferences' current set index goes back to 0.
    virtual void resetCurrentSetIndex() {}
    // The preferences' current set index.
    virtual int currentSetIndex() { return 0; }

    // The object manager's selection commands.
    virtual void clearObjectSelection() {}
    // Selects the scene's object of that name (adding to the selection
    // with add); false when there is none.
    virtual bool selectObjectByName(const char*, bool) { return false; }
    // The object manager takes the scene's selection as its own.
    virtual void refreshObjectSelection() {}
    // The object manager's refresh after objects were made or edited.
    virtual void refreshAfterEdit() {}
    virtual void deleteSelectedObjects() {}
    virtual void setCurrentObject(SceneMember*) {}
};
