// Bounds, centring, picking and the volume test of objects.
#include <gtest/gtest.h>

#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/object_test_support.h"
#include "test_support/member_classes.h"

namespace {

// Wraps a mesh in an ObjectP with setHardShadingAngle(-1, false) applied before any test reads it.
ObjectP* customObject(Scene* scene, const char* name, const PackedObjDB& mesh) {
    auto* object = new ObjectP(scene, name, mesh);
    object->setHardShadingAngle(-1.0, false);
    return object;
}

class ObjectBoundsTest : public ::testing::Test {
protected:
    MemberClassesRegistered registered;
    SceneX scene;
};

TEST_F(ObjectBoundsTest, CenteredBoundsStandOnTheGround) {
    // The box runs x -1..3, y 2..6 and z 0..2.
    ObjectP* object = customObject(&scene, "Block", boxMesh({-1, 2, 0}, {3, 6, 2}));
    object->transform().setTranslate(Vector3D(10, 20, 30));
    Box3D box;
    Vector3D point(9, 9, 9);
    // The result ignores the translation. The box is centred in x and z (width 4 gives ±2, depth 2
    // gives ±1) and lifted so that its bottom sits at y 0. The point, passed in as (9, 9, 9), is
    // overwritten with the centre (0, 2, 0).
    object->centeredBounds(&box, &point);
    EXPECT_DOUBLE_EQ(-2, box.minX);
    EXPECT_DOUBLE_EQ(2, box.maxX);
    EXPECT_DOUBLE_EQ(0, box.minY);
    EXPECT_DOUBLE_EQ(4, box.maxY);
    EXPECT_DOUBLE_EQ(-1, box.minZ);
    EXPECT_DOUBLE_EQ(1, box.maxZ);
    EXPECT_DOUBLE_EQ(0, point.x);
    EXPECT_DOUBLE_EQ(2, point.y);
    EXPECT_DOUBLE_EQ(0, point.z);
}

TEST_F(ObjectBoundsTest, HierarchyBoundsRestoreThePlacement) {
    ObjectP* parent = customObject(&scene, "Parent", boxMesh({0, 0, 0}, {1, 1, 1}));
    ObjectP* child = customObject(&scene, "Child", boxMesh({0, 0, 0}, {1, 1, 1}));
    child->setParentByName("Parent");
    child->transform().setTranslate(Vector3D(4, 0, 0));
    parent->transform().setTranslate(Vector3D(100, 0, 0));
    parent->transform().setRotate(Vector3D(0, 30, 0));
    const Transform before = parent->transform();
    // The bounds are taken in the parent's own frame, without its translation or rotation: the
    // parent's box 0..1 joins the child's 4..5.
    Box3D box = parent->hierarchyBounds(DetailLevel::Preview, false, nullptr);
    EXPECT_DOUBLE_EQ(0, box.minX);
    EXPECT_DOUBLE_EQ(5, box.maxX);
    Matrix4x4 shift;
    setTranslation(shift, 0, 7, 0);
    // The extra matrix is applied on top and moves the box up by 7.
    box = parent->hierarchyBounds(DetailLevel::Preview, false, &shift);
    EXPECT_DOUBLE_EQ(7, box.minY);
    // hierarchyBounds must leave the parent's transform exactly as it was, which is checked both
    // as a Transform and as its matrix.
    EXPECT_TRUE(parent->transform().equals(before));
    EXPECT_EQ(before.matrix(), parent->transform().matrix());

    parent->transform().setRotate(Vector3D(0, 0, 0));
    // World bounds skip hidden objects.
    child->setVisible(false);
    box = parent->hierarchyWorldBounds(DetailLevel::Preview, false);
    EXPECT_NEAR(100, box.minX, 1e-9);  // the child is hidden
    parent->setVisible(false);
    // With the parent hidden as well, nothing is added, and the box stays empty with its min above
    // its max.
    box = parent->hierarchyWorldBounds(DetailLevel::Preview, false);
    EXPECT_GT(box.minX, box.maxX);
}

TEST_F(ObjectBoundsTest, HierarchyWorldBoundsReachGrandchildren) {
    ObjectP* top = customObject(&scene, "Top", boxMesh({0, 0, 0}, {1, 1, 1}));
    ObjectP* middle = customObject(&scene, "Middle", boxMesh({0, 0, 0}, {1, 1, 1}));
    ObjectP* bottom = customObject(&scene, "Bottom", boxMesh({0, 0, 0}, {1, 2, 3}));
    ObjectP* empty = customObject(&scene, "Empty", PackedObjDB());
    middle->setParentByName("Top");
    bottom->setParentByName("Middle");
    empty->setParentByName("Bottom");
    top->transform().setTranslate(Vector3D(10, 0, 0));
    middle->transform().setTranslate(Vector3D(0, 5, 0));
    bottom->transform().setTranslate(Vector3D(0, 0, -7));
    empty->transform().setRotate(Vector3D(0, 45, 0));
    // World bounds compose each level. The bottom's 1×2×3 box lands at x 10..11, y 5..7, z -7..-4,
    // and unites with the top's 10..11, 0..1, 0..1.
    Box3D box = top->hierarchyWorldBounds(DetailLevel::Preview, false);
    EXPECT_NEAR(10, box.minX, 1e-9);
    EXPECT_NEAR(11, box.maxX, 1e-9);
    EXPECT_NEAR(0, box.minY, 1e-9);
    EXPECT_NEAR(7, box.maxY, 1e-9);   // the grandchild reaches y 5 + 2
    EXPECT_NEAR(-7, box.minZ, 1e-9);  // and z -7
    EXPECT_NEAR(1, box.maxZ, 1e-9);
    // Without geometry an object's own box is its placed origin.
    Box3D own = empty->worldBounds(DetailLevel::Preview);
    // The empty object's rotation cannot widen a single point, which sits at the composed
    // placement (10, 5, -7).
    EXPECT_NEAR(10, own.minX, 1e-9);
    EXPECT_NEAR(10, own.maxX, 1e-9);
    EXPECT_NEAR(-7, own.maxZ, 1e-9);
}

TEST_F(ObjectBoundsTest, WorldBoundsOfANullIncludeItsOrigin) {
    ObjectP* null = createNullPrimitive(&scene, "Pivot", 0);
    null->transform().setTranslate(Vector3D(1, 2, 3));
    // The origin adds to the translation, so the box collapses to the point (11, 2, 3).
    null->transform().setOrigin(Vector3D(10, 0, 0));
    Box3D box = null->worldBounds(DetailLevel::Preview);
    EXPECT_DOUBLE_EQ(11, box.minX);
    EXPECT_DOUBLE_EQ(11, box.maxX);
    EXPECT_DOUBLE_EQ(2, box.minY);
    EXPECT_DOUBLE_EQ(3, box.maxZ);
    EXPECT_EQ(nullptr, null->baseGeometry(DetailLevel::Preview));
}

TEST_F(ObjectBoundsTest, CenterOriginMovesThePivotToTheMiddle) {
    ObjectP* object = customObject(&scene, "Block", boxMesh({0, 0, 0}, {4, 2, 6}));
    object->transform().setTranslate(Vector3D(1, 0, 0));
    // With no member list, the centre of the object's own box, (2, 1, 3), is returned in its local
    // frame, unaffected by the translation, and becomes the new origin.
    Vector3D centre = object->centerOrigin(nullptr);
    EXPECT_DOUBLE_EQ(2, centre.x);
    EXPECT_DOUBLE_EQ(1, centre.y);
    EXPECT_DOUBLE_EQ(3, centre.z);
    EXPECT_DOUBLE_EQ(2, object->transform().origin().x);
    // Members that no longer exist are skipped.
    GrowArray<NameHandle> members;
    members.append(NameHandle(&scene.nameTable(), "Gone"));
    ObjectP* other = customObject(&scene, "Other", boxMesh({10, 0, 0}, {12, 2, 2}));
    members.append(other->nameHandle());
    // Listing other also makes it a child of object, as the parent() check shows.
    centre = object->centerOrigin(&members);
    EXPECT_DOUBLE_EQ(10, centre.x);
    EXPECT_EQ(object, other->parent());
}

// Two unit squares facing z, at z = 2 and z = 5, as one mesh.
PackedObjDB twoSquares() {
    // The z = 5 square is face 0 and the z = 2 square is face 1.
    return meshOf(
        {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}, {0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}},
        {{4, 5, 6, 7}, {0, 1, 2, 3}});
}

