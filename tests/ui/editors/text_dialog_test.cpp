// The 3D Text dialog's attribute controls on a selection made with real
// keys, its preset menus, and its check of a chosen font's file.
// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include "win32_gtest.h"
#include <windows.h>
#include "ui/editors/text_dialog.h"
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/text_manager.h"
#include "scene/model/scene_x.h"
#include "text/text_attr.h"
#include "text/text_block.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/edit_field.h"
#include "toolkit/scroll_button.h"
#include "ui/controls/text_edit.h"
#include "ui/editors/font_pane.h"

#ifndef SOLIDARIUM_SYSTEM_FONTS
// Default font folder when the build does not set one.
#define SOLIDARIUM_SYSTEM_FONTS "/usr/share/fonts"
#endif

namespace {

const char* const kDejaVuSansPath = SOLIDARIUM_SYSTEM_FONTS "/truetype/dejavu/DejaVuSans.ttf";
const std::string kOtfPath = SOLIDARIUM_SYSTEM_FONTS "/opentype/urw-base35/NimbusSans-Regular.otf";

// Builds a record naming "Face"; the cases use kind 0 for Type 1, 1 for TrueType, 2 for OpenType
// and 3 for a kind that is not known.
FontRecord fontFile(int kind, const std::string& path) {
    FontRecord r;
    r.fullName = r.faceName = r.label = "Face";
    r.kind = kind;
    r.filePath = path;
    return r;
}

TEST(TextDialogFonts, AChosenFontsFileMustStillBeAFontOfItsKind) {
    // A temporary file with the Type 1 extension in capitals and a PostScript font header as its
    // content; it is removed when the cases have run.
    const std::string type1 = testing::TempDir() + "text_dialog_face.PFB";
    std::ofstream(type1) << "%!PS-AdobeFont-1.0";
    struct Case {
        const char* name;
        FontRecord entry;
        bool usable;
    };
    const Case cases[] = {
        {"TrueType", fontFile(1, kDejaVuSansPath), true},
        {"OpenType", fontFile(2, kOtfPath), true},
        {"Type 1, extension in capitals", fontFile(0, type1), true},
        {"Type 1 entry on a TrueType file", fontFile(0, kDejaVuSansPath), false},
        {"TrueType entry on a Type 1 file", fontFile(1, type1), false},
        {"file gone", fontFile(1, "/nonexistent/Gone.ttf"), false},
        {"unknown kind", fontFile(3, kDejaVuSansPath), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.usable, VividTextDialog::fontFileMatches(c.entry));
    }
    std::remove(type1.c_str());
}

// A TrueType record with every name set to the given one, as a font list entry.
std::unique_ptr<FontRecord> installed(const char* name, const char* path) {
    auto r = std::make_unique<FontRecord>(fontFile(1, path));
    r->fullName = r->faceName = r->label = name;
    return r;
}

// The dialog on "ab": "a" at 72 points in DejaVu Sans, "b" at 100 points in
// "Gone Sans", an installed font whose file has gone since the list was
// made.
class TextDialogTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Swapping with the empty savedFonts empties the font list before the two fonts go in, so
        // index 0 is DejaVu Sans and index 1 is Gone Sans, matching the attributes' Index below.
        VividTextManager::systemFonts().swap(savedFonts);
        VividTextManager::systemFonts().push_back(installed("DejaVu Sans", kDejaVuSansPath));
        VividTextManager::systemFonts().push_back(installed("Gone Sans", "/nonexistent/Gone.ttf"));
        VividTextManager::fontListRescanned() = false;
        TextAttr a;
        a.Name = "DejaVu Sans";
        a.Index = 0;
        a.Size = 72;
        TextAttr b = a;
        b.Name = "Gone Sans";
        b.Index = 1;
        b.Size = 100;
        // "a" at 72 points and "b" at 100 points; both share every other attribute, so a width
        // scale of 100 is common to the two.
        block.insertChar(0, 'a', a, false);
        block.insertChar(1, 'b', b, true);
        dialog = std::make_unique<VividTextDialog>(qvRect(0, 0, 990, 400), &block, false, false, "",
                                                   nullptr, &texts);
        SetForegroundWindow(dialog->getHwnd());
        drainQueue();
    }
    // The dialog goes before the saved font list is swapped back and the rescan flag cleared.
    void TearDown() override {
        dialog.reset();
        VividTextManager::systemFonts().swap(savedFonts);
        VividTextManager::fontListRescanned() = false;
        ControlsTest::TearDown();
    }
    std::string fieldText(int command) {
        // A zeroed 64-byte buffer, so a field with no text reads as "".
        char text[64] = {};
        dialog->field(command)->getText(text, sizeof text);
        return text;
    }
    void selectAllText() {
        // Clicks into the text edit first so Ctrl+A goes to it.
        clickAt(dialog->textEdit()->getHwnd(), 40, 30);
        holdKey(VK_CONTROL);
        tapKey('A');
        releaseKey(VK_CONTROL);
        drainQueue();
    }

    std::vector<std::unique_ptr<FontRecord>> savedFonts;
    VividTextManager texts;
    SceneX scene{"Text"};
    TextBlock block{&scene, "Text Block"};
    std::unique_ptr<VividTextDialog> dialog;
};

