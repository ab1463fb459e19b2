/*
 * Checks qvCheckbox: clicking toggles a box and sends its id, a radio box only turns on, a release
 * counts only over the box, and a disabled box ignores the mouse and greys its caption. It also
 * checks that the box and caption lay out on either side, that captions are cut to 159 characters,
 * and that the glyph paints its frame, pressed grey, check mark and dot.
 */
#include "toolkit/checkbox.h"

#include "controls_fixture.h"

namespace {

using CheckboxTest = ControlsTest;

// Pixels of a colour in a rectangle of a window's client area.
int countColour(qvPicture& shot, HWND top, HWND window, const qvRect& area, COLORREF colour) {
    int n = 0;
    // The area is half open: its right and bottom edges are excluded.
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            n += pixelIn(shot, top, window, x, y) == colour;
        }
    }
    return n;
}

}  // namespace

TEST_F(CheckboxTest, ClickingTogglesThenNotifiesAndACheckedRadioBoxStaysSilent) {
    qvCheckbox box(qvRect(20, 20, 160, 36), top.get(), "Show Grid", 7, true, false, nullptr, false,
                   0);
    qvCheckbox radio(qvRect(20, 60, 160, 76), top.get(), "Perspective", 8, true, true, nullptr,
                     false, 0);
    EXPECT_FALSE(box.isChecked());
    clickAt(box.getHwnd(), 6, 8);
    EXPECT_TRUE(box.isChecked());
    clickAt(box.getHwnd(), 40, 8);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ((Commands{"7 0", "7 0"}), commands());

    // A checked radio box stays checked when clicked again and sends nothing.
    clickAt(radio.getHwnd(), 6, 8);
    EXPECT_TRUE(radio.isChecked());
    clickAt(radio.getHwnd(), 50, 8);
    EXPECT_TRUE(radio.isChecked());
    EXPECT_EQ((Commands{"7 0", "7 0", "8 0"}), commands());
    radio.uncheck();
    EXPECT_FALSE(radio.isChecked());
    EXPECT_EQ(3u, commands().size());  // check and uncheck never notify
}

TEST_F(CheckboxTest, ReleasingOutsideChangesNothingAndComingBackInToggles) {
    qvCheckbox box(qvRect(20, 20, 160, 36), top.get(), "Caps", 7, true, false, nullptr, false, 0);
    mouseTo(box.getHwnd(), 6, 8);
    mouseDown();
    EXPECT_TRUE(box.isPressed());
    // Leaving the box while held clears the inside flag, so the release outside changes nothing.
    mouseTo(topHwnd(), 300, 200);
    EXPECT_FALSE(box.isMouseInside());
    mouseUp();
    EXPECT_FALSE(box.isChecked());
    EXPECT_TRUE(commands().empty());

    mouseTo(box.getHwnd(), 30, 8);
    mouseDown();
    // Coming back in before the release still counts as a click.
    mouseTo(topHwnd(), 300, 220);
    mouseTo(box.getHwnd(), 60, 6);
    mouseUp();
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ((Commands{"7 0"}), commands());
}

TEST_F(CheckboxTest, ADisabledBoxIgnoresTheMouseGreysItsCaptionAndFollowsCheck) {
    qvCheckbox box(qvRect(20, 20, 160, 36), top.get(), "Locked", 7, true, false, nullptr, false, 0);
    box.disable();
    clickAt(box.getHwnd(), 6, 8);
    EXPECT_FALSE(box.isChecked());
    EXPECT_TRUE(commands().empty());
    // check works while the box is disabled.
    box.check();
    EXPECT_TRUE(box.isChecked());
    auto shot = paintAndCapture();
    qvRect caption = box.getCaptionRect();
    // Disabled caption text is mid grey with no black pixel.
    EXPECT_LT(5, countColour(*shot, topHwnd(), box.getHwnd(), caption, RGB(0x80, 0x80, 0x80)));
    EXPECT_EQ(0, countColour(*shot, topHwnd(), box.getHwnd(), caption, RGB(0, 0, 0)));
    box.enable();
    shot = paintAndCapture();
    EXPECT_LT(5, countColour(*shot, topHwnd(), box.getHwnd(), caption, RGB(0, 0, 0)));
}

