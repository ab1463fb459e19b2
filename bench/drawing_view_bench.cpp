// The drawing view's selection frame dragged over the selected outlines of
// 50 text characters: first a move, then a rotation about the pivot. Per
// mouse move it prints the time of each stage (the hit test, the frame
// transform of the snapshots, the outline update that flattens the edited
// outlines again, and the redraw) and the moves per second. A Win32-world
// program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/drawing_view_bench.exe
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "animation/member_classes.h"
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

// Mouse moves per stage; move i sits at (6i, 3i) pixels from the pivot, so the last one is 240
// right and 120 down.
constexpr int kMoves = 40;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
    registerMemberClasses();
    // Any result below -1 ends the run with status 1.
    if (loadBuiltinScene() < -1) return 1;
    ViewBenchScene bench;

    BenchWindow top(1280, 720, "Drawing view");
    auto view =
        std::make_unique<VividSceneViewVector>(qvRect(0, 0, 1280, 720), &top, 8, "|CamFront", true);
    view->show();
    GrowArray<NameHandle> members = bench.selectAllAsMembers();
    view->setViewMembers(members, false);
    view->setActiveTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    view->fitToDrawing(false, nullptr);
    view->updateSelectionFrame(true);
    // Without a shown frame and edited profiles the drag would time nothing, so the run stops with
    // status 1.
    if (!view->frameShown() || view->editedProfiles.count == 0) {
        std::printf("no selection frame around the characters\n");
        return 1;
    }
    SetForegroundWindow(top.getHwnd());
    view->invalidate();
    // Waiting for the first paint keeps the window's initial painting out of the redraw times.
    runUntil([&] { return view->paintCount() > 0; });

    const Vector3D pivot = view->framePivot;
    // The pivot is projected into view pixels once; every hit-test point is an offset from it.
    const qvPoint centre = view->sceneToView(pivot, nullptr);
    struct Stage {
        const char* name;
        int part;
    } stages[] = {{"move", kFrameMove}, {"rotate", kFrameRotate}};
    for (const Stage& stage : stages) {
        std::vector<double> hit, transform, outlines, redraw;
        view->dragPart = stage.part;
        // This untimed call passes true as its last argument, unlike the timed calls; it runs
        // before the clock starts, so its cost stays out of the figures.
        view->applyFrameTransform(identityMatrix(), 0.0, Vector3D(), false, true);
        const auto dragStart = Clock::now();
        for (int i = 1; i <= kMoves; ++i) {
            const qvPoint at(centre.x + 6 * i, centre.y + 3 * i);
            auto start = Clock::now();
            view->hitTestAt(at);
            hit.push_back(millisecondsSince(start));

            Matrix4x4 m;
            Vector3D translation;
            double angle = 0.0;
            // Each transform is measured from the start of the drag, not from the previous move:
            // move 40 translates by (80, 40) or rotates by 60 about the pivot's x and y.
            if (stage.part == kFrameMove) {
                translation = Vector3D(2.0 * i, 1.0 * i, 0);
                m = translationMatrix(translation);
            } else {
                angle = 1.5 * i;
                m = zRotationAbout(angle, Vector2D(pivot.x, pivot.y));
            }
            start = Clock::now();
            view->applyFrameTransform(m, angle, translation, false, false);
            transform.push_back(millisecondsSince(start));

            start = Clock::now();
            // The outlines are flattened again at Preview2D here, so their cost is timed apart
            // from the transform.
            for (Profile* profile : view->editedProfiles)
                profile->flattenedGeometry(DetailLevel::Preview2D);
            outlines.push_back(millisecondsSince(start));

            // The count is read before invalidating, so the wait below ends only on a paint that
            // follows this move.
            const int paints = view->paintCount();
            start = Clock::now();
            view->invalidate();
            // If no new paint arrives, the stage's moves stop there; the times gathered so far are
            // still reported.
            if (!runUntil([&] { return view->paintCount() > paints; })) break;
            redraw.push_back(millisecondsSince(start));
        }
        // The span covers every stage of each move, so 40 redraws in 0.8 s print 50 moves/s.
        const double seconds = std::chrono::duration<double>(Clock::now() - dragStart).count();
        // The release of the drag rebuilds the frame.
        view->updateSelectionFrame(false);
        if (redraw.empty()) {
            std::printf("no redraw during the drag\n");
            return 1;
        }
        std::printf("%s of the frame over %d character outlines, %zu mouse moves: %.1f moves/s\n",
                    stage.name, view->editedProfiles.count, redraw.size(), redraw.size() / seconds);
        reportTimes("hit test", hit);
        reportTimes("frame transform of snapshots", transform);
        reportTimes("outline update", outlines);
        reportTimes("redraw", redraw);
    }
    view.reset();
    installMediaCache(nullptr);
    return 0;
}
