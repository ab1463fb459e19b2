/*
 * Tests Gradient's stop lists and colour lookup, the wrapping of positions before the lookup, the
 * direction-angle helper, and the keyword-block text of Gradient and GradientUnit. stopColorAt
 * takes a stop list, a position and a wrap mode and returns a Color16, reporting through its last
 * pointer where the position fell among the stops; opacityAt does the same for opacity stops.
 * Channels are 16-bit, so 65535 is full and halfway values truncate to 32767. Round trips write
 * with blockText, read back with BlockReader, and compare a second write with the first.
 */
#include "materials/shaders/gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/keyword_text.h"
#include "materials/shaders/gradient_mapping.h"
#include "materials/shaders/gradient_unit.h"

namespace {

// Black at 0 and white at 1 with the chosen interpolation; the first stop's midpoint keeps its
// default unless a test sets it.
Gradient blackToWhite(int interp, double smoothness) {
    Gradient g;
    g.interpType = interp;
    g.interpSmoothness = smoothness;
    g.addColorStop(ColorStop(0.0, 0, 0, 0));
    g.addColorStop(ColorStop(1.0, 65535, 65535, 65535));
    return g;
}

}  // namespace

// The first stop's midpoint splits the span: below it the colour blends from black to the halfway
// grey, above it from that grey to white. Traced: at smoothness 1, 0.3125 × 32767.5 = 10239.8,
// truncated to 10239; at midpoint 0.2 and position 0.6, f = (0.6 − 0.2) / 0.8 = 0.5, so 32767.5 +
// 0.5 × 32767.5 = 49151.25 reads 49151.
TEST(Gradient, BlendsThroughTheMidpointBySmoothness) {
    struct Case {
        double smoothness;
        double midPoint;
        double position;
        int expected;
    };
    const Case cases[] = {
        // w = 0.25, f = 0.5 between black and the halfway grey 32767.5.
        {0.0, 0.5, 0.25, 16383},
        // w = 0.15625, f = 0.3125.
        {1.0, 0.5, 0.25, 10239},
        // At the midpoint the halfway colour itself, truncated.
        {0.0, 0.2, 0.2, 32767},
        // f = 0.5 between the halfway colour and white.
        {0.0, 0.2, 0.6, 49151},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Gradient g = blackToWhite(kInterpRgb, c.smoothness);
        g.colorStops[0].midPoint = c.midPoint;
        // Starting at 99 shows that the call wrote the index.
        int index = 99;
        Color16 out = g.stopColorAt(g.colorStops, c.position, false, 0, kWrapNone, &index);
        EXPECT_EQ(Color16::kRgb, out.model());
        EXPECT_EQ(c.expected, out.red());
        EXPECT_EQ(c.expected, out.green());
        EXPECT_EQ(c.expected, out.blue());
        EXPECT_EQ(2, index);  // two stops always report 2 between them
    }
}

TEST(Gradient, WrapsPositionsWithoutStepping) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int wrap;
        double position;
        double expected;
    };
    // Repeat keeps whole positive positions just under 1 (1.0, 2.0 and 1e300 give 0.9999), yet 0
    // stays 0 and −1 becomes 1, and non-finite input gives 0. Mirror reflects, so 1.25 reads 0.75
    // and 2.0 reads 0. None leaves 7.5 as it is.
    const Case cases[] = {
        {kWrapRepeat, 1.0, 0.9999},   {kWrapRepeat, 2.0, 0.9999}, {kWrapRepeat, 1.25, 0.25},
        {kWrapRepeat, -0.25, 0.75},   {kWrapRepeat, 0.0, 0.0},    {kWrapRepeat, -1.0, 1.0},
        {kWrapRepeat, 1e300, 0.9999}, {kWrapRepeat, inf, 0.0},    {kWrapRepeat, nan, 0.0},
        {kWrapMirror, 0.25, 0.25},    {kWrapMirror, 1.25, 0.75},  {kWrapMirror, -0.25, 0.25},
        {kWrapMirror, -1.25, 0.75},   {kWrapMirror, 1.0, 1.0},    {kWrapMirror, 2.0, 0.0},
        {kWrapMirror, -1e300, 0.0},   {kWrapMirror, nan, 0.0},    {kWrapNone, 7.5, 7.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << " at " << c.position);
        EXPECT_NEAR(c.expected, wrapGradientPosition(c.position, 0.0, c.wrap, nullptr), 1e-12);
    }
    // Clamp brings the offset into 0..1 with 1 staying 1.
    bool outside = false;
    // The outside flag is set only when the result had to be brought in, as for −3.0 but not for
    // 0.5.
    EXPECT_NEAR(1.0, wrapGradientPosition(0.5, -0.5, kWrapClamp, &outside), 1e-12);
    EXPECT_FALSE(outside);
    EXPECT_NEAR(0.75, wrapGradientPosition(-3.0, 0.25, kWrapClamp, &outside), 1e-12);
    EXPECT_TRUE(outside);
    double far = wrapGradientPosition(0.0, 1e300, kWrapClamp, &outside);
    EXPECT_TRUE(far >= 0.0 && far <= 1.0) << far;
}

