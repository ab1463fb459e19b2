// Plays the user on the next Transform dialog that opens: a thread-local CBT
// hook sees the dialog as it is activated (or its entry takes the focus) and posts the step, which
// the dialog's modal loop then runs with the dialog set up.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

#include "toolkit/dialog_hook.h"
#include "toolkit/edit_field.h"
#include "toolkit/window.h"
#include "ui/controls/transform_dialog.h"

class TransformDialogScript {
public:
    using Step = std::function<void(VividTransformDialog&)>;

    explicit TransformDialogScript(Step onDialog) {
        step() = std::move(onDialog);
        hook = SetWindowsHookExA(WH_CBT, callback, nullptr, GetCurrentThreadId());
    }
    ~TransformDialogScript() {
        UnhookWindowsHookEx(hook);
        step() = nullptr;
    }
    TransformDialogScript(const TransformDialogScript&) = delete;
    TransformDialogScript& operator=(const TransformDialogScript&) = delete;

private:
    static Step& step() {
        static Step s;
        return s;
    }
    static Later& later() {
        static Later l;
        return l;
    }
    static LRESULT CALLBACK callback(int code, WPARAM wParam, LPARAM lParam) {
        if ((code == HCBT_ACTIVATE || code == HCBT_SETFOCUS) && step() && wParam != 0) {
            HWND window = reinterpret_cast<HWND>(wParam);
            if (code == HCBT_SETFOCUS) window = GetAncestor(window, GA_ROOT);
            auto* dialog = dynamic_cast<VividTransformDialog*>(windowOfHandle(window));
            if (dialog) {
                Step run = std::move(step());
                step() = nullptr;  // each script answers one dialog
                later().run([dialog, run] { run(*dialog); });
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK hook = nullptr;
};

// The edit field of an entry of the dialog, by its command id; null when
// the dialog has no such entry.
inline qvEditField* transformEntryField(VividTransformDialog& dialog, int command) {
    for (qvWindow* child : dialog.getChildren()) {
        auto* field = dynamic_cast<qvEditField*>(child);
        if (field && field->getId() == command) return field;
    }
    return nullptr;
}
