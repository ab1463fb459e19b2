/*
 * Tests AreaSampler, which averages a picture's colour over rectangles in pixel coordinates, along
 * with resizeImage. The helpers build float ImageBuffers from colour lists given row by row. A
 * sampler wraps either a buffer or a file path that is read through the loader installed by
 * setFloatImageLoader. The tests cover box and area averages, row averaging that matches single
 * rectangles bit for bit, premultiplication, wrapping at the right edge, filter choice by
 * footprint size, transparent and missing pictures, deferred building, channel values and
 * resizing.
 */
#include "render/image/area_sampler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/image/image_buffer.h"

namespace {

std::unique_ptr<ImageBuffer> imageOf(int width, int height, const std::vector<ColorRGBA>& pixels) {
    auto image = std::make_unique<ImageBuffer>(width, height, PixelType::Float);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image->setPixel(x, y, pixels[y * width + x]);
    return image;
}

// Opaque red, green / blue, white.
std::unique_ptr<ImageBuffer> rgbw() {
    // Red is at (0, 0), green at (1, 0), blue at (0, 1) and white at (1, 1).
    return imageOf(2, 2, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}});
}

// A one-row picture of opaque pixels with the given reds.
std::unique_ptr<ImageBuffer> rampRow(const std::vector<float>& reds) {
    std::vector<ColorRGBA> pixels;
    for (float r : reds) pixels.emplace_back(r, 0, 0, 1);
    return imageOf(static_cast<int>(reds.size()), 1, pixels);
}

void expectColor(const ColorRGBA& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-5);
    EXPECT_NEAR(c.g, g, 1e-5);
    EXPECT_NEAR(c.b, b, 1e-5);
    EXPECT_NEAR(c.a, a, 1e-5);
}

}  // namespace

TEST(AreaSampler, BoxAndAreaAveragesOfTheTable) {
    auto image = rgbw();
    AreaSampler sampler(image.get(), "rgbw", false, false);
    ColorRGBA c;
    // The box 0..1 by 0..1 covers all four pixels, so each channel is (1 + 0 + 0 + 1) / 4 = 0.5.
    sampler.boxAverage(0, 0, 1, 1, &c);
    expectColor(c, 0.5f, 0.5f, 0.5f, 1.0f);
    sampler.boxAverage(1, 1, 1, 1, &c);
    expectColor(c, 1, 1, 1, 1);
    // This rectangle covers the right half of red and the left half of green in the top row,
    // giving (0.5, 0.5, 0).
    sampler.areaAverage(0.5, 0.0, 1.5, 1.0, &c);
    expectColor(c, 0.5f, 0.5f, 0.0f, 1.0f);
    // A rectangle inside one pixel is that pixel's colour.
    sampler.areaAverage(0.2, 1.2, 0.7, 1.9, &c);
    expectColor(c, 0, 0, 1, 1);

    auto row = rampRow({0, 1});
    // A null name is accepted.
    AreaSampler rowSampler(row.get(), nullptr, false, false);
    // Half of the pixel with red 0 plus half of the pixel with red 1 gives 0.5.
    rowSampler.areaAverage(0.5, 0.0, 1.5, 1.0, &c);
    EXPECT_NEAR(c.r, 0.5f, 1e-6);
    // Nine parts: fractional columns and rows around whole ones.
    auto wide = rampRow({0, 0.25f, 0.5f, 0.75f, 1});
    AreaSampler wideSampler(wide.get(), nullptr, false, false);
    // The span 0.5..3.5 weighs pixels 0..3 by 0.5, 1, 1 and 0.5 over a width of 3, which gives (0
    // + 0.25 + 0.5 + 0.375) / 3 = 0.375.
    wideSampler.areaAverage(0.5, 0.0, 3.5, 1.0, &c);
    EXPECT_NEAR(c.r, (0.5 * 0 + 0.25 + 0.5 + 0.5 * 0.75) / 3.0, 1e-6);
}

