#include "gl/gl_scene_pass.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gl/gl_context.h"
#include "gl/gl_draw_order.h"
#include "gl/gl_hud.h"
#include "gl/gl_mesh_drawing.h"
#include "gl/gl_motion_paths.h"
#include "gl/gl_render_target.h"
#include "gl/gl_texture_cache_platform.h"
#include "materials/material.h"
#include "materials/material_channel.h"
#include "materials/media_cache.h"
#include "render/image/texture_cache.h"
#include "render/render_fixtures.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "services/default_scene.h"
#include "test_support/member_classes.h"
#include "win32_gtest.h"

using namespace render_fixtures;

namespace {

// The RGBA bytes of a picture, bottom row first, as GL reads them.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Draws scenes into a byte framebuffer target of the second shared context
// (the off-screen path that works under Wine on a virtual display), with
// the GL texture cache installed as the materials' media cache.
class GLScenePassTest : public ::testing::Test {
protected:
    void SetUp() override {
        initGLExtensions();
        makeSharedContextCurrent(false);
        cache = std::make_unique<TextureCache>(platform);
        installMediaCache(cache.get());
    }
    void TearDown() override {
        installMediaCache(nullptr);
        cache.reset();
        wglMakeCurrent(nullptr, nullptr);
    }

    // A settings record for a width x height view through "dflt_cam".
    static RenderSettings viewSettings(int width, int height) {
        RenderSettings settings;
        settings.cameraName = "dflt_cam";
        settings.width = settings.outputWidth = width;
        settings.height = settings.outputHeight = height;
        settings.backgroundColor = ColorRGBA(0.2f, 0.3f, 0.4f, 1);
        return settings;
    }

    // Draws the scene and reads the picture back; result gets drawScene's.
    Picture draw(Scene& scene, RenderSettings& settings, int* result = nullptr) {
        int w = int(settings.width), h = int(settings.height);
        GLRenderTarget target(GLTargetOptions{}, nullptr, nullptr, w, h, 8, false, true);
        EXPECT_TRUE(target.usesFramebuffer());
        target.begin(false);
        glViewport(0, 0, w, h);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        int r = drawScene(&scene, settings);
        if (result != nullptr) *result = r;
        Picture picture;
        picture.width = w;
        picture.height = h;
        picture.rgba.resize(size_t(w) * h * 4);
        glFinish();
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
        target.end();
        return picture;
    }

    MemberClassesRegistered registered;
    GLTextureCachePlatform platform;
    std::unique_ptr<TextureCache> cache;
};

void expectColor(const unsigned char* p, const ColorRGBA& c, int tolerance) {
    EXPECT_NEAR(p[0], c.r * 255, tolerance);
    EXPECT_NEAR(p[1], c.g * 255, tolerance);
    EXPECT_NEAR(p[2], c.b * 255, tolerance);
}

// Writes the picture as a 24-bit BMP artefact.
void writeBmp(const Picture& p, const char* name) {
    std::string path = name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    int row = (p.width * 3 + 3) & ~3;
    unsigned size = 54 + row * p.height;
    unsigned char header[54] = {'B', 'M'};
    auto put = [&](int at, unsigned v, int n) {
        for (int i = 0; i < n; ++i) header[at + i] = (v >> (8 * i)) & 0xFF;
    };
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, p.width, 4);
    put(22, p.height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    std::fwrite(header, 1, 54, f);
    std::vector<unsigned char> line(row, 0);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.at(x, y);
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
    EXPECT_EQ(result, -1);
    const unsigned char* p = picture.at(16, 16);
    EXPECT_EQ(p[0], 255);  // the magenta the caller cleared to
    EXPECT_EQ(p[1], 0);
}

TEST_F(GLScenePassTest, DefaultSceneShowsTheLitObjectOverTheBackground) {
    ASSERT_GE(loadBuiltinScene(), -1);
    std::unique_ptr<SceneX> scene = buildNewScene("scene", false);
    addQuad(*scene, "quad", -30, 30, -30, 30, 0);
    RenderSettings settings = viewSettings(64, 64);
    int result = -1;
    Picture picture = draw(*scene, settings, &result);
    EXPECT_EQ(result, 0);
    for (auto [x, y] : {std::pair<int, int>{0, 0}, {63, 0}, {0, 63}, {63, 63}})
        expectColor(picture.at(x, y), settings.backgroundColor, 2);
    const unsigned char* centre = picture.at(32, 32);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 3 * 40);  // lit, not the background
    EXPECT_FALSE(std::abs(centre[2] - 102) <= 2 && std::abs(centre[0] - 51) <= 2);
    // A perspective camera leaves the orthographic fields at 0.
    EXPECT_EQ(settings.pixelSize, 0.0);
    EXPECT_EQ(settings.orthoLeft, 0.0);
}

