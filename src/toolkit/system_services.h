// The few services of the program's module and of the desktop that the
// toolkit calls: the module handle, the warning beep and the mouse cursor.
#pragma once

#include <windows.h>

// The instance handle of the program's own module: window classes, windows,
// dialog templates and bitmaps are registered, made and loaded with it.
HINSTANCE moduleHandle();

// The warning beep (the exclamation sound).
void warningBeep();

// The Win32 side of the core's beep() and setCursorResource(), which the
// application's hooks call (the names differ so that both link into one
// program).
// Sets the mouse cursor to the program's cursor resource of that id, or to
// the standard arrow for -1. An id without a resource leaves no cursor shown.
void showCursorResource(int id);
