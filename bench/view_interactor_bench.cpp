// Dragging in a 3D view: 50 selected bevelled glyphs moved in the view
// plane, tumbled and scaled, and the view camera tumbled and dollied, each
// through the view interactor's drag steps. Prints microseconds per drag
// step (best and median of the runs) and the time of the release that stores
// the moved positions into the animation. A Win32-world program: run it on
// the test display,
//   tools/win32-session.sh run build/win32 build/bench/view_interactor_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "animation/anim_track.h"
#include "animation/member_classes.h"
#include "animation/model/anim_element_cache.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_track_segment.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "render/render_fixtures.h"
#include "render/scene/camera.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "text/fonts/font.h"
#include "ui/views/view_interactor.h"

namespace {

// Answers the track manager's request for the current scene with the one scene this benchmark
// builds, so the track manager and the interactor work on the same glyphs.
class SceneTrackHost : public TrackManagerHost {
public:
    explicit SceneTrackHost(SceneX* scene) : scene(scene) {}
    SceneX* currentScene() override { return scene; }
    SceneX* scene;
};

// Returns microseconds as a double, so a per-step mean below one microsecond keeps its fraction.
double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// times is taken by value, so sorting leaves the caller's vector as it was. After the sort, best
// is the first value and median is the one at size/2: with five runs, the third. times must not be
// empty.
void report(const char* what, std::vector<double> times, const char* unit) {
    std::sort(times.begin(), times.end());
    std::printf("%-36s best %10.2f %s   median %10.2f %s\n", what, times.front(), unit,
                times[times.size() / 2], unit);
}

// The per-step figure is a run's total drag time divided by kSteps; each case gets kRuns samples
// of it.
constexpr int kSteps = 100;
constexpr int kRuns = 5;

}  // namespace

int main() {
    registerMemberClasses();
    SceneX scene;
    defaultSceneHooks().setCurrentScene(&scene);
    auto* camera = new CameraX(&scene, "dflt_cam");
    camera->setAspect(1280.0 / 720.0);
    camera->setTumbleUpDown(-25);
    camera->setDistance(700);
    quorvane::Font font(false, kFontTrueType, "DejaVu Sans", render_fixtures::kBoldFontFile,
                        nullptr);
    // Exits with 1 before any glyph is built when the font cannot be loaded.
    if (font.failed()) {
        std::fprintf(stderr, "cannot load the font: %s\n", font.statusText());
        return 1;
    }
    render_fixtures::addRoundBevelStyle(scene);
    render_fixtures::addGlyphRows(scene, font,
                                  "SOLIDARIUMMOVESBEVELLEDGLYPHSWITHTHEVIEWINTERACTOR");
    std::printf("%d objects\n", scene.objectCount());

    // One object track whose pose holds every glyph.
    SceneTrackHost host(&scene);
    VividTrackManager tracks(&host);
    auto* track = new AnimTrack(&scene, "Glyphs", AnimTrackType::Object);
    AnimTrackSegment* pose = track->appendPose();
    pose->setFrames(0, 9);
    scene.insertTrack(scene.takeTrack("Glyphs"), -1);
    // Every glyph gets an element cache in the single pose, which covers frames 0 to 9.
    for (int i = 0; i < scene.objectCount(); ++i)
        pose->addElementCache()->setElement(scene.objectAt(i));

    // The viewport covers the 1280 by 720 pixels the camera aspect was set for, and each drag
    // starts at its centre, 640, 360.
    ViewInteractor interactor(nullptr, camera, ViewportRect(0, 1279, 719, 0), false);
    interactor.setManagers(nullptr, &tracks);

    struct Case {
        const char* name;
        int mode;
        int tool;
    };
    // Each case pairs an interactor mode with a navigation tool: the member cases move the
    // selected glyphs and the camera cases move the view.
    const Case cases[] = {{"members: move in plane", kModeObjects, kToolTrackDrag},
                          {"members: tumble", kModeObjects, kToolTumbleDrag},
                          {"members: scale", kModeObjects, kToolScaleDrag},
                          {"camera: tumble", kModeCamera, kToolTumbleDrag},
                          {"camera: dolly", kModeCamera, kToolDollyDrag}};
    for (const Case& c : cases) {
        std::vector<double> steps, releases;
        for (int run = 0; run < kRuns; ++run) {
            // The selection is rebuilt before every run, so each run starts from the same
            // selection whatever the previous release changed.
            scene.clearSelection(false);
            for (int i = 0; i < scene.objectCount(); ++i)
                scene.addToSelection(scene.objectAt(i), 1, false, false);
            interactor.setMode(c.mode);
            interactor.setNavigationTool(c.tool);
            PointerState state;
            state.x = 640;
            state.y = 360;
            interactor.mouseDown(state);
            auto start = std::chrono::steady_clock::now();
            for (int k = 1; k <= kSteps; ++k) {
                // Each step moves one pixel right and, through integer division, half a pixel up:
                // k = 1 gives y 360, k = 2 gives 359, and step 100 ends at 740, 310.
                state.x = 640 + k;
                state.y = 360 - k / 2;
                interactor.mouseDrag(state);
            }
            steps.push_back(microsecondsSince(start) / kSteps);
            // The release is timed on its own because it stores the moved positions into the
            // animation, work the drag steps leave out.
            start = std::chrono::steady_clock::now();
            interactor.mouseUp(false, nullptr, false, false, false);
            releases.push_back(microsecondsSince(start));
        }
        report(c.name, steps, "us/step");
        report("  release (stores positions)", releases, "us");
    }
    // The hook is cleared before the local scene goes out of scope, so it never points at a
    // destroyed scene.
    defaultSceneHooks().setCurrentScene(nullptr);
    return 0;
}
