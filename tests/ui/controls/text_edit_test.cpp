/*
 * Drives the text editor through real key presses, mouse clicks and the system clipboard, then
 * reads its block, caret, selection and history. The fixture installs the test fonts and clears
 * the editor's preference pointer around each test. makeEdit builds an editor over a 20-pixel
 * DejaVu Sans block, gives it keyboard focus and clears the recorded commands, so each test sees
 * only the notices its own input caused. Later tests swap the editor's clock or preferences and
 * put them back at the end.
 */
#include "ui/controls/text_edit.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "document/vivid_prefs.h"
#include "text_layout_fixture.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/screen_capture.h"

namespace {

// Every command the editor sends is recorded with this id first, such as "11500 0".
constexpr int kEditId = 11500;

// Puts Unicode text on the system clipboard.
void fillClipboard(HWND owner, const std::u16string& text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
    auto* chars = static_cast<char16_t*>(GlobalLock(data));
    std::copy(text.begin(), text.end(), chars);
    chars[text.size()] = 0;
    GlobalUnlock(data);
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
}

class TextEditTest : public ControlsTest, public TextBlocks {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        installFonts();
        // A null preference pointer makes each test that needs preferences install its own, as the
        // history test does.
        textEditPrefs() = nullptr;
    }
    void TearDown() override {
        // The editor is destroyed before the fonts it draws with are removed.
        edit.reset();
        textEditPrefs() = nullptr;
        removeFonts();
        ControlsTest::TearDown();
    }

    // An editor over a copy of a block of text, with the keyboard focus.
    VividTextEdit* makeEdit(const char* text, int wrap = 300) {
        // The block is built from the given text, and the editor is given the same style as its
        // typing style. The wrap width defaults to 300 pixels.
        member = block(text, textStyle("DejaVu Sans", 20));
        edit = std::make_unique<VividTextEdit>(qvRect(10, 10, 410, 170), top.get(), kEditId, wrap,
                                               member, textStyle("DejaVu Sans", 20));
        edit->show();
        // The toolkit focus and the Win32 focus are both set, so typed keys reach this editor. The
        // queue is then drained, and commands made while showing it are cleared.
        takeFocus(edit.get());
        SetFocus(edit->getHwnd());
        drainQueue();
        commands().clear();
        return edit.get();
    }
    // Line breaks come back as '\r', as the paste and Return tests expect.
    std::string edited() { return text(*edit->textBlock()); }
    void ctrlKey(WORD key) {
        holdKey(VK_CONTROL);
        tapKey(key);
        releaseKey(VK_CONTROL);
    }
    // A key with modifiers held (Ctrl also on the display, where Wine looks).
    void withKeys(std::vector<WORD> held, WORD key) {
        for (WORD k : held) {
            if (k == VK_CONTROL || k == VK_SHIFT) {
                holdKey(k);
            } else {
                sendKey(k, false);
                waitUntilHeld(k);
            }
        }
        tapKey(key);
        for (auto k = held.rbegin(); k != held.rend(); ++k) {
            if (*k == VK_CONTROL || *k == VK_SHIFT)
                releaseKey(*k);
            else
                sendKey(*k, true);
        }
        drainQueue();
    }

    TextBlock* member = nullptr;
    std::unique_ptr<VividTextEdit> edit;
};

// Undo stops at the last space typed, so "ab cd" goes back to "ab" with the caret at 2. Redo
// restores the word and puts the caret at 5.
TEST_F(TextEditTest, UndoGoesBackToTheLastSpaceAndRedoBringsTheWordBack) {
    makeEdit("");
    typeText("ab cd");
    EXPECT_EQ("ab cd", edited());
    ctrlKey('Z');
    EXPECT_EQ("ab", edited());
    EXPECT_EQ(2, edit->caret());
    ctrlKey('Y');
    EXPECT_EQ("ab cd", edited());
    EXPECT_EQ(5, edit->caret());
    // Every key tells the dialog; undo and redo send 0 as well.
    EXPECT_EQ(std::string("11500 0"), commands()[commands().size() - 2]);
    EXPECT_EQ(std::string("11500 12345"), commands().back());
}

