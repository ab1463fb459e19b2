/*
 * Tests of swatch thumbnails for material, light, lighting and object styles. Each test renders
 * through the renderer that SetUp installs and reads the resulting pixels. A colour is checked by
 * how far the strongest pixel leans towards one channel, and a corner is checked against the
 * built-in background, which is read upside down. The preview scenes are shared between swatches,
 * so the tests also check that one swatch's settings do not change the next swatch's picture.
 * Matte and shadow-catcher swatches are compared with fixed pictures, not renders, and TearDown
 * undoes every global that SetUp or a test sets.
 */
#include "document/swatch/swatch_thumbnails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "document/swatch/swatch_styles.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "geometry/part_material_styles.h"
#include "materials/material.h"
#include "materials/thumbnail.h"
#include "render/image/image_buffer.h"
#include "render/scene/light.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "services/builtin_images.h"
#include "services/default_scene.h"
#include "test_support/member_classes.h"

namespace {

// Channels are kept as int so that differences and EXPECT_NEAR work without the wraparound of
// unsigned bytes.
struct Rgb {
    int r, g, b;
};

// Reads only the first three bytes at the pixel's address as red, green and blue; any further
// bytes of the pixel are ignored.
Rgb pixelOf(const Thumbnail& picture, int x, int y) {
    const std::uint8_t* p = picture.pixelAddress(x, y);
    return {p[0], p[1], p[2]};
}

// How far the strongest pixel of the picture leans towards channel c
// (0 red, 2 blue) over the other two.
int strongestLean(const Thumbnail& picture, int c) {
    // The lean of a pixel lies between -255 and 255, so -255 is a floor that the first pixel
    // always meets or beats; for example, a pixel (200, 40, 90) with c = 0 leans 200 - 90 = 110.
    int best = -255;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint8_t* p = picture.pixelAddress(x, y);
            // (c + 1) % 3 and (c + 2) % 3 pick the two other channels; for c = 2 they are 0 and 1.
            best = std::max(best, p[c] - std::max(p[(c + 1) % 3], p[(c + 2) % 3]));
        }
    return best;
}

// The built-in background's pixel that lands on (x, y) of a picture (the
// background is laid on flipped).
Rgb backgroundPixel(bool material, int x, int y) {
    ImageBuffer* materials = nullptr;
    ImageBuffer* lights = nullptr;
    // Both images come from createBuiltinImages, which SetUp asserts has succeeded before any test
    // reaches this call.
    builtinImages(&materials, &lights);
    ImageBuffer* background = material ? materials : lights;
    ColorRGBA c;
    // The row is flipped, so with a background 50 rows high, picture row 1 reads background row
    // 48.
    background->getPixel(x, background->height() - 1 - y, c);
    // Channels from 0 to 1 are scaled to 0 to 255 and truncated, which is why the tests allow a
    // difference of 1 from the rendered pixel.
    return {int(c.r * 255), int(c.g * 255), int(c.b * 255)};
}

class SwatchThumbnails : public testing::Test {
protected:
    void SetUp() override {
        // SetUp builds the built-in images first, because both the renders and backgroundPixel
        // read them; a non-zero result stops the test here.
        ASSERT_EQ(0, createBuiltinImages());
        // Gives the library scene a material named defaultMtl before any swatch is rendered.
        new MaterialX(&scene, "defaultMtl");
        installSwatchThumbnailRenderer(renderSwatchThumbnail);
    }
    void TearDown() override {
        // TearDown uninstalls the renderer, frees the shared material preview scene and clears the
        // current scene, so no test sees another test's preview state.
        installSwatchThumbnailRenderer(nullptr);
        freeMaterialPreviewScene();
        defaultSceneHooks().setCurrentScene(nullptr);
    }

    // Declared before scene, so it is constructed before the scene and destroyed after it.
    MemberClassesRegistered registered;
    SceneX scene{"Library"};
};

}  // namespace

