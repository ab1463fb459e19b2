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
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "extrusion/profiles/profile.h"
#include "gl/gl_context.h"
#include "gl/gl_texture_cache_platform.h"
#include "materials/media_cache.h"
#include "render/image/texture_cache.h"
#include "render/render_fixtures.h"
#include "render/scene/camera.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "text/fonts/font.h"
#include "toolkit/window.h"
#include "ui/views/scene_view_vector.h"

namespace {

constexpr int kMoves = 40;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Runs the queue until done holds (at most 20 s).
template <typename Done>
bool runUntil(Done done) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > 20000) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        drain();
    }
    return true;
}

void report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    double sum = 0.0;
    for (double t : times) sum += t;
    std::printf("  %-30s mean %8.3f ms   median %8.3f ms   best %8.3f ms\n", what,
                sum / times.size(), times[times.size() / 2], times.front());
}

}  // namespace

int main() {
    registerMemberClasses();
    if (loadBuiltinScene() < -1) return 1;
    VividPrefs prefs;
    VividSceneManager scenes(&prefs);
    scenes.openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
    SceneX& scene = *scenes.currentScene();
    sceneViewDocument().scenes = &scenes;
    initGLExtensions();
    GLTextureCachePlatform platform;
    TextureCache cache(platform);
    installMediaCache(&cache);
    render_fixtures::addRoundBevelStyle(scene);
    quorvane::Font font(false, kFontTrueType, "DejaVu Sans", render_fixtures::kBoldFontFile,
                        nullptr);
    render_fixtures::addGlyphRows(scene, font, "SolidariumBevelledTextFiftyGlyphsInFiveRowsOfTen!");

    qvWindow top(qvRect(0, 0, 1280, 720), nullptr, "Drawing view", true, true, false, false);
    top.create();
    top.setClientSize(1280, 720);
    top.show();
    auto view =
        std::make_unique<VividSceneViewVector>(qvRect(0, 0, 1280, 720), &top, 8, "|CamFront", true);
    view->show();
    GrowArray<NameHandle> members;
    for (int i = 0; i < scene.objectCount(); ++i) {
        members.append(NameHandle(&scene.nameTable(), scene.objectAt(i)->name()));
        scene.addToSelection(scene.objectAt(i), 0, false, false);
    }
    view->setViewMembers(members, false);
    view->currentTool = ToolKind::Arrow;
    view->currentSubTool = ToolKind::ObjectSelect;
    view->fitToDrawing(false, nullptr);
    view->updateSelectionFrame(true);
    if (!view->frameShown() || view->editedProfiles.count == 0) {
        std::printf("no selection frame around the characters\n");
        return 1;
    }
    SetForegroundWindow(top.getHwnd());
    view->invalidate();
    runUntil([&] { return view->paintCount() > 0; });

    const Vector3D pivot = view->framePivot;
    const qvPoint centre = view->sceneToView(pivot, nullptr);
    struct Stage {
        const char* name;
        int part;
    } stages[] = {{"move", kFrameMove}, {"rotate", kFrameRotate}};
    for (const Stage& stage : stages) {
        std::vector<double> hit, transform, outlines, redraw;
        view->dragPart = stage.part;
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
            for (Profile* profile : view->editedProfiles)
                profile->flattenedGeometry(DetailLevel::Preview2D);
            outlines.push_back(millisecondsSince(start));

            const int paints = view->paintCount();
            start = Clock::now();
            view->invalidate();
            if (!runUntil([&] { return view->paintCount() > paints; })) break;
            redraw.push_back(millisecondsSince(start));
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - dragStart).count();
        // The release of the drag rebuilds the frame.
        view->updateSelectionFrame(false);
        if (redraw.empty()) {
            std::printf("no redraw during the drag\n");
            return 1;
        }
        std::printf("%s of the frame over %d character outlines, %zu mouse moves: %.1f moves/s\n",
                    stage.name, view->editedProfiles.count, redraw.size(), redraw.size() / seconds);
        report("hit test", hit);
        report("frame transform of snapshots", transform);
        report("outline update", outlines);
        report("redraw", redraw);
    }
    view.reset();
    installMediaCache(nullptr);
    return 0;
}
