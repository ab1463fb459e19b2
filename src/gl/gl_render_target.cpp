/*
 * Manages one off-screen drawing target and the fragment programs that composite its picture. The
 * constructor picks a framebuffer object, with an optional multisample buffer resolved into a
 * rectangle texture, when that is enabled and supported, and otherwise a pbuffer on a hidden
 * window. If neither is made, valid() is false. Drawing is bracketed by begin and end, which
 * switch to the target's context and back; bindAsTexture then exposes the picture to a compositing
 * pass and readBgraRows copies it out. The destructor deletes the target's GL objects in its own
 * context.
 */
#include "gl/gl_render_target.h"

#include <cstring>
#include <initializer_list>

#include "gl/gl_context.h"
#include "gl/gl_textures.h"
#include "render/gl_limits.h"

namespace {

// Texture unit 0's rectangle texture times the colour in local parameter 0.
constexpr const char* kScaleSource =
    "!!ARBfp1.0\n"
    "TEMP t0;\n"
    "TEX t0, fragment.texcoord[0], texture[0], RECT;\n"
    "MUL result.color, t0, program.local[0];\n"
    "END\n";

// Unit 2 holds an ordinary 2D texture, scaled by local 0 and showing through wherever unit 0's
// picture is transparent.
constexpr const char* kBackgroundSource =
    "!!ARBfp1.0\n"
    "TEMP t0, t2, k;\n"
    "TEX t0, fragment.texcoord[0], texture[0], RECT;\n"
    "TEX t2, fragment.texcoord[2], texture[2], 2D;\n"
    "MUL t2, t2, program.local[0];\n"
    "SUB k, 1.0, t0.w;\n"
    "MAD result.color, t2, k, t0;\n"
    "END\n";

// Both inputs are rectangle textures, with unit 0 laid over unit 1.
constexpr const char* kOverSource =
    "!!ARBfp1.0\n"
    "TEMP t0, t1, k;\n"
    "TEX t0, fragment.texcoord[0], texture[0], RECT;\n"
    "TEX t1, fragment.texcoord[1], texture[1], RECT;\n"
    "SUB k, 1.0, t0.w;\n"
    "MAD result.color, t1, k, t0;\n"
    "END\n";

// Drains every pending error flag, so a later glGetError reports only what follows.
void clearGLErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace

GLRenderTarget::GLRenderTarget(const GLTargetOptions& options, HGLRC shareContext, HDC shareDC,
                               int width, int height, int channelBits, bool borrowContext,
                               bool byteFormat)
    : width_(width), height_(height), channelBits_(channelBits) {
    GLGlobalState& g = glGlobals();
    const GLExtensionFunctions& f = g.fn;
    // Framebuffer objects are used only when asked for, reported as supported, and their entry
    // points are loaded.
    bool framebuffers =
        options.useFramebufferObjects && g.fboSupported && f.glGenFramebuffersEXT != nullptr;
    // A context is made or borrowed for pbuffers and for byte pictures. A float framebuffer target
    // gets none and draws in the caller's context.
    if (!framebuffers || byteFormat) {
        if (borrowContext) {
            borrowedContext_ = true;
            dc_ = shareDC;
            context_ = shareContext;
        } else {
            HDC dc = shareDC;
            // Without a share context, the query window's DC is used to make the context, and
            // lists are shared with the master context.
            if (shareContext == nullptr && g.queryWindow != nullptr) dc = g.queryWindow->dc();
            if (dc != nullptr) context_ = wglCreateContext(dc);
            dc_ = dc;
            if (context_ != nullptr)
                wglShareLists(shareContext != nullptr ? shareContext : g.masterContext, context_);
        }
    }
    if (framebuffers) {
        GLContextKeeper keep;
        if (context_ != nullptr) wglMakeCurrent(dc_, context_);
        clearGLErrors();
        glViewport(0, 0, width, height);
        f.glGenFramebuffersEXT(1, &framebuffer_);
        f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture_);
        glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP);
        // Byte pictures are stored as the window's bitmaps are (blue,
        // green, red, alpha), so that they read back as a plain copy.
        bytePicture_ = byteFormat || options.bytePicture;
        // Storage only, with no data uploaded: 8-bit BGRA for a byte picture, else 16-bit float
        // RGBA.
        if (bytePicture_)
            glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA8, width, height, 0, GL_BGRA_EXT,
                         GL_UNSIGNED_BYTE, nullptr);
        else
            glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA16F_ARB, width, height, 0, GL_RGBA,
                         GL_FLOAT, nullptr);
        f.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                    GL_TEXTURE_RECTANGLE_ARB, texture_, 0);
        GLint maxSamples = 0;
        // The sample limit is queried only where blits exist; otherwise multisampleCount is given
        // 0.
        if (g.blitSupported) glGetIntegerv(GL_MAX_SAMPLES_EXT, &maxSamples);
        samples_ = multisampleCount(options.antiAlias, maxSamples);
        GLuint drawn = framebuffer_;
        // Multisampled pictures are drawn into a multisample buffer and
        // resolved into the texture; others are drawn straight into it.
        const bool blits = g.blitSupported && f.glRenderbufferStorageMultisampleEXT != nullptr;
        bindsFramebufferWithTexture_ = !blits;
        // Multisampling needs both a nonzero sample count and blits. Otherwise drawing goes
        // straight into the texture's framebuffer.
        if (samples_ > 0 && blits) {
            f.glGenFramebuffersEXT(1, &multisampleFramebuffer_);
            f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, multisampleFramebuffer_);
            f.glGenRenderbuffersEXT(1, &multisampleColor_);
            f.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, multisampleColor_);
            f.glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples_, GL_RGBA16F_ARB,
                                                  width, height);
            f.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                           GL_RENDERBUFFER_EXT, multisampleColor_);
            drawn = multisampleFramebuffer_;
        }
        f.glGenRenderbuffersEXT(1, &depthBuffer_);
        f.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depthBuffer_);
        // The depth buffer takes the sample count of the colour beside it: it is multisampled
        // exactly when a multisample framebuffer exists. It is attached to the framebuffer
        // actually drawn into.
        if (multisampleFramebuffer_ != 0)
            f.glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples_,
                                                  GL_DEPTH_COMPONENT24, width, height);
        else
            f.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
        f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, drawn);
        f.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                       GL_RENDERBUFFER_EXT, depthBuffer_);
        // Everything is unbound, so the new objects are not left bound for later GL calls.
        f.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
        // Errors raised during setup are cleared rather than reported.
        clearGLErrors();
    } else if (g.pbuffersUsable && f.wglCreatePbufferARB != nullptr) {
        // The pbuffer's own context replaces one made on the share DC.
        if (!borrowContext && context_ != nullptr) {
            wglDeleteContext(context_);
            context_ = nullptr;
        }
        hiddenWindow_ = new GLHiddenWindow("GL Win");
        // 16-bit channels take the 16-bit pixel format, else the 8-bit one. A format of 0 leaves
        // the pbuffer unmade.
        int format = channelBits > 8 ? g.pixelFormat16 : g.pixelFormat8;
        // A float texture format only when float pbuffers exist, else plain RGBA, bound as a
        // rectangle texture in both cases. The attribute list ends with 0.
        const int attributes[] = {
            WGL_TEXTURE_FORMAT_ARB,
            channelBits > 8 && g.floatPbuffers ? WGL_TEXTURE_FLOAT_RGBA_NV : WGL_TEXTURE_RGBA_ARB,
            WGL_TEXTURE_TARGET_ARB, WGL_TEXTURE_RECTANGLE_NV, 0};
        if (format != 0 && hiddenWindow_->dc() != nullptr)
            pbuffer_ =
                f.wglCreatePbufferARB(hiddenWindow_->dc(), format, width, height, attributes);
        if (pbuffer_ != nullptr) {
            dc_ = f.wglGetPbufferDCARB(pbuffer_);
            if (!borrowContext) {
                context_ = wglCreateContext(dc_);
                shareWithMaster(context_);
            }
            // The pbuffer's actual size is read back into width_ and height_, so later viewports
            // and reads use the size that was made.
            f.wglQueryPbufferARB(pbuffer_, WGL_PBUFFER_HEIGHT_ARB, &height_);
            f.wglQueryPbufferARB(pbuffer_, WGL_PBUFFER_WIDTH_ARB, &width_);
        }
    }
    // A pbuffer target gets its texture name made in its own context.
    if (texture_ == 0 && pbuffer_ != nullptr) {
        GLContextKeeper keep;
        wglMakeCurrent(dc_, context_);
        makeTexture();
    }
}

