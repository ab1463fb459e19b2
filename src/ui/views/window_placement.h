// Whether a child window already stands shown at a rectangle of its
// parent's client area. Laying out again what has not moved then leaves the
// window alone: a move costs a round of window messages and a repaint of
// the window and its children, and would change nothing.
#pragma once

#include <windows.h>

#include "toolkit/rect.h"
#include "toolkit/window.h"

inline bool windowPlacedAt(qvWindow* window, const qvRect& rect) {
    HWND hwnd = window != nullptr ? window->getHwnd() : nullptr;
    if (hwnd == nullptr || (GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE) == 0) return false;
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return false;
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r.left == rect.left && r.top == rect.top && r.right == rect.right &&
           r.bottom == rect.bottom;
}
