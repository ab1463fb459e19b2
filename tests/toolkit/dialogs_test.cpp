/*
 * Exercises the toolkit's modal dialogs: the three-button question from askUser, the OK-only alert
 * from showAlert, the qvInputDialog text prompt and promptForText. Each test installs a DialogHook
 * whose callback gets the dialog's window while it is on screen. The callback records its caption,
 * item texts, visible buttons, owner or placement, then answers it by button, key or close
 * command. The modal call returns only after that answer, so every captured value is already set
 * when the test checks it. The fixture clears loop state, the alertOpen guard and
 * defaultAlertOwner, and drains the message queue, both before and after each test, so no owner or
 * guard leaks from one test into the next.
 */
#include <cstring>
#include <string>

#include "dialog_hook.h"
#include "toolkit/alert.h"
#include "toolkit/input_dialog.h"
#include "toolkit/question_dialog.h"
#include "toolkit/value_prompts.h"
#include "toolkit_fixture.h"
#include "win32_gtest.h"

namespace {

// Dialog template ids passed to qvInputDialog; the two templates are expected to behave alike.
constexpr int kTextPromptDialogId = 1084;
constexpr int kSceneNamePromptDialogId = 1083;
// Item ids inside those templates: the static prompt text and the edit control that holds the
// typed text.
constexpr int kPromptItem = 1004;
constexpr int kEditItem = 1003;

class DialogsTest : public testing::Test {
protected:
    // The queue is drained after the state is reset, so messages left by an earlier test are
    // handled against cleared state.
    void SetUp() override {
        resetLoopState();
        alertOpen = false;
        defaultAlertOwner = nullptr;
        drainQueue();
    }
    void TearDown() override {
        alertOpen = false;
        defaultAlertOwner = nullptr;
        resetLoopState();
        drainQueue();
    }
};

}  // namespace

