#include "document/camera_manager.h"

#include "document/scene_manager.h"
#include "render/camera.h"
#include "scene/container/scene_x.h"
#include "services/default_scene.h"

Camera* VividCameraManager::currentCamera() const {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr || scene->cameraCount() == 0) return nullptr;
    return dynamic_cast<Camera*>(scene->cameraAt(0));
}

void VividCameraManager::setStandardView(int n, int frameVisible, int width, int height) {
    ::setStandardView(currentCamera(), n, frameVisible != 0, width, height, false);
}
