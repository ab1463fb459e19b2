/*
 * Checks that renderGradientPixels paints a gradient over a 4 x 4 checkerboard for each layout
 * kind, angle and scale, and that a preset's thumbnail uses the layout of its gradient type.
 * Rendered pixels are read back as blue, green, red and alpha. The expected colours come from the
 * gradient's own colorAt, converted to 8 bits, or from the checker grey when nothing of the
 * gradient should show. Partly transparent stops are checked against a blend of the sampled colour
 * and the grey under it.
 */
#include "document/gradient_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "materials/shaders/gradient.h"
#include "materials/thumbnail.h"

namespace {

// Field order follows the picture's byte order, where byte 0 is blue and byte 2 is red.
struct Bgr {
    int b, g, r;
};

// Every rendered pixel is expected to be opaque, so each read also checks alpha. A wrong alpha is
// a non-fatal failure that reports the coordinates, and the colour is still returned.
Bgr pixelOf(const GradientPixels& pixels, int x, int y) {
    const std::uint8_t* p = pixels.pixelAddress(x, y);
    EXPECT_EQ(255, p[3]) << "alpha at " << x << "," << y;
    return {p[0], p[1], p[2]};
}

// For example, (5, 9) gives 5 / 4 + 9 / 4 = 1 + 2 = 3, which is odd, so 145; (0, 0) gives 209.
int checker(int x, int y) {
    // 4 x 4 squares: the light grey where both square indexes are even or
    // both odd.
    return (x / 4 + y / 4) % 2 == 0 ? 209 : 145;
}

// Opaque colour stops from red at 0 to blue at 1.
Gradient redToBlue() {
    Gradient gradient;
    gradient.addColorStop(ColorStop(0.0, 65535, 0, 0));
    gradient.addColorStop(ColorStop(1.0, 0, 0, 65535));
    return gradient;
}

// One colour stop and one opacity stop, both at 0, so every t gives the same colour at the same
// opacity; the opacity is carried in all three channels of its stop.
Gradient plain(int red, int green, int blue, int opacity) {
    Gradient gradient;
    gradient.addColorStop(ColorStop(0.0, red, green, blue));
    gradient.addOpacityStop(ColorStop(0.0, opacity, opacity, opacity));
    return gradient;
}

// The 8-bit channels the gradient gives at t.
Bgr colourAt(const Gradient& gradient, double t) {
    Color16 c;
    double opacity = 0;
    // Clamped sampling, so t outside 0..1 takes the end stops; the opacity is read but dropped
    // here.
    gradient.colorAt(t, &c, &opacity, 0.0, kWrapClamp);
    // Integer division by 257 maps 65535 to 255 and 0 to 0, the same scale the picture's bytes
    // use.
    return {c.blue() / 257, c.green() / 257, c.red() / 257};
}

// ASSERT inside a void helper stops at the first wrong pixel and returns from the helper only.
void expectPlainChecker(const GradientPixels& pixels) {
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            Bgr p = pixelOf(pixels, x, y);
            ASSERT_EQ(checker(x, y), p.r) << x << "," << y;
            ASSERT_EQ(checker(x, y), p.g) << x << "," << y;
            ASSERT_EQ(checker(x, y), p.b) << x << "," << y;
        }
}

}  // namespace

// Eleven columns put t at steps of exactly 1/10, so column 10 must be the last stop.
TEST(GradientPicture, TheLinearStripRunsFromTheFirstPixelAtZeroToTheLastAtOne) {
    const Gradient gradient = redToBlue();
    GradientPixels strip = renderGradientPixels(gradient, 11, 3, {kGradientPictureLinear, 0, 1}, 1);
    ASSERT_EQ(11, strip.width());
    ASSERT_EQ(3, strip.height());
    for (int y = 0; y < 3; ++y) {
        SCOPED_TRACE(y);
        Bgr first = pixelOf(strip, 0, y), last = pixelOf(strip, 10, y);
        EXPECT_EQ(255, first.r);
        EXPECT_EQ(0, first.b);
        EXPECT_EQ(0, last.r);
        EXPECT_EQ(255, last.b);
        // Pixel x shows t = x / 10.
        for (int x = 0; x < 11; ++x) {
            // Only red and blue are compared because both stops have zero green.
            Bgr expected = colourAt(gradient, x / 10.0), got = pixelOf(strip, x, y);
            EXPECT_EQ(expected.r, got.r) << x;
            EXPECT_EQ(expected.b, got.b) << x;
        }
    }
}

