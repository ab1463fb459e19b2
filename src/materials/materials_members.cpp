/*
 * Registers three member classes with the scene's member factory, each through copyableMemberClass
 * with a class name, a lower-case type name, a flag set only for the material, and a creation
 * function that allocates the member with new in the given scene under the given name.
 */
#include "materials/materials_members.h"

#include "materials/image_file.h"
#include "materials/image_map.h"
#include "materials/material.h"
#include "scene/model/member_factory.h"
#include "scene/model/scene_x.h"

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
    registerMemberClass(
        copyableMemberClass<MaterialX>("MaterialX", "material", true, createMaterial));
    registerMemberClass(
        copyableMemberClass<ImageMap>("ImageMap", "imagemap", false, createImageMap));
    registerMemberClass(
        copyableMemberClass<ImageFile>("ImageFile", "imagefile", false, createImageFile));
}
