#include "toolkit/color_opacity_picker.h"

#include "controls_fixture.h"
#include "toolkit/color_control.h"
#include "toolkit/dropper.h"
#include "toolkit/edit_field.h"
#include "toolkit/picture.h"
#include "toolkit/picture_button.h"

namespace {

constexpr int kPickerId = 50;
constexpr int kStepCommand = 99;

class PickerTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        picker = std::make_unique<qvColorOpacityPicker>(qvRect(10, 10, 310, 250), top.get(),
                                                        kPickerId, kStepCommand);
        drainQueue();
    }
    void TearDown() override {
        picker.reset();
        ControlsTest::TearDown();
    }
    std::string entry(int n) {
        char text[kEditTextCapacity];
        picker->getEntry(n)->getText(text);
        return text;
    }
    COLORREF at(qvPicture& shot, int x, int y) {
        return pixelIn(shot, topHwnd(), picker->getHwnd(), x, y);
    }
    std::unique_ptr<qvColorOpacityPicker> picker;
};

int greyAt(qvPicture* picture, int x, int y) {
    const uint8_t* p = picture->pixelAddress(x, y);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    return p[0];
}

COLORREF colourAt(qvPicture* picture, int x, int y) {
    const uint8_t* p = picture->pixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
}

}  // namespace

TEST_F(PickerTest, LaysItsAreasOutFromItsSize) {
    // 300 x 240: the entry row takes the lowest 23 pixels, H = 217.
    EXPECT_EQ(qvRect(8, 8, 292, 43), picker->getArea(0));
    EXPECT_EQ(qvRect(0, 0, 300, 43), picker->getArea(1));
    EXPECT_EQ(qvRect(8, 49, 229, 209), picker->getArea(2));
    EXPECT_EQ(qvRect(235, 49, 292, 209), picker->getArea(4));
    EXPECT_EQ(qvRect(235, 41, 300, 217), picker->getArea(5));
    qvRect r;
    picker->getEntry(1)->getBounds(r);
    EXPECT_EQ(qvRect(54, 215, 86, 232), r);  // cx = 8 + 110 = 118
    picker->getEntry(4)->getBounds(r);
    EXPECT_EQ(qvRect(244, 215, 276, 232), r);
    picker->getStepButton(1)->getBounds(r);
    EXPECT_EQ(qvRect(86, 223, 100, 232), r);
    picker->getDropper()->getBounds(r);
    EXPECT_EQ(qvRect(8, 213, 28, 233), r);
    picker->getWell()->getBounds(r);
    EXPECT_EQ(qvRect(-100, -100, -74, -80), r);
    EXPECT_FALSE(picker->isColorEnabled());
    EXPECT_FALSE(picker->isOpacityEnabled());
}

TEST_F(PickerTest, AnOpacityEmptiesTheColourEntriesAndPalesTheColourPart) {
    picker->setOpacity(0.5);
    EXPECT_EQ("", entry(1));
    EXPECT_EQ("", entry(2));
    EXPECT_EQ("", entry(3));
    EXPECT_EQ("127", entry(4));
    EXPECT_TRUE(picker->getDropper()->isDisabled());
    EXPECT_DOUBLE_EQ(0.5, picker->getOpacity());
    // The hue strip at 0x3FFF saturation; the square between white and a
    // pale red.
    EXPECT_EQ(RGB(255, 191, 191), colourAt(picker->hueStripPicture(), 0, 0));
    qvPicture* square = picker->squarePicture();
    EXPECT_EQ(RGB(255, 255, 255), colourAt(square, 0, 0));
    EXPECT_EQ(RGB(191, 143, 143), colourAt(square, 220, 159));
    auto shot = paintAndCapture();
    EXPECT_EQ(RGB(0x88, 0x88, 0x88), at(*shot, 8, 20));  // a single grey frame
    EXPECT_EQ(colourAt(picker->hueStripPicture(), 1, 12), at(*shot, 9, 20));
    EXPECT_EQ(colourAt(picker->squarePicture(), 1, 1), at(*shot, 9, 50));
    EXPECT_EQ(RGB(0, 0, 0), at(*shot, 236, 100));           // the opacity strip's double frame
    EXPECT_EQ(RGB(0xE1, 0xE1, 0xE1), at(*shot, 296, 128));  // its marker at the middle

    picker->setOpacity(1.7);  // kept within 0-1
    EXPECT_DOUBLE_EQ(1.0, picker->getOpacity());
}

