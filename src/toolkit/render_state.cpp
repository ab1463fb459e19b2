// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "toolkit/render_state.h"
// clang-format on

#include <algorithm>
#include <vector>

#include "core/ui_hooks.h"
#include "scene/model/scene_utilities.h"
#include "toolkit/message_loop.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/window.h"

namespace {

// The reason a key press cancels a render with.
constexpr int kCancelByKey = 0;

int renderDepth = 0;
std::vector<qvWindow*> allowedWindows;
std::vector<HWND> deferredCloses;
bool quitDeferred = false;
WPARAM deferredQuitCode = 0;

bool isPress(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            return true;
        default:
            return false;
    }
}

// Releases count as well: some controls act on the release.
bool isRelease(UINT message) {
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

// Whether the window of hwnd, or a window it lies in, still takes presses.
bool takesPresses(HWND hwnd) {
    for (HWND h = hwnd; h != nullptr; h = GetParent(h)) {
        qvWindow* window = windowOfHandle(h);
        if (window == nullptr) continue;
        if (dynamic_cast<qvScrollbar*>(window) != nullptr) return true;
        if (std::find(allowedWindows.begin(), allowedWindows.end(), window) != allowedWindows.end())
            return true;
    }
    return false;
}

}  // namespace

bool renderInProgress() {
    return renderDepth > 0;
}

RenderInProgressScope::RenderInProgressScope() {
    ++renderDepth;
}

RenderInProgressScope::~RenderInProgressScope() {
    if (--renderDepth > 0) return;
    std::vector<HWND> closes;
    closes.swap(deferredCloses);
    for (HWND hwnd : closes)
        if (IsWindow(hwnd)) PostMessageA(hwnd, WM_CLOSE, 0, 0);
    if (quitDeferred) {
        quitDeferred = false;
        PostQuitMessage(static_cast<int>(deferredQuitCode));
    }
}

bool refusedDuringRender() {
    if (!renderInProgress()) return false;
    uiHooks().beep();
    return true;
}

void allowDuringRender(qvWindow* window) {
    if (window != nullptr &&
        std::find(allowedWindows.begin(), allowedWindows.end(), window) == allowedWindows.end())
        allowedWindows.push_back(window);
}

void forgetAllowedDuringRender(qvWindow* window) {
    allowedWindows.erase(std::remove(allowedWindows.begin(), allowedWindows.end(), window),
                         allowedWindows.end());
}

bool deferCloseDuringRender(HWND window) {
    if (!renderInProgress()) return false;
    setRenderCancel(true, kCancelByKey);
    if (std::find(deferredCloses.begin(), deferredCloses.end(), window) == deferredCloses.end())
        deferredCloses.push_back(window);
    return true;
}

bool isRefusedDuringRender(const MSG& msg) {
    if (!renderInProgress()) return false;
    if (isPress(msg.message) || isRelease(msg.message)) return !takesPresses(msg.hwnd);
    // Keys reach here once no accelerator took them; Escape cancels
    // instead, and the modifiers alone change nothing.
    if (msg.message == WM_KEYDOWN)
        return msg.wParam != VK_ESCAPE && msg.wParam != VK_SHIFT && msg.wParam != VK_CONTROL &&
               msg.wParam != VK_MENU;
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) return msg.wParam != 27;
    return false;
}

void pumpDuringRender() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The program ends once the render has let go of the scene.
            quitDeferred = true;
            deferredQuitCode = msg.wParam;
            setRenderCancel(true, kCancelByKey);
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            setRenderCancel(true, kCancelByKey);
            continue;
        }
        if (translateFrameAccelerators(msg)) continue;
        if (isRefusedDuringRender(msg)) {
            if (isPress(msg.message) || msg.message == WM_KEYDOWN) uiHooks().beep();
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    redrawAllMarked();
}
