#include "core/box.h"

#include <gtest/gtest.h>

TEST(Box3D, ExtendFromEmptyCoversExactlyThePoints) {
    Box3D box;
    EXPECT_EQ(1e20, box.minX);
    EXPECT_EQ(-1e20, box.maxZ);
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