// Only names the texture and sets its parameters. A pbuffer's picture is attached later through
// wglBindTexImageARB.
void GLRenderTarget::makeTexture() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture_);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLRenderTarget::~GLRenderTarget() {
    const GLExtensionFunctions& f = glExt();
    {
        // The GL objects are deleted in this scope, in the target's context where it has one,
        // before that context itself is deleted below.
        GLContextKeeper keep;
        if (context_ != nullptr) wglMakeCurrent(dc_, context_);
        // A bound pbuffer picture is released before its texture name is deleted.
        releaseTexture();
        if (f.glActiveTextureARB != nullptr) f.glActiveTextureARB(GL_TEXTURE0_ARB);
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
        if (texture_ != 0) glDeleteTextures(1, &texture_);
        if (f.glBindRenderbufferEXT != nullptr && (depthBuffer_ != 0 || multisampleColor_ != 0)) {
            f.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
            if (depthBuffer_ != 0) f.glDeleteRenderbuffersEXT(1, &depthBuffer_);
            if (multisampleColor_ != 0) f.glDeleteRenderbuffersEXT(1, &multisampleColor_);
        }
        if (f.glBindFramebufferEXT != nullptr && framebuffer_ != 0) {
            f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            f.glDeleteFramebuffersEXT(1, &framebuffer_);
            if (multisampleFramebuffer_ != 0)
                f.glDeleteFramebuffersEXT(1, &multisampleFramebuffer_);
        }
        for (GLuint* p : {&scaleProgram_, &backgroundProgram_, &overProgram_})
            if (*p != 0 && f.glDeleteProgramsARB != nullptr) f.glDeleteProgramsARB(1, p);
    }
    // Only a context this target made is deleted, and it is first made no longer current.
    if (context_ != nullptr && !borrowedContext_) {
        if (wglGetCurrentContext() == context_) wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context_);
    }
    // The pbuffer's DC is released before the pbuffer is destroyed.
    if (pbuffer_ != nullptr) {
        if (dc_ != nullptr) f.wglReleasePbufferDCARB(pbuffer_, dc_);
        f.wglDestroyPbufferARB(pbuffer_);
    }
    delete hiddenWindow_;
}

