#include "toolkit/timeline.h"

#include "controls_fixture.h"
#include "toolkit/drawing_items.h"
#include "toolkit/offscreen_device.h"

namespace {

constexpr int kRulerId = 10016;

// A ruler whose band is 300 pixels wide, in a top window moved away from
// the screen's left edge so that drags can run past the ruler's left end.
class TimelineTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        SetWindowPos(topHwnd(), nullptr, 200, 100, 420, 300, SWP_NOZORDER);
        drainQueue();
    }
    // current, frame range, work range, visible range; frame numbers at 30
    // frames per second.
    void make(int current, int fs, int fe, int ws, int we, int vs, int ve, bool numbers = true,
              double fps = 30.0) {
        ruler.reset();
        ruler = std::make_unique<qvTimeline>("Time", qvRect(40, 20, 352, 50), top.get(), kRulerId,
                                             current, fs, fe, ws, we, vs, ve, numbers, fps);
        ruler->show();
        drainQueue();
        commands().clear();
    }
    HWND h() { return ruler->getHwnd(); }
    std::unique_ptr<qvTimeline> ruler;
};

bool isDark(COLORREF c) {
    return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
}

}  // namespace

TEST_F(TimelineTest, TimeCodesFollowTheRate) {
    make(0, 0, 300, 0, 300, 0, 300, false);
    struct Case {
        double fps;
        int frame;
        bool hours;
        const char* text;
    } cases[] = {
        {30, 45, false, "01:15"},
        {30, 1830, false, "01:01:00"},
        {30, 108000, false, "1:00:00:00"},
        {30, 45, true, "0:00:01:15"},
        {25, 1499, false, "59:24"},
        {24, 86399, false, "59:59:23"},
        {0, 45, false, "45"},
        {-5, 12, true, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ruler->setFramesPerSecond(c.fps);
        char text[kTimecodeCapacity];
        EXPECT_EQ(0, ruler->makeTimecode(c.frame, text, c.hours));
        EXPECT_STREQ(c.text, text);
    }
    // The ruler's own labels never carry hours unless they are due.
    char label[kTimecodeCapacity];
    ruler->setFramesPerSecond(30);
    ruler->labelOf(45, label);
    EXPECT_STREQ("01:15", label);
    ruler->setShowsFrameNumbers(true);
    ruler->labelOf(45, label);
    EXPECT_STREQ("45", label);
}

TEST_F(TimelineTest, LabelStepsClimbTheLadderAndStayPositive) {
    // A label 200 pixels wide fits once into the 300-pixel band, so the raw
    // step is the visible span itself; 400 pixels fit no label at all.
    struct Case {
        int span;
        bool numbers;
        double fps;
        int width;
        int step;
    } cases[] = {
        {0, true, 30, 200, 1},
        {2, true, 30, 200, 2},
        {5, true, 30, 200, 5},
        {10, true, 30, 200, 10},
        {25, true, 30, 200, 25},
        {26, true, 30, 200, 50},
        {100, true, 30, 200, 100},
        {101, true, 30, 200, 200},
        {199, true, 30, 200, 200},
        {200, true, 30, 200, 500},
        {999, true, 30, 200, 1000},
        {1000, true, 30, 200, 5000},
        {5000, true, 30, 200, 10000},
        {10, false, 30, 200, 10},
        {11, false, 30, 200, 30},
        {31, false, 30, 200, 60},
        {54001, false, 30, 200, 108000},
        {11, false, 24, 200, 24},
        {11, false, 23.976, 200, 24},
        {26, false, 0, 200, 50},
        {3300000, false, 30, 200, 3240000},
        {26, true, 30, 400, 50},
        {260, true, 30, 20, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.span << (c.numbers ? " frames" : " time codes")
                                        << " at " << c.fps << ", label " << c.width);
        make(0, 0, 5000000, 0, 10, 0, c.span, c.numbers, c.fps);
        EXPECT_EQ(c.step, ruler->labelStep(c.width));
    }
    // The first label follows the visible start, never on it.
    make(0, 0, 300, 0, 300, 0, 100);
    EXPECT_EQ(30, ruler->firstLabelledFrame(30));
    ruler->setVisibleRange(30, 100);
    EXPECT_EQ(60, ruler->firstLabelledFrame(30));
    ruler->setVisibleRange(31, 100);
    EXPECT_EQ(60, ruler->firstLabelledFrame(30));
}

TEST_F(TimelineTest, FramesAndPixelsMapThroughTheBand) {
    make(0, 0, 300, 0, 300, 100, 200);  // 3 pixels a frame
    EXPECT_EQ(300, ruler->bandWidth());
    EXPECT_EQ(0, ruler->xForFrame(100));
    EXPECT_EQ(150, ruler->xForFrame(150));
    EXPECT_EQ(-30, ruler->xForFrame(90));
    EXPECT_EQ(100, ruler->frameAtX(5));
    EXPECT_EQ(150, ruler->frameAtX(155));
    EXPECT_EQ(150, ruler->frameAtX(156));  // 150.33 rounds down
    EXPECT_EQ(151, ruler->frameAtX(157));  // 150.67 rounds up
    EXPECT_EQ(150, ruler->frameAtRowX(150));
    // An empty visible range maps as one frame instead of dividing by zero.
    ruler->setVisibleRange(50, 50);
    EXPECT_EQ(300, ruler->xForFrame(51));
    EXPECT_EQ(0, ruler->xForFrame(50));
    EXPECT_EQ(51, ruler->frameAtX(305));
}

TEST_F(TimelineTest, SettersKeepTheRangesInOrderAndZoomsKeepTheirSpan) {
    make(40, 0, 300, 20, 200, 0, 100);
    ruler->setFrameStart(30);
    EXPECT_EQ(30, ruler->workStart());
    EXPECT_EQ(200, ruler->workEnd());
    EXPECT_EQ(40, ruler->currentFrame());
    EXPECT_EQ(30, ruler->visibleStart());
    EXPECT_EQ(130, ruler->visibleEnd());
    ruler->setFrameEnd(32);
    EXPECT_EQ(32, ruler->workEnd());
    EXPECT_EQ(30, ruler->workStart());
    EXPECT_EQ(32, ruler->currentFrame());
    EXPECT_EQ(32, ruler->visibleEnd());  // a span under 5 is widened, up to the end
    ruler->setWorkStart(10);
    EXPECT_EQ(30, ruler->workStart());
    ruler->setWorkEnd(99);
    EXPECT_EQ(32, ruler->workEnd());

    make(100, 0, 300, 0, 300, 0, 300);
    ruler->zoomIn(-1);  // about the current frame 100
    EXPECT_EQ(50, ruler->visibleStart());
    EXPECT_EQ(200, ruler->visibleEnd());
    ruler->zoomIn(290);  // outside: a quarter span before it
    EXPECT_EQ(253, ruler->visibleStart());
    EXPECT_EQ(328, ruler->visibleEnd());
    ruler->zoomOut(-1);  // 100 lies outside: a span before it
    EXPECT_EQ(25, ruler->visibleStart());
    EXPECT_EQ(175, ruler->visibleEnd());
    ruler->zoomOut(30);
    EXPECT_EQ(20, ruler->visibleStart());
    EXPECT_EQ(320, ruler->visibleEnd());
    // Zooming out past frame 0 keeps the start at 0.
    ruler->setVisibleRange(5, 25);
    ruler->zoomOut(20);
    EXPECT_EQ(0, ruler->visibleStart());
    EXPECT_EQ(30, ruler->visibleEnd());
    // Ten frames or fewer: zooming in changes nothing.
    ruler->setVisibleRange(20, 30);
    ruler->zoomIn(25);
    EXPECT_EQ(20, ruler->visibleStart());
    EXPECT_EQ(30, ruler->visibleEnd());
    // The full range pulls the current frame in.
    ruler->setCurrentFrame(400);
    ruler->setVisibleRange(-1, 0);
    EXPECT_EQ(0, ruler->visibleStart());
    EXPECT_EQ(300, ruler->visibleEnd());
    EXPECT_EQ(300, ruler->currentFrame());
}

TEST_F(TimelineTest, APressAwayFromTheMarkersJumpsTheCurrentFrameAndDragsIt) {
    make(50, 0, 300, 100, 120, 0, 100);
    mouseTo(h(), 65, 10);  // frame 20
    mouseDown();
    EXPECT_TRUE(controlDragActive);
    EXPECT_EQ(kMarkerCurrentFrame, ruler->dragMarker());
    EXPECT_EQ(20, ruler->currentFrame());
    EXPECT_EQ(0, ruler->getGrabOffset());
    mouseTo(h(), 95, 10);
    EXPECT_EQ(30, ruler->currentFrame());
    mouseUp();
    EXPECT_FALSE(controlDragActive);
    EXPECT_EQ(kMarkerNone, ruler->dragMarker());
    EXPECT_EQ((Commands{"10016 0", "10016 0", "10016 0"}), commands());
}

TEST_F(TimelineTest, TheCurrentFrameStopsAtZeroAndScrollsUpToTwoSecondsPastTheContent) {
    make(20, 0, 1000, 0, 1000, 10, 110);
    mouseTo(h(), 35, 10);  // on the marker
    mouseDown();
    mouseTo(h(), -40, 10);
    EXPECT_EQ(0, ruler->currentFrame());
    EXPECT_EQ(0, ruler->visibleStart());
    EXPECT_EQ(100, ruler->visibleEnd());
    mouseTo(h(), -60, 10);
    EXPECT_EQ(0, ruler->visibleStart());
    mouseUp();  // outside the ruler: no click
    EXPECT_EQ((Commands{"10016 0", "10016 1", "10016 0"}), commands());

    // The content ends at 200: the view scrolls until its end passes 260,
    // then the marker stops at the view's end.
    make(50, 0, 1000, 0, 1000, 0, 100);
    ruler->setContentEnd(200);
    mouseTo(h(), 155, 10);
    mouseDown();
    mouseTo(h(), 335, 10);
    EXPECT_EQ(110, ruler->currentFrame());
    EXPECT_EQ(60, ruler->visibleStart());
    EXPECT_EQ(160, ruler->visibleEnd());
    mouseTo(h(), 365, 10);
    EXPECT_EQ(180, ruler->currentFrame());
    EXPECT_EQ(230, ruler->visibleEnd());
    mouseTo(h(), 395, 10);
    EXPECT_EQ(260, ruler->currentFrame());
    EXPECT_EQ(210, ruler->visibleStart());
    EXPECT_EQ(310, ruler->visibleEnd());
    mouseTo(h(), 335, 10);
    EXPECT_EQ(310, ruler->currentFrame());
    mouseTo(h(), 395, 10);
    EXPECT_EQ(310, ruler->currentFrame());
    EXPECT_EQ(310, ruler->visibleEnd());
    mouseUp();
    EXPECT_EQ((Commands{"10016 0", "10016 1", "10016 1", "10016 1", "10016 0", "10016 0"}),
              commands());
}

TEST_F(TimelineTest, WorkMarkersStopAtEachOtherAndAtTheFrameEnd) {
    make(90, 0, 80, 20, 60, 0, 100);
    mouseTo(h(), 67, 10);  // two pixels into the work start marker
    mouseDown();
    EXPECT_EQ(kMarkerWorkStart, ruler->dragMarker());
    EXPECT_EQ(2, ruler->getGrabOffset());
    mouseTo(h(), 250, 10);
    EXPECT_EQ(60, ruler->workStart());
    mouseUp();
    mouseTo(h(), 183, 10);
    mouseDown();
    EXPECT_EQ(kMarkerWorkEnd, ruler->dragMarker());
    EXPECT_EQ(-2, ruler->getGrabOffset());
    mouseTo(h(), 300, 10);
    EXPECT_EQ(80, ruler->workEnd());
    EXPECT_EQ(0, ruler->visibleStart());
    mouseUp();

    // Work start on work end at one end of the view: the marker that can
    // move inwards is taken.
    struct Case {
        int at;
        int x;
        int marker;
    } ties[] = {{0, 10, kMarkerWorkEnd}, {100, 300, kMarkerWorkStart}};
    for (const Case& c : ties) {
        SCOPED_TRACE(c.at);
        make(50, 0, 100, c.at, c.at, 0, 100);
        mouseTo(h(), c.x, 10);
        mouseDown();
        EXPECT_EQ(c.marker, ruler->dragMarker());
        mouseUp();
    }
}

TEST_F(TimelineTest, ADisabledRulerNeitherReactsNorPaintsAnew) {
    make(50, 0, 300, 0, 300, 0, 100);
    auto shot = paintAndCapture();
    EXPECT_EQ(RGB(255, 255, 0), pixelIn(*shot, topHwnd(), h(), 155, 5));
    ruler->disable();
    mouseTo(h(), 65, 10);
    mouseDown();
    EXPECT_FALSE(controlDragActive);
    mouseUp();
    EXPECT_EQ(50, ruler->currentFrame());
    EXPECT_TRUE(commands().empty());
    ruler->setCurrentFrame(80);
    shot = paintAndCapture();
    EXPECT_EQ(RGB(255, 255, 0), pixelIn(*shot, topHwnd(), h(), 155, 5));
    EXPECT_NE(RGB(255, 255, 0), pixelIn(*shot, topHwnd(), h(), 245, 5));
}

TEST_F(TimelineTest, PaintsShadingLabelsAndMarkers) {
    // Find a visible end whose last label would run past the band's right
    // end, with label widths measured as the ruler measures them.
    make(50, 0, 90, 20, 60, 0, 100);
    int end = 0, lastLabel = 0;
    for (int ve = 90; ve < 140 && !end; ++ve) {
        ruler->setVisibleRange(0, ve);
        qvOffscreenDevice measure(ruler.get());
        char text[kTimecodeCapacity];
        ruler->labelOf(ve, text);
        int step = ruler->labelStep(measure.textWidth(text));
        qvFont font(0);
        font.selectInto(&measure);
        int f = ruler->firstLabelledFrame(step);
        while (f + step < ve) f += step;
        ruler->labelOf(f, text);
        int w = measure.textWidth(text);
        int x = 5 + ruler->xForFrame(f);
        if (x - w / 2 + 1 + w >= 305 && x - w / 2 + 1 > 5) {
            end = ve;
            lastLabel = x;
        }
    }
    ASSERT_NE(0, end);
    ruler->setVisibleRange(0, end);
    auto shot = paintAndCapture();
    writeBmp(*shot, "timeline_ruler.bmp");
    auto at = [&](int x, int y) { return pixelIn(*shot, topHwnd(), h(), x, y); };
    auto darkIn = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            for (int y = 8; y < 23; ++y) n += isDark(at(x, y));
        return n;
    };
    // The last label's tick is drawn, its text is not; nothing at frame 0.
    EXPECT_EQ(RGB(0, 0, 0), at(lastLabel, 4));
    EXPECT_EQ(0, darkIn(lastLabel - 4, 303));
    EXPECT_EQ(0, darkIn(6, 9));
    EXPECT_LT(0, darkIn(20, 290));  // the other labels
    // Shading: the work range, the rest of the frame range and past it.
    int px = 300 / end;  // at least this many pixels a frame
    EXPECT_EQ(RGB(200, 200, 200), at(5 + 40 * 300 / end, 26));
    EXPECT_EQ(RGB(221, 221, 221), at(5 + 75 * 300 / end, 26));
    EXPECT_EQ(RGB(128, 100, 100), at(5 + 90 * 300 / end + px, 26));
    // Markers: yellow current frame, green work start, red work end.
    EXPECT_EQ(RGB(255, 255, 0), at(5 + ruler->xForFrame(50), 4));
    EXPECT_EQ(RGB(0, 85, 0), at(5 + ruler->xForFrame(20) + 2, 5));
    EXPECT_EQ(RGB(255, 0, 0), at(5 + ruler->xForFrame(60) - 2, 6));
}
