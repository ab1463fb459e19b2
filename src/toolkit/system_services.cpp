/*
 * Thin Win32 wrappers; the cursor comes from the program's module, except -1, which loads the
 * system arrow.
 */
#include "toolkit/system_services.h"

HINSTANCE moduleHandle() {
    return GetModuleHandleA(nullptr);
}

void beep() {
    MessageBeep(MB_ICONEXCLAMATION);
}

void setCursorResource(int id) {
    if (id == -1) {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return;
    }
    SetCursor(LoadCursorA(moduleHandle(), MAKEINTRESOURCEA(id)));
}
