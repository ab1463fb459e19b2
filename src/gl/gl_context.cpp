/*
 * Sets up the process-wide OpenGL state on Win32. This state is a query window, a master context
 * that later contexts share lists with, a second shared context, the extension entry points and
 * the pbuffer pixel formats. initGLExtensions does this once, and it must run before anything
 * reads glExt() or the feature flags, because the entry points are fetched while the master
 * context is current. createWindowContext, once installed as the toolkit's context maker, calls it
 * first and then shares each new window context with the master. shutdownOpenGL releases textures
 * while the shared contexts still exist, deletes both contexts and the window, and clears
 * initialised so the next call starts over.
 */
#include "gl/gl_context.h"

#include "gl/gl_render_target.h"
#include "gl/gl_textures.h"
#include "render/gl_limits.h"
#include "toolkit/gl_window.h"

namespace {

constexpr const char* kHiddenClass = "ViewGL Invisible";
// When set, hidden windows borrow this window and its DC rather than creating their own.
HWND mainViewWindow = nullptr;

// wglGetProcAddress returns a PROC. The cast through void* converts it to the slot's exact
// function type.
template <typename F>
void fetch(F& slot, const char* name) {
    slot = reinterpret_cast<F>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}

// Needs a current context, since wglGetProcAddress answers for the current one. A name that is not
// found leaves its member null.
void fetchEntryPoints(GLExtensionFunctions& f) {
    fetch(f.wglChoosePixelFormatARB, "wglChoosePixelFormatARB");
    fetch(f.wglCreatePbufferARB, "wglCreatePbufferARB");
    fetch(f.wglDestroyPbufferARB, "wglDestroyPbufferARB");
    fetch(f.wglGetPbufferDCARB, "wglGetPbufferDCARB");
    fetch(f.wglReleasePbufferDCARB, "wglReleasePbufferDCARB");
    fetch(f.wglQueryPbufferARB, "wglQueryPbufferARB");
    fetch(f.wglGetExtensionsStringEXT, "wglGetExtensionsStringEXT");
    fetch(f.wglGetExtensionsStringARB, "wglGetExtensionsStringARB");
    fetch(f.wglBindTexImageARB, "wglBindTexImageARB");
    fetch(f.wglReleaseTexImageARB, "wglReleaseTexImageARB");
    fetch(f.wglSetPbufferAttribARB, "wglSetPbufferAttribARB");
    fetch(f.glGenProgramsARB, "glGenProgramsARB");
    fetch(f.glBindProgramARB, "glBindProgramARB");
    fetch(f.glDeleteProgramsARB, "glDeleteProgramsARB");
    fetch(f.glActiveTextureARB, "glActiveTextureARB");
    fetch(f.glMultiTexCoord2fARB, "glMultiTexCoord2fARB");
    fetch(f.glProgramStringARB, "glProgramStringARB");
    fetch(f.glProgramLocalParameter4fARB, "glProgramLocalParameter4fARB");
    fetch(f.glBlendFuncSeparateEXT, "glBlendFuncSeparateEXT");
    fetch(f.glGenFramebuffersEXT, "glGenFramebuffersEXT");
    fetch(f.glDeleteFramebuffersEXT, "glDeleteFramebuffersEXT");
    fetch(f.glBindFramebufferEXT, "glBindFramebufferEXT");
    fetch(f.glCheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT");
    fetch(f.glFramebufferTexture2DEXT, "glFramebufferTexture2DEXT");
    fetch(f.glGenRenderbuffersEXT, "glGenRenderbuffersEXT");
    fetch(f.glBindRenderbufferEXT, "glBindRenderbufferEXT");
    fetch(f.glRenderbufferStorageMultisampleEXT, "glRenderbufferStorageMultisampleEXT");
    fetch(f.glRenderbufferStorageEXT, "glRenderbufferStorageEXT");
    fetch(f.glGetRenderbufferParameterivEXT, "glGetRenderbufferParameterivEXT");
    fetch(f.glFramebufferRenderbufferEXT, "glFramebufferRenderbufferEXT");
    fetch(f.glDeleteRenderbuffersEXT, "glDeleteRenderbuffersEXT");
    fetch(f.glBlitFramebufferEXT, "glBlitFramebufferEXT");
    fetch(f.glGenBuffersARB, "glGenBuffersARB");
    fetch(f.glDeleteBuffersARB, "glDeleteBuffersARB");
    fetch(f.glBindBufferARB, "glBindBufferARB");
    fetch(f.glBufferDataARB, "glBufferDataARB");
}

// A null DC fails at once. The colour depth follows the display's bits per pixel, with 8 alpha
// bits and the given depth bits requested. ChoosePixelFormat returns the closest match, so the
// format that is set can differ from the request.
bool setPixelFormat(HDC dc, DWORD flags, int depthBits) {
    if (dc == nullptr) return false;
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = flags;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<BYTE>(GetDeviceCaps(dc, BITSPIXEL));
    pfd.cAlphaBits = 8;
    pfd.cDepthBits = static_cast<BYTE>(depthBits);
    pfd.iLayerType = PFD_MAIN_PLANE;
    int format = ChoosePixelFormat(dc, &pfd);
    return format != 0 && SetPixelFormat(dc, format, &pfd);
}

// Asks for a single format. A failed call or zero matches yields 0, which callers read as no
// format. wglChoosePixelFormatARB must already be fetched.
int choosePbufferFormat(HDC dc, const int* attributes) {
    int format = 0;
    UINT count = 0;
    if (!glExt().wglChoosePixelFormatARB(dc, attributes, nullptr, 1, &format, &count) || count == 0)
        return 0;
    return format;
}

// The static flag registers the class only once per process. Every message goes to DefWindowProcA.
void registerHiddenClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSA wc = {};
    wc.style = CS_SAVEBITS | CS_NOCLOSE;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kHiddenClass;
    RegisterClassA(&wc);
    // The class name also goes into the global atom table once, together with the registration.
    GlobalAddAtomA(kHiddenClass);
    registered = true;
}

}  // namespace

