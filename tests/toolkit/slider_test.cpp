/*
 * Tests qvSlider: value text, the pixel mapping, the rules for notifying while dragging, typed
 * values, two thumbs with a grip, and painting. make builds a 300-pixel slider under the fixture's
 * top window at a chosen y, shows it and drains the queue. valueAt moves a thumb directly, with no
 * input, and reads back the value computed from its pixel. drag presses real mouse input at the
 * thumb's current pixel, moves through the listed x positions and releases. Recorded commands are
 * compared as strings: the slider's id 4, a space, then a value.
 */
#include "toolkit/slider.h"

#include "controls_fixture.h"
#include "core/ui_switches.h"
#include "toolkit/edit_field.h"

namespace {

// The zeroed buffer keeps the string terminated however little text the field holds.
std::string fieldText(qvEditField* field) {
    char text[kEditTextCapacity] = {};
    field->getText(text);
    return text;
}

class SliderTest : public ControlsTest {
protected:
    // Realtime sliders are switched on before and after each test, so a test that turns them off
    // does not pass that setting on to the next one.
    void SetUp() override {
        ControlsTest::SetUp();
        setRealtimeSliders(true);
    }
    void TearDown() override {
        setRealtimeSliders(true);
        ControlsTest::TearDown();
    }
    // A 300 x 30 slider of title style 1 at (10, 10): its track runs from
    // x 10 to x 290 (280 pixels).
    std::unique_ptr<qvSlider> make(double low, double high, double v, int decimals,
                                   bool field = true, bool curved = false, bool two = false,
                                   int second = 0, bool grip = false, int y = 10) {
        auto s = std::make_unique<qvSlider>("Amount", qvRect(10, y, 310, y + 30), top.get(), 4, low,
                                            high, v, decimals, 1, field, curved, 0, two, false,
                                            second, grip);
        s->show();
        drainQueue();
        return s;
    }
    // The value for a thumb dragged to x.
    double valueAt(qvSlider& s, int x) {
        // true selects the first thumb and false the second, as the calls at 778 and 803 use them.
        s.setThumbX(true, x);
        s.valueFromPixel(true);
        return s.getValue();
    }
    // Drags the one thumb of a slider from its place to x, with real input.
    void drag(qvSlider& s, std::initializer_list<int> xs) {
        HWND h = s.getHwnd();
        // Every press and move uses y 24 inside the 30-pixel-high slider.
        mouseTo(h, s.pixelForValue(true), 24);
        mouseDown();
        for (int x : xs) mouseTo(h, x, 24);
        mouseUp();
    }
};

}  // namespace

TEST_F(SliderTest, ValuesAreShownWithTheirDecimalsTrimmedOrRounded) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    } cases[] = {{42.0, 0, "42"}, {41.5, 0, "42"},     {-41.5, 0, "-42"}, {1.5, 2, "1.5"},
                 {2.0, 2, "2"},   {0.125, 3, "0.125"}, {100, 1, "100"},   {0.004, 2, "0"}};
    // 41.5 and -41.5 round away from zero to 42 and -42, trailing zeros are trimmed (2.0 gives
    // "2"), and 0.004 at two decimals becomes "0".
    for (const Case& c : cases) EXPECT_EQ(c.text, formatSliderValue(c.v, c.decimals)) << c.v;
    auto s = make(0, 10, 1.5, 2);
    EXPECT_EQ("1.5", fieldText(s->getValueField()));
    // Without a value field, the label carries the value with all its decimals ("1.50"), while a
    // slider with a field keeps its label plain. After setDecimals(0), 7.8 shows as "7", not the
    // "8" that formatSliderValue would give.
    auto label = make(0, 10, 1.5, 2, false, false, false, 0, false, 50);
    EXPECT_EQ("Amount: 1.50", label->labelText());
    label->setDecimals(0);
    label->setValue(7.8);
    EXPECT_EQ("Amount: 7", label->labelText());
    EXPECT_EQ("Amount", s->labelText());
}

