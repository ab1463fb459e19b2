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
        hook = SetWindowsHookExA(WH_CBT, callback, nullptr, GetCurrentThreadId());
    }
    ~DialogHook() {
        UnhookWindowsHookEx(hook);
        action() = nullptr;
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
    static LRESULT CALLBACK callback(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE) {
            HWND window = reinterpret_cast<HWND>(wParam);
            char className[16] = {};
            GetClassNameA(window, className, sizeof className);
            if (std::string(className) == "#32770" && action()) {
                Action run = action();
                action() = nullptr;  // each dialog is answered once
                run(window);
            }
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
