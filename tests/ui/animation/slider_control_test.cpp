// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "ui/animation/slider_control.h"

#include <string>
#include <vector>

#include "toolkit/controls_fixture.h"
#include "toolkit/timeline.h"
#include "ui/animation/anim_timeline_panel.h"
#include "win32_gtest.h"

namespace {

// A timeline panel that records what the controls tell it.
class RecordingTimeline : public VividAnimTimelinePanel {
public:
    explicit RecordingTimeline(qvWindow* parent)
        : VividAnimTimelinePanel(qvRect(0, 0, 975, 400), parent) {}
    void beginControlDrag() override {
        calls.push_back("begin");
        VividAnimTimelinePanel::beginControlDrag();
    }
    void endControlDrag() override {
        calls.push_back("end");
        VividAnimTimelinePanel::endControlDrag();
    }
    void showSelectedSegmentStart() override { calls.push_back("segment start"); }
    std::vector<std::string> calls;
};

RecordingTimeline* timeline = nullptr;

class SliderControlTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        setAnimTimelinePanelFinder([]() -> VividAnimTimelinePanel* { return timeline; });
    }
    void TearDown() override {
        setAnimTimelinePanelFinder(nullptr);
        timeline = nullptr;
        ControlsTest::TearDown();
    }
};

TEST_F(SliderControlTest, PressAndReleaseTellTheTimelinePanel) {
    RecordingTimeline panel(top.get());
    timeline = &panel;
    VividSliderControl slider("Amount", qvRect(10, 10, 190, 38), top.get(), 5, 0, 100, 50, 0, 0,
                              true, false, 0, false, false, 0, false);
    HWND h = slider.getHwnd();
    mouseTo(h, 60, 20);
    mouseDown();
    EXPECT_EQ((std::vector<std::string>{"begin", "segment start"}), panel.calls);
    EXPECT_TRUE(VividAnimTimelinePanel::isControlDragging());
    mouseTo(h, 80, 20);
    mouseUp();
    EXPECT_EQ((std::vector<std::string>{"begin", "segment start", "end"}), panel.calls);
    EXPECT_FALSE(VividAnimTimelinePanel::isControlDragging());
    // The slider's own work goes on: it told its parent.
    EXPECT_FALSE(commands().empty());

    // The ruler's press is the ruler's own: the panel's flag stays clear,
    // so playback goes on from a marker moved while it plays.
    qvTimeline ruler("Time", qvRect(10, 50, 322, 78), top.get(), 7, 0, 0, 100, 0, 100, 0, 100,
                     false, 30);
    ruler.show();
    mouseTo(ruler.getHwnd(), 40, 10);
    mouseDown();
    EXPECT_TRUE(controlDragActive);
    EXPECT_FALSE(VividAnimTimelinePanel::isControlDragging());
    mouseUp();
    EXPECT_FALSE(controlDragActive);
    EXPECT_FALSE(VividAnimTimelinePanel::isControlDragging());
}

TEST_F(SliderControlTest, WithoutTheTimelinePanelTheSliderWorksAlone) {
    VividSliderControl slider("Amount", qvRect(10, 10, 190, 38), top.get(), 5, 0, 100, 50, 0, 0,
                              true, false, 0, false, false, 0, false);
    mouseTo(slider.getHwnd(), 60, 20);
    mouseDown();
    EXPECT_FALSE(VividAnimTimelinePanel::isControlDragging());
    mouseUp();
    EXPECT_EQ("5 -12345", commands().front());
}

}  // namespace
