// Instantaneous key and button states: each is true when the key is held
// down at the moment of the call (bit 15 of the asynchronous key state).
#pragma once

bool isMouseButtonDown();  // left or right button
bool isShiftDown();
bool isAltDown();
bool isControlDown();
bool isControlDown2();  // the same as isControlDown
bool isSpaceDown();
bool isEscapeDown();    // long operations poll it to cancel
bool isCapsLockDown();  // the key held, not the Caps Lock toggle
