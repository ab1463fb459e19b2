// The gradient bar: adding, selecting, dragging, copying, scaling and tearing
// off stops, the rubber band, the keyboard operations and the colour dialog.
// Gestures are played as mouse events handed to the control, and the drags,
// double clicks and the dialog with real input.
// clang-format off
#include "win32_gtest.h"
#include <windows.h>
#include "ui/editors/gradient_bar.h"
// clang-format on

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "document/gradient_picture.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/dialog_hook.h"

namespace {

// The bar as the editor places it: 529 x 97, so the strip is 505 x 33 from
// (12, 32) and a position p lies under x = 12 + 505 p.
constexpr int kStripTop = 32;
constexpr int kStripBottom = 65;

ColorStop stop(double position, int r, int g, int b, bool selected = false) {
    ColorStop s(position, r, g, b);
    s.selected = selected;
    return s;
}

ColorStop grey(double position, int level, bool selected = false) {
    return stop(position, level, level, level, selected);
}

int xAt(double position) {
    return 12 + static_cast<int>(position * 505 + 0.5);
}

void expectPositions(const StopList& list, std::vector<double> expected, double tolerance) {
    ASSERT_EQ(expected.size(), static_cast<size_t>(list.count));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], list[static_cast<int>(i)].position, tolerance) << i;
}

std::vector<bool> selection(const StopList& list) {
    std::vector<bool> out;
    for (const ColorStop& s : list) out.push_back(s.selected);
    return out;
}

class GradientBarTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        top = std::make_unique<CommandWindow>(qvRect(0, 0, 560, 140), "Gradient Bar");
        top->show();
        SetForegroundWindow(top->getHwnd());
        drainQueue();
        gradient.colorStops.count = 0;
        gradient.opacityStops.count = 0;
        gradient.addColorStop(stop(0.0, 65535, 0, 0));
        gradient.addColorStop(stop(1.0, 0, 0, 65535));
        gradient.addOpacityStop(grey(0.0, 65535));
        gradient.addOpacityStop(grey(1.0, 0));
        bar = std::make_unique<VividGradient>(qvRect(3, 10, 532, 107), top.get(), 20, &gradient);
        drainQueue();
        commands().clear();
    }
    void TearDown() override {
        bar.reset();
        ControlsTest::TearDown();
    }

    qvEvent event(int x, int y, bool shift, bool alt) {
        qvEvent e;
        e.window = bar.get();
        e.position = qvPoint(x, y);
        e.shiftDown = shift;
        e.altDown = alt;
        return e;
    }
    void press(int x, int y, bool shift = false, bool alt = false) {
        qvEvent e = event(x, y, shift, alt);
        bar->onMouseDown(e);
    }
    void move(int x, int y) {
        qvEvent e = event(x, y, false, false);
        bar->onMouseMove(e);
    }
    void release(int x, int y) {
        qvEvent e = event(x, y, false, false);
        bar->onMouseUp(e);
    }
    void click(int x, int y, bool shift = false) {
        press(x, y, shift);
        release(x, y);
    }
    std::vector<std::uint8_t> strip() {
        return renderGradientPixels(gradient, 505, 33, GradientLayout(), 1).bytes();
    }

    Gradient gradient;
    std::unique_ptr<VividGradient> bar;
};

TEST_F(GradientBarTest, ClicksInTheAddBandsAddStopsThatLeaveTheStripAsItWas) {
    EXPECT_EQ(505, bar->barWidth());
    EXPECT_EQ(33, bar->barHeight());
    // A straight RGB blend, which a stop of the colour already there splits
    // without bending it.
    gradient.interpType = kInterpRgb;
    gradient.interpSmoothness = 0;
    const std::vector<std::uint8_t> before = strip();
    const struct {
        int y;
        int colors, opacities;
    } cases[] = {{19, 3, 2}, {38, 4, 2}, {kStripBottom - 6, 4, 3}, {kStripBottom + 13, 4, 4}};
    double p = 0.2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        commands().clear();
        click(xAt(p), c.y);
        EXPECT_EQ(c.colors, gradient.colorStops.count);
        EXPECT_EQ(c.opacities, gradient.opacityStops.count);
        // Only the new stop is selected, and it is current.
        const StopList& added = c.y < kStripTop + 7 ? gradient.colorStops : gradient.opacityStops;
        int selected = 0;
        for (const ColorStop& s : added) selected += s.selected;
        EXPECT_EQ(1, selected);
        // Up to the 8-bit rounding of the colour the new stop took.
        const std::vector<std::uint8_t> after = strip();
        ASSERT_EQ(before.size(), after.size());
        int worst = 0;
        for (size_t i = 0; i < before.size(); ++i)
            worst = std::max(worst, std::abs(before[i] - after[i]));
        EXPECT_GE(2, worst);
        EXPECT_EQ((Commands{"20 2"}), commands());  // a change, without a drag's 1
        p += 0.15;
    }
    // Just outside the bands nothing is added.
    for (int y : {kStripTop - 14, kStripTop + 7, kStripBottom - 7, kStripBottom + 14}) {
        click(xAt(0.9), y);
        EXPECT_EQ(4, gradient.colorStops.count) << y;
        EXPECT_EQ(4, gradient.opacityStops.count) << y;
    }
}

