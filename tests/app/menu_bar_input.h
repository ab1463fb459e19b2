// Real mouse input on the frame window's menu bar: a click on a menu's
// title, then one on the item once the menu is open.
#pragma once

#include <windows.h>

#include <string>

#include "toolkit/controls_fixture.h"

// A left click at a point of the screen, through the display's input.
inline void clickScreenAt(POINT p) {
    SetCursorPos(p.x, p.y);
    sendMouse(MOUSEEVENTF_MOVE);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    waitUntilHeld(VK_LBUTTON);
    sendMouse(MOUSEEVENTF_LEFTUP);
}

inline POINT centreOf(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The menu item to click once its menu is open. The menu runs its own loop:
// a timer looks for the open menu from inside it and clicks the item.
struct MenuPick {
    HWND frame = nullptr;
    HMENU menu = nullptr;
    UINT command = 0;
    bool clicked = false;
    bool refused = false;
};
inline MenuPick pick;

inline bool menuOpen() {
    HWND popup = FindWindowA("#32768", nullptr);
    return popup != nullptr && IsWindowVisible(popup);
}

inline void CALLBACK clickPickedItem(HWND, UINT, UINT_PTR timer, DWORD) {
    if (pick.clicked) {
        // A menu still open after the click (a greyed item) is closed, so
        // that the test fails instead of waiting for ever.
        if (menuOpen()) {
            pick.refused = true;
            for (int i = 0; i < 2; ++i) {
                sendKey(VK_ESCAPE, false);
                sendKey(VK_ESCAPE, true);
            }
        }
        KillTimer(nullptr, timer);
        return;
    }
    if (!menuOpen()) return;
    for (int i = 0; i < GetMenuItemCount(pick.menu); ++i) {
        RECT item;
        if (GetMenuItemID(pick.menu, i) != pick.command ||
            !GetMenuItemRect(nullptr, pick.menu, static_cast<UINT>(i), &item))
            continue;
        pick.clicked = true;
        clickScreenAt(centreOf(item));
        return;
    }
}

// Chooses a command of the frame's menu bar with the mouse: a click on the
// menu's title in the bar, then one on the item. Returns once the command
// has been carried out.
inline bool chooseFromMenuBar(HWND frame, const char* title, UINT command) {
    HMENU bar = GetMenu(frame);
    int index = -1;
    for (int i = 0; i < GetMenuItemCount(bar) && index < 0; ++i) {
        char text[64] = {};
        GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (std::string(text) == title) index = i;
    }
    RECT titleRect;
    if (index < 0 || !GetMenuItemRect(frame, bar, static_cast<UINT>(index), &titleRect))
        return false;
    pick = MenuPick{frame, GetSubMenu(bar, index), command, false, false};
    SetForegroundWindow(frame);
    UINT_PTR timer = SetTimer(nullptr, 0, 50, clickPickedItem);
    clickScreenAt(centreOf(titleRect));
    // The menu's loop runs inside the dispatch of the click; the command it
    // posts on the item's click is dispatched with the rest of the queue.
    // The limit only ends a wait for a menu that never opens.
    const DWORD start = GetTickCount();
    while (!(pick.clicked && !menuOpen()) && GetTickCount() - start < 20000) {
        drainQueue();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    drainQueue();
    KillTimer(nullptr, timer);
    return pick.clicked && !pick.refused;
}
