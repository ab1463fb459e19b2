// Key and button states, read in one place.
//
// Two moments are asked about. The queries below (isShiftDown ...) answer
// for the moment of the call (bit 15 of the asynchronous key state): long
// operations poll them, and code that is not handling a message uses them.
// An event and the character translation of the window procedures take the
// modifier keys as of the message being handled instead (the thread's key
// state, which follows input messages as they are retrieved), so that a
// Ctrl+click or a Ctrl+C is seen with the keys held when it happened, even
// when the key has been let go since.
#pragma once

bool isMouseButtonDown();  // left or right button
bool isShiftDown();
bool isAltDown();
bool isControlDown();
bool isControlDown2();  // the same as isControlDown
bool isSpaceDown();
bool isEscapeDown();    // long operations poll it to cancel
bool isCapsLockDown();  // the key held, not the Caps Lock toggle

struct ModifierKeys {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// Shift, Ctrl and Alt as of the message being handled.
ModifierKeys modifiersOfMessage();
