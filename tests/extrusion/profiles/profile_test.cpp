/*
 * Tests how a file profile flattens its outline into ProfileGeometry at each detail level. Each
 * level has its own port and its own flatten settings. flattenedGeometry and flattenedOutline
 * return the port's cached result, and they recompute only when the settings differ or when
 * outlineEdited has raised the change stamp; computeCount makes the recomputes visible. At
 * Preview2D the geometry also gets frame positions that belong to no loop, which loosePositions
 * collects. Further cases cover dropping small loops, empty outlines, orienting without editing
 * the outline, and copying geometry.
 */
#include "extrusion/profiles/profile.h"

#include <gtest/gtest.h>

#include "extrusion/extrusion_test_support.h"
#include "extrusion/profiles/file_profile.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

void expectBox(const Box2D& expected, const Box2D& actual) {
    EXPECT_DOUBLE_EQ(expected.minX, actual.minX);
    EXPECT_DOUBLE_EQ(expected.maxX, actual.maxX);
    EXPECT_DOUBLE_EQ(expected.minY, actual.minY);
    EXPECT_DOUBLE_EQ(expected.maxY, actual.maxY);
}

// The arguments run minX, maxX, minY, maxY, in the order of Box2D's fields rather than by corner.
Box2D box(double minX, double maxX, double minY, double maxY) {
    Box2D b;
    b.minX = minX;
    b.maxX = maxX;
    b.minY = minY;
    b.maxY = maxY;
    return b;
}

// Positions that belong to no loop, in order.
std::vector<Vector2D> loosePositions(const ProfileGeometry& g) {
    // Every index referenced by a loop is marked; the positions left unmarked, in index order, are
    // the frame corners added at Preview2D.
    std::vector<bool> used(static_cast<size_t>(g.positionCount()), false);
    for (int i = 0; i < g.loopCount(); ++i)
        for (int index : g.loop(i).positionIndices) used[static_cast<size_t>(index)] = true;
    std::vector<Vector2D> loose;
    for (int i = 0; i < g.positionCount(); ++i)
        if (!used[static_cast<size_t>(i)]) loose.push_back(*g.position(i));
    return loose;
}

}  // namespace

TEST(ProfileFlattening, ComputesOnceForEqualSettingsAndAgainAfterAnEdit) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* profile = new ProfileI(&scene, "Square");
    InputProfile2 square;
    addPolygonShape(square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    profile->setInputProfile(square);

    uint64_t firstStamp = 0, secondStamp = 0;
    // The computeCount checks below show that this call fills the Preview port; the out-parameter
    // receives the stamp of the geometry.
    ProfileGeometry* first = profile->flattenedOutline(true, false, false, 1.5, 30, &firstStamp);
    ASSERT_NE(nullptr, first);
    ASSERT_EQ(1, first->loopCount());
    const GrowArray<int>& loop = first->loop(0).positionIndices;
    ASSERT_GE(loop.count, 4);
    // The 10 by 10 square closes back to its first anchor, so the loop length is 4 × 10 = 40.
    EXPECT_DOUBLE_EQ(40.0, first->loop(0).length);  // closed: back to the start
    EXPECT_EQ(1, profile->flattenedPort(DetailLevel::Preview).computeCount());

    // With the same arguments and no edit, the same geometry pointer and stamp come back and
    // nothing is recomputed.
    ProfileGeometry* second = profile->flattenedOutline(true, false, false, 1.5, 30, &secondStamp);
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstStamp, secondStamp);
    EXPECT_EQ(1, profile->flattenedPort(DetailLevel::Preview).computeCount());

    uint64_t before = profile->changeStamp();
    // Anchor 2 is the (10, 10) corner. Moving it to x = 20 counts only after outlineEdited raises
    // the stamp; the next call then recomputes and the box widens to 20.
    profile->outline().shapes[0].runs[0].point(2)->x = 20;
    profile->outlineEdited();
    EXPECT_GT(profile->changeStamp(), before);
    ProfileGeometry* edited = profile->flattenedOutline(true, false, false, 1.5, 30, &secondStamp);
    ASSERT_NE(nullptr, edited);
    EXPECT_EQ(2, profile->flattenedPort(DetailLevel::Preview).computeCount());
    EXPECT_GT(secondStamp, firstStamp);
    expectBox(box(0, 20, 0, 10), profile->bounds2D());
}