// Table-driven: each case closes the same question a different way. Escape and the close box both
// report 2, the same as the second button, and Enter reports 1 because the first button is the
// default.
TEST_F(DialogsTest, AskUserAnswersWithTheButtonNumber) {
    struct Case {
        const char* name;
        void (*answer)(HWND);
        int expected;
    };
    const Case cases[] = {
        {"first button", [](HWND d) { pressButton(d, kQuestionFirstButton); }, 1},
        {"second button", [](HWND d) { pressButton(d, kQuestionSecondButton); }, 2},
        {"third button", [](HWND d) { pressButton(d, kQuestionThirdButton); }, 3},
        {"Escape", [](HWND d) { pressKeyIn(d, VK_ESCAPE); }, 2},
        {"Enter takes the default button", [](HWND d) { pressKeyIn(d, VK_RETURN); }, 1},
        {"close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string caption, message, first;
        std::vector<int> buttons;
        bool guarded = false;
        // guarded samples alertOpen while the question is up; together with the check after the
        // call, it shows the guard is set during the dialog and cleared once askUser returns.
        DialogHook hook([&](HWND dialog) {
            caption = windowText(dialog);
            message = windowText(GetDlgItem(dialog, kQuestionMessage));
            first = windowText(GetDlgItem(dialog, kQuestionFirstButton));
            buttons = visibleButtons(dialog);
            guarded = alertOpen;
            c.answer(dialog);
        });
        ASSERT_TRUE(hook.installed());
        // The message keeps its leading carriage return on screen, as the check on message below
        // confirms.
        int answer =
            askUser(nullptr, "\rSave the changes?", "Save", "Don't Save", "Cancel", 4, "Quitting");
        EXPECT_EQ(c.expected, answer);
        EXPECT_EQ("Quitting", caption);
        EXPECT_EQ("\rSave the changes?", message);
        EXPECT_EQ("Save", first);
        EXPECT_EQ(3u, buttons.size());
        EXPECT_TRUE(guarded);
        EXPECT_FALSE(alertOpen);
    }
}

// A null third button text hides that button, leaving two. An empty caption leaves the caption the
// dialog template already carries.
TEST_F(DialogsTest, AskUserHidesButtonsWithoutTextAndKeepsTheTemplateCaption) {
    std::string caption;
    std::vector<int> buttons;
    RECT placed = {};
    DialogHook hook([&](HWND dialog) {
        caption = windowText(dialog);
        buttons = visibleButtons(dialog);
        GetWindowRect(dialog, &placed);
        pressButton(dialog, kQuestionSecondButton);
    });
    EXPECT_EQ(2, askUser(nullptr, "\rRevert?", "Revert", "Cancel", nullptr, 4, ""));
    EXPECT_EQ("Quorvane", caption);
    std::vector<int> expected = {kQuestionFirstButton, kQuestionSecondButton};
    EXPECT_EQ(expected, buttons);
    // Centred on the screen.
    EXPECT_NEAR(GetSystemMetrics(SM_CXSCREEN) / 2, (placed.left + placed.right) / 2, 1);
    // Both centres come from integer halving, so they may differ by one pixel.
    EXPECT_NEAR(GetSystemMetrics(SM_CYSCREEN) / 2, (placed.top + placed.bottom) / 2, 1);
}

// With a null owner, both the question and the alert take defaultAlertOwner as their owner window.
TEST_F(DialogsTest, QuestionsWithoutOwnerGoToTheDefaultOwner) {
    EventLog log;
    RecordingWindow setup(log, "setup", qvRect(0, 0, 300, 200), nullptr, true);
    defaultAlertOwner = setup.getHwnd();
    HWND questionOwner = nullptr, alertOwner = nullptr;
    {
        // Each hook lives in its own block, so the question's hook is gone before the alert opens
        // and only the alert's hook sees the alert.
        DialogHook hook([&](HWND dialog) {
            questionOwner = GetWindow(dialog, GW_OWNER);
            pressButton(dialog, kQuestionFirstButton);
        });
        EXPECT_EQ(1, askUser(nullptr, "\rDelete?", "Delete", "Cancel", nullptr, 4, ""));
    }
    {
        DialogHook hook([&](HWND box) {
            alertOwner = GetWindow(box, GW_OWNER);
            pressButton(box, IDOK);
        });
        EXPECT_EQ(IDOK, showAlert("\rDone.", nullptr));
    }
    EXPECT_EQ(setup.getHwnd(), questionOwner);
    EXPECT_EQ(setup.getHwnd(), alertOwner);
}

// The alert carries the fixed caption "Attention !" and only an OK button, and is owned by the
// window passed in. While it is open, a second question returns -1 and a second alert returns 0.
TEST_F(DialogsTest, AlertShowsAttentionWithOkOnly) {
    EventLog log;
    RecordingWindow owner(log, "owner", qvRect(0, 0, 200, 100), nullptr, true);
    std::string caption, text;
    std::vector<int> buttons;
    HWND ownerOfBox = nullptr;
    // The start values differ from the expected -1 and 0, so the checks prove both nested calls
    // ran and returned those values.
    int questionDuringAlert = 0, alertDuringAlert = -5;
    DialogHook hook([&](HWND box) {
        caption = windowText(box);
        buttons = visibleButtons(box);
        ownerOfBox = GetWindow(box, GW_OWNER);
        // Only one alert or question is on screen at a time.
        questionDuringAlert = askUser(nullptr, "\rAnother?", "Yes", "No", nullptr, 4, "");
        alertDuringAlert = showAlert("\rAnother alert.", nullptr);
        pressButton(box, IDOK);
    });
    EXPECT_EQ(IDOK, showAlert("\rThere is not enough room to split this frame here.", &owner));
    EXPECT_EQ("Attention !", caption);
    std::vector<int> expected = {IDOK};
    EXPECT_EQ(expected, buttons);
    EXPECT_EQ(owner.getHwnd(), ownerOfBox);
    EXPECT_EQ(-1, questionDuringAlert);
    EXPECT_EQ(0, alertDuringAlert);
    EXPECT_FALSE(alertOpen);
}

// unmade is built without a window handle. showAlert then uses currentLoopWindow's handle as the
// owner instead.
TEST_F(DialogsTest, AlertOwnerFallsBackToTheLoopWindow) {
    EventLog log;
    RecordingWindow loopWindow(log, "loop", qvRect(0, 0, 200, 100), nullptr, true);
    qvWindow unmade(qvRect(0, 0, 10, 10), nullptr, "no handle", false, true, false, false);
    currentLoopWindow = &loopWindow;
    HWND ownerOfBox = nullptr;
    DialogHook hook([&](HWND box) {
        ownerOfBox = GetWindow(box, GW_OWNER);
        pressButton(box, IDOK);
    });
    EXPECT_EQ(IDOK, showAlert("\rNo handle yet.", &unmade));
    EXPECT_EQ(loopWindow.getHwnd(), ownerOfBox);
}

// For either template, the prompt lands in kPromptItem, the start text in kEditItem and the
// caption on the window. runForText returns 0 on OK and copies the edit text into the caller's
// buffer.
TEST_F(DialogsTest, InputDialogReturnsTheTypedText) {
    // The program's text prompt and the scene model's name prompt.
    for (int templateId : {kTextPromptDialogId, kSceneNamePromptDialogId}) {
        SCOPED_TRACE(templateId);
        std::string prompt, start, caption;
        bool shown = false;
        DialogHook hook([&](HWND dialog) {
            shown = true;
            prompt = windowText(GetDlgItem(dialog, kPromptItem));
            start = windowText(GetDlgItem(dialog, kEditItem));
            caption = windowText(dialog);
            SetDlgItemTextA(dialog, kEditItem, "Gold Bevel");
            pressButton(dialog, IDOK);
        });
        qvInputDialog dialog(templateId, nullptr, "Name of the style:", kPromptItem, kEditItem,
                             "Style 1", "New Style");
        // The pre-filled "unchanged" shows the buffer really is overwritten on OK.
        char out[kInputTextCapacity] = "unchanged";
        EXPECT_EQ(0, dialog.runForText(out));
        EXPECT_TRUE(shown);
        EXPECT_STREQ("Gold Bevel", out);
        EXPECT_EQ("Name of the style:", prompt);
        EXPECT_EQ("Style 1", start);
        EXPECT_EQ("New Style", caption);
    }
}

// Escape returns -1 and leaves the buffer alone even though text was typed. A template id of 0
// also yields -1 without touching the buffer.
TEST_F(DialogsTest, InputDialogCancelLeavesTheBufferAlone) {
    DialogHook hook([](HWND dialog) {
        SetDlgItemTextA(dialog, kEditItem, "typed");
        pressKeyIn(dialog, VK_ESCAPE);
    });
    qvInputDialog dialog(kTextPromptDialogId, nullptr, "Prompt", kPromptItem, kEditItem, "",
                         "Caption");
    char out[kInputTextCapacity] = "unchanged";
    EXPECT_EQ(-1, dialog.runForText(out));
    EXPECT_STREQ("unchanged", out);

    qvInputDialog none(0, nullptr, "Prompt", kPromptItem, kEditItem, "", "Caption");
    EXPECT_EQ(-1, none.runForText(out));
    EXPECT_STREQ("unchanged", out);
}

TEST_F(DialogsTest, InputDialogCutsLongTextsToItsBuffers) {
    // Texts longer than the 256-character buffers are cut, not overrun.
    const std::string longText(600, 'q');
    // With 600-character inputs, the prompt, the start text and the answer are each cut to 255
    // characters plus the terminator, which fills bytes 0 to 255.
    std::string start, prompt;
    DialogHook hook([&](HWND dialog) {
        start = windowText(GetDlgItem(dialog, kEditItem));
        prompt = windowText(GetDlgItem(dialog, kPromptItem));
        SetDlgItemTextA(dialog, kEditItem, longText.c_str());
        pressButton(dialog, IDOK);
    });
    qvInputDialog dialog(kTextPromptDialogId, nullptr, longText.c_str(), kPromptItem, kEditItem,
                         longText.c_str(), longText.c_str());
    // Eight guard bytes past the capacity are filled with '#', so any write beyond byte 255 would
    // show up at out[kInputTextCapacity].
    char out[kInputTextCapacity + 8];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(0, dialog.runForText(out));
    EXPECT_EQ(std::string(255, 'q'), std::string(out));
    EXPECT_EQ('#', out[kInputTextCapacity]);  // nothing written past 256 bytes
    EXPECT_EQ(std::string(255, 'q'), start);
    EXPECT_EQ(std::string(255, 'q'), prompt);
}

// The dialog's left edge is half the owner's client width, plus the owner's screen left, minus
// half the dialog's client width. For example, an owner at left 100 with client width 484 and a
// dialog client width 300 gives 242 + 100 − 150 = 192. The top edge follows the same rule with
// heights.
TEST_F(DialogsTest, InputDialogCentresOnItsOwner) {
    EventLog log;
    RecordingWindow owner(log, "owner", qvRect(0, 0, 500, 400), nullptr, true);
    RECT ownerWindow, ownerClient, placed = {}, client = {};
    GetWindowRect(owner.getHwnd(), &ownerWindow);
    GetClientRect(owner.getHwnd(), &ownerClient);
    DialogHook hook([&](HWND dialog) {
        GetWindowRect(dialog, &placed);
        GetClientRect(dialog, &client);
        pressButton(dialog, IDCANCEL);
    });
    qvInputDialog dialog(kTextPromptDialogId, &owner, "Prompt", kPromptItem, kEditItem, "", "C");
    char out[kInputTextCapacity];
    dialog.runForText(out);
    EXPECT_EQ(ownerClient.right / 2 + ownerWindow.left - client.right / 2, placed.left);
    EXPECT_EQ(ownerClient.bottom / 2 + ownerWindow.top - client.bottom / 2, placed.top);
}

// A ScriptedDialog runs under runModalLoop, and its step opens each kind of dialog from inside
// that loop. After the inner dialog closes, main must still be disabled and the scripted dialog
// still enabled. After the loop ends, main is enabled again.
TEST_F(DialogsTest, DialogsOpenedFromAModalDialogLeaveItModal) {
    EventLog log;
    RecordingWindow main(log, "main", qvRect(0, 0, 300, 200), nullptr, true);
    ScriptedDialog dialog(log, "dialog");
    defaultAlertOwner = main.getHwnd();
    struct Case {
        const char* name;
        void (*open)(qvWindow* main, qvWindow* dialog);
    };
    const Case cases[] = {
        {"question owned by the main window",
         [](qvWindow*, qvWindow*) { askUser(nullptr, "\rSure?", "Yes", "No", nullptr, 4, ""); }},
        {"question owned by the dialog",
         [](qvWindow*, qvWindow* d) { askUser(d, "\rSure?", "Yes", "No", nullptr, 4, ""); }},
        {"alert owned by the loop window",
         [](qvWindow*, qvWindow*) { showAlert("\rNot here.", nullptr); }},
        {"alert owned by the main window",
         [](qvWindow* m, qvWindow*) { showAlert("\rNot here.", m); }},
        {"text prompt owned by the main window",
         [](qvWindow* m, qvWindow*) {
             qvInputDialog prompt(kTextPromptDialogId, m, "Name:", kPromptItem, kEditItem, "A",
                                  "Rename");
             char out[kInputTextCapacity];
             prompt.runForText(out);
         }},
        {"text prompt owned by the dialog",
         [](qvWindow*, qvWindow* d) {
             qvInputDialog prompt(kTextPromptDialogId, d, "Name:", kPromptItem, kEditItem, "A",
                                  "Rename");
             char out[kInputTextCapacity];
             prompt.runForText(out);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool answered = false, mainEnabled = true, dialogEnabled = false;
        // The step runs when the command posted below is handled inside the modal loop.
        // requestQuit then ends runModalLoop, so each case opens exactly one inner dialog.
        dialog.step = [&] {
            DialogHook hook([&](HWND box) {
                answered = true;
                pressButton(box, IDOK);
            });
            c.open(&main, &dialog);
            // Back in the toolkit dialog's loop: it is still the one modal window.
            mainEnabled = IsWindowEnabled(main.getHwnd());
            dialogEnabled = IsWindowEnabled(dialog.getHwnd());
            requestQuit();
        };
        // Setting currentLoopWindow here is what makes the null-owner alert case end up owned by
        // main.
        currentLoopWindow = &main;
        postCommand(&dialog, 1);
        runModalLoop(&dialog);
        EXPECT_TRUE(answered);
        EXPECT_FALSE(mainEnabled);
        EXPECT_TRUE(dialogEnabled);
        EXPECT_TRUE(IsWindowEnabled(main.getHwnd()));
    }
}

// The text prompt gives an answer only for OK with something typed; the
// answer buffer may be the proposal itself, and a long answer is cut.
TEST_F(DialogsTest, PromptForTextAnswersOnlyANonEmptyConfirmedName) {
    // A 300-character name is cut to its first 255 characters in the answer.
    const std::string longName(300, 'n');
    struct Case {
        const char* name;
        std::string typed;  // empty: the proposal is left as it is
        bool clear;
        int button;
        bool answered;
        std::string answer;
    } cases[] = {
        {"proposal kept", "", false, IDOK, true, "My View"},
        {"typed", "Front Left", false, IDOK, true, "Front Left"},
        {"emptied", "", true, IDOK, false, "My View"},
        {"cancelled", "Other", false, IDCANCEL, false, "My View"},
        {"long", longName, false, IDOK, true, longName.substr(0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string prompt, proposal, caption;
        DialogHook hook([&](HWND dialog) {
            prompt = windowText(GetDlgItem(dialog, kPromptItem));
            proposal = windowText(GetDlgItem(dialog, kEditItem));
            caption = windowText(dialog);
            // The edit text is replaced only when the case types something or must clear the
            // field. Otherwise the proposal stays as shown.
            if (c.clear || !c.typed.empty()) SetDlgItemTextA(dialog, kEditItem, c.typed.c_str());
            pressButton(dialog, c.button);
        });
        // One buffer serves as both the proposal and the answer. When promptForText returns false,
        // it still holds "My View".
        char buffer[kInputTextCapacity] = "My View";
        EXPECT_EQ(c.answered,
                  promptForText(nullptr, "View Name", "Enter View Name:", -1, buffer, buffer));
        EXPECT_EQ(c.answer, std::string(buffer));
        EXPECT_EQ("Enter View Name:", prompt);
        // The proposal is read from the edit control as the dialog opens, so it is "My View" in
        // every case, even though the same buffer later receives the answer.
        EXPECT_EQ("My View", proposal);
        EXPECT_EQ("View Name", caption);
    }
}
