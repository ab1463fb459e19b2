// The toolkit's alert box: a modal message box with the caption
// "Attention !" and an OK button, the program's one way of telling the user
// about an error or a refused operation. Alerts and questions (askUser)
// share one guard, so only one of them is on screen at a time.
#pragma once

#include <windows.h>

class qvWindow;

// True while an alert or a question dialog is on screen.
extern bool alertOpen;
// The owner of alerts and questions when no owner window is given; the
// application's main set-up window records itself here while it exists.
extern HWND defaultAlertOwner;

constexpr const char* kAlertCaption = "Attention !";

// Shows the text; answers the message box result (IDOK), or 0 without
// showing anything while another alert or question is up.
int showAlert(const char* text, qvWindow* window);
