// Textures of the OpenGL views: counted creation and deletion, image
// upload, the texture target switch and the small cached textures the
// scene drawing shares (checkerboard, bitmap strip, bitmap font).
#pragma once

#include "core/color.h"
#include "gl/gl_api.h"

class ImageBuffer;

// The process-wide counts of texture generation calls and deleted textures.
int texturesGenerated();
int texturesDeleted();

// glGenTextures, counting one generation a call.
void genTexturesCounted(int n, GLuint* ids);
// Deletes the textures, zeroes the ids and counts n deletions.
void deleteTexturesCounted(int n, GLuint* ids);
void disableTexturing();
// Enables exactly one target: 0 rectangle, 1 one-dimensional, 2
// two-dimensional; any other kind changes nothing.
void setTextureTarget(int kind);
// gluBuild2DMipmaps, with any GL error it raises cleared.
void buildMipmapsChecked(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                         GLenum format, GLenum type, const void* pixels);
// Binds the id as the 2D texture and builds its mipmaps from the image's
// rows in stored order (row 0 first); an image without pixels is bound
// only. -1 for a null image.
int uploadTexture(GLuint textureId, const ImageBuffer* image);

// The cached textures, on the current context, rebuilt when their key
// changes; 0 when they cannot be made.
GLuint checkerTexture(int width, int height, const ColorRGBA& color);
GLuint stripTexture();
GLuint fontTexture();
// The width of each glyph of the font texture.
const int* fontGlyphWidthTable();
// Deletes the cached textures with the master context current.
void releaseGLTextures();
