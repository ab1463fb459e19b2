// VividCameraManager: the named camera views of the current scene. The
// application owns one for the life of the program.
#pragma once

class Camera;
class VividSceneManager;

class VividCameraManager {
public:
    // scenes: the application's scene manager (not owned).
    explicit VividCameraManager(VividSceneManager* scenes) : scenes_(scenes) {}
    VividCameraManager(const VividCameraManager&) = delete;
    VividCameraManager& operator=(const VividCameraManager&) = delete;

    // The first camera of the current scene, or null.
    Camera* currentCamera() const;
    // Puts the current camera in standard view n (0 front ... 10).
    void setStandardView(int n, int frameVisible, int width, int height);

private:
    VividSceneManager* scenes_;
};
