// The flag object over a 300-frame scene at 30 fps: one re-simulation (the frame records of
// every frame and the pre-roll), then every frame shown in turn (the cloth stepped to the
// frame and copied into the flag's mesh). Prints milliseconds of thread CPU time; the goals
// are the re-simulation under 100 ms and a frame change under 1 ms on one core.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "scene/model/scene_x.h"
#include "simulation/flag_cluster.h"
#include "simulation/flag_unit_manager.h"

namespace {

double nowMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// A timeline of frames 0 to 300 whose one row holds the flag; posing leaves the flag where it
// is (the track's own cost belongs to the frame evaluation's benchmark).
class BenchHost : public FlagSimulationHost {
public:
    bool findRow(SceneMember*, int* row) override {
        *row = 0;
        return true;
    }
    int frameStart() override { return 0; }
    int frameEnd() override { return 300; }
    double currentFrame() override { return 0.0; }
    VividFlagUnitManager* flagUnitManager() override { return &manager; }
    VividFlagUnitManager manager;
};

}  // namespace

int main() {
    BenchHost host;
    setFlagSimulationHost(&host);
    SceneX scene;
    auto* flag = new FlagCluster(&scene, "Flag", nullptr);
    flag->updateGeometry(DetailLevel::Preview);  // members and cloth

    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        flag->addChangeFlags(kFlagResimulate);
        double start = nowMs();
        flag->updateGeometry(DetailLevel::Preview);
        best = std::min(best, nowMs() - start);
    }
    std::printf("cores %ld\n", sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("re-simulation, 300 frames + %d pre-roll: %.2f ms (best of 5; goal < 100)\n",
                flag->unit().preRollFrames, best);

    double total = 0, worst = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass steps the cloth; the second finds every frame in its cache or steps on.
        total = 0;
        worst = 0;
        for (int f = 0; f < 300; ++f) {
            double start = nowMs();
            flag->simulateSpringSystem(f, true);
            flag->updateGeometry(DetailLevel::Preview);
            double t = nowMs() - start;
            total += t;
            worst = std::max(worst, t);
        }
        std::printf("frame change, pass %d: %.3f ms mean, %.3f ms worst (goal < 1)\n", pass + 1,
                    total / 300, worst);
    }
    setFlagSimulationHost(nullptr);
    return 0;
}
