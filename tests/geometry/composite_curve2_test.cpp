/*
 * Tests for CompositeCurve2, a shape made of a list of Curve2 runs. The runs are either built by
 * generateShape from a parametric type, width, height, params and placement, or held as custom
 * runs. The tests check the run kinds each type produces, exact closure and the attached flags
 * that updateClosure sets, and how counts read from files are held to slider ranges. They also
 * cover the mapping between sliders and params, point lookups, edits to the run list, and that
 * block text written, read and written again does not change.
 */
#include "geometry/composite_curve2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/keyword_text.h"

namespace {

// Sets the type and size, fills params from index 0 with p (which must fit in params, the rest
// staying as constructed) and generates the runs.
CompositeCurve2 parametric(int type, double w, double h, std::vector<double> p = {}) {
    CompositeCurve2 s;
    s.shapeType = type;
    s.shapeWidth = w;
    s.shapeHeight = h;
    for (size_t i = 0; i < p.size(); ++i) s.params[i] = p[i];
    s.generateShape();
    return s;
}

std::vector<int> runKinds(const CompositeCurve2& s) {
    std::vector<int> kinds;
    for (const Curve2& run : s.runs) kinds.push_back(run.kind());
    return kinds;
}

// Every point of every run, in order.
std::vector<Vector2D> allPoints(const CompositeCurve2& s) {
    std::vector<Vector2D> points;
    for (const Curve2& run : s.runs)
        for (int i = 0; i < run.pointCount(); ++i) points.push_back(run.point(i)->position());
    return points;
}

bool hasNaN(const CompositeCurve2& s) {
    for (const Vector2D& p : allPoints(s))
        if (std::isnan(p.x) || std::isnan(p.y)) return true;
    return false;
}

// The shape's outline ends where it starts, bit for bit.
void expectExactlyClosed(const CompositeCurve2& s) {
    ASSERT_GT(s.runs.count, 0);
    const CurvePoint* first = s.runs[0].point(0);
    const CurvePoint* last = s.runs[s.runs.count - 1].lastPoint();
    EXPECT_EQ(first->x, last->x);
    EXPECT_EQ(first->y, last->y);
    // isClosed must agree with the geometry too.
    EXPECT_TRUE(s.isClosed());
}

// Short names keep the expected kind lists in the cases below readable.
constexpr int L = kCurveLinear, B = kCurveBezier;

TEST(CompositeCurve2, NewShapeIsEmptyCustomWithZeroParameters) {
    CompositeCurve2 s;
    EXPECT_EQ(kShapeCustom, s.shapeType);
    for (double p : s.params) EXPECT_EQ(0.0, p);
    EXPECT_EQ(0, s.runs.count);
    EXPECT_EQ(0, s.closed);
}

// Run counts follow the pieces each type needs. A rounded rectangle with roundness 0.1 has four
// Bezier corners and four Linear edges, and at 0.5 on a 2 × 2 square the edges vanish. A star with
// rounded points has two Bezier runs per point (3 points, 6 runs). The gear cases drop the valley
// arc or the tip arc from each tooth, leaving three runs per tooth instead of four.
TEST(CompositeCurve2, GeneratedRunStructure) {
    struct Case {
        const char* name;
        CompositeCurve2 shape;
        std::vector<int> kinds;
        bool closed;
    } cases[] = {
        {"rectangle", parametric(kShapeRect, 4, 2), {L}, true},
        {"square", parametric(kShapeSquare, 2, 2), {L}, true},
        {"round rect p0 = 0", parametric(kShapeRoundRect, 4, 2, {0.0}), {L}, true},
        {"round rect", parametric(kShapeRoundRect, 4, 2, {0.1}), {B, L, B, L, B, L, B, L}, true},
        {"round rect at the cap", parametric(kShapeRoundRect, 2, 2, {0.5}), {B, B, B, B}, true},
        {"ellipse", parametric(kShapeEllipse, 4, 2), {B, B, B, B}, true},
        {"circle", parametric(kShapeCircle, 2, 2), {B, B, B, B}, true},
        {"polygon", parametric(kShapePoly, 2, 2, {5.0}), {L}, true},
        {"sharp star", parametric(kShapeStar, 2, 2, {5.0, 0.5, 0.0, 0.0}), {L}, true},
        {"round star",
         parametric(kShapeStar, 2, 2, {3.0, 0.5, 0.0, 0.3}),
         {B, B, B, B, B, B},
         true},
        {"plus", parametric(kShapePlus, 2, 2, {0.5, 0.5, 0.5, 0.5}), {L}, true},
        {"gear",
         parametric(kShapeGear, 2, 2, {2.0, 0.5, 0.5, 0.3}),
         {B, L, B, L, B, L, B, L},
         true},
        {"gear without valley arcs",
         parametric(kShapeGear, 2, 2, {2.0, 0.5, 1.0, 0.3}),
         {B, L, L, B, L, L},
         true},
        {"gear without tip arcs",
         parametric(kShapeGear, 3, 1, {3.0, 0.0, 0.5, 0.3}),
         {L, B, L, L, B, L, L, B, L},
         true},
        {"no width", parametric(kShapeRect, 0, 2), {L}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kinds, runKinds(c.shape));
        EXPECT_EQ(c.closed, c.shape.isClosed());
        EXPECT_FALSE(hasNaN(c.shape));
        // Only closed shapes are checked for exact closure; the zero-width rectangle is open and,
        // as checked below, its run has no points.
        if (c.closed) expectExactlyClosed(c.shape);
    }
    // The rounded rectangle without roundness is the rectangle.
    EXPECT_TRUE(parametric(kShapeRect, 4, 2)
                    .runs[0]
                    .equals(parametric(kShapeRoundRect, 4, 2, {0.0}).runs[0]));
    // A generated closed run also carries kCurveClosed on the run itself.
    EXPECT_TRUE(parametric(kShapeRect, 4, 2).runs[0].hasFlag(kCurveClosed));
    EXPECT_EQ(0, parametric(kShapeRect, 0, 2).runs[0].pointCount());
}

// Height 2 gives radius 1. With 5 sides the first vertex is the top point (0, 1), and the sixth
// point repeats the first to close the run.
TEST(CompositeCurve2, PolygonsPutAVertexOrAnEdgeAtTheTop) {
    CompositeCurve2 odd = parametric(kShapePoly, 3, 2, {5.0});
    ASSERT_EQ(6, odd.runs[0].pointCount());
    EXPECT_NEAR(0.0, odd.runs[0].point(0)->x, 1e-12);
    EXPECT_DOUBLE_EQ(1.0, odd.runs[0].point(0)->y);

    // With 6 sides the top is an edge from point 0 at (−0.5, cos 30°) to point 5 at (0.5, cos
    // 30°), and the run has 7 points.
    CompositeCurve2 even = parametric(kShapePoly, 2, 2, {6.0});
    ASSERT_EQ(7, even.runs[0].pointCount());
    double top = std::cos(30.0 * M_PI / 180.0);
    EXPECT_NEAR(-0.5, even.runs[0].point(0)->x, 1e-6);
    EXPECT_NEAR(top, even.runs[0].point(0)->y, 1e-6);
    EXPECT_NEAR(0.5, even.runs[0].point(5)->x, 1e-6);
    EXPECT_NEAR(top, even.runs[0].point(5)->y, 1e-6);
}

// A closed Linear run has one point per side or tip point plus the repeated first point. Polygon
// sides are held to 3 to 18: 0, −7 and NaN give 3 sides (4 points), 1e12 gives 18 (19 points), and
// 7.9 is truncated to 7 (8 points). A star has two points per tip and is held to 3 to 38 tips: 0
// gives 7 points, 3e9 gives 38 × 2 + 1 = 77.
TEST(CompositeCurve2, CountsFromFilesAreHeldToTheSliderRanges) {
    struct Case {
        int type;
        double p0;
        int points;  // points of the one Linear run
    } cases[] = {
        {kShapePoly, 0.0, 4}, {kShapePoly, -7.0, 4}, {kShapePoly, NAN, 4},  {kShapePoly, 1e12, 19},
        {kShapePoly, 7.9, 8}, {kShapeStar, 0.0, 7},  {kShapeStar, 3e9, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.p0);
        CompositeCurve2 s = parametric(c.type, 2, 2, {c.p0, 0.5, 0.0, 0.0});
        ASSERT_EQ(1, s.runs.count);
        EXPECT_EQ(c.points, s.runs[0].pointCount());
        EXPECT_FALSE(hasNaN(s));
        // The stored value is kept.
        if (!std::isnan(c.p0)) {
            EXPECT_EQ(c.p0, s.params[0]);
        }
    }
    // Zero teeth is raised to two teeth of four runs each, and a huge count is capped at
    // kMaxGearTeeth.
    CompositeCurve2 gear = parametric(kShapeGear, 2, 2, {0.0, 0.5, 0.5, 0.3});
    EXPECT_EQ(8, gear.runs.count);  // two teeth
    gear = parametric(kShapeGear, 2, 2, {1e15, 0.5, 0.5, 0.3});
    EXPECT_EQ(4 * CompositeCurve2::kMaxGearTeeth, gear.runs.count);
}

TEST(CompositeCurve2, StarHandlesAndPlacement) {
    // Tip roundness 0: the tip handles sit on the tips.
    CompositeCurve2 star = parametric(kShapeStar, 2, 2, {4.0, 0.5, 0.0, 0.4});
    ASSERT_EQ(8, star.runs.count);
    for (const Curve2& run : star.runs) {
        // Tips lie at radius 1 on a 2 × 2 star. A run that starts at a tip has its tip handle at
        // index 1; otherwise the tip is its end at index 3, with the handle at index 2.
        bool startsAtTip = std::fabs(run.point(0)->position().length() - 1.0) < 1e-9;
        const CurvePoint* tip = startsAtTip ? run.point(0) : run.point(3);
        const CurvePoint* handle = startsAtTip ? run.point(1) : run.point(2);
        EXPECT_NEAR(tip->x, handle->x, 1e-12);
        EXPECT_NEAR(tip->y, handle->y, 1e-12);
        EXPECT_EQ(kHandleFixed, handle->pType);
    }

    CompositeCurve2 moved;
    moved.shapeType = kShapeRect;
    moved.shapeWidth = 4;
    moved.shapeHeight = 2;
    moved.shapeX = 10;
    moved.shapeY = 5;
    // rotAngle is in degrees and turns counter-clockwise about the centre before the shift to
    // (shapeX, shapeY): (−2, −1) turns to (1, −2), then adding (10, 5) gives (11, 3).
    moved.rotAngle = 90;
    moved.generateShape();
    // (-2, -1) turned a quarter counter-clockwise is (1, -2).
    EXPECT_NEAR(11.0, moved.runs[0].point(0)->x, 1e-6);
    EXPECT_NEAR(3.0, moved.runs[0].point(0)->y, 1e-6);
    // The perimeter 2 × (4 + 2) = 12 is unchanged by the turn and the shift.
    EXPECT_NEAR(12.0, moved.runs[0].length(), 1e-6);
}

TEST(CompositeCurve2, ClosureOfSeveralRuns) {
    CompositeCurve2 two;
    for (double offset : {0.0, 5.0}) {
        Curve2 square;
        for (Vector2D p : {Vector2D(0, 0), Vector2D(1, 0), Vector2D(1, 1), Vector2D(0, 0)})
            square.appendAnchor(p + Vector2D(offset, 0));
        square.setFlags(kCurveClosed);
        two.runs.append(square);
    }
    two.closed = kShapeClosed;
    // Each square is closed on its own, but run 0 ends at (0, 0) and run 1 starts at (5, 0), so
    // the runs do not chain. updateClosure therefore reports the shape open and clears every run's
    // flags, including kCurveClosed.
    two.updateClosure();
    EXPECT_FALSE(two.isClosed());
    for (const Curve2& run : two.runs) EXPECT_EQ(0, run.flags());

    CompositeCurve2 circle = parametric(kShapeCircle, 2, 2);
    // In an intact circle, each of the four runs is attached at both its head and its tail.
    for (const Curve2& run : circle.runs) EXPECT_EQ(kAttachedHead | kAttachedTail, run.flags());
    // A gap between the second and third run: the ends still meet, but the
    // shape is open.
    circle.runs[2].translate(0.5, 0);
    circle.updateClosure();
    EXPECT_FALSE(circle.isClosed());
    // Moving run 2 breaks only its own joins: run 3 still ends on run 0's start, but run 1's end
    // no longer meets run 2.
    EXPECT_TRUE(circle.runs[3].hasFlag(kAttachedTail));
    EXPECT_FALSE(circle.runs[1].hasFlag(kAttachedTail));
}

TEST(CompositeCurve2, ShapeParametersFollowTheSliders) {
    CompositeCurve2 star;
    star.shapeType = kShapeStar;
    // Sliders map onto params in an order that depends on the type. For a star the first slider
    // 1.0 sets 38 points, the second sets params[2], the third params[3] and the fourth params[1];
    // the fifth is unused.
    star.setShapeParameters(1.0, 0.25, 0.5, 0.75, -1);
    EXPECT_DOUBLE_EQ(38.0, star.params[0]);
    EXPECT_DOUBLE_EQ(0.75, star.params[1]);
    EXPECT_DOUBLE_EQ(0.25, star.params[2]);
    EXPECT_DOUBLE_EQ(0.5, star.params[3]);
    // A slider value of −1 leaves its parameter as it was.
    star.setShapeParameters(-1, -1, -1, 0.1, -1);
    EXPECT_DOUBLE_EQ(38.0, star.params[0]);
    EXPECT_DOUBLE_EQ(0.1, star.params[1]);
    double values[5];
    const char* labels[5];
    // shapeParameters reads the sliders back in the same order, giving value −1 and a null label
    // for a slider the type does not use.
    star.shapeParameters(values, labels);
    EXPECT_DOUBLE_EQ(1.0, values[0]);
    EXPECT_STREQ("Tip Roundness", labels[1]);
    EXPECT_DOUBLE_EQ(0.1, values[3]);
    EXPECT_EQ(-1.0, values[4]);
    EXPECT_EQ(nullptr, labels[4]);

    CompositeCurve2 plus;
    plus.shapeType = kShapePlus;
    // For the plus, the first slider is stored inverted as 1 − 0.2 = 0.8 and read back as 0.2; the
    // fifth slider 0.9 is not taken, so params[4] stays 0.
    plus.setShapeParameters(0.2, 0.3, 0.4, 0.6, 0.9);
    plus.shapeParameters(values, labels);
    EXPECT_DOUBLE_EQ(0.8, plus.params[0]);
    EXPECT_DOUBLE_EQ(0.2, values[0]);
    EXPECT_DOUBLE_EQ(0.6, values[3]);
    EXPECT_EQ(0.0, plus.params[4]);
}

TEST(CompositeCurve2, NeighboursOfPoints) {
    // The circle's first run starts at the top (0, 1), where the last run ends; joinedPoint maps
    // an end point to the point of the neighbouring run that lies on it.
    CompositeCurve2 circle = parametric(kShapeCircle, 2, 2);
    CurvePoint* top = circle.runs[0].point(0);
    EXPECT_EQ(circle.runs[3].point(3), circle.joinedPoint(top));
    EXPECT_EQ(circle.runs[1].point(0), circle.joinedPoint(circle.runs[0].point(3)));
    // nextAnchor and previousAnchor find anchors by position, one step forward and one step back;
    // a position on no anchor gives nullptr.
    EXPECT_EQ(circle.runs[0].point(3), circle.nextAnchor({0, 1}));
    EXPECT_EQ(circle.runs[3].point(0), circle.previousAnchor({0, 1}));
    EXPECT_EQ(nullptr, circle.previousAnchor({7, 7}));
    // inHandleOf gives the handle before the anchor in the run that ends there, and outHandleOf
    // the handle after it; passing a handle as the anchor gives nullptr.
    EXPECT_EQ(circle.runs[3].point(2), circle.inHandleOf(top, circle.runs[3].point(3)));
    EXPECT_EQ(circle.runs[0].point(1), circle.outHandleOf(top, nullptr));
    EXPECT_EQ(nullptr, circle.outHandleOf(circle.runs[0].point(1), nullptr));

    Vector2D p, n;
    CompositeCurve2 rect = parametric(kShapeRect, 4, 2);
    rect.pointAt(false, 0.5, p, n);  // half of 12 along (-2,-1) -> (-2,1) -> (2,1) -> ...
    EXPECT_NEAR(2.0, p.x, 1e-9);
    EXPECT_NEAR(1.0, p.y, 1e-9);
    Vector2D q{2.0, 1.001};
    double fraction = 0;
    // The query point is 0.001 from (2, 1), inside the 0.01 tolerance, and the returned fraction
    // of the whole length is again 0.5.
    EXPECT_TRUE(rect.nearestOnRuns(q, 0.01, fraction));
    EXPECT_NEAR(0.5, fraction, 1e-12);
}

TEST(CompositeCurve2, RunListSurgery) {
    auto line = [](Vector2D a, Vector2D b) {
        Curve2 c;
        c.appendAnchor(a);
        c.appendAnchor(b);
        c.updateLength();
        return c;
    };
    // Runs a-b, b-c, then d-e: one break before d-e.
    CompositeCurve2 s;
    s.runs.append(line({0, 0}, {1, 0}));
    s.runs.append(line({1, 0}, {1, 1}));
    s.runs.append(line({5, 5}, {6, 5}));
    // startAtBreak turns the run list so that it begins after the break, which makes d–e the first
    // run.
    EXPECT_TRUE(s.startAtBreak());
    EXPECT_EQ(5.0, s.runs[0].point(0)->x);
    CompositeCurve2 rest;
    // splitAtGap keeps the runs up to the first gap and moves the rest into the other shape. The
    // two moved runs a–b and b–c join each other, so rest has no gap to split.
    EXPECT_TRUE(s.splitAtGap(rest));
    EXPECT_EQ(1, s.runs.count);
    EXPECT_EQ(2, rest.runs.count);
    EXPECT_FALSE(rest.splitAtGap(s));

    CompositeCurve2 loose;
    loose.runs.append(line({0, 0}, {1, 0}));
    loose.runs.append(line({1.05, 0}, {1, 1}));
    loose.runs.append(line({1, 1}, {1.02, 1.01}));
    // The 0.05 gap between the first two runs is closed by moving the first run's end onto the
    // second run's start. The last run, about 0.022 long, is removed, and the array is trimmed so
    // that its capacity equals its count.
    loose.cleanUpImported();
    ASSERT_EQ(2, loose.runs.count);  // the tiny last run is gone
    EXPECT_EQ(1.05, loose.runs[0].lastPoint()->x);
    EXPECT_EQ(loose.runs.count, loose.runs.capacity);

    CompositeCurve2 grown = parametric(kShapeRect, 4, 2);
    Matrix4x4 m;
    m.setEulerRotation(0, 0, 90);
    Matrix4x4 scale;
    setScale(scale, 2, 3, 1);
    // transform carries the scale and the quarter turn into the parametric fields: width 4 × 2 =
    // 8, height 2 × 3 = 6, rotAngle 90.
    multiplyMatrices(m, scale, m);
    grown.transform(m, true, false);
    EXPECT_NEAR(8.0, grown.shapeWidth, 1e-9);
    EXPECT_NEAR(6.0, grown.shapeHeight, 1e-9);
    EXPECT_NEAR(90.0, grown.rotAngle, 1e-6);
}

TEST(CompositeCurve2, BlockWriteReadWriteGivesTheSameText) {
    // The fifth parameter 0.7 is set only to show that it is not written.
    CompositeCurve2 gear = parametric(kShapeGear, 3, 2, {5.0, 0.4, 0.3, 0.2, 0.7});
    gear.shapeX = 1.5;
    gear.rotAngle = 12.5;
    gear.pointModification = 1;
    std::string first = blockText(gear);
    // The expected header fixes the field order and the number format, with shapeType written as a
    // quoted name.
    EXPECT_EQ(0u, first.find(" begin CompositeCurve2\n  closed 1\n  shapeType \"GEAR\"\n  shapeX "
                             "1.5\n  shapeY 0\n  shapeWidth 3\n  shapeHeight 2\n  gearNumSides 5\n"
                             "  gearOuterThickness 0.4\n  gearInnerThickness 0.3\n  "
                             "gearValleyPercent 0.2\n  pointModification 1\n  mirror 0\n  "
                             "rotAngle 12.5\n  begin Curve2\n"));

    CompositeCurve2 copy;
    BlockReader reader(copy);
    ASSERT_EQ(0, reader.read(first)) << commandMessage();
    // Writing the read copy gives the same text, so every written field is read back.
    EXPECT_EQ(first, blockText(copy));
    EXPECT_EQ(gear.runs.count, copy.runs.count);
    EXPECT_EQ(0.2, copy.params[3]);
    EXPECT_EQ(0.0, copy.params[4]);  // the hole size is not stored

    CompositeCurve2 custom;
    Curve2 run;
    run.appendAnchor({0, 0});
    run.appendAnchor({1, 2});
    custom.runs.append(run);
    std::string text = blockText(custom);
    // A custom shape writes none of the parametric fields.
    EXPECT_EQ(std::string::npos, text.find("shapeX"));
    CompositeCurve2 customCopy;
    BlockReader customReader(customCopy);
    ASSERT_EQ(0, customReader.read(text));
    EXPECT_EQ(text, blockText(customCopy));
}

TEST(CompositeCurve2, ReaderEdgeCases) {
    CompositeCurve2 s;
    BlockReader reader(s);
    // An unknown type name reads as kShapeCustom, and an unquoted name is also accepted.
    ASSERT_EQ(0, reader.read("begin CompositeCurve2\nshapeType \"BLOB\"\nend CompositeCurve2\n"));
    EXPECT_EQ(kShapeCustom, s.shapeType);

    s.shapeType = kShapeStar;
    ASSERT_EQ(0, reader.read("begin CompositeCurve2\nshapeType STAR\nend CompositeCurve2\n"));
    EXPECT_EQ(kShapeStar, s.shapeType);

    CompositeCurve2 wrong;
    BlockReader wrongReader(wrong);
    // Each malformed input returns −1: a nested block of the wrong type, which adds no run, a
    // non-numeric value, and an end that does not match the open block.
    EXPECT_EQ(-1, wrongReader.read("begin CompositeCurve2\nbegin Curve3\n"));
    EXPECT_EQ(0, wrong.runs.count);
    EXPECT_EQ(-1, wrongReader.read("begin CompositeCurve2\nshapeX many\n"));
    EXPECT_EQ(-1, wrongReader.read("begin CompositeCurve2\nend Curve2\n"));

    // A type value outside the list is written as CUSTOM.
    CompositeCurve2 odd;
    odd.shapeType = 42;
    EXPECT_NE(std::string::npos, blockText(odd).find("shapeType \"CUSTOM\""));
}

TEST(CompositeCurve2, SmallerOperations) {
    CompositeCurve2 bulge;
    // buildBulge(1, 3) gives one Bezier run whose handle at index 1 has type kHandleFixed and sits
    // at height 1.
    bulge.buildBulge(1, 3);
    ASSERT_EQ(1, bulge.runs.count);
    EXPECT_EQ(kCurveBezier, bulge.runs[0].kind());
    EXPECT_EQ(kHandleFixed, bulge.runs[0].point(1)->pType);
    EXPECT_NEAR(1.0, bulge.runs[0].point(1)->y, 1e-9);
    CompositeCurve2 line;
    // A line of height 2 is centred, so it starts at y −1; with width 4 and the flag set, it
    // starts at x −2 and has four points.
    line.buildLine(0, 2, false);
    EXPECT_EQ(-1.0, line.runs[0].point(0)->y);
    line.buildLine(4, 2, true);
    EXPECT_EQ(-2.0, line.runs[0].point(0)->x);
    EXPECT_EQ(4, line.runs[0].pointCount());
    CompositeCurve2 triangle;
    triangle.buildTriangle(2, 2);
    EXPECT_TRUE(triangle.isClosed());

    // Selection lists hold point addresses; dropping forgets this shape's.
    CompositeCurve2 rect = parametric(kShapeRect, 2, 2);
    CurvePoint other;
    GrowArray<CurvePoint*> selection;
    selection.append(&other);
    // Five points of the rectangle, the four corners and the closing point, are appended after the
    // one already listed.
    rect.selectAllPoints(selection, true);
    EXPECT_EQ(6, selection.count);
    EXPECT_TRUE(rect.runs[0].isPointSelected(3));
    // dropListedPoints removes only the addresses of this shape's points, so the foreign one
    // stays.
    rect.dropListedPoints(selection);
    ASSERT_EQ(1, selection.count);
    EXPECT_EQ(&other, selection[0]);
    rect.clearSelection();
    EXPECT_FALSE(rect.runs[0].isPointSelected(3));

    // A curve drawn downwards is turned to run bottom to top.
    CompositeCurve2 down;
    Curve2 run;
    run.appendAnchor({0, 5});
    run.appendAnchor({1, 0});
    down.runs.append(run);
    // The run from (0, 5) to (1, 0) is reversed so that it starts at y 0.
    down.orientBottomToTop();
    EXPECT_EQ(0.0, down.runs[0].point(0)->y);

    // As a function graph over x, and mapped into the unit box.
    CompositeCurve2 ramp;
    Curve2 slope;
    slope.appendAnchor({0, 0});
    slope.appendAnchor({1, 0.5});
    slope.updateLength();
    ramp.runs.append(slope);
    Vector2D normal;
    // On the ramp y = 0.5 x, x 0.5 gives 0.25, while x 3 lies outside the run and gives 0.
    EXPECT_NEAR(0.25, ramp.yAtX(false, 0.5, normal), 1e-4);
    EXPECT_EQ(0.0, ramp.yAtX(false, 3.0, normal));
    // The ramp's highest y, 0.5, is stretched to 1.
    ramp.normalizeToUnitBox();
    EXPECT_EQ(1.0, ramp.runs[0].point(1)->y);
    GrowArray<double> fractions;
    // One fraction of the length per anchor, the last being 1.
    ramp.appendAnchorFractions(fractions);
    ASSERT_EQ(2, fractions.count);
    EXPECT_DOUBLE_EQ(1.0, fractions[1]);

    // Imported outlines may start or end with a degenerate Bezier stub.
    CompositeCurve2 stubs;
    Curve2 stub;
    stub.setKind(kCurveBezier);
    stub.appendAnchor({0, 0});
    stub.appendAnchor({0.01, 0});
    stubs.runs.append(stub);
    stubs.runs.append(parametric(kShapeCircle, 2, 2).runs[0]);
    stubs.runs.append(stub);
    // Both 0.01-long Bezier stubs, at the start and at the end, are removed, which leaves the
    // circle's run; a second call finds nothing to drop and returns false.
    EXPECT_TRUE(stubs.dropDegenerateEnds());
    EXPECT_EQ(1, stubs.runs.count);
    EXPECT_FALSE(stubs.dropDegenerateEnds());
}

}  // namespace
