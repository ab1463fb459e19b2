/*
 * Tests renderGradientEffect and the pieces it is built from: rotationAboutZDegrees,
 * fillGradientMapping (angles, stretch, scale and repeat bands) and evaluateGradient. Helpers
 * build a single-colour GradientUnit, a row-major Picture of ColorRGBA, and a render() that wraps
 * the unit in a VividGradientManager and runs one pass over the whole picture. Most pixel tests
 * read back fixed values; the sampling test instead recomputes each pixel from evaluateGradient
 * with the same mapping and compares.
 */
#include "document/gradient_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/gradient_manager.h"
#include "materials/shaders/gradient_unit.h"

namespace {

// Copies the first count values of a GrowArray so whole arrays can be compared with EXPECT_EQ.
std::vector<double> arrayOf(const GrowArray<double>& a) {
    return std::vector<double>(a.data, a.data + a.count);
}

// A unit whose gradient is one opaque colour.
GradientUnit solidUnit(float r, float g, float b) {
    // The stops are cleared after reset so the gradient holds only this colour stop, scaled to
    // 0..65535 (0.2 gives 13107), and one fully opaque stop.
    GradientUnit unit;
    unit.gradient.reset();
    unit.gradient.colorStops.count = 0;
    unit.gradient.opacityStops.count = 0;
    unit.gradient.addColorStop(ColorStop(0.0, int(r * 65535), int(g * 65535), int(b * 65535)));
    unit.gradient.addOpacityStop(ColorStop(0.0, 65535, 65535, 65535));
    unit.boost = 1.0;
    unit.targetType = MaskMode::None;
    return unit;
}

struct Picture {
    Picture(int w, int h, ColorRGBA fill) : w(w), h(h), pixels(size_t(w) * h, fill) {}
    // Column x of row r, rows being w pixels apart.
    ColorRGBA& at(int x, int r) { return pixels[size_t(r) * w + x]; }
    int w, h;
    std::vector<ColorRGBA> pixels;
};

// Runs with both scales at 1.0 and dithering off; quick is passed through.
int render(GradientUnit& unit, Picture& in, Picture& out, bool quick = false) {
    VividGradientManager manager(nullptr);
    manager.unit = &unit;
    return renderGradientEffect(manager, in.pixels.data(), 0, out.pixels.data(), 0, in.w, in.h, 1.0,
                                1.0, quick, false);
}

void expectColour(const ColorRGBA& expected, const ColorRGBA& actual, float tolerance = 1e-4f) {
    EXPECT_NEAR(expected.r, actual.r, tolerance);
    EXPECT_NEAR(expected.g, actual.g, tolerance);
    EXPECT_NEAR(expected.b, actual.b, tolerance);
    EXPECT_NEAR(expected.a, actual.a, tolerance);
}

}  // namespace

TEST(GradientEffect, RotationAboutZIsExactAtQuarterTurns) {
    struct Case {
        double degrees;
        Vector3D expected;  // image of (1, 2, 3)
    };
    // Angles within 0.0005 degrees of a quarter turn must give exact results: a true turn of that
    // size would move x by about 1.7e-5, far outside the 1e-7 tolerance.
    const double c = std::cos(30 * M_PI / 180), s = std::sin(30 * M_PI / 180);
    const Case cases[] = {
        {0.0005, Vector3D(1, 2, 3)},
        {90.0, Vector3D(2, -1, 3)},
        {180.0, Vector3D(-1, -2, 3)},
        {269.9995, Vector3D(-2, 1, 3)},
        {30.0, Vector3D(c + 2 * s, 2 * c - s, 3)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.degrees);
        Matrix4x4 m;
        rotationAboutZDegrees(m, k.degrees);
        Vector3D p;
        transformPoint(p, m, Vector3D(1, 2, 3));
        EXPECT_NEAR(k.expected.x, p.x, 1e-7);
        EXPECT_NEAR(k.expected.y, p.y, 1e-7);
        // z is never touched, so it must match exactly.
        EXPECT_EQ(k.expected.z, p.z);
    }
    Matrix4x4 m;
    rotationAboutZDegrees(m, 90.0);
    EXPECT_EQ(0.0, m[0]);  // exactly, not a rounded cosine
}

