// qvGLWindow: a control with an OpenGL rendering context of its own window,
// sharing display lists and textures with the program's master context, so
// that cached geometry and textures serve every view. Renderers make the
// context current, draw, swap the buffers of the window's DC and make their
// previous context current again.
//
// The context is made by the OpenGL layer, which installs its maker here
// (setGLContextMaker) when the program starts; without a maker no context is
// made.
#pragma once

#include <windows.h>

#include "toolkit/control.h"

// Makes a context on the window's DC that shares with the master context;
// the DC and the context go into the last two arguments (null when none).
using GLContextMaker = bool (*)(HWND window, HDC& dc, HGLRC& context);
void setGLContextMaker(GLContextMaker maker);

struct GLContextRecord {
    HGLRC context = nullptr;
    HDC dc = nullptr;
};

class qvGLWindow : public qvControl {
public:
    // Created at once; with makeContextNow the context is made too, else on
    // the first getContext.
    qvGLWindow(const qvRect& bounds, qvWindow* parent, const char* title, int commandId,
               bool makeContextNow);
    // Hides the window, deletes the context and then releases its DC.
    ~qvGLWindow() override;

    // Makes the context when there is none yet; the context and its DC.
    virtual GLContextRecord getContext();
    // The record as it is, without making a context.
    const GLContextRecord& contextRecord() const { return record; }
    void hide() override;

private:
    void makeContext();

    GLContextRecord record;
};
