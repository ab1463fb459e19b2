/*
 * Tests offsetLoop, which moves a closed polygon's edges a signed distance and places each vertex
 * at the mitre of its two moved edges. A positive distance shrinks a clockwise loop and a negative
 * one grows it. Its repair modes collapse runs whose mitres cross. Also covers loopArcParameters
 * and clearPointOnSegment, and checks that LoopEdgeIndex gives exactly the same answers as the
 * plain firstEdgeWithin and clearPointOnSegment searches.
 */
#include "extrusion/objectx/outline_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>

#include "core/diagnostics.h"

namespace {

// Copies the listed points into a loop, keeping their order.
GrowArray<Vector2D> loopOf(std::initializer_list<Vector2D> points) {
    GrowArray<Vector2D> loop;
    for (const Vector2D& p : points) loop.append(p);
    return loop;
}

// A 10 x 10 square from (2, 3), clockwise: its inside lies on the right.
GrowArray<Vector2D> clockwiseSquare() {
    return loopOf({{2, 3}, {2, 13}, {12, 13}, {12, 3}});
}

// Checks the count first, so a wrong length stops the comparison before it indexes past the end.
// SCOPED_TRACE then names the failing point's index.
void expectPoints(std::initializer_list<Vector2D> expected, const GrowArray<Vector2D>& actual) {
    ASSERT_EQ(static_cast<int>(expected.size()), actual.count);
    int i = 0;
    for (const Vector2D& p : expected) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(p.x, actual[i].x, 1e-9);
        EXPECT_NEAR(p.y, actual[i].y, 1e-9);
        ++i;
    }
}

}  // namespace

TEST(OutlineOffset, SquareShrinksWithExactMitres) {
    GrowArray<Vector2D> out;
    offsetLoop(clockwiseSquare(), 1.5, OffsetOptions(), out);
    // At each right-angled corner the mitre lies 1.5 along both edge normals, so (2, 3) becomes
    // (3.5, 4.5).
    expectPoints({{3.5, 4.5}, {3.5, 11.5}, {10.5, 11.5}, {10.5, 4.5}}, out);
}

TEST(OutlineOffset, OffsetBeyondHalfTheSideCollapsesToTheCentre) {
    // An offset of 6 is more than half of the side of 10, so every mitre passes the centre (7, 8).
    // Both repair modes collapse all four vertices onto it.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        OffsetOptions options;
        options.repairMode = mode;
        GrowArray<Vector2D> out;
        offsetLoop(clockwiseSquare(), 6.0, options, out);
        expectPoints({{7, 8}, {7, 8}, {7, 8}, {7, 8}}, out);
    }
    // Without repair the mitres cross over.
    OffsetOptions none;
    none.repairMode = 0;
    GrowArray<Vector2D> out;
    offsetLoop(clockwiseSquare(), 6.0, none, out);
    // Unrepaired, the corner (2, 3) moves by (6, 6) to (8, 9), past the centre.
    EXPECT_NEAR(8.0, out[0].x, 1e-9);
}

TEST(OutlineOffset, NegativeOffsetGrowsWithoutRepair) {
    GrowArray<Vector2D> out;
    offsetLoop(clockwiseSquare(), -2.0, OffsetOptions(), out);
    // Growing a convex loop cannot make mitres cross, so the result is plain mitres: (2, 3) moves
    // by (-2, -2) to (0, 1).
    expectPoints({{0, 1}, {0, 15}, {14, 15}, {14, 1}}, out);
}

TEST(OutlineOffset, NeedleTipCollapsesToOneClearPoint) {
    // A clockwise outline with a needle 0.2 wide standing on its top edge:
    // offset inwards by 1, the tip's mitres would lie beyond the needle's
    // other wall; the run collapses to one point clear of the outline.
    GrowArray<Vector2D> loop =
        loopOf({{0, 0}, {0, 20}, {9.9, 20}, {9.9, 30}, {10.1, 30}, {10.1, 20}, {20, 20}, {20, 0}});
    clearDiagnostics();
    GrowArray<Vector2D> out;
    offsetLoop(loop, 1.0, OffsetOptions(), out);
    // The collapsed tip keeps its two vertices, so the loop still has 8 points. Both tip vertices
    // sit on the same point (10.9, 19).
    ASSERT_EQ(8, out.count);
    EXPECT_NEAR(10.9, out[3].x, 1e-9);
    EXPECT_NEAR(19.0, out[3].y, 1e-9);
    EXPECT_NEAR(out[3].x, out[4].x, 1e-12);
    EXPECT_NEAR(out[3].y, out[4].y, 1e-12);
    // With 0.998 just under the offset of 1, this checks that every output point keeps its full
    // distance from the input outline.
    for (int i = 0; i < out.count; ++i) EXPECT_EQ(-1, firstEdgeWithin(out[i], loop, 0.998)) << i;
    // The repair is expected to log no diagnostic.
    EXPECT_TRUE(diagnosticLines().empty());

    OffsetOptions none;
    none.repairMode = 0;
    offsetLoop(loop, 1.0, none, out);
    // Without repair, the tip vertex ends up within the offset of some edge of the needle.
    EXPECT_NE(-1, firstEdgeWithin(out[3], loop, 0.998));
}

