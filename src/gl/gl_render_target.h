// An off-screen RGBA target of one size, drawn into through a framebuffer
// object where the context has them, else through a pbuffer, and bound
// as a rectangle texture by the passes that composite its picture.
#pragma once

#include "gl/gl_api.h"

// What a target takes from the render settings.
struct GLTargetOptions {
    bool useFramebufferObjects = true;
    int antiAlias = 1;
    // The picture is kept in 8 bits a channel, stored blue, green, red,
    // alpha as a Windows bitmap is, for a picture only ever read back as
    // such bytes: it then reads back without a conversion.
    bool bytePicture = false;
};

class GLHiddenWindow;

class GLRenderTarget {
public:
    // A target of width x height with 8 or 16 bits a channel. Without a
    // share context the query window's DC is shared. With borrowContext the
    // given DC and context are used and never deleted. A float framebuffer
    // target has no context of its own and draws in the current one.
    GLRenderTarget(const GLTargetOptions& options, HGLRC shareContext, HDC shareDC, int width,
                   int height, int channelBits, bool borrowContext, bool byteFormat);
    ~GLRenderTarget();
    GLRenderTarget(const GLRenderTarget&) = delete;
    GLRenderTarget& operator=(const GLRenderTarget&) = delete;

    // Whether the target has a framebuffer or a pbuffer to draw into.
    bool valid() const { return framebuffer_ != 0 || pbuffer_ != nullptr; }
    bool usesFramebuffer() const { return framebuffer_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    int channelBits() const { return channelBits_; }
    int samples() const { return samples_; }
    // Whether the picture is kept in 8 bits a channel.
    bool bytePicture() const { return bytePicture_; }
    GLuint texture() const { return texture_; }
    // The target's own context and DC; null for one that draws in the
    // current context.
    HGLRC context() const { return context_; }
    HDC dc() const { return dc_; }

    // Starts drawing into the target: its context current (saving the
    // caller's), cleared to (0, 0, 0, 0) when clear is set, an orthographic
    // pixel projection, no depth test and no fragment program.
    void begin(bool clear);
    // Ends drawing: flushes, resolves the multisample buffer and restores
    // the caller's context where begin changed it.
    void end();
    // Binds the target's picture as the rectangle texture of the active
    // texture unit.
    void bindAsTexture();
    // Lets a pbuffer's picture go from the texture it was bound to.
    void releaseTexture();
    // Reads the finished picture (resolved, where it was multisampled) as
    // 8-bit BGRA rows, the bottom row first, into width x height x 4
    // bytes. Leaves the target's context current where it has one.
    void readBgraRows(unsigned char* bytes);

    // The fragment programs of the passes, made on first use and bound:
    // T0 x local 0; T0 + T2 x local 0 x (1 - T0 alpha); T0 + T1 x (1 - T0
    // alpha). 0 when fragment programs are missing.
    GLuint scaleProgram();
    GLuint backgroundProgram();
    GLuint overProgram();

private:
    void makeTexture();
    GLuint program(GLuint& slot, const char* source);

    bool borrowedContext_ = false;
    GLHiddenWindow* hiddenWindow_ = nullptr;
    GLuint framebuffer_ = 0;
    GLuint multisampleFramebuffer_ = 0;
    GLuint multisampleColor_ = 0;
    GLuint depthBuffer_ = 0;
    HPBUFFERARB pbuffer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int channelBits_ = 8;
    int samples_ = 0;
    bool bytePicture_ = false;
    // Without framebuffer blits, binding the picture as a texture binds its
    // framebuffer too.
    bool bindsFramebufferWithTexture_ = false;
    GLuint texture_ = 0;
    GLuint scaleProgram_ = 0;
    GLuint backgroundProgram_ = 0;
    GLuint overProgram_ = 0;
    HGLRC savedContext_ = nullptr;
    HDC savedDC_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC context_ = nullptr;
    bool clearOnBegin_ = true;
    bool dirty_ = false;
    bool textureBound_ = false;
};
