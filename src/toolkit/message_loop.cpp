#include "toolkit/message_loop.h"

#include <algorithm>
#include <vector>

#include "toolkit/key_state.h"
#include "toolkit/window.h"

qvWindow* currentLoopWindow = nullptr;
int modalDepth = 0;
bool endLoopFlag = false;
GrowArray<qvWindow*> idleRedrawWindows;
GrowArray<HWND> modalWindowStack;

namespace {

HWND frameHwnd = nullptr;
HWND mdiClientHwnd = nullptr;
HACCEL acceleratorTable = nullptr;

constexpr UINT kFirstMouseMessage = 0x200;  // WM_MOUSEMOVE
constexpr UINT kLastMouseMessage = 0x20E;   // WM_MOUSEHWHEEL
constexpr DWORD kButtonRepeatMs = 100;
// With an empty queue the main loop waits for input at most this long
// before its next idle turn; any message ends the wait at once. Under Wine
// each turn costs a few server calls, so turns every millisecond would keep
// a resting program busy; the idle work polled by time (carets, repeats,
// animated frames) runs at 50 ms and slower.
constexpr DWORD kMainLoopIdleWaitMs = 30;
constexpr DWORD kModalLoopIdleSleepMs = 30;

// Posts a mouse move at the cursor's position to a window, so that drags
// go on while the mouse rests.
void postCursorMove(HWND target) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(target, &p);
    PostMessageA(target, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

// The repeat clocks of the modal loop's two branches, each started the first
// time it is needed.
struct RepeatClock {
    bool started = false;
    DWORD last = 0;
};
RepeatClock afterMessageClock;
RepeatClock idleClock;

void buttonRepeat(RepeatClock& clock) {
    if (!isMouseButtonDown()) return;
    HWND focus = GetFocus();
    qvWindow* window = windowOfHandle(focus);
    if (!window || !window->wantsIdleMouseMoves) return;
    DWORD now = GetTickCount();
    if (!clock.started) {
        clock.started = true;
        clock.last = now;
    }
    if (now - clock.last > kButtonRepeatMs) {
        postCursorMove(focus);
        clock.last = now;
    }
}

struct EnableRequest {
    HWND keep;
    BOOL enable;
};

BOOL CALLBACK enableOne(HWND hwnd, LPARAM lParam) {
    auto* request = reinterpret_cast<EnableRequest*>(lParam);
    if (hwnd != request->keep && IsWindow(hwnd)) EnableWindow(hwnd, request->enable);
    return TRUE;
}

void enableAllBut(HWND keep, bool enable) {
    EnableRequest request = {keep, enable ? TRUE : FALSE};
    EnumThreadWindows(GetCurrentThreadId(), enableOne, reinterpret_cast<LPARAM>(&request));
}

bool isMouseMessage(UINT message) {
    return message >= kFirstMouseMessage && message <= kLastMouseMessage;
}

// The idle pass with the focused window already looked up.
void idlePassFor(qvWindow* focused) {
    if (focused) focused->onIdleTree();
    redrawAllMarked();
}

}  // namespace

void setFrameWindows(HWND frame, HWND mdiClient, HACCEL accelerators) {
    frameHwnd = frame;
    mdiClientHwnd = mdiClient;
    acceleratorTable = accelerators;
}

HWND frameWindowHandle() {
    return frameHwnd;
}

HWND mdiClientHandle() {
    return mdiClientHwnd;
}

bool translateFrameAccelerators(MSG& msg) {
    return mdiClientHwnd &&
           (TranslateMDISysAccel(mdiClientHwnd, &msg) ||
            (acceleratorTable && TranslateAcceleratorA(frameHwnd, acceleratorTable, &msg)));
}

WPARAM runMessageLoop(qvWindow* window) {
    currentLoopWindow = window;
    MSG msg = {};
    while (!endLoopFlag) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
                idlePass();
                break;
            }
            if (translateFrameAccelerators(msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            idlePass();
        } else {
            qvWindow* focused = focusedWindow();
            if (focused && focused->wantsIdleMouseMoves) {
                qvWindow* top = focused->getTopWindow();
                if (top && top->getHwnd()) postCursorMove(top->getHwnd());
            }
            idlePassFor(focused);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kMainLoopIdleWaitMs, QS_ALLINPUT);
        }
    }
    currentLoopWindow = nullptr;
    return msg.wParam;
}

