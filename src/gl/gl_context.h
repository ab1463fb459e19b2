// The process-wide OpenGL layer: a hidden query window with the master
// context that every other context shares display lists and textures with,
// a second shared context for off-screen work, pixel formats, and the
// extension entry points and features detected once per process.
#pragma once

#include "gl/gl_api.h"

// A window for a GL device context: the application's main 3D view when it
// exists (not owned), else a minimized window of its own.
class GLHiddenWindow {
public:
    explicit GLHiddenWindow(const char* title);
    ~GLHiddenWindow();
    GLHiddenWindow(const GLHiddenWindow&) = delete;
    GLHiddenWindow& operator=(const GLHiddenWindow&) = delete;

    HWND window() const { return window_; }
    HDC dc() const { return dc_; }

private:
    bool owned_ = false;
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

struct GLGlobalState {
    bool initialised = false;
    GLHiddenWindow* queryWindow = nullptr;
    HGLRC masterContext = nullptr;
    HGLRC secondContext = nullptr;
    // Features, as detected; tests switch them to take the fallback paths.
    bool pbuffersUsable = true;
    bool sharingWorked = true;
    bool fboSupported = false;
    bool blitSupported = false;
    int pixelFormat8 = 0;
    int pixelFormat16 = 0;
    // pixelFormat16 has float channels; else it is pixelFormat8.
    bool floatPbuffers = false;
    GLExtensionFunctions fn;
};

GLGlobalState& glGlobals();
inline const GLExtensionFunctions& glExt() {
    return glGlobals().fn;
}

// The window of the application's main 3D view, which hidden windows use in
// place of one of their own; null when there is none.
void setMainViewWindow(HWND window);

// Once per process until shutdownOpenGL: makes the query window and the
// master context, probes framebuffers, fetches the entry points and
// chooses the pbuffer pixel formats. Leaves the caller's context current.
void initGLExtensions();
// Sets blitSupported; true when framebuffer objects work.
bool probeFramebufferSupport();
// Whether the current context's extension string names the extension.
bool hasGLExtension(const char* name);
// Whether a WGL extension list names the extension.
bool hasWGLExtension(const char* list, const char* name);
// Makes the master and the second shared context when missing.
void ensureSharedContexts();
// With window the master context on the query window, else the second
// shared context.
void makeSharedContextCurrent(bool window);
// Sets up a GL window's context sharing with the master context: its DC
// (an earlier one is released) and a new context go into dc and context.
bool createWindowContext(HWND window, HDC& dc, HGLRC& context);
bool setWindowPixelFormat(HDC dc);
// Lets the toolkit's GL windows make their contexts with createWindowContext.
void installGLWindowContexts();
// The pixel format of a DIB section drawn by OpenGL and GDI.
bool setBitmapPixelFormat(HDC dc);
// Shares display lists of context with the master context; a failure
// clears sharingWorked.
bool shareWithMaster(HGLRC context);
// Deletes the shared contexts and the query window; initGLExtensions runs
// again afterwards.
void shutdownOpenGL();

// Saves the current context and DC and restores them when it goes.
class GLContextKeeper {
public:
    GLContextKeeper() : context_(wglGetCurrentContext()), dc_(wglGetCurrentDC()) {}
    ~GLContextKeeper() { wglMakeCurrent(dc_, context_); }
    GLContextKeeper(const GLContextKeeper&) = delete;
    GLContextKeeper& operator=(const GLContextKeeper&) = delete;

private:
    HGLRC context_;
    HDC dc_;
};