// With ClearOutside, a position past the end gives black; with None, a position before the first
// stop takes its colour with index −2, and one past the last takes the last stop's colour with
// index 4.
TEST(Gradient, EndsAndSpecialPositions) {
    Gradient g = blackToWhite(kInterpRgb, 0.0);
    int index = 0;
    Color16 c = g.stopColorAt(g.colorStops, 1.5, false, 0, kWrapClearOutside, &index);
    EXPECT_EQ(0, c.red());
    EXPECT_EQ(4, index);  // stop count + 2
    c = g.stopColorAt(g.colorStops, -1.0, false, 0, kWrapNone, &index);
    EXPECT_EQ(0, c.red());
    EXPECT_EQ(-2, index);
    c = g.stopColorAt(g.colorStops, 5.0, false, 0, kWrapNone, &index);
    EXPECT_EQ(65535, c.red());
    EXPECT_EQ(4, index);
    // A position that compares with nothing gives black.
    c = g.stopColorAt(g.colorStops, std::nan(""), false, 0, kWrapNone, &index);
    EXPECT_EQ(0, c.red());

    // With no stops, the index is −1 and the colour has full green.
    Gradient empty;
    c = empty.stopColorAt(empty.colorStops, 0.3, false, 0, kWrapRepeat, &index);
    EXPECT_EQ(-1, index);
    EXPECT_EQ(65535, c.green());

    // A lone stop gives its own colour before it, on it and after it.
    Gradient one;
    one.addColorStop(ColorStop(0.4, 100, 200, 300));
    for (double p : {0.0, 0.4, 0.9}) {
        c = one.stopColorAt(one.colorStops, p, false, 0, kWrapRepeat, nullptr);
        EXPECT_EQ(200, c.green());
    }
}

TEST(Gradient, HalfwayColourOfTheBlendModes) {
    Gradient g;
    g.interpSmoothness = 0.0;
    g.addColorStop(ColorStop(0.0, 65535, 0, 0));
    g.addColorStop(ColorStop(1.0, 0, 0, 65535));
    // Special RGB keeps the ends' full value at the halfway point.
    g.interpType = kInterpSpecialRgb;
    Color16 c = g.stopColorAt(g.colorStops, 0.5, false, 0, kWrapNone, nullptr);
    EXPECT_EQ(65535, c.value());
    EXPECT_EQ(65535, c.red());
    EXPECT_EQ(0, c.green());
    EXPECT_NEAR(65535, c.blue(), 4);  // the hue of (32767, 0, 32767), rounded
    // Plain RGB averages the channels.
    g.interpType = kInterpRgb;
    c = g.stopColorAt(g.colorStops, 0.5, false, 0, kWrapNone, nullptr);
    EXPECT_EQ(32767, c.red());
    EXPECT_EQ(32767, c.blue());
    // HSV blends hue, saturation and value and answers in HSV.
    g.interpType = kInterpHsv;
    c = g.stopColorAt(g.colorStops, 0.5, false, 0, kWrapNone, nullptr);
    EXPECT_EQ(Color16::kHsv, c.model());
    EXPECT_EQ(65535, c.value());
    EXPECT_EQ(65535, c.saturation());
    // Opacity stops always blend in RGB.
    g.opacityStops.assign(g.colorStops);
    float opacity = 0;
    // Blended in RGB, the halfway opacity is the halfway channel value 32767 over 65535, so the
    // HSV setting has no effect on opacity stops.
    g.opacityAt(0.5, &opacity, 0, kWrapNone, nullptr);
    EXPECT_NEAR(32767 / 65535.0, opacity, 1e-6);
}

