/*
 * Tests for fitting chains of cubic Bezier curves to point strokes. BezierFit takes the points, a
 * tolerance and a smoothing width, splits the stroke into runs at sharp corners and fits each run.
 * FittedBezierRun holds one run's samples and segment sizes, and the lower-level tests drive its
 * steps directly: setup first, then splitPass, optimise, solve, refit or shiftBoundaries. Segment
 * sizes count a boundary sample in both neighbouring segments.
 */
#include "geometry/bezier_fit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979;

// Returns n points starting at from, each one step further on; n = 6 with step (1, 0.5) ends at
// (5, 2.5).
GrowArray<Vector2D> line(Vector2D from, Vector2D step, int n) {
    GrowArray<Vector2D> out;
    for (int i = 0; i < n; ++i) out.append(from + i * step);
    return out;
}

// The run's curves meet end to end with a shared tangent direction.
void expectJoinedSmoothly(const FittedBezierRun& run) {
    for (int i = 1; i < run.segmentCount(); ++i) {
        CubicSegment2 a = run.segmentCurve(i - 1), b = run.segmentCurve(i);
        EXPECT_NEAR(a.p3.x, b.p0.x, 1e-12);
        EXPECT_NEAR(a.p3.y, b.p0.y, 1e-12);
        // Tangents are compared through the incoming handle p3 − p2 and the outgoing handle p1 −
        // p0. The cross tolerance scales with both lengths, so it is relative to the handle sizes,
        // and the dot check rejects a handle that points back.
        Vector2D in = a.p3 - a.p2, out = b.p1 - b.p0;
        EXPECT_NEAR(0.0, cross2D(in, out), 1e-6 * in.length() * out.length());
        EXPECT_GE(dot2D(in, out), 0.0);
    }
}

TEST(TurningAngle, IsTheAngleBetweenTheTwoSteps) {
    // Angles come out in degrees: the steps (1, 0) and then (−1, 1) turn by 135.
    EXPECT_NEAR(0.0, turningAngle({0, 0}, {1, 0}, {2, 0}), 1e-9);
    EXPECT_NEAR(90.0, turningAngle({0, 0}, {1, 0}, {1, 5}), 1e-5);
    EXPECT_NEAR(135.0, turningAngle({0, 0}, {1, 0}, {0, 1}), 1e-5);
}

TEST(BezierFit, SixCollinearPointsGiveOneStraightSegment) {
    // With smoothing width 0 the samples are the points passed twice through smoothRefine, as
    // ZeroSmoothingWidthSkipsTheBoxFilter checks; here six points come out as 21 samples.
    BezierFit fit(line({0, 0}, {1, 0.5}, 6), 2.0, 0.0);
    ASSERT_EQ(1, fit.runCount());
    const FittedBezierRun& run = fit.run(0);
    EXPECT_EQ(21, run.samples.count());
    ASSERT_EQ(1, run.segmentCount());
    CubicSegment2 curve = run.segmentCurve(0);
    EXPECT_EQ(0.0, curve.p0.x);
    EXPECT_EQ(5.0, curve.p3.x);
    EXPECT_EQ(2.5, curve.p3.y);
    EXPECT_LT(run.maxError(), 1e-3);
}

TEST(BezierFit, TooFewSamplesGiveNoRun) {
    // Six points, but two lie within 0.01 of the point before them.
    GrowArray<Vector2D> points = line({0, 0}, {1, 0}, 4);
    points.append({3.005, 0});
    points.append({3.01, 0});
    // Together these show that a run needs six points. The near duplicates do not count, which
    // leaves four here, and five evenly spaced points are still too few.
    EXPECT_EQ(0, BezierFit(points, 2.0, 0.0).runCount());
    EXPECT_EQ(0, BezierFit(line({0, 0}, {1, 0}, 5), 2.0, 0.0).runCount());
}

TEST(BezierFit, LShapedStrokeSplitsAtItsCorner) {
    GrowArray<Vector2D> points = line({0, 0}, {1, 0}, 100);
    GrowArray<Vector2D> leg = line({99, 1}, {0, 1}, 100);
    points.appendAll(leg);
    // The corner sample (99, 0) ends the first run and starts the second, so it belongs to both;
    // the second leg then climbs from y 1 to 100.
    BezierFit fit(points, 2.0, 0.0);
    ASSERT_EQ(2, fit.runCount());
    const SampleList2& first = fit.run(0).samples;
    const SampleList2& second = fit.run(1).samples;
    EXPECT_EQ(99.0, first[first.count() - 1].x);
    EXPECT_EQ(0.0, first[first.count() - 1].y);
    EXPECT_EQ(99.0, second[0].x);
    EXPECT_EQ(0.0, second[0].y);
    EXPECT_EQ(100.0, second[second.count() - 1].y);
    for (int r = 0; r < 2; ++r) EXPECT_LE(fit.run(r).maxError(), 2.0);
}

TEST(BezierFit, CornerNearTheEndIsNotSplitOff) {
    GrowArray<Vector2D> points = line({0, 0}, {1, 0}, 100);
    GrowArray<Vector2D> hook = line({99, 1}, {0, 1}, 5);
    points.appendAll(hook);
    // A five-point hook after the corner is too short to become a run of its own, so the corner
    // stays inside one run.
    EXPECT_EQ(1, BezierFit(points, 2.0, 0.0).runCount());
}