TEST_F(SwatchThumbnails, MaterialAndLightSwatchesShowABallOverTheirBackground) {
    auto* red = new MaterialX(&scene, "Red");
    red->setBaseColor(ColorRGBA(1, 0, 0, 1));
    VividMaterialStyle material(&scene, red, 1);
    Thumbnail* picture = material.renderThumbnail(50, 50);
    ASSERT_NE(nullptr, picture);
    // A lean above 80 means that at least one pixel's red exceeds both green and blue by more than
    // 80.
    EXPECT_GT(strongestLean(*picture, 0), 80) << "a red ball";
    // At 50 x 50 the material background is laid behind the ball, so corner (1, 1) matches the
    // background's pixel to within 1 in red and green.
    Rgb corner = pixelOf(*picture, 1, 1), expected = backgroundPixel(true, 1, 1);
    EXPECT_NEAR(expected.r, corner.r, 1);
    EXPECT_NEAR(expected.g, corner.g, 1);

    auto* blue = new LightX(&scene, "Blue light");
    blue->setColor(ColorRGBA(0, 0, 1, 1));
    VividLightStyle light(&scene, blue, 1);
    picture = light.renderThumbnail(50, 50);
    ASSERT_NE(nullptr, picture);
    EXPECT_GT(strongestLean(*picture, 2), 80) << "a ball in blue light";
    // The light swatch uses the other built-in background; the bottom-left point (1, 48) is
    // compared in red only.
    corner = pixelOf(*picture, 1, 48);
    expected = backgroundPixel(false, 1, 48);
    EXPECT_NEAR(expected.r, corner.r, 1);

    // Another size has no built-in background: the corners stay the
    // render's own transparent black.
    picture = light.renderThumbnail(40, 30);
    // At 40 x 30 the picture still has the requested width, but its corner pixel sums to zero over
    // all three channels.
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(40, picture->width());
    corner = pixelOf(*picture, 0, 0);
    EXPECT_EQ(0, corner.r + corner.g + corner.b);
}

// The cases put a cartoon style before several other styles, so a third light left hidden by a
// cartoon render would show up as a failure in the case that follows it.
TEST_F(SwatchThumbnails, OnlyCartoonHidesTheThirdLightSoPicturesDoNotDependOnTheOrder) {
    auto* paint = new MaterialX(&scene, "Paint");
    VividMaterialStyle style(&scene, paint, 1);
    // Reads whether the third light (index 2) of the shared material preview scene is visible
    // after the last render.
    auto thirdLightShown = [] { return materialPreviewScene()->lightAt(2)->isVisible(false); };
    struct Case {
        int materialStyle;
        bool shown;
    };
    for (Case c : {Case{kMaterialCartoon, false}, Case{kMaterialWireframe, true},
                   Case{kMaterialCartoon, false}, Case{kMaterialHiddenLine, true},
                   Case{kMaterialCartoon, false}, Case{kMaterialStandard, true},
                   Case{kMaterialAbsolute, true}, Case{kMaterialFresnel, true}}) {
        paint->setMaterialStyle(c.materialStyle);
        ASSERT_NE(nullptr, style.renderThumbnail(20, 20));
        EXPECT_EQ(c.shown, thirdLightShown()) << "material style " << c.materialStyle;
    }
    // The preview ball's material is rewritten on each render, so it carries the style of the last
    // case, which is Fresnel.
    auto* ball = dynamic_cast<MaterialX*>(materialPreviewScene()->findMaterial("ballMtl"));
    ASSERT_NE(nullptr, ball);
    EXPECT_EQ(kMaterialFresnel, ball->materialStyle()) << "the last swatch's settings";

    // A wireframe swatch looks the same after a cartoon swatch as before it.
    paint->setMaterialStyle(kMaterialWireframe);
    // The picture is copied into a value, so the later comparison does not rest on the pointer
    // that later renders return.
    Thumbnail before = *style.renderThumbnail(30, 30);
    paint->setMaterialStyle(kMaterialCartoon);
    style.renderThumbnail(30, 30);
    paint->setMaterialStyle(kMaterialWireframe);
    EXPECT_TRUE(before.samePixels(*style.renderThumbnail(30, 30)));
}

