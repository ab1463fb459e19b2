#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "geometry/composite_curve2.h"
#include "geometry/input_profile2.h"

namespace {

Curve2 linear(std::initializer_list<Vector2D> points) {
    Curve2 run;
    for (const Vector2D& p : points) run.appendAnchor(p);
    run.updateLength();
    return run;
}

Curve2 bezier(std::initializer_list<CurvePoint> points) {
    Curve2 run;
    run.setKind(kCurveBezier);
    for (const CurvePoint& p : points) run.appendPoint(p);
    run.updateLength();
    return run;
}

CurvePoint A(double x, double y) {
    return curvePointAt({x, y}, kAnchor);
}
CurvePoint H(double x, double y) {
    return curvePointAt({x, y}, kHandleFixed);
}

Curve2 cubic(Vector2D a, Vector2D h1, Vector2D h2, Vector2D b) {
    return bezier({A(a.x, a.y), H(h1.x, h1.y), H(h2.x, h2.y), A(b.x, b.y)});
}

CompositeCurve2 shapeOf(std::initializer_list<Curve2> runs) {
    CompositeCurve2 shape;
    for (const Curve2& run : runs) shape.runs.append(run);
    shape.updateClosure();
    return shape;
}

void expectAt(const Vector2D& expected, const CurvePoint* p) {
    ASSERT_NE(nullptr, p);
    EXPECT_NEAR(expected.x, p->x, 1e-9);
    EXPECT_NEAR(expected.y, p->y, 1e-9);
}

// The positions and types of a run's points.
struct Pt {
    double x, y;
    int type;
};
void expectRun(int kind, std::vector<Pt> expected, const Curve2& run) {
    EXPECT_EQ(kind, run.kind());
    ASSERT_EQ(int(expected.size()), run.pointCount());
    for (int i = 0; i < run.pointCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(expected[i].x, run.point(i)->x, 1e-9);
        EXPECT_NEAR(expected[i].y, run.point(i)->y, 1e-9);
        EXPECT_EQ(expected[i].type, run.point(i)->pType);
    }
}

constexpr int kA = kAnchor, kHF = kHandleFixed, kHB = kHandleBroken;

// Every address in the lists is a point of the profile.
void expectAllLive(const InputProfile2& profile, const GrowArray<CurvePoint*>& list) {
    for (const CurvePoint* p : list) EXPECT_TRUE(profile.locate(p).found());
}

TEST(ShapeEditing, PenToolBuildsCubicRunsClickByClick) {
    CompositeCurve2 shape;
    EXPECT_TRUE(shape.addPoint({0, 0}, false, true));
    ASSERT_EQ(1, shape.runs.count);
    expectRun(kCurveBezier, {{0, 0, kA}, {0, 0, kHF}}, shape.runs[0]);

    shape.addPoint({4, 0}, false, true);
    ASSERT_EQ(1, shape.runs.count);
    expectRun(kCurveBezier, {{0, 0, kA}, {0, 0, kHF}, {4, 0, kHF}, {4, 0, kA}}, shape.runs[0]);

    shape.addPoint({4, 3}, false, true);
    ASSERT_EQ(2, shape.runs.count);
    expectRun(kCurveBezier, {{4, 0, kA}, {4, 0, kHF}, {4, 3, kHF}, {4, 3, kA}}, shape.runs[1]);
    EXPECT_GT(shape.runs[1].length(), 0.0);

    // Without curves each click starts a Linear run from the last end, and a
    // Linear run grows.
    shape.addPoint({0, 3}, false, false);
    shape.addPoint({0, 1}, false, false);
    ASSERT_EQ(3, shape.runs.count);
    expectRun(kCurveLinear, {{4, 3, kA}, {0, 3, kA}, {0, 1, kA}}, shape.runs[2]);
    EXPECT_FALSE(shape.isClosed());
}

TEST(ShapeEditing, ClickOnTheStartHandleClosesTheOutline) {
    // [handle, anchor] at the start, a cubic, and [anchor, handle] at the end.
    CompositeCurve2 shape =
        shapeOf({bezier({H(-1, 0), A(0, 0)}), cubic({0, 0}, {1, 1}, {3, 1}, {4, 0}),
                 bezier({A(4, 0), H(4, -1)})});
    ASSERT_FALSE(shape.isClosed());
    shape.addPoint({0, 0}, false, true);
    ASSERT_EQ(2, shape.runs.count);
    expectRun(kCurveBezier, {{4, 0, kA}, {4, -1, kHF}, {-1, 0, kHF}, {0, 0, kA}}, shape.runs[1]);
    EXPECT_TRUE(shape.isClosed());

    // A cubic at the end: the first run becomes the cubic from the end back
    // to the start; closing sharp puts the start's handles on it.
    CompositeCurve2 sharp =
        shapeOf({bezier({H(-1, 0), A(0, 0)}), cubic({0, 0}, {1, 1}, {3, 1}, {4, 0}),
                 cubic({4, 0}, {5, -1}, {1, -2}, {0, -2})});
    sharp.addPoint({0, 0}, true, true);
    ASSERT_EQ(3, sharp.runs.count);
    expectRun(kCurveBezier, {{0, -2, kA}, {1, -2, kHF}, {0, 0, kHF}, {0, 0, kA}}, sharp.runs[0]);
    expectAt({0, 0}, sharp.runs[1].point(1));
    EXPECT_TRUE(sharp.isClosed());

    // A shape of the handle run alone has nothing to close.
    CompositeCurve2 single;
    single.addPoint({2, 2}, false, true);
    single.addPoint({2, 2}, false, true);
    ASSERT_EQ(1, single.runs.count);
    EXPECT_EQ(4, single.runs[0].pointCount());
}

TEST(ShapeEditing, FindPointTakesTheFirstInOrderThenTheNearest) {
    InputProfile2 profile;
    profile.shapes.append(shapeOf({linear({{0, 0}, {10, 0}})}));
    profile.shapes.append(shapeOf({bezier({A(1, 0.5), H(1.2, 0.5), H(5, 5), A(6, 6)})}));
    int shape = -9;
    // Both (0, 0) and (1, 0.5) lie in the box; the first in shape order wins.
    expectAt({0, 0}, profile.findPoint({0.9, 0.4}, 1.0, false, false, false, nullptr, &shape));
    EXPECT_EQ(0, shape);

    profile.shapes[1].selected = 1;
    expectAt({1, 0.5}, profile.findPoint({0.9, 0.4}, 1.0, true, false, false, nullptr, &shape));
    EXPECT_EQ(1, shape);
    // Handles are skipped when anchors are asked for.
    expectAt({1, 0.5}, profile.findPoint({1.2, 0.5}, 0.05, false, true, true, nullptr, &shape));

    EXPECT_EQ(nullptr, profile.findPoint({20, 20}, 1.0, false, false, false, nullptr, &shape));
    EXPECT_EQ(-1, shape);
    CurvePoint* nearest = profile.findPoint({20, 20}, 1.0, false, false, true, nullptr, &shape);
    expectAt({6, 6}, nearest);
    EXPECT_EQ(1, shape);
    expectAt({5, 5}, profile.findPoint({20, 20}, 1.0, false, false, true, nearest, &shape));
    expectAt({10, 0}, profile.findPoint({20, 20}, 1.0, false, true, true, nearest, &shape));
}

TEST(ShapeEditing, InsertPointNearSplitsTheRunUnderTheClick) {
    CompositeCurve2 shape = shapeOf({linear({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}})});
    ASSERT_TRUE(shape.isClosed());
    CurvePoint* point = nullptr;
    EXPECT_TRUE(shape.insertPointNear({4.05, 2}, 0, 0.2, true, true, &point, false));
    ASSERT_EQ(2, shape.runs.count);
    expectAt({4, 2}, point);
    EXPECT_EQ(shape.runs[1].point(0), point);
    EXPECT_TRUE(shape.isClosed());

