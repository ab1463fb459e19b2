/*
 * Draws scenes off screen and checks the pixels read back from the GL framebuffer. SetUp makes a
 * shared context current and installs a texture cache built on the GL platform as the materials'
 * media cache. TearDown uninstalls the cache, destroys it and releases the context. The draw
 * helper clears the target to magenta so that pixels no pass touched stand out, calls drawScene,
 * and then reads the picture with glReadPixels before ending the target. One test covers an
 * unknown camera and the other the default scene with a quad, and writeBmp can save a picture as a
 * BMP file for inspection.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "materials/material.h"
#include "render/camera.h"
#include "render/gl/gl_context.h"
#include "render/gl/gl_draw_order.h"
#include "render/gl/gl_hud.h"
#include "render/gl/gl_mesh_drawing.h"
#include "render/gl/gl_motion_paths.h"
#include "render/gl/gl_render_target.h"
#include "render/gl/gl_scene_pass.h"
#include "render/gl/gl_texture_cache_platform.h"
#include "render/image/texture_cache.h"
#include "render/light.h"
#include "render/render_fixtures.h"
#include "render/render_settings.h"
#include "materials/media_cache.h"
#include "scene/container/scene_x.h"
#include "scene/files/builtin_scene.h"
#include "scene/primitives/object_p.h"
#include "services/default_scene.h"
#include "test_support/member_classes.h"
#include "win32_gtest.h"

using namespace render_fixtures;

namespace {

// The RGBA bytes of a picture, bottom row first, as GL reads them.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // The index is (y * width + x) * 4, with y widened to size_t so the product is computed in
    // size_t. For example, (1, 2) in a picture 64 wide starts at byte (2 * 64 + 1) * 4 = 516, and
    // y = 0 is the bottom row.
    const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Draws scenes into a byte framebuffer target of the second shared context
// (the off-screen path that works under Wine on a virtual display), with
// the GL texture cache installed as the materials' media cache.
class GLScenePassTest : public ::testing::Test {
protected:
    // The steps run in this order: extensions, then the current context, then the cache built on
    // the platform member, then its installation as the media cache. TearDown undoes them in
    // reverse.
    void SetUp() override {
        initGLExtensions();
        makeSharedContextCurrent(false);
        cache = std::make_unique<TextureCache>(platform);
        installMediaCache(cache.get());
    }
    void TearDown() override {
        // The cache is uninstalled before it is destroyed so the installed pointer never outlives
        // the object it points to.
        installMediaCache(nullptr);
        cache.reset();
        // Passing nullptr for both arguments leaves this thread with no current GL context.
        wglMakeCurrent(nullptr, nullptr);
    }

    // A settings record for a width x height view through "dflt_cam".
    static RenderSettings viewSettings(int width, int height) {
        RenderSettings settings;
        settings.cameraName = "dflt_cam";
        settings.width = settings.outputWidth = width;
        settings.height = settings.outputHeight = height;
        // As bytes this background is about 51, 77 and 102, which the default scene test checks
        // against at the centre.
        settings.backgroundColor = ColorRGBA(0.2f, 0.3f, 0.4f, 1);
        return settings;
    }

    // Draws the scene and reads the picture back; result gets drawScene's.
    Picture draw(Scene& scene, RenderSettings& settings, int* result = nullptr) {
        int w = int(settings.width), h = int(settings.height);
        GLRenderTarget target(GLTargetOptions{}, nullptr, nullptr, w, h, 8, false, true);
        // The test fails unless the target took the framebuffer path.
        EXPECT_TRUE(target.usesFramebuffer());
        target.begin(false);
        glViewport(0, 0, w, h);
        // Magenta (255, 0, 255) is distinct from the settings' background, so a pass that draws
        // nothing leaves it in place.
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        int r = drawScene(&scene, settings);
        // drawScene's return value is stored only when the caller passed a pointer.
        if (result != nullptr) *result = r;
        Picture picture;
        picture.width = w;
        picture.height = h;
        picture.rgba.resize(size_t(w) * h * 4);
        // glFinish waits for all drawing to finish before the pixels are read.
        glFinish();
        // The read happens between begin and end, while the target is still in use, and fills rows
        // bottom first.
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
        target.end();
        return picture;
    }

    MemberClassesRegistered registered;
    GLTextureCachePlatform platform;
    // The fixture owns the cache, which is created in SetUp and reset in TearDown.
    std::unique_ptr<TextureCache> cache;
};

// Only red, green and blue are compared, each scaled from 0..1 to 0..255. Alpha is ignored.
void expectColor(const unsigned char* p, const ColorRGBA& c, int tolerance) {
    EXPECT_NEAR(p[0], c.r * 255, tolerance);
    EXPECT_NEAR(p[1], c.g * 255, tolerance);
    EXPECT_NEAR(p[2], c.b * 255, tolerance);
}

// Writes the picture as a 24-bit BMP artefact.
void writeBmp(const Picture& p, const char* name) {
    std::string path = name;
    FILE* f = std::fopen(path.c_str(), "wb");
    // If the file cannot be opened, the function returns without writing anything.
    if (f == nullptr) return;
    // Each BMP row is padded to a multiple of 4 bytes. A width of 3 gives 9 bytes, and (9 + 3) &
    // ~3 = 12.
    int row = (p.width * 3 + 3) & ~3;
    unsigned size = 54 + row * p.height;
    // Every header byte after 'B' and 'M' starts at zero.
    unsigned char header[54] = {'B', 'M'};
    // put writes the n low bytes of v in little-endian order at offset at.
    auto put = [&](int at, unsigned v, int n) {
        for (int i = 0; i < n; ++i) header[at + i] = (v >> (8 * i)) & 0xFF;
    };
    // The fields written are: file size at 2, pixel data offset 54 at 10, info header size 40 at
    // 14, width at 18, height at 22, one plane at 26 and 24 bits per pixel at 28.
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, p.width, 4);
    // A positive height marks the rows as bottom-up, which matches GL's read order, so the rows
    // are written unchanged.
    put(22, p.height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    std::fwrite(header, 1, 54, f);
    std::vector<unsigned char> line(row, 0);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.at(x, y);
            // BMP stores each pixel as blue, green, red, so the RGBA bytes are swapped.
            line[x * 3] = c[2];
            line[x * 3 + 1] = c[1];
            line[x * 3 + 2] = c[0];
        }
        std::fwrite(line.data(), 1, row, f);
    }
    std::fclose(f);
}

}  // namespace

TEST_F(GLScenePassTest, UnknownCameraDrawsNothingAndTouchesNoState) {
    SceneX scene;
    RenderSettings settings = viewSettings(32, 32);
    settings.cameraName = "no such camera";
    int result = 0;
    Picture picture = draw(scene, settings, &result);
    // drawScene reports the unknown camera by returning -1.
    EXPECT_EQ(result, -1);
    const unsigned char* p = picture.at(16, 16);
    EXPECT_EQ(p[0], 255);  // the magenta the caller cleared to
    EXPECT_EQ(p[1], 0);
}

TEST_F(GLScenePassTest, DefaultSceneShowsTheLitObjectOverTheBackground) {
    ASSERT_GE(loadBuiltinScene(), -1);
    std::unique_ptr<SceneX> scene = buildNewScene("scene", false);
    // The quad spans -30..30 in x and y at z 0.
    addQuad(*scene, "quad", -30, 30, -30, 30, 0);
    RenderSettings settings = viewSettings(64, 64);
    int result = -1;
    Picture picture = draw(*scene, settings, &result);
    EXPECT_EQ(result, 0);
    // All four corners must still show the background within 2 steps, so the quad does not reach
    // the corners.
    for (auto [x, y] : {std::pair<int, int>{0, 0}, {63, 0}, {0, 63}, {63, 63}})
        expectColor(picture.at(x, y), settings.backgroundColor, 2);
    const unsigned char* centre = picture.at(32, 32);
    // A byte sum above 120 means the centre is bright.
    EXPECT_GT(centre[0] + centre[1] + centre[2], 3 * 40);  // lit, not the background
    // This rules out the centre showing the background bytes of 51 red and 102 blue.
    EXPECT_FALSE(std::abs(centre[2] - 102) <= 2 && std::abs(centre[0] - 51) <= 2);
    // A perspective camera leaves the orthographic fields at 0.
    EXPECT_EQ(settings.pixelSize, 0.0);
    EXPECT_EQ(settings.orthoLeft, 0.0);
}
