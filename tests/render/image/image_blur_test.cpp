/*
 * Tests the blur code. The tests cover Gaussian and disc kernels, blurPixel's handling of
 * transparent samples, in-place blur with and without a region box (which the blur grows), and
 * depth of field blur. A final test checks that the in-place blur matches a per-pixel reference
 * made from a copy. It varies the OpenMP thread count and restores it at the end.
 */
#include "render/image/image_blur.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

TEST(ImageBlur, GaussianKernelOfRadiusThree) {
    float kernel[49];
    // A radius of 3 uses a 7 x 7 kernel.
    buildGaussianKernel(3.0f, 7, kernel);
    // Before normalising: corner 2^-4, edge middle 2^-2, centre 1.
    EXPECT_NEAR(0.0625, kernel[0] / kernel[24], 1e-6);
    EXPECT_NEAR(0.25, kernel[3] / kernel[24], 1e-6);
    double sum = 0;
    for (float w : kernel) sum += w;
    // The weights are normalised to sum to 1.
    EXPECT_NEAR(1.0, sum, 1e-6);
}

TEST(ImageBlur, SmallOrNegativeRadiusLeavesTheImage) {
    // By the formula in the last test, ceil(radius - 0.5) is 0 for each of these radii, which
    // gives a single cell.
    for (float radius : {0.4f, 0.5f, -3.0f}) {
        ImageBuffer image(5, 5, PixelType::Float);
        image.setPixel(2, 2, ColorRGBA(1, 1, 1, 1));
        EXPECT_EQ(0, image.blur(radius, nullptr));
        ColorRGBA c;
        image.getPixel(2, 2, c);
        EXPECT_EQ(1.0f, c.r) << radius;
        image.getPixel(1, 2, c);
        EXPECT_EQ(0.0f, c.a) << radius;
        // A region still grows by the single cell.
        Box2D region;
        region.extend(1, 1);
        region.extend(3, 3);
        image.blur(radius, &region);
        // The region 1..3 grows to 0..4, one cell on each side.
        EXPECT_EQ(0.0, region.minX);
        EXPECT_EQ(4.0, region.maxY);
    }
}

TEST(ImageBlur, TransparentSamplesDoNotDarkenTheColour) {
    ImageBuffer image(3, 3, PixelType::Float);
    for (int x = 0; x < 3; ++x) image.setPixel(x, 0, ColorRGBA(0.8f, 0.4f, 0.2f, 1));
    // Only the top row (opaque) and the bottom row (alpha 0) have weight. The result keeps the
    // colour at 0.8 rather than halving it, and alpha becomes half.
    float kernel[9] = {1 / 6.f, 1 / 6.f, 1 / 6.f, 0, 0, 0, 1 / 6.f, 1 / 6.f, 1 / 6.f};
    ImageBuffer target(3, 3, PixelType::Float);
    blurPixel(kernel, 3, 1, 1, image, target);
    ColorRGBA c;
    target.getPixel(1, 1, c);
    EXPECT_NEAR(0.8f, c.r, 1e-6);
    EXPECT_NEAR(0.4f, c.g, 1e-6);
    EXPECT_NEAR(0.5f, c.a, 1e-6);
}

TEST(ImageBlur, RegionGrowsByTheKernelAndLimitsTheChange) {
    ImageBuffer image(40, 40, PixelType::Float);
    image.fill(ColorRGBA(0, 0, 0, 1));
    image.setPixel(15, 15, ColorRGBA(1, 1, 1, 1));
    image.setPixel(35, 35, ColorRGBA(1, 1, 1, 1));
    Box2D region;
    region.extend(10, 10);
    region.extend(20, 20);
    image.blur(2.0f, &region);
    // A radius of 2 gives r 2 and n 5. The region 10..20 grows by n = 5 on each side to 5..25.
    EXPECT_EQ(5, region.minX);
    EXPECT_EQ(25, region.maxX);
    EXPECT_EQ(5, region.minY);
    EXPECT_EQ(25, region.maxY);
    ColorRGBA c;
    image.getPixel(16, 15, c);
    EXPECT_GT(c.r, 0.0f);
    // Pixel 35 lies outside 5..25, so it is not blurred even though it is within the kernel's
    // reach.
    image.getPixel(34, 35, c);  // outside the region: untouched
    EXPECT_EQ(0.0f, c.r);
}

TEST(ImageBlur, DiscKernels) {
    std::vector<double> w;
    // A radius of 0 gives a single weight of 1.
    buildDiscKernel(0, w);
    ASSERT_EQ(1u, w.size());
    EXPECT_EQ(1.0, w[0]);
    buildDiscKernel(1, w);
    const double pi = 3.141592653589793;
    const int counts[9] = {1, 4, 1, 4, 9, 4, 1, 4, 1};
    // The 3 x 3 weights are proportional to these counts over 9, divided by π, the area of a unit
    // disc.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(counts[i] / 9.0 / pi, w[i], 1e-12) << i;
    buildDiscKernel(2, w);
    const int outer[5] = {0, 2, 4, 2, 0};
    for (int i = 0; i < 5; ++i) {
        // For radius 2, the corners of the outer rows and columns are 0 and the division is by 4π.
        EXPECT_NEAR(outer[i] / 9.0 / (4 * pi), w[i], 1e-12) << i;      // top row
        EXPECT_NEAR(outer[i] / 9.0 / (4 * pi), w[i * 5], 1e-12) << i;  // left column
    }
}