TEST_F(SwatchThumbnails, MatteAndShadowCatcherSwatchesShowTheirFixedPictures) {
    for (int id : {kMattePictureId, kShadowCatcherPictureId}) {
        SCOPED_TRACE(id);
        // The test owns the returned image through unique_ptr; ids 0..49 index its columns, so a
        // width of 50 is asserted first.
        std::unique_ptr<ImageBuffer> fixed(newFixedSwatchPicture(id));
        ASSERT_NE(nullptr, fixed);
        ASSERT_EQ(50, fixed->width());
        for (ColorRGBA colour : {ColorRGBA(1, 0, 0, 1), ColorRGBA(0, 0.5f, 1, 1)}) {
            // The id and the red channel make each material name distinct: the two colours have
            // red values of 1 and 0.
            const std::string name = std::to_string(id) + " " + std::to_string(colour.r);
            auto* material = new MaterialX(&scene, name.c_str());
            material->setBaseColor(colour);
            // The material style follows the picture id, so each fixed picture is checked against
            // the swatch that should show it.
            material->setMaterialStyle(id == kMattePictureId ? kMaterialMatte
                                                             : kMaterialShadowCatcher);
            VividMaterialStyle style(&scene, material, 1);
            // The swatch is checked on a 5 x 5 grid of points, and its red and green must equal
            // the fixed picture exactly for both base colours, so the colour has no effect.
            Thumbnail* picture = style.renderThumbnail(50, 50);
            ASSERT_NE(nullptr, picture);
            for (int y : {0, 12, 25, 38, 49})
                for (int x : {0, 17, 25, 33, 49}) {
                    ColorRGBA c;
                    fixed->getPixel(x, y, c);
                    EXPECT_EQ(int(c.r * 255), pixelOf(*picture, x, y).r) << x << "," << y;
                    EXPECT_EQ(int(c.g * 255), pixelOf(*picture, x, y).g) << x << "," << y;
                }
        }
    }
    // The two pictures differ from each other and are not flat.
    std::unique_ptr<ImageBuffer> matte(newFixedSwatchPicture(kMattePictureId));
    std::unique_ptr<ImageBuffer> catcher(newFixedSwatchPicture(kShadowCatcherPictureId));
    ColorRGBA centre, corner, other;
    matte->getPixel(25, 25, centre);
    matte->getPixel(1, 1, corner);
    catcher->getPixel(25, 25, other);
    // In red, the matte picture's centre differs from its own corner and from the shadow-catcher
    // centre by more than 0.2, so neither picture is flat and the two are not the same.
    EXPECT_GT(std::abs(centre.r - corner.r), 0.2f);
    EXPECT_GT(std::abs(centre.r - other.r), 0.2f);
    // An id that is neither of the two fixed-picture ids gives no picture.
    EXPECT_EQ(nullptr, newFixedSwatchPicture(1149));
}

TEST_F(SwatchThumbnails, ALightingStyleShowsItsOwnLightsWhateverSceneIsCurrent) {
    auto lit = std::make_unique<SceneX>("Lit");
    auto* sun = new LightX(lit.get(), "Sun");
    sun->setColor(ColorRGBA(1, 0, 0, 1));
    // The style is built from the separate scene lit, whose only light is the red sun; the library
    // scene does not supply the lights.
    VividLightingStyle style(&scene, lit.get());
    Thumbnail* picture = style.thumbnail(110, 73);
    ASSERT_NE(nullptr, picture);
    EXPECT_GT(strongestLean(*picture, 0), 80) << "a ball in red light";
    // The corners lie on the 0.9 grey.
    for (int y : {0, 72})
        for (int x : {0, 109}) {
            Rgb p = pixelOf(*picture, x, y);
            // 0.9 * 255 = 229.5, which truncates to 229 in red and blue at all four corners.
            EXPECT_EQ(229, p.r);
            EXPECT_EQ(229, p.b);
        }
    // The picture is copied so later renders can be compared with it.
    const Thumbnail first = *picture;

    // Another current scene, or none, changes nothing.
    std::unique_ptr<SceneX> current = buildNewScene("Current", false);
    // Setting a new current scene and then clearing it must both leave the rendered pixels
    // identical.
    defaultSceneHooks().setCurrentScene(current.get());
    EXPECT_TRUE(first.samePixels(*style.renderThumbnail(110, 73)));
    defaultSceneHooks().setCurrentScene(nullptr);
    EXPECT_TRUE(first.samePixels(*style.renderThumbnail(110, 73)));

    // A blue style draws a blue ball.
    sun->setColor(ColorRGBA(0, 0, 1, 1));
    // A new style is built after the sun turns blue and is rendered with renderThumbnail.
    VividLightingStyle blue(&scene, lit.get());
    EXPECT_GT(strongestLean(*blue.renderThumbnail(110, 73), 2), 80);
}

