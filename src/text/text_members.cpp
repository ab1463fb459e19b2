#include "text/text_members.h"

#include "scene/member_factory.h"
#include "scene/scene_x.h"
#include "text/profile_t.h"
#include "text/text_block.h"

namespace {

SceneMember* createTextBlock(SceneX& scene, const char* name) {
    return new TextBlock(&scene, name);
}

SceneMember* createProfileT(SceneX& scene, const char* name) {
    return new ProfileT(&scene, name);
}

}  // namespace

void registerTextMembers() {
    registerMemberClass({"TextBlock", "text_block", false, createTextBlock});
    registerMemberClass({"ProfileT", "profile", true, createProfileT});
}
