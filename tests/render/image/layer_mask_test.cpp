/*
 * Tests buildLayerMask, which writes a coverage value into the alpha of each pixel of a float mask
 * image, following the mode and edge treatment of a MaskTarget, and reports the mask's bounds.
 * MaskRun holds a source colour array of one colour, the mask and the two bounds the call fills,
 * and reads the mask with rows reversed, because source row k lands in mask row h − 1 − k. The
 * tests cover whole-image, circle, square, brightness and alpha modes, inversion, feathering, edge
 * bands, an inner glow written into a coloured copy, and stopping early through a progress
 * callback.
 */
#include "render/image/layer_mask.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/image/image_buffer.h"

namespace {

struct MaskRun {
    // The source is a row-major array of w × h colours, all equal to fill; tests overwrite entries
    // to draw shapes.
    MaskRun(int w, int h, ColorRGBA fill)
        : w(w), h(h), source(size_t(w) * h, fill), mask(w, h, PixelType::Float) {}

    int build(const MaskTarget& t, bool quick, LayerMaskProgress progress = nullptr) {
        // Uses scale 1.0, no coloured copy and a default colour, and returns the status that
        // buildLayerMask reports.
        return buildLayerMask(mask, t, source.data(), 0, w, h, 1.0, quick, maskBounds, sourceBounds,
                              progress, nullptr, 0, ColorRGBA());
    }
    // Coverage of source pixel (x, k).
    float at(int x, int k) {
        ColorRGBA c;
        // Source row k is stored in mask row h − 1 − k.
        mask.getPixel(x, h - 1 - k, c);
        return c.a;
    }

    int w, h;
    std::vector<ColorRGBA> source;
    ImageBuffer mask;
    Box2D maskBounds, sourceBounds;
};

}  // namespace

TEST(LayerMask, NoneCoversTheWholeImage) {
    MaskRun run(6, 4, ColorRGBA(0, 0, 0, 0));
    MaskTarget t;
    t.maskMode = MaskMode::None;
    EXPECT_EQ(0, run.build(t, false));
    // In None mode every pixel is fully covered and the mask bounds span the whole 6 x 4 image,
    // while the source bounds stay empty.
    EXPECT_EQ(1.0f, run.at(0, 0));
    EXPECT_EQ(1.0f, run.at(5, 3));
    EXPECT_EQ(0, run.maskBounds.minX);
    EXPECT_EQ(5, run.maskBounds.maxX);
    EXPECT_EQ(0, run.maskBounds.minY);
    EXPECT_EQ(3, run.maskBounds.maxY);
    EXPECT_TRUE(run.sourceBounds.empty());
}

TEST(LayerMask, CircleEdgesSoftenOutsideQuickMode) {
    MaskRun run(101, 101, ColorRGBA(1, 1, 1, 1));
    // The centre half a pixel to the left, so that whole pixels lie 9.5 and
    // 10.5 pixels right of it.
    MaskTarget t;
    t.maskMode = MaskMode::Circle;
    t.halfWidth = 10;
    t.halfHeight = 5;
    t.centerX = 49.5;
    t.centerY = 50;
    run.build(t, false);
    // Pixel 59 lies 9.5 pixels from the centre, inside a half width of 10, yet it is covered by
    // half: outside quick mode the edge is softened.
    EXPECT_FLOAT_EQ(0.5f, run.at(59, 50));
    EXPECT_EQ(0.0f, run.at(60, 50));
    EXPECT_EQ(1.0f, run.at(50, 50));
    // Twice as wide as high: 4 rows up is inside, 6 rows up is not.
    EXPECT_EQ(1.0f, run.at(50, 46));
    EXPECT_EQ(0.0f, run.at(50, 44));
    run.build(t, true);
    // Quick mode skips the softening, so the same pixel is fully covered.
    EXPECT_EQ(1.0f, run.at(59, 50));
    EXPECT_EQ(0.0f, run.at(60, 50));
}

TEST(LayerMask, BrightnessWindowAndInvert) {
    MaskRun run(2, 1, ColorRGBA(0.5f, 0.5f, 0.5f, 0.25f));
    run.source[1] = ColorRGBA(1, 1, 1, 1);
    MaskTarget t;
    t.maskMode = MaskMode::Brightness;
    t.darkCutoff = 0.2;
    t.brightCutoff = 0.8;
    run.build(t, false);
    // The grey 0.5 lies between the cutoffs 0.2 and 0.8 and is covered, while white above the
    // bright cutoff is not.
    EXPECT_EQ(1.0f, run.at(0, 0));
    EXPECT_EQ(0.0f, run.at(1, 0));
    t.maskMode = MaskMode::BrightnessAlpha;
    t.edgeMode = EdgeMode::Invert;
    run.build(t, false);
    // Consistent with coverage times alpha, then inverted: 1 − 1 × 0.25 = 0.75 for the grey pixel
    // and 1 − 0 × 1 = 1 for white.
    EXPECT_EQ(0.75f, run.at(0, 0));
    EXPECT_EQ(1.0f, run.at(1, 0));
}