// Starting at 1, two Shift+Right presses select 1 to 3. Shift+Left then shrinks the selection to 1
// to 2, leaving the caret at 1 and a length of 1.
TEST_F(TextEditTest, ShiftArrowsMoveTheSelectionsMovingEnd) {
    makeEdit("abcdef");
    tapKey(VK_HOME);
    tapKey(VK_RIGHT);
    EXPECT_EQ(1, edit->caret());
    holdKey(VK_SHIFT);
    tapKey(VK_RIGHT);
    tapKey(VK_RIGHT);
    EXPECT_EQ(2, edit->selectionLength());
    tapKey(VK_LEFT);
    releaseKey(VK_SHIFT);
    EXPECT_EQ(1, edit->caret());
    EXPECT_EQ(1, edit->selectionLength());
    // Left collapses the selection to its start instead of moving on.
    tapKey(VK_LEFT);
    EXPECT_EQ(1, edit->caret());
    EXPECT_EQ(0, edit->selectionLength());
    // Shift+Left from there extends backwards; the moving end is the start.
    holdKey(VK_SHIFT);
    tapKey(VK_LEFT);
    // Shift+Left makes the selection 0 to 1 with its start moving. Shift+End then takes that
    // moving end past the anchor to 6, giving 1 to 6: caret 1, length 5, moving end at the end.
    tapKey(VK_END);
    releaseKey(VK_SHIFT);
    EXPECT_EQ(1, edit->caret());
    EXPECT_EQ(5, edit->selectionLength());
    EXPECT_TRUE(edit->caretAtEnd());
}

// The caret starts at the end, so Alt+Right kerns the last character, index 2, by 20, and
// Ctrl+Alt+Right adds 100 more to reach 120. Character 1 stays at 0.
TEST_F(TextEditTest, AltArrowsAdjustKerningSpacingAndLeading) {
    makeEdit("abc");
    withKeys({VK_MENU}, VK_RIGHT);
    EXPECT_DOUBLE_EQ(20.0, edit->textBlock()->charStyle(2)->Kerning);
    EXPECT_DOUBLE_EQ(0.0, edit->textBlock()->charStyle(1)->Kerning);
    withKeys({VK_CONTROL, VK_MENU}, VK_RIGHT);
    EXPECT_DOUBLE_EQ(120.0, edit->textBlock()->charStyle(2)->Kerning);
    // With a selection the spacing changes; Alt+Down opens the leading.
    edit->selectAll();
    withKeys({VK_MENU}, VK_LEFT);
    bool same = false;
    EXPECT_DOUBLE_EQ(-20.0, edit->selectionSpacing(same));
    EXPECT_TRUE(same);
    // Ctrl+Alt+Up takes the leading from 26 down to 16, a step of 10.
    withKeys({VK_MENU}, VK_DOWN);
    EXPECT_DOUBLE_EQ(26.0, edit->textBlock()->charStyle(0)->Leading);
    withKeys({VK_CONTROL, VK_MENU}, VK_UP);
    EXPECT_DOUBLE_EQ(16.0, edit->textBlock()->charStyle(0)->Leading);
}

// Ctrl+C puts the selected "a", with its 30-pixel size, on the editor's own scrap. Ctrl+V then
// prefers that scrap to the clipboard's "zz", giving "aba" with the pasted character at size 30.
TEST_F(TextEditTest, PasteTakesTheScrapWithItsStylesBeforeTheClipboard) {
    makeEdit("ab");
    edit->selectAll();
    edit->setSelectionSize(30.0);
    fillClipboard(topHwnd(), u"zz");
    tapKey(VK_HOME);
    holdKey(VK_SHIFT);
    tapKey(VK_RIGHT);
    releaseKey(VK_SHIFT);
    ctrlKey('C');
    tapKey(VK_END);
    ctrlKey('V');
    EXPECT_EQ("aba", edited());
    EXPECT_DOUBLE_EQ(30.0, edit->textBlock()->charStyle(2)->Size);
    // Copy put nothing on the system clipboard.
    ASSERT_TRUE(OpenClipboard(topHwnd()));
    auto* data = static_cast<const char16_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
    EXPECT_EQ(std::u16string(u"zz"), std::u16string(data));
    GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
    CloseClipboard();
}