TEST_F(GradientBarTest, ShiftTogglesASelectedStopAndAPlainPressKeepsTheSelectionForAJointDrag) {
    gradient.addColorStop(stop(0.5, 0, 65535, 0));
    click(xAt(0.0), 25);
    click(xAt(0.5), 25, true);
    click(xAt(1.0), 25, true);
    EXPECT_EQ((std::vector<bool>{true, true, true}), selection(gradient.colorStops));
    click(xAt(0.5), 25, true);  // Shift on a selected stop: out
    EXPECT_EQ((std::vector<bool>{true, false, true}), selection(gradient.colorStops));
    EXPECT_TRUE(bar->hasCurrentColorStop());
    EXPECT_EQ(65535, bar->currentColorStop().color.red());

    // A plain press on a selected stop drags the whole selection.
    click(xAt(0.0), 25, true);
    click(xAt(0.5), 25, true);
    EXPECT_EQ((std::vector<bool>{false, true, true}), selection(gradient.colorStops));
    commands().clear();
    press(xAt(0.5), 25);
    move(xAt(0.4), 26);
    move(xAt(0.3), 26);
    release(xAt(0.3), 26);
    EXPECT_EQ((Commands{"20 1", "20 0", "20 0", "20 2"}), commands());
    ASSERT_EQ(3, gradient.colorStops.count);
    EXPECT_NEAR(0.0, gradient.colorStops[0].position, 1e-9);
    EXPECT_NEAR(0.3, gradient.colorStops[1].position, 0.002);
    EXPECT_NEAR(0.8, gradient.colorStops[2].position, 0.002);  // moved along, 0.2 less
    EXPECT_EQ(65535, gradient.colorStops[1].color.green());
    EXPECT_EQ(65535, gradient.colorStops[2].color.blue());

    // A plain press on an unselected stop selects it alone; a click on an
    // empty spot off the bands selects nothing.
    click(xAt(0.0), 25);
    EXPECT_EQ((std::vector<bool>{true, false, false}), selection(gradient.colorStops));
    click(xAt(0.5), 5);
    EXPECT_EQ((std::vector<bool>{false, false, false}), selection(gradient.colorStops));
    EXPECT_FALSE(bar->hasCurrentColorStop());
}

TEST_F(GradientBarTest, DragsKeepPositionsInsideTheBar) {
    gradient.addColorStop(stop(0.4, 0, 65535, 0));
    click(xAt(0.4), 25);
    click(xAt(1.0), 25, true);
    press(xAt(0.4), 25);
    move(xAt(0.9), 25);  // the stop at 1 cannot follow past the end
    expectPositions(gradient.colorStops, {0.0, 0.9, 1.0}, 0.002);
    move(-300, 25);
    expectPositions(gradient.colorStops, {0.0, 0.0, 0.6}, 1e-9);
    move(xAt(0.6), 25);  // the drag goes on from the saved positions
    expectPositions(gradient.colorStops, {0.0, 0.6, 1.0}, 0.002);
    release(xAt(0.6), 25);
}