    CurvePoint* left = nullptr;
    EXPECT_TRUE(shape.insertPointNear({2, 4}, 0, 0.2, true, false, &left, false));
    EXPECT_EQ(3, shape.runs.count);
    expectAt({2, 4}, left);
    EXPECT_EQ(shape.runs[1].lastPoint(), left);

    EXPECT_FALSE(shape.insertPointNear({2, 2}, 0, 0.2, true, true, &point, false));
    EXPECT_EQ(3, shape.runs.count);
}

TEST(ShapeEditing, RunToBezierMakesOneCubicPerSegment) {
    CompositeCurve2 shape = shapeOf({linear({{0, 0}, {2, 0}, {2, 1}})});
    shape.runs[0].point(1)->cornerType = kCornerRound;
    CurvePoint* anchor = shape.runToBezier(0, shape.runs[0].point(1));
    ASSERT_EQ(2, shape.runs.count);
    expectRun(kCurveBezier, {{0, 0, kA}, {0, 0, kHF}, {2, 0, kHF}, {2, 0, kA}}, shape.runs[0]);
    expectRun(kCurveBezier, {{2, 0, kA}, {2, 0, kHF}, {2, 1, kHF}, {2, 1, kA}}, shape.runs[1]);
    EXPECT_EQ(shape.runs[0].point(3), anchor);
    EXPECT_EQ(kCornerRound, anchor->cornerType);
    EXPECT_EQ(0.0, shape.runs[1].point(0)->tightness);  // a segment's start
    EXPECT_EQ(kDefaultTightness, shape.runs[0].point(3)->tightness);

    EXPECT_EQ(nullptr, shape.runToBezier(0, nullptr));  // not Linear
    EXPECT_EQ(nullptr, shape.runToBezier(5, nullptr));
    CompositeCurve2 dot = shapeOf({linear({{3, 3}})});
    dot.runToBezier(0, nullptr);
    ASSERT_EQ(1, dot.runs.count);
    expectRun(kCurveBezier, {{3, 3, kA}, {3, 3, kHF}}, dot.runs[0]);
}

