/*
 * Tests for CubicSegment2, a cubic Bezier segment set from four control points. They cover
 * evaluation and the derivative against de Casteljau, a straight case, the closest-parameter
 * search and its refinement, and bounding boxes. Dense sampling at 100001 parameters serves as the
 * reference.
 */
#include "geometry/cubic_segment2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The curve point by repeated linear interpolation of the control points.
Vector2D deCasteljau(const Vector2D& p0, const Vector2D& p1, const Vector2D& p2, const Vector2D& p3,
                     double t) {
    // Each lerp moves a fraction t from a to b, and three levels reduce the four points to the
    // curve point at t.
    auto lerp = [t](const Vector2D& a, const Vector2D& b) { return (1 - t) * a + t * b; };
    Vector2D a = lerp(p0, p1), b = lerp(p1, p2), c = lerp(p2, p3);
    return lerp(lerp(a, b), lerp(b, c));
}

CubicSegment2 makeSegment(Vector2D p0, Vector2D p1, Vector2D p2, Vector2D p3) {
    CubicSegment2 s;
    s.set(p0, p1, p2, p3);
    return s;
}

TEST(CubicSegment2, EvaluatesLikeTheControlPolygon) {
    Vector2D p0(0, 0), p1(1, 3), p2(4, -1), p3(5, 2);
    CubicSegment2 s = makeSegment(p0, p1, p2, p3);
    for (double t : {0.0, 0.25, 0.5, 0.8, 1.0}) {
        SCOPED_TRACE(t);
        Vector2D point, derivative;
        evaluateCubic2D(s, t, point, &derivative);
        Vector2D expected = deCasteljau(p0, p1, p2, p3, t);
        EXPECT_NEAR(expected.x, point.x, 1e-12);
        EXPECT_NEAR(expected.y, point.y, 1e-12);
        // Central difference of the same curve.
        double h = 1e-6;
        Vector2D ahead = deCasteljau(p0, p1, p2, p3, t + h);
        Vector2D behind = deCasteljau(p0, p1, p2, p3, t - h);
        EXPECT_NEAR((ahead.x - behind.x) / (2 * h), derivative.x, 1e-5);
        EXPECT_NEAR((ahead.y - behind.y) / (2 * h), derivative.y, 1e-5);
    }
}

TEST(CubicSegment2, StraightSegmentIsLinear) {
    CubicSegment2 s = makeSegment({0, 0}, {1, 2}, {2, 4}, {3, 6});
    // Evenly spaced collinear controls make ax, ay, bx and by exactly zero, so the point moves
    // linearly in t: t 0.4 gives (1.2, 2.4), and the length is the chord √(3² + 6²) = √45.
    EXPECT_EQ(0.0, s.ax);
    EXPECT_EQ(0.0, s.ay);
    EXPECT_EQ(0.0, s.bx);
    EXPECT_EQ(0.0, s.by);
    Vector2D point;
    evaluateCubic2D(s, 0.4, point);
    EXPECT_NEAR(1.2, point.x, 1e-12);
    EXPECT_NEAR(2.4, point.y, 1e-12);
    EXPECT_NEAR(std::sqrt(45.0), s.length(), 1e-9);
}

TEST(CubicSegment2, ClosestParameterAtEndsAndInside) {
    CubicSegment2 s = makeSegment({0, 0}, {1, 2}, {3, 2}, {4, 0});
    double distance = -1;
    // At P3 itself, t is exactly 1 and the distance is 0.
    EXPECT_EQ(1.0, s.closestParameter(4, 0, &distance));
    EXPECT_EQ(0.0, distance);
    // Beyond P0 on the extension of the first tangent (direction (1, 2)).
    EXPECT_EQ(0.0, s.closestParameter(-1, -2, &distance));
    // The parameter is held at 0 and the distance is measured to P0: √(1² + 2²) = √5.
    EXPECT_NEAR(std::sqrt(5.0), distance, 1e-12);

    // Points off the curve: compare with a dense search.
    for (Vector2D q : {Vector2D(2, 3), Vector2D(1, 0.5), Vector2D(3.2, 1.0)}) {
        SCOPED_TRACE(::testing::Message() << q);
        double bestT = 0, bestD = 1e300;
        for (int i = 0; i <= 100000; ++i) {
            Vector2D p = deCasteljau(s.p0, s.p1, s.p2, s.p3, i / 100000.0);
            double d = (p - q).length();
            if (d < bestD) bestD = d, bestT = i / 100000.0;
        }
        double t = s.closestParameter(q.x, q.y, &distance);
        // t gets 2e-3 of slack but the distance only 1e-4, since near the minimum the distance
        // changes slowly with t.
        EXPECT_NEAR(bestT, t, 2e-3);
        EXPECT_NEAR(bestD, distance, 1e-4);
    }
}

TEST(CubicSegment2, ClosestParameterFindsANearestPointOnAProbe) {
    // t = 3/7 is one of the probes; the nearest point (3, 0) lies exactly there.
    CubicSegment2 s = makeSegment({0, 0}, {7.0 / 3.0, 0}, {14.0 / 3.0, 0}, {7, 0});
    double distance = -1;
    // Evenly spaced x controls make x = 7t, so x 3 lies at t = 3/7, and the distance is the height
    // 5.
    EXPECT_NEAR(3.0 / 7.0, s.closestParameter(3, 5, &distance), 1e-9);
    EXPECT_NEAR(5.0, distance, 1e-9);
}

TEST(CubicSegment2, RefineClosestWithEmptyIntervalReturnsIt) {
    CubicSegment2 s = makeSegment({0, 0}, {1, 2}, {3, 2}, {4, 0});
    // With both bounds at 0.3 the interval is empty, and refineClosest returns that bound
    // unchanged.
    EXPECT_EQ(0.3, s.refineClosest(10, 10, 0.3, 0.3, 0.001));
}

TEST(CubicSegment2, BoundsHoldEveryCurvePoint) {
    struct Case {
        const char* name;
        Vector2D p0, p1, p2, p3;
    };
    const Case cases[] = {
        {"arch without a cubic term", {0, 0}, {0, 1}, {1, 1}, {1, 0}},
        {"s-curve", {0, 0}, {3, 4}, {-2, -3}, {1, 1}},
        {"straight", {0, 0}, {1, 1}, {2, 2}, {3, 3}},
    };
    // In the arch, y has no cubic term (−0 + 3·1 − 3·1 + 0 = 0), so its extreme comes from a
    // derivative that is only linear. The straight case has no interior extreme at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CubicSegment2 s = makeSegment(c.p0, c.p1, c.p2, c.p3);
        double minX, maxX, minY, maxY;
        s.bounds(minX, maxX, minY, maxY);
        double eMinX = 1e300, eMaxX = -1e300, eMinY = 1e300, eMaxY = -1e300;
        for (int i = 0; i <= 100000; ++i) {
            Vector2D p = deCasteljau(c.p0, c.p1, c.p2, c.p3, i / 100000.0);
            eMinX = std::min(eMinX, p.x);
            eMaxX = std::max(eMaxX, p.x);
            eMinY = std::min(eMinY, p.y);
            eMaxY = std::max(eMaxY, p.y);
        }
        // The box must match the sampled extremes, not just contain them.
        EXPECT_NEAR(eMinX, minX, 1e-8);
        EXPECT_NEAR(eMaxX, maxX, 1e-8);
        EXPECT_NEAR(eMinY, minY, 1e-8);
        EXPECT_NEAR(eMaxY, maxY, 1e-8);
    }
}

}  // namespace
