/*
 * Tests ProfileEditor, which edits the outline of one profile in place. It covers picking points,
 * hit testing the outline, finding the innermost shape, pen clicks and sketch strokes that add,
 * extend or splice shapes, deleting points and rubber-band selection, plus the free function
 * intersectSegments. Each test fills the fixture's outline directly with shapes built by square
 * and openLine, then calls the editor on it.
 */
#include "extrusion/profiles/profile_editing.h"

#include <gtest/gtest.h>

#include "extrusion/profiles/file_profile.h"
#include "geometry/composite_curve2.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

// A linear run of five anchors whose last point repeats the first. updateClosure is called after
// the run is added.
CompositeCurve2 square(double x0, double y0, double x1, double y1) {
    CompositeCurve2 shape;
    Curve2 run;
    run.setKind(kCurveLinear);
    for (Vector2D p :
         {Vector2D(x0, y0), Vector2D(x1, y0), Vector2D(x1, y1), Vector2D(x0, y1), Vector2D(x0, y0)})
        run.appendAnchor(p);
    shape.runs.append(run);
    shape.updateClosure();
    return shape;
}

// An open linear shape with two anchors.
CompositeCurve2 openLine(Vector2D a, Vector2D b) {
    CompositeCurve2 shape;
    Curve2 run;
    run.setKind(kCurveLinear);
    run.appendAnchor(a);
    run.appendAnchor(b);
    shape.runs.append(run);
    shape.updateClosure();
    return shape;
}

class ProfileEditingTest : public ::testing::Test {
protected:
    InputProfile2& outline() { return *profile->inputProfile(); }

    // Members initialise in the order declared. Classes are registered and the scene exists before
    // the profile is made, and the editor is bound only after the profile.
    MemberClassesRegistered registered;
    SceneX scene;
    ProfileI* profile = new ProfileI(&scene, "Outline");
    ProfileEditor editor{*profile};
};

}  // namespace

TEST(IntersectSegments, CrossingsTouchesAndCollinearRuns) {
    struct Case {
        Vector2D p1, p2, p3, p4;
        bool meets;
        Vector2D at;
    };
    const Case cases[] = {
        {{0, 0}, {10, 0}, {5, -5}, {5, 5}, true, {5, 0}},
        {{0, 0}, {10, 0}, {2, 0}, {8, 0}, true, {2, 0}},     // overlapping
        {{0, 0}, {10, 0}, {8, 0}, {2, 0}, true, {2, 0}},     // the smaller x end
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false, {0, 0}},   // parallel
        {{0, 0}, {10, 0}, {12, 0}, {20, 0}, false, {0, 0}},  // collinear, apart
        {{0, 0}, {0, 10}, {0, 12}, {0, 20}, false, {0, 0}},  // the same upright
        {{0, 0}, {10, 0}, {10, 0}, {10, 5}, true, {10, 0}},  // touching at an end
        {{0, 0}, {10, 0}, {11, -1}, {11, 1}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p3 << " " << c.p4);
        Vector2D out(-99, -99);
        EXPECT_EQ(c.meets, intersectSegments(c.p1, c.p2, c.p3, c.p4, &out));
        // out is checked only when the segments meet.
        if (c.meets) {
            EXPECT_NEAR(c.at.x, out.x, 1e-12);
            EXPECT_NEAR(c.at.y, out.y, 1e-12);
        }
    }
}

TEST_F(ProfileEditingTest, InnermostShapeOfNestedSquares) {
    outline().shapes.append(square(0, 0, 10, 10));
    outline().shapes.append(square(2, 2, 6, 6));
    double distance = 0;
    // (3, 3) lies inside both squares, so the inner one is returned.
    EXPECT_EQ(&outline().shapes[1], editor.innermostShapeAt(Vector2D(3, 3), &distance));
    EXPECT_NEAR(3.0, distance, 1e-9);
    EXPECT_EQ(&outline().shapes[0], editor.innermostShapeAt(Vector2D(8, 3), &distance));
    EXPECT_NEAR(2.0, distance, 1e-9);
    // A ray through the corners (y = 2 and y = 6 of the inner square, y = 0
    // of the outer) counts each vertex once.
    EXPECT_EQ(&outline().shapes[1], editor.innermostShapeAt(Vector2D(3, 2), &distance));
    EXPECT_EQ(&outline().shapes[0], editor.innermostShapeAt(Vector2D(1, 6), &distance));
    // A point inside no shape gives null and a distance of -1.
    EXPECT_EQ(nullptr, editor.innermostShapeAt(Vector2D(-1, 6), &distance));
    EXPECT_EQ(-1.0, distance);
    EXPECT_EQ(nullptr, editor.innermostShapeAt(Vector2D(12, 3), &distance));
}

