#include "toolkit/width_marker.h"

#include "controls_fixture.h"

namespace {

class WidthMarkerTest : public ControlsTest {
protected:
    // A 300 x 10 strip at (20, 40) for the range 50 to 250.
    void SetUp() override {
        ControlsTest::SetUp();
        marker =
            std::make_unique<qvWidthMarker>(qvRect(20, 40, 320, 50), top.get(), 7, 50, 250, 120);
        marker->show();
        drainQueue();
    }
    std::unique_ptr<qvWidthMarker> marker;
};

}  // namespace

TEST_F(WidthMarkerTest, APressStartsADragAndEveryHeldMoveNotifies) {
    HWND h = marker->getHwnd();
    mouseTo(h, 100, 5);
    mouseDown();
    EXPECT_EQ(100, marker->getValue());
    mouseTo(h, 140, 5);
    mouseTo(h, 400, 5);  // past the right end
    EXPECT_EQ(250, marker->getValue());
    mouseTo(h, 401, 5);  // no change, still told
    EXPECT_EQ(250, marker->getValue());
    mouseTo(h, 200, 5);
    mouseUp();
    EXPECT_EQ((Commands{"7 1", "7 0", "7 0", "7 0", "7 0", "7 0", "7 0"}), commands());
    EXPECT_EQ(200, marker->getValue());
    // Past the left end the value stops at the minimum; a release with Shift
    // held sends nothing.
    commands().clear();
    mouseTo(h, 150, 5);
    mouseDown();
    mouseTo(h, -30, 5);
    EXPECT_EQ(50, marker->getValue());
    holdKey(VK_SHIFT);
    mouseUp();
    releaseKey(VK_SHIFT);
    EXPECT_EQ((Commands{"7 1", "7 0", "7 0"}), commands());
}

TEST_F(WidthMarkerTest, ValuesOutsideTheRangeAreKeptAndTheOffsetShiftsTheMarker) {
    marker->setValue(9000);
    EXPECT_EQ(9000, marker->getValue());
    marker->setValue(10);
    EXPECT_EQ(10, marker->getValue());
    marker->setMinimum(60);  // pulls the value in
    EXPECT_EQ(60, marker->getValue());
    marker->setMaximum(100);
    marker->setValue(120);
    marker->setMaximum(110);
    EXPECT_EQ(110, marker->getValue());
    marker->setOffset(30);
    EXPECT_EQ(80, marker->markerX());
    EXPECT_EQ(74, marker->markerLeft());
    EXPECT_EQ(86, marker->markerRight());
    // A press maps back through the offset.
    marker->setMaximum(250);
    clickAt(marker->getHwnd(), 100, 5);
    EXPECT_EQ(130, marker->getValue());
}

TEST_F(WidthMarkerTest, DrawsItsMarkerOnlyWhileEnabled) {
    auto disabled =
        std::make_unique<qvWidthMarker>(qvRect(20, 60, 320, 70), top.get(), 8, 50, 250, 120);
    disabled->show();
    disabled->disable();
    auto shot = paintAndCapture();
    writeBmp(*shot, "width_marker.bmp");
    HWND h = marker->getHwnd();
    EXPECT_EQ(RGB(221, 221, 221), pixelIn(*shot, topHwnd(), h, 120, 3));  // inside the marker
    COLORREF background = pixelIn(*shot, topHwnd(), h, 20, 3);
    EXPECT_NE(RGB(221, 221, 221), background);
    EXPECT_EQ(background, pixelIn(*shot, topHwnd(), disabled->getHwnd(), 120, 3));
    // While dragged the marker is darker.
    mouseTo(h, 120, 5);
    mouseDown();
    shot = paintAndCapture();
    EXPECT_EQ(RGB(187, 187, 187), pixelIn(*shot, topHwnd(), h, 120, 3));
    mouseUp();
}
