/*
 * Tests of how the toolkit's window procedures turn Win32 messages into handler calls, using
 * RecordingWindow to log each call. Key presses are posted with a real scan code and Ctrl state,
 * then drained through TranslateMessage so the procedures see both WM_KEYDOWN and any WM_CHAR it
 * makes. The same keys are checked in a plain window and in an MDI child inside a frame made by
 * MdiFrame. Other cases cover erasing, the system menu, wheel and mouse messages, size messages
 * during creation, activation and painting while hidden.
 */
#include "toolkit/window_procedures.h"

#include <memory>

#include "toolkit_fixture.h"
#include "win32_gtest.h"

namespace {

// Sets or clears Ctrl in this thread's keyboard state, which the procedures
// and TranslateMessage read for the message being handled.
void setControlState(bool down) {
    // The whole 256-byte state is read and written back so only the Ctrl bytes change; 0x80 is the
    // high bit Win32 reads as pressed.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    keys[VK_LCONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Posts a key press as the keyboard would, then lets the queue run.
void pressKey(HWND hwnd, UINT virtualKey) {
    UINT scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    // The lParam carries a repeat count of 1 in its low bits and the scan code from bit 16, as a
    // real key press would.
    PostMessageA(hwnd, WM_KEYDOWN, virtualKey, static_cast<LPARAM>(1 | (scan << 16)));
    drainQueue();
}

struct KeyCase {
    const char* name;
    UINT key;
    bool control;
    std::vector<int> codes;  // what onKeyDown receives, in order
};

std::vector<int> keyCodes(const EventLog& log) {
    std::vector<int> codes;
    for (const qvEvent& e : log.events) {
        // Only key-down events count; move and command events in the same log are skipped.
        if (e.kind == kEventKeyDown) codes.push_back(e.keyCode);
    }
    return codes;
}

void runKeyCases(EventLog& log, HWND target, const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty event list, and Ctrl is cleared right after the press so
        // it cannot leak into the next case.
        log.events.clear();
        setControlState(c.control);
        pressKey(target, c.key);
        setControlState(false);
        EXPECT_EQ(c.codes, keyCodes(log));
    }
}

class WindowProceduresTest : public testing::Test {
protected:
    void SetUp() override {
        resetLoopState();
        drainQueue();
    }
    void TearDown() override {
        setControlState(false);
        resetLoopState();
        drainQueue();
    }
    EventLog log;
};

LRESULT CALLBACK frameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // MDI frame messages go to DefFrameProcA with the client handle the toolkit has recorded, so
    // the frame must be registered through setFrameWindows before it handles them.
    return DefFrameProcA(hwnd, mdiClientHandle(), message, wParam, lParam);
}

// A frame window with an MDI client, recorded for the toolkit.
struct MdiFrame {
    HWND frame = nullptr;
    HWND client = nullptr;
    MdiFrame() {
        WNDCLASSA c = {};
        c.lpfnWndProc = frameProc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "TestFrame";
        RegisterClassA(&c);
        frame = CreateWindowExA(0, "TestFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                600, 400, nullptr, nullptr, c.hInstance, nullptr);
        // No window menu, and MDI children get ids from 1000.
        CLIENTCREATESTRUCT ccs = {nullptr, 1000};
        client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 580, 360,
                                 frame, nullptr, c.hInstance, &ccs);
        // The toolkit's MDI windows are created inside this client; the destructor clears the
        // record before destroying the frame, which takes the client with it.
        setFrameWindows(frame, client, nullptr);
    }
    ~MdiFrame() {
        setFrameWindows(nullptr, nullptr, nullptr);
        DestroyWindow(frame);
    }
};

}  // namespace

TEST_F(WindowProceduresTest, KeysInAPlainWindow) {
    RecordingWindow window(log, "plain", qvRect(0, 0, 200, 100), nullptr, true);
    // In these cases a key-only code is 1000 plus the virtual key (VK_TAB 9 gives 1009), while
    // characters arrive as their ASCII value, Ctrl+C as lower-case c, 99.
    runKeyCases(log, window.getHwnd(),
                {
                    {"Tab: the key, then the character", VK_TAB, false, {1009, 9}},
                    {"Delete: the key only", VK_DELETE, false, {1046}},
                    {"Left arrow", VK_LEFT, false, {1037}},
                    {"Down arrow: the last of the navigation block", VK_DOWN, false, {1040}},
                    {"Page Up", VK_PRIOR, false, {1033}},
                    {"digit: the character only", '5', false, {53}},
                    {"Ctrl+digit: the key only", '5', true, {1053}},
                    {"Ctrl+C: the lower-case letter", 'C', true, {99}},
                    {"letter", 'A', false, {97}},
                    {"Enter", VK_RETURN, false, {13}},
                    {"Escape", VK_ESCAPE, false, {27}},
                });
}