TEST_F(ObjectBoundsTest, PickingKeepsTheNearestHit) {
    ObjectP* object = customObject(&scene, "Squares", twoSquares());
    for (bool details : {false, true}) {
        SCOPED_TRACE(details);
        int element = 7;
        double t = 1.0;
        Vector3D point, uv, normal;
        // The segment runs from z 10 to z 0, so the z = 5 square lies at t 0.5 and the z = 2
        // square at t 0.8, and only the nearer hit is reported. On the first pass point is null,
        // so only uv and normal are requested.
        ASSERT_TRUE(object->pickSegment(Vector3D(0.25, 0.5, 10), Vector3D(0.25, 0.5, 0), &element,
                                        &t, details ? &point : nullptr, &uv, &normal, false,
                                        false));
        EXPECT_EQ(0, element);  // the square at z = 5 is met first
        EXPECT_DOUBLE_EQ(0.5, t);
        if (details) {
            EXPECT_DOUBLE_EQ(5, point.z);
            EXPECT_NEAR(0.25, uv.x, 1e-6);
            EXPECT_NEAR(0.5, uv.y, 1e-6);
            EXPECT_NEAR(1, normal.z, 1e-6);
        }
        // A better hit found before is kept.
        element = 7;
        t = 0.1;
        EXPECT_FALSE(object->pickSegment(Vector3D(0.25, 0.5, 10), Vector3D(0.25, 0.5, 0), &element,
                                         &t, nullptr, nullptr, nullptr, false, false));
        // A miss sets element to -1 but leaves t at the earlier hit's 0.1.
        EXPECT_EQ(-1, element);
        EXPECT_DOUBLE_EQ(0.1, t);
    }
}

