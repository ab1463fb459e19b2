#include "render/software/software_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "materials/material.h"
#include "render/image/image_buffer.h"
#include "render/render_fixtures.h"
#include "render/scene/light.h"
#include "render/scene_renderer.h"
#include "render/software/shadow_map.h"
#include "scene/model/scene_utilities.h"
#include "services/default_scene.h"

using namespace render_fixtures;

namespace {

// Writes the picture as a binary PPM into the artefacts folder of the
// render tests' build folder.
void writePicture(const ImageBuffer& image, const std::string& name) {
    const std::string folder = SOLIDARIUM_RENDER_ARTEFACTS;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << image.width() << " " << image.height() << "\n255\n";
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            ColorRGBA c;
            image.getPixel(x, y, c);
            std::uint8_t bytes[4];
            c.toBytesRGBA(bytes);
            out.write(reinterpret_cast<const char*>(bytes), 3);
        }
}

class SoftwareRendererTest : public ::testing::Test {
protected:
    void TearDown() override {
        setRenderProgressCallback(nullptr, nullptr);
        setRenderCancel(false, 0);
        setMultiThreadedRendering(true);
    }

    // A ground quad under a directional light straight down, lit at
    // intensity 0.75 in colour (1, 0.5, 0.25).
    LightX* groundUnderLight() {
        orthoCamera(scene, 100, 100);
        ObjectP* ground = addQuad(scene, "ground", -50, 50, -50, 50, 0);
        new MaterialX(&scene, "paint");
        ground->setMaterial(0, "paint", true);
        auto* light = new LightX(&scene, "sun");
        light->setLightType(static_cast<int>(LightType::Directional));
        light->transform().setTranslate(Vector3D(0, 0, 60));
        light->setColor(ColorRGBA(1, 0.5f, 0.25f, 1));
        light->setIntensity(0.75);
        return light;
    }

    MemberClassesRegistered registered;
    SceneX scene;
};

int cancelAtOnce(void*, int, int) {
    setRenderCancel(true, 0);
    return 0;
}

}  // namespace

TEST_F(SoftwareRendererTest, PlainObjectUnderOneLightTakesTheShadedColour) {
    groundUnderLight();
    RenderSettings settings = settingsOf(100, 100, 1);
    ImageBuffer image(100, 100, PixelType::Float);
    ASSERT_EQ(0, renderSceneFrame(&image, &scene, &settings));
    ColorRGBA c;
    image.getPixel(50, 50, c);
    // The material's own colour at the point under the pixel, seen from the
    // camera and lit by the light.
    auto* paint = dynamic_cast<MaterialX*>(scene.findMaterial("paint"));
    ASSERT_NE(nullptr, paint);
    SurfaceSample sample;
    sample.eyePosition = Vector3D(0, 0, 100);
    sample.position = Vector3D(0.5, -0.5, 0);
    sample.normal = Vector3D(0, 0, 1);
    ColorRGBA expected = paint->shade(sample, false, -1, 0, true, false);
    EXPECT_GT(expected.r, 0.05f);
    EXPECT_NEAR(expected.r, c.r, 1e-4);
    EXPECT_NEAR(expected.g, c.g, 1e-4);
    EXPECT_NEAR(expected.b, c.b, 1e-4);
    EXPECT_NEAR(expected.a, c.a, 1e-4);
    writePicture(image, "ground_under_light");
}

