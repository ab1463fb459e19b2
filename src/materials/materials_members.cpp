#include "materials/materials_members.h"

#include "materials/image_file.h"
#include "materials/image_map.h"
#include "materials/material.h"
#include "scene/member_factory.h"
#include "scene/scene_x.h"

namespace {

SceneMember* createMaterial(SceneX& scene, const char* name) {
    return new MaterialX(&scene, name);
}

SceneMember* createImageMap(SceneX& scene, const char* name) {
    return new ImageMap(&scene, name);
}

SceneMember* createImageFile(SceneX& scene, const char* name) {
    return new ImageFile(&scene, name);
}

}  // namespace

void registerMaterialsMembers() {
    registerMemberClass({"MaterialX", "material", true, createMaterial});
    registerMemberClass({"ImageMap", "imagemap", false, createImageMap});
    registerMemberClass({"ImageFile", "imagefile", false, createImageFile});
}