TEST_F(TextDialogTest, AMixedSelectionShowsEmptyFieldsAndMultipleFonts) {
    selectAllText();
    ASSERT_EQ(2, dialog->textEdit()->selectionLength());
    // The sizes differ (72 and 100), so the size field is empty while the width scale, common to
    // both, shows 100.
    EXPECT_EQ("", fieldText(VividTextDialog::kSize));
    EXPECT_EQ("100", fieldText(VividTextDialog::kWidthScale));
    EXPECT_EQ("multiple selected", dialog->fontCaptionText());
    EXPECT_EQ(" ", dialog->fontMenuText());
    // "a" alone has one size and one font.
    tapKey(VK_HOME);
    // Home then Shift+Right selects "a" alone.
    holdKey(VK_SHIFT);
    tapKey(VK_RIGHT);
    releaseKey(VK_SHIFT);
    drainQueue();
    ASSERT_EQ(1, dialog->textEdit()->selectionLength());
    EXPECT_EQ("72", fieldText(VividTextDialog::kSize));
    EXPECT_EQ("DejaVu Sans", dialog->fontCaptionText());
    EXPECT_EQ("DejaVu Sans", dialog->fontMenuText());
}

// An automatic leading shows in parentheses; a click on the stepper's upper
// half steps from that number.
TEST_F(TextDialogTest, TheStepperStepsAnAutomaticLeadingFromTheNumberShown) {
    clickAt(dialog->textEdit()->getHwnd(), 40, 30);
    tapKey(VK_HOME);
    holdKey(VK_SHIFT);
    tapKey(VK_RIGHT);
    releaseKey(VK_SHIFT);
    drainQueue();
    const std::string shown = fieldText(VividTextDialog::kLeading);
    ASSERT_TRUE(shown.size() > 2 && shown.front() == '(' && shown.back() == ')') << shown;
    // atoi reads the digits after '(' and stops at ')'; if "(86)" were shown, the click at y 3, in
    // the stepper's upper half, would give "87" without parentheses.
    const int automatic = std::atoi(shown.c_str() + 1);
    ASSERT_GT(automatic, 0);
    clickAt(dialog->stepper(VividTextDialog::kLeading)->getHwnd(), 7, 3);
    EXPECT_EQ(std::to_string(automatic + 1), fieldText(VividTextDialog::kLeading));
}

TEST_F(TextDialogTest, TheZeroPresetsSetZero) {
    struct Case {
        const char* name;
        int command;
        double (VividTextEdit::*read)(bool&) const;
    };
    const Case cases[] = {
        {"Spacing", VividTextDialog::kSpacing, &VividTextEdit::selectionSpacing},
        {"Kerning", VividTextDialog::kKerning, &VividTextEdit::selectionKerning},
        {"Base Shift", VividTextDialog::kBaseShift, &VividTextEdit::selectionBaseShift},
    };
    selectAllText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool same = false;
        // Command + 1 with value 20 sets 20 on both characters; same must then report one common
        // value.
        dialog->sendCommand(c.command + 1, 20, kEventCommand);
        EXPECT_EQ(20.0, (dialog->textEdit()->*c.read)(same));
        EXPECT_TRUE(same);
        // The zero preset sets 0 on the whole selection and the field shows "0".
        dialog->sendCommand(c.command + 1, VividTextDialog::kZeroPreset, kEventCommand);
        EXPECT_EQ(0.0, (dialog->textEdit()->*c.read)(same));
        EXPECT_TRUE(same);
        EXPECT_EQ("0", fieldText(c.command));
    }
}

// Choosing a listed font whose file has gone reports it, scans the
// installed fonts again and leaves the text in its fonts.
TEST_F(TextDialogTest, AFontWhoseFileHasGoneIsReportedAndTheFontsAreScannedAgain) {
    selectAllText();
    std::string alert;
    // Reads the alert's text from its item 0xFFFF and posts IDOK, so the box closes without a real
    // click.
    DialogHook hook([&](HWND box) {
        alert = windowText(GetDlgItem(box, 0xFFFF));
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    // The pane's second family row.
    clickAt(dialog->fontPane()->getHwnd(), 300, 30);
    drainQueue();
    EXPECT_EQ(
        "\rThe font 'Gone Sans' is missing its printer font.\rI will now rebuild the font list, "
        "removing all missing fonts.\rYour can avoid this message in the future by not selecting "
        "this font.",
        alert);
    // The rescan flag cleared in SetUp is now set, while both characters keep the fonts they had.
    EXPECT_TRUE(VividTextManager::fontListRescanned());
    TextBlock* edited = dialog->textEdit()->textBlock();
    ASSERT_NE(nullptr, edited);
    EXPECT_EQ("DejaVu Sans", edited->charStyle(0)->Name);
    EXPECT_EQ("Gone Sans", edited->charStyle(1)->Name);
}

}  // namespace
