/*
 * Tests vector length, normalization and printing. normalize2D and normalize3D write the unit
 * vector into their first argument, and normalize3D can also report the original length. A zero
 * vector normalizes to zero instead of being divided by zero.
 */
#include "core/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

TEST(Vector, LengthAndNormalize) {
    EXPECT_EQ(5.0, Vector2D(3, -4).length());
    // A NaN component gives a length of 0, not NaN.
    EXPECT_EQ(0.0, Vector2D(std::nan(""), 1).length());

    Vector2D unit2;
    normalize2D(unit2, Vector2D(3, -4));
    EXPECT_DOUBLE_EQ(0.6, unit2.x);
    EXPECT_DOUBLE_EQ(-0.8, unit2.y);

    Vector3D unit3;
    double length = -1;
    // 4 + 9 + 36 = 49, so the length is exactly 7 and the components are exact sevenths.
    normalize3D(unit3, Vector3D(2, -3, 6), &length);
    EXPECT_EQ(7.0, length);
    EXPECT_DOUBLE_EQ(2.0 / 7, unit3.x);
    EXPECT_DOUBLE_EQ(-3.0 / 7, unit3.y);
    EXPECT_DOUBLE_EQ(6.0 / 7, unit3.z);

    // The differences 2, -3 and 6 again give 49.
    EXPECT_EQ(49.0, squaredDistance3D(Vector3D(1, 1, 1), Vector3D(3, -2, 7)));
}

TEST(Vector, NormalizeLeavesZeroVectorUnchanged) {
    Vector2D v2(1, 1);
    normalize2D(v2, Vector2D(0, 0));
    EXPECT_EQ(0.0, v2.x);
    EXPECT_EQ(0.0, v2.y);

    Vector3D v3(1, 1, 1);
    double length = -1;
    normalize3D(v3, Vector3D(0, 0, 0), &length);
    EXPECT_EQ(0.0, length);
    EXPECT_EQ(0.0, v3.x);
    EXPECT_EQ(0.0, v3.y);
    EXPECT_EQ(0.0, v3.z);

    // In place.
    Vector3D v(0, 0, -2);
    // Source and destination may be the same object.
    normalize3D(v, v);
    EXPECT_EQ(-1.0, v.z);
}

TEST(Vector, Prints) {
    std::ostringstream out;
    out << Vector3D(1, -2.5, 3) << ' ' << Vector2D(0.5, 4) << ' ' << Vector3F(1, 2, 3);
    EXPECT_EQ("(1, -2.5, 3) (0.5, 4) (1, 2, 3)", out.str());
}
