#include "toolkit/key_state.h"

#include <windows.h>

namespace {

bool held(int virtualKey) {
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

}  // namespace

bool isMouseButtonDown() {
    return held(VK_LBUTTON) || held(VK_RBUTTON);
}
bool isShiftDown() {
    return held(VK_SHIFT);
}
bool isAltDown() {
    return held(VK_MENU);
}
bool isControlDown() {
    return held(VK_CONTROL);
}
bool isControlDown2() {
    return held(VK_CONTROL);
}
bool isSpaceDown() {
    return held(VK_SPACE);
}
bool isEscapeDown() {
    return held(VK_ESCAPE);
}
bool isCapsLockDown() {
    return held(VK_CAPITAL);
}