TEST_F(ProfileEditingTest, PickPointPrefersSelectedShapes) {
    outline().shapes.append(square(0, 0, 4, 4));
    // Two identical squares with only the second selected, so any preference must come from the
    // selection.
    outline().shapes.append(square(0, 0, 4, 4));
    outline().shapes[1].selected = 1;
    CurvePoint* point = nullptr;
    CurvePoint* anchor = nullptr;
    CompositeCurve2* shape = nullptr;
    ASSERT_TRUE(editor.pickPoint(false, false, Vector2D(3.9, 3.9), Vector2D(4.1, 4.1), &point,
                                 &anchor, nullptr, nullptr, nullptr, &shape, false));
    EXPECT_EQ(&outline().shapes[1], shape);
    // The picked point is itself an anchor, so point and anchor are the same.
    EXPECT_EQ(anchor, point);
    EXPECT_EQ(4.0, point->x);
    // Nothing in the rectangle: the first shape crossing it.
    ASSERT_TRUE(editor.pickPoint(false, false, Vector2D(1.9, -0.1), Vector2D(2.1, 0.1), &point,
                                 &anchor, nullptr, nullptr, nullptr, &shape, false));
    // The rectangle holds no point. The crossed shape shapes[0] is returned, even though the
    // selected shapes[1] also crosses there.
    EXPECT_EQ(nullptr, point);
    EXPECT_EQ(&outline().shapes[0], shape);
    EXPECT_FALSE(editor.pickPoint(false, false, Vector2D(20, 20), Vector2D(21, 21), &point, &anchor,
                                  nullptr, nullptr, nullptr, &shape, false));
}

TEST_F(ProfileEditingTest, PenClicks) {
    // On an empty outline the first click makes a new shape and selects it.
    EXPECT_TRUE(editor.addPenPoint(Vector2D(1, 1), false));
    ASSERT_EQ(1, outline().shapes.count);
    EXPECT_TRUE(outline().shapes[0].selected);
    // The next click appends an anchor to the selected open shape.
    EXPECT_TRUE(editor.addPenPoint(Vector2D(5, 1), false));
    EXPECT_EQ(5.0, outline().shapes[0].lastAnchor()->x);

    // A closed selected shape takes no pen point; nor does an outline whose
    // shapes are all unselected.
    outline().shapes[0] = square(0, 0, 4, 4);
    outline().shapes[0].selected = 1;
    CompositeCurve2 before = outline().shapes[0];
    EXPECT_FALSE(editor.addPenPoint(Vector2D(9, 9), false));
    EXPECT_TRUE(outline().shapes[0].equals(before));
    outline().shapes[0].selected = 0;
    EXPECT_FALSE(editor.addPenPoint(Vector2D(9, 9), false));
}

TEST_F(ProfileEditingTest, SketchStrokesCloseOrExtend) {
    // A circle-like stroke whose ends meet becomes a new closed shape.
    GrowArray<Vector2D> ring;
    for (int i = 0; i <= 60; ++i) {
        // The stroke covers 99.5% of a circle of radius 20, so its ends lie about 20 × 2π × 0.005
        // ≈ 0.63 apart.
        double t = i * 2 * 3.14159265358979 / 60 * 0.995;
        ring.append(Vector2D(50 + 20 * std::cos(t), 50 + 20 * std::sin(t)));
    }
    CompositeCurve2* made = editor.addSketchStroke(ring, 2.0, 0.0);
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->isClosed());
    EXPECT_TRUE(made->selected);
    ASSERT_EQ(1, outline().shapes.count);

    // A stroke from the end of an open selected line extends it.
    outline().shapes.append(openLine(Vector2D(0, 0), Vector2D(10, 0)));
    outline().shapes[1].selected = 1;
    GrowArray<Vector2D> stroke;
    // The stroke starts exactly on the line's last anchor (10, 0) and ends at (30, 4).
    for (int i = 0; i <= 20; ++i) stroke.append(Vector2D(10 + i, 0.01 * i * i));
    CompositeCurve2* extended = editor.addSketchStroke(stroke, 1.0, 0.0);
    ASSERT_EQ(&outline().shapes[1], extended);
    EXPECT_EQ(2, outline().shapes.count);
    EXPECT_NEAR(30.0, extended->lastAnchor()->x, 1e-6);
    // The line is extended in place: no new shape is added and its start stays at x = 0.
    EXPECT_NEAR(0.0, extended->firstAnchor()->x, 1e-6);
}

TEST_F(ProfileEditingTest, DeletingEveryPointRemovesTheShape) {
    outline().shapes.append(square(0, 0, 4, 4));
    outline().shapes.append(square(10, 10, 14, 14));
    uint64_t stamp = profile->changeStamp();
    GrowArray<CurvePoint*> points;
    outline().shapes[0].selectAllPoints(points, true);
    // Deleting every point of the first square removes the shape. The second square moves to index
    // 0, and the change stamp rises.
    EXPECT_TRUE(editor.deletePoints(points, false));
    ASSERT_EQ(1, outline().shapes.count);
    EXPECT_EQ(10.0, outline().shapes[0].firstAnchor()->x);
    EXPECT_GT(profile->changeStamp(), stamp);
    GrowArray<CurvePoint*> none;
    // An empty point list changes nothing and reports false.
    EXPECT_FALSE(editor.deletePoints(none, false));
}

