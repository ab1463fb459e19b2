/*
 * Tests how qvEvent turns a raw window message into a kind, a position, a value and a source id.
 * The fixture gives each test a toolkit window with id 42, a toolkit child with id 55 that scroll
 * and menu messages name as their source, and a native STATIC child with no toolkit window behind
 * it. Events read and write the shared lastMousePosition, the menuSelectionReader hook and the
 * thread's keyboard state. Each test therefore sets what it relies on first and puts back what it
 * changed.
 */
#include "toolkit/event.h"

#include <memory>

#include "toolkit/key_state.h"
#include "toolkit_fixture.h"
#include "win32_gtest.h"

namespace {

class EventTest : public testing::Test {
protected:
    void SetUp() override {
        // Starts each test from fresh loop state, so what an earlier test left behind cannot
        // change what events read here.
        resetLoopState();
        target =
            std::make_unique<RecordingWindow>(log, "target", qvRect(0, 0, 200, 100), nullptr, true);
        target->setWindowId(42);
        scrollBar = std::make_unique<RecordingWindow>(log, "scroll", qvRect(0, 0, 20, 80),
                                                      target.get(), false);
        scrollBar->setWindowId(55);
        // This child is a plain Win32 window the toolkit did not make. Messages naming it come out
        // differently: a scroll from it has kind 0 and source 42, and a menu command from it gets
        // kNoEventValue.
        foreign = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, target->getHwnd(),
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, target->getHwnd());
        ASSERT_NE(nullptr, foreign);
    }
    // Undoes the fixture in reverse: the reader lambda a test may install is cleared, then the
    // children go before their parent. Drained messages from the destruction cannot reach the next
    // test.
    void TearDown() override {
        menuSelectionReader = nullptr;
        // Destroyed while its handle is still valid; destroying the target first would take this
        // child with it and leave a stale handle.
        DestroyWindow(foreign);
        scrollBar.reset();
        target.reset();
        drainQueue();
    }

    EventLog log;
    std::unique_ptr<RecordingWindow> target;
    std::unique_ptr<RecordingWindow> scrollBar;
    HWND foreign = nullptr;
};

}  // namespace