TEST_F(SliderTest, MappingIsLinearOrBentAroundTheMiddleAndSnaps) {
    auto linear = make(0, 100, 0, 0);
    EXPECT_EQ(10, linear->trackLeft());
    EXPECT_EQ(290, linear->trackRight());
    // The track is 280 pixels long, so x 150 gives (150 - 10) * 100 / 280 = 50, and value 25 sits
    // at 10 + 25 * 2.8 = 80.
    EXPECT_DOUBLE_EQ(50, valueAt(*linear, 150));
    linear->setValue(25);
    EXPECT_EQ(80, linear->pixelForValue(true));
    linear->setValue(150);  // kept, the thumb rests at the end
    EXPECT_EQ(290, linear->pixelForValue(true));

    // The bent mapping gives about 10 at x 149 and 11.17 at x 150. The loop checks that nothing
    // from the midpoint to the end of the track gives less than 1.
    auto curved = make(0, 100, 0, 0, true, true);
    EXPECT_NEAR(10, valueAt(*curved, 149), 0.1);
    EXPECT_NEAR(11.17, valueAt(*curved, 150), 0.01);
    for (int x = 150; x <= 290; ++x) EXPECT_GE(valueAt(*curved, x), 1) << x;
    EXPECT_EQ(0, valueAt(*curved, 10));
    curved->setValue(11.17);
    EXPECT_NEAR(150, curved->pixelForValue(true), 1);
    curved->setValue(9.9);
    EXPECT_EQ(148, curved->pixelForValue(true));
    curved->setValue(100);
    EXPECT_EQ(290, curved->pixelForValue(true));

    // Values within 3 of the snap value become 50. For example, x 141 maps to 46.8 and stays, x
    // 142 maps to 47.1 and snaps, x 158 maps to 52.9 and snaps, and x 159 maps to 53.2 and stays.
    linear->setSnapValue(50);
    for (int x = 141; x <= 159; ++x) {
        double v = (x - 10) * 100.0 / 280;
        double got = valueAt(*linear, x);
        if (v > 47 && v < 53) {
            EXPECT_EQ(50, got) << x;
        } else {
            EXPECT_NE(50, got) << x;
        }
    }
}

TEST_F(SliderTest, RangesWithoutSpanOrMiddleNeitherDivideNorMoveTheThumb) {
    // Minimum = maximum, and a bent slider whose middle is not above its
    // minimum.
    auto flat = make(5, 5, 5, 0);
    // With no span, the thumb rests at the left end of the track, and no pixel changes the value.
    EXPECT_EQ(flat->trackLeft(), flat->pixelForValue(true));
    EXPECT_EQ(5, valueAt(*flat, 200));
    drag(*flat, {100, 250});
    EXPECT_EQ(5, flat->getValue());
    // This bent slider has its middle, 5, below its minimum, 10. Its thumb still lands inside the
    // track, and x 200 leaves the value at 40.
    auto bent = std::make_unique<qvSlider>("", qvRect(10, 60, 310, 90), top.get(), 4, 10, 100, 40,
                                           0, 1, false, true, 5, false, false, 0, false);
    bent->show();
    int before = bent->pixelForValue(true);
    EXPECT_GE(before, bent->trackLeft());
    EXPECT_LE(before, bent->trackRight());
    EXPECT_EQ(40, valueAt(*bent, 200));
}

TEST_F(SliderTest, DragsGiveWholeNumbersAndNotifyByTheRealtimeRule) {
    auto s = make(0, 100, 0, 0);
    // On: every changed step tells, the release does not; the press tells
    // -12345 first.
    drag(*s, {30, 60, 60, 128});
    // The press tells -12345 first, and each move that changes the value tells 0. The repeated 60
    // changes nothing, so three moves tell. The release adds nothing. The final value is the whole
    // number 42 from (128 - 10) * 100 / 280 = 42.1.
    EXPECT_EQ((Commands{"4 -12345", "4 0", "4 0", "4 0"}), commands());
    EXPECT_EQ(42, s->getValue());  // (128 - 10) * 100 / 280 = 42.1
    EXPECT_EQ("42", fieldText(s->getValueField()));
    // On with Shift held: the steps are silent and the release tells.
    commands().clear();
    holdKey(VK_SHIFT);
    drag(*s, {60, 80});
    releaseKey(VK_SHIFT);
    EXPECT_EQ((Commands{"4 -12345", "4 0"}), commands());
    // x 80 gives 70 * 100 / 280 = 25.
    EXPECT_EQ(25, s->getValue());
    // Off: the reverse.
    setRealtimeSliders(false);
    commands().clear();
    drag(*s, {100, 120});
    EXPECT_EQ((Commands{"4 -12345", "4 0"}), commands());
    commands().clear();
    holdKey(VK_SHIFT);
    drag(*s, {140, 160});
    releaseKey(VK_SHIFT);
    // With realtime off and Shift held, the two moves tell and the release stays silent.
    EXPECT_EQ((Commands{"4 -12345", "4 0", "4 0"}), commands());
}

