// A split handle dragged along the bevel profile in the Material Splits
// viewer by real mouse moves while 30 bevelled characters are selected. Per
// mouse move it prints the time of the move's handling (the split moved, its
// setting applied to the selection and the viewer redrawn), of the 3D
// Preview's redraw, and their sum. A Win32-world program: run it on the test
// display,
//   tools/win32-session.sh run build/win32 build/bench/profile_viewer_bench.exe
#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "animation/member_classes.h"
#include "document/camera_manager.h"
#include "document/object_manager.h"
#include "render/scene/camera.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "ui/editors/profile_panel.h"
#include "ui/views/profile_handle_editor.h"
#include "ui/views/scene_view.h"
#include "view_bench_scene.h"
#include "win32_bench_support.h"

namespace {

constexpr int kMoves = 40;
constexpr int kSelected = 30;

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

// The object manager's view of the splits panel.
struct SplitsUi : ObjectManagerUi {
    VividProfilePanel* panel = nullptr;
    void showProfile(ObjectXStyle* style) override {
        if (panel != nullptr) panel->showStyle(style);
    }
    ObjectXStyle* shownProfile() override {
        return panel != nullptr ? panel->shownStyle() : nullptr;
    }
    SplitAccessor* splitAccessor() override { return panel; }
};

// The viewer pixel nearest to a point of the bevel view's plane, through
// the view's own pixel-to-plane mapping.
qvPoint pixelOf(Camera& camera, double x, double y, int width, int height) {
    qvPoint best(0, 0);
    double bestDistance = 1e300;
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            double scale = 0;
            Vector2D p;
            if (!viewToProfilePoint(px, py, width, height, &scale, &p, &camera)) continue;
            const double d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
            if (d < bestDistance) {
                bestDistance = d;
                best = qvPoint(px, py);
            }
        }
    return best;
}

}  // namespace

int main() {
    registerMemberClasses();
    if (loadBuiltinScene() < -1) return 1;
    ViewBenchScene bench;
    SceneX& scene = bench.scene();
    VividSceneManager* scenes = sceneViewDocument().scenes;
    VividObjectManager objects(scenes);
    VividCameraManager cameras(scenes);
    scenes->objectManager = &objects;
    scenes->cameraManager = &cameras;
    SplitsUi ui;
    objects.setUi(&ui);
    profilePanelDocument().scenes = scenes;

    scene.clearSelection(false);
    for (int i = 0; i < kSelected && i < scene.objectCount(); ++i)
        scene.addToSelection(scene.objectAt(i), 0, false, false);
    objects.refreshSelection(true);

    BenchWindow top(1000, 420, "Material Splits");
    auto panel = std::make_unique<VividProfilePanel>(qvRect(0, 0, 400, 420), &top);
    ui.panel = panel.get();
    panel->show();
    panel->updateFromDocument(0);
    panel->showObject(objects.currentObject());
    auto preview = std::make_unique<VividSceneView>(qvRect(400, 0, 1000, 420), &top, 1, "dflt_cam",
                                                    false, true);
    preview->show();
    SetForegroundWindow(top.getHwnd());
    VividProfileViewer* viewer = panel->viewer;
    viewer->invalidate();
    preview->invalidate();
    runUntil([&] { return viewer->paintCount > 0 && preview->paintCount() > 0; });

    Camera* camera = dynamic_cast<Camera*>(scene.findCamera("profile_cam"));
    if (camera == nullptr) {
        std::printf("no profile camera\n");
        return 1;
    }
    qvRect client;
    viewer->getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    // A point of the quarter-circle perimeter bevel, mirrored left of -33.
    const double a = 3 / 8.0 * 1.5707963267948966;
    const qvPoint press = pixelOf(*camera, -33 - 100 * (1 - std::cos(a)), 100 * std::sin(a), w, h);
    HWND hwnd = viewer->getHwnd();
    // A click on the edge makes a split; a later press grabs it.
    moveTo(hwnd, press);
    drain();
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    runUntil([&] { return viewer->buttonDown; });
    sendMouse(MOUSEEVENTF_LEFTUP);
    runUntil([&] { return !viewer->buttonDown; });
    const auto pause = Clock::now();
    runUntil([&] { return millisecondsSince(pause) > 2.0 * GetDoubleClickTime(); });
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    runUntil([&] { return viewer->buttonDown; });

    std::vector<double> handling, previewRedraw, total;
    for (int i = 1; i <= kMoves; ++i) {
        const double b = (3 + 2.0 * i / kMoves) / 8.0 * 1.5707963267948966;
        const qvPoint at = pixelOf(*camera, -33 - 100 * (1 - std::cos(b)), 100 * std::sin(b), w, h);
        const int paints = viewer->paintCount;
        const auto first = Clock::now();
        moveTo(hwnd, at);
        if (!runUntil(
                [&] { return viewer->lastPosition.x == at.x && viewer->lastPosition.y == at.y; }))
            break;
        // The viewer's own repaint comes with the move's messages.
        if (!runUntil([&] { return viewer->paintCount > paints; })) break;
        handling.push_back(millisecondsSince(first));

        auto start = Clock::now();
        const int previewPaints = preview->paintCount();
        preview->invalidate();
        if (!runUntil([&] { return preview->paintCount() > previewPaints; })) break;
        previewRedraw.push_back(millisecondsSince(start));
        total.push_back(millisecondsSince(first));
    }
    int index = -1, kind = -1, entry = -1;
    panel->toolbar->editor->pickedHandle(&index, &kind, &entry);
    if (index < 0) std::printf("the drag moved no split: the setting was not applied\n");
    sendMouse(MOUSEEVENTF_LEFTUP);
    drain();
    if (total.empty()) {
        std::printf("no mouse move was handled\n");
        return 1;
    }
    std::printf("a split handle dragged over %zu mouse moves, %d characters selected\n",
                total.size(), kSelected);
    reportTimes("move handled (split moved, setting applied to the selection, viewer redrawn)",
                handling);
    reportTimes("3D Preview redraw", previewRedraw);
    reportTimes("whole mouse move", total);
    preview.reset();
    panel.reset();
    profilePanelDocument() = ProfilePanelDocument();
    scenes->objectManager = nullptr;
    scenes->cameraManager = nullptr;
    installMediaCache(nullptr);
    return 0;
}
