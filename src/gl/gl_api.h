// OpenGL and WGL declarations of the Win32 world: the system's GL headers
// (which declare the entry points with the Windows calling convention when
// compiled for Win32) plus the WGL extension tokens and function types the
// program fetches by name.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <windows.h>

// WGL_ARB_pixel_format, WGL_ARB_pbuffer, WGL_ARB_render_texture and the
// float and rectangle pbuffer tokens.
#define WGL_DRAW_TO_PBUFFER_ARB 0x202D
// Attribute keys and values for wglChoosePixelFormatARB lists: each key is followed by its value
// and a 0 ends the list, as the lists in initGLExtensions are built.
#define WGL_SUPPORT_OPENGL_ARB 0x2010
#define WGL_DOUBLE_BUFFER_ARB 0x2011
#define WGL_PIXEL_TYPE_ARB 0x2013
#define WGL_TYPE_RGBA_ARB 0x202B
#define WGL_RED_BITS_ARB 0x2015
#define WGL_GREEN_BITS_ARB 0x2017
#define WGL_BLUE_BITS_ARB 0x2019
#define WGL_ALPHA_BITS_ARB 0x201B
#define WGL_DEPTH_BITS_ARB 0x2022
// Width and height of a created pbuffer, as keys that wglQueryPbufferARB takes, rather than
// attributes of a pixel format.
#define WGL_PBUFFER_WIDTH_ARB 0x2034
#define WGL_PBUFFER_HEIGHT_ARB 0x2035
// Render-texture attributes: the format and target a pbuffer takes on when it is bound as a
// texture with wglBindTexImageARB.
#define WGL_TEXTURE_FORMAT_ARB 0x2072
#define WGL_TEXTURE_TARGET_ARB 0x2073
#define WGL_TEXTURE_RGBA_ARB 0x2076
// The buffer argument of wglBindTexImageARB and wglReleaseTexImageARB.
#define WGL_FRONT_LEFT_ARB 0x2083
// The NV rectangle and float tokens. WGL_FLOAT_COMPONENTS_NV and
// WGL_BIND_TO_TEXTURE_RECTANGLE_FLOAT_RGBA_NV make up the float pixel format request in
// initGLExtensions.
#define WGL_TEXTURE_RECTANGLE_NV 0x20A2
#define WGL_FLOAT_COMPONENTS_NV 0x20B0
#define WGL_BIND_TO_TEXTURE_RECTANGLE_FLOAT_RGBA_NV 0x20B4
#define WGL_TEXTURE_FLOAT_RGBA_NV 0x20B8

// A handle type of its own, so a pbuffer cannot be passed where a DC or another handle is
// expected.
DECLARE_HANDLE(HPBUFFERARB);

// Function types of the WGL extension entry points, all with the WINAPI calling convention.
// wglGetProcAddress returns an untyped pointer, which is cast to one of these.
typedef BOOL(WINAPI* PFNWGLCHOOSEPIXELFORMATARBPROC)(HDC, const int*, const FLOAT*, UINT, int*,
                                                     UINT*);
typedef HPBUFFERARB(WINAPI* PFNWGLCREATEPBUFFERARBPROC)(HDC, int, int, int, const int*);
typedef BOOL(WINAPI* PFNWGLDESTROYPBUFFERARBPROC)(HPBUFFERARB);
typedef HDC(WINAPI* PFNWGLGETPBUFFERDCARBPROC)(HPBUFFERARB);
typedef int(WINAPI* PFNWGLRELEASEPBUFFERDCARBPROC)(HPBUFFERARB, HDC);
typedef BOOL(WINAPI* PFNWGLQUERYPBUFFERARBPROC)(HPBUFFERARB, int, int*);
// The EXT query takes no DC and the ARB one takes a DC. initGLExtensions tries the EXT one first.
typedef const char*(WINAPI* PFNWGLGETEXTENSIONSSTRINGEXTPROC)(void);
typedef const char*(WINAPI* PFNWGLGETEXTENSIONSSTRINGARBPROC)(HDC);
typedef BOOL(WINAPI* PFNWGLBINDTEXIMAGEARBPROC)(HPBUFFERARB, int);
typedef BOOL(WINAPI* PFNWGLRELEASETEXIMAGEARBPROC)(HPBUFFERARB, int);
typedef BOOL(WINAPI* PFNWGLSETPBUFFERATTRIBARBPROC)(HPBUFFERARB, const int*);

