#include "toolkit/gl_window.h"

namespace {

GLContextMaker contextMaker = nullptr;

}  // namespace

void setGLContextMaker(GLContextMaker maker) {
    contextMaker = maker;
}

qvGLWindow::qvGLWindow(const qvRect& bounds, qvWindow* parent, const char* title, int commandId,
                       bool makeContextNow)
    : qvControl(bounds, parent, title, commandId) {
    create();
    if (makeContextNow) makeContext();
}

qvGLWindow::~qvGLWindow() {
    hide();
    if (record.context) {
        if (wglGetCurrentContext() == record.context) wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(record.context);
    }
    // The DC served the context; it goes after it.
    if (record.dc) ReleaseDC(getHwnd(), record.dc);
    record = GLContextRecord();
}

GLContextRecord qvGLWindow::getContext() {
    if (!record.context) makeContext();
    return record;
}

void qvGLWindow::hide() {
    qvWindow::hide();
}

void qvGLWindow::makeContext() {
    if (record.context || !contextMaker || !getHwnd()) return;
    // The maker releases the DC of an earlier attempt that made no context.
    contextMaker(getHwnd(), record.dc, record.context);
}
