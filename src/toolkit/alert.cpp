/*
 * Shows one alert at a time; the shared flag refuses a second alert. The owner is the given
 * window, else the loop's window, else the default owner.
 */
#include "toolkit/alert.h"

#include "toolkit/message_loop.h"
#include "toolkit/window.h"

bool alertOpen = false;
HWND defaultAlertOwner = nullptr;

int showAlert(const char* text, qvWindow* window) {
    if (alertOpen) return 0;
    alertOpen = true;
    HWND owner = defaultAlertOwner;
    if (window && window->getHwnd()) {
        owner = window->getHwnd();
    } else if (currentLoopWindow) {
        owner = currentLoopWindow->getHwnd();
    }
    int result = MessageBoxA(owner, text, kAlertCaption, MB_OK);
    restoreModalState();
    alertOpen = false;
    return result;
}
