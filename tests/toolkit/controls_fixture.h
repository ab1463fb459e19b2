// The fixture of the basic controls' tests: a top window on the test display
// that records the commands its controls send, real mouse and keyboard input
// through SendInput, and pictures of what the controls painted.
#pragma once

#include <dlfcn.h>
#include <windows.h>

#include <cstdlib>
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
        // The controls' notices; the system EDIT windows' own WM_COMMAND
        // notices are not theirs.
        if (e.message != WM_NULL) return qvTabbedWindow::handleEvent(e);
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

// The display's own modifier keys. Wine brings Shift and Ctrl in line with
// the X display's keyboard on every pointer move, so a modifier held only
// through SendInput is let go at the next move. The tests hold modifiers on
// the display too (the XTest extension, loaded at run time), so that drags
// with Shift held stay shifted.
class DisplayKeys {
public:
    static DisplayKeys& get() {
        static DisplayKeys keys;
        return keys;
    }
    bool ready() const { return display != nullptr; }
    void set(WORD virtualKey, bool down) {
        if (!display) return;
        unsigned long keysym = virtualKey == VK_SHIFT     ? 0xffe1
                               : virtualKey == VK_CONTROL ? 0xffe3
                                                          : 0;
        if (!keysym) return;
        fakeKey(display, keysymToKeycode(display, keysym), down ? 1 : 0, 0);
        sync(display, 0);
    }
    // Waits until the display has carried out every request sent so far,
    // Wine's pointer warps among them. A pointer that enters an OpenGL
    // view's own X window brings the display's whole key state with it, so
    // those events must be handled before a test holds a key.
    void settle() {
        if (display) sync(display, 0);
    }

private:
    DisplayKeys() {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst) return;
        auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
        keysymToKeycode = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(
            dlsym(x11, "XKeysymToKeycode"));
        sync = reinterpret_cast<int (*)(void*, int)>(dlsym(x11, "XSync"));
        fakeKey = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(
            dlsym(xtst, "XTestFakeKeyEvent"));
        if (open && keysymToKeycode && sync && fakeKey) display = open(std::getenv("DISPLAY"));
    }
    void* display = nullptr;
    unsigned char (*keysymToKeycode)(void*, unsigned long) = nullptr;
    int (*sync)(void*, int) = nullptr;
    int (*fakeKey)(void*, unsigned, int, unsigned long) = nullptr;
};

// Moves the pointer over a client point of a window; the window hears the
// move.
inline void mouseTo(HWND hwnd, int x, int y) {
    POINT p = screenPointOf(hwnd, x, y);
    SetCursorPos(p.x, p.y);
    DisplayKeys::get().settle();
    sendMouse(MOUSEEVENTF_MOVE);
    drainQueue();
}

// Wine may answer GetAsyncKeyState from a per-thread copy up to 50 ms old
// for keys it saw up: after pressing a key or a button the tests wait until
// the asynchronous state shows it held, as the controls read it so.
inline void waitUntilHeld(int virtualKey) {
    while (!(GetAsyncKeyState(virtualKey) & 0x8000)) Sleep(1);
}

inline void mouseDown(bool right = false) {
    sendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    waitUntilHeld(right ? VK_RBUTTON : VK_LBUTTON);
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

// A click with a key held. The pointer moves first: Wine brings the
// modifier keys in line with the X display's own (where nothing is held) on
// the X events a move brings.
inline void clickWith(WORD virtualKey, HWND hwnd, int x, int y);

inline void holdKey(WORD virtualKey) {
    DisplayKeys::get().set(virtualKey, true);
    sendKey(virtualKey, false);
    waitUntilHeld(virtualKey);
    drainQueue();
}

inline void releaseKey(WORD virtualKey) {
    DisplayKeys::get().set(virtualKey, false);
    sendKey(virtualKey, true);
    drainQueue();
}

inline void tapKey(WORD virtualKey) {
    sendKey(virtualKey, false);
    sendKey(virtualKey, true);
    drainQueue();
}

inline void clickWith(WORD virtualKey, HWND hwnd, int x, int y) {
    mouseTo(hwnd, x, y);
    holdKey(virtualKey);
    mouseDown();
    mouseUp();
    releaseKey(virtualKey);
}

// A click with Alt held. Letting go of Alt alone opens the window's menu
// loop; the Escape that follows closes it.
inline void altClick(HWND hwnd, int x, int y) {
    mouseTo(hwnd, x, y);
    sendKey(VK_MENU, false);
    waitUntilHeld(VK_MENU);
    drainQueue();
    mouseDown();
    mouseUp();
    sendKey(VK_MENU, true);
    sendKey(VK_ESCAPE, false);
    sendKey(VK_ESCAPE, true);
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
        ASSERT_TRUE(DisplayKeys::get().ready()) << "the display's XTest keys cannot be reached";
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
        DisplayKeys::get().set(VK_SHIFT, false);
        DisplayKeys::get().set(VK_CONTROL, false);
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
