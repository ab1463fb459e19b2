// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include "win32_gtest.h"
#include <windows.h>
#include "ui/editors/font_pane.h"
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "document/text_manager.h"
#include "document/vivid_prefs.h"
#include "scene/model/scene_x.h"
#include "text/fonts/font.h"
#include "text/text_attr.h"
#include "text/text_block.h"
#include "toolkit/controls_fixture.h"
#include "ui/controls/text_edit.h"
#include "ui/editors/text_dialog.h"

namespace {

// The face name is set to the full name. familyCount is the number of style entries that follow a
// family's entry: a count of 2 gives that row 3 styles.
FontRecord entry(const char* label, const char* fullName, int familyCount = 0) {
    FontRecord r;
    r.label = label;
    r.fullName = fullName;
    r.faceName = fullName;
    r.familyCount = familyCount;
    return r;
}

// The menu font list with three favourites: rows 0-2 the favourites, row 3
// the separator, row 4 "Arial" (one entry), row 5 "DejaVu Sans" (three
// styles), row 6 "Nimbus Roman" (one entry).
std::vector<FontRecord> menuWithFavourites() {
    // The nine entries make seven rows, because the two styles after "DejaVu Sans" share its row.
    return {
        entry("Big", "DejaVu Sans"),
        entry("Small", "Nimbus Roman"),
        entry("Wide", "Arial"),
        entry("|", ""),
        entry("Arial", "Arial"),
        entry("DejaVu Sans", "DejaVu Sans", 2),
        entry("DejaVu Sans Bold", "DejaVu Sans Bold"),
        entry("DejaVu Sans Oblique", "DejaVu Sans Oblique"),
        entry("Nimbus Roman", "Nimbus Roman"),
    };
}

TEST(FontPaneRows, FavouritesTheSeparatorThenFamiliesWithTheirStyles) {
    std::vector<FontRecord> menu = menuWithFavourites();
    FontPaneRows rows(&menu);
    ASSERT_EQ(7, rows.rowCount());
    // The separator entry shows as "---" and not as its label.
    const char* texts[] = {"Big", "Small", "Wide", "---", "Arial", "DejaVu Sans", "Nimbus Roman"};
    for (int r = 0; r < 7; ++r) EXPECT_EQ(texts[r], rows.rowText(r)) << r;
    // A row past either end reads as "<unknown font>".
    EXPECT_EQ("<unknown font>", rows.rowText(7));
    EXPECT_EQ("<unknown font>", rows.rowText(-1));
    EXPECT_TRUE(rows.isSeparator(3));

    struct Case {
        int row, firstEntry, styles;
    };
    // A row without styles reports 0 styles, not 1. Row 5 starts at entry 5 and spans 3 entries,
    // so row 6 starts at entry 8. For the row just past the end, firstEntry gives the entry count,
    // 9.
    const Case cases[] = {{0, 0, 0}, {3, 3, 0}, {4, 4, 0}, {5, 5, 3}, {6, 8, 0}, {7, 9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(c.firstEntry, rows.firstEntry(c.row));
        EXPECT_EQ(c.styles, rows.styleCount(c.row));
    }
    // The entry is the row's first entry plus the style: 5 + 2 = 7. Style 3 of row 5 and any style
    // of row 7 give -1.
    EXPECT_EQ(7, rows.entryAt(5, 2));
    EXPECT_EQ(-1, rows.entryAt(5, 3));
    EXPECT_EQ(-1, rows.entryAt(7, 0));
    // Style 1 is "DejaVu Sans Bold" shown as "Bold".
    EXPECT_EQ("Bold", rows.styleText(5, 1));
    int row = -1, style = -1;
    // rowOfEntry is the inverse of entryAt. Entry 7 maps back to row 5, style 2, and entry 9, past
    // the last entry, gives false.
    ASSERT_TRUE(rows.rowOfEntry(7, row, style));
    EXPECT_EQ(5, row);
    EXPECT_EQ(2, style);
    EXPECT_FALSE(rows.rowOfEntry(9, row, style));
}

TEST(TextDialogFields, ShowValuesTruncatedAndAutomaticLeadingInParentheses) {
    struct Case {
        double value;
        bool same, leading;
        const char* text;
    };
    // Values are cut toward zero: 99.9 gives "99" and -20.5 gives "-20". When same is false the
    // field is empty. With leading set, a negative value shows its magnitude in parentheses, so
    // -86.4 gives "(86)", while a positive 90 stays "90".
    const Case cases[] = {
        {72.0, true, false, "72"}, {99.9, true, false, "99"},   {-20.5, true, false, "-20"},
        {72.0, false, false, ""},  {-86.4, true, true, "(86)"}, {90.0, true, true, "90"},
        {-86.4, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.text, VividTextDialog::fieldText(c.value, c.same, c.leading));
    }
}

TEST(TextDialogFavorites, TheProposedNameSkipsFavouritesAndInstalledFonts) {
    TextAttr style;
    style.Name = "DejaVu Sans";
    style.Size = 72;
    // The base name is the face name, "-" and the size, with a fraction kept: 40.5 gives "-40.5".
    EXPECT_EQ("DejaVu Sans-72", VividTextDialog::favoriteBaseName(style));
    style.Size = 40.5;
    EXPECT_EQ("DejaVu Sans-40.5", VividTextDialog::favoriteBaseName(style));

    VividPrefs prefs;
    int counter = 0;
    // A name not yet taken comes back unchanged and leaves counter at 0.
    EXPECT_EQ("DejaVu Sans-72",
              VividTextDialog::freeFavoriteName("DejaVu Sans-72", &prefs, counter));
    prefs.addFontFavorite("DejaVu Sans-72", style);
    // Once "DejaVu Sans-72" is a favourite, a suffix is added. counter becomes 1 and the result is
    // "DejaVu Sans-72 1".
    EXPECT_EQ("DejaVu Sans-72 1",
              VividTextDialog::freeFavoriteName("DejaVu Sans-72", &prefs, counter));
    EXPECT_EQ(1, counter);
    // An installed font's name is taken too.
    auto& fonts = VividTextManager::systemFonts();
    std::vector<std::unique_ptr<FontRecord>> saved;
    // The global font list is swapped out so that only the test's record counts as installed, and
    // it is swapped back at the end.
    saved.swap(fonts);
    auto record = std::make_unique<FontRecord>();
    record->fullName = "Odd-10 1";
    fonts.push_back(std::move(record));
    counter = 0;
    // Entering with counter 1, the result is suffixed even though "Odd-10" alone is free. Suffix 1
    // is an installed font's full name, so 2 is given.
    EXPECT_EQ("Odd-10 2", VividTextDialog::freeFavoriteName("Odd-10", &prefs, ++counter));
    fonts.swap(saved);
}

TEST(TextDialogFonts, ALoadedBlockListsItsFontsThatAreNotInstalled) {
    auto& fonts = VividTextManager::systemFonts();
    std::vector<std::unique_ptr<FontRecord>> saved;
    saved.swap(fonts);
    auto record = std::make_unique<FontRecord>();
    record->fullName = "DejaVu Sans";
    fonts.push_back(std::move(record));
    SceneX scene("Fonts");
    TextBlock block(&scene, "Text Block");
    // A block with no fonts gives an empty message.
    EXPECT_EQ("", VividTextDialog::missingBlockFontsMessage(block));
    for (const char* name : {"DejaVu Sans", "Gone", "Caf\xe9 Bold", "Gone"})
        block.addFont()->fontName = name;
    const std::string message = VividTextDialog::missingBlockFontsMessage(block);
    EXPECT_EQ(0u, message.find("This text uses fonts that are not available on this computer."));
    // Each missing name once, codes of 128 and more as spaces.
    const std::string tail = "\r\r\r\r\rMissing fonts: Gone, Caf  Bold";
    ASSERT_GE(message.size(), tail.size());
    EXPECT_EQ(tail, message.substr(message.size() - tail.size()));
    // Names are added only while the message stays below 512 characters.
    for (int i = 0; i < 40; ++i) block.addFont()->fontName = "Missing font " + std::to_string(i);
    EXPECT_LT(VividTextDialog::missingBlockFontsMessage(block).size(), 512u);
    fonts.swap(saved);
}

// fontPaneClock is pointed here in SetUp so that the pane's typing times come from fakeNow.
// TearDown points it back at GetTickCount.
uint32_t fakeNow = 0;
uint32_t fakeClock() {
    return fakeNow;
}

class FontPaneTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        menu = menuWithFavourites();
        // The menu is filled before the pane is built from its address.
        pane =
            std::make_unique<VividFontPane>(qvRect(0, 0, 400, 200), top.get(), 34, nullptr, &menu);
        // The first 3 entries are favourites, matching rows 0 to 2.
        pane->setFavoriteCount(3, false);
        // This maximum is what limits the edge drag to a width of 600.
        pane->setMaximumWidth(600);
        fontPaneClock = fakeClock;
    }
    void TearDown() override {
        pane.reset();
        fontPaneClock = [] { return static_cast<uint32_t>(GetTickCount()); };
        ControlsTest::TearDown();
    }
    // Menu ids are entry indexes plus one: row 6 starts at entry 8, so it is selected by id 9.
    void selectRow(int row) { pane->selectByMenuId(pane->rows().firstEntry(row) + 1); }
    std::vector<FontRecord> menu;
    std::unique_ptr<VividFontPane> pane;
};

