// The animation timeline under the mouse: the ruler's current frame scrubbed
// across 300 frames over 20 rows of 10 segments, then a run of four
// segments dragged along its row. Prints the milliseconds from each mouse
// move to the repainted ruler and rows (mean and worst) and the moves per
// second.
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/timeline_bench.exe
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
#include "ui/animation/track_control.h"
#include "ui/animation/track_segment_control.h"
#include "win32_bench_support.h"

namespace {

constexpr int kRows = 20;
constexpr int kSegments = 10;
constexpr int kFrames = 300;
// The ruler is kWidth + 12 wide, and the scrub moves from x = 5 to x = 902 over the 300 frames.
constexpr int kWidth = 912;  // 3 pixels a frame

class Host : public TrackManagerHost {
public:
    explicit Host(SceneX* s) : scene(s) {}
    SceneX* currentScene() override { return scene; }
    SceneX* scene;
};

// The one object is the top window, the timeline the track manager calls through manager.timeline,
// and the parent of every row control; most of the panel calls it must answer are left empty.
class Timeline : public qvTabbedWindow, public TimelineControl, public TimelineRowHost {
public:
    Timeline(SceneX& s, VividTrackManager& m)
        : qvTabbedWindow(qvRect(0, 0, kWidth + 20, 40 + 24 * kRows), nullptr, "timeline", true,
                         true, false, false),
          scene(s),
          tracks(m) {
        create();
    }
    // Rows are released in the body, before timeRuler and the window bases are torn down.
    ~Timeline() override { rows.clear(); }
    int rowCount() const override { return static_cast<int>(rows.size()); }
    // An index out of range gives nullptr instead of reading past the vector.
    TimelineRowControl* row(int i) const override {
        return i >= 0 && i < rowCount() ? rows[static_cast<size_t>(i)].get() : nullptr;
    }
    void sendCommand(int) override {}
    void refreshSegmentLabels() override {
        for (auto& r : rows) r->refreshSegmentLabels();
    }
    void redrawRows() override {
        for (auto& r : rows) r->markForRedraw();
    }
    // The new range is passed on unchanged to each row, which lays its segments out again.
    void setVisibleRange(int vs, int ve, int fs, int fe) override {
        for (auto& r : rows) r->layoutSegments(vs, ve, fs, fe);
    }
    void rebuildRows() override {}
    void moveTrackRow(int, int, int, int) override {}
    void clearTrackRows(bool) override { rows.clear(); }
    void removeTrackRow(TimelineRowControl*) override {}
    // Rows stack 24 pixels apart and are 22 high: the third row (count 2) spans 78 to 100, and the
    // twentieth ends at 508 inside the 520-pixel window; the position argument is ignored and rows
    // are always appended.
    TimelineRowControl* addTrackRow(AnimTrack* track, int) override {
        int top = 30 + 24 * rowCount();
        rows.push_back(std::make_unique<VividTrackControl>(
            qvRect(5, top, 5 + kWidth - 10, top + 22), this, "Row", track));
        rows.back()->rebuildSegments();
        return rows.back().get();
    }
    // Every step of the ruler repaints the rows, as the timeline does when
    // the time moves.
    bool handleEvent(qvEvent& e) override {
        // 10016 is the id given to the ruler in main, so only the ruler's commands copy its frame
        // into the globals and mark every row; such events return false without reaching
        // qvTabbedWindow.
        if (e.kind == kEventCommand && e.sourceId == 10016) {
            tracks.globals()->setCurrentFrame(timeRuler->currentFrame());
            redrawRows();
            return false;
        }
        return qvTabbedWindow::handleEvent(e);
    }

    qvTimeline* ruler() override { return timeRuler.get(); }
    VividTrackManager* trackManager() override { return &tracks; }
    bool hasTimelinePanel() override { return true; }
    void setPanelCurrentFrame(int frame) override { tracks.globals()->setCurrentFrame(frame); }
    void sendPanelCommand(int, int) override {}
    void refreshAnimationControls() override {}
    // Reads all four values back from the track manager rather than from the ruler.
    void visibleRange(int& vs, int& ve, int& fs, int& fe) override {
        vs = tracks.getVisibleFrameStart();
        ve = tracks.getVisibleFrameEnd();
        fs = tracks.getFrameStart();
        fe = tracks.getFrameEnd();
    }
    void resyncTimeRange() override {}

