// Answers the system dialogs that a test opens: a thread-local CBT hook sees
// each dialog box as it is activated, lets the test look at it and act on it
// by posting messages, which the dialog's own modal loop then handles.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class DialogHook {
public:
    using Action = std::function<void(HWND dialog)>;

    explicit DialogHook(Action onDialog) {
        action() = std::move(onDialog);
        shown() = nullptr;
        hook = SetWindowsHookExA(WH_CBT, callback, nullptr, GetCurrentThreadId());
    }
    ~DialogHook() {
        UnhookWindowsHookEx(hook);
        action() = nullptr;
        shown() = nullptr;
    }
    DialogHook(const DialogHook&) = delete;
    DialogHook& operator=(const DialogHook&) = delete;

    bool installed() const { return hook != nullptr; }
    // Called from an answer: the next dialog gets this answer.
    static void then(Action next) { action() = std::move(next); }

private:
    static Action& action() {
        static Action a;
        return a;
    }
    static bool isDialog(HWND window) {
        char className[16] = {};
        GetClassNameA(window, className, sizeof className);
        return std::string(className) == "#32770";
    }
    static void answer(HWND window) {
        Action run = action();
        action() = nullptr;  // each dialog is answered once
        shown() = nullptr;
        run(window);
    }
    // The last top-level dialog made, until it is answered.
    static HWND& shown() {
        static HWND window = nullptr;
        return window;
    }
    // A dialog is answered when it is activated. One that comes up without
    // being activated (a desktop that is still starting can keep another
    // window in front) is answered once it is visible, from a timer of its
    // own modal loop.
    static void CALLBACK whenVisible(HWND, UINT, UINT_PTR timer, DWORD) {
        HWND window = shown();
        if (window == nullptr || !IsWindow(window) || !action()) {
            KillTimer(nullptr, timer);
            shown() = nullptr;
            return;
        }
        if (!IsWindowVisible(window)) return;
        KillTimer(nullptr, timer);
        answer(window);
    }
    static LRESULT CALLBACK callback(int code, WPARAM wParam, LPARAM lParam) {
        HWND window = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_CREATEWND && action() && shown() == nullptr) {
            const auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
            if (!(create->lpcs->style & WS_CHILD) && isDialog(window)) {
                shown() = window;
                SetTimer(nullptr, 0, 50, whenVisible);
            }
        } else if (code == HCBT_ACTIVATE && action() && isDialog(window)) {
            answer(window);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK hook = nullptr;
};

// Runs a step once the messages already queued have been handled: the step is posted to a
// message-only window, so the dialog's modal loop delivers it after the dialog is set up.
class Later {
public:
    Later() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "qvTestLater";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "qvTestLater", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    }
    ~Later() { DestroyWindow(window); }
    void run(std::function<void()> step) {
        pending() = std::move(step);
        PostMessageA(window, WM_APP, 0, 0);
    }

private:
    static std::function<void()>& pending() {
        static std::function<void()> step;
        return step;
    }
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_APP && pending()) {
            std::function<void()> step = std::move(pending());
            pending() = nullptr;
            step();
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    HWND window = nullptr;
};

inline std::string windowText(HWND hwnd) {
    char text[512] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// The ids of the visible buttons of a dialog.
inline std::vector<int> visibleButtons(HWND dialog) {
    std::vector<int> ids;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = {};
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "button") == 0 &&
            (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) {
            ids.push_back(GetDlgCtrlID(child));
        }
    }
    return ids;
}

inline void pressButton(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

inline void pressKeyIn(HWND dialog, UINT virtualKey) {
    PostMessageA(dialog, WM_KEYDOWN, virtualKey, 1);
}
