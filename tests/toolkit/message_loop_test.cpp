/*
 * Drives the toolkit's message loops against the real Win32 queue: nested runModalLoop calls and
 * how they unwind, runMessageLoop returning the quit code, pumpUntilCommand stopping at commands,
 * and idlePass running idle hooks and redraws. The loops keep global state that the tests read
 * directly (modalDepth, currentLoopWindow, endLoopFlag and modalWindowStack). Each test therefore
 * resets that state and drains the queue before and after it runs. Work inside a running loop
 * comes from a command posted to a ScriptedDialog, which then runs its step lambda while the loop
 * is live.
 */
#include "toolkit/message_loop.h"

#include <memory>

#include "toolkit_fixture.h"
#include "win32_gtest.h"

namespace {

class MessageLoopTest : public testing::Test {
protected:
    // Clears the loop globals and empties the queue, including any WM_QUIT an earlier test left
    // behind, so hasQuitMessage sees only this test's messages.
    void SetUp() override {
        resetLoopState();
        drainQueue();
    }
    void TearDown() override {
        resetLoopState();
        drainQueue();
    }
    EventLog log;
};

// Removes the quit message as it checks, so a second call returns false unless another quit is
// posted. Filtering on WM_QUIT leaves every other queued message in place.
bool hasQuitMessage() {
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

}  // namespace

TEST_F(MessageLoopTest, NestedModalLoopsDisableOtherWindowsAndEndInnermostFirst) {
    RecordingWindow main(log, "main", qvRect(0, 0, 300, 200), nullptr, true);
    ScriptedDialog outer(log, "outer");
    std::unique_ptr<ScriptedDialog> innerDialog;
    bool innerRan = false, outerRan = false;

    // Reads the dialog through innerDialog when the lambda runs, because the dialog only exists
    // after outer.step has created it.
    auto innerStep = [&] {
        ScriptedDialog& inner = *innerDialog;
        innerRan = true;
        EXPECT_EQ(2, modalDepth);
        EXPECT_EQ(&inner, currentLoopWindow);
        EXPECT_FALSE(IsWindowEnabled(main.getHwnd()));
        EXPECT_FALSE(IsWindowEnabled(outer.getHwnd()));
        EXPECT_TRUE(IsWindowEnabled(inner.getHwnd()));
        requestQuit();  // ends only the inner loop
    };
    outer.step = [&] {
        outerRan = true;
        EXPECT_EQ(1, modalDepth);
        EXPECT_FALSE(IsWindowEnabled(main.getHwnd()));
        EXPECT_TRUE(IsWindowEnabled(outer.getHwnd()));
        // Dialogs are made when they are needed, inside the outer loop.
        innerDialog = std::make_unique<ScriptedDialog>(log, "inner");
        ScriptedDialog& inner = *innerDialog;
        inner.step = innerStep;
        // The command has to be queued before runModalLoop, since that call does not return until
        // the inner loop ends. The queued command is what makes the inner loop run innerStep.
        postCommand(&inner, 2);
        runModalLoop(&inner);
        // Back in the outer loop: every window but the outer dialog disabled.
        EXPECT_EQ(1, modalDepth);
        EXPECT_FALSE(endLoopFlag);
        EXPECT_EQ(&outer, currentLoopWindow);
        EXPECT_FALSE(IsWindowEnabled(main.getHwnd()));
        // The inner dialog still exists after its loop has ended, and it is disabled along with
        // the other windows that are not the current modal window.
        EXPECT_FALSE(IsWindowEnabled(inner.getHwnd()));
        EXPECT_TRUE(IsWindowEnabled(outer.getHwnd()));
        requestQuit();
    };

    // Sets main as the window the outer modal loop hands control back to; the check after the loop
    // expects it to be restored.
    currentLoopWindow = &main;
    postCommand(&outer, 1);
    runModalLoop(&outer);

    EXPECT_TRUE(outerRan);
    EXPECT_TRUE(innerRan);
    EXPECT_EQ(0, modalDepth);
    EXPECT_FALSE(endLoopFlag);
    EXPECT_EQ(0, modalWindowStack.count);
    EXPECT_EQ(&main, currentLoopWindow);
    EXPECT_TRUE(IsWindowEnabled(main.getHwnd()));
    EXPECT_TRUE(IsWindowEnabled(outer.getHwnd()));
    // Once both loops have ended, every window is enabled again, the inner dialog included.
    EXPECT_TRUE(IsWindowEnabled(innerDialog->getHwnd()));
    // requestQuit inside a modal loop ended only that loop and left no WM_QUIT in the queue.
    EXPECT_FALSE(hasQuitMessage());

    // With no modal loop open, requestQuit asks the main loop to end.
    requestQuit();
    EXPECT_TRUE(hasQuitMessage());
}

TEST_F(MessageLoopTest, ModalLoopEndsOnQuitMessageAndDropsPendingMouseMessages) {
    RecordingWindow main(log, "main", qvRect(0, 0, 300, 200), nullptr, true);
    ScriptedDialog dialog(log, "dialog");
    // The mouse move is queued ahead of the quit, yet the log check below expects it never to
    // reach the dialog.
    PostMessageA(dialog.getHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    PostQuitMessage(0);
    EXPECT_EQ(0u, runModalLoop(&dialog));
    EXPECT_EQ(0, modalDepth);
    EXPECT_TRUE(IsWindowEnabled(main.getHwnd()));
    for (const std::string& line : log.lines) EXPECT_NE("dialog move 5,5", line);
    // The quit is still there for the main loop.
    EXPECT_TRUE(hasQuitMessage());
}

TEST_F(MessageLoopTest, QuitPostedInsideAModalLoopEndsTheMainLoop) {
    RecordingWindow main(log, "main", qvRect(0, 0, 300, 200), nullptr, true);
    ScriptedDialog opener(log, "opener");
    ScriptedDialog dialog(log, "dialog");
    ScriptedDialog inner(log, "inner");
    WPARAM dialogResult = 0, innerResult = 0;
    // Two modal loops deep, the quit ends both and then the main loop.
    opener.step = [&] {
        postCommand(&dialog, 1);
        dialogResult = runModalLoop(&dialog);
    };
    dialog.step = [&] {
        postCommand(&inner, 2);
        innerResult = runModalLoop(&inner);
    };
    inner.step = [] { PostQuitMessage(5); };
    postCommand(&opener, 3);
    // PostQuitMessage(5) in the innermost step makes each runModalLoop return 5 and unwind, then
    // runMessageLoop returns 5. The main loop takes the quit, so none is left queued.
    EXPECT_EQ(5u, runMessageLoop(&main));
    EXPECT_EQ(5u, innerResult);
    EXPECT_EQ(5u, dialogResult);
    EXPECT_EQ(0, modalDepth);
    EXPECT_EQ(0, modalWindowStack.count);
    EXPECT_TRUE(IsWindowEnabled(main.getHwnd()));
    EXPECT_FALSE(hasQuitMessage());
}

TEST_F(MessageLoopTest, PumpLeavesAQuitForTheProgramsLoop) {
    RecordingWindow window(log, "window", qvRect(0, 0, 100, 100), nullptr, true);
    drainQueue();
    PostQuitMessage(9);
    // No command is queued, so the pump returns on the quit. It leaves WM_QUIT, with its code 9,
    // in the queue for the program's loop.
    pumpUntilCommand(&window);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(9u, msg.wParam);
}

TEST_F(MessageLoopTest, MainLoopReturnsTheQuitCodeAndRunsIdlePasses) {
    RecordingWindow main(log, "main", qvRect(0, 0, 300, 200), nullptr, true);
    ScriptedDialog worker(log, "worker");
    worker.step = [] { PostQuitMessage(7); };
    postCommand(&worker, 1);
    // Marked before the loop so the idle pass that runs while the queue is empty has something to
    // redraw.
    main.markForRedraw();
    EXPECT_EQ(7u, runMessageLoop(&main));
    // When runMessageLoop returns, it leaves no loop window set.
    EXPECT_EQ(nullptr, currentLoopWindow);
    // The idle pass redrew the marked loop window.
    EXPECT_FALSE(main.getNeedsRedraw());
}

TEST_F(MessageLoopTest, IdlePassRunsIdleDownTheFocusedTreeAndRedrawsListedWindows) {
    RecordingWindow top(log, "top", qvRect(0, 0, 300, 200), nullptr, true);
    RecordingWindow panel(log, "panel", qvRect(0, 0, 200, 100), &top, false);
    RecordingWindow control(log, "control", qvRect(0, 0, 50, 20), &panel, false);
    RecordingWindow document(log, "document", qvRect(0, 0, 100, 100), nullptr, true);
    drainQueue();
    // Drawing both trees now leaves the marks set below as the only pending redraws.
    top.redrawTree(true);
    document.redrawTree(true);
    SetFocus(panel.getHwnd());
    ASSERT_EQ(&panel, focusedWindow());

    // document is not in top's tree, so only this list gets it drawn.
    idleRedrawWindows.append(&document);
    currentLoopWindow = &top;
    control.markForRedraw();
    document.markForRedraw();
    log.lines.clear();
    idlePass();
    EXPECT_EQ(1, panel.idleCount);
    EXPECT_EQ(1, control.idleCount);
    EXPECT_EQ(0, top.idleCount);  // only the focused window and its descendants
    // control is drawn through the walk of top's tree and document through idleRedrawWindows. top
    // and panel were not marked, so neither draws.
    std::vector<std::string> expected = {"control draw", "document draw"};
    EXPECT_EQ(expected, log.lines);
}

TEST_F(MessageLoopTest, IdlePassRedrawsOnlyWhatWasMarkedSinceTheLastOne) {
    RecordingWindow top(log, "top", qvRect(0, 0, 300, 200), nullptr, true);
    RecordingWindow control(log, "control", qvRect(0, 0, 50, 20), &top, false);
    RecordingWindow elsewhere(log, "elsewhere", qvRect(0, 0, 100, 100), nullptr, true);
    RecordingWindow moved(log, "moved", qvRect(0, 0, 40, 20), &elsewhere, false);
    drainQueue();
    currentLoopWindow = &top;
    // This first pass draws whatever was pending for the new loop window. Clearing the log after
    // it leaves later passes to show only new marks.
    idlePass();
    log.lines.clear();

    idlePass();
    EXPECT_TRUE(log.lines.empty());
    control.markForRedraw();
    idlePass();
    // A second pass after a single mark draws nothing more, since the first pass used up the mark.
    idlePass();
    std::vector<std::string> expected = {"control draw"};
    EXPECT_EQ(expected, log.lines);

    // A window marked outside the walked tree is drawn once it joins it.
    log.lines.clear();
    moved.markForRedraw();
    // moved belongs to elsewhere's tree, not top's, so this pass leaves its mark pending.
    idlePass();
    EXPECT_TRUE(log.lines.empty());
    moved.setParent(&top);
    idlePass();
    expected = {"moved draw"};
    EXPECT_EQ(expected, log.lines);

    // A new loop window is walked even with no new mark.
    log.lines.clear();
    elsewhere.markForRedraw();
    idlePass();
    currentLoopWindow = &elsewhere;
    idlePass();
    expected = {"elsewhere draw"};
    EXPECT_EQ(expected, log.lines);
}

TEST_F(MessageLoopTest, PumpStopsAtCommandsAndSwallowsThem) {
    RecordingWindow window(log, "window", qvRect(0, 0, 100, 100), nullptr, true);
    RecordingWindow other(log, "other", qvRect(0, 0, 100, 100), nullptr, true);
    drainQueue();
    log.lines.clear();
    postCommand(&window, 1);
    PostMessageA(window.getHwnd(), WM_COMMAND, MAKEWPARAM(2, 0), 0);
    postCommand(&window, 3);
    // Returns after the first command for the window and leaves the commands behind it queued for
    // the next call.
    pumpUntilCommand(&window);
    std::vector<std::string> expected = {"window command 1 0"};
    EXPECT_EQ(expected, log.lines);
    // The command that stopped the pump is gone; the rest still waits.
    pumpUntilCommand(&window);
    expected.push_back("window command 3 0");
    EXPECT_EQ(expected, log.lines);

    // A mouse message for another window stops it too; one for the window does not.
    log.lines.clear();
    PostMessageA(window.getHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 2));
    PostMessageA(other.getHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
    postCommand(&window, 5);
    // The pump dispatches the window's own mouse move and stops at the one for other, so command 5
    // is never logged. The drainQueue call below clears what is left.
    pumpUntilCommand(&window);
    expected = {"window move 1,2"};
    EXPECT_EQ(expected, log.lines);
    drainQueue();
}

TEST_F(MessageLoopTest, FrameWindowsAreRecorded) {
    HWND frame = reinterpret_cast<HWND>(0x1234);
    HWND client = reinterpret_cast<HWND>(0x5678);
    // These handles are only stored and read back, never used as windows.
    setFrameWindows(frame, client, nullptr);
    EXPECT_EQ(frame, frameWindowHandle());
    EXPECT_EQ(client, mdiClientHandle());
}

TEST_F(MessageLoopTest, MainLoopRepeatsMouseMovesForAWindowThatWantsThem) {
    // The top window of a focused window that wants idle mouse moves gets
    // one on every empty turn of the main loop.
    class QuitOnMove : public RecordingWindow {
    public:
        using RecordingWindow::RecordingWindow;
        bool onMouseMove(qvEvent& e) override {
            RecordingWindow::onMouseMove(e);
            // Quitting on the third move ends runMessageLoop, so the count below proves the loop
            // kept producing moves on its empty turns.
            if (++moves == 3) PostQuitMessage(0);
            return false;
        }
        int moves = 0;
    };
    QuitOnMove top(log, "top", qvRect(0, 0, 300, 200), nullptr, true);
    RecordingWindow swatch(log, "swatch", qvRect(0, 0, 50, 50), &top, false);
    drainQueue();
    // The flag is set on swatch, but the moves go to top, the top window of the focused swatch.
    swatch.wantsIdleMouseMoves = true;
    SetFocus(swatch.getHwnd());
    ASSERT_EQ(&swatch, focusedWindow());
    runMessageLoop(&top);
    EXPECT_EQ(3, top.moves);
}
