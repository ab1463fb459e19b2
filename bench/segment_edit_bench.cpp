// The Animation Controls panel editing a segment of a 60-character 3D text
// track: one value notification of "Bunch/Spread" on a pose and of "Arch"
// on a transition, as a drag sends them after its press (read the controls,
// assign the block, rebuild the row's track, evaluate the scene at the
// current frame, refresh the 3D Preview), up to the moment every view of
// the 3D Preview has painted the moved characters.
//
// The program itself is built as the application tests build it: its
// managers, set-up window and panels, with the 3D Preview in front. The
// text is three lines of 20 bevelled DejaVu Sans characters made by the
// object manager, which puts them on an object track; the track then holds
// a pose, a transition and a pose. The frame manager makes no Animation
// Controls panel, so the bench makes one over the program's managers.
// Prints the median milliseconds of one notification over several rounds,
// with the share of the panel's own work (the command, before the views
// paint) and of the views' own paints. The goal is under 16 ms, so that the
// objects follow a drag at 60 steps a second.
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/segment_edit_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "animation/track_timeline.h"
#include "app/app_frame.h"
#include "app/app_services.h"
#include "app/quorvane_app.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/text_manager.h"
#include "scene/model/scene_x.h"
#include "text/text_block.h"
#include "toolkit/slider.h"
#include "toolkit/system_services.h"
#include "toolkit/window.h"
#include "ui/animation/anim_control_panel.h"
#include "ui/controls/panel_link.h"
#include "ui/panels/frame_manager.h"
#include "ui/panels/frame_window.h"
#include "ui/panels/preview_panel.h"
#include "ui/views/multi_scene_view.h"
#include "ui/views/scene_view.h"
#include "win32_bench_support.h"

namespace {

constexpr int kLines = 3;
constexpr int kLineLength = 20;
constexpr int kRounds = 5;
constexpr int kStepsPerRound = 20;

// The user's data folder goes inside the working folder, so that the run
// reads and writes no Prefs file of a user.
void useLocalDataFolder() {
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    std::string data = std::string(folder) + "\\segment_edit_bench_data";
    CreateDirectoryA(data.c_str(), nullptr);
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, data.c_str(), -1, wide, MAX_PATH);
    char* unix = wine_get_unix_file_name(wide);
    if (unix != nullptr) ::setenv("XDG_DATA_HOME", unix, 1);
    HeapFree(GetProcessHeap(), 0, unix);
}

// The views of the 3D Preview that show on screen.
std::vector<VividSceneView*> shownViews(Vivid3DPanel& preview) {
    std::vector<VividSceneView*> views;
    for (int n = 1; n <= 4; ++n) {
        VividSceneView* view = preview.view(n);
        if (view != nullptr && view->getHwnd() != nullptr && IsWindowVisible(view->getHwnd()))
            views.push_back(view);
    }
    return views;
}

std::vector<int> paintCounts(const std::vector<VividSceneView*>& views) {
    std::vector<int> counts;
    for (VividSceneView* view : views) counts.push_back(view->paintCount());
    return counts;
}