// A zero opacity must leave no trace of the red colour at all.
TEST(GradientPicture, TransparencyShowsTheCheckerboard) {
    // Fully transparent: the plain checkerboard of 4 x 4 squares.
    expectPlainChecker(
        renderGradientPixels(plain(65535, 0, 0, 0), 24, 12, {kGradientPictureSquare, 0, 1}, 2));

    // Half transparent black: each grey halved (opacity 32768 / 65535).
    GradientPixels half =
        renderGradientPixels(plain(0, 0, 0, 32768), 16, 16, {kGradientPictureLinear, 0, 1}, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Black at opacity 32768 / 65535 scales each grey by about 0.500008: 209 gives 104.50,
            // truncated to 104, and 145 gives 72.50, truncated to 72.
            const int expected = checker(x, y) == 209 ? 104 : 72;
            ASSERT_EQ(expected, pixelOf(half, x, y).g) << x << "," << y;
        }
}

// The gradient is a single opaque green, so any pixel is either plain green or the bare checker.
TEST(GradientPicture, AngularShapesShowTheCheckerboardWhereTheirTurnEnds) {
    const Gradient green = plain(0, 65535, 0, 65535);
    const int size = 21, centre = 10;
    auto isGreen = [](Bgr p) { return p.g == 255 && p.r == 0 && p.b == 0; };

    // Angular at scale 0.5 covers half a turn: the left half of the picture.
    GradientPixels angular =
        renderGradientPixels(green, size, size, {kGradientPictureAngular, 0, 0.5}, 1);
    // Mirrored angular at scale 0.25 covers a quarter turn each way from
    // straight down: the lower half.
    GradientPixels mirrored =
        renderGradientPixels(green, size, size, {kGradientPictureMirroredAngular, 0, 0.25}, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // The centre column and, below, the centre row lie on the edge of the covered part, so
            // they are skipped.
            if (x != centre) {
                Bgr p = pixelOf(angular, x, y);
                // Outside the covered turn the green byte must equal the checker grey, which means
                // nothing was painted there.
                if (x < centre)
                    EXPECT_TRUE(isGreen(p));
                else
                    EXPECT_EQ(checker(x, y), p.g);
            }
            if (y != centre) {
                Bgr p = pixelOf(mirrored, x, y);
                if (y > centre)
                    EXPECT_TRUE(isGreen(p));
                else
                    EXPECT_EQ(checker(x, y), p.g);
            }
        }
}

// The expected t values are distances from the centre (10, 10) divided by 21. A circle uses the
// straight-line distance, so (20, 10) gives 10 and (16, 18) gives sqrt(36 + 64) = 10. A square
// uses the larger offset, so (20, 13) gives 10 and (7, 2) gives 8.
TEST(GradientPicture, EachShapeMeasuresItsPositionFromTheCentre) {
    const Gradient gradient = redToBlue();
    struct Case {
        int kind;
        int x, y;  // in a 21 x 21 picture, centre (10, 10)
        double t;
    } cases[] = {
        {kGradientPictureCircle, 10, 10, 0.0},       {kGradientPictureCircle, 20, 10, 10.0 / 21},
        {kGradientPictureCircle, 16, 18, 10.0 / 21},  // a 6-8-10 triangle
        {kGradientPictureSquare, 20, 13, 10.0 / 21}, {kGradientPictureSquare, 7, 2, 8.0 / 21},
        {kGradientPictureTriangle, 10, 4, 6.0 / 21},  // straight up: half of -2 y
        {kGradientPictureTriangle, 10, 10, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        // Each case renders its own picture at angle 0 and scale 1.
        GradientPixels pixels = renderGradientPixels(gradient, 21, 21, {c.kind, 0, 1}, 1);
        Bgr expected = colourAt(gradient, c.t), got = pixelOf(pixels, c.x, c.y);
        EXPECT_EQ(expected.r, got.r);
        EXPECT_EQ(expected.b, got.b);
    }
}

TEST(GradientPicture, TheCopiedRowsOfTheStraightStripMatchRowsSampledOneByOne) {
    Gradient gradient = redToBlue();
    // Opacity falls from full to 9000 / 65535 across the strip, so the blend over the checker grey
    // is exercised at every level.
    gradient.addOpacityStop(ColorStop(0.0, 65535, 65535, 65535));
    gradient.addOpacityStop(ColorStop(1.0, 9000, 9000, 9000));
    // A width of 505 puts t at steps of 1/504; the height is enough rows for the copied rows to
    // cross several checker squares.
    const int width = 505, height = 33;
    GradientPixels strip =
        renderGradientPixels(gradient, width, height, {kGradientPictureLinear, 0, 1}, 1);
    // Sampled on its own, pixel (x, y) shows the gradient at x / (width - 1)
    // over its checker grey by the sample's opacity.
    int worst = 0;
    for (int x = 0; x < width; ++x) {
        Color16 c;
        double opacity = 0;
        gradient.colorAt(x / double(width - 1), &c, &opacity, 0.0, kWrapClamp);
        const int channels[3] = {c.blue() / 257, c.green() / 257, c.red() / 257};
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < 3; ++i) {
                const double grey = checker(x, y);
                // The expected value is the blend truncated to an integer, and worst keeps the
                // largest difference over every pixel and channel; one level is allowed for
                // rounding.
                const int expected = static_cast<int>((1 - opacity) * grey + opacity * channels[i]);
                // Index i runs through blue, green and red, matching the order of channels.
                worst = std::max(worst, std::abs(expected - strip.pixelAddress(x, y)[i]));
            }
    }
    EXPECT_LE(worst, 1);
    // A turned strip samples each row: a full turn lands within a level of
    // the copied rows too.
    GradientPixels turned =
        renderGradientPixels(gradient, width, height, {kGradientPictureLinear, 360, 1}, 1);
    // Row 0 must match exactly, while row 9 may differ by one level after a full 360 degree turn.
    EXPECT_EQ(pixelOf(strip, 250, 0).r, pixelOf(turned, 250, 0).r);
    EXPECT_NEAR(pixelOf(strip, 250, 9).r, pixelOf(turned, 250, 9).r, 1);
}