// The clipboard text has CR LF, CR alone and LF alone, and each becomes one '\r'. The seven pasted
// characters replace "a" at 0 to 6, so "b" moves from 1 to 7 and keeps its original index of 1.
TEST_F(TextEditTest, ClipboardTextPastesOneReturnPerLineBreak) {
    makeEdit("ab");
    for (int i = 0; i < 2; ++i) edit->textBlock()->charAt(i)->origIndex = i;
    fillClipboard(topHwnd(), u"x\r\ny\rz\nw");
    tapKey(VK_HOME);
    holdKey(VK_SHIFT);
    tapKey(VK_RIGHT);
    releaseKey(VK_SHIFT);
    ctrlKey('V');
    EXPECT_EQ("x\ry\rz\rwb", edited());
    // Inserted characters remember the replaced character below -1.
    EXPECT_EQ(-100, edit->textBlock()->charAt(0)->origIndex);
    EXPECT_EQ(-100, edit->textBlock()->charAt(6)->origIndex);
    EXPECT_EQ(1, edit->textBlock()->charAt(7)->origIndex);
    // An empty clipboard and scrap paste nothing and keep the selection.
    fillClipboard(topHwnd(), u"");
    edit->selectAll();
    ctrlKey('V');
    EXPECT_EQ("x\ry\rz\rwb", edited());
    // The length is 7 pasted characters plus "b", the whole text the selectAll covered.
    EXPECT_EQ(8, edit->selectionLength());
}

// After makeEdit the caret is at the end, so Backspace removes "d". Home then Delete removes "a".
// Return after "b" starts a second line at character 2. Each of the three edits is its own undo
// step.
TEST_F(TextEditTest, BackspaceDeleteAndReturnEditAtTheCaret) {
    makeEdit("abcd");
    tapKey(VK_BACK);
    EXPECT_EQ("abc", edited());
    tapKey(VK_HOME);
    tapKey(VK_DELETE);
    EXPECT_EQ("bc", edited());
    tapKey(VK_RIGHT);
    tapKey(VK_RETURN);
    EXPECT_EQ("b\rc", edited());
    EXPECT_EQ(2, edit->caret());
    ASSERT_EQ(2u, edit->lines().size());
    EXPECT_EQ(2, edit->lines()[1].firstChar);
    // Three undo steps back to the start.
    for (int k = 0; k < 3; ++k) ctrlKey('Z');
    EXPECT_EQ("abcd", edited());
}