// Runs the queue until every view has painted since counts were taken.
bool waitForPaints(const std::vector<VividSceneView*>& views, const std::vector<int>& counts) {
    return runUntil([&] {
        for (size_t i = 0; i < views.size(); ++i)
            if (views[i]->paintCount() <= counts[i]) return false;
        return true;
    });
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Timing {
    double command = 0;  // the panel's handling of the notification
    double total = 0;    // up to every view painted
    double paints = 0;   // the views' own paints (OpenGL passes and hand-over), added up
    // Of the paints, added up over the views: the settings, the OpenGL
    // passes with the read-back, and the hand-over to the window.
    double settings = 0, glPasses = 0, present = 0;
    // Paints of all the views per notification, counted over the rounds
    // once the queue is empty (a view that paints twice shows here).
    double paintsPerNotification = 0;
    bool painted = true;
};

// The median milliseconds of one value notification of the slider: the
// panel's command alone and up to the views' paint.
Timing timeNotification(VividAnimControlPanel& panel, qvSlider* slider, int id,
                        const std::vector<VividSceneView*>& views) {
    std::vector<double> commands, totals, paints, settings, passes, presents;
    bool painted = true;
    drain();
    const std::vector<int> first = paintCounts(views);
    for (int round = 0; round < kRounds; ++round) {
        panel.sendCommand(id, -12345, kEventOther);
        drain();
        for (int step = 0; step < kStepsPerRound; ++step) {
            const std::vector<int> counts = paintCounts(views);
            slider->setValue(10 + 2 * step + round);
            const double start = nowMs();
            panel.sendCommand(id, 0, kEventOther);
            const double handled = nowMs();
            painted = waitForPaints(views, counts) && painted;
            commands.push_back(handled - start);
            totals.push_back(nowMs() - start);
            double paint = 0, setting = 0, pass = 0, present = 0;
            for (VividSceneView* view : views) {
                const SceneViewTimes& t = view->lastTimes();
                setting += t.settings;
                pass += t.glPasses;
                present += t.present;
            }
            paint = setting + pass + present;
            paints.push_back(paint);
            settings.push_back(setting);
            passes.push_back(pass);
            presents.push_back(present);
        }
    }
    drain();
    const std::vector<int> last = paintCounts(views);
    int paintsDone = 0;
    for (size_t i = 0; i < views.size(); ++i) paintsDone += last[i] - first[i];
    Timing timing{median(commands), median(totals), median(paints)};
    timing.settings = median(settings);
    timing.glPasses = median(passes);
    timing.present = median(presents);
    timing.paintsPerNotification = double(paintsDone) / (kRounds * kStepsPerRound);
    timing.painted = painted;
    return timing;
}

// Moves the timeline's marker to frame and shows it, as a click on the
// ruler does: the scene, the timeline and the 3D Preview then agree on the
// frame that the notifications show again.
void showFrame(VividTrackManager& tracks, int frame) {
    tracks.host().setTimelineMarkerFrame(frame);
    tracks.host().showTimelineFrame();
    drain();
}

// The mean milliseconds of the notification's steps alone: the rebuild of
// the segment's row, the evaluation of the scene, the timeline's move to
// its frame and the 3D Preview's redraw; beside them the 3D Preview's plain
// refresh, which selects the views' cameras again. The steps only ask the
// views to paint: the paint itself comes after, in the measured total.
void printSteps(const char* what, VividTrackManager& tracks, TimelineRowControl* row, int index,
                double frame) {
    // Each step starts from the segment's frame, as the notification does.
    showFrame(tracks, frame);
    double start = nowMs();
    for (int i = 0; i < kStepsPerRound; ++i) tracks.rebuildRowOfControl(row, index);
    const double rebuild = (nowMs() - start) / kStepsPerRound;
    start = nowMs();
    for (int i = 0; i < kStepsPerRound; ++i) tracks.setCurrentFrame(frame, true, 0, true);
    const double evaluate = (nowMs() - start) / kStepsPerRound;
    start = nowMs();
    for (int i = 0; i < kStepsPerRound; ++i) tracks.host().showTimelineFrame();
    const double timeline = (nowMs() - start) / kStepsPerRound;
    start = nowMs();
    for (int i = 0; i < kStepsPerRound; ++i) panelLink().updateControls(kPanel3DPreview, 1);
    const double redraw = (nowMs() - start) / kStepsPerRound;
    start = nowMs();
    for (int i = 0; i < kStepsPerRound; ++i) tracks.host().refreshPanel(AnimPanel::Preview3D);
    const double preview = (nowMs() - start) / kStepsPerRound;
    std::printf(
        "  %s: rebuild of the row %.3f ms, evaluation of the scene %.3f ms, the timeline's "
        "frame %.3f ms, the 3D Preview's redraw (as the panel's commands ask it) %.3f ms, its "
        "plain refresh (cameras selected again) %.3f ms\n",
        what, rebuild, evaluate, timeline, redraw, preview);
}

TimelineRowControl* rowOfTrack(VividTrackManager& tracks, AnimTrack* track) {
    TimelineControl* timeline = tracks.timeline;
    for (int i = 0; timeline != nullptr && i < timeline->rowCount(); ++i)
        if (timeline->row(i)->track() == track) return timeline->row(i);
    return nullptr;
}

}  // namespace

