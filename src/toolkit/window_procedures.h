// The two window procedures of the toolkit's classes and the dispatcher
// that turns a message into a qvEvent and calls the handler of its kind.
//
// Keys as handlers see them in plain windows: Tab, Page Up to Down and
// Delete as their virtual-key code plus 1000 (Tab 1009, Delete 1046), and
// with Ctrl also the digits and the keypad multiply key; characters as
// their code, Ctrl+letter as the lower-case letter. So Tab gives 1009 and
// then 9. MDI windows add 1000 to the digits whatever the modifiers.
#pragma once

#include <windows.h>

class qvWindow;

// The value keys get added to their virtual-key code.
constexpr WPARAM kTranslatedKeyOffset = 1000;

// Builds the event (with result as its starting result), calls the handler
// of its kind and writes the event's result back. Answers true when the
// event was not handled (the default procedure should run), also for a null
// window.
bool dispatchEvent(qvWindow* window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