TEST_F(ProfileEditingTest, RubberBandSelectsPointsOrCrossedShapes) {
    outline().shapes.append(square(0, 0, 4, 4));
    outline().shapes.append(square(10, 10, 14, 14));
    GrowArray<Profile*> profiles;
    GrowArray<CurvePoint*> points;
    // The rectangle holds the second square's corner (14, 10). Only that shape is selected, and
    // its profile is reported once.
    EXPECT_EQ(1, editor.selectPointsInRect(profiles, points, Vector2D(13, 9), Vector2D(15, 11),
                                           true, false));
    EXPECT_TRUE(outline().shapes[1].selected);
    EXPECT_FALSE(outline().shapes[0].selected);
    EXPECT_EQ(1, profiles.count);
    ASSERT_GE(points.count, 1);
    EXPECT_EQ(14.0, points[0]->x);
    EXPECT_TRUE(editor.hasSelectedShape());
    // Only some of the points are selected.
    EXPECT_FALSE(editor.allPointsSelected());

    // A rectangle on an edge and on no point selects the crossed shape.
    profiles.count = 0;
    points.count = 0;
    // With no point inside, the shape crossed at (2, 0) is selected and the count is 0. The next
    // call, which touches nothing, returns -1.
    EXPECT_EQ(0, editor.selectPointsInRect(profiles, points, Vector2D(1.9, -0.1),
                                           Vector2D(2.1, 0.1), true, false));
    EXPECT_TRUE(outline().shapes[0].selected);
    EXPECT_FALSE(outline().shapes[1].selected);
    EXPECT_EQ(-1, editor.selectPointsInRect(profiles, points, Vector2D(30, 30), Vector2D(31, 31),
                                            true, false));
}

TEST_F(ProfileEditingTest, HitTestGivesTheFractionAlongTheShape) {
    outline().shapes.append(square(0, 0, 10, 10));
    CompositeCurve2* shape = nullptr;
    int index = -1;
    double fraction = -1;
    ASSERT_TRUE(editor.hitTestOutline(false, Vector2D(5, 0.05), 0.1, &shape, &index, &fraction));
    EXPECT_EQ(0, index);
    // The perimeter is 40. The hit at x = 5 on the first edge gives 5/40.
    EXPECT_NEAR(5.0 / 40.0, fraction, 1e-6);
    ASSERT_TRUE(editor.hitTestOutline(false, Vector2D(10.05, 5), 0.1, &shape, &index, &fraction));
    // The second edge starts 10 along, so the hit 5 up it gives 15/40.
    EXPECT_NEAR(15.0 / 40.0, fraction, 1e-6);
    EXPECT_FALSE(editor.hitTestOutline(false, Vector2D(5, 5), 0.1, &shape, &index, &fraction));
    // A miss reports false and sets the fraction to -1.
    EXPECT_EQ(-1.0, fraction);
}

TEST_F(ProfileEditingTest, SketchStrokeBetweenTwoAnchorsReplacesTheSection) {
    CompositeCurve2 line;
    Curve2 run;
    run.setKind(kCurveLinear);
    for (double x : {0.0, 10.0, 20.0, 30.0}) run.appendAnchor(Vector2D(x, 0));
    line.runs.append(run);
    line.updateClosure();
    line.selected = 1;
    outline().shapes.append(line);
    // From the anchor at 10 up over a hump and down onto the anchor at 20.
    GrowArray<Vector2D> stroke;
    for (int i = 0; i <= 40; ++i) {
        double t = i / 40.0;
        // The hump rises to 8 at t = 0.5. At t = 1, sin π is zero up to rounding, so the stroke
        // ends on the anchor (20, 0).
        stroke.append(Vector2D(10 + 10 * t, 8 * std::sin(t * 3.14159265358979)));
    }
    CompositeCurve2* spliced = editor.addSketchStroke(stroke, 1.0, 0.0);
    ASSERT_EQ(&outline().shapes[0], spliced);
    ASSERT_EQ(1, outline().shapes.count);
    double highest = 0;
    for (Curve2& r : spliced->runs)
        for (int i = 0; i < r.pointCount(); ++i) highest = std::max(highest, r.point(i)->y);
    // A top point above 4 shows the hump replaced the straight section between the anchors at 10
    // and 20.
    EXPECT_GT(highest, 4.0);
    EXPECT_EQ(0.0, spliced->firstAnchor()->x);
    // The outer anchors at 0 and 30 stay where they were.
    EXPECT_EQ(30.0, spliced->lastAnchor()->x);
}
