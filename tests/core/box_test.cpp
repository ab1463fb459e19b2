/*
 * Tests the axis-aligned bounding boxes Box3D and Box2D and the one-dimensional ValueRange. A
 * default box starts empty with its minimums at 1e20 and maximums at -1e20, so the first extend
 * sets both ends to that point and later points only widen them. The tests also cover uniting
 * boxes, carrying a box through a Matrix4x4 with transformBox, the centre and eight corners,
 * clipping a Box2D to a rectangle, and how an empty box or a NaN coordinate behaves.
 */
#include "core/box.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/matrix4x4.h"

TEST(Box3D, ExtendFromEmptyCoversExactlyThePoints) {
    Box3D box;
    EXPECT_EQ(1e20, box.minX);
    EXPECT_EQ(-1e20, box.maxZ);
    // With every min above its max, one point lowers each min and raises each max to itself.
    box.extend(Vector3D(1, -2, 3));
    EXPECT_EQ(1, box.minX);
    EXPECT_EQ(1, box.maxX);
    EXPECT_EQ(-2, box.minY);
    EXPECT_EQ(-2, box.maxY);
    EXPECT_EQ(3, box.minZ);
    EXPECT_EQ(3, box.maxZ);
    box.extend(Vector3D(-4, 5, 0));
    box.extend(Vector3D(0, 0, 1));
    EXPECT_EQ(-4, box.minX);
    EXPECT_EQ(1, box.maxX);
    EXPECT_EQ(-2, box.minY);
    EXPECT_EQ(5, box.maxY);
    EXPECT_EQ(0, box.minZ);
    EXPECT_EQ(3, box.maxZ);
}

TEST(Box2D, StartsEmpty) {
    Box2D box;
    EXPECT_EQ(1e20, box.minX);
    EXPECT_EQ(-1e20, box.maxX);
    EXPECT_EQ(1e20, box.minY);
    EXPECT_EQ(-1e20, box.maxY);
}

TEST(Box3D, TransformAndUnite) {
    Box3D unit;
    unit.extend(Vector3D(-1, -1, -1));
    unit.extend(Vector3D(1, 1, 1));
    Matrix4x4 m;
    // A 45-degree turn about z takes the cube's corner (1, -1) out to x = sqrt(2) while z stays in
    // -1..1; m[12] shifts x by 10, as the expected bounds show.
    m.setEulerRotation(0, 0, 45);
    m[12] = 10;
    Box3D turned = transformBox(unit, m);
    EXPECT_NEAR(10 - std::sqrt(2.0), turned.minX, 1e-9);
    EXPECT_NEAR(10 + std::sqrt(2.0), turned.maxX, 1e-9);
    EXPECT_NEAR(-1.0, turned.minZ, 1e-9);

    Box3D both = unit;
    both.unite(turned);
    EXPECT_EQ(-1.0, both.minX);
    EXPECT_NEAR(10 + std::sqrt(2.0), both.maxX, 1e-9);
    both.unite(Box3D());  // an empty box adds nothing
    EXPECT_EQ(-1.0, both.minX);
}

TEST(Box3D, NotANumberLeavesOnlyItsAxisAlone) {
    Box3D box;
    box.extend(Vector3D(1, 2, 3));
    // The NaN in x leaves minX and maxX at 1 while y still widens to 5.
    box.extend(Vector3D(std::nan(""), 5, 3));
    EXPECT_EQ(1, box.minX);
    EXPECT_EQ(1, box.maxX);
    EXPECT_EQ(2, box.minY);
    EXPECT_EQ(5, box.maxY);
    EXPECT_EQ(3, box.minZ);
    EXPECT_EQ(3, box.maxZ);
}

TEST(Box3D, UniteWithEmptyBoxes) {
    Box3D b(Vector3D(-1, -2, -3), Vector3D(4, 5, 6));
    Box3D empty;
    empty.unite(Box3D());
    // Uniting two empty boxes still leaves min greater than max on each axis.
    EXPECT_GT(empty.minX, empty.maxX);
    EXPECT_GT(empty.minZ, empty.maxZ);
    Box3D into;
    into.unite(b);
    const double expected[6] = {-1, 4, -2, 5, -3, 6};
    const double got[6] = {into.minX, into.maxX, into.minY, into.maxY, into.minZ, into.maxZ};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], got[i]) << i;
}

