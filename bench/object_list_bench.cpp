// The Object List over a scene of 200 objects on 20 tracks: rebuilding its
// rows from the tracks (names kept, objects ordered after the rows), and a
// scroll step of the row list to its paint. Prints milliseconds per rebuild
// and per scroll step. A Win32-world program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/object_list_bench.exe
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/member_classes.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "toolkit/window.h"
#include "ui/controls/layer_list.h"
#include "ui/panels/object_list_panel.h"
#include "ui/views/scene_view.h"
#include "view_bench_scene.h"
#include "win32_bench_support.h"

namespace {

constexpr int kTracks = 20;
constexpr int kObjectsPerTrack = 10;
constexpr int kRebuilds = 40;
constexpr int kScrollSteps = 60;

}  // namespace

int main() {
    registerMemberClasses();
    if (loadBuiltinScene() < -1) return 1;
    ViewBenchScene bench;
    SceneX& scene = bench.scene();
    for (int t = 0; t < kTracks; ++t) {
        const std::string node = "Group" + std::to_string(t);
        createNullPrimitive(&scene, node.c_str(), 0);
        auto* track = new AnimTrack(&scene, (node + "_AnimTrack").c_str(), AnimTrackType::Object);
        track->setTrackNodeByName(node.c_str());
        GrowArray<SceneMember*> held{0, 10};
        for (int k = 0; k < kObjectsPerTrack; ++k) {
            const std::string name = node + "_Part" + std::to_string(k);
            held.append(createNullPrimitive(&scene, name.c_str(), 1));
        }
        track->addObjects(held, nullptr, false);
    }

    qvWindow top(qvRect(0, 0, 400, 800), nullptr, "Object List", true, true, false, false);
    top.create();
    top.setClientSize(400, 800);
    top.show();
    auto panel = std::make_unique<VividObjectListPanel>(qvRect(0, 0, 400, 800), &top);
    panel->show();
    SetForegroundWindow(top.getHwnd());
    panel->updateControls(2);
    drain();

    std::vector<double> rebuilds;
    for (int i = 0; i < kRebuilds; ++i) {
        const double start = nowMs();
        panel->refreshTrackLayers();
        rebuilds.push_back(nowMs() - start);
    }
    VividLayerList* list = panel->layerList();
    std::vector<double> scrolls;
    for (int i = 1; i <= kScrollSteps; ++i) {
        const int paints = list->paintCount();
        const double start = nowMs();
        list->setScroll(VividLayerList::kRowHeight * i);
        list->positionRows();
        list->invalidate();
        if (!runUntil([&] { return list->paintCount() > paints; })) break;
        scrolls.push_back(nowMs() - start);
    }
    GrowArray<VividLayer*> rows{0, 10};
    list->collectLayers(rows);
    std::printf("Object List, %d objects on %d tracks, %d rows\n", kTracks * kObjectsPerTrack,
                kTracks, rows.count);
    reportTimes("rebuild of the rows", rebuilds);
    reportTimes("scroll step to painted rows", scrolls);
    panel.reset();
    installMediaCache(nullptr);
    return 0;
}
