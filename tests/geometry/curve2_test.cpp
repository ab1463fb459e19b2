/*
 * Checks Curve2, a 2D run that is Linear (a polyline through its anchors), Bezier (one polynomial
 * over all its control points, as the two-, three- and four-point cases show) or Empty, by
 * building curves through makeCurve and comparing them against worked values. evaluate writes a
 * point and, when asked, a normal turned left from the tangent. updateLength fills a table that
 * maps length to parameter and back, and copies must carry that table. Flattening samples by
 * tolerance or by step count, both capped, and a Linear run repeats each corner so every sample
 * carries its own segment's normal. Split, join and edit helpers are checked with flags that mark
 * attached ends, and so is the text block that BlockReader reads back, warning on lines it can
 * skip and failing on bad values.
 */
#include "geometry/curve2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/keyword_text.h"

namespace {

// Handle length 4/3·(√2−1): with it, a cubic Bezier with unit-radius end tangents follows a
// quarter circle to within about 0.0003.
constexpr double kKappa = 0.55228474983;

// The kind is set first and updateLength runs last, after every anchor and the flags, so the
// cached length and table describe the finished curve; the length queries below depend on that.
Curve2 makeCurve(int kind, std::vector<Vector2D> points, int flags = 0) {
    Curve2 c;
    c.setKind(kind);
    for (const Vector2D& p : points) c.appendAnchor(p);
    c.setFlags(flags);
    c.updateLength();
    return c;
}

// A quarter of the unit circle from (1, 0) to (0, 1).
Curve2 quarterCircle() {
    // Anchors (1,0) and (0,1) with handles kKappa along each end tangent; the two middle points
    // are the handles and are marked fixed, which the split test later sees on the outer handles.
    Curve2 c = makeCurve(kCurveBezier, {{1, 0}, {1, kKappa}, {kKappa, 1}, {0, 1}});
    c.point(1)->pType = kHandleFixed;
    c.point(2)->pType = kHandleFixed;
    return c;
}

// A cubic that runs out to (0.75, 0.75) and turns straight back: a cusp.
Curve2 cusp() {
    // At t = 0.5 each coordinate is 0.125·0 + 0.375·1 + 0.375·1 + 0.125·0 = 0.75, and the
    // derivative 3[0.25·(1,1) + 0.25·(−1,−1)] is zero, so the run goes out 0.75·√2 and back,
    // 1.5·√2 in all.
    return makeCurve(kCurveBezier, {{0, 0}, {1, 1}, {1, 1}, {0, 0}});
}

// Streams the actual point into the failure message; the default 1e-9 suits exact cases, and
// callers widen it where the cubic only approximates a circle.
void expectPoint(const Vector2D& expected, const Vector2D& actual, double tolerance = 1e-9) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << actual;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << actual;
}

