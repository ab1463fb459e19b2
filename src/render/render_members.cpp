/*
 * Registers the camera and light member classes with the scene's member factory. Each gets a class
 * name, a type keyword and a creator that allocates a new member bound to the given scene.
 */
#include "render/render_members.h"

#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "scene/model/member_factory.h"
#include "scene/model/scene_x.h"

namespace {

SceneMember* createCamera(SceneX& scene, const char* name) {
    return new CameraX(&scene, name);
}

SceneMember* createLight(SceneX& scene, const char* name) {
    return new LightX(&scene, name);
}

}  // namespace

void registerRenderMembers() {
    registerMemberClass(copyableMemberClass<CameraX>("CameraX", "camera", false, createCamera));
    registerMemberClass(copyableMemberClass<LightX>("LightX", "light", false, createLight));
}
