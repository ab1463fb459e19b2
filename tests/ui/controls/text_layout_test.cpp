/*
 * Checks computeTextLayout and drawTextBlock against widths measured directly with GDI. It covers
 * where lines break, how tall they are and how far apart they sit, and where each character lands
 * under each alignment. It also covers how a width scale narrows advances and drawn ink, and what
 * an empty block or a font missing from the list gives. Each test types a block through the
 * fixture and lays it out with a typing style. It then reads the line records and the character
 * positions the layout writes back into the block.
 */
#include "ui/controls/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text_layout_fixture.h"

namespace {

using TextLayoutTest = TextBlockTest;

// The character positions of a laid-out block.
TEST_F(TextLayoutTest, WordsWrapAtTheWidthAndLongWordsStay) {
    // The wrap widths below add 5 to the text width because wrap − 5 is the usable width here.
    // "fits exactly" uses 4a + space + 5 and keeps one line; one pixel less would break it.
    const int a = measured("a"), space = measured(" ");
    const int longWord = measured("abcdefghijklmnop");
    struct Case {
        const char* name;
        const char* text;
        int wrap;
        std::vector<int> firsts;
        std::vector<int> widths;
    };
    // In "long word" the space is character 16, so the second line starts at 17. In "spaces before
    // wrap" the usable width, 4a + 2·space − 1, is one pixel short of the whole text, so the break
    // falls after both spaces at character 4.
    const std::vector<Case> cases = {
        // Longer than the wrap width alone: stays on the first line, and the
        // next word wraps after it.
        {"long word", "abcdefghijklmnop aa", 40, {0, 17}, {longWord, 2 * a}},
        // "aa  " fits, "aa" after it does not: the two spaces are not part of
        // the ended line's width.
        {"spaces before wrap", "aa  aa", 4 * a + 2 * space + 5 - 1, {0, 4}, {2 * a, 2 * a}},
        // Exactly at wrap width - 5 still fits.
        {"fits exactly", "aa aa", 4 * a + space + 5, {0}, {4 * a + space}},
        // A wrap width of 0 means no wrapping at all, and so does one below.
        {"no wrap", "aa aa aa", 0, {0}, {6 * a + 2 * space}},
        {"negative wrap", "aa aa aa", -10, {0}, {6 * a + 2 * space}},
        // A return ends its line and the spaces before it.
        {"return", "aa \raa", 500, {0, 4}, {2 * a, 2 * a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBlock* b = block(c.text, textStyle("DejaVu Sans", 20));
        std::vector<TextLine> lines;
        computeTextLayout(*b, lines, c.wrap, textStyle("DejaVu Sans", 20));
        ASSERT_EQ(c.firsts.size(), lines.size());
        for (size_t l = 0; l < lines.size(); ++l) {
            EXPECT_EQ(c.firsts[l], lines[l].firstChar) << "line " << l;
            EXPECT_EQ(c.widths[l], lines[l].layout[kLineWidth]) << "line " << l;
            // layoutFlag is expected on the first line and on lines that start after a return, and
            // clear on lines made by wrapping.
            EXPECT_EQ(l == 0 || std::string(c.name) == "return", lines[l].layoutFlag);
        }
    }
}

// Character 1 is switched to the 40-pixel serif style, so the first line's height, ascent and
// descent must come from that style and not from the 20-pixel sans of the rest.
TEST_F(TextLayoutTest, LinesTakeTheTallestStyleAndStackByTheirSteps) {
    MeasuredGlyph sans = measureGlyph("DejaVu Sans", 400, 20, ' ');
    MeasuredGlyph serif40 = measureGlyph("DejaVu Serif", 400, 40, ' ');
    TextBlock* b = block("ab\rcd", textStyle("DejaVu Sans", 20));
    TextAttr serif = textStyle("DejaVu Serif", 40);
    serif.Leading = 50.0;
    serif.BaseShift = 10.0;
    b->addStyle(new TextAttr(serif));
    b->charAt(1)->attrIndex = 1;
    std::vector<TextLine> lines;
    drawTextBlock(*b, lines, 500, textStyle("DejaVu Sans", 20), false, 0, 0, 0, 0, 0, nullptr);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(serif40.height, lines[0].layout[kLineHeight]);
    EXPECT_EQ(serif40.ascent, lines[0].layout[kLineAscent]);
    EXPECT_EQ(serif40.descent, lines[0].layout[kLineDescent]);
    // The serif style's Leading of 50 becomes the first line's spacing even though only one
    // character uses it.
    EXPECT_DOUBLE_EQ(50.0, lines[0].spacing);
    EXPECT_EQ(sans.height, lines[1].layout[kLineHeight]);
    // Without Leading the spacing is 1.2 times the size: 24 for 20 pixels here, and 36 for 30 in
    // the empty-block test.
    EXPECT_DOUBLE_EQ(24.0, lines[1].spacing);
    // Base lines: the first at its ascent, the second one step lower; the
    // shifted character is raised by 10 % of its line's height.
    EXPECT_DOUBLE_EQ(serif40.ascent, b->charAt(0)->charPosY);
    // BaseShift 10 is a percent of the line's height and raises the character, so its y falls by
    // 0.1 × serif40.height below the plain baseline.
    EXPECT_NEAR(serif40.ascent - 0.1 * serif40.height, b->charAt(1)->charPosY, 1e-9);
    // The second baseline is the first line's step of 50 plus the second line's own ascent.
    EXPECT_DOUBLE_EQ(50.0 + sans.ascent, b->charAt(3)->charPosY);
    EXPECT_DOUBLE_EQ(0.0, b->charAt(3)->charPosX);
    EXPECT_DOUBLE_EQ(measured("c"), b->charAt(4)->charPosX);
    EXPECT_DOUBLE_EQ(40.0, b->charAt(1)->profileScale[0]);
    // The content height expected is both spacings, 50 + 24, plus the serif line's height.
    EXPECT_EQ(50 + 24 + serif40.height, textContentHeight(lines));
    // The first line mixes fonts, a sans "a" and a 40-pixel serif "b", so its width is the sum of
    // both measurements.
    const int first = measured("a") + measureGlyph("DejaVu Serif", 400, 40, 'b').advance;
    EXPECT_EQ(std::max(first, measured("cd")), widestTextLine(lines));
}

TEST_F(TextLayoutTest, AnEmptyBlockHasOneLineWithTheTypingStylesSpace) {
    MeasuredGlyph space = measureGlyph("DejaVu Serif", 400, 30, ' ');
    TextBlock* b = block("", textStyle("DejaVu Sans", 20));
    std::vector<TextLine> lines;
    // The block's own style is sans 20, but an empty block takes its one line's metrics from the
    // typing style passed here, serif 30.
    computeTextLayout(*b, lines, 300, textStyle("DejaVu Serif", 30));
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0, lines[0].firstChar);
    EXPECT_EQ(0, lines[0].layout[kLineWidth]);
    EXPECT_EQ(space.height, lines[0].layout[kLineHeight]);
    EXPECT_EQ(space.ascent, lines[0].layout[kLineAscent]);
    EXPECT_EQ(space.descent, lines[0].layout[kLineDescent]);
    EXPECT_DOUBLE_EQ(36.0, lines[0].spacing);
    EXPECT_TRUE(lines[0].layoutFlag);
}

TEST_F(TextLayoutTest, AlignmentPlacesAndJustifiesLines) {
    const int a = measured("a"), space = measured(" ");
    // "aaaa aa" fits on one line of 200 pixels.
    const int wide = 200;
    // free is what is left of the usable width (wrap − 5) after "aaaa aa". Right alignment shifts
    // the line by all of it and centring by the floor of half of it.
    const double free = wide - 5 - (6 * a + space);
    // "aaaaaa aaaaaa" breaks after the first word: its line has no spaces
    // once the one at its end is left out.
    const int narrow = 12 * a + space + 5 - 1;
    // The wrapped first line has no spaces to widen, so justify-all spreads the free width over
    // the five gaps between its six letters.
    const double step = (narrow - 5 - 6.0 * a) / 5.0;  // between six letters
    std::vector<double> spread;
    double total = 0.0;
    // Letter k gets k·a plus round(k·step), not a sum of rounded steps; a step of 2.4 would give
    // offsets 0, 2, 5, 7, 10, 12.
    for (int k = 0; k < 6; ++k) {
        spread.push_back(k * a + std::round(total));
        total += step;
    }
    // Characters 0 to 5 of "aaaa aa" moved by a fixed amount: four letters, the space at 4a, then
    // the next word's first letter.
    auto shifted = [&](double by) {
        return std::vector<double>{by,         by + a,     by + 2 * a,
                                   by + 3 * a, by + 4 * a, by + 4 * a + space};
    };
    struct Case {
        const char* name;
        const char* text;
        int wrap;
        int alignment;
        std::vector<double> expected;  // the first line's positions
    };
    const std::vector<Case> cases = {
        {"left", "aaaa aa", wide, 0, shifted(0)},
        {"centre", "aaaa aa", wide, 1, shifted(std::floor(free * 0.5))},
        {"right", "aaaa aa", wide, 2, shifted(free)},
        // The last line of its paragraph is not justified.
        {"justify, last line", "aaaa aa", wide, 3, shifted(0)},
        {"justify all, spaces grow",
         "aaaa aa",
         wide,
         4,
         {0, 1.0 * a, 2.0 * a, 3.0 * a, 4.0 * a, 4.0 * a + space + std::round(free)}},
        {"justify, no spaces",
         "aaaaaa aaaaaa",
         narrow,
         3,
         {0, 1.0 * a, 2.0 * a, 3.0 * a, 4.0 * a, 5.0 * a}},
        {"justify all, no spaces", "aaaaaa aaaaaa", narrow, 4, spread},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBlock* b = block(c.text, textStyle("DejaVu Sans", 20, c.alignment));
        std::vector<TextLine> lines;
        drawTextBlock(*b, lines, c.wrap, textStyle("DejaVu Sans", 20), false, 0, 0, 0, 0, 0,
                      nullptr);
        // Only the narrow width breaks its text into two lines; the positions checked are those of
        // the first line.
        EXPECT_EQ(c.wrap == narrow ? 2u : 1u, lines.size());
        for (size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_NEAR(c.expected[k], b->charAt(static_cast<int>(k))->charPosX, 1e-9)
                << "character " << k;
    }
}

TEST_F(TextLayoutTest, WidthScaleHalvesTheAdvanceAndTheDrawnCharacter) {
    const int m = measured("M", 40);
    TextAttr half = textStyle("DejaVu Sans", 40);
    // WidthScale is a percent: 50 halves each advance, so two narrowed M's span one plain M, and
    // profileScale keeps 20 across and 40 up.
    half.WidthScale = 50.0;
    TextBlock* narrow = block("MM", half);
    TextBlock* wide = block("MM", textStyle("DejaVu Sans", 40));
    std::vector<TextLine> lines;
    drawTextBlock(*narrow, lines, 500, half, false, 0, 0, 0, 0, 0, nullptr);
    EXPECT_DOUBLE_EQ(m / 2.0, narrow->charAt(0)->charWidth);
    EXPECT_DOUBLE_EQ(m / 2.0, narrow->charAt(1)->charPosX);
    EXPECT_EQ(std::lround(m), lines[0].layout[kLineWidth]);
    EXPECT_DOUBLE_EQ(20.0, narrow->charAt(0)->profileScale[0]);
    EXPECT_DOUBLE_EQ(40.0, narrow->charAt(0)->profileScale[1]);

    // Drawn: the ink of the scaled letters spans half the width of the
    // plain ones.
    auto inkWidth = [&](TextBlock* b, const TextAttr& style) {
        HDC dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        // The negative height makes rows run top-down with 4 bytes per pixel, so pixel (x, y)
        // starts at byte (y·300 + x)·4 and byte 2 is its red.
        info.bmiHeader = {sizeof info.bmiHeader, 300, -100, 1, 32, BI_RGB};
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all = {0, 0, 300, 100};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        std::vector<TextLine> drawn;
        drawTextBlock(*b, drawn, 500, style, true, 0, 0, 0, 0, 0, dc);
        // GdiFlush makes batched drawing reach the bits before they are read.
        GdiFlush();
        const auto* pixels = static_cast<const uint8_t*>(bits);
        int left = 300, right = -1;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 300; ++x)
                if (pixels[(y * 300 + x) * 4 + 2] < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        // With no dark pixel this returns −1 − 300 + 1 = −300, which the check that plainInk
        // exceeds 40 rejects.
        return right - left + 1;
    };
    int plainInk = inkWidth(wide, textStyle("DejaVu Sans", 40));
    int halfInk = inkWidth(narrow, half);
    EXPECT_GT(plainInk, 40);
    // Within 2 pixels of half allows for rounding at the edges of the scaled glyphs.
    EXPECT_NEAR(plainInk / 2.0, halfInk, 2.0);
}

TEST_F(TextLayoutTest, FontsOutsideTheListAreNotMeasured) {
    TextBlock* b = block("ab", textStyle("No Such Font", 20));
    std::vector<TextLine> lines;
    drawTextBlock(*b, lines, 500, textStyle("DejaVu Sans", 20), false, 0, 0, 0, 0, 0, nullptr);
    // A face missing from the manager's list gets style index −1 and is not measured. Every
    // advance is zero, so character 1 stays at x 0 and the line's width is 0.
    EXPECT_EQ(-1, b->styleAt(0)->Index);
    EXPECT_DOUBLE_EQ(0.0, b->charAt(1)->charPosX);
    EXPECT_EQ(0, lines[0].layout[kLineWidth]);
}

}  // namespace
