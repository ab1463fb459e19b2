#include "geometry/poly_shape2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

GrowArray<Vector2D> points(std::initializer_list<Vector2D> list) {
    GrowArray<Vector2D> out;
    for (const Vector2D& p : list) out.append(p);
    return out;
}

std::vector<int> toVector(const GrowArray<int>& a) {
    return std::vector<int>(a.begin(), a.end());
}

// Twice the signed area of the polygon through the given vertices.
double twiceArea(const PolyShape2& shape, const std::vector<int>& piece) {
    double sum = 0.0;
    for (size_t i = 0; i < piece.size(); ++i) {
        const Vector2D& a = shape.vertices[piece[i]];
        const Vector2D& b = shape.vertices[piece[(i + 1) % piece.size()]];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

bool isConvexCounterClockwise(const PolyShape2& shape, const std::vector<int>& piece) {
    size_t n = piece.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2D& a = shape.vertices[piece[i]];
        const Vector2D& b = shape.vertices[piece[(i + 1) % n]];
        const Vector2D& c = shape.vertices[piece[(i + 2) % n]];
        if (cross2D(b - a, c - b) < 0.0) return false;
    }
    return true;
}

// Drains the set the way the mesh builders do: convex pieces first, then
// whatever loops the decomposition leaves.
std::vector<std::vector<int>> decompose(PolyShape2& shape, int maxVertices) {
    shape.buildEdgeGrid();
    std::vector<std::vector<int>> pieces;
    GrowArray<int> out;
    for (int guard = 0; guard < 1000; ++guard) {
        int r = shape.nextConvexPiece(out, maxVertices);
        if (r < 1 && shape.takeLoop(out, 4096) == 0) break;
        if (out.count > 0) pieces.push_back(toVector(out));
    }
    return pieces;
}

// Decomposes the set and checks that every piece is convex and counter-
// clockwise and that the pieces' areas add up to expected, within
// tolerance times it.
void expectConvexPiecesOfArea(PolyShape2& shape, double expected, double tolerance) {
    double area = 0.0;
    for (const std::vector<int>& piece : decompose(shape, 4096)) {
        SCOPED_TRACE(testing::PrintToString(piece));
        EXPECT_TRUE(isConvexCounterClockwise(shape, piece));
        area += twiceArea(shape, piece) / 2.0;
    }
    EXPECT_NEAR(expected, area, tolerance * expected);
}

TEST(PolyShape2, LoopContainsPointCountsHalfOpenCrossings) {
    PolyShape2 shape;
    shape.addLoop(points({{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    struct Case {
        Vector2D p;
        int inside;
    } cases[] = {
        {{1, 1}, 1},
        {{3, 1}, 0},
        {{-1, 1}, 0},
        // A point on a vertical edge counts that edge as a left crossing:
        // on the right edge both crossings are left ones (outside), on the
        // left edge one is left and one right (inside).
        {{2, 1}, 0},
        {{0, 1}, 1},
        // Level with the bottom corners: the vertical edges count (lower
        // ends), the bottom edge is horizontal.
        {{1, 0}, 1},
        // Level with the top corners: upper ends do not count.
        {{1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p);
        int v = shape.vertices.append(c.p);
        EXPECT_EQ(c.inside, shape.loopContainsPoint(0, v));
    }
}

TEST(PolyShape2, LoopContainsPointWalksLongOutlines) {
    // A circle of 30000 edges: a walk cut short would miss crossings.
    GrowArray<Vector2D> circle;
    const int n = 30000;
    for (int i = 0; i < n; ++i) {
        double a = 2.0 * M_PI * i / n;
        circle.append(Vector2D(std::cos(a), std::sin(a)));
    }
    PolyShape2 shape;
    shape.addLoop(circle);
    int centre = shape.vertices.append(Vector2D(0.0, 0.1));
    int outside = shape.vertices.append(Vector2D(1.5, 0.1));
    EXPECT_EQ(1, shape.loopContainsPoint(0, centre));
    EXPECT_EQ(0, shape.loopContainsPoint(0, outside));
}

TEST(PolyShape2, OrientsLoopsByNestingDepth) {
    PolyShape2 shape;
    // Outer clockwise, hole counter-clockwise, island clockwise: all wrong.
    shape.addLoop(points({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    shape.addLoop(points({{2, 2}, {8, 2}, {8, 8}, {2, 8}}));
    shape.addLoop(points({{4, 4}, {4, 6}, {6, 6}, {6, 4}}));
    GrowArray<int> firsts, depths;
    shape.classifyLoops(firsts, depths, false);
    EXPECT_EQ((std::vector<int>{0, 4, 8}), toVector(firsts));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), toVector(depths));
    EXPECT_EQ(1, shape.isClockwise(0));

    shape.orientLoopsByNesting();
    EXPECT_EQ(0, shape.isClockwise(0));
    EXPECT_EQ(1, shape.isClockwise(4));
    EXPECT_EQ(0, shape.isClockwise(8));
    // Orienting again changes nothing.
    shape.orientLoopsByNesting();
    EXPECT_EQ(0, shape.isClockwise(0));
    EXPECT_EQ(1, shape.isClockwise(4));
}

TEST(PolyShape2, ManyLoopsInOneOutlineNestLikeFewDo) {
    // A comb-shaped outline holding 40 square holes, every other one with an
    // island; one hole's corner touches the comb's bottom edge. Laid out wide
    // and tall, so both directions of the batched containment are used.
    for (bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall" : "wide");
        auto place = [tall](double x, double y) { return tall ? Vector2D(y, x) : Vector2D(x, y); };
        PolyShape2 shape;
        GrowArray<Vector2D> comb;
        comb.append(place(0, 0));
        for (int k = 0; k < 40; ++k) {
            comb.append(place(10 * k + 9, 0));
            comb.append(place(10 * k + 9, -3));
            comb.append(place(10 * k + 10, -3));
            comb.append(place(10 * k + 10, 0));
        }
        comb.append(place(400, 10));
        comb.append(place(0, 10));
        shape.addLoop(comb);
        std::vector<int> expected = {0};
        for (int k = 0; k < 40; ++k) {
            double x = 10 * k + 2, y = k == 7 ? 0 : 2;
            shape.addLoop(
                points({place(x, y), place(x + 6, y), place(x + 6, y + 6), place(x, y + 6)}));
            expected.push_back(1);
            if (k % 2 == 0) {
                shape.addLoop(points({place(x + 2, y + 2), place(x + 4, y + 2), place(x + 4, y + 4),
                                      place(x + 2, y + 4)}));
                expected.push_back(2);
            }
        }
        GrowArray<int> firsts, depths;
        shape.classifyLoops(firsts, depths, false);
        EXPECT_EQ(expected, toVector(depths));
        // The one-by-one test agrees for the touching hole (loop 12, after
        // seven holes and four islands): its first vertex lies on the comb's
        // edge.
        EXPECT_EQ(1, shape.loopContainsPoint(0, shape.prec[firsts[12]].vertexID));
    }
}

TEST(PolyShape2, IdenticalBoundsOnlyTheLaterContainsTheEarlier) {
    PolyShape2 shape;
    shape.addLoop(points({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    shape.addLoop(points({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    GrowArray<int> firsts, depths;
    shape.classifyLoops(firsts, depths, false);
    // Vertex (0, 0) of the first loop lies inside the second by the
    // half-open rule; the second is never tested against the first.
    EXPECT_EQ((std::vector<int>{1, 0}), toVector(depths));
}

TEST(PolyShape2, ReverseAndClockwise) {
    PolyShape2 shape;
    shape.addLoop(points({{0, 0}, {1, 0}, {1, 1}}));
    EXPECT_EQ(0, shape.isClockwise(0));
    shape.reverseLoop(1);
    EXPECT_EQ(1, shape.isClockwise(0));
    EXPECT_EQ(0, shape.prec[1].next);
    EXPECT_EQ(2, shape.prec[0].next);
    EXPECT_EQ(1, shape.isClockwise(-1));
    shape.prec[2].next = -1;  // open chain
    EXPECT_EQ(1, shape.isClockwise(0));
}

TEST(PolyShape2, WeldsCoincidentVerticesUnlessGuarded) {
    auto make = [] {
        PolyShape2 shape;
        shape.addLoop(points({{0, 0}, {1, 0}, {1.00001, 0}, {1, 1}}));
        return shape;
    };
    PolyShape2 guarded = make();
    guarded.weldVertices(0.001, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(i, guarded.prec[i].vertexID);

    PolyShape2 shape = make();
    shape.weldVertices(0.001, 0);
    LoopList2 loops(shape);
    ASSERT_EQ(1, loops.count);
    ASSERT_EQ(3, loops[0].count);
    EXPECT_EQ(1.0, loops[0][1].x);
    EXPECT_EQ(1.0, loops[0][2].y);
}

TEST(PolyShape2, RemovesCollinearPoints) {
    PolyShape2 shape;
    shape.addLoop(points({{0, 0}, {1, 0}, {2, 0}, {1, 1}}));
    shape.addLoop(points({{5, 5}, {6, 5}, {7, 5}}));
    shape.removeCollinear(0.001);
    LoopList2 loops(shape);
    ASSERT_EQ(1, loops.count);
    ASSERT_EQ(3, loops[0].count);
    EXPECT_EQ(0.0, loops[0][0].x);
    EXPECT_EQ(2.0, loops[0][1].x);
}

TEST(PolyShape2, TakeLoopDrainsInSteps) {
    PolyShape2 a, b;
    a.addLoop(points({{0, 0}, {1, 0}, {2, 1}, {1, 2}, {0, 1}}));
    b.addLoop(points({{0, 0}, {1, 0}, {1, 1}}));
    GrowArray<int> out;
    EXPECT_EQ(1, a.takeLoop(out, 2));
    EXPECT_EQ((std::vector<int>{0, 1}), toVector(out));
    // A drain of another set in between does not disturb this one.
    EXPECT_EQ(1, b.takeLoop(out, 4096));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), toVector(out));
    EXPECT_EQ(1, a.takeLoop(out, 2));
    EXPECT_EQ((std::vector<int>{2, 3}), toVector(out));
    EXPECT_EQ(1, a.takeLoop(out, 2));
    EXPECT_EQ((std::vector<int>{4}), toVector(out));
    EXPECT_EQ(0, a.takeLoop(out, 2));
    EXPECT_EQ(0, b.takeLoop(out, 2));

    PolyShape2 c;
    c.addLoop(points({{0, 0}, {1, 0}, {1, 1}}));
    EXPECT_EQ(1, c.takeLoopFrom(1, out, 10));
    EXPECT_EQ((std::vector<int>{1, 2, 0}), toVector(out));
}

TEST(PolyShape2, ConnectVerticesJoinsAndSplitsLoops) {
    PolyShape2 shape;
    shape.addLoop(points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    shape.addLoop(points({{4, 4}, {4, 6}, {6, 6}, {6, 4}}));
    shape.connectVertices(0, 4);
    LoopList2 loops(shape);
    ASSERT_EQ(1, loops.count);
    EXPECT_EQ(10, loops[0].count);

    PolyShape2 square;
    square.addLoop(points({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    square.connectVertices(0, 2);
    LoopList2 halves(square);
    ASSERT_EQ(2, halves.count);
    EXPECT_EQ(3, halves[0].count);
    EXPECT_EQ(3, halves[1].count);

    // No live entry links to entry 0 once entry 3 is deleted: nothing
    // happens.
    PolyShape2 open;
    open.addLoop(points({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    open.prec[3].vertexID = -1;
    open.connectVertices(2, 0);
    EXPECT_EQ(4, open.prec.count);
    EXPECT_EQ(3, open.prec[2].next);
}

TEST(PolyShape2, CompactKeepsSharedVerticesShared) {
    PolyShape2 shape;
    shape.addLoop(points({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    shape.attributes = points({{10, 0}, {11, 0}, {12, 0}, {13, 0}});
    shape.connectVertices(0, 2);  // entries 4 and 5 repeat vertices 0 and 2
    shape.prec[3] = PrecEntry();  // drop one entry
    shape.compact();
    ASSERT_EQ(5, shape.prec.count);
    ASSERT_EQ(5, shape.attributes.count);
    // Entries 0 and (old) 4 still share one vertex, as do 2 and (old) 5.
    EXPECT_EQ(shape.prec[0].vertexID, shape.prec[3].vertexID);
    EXPECT_EQ(shape.prec[2].vertexID, shape.prec[4].vertexID);
    EXPECT_EQ(12.0, shape.attributes[shape.prec[2].vertexID].x);
    // Old entry 2 linked to the dropped entry 3.
    EXPECT_EQ(-1, shape.prec[2].next);
}

TEST(PolyShape2, ConvexQuadIsOnePieceOrTwoTriangles) {
    PolyShape2 shape;
    shape.addLoop(points({{0, 0}, {2, 0}, {3, 2}, {0, 1}}));
    shape.buildEdgeGrid();
    GrowArray<int> out;
    EXPECT_EQ(1, shape.nextConvexPiece(out, 4096));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), toVector(out));
    EXPECT_EQ(0, shape.nextConvexPiece(out, 4096));

    PolyShape2 small;
    small.addLoop(points({{0, 0}, {2, 0}, {3, 2}, {0, 1}}));
    small.buildEdgeGrid();
    EXPECT_EQ(1, small.nextConvexPiece(out, 3));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), toVector(out));
    EXPECT_EQ(1, small.nextConvexPiece(out, 3));
    EXPECT_EQ((std::vector<int>{0, 2, 3}), toVector(out));
    EXPECT_EQ(0, small.nextConvexPiece(out, 3));
}

TEST(PolyShape2, ConvexPiecesOfASquareWithAHole) {
    PolyShape2 shape;
    shape.addLoop(points({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    shape.addLoop(points({{1, 1}, {1, 3}, {3, 3}, {3, 1}}));
    shape.orientLoopsByNesting();
    std::vector<std::vector<int>> pieces = decompose(shape, 4096);
    double area = 0.0;
    for (const std::vector<int>& piece : pieces) {
        SCOPED_TRACE(testing::PrintToString(piece));
        ASSERT_GE(piece.size(), 3u);
        EXPECT_TRUE(isConvexCounterClockwise(shape, piece));
        for (int v : piece) EXPECT_LT(v, 8);  // only source vertices
        area += twiceArea(shape, piece) / 2.0;
    }
    EXPECT_DOUBLE_EQ(12.0, area);
    // The pieces follow from the input alone, with no clock involved: the
    // same list on every run and every machine.
    std::vector<std::vector<int>> expected = {{0, 1, 4}, {0, 4, 5}, {2, 3, 5, 6}, {0, 5, 3},
                                              {2, 6, 7}, {7, 4, 1}, {2, 7, 1}};
    EXPECT_EQ(expected, pieces);
    PolyShape2 again;
    again.addLoop(points({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    again.addLoop(points({{1, 1}, {1, 3}, {3, 3}, {3, 1}}));
    again.orientLoopsByNesting();
    EXPECT_EQ(pieces, decompose(again, 4096));
}

TEST(PolyShape2, DegenerateFacesDecomposeWithLittleWork) {
    // Faces as a non-planar OBJ face projects them: a corner visited twice,
    // a bow tie, a pentagram, a spike. Each ends after a few pieces, with
    // bridging that stays small instead of repeating until a cap.
    const std::vector<std::vector<Vector2D>> faces = {
        {{0, 0}, {1, 0}, {1, 1.41421}, {1, 0}, {1, 5.65685}},
        {{0, 0}, {-2, 2}, {-2, 1}, {-2, 2}, {-2, -1}},
        {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {1, 3}},
        {{1, 0}, {-0.809, 0.588}, {0.309, -0.951}, {0.309, 0.951}, {-0.809, -0.588}},
        {{0, 0}, {4, 0}, {2, 3}, {2, 9}, {2, 3}},
    };
    for (const std::vector<Vector2D>& face : faces) {
        SCOPED_TRACE(testing::PrintToString(face));
        PolyShape2 shape;
        GrowArray<Vector2D> loop;
        for (const Vector2D& p : face) loop.append(p);
        shape.addLoop(loop);
        std::vector<std::vector<int>> pieces = decompose(shape, 4096);
        EXPECT_LE(pieces.size(), 8u);
        EXPECT_LT(shape.prec.count, 100);
    }
}

TEST(PolyShape2, ConvexPiecesOfAWavyRing) {
    // The bowl of a letter: 600 outer and 400 hole vertices on wavy edges.
    auto wavy = [](double radius, double wave, int waves, int n, bool clockwise) {
        GrowArray<Vector2D> loop;
        for (int i = 0; i < n; ++i) {
            double a = 2 * M_PI * i / n * (clockwise ? -1 : 1);
            double r = radius + wave * std::sin(waves * a);
            loop.append(Vector2D(r * std::cos(a), r * std::sin(a)));
        }
        return loop;
    };
    PolyShape2 shape;
    shape.addLoop(wavy(10, 0.6, 24, 600, false));
    shape.addLoop(wavy(5, 0.3, 16, 400, true));
    double expected = 0.0;
    for (int loop = 0; loop < 2; ++loop) {
        std::vector<int> all;
        for (int i = 0; i < (loop == 0 ? 600 : 400); ++i) all.push_back(loop * 600 + i);
        expected += twiceArea(shape, all) / 2.0;
    }
    shape.orientLoopsByNesting();
    expectConvexPiecesOfArea(shape, expected, 1e-9);
}

TEST(PolyShape2, PiecesStayConvexAtANotchAndAtAnyScale) {
    // From vertex 0 the chain 0, 1, 2, 3 turns left at every step, but 3 lies
    // right of the line from 0 through 2: closing the piece there would turn
    // the wrong way at 3. Scaled down, every edge is far shorter than any
    // fixed length threshold.
    const std::vector<Vector2D> notch = {{0, 0}, {2, 0}, {2, 1}, {1.9, 0.5}, {1.5, 3}, {0, 3}};
    for (double scale : {1.0, 1e-4}) {
        SCOPED_TRACE(scale);
        PolyShape2 shape;
        GrowArray<Vector2D> loop;
        for (const Vector2D& p : notch) loop.append(p * scale);
        shape.addLoop(loop);
        std::vector<int> all = {0, 1, 2, 3, 4, 5};
        expectConvexPiecesOfArea(shape, twiceArea(shape, all) / 2.0, 1e-12);
    }
}

TEST(PolyShape2, ConvexPiecesOfACombWithHolesAtAnyDensity) {
    // Ten teeth over a base with three holes: every gap between teeth and
    // every hole needs bridges. Each edge is split into equal parts, so the
    // coarse set is small and the fine one has over a thousand vertices; both
    // must drain into convex pieces that add up to the exact area.
    std::vector<std::vector<Vector2D>> loops(1);
    std::vector<Vector2D>& comb = loops[0];
    comb = {{0, -4}, {19, -4}};
    for (int tooth = 9; tooth >= 0; --tooth) {
        double x = 2.0 * tooth;
        comb.insert(comb.end(), {{x + 1, 5}, {x, 5}});
        if (tooth > 0) comb.insert(comb.end(), {{x, 1}, {x - 1, 1}});
    }
    loops.push_back({{2, -3}, {4, -3}, {4, -1}, {2, -1}});
    loops.push_back({{8, -3}, {12, -3}, {10, -1}});
    loops.push_back({{15, -2.5}, {16, -1.5}, {15, -0.5}, {14, -1.5}});
    for (int parts : {1, 24}) {
        SCOPED_TRACE(parts);
        PolyShape2 shape;
        double expected = 0.0;
        for (const std::vector<Vector2D>& corners : loops) {
            GrowArray<Vector2D> loop;
            std::vector<int> all;
            for (size_t i = 0; i < corners.size(); ++i) {
                const Vector2D &a = corners[i], &b = corners[(i + 1) % corners.size()];
                for (int k = 0; k < parts; ++k) {
                    all.push_back(shape.vertices.count + loop.count);
                    loop.append(a + (b - a) * (static_cast<double>(k) / parts));
                }
            }
            shape.addLoop(loop);
            double twice = twiceArea(shape, all);
            expected += (&corners == &loops[0] ? 1.0 : -1.0) * std::fabs(twice) / 2.0;
        }
        ASSERT_EQ(parts == 1 ? 51 : 51 * 24, shape.vertices.count);
        shape.orientLoopsByNesting();
        expectConvexPiecesOfArea(shape, expected, 1e-12);
    }
}

TEST(PolyShape2, ConvexPieceReportsABrokenLoop) {
    PolyShape2 shape;
    shape.addLoop(points({{0, 0}, {1, 0}, {1, 1}}));
    shape.buildEdgeGrid();
    shape.prec[1].vertexID = -1;
    GrowArray<int> out;
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, shape.nextConvexPiece(out, 4096));
    EXPECT_EQ("ASSERTION: prec list contains deleted entry.\n",
              testing::internal::GetCapturedStdout());
}

TEST(PolyShape2, NormalizeToBox) {
    PolyShape2 shape;
    shape.addLoop(points({{0, 0}, {10, 0}, {10, 4}, {0, 4}}));
    Vector3D centre = shape.normalizeToBox(0.5, true);
    EXPECT_EQ(5.0, centre.x);
    EXPECT_EQ(2.0, centre.y);
    EXPECT_DOUBLE_EQ(-0.5, shape.vertices[0].x);
    EXPECT_DOUBLE_EQ(-0.2, shape.vertices[0].y);
    EXPECT_DOUBLE_EQ(0.5, shape.vertices[2].x);
    EXPECT_DOUBLE_EQ(0.2, shape.vertices[2].y);

    PolyShape2 kept;
    kept.addLoop(points({{0, 0}, {10, 0}, {10, 4}, {0, 4}}));
    kept.normalizeToBox(0.5, false);
    EXPECT_DOUBLE_EQ(4.5, kept.vertices[0].x);
    EXPECT_DOUBLE_EQ(1.8, kept.vertices[0].y);
}

TEST(LoopVertexNormals, PointOutwardsOfACounterClockwiseLoop) {
    GrowArray<Vector2D> square = points({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    GrowArray<Vector2D> normals;
    loopVertexNormals(square, normals);
    ASSERT_EQ(4, normals.count);
    const double h = std::sqrt(0.5);
    Vector2D expected[] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(expected[i].x, normals[i].x, 1e-12);
        EXPECT_NEAR(expected[i].y, normals[i].y, 1e-12);
    }
}

TEST(PolyShape2, ExtractAndRebuildLoops) {
    PolyShape2 shape;
    shape.addLoop(points({{0, 0}, {1, 0}, {1, 1}}));
    shape.addLoop(points({{5, 5}, {6, 5}, {6, 6}, {5, 6}}));
    LoopList2 loops;
    EXPECT_EQ(0, shape.extractLoops(loops));
    PolyShape2 copy;
    copy.rebuildFromLoops(loops);
    EXPECT_EQ(7, copy.prec.count);
    EXPECT_EQ(3, copy.prec[6].next);

    shape.prec[2].vertexID = -1;  // a deleted entry inside the first loop
    EXPECT_EQ(-1, shape.extractLoops(loops));
}

}  // namespace

TEST(LoopList2, SimplifyLoopSpacingThinsPointsAndDropsShortLoops) {
    LoopList2 loops;
    auto loopOf = [](std::initializer_list<Vector2D> points) {
        GrowArray<Vector2D> loop;
        for (const Vector2D& p : points) loop.append(p);
        return loop;
    };
    // Close points go, measured from the last kept point, not from the last point seen.
    loops.append(loopOf({{0, 0}, {0.4, 0}, {0.8, 0}, {1.2, 0}, {2, 0}, {2, 2}, {0, 2}}));
    // Three points, of which only two are apart: dropped.
    loops.append(loopOf({{5, 5}, {5.1, 5}, {7, 5}}));
    loops.append(loopOf({{10, 10}, {12, 10}, {12, 12}}));
    loops.simplifyLoopSpacing(1.0, false);
    ASSERT_EQ(2, loops.count);
    std::vector<std::pair<double, double>> first;
    for (const Vector2D& p : loops[0]) first.push_back({p.x, p.y});
    std::vector<std::pair<double, double>> expected = {{0, 0}, {1.2, 0}, {2, 2}, {0, 2}};
    EXPECT_EQ(expected, first);
    EXPECT_EQ(3, loops[1].count);
    EXPECT_EQ(10, loops[1][0].x);
}
