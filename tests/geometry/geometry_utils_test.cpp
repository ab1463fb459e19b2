/*
 * Checks a set of small geometry helpers through their results: interval sweeps, a sorted list
 * that merges equal items, index sorting, a point grid, 2D lines and segments, planes that are
 * fitted or built from a normal, sort keys, a chained hash and segment intersection. Each test
 * builds its inputs by hand. Expected values are traced through the geometry so that a change in
 * rounding, order or edge handling shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include "geometry/chained_hash.h"
#include "geometry/interval_sweep.h"
#include "geometry/line_segment2.h"
#include "geometry/packed_obj_db.h"
#include "geometry/plane3d.h"
#include "geometry/point_grid.h"
#include "geometry/sort_utils.h"

namespace {

TEST(IntervalSweep, ReportsEachOverlappingPairOnce) {
    GrowArray<Vector2D> ranges;
    ranges.append(Vector2D(3, 4));
    ranges.append(Vector2D(0, 1));
    ranges.append(Vector2D(1, 2));
    ranges.append(Vector2D(0.5, 3.5));
    IntervalSweep sweep(ranges);
    std::vector<std::pair<int, int>> pairs;
    int a = -1, b = -1;
    while (sweep.nextPair(a, b)) pairs.emplace_back(a, b);
    // Sorted by minimum: 1 (0..1), 3 (0.5..3.5), 2 (1..2), 0 (3..4).
    std::vector<std::pair<int, int>> expected = {{1, 3}, {1, 2}, {3, 2}, {3, 0}};
    EXPECT_EQ(expected, pairs);

    // Ranges that only share an end point, here 1, still count as overlapping. (3, 4) meets
    // neither range, so exactly one pair comes out and then nextPair returns 0.
    GrowArray<Vector2D> spec;
    spec.append(Vector2D(0, 1));
    spec.append(Vector2D(1, 2));
    spec.append(Vector2D(3, 4));
    IntervalSweep touching(spec);
    ASSERT_EQ(1, touching.nextPair(a, b));
    EXPECT_EQ(0, a);
    EXPECT_EQ(1, b);
    EXPECT_EQ(0, touching.nextPair(a, b));
}

// Orders keys by a, then b, then c. The static_cast assumes that every item compared is a Key.
struct Key : Comparable {
    int a, b, c;
    Key(int a, int b, int c) : a(a), b(b), c(c) {}
    int compareTo(const Comparable& other) const override {
        const Key& o = static_cast<const Key&>(other);
        if (a != o.a) return a < o.a ? -1 : 1;
        if (b != o.b) return b < o.b ? -1 : 1;
        if (c != o.c) return c < o.c ? -1 : 1;
        return 0;
    }
};

TEST(SortedUniqueList, MergesEqualItems) {
    Key k0(1, 2, 3), k1(1, 2, 3), k2(0, 5, 5);
    GrowArray<Comparable*> items;
    items.append(&k0);
    items.append(&k1);
    items.append(&k2);
    SortedUniqueList list;
    // k0 and k1 compare equal, so they merge into one entry held by k0, the first of them, and k2
    // = (0, 5, 5) sorts before it. map gives, for each input position, the index of that item's
    // entry: inputs 0 and 1 map to 1, input 2 maps to 0.
    list.build(items);
    ASSERT_EQ(2, list.items().count);
    EXPECT_EQ(&k2, list.items()[0]);
    EXPECT_EQ(&k0, list.items()[1]);
    ASSERT_EQ(3, list.map().count);
    EXPECT_EQ(1, list.map()[0]);
    EXPECT_EQ(1, list.map()[1]);
    EXPECT_EQ(0, list.map()[2]);
}

TEST(SortIndicesBy, TiesKeepIndexOrder) {
    int keys[] = {2, 1, 2, 1, 0, 2};
    int order[] = {5, 4, 3, 2, 1, 0};
    // The comparator returns the difference of the keys. The input order is reversed, yet tied
    // indices come out ascending (1 before 3, and 0, 2, 5), so ties are ordered by index value and
    // not by where they started.
    sortIndicesBy(order, 6, [&keys](int a, int b) { return keys[a] - keys[b]; });
    int expected[] = {4, 1, 3, 0, 2, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], order[i]) << i;
}

TEST(PointGrid, BuildsAndQueries) {
    PointGrid never;
    GrowArray<int> found;
    // A grid built with no points refuses every query with -1.
    EXPECT_EQ(-1, never.query(0, 1, 0, 1, found));

    GrowArray<Vector2D> column;
    for (int i = 0; i < 4; ++i) column.append(Vector2D(2, i));
    // All x values equal 2, so the x scale is 0 and every point lands in a cell whose index modulo
    // the 3 columns is 0.
    PointGrid flat(column, 3, 2);
    EXPECT_EQ(0.0, flat.scaleX());
    for (const Vector2D& p : column) EXPECT_EQ(0, flat.cellOf(p) % 3);

    GrowArray<Vector2D> points;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) points.append(Vector2D(x, y));
    // Point index is y * 10 + x, so 44 is (4, 4) and 33 is (3, 3).
    PointGrid grid(points, 5, 5);
    ASSERT_EQ(0, grid.query(3.5, 4.5, 3.5, 4.5, found));
    // Every point inside the rectangle is among the candidates.
    for (int k : {44, 34, 43, 33}) {
        bool present = false;
        for (int f : found) present |= f == k;
        EXPECT_TRUE(present) << k;
    }
    // Candidates are gathered cell by cell: 33 lies outside the 3.5..4.5 square but is expected
    // among them. Still, the list stays below all 100 points.
    EXPECT_LT(found.count, 100);
}

TEST(LineSegment2, DistancesParametersAndCrossings) {
    LineSegment2 line(Vector2D(0, 0), Vector2D(1, 0));
    // The sign is positive on the left of the direction from start to end.
    EXPECT_DOUBLE_EQ(1.0, line.signedDistance(Vector2D(0, 1)));
    EXPECT_DOUBLE_EQ(-1.0, line.signedDistance(Vector2D(0, -1)));

    LineSegment2 point(Vector2D(2, 3), Vector2D(2, 3));
    EXPECT_EQ(1.0, point.a);
    EXPECT_EQ(0.0, point.b);
    EXPECT_EQ(-2.0, point.c);
    EXPECT_EQ(0.0, point.parameterOf(Vector2D(7, 7)));

    double t = -1;
    LineSegment2 meeting(Vector2D(1, 0), Vector2D(1, 1));
    // The second segment starts at (1, 0), the end of the first, so they meet at t = 1.
    EXPECT_EQ(1, line.intersectSegment(meeting, &t));
    EXPECT_DOUBLE_EQ(1.0, t);
    LineSegment2 collinear(Vector2D(0.5, 0), Vector2D(2, 0));
    // Overlapping collinear segments report no crossing.
    EXPECT_EQ(0, line.intersectSegment(collinear, &t));
    LineSegment2 missing(Vector2D(2, -1), Vector2D(2, 1));
    EXPECT_EQ(0, line.intersectSegment(missing, &t));
    Vector2D crossing;
    // The segments themselves miss, since x = 2 lies beyond the first one's end, but as infinite
    // lines they meet at (2, 0).
    EXPECT_EQ(1, line.intersectLine(missing, &crossing));
    EXPECT_DOUBLE_EQ(2.0, crossing.x);
    EXPECT_DOUBLE_EQ(0.0, crossing.y);

    Vector2D r = intersectRanges(Vector2D(0, 2), Vector2D(1, 3));
    EXPECT_EQ(1.0, r.x);
    EXPECT_EQ(2.0, r.y);
    r = intersectRanges(Vector2D(0, 1), Vector2D(2, 3));
    // Disjoint ranges give x > y as the empty result.
    EXPECT_GT(r.x, r.y);
}

TEST(Plane3D, NewellFitOfASquare) {
    GrowArray<Vector3D> square;
    square.append(Vector3D(0, 0, 5));
    square.append(Vector3D(1, 0, 5));
    square.append(Vector3D(1, 1, 5));
    square.append(Vector3D(0, 1, 5));
    Plane3D plane;
    // Newell's normal of this counter-clockwise square at z = 5 is +z. d = -5 puts the square on z
    // - 5 = 0.
    ASSERT_EQ(0, fitPolygonPlane(square, plane));
    EXPECT_DOUBLE_EQ(0.0, plane.a);
    EXPECT_DOUBLE_EQ(0.0, plane.b);
    EXPECT_DOUBLE_EQ(1.0, plane.c);
    EXPECT_DOUBLE_EQ(-5.0, plane.d);

    square.count = 2;
    EXPECT_EQ(-1, fitPolygonPlane(square, plane));
    // Fewer than three points fail, and the plane is left with c = 0 rather than the earlier fit.
    EXPECT_EQ(0.0, plane.c);
}

TEST(Plane3D, SegmentCrossing) {
    Plane3D plane;
    // The normal (0, 0, 2) is scaled to unit length, so distances are plain z values.
    ASSERT_EQ(0, plane.fromNormal(Vector3D(0, 0, 2), 0));
    Vector3F point;
    float t = -1;
    int side = -1, startOn = 0, endOn = 0;
    EXPECT_TRUE(plane.crossSegment(Vector3F(0, 0, 1), Vector3F(0, 0, -3), &point, &t, &side,
                                   &startOn, &endOn));
    // Distances are 1 and -3, so t = 1 / (1 + 3) = 0.25.
    EXPECT_FLOAT_EQ(0.25f, t);
    EXPECT_EQ(1, side);
    EXPECT_FALSE(plane.crossSegment(Vector3F(0, 0, 1), Vector3F(0, 0, 0), &point, &t, &side,
                                    &startOn, &endOn));
    // Ending exactly on the plane is not a crossing, but endOn is set.
    EXPECT_EQ(1, endOn);
    EXPECT_FALSE(plane.crossSegment(Vector3F(0, 0, 1), Vector3F(0, 0, 2), &point, &t, &side,
                                    &startOn, &endOn));
}

TEST(Plane3D, SegmentCrossingPoints) {
    // x + 2y + 2z - 6 = 0, normalised to distances a third of those values.
    Plane3D plane;
    ASSERT_EQ(0, plane.fromNormal(Vector3D(1, 2, 2), -6));
    struct Case {
        Vector3F p, q;
        bool crosses;
        float t;
        Vector3F point;
        int side, startOn, endOn;
    } cases[] = {
        {{0, 0, 0}, {6, 3, 0}, true, 0.5f, {3, 1.5f, 0}, 0, 0, 0},
        {{2, 2, 2}, {2, 2, -1}, true, 2.0f / 3, {2, 2, 0}, 1, 0, 0},
        {{6, 0, 0}, {0, 0, 0}, true, 0.0f, {6, 0, 0}, 1, 1, 0},
        {{6, 0, 0}, {0, 3, 0}, true, 0.0f, {6, 0, 0}, 1, 1, 1},
        {{0, 0, 0}, {1, 1, 0}, false, 2.0f, {9, 9, 9}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " to " << c.q);
        Vector3F point(9, 9, 9);
        float t = -1;
        int side = -1, startOn = 0, endOn = 0;
        EXPECT_EQ(c.crosses, plane.crossSegment(c.p, c.q, &point, &t, &side, &startOn, &endOn));
        EXPECT_NEAR(c.t, t, 1e-6);
        EXPECT_NEAR(c.point.x, point.x, 1e-5);
        EXPECT_NEAR(c.point.y, point.y, 1e-5);
        EXPECT_NEAR(c.point.z, point.z, 1e-5);
        EXPECT_EQ(c.side, side);
        EXPECT_EQ(c.startOn, startOn);
        EXPECT_EQ(c.endOn, endOn);
    }
}

TEST(Plane3D, NewellFitOverPackedVerticesByIndex) {
    // The square x + z = 4 (normal (1, 0, 1) / sqrt 2), given through
    // indices into a mesh that holds other points too.
    PackedObjDB mesh;
    const float points[][3] = {{9, 9, 9}, {4, 0, 0}, {0, 0, 4}, {0, 5, 4}, {4, 5, 0}};
    // Vertex 0 at (9, 9, 9) is off the plane; only indices 1 to 4 take part in the fit.
    for (const auto& p : points) mesh.appendVertex(p[0], p[1], p[2], 0, 0, 0, 0, 1);
    const int square[] = {1, 2, 3, 4};
    Plane3D plane;
    ASSERT_EQ(0, fitPolygonPlane(mesh, square, 4, plane));
    const double r = 1 / std::sqrt(2.0);
    EXPECT_NEAR(std::fabs(plane.a), r, 1e-9);
    // The fit may flip the normal's sign, but a and c always agree. (2, 7, 2) has x + z = 4, so it
    // lies on the plane.
    EXPECT_NEAR(plane.a, plane.c, 1e-9);
    EXPECT_NEAR(0.0, plane.b, 1e-9);
    EXPECT_NEAR(0.0, plane.signedDistance(Vector3D(2, 7, 2)), 1e-9);
    const int bad[] = {1, 2, 7};
    // Index 7 lies beyond the five vertices and is refused with -1, and so is a polygon of two
    // indices.
    EXPECT_EQ(-1, fitPolygonPlane(mesh, bad, 3, plane));
    EXPECT_EQ(-1, fitPolygonPlane(mesh, square, 2, plane));
}

TEST(SortUtils, IntShortKeysAndIntPairs) {
    struct Case {
        IntShortKey a, b;
        int expected;
    } cases[] = {
        {{1, 5}, {2, 0}, -1}, {{2, 0}, {1, 5}, 1}, {{3, -2}, {3, 4}, -1},
        {{3, 4}, {3, -2}, 1}, {{3, 4}, {3, 4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.a.key << "," << c.a.minor << " vs " << c.b.key << "," << c.b.minor);
        EXPECT_EQ(c.expected, compareIntShortKey(c.a, c.b));
    }
    const int record[3] = {7, 9, 11};
    // The first two ints must match in order. The third int is ignored, and a null record never
    // matches.
    EXPECT_TRUE(matchesIntPair(record, 7, 9));
    EXPECT_FALSE(matchesIntPair(record, 9, 7));
    EXPECT_FALSE(matchesIntPair(record, 7, 11));
    EXPECT_FALSE(matchesIntPair(nullptr, 7, 9));
}

TEST(ChainedHash, InsertLookupRemoveClear) {
    HashBuckets buckets(4);
    // The last argument is part of the match: the same key looked up with 2 instead of 3 is not
    // found.
    ASSERT_EQ(0, hashInsert(buckets, 7, 70, 3));
    ASSERT_EQ(0, hashInsert(buckets, 11, 110, 3));
    int value = 0;
    EXPECT_EQ(1, hashLookup(buckets, 7, &value, 3));
    EXPECT_EQ(70, value);
    EXPECT_EQ(0, hashLookup(buckets, 7, &value, 2));
    // The matcher compares stored keys with the wanted key by parity, so key 1 can match either 7
    // or 11.
    auto sameParity = [](int stored, int wanted, const void*) { return stored % 2 == wanted % 2; };
    EXPECT_EQ(1, hashLookup(buckets, 1, &value, 3, sameParity, nullptr));
    EXPECT_EQ(110, value);  // the newest node comes first
    EXPECT_EQ(1, hashRemove(buckets, 11, 3, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, hashLookup(buckets, 11, &value, 3));
    // One node is left after the removal, and clearing reports 1.
    EXPECT_EQ(1, hashClear(buckets));
}

TEST(SegmentIntersection, CrossingsParallelsAndCollinearSegments) {
    struct Case {
        const char* name;
        Vector2D p1, p2, q1, q2;
        bool crosses;
        Vector2D point;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {4, 4}, {0, 4}, {4, 0}, true, {2, 2}},
        {"touching at an end", {0, 0}, {2, 0}, {2, -1}, {2, 1}, true, {2, 0}},
        {"beyond the first segment", {0, 0}, {1, 1}, {0, 4}, {4, 0}, false, {}},
        {"beyond the second segment", {0, 0}, {4, 4}, {0, 4}, {1, 3}, false, {}},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, {}},
        {"collinear, second running +x", {0, 0}, {1, 0}, {5, 0}, {7, 0}, true, {5, 0}},
        {"collinear, second running -x", {0, 0}, {1, 0}, {7, 0}, {5, 0}, true, {5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2D out(-9, -9);
        EXPECT_EQ(c.crosses, segmentIntersection(c.p1, c.p2, c.q1, c.q2, out));
        // out is not checked when there is no crossing.
        if (!c.crosses) continue;
        EXPECT_NEAR(c.point.x, out.x, 1e-12);
        EXPECT_NEAR(c.point.y, out.y, 1e-12);
    }
}

}  // namespace