namespace {

// A scene of "dflt_cam" looking down -z at the origin from 300 units, the
// material "defaultMtl" and no lights.
std::unique_ptr<SceneX> litScene() {
    auto scene = std::make_unique<SceneX>();
    new MaterialX(scene.get(), "defaultMtl");
    auto* camera = new CameraX(scene.get(), "dflt_cam");
    camera->setDistance(300);
    return scene;
}

// A material of a style (and transparency) for the scene.
MaterialX* addMaterial(SceneX& scene, const char* name, int style, double transparency) {
    auto* material = new MaterialX(&scene, name);
    material->setMaterialStyle(style);
    if (transparency > 0) {
        material->channel(MaterialX::kTransparency)->active = true;
        material->setTransparencyAmount(transparency);
    }
    return material;
}

int countDiffering(const Picture& p, const ColorRGBA& background) {
    int count = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.at(x, y);
            if (std::abs(c[0] - background.r * 255) > 2 ||
                std::abs(c[1] - background.g * 255) > 2 || std::abs(c[2] - background.b * 255) > 2)
                ++count;
        }
    return count;
}

}  // namespace

TEST_F(GLScenePassTest, OnlyTheFirstEightLightsLightTheScene) {
    auto scene = litScene();
    addQuad(*scene, "quad", -500, 500, -500, 500, 0);
    std::vector<LightX*> lights;
    for (int i = 0; i < 10; ++i) {
        lights.push_back(new LightX(scene.get(), ("L" + std::to_string(i)).c_str()));
        lights.back()->setLightType(1);  // along +z, facing the quad
        lights.back()->setIntensity(0.05);
    }
    RenderSettings settings = viewSettings(16, 16);
    int all = draw(*scene, settings).at(8, 8)[0];
    lights[8]->setVisible(false);
    lights[9]->setVisible(false);
    EXPECT_EQ(draw(*scene, settings).at(8, 8)[0], all);
    lights[7]->setVisible(false);
    EXPECT_LT(draw(*scene, settings).at(8, 8)[0], all - 5);
}

TEST_F(GLScenePassTest, HalfOpaqueObjectsAreStippledOneInFour) {
    auto scene = litScene();
    new LightX(scene.get(), "key");
    ObjectP* quad = addQuad(*scene, "quad", -500, 500, -500, 500, 0);
    quad->setOpacity(0.5);
    RenderSettings settings = viewSettings(32, 32);
    int drawn = countDiffering(draw(*scene, settings), settings.backgroundColor);
    EXPECT_EQ(drawn, 32 * 32 / 4);
    // Opacity 0 keeps 4 of every 1024 pixels.
    quad->setOpacity(0.0);
    EXPECT_EQ(countDiffering(draw(*scene, settings), settings.backgroundColor), 4);
}

