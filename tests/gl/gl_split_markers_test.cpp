#include "gl/gl_split_markers.h"

#include <cstring>

#include "extrusion/profiles/profile_property.h"
#include "geometry/input_profile2.h"
#include "win32_gtest.h"

TEST(SplitMarkers, ArrowCornersFollowTheDirectionAndScale) {
    // Pointing back along +x at scale 2 from (5, 1): worked by hand.
    ProfileArrowPoints a = profileArrowPoints(Vector2D(5, 1), Vector2D(1, 0), 2);
    struct Row {
        const char* name;
        Vector2D got, expected;
    } rows[] = {{"tip", a.tip, {5, 1}},
                {"notch", a.notch, {25, 1}},
                {"left", a.barbLeft, {33, 10}},
                {"right", a.barbRight, {33, -8}},
                {"reach", a.reach, {41, 1}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(r.expected.x, r.got.x);
        EXPECT_DOUBLE_EQ(r.expected.y, r.got.y);
    }
    // Along +y the barbs swap to the x axis: n = (-1, 0).
    ProfileArrowPoints b = profileArrowPoints(Vector2D(0, 0), Vector2D(0, 1), 1);
    EXPECT_DOUBLE_EQ(-4.5, b.barbLeft.x);
    EXPECT_DOUBLE_EQ(14, b.barbLeft.y);
    EXPECT_DOUBLE_EQ(4.5, b.barbRight.x);
}

TEST(SplitMarkers, PerimeterSideIsMirrored) {
    EXPECT_DOUBLE_EQ(-43.0, markerX(10, kMarkerPerimeter | kMarkerProfileView));
    EXPECT_DOUBLE_EQ(-33.0, markerX(0, kMarkerPerimeter));
    EXPECT_DOUBLE_EQ(10.0, markerX(10, kMarkerHole | kMarkerProfileView));
}

TEST(SplitMarkers, EveryIndexPastFiveShowsTheSeventhIcon) {
    const size_t bytes = kMaterialIconSize * kMaterialIconSize * 3;
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            EXPECT_NE(0, std::memcmp(materialIconPixels(i), materialIconPixels(j), bytes))
                << i << j;
    EXPECT_EQ(materialIconPixels(6), materialIconPixels(7));
    EXPECT_EQ(materialIconPixels(6), materialIconPixels(100));
    EXPECT_EQ(materialIconPixels(6), materialIconPixels(-1));
    EXPECT_NE(0, std::memcmp(materialIconPixels(5), materialIconPixels(6), bytes));
}

namespace {

// A 10 x 10 square traced from the origin, closed or open.
InputProfile2 squareOutline(bool closed) {
    InputProfile2 outline;
    CompositeCurve2 shape;
    Curve2 run;
    run.setKind(kCurveLinear);
    const double corners[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    for (int i = 0; i < (closed ? 5 : 4); ++i)
        run.appendAnchor(Vector2D(corners[i][0], corners[i][1]));
    run.updateLength();
    shape.runs.append(run);
    shape.updateClosure();
    outline.shapes.append(shape);
    return outline;
}

// An editor whose shape 0 has three sections on both sides: 0..0.125,
// 0.125..0.625 and 0.625..1, of materials 1, 2 and 3.
class ThreeSections : public SplitMarkerEditor {
public:
    ThreeSections() {
        for (double start : {0.0, 0.125, 0.625}) {
            MaterialInterval m;
            m.start = start;
            m.end = start == 0.0 ? 0.125 : start == 0.125 ? 0.625 : 1.0;
            m.part = intervals.count + 1;
            intervals.append(m);
        }
    }
    const GrowArray<MaterialInterval>* findSplit(int, int shape) const override {
        return shape == 0 && hasSplits ? &intervals : nullptr;
    }
    GrowArray<MaterialInterval> intervals;
    bool hasSplits = true;
};

int countOf(const std::vector<SplitMark>& marks, SplitMark::Kind kind) {
    int n = 0;
    for (const SplitMark& m : marks) n += m.kind == kind;
    return n;
}

}  // namespace

TEST(SplitMarkers, PointsShowWithoutASplitList) {
    InputProfile2 outline = squareOutline(true);
    ThreeSections editor;
    editor.hasSplits = false;
    editor.flags = SplitMarkerEditor::kShowPoints | SplitMarkerEditor::kShowSplits;
    auto marks = planProfileSplitMarkers(&outline, editor, 1.0, 6, 0, 100, 16.5);
    EXPECT_EQ(5, countOf(marks, SplitMark::Dot));
    EXPECT_EQ(0, countOf(marks, SplitMark::Arrow));
    EXPECT_EQ(0, countOf(marks, SplitMark::Chevron));
    EXPECT_EQ(0, countOf(marks, SplitMark::Icon));
}

TEST(SplitMarkers, BoundariesGetArrowsAndSectionsIcons) {
    InputProfile2 outline = squareOutline(true);
    ThreeSections editor;
    editor.flags = SplitMarkerEditor::kShowSplits;
    editor.fixedFractions[1] = {{0.625}};
    auto marks = planProfileSplitMarkers(&outline, editor, 2.0, 6, 0, 100, 16.5);
    ASSERT_EQ(6u, marks.size());
    // The first boundary of a closed shape: a chevron at the start, facing
    // back along the outline.
    EXPECT_EQ(SplitMark::Chevron, marks[0].kind);
    EXPECT_DOUBLE_EQ(0.0, marks[0].point.x);
    EXPECT_DOUBLE_EQ(-1.0, marks[0].direction.x);
    // Section 1's icon: at (5, 0) on the first edge, 9.5 s back along it,
    // then 6.5 s inward (the hole side) and down.
    EXPECT_EQ(SplitMark::Icon, marks[1].kind);
    EXPECT_EQ(1, marks[1].material);
    EXPECT_NEAR(2.5 - 19 - 13, marks[1].point.x, 1e-9);
    EXPECT_NEAR(-13, marks[1].point.y, 1e-9);
    // A free boundary is filled, a fixed one outlined.
    EXPECT_EQ(SplitMark::Arrow, marks[2].kind);
    EXPECT_EQ(1, marks[2].arrowKind);
    EXPECT_NEAR(5, marks[2].point.x, 1e-9);
    EXPECT_NEAR(0, marks[2].point.y, 1e-9);
    EXPECT_EQ(SplitMark::Arrow, marks[4].kind);
    EXPECT_EQ(0, marks[4].arrowKind);
    EXPECT_NEAR(5, marks[4].point.x, 1e-9);
    EXPECT_NEAR(10, marks[4].point.y, 1e-9);
    EXPECT_NEAR(1, marks[4].direction.x, 1e-9);
    EXPECT_EQ(3, marks[5].material);

    // An open shape's first boundary has no mark.
    InputProfile2 open = squareOutline(false);
    marks = planProfileSplitMarkers(&open, editor, 2.0, 6, 0, 100, 16.5);
    EXPECT_EQ(0, countOf(marks, SplitMark::Chevron));
    EXPECT_EQ(2, countOf(marks, SplitMark::Arrow));
}

TEST(SplitMarkers, DraggedBoundaryReplacesItsArrowAndIcons) {
    InputProfile2 outline = squareOutline(true);
    ThreeSections editor;
    editor.side = 1;
    editor.flags = SplitMarkerEditor::kShowSplits | SplitMarkerEditor::kDragBoundary;
    editor.shapeIndex = 0;
    editor.splitIndex = 1;
    editor.draggedMaterial = 4;
    editor.hasDragFraction = true;
    editor.dragFraction = 0.2;
    editor.dragPoint = Vector2D(8, 0);
    editor.dragDirection = Vector2D(1, 0);
    auto marks = planProfileSplitMarkers(&outline, editor, 1.0, 6, 0, 100, 16.5);
    // Chevron, the arrow of boundary 2, the icon of section 3, then the
    // raised icon of the two sections beside the dragged boundary and the
    // arrow at the drag point.
    ASSERT_EQ(5u, marks.size());
    EXPECT_EQ(SplitMark::Chevron, marks[0].kind);
    EXPECT_EQ(SplitMark::Arrow, marks[1].kind);
    EXPECT_NEAR(10, marks[1].point.y, 1e-9);
    EXPECT_EQ(3, marks[2].material);
    EXPECT_EQ(SplitMark::Icon, marks[3].kind);
    EXPECT_EQ(4, marks[3].material);
    EXPECT_EQ(2, marks[3].raised);
    EXPECT_EQ(SplitMark::Arrow, marks[4].kind);
    EXPECT_EQ(1, marks[4].arrowKind);
    EXPECT_DOUBLE_EQ(8, marks[4].point.x);
    EXPECT_DOUBLE_EQ(-1, marks[4].direction.x);

    // Without a shape the arrow is pale and only the perimeter draws it,
    // unmirrored, with its direction turned back left of x = -16.5.
    editor.shapeIndex = -1;
    editor.dragPoint = Vector2D(-20, 0);
    marks = planProfileSplitMarkers(&outline, editor, 1.0, 6, 0, 100, 16.5);
    EXPECT_EQ(0, countOf(marks, SplitMark::Arrow) - 2);  // both boundaries, no drag arrow
    marks = planProfileSplitMarkers(&outline, editor, 1.0, 5, 0, 100, 16.5);
    const SplitMark& pale = marks.back();
    EXPECT_EQ(SplitMark::Arrow, pale.kind);
    EXPECT_EQ(2, pale.arrowKind);
    EXPECT_TRUE(pale.flags & kMarkerHole);
    EXPECT_DOUBLE_EQ(1, pale.direction.x);
}
