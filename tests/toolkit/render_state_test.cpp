// The render in progress: what it refuses, and a close that waits for it.
#include "toolkit/render_state.h"

#include "controls_fixture.h"
#include "scene/model/scene_utilities.h"

namespace {

// Fills in only the window, the message and wParam, leaving every other field zero, so
// isRefusedDuringRender is judged on those three alone.
MSG messageTo(HWND hwnd, UINT message, WPARAM wParam) {
    MSG msg = {};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    return msg;
}

}  // namespace

// Each case is checked twice: once with no render running, where nothing is refused, then inside a
// RenderInProgressScope. There, presses and typed keys are refused unless they go to a window
// registered by allowDuringRender. Escape, Control, key releases, mouse moves, the wheel, paints
// and non-client presses still pass.
TEST_F(ControlsTest, ARenderRefusesPressesAndKeysButLetsAllowedWindowsAndEscapeThrough) {
    qvWindow allowed(qvRect(10, 10, 60, 40), top.get(), "", true, false, false, false);
    allowed.create();
    HWND other = topHwnd(), button = allowed.getHwnd();
    struct Case {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        bool refused;
    } cases[] = {
        {other, WM_LBUTTONDOWN, 0, true},      {other, WM_RBUTTONDOWN, 0, true},
        {other, WM_LBUTTONDBLCLK, 0, true},    {other, WM_LBUTTONUP, 0, true},
        {button, WM_LBUTTONDOWN, 0, false},    {button, WM_LBUTTONUP, 0, false},
        {other, WM_MOUSEMOVE, 0, false},       {other, WM_MOUSEWHEEL, 0, false},
        {other, WM_PAINT, 0, false},           {other, WM_NCLBUTTONDOWN, 0, false},
        {other, WM_KEYDOWN, 'A', true},        {other, WM_CHAR, 'a', true},
        {other, WM_KEYDOWN, VK_ESCAPE, false}, {other, WM_KEYDOWN, VK_CONTROL, false},
        {other, WM_KEYUP, 'A', false},
    };
    allowDuringRender(&allowed);
    for (const Case& c : cases)
        EXPECT_FALSE(isRefusedDuringRender(messageTo(c.hwnd, c.message, c.wParam)));
    {
        RenderInProgressScope rendering;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(c.wParam));
            EXPECT_EQ(c.refused, isRefusedDuringRender(messageTo(c.hwnd, c.message, c.wParam)));
        }
    }
    // The allowed window is destroyed when the test returns, so it is taken off the list first.
    forgetAllowedDuringRender(&allowed);
}

// A window that counts the closes it is asked for.
class CloseCounter : public qvWindow {
public:
    CloseCounter()
        : qvWindow(qvRect(0, 0, 100, 60), nullptr, "Close me", false, true, false, false) {
        create();
    }
    // Counts WM_CLOSE and does not hand it to the base class, so the window stays open. Every
    // other message goes to the base unchanged.
    bool onOtherMessage(qvEvent& event) override {
        if (event.message != WM_CLOSE) return qvWindow::onOtherMessage(event);
        ++closes;
        return false;
    }
    int closes = 0;
};

TEST_F(ControlsTest, ACloseDuringARenderCancelsItAndComesOnceItHasEnded) {
    CloseCounter window;
    // With no render running, nothing is deferred.
    EXPECT_FALSE(deferCloseDuringRender(window.getHwnd()));
    // Cleared first, so the nonzero progress report below can only come from the deferred close.
    setRenderCancel(false, 0);
    {
        RenderInProgressScope rendering;
        EXPECT_TRUE(deferCloseDuringRender(window.getHwnd()));
        EXPECT_NE(0, reportRenderProgress(0, 0));
        // While the scope lives, draining the queue still does not deliver the close.
        drainQueue();
        EXPECT_EQ(0, window.closes);
    }
    // Once the scope has ended, the deferred close arrives exactly once.
    drainQueue();
    EXPECT_EQ(1, window.closes);
    setRenderCancel(false, 0);
}
