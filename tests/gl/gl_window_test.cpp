/*
 * Tests the contexts of qvGLWindow views inside a shown 200 x 120 top-level window.
 * installGLWindowContexts runs before any window is made. readListColour draws a display list into
 * a temporary 8 x 8 framebuffer of the current context and returns the red byte of its middle
 * pixel, and drain dispatches pending Win32 messages so a hide or show takes effect before the
 * checks. The tests show that a view's context is made either at construction or on first
 * getContext and kept while the window lives, and that display lists are shared between views.
 */
#include "toolkit/gl_window.h"

#include <memory>

#include "gl/gl_context.h"
#include "toolkit/window.h"
#include "win32_gtest.h"

namespace {

class GLWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the top window and its views are created.
        installGLWindowContexts();
        top = std::make_unique<qvWindow>(qvRect(0, 0, 200, 120), nullptr, "Views", true, true,
                                         false, false);
        top->create();
        top->show();
    }
    void TearDown() override {
        wglMakeCurrent(nullptr, nullptr);
        top.reset();
    }
    std::unique_ptr<qvWindow> top;
};

// Draws a list into an 8 x 8 framebuffer of the current context and reads
// back the middle pixel.
GLubyte readListColour(GLuint list) {
    const GLExtensionFunctions& f = glExt();
    GLuint framebuffer = 0, colour = 0;
    f.glGenFramebuffersEXT(1, &framebuffer);
    f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    f.glGenRenderbuffersEXT(1, &colour);
    f.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, colour);
    f.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, 8, 8);
    // Attaching is looked up directly through wglGetProcAddress; when it is missing the helper
    // returns 0, which fails the colour checks.
    auto attach = reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC>(
        reinterpret_cast<void*>(wglGetProcAddress("glFramebufferRenderbufferEXT")));
    EXPECT_NE(attach, nullptr);
    if (!attach) return 0;
    attach(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, colour);
    EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT),
              f.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT));
    // Identity matrices map the list's -1..1 quad onto the whole viewport, and the black clear
    // means a red of 200 can come only from the list.
    glViewport(0, 0, 8, 8);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glCallList(list);
    glFinish();
    GLubyte pixel[4] = {};
    // Pixel (4, 4) is the middle of the 8 x 8 buffer.
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // The default framebuffer is bound again before this one is deleted, so later drawing goes to
    // the window.
    f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    f.glDeleteFramebuffersEXT(1, &framebuffer);
    return pixel[0];
}

void drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

TEST_F(GLWindowTest, AContextIsMadeOnFirstUseAndLivesAsLongAsTheWindow) {
    // With the last argument false no context or device context exists until getContext is first
    // called.
    qvGLWindow later(qvRect(0, 0, 80, 60), top.get(), "later", 1, false);
    EXPECT_EQ(nullptr, later.contextRecord().context);
    EXPECT_EQ(nullptr, later.contextRecord().dc);
    GLContextRecord made = later.getContext();
    ASSERT_NE(nullptr, made.context);
    ASSERT_NE(nullptr, made.dc);
    EXPECT_EQ(made.context, later.getContext().context);
    // Hiding and showing keep it.
    later.hide();
    drain();
    later.show();
    drain();
    EXPECT_EQ(made.context, later.contextRecord().context);
    EXPECT_EQ(made.dc, later.contextRecord().dc);
    EXPECT_TRUE(wglMakeCurrent(made.dc, made.context));
    wglMakeCurrent(nullptr, nullptr);

    // With the last argument true the context exists right after construction.
    qvGLWindow now(qvRect(90, 0, 170, 60), top.get(), "now", 2, true);
    EXPECT_NE(nullptr, now.contextRecord().context);
}

TEST_F(GLWindowTest, ADisplayListMadeInOneViewDrawsInAnother) {
    qvGLWindow first(qvRect(0, 0, 80, 60), top.get(), "first", 1, true);
    qvGLWindow second(qvRect(90, 0, 170, 60), top.get(), "second", 2, false);
    GLContextRecord a = first.getContext();
    GLContextRecord b = second.getContext();
    ASSERT_NE(nullptr, a.context);
    ASSERT_NE(nullptr, b.context);
    ASSERT_NE(a.context, b.context);

    ASSERT_TRUE(wglMakeCurrent(a.dc, a.context));
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glColor3ub(200, 40, 40);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glEndList();
    EXPECT_EQ(200, readListColour(list));

    ASSERT_TRUE(wglMakeCurrent(b.dc, b.context));
    // A list compiled in the first view's context is known and drawn in the second, so the two
    // contexts share lists.
    EXPECT_TRUE(glIsList(list));
    EXPECT_EQ(200, readListColour(list));
    glDeleteLists(list, 1);
}