TEST_F(SoftwareRendererTest, DirectionalShadowHasTheLightsDarknessAndHardEdges) {
    LightX* light = groundUnderLight();
    // The sun comes in at 45 degrees; the blocker x -20..0 at height 20
    // throws its shadow 20 units along x.
    light->transform().setRotate(Vector3D(0, 45, 0));
    light->setShadow(true);
    light->setShadowSoftness(1);
    addQuad(scene, "blocker", -20, 0, -50, 50, 20);
    RenderSettings settings = settingsOf(100, 100, 1);
    settings.renderShadows = true;
    ImageBuffer image(100, 100, PixelType::Float);
    ASSERT_EQ(0, renderSceneFrame(&image, &scene, &settings));
    writePicture(image, "directional_shadow");
    EXPECT_EQ(nullptr, light->shadowMap());
    // Pixel column x shows scene x - 50. The shadow falls on x -40..-20 or
    // 0..20, by the direction of the light's turn.
    ColorRGBA left, right, lit;
    image.getPixel(20, 50, left);   // x -30
    image.getPixel(60, 50, right);  // x 10
    image.getPixel(95, 50, lit);    // x 45, lit either way
    const bool onLeft = left.r < right.r;
    ColorRGBA shadowed = onLeft ? left : right;
    EXPECT_LT(shadowed.r, 0.5f * lit.r);
    // The document's ray-traced shadow switch leaves the lights without
    // maps: the same spot comes out lit.
    VividSceneRenderer documentRenderer;
    documentRenderer.setRayTracedShadows(true);
    ImageBuffer withoutMaps(100, 100, PixelType::Float);
    ASSERT_EQ(0, renderSceneFrame(&withoutMaps, &scene, &settings));
    documentRenderer.setRayTracedShadows(false);
    ColorRGBA unshadowed;
    withoutMaps.getPixel(onLeft ? 20 : 60, 50, unshadowed);
    EXPECT_GT(unshadowed.r, 0.9f * lit.r);

    // The light's own answer, with the frame's map attached again.
    light->updateDirection();
    std::unique_ptr<ShadowMap> map(renderShadowMap(&scene, light, settings));
    ASSERT_NE(nullptr, map);
    light->setShadowMap(map.get());
    const double inside = onLeft ? -30 : 10, edge = onLeft ? -40 : 20;
    const double out = onLeft ? -0.2 : 0.2;  // away from the shadow past the edge
    EXPECT_NEAR(0.2, light->shadowFactor(Vector3D(inside, 0, 0)), 1e-6);
    EXPECT_NEAR(1.0, light->shadowFactor(Vector3D(45, 0, 0)), 1e-6);
    // Softness 1: hard edges, fully dark just inside and fully lit just out.
    EXPECT_NEAR(0.2, light->shadowFactor(Vector3D(edge - out, 0, 0)), 1e-6);
    EXPECT_NEAR(1.0, light->shadowFactor(Vector3D(edge + out, 0, 0)), 1e-6);
    light->setShadowMap(nullptr);
}

TEST_F(SoftwareRendererTest, ThreadCountGivesTheSamePicture) {
    LightX* light = groundUnderLight();
    light->transform().setRotate(Vector3D(20, 30, 0));
    light->setShadow(true);
    addQuad(scene, "blocker", -20, 10, -30, 15, 15);
    RenderSettings settings = settingsOf(100, 100, 3);
    settings.renderShadows = true;
    settings.shadowMapSize = 256;
    ImageBuffer single(100, 100, PixelType::Float), multi(100, 100, PixelType::Float);
    setMultiThreadedRendering(false);
    ASSERT_EQ(0, renderSceneFrame(&single, &scene, &settings));
    setMultiThreadedRendering(true);
    ASSERT_EQ(0, renderSceneFrame(&multi, &scene, &settings));
    EXPECT_EQ(0, std::memcmp(single.pixelData(), multi.pixelData(), 100 * 100 * 16));
}