WPARAM runModalLoop(qvWindow* dialog) {
    qvWindow* previous = currentLoopWindow;
    ReleaseCapture();
    HWND dialogHwnd = dialog ? dialog->getHwnd() : nullptr;
    setOtherWindowsEnabled(dialogHwnd, false);
    currentLoopWindow = dialog;
    BringWindowToTop(dialogHwnd);
    // Pending mouse messages are dropped. PeekMessageA hands out WM_QUIT
    // whatever the filter; a quit found here is posted again for the loop
    // below.
    MSG pending;
    while (PeekMessageA(&pending, nullptr, kFirstMouseMessage, kLastMouseMessage, PM_REMOVE)) {
        if (pending.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(pending.wParam));
            break;
        }
    }
    modalDepth += 1;

    MSG msg = {};
    bool quitTaken = false;
    while (!endLoopFlag) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // WM_QUIT ends the modal loop like requestQuit.
            if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
                quitTaken = msg.message == WM_QUIT;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            buttonRepeat(afterMessageClock);
            if (endLoopFlag) break;
            idlePass();
        } else {
            buttonRepeat(idleClock);
            if (endLoopFlag) break;
            idlePass();
            Sleep(kModalLoopIdleSleepMs);
        }
    }

    setOtherWindowsEnabled(dialogHwnd, true);
    modalDepth -= 1;
    endLoopFlag = false;
    currentLoopWindow = previous;
    if (previous) SetActiveWindow(previous->getHwnd());
    ReleaseCapture();
    // The quit is meant for the program: every enclosing loop ends too.
    if (quitTaken) PostQuitMessage(static_cast<int>(msg.wParam));
    return msg.wParam;
}

void requestQuit() {
    if (modalDepth > 0) {
        endLoopFlag = true;
    } else {
        PostQuitMessage(0);
    }
}

bool setOtherWindowsEnabled(HWND hwnd, bool enable) {
    if (!enable) {
        modalWindowStack.append(hwnd);
        enableAllBut(hwnd, false);
        return true;
    }
    enableAllBut(hwnd, true);
    if (modalWindowStack.count > 0) modalWindowStack.count -= 1;
    // Closing an inner dialog leaves the outer one modal.
    if (modalWindowStack.count > 0)
        enableAllBut(modalWindowStack[modalWindowStack.count - 1], false);
    return true;
}

void restoreModalState() {
    if (modalWindowStack.count > 0)
        enableAllBut(modalWindowStack[modalWindowStack.count - 1], false);
}

void idlePass() {
    idlePassFor(focusedWindow());
}

void redrawAllMarked() {
    // The walk redraws only marked windows: with no mark made since the last
    // walk of the same windows it would redraw nothing, and it is skipped,
    // so that an idle program costs next to nothing.
    static uint64_t walkedMarks = 0;
    static bool walked = false;
    static qvWindow* walkedLoopWindow = nullptr;
    static std::vector<qvWindow*> walkedIdleWindows;
    bool sameIdleWindows =
        walkedIdleWindows.size() == static_cast<size_t>(idleRedrawWindows.count) &&
        std::equal(walkedIdleWindows.begin(), walkedIdleWindows.end(), idleRedrawWindows.begin());
    if (walked && walkedMarks == redrawMarkCount() && walkedLoopWindow == currentLoopWindow &&
        sameIdleWindows) {
        return;
    }
    walked = true;
    walkedMarks = redrawMarkCount();
    walkedLoopWindow = currentLoopWindow;
    walkedIdleWindows.assign(idleRedrawWindows.begin(), idleRedrawWindows.end());
    if (currentLoopWindow) currentLoopWindow->redrawTree(false);
    for (qvWindow* window : idleRedrawWindows) window->redrawTree(false);
}

void pumpUntilCommand(qvWindow* window) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            // The quit is left for the program's loop.
            if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (msg.message == WM_COMMAND || msg.message == WM_CLOSE || msg.message == WM_DESTROY) {
            return;
        }
        if (isMouseMessage(msg.message) && (!window || msg.hwnd != window->getHwnd())) return;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
