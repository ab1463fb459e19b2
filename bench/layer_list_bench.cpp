// A layer list of 1000 object rows on 10 track rows: the rebuild (clear and
// one addRow a track), the placing of every row (positionRows), and one
// wheel step with its repaint. Prints milliseconds for each. A Win32-world
// program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/layer_list_bench.exe [OBJECTS_PER_TRACK]
// (100 objects a track, 1000 object rows, by default; a smaller number
// measures a smaller list).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "animation/member_classes.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "toolkit/window.h"
#include "ui/controls/layer_list.h"
#include "win32_bench_support.h"

namespace {

constexpr int kTracks = 10;
constexpr int kRounds = 2;
constexpr int kWheelSteps = 40;

}  // namespace

int main(int argc, char** argv) {
    const int kObjectsPerTrack = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    registerMemberClasses();
    SceneX scene;
    defaultSceneHooks().setCurrentScene(&scene);
    std::vector<ObjectP*> nodes;
    std::vector<GrowArray<SceneMember*>> members(kTracks, GrowArray<SceneMember*>{0, 10});
    for (int t = 0; t < kTracks; ++t) {
        ObjectP* node = createNullPrimitive(&scene, ("Track" + std::to_string(t)).c_str(), 0);
        nodes.push_back(node);
        for (int k = 0; k < kObjectsPerTrack; ++k) {
            const std::string name = "T" + std::to_string(t) + "_Object" + std::to_string(k);
            ObjectP* object = createNullPrimitive(&scene, name.c_str(), 0);
            object->setParent(node->nameHandle());
            members[t].append(object);
        }
    }

    qvWindow top(qvRect(0, 0, 400, 800), nullptr, "Layer list", true, true, false, false);
    top.create();
    top.setClientSize(400, 800);
    top.show();
    VividLayerList list(qvRect(0, 0, 400, 800), &top, 3, kLayerObjectRow, true);
    list.show();
    SetForegroundWindow(top.getHwnd());
    drain();

    std::vector<double> rebuilds, placings, wheels;
    for (int round = 0; round < kRounds; ++round) {
        double start = nowMs();
        list.clear();
        for (int t = 0; t < kTracks; ++t)
            list.addRow(nodes[t], members[t], true, false, true, true, kLayerObjectRow);
        rebuilds.push_back(nowMs() - start);
        start = nowMs();
        list.positionRows();
        placings.push_back(nowMs() - start);
        drain();
    }
    for (int i = 0; i < kWheelSteps; ++i) {
        const int paints = list.paintCount();
        const double start = nowMs();
        list.onMouseWheel(0.0f, i < kWheelSteps / 2 ? 1.0f : -1.0f);
        list.invalidate();
        if (!runUntil([&] { return list.paintCount() > paints; })) break;
        wheels.push_back(nowMs() - start);
    }
    std::printf("Layer list, %d object rows on %d track rows, %d rows shown\n",
                kTracks * kObjectsPerTrack, kTracks, list.layerCount(true));
    reportTimes("rebuild (clear and addRow per track)", rebuilds);
    reportTimes("positionRows", placings);
    reportTimes("wheel step to painted list", wheels);
    list.clear();
    defaultSceneHooks().setCurrentScene(nullptr);
    return 0;
}
