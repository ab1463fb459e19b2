// The application's side of the seams the engine declares: the core's
// window hooks (alerts, cursors, beep, opening documents) and the document
// managers' dialogs, filled with Win32 calls. installAppServices puts them
// in place at start-up.
#pragma once

void installAppServices();
// The window hooks installAppServices installs.
class UiHooks;
UiHooks& appUiHooks();
// Only the document managers' side (tests keep the recording window hooks).
void installAppDocumentUi();
