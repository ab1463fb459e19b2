/*
 * Tests the dither noise table and ditherFloatImage. The noise stays within half a byte step,
 * averages close to zero, and repeats with the table's dimensions, so negative indices wrap
 * around. ditherFloatImage adds the noise to the premultiplied channels and alpha, clamps alpha at
 * 1, and divides back by alpha when alpha ends below 1. With its last argument true, the table row
 * is mirrored.
 */
#include "render/image/dither.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Dither, NoiseIsSmallTiledAndBalanced) {
    double sum = 0;
    for (int row = 0; row < kDitherTableHeight; ++row)
        for (int column = 0; column < kDitherTableWidth; ++column) {
            float n = ditherNoise(row, column);
            // Half a byte step is 0.5/255, about 0.00196.
            ASSERT_LT(std::fabs(n), 0.5f / 255 + 1e-7f);
            sum += n;
        }
    EXPECT_LT(std::fabs(sum / (kDitherTableWidth * kDitherTableHeight)), 0.02 / 255);
    // Shifting by one table height and two table widths gives the same cell.
    EXPECT_EQ(ditherNoise(3, 7), ditherNoise(3 + kDitherTableHeight, 7 + 2 * kDitherTableWidth));
    // -1 wraps to the last row and column.
    EXPECT_EQ(ditherNoise(-1, -1), ditherNoise(kDitherTableHeight - 1, kDitherTableWidth - 1));
}

TEST(Dither, OpaquePixelsGainTheNoiseAndStayInRange) {
    // Row 5 mirrored reads table row 114; cells of both signs are tried.
    for (int column = 0; column < 40; ++column) {
        float r = 0.5f, g = 1.0f, b = 0.0f, a = 1.0f;
        // The mirrored row index is height - 1 - 5.
        const float n = ditherNoise(kDitherTableHeight - 1 - 5, column);
        ditherFloatImage(r, g, b, a, 5, column, true);
        const float alpha = std::fmin(1.0f, 1.0f + n);
        EXPECT_FLOAT_EQ(alpha, a);
        // A dip below 1 un-premultiplies the colour again.
        EXPECT_NEAR(alpha < 1 ? (0.5f + n) / alpha : 0.5f + n, r, 1e-6f);
        EXPECT_NEAR(1.0f, g, 1e-6f);
        // Blue starts at 0, so it becomes the noise clamped at 0, or 0 when alpha dips and the
        // division applies.
        EXPECT_FLOAT_EQ(alpha < 1 ? 0.0f : std::fmax(0.0f, n), b);
    }
}

TEST(Dither, HalfCoveredPixelsAreDitheredPremultiplied) {
    float r = 0.8f, g = 0.2f, b = 0.4f, a = 0.5f;
    const float n = ditherNoise(2, 3);
    // false reads row 2 without mirroring.
    ditherFloatImage(r, g, b, a, 2, 3, false);
    EXPECT_FLOAT_EQ(0.5f + n, a);
    // The premultiplied red of 0.8 * 0.5 = 0.4 gains the noise and is then divided by the new
    // alpha.
    EXPECT_NEAR((0.4f + n) / a, r, 1e-6f);
    EXPECT_NEAR((0.1f + n) / a, g, 1e-6f);
}

}  // namespace