TEST_F(SoftwareRendererTest, EveryObjectOfAVeryLargeSceneIsDrawnWithItsOwnMaterial) {
    // 70,000 one-pixel quads, one on each pixel from the bottom row up: more
    // objects than a 16-bit index counts. Those past 65,535 are blue, the
    // others red, under a white light straight down.
    const int width = 281, height = 250, count = 70000, late = 65536;
    orthoCamera(scene, width, height);
    auto* early = new MaterialX(&scene, "defaultMtl");
    early->setBaseColor(ColorRGBA(1, 0, 0, 1));
    auto* blue = new MaterialX(&scene, "late");
    blue->setBaseColor(ColorRGBA(0, 0, 1, 1));
    auto* light = new LightX(&scene, "sun");
    light->setLightType(static_cast<int>(LightType::Directional));
    light->transform().setTranslate(Vector3D(0, 0, 60));
    for (int i = 0; i < count; ++i) {
        const double x = i % width - width / 2.0, y = i / width - height / 2.0;
        ObjectP* quad = addQuad(scene, ("q" + std::to_string(i)).c_str(), x, x + 1, y, y + 1, 0);
        if (i >= late) quad->setMaterial(0, "late", true);
    }
    ASSERT_EQ(count, scene.objectCount());
    RenderSettings settings = settingsOf(width, height, 1);
    ImageBuffer image(width, height, PixelType::Float);
    ASSERT_EQ(0, renderSceneFrame(&image, &scene, &settings));
    int drawn = 0, blueDrawn = 0;
    for (int index = 0; index < width * height; ++index) {
        ColorRGBA c;
        image.getPixel(index % width, height - 1 - index / width, c);
        if (index >= count) {
            ASSERT_EQ(0.0f, c.a) << index;
            continue;
        }
        ASSERT_EQ(1.0f, c.a) << index;
        ++drawn;
        if (index >= late) {
            ASSERT_GT(c.b - c.r, 0.1f) << index;
            ++blueDrawn;
        } else {
            ASSERT_GT(c.r - c.b, 0.1f) << index;
        }
    }
    EXPECT_EQ(count, drawn);
    EXPECT_EQ(count - late, blueDrawn);
}

