// The drawing tools' geometry and the selection frame's arithmetic, without
// a window: direction constraints, the handle ray, stroke thinning, the
// duplicated and compared shapes, and which frame part lies under a point.

// clang-format off
#include "win32_gtest.h"
// clang-format on

#include "ui/views/drawing_geometry.h"

#include <vector>

#include "extrusion/extrusion_test_support.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/file_profile.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "text/profile_t.h"
#include "text/text_attr.h"
#include "text/text_block.h"
#include "text/text_char.h"

namespace {

// Each coordinate is compared separately. The tight default suits exact arithmetic, and the
// text-block test passes 1e-6 for its rotations.
void expectPoint(const Vector3D& expected, const Vector3D& actual, double tolerance = 1e-12) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

}  // namespace

TEST(ConstrainDirection, SnapsByTheDragsProportions) {
    // In the diagonal band, the shorter side is stretched to the longer one and keeps its own
    // sign. For example, (4, 24) has dx -6 and dy 4, so q is 1.5 and dy becomes 6, giving (4, 26).
    // Results come back with z 0, except when dx or dy is already zero; then the point is returned
    // whole, z included.
    const Vector2D ref(10, 20);
    struct Case {
        const char* what;
        double ratio;
        Vector3D pt, expected;
    } cases[] = {
        // q = |dx / dy| decides: 2 and above horizontal, below 0.5 vertical,
        // in between the 45-degree diagonal.
        {"twice as wide as high", 0, {18, 24, 3}, {18, 20, 0}},
        {"half as wide as high", 0, {12, 24, 3}, {14, 24, 0}},
        {"narrower than half", 0, {11.9, 24, 3}, {10, 24, 0}},
        {"wider than high, to the left", 0, {4, 24, 3}, {4, 26, 0}},
        {"square, going down right", 0, {15, 15, 3}, {15, 15, 0}},
        {"taller than wide, to the left", 0, {7, 15, 3}, {5, 15, 0}},
        {"purely horizontal", 0, {15, 20, 7}, {15, 20, 7}},
        {"purely vertical", 0, {10, 25, 7}, {10, 25, 7}},
        // A ratio keeps the result on the line of slope -1/ratio.
        {"ratio 2, dx side", 2, {13, 21, 3}, {8, 21, 0}},
        {"ratio 2, dy side", 2, {11, 15, 3}, {12, 19, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both ratio-2 results lie on slope -1/2 through the reference: their offsets are (-2, 1)
        // and (2, -1).
        expectPoint(c.expected, constrainDirection(ref, c.pt, c.ratio));
    }
}

TEST(ConstrainDirection, InPixelsTruncatesTheResult) {
    // From (10, 10) to (17, 13), q is 7 / 3, above 2, so the drag snaps flat onto y 10.
    qvPoint flat = constrainDirectionPixels(qvPoint(10, 10), qvPoint(17, 13), 0);
    EXPECT_EQ(17, flat.x);
    EXPECT_EQ(10, flat.y);
    // Ratio 0.3 lands on (-0.3, 1), truncated towards zero.
    qvPoint slanted = constrainDirectionPixels(qvPoint(0, 0), qvPoint(1, 1), 0.3);
    EXPECT_EQ(0, slanted.x);
    EXPECT_EQ(1, slanted.y);
}

TEST(PointAlongRay, KeepsTheDistanceOfCOnTheRayThroughB) {
    const Vector3D a(1, 2, 0), b(4, 6, 0);  // the ray's direction is (0.6, 0.8)
    struct Case {
        const char* what;
        Vector3D c, expected;
    } cases[] = {
        {"ten ahead", {1, 12, 0}, {7, 10, 0}},
        {"c on a", {1, 2, 0}, {1.00006, 2.00008, 0}},
        {"c behind a", {-2, -2, 0}, {1.00006, 2.00008, 0}},
    };
    // Ten ahead: c is 10 from a, so a + 10 · (0.6, 0.8) gives (7, 10). With c on a or straight
    // behind it, the result is a + 0.0001 · (0.6, 0.8), not a itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectPoint(c.expected, pointAlongRay(a, b, c.c));
    }
}

TEST(PointAlongRay, WithBOnAGivesAInsteadOfNaN) {
    // A smooth handle dragged back onto its anchor: the ray has no
    // direction, and no NaN may reach the outline.
    expectPoint(Vector3D(3, 4, 0),
                pointAlongRay(Vector3D(3, 4, 0), Vector3D(3, 4, 0), Vector3D(9, 4, 0)));
}

// The first and last points survive in every case. The inner points thin out further as smoothing
// falls: two are kept at smoothing 1, one at 0.5 and none at 0.
TEST(ThinPolyline, DropsPointsNearTheLastKeptOneAndKeepsTheEnds) {
    struct Case {
        double tolerance, smoothing;
        std::vector<double> kept;  // x of the points that stay
    } cases[] = {
        {1.0, 1.0, {0, 1, 3.5, 10}},  // r = 1
        {0.5, 0.5, {0, 3.5, 10}},     // r = 5.5
        {1.0, 0.0, {0, 10}},          // r = 21: every inner point goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoothing);
        GrowArray<Vector2D> points(0, 10);
        for (double x : {0.0, 0.5, 1.0, 3.0, 3.5, 10.0}) points.append(Vector2D(x, 2));
        thinPolyline(points, c.tolerance, c.smoothing);
        // The survivors keep their order and their y of 2; points are only removed, never moved.
        ASSERT_EQ(static_cast<int>(c.kept.size()), points.count);
        for (int i = 0; i < points.count; ++i) {
            EXPECT_EQ(c.kept[i], points[i].x);
            EXPECT_EQ(2.0, points[i].y);
        }
    }
    GrowArray<Vector2D> single(0, 10);
    single.append(Vector2D(1, 1));
    // A single point is both first and last, so even a tolerance of 100 leaves it in place.
    thinPolyline(single, 100, 0);
    EXPECT_EQ(1, single.count);
}

TEST(DrawingShapes, DuplicatedSelectedShapesAreAppendedUnselected) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* profile = new ProfileI(&scene, "Two");
    auto* other = new ProfileI(&scene, "Other");
    InputProfile2 outline;
    addPolygonShape(outline, {{0, 0}, {10, 0}, {10, 10}});
    addPolygonShape(outline, {{20, 0}, {30, 0}, {30, 10}});
    for (CompositeCurve2& shape : outline.shapes) {
        shape.selected = 1;
        shape.runs[0].point(1)->selected = 1;
    }
    profile->setInputProfile(outline);
    InputProfile2 unselected;
    addPolygonShape(unselected, {{0, 0}, {5, 0}, {5, 5}});
    other->setInputProfile(unselected);

    GrowArray<Profile*> profiles(0, 10);
    profiles.append(profile);
    profiles.append(other);
    // Only the first profile has a selection, so only it grows; the other keeps its one shape.
    duplicateSelectedShapes(profiles);

    const auto& shapes = profile->outline().shapes;
    ASSERT_EQ(4, shapes.count);
    EXPECT_EQ(1, other->outline().shapes.count);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool original = i < 2;
        EXPECT_EQ(original ? 1 : 0, shapes[i].selected);
        EXPECT_EQ(original ? 1 : 0, shapes[i].runs[0].point(1)->selected);
        // Copies are appended in the originals' order, so point 1's x reads 10, 30, 10, 30. The
        // copies come out unselected at both shape and point level, while the originals stay
        // selected.
        EXPECT_EQ(i % 2 == 0 ? 10.0 : 30.0, shapes[i].runs[0].point(1)->x);
    }
}

