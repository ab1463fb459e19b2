// askUser: a question with up to three push buttons in a small modal dialog
// (template 1000), answered by the number of the button pressed.
#pragma once

#include <windows.h>

class qvWindow;

constexpr int kQuestionDialogId = 1000;
// Items of the question dialog: the buttons of the three answers (the
// first on the right) and the message.
constexpr int kQuestionFirstButton = IDOK;
constexpr int kQuestionSecondButton = IDCANCEL;
constexpr int kQuestionThirdButton = 10;
constexpr int kQuestionMessage = 11;

// 1, 2 or 3 for the first, second or third button (Escape and the close box
// answer 2, Enter 1); -1 without a dialog while another question or alert
// is on screen; the failure value of DialogBoxParamA when the dialog cannot
// be made. A null button text hides that button; an empty caption keeps the
// template's. The owner is the window's handle, else defaultAlertOwner.
int askUser(qvWindow* owner, const char* message, const char* first, const char* second,
            const char* third, int spare, const char* caption);

INT_PTR CALLBACK askUserDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
