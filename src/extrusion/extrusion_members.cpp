#include "extrusion/extrusion_members.h"

#include "extrusion/object_x.h"
#include "extrusion/object_x_style.h"
#include "extrusion/profile.h"
#include "scene/member_factory.h"
#include "scene/scene_x.h"

namespace {

SceneMember* createObjectX(SceneX& scene, const char* name) {
    return new ObjectX(&scene, name);
}

SceneMember* createStyle(SceneX& scene, const char* name) {
    return new ObjectXStyle(
        &scene, name, kStylePartFront | kStylePartBack | kStylePartPerimeter | kStylePartHole);
}

SceneMember* createProfileI(SceneX& scene, const char* name) {
    return new ProfileI(&scene, name);
}

SceneMember* createProfileM(SceneX& scene, const char* name) {
    return new ProfileM(&scene, name);
}

SceneMember* createProfileL(SceneX& scene, const char* name) {
    return new ProfileL(&scene, name);
}

}  // namespace

void registerExtrusionMembers() {
    registerMemberClass({"ObjectX", "object", false, createObjectX});
    registerMemberClass({"ObjectXStyle", "objectstyle", false, createStyle});
    registerMemberClass({"ProfileI", "profile", true, createProfileI});
    registerMemberClass({"ProfileM", "profile", true, createProfileM});
    registerMemberClass({"ProfileL", "profile", true, createProfileL});
}