// Each of these keys sends exactly one command, with its own value after the id, and none of them
// changes the text.
TEST_F(TextEditTest, ControlKeysAndEscapeTellTheDialog) {
    makeEdit("ab");
    struct Case {
        std::vector<WORD> held;
        WORD key;
        int value;
    };
    const std::vector<Case> cases = {
        {{}, VK_ESCAPE, -1234567},     {{VK_CONTROL}, 'J', -1234566}, {{VK_CONTROL}, 'F', -1234565},
        {{VK_CONTROL}, '1', -1234564}, {{VK_CONTROL}, '5', -1234560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        commands().clear();
        withKeys(c.held, c.key);
        ASSERT_EQ(1u, commands().size());
        EXPECT_EQ("11500 " + std::to_string(c.value), commands()[0]);
    }
    EXPECT_EQ("ab", edited());
}

// A positive leading below 0.1 is raised to 0.1. Zero and negative values store -1000, the
// automatic setting. The typing style gets the same value as the selected characters.
TEST_F(TextEditTest, LeadingIsAutomaticAtZeroAndAtLeastATenth) {
    makeEdit("ab");
    edit->selectAll();
    const std::vector<std::pair<double, double>> cases = {
        {0.05, 0.1}, {0.0, -1000.0}, {-3.0, -1000.0}, {0.1, 0.1}, {12.5, 12.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        edit->setSelectionLeading(c.first);
        EXPECT_DOUBLE_EQ(c.second, edit->textBlock()->charStyle(0)->Leading);
        EXPECT_DOUBLE_EQ(c.second, edit->typingStyle().Leading);
    }
    bool same = false;
    EXPECT_DOUBLE_EQ(12.5, edit->selectionLeading(same));
    edit->setSelectionLeading(0.0);
    // With automatic leading, the getter reports 24 for this 20-pixel text instead of the stored
    // -1000.
    EXPECT_DOUBLE_EQ(24.0, edit->selectionLeading(same));
}

// Only "a" is set to 40, so the whole selection reports the first character's 40 with same false.
// Width scale and alignment are uniform, so they report same true.
TEST_F(TextEditTest, SelectionGettersReportMixedStyles) {
    makeEdit("abc");
    tapKey(VK_HOME);
    holdKey(VK_SHIFT);
    tapKey(VK_RIGHT);
    releaseKey(VK_SHIFT);
    edit->setSelectionSize(40.0);
    edit->selectAll();
    bool same = true;
    EXPECT_DOUBLE_EQ(40.0, edit->selectionSize(same));
    EXPECT_FALSE(same);
    EXPECT_DOUBLE_EQ(100.0, edit->selectionWidthScale(same));
    EXPECT_TRUE(same);
    edit->setParagraphAlignment(2);
    EXPECT_EQ(2, edit->selectionAlignment(same));
    EXPECT_TRUE(same);
    // Without a selection the typing style answers.
    tapKey(VK_END);
    edit->setSelectionFont("DejaVu Serif");
    EXPECT_EQ(1, edit->selectionFontIndex(same));
    EXPECT_EQ("DejaVu Sans", edit->textBlock()->charStyle(2)->Name);
}

// Reading the table: 51 records with a limit of 50 drop the oldest, leaving record 1 first. A
// limit of 3 over 5 records keeps records 2 to 4. A limit of 0 or below still keeps one record,
// the last, number 2. The newest kept record is always the current one.
TEST_F(TextEditTest, TheHistoryKeepsThePreferencesStepCount) {
    VividPrefs prefs;
    textEditPrefs() = &prefs;
    makeEdit("abc");
    struct Case {
        int limit;
        int records;
        int kept;
        int oldestCaret;
    };
    // Each record is taken with the caret at its number.
    const std::vector<Case> cases = {
        {50, 51, 50, 1}, {50, 50, 50, 0}, {3, 5, 3, 2}, {0, 3, 1, 2}, {-4, 3, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        prefs.setNumberUndos(c.limit, nullptr);
        // Resetting empties the history, so each case counts only its own records.
        edit->reset(nullptr);
        for (int k = 0; k < c.records; ++k) {
            edit->selectAll();
            tapKey(VK_HOME);
            // Home after selectAll followed by k % 4 Right presses leaves the caret at k % 4.
            // Record 2 thus has caret 2, and record 5 has caret 1.
            for (int r = 0; r < k % 4; ++r) tapKey(VK_RIGHT);
            edit->recordUndo(false);
        }
        EXPECT_EQ(c.kept, edit->snapshotCount());
        EXPECT_EQ(c.kept - 1, edit->currentSnapshot());
        EXPECT_EQ(c.oldestCaret % 4, edit->snapshotAt(0).caret);
    }
}

TEST_F(TextEditTest, ClicksPlaceTheCaretAndDragsSelect) {
    makeEdit("abcd efgh");
    const TextBlock& b = *edit->textBlock();
    HWND hwnd = edit->getHwnd();
    // The text is drawn 5 pixels in from the window's edge, so 5 is added to every layout
    // position. The y of 15 falls inside the first line.
    int y = 5 + 10;
    // Left and right halves of "c".
    int cLeft = 5 + static_cast<int>(b.charAt(2)->charPosX) + 1;
    int cRight = 5 + static_cast<int>(b.charAt(2)->charPosX + b.charAt(2)->charWidth) - 1;
    // A click in the left half of "c" puts the caret before it, at 2, and a click in its right
    // half puts it after it, at 3.
    clickAt(hwnd, cLeft, y);
    EXPECT_EQ(2, edit->caret());
    clickAt(hwnd, cRight, y);
    EXPECT_EQ(3, edit->caret());
    EXPECT_EQ(std::string("11500 0"), commands().back());
    mouseTo(hwnd, cLeft, y);
    mouseDown();
    // The drag ends just inside "g", index 7, selecting 2 to 7: caret 2, length 5, moving end at
    // the end.
    mouseTo(hwnd, 5 + static_cast<int>(b.charAt(7)->charPosX) + 1, y);
    mouseUp();
    EXPECT_EQ(2, edit->caret());
    EXPECT_EQ(5, edit->selectionLength());
    EXPECT_TRUE(edit->caretAtEnd());
    // Past the end of the text: the end.
    clickAt(hwnd, 380, y);
    EXPECT_EQ(9, edit->caret());
}

TEST_F(TextEditTest, TheCaretBlinksFromTheIdlePass) {
    // The clock is a static because the replacement lambda captures nothing.
    static uint32_t now = 0;
    textEditClock = [] { return now; };
    now = 1000;
    makeEdit("ab");
    edit->idleRefresh();
    EXPECT_TRUE(edit->caretShown());
    // The caret flips only when more than 400 ms have passed since its last flip. At 1401 it
    // hides. At 1801, only 400 ms later, it stays hidden. At 1802 it shows again.
    now = 1000 + 401;
    edit->idleRefresh();
    EXPECT_FALSE(edit->caretShown());
    now += 400;
    edit->idleRefresh();
    EXPECT_FALSE(edit->caretShown());
    now += 1;
    edit->idleRefresh();
    EXPECT_TRUE(edit->caretShown());
    // The tick-count clock is put back so later tests blink in real time.
    textEditClock = [] { return static_cast<uint32_t>(GetTickCount()); };
}

TEST_F(TextEditTest, TheViewShowsStyledTextSelectionCaretAndWrapMargin) {
    makeEdit("Solid text\rwraps here and there", 260);
    edit->selectAll();
    // Left after selectAll collapses to the start, so the five Shift+Right presses select "Solid".
    tapKey(VK_LEFT);
    holdKey(VK_SHIFT);
    for (int k = 0; k < 5; ++k) tapKey(VK_RIGHT);
    releaseKey(VK_SHIFT);
    edit->setSelectionSize(30.0);
    edit->setSelectionFont("DejaVu Serif");
    // End goes to the end of the first line, character 10, and Shift+Down extends the selection
    // into the wrapped second line.
    tapKey(VK_END);
    holdKey(VK_SHIFT);
    tapKey(VK_DOWN);
    releaseKey(VK_SHIFT);
    auto shot = paintAndCapture();
    writeBmp(*shot, "text_editor.bmp");
    HWND hwnd = edit->getHwnd();
    // Background, margin area and its line, border.
    EXPECT_EQ(RGB(238, 238, 238), pixelIn(*shot, topHwnd(), hwnd, 2, 150));
    EXPECT_EQ(RGB(128, 128, 128), pixelIn(*shot, topHwnd(), hwnd, 260 + 3, 100));
    EXPECT_EQ(RGB(223, 223, 223), pixelIn(*shot, topHwnd(), hwnd, 260 + 2, 100));
    EXPECT_EQ(RGB(100, 100, 100), pixelIn(*shot, topHwnd(), hwnd, 0, 100));
    // The selection runs from the end of the first line into the second;
    // the second line's first letter has its grey box, whose top rows are
    // above the small letter's ink.
    ASSERT_EQ(10, edit->caret());
    ASSERT_GT(edit->selectionLength(), 2);
    const TextChar* c = edit->textBlock()->charAt(11);
    // The selection box top is the character's baseline minus the second line's ascent, offset by
    // the 5-pixel text inset plus 1.
    int boxTop = static_cast<int>(c->charBaseY) - edit->lines()[1].layout[kLineAscent];
    EXPECT_EQ(RGB(197, 197, 197), pixelIn(*shot, topHwnd(), hwnd,
                                          5 + static_cast<int>(c->charPosX) + 1, 5 + boxTop + 1));
    // "Solid" in 30-pixel serif and " text" in 20-pixel sans are black ink.
    auto inkIn = [&](int from, int to) {
        int ink = 0;
        for (int x = from; x < to; ++x)
            for (int y = 5; y < 5 + edit->lines()[0].layout[kLineHeight]; ++y)
                if (pixelIn(*shot, topHwnd(), hwnd, x, y) == RGB(0, 0, 0)) ++ink;
        return ink;
    };
    const TextBlock& b = *edit->textBlock();
    EXPECT_GT(inkIn(5, 5 + static_cast<int>(b.charAt(5)->charPosX)), 50);
    EXPECT_GT(inkIn(5 + static_cast<int>(b.charAt(6)->charPosX),
                    5 + static_cast<int>(b.charAt(10)->charPosX)),
              20);
    EXPECT_DOUBLE_EQ(30.0, b.charStyle(0)->Size);
    EXPECT_EQ("DejaVu Serif", b.charStyle(4)->Name);
}

}  // namespace
