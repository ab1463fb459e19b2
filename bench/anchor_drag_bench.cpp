// One anchor of a glyph outline dragged with the Direct Selection arrow in
// the drawing view while the outlines of 50 text characters are shown. Per
// mouse move it prints the time of the drag step (the view's mouse-move
// handling: the selection tool moving the anchor and its handles), the
// outline update (flattening the edited outline again) and the redraw, and
// the moves per second. A Win32-world program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/anchor_drag_bench.exe
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "animation/member_classes.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/profile.h"
#include "gl/gl_context.h"
#include "render/render_fixtures.h"
#include "render/scene/camera.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "toolkit/window.h"
#include "ui/views/scene_view_vector.h"
#include "view_bench_scene.h"
#include "win32_bench_support.h"

namespace {

constexpr int kMoves = 60;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

qvEvent mouseEvent(qvWindow* view, const qvPoint& at) {
    qvEvent e;
    e.window = view;
    e.position = at;
    return e;
}

}  // namespace

int main() {
    registerMemberClasses();
    if (loadBuiltinScene() < -1) return 1;
    ViewBenchScene bench;
    SceneX& scene = bench.scene();

    BenchWindow top(1280, 720, "Drawing view");
    auto view =
        std::make_unique<VividSceneViewVector>(qvRect(0, 0, 1280, 720), &top, 8, "|CamFront", true);
    view->show();
    // Every character is shown; the first one's outline is edited.
    GrowArray<NameHandle> members;
    for (int i = 0; i < scene.objectCount(); ++i)
        members.append(NameHandle(&scene.nameTable(), scene.objectAt(i)->name()));
    auto* edited = dynamic_cast<ObjectX*>(scene.findObject("Glyph0"));
    if (edited == nullptr) {
        std::printf("no glyph object\n");
        return 1;
    }
    scene.addToSelection(edited, 0, false, false);
    view->setViewMembers(members, false);
    view->setActiveTool(ToolKind::Arrow, ToolKind::PointSelect);
    view->fitToDrawing(false, nullptr);
    view->updateSelectionFrame(true);
    SetForegroundWindow(top.getHwnd());
    view->invalidate();
    runUntil([&] { return view->paintCount() > 0; });

    Profile* profile = edited->outlineProfile();
    InputProfile2* outline = profile != nullptr ? profile->inputProfile() : nullptr;
    if (outline == nullptr || outline->shapes.count == 0 || outline->shapes[0].runs.count == 0) {
        std::printf("the edited glyph has no outline\n");
        return 1;
    }
    const CurvePoint start = *outline->shapes[0].runs[0].point(0);
    const qvPoint press = view->sceneToView(Vector3D(start.x, start.y, 0), nullptr);

    std::vector<double> step, outlines, redraw;
    qvEvent down = mouseEvent(view.get(), press);
    view->onMouseDown(down);
    const auto dragStart = Clock::now();
    for (int i = 1; i <= kMoves; ++i) {
        qvEvent move = mouseEvent(view.get(), qvPoint(press.x + 3 * i, press.y + 2 * i));
        auto t = Clock::now();
        view->onMouseMove(move);
        step.push_back(millisecondsSince(t));

        t = Clock::now();
        profile->flattenedGeometry(DetailLevel::Preview2D);
        outlines.push_back(millisecondsSince(t));

        const int paints = view->paintCount();
        t = Clock::now();
        view->invalidate();
        if (!runUntil([&] { return view->paintCount() > paints; })) break;
        redraw.push_back(millisecondsSince(t));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - dragStart).count();
    qvEvent up = mouseEvent(view.get(), qvPoint(press.x + 3 * kMoves, press.y + 2 * kMoves));
    view->onMouseUp(up);

    // The drag must have moved the anchor, or the figures measure nothing.
    const CurvePoint* moved = outline->shapes[0].runs[0].point(0);
    if (moved == nullptr || (moved->x == start.x && moved->y == start.y)) {
        std::printf("the anchor did not move\n");
        return 1;
    }
    if (redraw.empty()) {
        std::printf("no redraw during the drag\n");
        return 1;
    }
    std::printf(
        "anchor of %s dragged among %d character outlines, %zu mouse moves: %.1f moves/s "
        "(anchor from %.2f, %.2f to %.2f, %.2f)\n",
        edited->name(), scene.objectCount(), redraw.size(), redraw.size() / seconds, start.x,
        start.y, moved->x, moved->y);
    reportTimes("drag step", step);
    reportTimes("outline update", outlines);
    reportTimes("redraw", redraw);
    view.reset();
    installMediaCache(nullptr);
    return 0;
}
