/*
 * Implements the texture cache's platform hooks with WGL and the GL helpers. Images come from
 * files or bitmap resources. Textures are made and deleted only while a context is current, and
 * callers can read, switch to and restore contexts, including the shared master context.
 */
#include "gl/gl_texture_cache_platform.h"

#include "gl/gl_bitmap_image.h"
#include "gl/gl_context.h"
#include "gl/gl_textures.h"
#include "render/image/image_buffer.h"
#include "toolkit/alert.h"

std::unique_ptr<ImageBuffer> GLTextureCachePlatform::loadImage(const char* path, bool premultiply) {
    if (path == nullptr || *path == '\0') return nullptr;
    auto image = std::make_unique<ImageBuffer>(path, premultiply);
    // A picture with no width or no height counts as not loaded.
    if (image->width() <= 0 || image->height() <= 0) return nullptr;
    return image;
}

std::unique_ptr<ImageBuffer> GLTextureCachePlatform::resourceImage(int resourceId) {
    std::unique_ptr<ImageBuffer> image;
    // A nonzero result means the resource did not load.
    if (imageFromResourceBitmap(resourceId, nullptr, image) != 0) return nullptr;
    return image;
}

unsigned GLTextureCachePlatform::createTexture(const ImageBuffer& image, void** context,
                                               void** device) {
    // Without a current context, no texture is made and context and device are left unset.
    // Otherwise they report the context and device the texture was made in.
    if (wglGetCurrentContext() == nullptr) return 0;
    *context = wglGetCurrentContext();
    *device = wglGetCurrentDC();
    GLuint texture = 0;
    genTexturesCounted(1, &texture);
    uploadTexture(texture, &image);
    return texture;
}

void GLTextureCachePlatform::deleteTexture(unsigned texture) {
    if (wglGetCurrentContext() == nullptr) return;
    GLuint id = texture;
    deleteTexturesCounted(1, &id);
}

void GLTextureCachePlatform::currentContext(void** context, void** device) {
    *context = wglGetCurrentContext();
    *device = wglGetCurrentDC();
}

void GLTextureCachePlatform::makeCurrent(void* context, void* device) {
    wglMakeCurrent(static_cast<HDC>(device), static_cast<HGLRC>(context));
}

bool GLTextureCachePlatform::makeSharedContextCurrent() {
    GLGlobalState& g = glGlobals();
    // Needs both the master context and the query window's device context.
    if (g.masterContext == nullptr || g.queryWindow == nullptr) return false;
    return wglMakeCurrent(g.queryWindow->dc(), g.masterContext) != FALSE;
}

void GLTextureCachePlatform::alert(const char* text) {
    showAlert(text, nullptr);
}