// A row of rectangles that share their height averages to what each
// rectangle gives on its own, bit for bit: edges inside one pixel, across
// several, of no width and outside the picture, over heights of each kind.
TEST(AreaSampler, ARowOfRectanglesAveragesAsEachOnItsOwn) {
    std::vector<ColorRGBA> pixels;
    for (int i = 0; i < 6 * 5; ++i)
        pixels.emplace_back(0.1f * (i % 7), 0.37f * (i % 3), 1.0f / (1 + i), i % 4 == 0 ? 0.3f : 1);
    auto image = imageOf(6, 5, pixels);
    AreaSampler sampler(image.get(), nullptr, false, false);
    // The edges include a repeated 0.4, which gives a rectangle of zero width, and values outside
    // the picture's 0..6.
    const std::vector<double> edges = {-1.5, -0.25, 0.0, 0.4, 0.4, 0.9, 1.7, 3.0, 5.2, 6.0, 7.5};
    const int count = static_cast<int>(edges.size()) - 1;
    const double heights[][2] = {{0.3, 0.8}, {0.6, 1.4}, {1.2, 4.7}, {-1, 0.5},
                                 {4.5, 6.2}, {2, 2},     {-3, -1},   {0, 5}};
    for (const auto& h : heights) {
        SCOPED_TRACE(testing::Message() << h[0] << ".." << h[1]);
        // Each entry starts at 9 so that any entry left unwritten shows up as a difference.
        std::vector<ColorRGBA> row(count, ColorRGBA(9, 9, 9, 9));
        sampler.areaAverageRow(edges.data(), count, h[0], h[1], row.data());
        for (int i = 0; i < count; ++i) {
            ColorRGBA own;
            sampler.areaAverage(edges[i], h[0], edges[i + 1], h[1], &own);
            // The comparison is made on raw bytes, with no tolerance.
            EXPECT_EQ(0, std::memcmp(&own, &row[i], sizeof own)) << "rectangle " << i;
        }
    }
}

TEST(AreaSampler, ColoursArePremultiplied) {
    auto image = imageOf(2, 1, {{1, 0, 0, 0.5f}, {0, 0, 1, 1}});
    AreaSampler sampler(image.get(), nullptr, false, false);
    // The pixel with alpha 0.5 makes hasTransparency true.
    EXPECT_TRUE(sampler.hasTransparency());
    ColorRGBA c;
    // Premultiplied, red becomes 1 * 0.5 = 0.5 and blue stays 1. Averaging the two pixels gives r
    // 0.25, b 0.5 and a (0.5 + 1) / 2 = 0.75.
    sampler.boxAverage(0, 0, 1, 0, &c);
    expectColor(c, 0.25f, 0, 0.5f, 0.75f);
}

TEST(AreaSampler, WrappedFootprintIsSplitByArea) {
    // 3.8..4.2 on a picture 4 wide: 3.8..4 and 0..0.2, half each.
    auto row = rampRow({0.2f, 0.4f, 0.6f, 1.0f});
    AreaSampler sampler(row.get(), nullptr, false, false);
    ColorRGBA wrapped, left, right;
    // sample returns 0 when it produces a colour.
    ASSERT_EQ(sampler.sample(3.8, 0.0, 4.2, 1.0, &wrapped), 0);
    sampler.sample(3.8, 0.0, 4.0, 1.0, &right);
    sampler.sample(0.0, 0.0, 0.2, 1.0, &left);
    // Both pieces are 0.2 wide, so each contributes half.
    EXPECT_NEAR(wrapped.r, 0.5f * (left.r + right.r), 1e-6);
    // The same footprint a whole width further on gives the same colour.
    ColorRGBA shifted;
    // This footprint is shifted by 4, the picture's width.
    sampler.sample(7.8, 0.0, 8.2, 1.0, &shifted);
    EXPECT_NEAR(shifted.r, wrapped.r, 1e-6);
}