TEST_F(PickerTest, PureRedShowsItsChannelsPlacesTheMarkersAndFollowsTheMode) {
    picker->setColor(qvColor(65535, 0, 0, qvColor::kModelRgb), true, true);
    EXPECT_EQ("255", entry(1));
    EXPECT_EQ("0", entry(2));
    EXPECT_EQ("0", entry(3));
    EXPECT_EQ("", entry(4));
    EXPECT_FALSE(picker->getDropper()->isDisabled());
    EXPECT_DOUBLE_EQ(0.0, picker->getHue());
    EXPECT_DOUBLE_EQ(1.0, picker->getSaturation());
    EXPECT_DOUBLE_EQ(0.0, picker->getDarkness());
    auto shot = paintAndCapture();
    EXPECT_EQ(RGB(0xE1, 0xE1, 0xE1), at(*shot, 9, 4));  // the hue marker at the left end
    EXPECT_EQ(RGB(0, 0, 0), at(*shot, 229, 44));        // the circle around (229, 49)
    EXPECT_EQ(RGB(0, 0, 0), at(*shot, 234, 49));
    EXPECT_EQ(RGB(255, 0, 0), colourAt(picker->hueStripPicture(), 0, 5));
    EXPECT_EQ(colourAt(picker->hueStripPicture(), 2, 12), at(*shot, 10, 20));

    picker->setMode(1);
    EXPECT_EQ("0", entry(1));
    EXPECT_EQ("255", entry(2));
    EXPECT_EQ("255", entry(3));
    qvColor back = picker->getColor();
    EXPECT_EQ(65535, back.getRed());
    EXPECT_EQ(0, back.getGreen());

    // A hue in the middle moves the marker away from the left end.
    picker->setColor(qvColor(32767, 65535, 65535, qvColor::kModelHsv), true, true);
    shot = paintAndCapture();
    EXPECT_EQ(RGB(140, 140, 140), at(*shot, 9, 4));
}

TEST_F(PickerTest, AnEntrysNumberIsLimitedToAByte) {
    picker->setColor(qvColor(0, 0, 0, qvColor::kModelRgb), true, true);
    picker->getEntry(1)->focusTextEntry();
    drainQueue();
    typeText("300");
    tapKey(VK_RETURN);
    EXPECT_EQ(65535, picker->getColor().getRed());
    EXPECT_EQ(0, picker->getColor().getGreen());
    EXPECT_EQ("255", entry(1));
    EXPECT_EQ((Commands{"50 -12345", "50 0", "50 0"}), commands());

    // Below the range: nothing, not a near-full channel.
    picker->getEntry(2)->focusTextEntry();
    drainQueue();
    typeText("-5");
    tapKey(VK_RETURN);
    EXPECT_EQ(0, picker->getColor().getGreen());
    EXPECT_EQ("0", entry(2));
}

TEST_F(PickerTest, AShiftClickOnAStepButtonRecordsTenAndSendsTheStepCommand) {
    picker->setColor(qvColor(0x8080, 0x4040, 0x2020, qvColor::kModelRgb), true, true);
    clickWith(VK_SHIFT, picker->getStepButton(0)->getHwnd(), 7, 4);
    EXPECT_EQ(1, picker->getStepChannel());
    EXPECT_EQ(10.0, picker->getStepAmount());
    EXPECT_EQ((Commands{"99 0"}), commands());
    EXPECT_EQ("128", entry(1));  // the owner applies the step

    clickAt(picker->getStepButton(5)->getHwnd(), 7, 4);  // down of the third pair
    EXPECT_EQ(3, picker->getStepChannel());
    EXPECT_EQ(-1.0, picker->getStepAmount());
    picker->setMode(1);
    clickAt(picker->getStepButton(2)->getHwnd(), 7, 4);  // up of the second pair
    EXPECT_EQ(5, picker->getStepChannel());
    EXPECT_EQ(1.0, picker->getStepAmount());
    picker->setOpacity(0.25);
    clickAt(picker->getStepButton(7)->getHwnd(), 7, 4);
    EXPECT_EQ(7, picker->getStepChannel());
    EXPECT_EQ(-1.0, picker->getStepAmount());
    EXPECT_EQ("63", entry(4));
}