// On the three-point Linear run (length 4, two segments of 2), t = 0.25 lands halfway along the
// first segment at (1,0) and t = 0.75 halfway along the second at (2,1); each normal is the
// segment direction turned left. A t past 1, a zero-length run and an Empty curve zero the point
// and leave the normal as it was.
TEST(Curve2, Evaluate) {
    struct Case {
        const char* name;
        Curve2 curve;
        double t;
        Vector2D point;
        Vector2D normal;
    } cases[] = {
        {"linear middle", makeCurve(kCurveLinear, {{0, 0}, {2, 0}, {2, 2}}), 0.25, {1, 0}, {0, 1}},
        {"linear second segment",
         makeCurve(kCurveLinear, {{0, 0}, {2, 0}, {2, 2}}),
         0.75,
         {2, 1},
         {-1, 0}},
        {"linear past the end",
         makeCurve(kCurveLinear, {{1, 1}, {2, 1}}),
         1.0000001,
         {0, 0},
         {7, 7}},
        {"linear all zero", makeCurve(kCurveLinear, {{1, 1}, {1, 1}}), 0.0, {0, 0}, {7, 7}},
        {"two-point bezier",
         makeCurve(kCurveBezier, {{0, 0}, {2, 2}}),
         0.5,
         {1, 1},
         {-std::sqrt(0.5), std::sqrt(0.5)}},
        {"quadratic", makeCurve(kCurveBezier, {{0, 0}, {1, 2}, {2, 0}}), 0.5, {1, 1}, {0, 1}},
        // The first two points of the last level coincide: the chord decides.
        {"chord normal",
         makeCurve(kCurveBezier, {{0, 0}, {0, 0}, {1, 0}, {1, 0}}),
         0.0,
         {0, 0},
         {0, 1}},
        {"empty", makeCurve(kCurveEmpty, {{3, 3}}), 0.5, {0, 0}, {7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Outputs start at (5,5) and (7,7) so a case can show which of them evaluate wrote: the
        // failing cases expect the point zeroed and the normal still (7,7).
        Vector2D point{5, 5}, normal{7, 7};
        // The quadratic at t = 0.5 gives 0.25·(0,0) + 0.5·(1,2) + 0.25·(2,0) = (1,1) with a level
        // tangent, hence normal (0,1); Bezier normals come back at unit length, like (−√0.5, √0.5)
        // in the two-point case.
        c.curve.evaluate(c.t, point, &normal);
        expectPoint(c.point, point);
        expectPoint(c.normal, normal);
    }
}

TEST(Curve2, LengthTableMapsLengthsAndParameters) {
    Curve2 arc = quarterCircle();
    // π/2 ≈ 1.5708 is the true quarter-circle length; the 0.002 allows for the cubic's small
    // departure from the circle and for the table's sampling, which must have at least 16 entries.
    EXPECT_NEAR(M_PI / 2.0, arc.length(), 0.002);
    EXPECT_GE(arc.lengthTable().count, 16);
    for (double t : {0.1, 0.5, 0.9}) {
        SCOPED_TRACE(t);
        // parameterToLength and lengthToParameter must undo each other through the table to within
        // 1e-9 at interior parameters.
        EXPECT_NEAR(t, arc.lengthToParameter(arc.parameterToLength(t)), 1e-9);
        // By symmetry half the length is reached at half the parameter.
    }
    EXPECT_NEAR(0.5, arc.lengthToParameter(arc.length() / 2.0), 1e-9);
    Vector2D p, n;
    // Half the length sits at 45 degrees, (√0.5, √0.5) ≈ (0.7071, 0.7071), checked to 0.001
    // because the cubic is not exactly the circle.
    arc.pointAtLengthFraction(0.5, p, n);
    expectPoint({std::sqrt(0.5), std::sqrt(0.5)}, p, 0.001);

    // Copies, in arrays too, keep the table that goes with their length.
    GrowArray<Curve2> copies;
    copies.append(arc);
    // Growing the capacity with the curve already stored makes the array regrow around it, so the
    // check below sees a curve that went through the array's own copying.
    copies.setCapacity(50);
    Curve2 assigned;
    assigned = copies[0];
    // Both the array element and the assigned copy must land on the same midpoint as the original.
    for (const Curve2* copy : {&copies[0], &assigned}) {
        copy->pointAtLengthFraction(0.5, p, n);
        expectPoint({std::sqrt(0.5), std::sqrt(0.5)}, p, 0.001);
    }

    Curve2 fresh;
    // A default curve with no table reports parameter 1 for any length and length 0 for any
    // parameter.
    EXPECT_EQ(1.0, fresh.lengthToParameter(0.3));
    EXPECT_EQ(0.0, fresh.parameterToLength(0.3));

    // A Linear run has no table: its lengths go by its cached length.
    Curve2 line = makeCurve(kCurveLinear, {{0, 0}, {4, 0}});
    // The run is 4 long, so 1 along it is exactly (1,0).
    line.pointAtLength(1.0, p, n);
    expectPoint({1, 0}, p);
}

TEST(Curve2, CuspLengthAndFlatteningTerminate) {
    Curve2 c = cusp();
    // 1.5·√2 ≈ 2.1213 is the out-and-back length worked out in cusp; the table must still reach it
    // despite the zero tangent at the turn.
    EXPECT_NEAR(1.5 * std::sqrt(2.0), c.length(), 0.01);
    int n = c.lengthTable().count;
    // The entry count is held to the first 16 plus 32 for each allowed restart, so refining near
    // the cusp cannot grow without end.
    EXPECT_LE(n, 16 + 32 * Curve2::kMaxLengthTableRestarts);
    GrowArray<Vector2D> positions, normals;
    // A tolerance of 0 can never be met, so only the kMaxFlattenSamples cap stops the sampling; at
    // least three samples, ending back at (0,0), must still come out.
    c.flattenByTolerance(0.0, positions, normals);
    EXPECT_GE(positions.count, 3);
    EXPECT_LE(positions.count, Curve2::kMaxFlattenSamples);
    expectPoint({0, 0}, positions[positions.count - 1]);

    Curve2 arc = quarterCircle();
    // The smooth arc at zero tolerance must stop at the same cap.
    arc.flattenByTolerance(0.0, positions, normals);
    EXPECT_LE(positions.count, Curve2::kMaxFlattenSamples);
}

TEST(Curve2, FlatteningToATolerance) {
    Curve2 arc = quarterCircle();
    for (double tolerance : {0.1, 0.01, 0.001}) {
        SCOPED_TRACE(tolerance);
        GrowArray<Vector2D> positions, normals;
        // flatten returns 0 on success and fills position and normal lists of equal length that
        // start and end exactly on the end anchors.
        ASSERT_EQ(0, arc.flatten(tolerance, positions, normals));
        ASSERT_EQ(positions.count, normals.count);
        expectPoint({1, 0}, positions[0]);
        expectPoint({0, 1}, positions[positions.count - 1]);
        // Every chord stays within the tolerance of the arc (the cubic itself
        // is within 0.0003 of the circle).
        for (int i = 1; i < positions.count; ++i) {
            // Chords of a convex arc fall inside the circle, so 1 − |mid| is each chord's sag; at
            // tolerance 0.01 it must stay under 0.0103, the extra 0.0003 allowing for the cubic.
            Vector2D mid = 0.5 * (positions[i - 1] + positions[i]);
            EXPECT_LT(1.0 - mid.length(), tolerance + 0.0003);
            // Bezier samples carry unit normals, unlike the segment-length normals of a Linear
            // run.
            EXPECT_NEAR(1.0, normals[i].length(), 1e-9);
        }
    }
    GrowArray<Vector2D> coarse, fine, normals;
    arc.flatten(0.1, coarse, normals);
    arc.flatten(0.001, fine, normals);
    // A tighter tolerance must take more chords.
    EXPECT_LT(coarse.count, fine.count);
}

// The counts show a Linear run emitting both ends of each segment: three collinear points give 2
// segments and 4 samples. Closed adds only the start again for the closing segment, so 3 segments
// give 6 + 1 = 7. When the last anchor already lies 0.005 from the first, no closing sample is
// added and 4 segments give 8. A single point gives none.
TEST(Curve2, PolylineFlattening) {
    struct Case {
        const char* name;
        std::vector<Vector2D> points;
        int flags;
        int count;
    } cases[] = {
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, 0, 4},
        {"closed square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, kCurveClosed, 7},
        {"closed, ends already met", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.005}}, kCurveClosed, 8},
        {"single point", {{0, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Curve2 curve = makeCurve(kCurveLinear, c.points, c.flags);
        GrowArray<Vector2D> positions, normals;
        ASSERT_EQ(0, curve.flatten(0.1, positions, normals));
        EXPECT_EQ(c.count, positions.count);
        EXPECT_EQ(c.count, normals.count);
    }
    // For the 2×2 square, samples 0 and 1 are the ends of the bottom edge, both with its normal;
    // sample 2 repeats (2,0) with the right edge's normal, and sample 6 is the closing return to
    // (0,0) carrying the left edge's normal (2,0).
    Curve2 square = makeCurve(kCurveLinear, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, kCurveClosed);
    GrowArray<Vector2D> positions, normals;
    square.flatten(0.1, positions, normals);
    // Normals are segment vectors turned left, of segment length.
    expectPoint({0, 2}, normals[0]);
    expectPoint({0, 2}, normals[1]);
    expectPoint({-2, 0}, normals[2]);
    expectPoint({0, 0}, positions[6]);
    expectPoint({2, 0}, normals[6]);

    Curve2 odd = makeCurve(kCurveLinear, {{0, 0}, {1, 0}});
    // Kind 7 matches no kind these tests use, and both flattening entry points refuse it with −1.
    odd.setKind(7);
    EXPECT_EQ(-1, odd.flatten(0.1, positions, normals));
    EXPECT_EQ(-1, odd.flattenBySteps(4, positions, normals));
}

TEST(Curve2, FlatteningBySteps) {
    GrowArray<Vector2D> positions, normals;
    Curve2 line = makeCurve(kCurveLinear, {{0, 0}, {4, 0}, {4, 4}});
    // Each segment of length 4 is cut into 4 pieces of length 1, giving 5 samples per segment and
    // 10 in all; the corner (4,0) appears as samples 4 and 5, once with each segment's normal.
    line.flattenBySteps(4, positions, normals);
    ASSERT_EQ(10, positions.count);
    expectPoint({1, 0}, positions[1]);
    expectPoint({0, 1}, normals[1]);  // the normal of a piece, not of the segment
    expectPoint({4, 0}, positions[4]);
    expectPoint({4, 0}, positions[5]);
    expectPoint({-1, 0}, normals[5]);

    Curve2 arc = quarterCircle();
    struct Case {
        int steps;
        int count;
    } cases[] = {{8, 9}, {1, 2}, {0, 2}, {-5, 2}, {2147483646, Curve2::kMaxFlattenSteps + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        arc.flattenBySteps(c.steps, positions, normals);
        EXPECT_EQ(c.count, positions.count);
        // The 1e-12 tolerance leaves no room for drift: whatever the step count, the final sample
        // must be the end anchor itself.
        expectPoint({0, 1}, positions[positions.count - 1], 1e-12);
    }
    Curve2 closedArc = quarterCircle();
    closedArc.setFlag(kCurveClosed, true);
    // Closing adds one sample back at the start (1,0) after the nine, making 10.
    closedArc.flattenBySteps(8, positions, normals);
    ASSERT_EQ(10, positions.count);
    expectPoint({1, 0}, positions[9]);
}

TEST(Curve2, FunctionGraphSearch) {
    // The ease curve is symmetric about (0.5, 0.5), so x = 0.5 must give y = 0.5; x values outside
    // 0 to 1 clamp to the end anchors.
    Curve2 ease = makeCurve(kCurveBezier, {{0, 0}, {0.5, 0}, {0.5, 1}, {1, 1}});
    Vector2D p, n;
    ease.pointAtX(0.5, p, n);
    expectPoint({0.5, 0.5}, p, 0.0002);
    ease.pointAtX(2.0, p, n);
    expectPoint({1, 1}, p, 0.0002);
    ease.pointAtX(-1.0, p, n);
    expectPoint({0, 0}, p, 0.0002);
    // At x = 0.3 the search must land within 0.0001 in x, and xAtY on the y it found must lead
    // back to the same x.
    ease.pointAtX(0.3, p, n);
    EXPECT_NEAR(0.3, p.x, 0.0001);
    EXPECT_NEAR(p.x, ease.xAtY(p.y), 0.0002);
}

TEST(Curve2, SplitBezierExactly) {
    Curve2 arc = quarterCircle();
    // The source is attached at its head only, so the test can tell which flags each piece
    // inherits.
    arc.setFlags(kAttachedHead);
    Curve2 left, right;
    // An exact split at 0.5 gives each piece four points covering its half, so left at u equals
    // the arc at u/2 and right at u equals the arc at 0.5 + u/2.
    ASSERT_TRUE(arc.splitAt(0.5, true, left, right, true));
    ASSERT_EQ(4, left.pointCount());
    ASSERT_EQ(4, right.pointCount());
    for (double u : {0.0, 0.3, 1.0}) {
        Vector2D a, b;
        left.evaluate(u, a);
        arc.evaluate(u / 2.0, b);
        expectPoint(b, a);
        right.evaluate(u, a);
        arc.evaluate(0.5 + u / 2.0, b);
        expectPoint(b, a);
    }
    // Each piece keeps the source's flag at its outer end and is marked attached at the cut: left
    // has the old head plus a new tail, right a new head and no tail. Handles beside the cut
    // become broken, while the outer ones stay fixed.
    EXPECT_EQ(kAttachedHead | kAttachedTail, left.flags());
    EXPECT_EQ(kAttachedHead, right.flags());
    EXPECT_EQ(kHandleFixed, left.point(1)->pType);
    EXPECT_EQ(kHandleBroken, left.point(2)->pType);
    EXPECT_EQ(kHandleBroken, right.point(1)->pType);
    EXPECT_EQ(kHandleFixed, right.point(2)->pType);

    // Without exact the outer handles stay where they were.
    ASSERT_TRUE(arc.splitAt(0.5, false, left, right, false));
    expectPoint({1, kKappa}, left.point(1)->position());
    EXPECT_EQ(0.0, left.point(0)->tightness);
    EXPECT_EQ(kHandleFixed, right.point(1)->pType);
    EXPECT_FALSE(arc.splitAt(1.5, true, left, right, false));
}

TEST(Curve2, SplitLinearRuns) {
    Curve2 run = makeCurve(kCurveLinear, {{0, 0}, {2, 0}, {2, 2}}, kAttachedTail);
    Curve2 left, right;
    // On the run of length 4, t = 0.25 falls 1 along the first segment, so left is (0,0)–(1,0) and
    // right starts at (1,0) with both later anchors. Flags follow the same outer-end and cut rule
    // as the Bezier split.
    ASSERT_TRUE(run.splitAt(0.25, true, left, right, false));
    ASSERT_EQ(2, left.pointCount());
    expectPoint({1, 0}, left.point(1)->position());
    ASSERT_EQ(3, right.pointCount());
    expectPoint({1, 0}, right.point(0)->position());
    EXPECT_EQ(kAttachedTail, left.flags());
    EXPECT_EQ(kAttachedHead | kAttachedTail, right.flags());
    EXPECT_FALSE(run.splitAt(-0.1, true, left, right, false));

    Curve2 line = makeCurve(kCurveLinear, {{0, 0}, {4, 0}});
    // (1, 0.05) lies 0.05 from the line, inside 0.2, so the cut goes at its foot (1,0); (1, 0.5)
    // lies 0.5 away and is refused.
    ASSERT_TRUE(line.splitNear({1, 0.05}, 0.0, 0.2, true, left, right, false));
    expectPoint({1, 0}, left.point(1)->position(), 1e-9);
    EXPECT_FALSE(line.splitNear({1, 0.5}, 0.0, 0.2, true, left, right, false));

    // Splitting at the middle anchor gives two one-segment runs; the last anchor has nothing after
    // it and is refused.
    ASSERT_TRUE(run.splitAtVertex(1, left, right));
    EXPECT_EQ(2, left.pointCount());
    EXPECT_EQ(2, right.pointCount());
    EXPECT_FALSE(run.splitAtVertex(2, left, right));
}

TEST(Curve2, DistancesAlongTheRun) {
    Curve2 line = makeCurve(kCurveLinear, {{0, 0}, {10, 0}});
    Vector2D out;
    // Forward 3 from the start gives (3,0) and backward 3 from the end gives (7,0); backward from
    // the start has no run behind it and stays at (0,0).
    line.pointAtDistance(out, {0, 0}, 3.0, true);
    expectPoint({3, 0}, out);
    line.pointAtDistance(out, {10, 0}, 3.0, false);
    expectPoint({7, 0}, out);
    line.pointAtDistance(out, {0, 0}, 3.0, false);
    expectPoint({0, 0}, out);

    Curve2 bent = makeCurve(kCurveLinear, {{0, 0}, {1, 0}, {1, 1}});
    Vector2D q{1.001, 1};
    double length = 0.0;
    // (1.001, 1) is 0.001 from the last anchor, inside 0.01, so it is snapped onto (1,1) and its
    // length along the run is 1 + 1 = 2; (5,5) is near nothing and yields false.
    EXPECT_TRUE(bent.lengthToPoint(q, 0.01, length));
    EXPECT_DOUBLE_EQ(2.0, length);
    expectPoint({1, 1}, q);
    q = {5, 5};
    length = 0.0;
    EXPECT_FALSE(bent.lengthToPoint(q, 0.01, length));

    Curve2 arc = quarterCircle();
    q = {1, 0.001};
    length = 0.0;
    // On the arc, points at the start and end anchors give lengths 0 and the full cached length.
    EXPECT_TRUE(arc.lengthToPoint(q, 0.01, length));
    EXPECT_EQ(0.0, length);
    q = {0, 1};
    EXPECT_TRUE(arc.lengthToPoint(q, 0.01, length));
    EXPECT_DOUBLE_EQ(arc.length(), length);

    GrowArray<double> fractions;
    // Anchor lengths 0, 1 and 2 on the two-unit run are divided by 4, so the third fraction is 2/4
    // = 0.5; a total of 0 gives 0 rather than a division by zero.
    bent.appendAnchorFractions(0.0, 4.0, fractions);
    ASSERT_EQ(3, fractions.count);
    EXPECT_DOUBLE_EQ(0.5, fractions[2]);
    fractions.count = 0;
    bent.appendAnchorFractions(0.0, 0.0, fractions);
    EXPECT_EQ(0.0, fractions[2]);
}

TEST(Curve2, EditingHelpers) {
    Curve2 run = makeCurve(kCurveLinear, {{0, 0}, {0.05, 0}, {1, 0}, {1.05, 0}, {1.08, 0}, {3, 0}});
    // Three anchors go, one for each short segment of 0.05, 0.05 and 0.03, and the later anchor of
    // each stays, leaving (0.05,0), (1.08,0) and (3,0); the point array is shrunk to exactly 3.
    EXPECT_EQ(3, run.removeTinySegments());
    ASSERT_EQ(3, run.pointCount());
    expectPoint({0.05, 0}, run.point(0)->position());
    expectPoint({1.08, 0}, run.point(1)->position());
    EXPECT_EQ(3, run.points().capacity);
    Curve2 dot = makeCurve(kCurveLinear, {{0, 0}, {0.05, 0}});
    // A run whose only segment is tiny collapses to Empty.
    dot.removeTinySegments();
    EXPECT_EQ(kCurveEmpty, dot.kind());

    Curve2 handles = makeCurve(kCurveBezier, {{0, 0}, {0.05, 0}, {1, 0.98}, {1, 1}});
    handles.point(1)->pType = kHandleBroken;
    handles.point(2)->pType = kHandleBroken;
    // Handles within 0.1 of their anchors (0.05 and 0.02 away here) are moved onto those anchors.
    handles.collapseShortHandles(0.1);
    expectPoint({0, 0}, handles.point(1)->position());
    expectPoint({1, 1}, handles.point(2)->position());

    Curve2 box = makeCurve(kCurveLinear, {{2, 3}, {4, 3}});
    box.point(0)->pType = kHandleFixed;
    // (2,3)–(4,3) is 2 wide and flat, so it maps to (0,0)–(1,0); point types reset to anchors and
    // the cached length becomes 1.
    box.normalizeToUnitSquare();
    expectPoint({0, 0}, box.point(0)->position());
    expectPoint({1, 0}, box.point(1)->position());
    EXPECT_EQ(kAnchor, box.point(0)->pType);
    EXPECT_DOUBLE_EQ(1.0, box.length());

    Curve2 a = makeCurve(kCurveLinear, {{0, 0}, {1, 0}}, kAttachedHead);
    Curve2 b = makeCurve(kCurveLinear, {{1, 0}, {2, 0}}, kAttachedTail);
    Curve2 far = makeCurve(kCurveLinear, {{1.1, 0}, {2, 0}});
    // join needs this run's end to meet the other run's start. A gap of 0.1 is refused, while b's
    // shared (1,0) is merged, so 2 + 2 points make 3 and the flags combine a's head with b's tail.
    EXPECT_FALSE(a.join(far));
    ASSERT_TRUE(a.join(b));
    EXPECT_EQ(3, a.pointCount());
    EXPECT_EQ(kAttachedHead | kAttachedTail, a.flags());

    Curve2 r = makeCurve(kCurveLinear, {{0, 0}, {1, 0}, {2, 0}}, kAttachedHead);
    // Reversing swaps the ends, so the head flag becomes a tail flag.
    r.reverse();
    expectPoint({2, 0}, r.point(0)->position());
    EXPECT_EQ(kAttachedTail, r.flags());
}

TEST(Curve2, BlockWriteReadWriteGivesTheSameText) {
    Curve2 arc = quarterCircle();
    arc.point(0)->cornerType = kCornerRound;
    arc.point(0)->cornerRadius = 0.25;
    arc.point(1)->pType = kHandleBroken;
    arc.point(3)->tightness = 0.5;
    arc.setFlags(kAttachedHead | kCurveClosed);
    // The writer emits each point's position, type, corner and tightness lines, then each flag as
    // a 0 or 1 line.
    std::string first = blockText(arc);
    // Blocks under the stream's root are indented by one, their lines by two.
    EXPECT_EQ(0u,
              first.find(" begin Curve2\n  type Bezier\n  p 1 0\n  pType ANCHOR\n  "
                         "pCornerType ROUND\n  pCornerRadius 0.25\n  pPointTightness 0.333333\n"));
    EXPECT_NE(std::string::npos,
              first.find("  attachedHead 1\n  attachedTail 0\n  closed 1\n end Curve2\n"));

    Curve2 copy;
    BlockReader reader(copy);
    // Reading the text into a fresh curve must succeed without warnings and write back byte for
    // byte, keeping the broken handle.
    ASSERT_EQ(0, reader.read(first)) << commandMessage();
    EXPECT_TRUE(reader.warnings.empty());
    EXPECT_EQ(first, blockText(copy));
    EXPECT_EQ(kHandleBroken, copy.point(1)->pType);
    EXPECT_NEAR(arc.length(), copy.length(), 1e-4);  // refreshed at "end"

    Curve2 empty;
    empty.setKind(kCurveEmpty);
    // An Empty curve writes only its type.
    EXPECT_EQ(" begin Curve2\n  type Empty\n end Curve2\n", blockText(empty));
    Curve2 odd;
    odd.setKind(5);
    TextWriter writer;
    // An unknown kind makes writeCommands fail without writing any text.
    EXPECT_EQ(-1, odd.writeCommands(writer));
    EXPECT_EQ("", writer.text);
}

TEST(Curve2, FlagKeywordsSetAndClearTheirFlags) {
    struct Case {
        int before;
        const char* lines;
        int after;
    };
    // Only the flags named in the lines change, and any nonzero value, like 7, sets one.
    const Case cases[] = {
        {kCurveClosed | kAttachedHead, "closed 0\n", kAttachedHead},
        {kCurveClosed | kAttachedHead | kAttachedTail, "attachedHead 0\nattachedTail 0\n",
         kCurveClosed},
        {kAttachedHead, "attachedTail 1\nclosed 7\n", kAttachedHead | kAttachedTail | kCurveClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Curve2 run;
        run.setFlags(c.before);
        BlockReader reader(run);
        ASSERT_EQ(
            0, reader.read(std::string("begin Curve2\ntype Linear\n") + c.lines + "end Curve2\n"));
        EXPECT_EQ(c.after, run.flags());
    }
}

TEST(Curve2, ReaderRefusesBadValuesAndSkipsPointKeywordsWithoutAPoint) {
    Curve2 run;
    BlockReader reader(run);
    // pType and pCornerRadius before any p line have no point to act on and are skipped with one
    // warning each; the p line then adds a point with the default anchor type and zero radius.
    ASSERT_EQ(0, reader.read("begin Curve2\ntype Linear\npType HANDLE_FIXED\npCornerRadius 2\n"
                             "p 1 2\nclosed 0\nend Curve2\n"));
    ASSERT_EQ(2u, reader.warnings.size());
    EXPECT_NE(std::string::npos, reader.warnings[0].find("pType")) << reader.warnings[0];
    ASSERT_EQ(1, run.pointCount());
    EXPECT_EQ(kAnchor, run.point(0)->pType);
    EXPECT_EQ(0.0, run.point(0)->cornerRadius);
    EXPECT_EQ(0, run.flags());

    // Each of these fails the read: an unknown type, a coordinate that is not a number, unknown
    // point and corner type names, and an end line naming another class.
    const char* bad[] = {
        "begin Curve2\ntype Spline\nend Curve2\n",
        "begin Curve2\np 1 x\nend Curve2\n",
        "begin Curve2\np 1 1\npType CORNER\nend Curve2\n",
        "begin Curve2\np 1 1\npCornerType SHARP\nend Curve2\n",
        "begin Curve2\nend Curve3\n",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        Curve2 c;
        BlockReader r(c);
        EXPECT_EQ(-1, r.read(text));
    }

    // A Bezier run longer than the cap is dropped with a warning; the block
    // still ends.
    std::string many = "begin Curve2\ntype Bezier\n";
    // Writes kMaxBezierControlPoints + 1 points, one over the cap; the warning reports that as 65.
    for (int i = 0; i <= Curve2::kMaxBezierControlPoints; ++i) many += "p 1 1\n";
    Curve2 c;
    BlockReader r(c);
    EXPECT_EQ(0, r.read(many + "end Curve2\n"));
    EXPECT_EQ(0, c.pointCount());
    ASSERT_EQ(1u, r.warnings.size());
    EXPECT_NE(std::string::npos, r.warnings[0].find("Bezier run of 65 control points"));
}

}  // namespace