TEST(ShapeEditing, GiveAnchorHandles) {
    // A vertex of a polyline: the run becomes cubics and the anchor's
    // in-handle takes the asked type.
    InputProfile2 profile;
    profile.shapes.append(shapeOf({linear({{0, 0}, {2, 0}, {2, 2}})}));
    CurvePoint* anchor = profile.giveAnchorHandles(profile.shapes[0].runs[0].point(1), true, false);
    const GrowArray<Curve2>& runs = profile.shapes[0].runs;
    ASSERT_EQ(2, runs.count);
    ASSERT_EQ(runs[0].point(3), anchor);
    expectAt({2, 0}, anchor);
    EXPECT_EQ(kHB, runs[0].point(2)->pType);
    expectAt({2, 0}, runs[0].point(2));

    // The start of an open outline gets a handle run in front.
    CurvePoint* start = profile.giveAnchorHandles(runs[0].point(0), false, false);
    ASSERT_EQ(3, runs.count);
    expectRun(kCurveBezier, {{0, 0, kHF}, {0, 0, kA}}, runs[0]);
    EXPECT_EQ(runs[1].point(0), start);

    // An anchor that a cubic joins: that cubic's in-handle takes the type and
    // moves onto the anchor unless positions are kept.
    InputProfile2 joined;
    joined.shapes.append(
        shapeOf({cubic({0, 0}, {1, 1}, {2, 1}, {3, 0}), cubic({3, 0}, {4, -1}, {5, -1}, {6, 0})}));
    GrowArray<Curve2>& jr = joined.shapes[0].runs;
    jr[0].point(2)->tightness = 0.0;
    EXPECT_EQ(jr[1].point(0), joined.giveAnchorHandles(jr[1].point(0), true, true));
    EXPECT_EQ(kHB, jr[0].point(2)->pType);
    EXPECT_EQ(kDefaultTightness, jr[0].point(2)->tightness);
    expectAt({2, 1}, jr[0].point(2));
    joined.giveAnchorHandles(jr[1].point(0), false, false);
    expectAt({3, 0}, jr[0].point(2));
    EXPECT_EQ(kHF, jr[0].point(2)->pType);

    // An anchor that a polyline joins: its last segment becomes a cubic.
    InputProfile2 mixed;
    mixed.shapes.append(
        shapeOf({linear({{0, 0}, {1, 0}, {2, 0}}), cubic({2, 0}, {3, 1}, {4, 1}, {5, 0})}));
    CurvePoint* mid = mixed.giveAnchorHandles(mixed.shapes[0].runs[1].point(0), false, false);
    GrowArray<Curve2>& mr = mixed.shapes[0].runs;
    ASSERT_EQ(3, mr.count);
    expectRun(kCurveLinear, {{0, 0, kA}, {1, 0, kA}}, mr[0]);
    expectRun(kCurveBezier, {{1, 0, kA}, {1, 0, kHB}, {2, 0, kHF}, {2, 0, kA}}, mr[1]);
    EXPECT_EQ(mr[2].point(0), mid);
    EXPECT_FALSE(mixed.shapes[0].isClosed());

    // A handle, or an address that is no point of the profile, gets nothing.
    EXPECT_EQ(nullptr, mixed.giveAnchorHandles(mr[2].point(1), false, false));
    CurvePoint elsewhere;
    EXPECT_EQ(nullptr, mixed.giveAnchorHandles(&elsewhere, false, false));
}

