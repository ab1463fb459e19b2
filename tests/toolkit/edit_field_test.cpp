/*
 * Tests qvEditField: typing, committing with Enter, Tab or the keypad Enter, reverting with
 * Escape, notices on focus loss, number formatting, digit filtering and paste, the user flag's
 * space hand-off, Ctrl-click, enabling and text-length limits. Each field is built under top and
 * the queue drained before input is sent. commands() records the strings sent to the owner, whose
 * first word is the field id. Setting text from code sends nothing, while a user commit sends the
 * same three commands in a fixed order.
 */
#include "toolkit/edit_field.h"

#include <cstdint>
#include <cstring>

#include "controls_fixture.h"

namespace {

constexpr int kFieldId = 77;

class EditFieldTest : public ControlsTest {
protected:
    // Only digitsOnly and allowEmpty vary here. The other constructor arguments are left false or
    // zero.
    std::unique_ptr<qvEditField> makeField(bool digitsOnly, bool allowEmpty = false) {
        auto field =
            std::make_unique<qvEditField>(qvRect(20, 20, 120, 37), top.get(), kFieldId, digitsOnly,
                                          false, false, false, 0, 0, 0, allowEmpty, false);
        drainQueue();
        return field;
    }
    // Reads the text the edit control currently shows, which can differ from getCommittedText
    // until a commit.
    static std::string shown(qvEditField& field) {
        char text[kEditTextCapacity];
        field.getText(text);
        return text;
    }
    // Gives the field the focus, as a click into it would.
    void focus(qvEditField& field) {
        field.focusTextEntry();
        drainQueue();
        ASSERT_TRUE(field.hasFocus());
    }
};

// The text is copied with its terminator into movable global memory. After SetClipboardData, the
// clipboard owns that memory, so it is not freed here.
void putOnClipboard(const char* text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    size_t size = std::strlen(text) + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(memory), text, size);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
}

}  // namespace

// Typing alone sends nothing. Enter sends the three commands, moves the focus to the top window
// and commits "345", which getInt and getDouble then read as numbers.
TEST_F(EditFieldTest, EnterCommitsNotifiesInOrderAndHandsTheFocusToTheTopWindow) {
    auto field = makeField(true);
    field->setDouble(12);
    focus(*field);
    typeText("345");
    EXPECT_EQ("345", shown(*field));
    EXPECT_TRUE(commands().empty());
    tapKey(VK_RETURN);
    EXPECT_EQ((Commands{"77 -12345", "77 1", "77 0"}), commands());
    EXPECT_EQ(topHwnd(), GetFocus());
    EXPECT_STREQ("345", field->getCommittedText());
    EXPECT_EQ(345, field->getInt());
    EXPECT_DOUBLE_EQ(345.0, field->getDouble());
}

// In a digits-only field, Tab commits, then sends "77 2", and the tab character is never inserted.
TEST_F(EditFieldTest, TabInADigitsOnlyFieldCommitsThenSendsTwoAndDropsTheTab) {
    auto field = makeField(true);
    field->setText("1");
    focus(*field);
    typeText("42");
    tapKey(VK_TAB);
    EXPECT_EQ((Commands{"77 -12345", "77 1", "77 0", "77 2"}), commands());
    EXPECT_EQ("42", shown(*field));
}

// Escape puts back the committed "Cube", sends a single "77 0" and gives up the focus.
TEST_F(EditFieldTest, EscapeShowsTheCommittedTextAgainAndSendsZero) {
    auto field = makeField(false);
    field->setText("Cube");
    focus(*field);
    typeText("Sphere");
    EXPECT_EQ("Sphere", shown(*field));
    tapKey(VK_ESCAPE);
    EXPECT_EQ("Cube", shown(*field));
    EXPECT_EQ((Commands{"77 0"}), commands());
    EXPECT_FALSE(field->hasFocus());
}

// Focus loss with no change sends nothing. After typing it sends one "77 0", but does not commit,
// so the committed text stays "abc". With setCommitWhenHidden(true), focus loss sends 0 even
// without a change.
TEST_F(EditFieldTest, LosingTheFocusSendsOneZeroOnlyAfterAChange) {
    auto field = makeField(false);
    field->setText("abc");

    // No change: nothing.
    focus(*field);
    clickAt(topHwnd(), 300, 200);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(commands().empty());

    // Typed, then clicked elsewhere: a single 0; the committed text stays.
    focus(*field);
    typeText("xyz");
    clickAt(topHwnd(), 310, 220);
    EXPECT_EQ((Commands{"77 0"}), commands());
    EXPECT_STREQ("abc", field->getCommittedText());

    // Nothing changed since the last notice, but the field commits when
    // shown: 0 all the same.
    field->setCommitWhenHidden(true);
    focus(*field);
    clickAt(topHwnd(), 300, 200);
    EXPECT_EQ((Commands{"77 0", "77 0"}), commands());
}