TEST_F(EventTest, EachMessageKindCarriesItsFields) {
    auto hwndParam = [](HWND h) { return reinterpret_cast<LPARAM>(h); };
    const LPARAM scroll = hwndParam(scrollBar->getHwnd());
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        int kind;
        qvPoint position;
        int value;
        int sourceId;
    };
    // Before each case the last mouse position is (7, 9).
    const Case cases[] = {
        {"left up", WM_LBUTTONUP, 0, MAKELPARAM(3, 4), 1, {3, 4}, -10000, 42},
        {"left down, negative x", WM_LBUTTONDOWN, 0, MAKELPARAM(-2, 5), 2, {-2, 5}, -10000, 42},
        {"move", WM_MOUSEMOVE, 0, MAKELPARAM(30, 40), 3, {30, 40}, -10000, 42},
        {"leave", WM_MOUSELEAVE, 0, 0, 4, {7, 9}, -10000, 42},
        {"double click takes the last position",
         WM_LBUTTONDBLCLK,
         0,
         MAKELPARAM(100, 90),
         5,
         {7, 9},
         -10000,
         42},
        {"menu command", WM_COMMAND, MAKEWPARAM(1234, 0), 0, 6, {7, 9}, 0, 1234},
        {"menu control without reader",
         WM_COMMAND,
         MAKEWPARAM(77, 1),
         scroll,
         6,
         {7, 9},
         -10000,
         77},
        {"notification code 2 has no value", WM_COMMAND, MAKEWPARAM(5, 2), 0, 6, {7, 9}, -10000, 5},
        {"notification code 3", WM_COMMAND, MAKEWPARAM(5, 3), 0, 0, {7, 9}, -10000, 5},
        {"notification code 7", WM_COMMAND, MAKEWPARAM(5, 7), 0, 0, {7, 9}, -10000, 5},
        {"notification code 8", WM_COMMAND, MAKEWPARAM(5, 8), 0, 0, {7, 9}, -10000, 5},
        {"notification code 9", WM_COMMAND, MAKEWPARAM(5, 9), 0, 0, {7, 9}, -10000, 5},
        {"edit notification",
         WM_COMMAND,
         MAKEWPARAM(5, 0x300),
         hwndParam(foreign),
         6,
         {7, 9},
         -10000,
         5},
        {"value packed in lParam", WM_COMMAND, MAKEWPARAM(6, 0), 0x08000123, 6, {7, 9}, 0x123, 6},
        {"command value message",
         kCommandValueMessage,
         MAKEWPARAM(321, 9),
         5555,
         6,
         {7, 9},
         5555,
         321},
        {"paint", WM_PAINT, 0, 0, 7, {7, 9}, -10000, 42},
        {"erase", WM_ERASEBKGND, 0, 0, 8, {7, 9}, -10000, 42},
        {"destroy", WM_DESTROY, 0, 0, 9, {7, 9}, -10000, 42},
        {"size", WM_SIZE, 0, MAKELPARAM(50, 60), 10, {7, 9}, -10000, 42},
        {"key down", WM_KEYDOWN, VK_LEFT, 0, 11, {7, 9}, -10000, 42},
        {"system key down", WM_SYSKEYDOWN, 'A', 0, 11, {7, 9}, -10000, 42},
        {"key up", WM_KEYUP, VK_LEFT, 0, 12, {7, 9}, -10000, 42},
        {"system key up is other", WM_SYSKEYUP, 'A', 0, 21, {7, 9}, -10000, 42},
        {"create", WM_CREATE, 0, 0, 13, {7, 9}, -10000, 42},
        {"line down", WM_VSCROLL, SB_LINEDOWN, scroll, 14, {7, 9}, -10000, 55},
        {"line up", WM_VSCROLL, SB_LINEUP, scroll, 15, {7, 9}, -10000, 55},
        {"page down", WM_HSCROLL, SB_PAGEDOWN, scroll, 16, {7, 9}, -10000, 55},
        {"page up", WM_HSCROLL, SB_PAGEUP, scroll, 17, {7, 9}, -10000, 55},
        {"thumb position",
         WM_VSCROLL,
         MAKEWPARAM(SB_THUMBPOSITION, 40000),
         scroll,
         18,
         {7, 9},
         40000,
         55},
        {"thumb track stays other",
         WM_VSCROLL,
         MAKEWPARAM(SB_THUMBTRACK, 3),
         scroll,
         21,
         {7, 9},
         -10000,
         55},
        {"scroll from a foreign window",
         WM_VSCROLL,
         SB_LINEDOWN,
         hwndParam(foreign),
         0,
         {7, 9},
         -10000,
         42},
        {"wheel takes the last position",
         WM_MOUSEWHEEL,
         MAKEWPARAM(0, 120),
         MAKELPARAM(500, 500),
         19,
         {7, 9},
         -10000,
         42},
        {"focus lost", WM_KILLFOCUS, 0, 0, 20, {7, 9}, -10000, 42},
        {"character", WM_CHAR, 'a', 0, 21, {7, 9}, -10000, 42},
        {"right button", WM_RBUTTONDOWN, 0, MAKELPARAM(1, 1), 21, {7, 9}, -10000, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mouse-button and move cases overwrite the shared position, so it is reset before each
        // case. Leave, double click, wheel and every non-mouse case must then report (7, 9), e.g.
        // the double click with lParam (100, 90).
        lastMousePosition.x = 7;
        lastMousePosition.y = 9;
        qvEvent e(target.get(), c.message, c.wParam, c.lParam);
        EXPECT_EQ(c.kind, e.getKind());
        EXPECT_EQ(c.position, e.position);
        // A WM_COMMAND value can come from lParam's low 27 bits: 0x08000123 & 0x07FFFFFF gives
        // 0x123. The native button test below checks the same mask.
        EXPECT_EQ(c.value, e.value);
        EXPECT_EQ(c.sourceId, e.sourceId);
        EXPECT_EQ(target.get(), e.window);
        EXPECT_EQ(c.message, e.message);
        EXPECT_EQ(c.wParam, e.wParam);
        EXPECT_EQ(c.lParam, e.lParam);
        // Key code is checked only for these three messages. WM_SYSKEYUP falls into kind 21 with
        // the other unhandled messages, so its key code is not checked.
        if (c.message == WM_KEYDOWN || c.message == WM_KEYUP || c.message == WM_SYSKEYDOWN) {
            EXPECT_EQ(static_cast<int>(c.wParam), e.keyCode);
        }
    }
}