TEST(LayerMask, ProgressStopsBeforeARow) {
    MaskRun run(3, 6, ColorRGBA(0, 0, 0, 1));
    MaskTarget t;
    t.maskMode = MaskMode::Alpha;
    // The callback gets the number of rows done; returning true stops the build, and the status it
    // writes (42) becomes the result.
    int status = run.build(t, false, [](int done, int, int* s) {
        if (done < 3) return false;
        *s = 42;
        return true;
    });
    EXPECT_EQ(42, status);
    EXPECT_EQ(1.0f, run.at(1, 2));
    EXPECT_EQ(0.0f, run.at(1, 3));
    // Only source rows 0 to 2 were built, and they are mask rows 5, 4 and 3.
    EXPECT_EQ(3, run.maskBounds.minY);  // mask rows 5, 4, 3
    EXPECT_EQ(5, run.maskBounds.maxY);
}

TEST(LayerMask, ShapesWithoutWidthOrHeightAreEmpty) {
    struct Case {
        MaskMode mode;
        double halfWidth, halfHeight;
    } cases[] = {{MaskMode::Circle, 0, 5},
                 {MaskMode::Circle, 5, 0},
                 {MaskMode::CircleAlpha, 0, 0},
                 {MaskMode::Square, 0, 5}};
    // Each shape with a zero half width or half height covers no pixel and leaves the bounds
    // empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << maskModeName(c.mode) << " " << c.halfWidth << " x " << c.halfHeight);
        MaskRun run(9, 9, ColorRGBA(1, 1, 1, 1));
        MaskTarget t;
        t.maskMode = c.mode;
        t.halfWidth = c.halfWidth;
        t.halfHeight = c.halfHeight;
        t.centerX = 4;
        t.centerY = 4;
        run.build(t, false);
        for (int k = 0; k < 9; ++k)
            for (int x = 0; x < 9; ++x) ASSERT_EQ(0.0f, run.at(x, k)) << x << ", " << k;
        EXPECT_TRUE(run.maskBounds.empty());
    }
}

namespace {

// A 40 x 40 source with an opaque blue 20 x 20 square in the middle.
struct SquareRun : MaskRun {
    // Fills columns and rows 10 to 29.
    SquareRun() : MaskRun(40, 40, ColorRGBA(0, 0, 0, 0)) {
        for (int k = 10; k < 30; ++k)
            for (int x = 10; x < 30; ++x) source[size_t(k) * 40 + x] = ColorRGBA(0, 0, 1, 1);
    }
};

}  // namespace

TEST(LayerMask, FeatherSoftensTheMaskAndGrowsItsBounds) {
    SquareRun run;
    MaskTarget t;
    t.maskMode = MaskMode::Alpha;
    t.feather = 3;
    run.build(t, false);
    EXPECT_EQ(1.0f, run.at(20, 20));
    // Column 9 lies just outside the square and gets some coverage from the feather, but less than
    // half.
    float edge = run.at(9, 20);
    EXPECT_GT(edge, 0.0f);
    EXPECT_LT(edge, 0.5f);
    EXPECT_LT(run.maskBounds.minX, 10);
    EXPECT_GT(run.maskBounds.maxX, 29);
}

TEST(LayerMask, EdgesOnlyLeavesABandAlongTheEdge) {
    SquareRun run;
    MaskTarget t;
    t.maskMode = MaskMode::Alpha;
    t.edgeMode = EdgeMode::EdgesOnly;
    t.thickness = 4;
    run.build(t, false);
    EXPECT_EQ(0.0f, run.at(20, 20));
    EXPECT_EQ(0.0f, run.at(2, 20));
    // The band of thickness 4 takes in the square's edge columns 10 and 29 but not its centre or
    // column 2, far outside.
    EXPECT_EQ(1.0f, run.at(10, 20));
    EXPECT_EQ(1.0f, run.at(29, 20));
}

TEST(LayerMask, InnerGlowOfAColouredImageFollowsTheShape) {
    // The coloured copy is blue: the glow must come from its coverage.
    SquareRun run;
    ImageBuffer coloured(40, 40, PixelType::Float);
    MaskTarget t;
    t.maskMode = MaskMode::Alpha;
    t.edgeMode = EdgeMode::InnerGlow;
    t.feather = 4;
    // The glow is written into the coloured copy; passing 1 and an opaque blue here differs from
    // MaskRun's defaults.
    buildLayerMask(run.mask, t, run.source.data(), 0, 40, 40, 1.0, false, run.maskBounds,
                   run.sourceBounds, nullptr, &coloured, 1, ColorRGBA(0, 0, 1, 1));
    ColorRGBA centre, edge, outside;
    coloured.getPixel(20, 20, centre);
    coloured.getPixel(10, 20, edge);
    coloured.getPixel(5, 20, outside);
    EXPECT_NEAR(0.0f, centre.a, 1e-5f);  // the float sums leave a trace
    EXPECT_NEAR(0.59f, edge.a, 0.15f);
    EXPECT_EQ(0.0f, outside.a);
    // The copy keeps the blue colour at full strength, and only its alpha carries the glow.
    EXPECT_EQ(1.0f, edge.b);
}
