/*
 * Tests wrap360 and two direction controls: qvDirectionKnob, a compass dial with one or two
 * pointers and optional number entries, and qvDirection, a ball that sets one or two angles.
 * ControlsTest helpers drive the controls with synthesized mouse and key input, then the tests
 * check values, drag modes and the commands sent to the owner, whose first word is the control id
 * (60 for the knob, 70 for the ball). KnobTest turns realtime sliders on in both SetUp and
 * TearDown, so every test starts with, and leaves behind, the setting on.
 */
#include "toolkit/direction.h"

#include <cmath>

#include "controls_fixture.h"
#include "core/ui_switches.h"
#include "toolkit/direction_knob.h"
#include "toolkit/edit_field.h"

namespace {

constexpr int kKnobId = 60;

class KnobTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        setRealtimeSliders(true);
    }
    void TearDown() override {
        setRealtimeSliders(true);
        ControlsTest::TearDown();
    }
    // The queue is drained before returning, so creation messages are handled before any input. At
    // this rectangle, the dial centre is (105, 20) with radius 20, as the first knob test checks.
    std::unique_ptr<qvDirectionKnob> makeKnob(double v1, double v2, bool second, bool entries) {
        auto knob = std::make_unique<qvDirectionKnob>("Light", qvRect(20, 20, 155, 60), top.get(),
                                                      kKnobId, v1, v2, second, entries, true);
        drainQueue();
        return knob;
    }
};

// The compass bearing of a knob point seen from the dial centre (105, 20),
// worked out apart from the knob: 0 up, growing clockwise.
double compass(int x, int y) {
    // atan2(dx, −dy) puts 0 straight up and 90 to the right. For example, (120, 20) gives
    // atan2(15, 0) = 90, while (90, 20) gives −90, which becomes 270.
    double b = std::atan2(x - 105.0, 20.0 - y) * 180.0 / 3.14159265358979;
    return b < 0 ? b + 360 : b;
}

}  // namespace