TEST(DrawingShapes, SameParametricTypeNeedsOneTypeOtherThanCustom) {
    // drawn keeps its default shape type. The cases treat it as the custom one: alone or beside a
    // star, it gives false.
    CompositeCurve2 star1, star2, polygon, drawn;
    star1.shapeType = star2.shapeType = kShapeStar;
    polygon.shapeType = kShapePoly;
    struct Case {
        const char* what;
        std::vector<CompositeCurve2*> shapes;
        bool expected;
    } cases[] = {
        {"empty", {}, false},
        {"one drawn", {&drawn}, false},
        {"one star", {&star1}, true},
        {"two stars", {&star1, &star2}, true},
        {"star and polygon", {&star1, &polygon}, false},
        {"star and drawn", {&star1, &drawn}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrowArray<CompositeCurve2*> list(0, 10);
        for (CompositeCurve2* s : c.shapes) list.append(s);
        // An empty list gives false; otherwise every shape must share one type that is not custom.
        EXPECT_EQ(c.expected, sameParametricType(list));
    }
}

TEST(DrawingShapes, CopySelectedPointsListsTheSelectedAnchorsProfileAfterProfile) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* first = new ProfileI(&scene, "First");
    auto* second = new ProfileI(&scene, "Second");
    InputProfile2 a, b;
    addPolygonShape(a, {{0, 0}, {10, 0}, {10, 10}});
    a.shapes[0].runs[0].point(2)->selected = 1;
    addPolygonShape(b, {{50, 0}, {60, 0}, {60, 10}});
    b.shapes[0].runs[0].point(0)->selected = 1;
    b.shapes[0].runs[0].point(1)->selected = 1;
    first->setInputProfile(a);
    second->setInputProfile(b);
    GrowArray<Profile*> profiles(0, 10);
    profiles.append(first);
    profiles.append(second);
    GrowArray<CurvePoint> out(0, 10);
    // The placeholder point shows that the output is cleared before the selected anchors are
    // appended.
    out.append(CurvePoint());  // emptied first
    // Anchors come out profile by profile, and in point order within a profile. Point 2 of the
    // first gives (10, 10); points 0 and 1 of the second give (50, 0) and (60, 0).
    copySelectedPoints(profiles, out);
    ASSERT_EQ(3, out.count);
    const double xs[] = {10, 50, 60}, ys[] = {10, 0, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(xs[i], out[i].x);
        EXPECT_EQ(ys[i], out[i].y);
    }
}