TEST(GradientEffect, MappingAnglesAndStretch) {
    struct Case {
        double angle, stretch;
        double repeatAngle, angleScale;
        bool stretched;
        double factor;
    };
    // Per the table, 90 becomes 90.001 and -120 becomes -119.999 while 100 and 0 stay; angleScale
    // is one over the repeat angle's magnitude, with 0 giving 1. A stretch of 50 gives factor 2
    // and 200 gives 0.5 (100 over the stretch), while 100 and 0.05 leave the mapping unstretched.
    const Case cases[] = {
        {90, 100, 90.001, 1 / 90.001, false, 1},
        {100, 0.05, 100, 1 / 100.0, false, 1},
        {0, 50, 0, 1, true, 2},
        {-120, 200, -119.999, 1 / 119.999, true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        GradientUnit unit;
        unit.angle = c.angle;
        unit.stretch = c.stretch;
        GradientMapping m;
        fillGradientMapping(unit, 176, 142, m);
        EXPECT_NEAR(c.repeatAngle, m.repeatAngle, 1e-9);
        EXPECT_NEAR(c.angleScale, m.angleScale, 1e-12);
        EXPECT_EQ(c.stretched, m.stretched);
        EXPECT_DOUBLE_EQ(c.factor, m.stretch);
        EXPECT_DOUBLE_EQ(c.factor * c.factor, m.stretchSquared);
    }
}

TEST(GradientEffect, MappingRotationScaleAndSettings) {
    GradientUnit unit;
    unit.rotation = -30;
    unit.size = 40;
    unit.flip = true;
    unit.shift = 25;
    unit.gradient.type = kGradientLinear;
    GradientMapping m;
    fillGradientMapping(unit, 100, 100, m);
    EXPECT_DOUBLE_EQ(240, m.rotation);  // 330 - 90 for the linear shape
    // scale is the reciprocal of size (1/40), and shift is a percentage (25 gives 0.25).
    EXPECT_DOUBLE_EQ(1 / 40.0, m.scale);
    EXPECT_TRUE(m.flip);
    EXPECT_DOUBLE_EQ(0.25, m.shift);
    EXPECT_EQ(0, m.bandEnds.count);
    // Radial shapes turn a half turn further.
    unit.gradient.type = kGradientRadial;
    fillGradientMapping(unit, 100, 100, m);
    EXPECT_DOUBLE_EQ(330, m.rotation);
    Vector3D p;
    transformPoint(p, m.transform, Vector3D(1, 0, 0));
    // The transform turns 180 degrees past the stored rotation: 330 + 180 = 510.
    EXPECT_NEAR(std::cos(510 * M_PI / 180), p.x, 1e-7);
    // A size of 0 scales as 0.001.
    unit.size = 0;
    fillGradientMapping(unit, 100, 100, m);
    // Substituting 0.001 keeps the reciprocal finite: 1 / 0.001 = 1000.
    EXPECT_DOUBLE_EQ(1000, m.scale);
    EXPECT_DOUBLE_EQ(0.001, m.firstBandSize);
}

TEST(GradientEffect, RepeatBandsGrowShrinkOrStop) {
    GradientUnit unit;
    unit.gradient.type = kGradientSquare;
    unit.scaleRepeats = 50;
    GradientMapping m;
    fillGradientMapping(unit, 176, 142, m);
    // A scaleRepeats of 50 halves each band from 100; the ends are running sums (100, 150, 175,
    // ...), and this case stops after eight bands at a width of 0.78125.
    EXPECT_EQ((std::vector<double>{100, 50, 25, 12.5, 6.25, 3.125, 1.5625, 0.78125}),
              arrayOf(m.bandWidths));
    EXPECT_EQ((std::vector<double>{100, 150, 175, 187.5, 193.75, 196.875, 198.4375, 199.21875}),
              arrayOf(m.bandEnds));
    // Inverse widths are stored alongside, here 1 / 0.78125 = 1.28 for the last band.
    EXPECT_DOUBLE_EQ(1 / 0.78125, m.bandInverseWidths[7]);

    // Clamp and None edges build no bands, nor does a scale of 100 without
    // asymmetry.
    for (int edges : {kEdgesClamp, kEdgesNone}) {
        unit.outerEdges = edges;
        fillGradientMapping(unit, 176, 142, m);
        EXPECT_EQ(0, m.bandEnds.count) << edges;
    }
    unit.outerEdges = kEdgesRepeat;
    unit.scaleRepeats = 100;
    fillGradientMapping(unit, 176, 142, m);
    EXPECT_EQ(0, m.bandEnds.count);

    // Asymmetry: bands of the size until 4 x 176 plus the start's 24 pixels
    // outside the picture; centres step along the asymmetry direction.
    unit.asymAmount = 50;
    unit.asymDirection = 90;
    unit.startPosition = Vector2D(200, 10);
    fillGradientMapping(unit, 176, 142, m);
    ASSERT_EQ(8, m.bandEnds.count);  // 728 / 100, rounded up
    EXPECT_DOUBLE_EQ(800, m.bandEnds[7]);
    // (Degrees turn into radians by a factor a little off pi / 180.)
    EXPECT_NEAR(-1.0, m.asymmetryDirection.x, 1e-6);
    EXPECT_NEAR(0.0, m.asymmetryDirection.y, 1e-6);
    // Band k's centre is offset by the asymmetry amount times k + 1 along the direction, so band 2
    // sits 150 pixels left of the start, at x 50.
    EXPECT_NEAR(-50 * 3, m.bandCentreOffsets[2].x, 1e-4);
    EXPECT_NEAR(200 - 50 * 3, m.bandCentres[2].x, 1e-4);
    EXPECT_NEAR(10, m.bandCentres[2].y, 1e-4);

    // Angular shapes band the sweep in degrees up to a full turn.
    unit.gradient.type = kGradientRadial;
    unit.asymAmount = 0;
    unit.angle = 100;
    unit.scaleRepeats = 200;
    fillGradientMapping(unit, 176, 142, m);
    // Widths double from 100 (100, 200, 400) and stop once an end passes 360, so the last end is
    // 700.
    EXPECT_EQ((std::vector<double>{100, 300, 700}), arrayOf(m.bandEnds));
    EXPECT_EQ(0, m.bandCentres.count);
}

TEST(GradientEffect, BandsThatWouldNeverEndAreNotBuilt) {
    struct Case {
        int type;
        double size, angle, scaleRepeats, asymAmount;
        int bands;
    };
    // The last case would need endless bands of near-zero width, so it stops at the
    // kMaxGradientBands cap; every case must leave scale finite.
    const Case cases[] = {
        {kGradientCircle, -10, 360, 150, 0, 0},  // negative width
        {kGradientRadial, 100, 0, 150, 0, 0},    // no sweep
        {kGradientSquare, 100, 360, 0, 0, 1},    // the second band would have width 0
        {kGradientSquare, 100, 360, -50, 0, 1},  // or a negative one
        {kGradientCircle, 1e-9, 360, 100, 10, kMaxGradientBands},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        GradientUnit unit;
        unit.gradient.type = c.type;
        unit.size = c.size;
        unit.angle = c.angle;
        unit.scaleRepeats = c.scaleRepeats;
        unit.asymAmount = c.asymAmount;
        GradientMapping m;
        fillGradientMapping(unit, 176, 142, m);
        EXPECT_EQ(c.bands, m.bandEnds.count);
        EXPECT_TRUE(std::isfinite(m.scale));
    }
}

TEST(GradientEffect, ShowTargetDrawsTheCoverageInGreen) {
    Picture in(4, 3, ColorRGBA(1, 0, 0, 0.5f));
    Picture out(4, 3, ColorRGBA(9, 9, 9, 9));
    for (int type : {kGradientLinear, kGradientCircle}) {
        GradientUnit unit;
        unit.gradient.type = type;
        unit.targetShowTarget = true;  // alpha target: coverage 0.5
        ASSERT_EQ(0, render(unit, in, out));
        // Both shapes give the same fixed colour whatever the gradient, within 1e-7.
        expectColour(ColorRGBA(0.19607843f, 0.78431374f, 0.078431375f, 0.5f), out.at(2, 1), 1e-7f);
    }
}

TEST(GradientEffect, SamplingMatchesCornersAndFineGridsPointByPoint) {
    GradientUnit unit;
    unit.boost = 1.0;
    unit.targetType = MaskMode::None;
    unit.gradient.type = kGradientCircle;
    unit.size = 12;
    unit.startPosition = Vector2D(3.3, 2.7);
    unit.scaleRepeats = 70;
    const int w = 8, h = 6;
    Picture in(w, h, ColorRGBA(0, 0, 0, 1));
    struct Case {
        int oversampling;
        bool quick;
    };
    for (Case c :
         {Case{0, false}, Case{1, false}, Case{10, false}, Case{20, false}, Case{10, true}}) {
        SCOPED_TRACE(testing::Message() << c.oversampling << (c.quick ? " quick" : ""));
        unit.oversampling = c.oversampling;
        Picture out(w, h, ColorRGBA());
        ASSERT_EQ(0, render(unit, in, out, c.quick));
        GradientMapping m;
        fillGradientMapping(unit, w, h, m);
        auto at = [&](double px, double py) {
            Vector3D p(px - 3.3, py - 2.7, 0);
            ColorRGBA col;
            evaluateGradient(unit.gradient, p, unit.outerEdges, m, &col);
            return col;
        };
        // By the reference rules, steps is 0, 1, 4 and 7 for oversampling 0, 1, 10 and 20, and the
        // refining threshold falls from 64/255 to 0 at 20, where every pixel is refined.
        const int steps = (c.oversampling + 2) / 3;
        const double threshold = (64 - 3.2 * c.oversampling) / 255;
        int refined = 0;
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x) {
                std::vector<ColorRGBA> samples;
                // Quick mode takes one sample at the pixel centre; otherwise the four corners are
                // sampled.
                if (c.quick) {
                    samples.push_back(at(x + 0.5, r + 0.5));
                } else {
                    for (int j = 0; j < 2; ++j)
                        for (int i = 0; i < 2; ++i) samples.push_back(at(x + i, r + j));
                    // Colour spreads among the visible corners, alpha among all.
                    float spread = 0;
                    for (const ColorRGBA& p : samples)
                        for (const ColorRGBA& q : samples) {
                            spread = std::max(spread, std::fabs(p.a - q.a));
                            if (p.a > 0 && q.a > 0)
                                spread = std::max({spread, std::fabs(p.r - q.r),
                                                   std::fabs(p.g - q.g), std::fabs(p.b - q.b)});
                        }
                    // A refined pixel is resampled on a (steps + 2) by (steps + 2) grid that
                    // includes both edges: for oversampling 10 that is 6 x 6 = 36 points, spaced a
                    // fifth of a pixel apart.
                    if (steps >= 1 && spread >= threshold) {
                        ++refined;
                        samples.clear();
                        for (int j = 0; j <= steps + 1; ++j)
                            for (int i = 0; i <= steps + 1; ++i)
                                samples.push_back(
                                    at(x + double(i) / (steps + 1), r + double(j) / (steps + 1)));
                    }
                }
                ColorRGBA expected;
                int n = 0;
                // Red averages over the samples with non-zero alpha only; alpha averages over all
                // samples.
                for (const ColorRGBA& s : samples) {
                    if (s.a != 0) expected.r += s.r, ++n;
                    expected.a += s.a;
                }
                expected.r = n > 0 ? expected.r / n : 0;
                expected.a /= samples.size();
                SCOPED_TRACE(testing::Message() << x << "," << r);
                EXPECT_NEAR(expected.r, out.at(x, r).r, 1e-5);
                EXPECT_NEAR(expected.a, out.at(x, r).a, 1e-5);
            }
        // Oversampling 0 and quick mode never refine; 1 refines some pixels but not all; 20, with
        // a zero threshold, refines every pixel.
        if (c.oversampling == 0 || c.quick) {
            EXPECT_EQ(0, refined);
        } else if (c.oversampling == 1) {
            EXPECT_GT(refined, 0);
            EXPECT_LT(refined, w * h);
        } else if (c.oversampling == 20) {
            EXPECT_EQ(w * h, refined);
        }
    }
}

