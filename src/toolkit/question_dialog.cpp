/*
 * Shows a modal question dialog from a resource template and returns the number of the button
 * pressed. askUser gathers the caller's texts into a QuestionRecord and passes it in
 * DialogBoxParamA's lParam. On WM_INITDIALOG the dialog procedure fills in the buttons and the
 * message from that record and centres the dialog on the screen; a WM_COMMAND from one of the
 * three buttons ends the dialog with 1, 2 or 3. The shared alertOpen flag stops a second question
 * or alert from opening while one is up.
 */
#include "toolkit/question_dialog.h"

#include <cstdint>
#include <memory>

#include "toolkit/alert.h"
#include "toolkit/message_loop.h"
#include "toolkit/system_services.h"
#include "toolkit/window.h"

namespace {

// The texts of one question; the pointers are the caller's, not copies.
struct QuestionRecord {
    const char* first;
    const char* second;
    const char* third;
    const char* message;
    const char* caption;
    int spare;
};

void setButton(HWND dialog, int item, const char* text) {
    if (text) {
        SetDlgItemTextA(dialog, item, text);
    } else {
        ShowWindow(GetDlgItem(dialog, item), SW_HIDE);
    }
}

void initQuestion(HWND dialog, QuestionRecord* record) {
    // The record pointer is valid only until DialogBoxParamA returns, when askUser frees it.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    setButton(dialog, kQuestionFirstButton, record->first);
    setButton(dialog, kQuestionSecondButton, record->second);
    setButton(dialog, kQuestionThirdButton, record->third);
    SetDlgItemTextA(dialog, kQuestionMessage, record->message);
    if (record->caption && record->caption[0] != '\0') SetWindowTextA(dialog, record->caption);
    RECT r;
    GetWindowRect(dialog, &r);
    // Centring example: on a 1920-pixel screen, a 400-pixel dialog gets left = (1920-400)/2 = 760.
    auto left = static_cast<int16_t>((GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
    auto top = static_cast<int16_t>((GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

}  // namespace

int askUser(qvWindow* owner, const char* message, const char* first, const char* second,
            const char* third, int spare, const char* caption) {
    // While another question or alert is open, askUser returns -1 without a beep or a dialog.
    if (alertOpen) return -1;
    alertOpen = true;
    auto record = std::make_unique<QuestionRecord>(
        QuestionRecord{first, second, third, message, caption, spare});
    HWND ownerHwnd = owner ? owner->getHwnd() : defaultAlertOwner;
    beep();
    INT_PTR result = DialogBoxParamA(moduleHandle(), MAKEINTRESOURCEA(kQuestionDialogId), ownerHwnd,
                                     askUserDialogProc, reinterpret_cast<LPARAM>(record.get()));
    // restoreModalState runs before alertOpen is cleared, so no new alert can start in between.
    restoreModalState();
    record.reset();
    alertOpen = false;
    return static_cast<int>(result);
}

INT_PTR CALLBACK askUserDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            initQuestion(dialog, reinterpret_cast<QuestionRecord*>(lParam));
            return 0;  // no focus of its own
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kQuestionFirstButton:
                    EndDialog(dialog, 1);
                    return 1;
                // Escape and the close box send IDCANCEL, which is the second button, so they
                // answer 2.
                case kQuestionSecondButton:
                    EndDialog(dialog, 2);
                    return 1;
                case kQuestionThirdButton:
                    EndDialog(dialog, 3);
                    return 1;
                default:
                    // Every other command returns 0, leaving it to the dialog's default handling.
                    return 0;
            }
        default:
            return 0;
    }
}