TEST(DrawingShapes, BoxesOverlapOnClosedRangesOfAllThreeAxes) {
    // Box3D takes minX, maxX, minY, maxY, minZ, maxZ, as the selectionFrameBox fields below
    // confirm.
    const Box3D a(0, 10, 0, 10, 0, 10);
    struct Case {
        const char* what;
        Box3D b;
        bool expected;
    } cases[] = {
        {"inside", {2, 3, 2, 3, 2, 3}, true},
        {"touching at x = 10", {10, 20, 0, 10, 0, 10}, true},
        {"apart in x", {10.5, 20, 0, 10, 0, 10}, false},
        {"apart in y", {0, 10, -5, -0.1, 0, 10}, false},
        {"apart in z", {0, 10, 0, 10, 11, 12}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, boxesOverlap(a, c.b));
        // Both argument orders are checked, so the overlap must be symmetric; a shared face at x =
        // 10 counts as overlap.
        EXPECT_EQ(c.expected, boxesOverlap(c.b, a));
    }
}

TEST(SelectionFrame, NudgeStepsFollowShiftAndAlt) {
    EXPECT_DOUBLE_EQ(1.0, nudgeStep(false, false));
    EXPECT_DOUBLE_EQ(10.0, nudgeStep(true, false));
    EXPECT_DOUBLE_EQ(0.1, nudgeStep(false, true));
    // Shift and Alt together cancel back to the plain step of 1.
    EXPECT_DOUBLE_EQ(1.0, nudgeStep(true, true));
}

TEST(SelectionFrame, PartsUnderAPoint) {
    // A 100 by 50 box moved to (200, 100), two scene units a pixel: the
    // handles answer within 8 units, the pivot within 16 of the press.
    FrameShape frame;
    // After translation the box spans (200, 100) to (300, 150), and the pivot sits at its centre.
    frame.matrix = translationMatrix(Vector3D(200, 100, 0));
    frame.box = Box3D(0, 100, 0, 50, 0, 0);
    frame.pivot = Vector3D(250, 125, 0);
    frame.pixelSize = 2.0;
    struct Case {
        const char* what;
        Vector2D pick;
        int part;
        Vector2D offset;  // from the handle hit
    } cases[] = {
        {"top left", {203, 145}, kFrameTopLeft, {3, -5}},
        {"top right", {300, 158}, kFrameTopRight, {0, 8}},
        {"bottom left", {192, 100}, kFrameBottomLeft, {-8, 0}},
        {"bottom right", {308, 92}, kFrameBottomRight, {8, -8}},
        {"top middle", {250, 150}, kFrameTop, {0, 0}},
        {"right middle", {300, 125}, kFrameRight, {0, 0}},
        {"left middle", {200, 125}, kFrameLeft, {0, 0}},
        {"bottom middle", {250.5, 100}, kFrameBottom, {0, 0}},  // truncated
        {"pivot", {266, 109}, kFramePivot, {0, 0}},
        {"inside", {220, 110}, kFrameMove, {0, 0}},
        {"move tab", {280, 165}, kFrameMove, {0, 0}},
        {"rotation knob", {250, 180}, kFrameRotate, {0, 0}},
        {"above the knob", {250, 210}, kFrameNone, {0, 0}},
        {"beside the box", {400, 125}, kFrameNone, {0, 0}},
        {"just past a handle", {300, 158.5}, kFrameNone, {0, 0}},
    };
    // Handle reach is measured on a square, not a circle. Bottom right (308, 92) is 8 off on both
    // axes, about 11.3 away, and still hits, while y 158.5 is past the top right handle's 150 + 8.
    // The pivot pick is 16 off on both axes and also lies inside the box, yet it reports the
    // pivot, not a move.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector2D offset(99, 99);
        // Every part other than a corner handle, and a miss too, writes an offset of 0 over the 99
        // preset.
        EXPECT_EQ(c.part, framePartAt(frame, c.pick, c.pick, &offset));
        EXPECT_EQ(c.offset.x, offset.x);
        EXPECT_EQ(c.offset.y, offset.y);
    }
}

