#include "document/object_manager.h"

#include "document/scene_manager.h"
#include "scene/container/scene_x.h"
#include "scene/objects/object.h"

int VividObjectManager::selectedObjectCount() const {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return 0;
    int count = 0;
    for (int i = 0; i < scene->selectionCount(); ++i) {
        SceneMember* member = scene->selectedAt(i);
        count += member != nullptr && member->memberType() == MemberType::Object;
    }
    return count;
}

Object* VividObjectManager::currentObject() const {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return nullptr;
    for (int i = 0; i < scene->selectionCount(); ++i) {
        SceneMember* member = scene->selectedAt(i);
        if (member != nullptr && member->memberType() == MemberType::Object) {
            return static_cast<Object*>(member);
        }
    }
    return nullptr;
}

void VividObjectManager::clearSelection() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene != nullptr) scene->clearSelection(true);
}
