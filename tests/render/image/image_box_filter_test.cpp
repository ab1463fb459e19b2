#include <gtest/gtest.h>

#include <cmath>

#include "render/image/image_buffer.h"

namespace {

// An opaque image whose colours differ in every pixel.
void fillRamp(ImageBuffer& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           ColorRGBA(x / 16.0f, y / 16.0f, ((x * 7 + y * 3) % 11) / 11.0f, 1));
}

ColorRGBA pixel(const ImageBuffer& image, int x, int y) {
    ColorRGBA c;
    image.getPixel(x, y, c);
    return c;
}

// The mean colour of the pixels x0..x1, y0..y1 of a reference image.
ColorRGBA mean(const ImageBuffer& image, int x0, int x1, int y0, int y1) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x, ++n) {
            ColorRGBA c = pixel(image, x, y);
            r += c.r, g += c.g, b += c.b;
        }
    return ColorRGBA(float(r / n), float(g / n), float(b / n), 1);
}

void expectColour(const ColorRGBA& expected, const ColorRGBA& actual, float tolerance = 1e-4f) {
    EXPECT_NEAR(expected.r, actual.r, tolerance);
    EXPECT_NEAR(expected.g, actual.g, tolerance);
    EXPECT_NEAR(expected.b, actual.b, tolerance);
    EXPECT_NEAR(expected.a, actual.a, tolerance);
}

// An opaque disc of radius r about (cx, cy) on transparent black.
void fillDisc(ImageBuffer& image, double cx, double cy, double r) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            bool in = std::hypot(x - cx, y - cy) <= r;
            image.setPixel(x, y, in ? ColorRGBA(1, 1, 1, 1) : ColorRGBA(0, 0, 0, 0));
        }
}

}  // namespace

TEST(BoxBlurPass, RadiusFourIsTheFiveByFiveAverage) {
    ImageBuffer source(16, 12, PixelType::Float), image(16, 12, PixelType::Float);
    fillRamp(source);
    fillRamp(image);
    EXPECT_EQ(0, image.boxBlurPass(4.0f, nullptr, 15));
    SCOPED_TRACE("inside");
    expectColour(mean(source, 4, 8, 3, 7), pixel(image, 6, 5));
    // The table's lower bound is exclusive at the left and top edges, the
    // last column and row are included at the right and bottom.
    SCOPED_TRACE("corners");
    expectColour(mean(source, 1, 2, 1, 2), pixel(image, 0, 0));
    expectColour(mean(source, 13, 15, 9, 11), pixel(image, 15, 11));
}

TEST(BoxBlurPass, RadiusFiveBlendsTheFiveAndSevenWideBoxes) {
    ImageBuffer source(16, 12, PixelType::Float), image(16, 12, PixelType::Float);
    fillRamp(source);
    fillRamp(image);
    image.boxBlurPass(5.0f, nullptr, 15);
    ColorRGBA five = mean(source, 4, 8, 3, 7), seven = mean(source, 3, 9, 2, 8);
    expectColour(
        ColorRGBA((five.r + seven.r) / 2, (five.g + seven.g) / 2, (five.b + seven.b) / 2, 1),
        pixel(image, 6, 5));
}

TEST(BoxBlurPass, ColourOfASquareSpreadsWithoutDarkening) {
    ImageBuffer image(20, 20, PixelType::Float);
    for (int y = 6; y < 14; ++y)
        for (int x = 6; x < 14; ++x) image.setPixel(x, y, ColorRGBA(1, 0, 0, 1));
    image.boxBlurPass(3.0f, nullptr, 15);
    ColorRGBA outside = pixel(image, 5, 10);
    EXPECT_FLOAT_EQ(1.0f, outside.r);
    EXPECT_FLOAT_EQ(0.0f, outside.g);
    EXPECT_GT(outside.a, 0.2f);
    EXPECT_LT(outside.a, 1.0f);
    EXPECT_TRUE(image.hasTransparency());
    // Far from the square nothing is visible: colour 0, not a division by 0.
    expectColour(ColorRGBA(0, 0, 0, 0), pixel(image, 0, 19));
}

TEST(BoxBlurPass, BoxesWithoutAreaKeepThePixel) {
    // A uniform colour must stay itself everywhere, including the first row
    // and column under small radii and images one pixel wide or high.
    struct Case {
        int w, h;
        float radius;
    } cases[] = {{5, 5, 1.0f}, {5, 5, 1.5f}, {1, 6, 3.0f}, {6, 1, 2.0f}, {1, 1, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " r " << c.radius);
        ImageBuffer image(c.w, c.h, PixelType::Float);
        image.fill(ColorRGBA(0.25f, 0.5f, 0.75f, 1));
        image.boxBlurPass(c.radius, nullptr, 15);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                expectColour(ColorRGBA(0.25f, 0.5f, 0.75f, 1), pixel(image, x, y));
    }
}

