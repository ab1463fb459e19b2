/*
 * Tests the OpenGL set-up, render targets, counted textures and bitmap resources on the shared
 * second context. The helpers drive a GLRenderTarget only between begin and end: fill covers the
 * target with one quad, readBack reads it as floats, and composite binds two targets as rectangle
 * textures on units 1 and 0 and draws through the output target's "over" fragment program.
 * GLFeatures lowers the detected framebuffer and pbuffer flags in glGlobals for one scope and puts
 * them back when it ends. The fixture makes the shared context current before each test and
 * releases it after; the tests without the fixture do both themselves.
 */
#include <algorithm>
#include <vector>

#include "gl/gl_bitmap_image.h"
#include "gl/gl_context.h"
#include "gl/gl_render_target.h"
#include "gl/gl_textures.h"
#include "render/image/image_buffer.h"
#include "win32_gtest.h"

namespace {

// Reads the target's picture (bound for reading by end) as floats.
std::vector<float> readBack(GLRenderTarget& target) {
    // Pre-filled with -1 so that any value glReadPixels leaves unwritten stands out from the 0 and
    // colour values the tests expect.
    std::vector<float> pixels(static_cast<size_t>(target.width()) * target.height() * 4, -1.0f);
    // begin(false) keeps the contents; begin(true), as the first target test shows, clears them.
    target.begin(false);
    glReadPixels(0, 0, target.width(), target.height(), GL_RGBA, GL_FLOAT, pixels.data());
    target.end();
    return pixels;
}

// Fills the target with one premultiplied colour.
void fill(GLRenderTarget& target, float r, float g, float b, float a) {
    // Clearing first makes the target hold exactly this colour, not this colour drawn over what
    // was there.
    target.begin(true);
    glColor4f(r, g, b, a);
    // The corners are in pixels, so the quad spans the target's full width and height.
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(float(target.width()), 0);
    glVertex2f(float(target.width()), float(target.height()));
    glVertex2f(0, float(target.height()));
    glEnd();
    target.end();
}

// Draws A over B into out with the "over" program and reads the result.
std::vector<float> composite(GLRenderTarget& a, GLRenderTarget& b, GLRenderTarget& out) {
    const GLExtensionFunctions& f = glExt();
    out.begin(true);
    // B goes on unit 1 and A on unit 0; the program combines A as the source over B as the
    // destination.
    f.glActiveTextureARB(GL_TEXTURE1_ARB);
    b.bindAsTexture();
    f.glActiveTextureARB(GL_TEXTURE0_ARB);
    a.bindAsTexture();
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    EXPECT_NE(out.overProgram(), 0u);
    float w = float(out.width()), h = float(out.height());
    glBegin(GL_QUADS);
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (const auto& c : corners) {
        // Rectangle textures take coordinates in texels, not 0..1, so each corner's texture
        // coordinate equals its pixel position.
        f.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, c[0], c[1]);
        f.glMultiTexCoord2fARB(GL_TEXTURE1_ARB, c[0], c[1]);
        glVertex2f(c[0], c[1]);
    }
    glEnd();
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    // Rectangle texturing is switched off on both units, unit 1 first, so unit 0 is active again
    // when drawing resumes.
    f.glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    f.glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    out.end();
    // The textures are released only after out.end(), once nothing draws from them.
    a.releaseTexture();
    b.releaseTexture();
    return readBack(out);
}

// Switches the detected features for one test.
class GLFeatures {
public:
    // A feature can only be switched off: each flag becomes the detected value AND the request, so
    // a test never gains a feature the driver lacks.
    GLFeatures(bool framebuffers, bool pbuffers)
        : fbo_(glGlobals().fboSupported), pbuffers_(glGlobals().pbuffersUsable) {
        glGlobals().fboSupported = fbo_ && framebuffers;
        glGlobals().pbuffersUsable = pbuffers_ && pbuffers;
    }
    // Restores the detected values, so the switch holds only to the end of the enclosing scope.
    ~GLFeatures() {
        glGlobals().fboSupported = fbo_;
        glGlobals().pbuffersUsable = pbuffers_;
    }

private:
    bool fbo_, pbuffers_;
};

class GLTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        initGLExtensions();
        makeSharedContextCurrent(false);
    }
    // Releases the context so no test inherits a current one.
    void TearDown() override { wglMakeCurrent(nullptr, nullptr); }
};

}  // namespace

