// An anchor of the bevel view's perimeter bevel dragged by real mouse moves
// while 50 bevelled glyphs share the edited style. Per mouse move it prints
// the time of the drag step (the move reaching the Arrow tool), of the
// write-back of the bevel into the style and of the redraw, and the moves
// per second. A Win32-world program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/bevel_view_bench.exe
#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "animation/member_classes.h"
#include "render/scene/camera.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "toolkit/window.h"
#include "ui/views/scene_view_profile.h"
#include "view_bench_scene.h"
#include "win32_bench_support.h"

namespace {

constexpr int kMoves = 40;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void sendMouse(DWORD flags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

void moveTo(HWND hwnd, const qvPoint& p) {
    POINT screen = {p.x, p.y};
    ClientToScreen(hwnd, &screen);
    SetCursorPos(screen.x, screen.y);
    sendMouse(MOUSEEVENTF_MOVE);
}

}  // namespace

int main() {
    registerMemberClasses();
    if (loadBuiltinScene() < -1) return 1;
    ViewBenchScene bench;
    SceneX& scene = bench.scene();

    BenchWindow top(900, 600, "Bevel view");
    auto view =
        std::make_unique<VividSceneViewProfile>(qvRect(0, 0, 900, 600), &top, 9, "|CamFront", true);
    view->show();
    GrowArray<NameHandle> members = bench.selectAllAsMembers();
    view->setViewMembers(members, false);
    view->setActiveTool(ToolKind::Arrow, ToolKind::PointSelect);
    if (view->tempPerimeterProfile == nullptr) {
        std::printf("no bevel to edit\n");
        return 1;
    }
    SetForegroundWindow(top.getHwnd());
    view->invalidate();
    runUntil([&] { return view->paintCount() > 0; });

    // The middle anchor of the quarter-circle bevel, mirrored left of -20.
    const double a = 4 / 8.0 * 1.5707963267948966;
    const Vector3D anchor(-20 - 100 * (1 - std::cos(a)), 100 * std::sin(a), 0);
    const qvPoint press = view->sceneToView(anchor, nullptr);
    HWND hwnd = view->getHwnd();
    moveTo(hwnd, press);
    drain();
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    runUntil([&] { return view->mouseIsDown; });
    if (view->selectedPoints.count == 0) {
        std::printf("the press took no anchor\n");
        return 1;
    }
    std::vector<double> step, writeBack, redraw;
    const auto dragStart = Clock::now();
    for (int i = 1; i <= kMoves; ++i) {
        const qvPoint at(press.x - 2 * i, press.y + i);
        auto start = Clock::now();
        moveTo(hwnd, at);
        if (!runUntil([&] { return view->currentPoint.x == at.x && view->currentPoint.y == at.y; }))
            break;
        step.push_back(millisecondsSince(start));

        start = Clock::now();
        view->applyProfileEdit(false);
        writeBack.push_back(millisecondsSince(start));

        const int paints = view->paintCount();
        start = Clock::now();
        view->invalidate();
        if (!runUntil([&] { return view->paintCount() > paints; })) break;
        redraw.push_back(millisecondsSince(start));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - dragStart).count();
    sendMouse(MOUSEEVENTF_LEFTUP);
    drain();
    if (redraw.empty()) {
        std::printf("no redraw during the drag\n");
        return 1;
    }
    std::printf(
        "a bevel anchor dragged over %zu mouse moves, %d objects on the style: %.1f "
        "frames/s\n",
        redraw.size(), scene.objectCount(), redraw.size() / seconds);
    reportTimes("drag step", step);
    reportTimes("write-back into the style", writeBack);
    reportTimes("redraw", redraw);
    view.reset();
    installMediaCache(nullptr);
    return 0;
}
