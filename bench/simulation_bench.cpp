// Simulation and deformation per frame: a 41 x 41 flag stepped for 300 frames, and a
// 100,000-vertex mesh warped by each style and by a stack of warps. Prints milliseconds per
// frame; the goal is the flag and a full warp stack within one frame at 60 fps on one core.
#include <omp.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "simulation/flag_unit_manager.h"
#include "simulation/warp_deformation.h"

namespace {

// The thread's own CPU time: on a shared machine the wall clock also counts the time other
// programs hold the core.
struct Clock {
    using time_point = double;
    static double now() {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
    }
};

double millisSince(double start) {
    return Clock::now() - start;
}

PackedObjDB gridMesh(int side) {
    PackedObjDB mesh;
    mesh.reserveVertices(side * side);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            PackedVertex v;
            v.px = static_cast<float>(-200.0 + 400.0 * i / (side - 1));
            v.py = static_cast<float>(-150.0 + 300.0 * j / (side - 1));
            v.pz = static_cast<float>(10.0 * std::sin(0.05 * (i + j)));
            mesh.appendVertex(v);
        }
    return mesh;
}

// The best of five frames of the warps applied to a fresh copy of the mesh, in milliseconds.
// Like an object that keeps its vertex-matrix array from frame to frame, the array is emptied,
// not freed, between frames.
double timeWarps(const std::vector<WarpInstance>& warps, const PackedObjDB& in) {
    WarpUnit unit;
    Matrix4x4 id;
    setIdentity(id);
    double best = 1e30;
    GrowArray<Matrix4x4> matrices(0, 10);
    for (int round = 0; round < 5; ++round) {
        PackedObjDB out(in);
        matrices.count = 0;
        auto start = Clock::now();
        for (const WarpInstance& w : warps)
            applyWarp(unit, w, out, in, matrices, id, id, id, Vector3D());
        best = std::min(best, millisSince(start));
    }
    return best;
}

WarpInstance warpOf(int style, int axis, double amount) {
    WarpInstance w;
    w.style = style;
    w.axis = axis;
    w.amount = amount;
    w.limits = 150;
    w.smoothing = 0.25;
    return w;
}

}  // namespace

// With the argument "turned", only the stack in turned frames runs, 50 times (for a
// profiler).
int main(int argc, char** argv) {
    omp_set_num_threads(1);
    if (argc > 1 && std::strcmp(argv[1], "turned") == 0) {
        PackedObjDB mesh = gridMesh(317);
        std::vector<WarpInstance> stack = {warpOf(kWarpBendFromCenter, kWarpAxisY, 30),
                                           warpOf(kWarpTwistFromCenter, kWarpAxisX, 20),
                                           warpOf(kWarpLinearWave, kWarpAxisZ, 10)};
        for (WarpInstance& w : stack) {
            w.center = Vector3D(20, -10, 5);
            w.direction = 15;
        }
        double best = 1e30;
        for (int run = 0; run < 10; ++run) best = std::min(best, timeWarps(stack, mesh));
        std::printf("the stack in turned frames: %.3f ms per frame (best of 50)\n", best);
        return 0;
    }
    std::printf("one thread, thread CPU time (the goal is per core)\n");

    FlagUnit unit;
    unit.nu = unit.nv = 41;
    VividFlagUnitManager manager;
    std::unique_ptr<qvFlag> flag(manager.buildFlag(&unit));
    flag->simulateToFrame(0, false, true);
    auto start = Clock::now();
    for (int f = 1; f <= 300; ++f) flag->simulateToFrame(f, false, true);
    double flagMs = millisSince(start) / 300;
    std::printf("flag 41 x 41, 300 frames: %.3f ms per frame\n", flagMs);

    PackedObjDB mesh = gridMesh(317);  // 100,489 vertices
    std::printf("mesh of %d vertices:\n", mesh.positionCount());
    for (int style = kWarpBendFromCenter; style <= kWarpAdventure; ++style) {
        WarpInstance w = warpOf(style, kWarpAxisZ, 40);
        std::printf("  %-18s %8.3f ms\n", warpStyleName(style), timeWarps({w}, mesh));
    }
    std::vector<WarpInstance> stack = {warpOf(kWarpBendFromCenter, kWarpAxisY, 30),
                                       warpOf(kWarpTwistFromCenter, kWarpAxisX, 20),
                                       warpOf(kWarpLinearWave, kWarpAxisZ, 10)};
    double stackMs = timeWarps(stack, mesh);
    std::printf("stack of bend, twist and wave: %.3f ms per frame\n", stackMs);
    std::printf("flag + stack: %.3f ms per frame (60 fps leaves 16.667 ms)\n", flagMs + stackMs);
    // The same stack in frames moved off the mesh's origin and turned, so every vertex pays
    // the frame products.
    for (WarpInstance& w : stack) {
        w.center = Vector3D(20, -10, 5);
        w.direction = 15;
    }
    double turnedMs = timeWarps(stack, mesh);
    std::printf("the stack in turned frames: %.3f ms per frame\n", turnedMs);
    return 0;
}