// initGLExtensions must keep the master context on a second call and leave the caller's current
// context (here none) current.
TEST(GLContext, SetUpIsIdempotentAndRunsAgainAfterShutdown) {
    initGLExtensions();
    GLGlobalState& g = glGlobals();
    ASSERT_TRUE(g.initialised);
    ASSERT_NE(g.masterContext, nullptr);
    HGLRC master = g.masterContext;
    initGLExtensions();
    EXPECT_EQ(g.masterContext, master);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);  // the caller's (none) is restored
    // After shutdown the state is cleared, and a fresh call builds a new master context.
    shutdownOpenGL();
    EXPECT_FALSE(g.initialised);
    EXPECT_EQ(g.masterContext, nullptr);
    initGLExtensions();
    EXPECT_TRUE(g.initialised);
    EXPECT_NE(g.masterContext, nullptr);
    makeSharedContextCurrent(false);
    EXPECT_EQ(wglGetCurrentContext(), g.secondContext);
    EXPECT_TRUE(hasGLExtension("GL_ARB_texture_rectangle") ||
                hasGLExtension("GL_EXT_texture_rectangle"));
    // Only a whole extension name matches; a prefix of real names such as "GL_ARB_texture" does
    // not.
    EXPECT_FALSE(hasGLExtension("GL_ARB_texture"));
    wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GLTargetTest, FloatTargetClearsToTransparentBlackAndCompositesOver) {
    GLTargetOptions options;
    GLRenderTarget target(options, nullptr, nullptr, 100, 100, 16, false, false);
    ASSERT_TRUE(target.valid());
    ASSERT_TRUE(target.usesFramebuffer());
    EXPECT_EQ(target.width(), 100);
    fill(target, 0.3f, 0.6f, 0.9f, 1.0f);
    // An empty begin(true)/end pair clears the filled target to transparent black, sampled at
    // every 997th float.
    target.begin(true);
    target.end();
    std::vector<float> cleared = readBack(target);
    for (size_t i = 0; i < cleared.size(); i += 997) EXPECT_EQ(cleared[i], 0.0f) << i;

    GLRenderTarget a(options, nullptr, nullptr, 100, 100, 16, false, false);
    GLRenderTarget b(options, nullptr, nullptr, 100, 100, 16, false, false);
    fill(a, 0.25f, 0.0f, 0.0f, 0.5f);
    fill(b, 0.0f, 0.8f, 0.4f, 0.8f);
    std::vector<float> out = composite(a, b, target);
    // Premultiplied "over" is A + B * (1 - alpha A) with alpha A = 0.5: red 0.25 + 0 = 0.25, green
    // 0.8 * 0.5 = 0.4, blue 0.4 * 0.5 = 0.2, alpha 0.5 + 0.8 * 0.5 = 0.9.
    const float expected[4] = {0.25f, 0.4f, 0.2f, 0.9f};
    // The first pixel, pixel 5050 (row 50, column 50) and the last pixel of the 100 x 100 target.
    for (size_t pixel : {size_t(0), size_t(5050), size_t(9999)})
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(out[pixel * 4 + k], expected[k], 1.0 / 255) << pixel << " " << k;
}

TEST_F(GLTargetTest, MultisampleCountFollowsAntialiasWithinTheContextsLimit) {
    ASSERT_TRUE(glGlobals().blitSupported);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES_EXT, &maxSamples);
    // The sample count is antiAlias - 1 clamped to 0..maxSamples: -2 and 1 give 0, 4 gives 3, and
    // 1000 gives the context's limit.
    for (int antiAlias : {-2, 1, 4, 1000}) {
        GLRenderTarget target(GLTargetOptions{true, antiAlias}, nullptr, nullptr, 16, 16, 16, false,
                              false);
        EXPECT_EQ(target.samples(), std::clamp(antiAlias - 1, 0, int(maxSamples))) << antiAlias;
    }
}

// Drawing into a pbuffer is not checked here: under Wine on a virtual X
// display the first flush of a pbuffer aborts the process (an X BadMatch
// when the pbuffer's picture is put to the display).
TEST_F(GLTargetTest, WithoutFramebuffersTargetsArePbuffersOrNothing) {
    {
        // With framebuffers off but pbuffers allowed, the target is a pbuffer that still keeps its
        // size and a texture.
        GLFeatures features(false, true);
        ASSERT_TRUE(glGlobals().pbuffersUsable);
        GLRenderTarget target(GLTargetOptions{}, nullptr, nullptr, 64, 32, 16, false, false);
        EXPECT_TRUE(target.valid());
        EXPECT_FALSE(target.usesFramebuffer());
        EXPECT_EQ(target.width(), 64);
        EXPECT_EQ(target.height(), 32);
        EXPECT_NE(target.texture(), 0u);
    }
    // Once the pbuffer target is gone, the shared second context is current again.
    EXPECT_EQ(wglGetCurrentContext(), glGlobals().secondContext);
    // With both features off no target can be made.
    GLFeatures none(false, false);
    GLRenderTarget target(GLTargetOptions{}, nullptr, nullptr, 64, 32, 16, false, false);
    EXPECT_FALSE(target.valid());
}