TEST(SelectionFrame, AFlatFrameHasNoHandles) {
    FrameShape frame;
    frame.box = Box3D(0, 0, 0, 50, 0, 0);
    // The pivot is put far off so it cannot claim the pick. The default matrix and pixel size are
    // used, and a null offset pointer is accepted.
    frame.pivot = Vector3D(500, 500, 0);
    // On the top-left corner: no handle, but the box's edge.
    EXPECT_EQ(kFrameMove, framePartAt(frame, Vector2D(0, 50), Vector2D(0, 50), nullptr));
}

TEST(SelectionFrame, ALoneAnchorGetsAFourByFourBox) {
    // A box with no extent in x or y becomes 4 by 4 around the point, and its zero z range grows
    // to -2..2 as well.
    Box3D point = selectionFrameBox(Box3D(5, 5, 7, 7, 0, 0));
    EXPECT_EQ(3.0, point.minX);
    EXPECT_EQ(7.0, point.maxX);
    EXPECT_EQ(5.0, point.minY);
    EXPECT_EQ(9.0, point.maxY);
    EXPECT_EQ(-2.0, point.minZ);
    EXPECT_EQ(2.0, point.maxZ);
    // With width in x, the zero-height y range stays at 7: only a box flat in both x and y is
    // widened.
    Box3D line = selectionFrameBox(Box3D(0, 10, 7, 7, 0, 0));
    EXPECT_EQ(0.0, line.minX);
    EXPECT_EQ(10.0, line.maxX);
    EXPECT_EQ(7.0, line.maxY);
}

TEST(MoveTextBlocks, TheBlockOfASelectedFirstCharacterFollowsOnce) {
    struct Case {
        const char* what;
        bool selected, move, turn;
        Vector3D origin, offset;
        double angle;
    } cases[] = {
        // The drag goes from (1, 1) to (6, -2); turns are about (1, 0).
        {"move", true, true, false, {6, -1, 0}, {5.5, -3, 0}, 0},
        {"turn by 90 degrees", true, false, true, {-1, 0, 0}, {0.5, 0, 0}, 90},
        {"turn and move", true, true, true, {4, -3, 0}, {5.5, -3, 0}, 90},
        {"not selected", false, true, true, {1, 2, 0}, {0.5, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemberClassesRegistered registered;
        SceneX scene;
        auto* block = new TextBlock(&scene, "B");
        block->insertChar(0, 'A', TextAttr(), false);
        block->insertChar(1, 'B', TextAttr(), false);
        block->Origin[0] = 1;
        block->Origin[1] = 2;
        // Both characters start with a profile offset x of 0.5, so a move shows up as 0.5 plus the
        // drag's x.
        for (int i = 0; i < 2; ++i) block->charAt(i)->profileOffset[0] = 0.5;
        GrowArray<NameHandle> members(0, 10);
        for (int i = 0; i < 2; ++i) {
            const std::string name = "char " + std::to_string(i);
            // Each face names the block and character index i, and each object takes its face by
            // name. This links a selected object to a character of the block.
            auto* face = new ProfileT(&scene, (name + " face").c_str(), block, i);
            InputProfile2 outline;
            outline.rotAngle = 90;
            face->setInputProfile(outline);
            auto* object = new ObjectX(&scene, name.c_str());
            object->setFaceByName((name + " face").c_str());
            // Both characters selected: the block still moves once.
            if (c.selected) scene.addToSelection(object, 0, false, false);
            members.append(NameHandle(&scene.nameTable(), name.c_str()));
        }
        // The drag moves everything by (5, -3): origin (1, 2) becomes (6, -1), and each offset x
        // of 0.5 becomes 5.5. A 90-degree turn about (1, 0) takes the origin's (0, 2) from the
        // centre to (-2, 0), giving (-1, 0), and leaves the offsets alone; turn and move together
        // give (4, -3). The drag's end points are not 90 degrees apart around (1, 0); the 90
        // matches each face outline's rotAngle.
        moveTextBlocks(members, Vector3D(1, 1, 0), Vector3D(6, -2, 0), Vector3D(1, 0, 0), c.move,
                       c.turn);
        // Turns go through the rotation matrices' single-precision angle.
        expectPoint(c.origin, Vector3D(block->Origin[0], block->Origin[1], block->Origin[2]), 1e-6);
        for (int i = 0; i < 2; ++i) {
            const TextChar* ch = block->charAt(i);
            expectPoint(c.offset,
                        Vector3D(ch->profileOffset[0], ch->profileOffset[1], ch->profileOffset[2]));
        }
        // outlineAngle stays 0 when there is no turn or the characters are not selected.
        EXPECT_EQ(c.angle, block->outlineAngle);
        members.freeStorage();
    }
}
