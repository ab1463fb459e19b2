// Applying a loaded scene: 200 animated characters on 10 object tracks of 4
// segments each (pose, transition, pose, pose), brought into shape through
// the order the scene manager uses (set mode, groups to set tracks, element
// groups, track nodes, rows dropped, tracks rebuilt, rows built), with a
// stand-in timeline. Prints milliseconds per applied scene (thread CPU
// time); the goal is under 250 ms on one core.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "animation/animation_members.h"
#include "animation/fake_timeline.h"
#include "animation/model/anim_transition.h"
#include "extrusion/extrusion_members.h"
#include "materials/materials_members.h"
#include "render/render_members.h"
#include "text/text_members.h"

namespace {

double cpuMillis() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

constexpr int kTracks = 10;
constexpr int kPerTrack = 20;

// Tracks as a project file brings them: no nodes, no rows.
void fillScene(SceneX& scene) {
    for (int t = 0; t < kTracks; ++t) {
        auto* track =
            new AnimTrack(&scene, ("Chars" + std::to_string(t)).c_str(), AnimTrackType::Object);
        GrowArray<SceneMember*> members;
        for (int c = 0; c < kPerTrack; ++c) {
            auto* o =
                new ObjectP(&scene, ("c" + std::to_string(t) + "_" + std::to_string(c)).c_str());
            o->transform().setOrigin(Vector3D(c * 1.0, t * 1.0, 0.0));
            members.append(o);
        }
        track->setAssociatedObjects(members);
        const int kinds[4] = {0, 1, 0, 0};
        for (int s = 0; s < 4; ++s) {
            AnimTrackSegment* seg = kinds[s] == 0
                                        ? static_cast<AnimTrackSegment*>(track->appendPose())
                                        : track->appendTransition();
            seg->setFrames(s * 10, 10);
            if (kinds[s] == 0)
                for (SceneMember* m : members) {
                    AnimElementCache* record = seg->addElementCache();
                    record->setElement(m);
                    record->setStart(static_cast<ObjectP*>(m)->transform());
                }
        }
    }
}

}  // namespace

int main() {
    registerExtrusionMembers();
    registerTextMembers();
    registerMaterialsMembers();
    registerRenderMembers();
    registerAnimationMembers();

    constexpr int kRuns = 5;
    double best = 1e30;
    double total = 0;
    int rows = 0;
    double steps[4] = {0, 0, 0, 0};
    for (int run = 0; run < kRuns; ++run) {
        SceneX scene;
        fillScene(scene);
        FakeTrackHost host(&scene);
        VividTrackManager manager(&host);
        FakeTimeline timeline(scene);
        timeline.clearTrackRows(false);
        manager.timeline = &timeline;
        const double start = cpuMillis();
        double mark = start;
        auto step = [&](int i) {
            const double now = cpuMillis();
            steps[i] += now - mark;
            mark = now;
        };
        manager.enterSetMode(true, &scene);
        manager.convertGroupsToSetTracks();
        manager.convertAnimationGroups();
        step(0);
        manager.repairTrackNodes();
        step(1);
        manager.removeAllTracksKeepingSelection(false);
        manager.refreshTracks(static_cast<TimelineRowControl*>(nullptr));
        step(2);
        manager.removeAllTracks(false);
        manager.buildRowsFromScene();
        step(3);
        const double ms = cpuMillis() - start;
        best = std::min(best, ms);
        total += ms;
        rows = timeline.rowCount();
        manager.timeline = nullptr;
    }
    std::printf(
        "applying a loaded scene, 200 characters on 10 tracks of 4 segments (%d rows): "
        "%.1f ms best, %.1f ms mean of %d; goal under 250 ms\n",
        rows, best, total / kRuns, kRuns);
    std::printf("  per run: groups %.1f ms, track nodes %.1f ms, rebuild %.1f ms, rows %.1f ms\n",
                steps[0] / kRuns, steps[1] / kRuns, steps[2] / kRuns, steps[3] / kRuns);
    return 0;
}
