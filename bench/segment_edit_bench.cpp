// The Animation Controls panel editing a segment of a 60-character track:
// one value notification of "Bunch/Spread" on a pose and of "Arch" on a
// transition, as a drag sends them after its press (read the controls,
// assign the block, rebuild the row's track, evaluate the scene at the
// current frame). The characters are 60 cubes under one node, each with a
// record in both poses and the transition. Prints the median milliseconds
// of one notification over several rounds; the goal is under 16 ms, so that
// the objects follow a drag at 60 steps a second.
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/segment_edit_bench.exe
#include <windows.h>

#include <algorithm>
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
#include "animation/track_timeline.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "toolkit/slider.h"
#include "toolkit/string_table.h"
#include "toolkit/timeline.h"
#include "toolkit/window.h"
#include "ui/animation/anim_control_panel.h"
#include "ui/animation/anim_document.h"
#include "ui/animation/track_control.h"
#include "ui/animation/track_segment_control.h"
#include "ui/controls/ui_strings.h"
#include "win32_bench_support.h"

namespace {

constexpr int kCharacters = 60;
constexpr int kRounds = 5;
constexpr int kStepsPerRound = 20;

class Host : public TrackManagerHost {
public:
    explicit Host(SceneX* s) : scene(s) {}
    SceneX* currentScene() override { return scene; }
    SceneX* scene;
};

// The window of the timeline's rows: one row per track.
class Rows : public qvWindow, public TimelineControl, public TimelineRowHost {
public:
    Rows(VividTrackManager& m)
        : qvWindow(qvRect(0, 300, 420, 400), nullptr, "rows", true, true, false, false), tracks(m) {
        create();
        ruler_ = std::make_unique<qvTimeline>("Time", qvRect(0, 0, 312, 28), this, 10016, 0, 0, 300,
                                              0, 300, 0, 100, false, 30);
    }
    ~Rows() override { rows.clear(); }
    int rowCount() const override { return static_cast<int>(rows.size()); }
    TimelineRowControl* row(int i) const override {
        return i >= 0 && i < rowCount() ? rows[static_cast<size_t>(i)].get() : nullptr;
    }
    void sendCommand(int) override {}
    void refreshSegmentLabels() override {
        for (auto& r : rows) r->refreshSegmentLabels();
    }
    void redrawRows() override {}
    void setVisibleRange(int vs, int ve, int fs, int fe) override {
        for (auto& r : rows) r->layoutSegments(vs, ve, fs, fe);
    }
    void rebuildRows() override {}
    void moveTrackRow(int, int, int, int) override {}
    void clearTrackRows(bool) override { rows.clear(); }
    void removeTrackRow(TimelineRowControl*) override {}
    TimelineRowControl* addTrackRow(AnimTrack* track, int) override {
        rows.push_back(
            std::make_unique<VividTrackControl>(qvRect(5, 30, 307, 52), this, "Row", track));
        rows.back()->rebuildSegments();
        return rows.back().get();
    }
    qvTimeline* ruler() override { return ruler_.get(); }
    VividTrackManager* trackManager() override { return &tracks; }
    bool hasTimelinePanel() override { return false; }
    void setPanelCurrentFrame(int frame) override { tracks.globals()->setCurrentFrame(frame); }
    void sendPanelCommand(int, int) override {}
    void refreshAnimationControls() override {}
    void visibleRange(int& vs, int& ve, int& fs, int& fe) override {
        vs = 0;
        ve = 100;
        fs = 0;
        fe = 300;
    }
    void resyncTimeRange() override {}

    VividTrackManager& tracks;
    std::unique_ptr<qvTimeline> ruler_;
    std::vector<std::unique_ptr<VividTrackControl>> rows;
};

class Holder : public qvWindow {
public:
    Holder() : qvWindow(qvRect(0, 0, 980, 300), nullptr, "controls", true, true, false, false) {
        create();
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median milliseconds of one value notification of the slider.
double timeNotification(VividAnimControlPanel& panel, qvSlider* slider, int id) {
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        panel.sendCommand(id, -12345, kEventOther);
        const double start = nowMs();
        for (int step = 0; step < kStepsPerRound; ++step) {
            slider->setValue(10 + step + round);
            panel.sendCommand(id, 0, kEventOther);
        }
        times.push_back((nowMs() - start) / kStepsPerRound);
    }
    return median(times);
}

}  // namespace

int main() {
    Holder holder;
    if (!holder.getHwnd()) {
        std::fprintf(stderr, "no window can be made: run this on a display\n");
        return 2;
    }
    registerMemberClasses();
    loadBuiltinScene();
    qvStringTable strings;
    fillUiStringTable(strings, true);
    setUiStringTable(&strings);
    VividPrefs prefs;
    prefs.buildBuiltinScenes();
    VividSceneManager scenes(&prefs);
    scenes.setAnimationWindowAdvanced(true);

    SceneX scene("bench");
    Host host(&scene);
    VividTrackManager manager(&host);
    manager.setDisplayAsFrames(true);
    auto* node = new ObjectP(&scene, "Text");
    node->setPrimitiveType(kPrimitiveNull);
    auto* track = new AnimTrack(&scene, "Text_AnimTrack", AnimTrackType::Object);
    track->setTrackNodeByName("Text");
    GrowArray<SceneMember*> characters;
    for (int i = 0; i < kCharacters; ++i) {
        auto* c = new ObjectP(&scene, ("char " + std::to_string(i)).c_str());
        c->setPrimitiveType(kPrimitiveCube);
        c->setParentByName("Text");
        c->transform().setTranslate({(i % 20) * 12.0, (i / 20) * -20.0, 0});
        characters.append(c);
    }
    track->setAssociatedObjects(characters);
    AnimTrackSegment* segments[] = {track->appendPose(), track->appendTransition(),
                                    track->appendPose()};
    const int starts[] = {0, 30, 60};
    for (int i = 0; i < 3; ++i) {
        segments[i]->setFrames(starts[i], 30);
        segments[i]->captureObjects(characters);
    }
    Rows rows(manager);
    manager.timeline = &rows;
    VividTrackControl* row = static_cast<VividTrackControl*>(rows.addTrackRow(track, -1));
    manager.rebuildTrack(track, -1);
    animControlsDocument().scenes = &scenes;
    animControlsDocument().tracks = &manager;
    holder.show();
    VividAnimControlPanel panel(qvRect(0, 0, 960, 260), &holder);
    panel.show();
    drain();

    manager.setCurrentFrame(15, true, 0, true);
    manager.selectSegmentControl(row->segmentAt(0), true, false, false);
    panel.showSegment(-1);
    drain();
    auto* spread = dynamic_cast<qvSlider*>(panel.control(kPosePane, 10185));
    const double pose = timeNotification(panel, spread, 10185);

    manager.setCurrentFrame(45, true, 0, true);
    manager.selectSegmentControl(row->segmentAt(1), true, false, false);
    panel.showSegment(-1);
    drain();
    auto* arch = dynamic_cast<qvSlider*>(panel.control(kTransitionPane, 10127));
    const double transition = timeNotification(panel, arch, 10127);

    std::printf("%d characters on one track, %d notifications a round, median of %d rounds\n",
                kCharacters, kStepsPerRound, kRounds);
    std::printf("Bunch/Spread of a pose: %.3f ms per value notification\n", pose);
    std::printf("Arch of a transition:   %.3f ms per value notification\n", transition);
    animControlsDocument() = AnimControlsDocument();
    manager.timeline = nullptr;
    return 0;
}