TEST(GLTextures, CountedDeletesZeroTheIds) {
    initGLExtensions();
    makeSharedContextCurrent(false);
    GLuint ids[3] = {};
    int generated = texturesGenerated(), deleted = texturesDeleted();
    // One generating call counts once however many ids it makes, while deleting counts each id and
    // zeroes the array.
    genTexturesCounted(3, ids);
    EXPECT_EQ(texturesGenerated(), generated + 1);
    EXPECT_NE(ids[2], 0u);
    deleteTexturesCounted(3, ids);
    EXPECT_EQ(ids[0] | ids[1] | ids[2], 0u);
    EXPECT_EQ(texturesDeleted(), deleted + 3);
    wglMakeCurrent(nullptr, nullptr);
}

TEST(GLTextures, CheckerFontAndStripTexturesAreCachedByKey) {
    initGLExtensions();
    makeSharedContextCurrent(false);
    GLuint dark = checkerTexture(64, 64, ColorRGBA(0.1f, 0.1f, 0.1f, 1));
    ASSERT_NE(dark, 0u);
    // A second request with the same size and colour returns the cached texture.
    EXPECT_EQ(checkerTexture(64, 64, ColorRGBA(0.1f, 0.1f, 0.1f, 1)), dark);
    // A darker checker reads back dark grey and black.
    std::vector<float> texels(64 * 64 * 4);
    glBindTexture(GL_TEXTURE_2D, dark);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    // Light squares read 40/255 and dark ones 0; the dark square at x = 8 shows the squares are
    // eight texels wide.
    EXPECT_NEAR(texels[0], 40.0 / 255, 1e-3);  // light square at (0, 0)
    EXPECT_NEAR(texels[8 * 4], 0.0, 1e-3);     // dark square at (8, 0)

    GLuint font = fontTexture();
    ASSERT_NE(font, 0u);
    EXPECT_EQ(fontTexture(), font);
    const int* widths = fontGlyphWidthTable();
    EXPECT_EQ(widths[' '], 4);
    EXPECT_EQ(widths['M'], 9);  // five font columns drawn two pixels wide
    EXPECT_EQ(widths['I'], 7);
    EXPECT_NE(stripTexture(), 0u);

    int deleted = texturesDeleted();
    releaseGLTextures();
    // Releasing deletes the three cached textures: checker, font and strip.
    EXPECT_EQ(texturesDeleted(), deleted + 3);
    wglMakeCurrent(nullptr, nullptr);
}

TEST(GLBitmapImage, ResourcesReadTopRowFirstAndMissingOnesAreRefused) {
    std::unique_ptr<ImageBuffer> image;
    // Resource bitmaps are read top row first, so pixel (0, 0) is the strip's top-left corner.
    ASSERT_EQ(imageFromResourceBitmap(kStripBitmapId, "strip", image), 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 128);
    EXPECT_EQ(image->height(), 16);
    ColorRGBA corner;
    image->getPixel(0, 0, corner);  // the strip's dark red field
    EXPECT_NEAR(corner.r, 150 / 255.0, 1e-6);
    EXPECT_NEAR(corner.g, 20 / 255.0, 1e-6);
    EXPECT_EQ(corner.a, 1.0f);
    std::unique_ptr<ImageBuffer> none;
    // An unknown resource id returns -1 and leaves the output null.
    EXPECT_EQ(imageFromResourceBitmap(4242, "none", none), -1);
    EXPECT_EQ(none, nullptr);
    // A grey mask: white with the red as alpha.
    std::unique_ptr<ImageBuffer> mask = imageFromBitmapResource(kFontBitmapId, true);
    ColorRGBA background;
    mask->getPixel(0, 0, background);
    EXPECT_EQ(background.r, 1.0f);
    EXPECT_EQ(background.a, 0.0f);
    EXPECT_TRUE(mask->hasTransparency());
}