TEST(ImageBlur, DepthOfFieldWithoutBlurCopiesTheImage) {
    ImageBuffer image(6, 4, PixelType::Float), amount(6, 4, PixelType::Float);
    image.setPixel(2, 1, ColorRGBA(0.5f, 0.25f, 1.5f, 1));
    // With an amount image that was never filled, no blur is applied.
    auto sharp = depthOfFieldBlur(image, &amount, 4);
    ColorRGBA c;
    sharp->getPixel(2, 1, c);
    EXPECT_EQ(0.5f, c.r);
    EXPECT_EQ(1.0f, c.b);  // capped
    amount.fill(ColorRGBA(1, 0, 0, 1));
    // With red set to 1 in the amount, the bright pixel spreads to its neighbour (3, 1).
    auto soft = depthOfFieldBlur(image, &amount, 1);
    soft->getPixel(2, 1, c);
    EXPECT_LT(c.r, 0.5f);
    soft->getPixel(3, 1, c);
    EXPECT_GT(c.r, 0.0f);
}

// The in-place blur of a float image equals blurring every pixel from a
// whole copy, for any thread count, with and without a region, on images
// whose height leaves bands of every size (clamped edges, clear pixels,
// clear areas wider than the kernel that still hold colour).
TEST(ImageBlur, InPlaceBlurEqualsBlurFromACopy) {
    struct Case {
        int width, height;
        float radius;
        bool region;
        int clearColumns;     // columns x < clearColumns are clear
        bool opaque = false;  // no clear pixels past those columns
    } cases[] = {
        {37, 53, 1.5f, false, 0}, {16, 5, 3.0f, false, 0},        {29, 41, 2.2f, true, 0},
        {9, 200, 4.0f, false, 0}, {3, 2, 1.5f, false, 0},         {40, 30, 1.5f, false, 17},
        {33, 45, 2.2f, true, 12}, {31, 27, 2.2f, false, 9, true}, {30, 26, 3.0f, false, 9, true}};
    const int defaultThreads = omp_get_max_threads();
    for (const Case& k : cases) {
        ImageBuffer original(k.width, k.height, PixelType::Float);
        // The seed depends on the width, so every case is reproducible.
        unsigned seed = 12345u + static_cast<unsigned>(k.width);
        auto next = [&seed] {
            // Each step is a linear congruential update, and bits 8..23 are scaled to 0..1.
            seed = seed * 1103515245u + 12345u;
            return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        for (int y = 0; y < k.height; ++y)
            for (int x = 0; x < k.width; ++x) {
                // next() is called for the 20% test only when the column is not clear and the case
                // is not opaque, so the order of values depends on the case.
                float a = x < k.clearColumns || (!k.opaque && next() < 0.2f) ? 0.0f : next();
                original.setPixel(x, y, ColorRGBA(next(), next(), next(), a));
            }
        // This gives n = 3 for radius 1.5, n = 5 for 2.2 and n = 9 for 4.0.
        const int r = static_cast<int>(std::ceil(k.radius - 0.5f));
        const int n = 2 * r + 1;
        Box2D box;
        box.extend(5, 4);
        box.extend(20, 30);
        int x0 = 0, y0 = 0, x1 = k.width - 1, y1 = k.height - 1;
        if (k.region) {
            // The box 5..20 by 4..30 grows by n and is clamped to the image, which matches the
            // growth that blur applies to the region.
            x0 = std::max(x0, 5 - n), y0 = std::max(y0, 4 - n);
            x1 = std::min(x1, 20 + n), y1 = std::min(y1, 30 + n);
        }
        std::vector<float> kernel(static_cast<size_t>(n) * n);
        buildGaussianKernel(k.radius, n, kernel.data());
        // The reference starts as a copy, so pixels outside the region keep their original values.
        ImageBuffer expected(original, PixelType::Float);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) blurPixel(kernel.data(), n, x, y, original, expected);
        for (int threads : {1, 2, 3, 8}) {
            // The blur must give identical bytes for 1, 2, 3 and 8 threads.
            omp_set_num_threads(threads);
            ImageBuffer image(original, PixelType::Float);
            Box2D region = box;
            image.blur(k.radius, k.region ? &region : nullptr);
            const auto* got = static_cast<const float*>(image.pixelData());
            const auto* want = static_cast<const float*>(expected.pixelData());
            EXPECT_EQ(0, std::memcmp(got, want, sizeof(float) * 4 * k.width * k.height))
                << k.width << " x " << k.height << ", " << threads << " threads";
            EXPECT_EQ(expected.hasTransparency(), image.hasTransparency());
            // The premultiplied comparison runs only for cases without a region.
            if (k.region) continue;
            // The one-pass blur of premultiplied colour gives what the three
            // passes give.
            ImageBuffer threePasses(original, PixelType::Float);
            threePasses.unpremultiply();
            threePasses.blur(k.radius, nullptr);
            threePasses.premultiply();
            ImageBuffer onePass(original, PixelType::Float);
            onePass.blurPremultiplied(k.radius);
            EXPECT_EQ(0, std::memcmp(onePass.pixelData(), threePasses.pixelData(),
                                     sizeof(float) * 4 * k.width * k.height))
                << k.width << " x " << k.height << ", " << threads << " threads, premultiplied";
            EXPECT_EQ(threePasses.hasTransparency(), onePass.hasTransparency());
        }
    }
    // The thread count is restored after the test.
    omp_set_num_threads(defaultThreads);
}
