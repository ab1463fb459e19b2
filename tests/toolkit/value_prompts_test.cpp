// The one-value prompts answered with real keys: the dialog's entry has the
// keyboard focus with its proposal selected, so typing replaces it, Delete
// empties it, Enter is OK and Escape is Cancel. A long answer is put into
// the entry at once.
#include "toolkit/value_prompts.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "dialog_hook.h"
#include "real_input.h"
#include "toolkit/input_dialog.h"
#include "toolkit_fixture.h"
#include "win32_gtest.h"

namespace {

// What the user does in the prompt: an empty entry (Delete), then the typed
// text, then Enter (or Escape).
struct Answer {
    Answer(bool clearFirst = false, std::string keys = "", bool cancelled = false,
           std::string putIn = "")
        : clear(clearFirst), typed(std::move(keys)), cancel(cancelled), pasted(std::move(putIn)) {}
    bool clear;
    std::string typed;
    bool cancel;
    // Put into the entry at once instead (a long answer).
    std::string pasted;
};

void typeAnswer(HWND dialog, const Answer& answer) {
    if (answer.clear) typeKey(VK_DELETE);
    if (!answer.pasted.empty())
        SetDlgItemTextA(dialog, kValuePromptEntryItem, answer.pasted.c_str());
    for (char ch : answer.typed) {
        if (std::isdigit(static_cast<unsigned char>(ch)))
            typeKey(static_cast<WORD>(ch));
        else if (std::isalpha(static_cast<unsigned char>(ch)))
            typeKey(static_cast<WORD>(std::toupper(static_cast<unsigned char>(ch))));
        else if (ch == '.')
            typeKey(VK_OEM_PERIOD);
    }
    typeKey(answer.cancel ? VK_ESCAPE : VK_RETURN);
}

class ValuePromptsTest : public testing::Test {
protected:
    void SetUp() override {
        resetLoopState();
        drainQueue();
    }
    void TearDown() override {
        resetLoopState();
        drainQueue();
    }

    // Answers the next prompt once it is up, noting what its entry offered.
    std::unique_ptr<DialogHook> answerWith(const Answer& answer) {
        offered.clear();
        return std::make_unique<DialogHook>([this, answer](HWND dialog) {
            later.run([this, answer, dialog] {
                offered = windowText(GetDlgItem(dialog, kValuePromptEntryItem));
                // Keys go to the foreground window: wait until the prompt is
                // it (a prompt that never gets there is cancelled, and the
                // case fails).
                SetForegroundWindow(dialog);
                if (!runUntil([dialog] { return GetForegroundWindow() == dialog; })) {
                    pressButton(dialog, IDCANCEL);
                    return;
                }
                typeAnswer(dialog, answer);
            });
        });
    }

    Later later;
    std::string offered;
};

}  // namespace

TEST_F(ValuePromptsTest, NumbersAreOfferedAsSixDigitsAndReadFromTheStart) {
    struct Case {
        const char* name;
        double value;
        Answer answer;
        const char* offered;
        bool accepted;
        double result;
    } cases[] = {
        {"kept", 29.97, {}, "29.97", true, 29.97},
        {"rounded", 3.14159265, {}, "3.14159", true, 3.14159},
        {"typed", 1.0, {false, "12.5"}, "1", true, 12.5},
        {"trailing letters", 1.0, {false, "7.5fps"}, "1", true, 7.5},
        {"not a number", 24.0, {false, "abc"}, "24", true, 0.0},
        {"emptied", 24.0, {true, ""}, "24", false, 24.0},
        {"cancelled", 24.0, {false, "30", true}, "24", false, 24.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hook = answerWith(c.answer);
        double result = -1.0;
        EXPECT_EQ(c.accepted, promptForNumber(nullptr, "Enter FPS", "FPS:", 40, c.value, &result));
        EXPECT_EQ(c.offered, offered);
        EXPECT_DOUBLE_EQ(c.result, result);
    }
}

TEST_F(ValuePromptsTest, IntegersReadTheLeadingDigits) {
    struct Case {
        const char* name;
        Answer answer;
        bool accepted;
        int result;
    } cases[] = {
        {"kept", {}, true, 25},
        {"letters after digits", {false, "12abc"}, true, 12},
        {"letters only", {false, "abc"}, true, 0},
        {"emptied", {true, ""}, false, 25},
        {"cancelled", {false, "3", true}, false, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hook = answerWith(c.answer);
        int result = -1;
        EXPECT_EQ(c.accepted, promptForInteger(nullptr, "Frames", "Count:", 40, 25, &result));
        EXPECT_EQ("25", offered);
        EXPECT_EQ(c.result, result);
    }
}

TEST_F(ValuePromptsTest, ALongAnswerIsCutTo255Characters) {
    const std::string typed(300, 'w');
    auto hook = answerWith({false, "", false, typed});
    char buffer[kInputTextCapacity] = "Preset 1";
    EXPECT_TRUE(promptForText(nullptr, "Preset Name", "Enter Preset Name:", -1, buffer, buffer));
    EXPECT_EQ(typed.substr(0, 255), std::string(buffer));
    EXPECT_EQ("Preset 1", offered);
    // An emptied entry leaves the buffer as it was.
    hook.reset();  // one hook at a time: a hook going clears the answer
    hook = answerWith({true, ""});
    EXPECT_FALSE(promptForText(nullptr, "Preset Name", "Enter Preset Name:", -1, buffer, buffer));
    EXPECT_EQ(typed.substr(0, 255), std::string(buffer));
}