TEST_F(SoftwareRendererTest, CancelBeforeTheTileLoopLeavesTheImage) {
    groundUnderLight();
    RenderSettings settings = settingsOf(100, 100, 1);
    ImageBuffer image(100, 100, PixelType::Float);
    image.fill(ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    setRenderProgressCallback(cancelAtOnce, nullptr);
    EXPECT_EQ(-1, renderSceneFrame(&image, &scene, &settings));
    ColorRGBA c;
    image.getPixel(50, 50, c);
    EXPECT_EQ(0.4f, c.a);
}

TEST_F(SoftwareRendererTest, NoCameraIsRefused) {
    addQuad(scene, "quad", -1, 1, -1, 1, 0);
    RenderSettings settings = settingsOf(10, 10, 1);
    ImageBuffer image(10, 10, PixelType::Float);
    EXPECT_EQ(-1, renderSceneFrame(&image, &scene, &settings));
}

TEST(DepthOfField, AmountGrowsWithDistanceFromFocus) {
    struct Case {
        double depth, amount;
    } cases[] = {{10, 0}, {15, 0.5}, {20, 1}, {40, 1}, {5, 0.5}, {0, 1}, {-3, 1}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.amount, depthOfFieldAmount(c.depth, 10));
}

TEST_F(SoftwareRendererTest, DefaultScenePicture) {
    std::unique_ptr<SceneX> built = buildNewScene("Default", false);
    ASSERT_NE(nullptr, built);
    // The new scene holds cameras and lights; a sphere on a block shows them.
    ObjectP* sphere = createSpherePrimitive(built.get(), "ball", 40);
    sphere->transform().setTranslate(Vector3D(0, 30, 0));
    createCubePrimitive(built.get(), "block", 160, 20, 120)
        ->transform()
        .setTranslate(Vector3D(0, -20, 0));
    auto* camera = dynamic_cast<Camera*>(built->findCamera("dflt_cam"));
    ASSERT_NE(nullptr, camera);
    camera->setAspect(320.0 / 240.0);
    camera->frameVisibleObjects(0.1, false, false, true);
    RenderSettings settings = settingsOf(320, 240, 3);
    settings.cameraName = "dflt_cam";
    settings.renderShadows = true;
    ImageBuffer image(320, 240, PixelType::Float);
    ASSERT_EQ(0, renderSceneFrame(&image, built.get(), &settings));
    writePicture(image, "default_scene");
    ColorRGBA c;
    image.getPixel(160, 120, c);
    EXPECT_EQ(1.0f, c.a);
}

TEST(ShadowMap, KernelsAndBounds) {
    Matrix4x4 identity;
    setIdentity(identity);
    ShadowMap hard(true, identity, 8, 8, 1);
    EXPECT_EQ(1, hard.kernelSize());
    EXPECT_EQ(1.0f, hard.kernel()[0]);
    ShadowMap soft(true, identity, 32, 32, 6);
    EXPECT_EQ(11, soft.kernelSize());
    // Nothing stored: every point is lit, inside or outside the bounds.
    EXPECT_EQ(1.0, soft.litFraction(3, 3, 50));
    Box2D bounds;
    bounds.extend(0, 0);
    bounds.extend(31, 31);
    soft.setContentBounds(bounds);
    // At a corner, the kernel cells outside the map count as occluding.
    double corner = soft.litFraction(0, 0, 50);
    EXPECT_NEAR(1.0 - (121 - 36) / 121.0, corner, 1e-9);
    // A stored depth nearer than the point occludes by its kernel weight.
    hard.setPixel(4, 4, ColorRGBA(10, 0, 0, 1));
    hard.setContentBounds(bounds);
    EXPECT_EQ(0.0, hard.litFraction(4, 4, 20));
    EXPECT_EQ(1.0, hard.litFraction(4, 4, 10.0005));
}

// Summarised depths answer every lookup exactly as the cell-by-cell sum:
// a map of blocks near and far, empty patches and a sloping patch, probed
// everywhere at depths in front of, among and beyond its surfaces, opaque,
// with a transparent cell and with a cell whose alpha is above 1.
TEST(ShadowMap, SummarisedDepthsGiveTheSameFractions) {
    Matrix4x4 identity;
    setIdentity(identity);
    for (float oddAlpha : {1.0f, 0.5f, 1.25f}) {
        ShadowMap plain(true, identity, 45, 37, 3);
        for (int y = 0; y < 37; ++y)
            for (int x = 0; x < 45; ++x) {
                float depth = x < 15 ? 5.0f : x < 30 ? 20.0f + 0.3f * y : 40.0f;
                if ((x / 6 + y / 5) % 4 == 3) depth = 0.0f;  // empty patches
                plain.setPixel(x, y, ColorRGBA(depth, 0, 0, 1));
            }
        plain.setPixel(10, 19, ColorRGBA(5, 0, 0, oddAlpha));  // inside a full block
        Box2D bounds;
        bounds.extend(0, 0);
        bounds.extend(44, 36);
        plain.setContentBounds(bounds);
        ShadowMap summarised(true, identity, 45, 37, 3);
        std::memcpy(summarised.pixelData(), plain.pixelData(), sizeof(float) * 4 * 45 * 37);
        summarised.setHasTransparency(plain.hasTransparency());
        summarised.setContentBounds(bounds);
        summarised.summariseDepths();
        int differences = 0;
        for (double depth : {1.0, 5.0005, 5.002, 25.0, 30.0, 40.0, 41.0, 100.0})
            for (int y = 0; y < 37; ++y)
                for (int x = 0; x < 45; ++x)
                    if (plain.litFraction(x, y, depth) != summarised.litFraction(x, y, depth))
                        ++differences;
        EXPECT_EQ(0, differences) << "alpha " << oddAlpha;
    }
}

TEST_F(SoftwareRendererTest, ShadowMapStoresMidpointsOfClosedObjects) {
    // Two sheets 10 apart in one object, and a single sheet beside them.
    ObjectP* slab = addQuad(scene, "slab", -10, 10, -10, 10, 10);
    {
        PackedObjDB& mesh = slab->customMesh();
        for (int i = 0; i < 4; ++i) {
            PackedVertex v = mesh.vertices()[i];
            mesh.appendVertex(v.px, v.py, 0, v.u, v.v, 0, 0, -1);
        }
        const int face[4] = {4, 7, 6, 5};
        mesh.addFace(4, face, 0, 0, -1);
        slab->markGeometryChanged();
    }
    addQuad(scene, "sheet", 20, 40, -10, 10, 5);
    auto* light = new LightX(&scene, "sun");
    light->setLightType(static_cast<int>(LightType::Directional));
    light->transform().setTranslate(Vector3D(0, 0, 60));
    light->setShadow(true);
    RenderSettings settings = settingsOf(10, 10, 1);
    settings.shadowMapSize = 100;
    std::unique_ptr<ShadowMap> map(renderShadowMap(&scene, light, settings));
    ASSERT_NE(nullptr, map);
    // The box of both objects, x -10..40, lies across the map's width.
    double left, bottom, nearValue, right, top, farValue;
    map->extents(&left, &bottom, &nearValue, &right, &top, &farValue);
    EXPECT_NEAR(-25, left, 1e-9);
    EXPECT_NEAR(25, right, 1e-9);
    EXPECT_NEAR(10.5, farValue, 1e-9);
    // Map pixel x covers x = -10 + x / 2; the slab's surfaces lie at
    // depths 0.5 and 10.5 from the eye.
    ColorRGBA c;
    map->getPixel(20, 50, c);
    EXPECT_NEAR(5.5, c.r, 1e-4);
    EXPECT_EQ(1.0f, c.a);
    map->getPixel(80, 50, c);  // the single sheet: one hit, nothing stored
    EXPECT_EQ(0.0f, c.r);
    map->getPixel(50, 50, c);  // between them
    EXPECT_EQ(0.0f, c.r);

    light->setLightType(static_cast<int>(LightType::Point));
    EXPECT_EQ(nullptr, renderShadowMap(&scene, light, settings));
    // A directional light over nothing drawable gets no map.
    slab->setVisible(false);
    scene.findObject("sheet")->setVisible(false);
    light->setLightType(static_cast<int>(LightType::Directional));
    EXPECT_EQ(nullptr, renderShadowMap(&scene, light, settings));
}

TEST_F(SoftwareRendererTest, DepthOfFieldBlursOnlyWhatIsOutOfFocus) {
    CameraX* camera = orthoCamera(scene, 40, 40);
    new MaterialX(&scene, "defaultMtl");
    auto* sun = new LightX(&scene, "sun");
    sun->setLightType(static_cast<int>(LightType::Directional));
    addQuad(scene, "quad", -10, 10, -10, 10, 0);  // at depth 100
    RenderSettings settings = settingsOf(40, 40, 1);
    ImageBuffer sharp(40, 40, PixelType::Float);
    ASSERT_EQ(0, renderSceneFrame(&sharp, &scene, &settings));
    camera->setDepthOfField(true);
    camera->setFocusBlur(3);
    camera->setFocalDistance(100);
    ImageBuffer focused(40, 40, PixelType::Float);
    ASSERT_EQ(0, renderSceneFrame(&focused, &scene, &settings));
    EXPECT_EQ(0, std::memcmp(sharp.pixelData(), focused.pixelData(), 40 * 40 * 16));
    camera->setFocalDistance(50);
    ImageBuffer blurred(40, 40, PixelType::Float);
    ASSERT_EQ(0, renderSceneFrame(&blurred, &scene, &settings));
    ColorRGBA outside, corner;
    blurred.getPixel(8, 20, outside);  // one pixel left of the quad's edge
    EXPECT_GT(outside.a, 0.0f);
    blurred.getPixel(10, 10, corner);
    EXPECT_LT(corner.a, 1.0f);
}

TEST_F(SoftwareRendererTest, TransparentShadowMapsSkipSingleSurfaces) {
    setShadowsHaveTransparency(true);
    new MaterialX(&scene, "defaultMtl");
    addQuad(scene, "sheet", -30, -20, -10, 10, 5);
    addQuad(scene, "floor", -30, 0, -10, 10, -20);
    // A thin sheet drawn twice, with nothing below it.
    addQuad(scene, "double", 10, 30, -10, 10, 5);
    addQuad(scene, "doubleAgain", 10, 30, -10, 10, 5.005);
    auto* light = new LightX(&scene, "sun");
    light->setLightType(static_cast<int>(LightType::Directional));
    light->transform().setTranslate(Vector3D(0, 0, 60));
    light->setShadow(true);
    RenderSettings settings = settingsOf(10, 10, 1);
    settings.shadowMapSize = 60;
    std::unique_ptr<ShadowMap> map(renderShadowMap(&scene, light, settings));
    setShadowsHaveTransparency(false);
    ASSERT_NE(nullptr, map);
    // The eye stands 5% of the depth range above the top sheet.
    const double range = 5.005 + 20, eye = 5.005 + 0.05 * range;
    // Map pixel x covers x = -30 + x.
    ColorRGBA c;
    map->getPixel(5, 30, c);  // the sheet over the floor: the midpoint
    EXPECT_NEAR(((eye - 5) + (eye + 20)) / 2, c.r, 1e-3);
    map->getPixel(20, 30, c);  // the floor alone: nothing stored
    EXPECT_EQ(0.0f, c.r);
    map->getPixel(50, 30, c);  // two sheets within 0.01: the first one + 1
    EXPECT_NEAR((eye - 5.005) + 1.0, c.r, 1e-3);
}

TEST_F(SoftwareRendererTest, BevelledTextPicture) {
    // The glyph "S" of a font file, extruded with a rounded bevel.
    quorvane::Font font(false, kFontTrueType, "DejaVu Sans", kBoldFontFile, nullptr);
    ASSERT_FALSE(font.failed()) << font.statusText();
    addRoundBevelStyle(scene);
    addGlyph(scene, font, 'S', 0, 100.0);

    auto* camera = new CameraX(&scene, "dflt_cam");
    camera->setAspect(4.0 / 3.0);
    camera->setTumbleLeftRight(25);
    camera->setTumbleUpDown(-15);
    camera->frameVisibleObjects(0.15, false, false, true);
    auto* light = new LightX(&scene, "key");
    light->setLightType(static_cast<int>(LightType::Directional));
    light->transform().setRotate(Vector3D(-30, -40, 0));
    auto* fill = new LightX(&scene, "fill");
    fill->setLightType(static_cast<int>(LightType::Ambient));
    fill->setIntensity(0.2);
    RenderSettings settings = settingsOf(320, 240, 3);
    ImageBuffer image(320, 240, PixelType::Float);
    ASSERT_EQ(0, renderSceneFrame(&image, &scene, &settings));
    writePicture(image, "bevelled_text");
    int covered = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            ColorRGBA c;
            image.getPixel(x, y, c);
            covered += c.a > 0.5f;
        }
    EXPECT_GT(covered, 320 * 240 / 20);
}

TEST_F(SoftwareRendererTest, RegionRenderWritesOnlyInsideTheRegion) {
    groundUnderLight();
    RenderSettings settings = settingsOf(100, 100, 2);
    settings.renderRegionOn = true;
    settings.renderRegion = RenderRect{10, 20, 30, 60};  // rows from the bottom
    ImageBuffer image(100, 100, PixelType::Float);
    image.fill(ColorRGBA(0, 0, 0, 0.5f));
    ASSERT_EQ(0, renderSceneFrame(&image, &scene, &settings));
    int written = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            ColorRGBA c;
            image.getPixel(x, y, c);
            bool inside = x >= 10 && x <= 30 && 99 - y >= 20 && 99 - y <= 60;
            ASSERT_EQ(inside ? 1.0f : 0.5f, c.a) << x << "," << y;
            written += inside;
        }
    EXPECT_EQ(21 * 41, written);
}