TEST_F(GLScenePassTest, DrawListsSplitByMaterialAndDistance) {
    auto scene = litScene();
    addMaterial(*scene, "hidden", kMaterialHiddenLine, 0);
    addMaterial(*scene, "glass", kMaterialStandard, 0.5);
    addMaterial(*scene, "shadow", kMaterialShadowCatcher, 0.5);
    ObjectP* nearQuad = addQuad(*scene, "near", -1, 1, -1, 1, 100);  // 200 from the camera
    ObjectP* farQuad = addQuad(*scene, "far", -1, 1, -1, 1, -100);   // 400
    ObjectP* middle = addQuad(*scene, "middle", -1, 1, -1, 1, 0);    // 300
    ObjectP* lines = addQuad(*scene, "lines", -1, 1, -1, 1, 0);      // 300, after middle
    ObjectP* catcher = addQuad(*scene, "catcher", -1, 1, -1, 1, 50);
    nearQuad->setMaterial(0, "glass", true);
    farQuad->setMaterial(0, "glass", true);
    lines->setMaterial(0, "hidden", true);
    catcher->setMaterial(0, "shadow", true);
    RenderSettings settings = viewSettings(16, 16);
    scene->findCamera("dflt_cam")->transform();
    GrowArray<Object*> drawList(0, 10);
    for (Object* o :
         {static_cast<Object*>(nearQuad), static_cast<Object*>(farQuad),
          static_cast<Object*>(middle), static_cast<Object*>(lines), static_cast<Object*>(catcher)})
        collectDrawMembers(o, &drawList, nullptr, nullptr);
    GrowArray<int> depth(0, 10), opaque(0, 10), blended(0, 10);
    orderDrawList(drawList, depth, opaque, blended, scene.get(), settings);
    ASSERT_EQ(depth.count, 1);
    EXPECT_EQ(depth[0], 3);  // the hidden-line object
    ASSERT_EQ(opaque.count, 5);
    const int nearestFirst[5] = {0, 4, 2, 3, 1};  // equal distances keep their order
    for (int i = 0; i < 5; ++i) EXPECT_EQ(opaque[i], nearestFirst[i]) << i;
    ASSERT_EQ(blended.count, 2);  // a translucent shadow catcher is not blended
    EXPECT_EQ(blended[0], 1);     // farthest first
    EXPECT_EQ(blended[1], 0);
    EXPECT_TRUE(usesLineMaterials(*lines));
    EXPECT_TRUE(isTransparentForDrawing(*catcher, settings));
    EXPECT_FALSE(isBlendedForDrawing(*catcher, settings));

    // In drawing2D the lists keep the draw order (the blended one reversed).
    settings.drawing2D = true;
    orderDrawList(drawList, depth, opaque, blended, scene.get(), settings);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(opaque[i], i);
}

TEST_F(GLScenePassTest, OrthoGridLinesGoWhenCloserThanFivePixelsButAxesStay) {
    auto scene = std::make_unique<SceneX>();
    CameraX* camera = orthoCamera(*scene, 64, 64);
    RenderSettings settings = viewSettings(64, 64);
    settings.showOrthoGrid = true;
    settings.orthoGridSpacing = 20;
    settings.orthoGridStrength = 1;
    settings.orthoGridColor = ColorRGBA(1, 1, 1, 1);
    settings.orthoAxisColor = ColorRGBA(0, 0, 0, 1);
    // One unit a pixel: lines every 20 pixels.
    Picture fine = draw(*scene, settings);
    EXPECT_EQ(settings.pixelSize, 1.0);
    EXPECT_EQ(settings.orthoLeft, -32.0);
    // x = 20 lies on a pixel edge: the line takes one of its two pixels.
    EXPECT_EQ(std::max(fine.at(51, 10)[0], fine.at(52, 10)[0]), 255);
    // Four units a pixel: the 20-unit spacing is 5 pixels, the lines go.
    camera->setOrthoWidth(256);
    Picture coarse = draw(*scene, settings);
    EXPECT_EQ(settings.pixelSize, 4.0);
    for (int x = 0; x < 64; ++x)
        if (std::abs(x - 32) > 1) expectColor(coarse.at(x, 10), settings.backgroundColor, 2);
    EXPECT_LT(coarse.at(32, 10)[0] + coarse.at(31, 10)[0], 20);  // the y axis
}