TEST(AreaSampler, FootprintSizeChoosesTheFilter) {
    auto row = rampRow({0, 0.25f, 0.5f, 0.75f, 1, 1, 1, 1});
    AreaSampler sampler(row.get(), nullptr, false, false);
    ColorRGBA c;
    // Small: footprint 0.5 x 0.5 centred at x 1.5, y 0.5 is pixel 1 exactly.
    ASSERT_EQ(sampler.sample(1.25, 0.25, 1.75, 0.75, &c), 0);
    EXPECT_NEAR(c.r, 0.25f, 1e-6);
    // Small, centred between pixel centres 1.5 and 2.5: their mean.
    sampler.sample(1.75, 0.25, 2.25, 0.75, &c);
    EXPECT_NEAR(c.r, 0.375f, 1e-6);
    // Long (3 x 0.5): the area average of columns 1..4.
    sampler.sample(1.0, 0.25, 4.0, 0.75, &c);
    EXPECT_NEAR(c.r, (0.25f + 0.5f + 0.75f) / 3.0f, 1e-6);
    // Mixed 1.5 x 0.5: half area average, half bilinear.
    ColorRGBA area;
    sampler.areaAverage(1.0, 0.25, 2.5, 0.75, &area);
    sampler.sample(1.0, 0.25, 2.5, 0.75, &c);
    // The footprint's centre is (1.0 + 2.5) / 2 = 1.75. That lies a quarter of the way from pixel
    // 1's centre (1.5, red 0.25) to pixel 2's centre (2.5, red 0.5), so bilinear gives 0.25 + 0.25
    // * 0.25 = 0.3125.
    float bilinearAt175 = 0.25f + 0.25f * 0.25f;
    EXPECT_NEAR(c.r, 0.5f * area.r + 0.5f * bilinearAt175, 1e-6);
}

TEST(AreaSampler, TransparentRegionsAndMissingPictures) {
    auto image = imageOf(2, 1, {{1, 1, 1, 0}, {1, 0, 0, 1}});
    AreaSampler sampler(image.get(), nullptr, false, false);
    ColorRGBA c(9, 9, 9, 9);
    // The footprint lies inside the fully transparent pixel 0, so its premultiplied colour is zero
    // in every channel, even though c started at 9s.
    ASSERT_EQ(sampler.sample(0.25, 0.25, 0.75, 0.75, &c), 0);
    expectColor(c, 0, 0, 0, 0);

    AreaSampler empty(nullptr, "none", false, false);
    int w = 7, h = 7;
    // With no picture, getSize returns -1.
    EXPECT_EQ(empty.getSize(w, h), -1);
    EXPECT_EQ(empty.width(), 0);
    c = ColorRGBA(9, 9, 9, 9);
    // sample returns -1 and leaves the output colour untouched.
    EXPECT_EQ(empty.sample(0, 0, 1, 1, &c), -1);
    EXPECT_EQ(c.r, 9.0f);
    EXPECT_EQ(empty.cellAt(0, 0), nullptr);
}

