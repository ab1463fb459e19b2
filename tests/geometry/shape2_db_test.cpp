/*
 * Tests a store of 2D positions, normals and texture coordinates, plus loops that index into them,
 * and the queries it answers about a loop's length, bounds, fraction points, nearest points and
 * pieces. Most tests build loops through `addPolyline`, which adds one position, normal and
 * texture coordinate per point, then registers the loop and updates its length. The loop's length
 * feeds the fraction-based queries. A bare `Geo2Interface` is checked to return empty answers, and
 * `clear` and copying are checked for what happens to loop storage.
 */
#include "geometry/shape2_db.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Adds a loop through the points with one normal and one texture coordinate
// each, the way profile flattening does; returns the loop index.
int addPolyline(Shape2DB& db, const std::vector<Vector2D>& points, int kind = kLoopOpen,
                std::vector<Vector2D> normals = {}) {
    std::vector<int> indices;
    for (size_t i = 0; i < points.size(); ++i) {
        indices.push_back(db.addPosition(points[i]));
        // The same index list serves positions, normals and texture coordinates. That holds only
        // while the three counts grow in lockstep, which is true as long as every addition goes
        // through this helper.
        db.addNormal(i < normals.size() ? normals[i] : Vector2D(0, 3));
        db.addTexCoord(Vector2D(0, 0));
    }
    int n = static_cast<int>(indices.size());
    int loop = db.addLoop(kind, 1, n, indices.data(), n, indices.data(), n, indices.data());
    // `updateLoopLength` must run after `addLoop`, because the tests read `length` straight from
    // `loop()`.
    db.updateLoopLength(loop);
    return loop;
}

void expectPoint(const Vector2D& expected, const Vector2D& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-9) << actual;
    EXPECT_NEAR(expected.y, actual.y, 1e-9) << actual;
}

