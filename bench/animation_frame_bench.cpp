// Putting an animated scene at a frame: 200 characters on one object track
// (two poses), two warp tracks after it and a flag cloth stepped by its
// object, evaluated frame after frame over 300 frames. Prints milliseconds
// per frame (thread CPU time); the goal is under 5 ms on one core.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "animation/animation_members.h"
#include "animation/model/anim_pose.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "extrusion/extrusion_members.h"
#include "materials/materials_members.h"
#include "render/render_members.h"
#include "render/render_settings.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "scene/model/spring_lattice.h"
#include "scene/model/warp_instance.h"
#include "simulation/flag_cloth.h"
#include "simulation/flag_unit_manager.h"
#include "text/text_members.h"

namespace {

// Reads the calling thread's CPU clock, so time the thread spends waiting does not count; seconds
// times 1000 plus nanoseconds times 1e-6 gives milliseconds.
double cpuMillis() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// A flag cloth stepped to the frame whenever its object is simulated.
class ClothLattice : public SpringLattice {
public:
    // Builds the cloth from the flag unit's nu by nv grid and its lock settings, then resets its
    // state and places its particles by the unit's transform and nudge.
    explicit ClothLattice(FlagUnit& unit) : cloth_(unit) {
        pinFlagParticles(cloth_, unit.nu, unit.nv, unit.lockEdge, unit.lockPoints);
        cloth_.resetState();
        cloth_.placeParticles(unit.transform.matrix(), unit.flagNudge);
    }
    // The two further frame arguments are ignored; the cloth is stepped straight to the frame
    // asked for.
    void simulateToFrame(int frame, int, int) override {
        cloth_.simulateToFrame(frame, false, true);
    }

private:
    qvFlag cloth_;
};

// Gives the track manager its scene, render settings and flag unit manager; settings and flags are
// public so that main can register the flag unit on host.flags.
class BenchHost : public TrackManagerHost {
public:
    explicit BenchHost(SceneX* scene) : scene_(scene) {}
    SceneX* currentScene() override { return scene_; }
    RenderSettings* rendererSettings() override { return &settings; }
    VividFlagUnitManager* flagUnitManager() override { return &flags; }
    RenderSettings settings;
    VividFlagUnitManager flags;

private:
    SceneX* scene_;
};

// Each warp track drives its own new null object, named after the track with " node" appended,
// through a single pose whose warp instance carries the given style.
AnimTrack* warpTrack(SceneX& scene, const char* name, int style) {
    auto* w = new AnimTrack(&scene, name, AnimTrackType::Warp);
    auto* node = new ObjectP(&scene, (std::string(name) + " node").c_str());
    node->setPrimitiveType(kPrimitiveNull);
    w->setTrackNodeByName(node->name());
    AnimPose* pose = w->appendPose();
    pose->setFrames(0, 300);
    WarpInstance inst;
    inst.style = style;
    pose->setWarpInstance(&inst);
    return w;
}

}  // namespace

