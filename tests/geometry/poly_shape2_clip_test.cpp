#include "geometry/poly_shape2_clip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/box.h"
#include "core/random_unit.h"
#include "geometry/loop_fixtures.h"
#include "geometry/poly_shape2.h"
#include "test_support/temp_folder.h"

namespace {

using loop_fixtures::Loop;
using loop_fixtures::shapeOf;
using loop_fixtures::signedArea;
using loop_fixtures::square;
using loop_fixtures::toArray;

std::vector<Loop> loopsOf(const PolyShape2& shape) {
    LoopList2 list;
    shape.extractLoops(list);
    std::vector<Loop> out;
    for (const GrowArray<Vector2D>& loop : list) out.emplace_back(loop.begin(), loop.end());
    return out;
}

// The loops' signed areas, ignoring loops of no area (zero-length remains
// of cuts), in ascending order.
std::vector<double> areasOf(const PolyShape2& shape) {
    std::vector<double> areas;
    for (const Loop& loop : loopsOf(shape)) {
        double a = signedArea(loop);
        if (std::fabs(a) > 1e-9) areas.push_back(a);
    }
    std::sort(areas.begin(), areas.end());
    return areas;
}

// The loop's points without repeats, starting from the smallest (x, y) and
// keeping the loop's order.
Loop canonical(const Loop& loop) {
    Loop distinct;
    for (const Vector2D& p : loop) {
        if (distinct.empty() || !nearlyEqual2D(distinct.back(), p)) distinct.push_back(p);
    }
    while (distinct.size() > 1 && nearlyEqual2D(distinct.front(), distinct.back())) {
        distinct.pop_back();
    }
    auto least = std::min_element(distinct.begin(), distinct.end(), [](auto& a, auto& b) {
        return a.x < b.x - 1e-9 || (std::fabs(a.x - b.x) <= 1e-9 && a.y < b.y);
    });
    std::rotate(distinct.begin(), least, distinct.end());
    return distinct;
}

void expectLoop(const Loop& expected, const Loop& actual, double tolerance = 1e-6) {
    Loop a = canonical(actual), e = canonical(expected);
    ASSERT_EQ(e.size(), a.size()) << ::testing::PrintToString(a);
    for (size_t i = 0; i < e.size(); ++i) {
        EXPECT_NEAR(e[i].x, a[i].x, tolerance) << i;
        EXPECT_NEAR(e[i].y, a[i].y, tolerance) << i;
    }
}

TEST(PolyShape2Clip, ResolveOverlapsKeepsTheUnionBoundary) {
    struct Case {
        const char* name;
        std::vector<Loop> input;
        std::vector<double> areas;
    };
    const Case cases[] = {
        {"two overlapping squares", {square(0, 0, 2, 2), square(1, 1, 3, 3)}, {7}},
        {"square with a hole", {square(0, 0, 4, 4), square(1, 1, 3, 3, true)}, {-4, 16}},
        {"square inside a square", {square(0, 0, 4, 4), square(1, 1, 3, 3)}, {16}},
        {"single square", {square(0, 0, 1, 1)}, {1}},
        {"single clockwise square", {square(0, 0, 1, 1, true)}, {}},
        {"separate squares", {square(0, 0, 1, 1), square(2, 0, 3, 1)}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolyShape2 shape = shapeOf(c.input);
        shape.resolveOverlaps();
        std::vector<double> areas = areasOf(shape);
        ASSERT_EQ(c.areas.size(), areas.size());
        for (size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(c.areas[i], areas[i], 1e-9);
    }

    PolyShape2 shape = shapeOf({square(0, 0, 2, 2), square(1, 1, 3, 3)});
    shape.resolveOverlaps();
    std::vector<Loop> loops = loopsOf(shape);
    ASSERT_EQ(1u, loops.size());
    expectLoop({{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}, {0, 2}}, loops[0]);

    PolyShape2 alone = shapeOf({square(0, 0, 1, 1)});
    alone.resolveOverlaps();
    loops = loopsOf(alone);
    ASSERT_EQ(1u, loops.size());
    expectLoop(square(0, 0, 1, 1), loops[0], 0);
}

// Even-odd containment of a point in a set of loops.
bool insideLoops(const std::vector<Loop>& loops, const Vector2D& p) {
    bool inside = false;
    for (const Loop& loop : loops) {
        for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
            const Vector2D& a = loop[i];
            const Vector2D& b = loop[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

Loop regularPolygon(Vector2D centre, double radius, int sides, double turn) {
    Loop loop;
    for (int i = 0; i < sides; ++i) {
        double a = turn + 2 * 3.14159265358979 * i / sides;
        loop.push_back(centre + radius * Vector2D(std::cos(a), std::sin(a)));
    }
    return loop;
}

TEST(PolyShape2Clip, ResolvedLoopsCoverExactlyTheUnion) {
    // Overlapping outlines with crossings at many angles, a hole in one of
    // them and an island inside the hole.
    std::vector<Loop> input = {
        regularPolygon({0, 0}, 3, 7, 0.1),
        regularPolygon({2.5, 0.5}, 2.2, 5, 0.3),
        regularPolygon({1, 2.5}, 1.7, 9, 0.0),
        square(-1, -4, 1.5, 3.5),
        square(5, -1, 8, 2),
        square(5.8, -0.2, 7.2, 1.2, true),
        square(6.2, 0.2, 6.8, 0.8),
    };
    PolyShape2 shape = shapeOf(input);
    shape.resolveOverlaps();
    std::vector<Loop> result = loopsOf(shape);
    ASSERT_FALSE(result.empty());

    // The union by winding numbers of the input: counter-clockwise loops add 1,
    // clockwise ones take 1 away.
    auto inUnion = [&input](const Vector2D& p) {
        int winding = 0;
        for (const Loop& loop : input) {
            if (insideLoops({loop}, p)) winding += signedArea(loop) > 0 ? 1 : -1;
        }
        return winding > 0;
    };
    int checked = 0;
    for (double y = -4.5; y <= 4.5; y += 0.0731) {
        for (double x = -3.5; x <= 8.5; x += 0.0693) {
            Vector2D p(x, y);
            ++checked;
            EXPECT_EQ(inUnion(p), insideLoops(result, p)) << p;
        }
    }
    EXPECT_GT(checked, 10000);
}

TEST(PolyShape2Clip, EdgeWindingIsTheWindingNumberOnTheRight) {
    // Two counter-clockwise squares, one inside the other: the region right
    // of the inner edges is inside the outer square only.
    PolyShape2 shape = shapeOf({square(0, 0, 4, 4), square(1, 1, 3, 2.5)});
    GrowArray<int> values;
    shape.edgeWinding(values);
    ASSERT_EQ(8, values.count);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(0, values[i]) << i;
    for (int i = 4; i < 8; ++i) EXPECT_EQ(1, values[i]) << i;
}

// The winding of every edge by testing every edge against every other one.
std::vector<int> windingByAllPairs(const PolyShape2& shape) {
    struct Record {
        double min, max, slope, intercept;
        int direction, entry;
    };
    std::vector<int> values(shape.prec.count, -999);
    auto live = [&shape](int e) {
        return e >= 0 && e < shape.prec.count && shape.prec[e].vertexID >= 0;
    };
    for (int sweep = 0; sweep < 2; ++sweep) {
        std::vector<Record> records;
        for (int i = 0; i < shape.prec.count; ++i) {
            if (!live(i) || !live(shape.prec[i].next)) continue;
            Vector2D s = shape.vertices[shape.prec[i].vertexID];
            Vector2D e = shape.vertices[shape.prec[shape.prec[i].next].vertexID];
            if (sweep == 1) s = {-s.y, s.x}, e = {-e.y, e.x};
            if (s.x == e.x) continue;
            double slope = (e.y - s.y) / (e.x - s.x);
            records.push_back({std::min(s.x, e.x), std::max(s.x, e.x), slope, s.y - s.x * slope,
                               e.x < s.x ? 1 : -1, i});
        }
        std::vector<int> resolved = values;
        for (const Record& r : records) {
            if (sweep == 0 ? std::fabs(r.slope) > 1 : values[r.entry] != -999) continue;
            double m = (r.min + r.max) / 2, f = r.slope * m + r.intercept;
            int above = 0, below = 0;
            for (const Record& o : records) {
                if (&o == &r || !(o.min <= m && m < o.max)) continue;
                double k = o.slope * m + o.intercept;
                if (std::fabs(k - f) < 0.001 && std::fabs(o.slope - r.slope) < 0.001 &&
                    std::fabs(o.intercept - r.intercept) < 0.001) {
                    continue;
                }
                (f < k ? above : below) += o.direction;
            }
            resolved[r.entry] = above == 0          ? std::min(r.direction, 0)
                                : below == 0        ? std::min(-r.direction, 0)
                                : r.direction == -1 ? -below
                                                    : above;
        }
        values = resolved;
    }
    return values;
}

TEST(PolyShape2Clip, EdgeWindingMatchesTestingAllPairs) {
    // A long row of overlapping rings, bars and tails, with and without the
    // crossings split; a short piece of that row; and a pile of shapes on top
    // of each other.
    std::vector<Loop> row;
    for (int g = 0; g < 60; ++g) {
        Vector2D c(1.6 * g, 0.07 * (g % 5));
        row.push_back(regularPolygon(c, 1.0, 24, 0.05));
        Loop hole = regularPolygon(c, 0.6, 24, 0.05);
        std::reverse(hole.begin(), hole.end());
        row.push_back(hole);
        row.push_back(square(c.x + 0.45, c.y - 1.3, c.x + 0.75, c.y + 1.3));
        row.push_back({c + Vector2D(0.6, -0.2), c + Vector2D(1.9, -0.9), c + Vector2D(2.0, -0.7),
                       c + Vector2D(0.7, 0.05)});
    }
    std::vector<Loop> pile;
    for (int i = 0; i < 40; ++i) {
        pile.push_back(regularPolygon({0.3 * (i % 7), 0.2 * (i % 5)}, 1 + 0.1 * i, 3 + i % 9, i));
    }
    pile.push_back(square(-5, 0, 5, 0.0));  // a loop of no height
    std::vector<Loop> few(row.begin(), row.begin() + 12);
    for (const std::vector<Loop>* input : {&few, &row, &pile}) {
        for (bool split : {false, true}) {
            SCOPED_TRACE(::testing::Message() << input->size() << " loops, split " << split);
            PolyShape2 shape = shapeOf(*input);
            if (split) shape.insertIntersections();
            GrowArray<int> values;
            shape.edgeWinding(values);
            EXPECT_EQ(windingByAllPairs(shape), std::vector<int>(values.begin(), values.end()));
        }
    }
}

TEST(PolyShape2Clip, NearVertexMovesBySmallSteps) {
    // The triangle's tip lies 0.0005 right of the square's right edge. It
    // moves while it is within 0.001 of that edge, by at most 0.001 in each
    // coordinate per move, so it ends beside the edge but not within 0.001.
    PolyShape2 shape = shapeOf({square(0, 0, 2, 2), {{2.0005, 1}, {4, 0}, {4, 2}}});
    shape.separateNearVertices(0.001);
    const Vector2D& tip = shape.vertices[4];
    EXPECT_GE(std::fabs(tip.x - 2.0), 0.001) << tip;
    EXPECT_LT(std::fabs(tip.x - 2.0), 0.002) << tip;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(square(0, 0, 2, 2)[i].x, shape.vertices[i].x);
        EXPECT_EQ(square(0, 0, 2, 2)[i].y, shape.vertices[i].y);
    }
}

// A profile whose loops touch within the jitter tolerance, so that its
// meshing depends on the jitter.
PolyShape2 touchingProfile() {
    std::vector<Loop> loops;
    for (int i = 0; i < 6; ++i) {
        double x = i * 1.9995;  // each square reaches 0.0005 into the next one
        loops.push_back(square(x, 0, x + 2, 2));
        loops.push_back({{x + 1, 1.0004}, {x + 3, 3}, {x + 1, 3}});
    }
    return shapeOf(loops);
}

std::string describe(const PolyShape2& shape) {
    std::string text;
    char line[128];
    for (const Vector2D& p : shape.vertices) {
        std::snprintf(line, sizeof line, "%a %a\n", p.x, p.y);
        text += line;
    }
    for (const PrecEntry& e : shape.prec) {
        std::snprintf(line, sizeof line, "%d %d\n", e.vertexID, e.next);
        text += line;
    }
    return text;
}

TEST(PolyShape2Clip, SameProfileResolvesIdenticallyInEveryRun) {
    // The fixture does exercise the jitter.
    PolyShape2 jittered = touchingProfile();
    jittered.separateNearVertices(0.001);
    EXPECT_NE(describe(touchingProfile()), describe(jittered));

    resetRandomUnit();
    PolyShape2 first = touchingProfile();
    first.resolveOverlaps();
    randomUnit(12345);  // other code drawing numbers between the runs
    randomUnit(0);
    PolyShape2 second = touchingProfile();
    second.resolveOverlaps();
    EXPECT_EQ(describe(first), describe(second));
    EXPECT_FALSE(areasOf(first).empty());
}

TEST(PolyShape2Clip, SameProfileResolvesIdenticallyInTwoProcesses) {
    PolyShape2 shape = touchingProfile();
    shape.resolveOverlaps();
    if (const char* out = std::getenv("QV_RESOLVE_OUTPUT")) {
        // The child run: write the result for the parent to compare.
        writeTestFile(out, describe(shape));
        return;
    }
    TempFolder folder;
    std::string output = folder / "child.txt";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string command =
        "QV_RESOLVE_OUTPUT='" + output + "' '" + self +
        "' --gtest_filter=PolyShape2Clip.SameProfileResolvesIdenticallyInTwoProcesses"
        " > /dev/null";
    ASSERT_EQ(0, std::system(command.c_str()));
    EXPECT_EQ(describe(shape), readTestFile(output));
}

TEST(PolyShape2Clip, CutAlongLineThroughTheMiddleGivesTwoLoops) {
    PolyShape2 shape = shapeOf({square(0, 0, 2, 2)});
    EXPECT_EQ(0, shape.cutAlongLine(LineSegment2({1, 0}, {1, 1})));
    std::vector<Loop> loops = loopsOf(shape);
    ASSERT_EQ(2u, loops.size());
    expectLoop(square(0, 0, 1, 2), loops[0]);
    expectLoop(square(1, 0, 2, 2), loops[1]);

    // A line that only touches a corner leaves zero-length pieces, and the
    // cut sites still pair up.
    PolyShape2 touched = shapeOf({square(0, 0, 2, 2)});
    EXPECT_EQ(0, touched.cutAlongLine(LineSegment2({2, 0}, {3, 1})));
    EXPECT_EQ(std::vector<double>{4}, areasOf(touched));
}

TEST(PolyShape2Clip, FailedCutLeavesTheSetAsItWas) {
    // An open chain crosses the line once: the sites cannot pair up.
    PolyShape2 shape;
    shape.addLoop(toArray({{0, 0}, {2, 0}, {2, 2}}));
    shape.prec[2].next = -1;
    std::string before = describe(shape);
    EXPECT_EQ(-1, shape.cutAlongLine(LineSegment2({1, 0}, {1, 1})));
    EXPECT_EQ(before, describe(shape));
}

TEST(PolyShape2Clip, SplitAtLineAddsVerticesOnly) {
    PolyShape2 shape = shapeOf({square(0, 0, 2, 2)});
    EXPECT_EQ(0, shape.splitAtLine(LineSegment2({1, 0}, {1, 1})));
    std::vector<Loop> loops = loopsOf(shape);
    ASSERT_EQ(1u, loops.size());
    expectLoop({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}}, loops[0]);
}

TEST(PolyShape2Clip, GridCutsRunOnlyInDirectionsWithATileSize) {
    struct Case {
        double width, height;
        std::vector<Box2D> pieces;  // the pieces' bounds, left to right, bottom to top
    };
    const Case cases[] = {
        {0, 1, {{0.5, 2.5, 0.5, 1}, {0.5, 2.5, 1, 2}, {0.5, 2.5, 2, 2.5}}},
        {1, 0, {{0.5, 1, 0.5, 2.5}, {1, 2, 0.5, 2.5}, {2, 2.5, 0.5, 2.5}}},
        {2, 2, {{0.5, 2, 0.5, 2}, {0.5, 2, 2, 2.5}, {2, 2.5, 0.5, 2}, {2, 2.5, 2, 2.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        PolyShape2 shape = shapeOf({square(0.5, 0.5, 2.5, 2.5)});
        EXPECT_EQ(0, shape.cutIntoGrid(c.width, c.height, 0, 0, false));
        std::vector<Box2D> pieces;
        for (const Loop& loop : loopsOf(shape)) {
            if (std::fabs(signedArea(loop)) < 1e-9) continue;
            Box2D box;
            for (const Vector2D& p : loop) {
                box.minX = std::min(box.minX, p.x);
                box.maxX = std::max(box.maxX, p.x);
                box.minY = std::min(box.minY, p.y);
                box.maxY = std::max(box.maxY, p.y);
            }
            pieces.push_back(box);
        }
        std::sort(pieces.begin(), pieces.end(), [](const Box2D& a, const Box2D& b) {
            return a.minX != b.minX ? a.minX < b.minX : a.minY < b.minY;
        });
        ASSERT_EQ(c.pieces.size(), pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_NEAR(c.pieces[i].minX, pieces[i].minX, 1e-12);
            EXPECT_NEAR(c.pieces[i].maxX, pieces[i].maxX, 1e-12);
            EXPECT_NEAR(c.pieces[i].minY, pieces[i].minY, 1e-12);
            EXPECT_NEAR(c.pieces[i].maxY, pieces[i].maxY, 1e-12);
        }
    }
}

TEST(PolyShape2Clip, TinyTilesAreWidened) {
    for (bool splitOnly : {true, false}) {
        SCOPED_TRACE(splitOnly);
        PolyShape2 shape = shapeOf({square(0, 0, 1, 1)});
        EXPECT_EQ(0, shape.cutIntoGrid(1e-12, 0, 0, 0, splitOnly));
        // At most kMaxGridLines + 2 lines, each crossing two edges (splits
        // closer than 0.001 of an edge piece's length to its ends are skipped).
        EXPECT_LE(shape.vertices.count, 4 + 2 * (PolyShape2::kMaxGridLines + 2));
        EXPECT_GT(shape.vertices.count, PolyShape2::kMaxGridLines);
        double total = 0.0;
        for (double a : areasOf(shape)) total += a;
        EXPECT_NEAR(1.0, total, 1e-9);
    }
}

TEST(PolyShape2Clip, SectorClipKeepsTheQuarterClosedThroughTheCentre) {
    struct Case {
        double start, end;
        Loop expected;
    };
    const Case cases[] = {
        {0, 90, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {90, 180, {{0, -1}, {1, -1}, {1, 0}, {0, 0}}},
        {180, 270, {{-1, -1}, {0, -1}, {0, 0}, {-1, 0}}},
        {270, 360, {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}}},
        {0, 180, {{0, -1}, {1, -1}, {1, 1}, {0, 1}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " to " << c.end);
        PolyShape2 shape = shapeOf({square(-1, -1, 1, 1)});
        EXPECT_EQ(0, shape.sectorClip(c.start, c.end));
        std::vector<Loop> loops = loopsOf(shape);
        ASSERT_EQ(1u, loops.size());
        expectLoop(c.expected, loops[0], 1e-6);
        EXPECT_GT(signedArea(loops[0]), 0.0);
    }
}

TEST(PolyShape2Clip, SectorClipEndsOnLinksThatNeverReturn) {
    // Entry 0 leads into the cycle 1 -> 2 -> 1, which never comes back to it.
    PolyShape2 shape;
    shape.addLoop(toArray({{-1, -1}, {1, -1}, {1, 1}}));
    shape.prec[2].next = 1;
    EXPECT_EQ(0, shape.sectorClip(0, 90));
}

TEST(PolyShape2Clip, PullBackSpikesFlattensSharpTipsOnly) {
    // A tip at (0, 10) drawn as a doubled vertex, its sides 10 degrees apart.
    double h = 10 * std::tan(5 * 3.14159265358979 / 180);
    PolyShape2 shape = shapeOf({{{-h, 0}, {h, 0}, {0, 10}, {0, 10}}});
    EXPECT_EQ(0, shape.pullBackSpikes(30, 0.1));
    std::vector<Loop> loops = loopsOf(shape);
    ASSERT_EQ(1u, loops.size());
    const Loop& loop = loops[0];
    ASSERT_EQ(6u, loop.size());
    double side = std::hypot(h, 10.0);
    Vector2D back(0.1 * h / side, 10 - 0.1 * 10 / side);  // along the incoming side
    Vector2D on(-0.1 * h / side, 10 - 0.1 * 10 / side);   // along the outgoing side
    const Loop expected = {{-h, 0}, {h, 0}, back, back, on, on};
    for (size_t i = 0; i < loop.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(expected[i].x, loop[i].x, 1e-12);
        EXPECT_NEAR(expected[i].y, loop[i].y, 1e-12);
    }

    // Sides 60 degrees apart: not a spike.
    double w = 10 * std::tan(30 * 3.14159265358979 / 180);
    Loop blunt = {{-w, 0}, {w, 0}, {0, 10}, {0, 10}};
    PolyShape2 kept = shapeOf({blunt});
    kept.pullBackSpikes(30, 0.1);
    loops = loopsOf(kept);
    ASSERT_EQ(1u, loops.size());
    ASSERT_EQ(4u, loops[0].size());
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(blunt[i].x, loops[0][i].x);
}

TEST(PolyShape2Clip, AngleHelpers) {
    EXPECT_NEAR(0.0, angleAboutCentre({0, 5}, {0, 0}), 1e-9);
    EXPECT_NEAR(90.0, angleAboutCentre({6, 1}, {1, 1}), 1e-5);
    EXPECT_NEAR(180.0, angleAboutCentre({0, -1}, {0, 0}), 1e-5);
    EXPECT_NEAR(270.0, angleAboutCentre({-1, 0}, {0, 0}), 1e-5);
    EXPECT_EQ(10.0, wrapDegrees(730.0));
    EXPECT_EQ(350.0, wrapDegrees(-10.0));
    EXPECT_EQ(0.0, wrapDegrees(1e300) < 360.0 ? 0.0 : 1.0);
    EXPECT_TRUE(angleInSector(45, 0, 90, 90));
    EXPECT_FALSE(angleInSector(135, 0, 90, 90));
    EXPECT_TRUE(angleInSector(359.9995, 0, 90, 90));
    EXPECT_TRUE(angleInSector(10, 350, 20, 30));
    EXPECT_FALSE(angleInSector(45, 90, 0, -90) == angleInSector(45, 90, 0, 270));
}

}  // namespace
