/*
 * Checks TextAttr, the text style, and TextChar. The fixture installs the fixture fonts before
 * each test and empties the installed list afterwards, so font lookups in one test cannot leak
 * into the next. Covered are the default style and its line spacing, which fields equality
 * compares, metrics read from a font file, the fallback of font lookup and the written block round
 * trip. The last tests check what a TextChar writes, which codes count as blank and what a copy
 * keeps.
 */
#include "text/text_attr.h"

#include <gtest/gtest.h>

#include "extrusion/extrusion_test_support.h"
#include "test_support/member_classes.h"
#include "test_support/text_objects.h"
#include "text/system_font_list.h"
#include "text/text_char.h"

namespace {

class TextStyleTest : public ::testing::Test {
protected:
    void SetUp() override { installFixtureFonts(); }
    void TearDown() override { defaultUiHooks().setInstalledFonts({}); }

    MemberClassesRegistered registered_;
};

}  // namespace

TEST_F(TextStyleTest, NewStyleIsTimesNewRomanAt72WithAutomaticLeading) {
    TextAttr style;
    EXPECT_EQ("Times New Roman", style.Name);
    EXPECT_EQ(72.0, style.Size);
    // With no Leading set, the spacing is 1.2 times the size, 72 * 1.2 = 86.4, and the step to the
    // next line is the same amount downwards; an explicit Leading of 30 gives 30 for both, with no
    // sign change.
    EXPECT_DOUBLE_EQ(86.4, style.lineSpacing());
    EXPECT_DOUBLE_EQ(-86.4, style.lineStep());
    style.Leading = 30;
    EXPECT_EQ(30.0, style.lineSpacing());
    EXPECT_EQ(30.0, style.lineStep());
}