void GLRenderTarget::begin(bool clear) {
    const GLExtensionFunctions& f = glExt();
    // The caller's context and DC are saved for end to restore.
    savedContext_ = wglGetCurrentContext();
    savedDC_ = wglGetCurrentDC();
    if (context_ != nullptr) wglMakeCurrent(dc_, context_);
    if (framebuffer_ != 0) {
        // Drawing goes to the multisample framebuffer where there is one; end resolves it.
        f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, multisampleFramebuffer_ != 0
                                                       ? multisampleFramebuffer_
                                                       : framebuffer_);
        glViewport(0, 0, width_, height_);
    }
    if (clear && clearOnBegin_) {
        // Depth is cleared along with colour, though depth testing is left off.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    // Both matrices are set to identity, then the projection maps one unit to one pixel from the
    // bottom-left. On a 640 x 480 target, (639.5, 479.5) is the centre of the top-right pixel.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, width_, 0, height_, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    if (f.glActiveTextureARB != nullptr) f.glActiveTextureARB(GL_TEXTURE0_ARB);
    if (framebuffer_ == 0) {
        // A pbuffer draws into and reads from its front buffer.
        glDrawBuffer(GL_FRONT_LEFT);
        glReadBuffer(GL_FRONT_LEFT);
    }
    clearGLErrors();
}