TEST_F(FontPaneTest, UpAndDownStepOverTheSeparatorBetweenFavouritesAndFamilies) {
    selectRow(4);
    // navigate takes a virtual key plus 1000. Up from row 4 skips separator row 3 and lands on row
    // 2.
    ASSERT_TRUE(pane->navigate(1000 + VK_UP));
    EXPECT_EQ(2, pane->pendingRow());
    EXPECT_EQ(0, pane->pendingStyle());
    ASSERT_TRUE(pane->navigate(1000 + VK_DOWN));
    EXPECT_EQ(4, pane->pendingRow());
    // Home and End reach the ends; Up from the top stays there.
    ASSERT_TRUE(pane->navigate(1000 + VK_END));
    EXPECT_EQ(6, pane->pendingRow());
    ASSERT_TRUE(pane->navigate(1000 + VK_HOME));
    ASSERT_TRUE(pane->navigate(1000 + VK_UP));
    EXPECT_EQ(0, pane->pendingRow());
    // In the styles column the arrows walk the family's styles.
    selectRow(5);
    // Left moves the keys into the styles column, where Down walks the styles 1, then 2, and stays
    // at 2, the last of the three.
    ASSERT_TRUE(pane->navigate(1000 + VK_LEFT));
    EXPECT_FALSE(pane->familiesActive());
    for (int step : {1, 2, 2}) {
        ASSERT_TRUE(pane->navigate(1000 + VK_DOWN));
        EXPECT_EQ(step, pane->pendingStyle());
    }
    // A plain character is not a navigation key, so navigate returns false.
    EXPECT_FALSE(pane->navigate('x' + 0));
}