TEST_F(TextStyleTest, EqualityIgnoresDisplayNameIndexAndEmWidth) {
    TextAttr a;
    TextAttr b;
    b.DisplayName = "Heading";
    b.Index = 3;
    b.EmWidth = 10;
    // DisplayName, Index and EmWidth differ here yet equals holds; each case below changes exactly
    // one other field from its default and must break equality.
    EXPECT_TRUE(a.equals(b));
    struct Case {
        const char* what;
        void (*change)(TextAttr&);
    };
    const Case cases[] = {
        {"Name", [](TextAttr& s) { s.Name = "Arial"; }},
        {"Alignment", [](TextAttr& s) { s.Alignment = 2; }},
        {"Size", [](TextAttr& s) { s.Size = 12; }},
        {"Leading", [](TextAttr& s) { s.Leading = 30; }},
        {"Spacing", [](TextAttr& s) { s.Spacing = 5; }},
        {"WidthScale", [](TextAttr& s) { s.WidthScale = 90; }},
        {"HeightScale", [](TextAttr& s) { s.HeightScale = 90; }},
        {"BaseShift", [](TextAttr& s) { s.BaseShift = 1; }},
        {"Kerning", [](TextAttr& s) { s.Kerning = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextAttr changed;
        c.change(changed);
        EXPECT_FALSE(a.equals(changed));
    }
}

// Ascent and descent come from the font's bounding box (yMax 2524, yMin -948 of 2048 units),
// the widest of the first 256 codes is the per-mille sign (2748 units) and 'M' advances 1767
// units: at 72 pixels 89, 34, 97 and 63.
TEST_F(TextStyleTest, SystemFontIsMeasuredFromTheInstalledFontFile) {
    TextAttr style;
    style.Name = "DejaVu Sans";
    ASSERT_TRUE(style.createGdiFont());
    // Each metric is the font value times 72 / 2048 rounded up, not to the nearest: descent 948 *
    // 72 / 2048 is about 33.3 and comes out as 34, and 'M' at 1767 units gives about 62.1 and
    // comes out as 63.
    EXPECT_EQ(89, style.ascent);
    EXPECT_EQ(34, style.descent);
    EXPECT_EQ(97, style.maxCharWidth);
    EXPECT_EQ(63, style.emWidth());
}

TEST_F(TextStyleTest, FontLookupFallsBackToTheFirstFontAndAnEmptyListMakesNoFont) {
    FontRecord entry;
    // Matching ignores case, and the form without spaces, DejaVuSans-Bold, finds the same entry;
    // the result is the entry's index in the installed list, and an unknown name returns 0 and
    // fills in the first entry.
    EXPECT_EQ(1, findSystemFont("dejavu sans bold", &entry));
    EXPECT_EQ(kDejaVuSansBoldPath, entry.filePath);
    EXPECT_EQ(1, findSystemFont("DejaVuSans-Bold"));
    EXPECT_EQ(0, findSystemFont("Times New Roman", &entry));
    EXPECT_EQ(kDejaVuSansPath, entry.filePath);
    // The default name falls back to the first font too.
    EXPECT_TRUE(TextAttr().hasGdiFont());

    defaultUiHooks().setInstalledFonts({});
    // With an empty installed list there is no entry to fall back on, so lookup returns -1 and a
    // new style has no font.
    EXPECT_EQ(-1, findSystemFont("DejaVu Sans"));
    TextAttr style;
    EXPECT_FALSE(style.hasGdiFont());
    style.EmWidth = 50;
    // Without a font, emWidth reports the stored EmWidth field instead of a measured width.
    EXPECT_EQ(50, style.emWidth());
}

TEST_F(TextStyleTest, AFontFileThatCannotBeReadMakesNoFont) {
    FontRecord broken;
    broken.faceName = broken.fullName = "Broken";
    broken.filePath = "/nonexistent/broken.ttf";
    broken.kind = 1;
    defaultUiHooks().setInstalledFonts({broken});
    TextAttr style;
    style.Name = "Broken";
    // The record is listed, so lookup finds it, but its file cannot be read, and createGdiFont
    // returns false.
    EXPECT_FALSE(style.createGdiFont());
}

TEST_F(TextStyleTest, StyleAndCharacterBlocksReadBackTheirValues) {
    TextAttr style;
    style.DisplayName = "Title \"big\"";
    style.Name = "DejaVu Sans";
    style.Index = 1;
    style.Alignment = 2;
    style.Size = 36.5;
    style.Leading = 40;
    style.Spacing = 10;
    style.WidthScale = 80;
    style.HeightScale = 120;
    style.BaseShift = -3;
    style.Kerning = 7;
    style.EmWidth = 31;
    std::string text = writtenBlock(style);
    EXPECT_NE(std::string::npos, text.find("Size 36.500000\n"));

    TextAttr read;
    EXPECT_EQ(0, readBlockBody(read, text));
    // Comparing the written text as well as equals also covers DisplayName, Index and EmWidth,
    // which equals ignores.
    EXPECT_EQ(writtenBlock(style), writtenBlock(read));
    EXPECT_TRUE(style.equals(read));
}

TEST(TextChar, NewCharacterWritesNoOriginAndUnitScale) {
    TextChar c;
    std::string text = writtenBlock(c);
    EXPECT_NE(std::string::npos, text.find("OrigIndex -1\n")) << text;
    EXPECT_NE(std::string::npos, text.find("ProfileScale 1 1 1\n")) << text;
}

TEST(TextChar, BlankCodesArePlaceholderLineFeedReturnAndSpace) {
    // Only codes 1, 10, 13 and 32 count as blank here; the tab (9), the no-break space (160) and 0
    // do not.
    for (int code : {1, 10, 13, 32}) EXPECT_TRUE(isBlankCode(code)) << code;
    for (int code : {0, 9, 33, 160}) EXPECT_FALSE(isBlankCode(code)) << code;
}

TEST(TextChar, CopiesLeaveTheVariableMarkAndEditorValues) {
    TextChar c('x');
    c.isVariable = true;
    c.editorCellX = 4;
    c.charWidth = 9;
    c.profileScale[1] = 2;
    TextChar copy(c);
    EXPECT_EQ('x', copy.code);
    EXPECT_EQ(9.0, copy.charWidth);
    EXPECT_EQ(2.0, copy.profileScale[1]);
    // The copy constructor carries code, width and profile scale, but clears the variable mark and
    // the editor cell position.
    EXPECT_FALSE(copy.isVariable);
    EXPECT_EQ(0.0, copy.editorCellX);
}
