/*
 * Forwards the track manager's host calls to the borrowed scene and object managers. When the
 * manager a call needs is null, the call does nothing or answers null or false. Selecting by name
 * goes through the current scene; clearing and refreshing the selection go through the object
 * manager.
 */
#include "document/track_host.h"

#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"

SceneX* DocumentTrackHost::currentScene() {
    return scenes_ != nullptr ? scenes_->currentScene() : nullptr;
}

bool DocumentTrackHost::keepCameraView() {
    return scenes_ != nullptr && scenes_->keepCameraView;
}

void DocumentTrackHost::setKeepCameraView(bool keep) {
    if (scenes_ != nullptr) scenes_->keepCameraView = keep;
}

void DocumentTrackHost::enterCameraState(Camera* camera) {
    if (scenes_ != nullptr) scenes_->enterCameraState(camera);
}

void DocumentTrackHost::storeInnerCameraState(Camera* camera) {
    if (scenes_ != nullptr) scenes_->storeInnerCameraState(camera);
}

void DocumentTrackHost::applyInnerCameraState(Camera* camera) {
    if (scenes_ != nullptr) scenes_->applyInnerCameraState(camera);
}

void DocumentTrackHost::clearObjectSelection() {
    if (objects_ != nullptr) objects_->clearSelection();
}

// False when there is no current scene, no name, or no object of that name. With add set the
// object joins the selection; otherwise it replaces the selection.
bool DocumentTrackHost::selectObjectByName(const char* name, bool add) {
    SceneX* scene = currentScene();
    Object* object = scene != nullptr && name != nullptr ? scene->findObject(name) : nullptr;
    if (object == nullptr) return false;
    if (add)
        scene->addToSelection(object, 0, true, true);
    else
        scene->select(object, 0);
    return true;
}

void DocumentTrackHost::deleteSelectedObjects() {
    if (SceneX* scene = currentScene()) scene->deleteSelection(false);
}

void DocumentTrackHost::refreshObjectSelection() {
    if (objects_ != nullptr) objects_->refreshSelection(false);
}