TEST_F(GradientBarTest, AltDragCopiesAnInnerStopAndScalesFromAnEndOfThreeSelected) {
    gradient.colorStops.count = 0;
    gradient.addColorStop(stop(0.2, 65535, 0, 0));
    gradient.addColorStop(stop(0.4, 0, 65535, 0));
    gradient.addColorStop(stop(0.6, 0, 0, 65535));
    // An inner stop of three: copies stay behind, unselected.
    for (double p : {0.2, 0.4, 0.6}) click(xAt(p), 25, true);
    press(xAt(0.4), 25, false, true);
    move(xAt(0.5), 25);
    release(xAt(0.5), 25);
    ASSERT_EQ(6, gradient.colorStops.count);
    expectPositions(gradient.colorStops, {0.2, 0.3, 0.4, 0.5, 0.6, 0.7}, 0.002);
    EXPECT_EQ((std::vector<bool>{false, true, false, true, false, true}),
              selection(gradient.colorStops));

    // The last of three selected scales them about the first.
    gradient.colorStops.count = 0;
    gradient.addColorStop(stop(0.2, 65535, 0, 0, true));
    gradient.addColorStop(stop(0.4, 0, 65535, 0, true));
    gradient.addColorStop(stop(0.6, 0, 0, 65535, true));
    press(xAt(0.6), 25, false, true);
    move(xAt(1.0), 25);
    expectPositions(gradient.colorStops, {0.2, 0.6, 1.0}, 1e-9);
    // Past the origin the selection turns over.
    move(-100, 25);
    expectPositions(gradient.colorStops, {0.0, 0.1, 0.2}, 1e-9);
    EXPECT_EQ(65535, gradient.colorStops[0].color.blue());
    release(-100, 25);
}

TEST_F(GradientBarTest, TearingOffDeletesTheSelectionAndComingBackRestoresIt) {
    gradient.addColorStop(stop(0.5, 0, 65535, 0));
    click(xAt(0.5), 25);
    click(xAt(1.0), kStripBottom + 15, true);  // an opacity stop joins
    ASSERT_EQ(3, gradient.colorStops.count);
    const struct {
        int y;
        bool torn;
    } bands[] = {{kStripTop - 22, false},
                 {kStripTop + 3, false},
                 {kStripTop - 23, true},
                 {kStripTop + 4, true}};
    for (const auto& b : bands) {
        SCOPED_TRACE(b.y);
        press(xAt(0.5), 25);
        move(xAt(0.5), b.y);
        EXPECT_EQ(b.torn, bar->isTornOff());
        EXPECT_EQ(b.torn ? 2 : 3, gradient.colorStops.count);
        EXPECT_EQ(b.torn ? 1 : 2, gradient.opacityStops.count);
        // Back above the strip: the stops return at the mouse's offset.
        move(xAt(0.3), kStripTop - 17);
        EXPECT_FALSE(bar->isTornOff());
        ASSERT_EQ(3, gradient.colorStops.count);
        EXPECT_NEAR(0.3, gradient.colorStops[1].position, 0.002);
        EXPECT_EQ(65535, gradient.colorStops[1].color.green());
        ASSERT_EQ(2, gradient.opacityStops.count);
        EXPECT_NEAR(0.8, gradient.opacityStops[1].position, 0.002);
        EXPECT_TRUE(gradient.opacityStops[1].selected);
        move(xAt(0.5), 25);
        release(xAt(0.5), 25);
    }
    // Released while torn off: gone for good.
    commands().clear();
    press(xAt(0.5), 25);
    move(xAt(0.5), -40);
    release(xAt(0.5), -40);
    EXPECT_EQ(2, gradient.colorStops.count);
    EXPECT_EQ(1, gradient.opacityStops.count);
    EXPECT_FALSE(bar->hasCurrentColorStop());
    EXPECT_EQ((Commands{"20 1", "20 0", "20 2"}), commands());
}

TEST_F(GradientBarTest, RubberBandSelectsTheMarkersItMeetsAndShiftKeepsTheOthers) {
    gradient.addColorStop(stop(0.5, 0, 65535, 0));
    press(xAt(0.3), 5);
    EXPECT_TRUE(bar->marqueeActive());
    move(xAt(0.7), kStripTop + 10);
    EXPECT_EQ((std::vector<bool>{false, true, false}), selection(gradient.colorStops));
    EXPECT_EQ((std::vector<bool>{false, false}), selection(gradient.opacityStops));
    release(xAt(0.7), kStripTop + 10);
    EXPECT_FALSE(bar->marqueeActive());
    // With Shift a band over the opacity row adds the last opacity stop.
    press(xAt(0.9), 90, true);
    move(539, kStripTop + 20);
    EXPECT_EQ((std::vector<bool>{false, true, false}), selection(gradient.colorStops));
    EXPECT_EQ((std::vector<bool>{false, true}), selection(gradient.opacityStops));
    release(539, kStripTop + 20);
    EXPECT_TRUE(bar->hasCurrentOpacityStop());
    EXPECT_EQ(0, bar->currentOpacityStop().color.red());
}

