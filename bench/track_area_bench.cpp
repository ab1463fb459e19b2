// The timeline's track area with 40 tracks of 20 segments each: the time of
// one step of a ruler drag that moves the visible range (the scroll bars and
// the ruler brought up to date, every row laid out again for the new range
// and the repaint) and of one vertical scroll step by a row with its
// repaint, in milliseconds (mean and worst).
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/track_area_bench.exe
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
#include "animation/model/anim_track_segment.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "toolkit/message_loop.h"
#include "toolkit/tabbed_window.h"
#include "toolkit/timeline.h"
#include "ui/animation/multi_track_control.h"
#include "win32_bench_support.h"

namespace {

constexpr int kTracks = 40;
constexpr int kSegments = 20;
constexpr int kSegmentFrames = 15;
constexpr int kSteps = 100;

class Host : public TrackManagerHost {
public:
    explicit Host(SceneX* s) : scene(s) {}
    SceneX* currentScene() override { return scene; }
    SceneX* scene;
};

void report(const char* what, const std::vector<double>& ms) {
    double sum = 0, worst = 0;
    for (double m : ms) {
        sum += m;
        worst = std::max(worst, m);
    }
    std::printf("%s: %zu steps, mean %.3f ms, worst %.3f ms\n", what, ms.size(),
                sum / static_cast<double>(ms.size()), worst);
    std::fflush(stdout);
}

// Hands out the messages the step queued, then repaints what it marked as
// the loops do.
void repaint(qvWindow* top) {
    drain();
    currentLoopWindow = top;
    idlePass();
    GdiFlush();
}

}  // namespace

int main() {
    registerMemberClasses();
    SceneX scene;
    Host host(&scene);
    VividTrackManager manager(&host);
    AnimGlobals& time = *manager.globals();
    time.setFrameStart(0);
    time.setFrameEnd(kSegments * kSegmentFrames);
    time.setVisibleFrameStart(0);
    time.setVisibleFrameEnd(100);
    qvTabbedWindow top(qvRect(0, 0, 1000, 600), nullptr, "track area", true, true, false, false);
    top.create();
    if (!top.getHwnd()) {
        std::fprintf(stderr, "no window can be made: run this on a display\n");
        return 2;
    }
    TrackAreaServices services;
    services.tracks = &manager;
    auto area = std::make_unique<VividMultiTrackControl>("Tracks", qvRect(0, 0, 980, 560), &top, 0,
                                                         services);
    manager.timeline = area.get();
    area->layoutControls(false);
    // Twenty segments of 15 frames a track, poses and transitions in turn.
    for (int r = 0; r < kTracks; ++r) {
        std::string name = "Track" + std::to_string(r);
        auto* t = new AnimTrack(&scene, name.c_str(), AnimTrackType::Object);
        auto* node = new ObjectP(&scene, name.c_str());
        t->setTrackNodeByName(node->name());
        for (int s = 0; s < kSegments; ++s) {
            AnimTrackSegment* seg = s % 2 ? static_cast<AnimTrackSegment*>(t->appendTransition())
                                          : static_cast<AnimTrackSegment*>(t->appendPose());
            seg->setFrames(s * kSegmentFrames, kSegmentFrames);
        }
        area->addTrackRow(t, -1);
    }
    area->ruler()->setVisibleRange(0, 100);
    area->syncTimeRange();
    manager.refreshTimeRange(nullptr);
    top.show();
    drain();
    repaint(&top);

    // A ruler drag past the visible end: each step moves the visible range
    // on by a frame. The ruler holds the mouse during a drag, as here.
    std::vector<double> drag;
    SetCapture(area->ruler()->getHwnd());
    for (int i = 1; i <= kSteps; ++i) {
        double start = nowMs();
        manager.setVisibleFrameStart(i);
        manager.setVisibleFrameEnd(100 + i);
        area->ruler()->setVisibleRange(i, 100 + i);
        area->syncTimeRange();
        area->setVisibleRange(i, 100 + i, manager.getFrameStart(), manager.getFrameEnd());
        repaint(&top);
        drag.push_back(nowMs() - start);
    }
    ReleaseCapture();
    area->placeDeferredSegmentWindows();
    report("ruler drag step moving the visible range", drag);

    // Scrolling the rows down one at a time to the end and back.
    std::vector<double> scroll;
    const int range = area->scrollRange();
    for (int i = 0; i < kSteps; ++i) {
        int first = i % (2 * range);
        first = first < range ? first + 1 : 2 * range - first - 1;
        double start = nowMs();
        area->scrollToRow(first, false);
        repaint(&top);
        scroll.push_back(nowMs() - start);
    }
    report("vertical scroll step", scroll);
    manager.timeline = nullptr;
    area.reset();
    return 0;
}