// addColorStop keeps positions in order and returns a pointer into the list: 0.8, 0.2, 0.5 end up
// as 0.2, 0.5, 0.8, with the stop added last at index 1.
TEST(Gradient, StopListsStaySortedAndEditable) {
    Gradient g;
    g.addColorStop(ColorStop(0.8, 1, 1, 1));
    g.addColorStop(ColorStop(0.2, 2, 2, 2));
    ColorStop* middle = g.addColorStop(ColorStop(0.5, 3, 3, 3));
    ASSERT_EQ(3, g.colorStops.count);
    EXPECT_EQ(0.5, middle->position);
    EXPECT_EQ(&g.colorStops[1], middle);
    EXPECT_EQ(0.2, g.colorStops[0].position);
    EXPECT_EQ(0.8, g.colorStops[2].position);
    // An equal stop returns the earlier one.
    ColorStop* again = g.addColorStop(ColorStop(0.5, 3, 3, 3));
    EXPECT_EQ(&g.colorStops[1], again);

    // Index 3 is accepted and 7 is refused with −1; after deleteColorStopEqual removes a stop
    // equal to the given one, three stops remain.
    EXPECT_EQ(0, g.replaceColorStop(3, ColorStop(0.0, 9, 9, 9)));
    EXPECT_EQ(-1, g.replaceColorStop(7, ColorStop(0.0, 9, 9, 9)));
    g.deleteColorStop(7);  // ignored
    g.deleteColorStopEqual(ColorStop(0.5, 3, 3, 3));
    EXPECT_EQ(3, g.colorStops.count);

    // The true of the second call adds to the selection instead of replacing it, giving stops 1
    // and 2.
    g.selectColorStopAt(1, false);
    g.selectColorStopAt(2, true);
    EXPECT_EQ((std::vector<int>{1, 2}), g.collectSelectedColorStops());
    g.duplicateSelectedColorStops();
    // The originals come first among equal stops and lose the selection;
    // the copies after them keep it.
    EXPECT_EQ(5, g.colorStops.count);
    EXPECT_FALSE(g.isColorStopSelected(1));
    // Two stops stay selected after duplication, and the first of them is at index 2.
    EXPECT_EQ(2, g.firstSelectedColorStop());
    EXPECT_EQ(2u, g.collectSelectedColorStops().size());
}

// An amount of 1.0 moves a channel by 257, that is 65535 / 255. Channel 1 is red, clipped at 0;
// channel 4 changes hue on the stop passed as the third argument and wraps instead of clipping.
TEST(Gradient, ChannelOffsetsClipAndWrap) {
    Gradient g;
    g.addColorStop(ColorStop(0.0, 100, 200, 300));
    g.selectColorStopAt(0, false);
    g.offsetSelectedColorStops(1, -1.0, nullptr);  // red 100 - 257
    EXPECT_EQ(0, g.colorStops[0].color.red());
    EXPECT_EQ(200, g.colorStops[0].color.green());

    ColorStop extra;
    extra.color.setHSV(65535, 1000, 2000);
    g.offsetSelectedColorStops(4, 1.0, &extra);  // hue 65535 + 257 wraps to 0
    EXPECT_EQ(Color16::kHsv, extra.color.model());
    EXPECT_EQ(0, extra.color.hue());

    // Channel 7 moves red and blue alike, and 65000 + 2570 clips at 65535 in both.
    g.addOpacityStop(ColorStop(0.0, 65000, 65000, 65000));
    g.selectOpacityStopAt(0, false);
    g.offsetSelectedOpacityStops(7, 10.0, nullptr);
    EXPECT_EQ(65535, g.opacityStops[0].color.red());
    EXPECT_EQ(65535, g.opacityStops[0].color.blue());
}

// Angles grow from (0, −1) towards +x: (1, 0) is 90, (0, 1) is 180 and (−1, 0) is 270, so every
// result stays within 0..360.
TEST(DirectionAngle, MeasuresFromStraightDown) {
    EXPECT_DOUBLE_EQ(90.0, directionAngleDegrees(1, 0));
    EXPECT_DOUBLE_EQ(180.0, directionAngleDegrees(0, 1));
    EXPECT_DOUBLE_EQ(0.0, directionAngleDegrees(0, -1));
    EXPECT_DOUBLE_EQ(270.0, directionAngleDegrees(-1, 0));
    EXPECT_NEAR(315.0, directionAngleDegrees(-1, -1), 1e-5);
    EXPECT_NEAR(45.0, directionAngleDegrees(1, -1), 1e-5);
}