TEST(ProfileFlattening, FrameAddsTheAnchorBoxCorners) {
    // In these cases each open line's anchor box is widened by 2 on every side before its corners
    // are added. For example, the horizontal line's box of 0..10 by 0..0 becomes (-2,-2) to
    // (12,2). The closed square's corners are its own box, and a shape with no anchors gets no
    // frame.
    struct Case {
        const char* name;
        std::vector<Vector2D> points;
        bool closed;
        std::vector<Vector2D> frame;
    } cases[] = {
        {"horizontal line", {{0, 0}, {10, 0}}, false, {{-2, -2}, {12, 2}}},
        {"vertical line", {{3, 1}, {3, 7}}, false, {{1, -1}, {5, 9}}},
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, {{0, 0}, {10, 10}}},
        {"no anchors", {}, false, {}},
    };
    MemberClassesRegistered registered;
    SceneX scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* profile = new ProfileI(&scene, c.name);
        InputProfile2 outline;
        if (!c.points.empty()) {
            outline.shapes.append(CompositeCurve2());
            Curve2 run;
            for (const Vector2D& p : c.points) run.appendAnchor(p);
            // Each closed case ends on its first anchor again before updateClosure is called.
            if (c.closed) run.appendAnchor(c.points[0]);
            outline.shapes[0].runs.append(run);
            outline.shapes[0].updateClosure();
        }
        profile->setInputProfile(outline);
        // Preview2D is the level that frames file profiles.
        ProfileGeometry* g = profile->flattenedGeometry(DetailLevel::Preview2D);
        ASSERT_NE(nullptr, g);
        std::vector<Vector2D> loose = loosePositions(*g);
        ASSERT_EQ(c.frame.size(), loose.size());
        for (size_t i = 0; i < loose.size(); ++i) {
            EXPECT_DOUBLE_EQ(c.frame[i].x, loose[i].x);
            EXPECT_DOUBLE_EQ(c.frame[i].y, loose[i].y);
        }
        // The frame is not part of the bounds, which come from loops only.
        if (!c.points.empty()) {
            auto* bounds = static_cast<Box2D*>(profile->boundsPort(DetailLevel::Preview2D).value());
            ASSERT_NE(nullptr, bounds);
            expectBox(profile->bounds(true), *bounds);
        }
        // Only Preview2D gets a frame; the Preview geometry has no loose positions.
        EXPECT_EQ(0u, loosePositions(*profile->flattenedGeometry(DetailLevel::Preview)).size());
    }
}

TEST(ProfileFlattening, MinimumLoopAreaDropsSmallerLoopsUnlessBySteps) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* profile = new ProfileI(&scene, "Triangles");
    InputProfile2 outline;
    addPolygonShape(outline, {{0, 0}, {0.8, 0}, {0, 1}});   // area 0.4
    addPolygonShape(outline, {{5, 5}, {6, 5}, {5, 6}});     // area 0.5
    addPolygonShape(outline, {{9, 9}, {9.1, 9.1}}, false);  // two points, no area
    profile->setInputProfile(outline);

    Profile::FlattenedProfileSettings s;
    // A minimum of 0.5 drops the 0.4 triangle but keeps the 0.5 one, so the limit is inclusive.
    // The open two-point shape has no area, yet it stays as a loop.
    s.minLoopArea = 0.5;
    profile->setFlattenSettings(DetailLevel::Render, s);
    ProfileGeometry* g = profile->flattenedGeometry(DetailLevel::Render);
    ASSERT_NE(nullptr, g);
    ASSERT_EQ(2, g->loopCount());
    EXPECT_EQ(2, g->loop(0).part);  // the second shape's loop
    EXPECT_EQ(3, g->loop(1).part);
    EXPECT_NEAR(0.5, loopArea(*g, 0), 1e-12);
    // This is the perimeter of the kept triangle: legs of 1 and 1 plus a hypotenuse of √2.
    EXPECT_NEAR(2 + std::sqrt(2.0), g->loop(0).length, 1e-9);

    // Flattening by steps keeps all three loops, even with the same minimum area still set.
    s.bySteps = true;
    s.steps = 4;
    profile->setFlattenSettings(DetailLevel::Render, s);
    EXPECT_EQ(3, profile->flattenedGeometry(DetailLevel::Render)->loopCount());
}

