#include "ui/animation/multi_track_control.h"

#include "animation/model/anim_pose_settings.h"
#include "core/ui_hooks.h"
#include "document/object_scrap.h"
#include "scene/model/undo_history.h"
#include "scene/undo/undo_recording.h"
#include "timeline_rows_fixture.h"
#include "toolkit/edit_field.h"
#include "toolkit/scroll_bar.h"
#include "ui/controls/layer_list.h"

namespace {

constexpr int kAreaWidth = 700;

// The timeline panel's stand-in: it scrolls the rows when the vertical bar
// reports a value, as the panel does.
class PanelStandIn : public CommandWindow {
public:
    PanelStandIn() : CommandWindow(qvRect(0, 0, kAreaWidth + 20, 420), "Timeline") {}
    bool handleEvent(qvEvent& e) override {
        if (e.message == WM_NULL && e.sourceId == kTrackVerticalScrollCommand && area != nullptr)
            area->scrollToRow(e.value, false);
        // A ruler that moved its visible range moves the rows' range.
        if (e.sourceId == kTrackRulerCommand && e.value == 1 && area != nullptr && tracks) {
            qvTimeline* r = area->ruler();
            tracks->setVisibleFrameStart(r->visibleStart());
            tracks->setVisibleFrameEnd(r->visibleEnd());
            area->syncTimeRange();
            area->setVisibleRange(r->visibleStart(), r->visibleEnd(), tracks->getFrameStart(),
                                  tracks->getFrameEnd());
        }
        return CommandWindow::handleEvent(e);
    }
    VividMultiTrackControl* area = nullptr;
    VividTrackManager* tracks = nullptr;
};

class TrackAreaTest : public testing::Test {
protected:
    TrackAreaTest() : host(&scene), manager(&host) {}
    void SetUp() override {
        ASSERT_TRUE(DisplayKeys::get().ready()) << "the display's XTest keys cannot be reached";
        resetLoopState();
        defaultUiHooks().reset();
        AnimGlobals& time = *manager.globals();
        time.setFrameStart(0);
        time.setFrameEnd(300);
        time.setVisibleFrameStart(0);
        time.setVisibleFrameEnd(300);
        time.setCurrentFrame(0);
        top = std::make_unique<PanelStandIn>();
        top->show();
        SetForegroundWindow(top->getHwnd());
        drainQueue();
    }
    void TearDown() override {
        ReleaseCapture();
        sendMouse(MOUSEEVENTF_LEFTUP);
        DisplayKeys::get().set(VK_SHIFT, false);
        DisplayKeys::get().set(VK_CONTROL, false);
        drainQueue();
        manager.timeline = nullptr;
        scrap.clearSegments();
        top->area = nullptr;
        area.reset();
        top.reset();
        drainQueue();
        resetLoopState();
    }
    // The track area at the client height h, laid out as the panel does.
    VividMultiTrackControl& makeArea(int h, int initialRows = 0) {
        TrackAreaServices services;
        services.tracks = &manager;
        services.scrap = &scrap;
        area = std::make_unique<VividMultiTrackControl>(
            "Tracks", qvRect(10, 10, 10 + kAreaWidth, 10 + h), top.get(), initialRows, services);
        top->area = area.get();
        top->tracks = &manager;
        manager.timeline = area.get();
        area->layoutControls(false);
        drainQueue();
        return *area;
    }
    VividTrackControl* addRow(const char* name, const std::string& layout,
                              AnimTrackType type = AnimTrackType::Object, int after = -1) {
        AnimTrack* t = trackFromText(&scene, name, layout, type);
        auto* row = static_cast<VividTrackControl*>(area->addTrackRow(t, after));
        drainQueue();
        return row;
    }
    // Lets the area carry out its queued moves, paints and idle work.
    static void settle() {
        drainQueue();
        idlePass();
        drainQueue();
    }
    // The pixels in which the area as shown differs from the area drawn
    // anew; when any, both pictures are kept under name and name_drawn.
    int pixelsApartFromRedrawn(const std::string& name) {
        auto shown = captureWindow(top->getHwnd());
        RedrawWindow(top->getHwnd(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        top->markForRedraw();
        area->markForRedraw();
        settle();
        auto drawn = captureWindow(top->getHwnd());
        if (shown == nullptr || drawn == nullptr) return -1;
        int differing = 0;
        for (int y = 0; y < drawn->getHeight(); ++y)
            for (int x = 0; x < drawn->getWidth(); ++x)
                differing += pixelOf(*shown, x, y) != pixelOf(*drawn, x, y);
        if (differing != 0) {
            writeBmp(*shown, (name + ".bmp").c_str());
            writeBmp(*drawn, (name + "_drawn.bmp").c_str());
        }
        return differing;
    }
    std::vector<std::string> alerts() const {
        std::vector<std::string> out;
        for (const UiHookCall& c : defaultUiHooks().calls())
            if (c.kind == UiHookKind::Alert) out.push_back(c.text);
        return out;
    }
    int beeps() const {
        int n = 0;
        for (const UiHookCall& c : defaultUiHooks().calls()) n += c.kind == UiHookKind::Beep;
        return n;
    }
    void selectSegments(std::initializer_list<std::pair<VividTrackControl*, int>> which) {
        for (int r = 0; r < area->rowCount(); ++r) area->trackRowAt(r)->selectAllSegments(false);
        for (auto [row, i] : which) row->segmentAt(i)->setSelected(true);
    }
    // A real drag on the ruler from frame a to frame b, grabbed offset
    // pixels right of a's x, with Shift held when shift.
    void dragRuler(int a, int b, int offset, bool shift) {
        qvTimeline* ruler = area->ruler();
        const int left = ruler->rulerBand().left;
        HWND h = ruler->getHwnd();
        if (shift) holdKey(VK_SHIFT);
        mouseTo(h, left + ruler->xForFrame(a) + offset, 12);
        mouseDown();
        mouseTo(h, left + ruler->xForFrame((a + b) / 2) + offset, 12);
        mouseTo(h, left + ruler->xForFrame(b) + offset, 12);
        mouseUp();
        if (shift) releaseKey(VK_SHIFT);
    }

    MemberClassesRegistered registered;
    SceneX scene;
    RowsHost host;
    VividTrackManager manager;
    ObjectScrap scrap;
    std::unique_ptr<PanelStandIn> top;
    std::unique_ptr<VividMultiTrackControl> area;
};

bool isShown(VividTrackControl* row) {
    return IsWindowVisible(row->getHwnd()) != 0;
}

int topOf(qvWindow* w) {
    qvRect b;
    w->getBounds(b);
    return b.top;
}

}  // namespace

TEST_F(TrackAreaTest, RowsThatFitAndScrollingWithFewRows) {
    VividMultiTrackControl& a = makeArea(200);
    struct Case {
        int height, rows;
    } cases[] = {{6, -1}, {8, 0}, {46, 0}, {47, 1}, {66, 1}, {67, 2}, {200, 8}};
    for (const Case& c : cases) EXPECT_EQ(c.rows, a.visibleRowCount(c.height)) << c.height;
    EXPECT_EQ(8, a.visibleRowCount(0));  // the client height

    addRow("A", "P0-9");
    addRow("B", "P0-9");
    a.scrollToRow(5, false);
    EXPECT_EQ(0, a.firstVisibleRow());
    a.syncTimeRange();
    EXPECT_EQ(0, a.verticalScrollBar()->minimum());
    EXPECT_EQ(0, a.verticalScrollBar()->maximum());
    EXPECT_EQ(0, a.scrollRange());
    EXPECT_EQ(kTrackRowsTop, topOf(a.trackRowAt(0)));
    EXPECT_EQ(kTrackRowsTop + kTrackRowHeight, topOf(a.trackRowAt(1)));
}

TEST_F(TrackAreaTest, ManyRowsScrollAndOneWheelNotchMovesThemByOne) {
    VividMultiTrackControl& a = makeArea(107);  // 4 rows fit
    for (int i = 0; i < 7; ++i) addRow(("T" + std::to_string(i)).c_str(), "P0-9");
    ASSERT_EQ(4, a.visibleRowCount(0));
    EXPECT_EQ(3, a.scrollRange());
    a.scrollToRow(9, false);
    EXPECT_EQ(3, a.firstVisibleRow());
    EXPECT_FALSE(isShown(a.trackRowAt(2)));
    EXPECT_TRUE(isShown(a.trackRowAt(3)));
    EXPECT_EQ(kTrackRowsTop, topOf(a.trackRowAt(3)));
    a.scrollToRow(0, false);

    // One notch toward the user: the rows move down the list by one.
    takeFocus(&a);
    SetFocus(a.getHwnd());
    mouseTo(a.trackRowAt(1)->getHwnd(), 50, 10);
    INPUT wheel = {};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    SendInput(1, &wheel, sizeof wheel);
    while (a.firstVisibleRow() == 0) drainQueue();
    drainQueue();
    EXPECT_EQ(1, a.firstVisibleRow());
    EXPECT_FALSE(isShown(a.trackRowAt(0)));
    EXPECT_EQ(kTrackRowsTop, topOf(a.trackRowAt(1)));
    // Both bars reported their values as thumb moves to the panel.
    auto& commands = top->commands;
    EXPECT_NE(commands.end(), std::find(commands.begin(), commands.end(),
                                        std::to_string(kTrackVerticalScrollCommand) + " 1"));
    EXPECT_NE(commands.end(), std::find(commands.begin(), commands.end(),
                                        std::to_string(kTrackHorizontalScrollCommand) + " 0"));
}

// Scrolling moves the pixels already drawn and paints only what comes into
// view: after each step the window looks as it does when drawn anew, and
// every row window is where its bounds say.
TEST_F(TrackAreaTest, RowsScrolledStepByStepLookAsWhenDrawnAnew) {
    VividMultiTrackControl& a = makeArea(160);  // six rows fit, the last in part
    const char* layouts[] = {"P0-59 T60-119 P120-179", "P30-89 T90-149 P150-239",
                             "P0-119 P180-239"};
    // No segment is selected: its frame's hatch moves with time.
    for (int i = 0; i < 10; ++i) addRow(("Track" + std::to_string(i)).c_str(), layouts[i % 3]);
    a.syncTimeRange();
    currentLoopWindow = top.get();
    settle();
    auto placedWhereItsBoundsSay = [](qvWindow* w) {
        RECT r;
        GetWindowRect(w->getHwnd(), &r);
        MapWindowPoints(nullptr, GetParent(w->getHwnd()), reinterpret_cast<POINT*>(&r), 2);
        qvRect b;
        w->getBounds(b);
        return r.left == b.left && r.top == b.top && r.right == b.right && r.bottom == b.bottom;
    };
    for (int first : {1, 2, 4, 3, 0, 2, 1}) {
        a.scrollToRow(first, false);
        settle();
        ASSERT_EQ(first, a.firstVisibleRow());
        EXPECT_EQ(0, pixelsApartFromRedrawn("scrolled_rows")) << "scrolled to " << first;
        for (int i = 0; i < a.rowCount(); ++i)
            EXPECT_TRUE(placedWhereItsBoundsSay(a.trackRowAt(i))) << first << " row " << i;
        for (qvWindow* name : a.layerList()->holder()->getChildren())
            EXPECT_TRUE(placedWhereItsBoundsSay(name)) << first;
    }
}

// A ruler dragged past the visible end moves the range; the rows draw their
// segments at the new range while the segment windows wait for the ruler to
// let go, and then the area looks as when drawn anew with every segment
// window that shows where its bounds say.
TEST_F(TrackAreaTest, SegmentWindowsLeftInPlaceByARulerDragMoveWhenItLetsGo) {
    VividMultiTrackControl& a = makeArea(160);
    for (int i = 0; i < 4; ++i)
        addRow(("Track" + std::to_string(i)).c_str(), "P0-29 T30-59 P60-89 T90-119 P120-179");
    manager.globals()->setVisibleFrameEnd(100);
    a.ruler()->setVisibleRange(0, 100);
    a.syncTimeRange();
    a.setVisibleRange(0, 100, 0, 300);
    currentLoopWindow = top.get();
    settle();
    auto windowsWaiting = [&] {
        int waiting = 0;
        for (int r = 0; r < a.rowCount(); ++r) {
            VividTrackControl* row = a.trackRowAt(r);
            qvRect client;
            row->getClientRect(client);
            for (int k = 0; k < row->segmentCount(); ++k) {
                qvRect b;
                row->segmentAt(k)->getBounds(b);
                if (b.right <= client.left || b.left >= client.right) continue;
                RECT at;
                GetWindowRect(row->segmentAt(k)->getHwnd(), &at);
                MapWindowPoints(nullptr, row->getHwnd(), reinterpret_cast<POINT*>(&at), 2);
                waiting += at.left != b.left || at.right != b.right;
            }
        }
        return waiting;
    };
    ASSERT_EQ(0, windowsWaiting());

    qvTimeline* ruler = a.ruler();
    const int left = ruler->rulerBand().left;
    HWND h = ruler->getHwnd();
    mouseTo(h, left + ruler->xForFrame(0) + 1, 12);
    mouseDown();
    for (int x : {50, 100, 104, 108}) {
        mouseTo(h, left + ruler->xForFrame(x) + 1, 12);
        settle();
    }
    ASSERT_LT(0, ruler->visibleStart()) << "the range did not move";
    EXPECT_LT(0, windowsWaiting());
    mouseUp();
    settle();
    EXPECT_EQ(manager.getVisibleFrameStart(), ruler->visibleStart());
    EXPECT_EQ(0, windowsWaiting());
    EXPECT_EQ(0, pixelsApartFromRedrawn("ruler_dragged_rows"));
}

TEST_F(TrackAreaTest, ARowScrolledIntoViewShowsItsSegmentsForTheRangeSetWhileItWasHidden) {
    VividMultiTrackControl& a = makeArea(100);  // three rows fit
    for (int i = 0; i < 6; ++i) addRow(("R" + std::to_string(i)).c_str(), "P0-29 T30-59 P60-89");
    VividTrackControl* row = a.trackRowAt(5);
    ASSERT_FALSE(isShown(row));
    manager.globals()->setVisibleFrameStart(40);
    manager.globals()->setVisibleFrameEnd(100);
    a.setVisibleRange(40, 100, 0, 300);
    a.scrollToRow(3, false);
    drainQueue();
    ASSERT_TRUE(isShown(row));
    qvRect client;
    row->getClientRect(client);
    auto placed = [&](int k) {
        RECT r;
        GetWindowRect(row->segmentAt(k)->getHwnd(), &r);
        MapWindowPoints(nullptr, row->getHwnd(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    // Frames 30..59 start before the range, 60..89 lie inside it: each
    // window is where the row maps its frames.
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        AnimTrackSegment* s = row->track()->segment(k);
        qvRect expected;
        row->frameRangeRect(expected, s->startFrame(), s->endFrame(), 40, 100, 0, 300);
        RECT r = placed(k);
        EXPECT_EQ(expected.left, r.left);
        EXPECT_EQ(expected.right, r.right);
        EXPECT_EQ(expected.top, r.top);
        EXPECT_EQ(expected.bottom, r.bottom);
        EXPECT_TRUE(IsWindowVisible(row->segmentAt(k)->getHwnd()));
    }
    EXPECT_GT(0, placed(1).left);
    EXPECT_EQ(placed(1).right, placed(2).left);
    EXPECT_GE(client.right, placed(2).right);
    // Frames 0..29 lie before the visible range: wherever their window is,
    // none of it shows in the row.
    RECT before = placed(0);
    EXPECT_TRUE(before.right <= client.left || before.left >= client.right)
        << before.left << ".." << before.right;
}

TEST_F(TrackAreaTest, TheHorizontalBarReachesTwoSecondsPastTheLastAnimatedFrame) {
    VividMultiTrackControl& a = makeArea(200);
    manager.globals()->setFrameEnd(100);
    manager.globals()->setVisibleFrameEnd(100);
    manager.setFramesPerSecond(30);
    addRow("A", "P0-49 T50-79 P80-100");
    a.syncTimeRange();
    EXPECT_EQ(0, a.horizontalScrollBar()->minimum());
    EXPECT_EQ(60, a.horizontalScrollBar()->maximum());
    EXPECT_EQ(100, a.ruler()->getContentEnd());
}

TEST_F(TrackAreaTest, RebuildingNamesTracksAndNodesAndListsTheRows) {
    VividMultiTrackControl& a = makeArea(200);
    VividTrackControl* walk = addRow("Walk", "P0-9");
    VividTrackControl* suffixed = addRow("Run_AnimTrack", "P0-9");
    VividTrackControl* bare = addRow("_AnimTrack", "P0-9");
    // An object track without a node gets a new one; a camera track without
    // one gets no name row.
    auto* loose = new AnimTrack(&scene, "Loose", AnimTrackType::Object);
    a.addTrackRow(loose, -1);
    auto* camera = new AnimTrack(&scene, "Cam", AnimTrackType::Camera);
    a.addTrackRow(camera, -1);
    a.rebuildRows();
    struct Case {
        AnimTrack* track;
        const char* trackName;
        const char* nodeName;
    } cases[] = {
        {walk->track(), "Walk_AnimTrack", "Walk"},
        {suffixed->track(), "Run_AnimTrack", "Run"},
        {bare->track(), "_AnimTrack_AnimTrack", "_AnimTrack"},
        {loose, "Loose_AnimTrack", "Loose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trackName);
        EXPECT_STREQ(c.trackName, c.track->name());
        ASSERT_NE(nullptr, c.track->trackNode());
        EXPECT_STREQ(c.nodeName, c.track->trackNode()->name());
    }
    EXPECT_TRUE(dynamic_cast<DAGNode*>(loose->trackNode())->isOpenHierarchy(false));
    // Rebuilding again changes no name.
    a.rebuildRows();
    EXPECT_STREQ("_AnimTrack_AnimTrack", bare->track()->name());
    EXPECT_STREQ("Walk", walk->track()->trackNode()->name());
    // The camera row came first and has no name row.
    EXPECT_EQ(camera, a.trackRowAt(0)->track());
    EXPECT_EQ(4, a.layerList()->rowCount());
}

TEST_F(TrackAreaTest, CameraRowsGoFirstWarpRowsAfterTheirObjectTrackAndRowsMove) {
    VividMultiTrackControl& a = makeArea(200);
    addRow("A", "P0-9");
    addRow("B", "P0-9");
    addRow("Cam", "P0-9", AnimTrackType::Camera);
    addRow("Warp", "P0-9", AnimTrackType::Warp, 1);  // after row 1 (A)
    auto order = [&] {
        std::string out;
        for (int i = 0; i < a.rowCount(); ++i)
            out += a.trackRowAt(i)->track()->trackNode()->name() + std::string(" ");
        return out;
    };
    ASSERT_EQ("Cam A Warp B ", order());
    // Moves onto their own place change nothing.
    a.moveTrackRow(1, 1, false, false);
    a.moveTrackRow(1, 2, false, false);
    EXPECT_EQ("Cam A Warp B ", order());
    // The scene's tracks follow the rows.
    for (int i = 0; i < a.rowCount(); ++i)
        scene.unregisterMember(a.trackRowAt(i)->track(), MemberType::AnimTrack);
    for (int i = 0; i < a.rowCount(); ++i) scene.insertMember(a.trackRowAt(i)->track(), i - 1);
    int undo = scene.undoHistory().undoCount();
    a.moveTrackRow(3, 1, false, true);
    EXPECT_EQ("Cam B A Warp ", order());
    for (int i = 0; i < a.rowCount(); ++i)
        EXPECT_EQ(a.trackRowAt(i)->track(), scene.trackAt(i)) << i;
    EXPECT_EQ(undo + 1, scene.undoHistory().undoCount());
    a.moveTrackRow(1, 3, true, false);
    EXPECT_EQ("Cam A Warp B ", order());
    for (int i = 0; i < a.rowCount(); ++i)
        EXPECT_EQ(a.trackRowAt(i)->track(), scene.trackAt(i)) << i;
}

TEST_F(TrackAreaTest, ShiftSnapsTheRulerMarkersOverWideSpansOnly) {
    VividMultiTrackControl& a = makeArea(200);
    addRow("A", "P0-49 P200-249");
    qvTimeline* ruler = a.ruler();
    ruler->setCurrentFrame(150);
    manager.setCurrentFrameValue(150);
    drainQueue();
    struct Case {
        const char* what;
        int marker;  // 1 current frame, 2 work start, 3 work end
        int from, to;
        bool shift;
        int expected;
    } cases[] = {
        {"current frame onto a segment end", 1, 150, 197, true, 200},
        {"current frame without Shift", 1, 200, 196, false, 196},
        {"current frame too far from an edge", 1, 196, 160, true, 160},
        {"work start onto the current frame", 2, 0, 157, true, 160},
        {"work end onto a segment start", 3, 300, 253, true, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int offset = c.marker == 2 ? 2 : c.marker == 3 ? -2 : 0;
        dragRuler(c.from, c.to, offset, c.shift);
        int value = c.marker == 1   ? ruler->currentFrame()
                    : c.marker == 2 ? ruler->workStart()
                                    : ruler->workEnd();
        // Without snapping the marker lands within a frame of where the
        // mouse let it go.
        EXPECT_NEAR(c.expected, value, c.expected == c.to ? 1 : 0);
        manager.setCurrentFrameValue(ruler->currentFrame());
    }
    // Over a span under 50 frames nothing snaps, Shift or not.
    ruler->setVisibleRange(0, 40);
    manager.setVisibleFrameEnd(40);
    ruler->setCurrentFrame(20);
    a.trackRowAt(0)->track()->segment(0)->setFrames(0, 30);
    dragRuler(20, 28, 0, true);
    EXPECT_NEAR(28, ruler->currentFrame(), 1);
    EXPECT_NE(30, ruler->currentFrame());
}

TEST_F(TrackAreaTest, PasteFillsTheSelectedSegmentsInOrderAndSaysWhenTheyDoNotMatch) {
    VividMultiTrackControl& a = makeArea(200);
    VividTrackControl* row = addRow("A", "P0-9 T10-19 P20-29 T30-39 P40-49 T50-59 P60-69");
    auto segment = [&](int i) { return row->track()->segment(i); };
    auto pose = [&](int i) { return static_cast<AnimPose*>(segment(i)); };
    for (int i = 0; i < 7; ++i) segment(i)->setDescription(("S" + std::to_string(i)).c_str());
    pose(0)->settings().spread = 2.5;

    // Nothing to copy, nothing to paste.
    EXPECT_FALSE(a.canCopy());
    EXPECT_FALSE(a.canPaste());
    selectSegments({{row, 0}, {row, 1}});
    EXPECT_TRUE(a.canCopy());
    EXPECT_TRUE(a.cut());  // Cut copies and leaves the segments in place
    EXPECT_EQ(7, row->track()->segmentCount());
    ASSERT_EQ(2, scrap.segmentCount());
    EXPECT_TRUE(a.canPaste());

    // Two copied, three selected: the first two pasted, each keeping its
    // place and length, the third unchanged, and the message.
    selectSegments({{row, 4}, {row, 5}, {row, 6}});
    int undo = scene.undoHistory().undoCount();
    EXPECT_TRUE(a.paste(false));
    EXPECT_STREQ("S0", segment(4)->description());
    EXPECT_EQ(2.5, pose(4)->settings().spread);
    EXPECT_STREQ("S1", segment(5)->description());
    EXPECT_STREQ("S6", segment(6)->description());
    EXPECT_EQ(60, segment(6)->startFrame());
    EXPECT_EQ(40, segment(4)->startFrame());
    EXPECT_EQ(10, segment(4)->frameCount());
    EXPECT_EQ(50, segment(5)->startFrame());
    EXPECT_EQ(std::vector<std::string>{kSegmentPasteMismatchText}, alerts());
    // The paste was one undo step.
    EXPECT_EQ(undo + 1, scene.undoHistory().undoCount());
    // The labels show the pasted descriptions, and scrolling takes over
    // only a label being edited: a description changed elsewhere stays.
    char label[64];
    row->segmentAt(4)->getLabelEditor()->getText(label, sizeof label);
    EXPECT_STREQ("S0", label);
    segment(6)->setDescription("Changed elsewhere");
    a.scrollToRow(0, false);
    EXPECT_STREQ("S0", segment(4)->description());
    EXPECT_STREQ("Changed elsewhere", segment(6)->description());

    // A pose onto a transition stops there; what came before stays pasted.
    defaultUiHooks().reset();
    selectSegments({{row, 0}, {row, 1}});
    a.copy();
    selectSegments({{row, 2}, {row, 3}});  // pose, transition: both fit
    a.paste(false);
    EXPECT_TRUE(alerts().empty());
    selectSegments({{row, 3}, {row, 4}});
    segment(3)->setDescription("T3");
    undo = scene.undoHistory().undoCount();
    a.paste(false);  // a pose onto transition 3: stops at once
    EXPECT_STREQ("T3", segment(3)->description());
    EXPECT_EQ(1u, alerts().size());
    // It changed nothing, so it left no undo step.
    EXPECT_EQ(undo, scene.undoHistory().undoCount());

    // With nothing selected Paste beeps.
    selectSegments({});
    EXPECT_FALSE(a.paste(false));
    EXPECT_EQ(1, beeps());

    // Undoing the paste before the stopped one puts the settings of
    // segment 2 back.
    std::string trackName = row->track()->name();
    EXPECT_STREQ("S0", segment(2)->description());
    ASSERT_LE(0, undoLastStep(scene));
    auto* track = dynamic_cast<AnimTrack*>(scene.findTrack(trackName.c_str()));
    ASSERT_NE(nullptr, track);
    EXPECT_STREQ("S2", track->segment(2)->description());
    EXPECT_EQ(0.0, static_cast<AnimPose*>(track->segment(2))->settings().spread);
}

TEST_F(TrackAreaTest, APressOnASegmentTakesOverOnlyTheLabelBeingEdited) {
    VividMultiTrackControl& a = makeArea(200);
    VividTrackControl* row = addRow("A", "P0-29 T30-59 P60-89");
    a.syncTimeRange();
    manager.refreshTimeRange(nullptr);
    drainQueue();
    AnimTrack* track = row->track();
    // A description the segment was given after its label was filled, as
    // a paste leaves it until the labels are refreshed.
    track->segment(1)->setDescription("Pasted");
    clickAt(row->segmentAt(0)->getHwnd(), 30, 10);
    clickAt(row->segmentAt(0)->getHwnd(), 30, 10);
    qvEditField* editor = row->segmentAt(0)->getLabelEditor();
    ASSERT_TRUE(IsWindowVisible(editor->getHwnd()));
    EXPECT_TRUE(row->segmentAt(0)->isEditingLabel());
    SendMessageA(editor->getHwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    typeText("Walk");
    // The press starts a drag, which takes over the open label only.
    clickAt(row->segmentAt(2)->getHwnd(), 30, 10);
    EXPECT_STREQ("Walk", track->segment(0)->description());
    EXPECT_FALSE(row->segmentAt(0)->isEditingLabel());
    EXPECT_FALSE(IsWindowVisible(editor->getHwnd()));
    EXPECT_STREQ("Pasted", track->segment(1)->description());
    EXPECT_STREQ("", track->segment(2)->description());
    // A closed label commits nothing when asked directly either.
    row->segmentAt(1)->commitLabel();
    EXPECT_STREQ("Pasted", track->segment(1)->description());
}

TEST_F(TrackAreaTest, SegmentsOfCameraAndWarpTracksPasteOntoTheirOwnKind) {
    VividMultiTrackControl& a = makeArea(200);
    VividTrackControl* camera = addRow("Cam", "P0-9 T10-19 P20-29", AnimTrackType::Camera);
    VividTrackControl* objects = addRow("A", "P0-9", AnimTrackType::Object);
    auto* cameraPose = static_cast<AnimPose*>(camera->track()->segment(0));
    cameraPose->setDescription("Close up");
    cameraPose->settings().spread = 4.0;
    selectSegments({{camera, 0}});
    a.copy();
    ASSERT_EQ(1, scrap.segmentCount());
    EXPECT_EQ(static_cast<int>(AnimTrackType::Camera), scrap.segment(0)->trackType());
    selectSegments({{camera, 2}});
    a.paste(false);
    auto* target = static_cast<AnimPose*>(camera->track()->segment(2));
    EXPECT_STREQ("Close up", target->description());
    EXPECT_EQ(4.0, target->settings().spread);
    EXPECT_EQ(20, target->startFrame());
    EXPECT_TRUE(alerts().empty());
    // Not onto an object track's pose.
    selectSegments({{objects, 0}});
    a.paste(false);
    EXPECT_STRNE("Close up", objects->track()->segment(0)->description());
    EXPECT_EQ(std::vector<std::string>{kSegmentPasteMismatchText}, alerts());
}

TEST_F(TrackAreaTest, DeleteRemovesTheSelectedSegmentsAsOneStepAndEnterEditsTheLabel) {
    VividMultiTrackControl& a = makeArea(200);
    VividTrackControl* row = addRow("A", "P0-9 T10-19 P20-29 T30-39 P40-49");
    a.syncTimeRange();
    manager.refreshTimeRange(nullptr);
    drainQueue();
    selectSegments({{row, 4}});
    takeFocus(&a);
    SetFocus(a.getHwnd());
    drainQueue();
    int undo = scene.undoHistory().undoCount();
    tapKey(VK_DELETE);
    EXPECT_EQ("P0-9 T10-19 P20-29", rowLayout(row->track()));
    EXPECT_EQ(undo + 1, scene.undoHistory().undoCount());

    selectSegments({{row, 2}});
    SetFocus(a.getHwnd());
    drainQueue();
    tapKey(VK_RETURN);
    qvEditField* editor = row->segmentAt(2)->getLabelEditor();
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(IsWindowVisible(editor->getHwnd()));
    EXPECT_TRUE(row->segmentAt(2)->isSelected());
    EXPECT_TRUE(row->segmentAt(2)->isMarked());
}

TEST_F(TrackAreaTest, ScreenshotOfCameraObjectAndWarpTracksUnderTheRuler) {
    MoveWindow(top->getHwnd(), 0, 0, kAreaWidth + 40, 260, TRUE);
    VividMultiTrackControl& a = makeArea(160);
    addRow("Walk", "P0-59 T60-119 P120-179");
    addRow("Jump", "P30-89 T90-149 P150-239");
    addRow("Camera", "P0-99 T100-199 P200-299", AnimTrackType::Camera);
    addRow("Bend", "P0-119 P180-239", AnimTrackType::Warp, 1);
    a.ruler()->setCurrentFrame(75);
    a.syncTimeRange();
    manager.refreshTimeRange(nullptr);
    a.trackRowAt(1)->segmentAt(1)->setSelected(true);
    drainQueue();
    currentLoopWindow = top.get();
    top->markForRedraw();
    a.markForRedraw();
    idlePass();
    drainQueue();
    auto shot = captureWindow(top->getHwnd());
    ASSERT_NE(nullptr, shot);
    writeBmp(*shot, "track_area.bmp");
    ASSERT_EQ(4, a.rowCount());
    EXPECT_EQ(AnimTrackType::Camera, a.trackRowAt(0)->track()->trackType());
    EXPECT_EQ(AnimTrackType::Warp, a.trackRowAt(2)->track()->trackType());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(isShown(a.trackRowAt(i))) << i;
    EXPECT_EQ(4, a.layerList()->rowCount());
    // The strip behind the ruler is the window grey; the black line under it.
    auto at = [&](HWND h, int x, int y) { return pixelIn(*shot, top->getHwnd(), h, x, y); };
    EXPECT_EQ(RGB(0, 0, 0), at(a.getHwnd(), 300, 28));
}
