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
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_geometry.h"
#include "extrusion/profiles/profile_property.h"
#include "render/scene/camera.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/object.h"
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
    // The points of the drag lie on the shown bevel: the first loop of the
    // perimeter profile flattened as the handle editor flattens it to find
    // what a press hits, put into the view's plane (mirrored left of -33)
    // and into the viewer's pixels through the editor's camera.
    ProfileHandleEditor* editor = panel->toolbar->editor.get();
    ObjectXStyle* style = panel->shownStyle();
    Profile* perimeter = style != nullptr ? style->perimeterProfile() : nullptr;
    ProfileGeometry* outline =
        perimeter != nullptr
            ? perimeter->flattenedOutline(false, false, true, editor->flattenTolerance,
                                          defaultHardShadingAngle(), nullptr)
            : nullptr;
    if (outline == nullptr || outline->loopCount() == 0 || editor->camera() != camera) {
        std::printf("no bevel outline in the viewer\n");
        return 1;
    }
    auto pixelAtFraction = [&](double fraction) {
        Vector2D at, normal;
        outline->pointAtFraction(0, fraction, at, normal);
        return pixelOf(*camera, -at.x - 33, at.y, w, h);
    };
    constexpr double kFirst = 0.3, kLast = 0.7;
    const qvPoint press = pixelAtFraction(kFirst);
    std::printf("press at (%d, %d) of the %dx%d viewer\n", press.x, press.y, w, h);
    HWND hwnd = viewer->getHwnd();
    // The bands of the first perimeter shape; a split adds one.
    auto bandCount = [&] {
        const ProfilePropertyEntry* entry = editor->findSplit(true, 0);
        return entry != nullptr ? entry->intervals.count : 0;
    };
    const int bandsBefore = bandCount();
    // A click on the edge makes a split; a later press grabs it.
    moveTo(hwnd, press);
    drain();
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    runUntil([&] { return viewer->buttonDown; });
    sendMouse(MOUSEEVENTF_LEFTUP);
    runUntil([&] { return !viewer->buttonDown; });
    const auto pause = Clock::now();
    runUntil([&] { return millisecondsSince(pause) > 2.0 * GetDoubleClickTime(); });
    if (bandCount() != bandsBefore + 1) std::printf("the click made no split\n");
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    runUntil([&] { return viewer->buttonDown; });
    const double grabbedAtPress = editor->grabbedFraction;

    std::vector<double> handling, previewRedraw, total;
    for (int i = 1; i <= kMoves; ++i) {
        const qvPoint at = pixelAtFraction(kFirst + (kLast - kFirst) * i / kMoves);
        // A step that stays on the same pixel makes no mouse move.
        if (at.x == viewer->lastPosition.x && at.y == viewer->lastPosition.y) continue;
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
    const int grabbed = editor->dragKind;
    sendMouse(MOUSEEVENTF_LEFTUP);
    runUntil([&] { return !viewer->buttonDown; });
    drain();
    // The split's place on its shape after the release: where the second
    // band starts.
    const ProfilePropertyEntry* bands = editor->findSplit(true, 0);
    const double releasedAt =
        bands != nullptr && bands->intervals.count > 1 ? bands->intervals[1].start : -1.0;
    if (grabbed != 2 || std::abs(releasedAt - grabbedAtPress) < 1e-9)
        std::printf("the drag moved no split (drag kind %d, split at %.3f, then %.3f)\n", grabbed,
                    grabbedAtPress, releasedAt);
    else
        std::printf("the split moved from %.3f to %.3f of its shape\n", grabbedAtPress, releasedAt);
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
