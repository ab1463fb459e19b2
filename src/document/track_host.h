// DocumentTrackHost: the track manager's services as the document managers
// give them: the scene manager's current scene and keep-camera-view flag,
// the object manager's selection commands and the flag unit manager. The
// panels it refreshes are the Win32 world's: the application derives from
// it and adds them.
#pragma once

#include "animation/track_manager/track_manager_host.h"

class RenderSettings;
class VividFlagUnitManager;
class VividObjectManager;
class VividSceneManager;

class DocumentTrackHost : public TrackManagerHost {
public:
    // Every manager is borrowed and may be null.
    DocumentTrackHost(VividSceneManager* scenes, VividObjectManager* objects,
                      VividFlagUnitManager* flags)
        : scenes_(scenes), objects_(objects), flags_(flags) {}

    SceneX* currentScene() override;
    bool keepCameraView() override;
    void setKeepCameraView(bool keep) override;
    void enterCameraState(Camera* camera) override;
    void storeInnerCameraState(Camera* camera) override;
    void applyInnerCameraState(Camera* camera) override;
    RenderSettings* rendererSettings() override { return renderer; }
    VividFlagUnitManager* flagUnitManager() override { return flags_; }
    void clearObjectSelection() override;
    bool selectObjectByName(const char* name, bool add) override;
    void deleteSelectedObjects() override;
    void refreshObjectSelection() override;

    // The scene renderer's settings, once the renderer exists (not owned).
    RenderSettings* renderer = nullptr;

private:
    VividSceneManager* scenes_;
    VividObjectManager* objects_;
    VividFlagUnitManager* flags_;
};
