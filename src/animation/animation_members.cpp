/*
 * Registers the time base and object tracks with the member factory, after the simulation classes.
 * The time base is given its own assign routine and an empty second name, while tracks go through
 * copyableMemberClass.
 */
#include "animation/animation_members.h"

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "scene/model/member_factory.h"
#include "scene/model/scene_x.h"
#include "simulation/flag_cluster.h"

namespace {

SceneMember* createTimeBase(SceneX& scene, const char* name) {
    return new AnimGlobals(&scene, name);
}

SceneMember* createTrack(SceneX& scene, const char* name) {
    // Every track made by the factory is an object track.
    return new AnimTrack(&scene, name, AnimTrackType::Object);
}

}  // namespace

void registerAnimationMembers() {
    registerSimulationMembers();
    MemberClass timeBase{"AnimGlobals", "", false, createTimeBase};
    timeBase.assign = assignMember<AnimGlobals>;
    registerMemberClass(timeBase);
    registerMemberClass(
        copyableMemberClass<AnimTrack>("AnimTrack", "anim_track", false, createTrack));
}
