// Dragging the Material Editor's transparency slider on a material that 30
// objects use: each drag step is the pane's notice to the panel, which
// stores the channel, commits the edit (the swatch's thumbnail rendered
// again) and refreshes the other panels. Prints milliseconds per drag step.
// Run it on the test display
// (tools/win32-session.sh run build/win32 build/bench/material_panel_bench.exe).
#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "animation/member_classes.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "materials/material.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "toolkit/window.h"
#include "ui/editors/material_channel.h"
#include "ui/panels/material_panel.h"
#include "win32_bench_support.h"

namespace {

constexpr int kUsers = 30;
constexpr int kSteps = 60;
constexpr int kRuns = 3;
constexpr int kTransparencyPane = 3;
constexpr int kSliderId = 200;

}  // namespace

int main() {
    registerMemberClasses();
    if (loadBuiltinScene() < -1) return 1;
    SceneX scene("Material Bench");
    new MaterialX(&scene, "defaultMtl");
    auto* glass = new MaterialX(&scene, "Glass");
    for (int i = 0; i < kUsers; ++i) {
        auto* object = new ObjectP(&scene, ("Ball" + std::to_string(i)).c_str());
        object->setMaterial(0, "Glass", true);
    }
    defaultSceneHooks().setCurrentScene(&scene);
    VividMaterialManager materials;
    registerSwatchManagers(&materials, nullptr, nullptr);

    qvWindow top(qvRect(0, 0, 380, 700), nullptr, "Material Editor", true, true, false, false);
    top.create();
    top.show();
    auto panel = std::make_unique<VividMaterialPanel>(qvRect(0, 0, 363, 660), &top);
    panel->show();
    panel->updateFromDocument(0);
    panel->setCurrentMaterialStyle(dynamic_cast<VividMaterialStyle*>(materials.addSwatch(glass)));
    drain();
    VividMaterialChannel* pane = panel->pane(kTransparencyPane);
    std::printf("a material used by %d objects, %d drag steps a run\n", kUsers, kSteps);

    std::vector<double> steps;
    for (int run = 0; run < kRuns; ++run) {
        pane->sendCommand(kSliderId, -12345, 21);  // the press: one undo step
        for (int k = 1; k <= kSteps; ++k) {
            const double start = nowMs();
            pane->setSliderValue(k % 100);
            pane->sendCommand(kSliderId, 0, 21);
            drain();
            steps.push_back(nowMs() - start);
        }
    }
    reportTimes("commit, swatch and panels", steps);
    panel.reset();
    registerSwatchManagers(nullptr, nullptr, nullptr);
    defaultSceneHooks().setCurrentScene(nullptr);
    return 0;
}