TEST_F(EventTest, MouseEventsRecordTheLastPosition) {
    // A move in another window still updates the one shared position, which the next events of any
    // window then use.
    qvEvent move(scrollBar.get(), WM_MOUSEMOVE, 0, MAKELPARAM(11, 12));
    EXPECT_EQ(11, lastMousePosition.x);
    EXPECT_EQ(12, lastMousePosition.y);
    // A key event of another window carries the other window's last position.
    qvEvent key(target.get(), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(qvPoint(11, 12), key.position);
    qvEvent release(target.get(), WM_LBUTTONUP, 0, MAKELPARAM(-3, 2));
    EXPECT_EQ(-3, lastMousePosition.x);
    // The wheel's lParam (90, 90) is ignored; the event takes the position left by the previous
    // button release.
    qvEvent wheel(target.get(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(90, 90));
    EXPECT_EQ(qvPoint(-3, 2), wheel.position);
}

TEST_F(EventTest, WheelWithoutWindowIsLeftToDefault) {
    // With no window, the wheel gets kEventUnhandled and source 0, unlike the wheel case above
    // that had a window and got source 42.
    qvEvent e(nullptr, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(kEventUnhandled, e.kind);
    EXPECT_EQ(0, e.sourceId);
}

TEST_F(EventTest, MenuControlCommandReadsTheSelectedItem) {
    // The reader gets the toolkit window named by lParam, not the command id: the scroll child's
    // id 55 plus 1000 gives 1055, while wParam carries 77.
    menuSelectionReader = [](qvWindow* control) { return control->getCommandId() + 1000; };
    qvEvent e(target.get(), WM_COMMAND, MAKEWPARAM(77, 1),
              reinterpret_cast<LPARAM>(scrollBar->getHwnd()));
    EXPECT_EQ(kEventCommand, e.kind);
    EXPECT_EQ(1055, e.value);
    // The foreign window has no toolkit window, so the reader is not consulted and the value stays
    // kNoEventValue.
    qvEvent foreignMenu(target.get(), WM_COMMAND, MAKEWPARAM(77, 1),
                        reinterpret_cast<LPARAM>(foreign));
    EXPECT_EQ(kNoEventValue, foreignMenu.value);
}

TEST_F(EventTest, NativeButtonClickReturnsFocusToTheTopWindow) {
    HWND button =
        CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, target->getHwnd(),
                        reinterpret_cast<HMENU>(9), GetModuleHandleA(nullptr), nullptr);
    SetFocus(button);
    ASSERT_EQ(button, GetFocus());
    // The event is built for the scroll child, yet focus goes to the target, the top window above
    // the button.
    qvEvent e(scrollBar.get(), WM_COMMAND, MAKEWPARAM(9, BN_CLICKED),
              reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(kEventCommand, e.kind);
    EXPECT_EQ(9, e.sourceId);
    // Same 27-bit mask as the packed-value case: the value is the low bits of the button's handle.
    EXPECT_EQ(static_cast<int>(reinterpret_cast<LPARAM>(button) & 0x07FFFFFF), e.value);
    EXPECT_EQ(target->getHwnd(), GetFocus());
    DestroyWindow(button);
}

TEST_F(EventTest, DefaultAndCopiedEvents) {
    qvEvent empty;
    EXPECT_EQ(kEventOther, empty.getKind());
    EXPECT_EQ(nullptr, empty.window);
    EXPECT_EQ(qvPoint(0, 0), empty.position);
    EXPECT_EQ(0, empty.sourceId);
    EXPECT_EQ(0u, empty.message);
    // A result set on the event survives the copy constructor.
    empty.setResult(17);
    qvEvent copy(empty);
    EXPECT_EQ(17, copy.getResult());

    // sendCommand: a command event straight to handleEvent; kind 21 becomes 6.
    EXPECT_FALSE(target->sendCommand(12, 3, kEventOther));
    // handleEvent saw exactly one event; it has message 0 because no Windows message lies behind
    // it.
    ASSERT_EQ(1u, log.events.size());
    EXPECT_EQ(kEventCommand, log.events[0].kind);
    EXPECT_EQ(12, log.events[0].sourceId);
    EXPECT_EQ(3, log.events[0].value);
    EXPECT_EQ(0u, log.events[0].message);
}

TEST_F(EventTest, ModifierKeysAreThoseOfTheMessageBeingHandled) {
    // The thread's key state is what the input messages left; an event built
    // now reads it, as the window procedures do for Ctrl.
    struct Case {
        const char* name;
        int key;
        uint8_t shift, control, alt;
    };
    const Case cases[] = {
        {"none", 0, 0, 0, 0},
        {"Shift", VK_SHIFT, 1, 0, 0},
        {"Ctrl", VK_CONTROL, 0, 1, 0},
        {"Alt", VK_MENU, 0, 0, 1},
    };
    // The whole 256-byte key state is saved and put back at the end, so no later test sees a
    // modifier held down.
    BYTE saved[256];
    GetKeyboardState(saved);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BYTE keys[256] = {};
        // 0x80 is the high bit by which GetKeyboardState marks a key as down.
        if (c.key) keys[c.key] = 0x80;
        SetKeyboardState(keys);
        qvEvent e(target.get(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
        EXPECT_EQ(c.shift, e.shiftDown);
        EXPECT_EQ(c.control, e.controlDown);
        EXPECT_EQ(c.alt, e.altDown);
        // The free function reads the same thread key state and must agree with the event's flags,
        // as bools rather than 0/1.
        ModifierKeys read = modifiersOfMessage();
        EXPECT_EQ(c.shift != 0, read.shift);
        EXPECT_EQ(c.control != 0, read.control);
        EXPECT_EQ(c.alt != 0, read.alt);
    }
    SetKeyboardState(saved);
}
