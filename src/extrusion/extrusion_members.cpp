/*
 * Registers with the member factory the five copyable member classes of the extrusion code, each
 * paired with a creator that builds a new member of that class in the given scene under the given
 * name. The object and style classes pass false as the third argument and the three profile
 * classes pass true, and the profile classes all share the second name "profile".
 */
#include "extrusion/extrusion_members.h"

#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/library_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "scene/model/member_factory.h"
#include "scene/model/scene_x.h"

namespace {

SceneMember* createObjectX(SceneX& scene, const char* name) {
    return new ObjectX(&scene, name);
}

SceneMember* createStyle(SceneX& scene, const char* name) {
    // Every style made by the factory starts with all four parts set: front, back, perimeter and
    // hole.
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
    registerMemberClass(copyableMemberClass<ObjectX>("ObjectX", "object", false, createObjectX));
    registerMemberClass(
        copyableMemberClass<ObjectXStyle>("ObjectXStyle", "objectstyle", false, createStyle));
    registerMemberClass(copyableMemberClass<ProfileI>("ProfileI", "profile", true, createProfileI));
    registerMemberClass(copyableMemberClass<ProfileM>("ProfileM", "profile", true, createProfileM));
    registerMemberClass(copyableMemberClass<ProfileL>("ProfileL", "profile", true, createProfileL));
}