TEST(Box3D, TwoCornerConstructorKeepsValuesUnsorted) {
    // This constructor stores the first point as the minimums and the second as the maximums
    // without ordering them, so minX 5 ends up above maxX 2.
    Box3D box(Vector3D(5, 0, 1), Vector3D(2, 3, 4));
    EXPECT_EQ(5, box.minX);
    EXPECT_EQ(2, box.maxX);
    EXPECT_EQ(0, box.minY);
    EXPECT_EQ(3, box.maxY);
    EXPECT_EQ(1, box.minZ);
    EXPECT_EQ(4, box.maxZ);
}

TEST(Box3D, CentreAndCorners) {
    Box3D box(Vector3D(-1, -1, -1), Vector3D(3, 5, 7));
    Vector3D c = box.center();
    EXPECT_EQ(1, c.x);
    EXPECT_EQ(2, c.y);
    EXPECT_EQ(3, c.z);
    // The empty box's ends 1e20 and -1e20 cancel, so its centre is the origin.
    Vector3D e = Box3D().center();
    EXPECT_EQ(0, e.x);
    EXPECT_EQ(0, e.y);
    EXPECT_EQ(0, e.z);

    // Corner k takes maxX when bit 0 of k is set, maxY for bit 1 and maxZ for bit 2, and the
    // minimum otherwise.
    const double expected[8][3] = {{-1, -1, -1}, {3, -1, -1}, {-1, 5, -1}, {3, 5, -1},
                                   {-1, -1, 7},  {3, -1, 7},  {-1, 5, 7},  {3, 5, 7}};
    Vector3D corners[8];
    box.corners(corners);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(expected[k][0], corners[k].x);
        EXPECT_EQ(expected[k][1], corners[k].y);
        EXPECT_EQ(expected[k][2], corners[k].z);
    }
    Box3D().corners(corners);
    // An empty box yields its sentinel values as corners, 1e20 from the minimums and -1e20 from
    // the maximums.
    EXPECT_EQ(1e20, corners[0].x);
    EXPECT_EQ(-1e20, corners[7].z);
}

TEST(ValueRange, ExtendAndBox2DExtend) {
    ValueRange range;
    range.extend(4);
    range.extend(2);
    EXPECT_EQ(2, range.min);
    EXPECT_EQ(4, range.max);
    Box2D box;
    box.extend(4, -1);
    box.extend(2, -3);
    EXPECT_EQ(2, box.minX);
    EXPECT_EQ(4, box.maxX);
    EXPECT_EQ(-3, box.minY);
    EXPECT_EQ(-1, box.maxY);
}

TEST(Box3D, AnEmptyBoxStaysEmptyWhenCarried) {
    // Its corners at +-1e20, carried by a turn, would cover all of space.
    Matrix4x4 m;
    m.setEulerRotation(10, 20, 30);
    m[12] = 5;
    Box3D carried = transformBox(Box3D(), m);
    // The result is still empty, so uniting it below leaves the single-point box unchanged.
    EXPECT_TRUE(carried.empty());
    Box3D box;
    box.extend(Vector3D(1, 2, 3));
    EXPECT_FALSE(box.empty());
    box.unite(carried);
    EXPECT_EQ(1.0, box.minX);
    EXPECT_EQ(1.0, box.maxX);
    EXPECT_EQ(2.0, box.minY);
    EXPECT_EQ(2.0, box.maxY);
    EXPECT_EQ(3.0, box.minZ);
    EXPECT_EQ(3.0, box.maxZ);
}

TEST(Box2D, ExtendUniteAndClip) {
    Box2D box;
    EXPECT_TRUE(box.empty());
    box.extend(3, -2);
    box.extend(-1, 5);
    Box2D other;
    other.extend(10, 1);
    box.unite(other);
    // Uniting with an empty box changes nothing.
    box.unite(Box2D());
    EXPECT_EQ(-1, box.minX);
    EXPECT_EQ(10, box.maxX);
    EXPECT_EQ(-2, box.minY);
    EXPECT_EQ(5, box.maxY);
    // Clipping to the rectangle from (0, 0) to (7, 9) cuts x from -1..10 to 0..7 and y from -2..5
    // to 0..5, since maxY 5 already lies inside.
    box.clip(0, 0, 7, 9);
    EXPECT_EQ(0, box.minX);
    EXPECT_EQ(7, box.maxX);
    EXPECT_EQ(0, box.minY);
    EXPECT_EQ(5, box.maxY);
    // An empty box takes the rectangle.
    Box2D none;
    none.clip(1, 2, 3, 4);
    EXPECT_EQ(1, none.minX);
    EXPECT_EQ(3, none.maxX);
    EXPECT_EQ(2, none.minY);
    EXPECT_EQ(4, none.maxY);
}