// An HSV stop is written with its raw HSV values, so it is read back with its model and midpoint
// unchanged.
TEST(Gradient, KeywordBlockRoundTrips) {
    Gradient g;
    g.type = kGradientSquare;
    g.interpType = kInterpHsv;
    g.interpSmoothness = 0.25;
    ColorStop hsv;
    hsv.color.setHSV(1000, 2000, 3000);
    hsv.position = 0.75;
    hsv.midPoint = 0.3;
    g.addColorStop(ColorStop(0.125, 1, 2, 3));
    g.addColorStop(hsv);
    g.addOpacityStop(ColorStop(0.5, 40000, 40000, 40000));
    std::string text = blockText(g);
    EXPECT_NE(std::string::npos, text.find("begin OpacityStop"));
    EXPECT_NE(std::string::npos, text.find("HSVColor 1000 2000 3000"));

    Gradient back;
    BlockReader reader(back);
    ASSERT_EQ(0, reader.read(text));
    EXPECT_EQ(kGradientSquare, back.type);
    EXPECT_EQ(kInterpHsv, back.interpType);
    EXPECT_EQ(0.25, back.interpSmoothness);
    ASSERT_EQ(2, back.colorStops.count);
    ASSERT_EQ(1, back.opacityStops.count);
    EXPECT_TRUE(back.colorStops[1].equals(hsv));
    EXPECT_DOUBLE_EQ(0.3, back.colorStops[1].midPoint);
    EXPECT_EQ(40000, back.opacityStops[0].color.red());
    // A second write matching the first shows that every field written is also read back.
    EXPECT_EQ(text, blockText(back));

    // Unknown names: the type stays, the interpolation becomes Special RGB;
    // a nested block of another class fails.
    Gradient other;
    other.type = kGradientCircle;
    BlockReader r2(other);
    r2.read("begin Gradient\nType \"Spiral\"\nInterpType \"Rainbow\"\nend Gradient\n");
    EXPECT_EQ(kGradientCircle, other.type);
    EXPECT_EQ(kInterpSpecialRgb, other.interpType);
    BlockReader r3(other);
    // Reading fails, with a nonzero result, once a block of another class begins inside the
    // gradient.
    EXPECT_NE(0, r3.read("begin Gradient\nbegin Banana\n"));
}

// The unit's name travels in the block; assign copies every other setting but keeps the target's
// own name.
TEST(GradientUnit, RecordRoundTripsAndAssignKeepsTheName) {
    GradientUnit unit("Sunset");
    unit.targetType = MaskMode::CircleAlpha;
    unit.targetProcessing = EdgeMode::OuterGlow;
    unit.outerEdges = kEdgesClamp;
    unit.startPosition = Vector2D(3, 4);
    unit.flip = true;
    unit.transferMode = BlendMode::Screen;
    // The checks after reading and assigning show that a narrow band has four opacity stops and
    // one colour stop.
    unit.gradient.setNarrowBand();
    std::string text = blockText(unit);

    GradientUnit back;
    BlockReader reader(back);
    ASSERT_EQ(0, reader.read(text));
    EXPECT_EQ("Sunset", back.name);
    EXPECT_EQ(text, blockText(back));
    EXPECT_EQ(4, back.gradient.opacityStops.count);

    GradientUnit copy("Mine");
    copy.assign(unit);
    EXPECT_EQ("Mine", copy.name);
    EXPECT_EQ(MaskMode::CircleAlpha, copy.targetType);
    EXPECT_EQ(1, copy.gradient.colorStops.count);

    // Cut-offs above 1 are 8-bit levels.
    BlockReader r2(back);
    // 51 is above 1, so it reads as 51 / 255 = 0.2; 0.5 is not, so it stays as written.
    r2.read("begin GradientUnit\nTargetBrightCutoff 51\nTargetDarkCutoff 0.5\nend GradientUnit\n");
    EXPECT_DOUBLE_EQ(0.2, back.targetBrightCutoff);
    EXPECT_DOUBLE_EQ(0.5, back.targetDarkCutoff);
}

// Traced with the default mapping: Linear gives 1 − 0.25 = 0.75, Radial at (1, 0) gives 90 / 360 =
// 0.25, Circle at (3, 4) gives the distance 5, Square at (−0.5, 0.25) gives the larger of |x| and
// |y|, 0.5, and Triangle gives 1.0 below the base and 0.5 above it.
TEST(GradientMapping, DefaultPositionByType) {
    Gradient g;
    struct Case {
        int type;
        Vector3D point;
        double position;
    };
    const Case cases[] = {
        {kGradientLinear, Vector3D(0.25, 9, 0), 0.75},
        {kGradientRadial, Vector3D(1, 0, 0), 0.25},
        {kGradientMirrorWrap, Vector3D(-1, 0, 0), 90.0 / 360.0 * 1.999},
        {kGradientCircle, Vector3D(3, 4, 0), 5.0},
        {kGradientSquare, Vector3D(-0.5, 0.25, 0), 0.5},
        {kGradientTriangle, Vector3D(0, -1, 0), 1.0},
        {kGradientTriangle, Vector3D(0, 1, 0), 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        g.type = c.type;
        // gradientPosition may move the point it is given into gradient space, so each case works
        // on a copy.
        Vector3D p = c.point;
        double position = -1;
        ASSERT_TRUE(gradientPosition(g, p, defaultGradientMapping(), &position));
        EXPECT_NEAR(c.position, position, 1e-6);
    }
}
