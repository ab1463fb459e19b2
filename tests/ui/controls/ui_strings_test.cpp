/*
 * Checks the global UI string lookup against tables built by fillUiStringTable: how many texts
 * there are, which keys are unset or empty, their exact bytes, and how the embedded program's
 * table differs. uiString reads whichever table was last given to setUiStringTable. The fixture
 * fills and installs a standalone table before each test and uninstalls it afterwards, so uiString
 * never reads the fixture's table after it is destroyed. A test that installs a table of its own
 * must clear it the same way before that table goes out of scope.
 */
#include "ui/controls/ui_strings.h"

#include <memory>
#include <string>

#include "toolkit/string_table.h"
#include "win32_gtest.h"

namespace {

class UiStringsTest : public testing::Test {
protected:
    void SetUp() override {
        // The flag true builds the standalone program's texts; false builds the embedded
        // program's, as the third test shows.
        fillUiStringTable(table, true);
        setUiStringTable(&table);
    }
    void TearDown() override { setUiStringTable(nullptr); }
    qvStringTable table;
};

}  // namespace

TEST_F(UiStringsTest, HoldsEveryTextOnceButOneUnderKeysUpTo518) {
    // Keys 0 to 518 are 519 keys. With 236, 274 and 422 unset, 516 of them answer, which is one
    // fewer than count().
    EXPECT_EQ(517, table.count());
    int set = 0;
    // The scan runs past both ends of the key range so that negative keys and keys above 518 are
    // shown to give null.
    for (int key = -5; key <= 530; ++key) {
        if (uiString(key)) set += 1;
    }
    EXPECT_EQ(516, set);
    // A key of 519 or -1 lies outside the range, while 236, 274 and 422 are gaps inside it.
    for (int unset : {236, 274, 422, 519, -1}) {
        SCOPED_TRACE(unset);
        EXPECT_EQ(nullptr, uiString(unset));
    }
    // Empty texts are set.
    for (int empty : {362, 414, 490}) {
        SCOPED_TRACE(empty);
        // An empty text is a real "" and not null. The ASSERT stops the test before EXPECT_STREQ
        // is handed a null.
        ASSERT_NE(nullptr, uiString(empty));
        EXPECT_STREQ("", uiString(empty));
    }
}

TEST_F(UiStringsTest, GivesTheTextsByteForByte) {
    struct Case {
        int key;
        const char* text;
    };
    // These cases pin down bytes that are easy to lose: trailing spaces, "\r\n" against a lone
    // "\r", runs of "\r", leading spaces and an escaped backslash.
    const Case cases[] = {
        {0, "Vividcaster"},
        {4, "Render Frame"},
        {48, "Edge Offset:  "},
        {49, "Edge Scale:  "},
        {53, "Preview:"},
        {54, "Final:"},
        {59, "Maintain edge propor-\r\ntions as depth changes"},
        {117, "D4/D16  Standard (0.95)"},
        {157, "NTSC D1 Square Pix,  720 x 540"},
        {235, "Export 3D Objects..."},
        {237, "Alpha Channel"},
        {273, "Camera Animations"},
        {275, "Easy"},
        {348, "     Pose Positioning"},
        {381, "Num Rotations"},
        {396, "Rotate\rAround\rCommon\rCenter"},
        {421, "Light\rTransition"},
        {423, "   Timing"},
        {445, "Select \\ Structure"},
        {513,
         "Editing tweaked text can cause the letters to shift. We recommend that you reset the "
         "tweaks and use the Pose positioning controls instead.\r\r\rWould you like to Reset the "
         "tweaks or Preserve them?"},
        {518,
         "You are about to Tweak something. Using Tweaks may make it difficult to make changes or "
         "apply the animation to other objects. We recommend that you use the Pose controls for "
         "positioning objects. \r\r\r\rSee the User Guide for more about Tweaks."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_NE(nullptr, uiString(c.key));
        // The check compares as std::string so a whitespace difference shows in full. The ASSERT
        // above it matters because building a std::string from null is undefined.
        EXPECT_EQ(std::string(c.text), uiString(c.key));
    }
}

TEST_F(UiStringsTest, TheEmbeddedProgramHasItsOwnThreeTexts) {
    qvStringTable embedded;
    fillUiStringTable(embedded, false);
    EXPECT_EQ(517, embedded.count());
    EXPECT_STREQ("OK", embedded.getText(4));
    EXPECT_STREQ("Draft:", embedded.getText(53));
    EXPECT_STREQ("Best:", embedded.getText(54));
    // Every other text is the standalone program's.
    for (int key = 0; key <= 518; ++key) {
        if (key == 4 || key == 53 || key == 54) continue;
        SCOPED_TRACE(key);
        const char* mine = embedded.getText(key);
        const char* standalone = table.getText(key);
        // Both texts are null or neither is, so the STREQ below only ever sees two texts.
        ASSERT_EQ(standalone == nullptr, mine == nullptr);
        if (mine) {
            EXPECT_STREQ(standalone, mine);
        }
    }
}

// The test has no fixture. With no table installed uiString gives null, and the local table is
// uninstalled again before it goes out of scope.
TEST(UiStrings, AreNullWithoutATable) {
    setUiStringTable(nullptr);
    EXPECT_EQ(nullptr, uiString(4));
    qvStringTable table;
    fillUiStringTable(table, true);
    setUiStringTable(&table);
    EXPECT_STREQ("Render Frame", uiString(3));
    setUiStringTable(nullptr);
    EXPECT_EQ(nullptr, uiString(3));
}