// Each case would divide by zero or has no known shape: scale 0, a one pixel wide linear strip
// where width - 1 is 0, or kinds 6 and -1 that are out of range. Each must still give the
// full-size plain checker.
TEST(GradientPicture, LayoutsThatWouldDivideByZeroOrHaveNoShapeShowTheChecker) {
    const Gradient gradient = redToBlue();
    struct Case {
        const char* what;
        int width;
        GradientLayout layout;
    } cases[] = {
        {"scale 0, linear", 12, {kGradientPictureLinear, 0, 0}},
        {"scale 0, circle", 12, {kGradientPictureCircle, 0, 0}},
        {"scale 0, angular", 12, {kGradientPictureAngular, 30, 0}},
        {"linear 1 pixel wide", 1, {kGradientPictureLinear, 0, 1}},
        {"linear 1 pixel wide, turned", 1, {kGradientPictureLinear, 45, 1}},
        {"no such shape", 12, {6, 0, 1}},
        {"a negative shape", 12, {-1, 0, 1}},
    };
    for (const Case& c : cases) {
        std::ostringstream layout;
        // GradientLayout's stream operator is used only to label the trace.
        layout << c.layout;
        SCOPED_TRACE(std::string(c.what) + " " + layout.str());
        GradientPixels pixels = renderGradientPixels(gradient, c.width, 9, c.layout, 3);
        ASSERT_EQ(c.width, pixels.width());
        expectPlainChecker(pixels);
    }
    // An empty or negative size gives an empty picture rather than failing.
    EXPECT_EQ(0, renderGradientPixels(gradient, 0, 9, {}, 1).width());
    EXPECT_EQ(0, renderGradientPixels(gradient, 5, -2, {}, 1).height());
}

TEST(GradientPicture, PresetThumbnailsTakeTheLayoutOfTheirType) {
    struct Case {
        int type;
        GradientLayout layout;
    } cases[] = {
        {kGradientLinear, {0, 45, 1}},      {kGradientRadial, {1, 0, 1}},
        {kGradientMirrorWrap, {2, 0, 0.5}}, {kGradientCircle, {3, 0, 0.6}},
        {kGradientSquare, {4, 0, 0.52}},    {kGradientTriangle, {5, 0, 0.9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The table gives each preset type's layout: for example, kGradientLinear must give kind 0
        // at 45 degrees and scale 1.
        GradientLayout layout = presetThumbnailLayout(c.type);
        EXPECT_EQ(c.layout.kind, layout.kind);
        EXPECT_DOUBLE_EQ(c.layout.angle, layout.angle);
        EXPECT_DOUBLE_EQ(c.layout.scale, layout.scale);

        Gradient gradient = redToBlue();
        gradient.type = c.type;
        // The thumbnail must be 50 x 50 and, at every seventh pixel, match renderGradientPixels
        // with that layout and last argument 4.
        std::unique_ptr<Thumbnail> thumbnail = gradientPresetThumbnail(gradient);
        ASSERT_NE(nullptr, thumbnail);
        ASSERT_EQ(50, thumbnail->width());
        ASSERT_EQ(50, thumbnail->height());
        GradientPixels pixels = renderGradientPixels(gradient, 50, 50, c.layout, 4);
        for (int y = 0; y < 50; y += 7)
            for (int x = 0; x < 50; x += 7) {
                // Thumbnail bytes run red, green, blue, the reverse of the picture's order.
                const std::uint8_t* rgb = thumbnail->pixelAddress(x, y);
                Bgr bgr = pixelOf(pixels, x, y);
                ASSERT_EQ(bgr.r, rgb[0]) << x << "," << y;
                ASSERT_EQ(bgr.g, rgb[1]) << x << "," << y;
                ASSERT_EQ(bgr.b, rgb[2]) << x << "," << y;
            }
    }
}