void GLRenderTarget::end() {
    const GLExtensionFunctions& f = glExt();
    glFlush();
    // dirty_ tells bindAsTexture the picture has changed since it was last used.
    dirty_ = true;
    if (framebuffer_ == 0) {
        // A pbuffer target always restores the saved context.
        wglMakeCurrent(savedDC_, savedContext_);
        return;
    }
    f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    if (multisampleFramebuffer_ != 0) {
        // Resolves the picture by blitting the multisample colour into the texture's framebuffer
        // at the same size.
        f.glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, multisampleFramebuffer_);
        f.glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, framebuffer_);
        f.glBlitFramebufferEXT(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
    }
    // The framebuffer stays bound, so that the picture can be read back.
    f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
    // A target without its own context leaves the current one alone.
    if (context_ != nullptr) wglMakeCurrent(savedDC_, savedContext_);
}

void GLRenderTarget::bindAsTexture() {
    const GLExtensionFunctions& f = glExt();
    // Drawing pending in the target's own context is flushed before the picture is used elsewhere.
    // A borrowed context is not flushed here.
    if (dirty_ && context_ != nullptr && !borrowedContext_) {
        GLContextKeeper keep;
        wglMakeCurrent(dc_, context_);
        glFlush();
    }
    dirty_ = false;
    // Made here when the constructor made no texture.
    if (texture_ == 0) makeTexture();
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture_);
    // A pbuffer picture is bound at most once, until releaseTexture clears textureBound_.
    if (pbuffer_ != nullptr && !textureBound_ && f.wglBindTexImageARB != nullptr)
        textureBound_ = f.wglBindTexImageARB(pbuffer_, WGL_FRONT_LEFT_ARB) != FALSE;
    // Without blits, the framebuffer is bound again along with the texture.
    if (framebuffer_ != 0 && bindsFramebufferWithTexture_)
        f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
}

void GLRenderTarget::readBgraRows(unsigned char* bytes) {
    const GLExtensionFunctions& f = glExt();
    // The target's context stays current afterwards; the caller's is not restored.
    if (context_ != nullptr) wglMakeCurrent(dc_, context_);
    // The framebuffer that the multisample buffer is resolved into, not the
    // one drawn into.
    if (framebuffer_ != 0)
        f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
    else
        glReadBuffer(GL_FRONT_LEFT);
    // Rows are tightly packed, so a 3-pixel-wide picture takes 12 bytes a row. bytes must hold
    // width x height x 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_BGRA_EXT, GL_UNSIGNED_BYTE, bytes);
}

void GLRenderTarget::releaseTexture() {
    if (pbuffer_ != nullptr && textureBound_ && glExt().wglReleaseTexImageARB != nullptr)
        glExt().wglReleaseTexImageARB(pbuffer_, WGL_FRONT_LEFT_ARB);
    textureBound_ = false;
}

GLuint GLRenderTarget::program(GLuint& slot, const char* source) {
    const GLExtensionFunctions& f = glExt();
    if (f.glGenProgramsARB == nullptr || f.glProgramStringARB == nullptr) return 0;
    // Each slot is compiled once, on its first call, and only bound after that. When the entry
    // points are missing, 0 is returned and slot is left untouched.
    if (slot == 0) {
        f.glGenProgramsARB(1, &slot);
        f.glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, slot);
        f.glProgramStringARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                             static_cast<GLsizei>(std::strlen(source)), source);
        // Errors from compiling the program are cleared, not reported.
        clearGLErrors();
    }
    f.glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, slot);
    return slot;
}

GLuint GLRenderTarget::scaleProgram() {
    return program(scaleProgram_, kScaleSource);
}
GLuint GLRenderTarget::backgroundProgram() {
    return program(backgroundProgram_, kBackgroundSource);
}
GLuint GLRenderTarget::overProgram() {
    return program(overProgram_, kOverSource);
}
