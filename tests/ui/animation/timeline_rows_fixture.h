// The fixture of the timeline rows' tests: a scene with tracks built from
// text like "P0-9 T10-19 P20-29", a track manager over it, and a top window
// that stands in for the multi-track control: the ruler above one row per
// track, 3 pixels a frame over the visible range 0..100.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_track_segment.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/timeline.h"
#include "ui/animation/track_control.h"
#include "ui/animation/track_segment_control.h"

// Row geometry in the window's pixels: row i starts at y kRowTop + kRowStep * i and is kRowHeight
// tall, so rows 0 and 1 take 30..52 and 54..76 with a 2-pixel gap, below the ruler that ends at y
// 28; inside a row, frame f begins at x 1 + 3f.
constexpr int kRowLeft = 5;
constexpr int kRowTop = 30;
constexpr int kRowWidth = 302;  // 300 pixels between the borders: 3 a frame
constexpr int kRowHeight = 22;
constexpr int kRowStep = 24;

// The track manager's host: it hands over the fixture's scene and only logs panel refreshes and
// timeline commands, and sendTimelineCommand always reports success.
class RowsHost : public TrackManagerHost {
public:
    explicit RowsHost(SceneX* s) : scene(s) {}
    SceneX* currentScene() override { return scene; }
    void refreshPanel(AnimPanel p) override {
        log.push_back("panel " + std::to_string(static_cast<int>(p)));
    }
    bool sendTimelineCommand(int id, int, int) override {
        log.push_back("timeline " + std::to_string(id));
        return true;
    }
    SceneX* scene;
    std::vector<std::string> log;
};

// The multi-track control's stand-in.
class RowsWindow : public CommandWindow, public TimelineControl, public TimelineRowHost {
public:
    // The window only refers to the scene and the manager; the fixture declares top after both, so
    // the window is destroyed before either of them.
    RowsWindow(SceneX& s, VividTrackManager& m)
        : CommandWindow(qvRect(0, 0, 420, 300), "Timeline"), scene(s), tracks(m) {}
    // The rows go in the destructor's body, while the ruler and the log are still alive.
    ~RowsWindow() override { clearTrackRows(false); }

    // TimelineControl.
    int rowCount() const override { return static_cast<int>(rows.size()); }
    // Any index out of range, negative ones included, gives nullptr instead of failing.
    TimelineRowControl* row(int i) const override {
        return i >= 0 && i < rowCount() ? rows[static_cast<size_t>(i)].get() : nullptr;
    }
    // Commands a row sends to its parent are kept as "command <id>" so the tests can compare the
    // log.
    void sendCommand(int id) override { log.push_back("command " + std::to_string(id)); }
    void refreshSegmentLabels() override {
        for (auto& r : rows) r->refreshSegmentLabels();
    }
    void redrawRows() override {
        for (auto& r : rows) r->markForRedraw();
    }
    void setVisibleRange(int vs, int ve, int fs, int fe) override {
        for (auto& r : rows) r->layoutSegments(vs, ve, fs, fe);
    }
    // Rows are rebuilt in the scene's track order; a track that is not an AnimTrack gets no row,
    // so a row index need not match a scene index.
    void rebuildRows() override {
        clearTrackRows(false);
        for (int i = 0; i < scene.trackCount(); ++i)
            if (auto* t = dynamic_cast<AnimTrack*>(scene.trackAt(i))) addTrackRow(t, -1);
    }
    // Moving and removing single rows do nothing here, and clearTrackRows ignores its flag and
    // drops every row.
    void moveTrackRow(int, int, int, int) override {}
    void clearTrackRows(bool) override { rows.clear(); }
    void removeTrackRow(TimelineRowControl*) override {}
    // The index argument is ignored: each new row goes below the last, its top taken from the
    // current count, e.g. the third row (count 2) starts at 30 + 48 = 78.
    TimelineRowControl* addTrackRow(AnimTrack* track, int) override {
        int top = kRowTop + kRowStep * rowCount();
        rows.push_back(std::make_unique<VividTrackControl>(
            qvRect(kRowLeft, top, kRowLeft + kRowWidth, top + kRowHeight), this, "Row", track));
        VividTrackControl* r = rows.back().get();
        // The row builds its segment controls before it is shown.
        r->rebuildSegments();
        r->show();
        return r;
    }

    // TimelineRowHost.
    qvTimeline* ruler() override { return timeRuler.get(); }
    VividTrackManager* trackManager() override { return &tracks; }
    bool hasTimelinePanel() override { return true; }
    // Logs "frame <n>" and also moves the manager's current frame, so a click that moves time
    // shows in both the log and the globals.
    void setPanelCurrentFrame(int frame) override {
        log.push_back("frame " + std::to_string(frame));
        tracks.globals()->setCurrentFrame(frame);
    }
    void sendPanelCommand(int id, int value) override {
        log.push_back("panel command " + std::to_string(id) + " " + std::to_string(value));
    }
    void refreshAnimationControls() override {}
    // Hands out the manager's four bounds, which SetUp fills in through its globals: visible
    // 0..100, frames 0..300.
    void visibleRange(int& vs, int& ve, int& fs, int& fe) override {
        vs = tracks.getVisibleFrameStart();
        ve = tracks.getVisibleFrameEnd();
        fs = tracks.getFrameStart();
        fe = tracks.getFrameEnd();
    }
    void resyncTimeRange() override {}

    // Unlike row(), this has no bounds check: i must be a valid index.
    VividTrackControl* rowAt(int i) { return rows[static_cast<size_t>(i)].get(); }