TEST_F(SwatchThumbnails, AnObjectStyleShowsItsStyleOnTheCentredPreviewObject) {
    auto* shallow = new ObjectXStyle(&scene, "Shallow", 15);
    shallow->setDepth(2);
    auto* deep = new ObjectXStyle(&scene, "Deep", 15);
    deep->setDepth(120);
    // true is the flag that the test's later comment calls UseDefaultScene; the two styles differ
    // only in depth, 2 against 120.
    VividObjectStyle flat(&scene, shallow, true, 1);
    VividObjectStyle thick(&scene, deep, true, 1);
    // Built around a member: drawn at 64 x 73 at once.
    ASSERT_NE(nullptr, flat.thumbnail(-1, -1));
    EXPECT_EQ(64, flat.thumbnail(-1, -1)->width());
    EXPECT_EQ(73, flat.thumbnail(-1, -1)->height());
    EXPECT_FALSE(flat.thumbnailStale());

    SceneX* preview = objectStylePreviewScene();
    // The preview scene's object named oStyleObject carries the style while the picture is drawn.
    auto* object = dynamic_cast<ObjectX*>(preview->findObject("oStyleObject"));
    ASSERT_NE(nullptr, object);
    const Thumbnail thin = *flat.renderThumbnail(64, 73);
    // Centred on its bounds, moved back by half its depth.
    Box3D box = object->localBounds(DetailLevel::Preview);
    const Vector3D& origin = object->transform().origin();
    EXPECT_NEAR((box.minX + box.maxX) / 2, origin.x, 1e-6);
    EXPECT_NEAR((box.minY + box.maxY) / 2, origin.y, 1e-6);
    EXPECT_NEAR((box.minZ + box.maxZ) / 2, origin.z, 1e-6);
    EXPECT_NEAR(-origin.z - 0.5 * (box.maxZ - box.minZ), object->transform().translate().z, 1e-6);
    // The copy of the style is gone again.
    EXPECT_EQ(nullptr, preview->findObjectStyle("tempStyle"));

    // The sample object fills most of the picture; its hole and the right
    // edge show the 0.902 grey.
    for (int x : {32, 63}) EXPECT_EQ(230, pixelOf(thin, x, 36).g) << x;
    int objectPixels = 0;
    for (int y = 0; y < 73; ++y)
        for (int x = 0; x < 64; ++x) objectPixels += pixelOf(thin, x, y).g != 230;
    // 64 * 73 / 20 = 233 in integer division, so more than 233 of the 4672 pixels, about 5%, must
    // differ from the grey.
    EXPECT_GT(objectPixels, 64 * 73 / 20);
    // Another depth, another picture.
    EXPECT_FALSE(thin.samePixels(*thick.renderThumbnail(64, 73)));

    // With UseDefaultScene off, and without a style, the preview scene is
    // drawn as it is.
    VividObjectStyle own(&scene, deep, false, 1);
    // A style built with only the scene has no object style to apply, and the one with the flag
    // off must draw the same pixels as it.
    VividObjectStyle none(&scene);
    const Thumbnail asItIs = *none.renderThumbnail(64, 73);
    EXPECT_TRUE(asItIs.samePixels(*own.renderThumbnail(64, 73)));
    EXPECT_FALSE(none.thumbnailStale());
}
