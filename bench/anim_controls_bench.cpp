// The Animation Controls panel's costs: one render of the direction
// pointer's arrow at 45 x 45, one command event of the pointer (it renders
// twice and paints), and building the whole panel. Prints the median
// milliseconds of each over several rounds. The goal for the command event
// is under 16 ms, so that the arrow follows a drag at 60 steps a second.
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/anim_controls_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "animation/member_classes.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "scene/files/builtin_scene.h"
#include "toolkit/string_table.h"
#include "toolkit/window.h"
#include "ui/animation/anim_control_panel.h"
#include "ui/animation/anim_document.h"
#include "ui/animation/direction_control.h"
#include "ui/controls/ui_strings.h"
#include "win32_bench_support.h"

namespace {

constexpr int kRounds = 5;
constexpr int kRendersPerRound = 20;

class Holder : public qvWindow {
public:
    Holder() : qvWindow(qvRect(0, 0, 980, 300), nullptr, "controls", true, true, false, false) {
        create();
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    Holder holder;
    if (!holder.getHwnd()) {
        std::fprintf(stderr, "no window can be made: run this on a display\n");
        return 2;
    }
    registerMemberClasses();
    loadBuiltinScene();
    qvStringTable strings;
    fillUiStringTable(strings, true);
    setUiStringTable(&strings);
    VividPrefs prefs;
    prefs.buildBuiltinScenes();
    VividSceneManager scenes(&prefs);
    animControlsDocument().scenes = &scenes;
    holder.show();
    drain();

    VividDirectionControl pointer("", qvRect(20, 20, 65, 65), &holder, 10227, 30, 45, true);
    pointer.show();
    drain();
    std::vector<double> render, command, build;
    for (int round = 0; round < kRounds; ++round) {
        double start = nowMs();
        for (int i = 0; i < kRendersPerRound; ++i) {
            pointer.setAngles(30 + i, 45 + 2 * i);
            pointer.renderBall();
        }
        render.push_back((nowMs() - start) / kRendersPerRound);

        start = nowMs();
        for (int i = 0; i < kRendersPerRound; ++i) {
            pointer.setAngles(30 - i, 45 - 2 * i);
            pointer.sendCommand(1, 1, kEventOther);
        }
        GdiFlush();
        command.push_back((nowMs() - start) / kRendersPerRound);

        start = nowMs();
        auto panel = std::make_unique<VividAnimControlPanel>(qvRect(0, 0, 960, 260), &holder);
        build.push_back(nowMs() - start);
        panel.reset();
        drain();
        std::printf("round %d: arrow render %.3f ms, command event %.3f ms, panel build %.1f ms\n",
                    round + 1, render.back(), command.back(), build.back());
    }
    std::printf("median: arrow render at 45 x 45 %.3f ms\n", median(render));
    std::printf("median: direction command event (two renders and a paint) %.3f ms (goal < 16)\n",
                median(command));
    std::printf("median: whole Animation Controls panel built %.1f ms\n", median(build));
    std::fflush(stdout);
    animControlsDocument() = AnimControlsDocument();
    setUiStringTable(nullptr);
    return 0;
}