TEST_F(GLScenePassTest, BevelledTextIsDrawnAndKeptAsAnArtefact) {
    ASSERT_GE(loadBuiltinScene(), -1);
    std::unique_ptr<SceneX> scene = buildNewScene("text", false);
    addRoundBevelStyle(*scene);
    quorvane::Font font(false, kFontTrueType, "DejaVu Sans", kBoldFontFile, nullptr);
    for (int i = 0; i < 3; ++i) {
        ObjectX* glyph = addGlyph(*scene, font, "Sol"[i], i, 30);
        glyph->transform().setTranslate(Vector3D(-40 + 25 * i, -10, 0));
    }
    RenderSettings settings = viewSettings(320, 200);
    settings.outputWidth = 320;
    settings.outputHeight = 200;
    Picture picture = draw(*scene, settings);
    writeBmp(picture, "gl_bevelled_text.bmp");
    EXPECT_GT(countDiffering(picture, settings.backgroundColor), 320 * 200 / 20);
}

TEST_F(GLScenePassTest, AGlyphGivenAnotherOutlineIsDrawnAsANewOneWouldBe) {
    // The faces' triangle lists are kept between pictures: a mesh whose
    // faces change in place must not be drawn through the old lists.
    ASSERT_GE(loadBuiltinScene(), -1);
    std::unique_ptr<SceneX> scene = buildNewScene("text", false);
    addRoundBevelStyle(*scene);
    quorvane::Font font(false, kFontTrueType, "DejaVu Sans", kBoldFontFile, nullptr);
    addGlyph(*scene, font, 'L', 0, 60);
    RenderSettings settings = viewSettings(160, 100);
    Picture first = draw(*scene, settings);
    EXPECT_EQ(draw(*scene, settings).rgba, first.rgba);
    auto* face = dynamic_cast<ProfileI*>(scene->findProfile("Face0"));
    ASSERT_NE(face, nullptr);
    InputProfile2 other = *font.glyphProfile('T');
    other.scaleUniform(60);
    face->setInputProfile(other);
    Picture changed = draw(*scene, settings);
    EXPECT_NE(changed.rgba, first.rgba);
    clearFaceTriangles();
    EXPECT_EQ(draw(*scene, settings).rgba, changed.rgba);
}

TEST_F(GLScenePassTest, MeshesKeptInBuffersDrawAsFromMemoryAndFollowTheirChanges) {
    // Meshes are kept in buffer objects between pictures where the contexts
    // share them, and sent from memory where they do not: both draw the
    // same pixels, and a mesh whose vertices move (the same faces, a deeper
    // bevel) is not drawn from the old buffer.
    ASSERT_GE(loadBuiltinScene(), -1);
    std::unique_ptr<SceneX> scene = buildNewScene("text", false);
    addRoundBevelStyle(*scene);
    quorvane::Font font(false, kFontTrueType, "DejaVu Sans", kBoldFontFile, nullptr);
    ObjectX* glyph = addGlyph(*scene, font, 'S', 0, 60);
    glyph->transform().setRotate(Vector3D(30, 40, 0));
    RenderSettings settings = viewSettings(160, 100);
    // The targets drawn into here share with the master context; a bitmap
    // context of an earlier test may have failed to, which turned the flag
    // off for the rest of the run.
    bool& sharing = glGlobals().sharingWorked;
    const bool wasSharing = sharing;
    sharing = true;
    auto fromMemory = [&] {
        sharing = false;
        Picture picture = draw(*scene, settings);
        sharing = true;
        return picture;
    };
    Picture first = draw(*scene, settings);
    EXPECT_EQ(draw(*scene, settings).rgba, first.rgba);
    EXPECT_EQ(fromMemory().rgba, first.rgba);

    const int vertices = glyph->displayGeometry(DetailLevel::Preview, nullptr)->positionCount();
    ASSERT_NE(glyph->style(), nullptr);
    glyph->style()->setDepth(glyph->style()->depth() * 3);
    Picture deeper = draw(*scene, settings);
    ASSERT_EQ(vertices, glyph->displayGeometry(DetailLevel::Preview, nullptr)->positionCount());
    EXPECT_NE(deeper.rgba, first.rgba);
    EXPECT_EQ(fromMemory().rgba, deeper.rgba);
    sharing = wasSharing;
}