TEST(OutlineOffset, ArcParametersAreLengthFractions) {
    GrowArray<double> u;
    // On an open loop the edge lengths are 3 and 1, out of 4 in total, giving 0, 0.75 and 1. The
    // return of 0 means success.
    ASSERT_EQ(0, loopArcParameters(loopOf({{0, 0}, {3, 0}, {3, 1}}), u, false));
    ASSERT_EQ(3, u.count);
    EXPECT_DOUBLE_EQ(0.0, u[0]);
    EXPECT_DOUBLE_EQ(0.75, u[1]);
    EXPECT_DOUBLE_EQ(1.0, u[2]);
    // Closed, the closing edge of 5 is added, so the total is 3 + 4 + 5 = 12: u[1] = 3/12 and u[2]
    // = 7/12.
    ASSERT_EQ(0, loopArcParameters(loopOf({{0, 0}, {3, 0}, {3, 4}}), u, true));
    EXPECT_DOUBLE_EQ(0.25, u[1]);
    EXPECT_DOUBLE_EQ(7.0 / 12.0, u[2]);
    // Two coincident points have zero total length, and the function returns -1 for them.
    EXPECT_EQ(-1, loopArcParameters(loopOf({{1, 1}, {1, 1}}), u, true));
}

TEST(OutlineOffset, ClearPointStopsShortOfTheOutline) {
    GrowArray<Vector2D> loop = clockwiseSquare();
    int edge = -7;
    // The walk from (7, 8) towards (7, 12.5) stops where it comes within 1.0 of the top edge at y
    // = 13, so near y = 12 and never past it. The edge argument records the edge that stopped it.
    Vector2D x = clearPointOnSegment(loop, Vector2D(7, 8), Vector2D(7, 12.5), 1.0, edge);
    EXPECT_NEAR(12.0, x.y, 0.01);
    EXPECT_LE(x.y, 12.0);
    EXPECT_EQ(2, edge);  // the top edge is edge 1
    edge = -7;
    // The segment ends at y = 9 and stays more than 1 from every edge, so edge keeps its sentinel
    // -7.
    clearPointOnSegment(loop, Vector2D(7, 8), Vector2D(7, 9), 1.0, edge);
    EXPECT_EQ(-7, edge);
}

TEST(OutlineOffset, EdgeIndexFindsTheFirstNearEdgeAsTheFullSearchDoes) {
    // A wavy ring of 200 points with a few repeated points (zero-length
    // edges), probed all over and around it at distances from tiny to
    // wider than the ring.
    GrowArray<Vector2D> loop;
    // The ring has radius 10 ± 2 with seven lobes. Every 50th point is appended twice, which makes
    // zero-length edges.
    for (int i = 0; i < 200; ++i) {
        double a = 2 * M_PI * i / 200;
        double r = 10 + 2 * std::sin(7 * a);
        loop.append(Vector2D(r * std::cos(a), r * std::sin(a)));
        if (i % 50 == 0) loop.append(loop[loop.count - 1]);
    }
    // A fixed seed keeps the probes the same on every run.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-14, 14);
    for (double d : {0.01, 0.3, 1.5, 40.0}) {
        SCOPED_TRACE(d);
        // An index is built for one distance, so a new one is made for each d.
        LoopEdgeIndex index(loop, d);
        for (int probe = 0; probe < 2000; ++probe) {
            Vector2D p(coordinate(random), coordinate(random));
            // Points on the outline itself too.
            if (probe % 4 == 0) p = loop[probe % loop.count];
            ASSERT_EQ(firstEdgeWithin(p, loop, d), index.firstEdgeWithin(p)) << p.x << " " << p.y;
        }
        // Both start at the same sentinel, so an untouched edge must also agree.
        int edgeA = -7, edgeB = -7;
        Vector2D a = clearPointOnSegment(loop, {0, 0}, {13, 1}, d, edgeA);
        Vector2D b = index.clearPointOnSegment({0, 0}, {13, 1}, edgeB);
        EXPECT_EQ(edgeA, edgeB);
        // The coordinates are compared exactly, not within a tolerance: the index must reproduce
        // the plain search bit for bit.
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
    }
    // A NaN probe is near no edge.
    EXPECT_EQ(-1, LoopEdgeIndex(loop, 1.0).firstEdgeWithin(Vector2D(NAN, 0)));
}
