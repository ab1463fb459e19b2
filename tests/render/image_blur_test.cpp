/*
 * Tests the blur helpers: the normalised Gaussian kernel, the per-pixel blur that weights colour
 * by alpha, region-limited blurs of an ImageBuffer, disc kernels, and depth-of-field blurring.
 */
#include "render/image_blur.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ImageBlur, GaussianKernelOfRadiusThree) {
    float kernel[49];
    // A radius of 3 gives a 7 × 7 kernel written row by row into 49 floats, with the centre at
    // index 24.
    buildGaussianKernel(3.0f, 7, kernel);
    // Before normalising: corner 2^-4, edge middle 2^-2, centre 1.
    EXPECT_NEAR(0.0625, kernel[0] / kernel[24], 1e-6);
    EXPECT_NEAR(0.25, kernel[3] / kernel[24], 1e-6);
    double sum = 0;
    for (float w : kernel) sum += w;
    EXPECT_NEAR(1.0, sum, 1e-6);
}

TEST(ImageBlur, SmallOrNegativeRadiusLeavesTheImage) {
    // Radii of 0.5 and below, negative ones included, return 0 and leave every pixel as it was.
    for (float radius : {0.4f, 0.5f, -3.0f}) {
        ImageBuffer image(5, 5, PixelType::Float);
        image.setPixel(2, 2, ColorRGBA(1, 1, 1, 1));
        EXPECT_EQ(0, image.blur(radius, nullptr));
        ColorRGBA c;
        image.getPixel(2, 2, c);
        EXPECT_EQ(1.0f, c.r) << radius;
        image.getPixel(1, 2, c);
        EXPECT_EQ(0.0f, c.a) << radius;
    }
}

// The top kernel row covers the opaque row and the bottom row covers transparent pixels. Colour is
// weighted by alpha, so it stays 0.8 / 0.4 / 0.2, and the alpha averages to 3 / 6 = 0.5.
TEST(ImageBlur, TransparentSamplesDoNotDarkenTheColour) {
    ImageBuffer image(3, 3, PixelType::Float);
    for (int x = 0; x < 3; ++x) image.setPixel(x, 0, ColorRGBA(0.8f, 0.4f, 0.2f, 1));
    float kernel[9] = {1 / 6.f, 1 / 6.f, 1 / 6.f, 0, 0, 0, 1 / 6.f, 1 / 6.f, 1 / 6.f};
    ImageBuffer target(3, 3, PixelType::Float);
    blurPixel(kernel, 3, 1, 1, image, target);
    ColorRGBA c;
    target.getPixel(1, 1, c);
    EXPECT_NEAR(0.8f, c.r, 1e-6);
    EXPECT_NEAR(0.4f, c.g, 1e-6);
    EXPECT_NEAR(0.5f, c.a, 1e-6);
}

// A radius of 2 grows the region by 5 on each side, from 10..20 to 5..25, and only pixels inside
// the grown region change.
TEST(ImageBlur, RegionGrowsByTheKernelAndLimitsTheChange) {
    ImageBuffer image(40, 40, PixelType::Float);
    image.fill(ColorRGBA(0, 0, 0, 1));
    image.setPixel(15, 15, ColorRGBA(1, 1, 1, 1));
    image.setPixel(35, 35, ColorRGBA(1, 1, 1, 1));
    Box2D region;
    region.extend(10, 10);
    region.extend(20, 20);
    image.blur(2.0f, &region);
    EXPECT_EQ(5, region.minX);
    EXPECT_EQ(25, region.maxX);
    EXPECT_EQ(5, region.minY);
    EXPECT_EQ(25, region.maxY);
    ColorRGBA c;
    image.getPixel(16, 15, c);
    EXPECT_GT(c.r, 0.0f);
    // The bright pixel at (35, 35) lies outside the grown region, so its neighbour gets none of
    // its light.
    image.getPixel(34, 35, c);  // outside the region: untouched
    EXPECT_EQ(0.0f, c.r);
}

// Each disc-kernel weight is count / 9 divided by the disc area π r², giving one 1.0 at radius 0,
// a 3 × 3 kernel at radius 1 and a 5 × 5 kernel with zero corners at radius 2.
TEST(ImageBlur, DiscKernels) {
    std::vector<double> w;
    buildDiscKernel(0, w);
    ASSERT_EQ(1u, w.size());
    EXPECT_EQ(1.0, w[0]);
    buildDiscKernel(1, w);
    const double pi = 3.141592653589793;
    const int counts[9] = {1, 4, 1, 4, 9, 4, 1, 4, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(counts[i] / 9.0 / pi, w[i], 1e-12) << i;
    buildDiscKernel(2, w);
    const int outer[5] = {0, 2, 4, 2, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(outer[i] / 9.0 / (4 * pi), w[i], 1e-12) << i;      // top row
        EXPECT_NEAR(outer[i] / 9.0 / (4 * pi), w[i * 5], 1e-12) << i;  // left column
    }
}

TEST(ImageBlur, DepthOfFieldWithoutBlurCopiesTheImage) {
    ImageBuffer image(6, 4, PixelType::Float), amount(6, 4, PixelType::Float);
    image.setPixel(2, 1, ColorRGBA(0.5f, 0.25f, 1.5f, 1));
    auto sharp = depthOfFieldBlur(image, &amount, 4);
    ColorRGBA c;
    sharp->getPixel(2, 1, c);
    EXPECT_EQ(0.5f, c.r);
    EXPECT_EQ(1.0f, c.b);  // capped
    // A full amount in red spreads the pixel: it dims and its neighbour lights up.
    amount.fill(ColorRGBA(1, 0, 0, 1));
    auto soft = depthOfFieldBlur(image, &amount, 1);
    soft->getPixel(2, 1, c);
    EXPECT_LT(c.r, 0.5f);
    soft->getPixel(3, 1, c);
    EXPECT_GT(c.r, 0.0f);
}
