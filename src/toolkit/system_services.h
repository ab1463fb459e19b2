// The few services of the program's module and of the desktop that the
// toolkit calls: the module handle, the warning beep and the mouse cursor.
#pragma once

#include <windows.h>

// The instance handle of the program's own module: window classes, windows,
// dialog templates and bitmaps are registered, made and loaded with it.
HINSTANCE moduleHandle();

// The warning beep (the exclamation sound).
void beep();

// Sets the mouse cursor to the program's cursor resource of that id, or to
// the standard arrow for -1. An id without a resource leaves no cursor shown.
void setCursorResource(int id);
