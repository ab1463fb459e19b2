/*
 * Tests of reloadTextBlockFonts on a text block. The fixture swaps the text manager's program-wide
 * installed-font list for three known records and swaps it back in TearDown. Reloading keeps one
 * font per distinct face that the styles use and rewrites each style's Index to its font's place
 * in the block. A font loaded from a file of kind 1 holds only the codes that its styles use plus
 * 'M', while the kind-0 face is loaded whole. A style whose face is not installed gets Index -1,
 * and a block keeps its fonts while the installed list is empty.
 */
#include "document/text_block_fonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/text_manager.h"
#include "scene/model/scene_x.h"
#include "text/fonts/font.h"
#include "text/text_attr.h"
#include "text/text_block.h"

namespace {

// The system fonts folder comes from a build-time macro; each added record's path is joined onto
// it.
const std::string kFonts = SOLIDARIUM_SYSTEM_FONTS;

// The installed-font list of the text manager, as the application collects
// it: DejaVu Sans (0), DejaVu Sans Bold (1), Nimbus Roman as Type 1 (2).
class TextBlockFontsTest : public testing::Test {
protected:
    void SetUp() override {
        auto& list = VividTextManager::systemFonts();
        // saved_ starts empty, so the swap leaves the program-wide list empty before the three
        // test records are pushed.
        saved_.swap(list);
        add("DejaVu Sans", kFonts + "/truetype/dejavu/DejaVuSans.ttf", 1);
        add("DejaVu Sans Bold", kFonts + "/truetype/dejavu/DejaVuSans-Bold.ttf", 1);
        add("Nimbus Roman", kFonts + "/type1/urw-base35/NimbusRoman-Regular.t1", 0);
    }
    void TearDown() override { VividTextManager::systemFonts().swap(saved_); }

    // Kind is 1 for the two files in the truetype folder and 0 for the file in the type1 folder.
    static void add(const char* name, const std::string& path, int kind) {
        auto record = std::make_unique<FontRecord>();
        record->faceName = record->fullName = name;
        record->filePath = path;
        record->kind = kind;
        VividTextManager::systemFonts().push_back(std::move(record));
    }

    // A style of that installed font and size, its Index the font's
    // position in the installed list, as the dialog leaves it.
    TextAttr* addStyle(const char* name, double size) {
        TextAttr* style = block_.addStyle();
        style->Name = name;
        style->Size = size;
        // Index is the face's position in the installed list, not in the block, until the reload
        // rewrites it.
        style->Index = VividTextManager::indexOfFont(name);
        return style;
    }
    void addText(const char* text, int style) {
        for (const char* c = text; *c != 0; ++c) {
            auto* ch = block_.addChar();
            // The cast to unsigned char keeps bytes above 127 from becoming negative codes.
            ch->code = static_cast<unsigned char>(*c);
            ch->attrIndex = style;
        }
    }
    static std::vector<int> codes(const quorvane::Font& font) {
        return std::vector<int>(font.codeList.begin(), font.codeList.end());
    }

    SceneX scene_{"Fonts"};
    TextBlock block_{&scene_, "Text Block"};
    // Holds the real installed list while the test runs, so TearDown can put it back.
    std::vector<std::unique_ptr<FontRecord>> saved_;
};

TEST_F(TextBlockFontsTest, StylesOfOneFaceShareOneFontLimitedToTheirCodes) {
    addStyle("DejaVu Sans", 72);
    addStyle("DejaVu Sans Bold", 72);
    addStyle("DejaVu Sans", 100);
    addText("zA", 0);
    addText("QQ", 1);
    addText("Ba", 2);
    // The font added here is not tied to any style, and after the reload the count of two shows it
    // is gone.
    block_.addFont();  // a stale font from before the edit goes
    reloadTextBlockFonts(block_);

    // Styles 0 and 2 share a face, so two fonts remain, and style 2's Index becomes 0 like style
    // 0's.
    ASSERT_EQ(2, block_.fontCount());
    EXPECT_EQ(0, block_.styleAt(0)->Index);
    EXPECT_EQ(1, block_.styleAt(1)->Index);
    EXPECT_EQ(0, block_.styleAt(2)->Index);
    const quorvane::Font& sans = *block_.fontAt(0);
    EXPECT_EQ("DejaVu Sans", sans.fontName);
    EXPECT_FALSE(sans.failed());
    // The codes of both styles, ascending, with "M" that gives the em width.
    EXPECT_EQ((std::vector<int>{'A', 'B', 'M', 'a', 'z'}), codes(sans));
    EXPECT_GT(sans.glyphAdvance('z'), 0.0);
    EXPECT_GT(sans.glyphAdvance('B'), 0.0);
    // 'Q' is used only by the bold style, so the plain font has no glyph for it and its advance is
    // 0.
    EXPECT_EQ(0.0, sans.glyphAdvance('Q'));
    const quorvane::Font& bold = *block_.fontAt(1);
    EXPECT_EQ("DejaVu Sans Bold", bold.fontName);
    // The bold font holds only its own 'Q' plus the 'M' that every limited font gets.
    EXPECT_EQ((std::vector<int>{'M', 'Q'}), codes(bold));
}

TEST_F(TextBlockFontsTest, Type1FaceLoadsWhole) {
    addStyle("Nimbus Roman", 72);
    addText("Hi", 0);
    reloadTextBlockFonts(block_);
    ASSERT_EQ(1, block_.fontCount());
    const quorvane::Font& roman = *block_.fontAt(0);
    EXPECT_FALSE(roman.failed());
    // The kind-0 face has no code list, so glyphs the text never uses, such as 'x', have an
    // advance too.
    EXPECT_FALSE(roman.hasCodeList);
    // Characters the text does not use are there too.
    EXPECT_GT(roman.glyphAdvance('H'), 0.0);
    EXPECT_GT(roman.glyphAdvance('x'), 0.0);
}

TEST_F(TextBlockFontsTest, StyleOfAFontNotInstalledGetsNone) {
    addStyle("DejaVu Sans", 72);
    // Index 7 lies past the three installed fonts, and the face name is not installed either.
    addStyle("Gone", 72)->Index = 7;
    addText("a", 0);
    addText("b", 1);
    reloadTextBlockFonts(block_);
    ASSERT_EQ(1, block_.fontCount());
    EXPECT_EQ(0, block_.styleAt(0)->Index);
    // Only one font is kept, and the uninstalled style is marked with -1.
    EXPECT_EQ(-1, block_.styleAt(1)->Index);
}

TEST_F(TextBlockFontsTest, BlockKeepsItsFontsBeforeTheInstalledOnesAreKnown) {
    // With an empty installed list, the block's existing font is kept as it was and not thrown
    // away.
    VividTextManager::systemFonts().clear();
    addStyle("DejaVu Sans", 72)->Index = 0;
    block_.addFont()->fontName = "DejaVu Sans";
    reloadTextBlockFonts(block_);
    ASSERT_EQ(1, block_.fontCount());
    EXPECT_EQ("DejaVu Sans", block_.fontAt(0)->fontName);
}

}  // namespace
