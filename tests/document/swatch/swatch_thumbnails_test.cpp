#include "document/swatch/swatch_thumbnails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "document/swatch/swatch_styles.h"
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

struct Rgb {
    int r, g, b;
};

Rgb pixelOf(const Thumbnail& picture, int x, int y) {
    const std::uint8_t* p = picture.pixelAddress(x, y);
    return {p[0], p[1], p[2]};
}

// How far the strongest pixel of the picture leans towards channel c
// (0 red, 2 blue) over the other two.
int strongestLean(const Thumbnail& picture, int c) {
    int best = -255;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint8_t* p = picture.pixelAddress(x, y);
            best = std::max(best, p[c] - std::max(p[(c + 1) % 3], p[(c + 2) % 3]));
        }
    return best;
}

// The built-in background's pixel that lands on (x, y) of a picture (the
// background is laid on flipped).
Rgb backgroundPixel(bool material, int x, int y) {
    ImageBuffer* materials = nullptr;
    ImageBuffer* lights = nullptr;
    builtinImages(&materials, &lights);
    ImageBuffer* background = material ? materials : lights;
    ColorRGBA c;
    background->getPixel(x, background->height() - 1 - y, c);
    return {int(c.r * 255), int(c.g * 255), int(c.b * 255)};
}

class SwatchThumbnails : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, createBuiltinImages());
        installSwatchThumbnailRenderer(renderSwatchThumbnail);
    }
    void TearDown() override {
        installSwatchThumbnailRenderer(nullptr);
        freeMaterialPreviewScene();
        defaultSceneHooks().setCurrentScene(nullptr);
    }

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
    EXPECT_GT(strongestLean(*picture, 0), 80) << "a red ball";
    Rgb corner = pixelOf(*picture, 1, 1), expected = backgroundPixel(true, 1, 1);
    EXPECT_NEAR(expected.r, corner.r, 1);
    EXPECT_NEAR(expected.g, corner.g, 1);

    auto* blue = new LightX(&scene, "Blue light");
    blue->setColor(ColorRGBA(0, 0, 1, 1));
    VividLightStyle light(&scene, blue, 1);
    picture = light.renderThumbnail(50, 50);
    ASSERT_NE(nullptr, picture);
    EXPECT_GT(strongestLean(*picture, 2), 80) << "a ball in blue light";
    corner = pixelOf(*picture, 1, 48);
    expected = backgroundPixel(false, 1, 48);
    EXPECT_NEAR(expected.r, corner.r, 1);

    // Another size has no built-in background: the corners stay the
    // render's own transparent black.
    picture = light.renderThumbnail(40, 30);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(40, picture->width());
    corner = pixelOf(*picture, 0, 0);
    EXPECT_EQ(0, corner.r + corner.g + corner.b);
}

TEST_F(SwatchThumbnails, CartoonHidesTheThirdLightUntilAShadedMaterialIsDrawn) {
    auto* paint = new MaterialX(&scene, "Paint");
    VividMaterialStyle style(&scene, paint, 1);
    auto thirdLightShown = [] { return materialPreviewScene()->lightAt(2)->isVisible(false); };
    struct Case {
        int materialStyle;
        bool shown;
    };
    for (Case c : {Case{kMaterialCartoon, false}, Case{kMaterialWireframe, false},
                   Case{kMaterialStandard, true}, Case{kMaterialHiddenLine, true}}) {
        paint->setMaterialStyle(c.materialStyle);
        ASSERT_NE(nullptr, style.renderThumbnail(20, 20));
        EXPECT_EQ(c.shown, thirdLightShown()) << "material style " << c.materialStyle;
    }
    auto* ball = dynamic_cast<MaterialX*>(materialPreviewScene()->findMaterial("ballMtl"));
    ASSERT_NE(nullptr, ball);
    EXPECT_EQ(kMaterialHiddenLine, ball->materialStyle()) << "the last swatch's settings";
}

TEST_F(SwatchThumbnails, ALightingStyleShowsTheCurrentSceneOverGrey) {
    // A current scene with cameras and lights but nothing to see.
    std::unique_ptr<SceneX> current = buildNewScene("Current", false);
    defaultSceneHooks().setCurrentScene(current.get());
    auto lit = std::make_unique<SceneX>("Lit");
    auto* sun = new LightX(lit.get(), "Sun");
    sun->setColor(ColorRGBA(1, 0, 0, 1));
    VividLightingStyle style(&scene, lit.get());
    Thumbnail* picture = style.thumbnail(110, 73);
    ASSERT_NE(nullptr, picture);
    for (int y : {0, 36, 72})
        for (int x : {0, 55, 109}) {
            Rgb p = pixelOf(*picture, x, y);
            EXPECT_EQ(229, p.r);
            EXPECT_EQ(229, p.b);
        }

    // Without a current scene nothing is drawn.
    defaultSceneHooks().setCurrentScene(nullptr);
    picture = style.renderThumbnail(110, 73);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(0, pixelOf(*picture, 55, 36).r);
}
