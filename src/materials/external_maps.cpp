#include "materials/external_maps.h"

#include <string>

#include "materials/image_file.h"
#include "materials/image_map.h"
#include "scene/model/scene_x.h"

ImageMap* findOrCreateExternalMap(SceneX& scene, const char* text) {
    if (text == nullptr) return nullptr;
    std::string name = std::string("|ExtMap") + text;
    NameEntry* entry = scene.nameTable().find(name.c_str());
    SceneMember* held = entry != nullptr ? static_cast<SceneMember*>(entry->value) : nullptr;
    if (held != nullptr)
        return held->storedType() == MemberType::ImageMap ? static_cast<ImageMap*>(held) : nullptr;
    // An image file whose path is the name is taken as it is; else one is
    // made under a free name.
    SceneMember* file = nullptr;
    for (int i = 0; i < scene.imageFileCount() && file == nullptr; ++i)
        if (static_cast<ImageFile*>(scene.imageFileAt(i))->path() == name)
            file = scene.imageFileAt(i);
    if (file == nullptr) {
        std::string fileName = "imagefile";
        scene.makeUniqueName(fileName);
        auto* made = new ImageFile(&scene, fileName.c_str());
        made->setPath(name.c_str());
        file = made;
    }
    auto* map = new ImageMap(&scene, name.c_str());
    map->relinkImageFileByName(file->name());
    return map;
}

ImageMap* findOrCreateExternalMap(SceneX& scene, int number) {
    return findOrCreateExternalMap(scene, std::to_string(number).c_str());
}
