/*
 * Answers key and button queries through the Win32 key state functions. The is...Down queries read
 * GetAsyncKeyState, so they report the moment of the call. modifiersOfMessage reads GetKeyState,
 * which reports the keys as of the message being handled.
 */
#include "toolkit/key_state.h"

#include <windows.h>

namespace {

bool heldNow(int virtualKey) {
    // Only bit 15, the down bit, is tested; the low toggle bit is ignored, so Caps Lock counts
    // only while the key is physically held.
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

bool heldForMessage(int virtualKey) {
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

}  // namespace

bool isMouseButtonDown() {
    return heldNow(VK_LBUTTON) || heldNow(VK_RBUTTON);
}
bool isShiftDown() {
    return heldNow(VK_SHIFT);
}
bool isAltDown() {
    return heldNow(VK_MENU);
}
bool isControlDown() {
    return heldNow(VK_CONTROL);
}
bool isControlDown2() {
    return isControlDown();
}
bool isSpaceDown() {
    return heldNow(VK_SPACE);
}
bool isEscapeDown() {
    return heldNow(VK_ESCAPE);
}
bool isCapsLockDown() {
    return heldNow(VK_CAPITAL);
}

ModifierKeys modifiersOfMessage() {
    ModifierKeys keys;
    keys.shift = heldForMessage(VK_SHIFT);
    keys.control = heldForMessage(VK_CONTROL);
    keys.alt = heldForMessage(VK_MENU);
    return keys;
}
