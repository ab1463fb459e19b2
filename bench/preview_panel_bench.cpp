// The 3D Preview panel in its four views over 50 bevelled glyphs: a tumble
// drag by real mouse moves (SendInput) across view 1 redraws that view on
// every move. Prints the milliseconds per mouse move, from the move to the
// view's finished paint. A Win32-world program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/preview_panel_bench.exe
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "animation/member_classes.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "toolkit/window.h"
#include "ui/panels/preview_panel.h"
#include "ui/views/multi_scene_view.h"
#include "ui/views/scene_view.h"
#include "view_bench_scene.h"
#include "win32_bench_support.h"

namespace {

constexpr int kMoves = 60;

// The Object List's rows as the views read them: every object.
bool everyObject(GrowArray<SceneMember*>& rows) {
    SceneX* scene = sceneViewDocument().scenes->currentScene();
    for (int i = 0; i < scene->objectCount(); ++i) rows.append(scene->objectAt(i));
    return true;
}

}  // namespace

int main() {
    registerMemberClasses();
    if (loadBuiltinScene() < -1) return 1;
    ViewBenchScene bench;
    sceneViewDocument().collectLayerRows = everyObject;

    qvWindow top(qvRect(0, 0, 1280, 800), nullptr, "3D Preview", true, true, false, false);
    top.create();
    top.setClientSize(1280, 800);
    top.show();
    auto panel = std::make_unique<Vivid3DPanel>(qvRect(0, 0, 1280, 800), &top);
    panel->show();
    qvEvent empty;
    panel->onSize(empty);
    SetForegroundWindow(top.getHwnd());
    for (int n = 1; n <= 4; ++n) {
        panel->view(n)->rebuild();
        panel->view(n)->invalidate();
    }
    runUntil([&] {
        for (int n = 1; n <= 4; ++n)
            if (panel->view(n)->paintCount() == 0) return false;
        return true;
    });

    VividSceneView* view = panel->view(1);
    HWND hwnd = view->getHwnd();
    RECT area;
    GetClientRect(hwnd, &area);
    const int y = area.bottom / 2, x0 = area.right / 4;
    std::vector<double> perMove;
    mouseAt(hwnd, x0, y, 0);
    drain();
    mouseAt(hwnd, x0, y, MOUSEEVENTF_LEFTDOWN);
    runUntil([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; });
    drain();
    for (int i = 1; i <= kMoves; ++i) {
        const int paints = view->paintCount();
        const double start = nowMs();
        mouseAt(hwnd, x0 + 4 * i, y, 0);
        if (!runUntil([&] { return view->paintCount() > paints; })) break;
        perMove.push_back(nowMs() - start);
    }
    mouseAt(hwnd, x0 + 4 * kMoves, y, MOUSEEVENTF_LEFTUP);
    drain();
    if (perMove.empty()) {
        std::printf("no redraw during the drag\n");
        return 1;
    }
    qvRect client;
    view->getClientRect(client);
    std::printf(
        "3D Preview, four views, view 1 %d x %d, 50 bevelled glyphs, tumble drag of %zu "
        "mouse moves\n",
        client.getWidth(), client.getHeight(), perMove.size());
    reportTimes("mouse move to painted view", perMove);
    panel.reset();
    installMediaCache(nullptr);
    return 0;
}
