// The document renderer's size units and presets.
#include "render/scene_renderer.h"

#include <gtest/gtest.h>

#include "render/render_settings.h"

// Each row gives the source unit, target unit and resolution, the size before and after, and the
// pixel size reported through the last two outputs. For example, 200 by 100 pixels at 144 dpi is
// 1.39 by 0.69 inches, which is 100 by 50 points. In the inches-to-points row, 0.001 inch is
// raised to 1 point, but its pixel width stays 0.001 × 300 = 0.3, so the minimum applies only to
// the converted size.
TEST(SizeUnits, SizesConvertBetweenUnitsAtTheResolution) {
    struct Case {
        int from, to;
        double dpi, width, height;
        double width2, height2, pixelWidth, pixelHeight;
    } cases[] = {
        {kUnitPixels, kUnitInches, 300, 3000, 150, 10, 1, 3000, 150},
        {kUnitInches, kUnitPixels, 300, 2, 0.5, 600, 150, 600, 150},
        {kUnitPixels, kUnitPoints, 144, 200, 100, 100, 50, 200, 100},
        {kUnitMillimetres, kUnitInches, 100, 254, 25.4, 10, 1, 1000, 100},
        {kUnitInches, kUnitMillimetres, 72, 1, 2, 25.4, 50.8, 72, 144},
        // Each side is at least one unit.
        {kUnitPixels, kUnitInches, 300, 100, 30, 1, 1, 100, 30},
        // Equal units change nothing and copy the size.
        {kUnitInches, kUnitInches, 300, 2, 3, 2, 3, 2, 3},
        {kUnitPixels, kUnitMillimetres, 72, 720, 360, 254, 127, 720, 360},
        {kUnitInches, kUnitPoints, 300, 0.001, 2, 1, 144, 0.3, 600},
        // An unknown unit on either side keeps both sizes.
        {kUnitPixels, 7, 300, 120, 60, 120, 60, 120, 60},
        {7, kUnitInches, 300, 120, 60, 120, 60, 120, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        // The pixel outputs start at -1, and every expected pixel size is positive, so a call that
        // left them unwritten would fail. The unknown-unit rows show that they are still filled
        // with the unchanged size.
        double w = c.width, h = c.height, pw = -1, ph = -1;
        convertSizeUnits(c.from, c.to, c.dpi, w, h, pw, ph);
        EXPECT_NEAR(c.width2, w, 1e-9);
        EXPECT_NEAR(c.height2, h, 1e-9);
        EXPECT_NEAR(c.pixelWidth, pw, 1e-9);
        EXPECT_NEAR(c.pixelHeight, ph, 1e-9);
    }
}

// The renderer holds pixel-aspect code 3 and anti-alias code 7, yet the preset writes an aspect of
// 1.0 and an anti-alias of 3.
TEST(SceneRendererPresets, AFinalFrameHasSquarePixelsAtTheRegionsSize) {
    VividSceneRenderer renderer;
    renderer.setPixelAspectCode(3);
    renderer.setAntiAliasCode(7);
    RenderSettings settings;
    // No scene is passed; the region's 400 by 200 sets both the render size and the output size.
    renderer.presetFinalFrame(settings, nullptr, 400, 200);
    EXPECT_EQ(400, settings.width);
    EXPECT_EQ(200, settings.height);
    EXPECT_DOUBLE_EQ(1.0, settings.pixelAspect);
    EXPECT_EQ(1, settings.rendererKind);
    EXPECT_EQ(3, settings.antiAlias);
    EXPECT_TRUE(settings.finalRender);
    // Final output: render-level geometry, the Escape abort, the opaque
    // background, both size pairs at the region's size.
    EXPECT_TRUE(settings.renderLevel);
    EXPECT_TRUE(settings.showRenderProgress);
    EXPECT_TRUE(settings.compositeOverBackground);
    EXPECT_EQ(400, settings.outputWidth);
    EXPECT_EQ(200, settings.outputHeight);
}

TEST(SceneRendererPresets, SwatchAndDirectionBallStartFromDefaultsInSoftware) {
    using Preset = void (VividSceneRenderer::*)(RenderSettings&, Scene*, int, int) const;
    struct Case {
        const char* name;
        Preset preset;
    } cases[] = {{"swatch", &VividSceneRenderer::presetSwatch},
                 {"direction ball", &VividSceneRenderer::presetDirectionBall}};
    VividSceneRenderer renderer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSettings settings;
        // Each field is first set away from the value the preset should give, so each expectation
        // shows the preset overwrote it rather than leaving it as it was.
        settings.rendererKind = 2;
        settings.antiAlias = 5;
        settings.motionBlurSamples = 4;
        settings.fieldOrder = 6;
        settings.pixelAspect = 1.5;
        settings.compositeOverBackground = true;
        settings.showRenderProgress = true;
        settings.cameraName = "Camera 2";
        (renderer.*c.preset)(settings, nullptr, 96, 64);
        EXPECT_EQ(1, settings.rendererKind);
        EXPECT_TRUE(settings.renderLevel);
        EXPECT_EQ(3, settings.antiAlias);
        EXPECT_EQ(1, settings.motionBlurSamples);
        EXPECT_EQ(4, settings.fieldOrder);
        EXPECT_EQ(96, settings.width);
        EXPECT_EQ(64, settings.height);
        EXPECT_EQ(96, settings.outputWidth);
        EXPECT_EQ(64, settings.outputHeight);
        EXPECT_DOUBLE_EQ(1.0, settings.pixelAspect);
        EXPECT_FALSE(settings.compositeOverBackground);
        // The camera name is cleared to an empty string, not kept from the settings passed in.
        EXPECT_STREQ("", settings.cameraName.cString());
    }
    // The loop sets the progress flag but never checks it; only the direction ball is shown to
    // clear it.
    RenderSettings ball;
    ball.showRenderProgress = true;
    renderer.presetDirectionBall(ball, nullptr, 32, 32);
    EXPECT_FALSE(ball.showRenderProgress);
}