TEST_F(ObjectBoundsTest, PickingTestsEdgesOfAWholePolygon) {
    // A square whose tiny closing edge runs backwards: an edge that short
    // never rejects a hit.
    ObjectP* object = customObject(
        &scene, "Square",
        meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.02, 0, 0}}, {{0, 1, 2, 3, 4}}));
    // Picking works in world space: the segment at x 3.5 meets the square after it is moved to x
    // 3..4.
    object->transform().setTranslate(Vector3D(3, 0, 0));
    int element;
    double t = 1;
    EXPECT_TRUE(object->pickSegment(Vector3D(3.5, 0.5, 1), Vector3D(3.5, 0.5, -1), &element, &t,
                                    nullptr, nullptr, nullptr, false, false));
    EXPECT_EQ(0, element);
    // The last edge of this quad runs from (0.5, 1) to (0, 0): at y = 0.5
    // it passes x = 0.25.
    ObjectP* slanted = customObject(
        &scene, "Slanted", meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5, 1, 0}}, {{0, 1, 2, 3}}));
    t = 1;
    // Only the eighth argument differs from the calls above. With it set, 0.249 falls just outside
    // the slanted edge and 0.251 just inside it.
    EXPECT_FALSE(slanted->pickSegment(Vector3D(0.249, 0.5, 1), Vector3D(0.249, 0.5, -1), &element,
                                      &t, nullptr, nullptr, nullptr, true, false));
    EXPECT_TRUE(slanted->pickSegment(Vector3D(0.251, 0.5, 1), Vector3D(0.251, 0.5, -1), &element,
                                     &t, nullptr, nullptr, nullptr, true, false));
}

TEST_F(ObjectBoundsTest, ANullIsHitThroughItsBoxOnly) {
    ObjectP* null = createNullPrimitive(&scene, "Pivot", 0);
    null->transform().setTranslate(Vector3D(2, 0, 0));
    int element = 5;
    double t = 0.75;
    // A null has no faces: a hit through its box reports true with element -1 and t left at 0.75.
    EXPECT_TRUE(null->pickSegment(Vector3D(2, 0, 1), Vector3D(2, 0, -1), &element, &t, nullptr,
                                  nullptr, nullptr, false, false));
    EXPECT_EQ(-1, element);
    EXPECT_DOUBLE_EQ(0.75, t);
    // One unit off the null's origin, the segment misses the box.
    EXPECT_FALSE(null->pickSegment(Vector3D(3, 0, 1), Vector3D(3, 0, -1), &element, &t, nullptr,
                                   nullptr, nullptr, false, false));
}

TEST_F(ObjectBoundsTest, VolumeTestInTheObjectsFrame) {
    ObjectP* object = customObject(&scene, "Squares", twoSquares());
    object->transform().setTranslate(Vector3D(10, 0, 0));
    // A box-shaped volume around x 10.2..10.8, y 0.2..0.8, z 0..10.
    auto volumeAt = [](double x0, double x1) {
        // The array is static, so each call overwrites the corners it returned before, and each
        // result must be used before the next call.
        static Vector3D corners[8];
        const double y0 = 0.2, y1 = 0.8;
        // Corners 0 to 3 lie at z 10, and corners 4 to 7 repeat them at z 0.
        corners[0] = {x0, y1, 10}, corners[1] = {x1, y1, 10};
        corners[2] = {x0, y0, 10}, corners[3] = {x1, y0, 10};
        for (int k = 0; k < 4; ++k) corners[k + 4] = {corners[k].x, corners[k].y, 0};
        return corners;
    };
    EXPECT_TRUE(object->intersectsVolume(volumeAt(10.2, 10.8), false));
    EXPECT_FALSE(object->intersectsVolume(volumeAt(0.2, 0.8), false));
    // With the last argument true the volume is taken in the object's frame, where the
    // untranslated squares span x 0..1.
    EXPECT_TRUE(object->intersectsVolume(volumeAt(0.2, 0.8), true));
}

}  // namespace