TEST_F(SliderTest, TypedValuesKeepOutsideTheRangeAndFollowTheThumbRules) {
    auto s = make(0, 100, 20, 0);
    s->getValueField()->focusTextEntry();
    SendMessageA(s->getValueField()->getHwnd(), EM_SETSEL, 0, -1);
    typeText("150");
    tapKey(VK_RETURN);
    // A typed value above the maximum is kept, and the thumb rests at the end of the track.
    EXPECT_EQ(150, s->getValue());
    EXPECT_EQ(290, s->pixelForValue(true));
    EXPECT_EQ((Commands{"4 1", "4 0"}), commands());
    s->setUpperLimit(100);
    s->getValueField()->focusTextEntry();  // Enter gave the focus back to the window
    SendMessageA(s->getValueField()->getHwnd(), EM_SETSEL, 0, -1);
    typeText("150");
    tapKey(VK_RETURN);
    // Once setUpperLimit has been called, the typed value is held to 100 and the field is
    // rewritten to match.
    EXPECT_EQ(100, s->getValue());
    EXPECT_EQ("100", fieldText(s->getValueField()));

    // Two dependent thumbs at 20 and 60.
    auto two = make(0, 100, 20, 0, true, false, true, 60, false, 60);
    ASSERT_NE(nullptr, two->getSecondField());
    auto typeInto = [](qvEditField* field, const char* text) {
        field->focusTextEntry();
        SendMessageA(field->getHwnd(), EM_SETSEL, 0, -1);
        typeText(text);
        tapKey(VK_RETURN);
    };
    typeInto(two->getValueField(), "80");
    // The first thumb may not pass the second: 80 stops at 60. Later, typing 10 into the second
    // field stops at the first thumb's 30.
    EXPECT_EQ(60, two->getValue());
    EXPECT_EQ(60, two->getSecondValue());
    typeInto(two->getValueField(), "30");
    typeInto(two->getSecondField(), "10");
    EXPECT_EQ(30, two->getValue());
    EXPECT_EQ(30, two->getSecondValue());
}

TEST_F(SliderTest, APaintLeavesAFieldBeingTypedInAlone) {
    auto s = make(0, 100, 20, 0);
    s->getValueField()->focusTextEntry();
    SendMessageA(s->getValueField()->getHwnd(), EM_SETSEL, 0, -1);
    typeText("7");
    s->setValue(33);
    paintAndCapture();
    // A field that is being typed in is not overwritten by setValue or a paint. Tab then commits
    // the typed 7.
    EXPECT_EQ("7", fieldText(s->getValueField()));
    tapKey(VK_TAB);
    EXPECT_EQ(7, s->getValue());
}

TEST_F(SliderTest, TwoThumbsTakeTheSecondAtTheMinimumAndTheGripMovesBoth) {
    auto pair = make(0, 100, 0, 0, false, false, true, 0, false);
    mouseTo(pair->getHwnd(), 10, 24);
    mouseDown();
    // With both thumbs at 0, a press there takes mode 2, the second thumb. Moving it to x 150
    // makes it 50 while the first stays at 0.
    EXPECT_EQ(2, pair->getDragMode());
    mouseTo(pair->getHwnd(), 150, 24);
    mouseUp();
    EXPECT_EQ(0, pair->getValue());
    EXPECT_EQ(50, pair->getSecondValue());
    // The grip between two thumbs carries both and keeps their distance at
    // the end of the track.
    auto s = make(0, 100, 0, 0, false, false, true, 50, true, 60);
    HWND h = s->getHwnd();
    // The thumbs at 0 and 50 sit at x 10 and 150, so the grip is at 80. Moving 28 pixels, which is
    // 10 values at 2.8 pixels each, shifts both thumbs to 10 and 60. The move to x 400 stops when
    // the second reaches 100, keeping the gap of 50.
    int grip = (s->pixelForValue(true) + s->pixelForValue(false)) / 2;
    mouseTo(h, grip + 1, 24);
    mouseDown();
    EXPECT_EQ(3, s->getDragMode());
    mouseTo(h, grip + 29, 24);
    EXPECT_EQ(10, s->getValue());
    EXPECT_EQ(60, s->getSecondValue());
    mouseTo(h, 400, 24);
    mouseUp();
    EXPECT_EQ(50, s->getValue());
    EXPECT_EQ(100, s->getSecondValue());
}

TEST_F(SliderTest, OneTwoAndDisabledSlidersAreKeptAsAPicture) {
    auto one = make(0, 100, 42, 0);
    auto two = make(0, 100, 30, 0, false, false, true, 70, true, 60);
    auto off = make(0, 100, 60, 0, true, false, false, 0, false, 110);
    off->disable();
    auto shot = paintAndCapture();
    writeBmp(*shot, "sliders.bmp");
    auto at = [&](qvSlider& s, int x, int y) {
        return pixelIn(*shot, topHwnd(), s.getHwnd(), x, y);
    };
    // The track line is black, the first thumb's face is (228, 228, 228), the second thumb is
    // (128, 128, 128) and the grip is (204, 204, 204). A disabled slider's thumb has a face of
    // some other colour.
    EXPECT_EQ(RGB(0, 0, 0), at(*one, 40, one->trackY()));
    EXPECT_EQ(RGB(228, 228, 228), at(*one, one->pixelForValue(true), one->trackY() + 3));
    EXPECT_EQ(RGB(128, 128, 128), at(*two, two->pixelForValue(false), two->trackY() + 3));
    EXPECT_EQ(RGB(204, 204, 204), at(*two, 150, two->trackY()));  // the grip
    EXPECT_NE(RGB(228, 228, 228), at(*off, off->pixelForValue(true), off->trackY() + 3));
}