TEST_F(GradientBarTest, KeyboardWalksFlipsNudgesAndDeletes) {
    gradient.addColorStop(stop(0.5, 0, 65535, 0));
    gradient.opacityStops[1].position = 0.7;
    // Nothing selected: the first colour stop; then the walk follows
    // positions over both rows, colour first on ties, and wraps.
    const struct {
        bool next;
        int color, opacity;
    } walk[] = {{true, 0, -1},  {true, 1, -1},  {true, 2, -1},  {true, 0, -1},
                {false, 2, -1}, {false, 1, -1}, {false, 0, -1}, {false, 2, -1}};
    for (const auto& w : walk) {
        w.next ? bar->selectNextStop() : bar->selectPreviousStop();
        EXPECT_EQ(w.color, gradient.firstSelectedColorStop());
        EXPECT_EQ(w.opacity, gradient.firstSelectedOpacityStop());
    }
    // From the opacity stop at 0.7 (after the colour stop at 0.5) the walk
    // goes on in the opacity row.
    gradient.deselectAllStops();
    gradient.opacityStops[1].selected = true;
    bar->selectNextStop();
    EXPECT_EQ(0, gradient.firstSelectedOpacityStop());
    EXPECT_EQ(-1, gradient.firstSelectedColorStop());

    gradient.deselectAllStops();
    gradient.colorStops[1].selected = true;
    bar->nudgeSelectedStops(0.1, false);
    EXPECT_NEAR(0.6, gradient.colorStops[1].position, 1e-9);
    bar->nudgeSelectedStops(0.1, true);  // ten times as far, stopped at 1
    EXPECT_EQ(1.0, gradient.colorStops[2].position);
    EXPECT_TRUE(gradient.colorStops[2].selected || gradient.colorStops[1].selected);
    bar->nudgeSelectedStops(-0.1, true);
    expectPositions(gradient.colorStops, {0.0, 0.0, 1.0}, 1e-9);

    gradient.colorStops[2].position = 0.25;
    Gradient::sortStops(gradient.colorStops);
    bar->flipStops();
    expectPositions(gradient.colorStops, {0.75, 1.0, 1.0}, 1e-9);
    expectPositions(gradient.opacityStops, {0.3, 1.0}, 1e-9);

    bar->selectAllStops();
    commands().clear();
    bar->deleteSelectedStops();
    EXPECT_EQ(0, gradient.colorStops.count);
    EXPECT_EQ(0, gradient.opacityStops.count);
    EXPECT_EQ((Commands{"20 0"}), commands());
    bar->selectNextStop();  // nothing to select: no crash
}

TEST_F(GradientBarTest, RealDragAddsAStopAndADoubleClickInTheBandAddsTwo) {
    HWND hwnd = bar->getHwnd();
    mouseTo(hwnd, xAt(0.25), 25);
    mouseDown();
    mouseTo(hwnd, xAt(0.35), 26);
    mouseTo(hwnd, xAt(0.45), 26);
    mouseUp();
    ASSERT_EQ(3, gradient.colorStops.count);
    EXPECT_NEAR(0.45, gradient.colorStops[1].position, 0.002);
    EXPECT_EQ("20 1", commands().front());
    EXPECT_EQ("20 2", commands().back());

    // A double click just above the strip, below the markers' reach.
    mouseTo(hwnd, xAt(0.7), 31);
    mouseDown();
    mouseUp();
    mouseDown();
    mouseUp();
    ASSERT_EQ(5, gradient.colorStops.count);
    EXPECT_EQ(gradient.colorStops[2].position, gradient.colorStops[3].position);
    auto shot = paintAndCapture();
    EXPECT_TRUE(writeBmp(*shot, "gradient_bar.bmp"));
}

TEST_F(GradientBarTest, DoubleClickOnAColourStopTakesTheDialogsColourToTheFullRange) {
    HWND hwnd = bar->getHwnd();
    std::string title;
    DialogHook answer([&](HWND dialog) {
        char text[64] = {};
        GetWindowTextA(dialog, text, sizeof text);
        title = text;
        // White through the dialog's own fields, then OK.
        for (int field : {706, 707, 708}) SetDlgItemTextA(dialog, field, "255");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(answer.installed());
    mouseTo(hwnd, xAt(0.0), 22);
    mouseDown();
    mouseUp();
    mouseDown();
    mouseUp();
    EXPECT_FALSE(title.empty());
    ASSERT_EQ(2, gradient.colorStops.count);
    const Color16& c = gradient.colorStops[0].color;
    EXPECT_EQ(65535, c.red());
    EXPECT_EQ(65535, c.green());
    EXPECT_EQ(65535, c.blue());
    EXPECT_EQ("20 0", commands().back());
}

}  // namespace
