/*
 * Checks TextureCache on the GL platform: its placeholder pictures come from resources with fixed
 * widths, and releaseGLTextures deletes their textures while leaving the caller's context current.
 * The view context shares lists with the master context, so a deleted texture is gone in the view
 * too, and binding a placeholder again makes a new texture.
 */
#include "gl/gl_context.h"
#include "gl/gl_texture_cache_platform.h"
#include "gl/gl_textures.h"
#include "render/image/image_buffer.h"
#include "win32_gtest.h"

TEST(GLTextureCache, PlaceholdersComeFromResourcesAndTexturesGoWithTheMasterContext) {
    initGLExtensions();
    makeSharedContextCurrent(false);
    HGLRC view = wglGetCurrentContext();
    GLTextureCachePlatform platform;
    {
        TextureCache cache(platform);
        ASSERT_NE(cache.missingMedia(), nullptr);
        EXPECT_EQ(cache.missingMedia()->pictureWidth(), 200);
        ASSERT_NE(cache.layerMapPlaceholder(), nullptr);
        EXPECT_EQ(cache.layerMapPlaceholder()->pictureWidth(), 256);
        EXPECT_NE(cache.proxyLayerMapPicture(), nullptr);

        GLuint texture = cache.imagePlaceholder()->bind();
        ASSERT_NE(texture, 0u);
        EXPECT_TRUE(glIsTexture(texture));
        int deleted = texturesDeleted();
        // Deletes the one texture bound so far, then restores the view context.
        cache.releaseGLTextures();
        EXPECT_EQ(texturesDeleted(), deleted + 1);
        EXPECT_EQ(wglGetCurrentContext(), view);
        EXPECT_FALSE(glIsTexture(texture));  // shared lists: gone here too
        // A released placeholder makes a new texture on its next bind.
        EXPECT_NE(cache.imagePlaceholder()->bind(), 0u);
    }
    EXPECT_EQ(wglGetCurrentContext(), view);
    wglMakeCurrent(nullptr, nullptr);
}
