// What the renderer benchmarks share: the member classes of a scene, the
// thread counts measured and a clock.
#pragma once

#include <omp.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "animation/animation_members.h"
#include "extrusion/extrusion_members.h"
#include "materials/materials_members.h"
#include "render/render_members.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "text/text_members.h"

inline void registerBenchMemberClasses() {
    registerExtrusionMembers();
    registerTextMembers();
    registerMaterialsMembers();
    registerRenderMembers();
    registerAnimationMembers();
}

// The frame benchmarks' ground: an 800 x 600 quad 20 units below the glyphs.
inline void addGround(SceneX& scene) {
    PackedObjDB mesh;
    const double c[4][2] = {{-400, -300}, {400, -300}, {400, 300}, {-400, 300}};
    for (auto& p : c) mesh.appendVertex(float(p[0]), -20.0f, float(p[1]), 0, 0, 0, 1, 0);
    const int face[4] = {0, 3, 2, 1};
    mesh.addFace(4, face, 0, 0, -1);
    new ObjectP(&scene, "ground", mesh);
}

// 1, 2, 4 and all processors.
inline std::vector<int> benchThreadCounts() {
    const int all = omp_get_num_procs();
    std::vector<int> counts = {1, 2, 4};
    if (all != 1 && all != 2 && all != 4) counts.push_back(all);
    return counts;
}

inline double secondsSince(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The peak resident memory of the process so far (VmHWM), in KB; -1 when unknown.
inline long peakMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