// A function-local static, so the state is built on first use and shared by every caller.
GLGlobalState& glGlobals() {
    static GLGlobalState state;
    return state;
}

void setMainViewWindow(HWND window) {
    mainViewWindow = window;
}

// Borrowing the main view leaves owned_ false, so the destructor releases the DC but never
// destroys that window. A failed CreateWindowA leaves both the window and the DC null.
GLHiddenWindow::GLHiddenWindow(const char* title) {
    if (mainViewWindow != nullptr) {
        window_ = mainViewWindow;
    } else {
        registerHiddenClass();
        window_ = CreateWindowA(kHiddenClass, title, WS_OVERLAPPEDWINDOW | WS_MINIMIZE, 10, 10, 100,
                                100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        owned_ = window_ != nullptr;
    }
    if (window_ == nullptr) return;
    dc_ = GetDC(window_);
    // Gives the DC a pixel format so that wglCreateContext on it can succeed. A format the DC
    // already has is kept.
    setWindowPixelFormat(dc_);
}

GLHiddenWindow::~GLHiddenWindow() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
    if (owned_) DestroyWindow(window_);
}

bool setWindowPixelFormat(HDC dc) {
    // A window keeps the pixel format it was given first.
    if (dc != nullptr && GetPixelFormat(dc) != 0) return true;
    // A double-buffered window format with a request for 32 depth bits.
    return setPixelFormat(dc, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, 32);
}

bool setBitmapPixelFormat(HDC dc) {
    return setPixelFormat(dc, PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL, 32);
}

