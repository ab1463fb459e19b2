// Answers the system dialogs that a test opens: a thread-local CBT hook sees
// each dialog box as it is activated, lets the test look at it and act on it
// by posting messages, which the dialog's own modal loop then handles.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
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
