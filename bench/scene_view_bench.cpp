// A 3D view of 1280 x 720 pixels showing 50 bevelled glyphs while a tumble
// drag runs by real mouse moves (SendInput). Prints the frames per second
// of the drag and, per mouse move, the time of each stage: the interactor's
// step, the paint's settings, the OpenGL passes with their read-back, the
// hand-over of the picture to the window, and the whole redraw. A Win32-world
// program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/scene_view_bench.exe
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "animation/member_classes.h"
#include "gl/gl_context.h"
#include "render/render_fixtures.h"
#include "render/scene/camera.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "toolkit/window.h"
#include "ui/views/scene_view.h"
#include "view_bench_scene.h"
#include "win32_bench_support.h"

namespace {

constexpr int kMoves = 60;

}  // namespace

int main() {
    registerMemberClasses();
    if (loadBuiltinScene() < -1) return 1;
    ViewBenchScene bench;
    SceneX& scene = bench.scene();

    BenchWindow top(1280, 720, "Scene view");
    auto view =
        std::make_unique<VividSceneView>(qvRect(0, 0, 1280, 720), &top, 8, "dflt_cam", false, true);
    view->show();
    view->setBounds(qvRect(0, 0, 1280, 720));
    GrowArray<NameHandle> members;
    for (int i = 0; i < scene.objectCount(); ++i)
        members.append(NameHandle(&scene.nameTable(), scene.objectAt(i)->name()));
    view->setViewMembers(members, false);
    view->interactor()->setNavigationTool(kToolTumbleDrag);
    HWND hwnd = view->getHwnd();
    SetForegroundWindow(top.getHwnd());
    view->invalidate();
    runUntil([&] { return view->paintCount() > 0; });

    std::vector<double> step, settings, passes, present, redraw;
    mouseAt(hwnd, 200, 360, 0);
    drain();
    mouseAt(hwnd, 200, 360, MOUSEEVENTF_LEFTDOWN);
    runUntil([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; });
    drain();
    const auto dragStart = std::chrono::steady_clock::now();
    for (int i = 1; i <= kMoves; ++i) {
        const int paints = view->paintCount();
        const auto start = std::chrono::steady_clock::now();
        mouseAt(hwnd, 200 + 10 * i, 360, 0);
        if (!runUntil([&] { return view->paintCount() > paints; })) break;
        redraw.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        const SceneViewTimes& t = view->lastTimes();
        step.push_back(t.interactorStep);
        settings.push_back(t.settings);
        passes.push_back(t.glPasses);
        present.push_back(t.present);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - dragStart).count();
    mouseAt(hwnd, 200 + 10 * kMoves, 360, MOUSEEVENTF_LEFTUP);
    drain();
    if (redraw.empty()) {
        std::printf("no redraw during the drag\n");
        return 1;
    }
    std::printf("1280 x 720 view, 50 bevelled glyphs, tumble drag of %zu mouse moves\n",
                redraw.size());
    std::printf("frames per second                  %8.2f\n", redraw.size() / seconds);
    reportTimes("interactor step", step);
    reportTimes("display list and settings", settings);
    reportTimes("OpenGL passes and read-back", passes);
    reportTimes("picture to the window", present);
    reportTimes("whole redraw (move to painted)", redraw);
    view.reset();
    installMediaCache(nullptr);
    return 0;
}