TEST(GradientEffect, BoostScalesAlphaOrLiftsColour) {
    struct Case {
        double boost;
        ColorRGBA expected;
    };
    // Boost below 1 scales alpha (0.5 halves it); above 1 it adds the excess to each colour
    // channel, capped at 1, so 0.9 + 0.25 becomes 1.0.
    const Case cases[] = {
        {0.5, ColorRGBA(0.2f, 0.4f, 0.9f, 0.5f)},
        {1.0, ColorRGBA(0.2f, 0.4f, 0.9f, 1.0f)},
        {1.25, ColorRGBA(0.45f, 0.65f, 1.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boost);
        GradientUnit unit = solidUnit(0.2f, 0.4f, 0.9f);
        unit.boost = c.boost;
        Picture in(3, 3, ColorRGBA(0, 0, 0, 1));
        Picture out(3, 3, ColorRGBA());
        ASSERT_EQ(0, render(unit, in, out));
        expectColour(c.expected, out.at(1, 1));
    }
}

TEST(GradientEffect, CompositingOutsideAndOverTheOriginal) {
    // A square target in the middle of an opaque picture: without
    // compositing on the original, everything outside the drawn box is
    // transparent black.
    GradientUnit unit = solidUnit(0, 0, 1);
    unit.targetType = MaskMode::Square;
    unit.targetSizeH = 1.5;
    unit.targetSizeV = 1.5;
    unit.targetPosition = Vector2D(0.5, 0.5);
    Picture in(10, 10, ColorRGBA(1, 0, 0, 1));
    Picture out(10, 10, ColorRGBA(9, 9, 9, 9));
    ASSERT_EQ(0, render(unit, in, out, true));
    expectColour(ColorRGBA(0, 0, 1, 1), out.at(5, 5));
    expectColour(ColorRGBA(), out.at(0, 0));
    expectColour(ColorRGBA(), out.at(9, 2));

    // Over the original: the input outside the target; inside, Normal
    // composites the effect as premultiplied over the input.
    unit.compositeOnOriginal = true;
    unit.boost = 0.5;
    ASSERT_EQ(0, render(unit, in, out, true));
    expectColour(ColorRGBA(1, 0, 0, 1), out.at(0, 0));
    // The effect colour counts as premultiplied: (0, 0, 1) with alpha 0.5 over opaque red gives
    // (0, 0, 1) + (1, 0, 0) x 0.5 = (0.5, 0, 1), with alpha 1.
    expectColour(ColorRGBA(0.5f, 0, 1, 1), out.at(5, 5));

    // A mode outside 1..8 gives the input, with the alpha-target rule.
    GradientUnit other = solidUnit(0, 1, 0);
    other.targetType = MaskMode::Alpha;
    other.compositeOnOriginal = true;
    other.transferMode = static_cast<BlendMode>(9);
    Picture translucent(4, 4, ColorRGBA(0.3f, 0.2f, 0.1f, 0.6f));
    Picture blended(4, 4, ColorRGBA(9, 9, 9, 9));
    ASSERT_EQ(0, render(other, translucent, blended, true));
    // The translucent input comes back unchanged, alpha included.
    expectColour(ColorRGBA(0.3f, 0.2f, 0.1f, 0.6f), blended.at(2, 2));
}

TEST(GradientEffect, EmptyTargetOrCancelLeaveTheOutput) {
    GradientUnit unit = solidUnit(0, 0, 1);
    unit.targetType = MaskMode::Alpha;
    Picture clear(4, 4, ColorRGBA());
    Picture out(4, 4, ColorRGBA(9, 9, 9, 9));
    // An alpha target over a fully clear picture returns 0 without writing, so the 9s remain.
    EXPECT_EQ(0, render(unit, clear, out));
    EXPECT_EQ(9.0f, out.at(1, 1).r);

    // Cancelled before array row 2 of the compositing pass: rows 0 and 1 are
    // written; later renders answer at once, without asking.
    static int asked;
    asked = 0;
    VividGradientManager manager(nullptr);
    manager.unit = &unit;
    manager.cancelData = 2;
    manager.cancelCallback = [](std::int32_t data, int done, int total, std::int32_t* value) {
        ++asked;
        // The compositing pass is the second pass that counts rows 0..3.
        static int passes = 0;
        // done 0 of total 4 marks the start of a pass over all four rows; on the second such pass
        // the callback cancels once done equals data, setting the result to 77 and resetting its
        // pass count.
        if (done == 0 && total == 4) ++passes;
        if (passes == 2 && done == data) {
            *value = 77;
            passes = 0;
            return true;
        }
        return false;
    };
    Picture in(4, 4, ColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(77, renderGradientEffect(manager, in.pixels.data(), 0, out.pixels.data(), 0, 4, 4, 1,
                                       1, true, false));
    expectColour(ColorRGBA(0, 0, 1, 1), out.at(1, 1));
    // Row 1 was written before the cancel, while row 2 still holds the 9s.
    EXPECT_EQ(9.0f, out.at(1, 2).r);
    const int before = asked;
    EXPECT_EQ(77, renderGradientEffect(manager, in.pixels.data(), 0, out.pixels.data(), 0, 4, 4, 1,
                                       1, true, false));
    // The manager remembers the cancel: the second render returns 77 without calling the callback.
    EXPECT_EQ(before, asked);
}

TEST(GradientEffect, DitheringMovesPixelsByLessThanHalfAStep) {
    GradientUnit unit = solidUnit(0.2f, 0.4f, 0.9f);
    Picture in(8, 6, ColorRGBA(0, 0, 0, 1));
    Picture plain(8, 6, ColorRGBA());
    Picture dithered(8, 6, ColorRGBA());
    ASSERT_EQ(0, render(unit, in, plain));
    VividGradientManager manager(nullptr);
    manager.unit = &unit;
    // Scale 2.0 and dithering on, everything else as in render().
    ASSERT_EQ(0, renderGradientEffect(manager, in.pixels.data(), 0, dithered.pixels.data(), 0, 8, 6,
                                      2.0, 1.0, false, true));
    int changed = 0;
    for (size_t i = 0; i < plain.pixels.size(); ++i) {
        // Each channel may move by at most half of a 1/255 step, plus 1e-6 for float rounding.
        expectColour(plain.pixels[i], dithered.pixels[i], 0.5f / 255 + 1e-6f);
        if (plain.pixels[i].r != dithered.pixels[i].r) ++changed;
    }
    EXPECT_GT(changed, 0);
    // With a scale of 2, pixel pairs share a table cell.
    EXPECT_EQ(dithered.at(0, 0).r, dithered.at(1, 0).r);
}
