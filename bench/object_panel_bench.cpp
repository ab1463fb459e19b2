// Dragging the Object Controls panel's Depth slider over 30 selected
// bevelled characters: each drag step is the slider's notice to the panel,
// which sets the depth of every selected style and refreshes the other
// panels, then the rebuild of the characters' geometry. Prints the time of
// each stage per step in milliseconds. Run it on the test display
// (tools/win32-session.sh run build/win32 build/bench/object_panel_bench.exe).
#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "animation/member_classes.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "toolkit/slider.h"
#include "toolkit/window.h"
#include "ui/panels/object_panel.h"
#include "view_bench_scene.h"
#include "win32_bench_support.h"

namespace {

constexpr int kSelected = 30;
constexpr int kSteps = 60;
constexpr int kRuns = 3;

}  // namespace

int main() {
    registerMemberClasses();
    if (loadBuiltinScene() < -1) return 1;
    ViewBenchScene bench;
    SceneX& scene = bench.scene();
    VividSceneManager* scenes = sceneViewDocument().scenes;
    VividObjectManager objects(scenes);
    scenes->objectManager = &objects;
    objectPanelDocument().scenes = scenes;

    qvWindow top(qvRect(0, 0, 340, 560), nullptr, "Object Controls", true, true, false, false);
    top.create();
    top.show();
    auto panel = std::make_unique<VividObjectPanel>(qvRect(0, 0, 336, 520), &top);
    panel->show();
    scene.clearSelection(false);
    for (int i = 0; i < kSelected && i < scene.objectCount(); ++i)
        scene.addToSelection(scene.objectAt(i), 0, false, false);
    panel->showSelection();
    drain();
    auto* depth = dynamic_cast<qvSlider*>(panel->findControl(54));
    if (depth == nullptr) {
        std::fprintf(stderr, "the Depth slider is not shown\n");
        return 1;
    }
    std::vector<ObjectX*> selected;
    for (int i = 0; i < scene.selectionCount(); ++i)
        if (auto* x = dynamic_cast<ObjectX*>(scene.selectedAt(i))) selected.push_back(x);
    std::printf("%zu selected bevelled characters, %d drag steps a run\n", selected.size(), kSteps);

    std::vector<double> edits, rebuilds, totals;
    for (int run = 0; run < kRuns; ++run) {
        panel->sendCommand(54, -12345, 21);  // the press: one undo step
        for (int k = 1; k <= kSteps; ++k) {
            const double start = nowMs();
            depth->setValue(5.0 + (k % 30));
            panel->sendCommand(54, 0, 21);
            const double edited = nowMs();
            for (ObjectX* x : selected) x->baseGeometry(DetailLevel::Preview);
            const double rebuilt = nowMs();
            drain();
            edits.push_back(edited - start);
            rebuilds.push_back(rebuilt - edited);
            totals.push_back(nowMs() - start);
        }
    }
    reportTimes("edit and panel refresh", edits);
    reportTimes("geometry rebuild", rebuilds);
    reportTimes("whole drag step", totals);
    panel.reset();
    objectPanelDocument() = ObjectPanelDocument();
    scenes->objectManager = nullptr;
    return 0;
}
