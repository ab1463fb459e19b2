/*
 * Checks Quaternion against the rotations Matrix4x4 builds directly: each quaternion is turned
 * back into a matrix with toMatrix and compared element by element. The tests cover construction
 * from Euler angles, an axis and angle, and a matrix, along with slerp, angle, invert and
 * normalize.
 */
#include "core/quaternion.h"

#include <gtest/gtest.h>

namespace {

// Compares all 16 elements and prints both matrices whenever one element is off.
void expectMatrixNear(const Matrix4x4& expected, const Matrix4x4& actual, double tolerance) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(expected[i], actual[i], tolerance)
            << "element " << i << "\nexpected " << expected << "\nactual   " << actual;
    }
}

}  // namespace

TEST(Quaternion, MatchesTheMatrixRotations) {
    for (const char* order : {"xyz", "xzy", "yxz", "zxy", "zyx", "yzx"}) {
        SCOPED_TRACE(order);
        Matrix4x4 euler;
        euler.setEulerRotation(20, 30, 40, order);
        expectMatrixNear(euler, Quaternion::fromEulerAngles(20, 30, 40, order).toMatrix(), 1e-12);
    }
    Matrix4x4 axisAngle;
    const Vector3D axis(0.48, 0.6, 0.64);
    // The axis has unit length (0.2304 + 0.36 + 0.4096 = 1), so this vector encodes a turn of 2
    // radians, while fromAxisAngle takes degrees and so gets 2 * kRadiansToDegrees.
    setAxisAngleRotation(axisAngle, Vector3D(axis.x * 2.0, axis.y * 2.0, axis.z * 2.0));
    expectMatrixNear(axisAngle, Quaternion::fromAxisAngle(2.0 * kRadiansToDegrees, axis).toMatrix(),
                     1e-12);
}

TEST(Quaternion, FromMatrixRoundTripsEveryBranch) {
    // Small turns take the positive-trace branch; half turns about each axis
    // take the branch of the largest diagonal element.
    const Vector3D rotations[] = {
        {0.3, -0.2, 0.1}, {3.0, 0.2, 0.1}, {0.1, 3.0, -0.2}, {0.2, 0.1, -3.0}};
    for (const Vector3D& v : rotations) {
        SCOPED_TRACE(::testing::PrintToString(v.x) + " " + ::testing::PrintToString(v.y) + " " +
                     ::testing::PrintToString(v.z));
        Matrix4x4 m;
        setAxisAngleRotation(m, v);
        Quaternion q = Quaternion::fromMatrix(m);
        expectMatrixNear(m, q.toMatrix(), 1e-12);
    }
}

TEST(Quaternion, SlerpTakesTheShorterArc) {
    Quaternion start;
    Quaternion end = Quaternion::fromZRotation(90);
    Quaternion half = Quaternion::slerp(start, end, 0.5);
    expectMatrixNear(Quaternion::fromZRotation(45).toMatrix(), half.toMatrix(), 1e-12);
    // -end is the same rotation; the result must not go the long way round.
    Quaternion halfNegated = Quaternion::slerp(start, -1.0 * end, 0.5);
    EXPECT_NEAR(45.0, halfNegated.angle(), 1e-9);
    // The axis (0.6, 0, 0.8) has unit length, and angle() reports the turn in degrees.
    EXPECT_NEAR(60.0, Quaternion::fromAxisAngle(60, Vector3D(0.6, 0, 0.8)).angle(), 1e-9);
}

TEST(Quaternion, InvertAndNormalizeRejectZero) {
    Quaternion zero;
    zero.setZero();
    EXPECT_EQ(-1, zero.invert());
    EXPECT_EQ(-1, zero.normalize());

    // Doubling makes the quaternion non-unit, so only an inverse that divides by the squared norm
    // makes the product the identity.
    Quaternion q = 2.0 * Quaternion::fromEulerAngles(10, 20, 30);
    Quaternion inverse = q;
    ASSERT_EQ(0, inverse.invert());
    Quaternion product = Quaternion::multiply(q, inverse);
    EXPECT_NEAR(0.0, product.x, 1e-15);
    EXPECT_NEAR(0.0, product.y, 1e-15);
    EXPECT_NEAR(0.0, product.z, 1e-15);
    EXPECT_NEAR(1.0, product.w, 1e-15);
}
