#include "geometry/snapped_union.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/loop_fixtures.h"
#include "geometry/poly_shape2.h"

namespace {

using loop_fixtures::Loop;
using loop_fixtures::shapeOf;
using loop_fixtures::signedArea;

Loop rect(double x0, double y0, double x1, double y1, bool clockwise = false) {
    return loop_fixtures::square(x0, y0, x1, y1, clockwise);
}

Loop ring(Vector2D centre, double radius, int sides, double turn, bool clockwise) {
    Loop loop;
    for (int i = 0; i < sides; ++i) {
        double a = turn + 2.0 * 3.14159265358979 * (clockwise ? sides - i : i) / sides;
        loop.push_back(centre + radius * Vector2D(std::cos(a), std::sin(a)));
    }
    return loop;
}

// The area where the winding number of the loops is above 0, found apart
// from the code under test: the plane is cut into horizontal slabs at every
// vertex height and every height where two edges cross, and each slab is
// measured at mid-height by sorting the edges' crossings and summing their
// directions from the left.
double positiveWindingArea(const std::vector<Loop>& loops) {
    struct Edge {
        Vector2D a, b;
    };
    std::vector<Edge> edges;
    std::vector<double> heights;
    for (const Loop& loop : loops) {
        for (size_t i = 0; i < loop.size(); ++i) {
            edges.push_back({loop[i], loop[(i + 1) % loop.size()]});
            heights.push_back(loop[i].y);
        }
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = i + 1; j < edges.size(); ++j) {
            Vector2D p = edges[i].a, r = edges[i].b - p;
            Vector2D q = edges[j].a, s = edges[j].b - q;
            double d = r.x * s.y - r.y * s.x;
            if (d == 0.0) continue;
            double t = ((q.x - p.x) * s.y - (q.y - p.y) * s.x) / d;
            double u = ((q.x - p.x) * r.y - (q.y - p.y) * r.x) / d;
            if (t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0) heights.push_back(p.y + t * r.y);
        }
    }
    std::sort(heights.begin(), heights.end());
    double area = 0.0;
    std::vector<std::pair<double, int>> crossings;
    for (size_t k = 0; k + 1 < heights.size(); ++k) {
        double y0 = heights[k], y1 = heights[k + 1];
        if (!(y1 > y0)) continue;
        double y = (y0 + y1) / 2.0;
        crossings.clear();
        for (const Edge& e : edges) {
            if ((e.a.y > y) == (e.b.y > y)) continue;
            double x = e.a.x + (y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y);
            // Passing a downward edge from the left enters its loop.
            crossings.emplace_back(x, e.b.y < e.a.y ? 1 : -1);
        }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        double inside = 0.0;
        for (size_t c = 0; c + 1 < crossings.size(); ++c) {
            winding += crossings[c].second;
            if (winding > 0) inside += crossings[c + 1].first - crossings[c].first;
        }
        area += inside * (y1 - y0);
    }
    return area;
}

struct Resolved {
    std::vector<Loop> loops;
    bool closed = true;
    double area = 0.0;
};

Resolved resolve(const std::vector<Loop>& input) {
    PolyShape2 shape = shapeOf(input);
    shape.resolveOverlaps();
    Resolved out;
    LoopList2 list;
    out.closed = shape.extractLoops(list) == 0;
    for (const GrowArray<Vector2D>& loop : list) {
        out.loops.emplace_back(loop.begin(), loop.end());
        out.area += signedArea(out.loops.back());
    }
    return out;
}

// The loops' union straight from the arrangement, before the polygon set
// drops nearly collinear vertices.
Resolved snappedUnionOf(const std::vector<Loop>& input) {
    GrowArray<Vector2D> vertices, attributes;
    GrowArray<int> from, to;
    for (const Loop& loop : input) {
        int first = vertices.count;
        for (size_t i = 0; i < loop.size(); ++i) {
            vertices.append(loop[i]);
            from.append(first + static_cast<int>(i));
            to.append(first + static_cast<int>((i + 1) % loop.size()));
        }
    }
    SnappedUnionResult result;
    snappedUnion(vertices, attributes, from, to, result);
    Resolved out;
    for (const GrowArray<int>& indices : result.loops) {
        Loop loop;
        for (int v : indices) loop.push_back(result.vertices[v]);
        out.area += signedArea(loop);
        out.loops.push_back(loop);
    }
    return out;
}

