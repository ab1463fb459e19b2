/*
 * Tests buildLayerMask, which writes a coverage mask for a source image under a MaskTarget: the
 * whole image, an ellipse with soft or hard edges, a brightness window optionally times alpha and
 * inverted, or plain alpha. It also fills bounds for the mask and the source, and can stop early
 * through a progress callback. MaskRun holds the source pixels, the mask buffer and both bounds,
 * and maps source rows to the mask's rows, which run in the opposite direction.
 */
#include "render/layer_mask.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/image_buffer.h"

namespace {

struct MaskRun {
    MaskRun(int w, int h, ColorRGBA fill)
        : w(w), h(h), source(size_t(w) * h, fill), mask(w, h, PixelType::Float) {}

    int build(const MaskTarget& t, bool quick, LayerMaskProgress progress = nullptr) {
        // Always starts at source row 0, with a scale of 1 and no extra colour data.
        return buildLayerMask(mask, t, source.data(), 0, w, h, 1.0, quick, maskBounds, sourceBounds,
                              progress, nullptr, 0, ColorRGBA());
    }
    // Coverage of source pixel (x, k).
    float at(int x, int k) {
        ColorRGBA c;
        // Source row k is mask row h - 1 - k, so row 0 of the source is the mask's last row.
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
    // Mode None covers every pixel and sets the mask bounds to the whole 6 × 4 image, leaving the
    // source bounds empty.
    EXPECT_EQ(0, run.build(t, false));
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
    // Pixel 59 is 9.5 pixels from the centre, half a pixel inside the half width of 10, so the
    // soft edge gives 0.5. Pixel 60, at 10.5, is outside.
    EXPECT_FLOAT_EQ(0.5f, run.at(59, 50));
    EXPECT_EQ(0.0f, run.at(60, 50));
    EXPECT_EQ(1.0f, run.at(50, 50));
    // Twice as wide as high: 4 rows up is inside, 6 rows up is not.
    EXPECT_EQ(1.0f, run.at(50, 46));
    EXPECT_EQ(0.0f, run.at(50, 44));
    // Quick mode gives hard edges: pixel 59 is fully covered.
    run.build(t, true);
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
    // Grey at 0.5 lies between the cutoffs 0.2 and 0.8 and is covered; white at 1.0 is above the
    // window and is not.
    run.build(t, false);
    EXPECT_EQ(1.0f, run.at(0, 0));
    EXPECT_EQ(0.0f, run.at(1, 0));
    t.maskMode = MaskMode::BrightnessAlpha;
    t.edgeMode = EdgeMode::Invert;
    run.build(t, false);
    // Inside the window grey gives 1 × alpha 0.25, which inverts to 0.75. White gives 0, which
    // inverts to 1.
    EXPECT_EQ(0.75f, run.at(0, 0));
    EXPECT_EQ(1.0f, run.at(1, 0));
}

TEST(LayerMask, ProgressStopsBeforeARow) {
    MaskRun run(3, 6, ColorRGBA(0, 0, 0, 1));
    MaskTarget t;
    t.maskMode = MaskMode::Alpha;
    // The callback is asked before each row with the rows done so far. It stops the build when
    // three are done and sets the status the build then returns.
    int status = run.build(t, false, [](int done, int, int* s) {
        if (done < 3) return false;
        *s = 42;
        return true;
    });
    EXPECT_EQ(42, status);
    // Source rows 0 to 2 were built and row 3 was not.
    EXPECT_EQ(1.0f, run.at(1, 2));
    EXPECT_EQ(0.0f, run.at(1, 3));
    EXPECT_EQ(3, run.maskBounds.minY);  // mask rows 5, 4, 3
    EXPECT_EQ(5, run.maskBounds.maxY);
}