TEST_F(WindowProceduresTest, KeysInAnMdiWindowTypeNoExtraLetter) {
    MdiFrame frame;
    RecordingWindow window(log, "mdi", qvRect(0, 0, 200, 100), nullptr, false, true);
    ASSERT_NE(nullptr, window.getHwnd());
    runKeyCases(log, window.getHwnd(),
                {
                    {"Tab: the key, then the Tab character", VK_TAB, false, {1009, 9}},
                    {"digit: the key, then the character", '5', false, {1053, 53}},
                    {"Ctrl+C", 'C', true, {99}},
                    {"Ctrl+I", 'I', true, {105}},
                    {"Delete", VK_DELETE, false, {1046}},
                    {"Down arrow", VK_DOWN, false, {1040}},
                });
    // Keys reach the window only while the frame window is shown.
    ShowWindow(frame.frame, SW_HIDE);
    log.events.clear();
    pressKey(window.getHwnd(), VK_TAB);
    EXPECT_TRUE(keyCodes(log).empty());
}

TEST_F(WindowProceduresTest, DispatchRules) {
    RecordingWindow window(log, "w", qvRect(0, 0, 200, 100), nullptr, true);
    HWND h = window.getHwnd();
    drainQueue();

    log.lines.clear();
    EXPECT_EQ(1, SendMessageA(h, WM_ERASEBKGND, 0, 0));  // answered, nothing erased
    // Alt+Space is answered without a handler, so no system menu opens.
    EXPECT_EQ(1, SendMessageA(h, WM_SYSCOMMAND, SC_KEYMENU, ' '));
    EXPECT_TRUE(log.lines.empty());

    // Wheel steps of 120 map to dy with the sign flipped: -120 logs 1 and 240 logs -2.
    SendMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    SendMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
    SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(12, 34));
    // The double click is logged at 12,34, the last move's position, not the 90,90 carried by the
    // message; a mouse leave then logs a move to -100,-100.
    SendMessageA(h, WM_LBUTTONDBLCLK, 0, MAKELPARAM(90, 90));
    SendMessageA(h, WM_MOUSELEAVE, 0, 0);
    std::vector<std::string> expected = {"w wheel 0,1", "w wheel 0,-2", "w move 12,34",
                                         "w double 12,34", "w move -100,-100"};
    EXPECT_EQ(expected, log.lines);
}

TEST_F(WindowProceduresTest, SizeMessagesWaitForCreation) {
    // The handle is made inside create(); WM_SIZE sent during CreateWindowExA
    // (before created is set) does not reach onSize.
    RecordingWindow window(log, "w", qvRect(0, 0, 200, 100), nullptr, true);
    bool sizedDuringCreation = false;
    for (const std::string& line : log.lines) sizedDuringCreation |= line == "w size";
    EXPECT_FALSE(sizedDuringCreation);
    log.lines.clear();
    // Only the size changes here, and exactly one size line is logged once the window is created.
    SetWindowPos(window.getHwnd(), nullptr, 0, 0, 300, 150, SWP_NOZORDER | SWP_NOMOVE);
    std::vector<std::string> expected = {"w size"};
    EXPECT_EQ(expected, log.lines);
}

TEST_F(WindowProceduresTest, ActivationIsRecorded) {
    RecordingWindow first(log, "first", qvRect(0, 0, 200, 100), nullptr, true);
    RecordingWindow second(log, "second", qvRect(0, 0, 200, 100), nullptr, true);
    SetActiveWindow(first.getHwnd());
    // activeWindow maps the activated handle back to its toolkit window.
    EXPECT_EQ(&first, activeWindow());
    SetActiveWindow(second.getHwnd());
    EXPECT_EQ(&second, activeWindow());
}

TEST_F(WindowProceduresTest, HiddenWindowIsNotDrawn) {
    RecordingWindow window(log, "w", qvRect(0, 0, 200, 100), nullptr, true);
    window.hide();
    drainQueue();
    log.lines.clear();
    // WM_PAINT sent directly to a hidden window reaches no onDraw.
    SendMessageA(window.getHwnd(), WM_PAINT, 0, 0);
    EXPECT_TRUE(log.lines.empty());
}