TEST_F(FontPaneTest, DraggingKeepsBothColumnsAndThePaneWithinTheirLimits) {
    struct Case {
        int x, stylesWidth;
    };
    // The styles column is held between 66 and the pane's width less 76: in a 400-wide pane that
    // is 324.
    for (const Case& c : {Case{10, 66}, Case{200, 200}, Case{390, 400 - 76}}) {
        SCOPED_TRACE(c.x);
        pane->dragDividerTo(c.x);
        EXPECT_EQ(c.stylesWidth, pane->stylesWidth());
    }
    // The pane's width is held between 142 and the maximum of 600.
    for (const Case& c : {Case{50, 142}, Case{500, 500}, Case{900, 600}}) {
        SCOPED_TRACE(c.x);
        pane->dragEdgeTo(c.x);
        qvRect bounds;
        pane->getBounds(bounds);
        EXPECT_EQ(c.stylesWidth, bounds.getWidth());
        // A narrower pane narrows the styles column with it.
        EXPECT_LE(pane->stylesWidth(), bounds.getWidth() - 76);
    }
}

// Over the divider the pointer is the resources' sizing cursor, over the
// columns the arrow.
TEST_F(FontPaneTest, TheDividerShowsTheSizingCursor) {
    const HCURSOR sizing = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(363));
    ASSERT_NE(nullptr, sizing);
    struct Case {
        int x;
        bool sizing;
    };
    // x = stylesWidth() + 2 lies on the divider, while 40 and 250 lie inside the columns.
    for (const Case& c : {Case{40, false}, Case{pane->stylesWidth() + 2, true}, Case{250, false}}) {
        SCOPED_TRACE(c.x);
        mouseTo(pane->getHwnd(), c.x, 50);
        // The queue is drained so the pane has handled the move before the cursor is read.
        drainQueue();
        EXPECT_EQ(c.sizing, GetCursor() == sizing);
    }
}

