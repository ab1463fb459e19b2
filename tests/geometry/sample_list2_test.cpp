#include "geometry/sample_list2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

GrowArray<Vector2D> pointsOf(std::initializer_list<Vector2D> list) {
    GrowArray<Vector2D> out;
    for (const Vector2D& p : list) out.append(p);
    return out;
}

SampleList2 samplesOf(std::initializer_list<Vector2D> list) {
    SampleList2 out;
    for (const Vector2D& p : list) out.append(p);
    return out;
}

TEST(SampleList2, KeepsPointsFartherThanTheSpacing) {
    SampleList2 list;
    list.fromPoints(pointsOf({{0, 0}, {0.005, 0}, {0.01, 0}, {0.02, 0}, {0.02, 1}}), 0.01);
    ASSERT_EQ(3, list.count());
    EXPECT_EQ(0.02, list[1].x);
    EXPECT_DOUBLE_EQ(0.02, list[1].s);
    EXPECT_DOUBLE_EQ(1.02, list[2].s);
}

TEST(SampleList2, ExtractRestartsLengthsAndSliceKeepsThem) {
    SampleList2 list = samplesOf({{0, 0}, {3, 4}, {3, 5}, {3, 7}});
    SampleList2 extracted = list.extract(1, 3);
    ASSERT_EQ(3, extracted.count());
    EXPECT_EQ(0.0, extracted[0].s);
    EXPECT_DOUBLE_EQ(3.0, extracted.totalLength());
    SampleList2 sliced = list.slice(1, 3);
    EXPECT_DOUBLE_EQ(5.0, sliced[0].s);
    EXPECT_DOUBLE_EQ(8.0, sliced.totalLength());
}

TEST(SampleList2, MidpointRefineInsertsOnePointPerGap) {
    SampleList2 list = samplesOf({{0, 0}, {2, 0}, {2, 4}});
    list.midpointRefine();
    ASSERT_EQ(5, list.count());
    EXPECT_EQ(1.0, list[1].x);
    EXPECT_EQ(2.0, list[3].y);
    EXPECT_DOUBLE_EQ(6.0, list.totalLength());
}

TEST(SampleList2, SmoothRefineFollowsTheCurveThroughTheSamples) {
    // Twelve samples on a half circle of radius 10: the inserted points lie on
    // the circle far closer than the straight midpoints (radius 9.914).
    SampleList2 list;
    for (int i = 0; i < 12; ++i) {
        double a = i * 3.14159265358979 / 11;
        list.append({10 * std::cos(a), 10 * std::sin(a)});
    }
    list.smoothRefine();
    ASSERT_EQ(23, list.count());
    for (int i = 1; i < 23; i += 2) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(10.0, list[i].point().length(), 0.01);
    }

    // On a straight line with uneven spacing every polynomial is the line
    // itself: the midpoints sit at the middle arc length.
    SampleList2 line = samplesOf({{0, 0}, {1, 1}, {4, 4}, {5, 5}, {9, 9}});
    line.smoothRefine();
    ASSERT_EQ(9, line.count());
    EXPECT_NEAR(0.5, line[1].x, 1e-9);
    EXPECT_NEAR(2.5, line[3].y, 1e-9);
    EXPECT_NEAR(7.0, line[7].x, 1e-9);
}

TEST(SampleList2, BoxFilterAveragesThePolylineOverTheWindow) {
    SampleList2 list = samplesOf({{0, 0}, {1, 1}, {2, 0}});
    list.boxFilter(1.0);
    ASSERT_EQ(3, list.count());
    EXPECT_EQ(0.0, list[0].x);
    EXPECT_NEAR(1.0, list[1].x, 1e-12);
    EXPECT_NEAR(1.0 - 0.25 / std::sqrt(2.0), list[1].y, 1e-12);
    EXPECT_EQ(2.0, list[2].x);
    EXPECT_NEAR(2 * std::hypot(1.0, 1.0 - 0.25 / std::sqrt(2.0)), list.totalLength(), 1e-12);
}

}  // namespace

TEST(SampleList2, ExtremeIndexAndDistanceBack) {
    // A hump along x: y = 0, 1, 3, 2, 2.5, 0.
    SampleList2 list;
    const double ys[] = {0, 1, 3, 2, 2.5, 0};
    for (int i = 0; i < 6; ++i) list.append(Vector2D(i, ys[i]));
    struct Case {
        int from;
        double a, b;
        int expected;
    } cases[] = {
        {0, 0, 1, 2},   // climbs to the top at 2
        {5, 0, 1, 4},   // stops at the local top 4
        {3, 0, 1, 2},   // the higher neighbour wins
        {2, 1, 0, 5},   // along x: the last sample
        {4, -1, 0, 0},  // against x: the first
        {9, 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(c.expected, list.extremeIndex(c.from, c.a, c.b));
    }
    // From sample 4 (4, 2.5): sample 3 lies at 1.118, sample 2 at 2.062 and
    // sample 1 at 3.354.
    EXPECT_EQ(3, list.findBackAtDistance(4, 1.0));
    EXPECT_EQ(1, list.findBackAtDistance(4, 2.5));
    EXPECT_EQ(-1, list.findBackAtDistance(4, 10));
    EXPECT_EQ(-1, list.findBackAtDistance(0, 0.1));
}