int main() {
    useLocalDataFolder();
    registerFrameClass(moduleHandle());
    auto* app = new QuorvaneApp(false);
    app->instance = moduleHandle();
    app->frameWindow =
        CreateWindowExA(0, kFrameClassName, "Solidarium", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                        0, 1280, 960, nullptr, nullptr, moduleHandle(), nullptr);
    if (app->frameWindow == nullptr) {
        std::fprintf(stderr, "no window can be made: run this on a display\n");
        return 2;
    }
    app->frameManager->buildPanels(false, false);
    app->sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    app->sceneManager->setAnimationWindowAdvanced(true);
    ShowWindow(app->frameWindow, SW_SHOW);
    drain();

    // The text, built as the 3D Text dialog's OK builds it.
    SceneX& scene = *app->sceneManager->currentScene();
    installUiHooks(&appUiHooks());
    VividTextManager::systemFonts().clear();
    app->textManager->buildFontMenu(nullptr, true);
    installUiHooks(nullptr);
    TextAttr style;
    style.Name = "DejaVu Sans";
    style.Size = 72;
    auto* block = new TextBlock(&scene, "Words");
    block->addStyle(new TextAttr(style));
    for (int line = 0; line < kLines; ++line) {
        if (line > 0) block->appendChar('\r');
        for (int i = 0; i < kLineLength; ++i)
            block->appendChar('A' + (line * kLineLength + i) % 26);
    }
    app->objectManager->rebuildTextObjects(block, true, true);

    VividTrackManager& tracks = *app->trackManager;
    AnimTrack* track = nullptr;
    for (int i = 0; i < tracks.trackCount(); ++i)
        if (tracks.getTrack(i)->trackType() == AnimTrackType::Object) track = tracks.getTrack(i);
    if (track == nullptr || track->segmentCount() < 1) {
        std::fprintf(stderr, "the text made no track with a pose\n");
        return 1;
    }
    GrowArray<SceneMember*> characters;
    track->collectObjects(characters, -1, false);
    // A transition and a second pose after the first pose.
    AnimTrackSegment* first = track->segment(0);
    first->setFrames(0, 30);
    AnimTrackSegment* added[] = {track->appendTransition(), track->appendPose()};
    added[0]->setFrames(30, 30);
    added[1]->setFrames(60, 30);
    for (AnimTrackSegment* segment : added) segment->captureObjects(characters);
    tracks.rebuildTrack(track, -1);
    TimelineRowControl* row = rowOfTrack(tracks, track);
    if (row != nullptr) row->rebuildSegments();
    if (row == nullptr || row->segmentControlCount() < 3) {
        std::fprintf(stderr,
                     "the timeline shows no row of three segments for the text (timeline %s, "
                     "%d rows, %s, %d segments on the track)\n",
                     tracks.timeline != nullptr ? "made" : "missing",
                     tracks.timeline != nullptr ? tracks.timeline->rowCount() : 0,
                     row != nullptr ? "the track's row found" : "no row of the track",
                     track->segmentCount());
        return 1;
    }

    // The 3D Preview in front. The frame manager makes no Animation
    // Controls panel: it stands in a window of its own beside the program,
    // reading the program's managers.
    if (qvWindow* setUp = app->frameManager->frameWindow()) setUp->show();
    app->frameManager->showPanel(kPanel3DPreview);
    auto* preview = dynamic_cast<Vivid3DPanel*>(app->frameManager->panel(kPanel3DPreview));
    if (preview == nullptr) {
        std::fprintf(stderr, "the 3D Preview is missing\n");
        return 1;
    }
    qvWindow holder(qvRect(0, 700, 980, 960), nullptr, "Animation Controls", true, true, false,
                    false);
    holder.create();
    holder.show();
    auto panelWindow = std::make_unique<VividAnimControlPanel>(qvRect(0, 0, 960, 260), &holder);
    VividAnimControlPanel* panel = panelWindow.get();
    panel->show();
    drain();
    std::vector<VividSceneView*> views = shownViews(*preview);
    if (views.empty()) {
        std::fprintf(stderr, "the 3D Preview shows no view (panel %s;",
                     IsWindowVisible(preview->getHwnd()) ? "visible" : "hidden");
        for (int n = 1; n <= 4; ++n) {
            VividSceneView* view = preview->view(n);
            std::fprintf(stderr, " view %d %s", n,
                         view == nullptr                    ? "none"
                         : view->getHwnd() == nullptr       ? "no window"
                         : IsWindowVisible(view->getHwnd()) ? "visible"
                                                            : "hidden");
        }
        std::fprintf(stderr, ")\n");
        return 1;
    }
    for (VividSceneView* view : views) view->frameMembers(false, false, false);
    const std::vector<int> before = paintCounts(views);
    preview->multiView()->relayout();
    waitForPaints(views, before);

    showFrame(tracks, 15);
    tracks.selectSegmentControl(row->segmentControl(0), true, false, false);
    panel->showSegment(-1);
    drain();
    auto* spread = dynamic_cast<qvSlider*>(panel->control(kPosePane, 10185));
    const Timing pose = timeNotification(*panel, spread, 10185, views);

    showFrame(tracks, 45);
    tracks.selectSegmentControl(row->segmentControl(1), true, false, false);
    panel->showSegment(-1);
    drain();
    auto* arch = dynamic_cast<qvSlider*>(panel->control(kTransitionPane, 10127));
    const Timing transition = timeNotification(*panel, arch, 10127, views);

    qvRect client;
    views.front()->getClientRect(client);
    std::printf(
        "%d characters of 3D text on one track (%d members with the block's null), the 3D "
        "Preview's %zu views (the first %d x %d), %d notifications a round, median of %d "
        "rounds\n",
        kLines * kLineLength, characters.count, views.size(), client.getWidth(), client.getHeight(),
        kStepsPerRound, kRounds);
    for (const auto& [what, t] : {std::pair<const char*, Timing>{"Bunch/Spread of a pose", pose},
                                  {"Arch of a transition  ", transition}}) {
        std::printf(
            "%s: %.3f ms per value notification to the painted views (the panel's "
            "command %.3f ms, the views' paints %.3f ms)%s\n",
            what, t.total, t.command, t.paints, t.painted ? "" : ", SOME VIEWS DID NOT PAINT");
        std::printf(
            "  the views' paints: settings %.3f ms, OpenGL passes and read-back %.3f ms, hand-over "
            "to the windows %.3f ms; %.2f paints of the %zu views per notification\n",
            t.settings, t.glPasses, t.present, t.paintsPerNotification, views.size());
    }
    printSteps("the pose's steps      ", tracks, row, 0, 15);
    printSteps("the transition's steps", tracks, row, 1, 45);
    return 0;
}