TEST(BezierFit, SmoothStrokeFitsWithinTheTolerance) {
    // Three quarters of a circle of radius 40, 3 degrees per sample.
    GrowArray<Vector2D> points;
    for (int i = 0; i <= 90; ++i) {
        double a = i * 3.0 * kPi / 180.0;
        points.append({40 * std::cos(a), 40 * std::sin(a)});
    }
    // Every run's maxError must stay within the tolerance 0.05, which needs more than one segment
    // on this 270° arc.
    BezierFit fit(points, 0.05, 0.0);
    ASSERT_EQ(1, fit.runCount());
    const FittedBezierRun& run = fit.run(0);
    EXPECT_GT(run.segmentCount(), 1);
    EXPECT_LE(run.maxError(), 0.05);
    expectJoinedSmoothly(run);
}

TEST(FittedBezierRun, SplitsOnlySegmentsOfTenSamplesOrMore) {
    struct Case {
        int samples;
        std::vector<int> sizes;
    };
    // Each size counts the boundary sample in both halves: 6 + 5 − 1 = 10 and 7 + 7 − 1 = 13,
    // while 9 samples stay as one segment. The zigzag y values keep the error above 1e-9, so every
    // segment that is large enough gets split.
    const Case cases[] = {{9, {9}}, {10, {6, 5}}, {13, {7, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        FittedBezierRun run;
        for (int i = 0; i < c.samples; ++i) run.samples.append({double(i), i % 2 ? 3.0 : 0.0});
        run.segmentSizes.append(c.samples);
        run.setup();
        // splitPass returns whether it split any segment.
        EXPECT_EQ(c.sizes.size() > 1, run.splitPass(1e-9));
        ASSERT_EQ(int(c.sizes.size()), run.segmentSizes.count);
        for (int i = 0; i < run.segmentSizes.count; ++i) EXPECT_EQ(c.sizes[i], run.segmentSizes[i]);
    }
}

TEST(FittedBezierRun, OptimiseKeepsTheBestParameters) {
    FittedBezierRun run;
    for (int i = 0; i <= 40; ++i) {
        double a = i * kPi / 40;
        run.samples.append({10 * std::cos(a), 10 * std::sin(a)});
    }
    // One segment spans all 41 samples of a half circle of radius 10.
    run.segmentSizes.append(41);
    run.setup();
    double before = run.totalError();
    run.optimise();
    double once = run.totalError();
    EXPECT_LT(once, 0.5 * before);
    // The second round starts from the first round's best: it cannot end worse.
    run.optimise();
    double twice = run.totalError();
    EXPECT_LE(twice, once * (1 + 1e-6));
    run.solve();
    EXPECT_LE(run.totalError(), twice * (1 + 1e-6));

    // Shifting boundaries never leaves the run worse than it found it.
    run.segmentSizes.count = 0;
    run.segmentSizes.append(15);
    run.segmentSizes.append(27);
    run.refit();
    double split = run.totalError();
    run.shiftBoundaries();
    EXPECT_LE(run.totalError(), split);
}

TEST(FittedBezierRun, ZeroSmoothingWidthSkipsTheBoxFilter) {
    SampleList2 input;
    for (int i = 0; i < 8; ++i) input.append({double(i), i % 2 ? 1.0 : 0.0});
    SampleList2 refined = input;
    refined.smoothRefine();
    refined.smoothRefine();
    FittedBezierRun plain, smoothed;
    // Only the third argument differs between the two fits. With 0, the samples must equal the
    // twice-refined input bit for bit.
    plain.fitSamples(input, 100.0, 0.0);
    smoothed.fitSamples(input, 100.0, 1.0);
    ASSERT_EQ(refined.count(), plain.samples.count());
    for (int i = 0; i < refined.count(); ++i) {
        EXPECT_EQ(refined[i].x, plain.samples[i].x);
        EXPECT_EQ(refined[i].y, plain.samples[i].y);
    }
    // A width of 1 changes at least sample 5, so the filter has a visible effect on this zigzag.
    EXPECT_NE(refined[5].y, smoothed.samples[5].y);
}

}  // namespace

TEST(FittedBezierRun, ParametersInDoublesAndSegmentSamples) {
    FittedBezierRun run;
    for (int i = 0; i < 13; ++i) run.samples.append({double(i), i % 2 ? 3.0 : 0.0});
    run.segmentSizes.append(7);
    run.segmentSizes.append(7);
    run.setup();
    ASSERT_EQ(2, run.segmentCount());
    // Two segments have three knot angles, plus a start and an end handle length for each segment.
    ASSERT_EQ(3 + 4, run.parameterCount());
    // Angles as given, handle lengths as absolute values, in double precision.
    const double p[] = {0.1234567890123, -0.5, 2.0, 1.5, -2.25, 1e-12, 3.0};
    // The order in p is the three knot angles first, then startLength and endLength of segment 0,
    // then those of segment 1. The negative angle −0.5 stays negative, while the negative length
    // −2.25 becomes 2.25.
    run.setParameters(p);
    EXPECT_EQ(0.1234567890123, run.knots[0].angle);
    EXPECT_EQ(2.0, run.knots[2].angle);
    EXPECT_EQ(1.5, run.segments[0].startLength);
    EXPECT_EQ(2.25, run.segments[0].endLength);
    EXPECT_EQ(3.0, run.segments[1].endLength);

    // The segments' samples in order; the shared sample once for each segment.
    GrowArray<Vector2D> points = collectSegmentSamples(run);
    // Seven samples per segment make 7 + 7 = 14. The boundary sample 6 appears twice: at index 6
    // as the end of segment 0 and at index 7 as the start of segment 1.
    ASSERT_EQ(14, points.count);
    EXPECT_EQ(0.0, points[0].x);
    EXPECT_EQ(6.0, points[6].x);
    EXPECT_EQ(6.0, points[7].x);
    EXPECT_EQ(12.0, points[13].x);
}