    SceneX& scene;
    VividTrackManager& tracks;
    std::unique_ptr<qvTimeline> timeRuler;
    std::vector<std::unique_ptr<VividTrackControl>> rows;
    std::vector<std::string> log;
};

// A track over the segments of text like "P0-9 T10-19 P20-29".
inline AnimTrack* trackFromText(SceneX* scene, const char* name, const std::string& layout,
                                AnimTrackType type = AnimTrackType::Object) {
    // Each call adds a new track and a new node to the scene; the track is tied to the node by the
    // node's name.
    auto* t = new AnimTrack(scene, name, type);
    auto* node = new ObjectP(scene, (std::string(name) + " node").c_str());
    t->setTrackNodeByName(node->name());
    // Items are separated by single spaces, and each is a letter, the first frame, '-' and the
    // last frame; stoi on substr(1) stops at the '-'.
    size_t at = 0;
    while (at < layout.size()) {
        size_t end = layout.find(' ', at);
        if (end == std::string::npos) end = layout.size();
        std::string item = layout.substr(at, end - at);
        int first = std::stoi(item.substr(1));
        int last = std::stoi(item.substr(item.find('-') + 1));
        // 'T' makes a transition and any other letter a pose; "T10-19" gives first 10 and last 19,
        // so setFrames(10, 10).
        AnimTrackSegment* s = item[0] == 'T' ? static_cast<AnimTrackSegment*>(t->appendTransition())
                                             : t->appendPose();
        s->setFrames(first, last - first + 1);
        // Steps past the space; after the last item at is size + 1 and the loop ends.
        at = end + 1;
    }
    return t;
}

// Writes a track back in trackFromText's notation from each segment's start and end frames, so the
// tests can compare a track with the text they built it from.
inline std::string rowLayout(const AnimTrack* t) {
    std::string out;
    for (const AnimTrackSegment* s : t->segments()) {
        if (!out.empty()) out += " ";
        out += (s->isTransition() ? "T" : "P") + std::to_string(s->startFrame()) + "-" +
               std::to_string(s->endFrame());
    }
    return out;
}

class TimelineRowsTest : public testing::Test {
protected:
    // Members are built in declaration order (registered, scene, host on the scene, manager on the
    // host, top) and destroyed in reverse.
    TimelineRowsTest() : host(&scene), manager(&host) {}
    void SetUp() override {
        // The tests' clicks and keys are synthesized through the display's keys; without them no
        // input would arrive, so the test stops here.
        ASSERT_TRUE(DisplayKeys::get().ready()) << "the display's XTest keys cannot be reached";
        resetLoopState();
        // Showing frames 0..100 across the row's 300 inner pixels gives the 3 pixels a frame that
        // the row geometry relies on.
        AnimGlobals& time = *manager.globals();
        time.setFrameStart(0);
        time.setFrameEnd(300);
        time.setVisibleFrameStart(0);
        time.setVisibleFrameEnd(100);
        time.setCurrentFrame(0);
        top = std::make_unique<RowsWindow>(scene, manager);
        // The ruler is a child of the window with id 10016.
        top->timeRuler = std::make_unique<qvTimeline>("Time", qvRect(0, 0, 312, 28), top.get(),
                                                      10016, 0, 0, 300, 0, 300, 0, 100, false, 30);
        manager.timeline = top.get();
        top->show();
        // The window is brought to the foreground so that the synthesized mouse and key input
        // reaches it.
        SetForegroundWindow(top->getHwnd());
        drainQueue();
    }
    void TearDown() override {
        // Undoes any input a failing test may leave behind (capture, the left button, Shift,
        // Control and Alt, where sendKey's true lets a key go) so the next test starts with
        // nothing held.
        ReleaseCapture();
        sendMouse(MOUSEEVENTF_LEFTUP);
        DisplayKeys::get().set(VK_SHIFT, false);
        DisplayKeys::get().set(VK_CONTROL, false);
        sendKey(VK_MENU, true);
        drainQueue();
        // The manager's pointer is cleared before the window is freed, so it never points at a
        // destroyed window.
        manager.timeline = nullptr;
        top.reset();
        drainQueue();
        resetLoopState();
    }
    // Adds tracks to the scene and rows for them.
    VividTrackControl* addRow(const char* name, const std::string& layout,
                              AnimTrackType type = AnimTrackType::Object) {
        AnimTrack* t = trackFromText(&scene, name, layout, type);
        // The cast holds because addTrackRow only makes VividTrackControl rows; draining lets the
        // new windows handle their messages before the test uses them.
        auto* row = static_cast<VividTrackControl*>(top->addTrackRow(t, -1));
        drainQueue();
        return row;
    }
    HWND segmentHwnd(VividTrackControl* row, int i) { return row->segmentAt(i)->getHwnd(); }
    // Marks the whole window for redraw and runs one idle pass with it as the loop window;
    // draining before and after handles the pending messages and the resulting paint before the
    // capture.
    std::unique_ptr<qvPicture> paintAndCapture() {
        drainQueue();
        currentLoopWindow = top.get();
        top->markForRedraw();
        idlePass();
        drainQueue();
        return captureWindow(top->getHwnd());
    }

    // Declared first so that it is constructed before the scene and destroyed after it.
    MemberClassesRegistered registered;
    SceneX scene;
    RowsHost host;
    VividTrackManager manager;
    std::unique_ptr<RowsWindow> top;
};