TEST(BoxBlurPass, RegionLimitsTheChangeAndGrows) {
    // A checker: every blurred pixel differs from its own value.
    ImageBuffer source(30, 30, PixelType::Float), image(30, 30, PixelType::Float);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            ColorRGBA c = (x + y) % 2 ? ColorRGBA(1, 1, 1, 1) : ColorRGBA(0, 0, 0.5f, 1);
            source.setPixel(x, y, c);
            image.setPixel(x, y, c);
        }
    Box2D region{10, 12, 10, 12};
    image.boxBlurPass(2.0f, &region, 15);
    // Grown by trunc(radius) + 1 on every side.
    EXPECT_EQ(7, region.minX);
    EXPECT_EQ(15, region.maxX);
    EXPECT_EQ(7, region.minY);
    EXPECT_EQ(15, region.maxY);
    expectColour(pixel(source, 20, 20), pixel(image, 20, 20));
    expectColour(pixel(source, 6, 11), pixel(image, 6, 11));
    EXPECT_GT(std::fabs(pixel(source, 7, 11).b - pixel(image, 7, 11).b), 1e-3);
}

TEST(SmoothBlur, NonPositiveRadiusChangesNothing) {
    for (float radius : {0.0f, -1.0f}) {
        ImageBuffer source(8, 8, PixelType::Float), image(8, 8, PixelType::Float);
        fillRamp(source);
        fillRamp(image);
        EXPECT_EQ(0, image.smoothBlur(radius, nullptr, 15));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) expectColour(pixel(source, x, y), pixel(image, x, y), 0);
    }
}

TEST(SmoothBlur, SpreadsAnEdgeSymmetrically) {
    // A vertical edge: opaque white on the left half. The blurred alpha
    // falls from 1 to 0 across the edge, about 0.5 between its two pixels.
    ImageBuffer image(40, 10, PixelType::Float);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) image.setPixel(x, y, ColorRGBA(1, 1, 1, 1));
    image.smoothBlur(6.0f, nullptr, 8);
    float inner = pixel(image, 19, 5).a, outer = pixel(image, 20, 5).a;
    EXPECT_NEAR(1.0f, inner + outer, 0.05f);
    EXPECT_GT(inner, 0.5f);
    EXPECT_FLOAT_EQ(1.0f, pixel(image, 2, 5).a);
    EXPECT_FLOAT_EQ(0.0f, pixel(image, 37, 5).a);
}

TEST(GlowMask, InnerGlowOfADisc) {
    ImageBuffer image(64, 64, PixelType::Float);
    fillDisc(image, 32, 32, 20);
    EXPECT_EQ(0, image.innerGlowMask(6.0, nullptr, false, nullptr));
    EXPECT_EQ(0.0f, pixel(image, 32, 5).a);   // outside
    EXPECT_EQ(0.0f, pixel(image, 32, 32).a);  // the centre, far from the edge
    // At the edge the blurred alpha is about a half: 0.5 / 0.85.
    EXPECT_NEAR(0.59f, pixel(image, 32, 12).a, 0.1f);
    EXPECT_NEAR(0.59f, pixel(image, 52, 32).a, 0.1f);
    // The red channel keeps the shape.
    EXPECT_EQ(1.0f, pixel(image, 32, 32).r);
}

TEST(GlowMask, OuterGlowOfADiscWithAShapeCopy) {
    // The glow follows the shape's alpha, whatever its colour.
    ImageBuffer image(64, 64, PixelType::Float), copy(64, 64, PixelType::Float);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(
                x, y,
                std::hypot(x - 32, y - 32) <= 20 ? ColorRGBA(0, 0, 1, 1) : ColorRGBA(0, 0, 0, 0));
    EXPECT_EQ(0, image.outerGlowMask(6.0, nullptr, false, &copy));
    EXPECT_EQ(0.0f, pixel(image, 32, 32).a);  // inside
    EXPECT_EQ(0.0f, pixel(image, 2, 2).a);    // far outside
    // Strongest just outside the edge, fading outwards.
    float edge = pixel(image, 32, 11).a, further = pixel(image, 32, 7).a;
    EXPECT_GT(edge, 0.25f);
    EXPECT_GT(edge, further);
    EXPECT_GT(further, 0.0f);
    EXPECT_EQ(1.0f, pixel(copy, 32, 32).a);
}

TEST(GlowMask, EmptyRegionDoesNothing) {
    ImageBuffer image(16, 16, PixelType::Float);
    fillDisc(image, 8, 8, 5);
    Box2D region;
    EXPECT_EQ(0, image.innerGlowMask(3.0, &region, true, nullptr));
    EXPECT_EQ(0, image.edgesOnlyMask(3.0, &region, 8));
    EXPECT_TRUE(region.empty());
    EXPECT_EQ(1.0f, pixel(image, 8, 8).a);
}

TEST(EdgesOnlyMask, BandAlongTheEdgeOfASquare) {
    ImageBuffer image(60, 60, PixelType::Float);
    for (int y = 15; y < 45; ++y)
        for (int x = 15; x < 45; ++x) image.setPixel(x, y, ColorRGBA(0, 0, 0, 0.8f));
    EXPECT_EQ(0, image.edgesOnlyMask(4.0, nullptr, 8));
    EXPECT_EQ(0.0f, pixel(image, 30, 30).a);  // deep inside
    EXPECT_EQ(0.0f, pixel(image, 2, 2).a);    // far outside
    for (int x : {13, 14, 15, 16}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(1.0f, pixel(image, x, 30).a);
    }
    EXPECT_EQ(0.0f, pixel(image, 10, 30).a);
    EXPECT_EQ(0.0f, pixel(image, 19, 30).a);
}
