// Input as the display delivers it: keys and mouse moves go through
// SendInput, so they reach windows the way a user's do (focus, key state,
// hit testing, the tool-tip controls' mouse watch). runUntil runs the queue
// until a state is reached.
#pragma once

#include <windows.h>

#include <functional>

#include "toolkit_fixture.h"

inline void sendKey(WORD key, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

// Presses and lets go of a key, with Shift held around it when asked.
inline void typeKey(WORD key, bool withShift = false) {
    if (withShift) sendKey(VK_SHIFT, false);
    sendKey(key, false);
    sendKey(key, true);
    if (withShift) sendKey(VK_SHIFT, true);
}

// Moves the mouse pointer to a point of the screen.
inline void moveMouseTo(int x, int y) {
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = (x * 65535 + (w - 1) / 2) / (w - 1);
    input.mi.dy = (y * 65535 + (h - 1) / 2) / (h - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

// Moves the mouse pointer to a client point of a window.
inline void moveMouseTo(HWND window, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(window, &p);
    moveMouseTo(p.x, p.y);
}