// The result covers exactly the input's positive winding region, with every
// loop closed and oriented (its own winding never exceeds 1, so the signed
// areas add up to the covered area).
void expectExactUnion(const std::vector<Loop>& input, double tolerance) {
    double expected = positiveWindingArea(input);
    Resolved exact = snappedUnionOf(input);
    EXPECT_NEAR(expected, exact.area, tolerance);
    EXPECT_NEAR(exact.area, positiveWindingArea(exact.loops), tolerance);
    // The polygon set keeps every outline closed; dropping nearly collinear
    // vertices moves its area by no more than that tolerance allows.
    Resolved set = resolve(input);
    EXPECT_TRUE(set.closed);
    EXPECT_NEAR(set.area, positiveWindingArea(set.loops), tolerance);
}

TEST(SnappedUnion, ReportedFaultsResolveExactly) {
    struct Case {
        const char* name;
        std::vector<Loop> input;
        double area;
        size_t loops;
    };
    Loop nearHole = {{5, 8}, {5, std::nextafter(10.0, -INFINITY)}, {17.5, 10}, {17.5, 8}};
    const Case cases[] = {
        {"hole with an edge one step off the axis", {rect(0, 0, 20, 20), nearHole}, 375, 2},
        {"hole notched into the boundary",
         {rect(-15, 20, 5, 40), rect(-13, 20, 3, 30, true)},
         240,
         1},
        {"hexagonal ring",
         {ring({24, 11}, 10, 6, 0, false), ring({24, 11}, 5, 6, 0, true)},
         1.5 * std::sqrt(3.0) * 75.0,
         2},
        {"squares sharing part of an edge", {rect(0, 0, 4, 4), rect(4, 1, 6, 3)}, 20, 1},
        {"squares touching at a corner", {rect(0, 0, 1, 1), rect(1, 1, 2, 2)}, 2, 2},
        {"opposite loops on one square", {rect(0, 0, 3, 3), rect(0, 0, 3, 3, true)}, 0, 0},
        {"the same square twice", {rect(0, 0, 3, 3), rect(0, 0, 3, 3)}, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resolved r = resolve(c.input);
        EXPECT_TRUE(r.closed);
        EXPECT_NEAR(c.area, r.area, 1e-9);
        EXPECT_EQ(c.loops, r.loops.size());
    }
}

// A seeded source of doubles in [0, 1) that gives the same numbers on every
// machine.
class Draw {
public:
    explicit Draw(unsigned seed) : engine_(seed) {}
    double unit() { return static_cast<double>(engine_()) / 4294967296.0; }
    int below(int n) { return static_cast<int>(unit() * n); }

private:
    std::mt19937 engine_;
};

// Rectangles on a coarse grid share whole and partial edges, meet edges at
// vertices and form T-junctions; some vertices sit one rounding step off.
std::vector<Loop> gridRectangles(Draw& draw) {
    std::vector<Loop> loops;
    int count = 2 + draw.below(6);
    for (int k = 0; k < count; ++k) {
        double x0 = draw.below(8), y0 = draw.below(8);
        double x1 = x0 + 1 + draw.below(5), y1 = y0 + 1 + draw.below(5);
        Loop loop = rect(x0, y0, x1, y1, draw.below(4) == 0);
        for (Vector2D& p : loop) {
            if (draw.below(5) == 0) p.x = std::nextafter(p.x, draw.below(2) ? INFINITY : -INFINITY);
            if (draw.below(5) == 0) p.y = std::nextafter(p.y, draw.below(2) ? INFINITY : -INFINITY);
        }
        loops.push_back(loop);
    }
    return loops;
}

// Triangles whose corners lie on a small lattice: vertices on edges and
// collinear overlaps in both directions.
std::vector<Loop> latticeTriangles(Draw& draw) {
    std::vector<Loop> loops;
    int count = 2 + draw.below(5);
    for (int k = 0; k < count; ++k) {
        Loop loop;
        for (int i = 0; i < 3; ++i) loop.push_back(Vector2D(draw.below(5), draw.below(5)));
        if (std::fabs(signedArea(loop)) < 0.5) continue;
        loops.push_back(loop);
    }
    return loops;
}

// Glyph-like outlines (a ring with its hole, a bar, a slanted tail), scaled,
// turned and overlapping each other.
std::vector<Loop> turnedGlyphs(Draw& draw) {
    std::vector<Loop> loops;
    double angle = draw.unit() * 6.283185307179586;
    double scale = std::pow(10.0, draw.unit() * 4.0 - 2.0);
    double c = std::cos(angle), s = std::sin(angle);
    auto place = [&](Loop loop, Vector2D offset) {
        for (Vector2D& p : loop) {
            Vector2D q = p + offset;
            p = scale * Vector2D(c * q.x - s * q.y, s * q.x + c * q.y);
        }
        loops.push_back(loop);
    };
    int glyphs = 2 + draw.below(3);
    for (int g = 0; g < glyphs; ++g) {
        Vector2D at(1.3 * g, 0.2 * draw.below(3));
        place(ring({0, 0}, 1.0, 12 + draw.below(12), 0.05, false), at);
        place(ring({0, 0}, 0.6, 12, 0.05, true), at);
        place(rect(0.45, -1.3, 0.75, 1.3), at);
        place({{0.6, -0.2}, {1.9, -0.9}, {2.0, -0.7}, {0.7, 0.05}}, at);
    }
    return loops;
}

TEST(SnappedUnion, RandomSetsMatchAnIndependentWindingArea) {
    struct Family {
        const char* name;
        std::vector<Loop> (*make)(Draw&);
    };
    const Family families[] = {
        {"grid rectangles", gridRectangles},
        {"lattice triangles", latticeTriangles},
        {"turned glyphs", turnedGlyphs},
    };
    for (const Family& family : families) {
        Draw draw(7);
        for (int trial = 0; trial < 150; ++trial) {
            SCOPED_TRACE(std::string(family.name) + " #" + std::to_string(trial));
            std::vector<Loop> input = family.make(draw);
            double extent = 0.0;
            for (const Loop& loop : input) {
                for (const Vector2D& p : loop)
                    extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
            }
            expectExactUnion(input, 1e-7 * std::max(1.0, extent * extent));
        }
    }
}

TEST(SnappedUnion, LongEdgesAmongFineDetailMeetEveryCrossing) {
    // A frame thousands of times longer than the small squares that straddle
    // its bottom edge and sit inside it: its edges are paired with every
    // other edge rather than filed cell by cell, and still split at each
    // crossing.
    std::vector<Loop> input = {rect(0, 0, 10000, 10000)};
    for (int k = 0; k < 200; ++k) {
        double x = 40.0 * k + 3.0;
        input.push_back(rect(x, -0.5, x + 1, 0.5));
        input.push_back(rect(x, 5000, x + 1, 5001, k % 2 == 0));
    }
    expectExactUnion(input, 1e-6);
}

TEST(SnappedUnion, CrowdedPointsAreSweptInOrder) {
    // Inputs whose points crowd into a small part of the extent, or share
    // one x by the hundred, so that ordering them for the sweep must order
    // crowded runs again. Their coordinates are multiples of 1/16, which
    // the grid holds exactly.
    struct Case {
        const char* name;
        std::vector<Loop> input;
    };
    Case cases[] = {{"cluster on a long bar's edge", {rect(0, 0, 10000, 100)}},
                    {"stack of bars across a wide one", {rect(0, 45.0625, 1000, 45.1875)}},
                    {"overlapping diamonds drawn down a column", {rect(100, 90, 100.5, 90.5)}}};
    for (int k = 0; k < 150; ++k) {
        const double x = 5.0 + 0.125 * k;
        cases[0].input.push_back(rect(x, 99.5, x + 0.0625, 100.5, k % 3 == 0));
    }
    for (int k = 0; k < 300; ++k) {
        const double y = 0.3125 * k;
        cases[1].input.push_back(rect(10, y, 11, y + 0.25, k % 3 == 0));
    }
    // The diamonds' corners share three x; the square far to the right
    // widens the extent so that each of these x is ordered as a run of its
    // own, and the left and right corners, met from the top down, come to
    // it in falling order.
    for (int k = 0; k < 60; ++k) {
        const double y = 100 - 0.375 * k;
        Loop diamond = {{10, y}, {10.5, y - 0.25}, {11, y}, {10.5, y + 0.25}};
        if (k % 3 == 0) std::reverse(diamond.begin(), diamond.end());
        cases[2].input.push_back(diamond);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectExactUnion(c.input, 1e-6);
    }
}

TEST(SnappedUnion, PiecesMovedAcrossAnEdgeByRoundingAreSplitAgain) {
    // Two squares at x = -2^29 and 2^29 make the grid step 1, so that the
    // rest lies on it as given. The long edge from (100, 3) to (-100, 0)
    // crosses two edges of a thin loop near (0.3, 1.5) and (0.6, 1.5); those
    // crossings round to (0, 2) and (1, 2), which lifts the piece running
    // back to (-100, 0) across a small triangle whose tip (-40, 1) lay just
    // above the long edge (at y = 0.9) before. Only a later round finds that
    // crossing, which rounds onto the tip.
    const double far = 536870912.0;
    const std::vector<Loop> input = {
        rect(-far, 0, -far + 2, 2),      rect(far - 2, 0, far, 2),
        {{100, 3}, {-100, 0}, {0, -60}}, {{0, -10}, {1, 30}, {2, 30}},
        {{-40, 1}, {-39, 5}, {-41, 5}},
    };
    // The same loops with every rounded crossing in place: they meet only at
    // shared corners and along the thin loop's overlap with the first.
    const std::vector<Loop> rounded = {
        rect(-far, 0, -far + 2, 2),
        rect(far - 2, 0, far, 2),
        {{100, 3}, {1, 2}, {0, 2}, {-40, 1}, {-100, 0}, {0, -60}},
        {{0, -10}, {0, 2}, {1, 30}, {2, 30}, {1, 2}},
        {{-40, 1}, {-39, 5}, {-41, 5}},
    };
    Resolved exact = snappedUnionOf(input);
    EXPECT_NEAR(positiveWindingArea(rounded), exact.area, 1e-6);
    EXPECT_NEAR(exact.area, positiveWindingArea(exact.loops), 1e-6);
}

TEST(SnappedUnion, PiecesThatOneRoundLeavesCloseToOtherEdgesAreTestedAgain) {
    // As above, the grid step is 1 and the rest lies on the grid as given.
    const double far = 536870912.0;
    const Loop left = rect(-far, 0, -far + 16, 16), right = rect(far - 16, 0, far, 16);
    struct Case {
        const char* name;
        std::vector<Loop> input;
        // The same loops with every crossing rounded in place, where given.
        std::vector<Loop> rounded;
    };
    const Case cases[] = {
        // The long edge from (1000, 21) to (-1000, 0) crosses the square's
        // sides at (100, 11.55) and (0, 10.5), which round to (100, 12) and
        // (0, 10): the piece running on to (-1000, 0) drops below the tip
        // (-120, 9) of a small triangle that lay just below the edge (at
        // y = 9.24) before, and the next round bends it through the tip. The
        // crossings lie far apart along every edge.
        {"an end beside an edge that a rounded crossing moves",
         {left,
          right,
          {{-1000, 0}, {7, -300}, {1000, 21}},
          rect(0, -50, 100, 50),
          {{-120, 9}, {-121, 5}, {-119, 5}}},
         {left,
          right,
          {{-1000, 0}, {7, -300}, {1000, 21}, {100, 12}, {0, 10}, {-120, 9}},
          {{0, -50}, {100, -50}, {100, 12}, {100, 50}, {0, 50}, {0, 10}},
          {{-120, 9}, {-121, 5}, {-119, 5}}}},
        // Three long edges crossing at shallow angles near the origin, with
        // no end near another edge: their crossings lie close together along
        // each, and rounding them lifts pieces across each other.
        {"crossings close together at shallow angles",
         {left,
          right,
          {{-338, -146}, {338, 147}, {13, 414}},
          {{-857, -473}, {858, 473}, {-192, 388}},
          {{433, 216}, {-433, -216}, {66, 396}}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resolved exact = snappedUnionOf(c.input);
        EXPECT_NEAR(exact.area, positiveWindingArea(exact.loops), 1e-6);
        if (!c.rounded.empty()) {
            EXPECT_NEAR(positiveWindingArea(c.rounded), exact.area, 1e-6);
        }
    }
}

// Blocks of a few thousand edges, each overlapping many others along x, are
// paired through a grid of cells rather than by a sweep: edges reaching over
// several cells, pairs meeting in more than one cell and a block taller than
// wide (swept on its side) all come out exact.
TEST(SnappedUnion, DenseBlocksPairedThroughCellsMatchAnIndependentWindingArea) {
    struct Case {
        const char* name;
        int columns, rows;
        double angle;
    };
    const Case cases[] = {{"wide block", 9, 6, 0.0}, {"tall turned block", 6, 9, 0.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double cs = std::cos(c.angle), sn = std::sin(c.angle);
        std::vector<Loop> input;
        auto place = [&](Loop loop, Vector2D offset) {
            for (Vector2D& p : loop) {
                const Vector2D q = p + offset;
                p = Vector2D(cs * q.x - sn * q.y, sn * q.x + cs * q.y);
            }
            input.push_back(loop);
        };
        for (int row = 0; row < c.rows; ++row) {
            for (int column = 0; column < c.columns; ++column) {
                const Vector2D at(0.9 * column, 1.1 * row);
                place(ring({0, 0}, 1.0, 24, 0.05, false), at);
                place(ring({0, 0}, 0.6, 12, 0.05, true), at);
                place(rect(0.45, -1.3, 0.75, 1.3), at);
                place({{0.6, -0.2}, {1.9, -0.9}, {2.0, -0.7}, {0.7, 0.05}}, at);
            }
        }
        expectExactUnion(input, 1e-5);
    }
}

TEST(SnappedUnion, SparselyFilledCellsMatchAnIndependentWindingArea) {
    // Small squares scattered over a wide field, crossed by long thin bars
    // that run across it: the bars' edges overlap so much along x that the
    // set is paired through the grid, while the squares' short edges set
    // its cells so small that few of them hold any edge. Filings in so many
    // cells are sorted rather than counted, and some squares straddle the
    // bars' edges, so that crossings are found that way.
    Draw draw(11);
    std::vector<Loop> input;
    for (int k = 0; k < 15; ++k) {
        const double y = 60.0 * k + 20.0 + 10.0 * draw.unit();
        input.push_back(rect(0.0, y, 1000.0, y + 3.0 + draw.unit(), k % 3 == 2));
    }
    for (int k = 0; k < 540; ++k) {
        const double x = 5.0 + 990.0 * draw.unit();
        // Every third square on a bar's lower edge, the rest anywhere.
        const double y =
            k % 3 == 0 ? 60.0 * draw.below(15) + 19.5 + 11.0 * draw.unit() : 1000.0 * draw.unit();
        input.push_back(rect(x, y, x + 1.0, y + 1.0 + 0.5 * draw.unit(), k % 7 == 3));
    }
    // Rounding the crossings to the grid (steps of 2^-19) moves the area by
    // far less than this; a missed crossing would move it by a square's.
    expectExactUnion(input, 1e-2);
}

TEST(SnappedUnion, PiecesMovedAcrossAnEdgeAreSplitAgainWhenPairedThroughCells) {
    // The loops of PiecesMovedAcrossAnEdgeByRoundingAreSplitAgain, among
    // hundreds of large squares far from them that make the set one for the
    // grid of cells: the first round's pieces are tested in its cells, and
    // the one lifted across the triangle's tip must send them to a later
    // round.
    const double far = 536870912.0;
    const std::vector<Loop> near = {
        {{100, 3}, {-100, 0}, {0, -60}},
        {{0, -10}, {1, 30}, {2, 30}},
        {{-40, 1}, {-39, 5}, {-41, 5}},
    };
    const std::vector<Loop> rounded = {
        {{100, 3}, {1, 2}, {0, 2}, {-40, 1}, {-100, 0}, {0, -60}},
        {{0, -10}, {0, 2}, {1, 30}, {2, 30}, {1, 2}},
        {{-40, 1}, {-39, 5}, {-41, 5}},
    };
    std::vector<Loop> input = {rect(-far, 0, -far + 2, 2), rect(far - 2, 0, far, 2)};
    const double pitch = far / 16.0, side = 0.75 * pitch;
    for (int i = 1; i < 31; ++i) {
        for (int j = 1; j < 31; ++j) {
            if (i == 15 || i == 16 || j == 15 || j == 16) continue;
            const double x = -far + pitch * i, y = -far + pitch * j;
            input.push_back(rect(x, y, x + side, y + side));
        }
    }
    input.insert(input.end(), near.begin(), near.end());
    // Only the loops near the origin: the squares' area would swamp theirs.
    Resolved exact = snappedUnionOf(input);
    std::vector<Loop> nearOut;
    for (const Loop& loop : exact.loops) {
        if (std::all_of(loop.begin(), loop.end(), [](const Vector2D& p) {
                return std::fabs(p.x) < 1000 && std::fabs(p.y) < 1000;
            }))
            nearOut.push_back(loop);
    }
    double area = 0.0;
    for (const Loop& loop : nearOut) area += signedArea(loop);
    EXPECT_NEAR(positiveWindingArea(rounded), area, 1e-6);
    EXPECT_NEAR(area, positiveWindingArea(nearOut), 1e-6);
    EXPECT_EQ(784u + 2u, exact.loops.size() - nearOut.size());
}

TEST(SnappedUnion, CrossingsCarryInterpolatedAttributes) {
    // Two bars crossing: the four new corners lie halfway along the edges, so
    // their values are the means of the values at those edges' ends.
    GrowArray<Vector2D> vertices, attributes;
    GrowArray<int> from, to;
    auto add = [&](const Loop& loop, double value) {
        int first = vertices.count;
        for (size_t i = 0; i < loop.size(); ++i) {
            vertices.append(loop[i]);
            attributes.append(Vector2D(value + i, 0));
            from.append(first + static_cast<int>(i));
            to.append(first + static_cast<int>((i + 1) % loop.size()));
        }
    };
    add(rect(0, 1, 3, 2), 0);
    add(rect(1, 0, 2, 3), 10);
    SnappedUnionResult result;
    snappedUnion(vertices, attributes, from, to, result);
    ASSERT_EQ(1, result.loops.count);
    ASSERT_EQ(12, result.loops[0].count);
    ASSERT_EQ(result.vertices.count, result.attributes.count);
    for (int k = 0; k < result.vertices.count; ++k) {
        const Vector2D& p = result.vertices[k];
        SCOPED_TRACE(::testing::PrintToString(p));
        // (1, 1) lies on the first bar's bottom edge (values 0 to 1, a third
        // of the way) and on the second bar's left edge.
        if (p.x == 1 && p.y == 1) {
            EXPECT_NEAR(1.0 / 3.0, result.attributes[k].x, 1e-12);
        }
        if (p.x == 3 && p.y == 2) {
            EXPECT_EQ(2.0, result.attributes[k].x);
        }
    }
}

}  // namespace
