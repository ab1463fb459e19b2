// The toolkit's message loops: the main loop of the application window, the
// modal loop that every toolkit dialog runs, the idle pass that redraws
// marked windows after messages, and a pump for long operations.
//
// Everything runs on the one GUI thread; waiting is polling with Sleep.
// Modal loops nest: requestQuit ends only the innermost one.
#pragma once

#include <windows.h>

#include "core/grow_array.h"

class qvWindow;

// The window whose loop is innermost; owner of alerts, redrawn when idle.
extern qvWindow* currentLoopWindow;
// The number of runModalLoop calls in progress.
extern int modalDepth;
// Set by requestQuit while a modal loop runs.
extern bool endLoopFlag;
// Windows the idle pass redraws besides the loop window (the application's
// document windows).
extern GrowArray<qvWindow*> idleRedrawWindows;
// The modal dialogs open, innermost last.
extern GrowArray<HWND> modalWindowStack;

void setFrameWindows(HWND frame, HWND mdiClient, HACCEL accelerators);
HWND frameWindowHandle();
HWND mdiClientHandle();
// Hands msg to the MDI client's system keys and the frame window's
// accelerators, as the main loop does; true when one of them took it.
bool translateFrameAccelerators(MSG& msg);

// The main loop; returns the wParam of the last message retrieved.
WPARAM runMessageLoop(qvWindow* window);
// Runs until requestQuit (or WM_QUIT) while the other windows are disabled;
// returns the wParam of the last message retrieved. A WM_QUIT is posted
// again when the loop has ended, so that every enclosing loop ends too.
WPARAM runModalLoop(qvWindow* dialog);
// Ends the innermost modal loop, or the main loop when none runs.
void requestQuit();
// Disables (or enables again) every top-level window of the thread but hwnd;
// enabling leaves the next outer dialog modal. Always true.
bool setOtherWindowsEnabled(HWND hwnd, bool enable);
// After a system dialog (a message box, a dialog box from a template) has
// closed: disables again every top-level window but the innermost toolkit
// modal dialog, when one is open. Wine enables a dialog box's owner when the
// box closes, even an owner that was disabled before it opened.
void restoreModalState();
// onIdle down the focused window's tree, then the redraw of marked windows.
void idlePass();
// redrawTree (not forced) of the loop window and of each idle-redraw window.
void redrawAllMarked();
// Dispatches waiting messages until the queue is empty, or until a command,
// a close request or a mouse message for another window arrives; that
// message is removed and not dispatched. A WM_QUIT stops the pump too and is
// left for the program's loop.
void pumpUntilCommand(qvWindow* window);
