// The render in progress: a process-wide state that the Output panel sets
// around a frame render, which the application, the toolkit and the panels
// read.
//
// A render runs on the user-interface thread, and its progress calls pump
// window messages (pumpDuringRender), so that the user can stop it. While
// it runs, whatever would change the scene, the selection or the settings
// being rendered is refused with the warning beep: presses inside client
// areas (but for the windows let through with allowDuringRender and the
// scroll bars), keys that are no accelerator, and the program's commands
// (the application asks refusedDuringRender). Escape cancels the render;
// painting, scrolling, pointer moves and the window frames still act. A
// close of the program asked for meanwhile cancels the render and is
// carried out once it has ended.
#pragma once

#include <windows.h>

class qvWindow;

bool renderInProgress();

// Marks a render in progress for its lifetime; the outermost one, when it
// ends, posts the close (WM_CLOSE to its window) or the quit that was put
// off meanwhile.
class RenderInProgressScope {
public:
    RenderInProgressScope();
    ~RenderInProgressScope();
    RenderInProgressScope(const RenderInProgressScope&) = delete;
    RenderInProgressScope& operator=(const RenderInProgressScope&) = delete;
};

// True, after the warning beep, while a render is in progress: the caller
// refuses its command.
bool refusedDuringRender();
// A window (and its children) whose presses still act during a render; null
// removes the entry of the window given to forget.
void allowDuringRender(qvWindow* window);
void forgetAllowedDuringRender(qvWindow* window);
// A close of window (the frame window or the set-up window) asked for
// during a render: the render is cancelled and WM_CLOSE is posted to the
// window when the render has ended. False when no render runs (the caller
// closes at once).
bool deferCloseDuringRender(HWND window);

// Whether a queued message is refused during a render (input that would
// change the document). Escape is not refused: it cancels.
bool isRefusedDuringRender(const MSG& msg);
// Dispatches the waiting messages during a render: Escape sets the render
// cancel flag, refused input is dropped with the beep, the accelerators of
// the frame window are translated, and a quit is held back until the render
// has ended.
void pumpDuringRender();
