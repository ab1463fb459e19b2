#include "materials/shaders/gradient_mapping.h"

#include <gtest/gtest.h>

#include <cmath>

#include "materials/shaders/gradient.h"

namespace {

// Grey equal to the position: black at 0 to white at 1, linear in between,
// opaque throughout.
Gradient rampByPosition(int type) {
    Gradient g;
    g.type = type;
    g.interpType = kInterpRgb;
    g.interpSmoothness = 0.0;
    g.addColorStop(ColorStop(0.0, 0, 0, 0));
    g.addColorStop(ColorStop(1.0, 65535, 65535, 65535));
    g.addOpacityStop(ColorStop(0.0, 65535, 65535, 65535));
    return g;
}

// Ends (1, 3, 6): widths 1, 2 and 3.
GradientMapping threeBands() {
    GradientMapping m;
    for (double w : {1.0, 2.0, 3.0}) {
        double end = (m.bandEnds.count > 0 ? m.bandEnds[m.bandEnds.count - 1] : 0.0) + w;
        m.bandWidths.append(w);
        m.bandInverseWidths.append(1.0 / w);
        m.bandEnds.append(end);
    }
    return m;
}

// The position, or NAN beyond the last band.
double positionOf(int type, const GradientMapping& m, Vector3D p) {
    Gradient g;
    g.type = type;
    double f;
    return gradientPosition(g, p, m, &f) ? f : NAN;
}

}  // namespace

TEST(GradientMapping, DefaultMappingPositions) {
    const GradientMapping& m = defaultGradientMapping();
    for (double y : {-3.0, 0.0, 0.7}) {
        SCOPED_TRACE(y);
        EXPECT_NEAR(0.75, positionOf(kGradientLinear, m, Vector3D(0.25, y, 0)), 1e-12);
    }
    EXPECT_NEAR(0.0, positionOf(kGradientRadial, m, Vector3D(0, -1, 0)), 1e-12);
    EXPECT_NEAR(0.5, positionOf(kGradientRadial, m, Vector3D(0, 1, 0)), 1e-12);
    const double quarter = 90.0 / 360.0 * 1.999;
    EXPECT_NEAR(quarter, positionOf(kGradientMirrorWrap, m, Vector3D(1, 0, 0)), 1e-12);
    EXPECT_NEAR(quarter, positionOf(kGradientMirrorWrap, m, Vector3D(-1, 0, 0)), 1e-12);
    // The default colour is the ramp's, wrapped by Repeat: 1 - 1.25 = -0.25 reads 0.75.
    ColorRGBA c = evaluateGradientDefault(rampByPosition(kGradientLinear), Vector3D(1.25, 0, 0));
    EXPECT_NEAR(0.75, c.r, 1e-4);
    EXPECT_FLOAT_EQ(1.0f, c.a);
}

TEST(GradientMapping, BandsGiveIndexPlusFraction) {
    const GradientMapping m = threeBands();
    struct Case {
        int type;
        Vector3D point;
        double position;  // NAN: beyond the last band
    };
    const Case cases[] = {
        {kGradientSquare, Vector3D(2, -0.5, 0), 1.5},
        {kGradientSquare, Vector3D(0.5, 0, 0), 0.5},
        {kGradientSquare, Vector3D(3, 0, 0), 2.0},
        {kGradientSquare, Vector3D(-6, 0, 0), 3.0},
        {kGradientSquare, Vector3D(0, 7, 0), NAN},
        {kGradientCircle, Vector3D(3, 4, 0), 2.0 + 2.0 / 3.0},
        // Linear: 1 - band position; the negative side repeats the bands
        // from the second one, mirrored about the first band's end.
        {kGradientLinear, Vector3D(0.25, 0, 0), 0.75},
        {kGradientLinear, Vector3D(-2, 0, 0), 2.0},
        {kGradientLinear, Vector3D(-3.5, 0, 0), 2.5},
        {kGradientLinear, Vector3D(-5.5, 0, 0), NAN},
        // Triangle: half the band position of twice the height above the base.
        {kGradientTriangle, Vector3D(0, -1, 0), 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.point);
        double f = positionOf(c.type, m, c.point);
        if (std::isnan(c.position))
            EXPECT_TRUE(std::isnan(f)) << f;
        else
            EXPECT_NEAR(c.position, f, 1e-12);
    }
    // Beyond the bands the colour is transparent black, whatever the ramp.
    Vector3D p(7, 0, 0);
    ColorRGBA c(1, 1, 1, 1);
    evaluateGradient(rampByPosition(kGradientSquare), p, kWrapRepeat, m, &c);
    EXPECT_EQ(0.0f, c.r);
    EXPECT_EQ(0.0f, c.a);
}