int main() {
    registerExtrusionMembers();
    registerTextMembers();
    registerMaterialsMembers();
    registerRenderMembers();
    registerAnimationMembers();

    // The track manager reaches this scene only through the host, so the scene and the host must
    // outlive the manager.
    SceneX scene("bench");
    BenchHost host(&scene);
    VividTrackManager manager(&host);

    auto* text = new ObjectP(&scene, "Text");
    text->setPrimitiveType(kPrimitiveNull);
    auto* track = new AnimTrack(&scene, "Text_AnimTrack", AnimTrackType::Object);
    track->setTrackNodeByName("Text");
    // The two poses follow one another, frames (0, 150) then (150, 150).
    AnimPose* first = track->appendPose();
    first->setFrames(0, 150);
    AnimPose* second = track->appendPose();
    second->setFrames(150, 150);
    GrowArray<SceneMember*> characters;
    // The 200 cubes sit on a grid 40 wide: x is (i % 40) * 12 and y is (i / 40) * -20, so
    // character 85 lands at x 60, y -40.
    for (int i = 0; i < 200; ++i) {
        auto* c = new ObjectP(&scene, ("char " + std::to_string(i)).c_str());
        c->setPrimitiveType(kPrimitiveCube);
        c->setParentByName("Text");
        c->transform().setTranslate({(i % 40) * 12.0, (i / 40) * -20.0, 0});
        // Every character gets an element cache in both poses, parented to Text; the second pose's
        // start is the first's moved by (0, 50, -30).
        for (AnimPose* pose : {first, second}) {
            AnimElementCache* record = pose->addElementCache();
            record->setElement(c);
            record->setParent(text);
            Transform at = c->transform();
            if (pose == second) at.setTranslate(at.translate() + Vector3D(0, 50, -30));
            record->setStart(at);
        }
        characters.append(c);
    }
    track->setAssociatedObjects(characters);
    warpTrack(scene, "Bend", kWarpBendFromCenter);
    warpTrack(scene, "Twist", kWarpTwistFromCenter);

    // The lattice is built from the unit before the wind is filled in; the unit then gets 300
    // entries of speed 11 along -Z, one for each frame the passes evaluate.
    FlagUnit unit;
    auto* flag = new ObjectP(&scene, "Flag");
    flag->setSpringLattice(std::make_shared<ClothLattice>(unit));
    for (int f = 0; f < 300; ++f) {
        unit.frameWindSpeeds.append(11.0);
        unit.frameWindDirections.append(Vector3D(0, 0, -1));
    }
    host.flags.setFlag(&unit, nullptr);

    // The first pass steps the cloth frame by frame and fills its cache.
    double stepStart = cpuMillis();
    for (int f = 0; f < 300; ++f) manager.setCurrentFrame(f, true, 0, true);
    const double stepping = (cpuMillis() - stepStart) / 300;
    std::vector<double> times;
    // Three further passes run over the same 300 frames, and only the fastest of them is reported.
    for (int round = 0; round < 3; ++round) {
        double start = cpuMillis();
        for (int f = 0; f < 300; ++f) manager.setCurrentFrame(f, true, 0, true);
        times.push_back((cpuMillis() - start) / 300);
    }
    std::printf(
        "frame evaluation, 200 characters, 2 warps, 1 flag: %.3f ms per frame "
        "(best of 3 passes over 300 frames, one core; goal 5 ms)\n",
        *std::min_element(times.begin(), times.end()));
    std::printf("  first pass, stepping the cloth: %.3f ms per frame\n", stepping);

    // A chain of five tracks whose poses alternate between two parents:
    // rebuilding the first parent's track rebuilds the whole chain.
    SceneX chainScene("chain");
    BenchHost chainHost(&chainScene);
    VividTrackManager chain(&chainHost);
    // Makes an object and an object track tied to that object alone; the caller adds the track's
    // poses.
    auto parentedTrack = [&](const char* name, const char* objectName) {
        auto* o = new ObjectP(&chainScene, objectName);
        auto* t = new AnimTrack(&chainScene, name, AnimTrackType::Object);
        GrowArray<SceneMember*> held;
        held.append(o);
        t->setAssociatedObjects(held);
        return t;
    };
    // The parents A and B each get one pose of frames (0, 300) whose element cache holds their own
    // object.
    AnimTrack* parentA = parentedTrack("A", "a");
    parentA->appendPose()->setFrames(0, 300);
    parentA->segment(0)->addElementCache()->setElement(chainScene.findObject("a"));
    AnimTrack* parentB = parentedTrack("B", "b");
    parentB->appendPose()->setFrames(0, 300);
    parentB->segment(0)->addElementCache()->setElement(chainScene.findObject("b"));
    const char* previous = "a";
    // Each link's 10 poses of 30 frames start at 0, 30 up to 270; even poses are parented to the
    // previous link (link 0 to a) and odd ones to b, so a rebuild of A reaches all five links.
    for (int k = 0; k < 5; ++k) {
        std::string object = "link " + std::to_string(k);
        AnimTrack* t = parentedTrack(("L" + std::to_string(k)).c_str(), object.c_str());
        for (int i = 0; i < 10; ++i) {
            AnimPose* pose = t->appendPose();
            pose->setFrames(i * 30, 30);
            pose->addElementCache()->setElement(chainScene.findObject(object.c_str()));
            NameHandle parent(&chainScene.nameTable(), i % 2 == 0 ? previous : "b");
            Matrix4x4 unset;
            unset[0] = 0.0;
            pose->setParentNode(&parent, unset, false);
        }
        // The name is taken from the scene's object, because the string object is destroyed at the
        // end of this iteration while the next link still needs its parent's name.
        previous = chainScene.findObject(object.c_str())->name();
    }
    // Rebuilds A's track five times and keeps the shortest time, so a single slow round does not
    // set the figure.
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        double start = cpuMillis();
        chain.rebuildTrack(parentA, -1);
        best = std::min(best, cpuMillis() - start);
    }
    std::printf(
        "rebuild of a chain of 5 parented tracks (10 poses each, two parents): %.3f ms "
        "(best of 5; goal 20 ms)\n",
        best);
    (void)parentB;
    return 0;
}
