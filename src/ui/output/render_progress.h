// The progress callback of renders started from the program's windows:
// Escape held cancels the render (reason 0); otherwise the waiting window
// messages are dispatched as a render in progress allows, so that the user
// can press Stop, scroll or close a render window meanwhile.
#pragma once

class qvWindow;

// What the callback gets as its user data: the window whose messages the
// render dispatches (null: every window's).
struct RenderProgressHolder {
    qvWindow* window = nullptr;
};

// Nothing when holder is null. Always 0: the cancel goes through the
// render-cancel flag.
int renderProgressAbort(void* holder, int done, int total);

// Makes renderProgressAbort, with a holder of no window, the callback that
// renders with the Escape abort register.
void installRenderProgressAbort();
