/*
 * Shows a modal dialog from a resource template and asks for one line of text. The constructor
 * copies the prompt, default text and caption into fixed buffers. runForText starts the dialog
 * with this object as its parameter. dialogProc passes the object to initDialog on WM_INITDIALOG;
 * initDialog stores it in the window's user data, where later messages find it. OK reads the edit
 * item into answer before the dialog ends with 0, and runForText then copies answer out; Cancel
 * ends it with -1.
 */
#include "toolkit/input_dialog.h"

#include <cstring>

#include "toolkit/message_loop.h"
#include "toolkit/system_services.h"
#include "toolkit/window.h"

namespace {

// Copies at most capacity - 1 characters and always terminates.
void copyText(char* to, const char* from, size_t capacity) {
    if (!from) {
        to[0] = '\0';
        return;
    }
    std::strncpy(to, from, capacity - 1);
    // strncpy adds no terminator when the source fills the count, so the last slot is set by hand;
    // a 300-character source keeps its first 255 characters.
    to[capacity - 1] = '\0';
}

}  // namespace

qvInputDialog::qvInputDialog(int id, qvWindow* ownerWindow, const char* promptText, int promptItem,
                             int editItem, const char* startText, const char* captionText)
    : promptItemId(promptItem), editItemId(editItem), templateId(id), owner(ownerWindow) {
    copyText(prompt, promptText, sizeof prompt);
    copyText(defaultText, startText, sizeof defaultText);
    copyText(caption, captionText, sizeof caption);
}

int qvInputDialog::runForText(char* out) {
    if (templateId == 0) return -1;
    HWND ownerHwnd = owner ? owner->getHwnd() : nullptr;
    INT_PTR result = DialogBoxParamA(moduleHandle(), MAKEINTRESOURCEA(templateId), ownerHwnd,
                                     dialogProc, reinterpret_cast<LPARAM>(this));
    // Runs on every way out, OK, Cancel or a failed start, before the result is looked at.
    restoreModalState();
    // A missing template fails with -1, which reads like Cancel.
    if (result != 0) return -1;
    // answer was filled by dialogProc on IDOK just before EndDialog(dialog, 0), so it holds the
    // text as it was when OK was pressed.
    if (out) copyText(out, answer, sizeof answer);
    return 0;
}

void qvInputDialog::initDialog(HWND dialog) {
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (owner && owner->getHwnd()) {
        // Centred on the owner's client area.
        HWND ownerHwnd = owner->getHwnd();
        RECT ownerWindow, ownerClient, dialogWindow, dialogClient;
        GetWindowRect(ownerHwnd, &ownerWindow);
        GetClientRect(ownerHwnd, &ownerClient);
        GetWindowRect(dialog, &dialogWindow);
        GetClientRect(dialog, &dialogClient);
        // Adds half the owner's client size to the owner's window origin and subtracts half the
        // dialog's client size: owner left 100, client width 800, dialog client width 300 gives x
        // = 400 + 100 - 150 = 350.
        int x = ownerClient.right / 2 + ownerWindow.left - dialogClient.right / 2;
        int y = ownerClient.bottom / 2 + ownerWindow.top - dialogClient.bottom / 2;
        MoveWindow(dialog, x, y, dialogWindow.right - dialogWindow.left,
                   dialogWindow.bottom - dialogWindow.top, FALSE);
    }
    SetWindowTextA(dialog, caption);
    SetDlgItemTextA(dialog, promptItemId, prompt);
    SetDlgItemTextA(dialog, editItemId, defaultText);
    HWND edit = GetDlgItem(dialog, editItemId);
    // Selecting the whole default text means the first keystroke replaces it.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
}

INT_PTR CALLBACK qvInputDialog::dialogProc(HWND dialog, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        reinterpret_cast<qvInputDialog*>(lParam)->initDialog(dialog);
        return 0;  // keeps the focus in the edit item
    }
    if (message != WM_COMMAND) return 0;
    // Messages that come before WM_INITDIALOG find no user data, so self can be null; OK then ends
    // the dialog without reading the edit item.
    auto* self = reinterpret_cast<qvInputDialog*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    switch (LOWORD(wParam)) {
        case IDOK:
            if (self) {
                GetDlgItemTextA(dialog, self->editItemId, self->answer, sizeof self->answer);
            }
            EndDialog(dialog, 0);
            return 1;
        case IDCANCEL:
            // -1 is the value runForText turns into its Cancel result.
            EndDialog(dialog, -1);
            return 1;
        default:
            return 0;
    }
}
