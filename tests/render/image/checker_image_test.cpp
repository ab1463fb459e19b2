/*
 * Tests makeCheckerImage and fontGlyphWidths. A dark colour gives squares of grey and black. Any
 * other colour gives the colour itself with alpha 1, plus a darker version, with each channel
 * lowered by 40/255 and clamped at 0. The squares are checked at fixed points. fontGlyphWidths
 * reads a 256 x 256 font laid out as a 16 x 16 grid of 16-pixel cells.
 */
#include "render/image/checker_image.h"

#include <gtest/gtest.h>

#include "render/image/image_buffer.h"

TEST(CheckerImage, DarkColoursGiveGreyAndBlackOthersTheColourAndADarkerOne) {
    struct Case {
        ColorRGBA color;
        ColorRGBA light, dark;
    };
    // 40/255 is about 0.157.
    const float step = 40.0f / 255.0f;
    const Case cases[] = {
        {{0.1f, 0.1f, 0.1f, 1}, {step, step, step, 1}, {0, 0, 0, 1}},
        {{0.9f, 0.9f, 0.9f, 0.5f},
         {0.9f, 0.9f, 0.9f, 1},
         {0.9f - step, 0.9f - step, 0.9f - step, 1}},
        {{1.0f, 0.1f, 0.0f, 1}, {1.0f, 0.1f, 0.0f, 1}, {1.0f - step, 0, 0, 1}},
    };
    for (const Case& k : cases) {
        auto image = makeCheckerImage(32, 16, k.color);
        ColorRGBA c;
        // These points suggest squares 8 pixels wide. (0, 0), (7, 7), (15, 9) and (31, 15) fall in
        // squares whose indices sum to an even number and show the light colour. (8, 0) and (24,
        // 0) fall in odd ones and show the dark colour.
        for (auto [x, y, light] : {std::tuple{0, 0, true},
                                   {7, 7, true},
                                   {8, 0, false},
                                   {15, 9, true},
                                   {31, 15, true},
                                   {24, 0, false}}) {
            image->getPixel(x, y, c);
            const ColorRGBA& want = light ? k.light : k.dark;
            EXPECT_FALSE(c.differs(want, 1e-6f)) << x << "," << y << " " << c;
        }
    }
}

TEST(CheckerImage, GlyphWidthsAreTheLastInkedColumnOfEachCell) {
    ImageBuffer font(256, 256, PixelType::Float);
    const ColorRGBA ink(1, 1, 1, 1), faint(0.2f, 0.2f, 0.2f, 1);
    // Character c occupies the cell whose top-left corner is at (c % 16 * 16, c / 16 * 16). For
    // 'A' (65) that is (16, 64), and the ink is at column 9 of the cell.
    font.setPixel(65 % 16 * 16 + 9, 65 / 16 * 16 + 3, ink);   // 'A': column 9
    // A mark further left does not shrink the width, because the last inked column counts.
    font.setPixel(65 % 16 * 16 + 2, 65 / 16 * 16 + 15, ink);  // a second, narrower mark
    font.setPixel(66 % 16 * 16 + 12, 66 / 16 * 16, faint);    // 'B': too faint to count
    font.setPixel(32 % 16 * 16 + 10, 32 / 16 * 16, ink);      // the space is always 4
    int widths[256];
    fontGlyphWidths(font, widths);
    EXPECT_EQ(widths['A'], 9);
    EXPECT_EQ(widths['B'], 0);
    EXPECT_EQ(widths[' '], 4);
    // An empty cell gives 0.
    EXPECT_EQ(widths[255], 0);
}