TEST(Geo2Interface, OwnBodiesHoldNothing) {
    struct Bare : Geo2Interface {};
    Bare bare;
    EXPECT_EQ(-1, bare.addPosition({1, 1}));
    EXPECT_EQ(-1, bare.addLoop(0, 0, 0, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(0, bare.loopCount());
    // `position(7)` is dereferenced even though nothing was added; the default body still yields a
    // readable point with x equal to 0.
    EXPECT_EQ(0.0, bare.position(7)->x);
}

TEST(Shape2DB, LongLoopsReadBackWhole) {
    Shape2DB db;
    std::vector<Vector2D> points;
    for (int i = 0; i < 5000; ++i) points.push_back({i * 1.0, 0});
    int loop = addPolyline(db, points);
    int kind, part;
    GrowArray<int> p, t, n;
    db.readLoop(loop, kind, part, p, t, n);
    EXPECT_EQ(kLoopOpen, kind);
    EXPECT_EQ(1, part);
    ASSERT_EQ(5000, p.count);
    EXPECT_EQ(5000, t.count);
    EXPECT_EQ(5000, n.count);
    EXPECT_EQ(4999, p[4999]);
    // 5000 points one apart give 4999 unit segments, so the length is 4999.
    EXPECT_DOUBLE_EQ(4999.0, db.loop(loop).length);
}

TEST(Shape2DB, LengthUsesOnlyTheListedSegments) {
    Shape2DB db;
    // Marked closed but not repeating its first point, this loop measures 2+2+2 = 6; no closing
    // segment is added. The next loop repeats the start and measures 8.
    int open = addPolyline(db, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, kLoopClosed);
    int closed = addPolyline(db, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, kLoopClosed);
    int skipped = addPolyline(db, {{0, 0}, {5, 0}}, kLoopSkipped);
    EXPECT_DOUBLE_EQ(6.0, db.loop(open).length);
    EXPECT_DOUBLE_EQ(8.0, db.loop(closed).length);
    EXPECT_DOUBLE_EQ(0.0, db.loop(skipped).length);

    Box2D box;
    // A skipped loop has length 0 but still counts toward bounds, so `maxX` is 5.
    db.loopBounds(box, skipped);
    EXPECT_EQ(5.0, box.maxX);
    // Loop 9 does not exist, and the box is left at its empty ±1e20 values.
    db.loopBounds(box, 9);
    EXPECT_EQ(1e20, box.minX);
    EXPECT_EQ(-1e20, box.maxY);
}

TEST(Shape2DB, PointAtFraction) {
    Shape2DB db;
    // Normals stored longer than unit length come back unit length.
    int loop = addPolyline(db, {{0, 0}, {4, 0}, {4, 4}}, kLoopOpen, {{0, 2}, {-5, 5}, {-3, 0}});
    struct Case {
        double fraction;
        Vector2D position;
        Vector2D normal;
    } cases[] = {
        {-0.5, {0, 0}, {0, 1}}, {0.0, {0, 0}, {0, 1}},  {0.25, {2, 0}, {}},  // normal set below
        {0.75, {4, 2}, {}},                                                  // normal set below
        {1.0, {4, 4}, {-1, 0}}, {1.5, {4, 4}, {-1, 0}},
    };
    // Halfway along a segment the normal is the unit mean of its end normals.
    Vector2D mid1 = 0.5 * Vector2D(0, 2) + 0.5 * Vector2D(-5, 5);
    Vector2D mid2 = 0.5 * Vector2D(-5, 5) + 0.5 * Vector2D(-3, 0);
    // The loop's length is 8. Fraction 0.25 is 2 along, which is halfway up the first segment at
    // (2,0). Fraction 0.75 is 6 along, which is halfway up the second at (4,2). The normals there
    // are (-2.5,3.5) and (-4,2.5) made unit length.
    normalize2D(cases[2].normal, mid1);
    normalize2D(cases[3].normal, mid2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        Vector2D p, n;
        // Fractions below 0 or above 1 clamp to the loop's ends.
        ASSERT_EQ(0, db.pointAtFraction(loop, c.fraction, p, n));
        expectPoint(c.position, p);
        expectPoint(c.normal, n);
    }
    Vector2D p, n;
    int skipped = addPolyline(db, {{0, 0}, {1, 0}}, kLoopSkipped);
    EXPECT_EQ(-1, db.pointAtFraction(skipped, 0.5, p, n));
    // A skipped loop and a missing loop index both give -1.
    EXPECT_EQ(-1, db.pointAtFraction(5, 0.5, p, n));
}

TEST(Shape2DB, NearestPointTieKeepsTheEarlierSegment) {
    Shape2DB db;
    // (1, 1) lies 1 away from each of the three segments.
    int loop = addPolyline(db, {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, kLoopOpen,
                           {{1, 0}, {1, 0}, {0, -1}, {-1, 0}});
    Vector2D p, n;
    // The first segment wins the tie, giving (0,1) with normal (1,0). That point is 1 along a
    // length of 6, so the fraction is 1/6.
    ASSERT_EQ(0, db.nearestOnLoop(loop, {1, 1}, p, n));
    expectPoint({0, 1}, p);
    expectPoint({1, 0}, n);
    double f = -1;
    ASSERT_EQ(0, db.nearestFractionOnLoop(loop, {1, 1}, f));
    EXPECT_NEAR(1.0 / 6.0, f, 1e-12);

    // Beyond an end the parameter clamps to that end's point.
    ASSERT_EQ(0, db.nearestOnLoop(loop, {3, -1}, p, n));
    expectPoint({2, 0}, p);
    expectPoint({-1, 0}, n);
    ASSERT_EQ(0, db.nearestFractionOnLoop(loop, {3, -1}, f));
    EXPECT_DOUBLE_EQ(1.0, f);
}

TEST(Shape2DB, VeryShortSegmentsCountAsTheirStartPoint) {
    Shape2DB db;
    int loop = addPolyline(db, {{0, 0}, {0.03, 0}});
    double t = -1;
    // The segment is 0.03 long, so the distance is taken from its start: √(0.03²+0.04²) = 0.05
    // with t = 0, not 0.04 from the end.
    EXPECT_DOUBLE_EQ(0.05, pointSegmentDistance2D({0.03, 0.04}, {0, 0}, {0.03, 0}, t));
    EXPECT_EQ(0.0, t);
    Vector2D p, n;
    // The query sits exactly on the segment's end, yet the nearest point comes back as the start.
    db.nearestOnLoop(loop, {0.03, 0.0}, p, n);
    expectPoint({0, 0}, p);
    // A unit segment projects normally, giving t = 0.5 and distance 0.5.
    EXPECT_DOUBLE_EQ(0.5, pointSegmentDistance2D({0.5, 0.5}, {0, 0}, {1, 0}, t));
    EXPECT_DOUBLE_EQ(0.5, t);
}

TEST(Shape2DB, ZeroLengthLoopsGiveTheFirstPoint) {
    Shape2DB db;
    int loop = addPolyline(db, {{3, 3}, {3, 3}, {3, 3}});
    int single = addPolyline(db, {{1, 2}});
    double f = -1;
    ASSERT_EQ(0, db.nearestFractionOnLoop(loop, {7, 7}, f));
    EXPECT_EQ(0.0, f);
    ASSERT_EQ(0, db.nearestFractionOnLoop(single, {7, 7}, f));
    EXPECT_EQ(0.0, f);
    Vector2D p, n;
    ASSERT_EQ(0, db.pointAtFraction(loop, 0.5, p, n));
    expectPoint({3, 3}, p);
    ASSERT_EQ(0, db.pointAtFraction(single, 0.5, p, n));
    expectPoint({1, 2}, p);
    GrowArray<Vector2D> piece;
    ASSERT_EQ(0, db.addLoopPiece(loop, 0.2, 0.8, piece));
    // Even with zero length, a piece still holds two points.
    EXPECT_EQ(2, piece.count);

    // A loop with no indices makes both nearest queries fail with -1.
    int empty = db.addLoop(kLoopOpen, 0, 0, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(-1, db.nearestOnLoop(empty, {0, 0}, p, n));
    EXPECT_EQ(-1, db.nearestFractionOnLoop(empty, {0, 0}, f));
}

TEST(Shape2DB, LoopPieces) {
    Shape2DB db;
    // Length 4. The range 0.25–0.75 runs from 1 to 3 along, passing the corner (2,0). The range
    // 0.1–0.4 runs from 0.4 to 1.6 and stays on the first segment.
    int loop = addPolyline(db, {{0, 0}, {2, 0}, {2, 2}});
    struct Case {
        double from, to;
        std::vector<Vector2D> points;
    } cases[] = {
        {0.0, 1.0, {{0, 0}, {2, 0}, {2, 2}}},
        {0.25, 0.75, {{1, 0}, {2, 0}, {2, 1}}},
        {0.1, 0.4, {{0.4, 0}, {1.6, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        GrowArray<Vector2D> piece;
        ASSERT_EQ(0, db.addLoopPiece(loop, c.from, c.to, piece));
        ASSERT_GE(piece.count, static_cast<int>(c.points.size()));
        for (size_t i = 0; i < c.points.size(); ++i) expectPoint(c.points[i], piece[int(i)]);
        // Rounding may repeat the last point once.
        if (piece.count > static_cast<int>(c.points.size()))
            expectPoint(c.points.back(), piece[piece.count - 1]);
    }
}

TEST(Shape2DB, ClearKeepsLoopStorageForReuse) {
    Shape2DB db;
    int loop = addPolyline(db, {{0, 0}, {1, 0}, {1, 1}});
    const int* storage = db.loop(loop).positionIndices.data;
    db.clear();
    EXPECT_EQ(0, db.loopCount());
    EXPECT_EQ(0, db.positionCount());
    loop = addPolyline(db, {{5, 0}, {6, 0}});
    EXPECT_EQ(0, loop);
    // After `clear`, loop indices restart at 0 and the first loop reuses the earlier index buffer.
    EXPECT_EQ(storage, db.loop(loop).positionIndices.data);
    EXPECT_EQ(2, db.loop(loop).positionIndices.count);
    EXPECT_DOUBLE_EQ(1.0, db.loop(loop).length);

    Shape2DB copy(db);
    EXPECT_EQ(1, copy.loopCount());
    EXPECT_DOUBLE_EQ(1.0, copy.loop(0).length);
    // The copy owns its own index buffer instead of sharing the source's.
    EXPECT_NE(storage, copy.loop(0).positionIndices.data);
}

}  // namespace
