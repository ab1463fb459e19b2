/*
 * Builds the start-up flag scene, making cameras and materials by class name through the member
 * factory.
 */
#include "animation/flag_scene.h"

#include "scene/model/member_factory.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"

namespace {

// Members of later libraries (cameras, materials) are made through the member factory.
void createMember(SceneX& scene, const char* className, const char* name) {
    // A class that is not registered, or one without a create function, is skipped without notice.
    MemberClass memberClass;
    if (findMemberClass(className, &memberClass) && memberClass.create)
        memberClass.create(scene, name);
}

}  // namespace

void prepareFlagScene(SceneX* scene) {
    if (scene == nullptr) return;
    if (scene->cameraCount() == 0) createMember(*scene, "CameraX", "dflt_cam");
    // Walks from the last index down so that indices not yet visited stay valid as members are
    // removed.
    for (int i = scene->objectCount() - 1; i >= 0; --i) deleteMember(scene->objectAt(i));
    for (const char* name : {"FlagMaterial", "FlagPoleMaterial"})
        if (scene->findMaterial(name) == nullptr) createMember(*scene, "MaterialX", name);
    for (int i = scene->lightCount() - 1; i >= 0; --i) deleteMember(scene->lightAt(i));
}