TEST(GradientMapping, AngularBandsAreInDegrees) {
    GradientMapping m;
    for (double end : {90.0, 360.0}) {
        m.bandEnds.append(end);
        m.bandInverseWidths.append(end == 90.0 ? 1.0 / 90.0 : 1.0 / 270.0);
    }
    EXPECT_NEAR(0.5, positionOf(kGradientRadial, m, Vector3D(1, -1, 0)), 1e-6);
    EXPECT_NEAR(1.0 + 180.0 / 270.0, positionOf(kGradientRadial, m, Vector3D(-1, 0, 0)), 1e-6);
    // Mirror-wrap folds 225 degrees to 135, band 1 at a third, then 1.999.
    EXPECT_NEAR((1.0 + 45.0 / 270.0) * 1.999,
                positionOf(kGradientMirrorWrap, m, Vector3D(-1, 1, 0)), 1e-6);
}

TEST(GradientMapping, FlipComesAfterTheBandsAndBeforeTheEdgeMode) {
    GradientMapping m = threeBands();
    m.flip = true;
    EXPECT_NEAR(-0.5, positionOf(kGradientSquare, m, Vector3D(2, 0, 0)), 1e-12);
    const Gradient g = rampByPosition(kGradientSquare);
    struct Case {
        int edgeMode;
        float grey;
        float alpha;
    };
    const Case cases[] = {
        {kWrapRepeat, 0.5f, 1.0f},
        {kWrapMirror, 0.5f, 1.0f},
        {kWrapClamp, 0.0f, 1.0f},
        {kWrapClearOutside, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edgeMode);
        Vector3D p(2, 0, 0);
        ColorRGBA out;
        evaluateGradient(g, p, c.edgeMode, m, &out);
        EXPECT_NEAR(c.grey, out.r, 1e-4);
        EXPECT_NEAR(c.alpha, out.a, 1e-6);
    }
}

TEST(GradientMapping, StretchTransformShiftAndAsymmetricCircles) {
    GradientMapping m;
    m.stretched = true;
    m.stretch = 2.0;
    m.stretchSquared = 4.0;
    EXPECT_NEAR(0.5, positionOf(kGradientLinear, m, Vector3D(0.25, 5, 0)), 1e-12);
    EXPECT_NEAR(2.0, positionOf(kGradientCircle, m, Vector3D(0, 1, 0)), 1e-12);
    EXPECT_NEAR(2.0, positionOf(kGradientSquare, m, Vector3D(0.5, 1, 0)), 1e-12);

    // The point comes back in gradient space.
    GradientMapping moved;
    setTranslation(moved.transform, -10, 0, 0);
    Vector3D p(10.5, 3, 0);
    Gradient g;
    g.type = kGradientCircle;
    double f;
    ASSERT_TRUE(gradientPosition(g, p, moved, &f));
    EXPECT_NEAR(0.5, p.x, 1e-12);
    EXPECT_NEAR(std::sqrt(0.25 + 9.0), f, 1e-12);

    // Shift moves the ramp lookup: position 0.25 shifted by 0.5 reads 0.75.
    GradientMapping shifted;
    shifted.shift = 0.5;
    Vector3D q(0.75, 0, 0);
    ColorRGBA c;
    evaluateGradient(rampByPosition(kGradientLinear), q, kWrapRepeat, shifted, &c);
    EXPECT_NEAR(0.75, c.r, 1e-4);

    // Asymmetric circles: a point past band 0 is measured again from band 0's
    // offset centre and gets the start of the band it falls in.
    GradientMapping asym;
    for (double end : {1.0, 3.0}) {
        asym.bandEnds.append(end);
        asym.bandInverseWidths.append(end == 1.0 ? 1.0 : 0.5);
        asym.bandCentreOffsets.append(Vector2D(1, 0));
    }
    EXPECT_NEAR(1.5, positionOf(kGradientCircle, asym, Vector3D(2, 0, 0)), 1e-12);
    asym.asymmetry = 0.5;
    EXPECT_NEAR(1.0, positionOf(kGradientCircle, asym, Vector3D(2, 0, 0)), 1e-12);
    EXPECT_NEAR(0.5, positionOf(kGradientCircle, asym, Vector3D(0.5, 0, 0)), 1e-12);
    EXPECT_TRUE(std::isnan(positionOf(kGradientCircle, asym, Vector3D(2.5, 0, 0))));
}

TEST(GradientMapping, TriangleTakesThePointThroughTheInverse) {
    // Turned a quarter and moved: the triangle's point goes back through the
    // inverse, so (x, y) of the moved triangle reads as the plain one at
    // the point moved back.
    GradientMapping m;
    m.transform[0] = 0;
    m.transform[5] = 0;
    m.transform[4] = 1;   // x' = y
    m.transform[1] = -1;  // y' = -x
    m.transform[12] = 2;
    m.transform[13] = -3;
    // A point p of the plain triangle (y already negated) must come from
    // transform(p) with y negated again.
    const Vector3D plain[] = {Vector3D(0, 1, 0), Vector3D(0.5, -0.2, 0), Vector3D(-1, -1, 0)};
    for (const Vector3D& p : plain) {
        SCOPED_TRACE(p);
        Vector3D moved;
        transformPoint(moved, m.transform, p);
        Vector3D in(moved.x, -moved.y, 0);
        EXPECT_NEAR(positionOf(kGradientTriangle, GradientMapping(), Vector3D(p.x, -p.y, 0)),
                    positionOf(kGradientTriangle, m, in), 1e-12);
    }
}