// The extension entry points, fetched once per process; null when absent.
struct GLExtensionFunctions {
    // Filled by fetchEntryPoints through wglGetProcAddress while the master context is current. A
    // member stays null when its name was not found, so a call through it needs a guard such as
    // pbuffersUsable.
    PFNWGLCHOOSEPIXELFORMATARBPROC wglChoosePixelFormatARB = nullptr;
    PFNWGLCREATEPBUFFERARBPROC wglCreatePbufferARB = nullptr;
    PFNWGLDESTROYPBUFFERARBPROC wglDestroyPbufferARB = nullptr;
    PFNWGLGETPBUFFERDCARBPROC wglGetPbufferDCARB = nullptr;
    PFNWGLRELEASEPBUFFERDCARBPROC wglReleasePbufferDCARB = nullptr;
    PFNWGLQUERYPBUFFERARBPROC wglQueryPbufferARB = nullptr;
    PFNWGLGETEXTENSIONSSTRINGEXTPROC wglGetExtensionsStringEXT = nullptr;
    PFNWGLGETEXTENSIONSSTRINGARBPROC wglGetExtensionsStringARB = nullptr;
    PFNWGLBINDTEXIMAGEARBPROC wglBindTexImageARB = nullptr;
    PFNWGLRELEASETEXIMAGEARBPROC wglReleaseTexImageARB = nullptr;
    PFNWGLSETPBUFFERATTRIBARBPROC wglSetPbufferAttribARB = nullptr;
    // Program, multitexture and separate-blend entries, typed by the glext.h function types.
    PFNGLGENPROGRAMSARBPROC glGenProgramsARB = nullptr;
    PFNGLBINDPROGRAMARBPROC glBindProgramARB = nullptr;
    PFNGLDELETEPROGRAMSARBPROC glDeleteProgramsARB = nullptr;
    PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
    PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
    PFNGLPROGRAMSTRINGARBPROC glProgramStringARB = nullptr;
    PFNGLPROGRAMLOCALPARAMETER4FARBPROC glProgramLocalParameter4fARB = nullptr;
    PFNGLBLENDFUNCSEPARATEEXTPROC glBlendFuncSeparateEXT = nullptr;
    // Framebuffer-object entries. probeFramebufferSupport decides on its own whether framebuffers
    // work at all.
    PFNGLGENFRAMEBUFFERSEXTPROC glGenFramebuffersEXT = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC glDeleteFramebuffersEXT = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC glBindFramebufferEXT = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC glCheckFramebufferStatusEXT = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC glFramebufferTexture2DEXT = nullptr;
    PFNGLGENRENDERBUFFERSEXTPROC glGenRenderbuffersEXT = nullptr;
    PFNGLBINDRENDERBUFFEREXTPROC glBindRenderbufferEXT = nullptr;
    // Multisample storage and blitting come from separate extensions. Only the blit extension is
    // recorded, in blitSupported.
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC glRenderbufferStorageMultisampleEXT = nullptr;
    PFNGLRENDERBUFFERSTORAGEEXTPROC glRenderbufferStorageEXT = nullptr;
    PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC glGetRenderbufferParameterivEXT = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC glFramebufferRenderbufferEXT = nullptr;
    PFNGLDELETERENDERBUFFERSEXTPROC glDeleteRenderbuffersEXT = nullptr;
    PFNGLBLITFRAMEBUFFEREXTPROC glBlitFramebufferEXT = nullptr;
    // Buffer-object entries.
    PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
    PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB = nullptr;
    PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
    PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
};
