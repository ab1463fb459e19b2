#include "render/render_members.h"

#include "render/camera.h"
#include "render/light.h"
#include "scene/member_factory.h"
#include "scene/scene_x.h"

namespace {

SceneMember* createCamera(SceneX& scene, const char* name) {
    return new CameraX(&scene, name);
}

SceneMember* createLight(SceneX& scene, const char* name) {
    return new LightX(&scene, name);
}

}  // namespace

void registerRenderMembers() {
    registerMemberClass({"CameraX", "camera", false, createCamera});
    registerMemberClass({"LightX", "light", false, createLight});
}