TEST(ShapeEditing, ConvertAnchorGivesThePenItsPairOfHandles) {
    // The last anchor of an open polyline: the polyline becomes cubics, the
    // in-handle on the anchor takes the type, and a handle run carries the
    // out-handle.
    InputProfile2 open;
    open.shapes.append(shapeOf({linear({{0, 0}, {2, 0}, {2, 2}})}));
    CurvePoint* end = open.convertAnchor(open.shapes[0].runs[0].point(2), true, false);
    GrowArray<Curve2>& runs = open.shapes[0].runs;
    ASSERT_EQ(3, runs.count);
    expectRun(kCurveBezier, {{0, 0, kA}, {0, 0, kHF}, {2, 0, kHF}, {2, 0, kA}}, runs[0]);
    expectRun(kCurveBezier, {{2, 0, kA}, {2, 0, kHF}, {2, 2, kHB}, {2, 2, kA}}, runs[1]);
    expectRun(kCurveBezier, {{2, 2, kA}, {2, 2, kHB}}, runs[2]);
    EXPECT_EQ(runs[1].point(3), end);
    EXPECT_FALSE(open.shapes[0].isClosed());

    // An anchor between two cubics: both its handles take the type; the
    // out-handle keeps its place when asked, the in-handle moves onto it.
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        InputProfile2 joined;
        joined.shapes.append(shapeOf(
            {cubic({0, 0}, {1, 1}, {2, 1}, {3, 0}), cubic({3, 0}, {4, -1}, {5, -1}, {6, 0})}));
        GrowArray<Curve2>& jr = joined.shapes[0].runs;
        EXPECT_EQ(jr[0].point(3), joined.convertAnchor(jr[0].point(3), false, keep));
        ASSERT_EQ(2, jr.count);
        expectAt({3, 0}, jr[0].point(2));
        expectAt(keep ? Vector2D(4, -1) : Vector2D(3, 0), jr[1].point(1));
        EXPECT_EQ(kHF, jr[0].point(2)->pType);
        EXPECT_EQ(kHF, jr[1].point(1)->pType);
    }

    // A handle gets nothing.
    EXPECT_EQ(nullptr, open.convertAnchor(runs[2].point(1), false, false));
}

