#include "toolkit/system_services.h"

HINSTANCE moduleHandle() {
    return GetModuleHandleA(nullptr);
}

void warningBeep() {
    MessageBeep(MB_ICONEXCLAMATION);
}

void showCursorResource(int id) {
    if (id == -1) {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return;
    }
    SetCursor(LoadCursorA(moduleHandle(), MAKEINTRESOURCEA(id)));
}
