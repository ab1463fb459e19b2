// The fixture of the basic controls' tests: a top window on the test display
// that records the commands its controls send, real mouse and keyboard input
// through SendInput, and pictures of what the controls painted.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "screen_capture.h"
#include "toolkit/message_loop.h"
#include "toolkit/tabbed_window.h"
#include "toolkit_fixture.h"
#include "win32_gtest.h"

// A top window that records every command event it receives, and can hold
// controls in a Tab order.
class CommandWindow : public qvTabbedWindow {
public:
    CommandWindow(const qvRect& rect, const char* title)
        : qvTabbedWindow(rect, nullptr, title, true, true, false, false) {
        create();
    }
    bool handleEvent(qvEvent& e) override {
        commands.push_back(std::to_string(e.sourceId) + " " + std::to_string(e.value));
        shifted.push_back(e.shiftDown != 0);
        qvTabbedWindow::handleEvent(e);
        return false;
    }
    bool onKeyDown(qvEvent& e) override {
        keys.push_back(e.keyCode);
        return false;
    }
    std::vector<std::string> commands;
    std::vector<bool> shifted;
    std::vector<int> keys;
};

// --- Real input -----------------------------------------------------------

inline POINT screenPointOf(HWND hwnd, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

inline void sendMouse(DWORD flags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

inline void sendKey(WORD virtualKey, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

// Moves the pointer over a client point of a window; the window hears the
// move.
inline void mouseTo(HWND hwnd, int x, int y) {
    POINT p = screenPointOf(hwnd, x, y);
    SetCursorPos(p.x, p.y);
    sendMouse(MOUSEEVENTF_MOVE);
    drainQueue();
}

inline void mouseDown(bool right = false) {
    sendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    drainQueue();
}

inline void mouseUp(bool right = false) {
    sendMouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
    drainQueue();
}

inline void clickAt(HWND hwnd, int x, int y) {
    mouseTo(hwnd, x, y);
    mouseDown();
    mouseUp();
}

inline void holdKey(WORD virtualKey) {
    sendKey(virtualKey, false);
    drainQueue();
}

inline void releaseKey(WORD virtualKey) {
    sendKey(virtualKey, true);
    drainQueue();
}

inline void tapKey(WORD virtualKey) {
    sendKey(virtualKey, false);
    sendKey(virtualKey, true);
    drainQueue();
}

// Types plain text: letters, digits and the few signs the tests need.
inline void typeText(const char* text) {
    for (const char* c = text; *c; ++c) {
        SHORT scan = VkKeyScanA(*c);
        bool shift = (scan & 0x100) != 0;
        if (shift) sendKey(VK_SHIFT, false);
        sendKey(static_cast<WORD>(scan & 0xFF), false);
        sendKey(static_cast<WORD>(scan & 0xFF), true);
        if (shift) sendKey(VK_SHIFT, true);
    }
    drainQueue();
}

// --- The fixture ----------------------------------------------------------

// A pixel of a window's client area in a capture of the top window.
inline COLORREF pixelIn(qvPicture& shot, HWND top, HWND window, int x, int y) {
    POINT origin = originInCapture(top, window);
    return pixelOf(shot, origin.x + x, origin.y + y);
}

class ControlsTest : public testing::Test {
protected:
    void SetUp() override {
        resetLoopState();
        sendKey(VK_SHIFT, true);
        sendKey(VK_CONTROL, true);
        top = std::make_unique<CommandWindow>(qvRect(0, 0, 420, 300), "Controls");
        top->show();
        SetForegroundWindow(top->getHwnd());
        SetActiveWindow(top->getHwnd());
        drainQueue();
    }
    void TearDown() override {
        ReleaseCapture();
        sendMouse(MOUSEEVENTF_LEFTUP);
        sendMouse(MOUSEEVENTF_RIGHTUP);
        sendKey(VK_SHIFT, true);
        sendKey(VK_CONTROL, true);
        drainQueue();
        top.reset();
        drainQueue();
        resetLoopState();
    }
    std::vector<std::string>& commands() { return top->commands; }
    HWND topHwnd() { return top->getHwnd(); }

    // Paints every marked window the way the loops do and takes a picture
    // of the top window.
    std::unique_ptr<qvPicture> paintAndCapture() {
        drainQueue();
        currentLoopWindow = top.get();
        top->markForRedraw();
        idlePass();
        drainQueue();
        return captureWindow(top->getHwnd());
    }

    std::unique_ptr<CommandWindow> top;
};

using Commands = std::vector<std::string>;