// Each letter comes 300 ms after the last, within the pause. The typed text is kept lower case.
TEST_F(FontPaneTest, TypeAheadFindsAFaceByItsFirstLettersUntilAPause) {
    fakeNow = 5000;
    pane->typeAhead('D', fakeNow);
    fakeNow += 300;
    pane->typeAhead('e', fakeNow);
    fakeNow += 300;
    pane->typeAhead('j', fakeNow);
    EXPECT_EQ("dej", pane->typedText());
    // The family, not the favourite that uses the same face.
    EXPECT_EQ(5, pane->selectedRow());
    EXPECT_EQ("DejaVu Sans", pane->currentName());
    // Within the second nothing is forgotten; after it the search restarts.
    fakeNow += 1000;
    pane->idleRefresh();
    EXPECT_EQ("dej", pane->typedText());
    fakeNow += 1;
    pane->idleRefresh();
    EXPECT_EQ("", pane->typedText());
    pane->typeAhead('n', fakeNow);
    EXPECT_EQ(6, pane->selectedRow());
    EXPECT_EQ("Nimbus Roman", pane->currentName());
}

TEST_F(FontPaneTest, AClickBelowTheLastRowKeepsTheSelection) {
    selectRow(6);
    // The pane is made 400 tall so that y = 390 falls inside it but below the last row.
    pane->setBounds(qvRect(0, 0, 400, 400));
    clickAt(pane->getHwnd(), 300, 390);
    EXPECT_EQ(6, pane->selectedRow());
    EXPECT_EQ(0, pane->selectedStyle());
    EXPECT_EQ("Nimbus Roman", pane->currentName());
}

// A text whose font is not installed takes the default font when the dialog
// refreshes from its last character, with no message.
TEST_F(FontPaneTest, RefreshingFromTheLastCharacterSubstitutesAMissingFont) {
    SceneX scene("Text");
    TextBlock block(&scene, "Text Block");
    block.addStyle()->Name = "Gone";
    block.addChar()->code = 'a';
    // The block's only style names a font that is not installed, and the dialog first shows that
    // name as it is.
    VividTextDialog dialog(qvRect(0, 0, 990, 400), &block, false, false);
    EXPECT_EQ("Gone", dialog.currentStyle().Name);
    dialog.refreshFromLastCharacter();
    EXPECT_EQ("Times New Roman", dialog.currentStyle().Name);
    // The substitution reaches the text edit's own block too, not only the dialog's current style.
    EXPECT_EQ("Times New Roman", dialog.textEdit()->textBlock()->styleAt(0)->Name);
    EXPECT_TRUE(dialog.substituteMissingFonts());
}

}  // namespace