// Focusing selects the whole text, so Backspace empties it. Enter on an empty field puts back the
// committed text unless the field allows empty texts, in which case the empty text is committed.
TEST_F(EditFieldTest, EnterInAnEmptyFieldBringsBackTheCommittedTextAndEscapeKeepsIt) {
    auto field = makeField(false);
    field->setText("Light 1");
    focus(*field);
    tapKey(VK_BACK);  // the whole text is selected: deletes it
    EXPECT_EQ("", shown(*field));
    tapKey(VK_RETURN);
    EXPECT_EQ("Light 1", shown(*field));
    focus(*field);
    tapKey(VK_ESCAPE);
    EXPECT_EQ("Light 1", shown(*field));

    // A field that allows empty texts commits the empty text.
    auto empty = makeField(false, true);
    empty->setText("x");
    focus(*empty);
    tapKey(VK_BACK);
    tapKey(VK_RETURN);
    EXPECT_EQ("", shown(*empty));
    EXPECT_STREQ("", empty->getCommittedText());
}

TEST_F(EditFieldTest, SetDoubleWritesPercentGAndZeroPlainly) {
    auto field = makeField(true);
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.0, "0"}, {-0.0, "0"}, {0.5, "0.5"}, {1234567, "1.23457e+06"}, {-2.25, "-2.25"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        field->setDouble(c.value);
        EXPECT_EQ(c.text, shown(*field));
        EXPECT_STREQ(c.text, field->getCommittedText());
    }
    field->setInt(-17);
    EXPECT_EQ("-17", shown(*field));
    field->setText("word");
    EXPECT_EQ(0, field->getInt());
    EXPECT_EQ(0.0, field->getDouble());
    EXPECT_TRUE(commands().empty());  // setting never notifies
}

// The timeline writes its frame field on every frame shown, and an edit in
// another panel shows the frame again: a field the user clicked into keeps
// its text selected, so what the user types still replaces it.
TEST_F(EditFieldTest, TheOwnerWritingTheShownTextAgainKeepsTheUsersSelection) {
    auto field = makeField(true);
    field->setInt(12);
    focus(*field);
    field->setInt(12);
    drainQueue();
    typeText("7");
    EXPECT_EQ("7", shown(*field));
    // Another text is shown and committed as before.
    field->setInt(30);
    EXPECT_EQ("30", shown(*field));
    EXPECT_STREQ("30", field->getCommittedText());
    EXPECT_TRUE(commands().empty());
}

// Typed letters are dropped, so "1e5" becomes "15". Pasted text is kept whole, and getDouble reads
// "1e5" as 100000.
TEST_F(EditFieldTest, ADigitsOnlyFieldDropsLettersButTakesThemPasted) {
    auto field = makeField(true);
    focus(*field);
    typeText("1e5");
    EXPECT_EQ("15", shown(*field));

    putOnClipboard("1e5");
    field->setText("");
    holdKey(VK_CONTROL);
    tapKey('V');
    releaseKey(VK_CONTROL);
    EXPECT_EQ("1e5", shown(*field));
    EXPECT_DOUBLE_EQ(100000.0, field->getDouble());

    // An upper-case field turns typed letters into capitals.
    qvEditField upper(qvRect(20, 50, 120, 67), top.get(), 78, false, false, false, true, 0, 0, 0,
                      false, false);
    upper.focusTextEntry();
    drainQueue();
    typeText("ab1");
    EXPECT_EQ("AB1", shown(upper));
}

// With the user flag set, a typed space is not inserted. It goes to top's key list, and the focus
// moves to the top window.
TEST_F(EditFieldTest, WithTheUserFlagATypedSpaceGoesToTheParentWithTheFocus) {
    auto field = makeField(false);
    field->setText("ab");
    field->setUserFlag(true);
    EXPECT_TRUE(field->getUserFlag());
    focus(*field);
    tapKey(VK_END);
    typeText(" ");
    EXPECT_EQ("ab", shown(*field));
    EXPECT_EQ(std::vector<int>{' '}, top->keys);
    EXPECT_EQ(topHwnd(), GetFocus());

    // Without it the space is typed.
    field->setUserFlag(false);
    focus(*field);
    tapKey(VK_END);
    typeText(" ");
    EXPECT_EQ("ab ", shown(*field));
}

