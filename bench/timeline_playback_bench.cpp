// Playback in the Animation Timeline panel: 60 bevelled 3D text characters
// on one object track (two poses and a transition over 300 frames) played
// at 30 frames per second for ten seconds on the panel's real timer, with
// the 3D Preview panel open and refreshed at every frame shown, as the
// frame manager refreshes it. Prints the frames shown per second (the
// timeline's frames and the preview's repaints) and the mean time of one
// playback tick (the frame put into the scene and the panels told).
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/timeline_playback_bench.exe
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "animation/member_classes.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/object_p.h"
#include "toolkit/picture_button.h"
#include "toolkit/timeline.h"
#include "ui/animation/anim_document.h"
#include "ui/animation/anim_timeline_panel.h"
#include "ui/animation/multi_track_control.h"
#include "ui/controls/panel_link.h"
#include "ui/panels/preview_panel.h"
#include "ui/views/multi_scene_view.h"
#include "ui/views/scene_view.h"
#include "view_bench_scene.h"
#include "win32_bench_support.h"

namespace {

constexpr int kCharacters = 60;
constexpr int kFrames = 300;

class Host : public TrackManagerHost {
public:
    explicit Host(VividSceneManager& s) : scenes(s) {}
    SceneX* currentScene() override { return scenes.currentScene(); }
    VividSceneManager& scenes;
};

// The frame manager as the timeline reaches it: the 3D Preview is the one
// other panel, and a refresh of its slot goes to it.
class PreviewLink : public PanelLink {
public:
    bool hasPanel(int slot) override { return slot == kPanel3DPreview && preview != nullptr; }
    void updateControls(int slot, int value) override {
        if (hasPanel(slot)) preview->updateControls(value);
    }
    Vivid3DPanel* preview = nullptr;
};

// The panel with each playback tick timed.
class TimedPanel : public VividAnimTimelinePanel {
public:
    using VividAnimTimelinePanel::VividAnimTimelinePanel;
    bool playbackTick() override {
        const double start = nowMs();
        const bool playing = VividAnimTimelinePanel::playbackTick();
        tickTimes.push_back(nowMs() - start);
        const int frame = ruler()->currentFrame();
        if (frame != lastFrame) ++framesShown;
        lastFrame = frame;
        return playing;
    }
    std::vector<double> tickTimes;
    int framesShown = 0;
    int lastFrame = -1;
};

}  // namespace

int main() {
    registerMemberClasses();
    if (loadBuiltinScene() < -1) return 1;
    ViewBenchScene bench(kCharacters);
    SceneX& scene = bench.scene();
    Host host(bench.manager());
    VividTrackManager tracks(&host);
    bench.manager().trackManager = &tracks;
    animControlsDocument().scenes = &bench.manager();

    // The characters under one track node, from a pose at frame 0 through a
    // transition to a pose raised and turned towards the camera.
    auto* node = new ObjectP(&scene, "Text");
    node->setPrimitiveType(kPrimitiveNull);
    auto* track = new AnimTrack(&scene, "Text_AnimTrack", AnimTrackType::Object);
    track->setTrackNodeByName("Text");
    AnimPose* first = track->appendPose();
    first->setFrames(0, 30);
    AnimTransition* move = track->appendTransition();
    move->setFrames(30, 240);
    AnimPose* second = track->appendPose();
    second->setFrames(270, 31);
    GrowArray<SceneMember*> characters;
    for (int i = 0; i < kCharacters; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Glyph%d", i);
        Object* c = scene.findObject(name);
        if (c == nullptr) return 1;
        c->setParentByName("Text");
        for (AnimPose* pose : {first, second}) {
            AnimElementCache* record = pose->addElementCache();
            record->setElement(c);
            record->setParent(node);
            Transform at = c->transform();
            if (pose == second) at.setTranslate(at.translate() + Vector3D(0, 80, 60));
            record->setStart(at);
        }
        characters.append(c);
    }
    track->setAssociatedObjects(characters);
    AnimGlobals& time = *tracks.globals();
    time.setFramesPerSecond(30);
    time.setFrameStart(0);
    time.setFrameEnd(kFrames);
    time.setWorkFrameStart(0);
    time.setWorkFrameEnd(kFrames);
    time.setVisibleFrameStart(0);
    time.setVisibleFrameEnd(kFrames);
    time.setCurrentFrame(0);

    // The 3D Preview above, the timeline below, as the frame manager lays
    // them out.
    BenchWindow top(1000, 760, "Playback");
    PreviewLink link;
    installPanelLink(&link);
    auto preview = std::make_unique<Vivid3DPanel>(qvRect(0, 0, 1000, 600), &top);
    preview->show();
    qvEvent empty;
    preview->onSize(empty);
    link.preview = preview.get();
    auto timeline = std::make_unique<TimedPanel>(qvRect(0, 600, 975, 760), &top);
    timeline->show();
    timeline->multiTrackControl()->addTrackRow(track, -1);
    timeline->updateControls(0);
    SetForegroundWindow(top.getHwnd());
    for (int n = 1; n <= 4; ++n) {
        preview->view(n)->rebuild();
        preview->view(n)->invalidate();
    }
    runUntil([&] {
        for (int n = 1; n <= 4; ++n)
            if (preview->view(n)->paintCount() == 0) return false;
        return true;
    });

    // Ten seconds of playback to the range end, no loop.
    timeline->sendCommand(kTimelineLoop, 0, kEventOther);
    int paints[5] = {};
    for (int n = 1; n <= 4; ++n) paints[n] = preview->view(n)->paintCount();
    const double start = nowMs();
    timeline->sendCommand(kTimelinePlayStop, 0, kEventOther);
    const bool ended = runUntil([&] { return !timeline->isPlaying(); });
    const double seconds = (nowMs() - start) / 1000.0;
    if (!ended || timeline->tickTimes.empty()) {
        std::printf("playback did not end\n");
        return 1;
    }
    int repaints = 0;
    for (int n = 1; n <= 4; ++n)
        repaints = std::max(repaints, preview->view(n)->paintCount() - paints[n]);
    qvRect client;
    preview->view(1)->getClientRect(client);
    std::printf(
        "timeline playback, %d bevelled characters, 0..%d at 30 fps, 3D Preview open "
        "(four views, view 1 %d x %d): %.2f s\n",
        kCharacters, kFrames, client.getWidth(), client.getHeight(), seconds);
    std::printf("  frames shown per second            %8.2f (%d frames, last %d)\n",
                timeline->framesShown / seconds, timeline->framesShown, timeline->lastFrame);
    std::printf("  preview repaints per second        %8.2f (busiest view)\n", repaints / seconds);
    std::printf("  ticks per second                   %8.2f\n",
                timeline->tickTimes.size() / seconds);
    reportTimes("playback tick", timeline->tickTimes);
    timeline.reset();
    preview.reset();
    installPanelLink(nullptr);
    animControlsDocument().scenes = nullptr;
    bench.manager().trackManager = nullptr;
    installMediaCache(nullptr);
    return 0;
}
