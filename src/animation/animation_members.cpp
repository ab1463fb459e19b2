#include "animation/animation_members.h"

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "scene/member_factory.h"
#include "scene/scene_x.h"

namespace {

SceneMember* createTimeBase(SceneX& scene, const char* name) {
    return new AnimGlobals(&scene, name);
}

SceneMember* createTrack(SceneX& scene, const char* name) {
    return new AnimTrack(&scene, name, AnimTrackType::Object);
}

}  // namespace

void registerAnimationMembers() {
    registerMemberClass({"AnimGlobals", "", false, createTimeBase});
    registerMemberClass({"AnimTrack", "anim_track", false, createTrack});
}
