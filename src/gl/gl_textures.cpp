#include "gl/gl_textures.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "gl/gl_bitmap_image.h"
#include "gl/gl_context.h"
#include "render/image/checker_image.h"
#include "render/image/image_buffer.h"

namespace {

int generatedCount = 0;
int deletedCount = 0;

struct CachedGLTexture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    ColorRGBA color;
};

CachedGLTexture checker, strip, font;
int glyphWidths[256] = {};

// A float image uploaded as a mipmapped 2D texture with the filtering given.
GLuint uploadCached(CachedGLTexture& slot, const ImageBuffer& image, GLint filter) {
    if (slot.id == 0) genTexturesCounted(1, &slot.id);
    uploadTexture(slot.id, &image);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    slot.width = image.width();
    slot.height = image.height();
    return slot.id;
}

}  // namespace

int texturesGenerated() {
    return generatedCount;
}
int texturesDeleted() {
    return deletedCount;
}

void genTexturesCounted(int n, GLuint* ids) {
    glGenTextures(n, ids);
    ++generatedCount;
}

void deleteTexturesCounted(int n, GLuint* ids) {
    if (n <= 0 || ids == nullptr) return;
    glDeleteTextures(n, ids);
    for (int i = 0; i < n; ++i) ids[i] = 0;
    deletedCount += n;
}

void disableTexturing() {
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
}

void setTextureTarget(int kind) {
    const GLenum targets[3] = {GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_1D, GL_TEXTURE_2D};
    if (kind < 0 || kind > 2) return;
    for (int i = 0; i < 3; ++i) {
        if (i == kind)
            glEnable(targets[i]);
        else
            glDisable(targets[i]);
    }
}

void buildMipmapsChecked(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                         GLenum format, GLenum type, const void* pixels) {
    gluBuild2DMipmaps(target, internalFormat, width, height, format, type, pixels);
    glGetError();
}

int uploadTexture(GLuint textureId, const ImageBuffer* image) {
    if (image == nullptr) return -1;
    glBindTexture(GL_TEXTURE_2D, textureId);
    if (image->pixels() == nullptr) return 0;
    // Float pixels in memory go to GL as they are (RGBA floats, rows in
    // stored order); other stores are converted first.
    if (image->pixelType() == PixelType::Float) {
        const void* data = const_cast<ImageBuffer*>(image)->pixelData();
        if (data != nullptr) {
            buildMipmapsChecked(GL_TEXTURE_2D, GL_RGBA, image->width(), image->height(), GL_RGBA,
                                GL_FLOAT, data);
            return 0;
        }
    }
    std::vector<float> pixels(static_cast<size_t>(image->width()) * image->height() * 4);
    float* out = pixels.data();
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x, out += 4) {
            ColorRGBA c;
            image->getPixel(x, y, c);
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            out[3] = c.a;
        }
    buildMipmapsChecked(GL_TEXTURE_2D, GL_RGBA, image->width(), image->height(), GL_RGBA, GL_FLOAT,
                        pixels.data());
    return 0;
}

GLuint checkerTexture(int width, int height, const ColorRGBA& color) {
    if (checker.id != 0 && checker.width == width && checker.height == height &&
        checker.color.nearlyEquals(color))
        return checker.id;
    auto image = makeCheckerImage(width, height, color);
    checker.color = color;
    return uploadCached(checker, *image, GL_LINEAR_MIPMAP_LINEAR);
}

GLuint stripTexture() {
    if (strip.id != 0) return strip.id;
    std::unique_ptr<ImageBuffer> image = imageFromBitmapResource(kStripBitmapId, false);
    if (image == nullptr) return 0;
    return uploadCached(strip, *image, GL_NEAREST);
}

GLuint fontTexture() {
    if (font.id != 0) return font.id;
    std::unique_ptr<ImageBuffer> red = imageFromBitmapResource(kFontBitmapId, false);
    if (red == nullptr) return 0;
    fontGlyphWidths(*red, glyphWidths);
    // White texels whose alpha is the bitmap's red.
    std::unique_ptr<ImageBuffer> image = imageFromBitmapResource(kFontBitmapId, true);
    return uploadCached(font, *image, GL_NEAREST);
}

const int* fontGlyphWidthTable() {
    return glyphWidths;
}

void releaseGLTextures() {
    GLGlobalState& g = glGlobals();
    if (g.masterContext == nullptr || g.queryWindow == nullptr) return;
    GLContextKeeper keep;
    wglMakeCurrent(g.queryWindow->dc(), g.masterContext);
    for (CachedGLTexture* t : {&checker, &strip, &font})
        if (t->id != 0) deleteTexturesCounted(1, &t->id);
}