TEST(ShapeEditing, DeletePointsInPolylines) {
    struct Case {
        const char* name;
        bool reconnect;
        std::vector<std::vector<Pt>> runs;
    };
    const Case cases[] = {
        {"break", false, {{{0, 0, kA}, {1, 0, kA}}, {{3, 0, kA}, {4, 0, kA}}}},
        {"reconnect", true, {{{0, 0, kA}, {1, 0, kA}, {3, 0, kA}, {4, 0, kA}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompositeCurve2 shape = shapeOf({linear({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}})});
        Vector2D at(2, 0);
        EXPECT_TRUE(shape.deletePoints(&at, c.reconnect, false));
        ASSERT_EQ(int(c.runs.size()), shape.runs.count);
        for (int k = 0; k < shape.runs.count; ++k)
            expectRun(kCurveLinear, c.runs[k], shape.runs[k]);
        EXPECT_FALSE(shape.deletePoints(&at, c.reconnect, false));
    }

    // Selection and its inverse; runs left empty go.
    CompositeCurve2 shape = shapeOf({linear({{0, 0}, {1, 0}}), linear({{1, 0}, {2, 5}})});
    shape.runs[1].point(1)->selected = 1;
    EXPECT_TRUE(shape.deletePoints(nullptr, true, true));
    ASSERT_EQ(1, shape.runs.count);
    expectRun(kCurveLinear, {{2, 5, kA}}, shape.runs[0]);
}

TEST(ShapeEditing, DeletePointsInCurvesReconnects) {
    // The anchor between two cubics goes; its neighbours' halves make one cubic.
    CompositeCurve2 shape =
        shapeOf({cubic({0, 0}, {1, 1}, {2, 1}, {3, 0}), cubic({3, 0}, {4, -1}, {5, -1}, {6, 0})});
    Vector2D at(3, 0);
    EXPECT_TRUE(shape.deletePoints(&at, true, false));
    ASSERT_EQ(1, shape.runs.count);
    expectRun(kCurveBezier, {{0, 0, kA}, {1, 1, kHF}, {5, -1, kHF}, {6, 0, kA}}, shape.runs[0]);

    // Without reconnect the halves stay apart; a selected handle alone is
    // not deleted.
    CompositeCurve2 apart =
        shapeOf({cubic({0, 0}, {1, 1}, {2, 1}, {3, 0}), cubic({3, 0}, {4, -1}, {5, -1}, {6, 0})});
    apart.runs[0].point(1)->selected = 1;
    EXPECT_FALSE(apart.deletePoints(nullptr, false, false));
    EXPECT_TRUE(apart.deletePoints(&at, false, false));
    ASSERT_EQ(2, apart.runs.count);
    expectRun(kCurveBezier, {{0, 0, kA}, {1, 1, kHF}}, apart.runs[0]);
    expectRun(kCurveBezier, {{5, -1, kHF}, {6, 0, kA}}, apart.runs[1]);

    // A polyline between two cubics goes: a cubic bridges the gap, leaving
    // and entering along the curves' own directions.
    CompositeCurve2 bridged =
        shapeOf({cubic({0, 0}, {1, 1}, {2, 1}, {3, 0}), linear({{3, 0}, {4, 0}}),
                 cubic({4, 0}, {5, 1}, {6, 1}, {7, 0})});
    bridged.runs[1].point(0)->selected = 1;
    bridged.runs[1].point(1)->selected = 1;
    EXPECT_TRUE(bridged.deletePoints(nullptr, true, false));
    ASSERT_EQ(3, bridged.runs.count);
    expectRun(kCurveBezier, {{3, 0, kA}, {4, -1, kHF}, {3, -1, kHF}, {4, 0, kA}}, bridged.runs[1]);

    // A cubic followed by a polyline that lost its start: the polyline starts
    // again where the cubic ends.
    CompositeCurve2 mixed =
        shapeOf({cubic({0, 0}, {1, 1}, {2, 1}, {3, 0}), linear({{3, 0}, {4, 0}, {5, 0}})});
    mixed.runs[1].point(0)->selected = 1;
    EXPECT_TRUE(mixed.deletePoints(nullptr, true, false));
    expectRun(kCurveLinear, {{3, 0, kA}, {4, 0, kA}, {5, 0, kA}}, mixed.runs[1]);
}

TEST(ShapeEditing, JoinWithItselfClosesTheShape) {
    auto open = [] {
        return shapeOf(
            {cubic({0, 0}, {1, 2}, {3, 2}, {4, 0}), cubic({4, 0}, {4, -2}, {1, -2}, {0.0005, 0})});
    };
    CompositeCurve2 smooth = open();
    ASSERT_FALSE(smooth.isClosed());
    bool appended = true;
    EXPECT_TRUE(smooth.joinWith(smooth, {0, 0}, false, &appended));
    EXPECT_FALSE(appended);
    EXPECT_TRUE(smooth.isClosed());
    // The in-handle turns onto the line of the out-handle, keeping its length.
    const Curve2& last = smooth.runs[1];
    expectAt({0, 0}, last.point(3));
    double length = std::hypot(1 - 0.0005, 2.0);
    expectAt({-length / std::sqrt(5.0), -2 * length / std::sqrt(5.0)}, last.point(2));
    EXPECT_EQ(kHF, last.point(2)->pType);
    EXPECT_EQ(kHF, smooth.runs[0].point(1)->pType);

    CompositeCurve2 sharp = open();
    EXPECT_TRUE(sharp.joinWith(sharp, {0, 0}, true, &appended));
    EXPECT_TRUE(sharp.isClosed());
    expectAt({1, -2}, sharp.runs[1].point(2));
    EXPECT_EQ(kHB, sharp.runs[1].point(2)->pType);
    EXPECT_EQ(kHB, sharp.runs[0].point(1)->pType);
    EXPECT_EQ(0.0, sharp.runs[0].point(0)->tightness);

    // A closed shape does not join again.
    EXPECT_FALSE(sharp.joinWith(sharp, {0, 0}, true, &appended));
}

TEST(ShapeEditing, JoinWithAnotherShapeAppendsItsRuns) {
    CompositeCurve2 shape = shapeOf({cubic({0, 0}, {1, 1}, {2, 1}, {3, 0})});
    // Grabbed at its end, the other shape turns round; its Linear run
    // becomes a cubic since the kinds differ.
    CompositeCurve2 other = shapeOf({linear({{6, 0}, {3.001, 0}})});
    bool appended = false;
    EXPECT_TRUE(shape.joinWith(other, {3.001, 0}, true, &appended));
    EXPECT_TRUE(appended);
    ASSERT_EQ(2, shape.runs.count);
    expectRun(kCurveBezier, {{3.001, 0, kA}, {3.001, 0, kHF}, {6, 0, kHF}, {6, 0, kA}},
              shape.runs[1]);
    expectAt({3.001, 0}, shape.runs[0].point(3));
    expectAt({2, 1}, shape.runs[0].point(2));  // sharp: the in-handle stays

    CompositeCurve2 closedShape = shapeOf({linear({{0, 0}, {1, 0}, {1, 1}, {0, 0}})});
    EXPECT_FALSE(shape.joinWith(closedShape, {0, 0}, true, &appended));
    EXPECT_FALSE(appended);
}

TEST(ShapeEditing, JoinOpenEnds) {
    // Ends closer than 1: the shapes merge without an extra run.
    InputProfile2 near;
    near.shapes.append(shapeOf({linear({{0, 0}, {2, 0}})}));
    near.shapes.append(shapeOf({linear({{2.5, 0}, {4, 1}})}));
    EXPECT_TRUE(
        near.joinOpenEnds(near.shapes[0].runs[0].point(1), near.shapes[1].runs[0].point(0)));
    ASSERT_EQ(1, near.shapes.count);
    ASSERT_EQ(2, near.shapes[0].runs.count);
    expectAt({2.5, 0}, near.shapes[0].runs[0].point(1));

    // a at its shape's start and b at its shape's end: both shapes turn, and
    // Linear ends farther apart than 1 are joined by extending the polyline.
    InputProfile2 far;
    far.shapes.append(shapeOf({linear({{0, 0}, {2, 0}})}));
    far.shapes.append(shapeOf({linear({{10, 0}, {5, 0}})}));
    EXPECT_TRUE(far.joinOpenEnds(far.shapes[0].runs[0].point(0), far.shapes[1].runs[0].point(1)));
    ASSERT_EQ(1, far.shapes.count);
    ASSERT_EQ(2, far.shapes[0].runs.count);
    expectRun(kCurveLinear, {{2, 0, kA}, {0, 0, kA}, {5, 0, kA}}, far.shapes[0].runs[0]);
    expectRun(kCurveLinear, {{5, 0, kA}, {10, 0, kA}}, far.shapes[0].runs[1]);

    // A curve at either end: a connecting cubic continues both ends' handles,
    // all its points selected.
    InputProfile2 curved;
    curved.shapes.append(shapeOf({cubic({0, 0}, {1, 1}, {2, 1}, {3, 0})}));
    curved.shapes.append(shapeOf({linear({{6, 0}, {8, 0}})}));
    EXPECT_TRUE(
        curved.joinOpenEnds(curved.shapes[0].runs[0].point(3), curved.shapes[1].runs[0].point(0)));
    GrowArray<Curve2>& runs = curved.shapes[0].runs;
    ASSERT_EQ(3, runs.count);
    expectRun(kCurveBezier, {{3, 0, kA}, {4, -1, kHF}, {6, 0, kA}, {6, 0, kA}}, runs[1]);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(runs[1].point(i)->selected);

    // The two ends of one shape close it.
    InputProfile2 ring;
    ring.shapes.append(shapeOf({linear({{0, 0}, {4, 0}, {4, 4}, {0, 0.5}})}));
    EXPECT_TRUE(
        ring.joinOpenEnds(ring.shapes[0].runs[0].point(3), ring.shapes[0].runs[0].point(0)));
    EXPECT_TRUE(ring.shapes[0].isClosed());

    // Not open ends: an inner point, a closed shape's point, one end twice.
    EXPECT_FALSE(
        ring.joinOpenEnds(ring.shapes[0].runs[0].point(1), ring.shapes[0].runs[0].point(0)));
    InputProfile2 two;
    two.shapes.append(shapeOf({linear({{0, 0}, {2, 0}, {2, 2}})}));
    EXPECT_FALSE(two.joinOpenEnds(two.shapes[0].runs[0].point(1), two.shapes[0].runs[0].point(0)));
    EXPECT_FALSE(two.joinOpenEnds(two.shapes[0].runs[0].point(0), two.shapes[0].runs[0].point(0)));
    EXPECT_EQ(3, two.shapes[0].runs[0].pointCount());
}

TEST(ShapeEditing, ReplaceSection) {
    auto profileOf = [](CompositeCurve2 shape) {
        InputProfile2 profile;
        shape.selected = 1;
        profile.shapes.append(shape);
        return profile;
    };
    CompositeCurve2 replacement = shapeOf({cubic({9, 9}, {1, 2}, {3, 2}, {9, 9})});

    // An inner section of a polyline: the polyline is cut at both anchors.
    InputProfile2 profile = profileOf(shapeOf({linear({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}})}));
    CurvePoint a = A(1, 0), b = A(3, 0);
    profile.shapes[0].runs[0].point(2)->selected = 1;
    CompositeCurve2* edited = profile.replaceSection(replacement, &a, &b);
    ASSERT_EQ(&profile.shapes[0], edited);
    ASSERT_EQ(3, edited->runs.count);
    expectRun(kCurveLinear, {{0, 0, kA}, {1, 0, kA}}, edited->runs[0]);
    expectRun(kCurveBezier, {{1, 0, kA}, {1, 2, kHB}, {3, 2, kHB}, {3, 0, kA}}, edited->runs[1]);
    expectRun(kCurveLinear, {{3, 0, kA}, {4, 0, kA}}, edited->runs[2]);
    EXPECT_FALSE(edited->runs[0].point(1)->selected);

    // From the very start to the very end: the reversed replacement closes it.
    InputProfile2 whole = profileOf(shapeOf({linear({{0, 0}, {2, 0}, {4, 0}})}));
    CurvePoint s = A(0, 0), e = A(4, 0);
    edited = whole.replaceSection(replacement, &s, &e);
    ASSERT_NE(nullptr, edited);
    ASSERT_EQ(2, edited->runs.count);
    expectRun(kCurveBezier, {{4, 0, kA}, {3, 2, kHB}, {1, 2, kHB}, {0, 0, kA}}, edited->runs[0]);
    EXPECT_TRUE(edited->isClosed());

    // Without a selected shape, or with anchors not on it, nothing happens.
    InputProfile2 none;
    none.shapes.append(shapeOf({linear({{0, 0}, {4, 0}})}));
    EXPECT_EQ(nullptr, none.replaceSection(replacement, &s, &e));
    CurvePoint off = A(7, 7);
    EXPECT_EQ(nullptr, whole.replaceSection(replacement, &off, &e));
}

TEST(ShapeEditing, ProfileQueriesAndSelection) {
    InputProfile2 profile;
    profile.shapes.append(
        shapeOf({cubic({0, 0}, {1, 1}, {2, 1}, {3, 0}), cubic({3, 0}, {4, -1}, {5, -1}, {6, 0})}));
    CompositeCurve2 star;
    star.shapeType = kShapeStar;
    star.selected = 1;
    profile.shapes.append(star);
    GrowArray<Curve2>& runs = profile.shapes[0].runs;

    EXPECT_EQ(runs[0].point(2), profile.findInHandle(runs[0].point(3), nullptr));
    EXPECT_EQ(runs[1].point(1), profile.findOutHandle(runs[1].point(0), nullptr));
    EXPECT_EQ(nullptr, profile.findOutHandle(nullptr, runs[1].point(0)));
    EXPECT_EQ(runs[1].point(0), profile.joinedPoint(runs[0].point(3)));
    expectAt({0, 0}, profile.previousAnchor({3, 0}));
    expectAt({6, 0}, profile.nextAnchor({3, 0}));
    EXPECT_EQ(&profile.shapes[1], profile.firstSelectedShape());
    bool parametric = false;
    EXPECT_TRUE(profile.shapeSelection(1, &parametric));
    EXPECT_TRUE(parametric);
    EXPECT_FALSE(profile.shapeSelection(0, &parametric));
    EXPECT_FALSE(parametric);
    EXPECT_FALSE(profile.shapeSelection(7, &parametric));

    profile.selectOpenEnds();
    EXPECT_TRUE(runs[1].point(3)->selected);
    EXPECT_TRUE(profile.shapes[0].selected);
    EXPECT_FALSE(runs[0].point(0)->selected);

    EXPECT_FALSE(profile.detectPointModifications());
    runs[1].point(0)->cornerType = kCornerBevel;
    runs[1].point(0)->cornerRadius = 0.5;
    profile.shapes[0].modifiedRuns.append(Curve2());
    EXPECT_TRUE(profile.detectPointModifications());
    EXPECT_TRUE(profile.shapes[0].pointModification);
    EXPECT_EQ(0, profile.shapes[0].modifiedRuns.count);
}

TEST(ShapeEditing, CollectDragPointsTakesAnchorsWithTheirJoinsAndHandles) {
    CompositeCurve2 shape =
        shapeOf({cubic({0, 0}, {1, 1}, {2, 1}, {3, 0}), cubic({3, 0}, {4, -1}, {5, -1}, {6, 0})});
    shape.runs[1].point(0)->selected = 1;
    shape.runs[1].point(1)->selected = 1;  // a handle: not collected by itself
    GrowArray<CurvePoint*> anchors, moving;
    EXPECT_TRUE(shape.collectDragPoints(anchors, moving));
    ASSERT_EQ(2, anchors.count);
    EXPECT_EQ(shape.runs[1].point(0), anchors[0]);
    EXPECT_EQ(shape.runs[0].point(3), anchors[1]);
    ASSERT_EQ(4, moving.count);
    EXPECT_EQ(shape.runs[0].point(2), moving[2]);
    EXPECT_EQ(shape.runs[1].point(1), moving[3]);

    // Every point of a selected parametric shape; none of an unselected one.
    CompositeCurve2 square;
    square.shapeType = kShapeRect;
    square.shapeWidth = square.shapeHeight = 2;
    square.generateShape();
    anchors.count = moving.count = 0;
    EXPECT_FALSE(square.collectDragPoints(anchors, moving));
    square.selected = 1;
    EXPECT_TRUE(square.collectDragPoints(anchors, moving));
    EXPECT_EQ(5, anchors.count);
}

TEST(ShapeEditing, StructuralEditsLeaveNoStaleReferences) {
    InputProfile2 profile;
    profile.shapes.append(shapeOf({linear({{0, 0}, {1, 0}, {2, 0}, {3, 0}})}));
    profile.shapes.append(shapeOf({cubic({5, 0}, {6, 1}, {7, 1}, {8, 0})}));
    for (CompositeCurve2& shape : profile.shapes) {
        for (Curve2& run : shape.runs) run.point(0)->selected = 1;
    }
    // Lists of addresses are derived from the selected flags, which travel
    // with the points: after every edit they are collected again, and every
    // address an edit hands back is a live point of the profile.
    auto rebuilt = [&profile] {
        GrowArray<CurvePoint*> anchors, moving;
        for (CompositeCurve2& shape : profile.shapes) shape.collectDragPoints(anchors, moving);
        expectAllLive(profile, anchors);
        expectAllLive(profile, moving);
        return anchors.count;
    };
    ASSERT_EQ(2, rebuilt());

    CurvePoint* inserted = nullptr;
    ASSERT_TRUE(
        profile.shapes[0].insertPointNear({1.5, 0.01}, 0, 0.1, true, true, &inserted, false));
    EXPECT_TRUE(profile.locate(inserted).found());
    rebuilt();

    CurvePoint* handled = profile.giveAnchorHandles(inserted, false, false);
    EXPECT_TRUE(profile.locate(handled).found());
    rebuilt();

    for (int i = 0; i < 12; ++i) profile.shapes[1].addPoint({9.0 + i, 1}, false, i % 2 == 0);
    rebuilt();
    // A reference by place instead of by address resolves to a live point or
    // to nothing once its shape is gone.
    CurvePointRef ref = profile.locate(profile.shapes[1].runs[0].point(0));
    EXPECT_EQ(profile.shapes[1].runs[0].point(0), profile.pointAt(ref));
    GrowArray<Curve2>& first = profile.shapes[0].runs;
    ASSERT_TRUE(profile.joinOpenEnds(first[first.count - 1].lastPoint(),
                                     profile.shapes[1].runs[0].point(0)));
    EXPECT_EQ(nullptr, profile.pointAt(ref));
    rebuilt();
    Vector2D at(1, 0);
    EXPECT_TRUE(profile.shapes[0].deletePoints(&at, true, false));
    EXPECT_GT(rebuilt(), 0);
    for (CompositeCurve2& shape : profile.shapes) {
        for (const Curve2& run : shape.runs) EXPECT_GT(run.pointCount(), 0);
    }
}

}  // namespace