TEST_F(PickerTest, DraggingTheMarkersNotifiesAndAnOffPartStartsNoDrag) {
    picker->setColor(qvColor(65535, 0, 0, qvColor::kModelRgb), true, true);
    HWND p = picker->getHwnd();
    // The opacity strip while only the colour part is on: no drag, but each
    // move sends 0.
    mouseTo(p, 260, 100);
    mouseDown();
    mouseTo(p, 262, 140);
    mouseTo(p, 264, 180);
    mouseUp();
    // The press, then 0 for the press's own step, each move (the display
    // may add moves in place) and the release.
    ASSERT_LE(5u, commands().size());
    EXPECT_EQ("50 1", commands().front());
    for (size_t i = 1; i < commands().size(); ++i) EXPECT_EQ("50 0", commands()[i]) << i;
    EXPECT_DOUBLE_EQ(0.0, picker->getHue());
    EXPECT_FALSE(picker->isOpacityEnabled());

    // The hue strip: 2 then 0 for each step, 0 at the release.
    commands().clear();
    mouseTo(p, 8, 20);
    mouseDown();
    mouseTo(p, 150, 22);
    mouseUp();
    EXPECT_NEAR(142.0 / 283.0, picker->getHue(), 1.0 / 65535);  // kept in 16 bits
    ASSERT_LE(6u, commands().size());
    EXPECT_EQ("50 1", commands().front());
    EXPECT_EQ("50 0", commands().back());
    int steps = 0;
    for (size_t i = 1; i + 1 < commands().size(); ++i) {
        if (commands()[i] != "50 2") continue;
        ++steps;
        EXPECT_EQ("50 0", commands()[i + 1]);
    }
    EXPECT_LE(2, steps);

    // The square: saturation across, darkness down, limited to 0-1.
    mouseTo(p, 118, 129);
    mouseDown();
    mouseTo(p, 400, -50);
    mouseUp();
    EXPECT_DOUBLE_EQ(1.0, picker->getSaturation());
    EXPECT_DOUBLE_EQ(0.0, picker->getDarkness());
    EXPECT_EQ(topHwnd(), GetFocus());
}

TEST_F(PickerTest, TabMovesAroundTheThreeColourEntries) {
    picker->setColor(qvColor(65535, 0, 0, qvColor::kModelRgb), true, true);
    picker->getEntry(3)->focusTextEntry();
    drainQueue();
    tapKey(VK_TAB);
    EXPECT_TRUE(picker->getEntry(1)->hasFocus());
    tapKey(VK_TAB);
    EXPECT_TRUE(picker->getEntry(2)->hasFocus());
    holdKey(VK_SHIFT);
    tapKey(VK_TAB);
    EXPECT_TRUE(picker->getEntry(1)->hasFocus());
    tapKey(VK_TAB);
    releaseKey(VK_SHIFT);
    EXPECT_TRUE(picker->getEntry(3)->hasFocus());
}

TEST_F(PickerTest, TheOpacityStripFadesFromWhiteOntoAFourPixelChecker) {
    picker->setOpacity(1);
    qvPicture* strip = picker->opacityStripPicture();
    int w = strip->getWidth(), h = strip->getHeight();
    ASSERT_EQ(57, w);
    ASSERT_EQ(160, h);
    for (int x = 0; x < w; ++x) EXPECT_EQ(255, greyAt(strip, x, 0)) << x;
    // The bottom row is the checker itself: 32 and 64 in turns of 4 pixels
    // (row 159 lies in an odd row of squares).
    for (int x = 0; x < w; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ((x / 4) % 2 == 0 ? 32 : 64, greyAt(strip, x, h - 1));
    }
    // Half way down: half the checker and half white.
    EXPECT_EQ(static_cast<int>((1 - (1 - 80.0 / 159)) * 64 + (1 - 80.0 / 159) * 255),
              greyAt(strip, 0, 80));
    // Switched off: one grey per row, from 255 down to three quarters.
    picker->setColor(qvColor(0, 0, 0, qvColor::kModelRgb), true, true);
    strip = picker->opacityStripPicture();
    EXPECT_EQ(255, greyAt(strip, 5, 0));
    EXPECT_EQ(191, greyAt(strip, 5, h - 1));
}

TEST_F(PickerTest, ADropperPickSetsTheColourAndSendsTheStepCommand) {
    picker->setColor(qvColor(0, 0, 0, qvColor::kModelRgb), true, true);
    // The dropper's notice after a pick, with the well already holding the
    // picked colour.
    picker->getWell()->setColor(qvColor(0, 65535, 0, qvColor::kModelRgb));
    picker->sendCommand(1, 0, kEventOther);
    EXPECT_EQ("0", entry(1));
    EXPECT_EQ("255", entry(2));
    EXPECT_EQ((Commands{"99 0", "50 0"}), commands());
    // Notices without a source are not the picker's.
    EXPECT_TRUE(picker->sendCommand(0, 0, kEventOther));
}