    SceneX& scene;
    VividTrackManager& tracks;
    std::unique_ptr<qvTimeline> timeRuler;
    std::vector<std::unique_ptr<VividTrackControl>> rows;
};

// Sends a move, then repaints what it marked as the loops do; the
// milliseconds it took.
double step(qvWindow* top, HWND target, int x, int y) {
    double start = nowMs();
    SendMessageA(target, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    // The loop window is set before each idle pass, so the pass repaints this window.
    currentLoopWindow = top;
    idlePass();
    GdiFlush();
    return nowMs() - start;
}

void report(const char* what, const std::vector<double>& ms) {
    double sum = 0, worst = 0;
    for (double m : ms) {
        sum += m;
        worst = std::max(worst, m);
    }
    // Callers pass 300 and 240 samples, never an empty vector; a mean of 2 ms reports 500 moves
    // per second.
    double mean = sum / static_cast<double>(ms.size());
    std::printf("%s: %zu moves, mean %.3f ms, worst %.3f ms, %.0f moves per second\n", what,
                ms.size(), mean, worst, 1000.0 / mean);
}

}  // namespace

int main() {
    registerMemberClasses();
    SceneX scene;
    Host host(&scene);
    VividTrackManager manager(&host);
    AnimGlobals& time = *manager.globals();
    // The full range and the visible range are both 0..300, so the whole animation fits on the
    // ruler.
    time.setFrameStart(0);
    time.setFrameEnd(kFrames);
    time.setVisibleFrameStart(0);
    time.setVisibleFrameEnd(kFrames);
    Timeline timeline(scene, manager);
    if (!timeline.getHwnd()) {
        std::fprintf(stderr, "no window can be made: run this on a display\n");
        return 2;
    }
    // The ruler is made only after the window has passed the display check, since it is a child of
    // timeline.
    timeline.timeRuler =
        std::make_unique<qvTimeline>("Time", qvRect(0, 0, kWidth + 12, 28), &timeline, 10016, 0, 0,
                                     kFrames, 0, kFrames, 0, kFrames, false, 30);
    // Cleared again before main returns, so the manager holds no pointer to timeline once it is
    // destroyed.
    manager.timeline = &timeline;
    // Ten segments of 30 frames a row, poses and transitions in turn.
    for (int r = 0; r < kRows; ++r) {
        std::string name = "Track " + std::to_string(r);
        auto* t = new AnimTrack(&scene, name.c_str(), AnimTrackType::Object);
        auto* node = new ObjectP(&scene, (name + " node").c_str());
        t->setTrackNodeByName(node->name());
        for (int s = 0; s < kSegments; ++s) {
            // Even segments are poses and odd ones transitions; setFrames takes a start and a
            // length, so segment 3 covers frames 90 to 119 and the ten fill 0 to 299.
            AnimTrackSegment* seg = s % 2 ? static_cast<AnimTrackSegment*>(t->appendTransition())
                                          : static_cast<AnimTrackSegment*>(t->appendPose());
            seg->setFrames(s * 30, 30);
        }
        timeline.addTrackRow(t, -1);
    }
    timeline.show();
    // The first full paint happens here, before any move is timed.
    drain();
    currentLoopWindow = &timeline;
    idlePass();

    // Scrubbing: a press on the ruler and one move a frame.
    HWND ruler = timeline.timeRuler->getHwnd();
    std::vector<double> scrub;
    SendMessageA(ruler, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
    // The x position advances 3 pixels per move, one frame each: f = 10 moves to x = 35.
    for (int f = 0; f < kFrames; ++f) scrub.push_back(step(&timeline, ruler, 5 + 3 * f, 10));
    SendMessageA(ruler, WM_LBUTTONUP, 0, MAKELPARAM(5 + 3 * kFrames, 10));
    drain();
    report("scrubbing the current frame", scrub);

    // A run of four segments of the first row dragged 120 pixels right and
    // back.
    VividTrackControl* row = timeline.rows[0].get();
    // Segments 2 to 5 and their track are selected, and the press lands on segment 3 inside that
    // run.
    for (int s = 2; s <= 5; ++s) row->segmentAt(s)->setSelected(true);
    row->track()->setSelected(true);
    HWND pressed = row->segmentAt(3)->getHwnd();
    std::vector<double> drag;
    SendMessageA(pressed, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 10));
    // Moves go from x = 41 to 160, then back from 159 to 40, 240 samples in all, in the segment
    // window's own client coordinates.
    for (int dx = 1; dx <= 120; ++dx) drag.push_back(step(&timeline, pressed, 40 + dx, 10));
    for (int dx = 119; dx >= 0; --dx) drag.push_back(step(&timeline, pressed, 40 + dx, 10));
    SendMessageA(pressed, WM_LBUTTONUP, 0, MAKELPARAM(40, 10));
    drain();
    report("dragging a run of segments", drag);
    manager.timeline = nullptr;
    return 0;
}