// Reads the extension string of whichever context is current, so one must be current.
bool hasGLExtension(const char* name) {
    return extensionListHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

bool hasWGLExtension(const char* list, const char* name) {
    return extensionListHas(list, name);
}

// When the extension string lacks GL_EXT_framebuffer_object, framebuffers still count as working
// if glGenFramebuffersEXT exists and generating one name raises no GL error.
bool probeFramebufferSupport() {
    GLGlobalState& g = glGlobals();
    g.blitSupported = hasGLExtension("GL_EXT_framebuffer_blit");
    if (hasGLExtension("GL_EXT_framebuffer_object")) return true;
    auto gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSEXTPROC>(
        reinterpret_cast<void*>(wglGetProcAddress("glGenFramebuffersEXT")));
    auto del = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSEXTPROC>(
        reinterpret_cast<void*>(wglGetProcAddress("glDeleteFramebuffersEXT")));
    if (gen == nullptr) return false;
    // Drains any earlier errors first, so the check after gen sees only errors from that call.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint framebuffer = 0;
    gen(1, &framebuffer);
    bool works = glGetError() == GL_NO_ERROR;
    // The test name is deleted again if one was made and a delete function exists.
    if (framebuffer != 0 && del != nullptr) del(1, &framebuffer);
    return works;
}

// Both contexts live on the query window's DC. The second one is made only once a master exists,
// and it then shares lists with the master. A failed share only clears sharingWorked; the second
// context is kept.
void ensureSharedContexts() {
    GLGlobalState& g = glGlobals();
    if (g.queryWindow == nullptr) g.queryWindow = new GLHiddenWindow("ViewGL OpenGL Query Window");
    HDC dc = g.queryWindow->dc();
    if (g.masterContext == nullptr) g.masterContext = wglCreateContext(dc);
    if (g.secondContext == nullptr && g.masterContext != nullptr) {
        g.secondContext = wglCreateContext(dc);
        if (g.secondContext != nullptr && !wglShareLists(g.masterContext, g.secondContext))
            g.sharingWorked = false;
    }
}

// true makes the master context current and false the second context, both on the query window's
// DC.
void makeSharedContextCurrent(bool window) {
    GLGlobalState& g = glGlobals();
    ensureSharedContexts();
    wglMakeCurrent(g.queryWindow->dc(), window ? g.masterContext : g.secondContext);
}

// A null context or a missing master returns false without changing sharingWorked.
bool shareWithMaster(HGLRC context) {
    GLGlobalState& g = glGlobals();
    if (context == nullptr || g.masterContext == nullptr) return false;
    if (wglShareLists(g.masterContext, context)) return true;
    g.sharingWorked = false;
    return false;
}

// initialised is set before any work, so a failed first attempt is not retried until
// shutdownOpenGL. If there is no master context, or it cannot be made current, pbuffers are marked
// unusable and the remaining detection is skipped.
void initGLExtensions() {
    GLGlobalState& g = glGlobals();
    if (g.initialised) return;
    g.initialised = true;
    // Restores the caller's context and DC on every return path, including the early ones.
    GLContextKeeper keep;
    if (g.queryWindow == nullptr) g.queryWindow = new GLHiddenWindow("ViewGL OpenGL Query Window");
    HDC dc = g.queryWindow->dc();
    if (g.masterContext == nullptr) g.masterContext = wglCreateContext(dc);
    if (g.masterContext == nullptr || !wglMakeCurrent(dc, g.masterContext)) {
        g.pbuffersUsable = false;
        return;
    }
    // The framebuffer probe and the entry-point fetch both need the master context, which the
    // check above made current.
    g.fboSupported = probeFramebufferSupport();
    fetchEntryPoints(g.fn);
    const char* wglList = nullptr;
    // Prefers the EXT extension string. With neither function, wglList stays null for the checks
    // below.
    if (g.fn.wglGetExtensionsStringEXT != nullptr)
        wglList = g.fn.wglGetExtensionsStringEXT();
    else if (g.fn.wglGetExtensionsStringARB != nullptr)
        wglList = g.fn.wglGetExtensionsStringARB(dc);
    // Pbuffers need both extensions named in the list and both entry points found.
    g.pbuffersUsable = hasWGLExtension(wglList, "WGL_ARB_pixel_format") &&
                       hasWGLExtension(wglList, "WGL_ARB_pbuffer") &&
                       g.fn.wglChoosePixelFormatARB != nullptr &&
                       g.fn.wglCreatePbufferARB != nullptr;
    if (g.pbuffersUsable) {
        // An 8-bit RGBA, 24-bit depth, double-buffered pbuffer format, given as key and value
        // pairs that end in 0.
        const int bytes[] = {WGL_SUPPORT_OPENGL_ARB,
                             1,
                             WGL_DRAW_TO_PBUFFER_ARB,
                             1,
                             WGL_PIXEL_TYPE_ARB,
                             WGL_TYPE_RGBA_ARB,
                             WGL_RED_BITS_ARB,
                             8,
                             WGL_GREEN_BITS_ARB,
                             8,
                             WGL_BLUE_BITS_ARB,
                             8,
                             WGL_ALPHA_BITS_ARB,
                             8,
                             WGL_DEPTH_BITS_ARB,
                             24,
                             WGL_DOUBLE_BUFFER_ARB,
                             1,
                             0};
        g.pixelFormat8 = choosePbufferFormat(dc, bytes);
        if (g.pixelFormat8 == 0) {
            g.pbuffersUsable = false;
            return;
        }
        // 16-bit float channels that can be bound as a rectangle texture, single-buffered, with
        // 24-bit depth.
        const int floats[] = {WGL_SUPPORT_OPENGL_ARB,
                              1,
                              WGL_DRAW_TO_PBUFFER_ARB,
                              1,
                              WGL_RED_BITS_ARB,
                              16,
                              WGL_GREEN_BITS_ARB,
                              16,
                              WGL_BLUE_BITS_ARB,
                              16,
                              WGL_ALPHA_BITS_ARB,
                              16,
                              WGL_DEPTH_BITS_ARB,
                              24,
                              WGL_DOUBLE_BUFFER_ARB,
                              0,
                              WGL_PIXEL_TYPE_ARB,
                              WGL_TYPE_RGBA_ARB,
                              WGL_FLOAT_COMPONENTS_NV,
                              1,
                              WGL_BIND_TO_TEXTURE_RECTANGLE_FLOAT_RGBA_NV,
                              1,
                              0};
        g.pixelFormat16 = choosePbufferFormat(dc, floats);
        // Records whether pixelFormat16 is really float before the fallback below may overwrite it
        // with the 8-bit format.
        g.floatPbuffers = g.pixelFormat16 != 0;
        // Without float pbuffers (Mesa offers none) 16-bit targets are made
        // with 8-bit channels rather than not at all.
        if (g.pixelFormat16 == 0) g.pixelFormat16 = g.pixelFormat8;
    }
    if (!g.fboSupported && g.pbuffersUsable) {
        // Without framebuffer objects every off-screen target is a
        // pbuffer: check that one can be made.
        ensureSharedContexts();
        // The test target is made with the second shared context current on the query window's DC.
        // The keeper brings back the caller's context afterwards.
        wglMakeCurrent(dc, g.secondContext);
        // Only whether this target came out valid matters. It is destroyed when the block ends.
        GLRenderTarget test(GLTargetOptions{false, 1}, nullptr, nullptr, 100, 100, 16, false,
                            false);
        if (!test.valid()) g.pbuffersUsable = false;
    }
}

// Initialises the layer first, so the first window that asks for a context also triggers
// detection. A failed share does not fail the call; it only clears sharingWorked.
bool createWindowContext(HWND window, HDC& dc, HGLRC& context) {
    initGLExtensions();
    ensureSharedContexts();
    if (dc != nullptr) ReleaseDC(window, dc);
    dc = GetDC(window);
    // Without its pixel format the context is still tried on the DC.
    setWindowPixelFormat(dc);
    context = wglCreateContext(dc);
    if (context == nullptr) return false;
    shareWithMaster(context);
    return true;
}

void installGLWindowContexts() {
    // From here on, the toolkit's GL windows make their contexts through createWindowContext.
    setGLContextMaker(&createWindowContext);
}

// Textures are released only while a shared context exists, and a shared context that is still
// current is unbound before it is deleted.
void shutdownOpenGL() {
    GLGlobalState& g = glGlobals();
    if (g.masterContext != nullptr || g.secondContext != nullptr) {
        releaseGLTextures();
        if (wglGetCurrentContext() == g.masterContext || wglGetCurrentContext() == g.secondContext)
            wglMakeCurrent(nullptr, nullptr);
    }
    if (g.secondContext != nullptr) wglDeleteContext(g.secondContext);
    if (g.masterContext != nullptr) wglDeleteContext(g.masterContext);
    g.secondContext = nullptr;
    g.masterContext = nullptr;
    // queryWindow was made with new in this file. Deleting it releases its DC and destroys the
    // window only when the window is its own.
    delete g.queryWindow;
    g.queryWindow = nullptr;
    // Clearing initialised lets initGLExtensions rebuild everything. The feature flags and pixel
    // formats keep their old values until then.
    g.initialised = false;
}