namespace {

// Tracks with a current frame, frame 120 last, and a timecode.
class FakeTracks : public GLSceneTracks {
public:
    bool hasSoloTrack(bool* ghost) override {
        if (ghost != nullptr) *ghost = false;
        return false;
    }
    bool isObjectVisible(Object*) override { return true; }
    int getObjectSolo(Object*) override { return 0; }
    double currentFrame() override { return frame; }
    bool isTimelinePlaying() override { return false; }
    void setCurrentFrame(double f) override {
        frame = f;
        ++frameChanges;
    }
    int frameEnd() override { return 120; }
    std::string formatTimecode(int f) override { return "00:00:0" + std::to_string(f / 30); }
    bool keepCameraView() override { return false; }

    double frame = 37.25;
    int frameChanges = 0;
};

// One segment of frames 10..14 with one element, which records its frames.
class FakeSegment : public MotionPathSegment {
public:
    explicit FakeSegment(Object* object) : object_(object) {}
    int startFrame() const override { return 10; }
    int frameCount() const override { return 5; }
    int elementCount() const override { return 2; }
    bool elementResolves(int) const override { return true; }
    bool isTopLevelUnit(int) const override { return true; }
    Object* elementObject(int) const override { return object_; }
    const GrowArray<Vector3D>& pathPoints(int k) const override { return points_[k]; }
    void appendPathPoints(int frame, const std::vector<bool>& compute,
                          const std::vector<bool>& clear) override {
        ++calls;
        for (int k = 0; k < 2; ++k) {
            if (frame == 10 && clear[k]) points_[k].count = 0;
            if (compute[k]) points_[k].append(Vector3D(frame, 0, 0));
        }
    }
    int calls = 0;

private:
    Object* object_;
    GrowArray<Vector3D> points_[2];
};

class FakeSource : public MotionPathSource {
public:
    void collectSegments(bool, std::vector<MotionPathSegment*>& out) override {
        out.push_back(segment);
    }
    MotionPathSegment* segment = nullptr;
};

}  // namespace

TEST_F(GLScenePassTest, HudAndMotionPathsFollowTheTracks) {
    auto scene = litScene();
    ObjectP* quad = addQuad(*scene, "quad", -1, 1, -1, 1, 0);
    FakeTracks tracks;
    setGLSceneTracks(&tracks);
    RenderSettings settings = viewSettings(64, 64);
    settings.showWind = true;
    settings.windSpeed = 2.5;
    settings.hudMessage = "Hello";
    HudLines lines = hudLines(scene.get(), settings);
    EXPECT_EQ(lines.frame, "Frame: 37 of 120");
    EXPECT_EQ(lines.wind, "Wind Speed: 2.50");
    EXPECT_EQ(lines.title, "Hello");
    settings.hudMessage = "";
    settings.showSelectedName = true;
    settings.memberList.append(NameHandle(&scene->nameTable(), "quad"));
    scene->select(quad, 0);
    EXPECT_EQ(hudLines(scene.get(), settings).title, "quad");
    Picture withHud = draw(*scene, settings);
    EXPECT_GT(countDiffering(withHud, settings.backgroundColor), 40);

    // Paths are sampled once, over the segment's frames, and the exact
    // frame comes back.
    FakeSegment segment(quad);
    FakeSource source;
    source.segment = &segment;
    setMotionPathSource(&source);
    settings.showEditorGuides = true;
    settings.showMotionPaths = true;
    settings.pivotsOnTopLevel = true;
    draw(*scene, settings);
    EXPECT_EQ(segment.calls, 5);
    EXPECT_EQ(segment.pathPoints(0).count, 5);
    EXPECT_EQ(tracks.frame, 37.25);
    draw(*scene, settings);
    EXPECT_EQ(segment.calls, 5);
    setMotionPathSource(nullptr);
    setGLSceneTracks(nullptr);
}