TEST(AreaSampler, DeferredBuildTakesTheImageAndBuildsOnFirstUse) {
    // A released buffer is passed with the deferred flag set.
    AreaSampler sampler(rgbw().release(), nullptr, true, false);
    int w = 0, h = 0;
    EXPECT_EQ(sampler.getSize(w, h), 0);
    EXPECT_EQ(w, 2);
    const double* cell = sampler.cellAt(1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_DOUBLE_EQ(cell[3], 4.0);  // four opaque pixels
    // Column 2 is past the width of 2, so cellAt gives null.
    EXPECT_EQ(sampler.cellAt(2, 0), nullptr);
    sampler.releaseSource();
    // The size is still known after releaseSource.
    EXPECT_EQ(sampler.getSize(w, h), 0);
    EXPECT_EQ(h, 2);
}

TEST(AreaSampler, ChannelValues) {
    auto opaque = rgbw();
    AreaSampler plain(opaque.get(), nullptr, false, false);
    auto clear = imageOf(1, 1, {{1, 1, 1, 0.25f}});
    AreaSampler masked(clear.get(), nullptr, false, false);
    const ColorRGBA color(0.5f, 0.25f, 1.0f, 0.25f);
    // These are the Rec. 601 weights, giving 0.1495 + 0.14675 + 0.114 = 0.41025.
    const float luminance = 0.299f * 0.5f + 0.587f * 0.25f + 0.114f * 1.0f;
    struct Case {
        const AreaSampler* sampler;
        int channel;
        float expected;
    };
    // Channels 0 to 3 give red, green, blue and alpha. On the opaque picture, 4 and 5 both give
    // the luminance. On the picture with alpha 0.25, 4 gives 0.25 and 5 gives 1 - 0.25 = 0.75.
    const Case cases[] = {
        {&plain, 0, 0.5f},      {&plain, 2, 1.0f},   {&plain, 3, 0.25f},  {&plain, 4, luminance},
        {&plain, 5, luminance}, {&masked, 4, 0.25f}, {&masked, 5, 0.75f},
    };
    for (const Case& k : cases) {
        float out = -1;
        EXPECT_EQ(k.sampler->channelValue(color, k.channel, out), 0);
        EXPECT_NEAR(out, k.expected, 1e-6) << "channel " << k.channel;
    }
    float untouched = 7;
    // Channel 6 is out of range, so the call returns -1 and does not write to out.
    EXPECT_EQ(plain.channelValue(color, 6, untouched), -1);
    EXPECT_EQ(untouched, 7.0f);
}

TEST(ResizeImage, ShrinksByAreaEnlargesByRepetitionAndCopiesAtTheSameSize) {
    std::vector<ColorRGBA> pixels;
    // Pixel (x, y) has red (y * 4 + x) / 15.
    for (int i = 0; i < 16; ++i) pixels.emplace_back(i / 15.0f, 0, 0, 1);
    auto source = imageOf(4, 4, pixels);
    auto half = resizeImage(*source, 2, 2, false);
    ColorRGBA c;
    half->getPixel(1, 1, c);
    // Pixel (1, 1) of the half-size image averages source pixels 10, 11, 14 and 15, giving 50 /
    // 60.
    EXPECT_NEAR(c.r, (10 + 11 + 14 + 15) / 60.0f, 1e-6);

    auto small = rgbw();
    for (bool bottomUp : {false, true}) {
        // With either bottomUp value, pixel (3, 2) repeats source pixel (1, 1), which is white,
        // and pixel (0, 1) repeats source pixel (0, 0), which is red.
        auto big = resizeImage(*small, 4, 4, bottomUp);
        big->getPixel(3, 2, c);
        expectColor(c, 1, 1, 1, 1);
        big->getPixel(0, 1, c);
        expectColor(c, 1, 0, 0, 1);
    }
    // At the same size the pixels are copied, so (0, 1) stays blue and no transparency appears.
    auto same = resizeImage(*small, 2, 2, false);
    same->getPixel(0, 1, c);
    expectColor(c, 0, 0, 1, 1);
    EXPECT_FALSE(same->hasTransparency());
}

namespace {

// Reads every path whose name starts with "rgbw" as the 2 x 2 RGBW picture.
bool loadRgbwFile(const char* path, ImageBuffer& image) {
    // Only paths that begin with "/tmp/rgbw" load. Any other path returns false, which leaves a
    // file sampler empty.
    if (std::string(path).rfind("/tmp/rgbw", 0) != 0) return false;
    const ColorRGBA pixels[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    image.allocate(2, 2, PixelType::Float, pixels, 0);
    return true;
}

}  // namespace

TEST(AreaSampler, FileSamplersLoadTheirPictureNowOrOnFirstUse) {
    // The loader is installed for this test and removed at its end.
    setFloatImageLoader(loadRgbwFile);
    for (bool defer : {false, true}) {
        // Whether loading happens now or is deferred, both samplers report the same size and
        // average.
        AreaSampler sampler("/tmp/rgbw.png", defer, false);
        EXPECT_EQ(sampler.name(), "/tmp/rgbw.png");
        int w = 0, h = 0;
        EXPECT_EQ(sampler.getSize(w, h), 0);
        EXPECT_EQ(w, 2);
        ColorRGBA average;
        sampler.boxAverage(0, 0, 1, 1, &average);
        expectColor(average, 0.5f, 0.5f, 0.5f, 1.0f);
    }
    // A path the loader rejects gives a sampler with width 0 and no cells.
    AreaSampler missing("/tmp/none.png", false, false);
    EXPECT_EQ(missing.width(), 0);
    EXPECT_EQ(missing.cellAt(0, 0), nullptr);
    setFloatImageLoader(nullptr);
}