// A Ctrl-click sends the field's own pointer, converted through intptr_t to int as the expected
// string builds it, and also focuses the field.
TEST_F(EditFieldTest, ACtrlClickNotifiesTheFieldsOwnAddress) {
    auto field = makeField(false);
    field->setText("path");
    clickWith(VK_CONTROL, field->getHwnd(), 10, 8);
    int address = static_cast<int>(reinterpret_cast<intptr_t>(field.get()));
    ASSERT_FALSE(commands().empty());
    EXPECT_EQ("77 " + std::to_string(address), commands().front());
    EXPECT_TRUE(field->hasFocus());
    // A plain click only focuses.
    clickAt(topHwnd(), 300, 200);
    commands().clear();
    clickAt(field->getHwnd(), 30, 8);
    EXPECT_TRUE(commands().empty());
    EXPECT_TRUE(field->hasFocus());
}

// disable greys the edit window, but isDisabled stays false. The window's class name is
// "qvEditField" and it carries the client-edge style.
TEST_F(EditFieldTest, DisablingGreysTheEditWindowButNotTheControlFlag) {
    auto field = makeField(false);
    field->disable();
    EXPECT_FALSE(IsWindowEnabled(field->getHwnd()));
    EXPECT_FALSE(field->isDisabled());
    field->focusTextEntry();  // the flag is clear, so the focus is given
    field->enable();
    EXPECT_TRUE(IsWindowEnabled(field->getHwnd()));
    char name[32];
    field->getClassName(name);
    EXPECT_STREQ("qvEditField", name);
    EXPECT_EQ(WS_EX_CLIENTEDGE,
              static_cast<DWORD>(GetWindowLongA(field->getHwnd(), GWL_EXSTYLE)) & WS_EX_CLIENTEDGE);
}

// A 70-character text reads back whole, and focus loss without a change leaves it uncut and sends
// nothing. Texts up to 255 characters are kept, and a 300-character text is cut to 255.
TEST_F(EditFieldTest, LongTextsReadBackWholeAndALongTextSetByTheOwnerIsNotCutOnFocusLoss) {
    auto field = makeField(false);
    std::string seventy(70, 'n');
    seventy[0] = 'A';
    seventy[69] = 'Z';
    field->setText(seventy.c_str());
    EXPECT_EQ(seventy, shown(*field));

    focus(*field);
    clickAt(topHwnd(), 300, 200);
    EXPECT_TRUE(commands().empty());  // no change seen
    EXPECT_EQ(seventy, shown(*field));

    std::string longest(255, 'q');
    field->setText(longest.c_str());
    EXPECT_EQ(longest, shown(*field));
    std::string tooLong(300, 'r');
    field->setText(tooLong.c_str());
    EXPECT_EQ(std::string(255, 'r'), shown(*field));
}

// In a multi-line field, the main Enter inserts "\r\n" and sends nothing. Only the keypad Enter
// commits.
TEST_F(EditFieldTest, AMultiLineFieldBreaksLinesOnEnterAndCommitsOnTheKeypadsEnter) {
    qvEditField lines(qvRect(20, 20, 200, 80), top.get(), 79, false, true, false, false, 0, 0, 0,
                      false, false);
    EXPECT_TRUE(GetWindowLongA(lines.getHwnd(), GWL_STYLE) & ES_MULTILINE);
    lines.focusTextEntry();
    drainQueue();
    typeText("ab");
    tapKey(VK_RETURN);
    typeText("c");
    EXPECT_EQ("ab\r\nc", shown(lines));
    EXPECT_TRUE(commands().empty());
    // The keypad Enter is the extended-key form of VK_RETURN, sent as a key-down followed by a
    // key-up.
    INPUT enter[2] = {};
    for (INPUT& in : enter) {
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = VK_RETURN;
        in.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    }
    enter[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, enter, sizeof enter[0]);
    drainQueue();
    EXPECT_EQ((Commands{"79 -12345", "79 1", "79 0"}), commands());
    EXPECT_STREQ("ab\r\nc", lines.getCommittedText());
}

// The range and the limit value are only stored and read back, with the limit starting at 0.
// focusFirst succeeds only while the field lacks the focus; once it has it, both focusFirst and
// focusLast return false.
TEST_F(EditFieldTest, RangeStepsAndLimitAreKeptForTheOwner) {
    auto field = makeField(true);
    field->setRange(-5, 250);
    EXPECT_EQ(-5, field->getMinimum());
    EXPECT_EQ(250, field->getMaximum());
    EXPECT_EQ(0, field->getLimitValue());
    field->setLimitValue(3);
    EXPECT_EQ(3, field->getLimitValue());
    // Focus moves in by Tab only when the field lacks it.
    EXPECT_TRUE(field->focusFirst());
    drainQueue();
    EXPECT_FALSE(field->focusFirst());
    EXPECT_FALSE(field->focusLast());
}