TEST_F(CheckboxTest, LaysOutTheBoxAndTheCaptionOnEitherSide) {
    qvCheckbox left(qvRect(20, 20, 120, 36), top.get(), "Left", 7, true, false, nullptr, false, 0);
    // The 13-pixel box sits at the left edge 2 down, and the caption starts 4 past it and runs to
    // the right edge.
    EXPECT_EQ(qvRect(0, 2, 13, 15), left.getBoxRect());
    EXPECT_EQ(qvRect(17, 2, 100, 16), left.getCaptionRect());
    qvCheckbox right(qvRect(20, 50, 120, 66), top.get(), "Right", 8, false, false, nullptr, false,
                     0);
    // With the box on the right, it ends at the right edge and the caption ends 4 before it.
    EXPECT_EQ(qvRect(87, 2, 100, 15), right.getBoxRect());
    EXPECT_EQ(qvRect(0, 2, 83, 16), right.getCaptionRect());
    qvCheckbox tall(qvRect(20, 80, 120, 110), top.get(), "Tall", 9, true, false, nullptr, false, 0);
    EXPECT_EQ(qvRect(0, 9, 13, 22), tall.getBoxRect());  // (30 - 13) / 2 + 1 = 9

    std::string longest(159, 'c');
    longest[158] = 'Z';
    // 159 characters are kept whole, the last one included; longer captions are cut to 159.
    right.setCaption(longest.c_str());
    EXPECT_EQ(longest, right.getCaption());
    std::string tooLong(200, 'd');
    right.setCaption(tooLong.c_str());
    EXPECT_EQ(std::string(159, 'd'), right.getCaption());
}

TEST_F(CheckboxTest, PaintsTheCheckGlyphPressedAndCheckedAndTheRadioDot) {
    qvCheckbox box(qvRect(20, 20, 120, 36), top.get(), "Box", 7, true, false, nullptr, false, 0);
    qvCheckbox radio(qvRect(20, 50, 120, 66), top.get(), "Dot", 8, true, true, nullptr, false, 0);
    qvRect well(4, 5, 12, 13);  // inside the glyph's frame lines
    auto shot = paintAndCapture();
    HWND b = box.getHwnd();
    EXPECT_EQ(0, countColour(*shot, topHwnd(), b, well, RGB(0, 0, 0)));
    // An unchecked box has a white well, with a black frame line above it and a white one below.
    EXPECT_EQ(RGB(255, 255, 255), pixelIn(*shot, topHwnd(), b, 10, 12));
    EXPECT_EQ(RGB(0, 0, 0), pixelIn(*shot, topHwnd(), b, 6, 4));         // the black frame line
    EXPECT_EQ(RGB(255, 255, 255), pixelIn(*shot, topHwnd(), b, 6, 14));  // the white one
    EXPECT_EQ(RGB(255, 255, 255), pixelIn(*shot, topHwnd(), radio.getHwnd(), 6, 8));

    // Held on the unchecked box: the well turns mid grey.
    mouseTo(b, 8, 8);
    mouseDown();
    shot = paintAndCapture();
    // Held, the unchecked box's well turns 0x80 grey.
    EXPECT_EQ(RGB(0x80, 0x80, 0x80), pixelIn(*shot, topHwnd(), b, 10, 12));
    mouseUp();

    radio.check();
    shot = paintAndCapture();
    // The press and release at 8,8 checked the box, so its well now holds the mark, and the
    // checked radio shows a black dot.
    EXPECT_LT(10, countColour(*shot, topHwnd(), b, well, RGB(0, 0, 0)));  // the check mark
    EXPECT_EQ(RGB(255, 255, 255), pixelIn(*shot, topHwnd(), b, 10, 12));
    EXPECT_EQ(RGB(0, 0, 0), pixelIn(*shot, topHwnd(), radio.getHwnd(), 6, 8));
}