TEST(ProfileFlattening, EmptyOutlineGivesEmptyGeometryAndEmptyBox) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* profile = new ProfileI(&scene, "Empty");
    for (DetailLevel level : {DetailLevel::Preview, DetailLevel::Render, DetailLevel::Preview2D}) {
        SCOPED_TRACE(level);
        ProfileGeometry* g = profile->flattenedGeometry(level);
        ASSERT_NE(nullptr, g);
        EXPECT_EQ(0, g->loopCount());
        EXPECT_EQ(0, g->positionCount());
    }
    // An empty profile reports the inverted box from 1e20 to -1e20 on both axes, so any real point
    // would widen it.
    expectBox(box(1e20, -1e20, 1e20, -1e20), profile->bounds2D());
}

TEST(ProfileFlattening, EachLevelKeepsItsOwnSettings) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* profile = new ProfileI(&scene, "Round");
    InputProfile2 outline;
    outline.shapes.append(CompositeCurve2());
    outline.shapes[0].shapeType = kShapeEllipse;
    outline.shapes[0].shapeWidth = 100;
    outline.shapes[0].shapeHeight = 60;
    // The ellipse is built by generateShape from the type, width and height set above.
    outline.shapes[0].generateShape();
    profile->setInputProfile(outline);

    // Preview2D flattens to 0.1, the others to 1.5: more points, and the
    // flatteners never touch the Render port.
    int fine = profile->flattenedGeometry(DetailLevel::Preview2D)->loop(0).positionIndices.count;
    int coarse = profile->flattenedGeometry(DetailLevel::Render)->loop(0).positionIndices.count;
    EXPECT_GT(fine, coarse);
    // A flatten at 0.01 writes to the Preview port. Render keeps its coarse count, and Preview
    // ends up finer than Preview2D.
    profile->flattenedOutline(true, false, false, 0.01, 30, nullptr);
    EXPECT_EQ(coarse,
              profile->flattenedGeometry(DetailLevel::Render)->loop(0).positionIndices.count);
    EXPECT_GT(profile->flattenedGeometry(DetailLevel::Preview)->loop(0).positionIndices.count,
              fine);
}

TEST(ProfileFlattening, OrientingForFlatteningLeavesTheOutlineAlone) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* profile = new ProfileI(&scene, "Down");
    InputProfile2 outline;
    addPolygonShape(outline, {{0, 100}, {10, 50}, {0, 0}}, false);
    profile->setInputProfile(outline);
    InputProfile2 before(profile->outline());

    // With the third flag set, the run given from y 100 down to 0 comes out starting at y 0 and
    // ending at y 100. The stored outline still equals the copy taken before the call.
    ProfileGeometry* g = profile->flattenedOutline(true, false, true, 1.5, 30, nullptr);
    ASSERT_NE(nullptr, g);
    ASSERT_EQ(1, g->loopCount());
    const GrowArray<int>& loop = g->loop(0).positionIndices;
    EXPECT_DOUBLE_EQ(0.0, g->position(loop[0])->y);  // flattened bottom to top
    EXPECT_DOUBLE_EQ(100.0, g->position(loop[loop.count - 1])->y);
    EXPECT_TRUE(before.equals(profile->outline()));
}

TEST(ProfileGeometry, CopyCarriesLoopsAndCachedMesh) {
    ProfileGeometry g;
    g.addPosition(Vector2D(1, 2));
    g.addPosition(Vector2D(3, 4));
    int indices[] = {0, 1};
    g.addLoop(0, 1, 2, indices, 0, nullptr, 0, nullptr);
    auto mesh = std::make_unique<PackedObjDB>();
    g.setCachedMesh(std::move(mesh));
    // The copy carries the positions and the loop, and it gets its own cached mesh, a different
    // object from the original's.
    ProfileGeometry copy(g);
    EXPECT_EQ(2, copy.positionCount());
    EXPECT_EQ(1, copy.loopCount());
    ASSERT_NE(nullptr, copy.cachedMesh());
    EXPECT_NE(g.cachedMesh(), copy.cachedMesh());
}