// wrap360 maps any angle into [0, 360): 360 becomes 0, 725 becomes 5, −10 becomes 350 and −720
// becomes 0.
TEST(Wrap360, BringsAnglesIntoOneTurn) {
    const struct {
        double in, out;
    } cases[] = {{0, 0}, {359.5, 359.5}, {360, 0}, {725, 5}, {-10, 350}, {-720, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_DOUBLE_EQ(c.out, wrap360(c.in));
    }
}

TEST_F(KnobTest, MeasuresBearingsFromTheDialCentre) {
    auto knob = makeKnob(0, 0, false, false);
    EXPECT_EQ(105, knob->centreX());
    EXPECT_EQ(20, knob->centreY());
    EXPECT_EQ(20, knob->radius());
    // The knob's degrees per radian, 57.2957786667, is a little off: answers
    // agree to 1e-5 degrees.
    EXPECT_NEAR(0.0, knob->bearingOf(105, 5), 1e-5);
    EXPECT_NEAR(90.0, knob->bearingOf(120, 20), 1e-5);
    EXPECT_NEAR(180.0, knob->bearingOf(105, 35), 1e-5);
    EXPECT_NEAR(270.0, knob->bearingOf(90, 20), 1e-5);
    EXPECT_NEAR(compass(100, 8), knob->bearingOf(100, 8), 1e-5);
    EXPECT_NEAR(90.0, knob->bearingOf(105, 20), 1e-5);  // the centre itself
}

// A press close to the pointer starts a kPointer1 drag that keeps the pointer's offset from the
// mouse, so neither the press nor a move to the same spot changes the value.
TEST_F(KnobTest, APressNearThePointerGrabsItWithoutMovingIt) {
    auto knob = makeKnob(10, 0, false, false);
    HWND h = knob->getHwnd();
    ASSERT_NEAR(348.69, compass(102, 5), 0.01);  // |348.7 - 360 - 10| < 25
    mouseTo(h, 102, 5);
    mouseDown();
    EXPECT_EQ(qvDirectionKnob::kPointer1, knob->getDragMode());
    mouseTo(h, 102, 5);
    EXPECT_NEAR(10.0, knob->getValue(), 1e-9);
    mouseUp();
    EXPECT_NEAR(10.0, knob->getValue(), 1e-9);
}

// Pressing about 92 degrees away from the pointer sets the value to the bearing under the mouse.
TEST_F(KnobTest, APressFarFromThePointerBringsItUnderTheMouse) {
    auto knob = makeKnob(10, 0, false, false);
    double b = compass(124, 24);  // 101.9
    mouseTo(knob->getHwnd(), 124, 24);
    mouseDown();
    // The whole degrees at the press and the rest at the step after it.
    EXPECT_NEAR(b, knob->getValue(), 1e-5);
    mouseUp();
    EXPECT_EQ("60 -12345", commands().front());
}

// During a drag, 3.81 snaps to 0 and 86.99 snaps to 90. With Shift held, the same spots give their
// exact bearings.
TEST_F(KnobTest, DraggedPointersSnapNearQuarterTurnsUnlessShiftIsHeld) {
    auto knob = makeKnob(0, 0, false, false);
    HWND h = knob->getHwnd();
    // The pointer sits exactly under the press, so the grab offset is 0.
    knob->setValue(knob->bearingOf(112, 6));
    mouseTo(h, 112, 6);
    mouseDown();
    ASSERT_NEAR(3.81, compass(106, 5), 0.01);
    mouseTo(h, 106, 5);
    EXPECT_DOUBLE_EQ(0.0, knob->getValue());
    ASSERT_NEAR(86.99, compass(124, 19), 0.01);
    mouseTo(h, 124, 19);
    EXPECT_DOUBLE_EQ(90.0, knob->getValue());
    holdKey(VK_SHIFT);
    mouseTo(h, 106, 5);
    EXPECT_NEAR(compass(106, 5), knob->getValue(), 1e-5);
    mouseTo(h, 124, 19);
    EXPECT_NEAR(compass(124, 19), knob->getValue(), 1e-5);
    releaseKey(VK_SHIFT);
    mouseUp();
}

// With Shift held, moves send nothing beyond the press's command, and the release ends with "60
// 0". Without Shift each move sends. With realtime sliders off, a non-Shift drag sends only the
// press's command.
TEST_F(KnobTest, WithShiftHeldTheRealTimeDragTellsOnlyAtTheRelease) {
    auto knob = makeKnob(0, 0, false, false);
    HWND h = knob->getHwnd();
    holdKey(VK_SHIFT);
    mouseTo(h, 112, 6);
    mouseDown();
    mouseTo(h, 120, 10);
    mouseTo(h, 124, 19);
    EXPECT_EQ((Commands{"60 -12345"}), commands());
    mouseUp();
    releaseKey(VK_SHIFT);
    ASSERT_LE(2u, commands().size());
    EXPECT_EQ("60 0", commands().back());

    // Without Shift every step tells.
    commands().clear();
    mouseTo(h, 100, 8);  // away from the last press: no double click
    mouseDown();
    size_t afterPress = commands().size();
    mouseTo(h, 95, 12);
    EXPECT_LT(afterPress, commands().size());
    mouseUp();

    // With the setting off only Shift steps tell.
    setRealtimeSliders(false);
    commands().clear();
    mouseTo(h, 100, 30);
    mouseDown();
    mouseTo(h, 95, 35);
    EXPECT_EQ((Commands{"60 -12345"}), commands());
    mouseUp();
}

// The pointers sit at 0 and 90. A press at about 47 lies on the clockwise arc between them and
// starts a kBoth drag, which adds the same turn to both values. Entry 1 then shows the first value
// as a whole number.
TEST_F(KnobTest, TwoPointersGrabTheNearerAndTurnTheArcBetweenThemAsOne) {
    auto knob = makeKnob(0, 90, true, true);
    HWND h = knob->getHwnd();
    // Between the pointers (clockwise from 0 to 90): both turn together.
    double press = compass(118, 8);  // about 47
    mouseTo(h, 118, 8);
    mouseDown();
    EXPECT_EQ(qvDirectionKnob::kBoth, knob->getDragMode());
    // Shift keeps the drag from snapping to a quarter turn, so the turn equals the bearing
    // difference exactly.
    holdKey(VK_SHIFT);
    mouseTo(h, 118, 32);  // about 133
    releaseKey(VK_SHIFT);
    mouseUp();
    double turn = compass(118, 32) - press;
    EXPECT_NEAR(turn, knob->getValue(), 1e-5);
    EXPECT_NEAR(90 + turn, knob->getSecondValue(), 1e-5);
    char text[16];
    knob->getEntry(1)->getText(text, sizeof text);
    EXPECT_EQ(std::to_string(static_cast<int>(knob->getValue())), text);

    // Outside the arc: the nearer pointer jumps.
    knob->setValue(0);
    knob->setSecondValue(90);
    // From 249, the first pointer is 111 degrees away across 360 and the second is 159 away, so
    // pointer 1 is grabbed.
    mouseTo(h, 92, 25);  // about 249: nearer to 0 than to 90
    mouseDown();
    EXPECT_EQ(qvDirectionKnob::kPointer1, knob->getDragMode());
    mouseUp();

    // An entry's commit sets the value and is passed on.
    commands().clear();
    // Committing entry 2 with Enter sets the second value to 45, and the knob forwards the same
    // three commands an edit-field commit sends.
    knob->getEntry(2)->focusTextEntry();
    drainQueue();
    typeText("45");
    tapKey(VK_RETURN);
    EXPECT_DOUBLE_EQ(45.0, knob->getSecondValue());
    EXPECT_EQ((Commands{"60 -12345", "60 1", "60 0"}), commands());
}

// focusFirst moves the focus to entry 1, then entry 2, and returns false once past the last entry.
// disable greys the entries and makes clicks send nothing. Turning the second value off removes
// entry 2, and turning it back on restores it.
TEST_F(KnobTest, TabStepsThroughTheEntriesAndDisablingReachesThem) {
    auto knob = makeKnob(10, 20, true, true);
    EXPECT_TRUE(knob->focusFirst());
    drainQueue();
    EXPECT_TRUE(knob->getEntry(1)->hasFocus());
    EXPECT_TRUE(knob->focusFirst());
    drainQueue();
    EXPECT_TRUE(knob->getEntry(2)->hasFocus());
    EXPECT_FALSE(knob->focusFirst());
    EXPECT_TRUE(knob->focusLast());
    drainQueue();
    EXPECT_TRUE(knob->getEntry(1)->hasFocus());
    knob->disable();
    EXPECT_FALSE(IsWindowEnabled(knob->getEntry(1)->getHwnd()));
    clickAt(knob->getHwnd(), 118, 8);
    EXPECT_TRUE(commands().empty());
    knob->enable();
    EXPECT_TRUE(IsWindowEnabled(knob->getEntry(2)->getHwnd()));
    knob->setHasSecondValue(false);
    EXPECT_EQ(nullptr, knob->getEntry(2));
    ASSERT_TRUE(knob->getEntry(1));
    knob->setHasSecondValue(true);
    EXPECT_TRUE(knob->getEntry(2));
    EXPECT_TRUE(knob->hasSecondValue());
}

namespace {

class BallTest : public ControlsTest {
protected:
    // A 100-by-100 ball with id 70. Its centre spot is at (49, 49) and its top spot at (49, 3) in
    // ball coordinates.
    std::unique_ptr<qvDirection> makeBall(double a1, double a2, bool two) {
        auto ball = std::make_unique<qvDirection>("Light", qvRect(200, 20, 300, 120), top.get(), 70,
                                                  a1, a2, two);
        drainQueue();
        return ball;
    }
    static void angles(qvDirection& ball, double& a1, double& a2) { ball.getAngles(&a1, &a2); }
};

}  // namespace

// The top spot sets (90, 0) and sends "70 0". A double click on the centre sets (0, 180). A click
// at (74, 24) is 25 pixels right of and 25 above the centre, and 50 pixels count as 90 degrees, so
// a1 = 45 and a2 = −45.
TEST_F(BallTest, ClickingAndDoubleClickingSpotsSetsPresetDirections) {
    auto ball = makeBall(30, 40, true);
    double a1, a2;
    clickAt(ball->getHwnd(), 49, 3);  // the top spot
    angles(*ball, a1, a2);
    EXPECT_EQ(90, a1);
    EXPECT_EQ(0, a2);
    EXPECT_EQ("70 0", commands().back());

    clickAt(ball->getHwnd(), 49, 49);  // the centre, twice: seen from behind
    clickAt(ball->getHwnd(), 49, 49);
    angles(*ball, a1, a2);
    EXPECT_EQ(0, a1);
    EXPECT_EQ(180, a2);

    // Off the spots a click points the ball at the clicked place.
    clickAt(ball->getHwnd(), 74, 24);
    angles(*ball, a1, a2);
    EXPECT_DOUBLE_EQ(25 * 90.0 / 50, a1);
    EXPECT_DOUBLE_EQ(-25 * 90.0 / 50, a2);
}

// Dragging 160 pixels up from (70, 70) pins the first angle at 90, and 10 pixels left makes the
// second 10. Dragging far down pins the first angle at −90.
TEST_F(BallTest, AnElevationDragStopsAtTheZenithAndTheNadir) {
    auto ball = makeBall(0, 0, true);
    HWND h = ball->getHwnd();
    double a1, a2;
    mouseTo(h, 70, 70);
    mouseDown();
    mouseTo(h, 60, -90);
    angles(*ball, a1, a2);
    EXPECT_EQ(90, a1);
    EXPECT_EQ(10, a2);  // one degree a pixel across
    mouseTo(h, 70, 250);
    angles(*ball, a1, a2);
    EXPECT_EQ(-90, a1);
    mouseUp();
}

// The table checks only |x| and |z|, with y compared signed. setDirection(0, 0, 0) gives angles
// (0, 0); (1, 0, 0) gives a second angle of 90; (0, 1, 0) gives a first angle of 90. A
// single-angle ball turns (−1, 0, 0) into 270.
TEST_F(BallTest, DirectionsAndAnglesConvertBothWays) {
    auto ball = makeBall(0, 0, true);
    // Looking ahead, straight up, straight down and sideways.
    const struct {
        double a1, a2;
        double absX, y, absZ;
    } cases[] = {{0, 0, 0, 0, 1}, {90, 0, 0, 1, 0}, {-90, 0, 0, -1, 0}, {0, 90, 1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a1) + " " + std::to_string(c.a2));
        ball->setAngles(c.a1, c.a2);
        double x, y, z;
        ball->getDirection(&x, &y, &z);
        EXPECT_NEAR(c.absX, std::fabs(x), 1e-9);
        EXPECT_NEAR(c.y, y, 1e-9);
        EXPECT_NEAR(c.absZ, std::fabs(z), 1e-9);
    }
    ball->getDirection(nullptr, nullptr, nullptr);  // outputs may be left out
    ball->setDirection(0, 0, 0);
    double a1, a2;
    angles(*ball, a1, a2);
    EXPECT_EQ(0, a1);
    EXPECT_EQ(0, a2);
    ball->setDirection(1, 0, 0);
    angles(*ball, a1, a2);
    EXPECT_NEAR(0, a1, 1e-5);
    EXPECT_NEAR(90, a2, 1e-5);
    ball->setDirection(0, 1, 0);
    angles(*ball, a1, a2);
    EXPECT_NEAR(90, a1, 1e-5);

    auto flat = makeBall(0, 0, false);
    EXPECT_FALSE(flat->isTwoAngle());
    flat->setDirection(-1, 0, 0);
    angles(*flat, a1, a2);
    EXPECT_NEAR(270, a1, 1e-5);
}
