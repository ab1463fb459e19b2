/*
 * Exercises Matrix4x4 and the free matrix functions: Euler round trips in five axis orders, gimbal
 * lock, iterative angle fitting, inversion with pivoting and singular input, the identity
 * tolerance, multiplication order, point transforms in several forms, frames, and axis-angle and
 * from-to rotations. The anonymous-namespace helpers compare vectors and matrices component by
 * component within a tolerance and print both values on failure. Translation sits in elements 12
 * to 14, and multiplyMatrices(out, a, b) applies a before b.
 */
#include "core/matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kFullPi = std::acos(-1.0);

void expectVectorNear(const Vector3D& expected, const Vector3D& actual, double tolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << "expected " << expected << ", got " << actual;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << "expected " << expected << ", got " << actual;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << "expected " << expected << ", got " << actual;
}

void expectMatrixNear(const Matrix4x4& expected, const Matrix4x4& actual, double tolerance) {
    // Walks all 16 elements by flat index, so a mismatch names the element and prints both whole
    // matrices.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(expected[i], actual[i], tolerance)
            << "element " << i << "\nexpected " << expected << "\nactual   " << actual;
    }
}

// Wraps the out-parameter transformPoint so expectations can use its result inline.
Vector3D transformed(const Matrix4x4& m, const Vector3D& p) {
    Vector3D out;
    transformPoint(out, m, p);
    return out;
}

// The orders that getEulerAngles reads back; "yzx" reads back as zeros, as a later test shows.
const char* const kEulerOrders[] = {"xyz", "xzy", "yxz", "zxy", "zyx"};

}  // namespace

TEST(Matrix4x4, EulerAnglesReadBackInEveryOrder) {
    for (const char* order : kEulerOrders) {
        SCOPED_TRACE(order);
        Matrix4x4 m;
        // Angles are in degrees, which the axis-angle test confirms through kDegreesToRadians.
        m.setEulerRotation(20, 30, 40, order);
        expectVectorNear(Vector3D(20, 30, 40), m.getEulerAngles(order), 1e-6);
    }
    Matrix4x4 m;
    // The default order yields the same matrix as "XYZ".
    m.setEulerRotation(20, 30, 40);
    expectVectorNear(Vector3D(20, 30, 40), m.getEulerAngles(), 1e-6);
    Matrix4x4 upper;
    upper.setEulerRotation(20, 30, 40, "XYZ");
    EXPECT_EQ(m, upper);
}

TEST(Matrix4x4, EulerOrderTurnsAboutLastLetterFirst) {
    // "xyz" turns about z first, then x: the x axis goes to y, then y to z.
    Matrix4x4 xyz;
    xyz.setEulerRotation(90, 0, 90, "xyz");
    expectVectorNear(Vector3D(0, 0, 1), transformed(xyz, Vector3D(1, 0, 0)), 1e-6);
    // "zyx" turns about x first (which keeps the x axis), then about z.
    Matrix4x4 zyx;
    zyx.setEulerRotation(90, 0, 90, "zyx");
    expectVectorNear(Vector3D(0, 1, 0), transformed(zyx, Vector3D(1, 0, 0)), 1e-6);
    // A character that names no axis ends the order: only z of "xqz" applies.
    Matrix4x4 stopped;
    stopped.setEulerRotation(90, 0, 90, "xqz");
    Matrix4x4 zOnly;
    zOnly.setEulerRotation(0, 0, 90, "z");
    EXPECT_EQ(zOnly, stopped);
}

TEST(Matrix4x4, EulerAnglesOfUnknownOrderAreZero) {
    Matrix4x4 m;
    m.setEulerRotation(20, 30, 40, "yzx");
    // A tolerance of 0 requires every component to be exactly zero.
    expectVectorNear(Vector3D(0, 0, 0), m.getEulerAngles("yzx"), 0.0);
}

TEST(Matrix4x4, EulerAnglesAtGimbalLockRebuildTheRotation) {
    struct Case {
        const char* order;
        Vector3D angles;
        // Index of the component that getEulerAngles must set to exactly zero.
        int zeroedAxis;  // 0 x, 1 y, 2 z
    };
    // Each case puts plus or minus 90 degrees on the middle axis of its order, where only the
    // combined turn of the outer two axes is fixed.
    const Case cases[] = {
        {"xyz", {25, 90, 10}, 0},  {"xyz", {25, -90, 10}, 0}, {"xzy", {25, 10, 90}, 1},
        {"xzy", {25, 10, -90}, 1}, {"yxz", {90, 25, 10}, 2},  {"zxy", {-90, 25, 10}, 2},
        {"zyx", {25, 90, 10}, 2},  {"zyx", {25, -90, 10}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.order) + " " + ::testing::PrintToString(c.angles.x) + " " +
                     ::testing::PrintToString(c.angles.y) + " " +
                     ::testing::PrintToString(c.angles.z));
        Matrix4x4 m;
        m.setEulerRotation(c.angles.x, c.angles.y, c.angles.z, c.order);
        Vector3D angles = m.getEulerAngles(c.order);
        const double components[3] = {angles.x, angles.y, angles.z};
        // Exactly zero, so the other two angles must carry the whole rotation, which the rebuild
        // below checks.
        EXPECT_EQ(0.0, components[c.zeroedAxis]);
        Matrix4x4 rebuilt;
        rebuilt.setEulerRotation(angles.x, angles.y, angles.z, c.order);
        // Matrices are compared instead of angles because at gimbal lock the angles are not
        // unique.
        expectMatrixNear(m, rebuilt, 1e-6);
    }
}

TEST(Matrix4x4, FitEulerAnglesRefinesNearbyAngles) {
    Matrix4x4 m;
    m.setEulerRotation(20, 30, 40, "zxy");
    Vector3D angles(18, 33, 37);
    // The start is a few degrees off each true angle, and the refined vector, written back in
    // place, only has to land within 1e-3 degrees.
    m.fitEulerAngles(angles, "zxy", 1e-12);
    expectVectorNear(Vector3D(20, 30, 40), angles, 1e-3);
}

TEST(Matrix4x4, InvertGivesTheInverse) {
    Matrix4x4 rotation;
    rotation.setEulerRotation(20, 30, 40, "xyz");
    Matrix4x4 scale;
    setScale(scale, 2, 3, 0.5);
    Matrix4x4 translation;
    setTranslation(translation, 10, -20, 30);
    Matrix4x4 m;
    // Builds scale, then rotation, then translation; the second call passes m as both output and
    // input.
    multiplyMatrices(m, scale, rotation);
    multiplyMatrices(m, m, translation);

    Matrix4x4 inverse;
    // invertMatrix and invert return 0 on success and -1 on failure.
    ASSERT_EQ(0, invertMatrix(inverse, m));
    Matrix4x4 product;
    multiplyMatrices(product, m, inverse);
    EXPECT_TRUE(product.isIdentity()) << product;

    // A zero in the first pivot position needs a row swap.
    Matrix4x4 permutation({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    // A permutation matrix's inverse is its transpose, and with only zeros and ones exact equality
    // holds.
    Matrix4x4 swapped = permutation;
    ASSERT_EQ(0, swapped.invert());
    Matrix4x4 transposed;
    transposeMatrix(transposed, permutation);
    EXPECT_EQ(transposed, swapped);
}

TEST(Matrix4x4, InvertOfSingularMatrixFailsAndLeavesItUnchanged) {
    // Row 2 is the sum of rows 0 and 1: elimination scales and subtracts
    // through two columns (exactly, in powers of two) before the zero pivot.
    const Matrix4x4 singular({2, 0, 6, 0, 0, 4, 8, 0, 2, 4, 14, 0, 0, 0, 0, 1});
    Matrix4x4 m = singular;
    // On failure the in-place invert returns -1 and leaves every element as it was.
    EXPECT_EQ(-1, m.invert());
    EXPECT_EQ(singular, m);

    Matrix4x4 zero;
    EXPECT_EQ(-1, zero.invert());
    EXPECT_EQ(Matrix4x4(), zero);

    // out starts as the identity, yet after the failed call it holds a copy of the input.
    Matrix4x4 out;
    setIdentity(out);
    EXPECT_EQ(-1, invertMatrix(out, singular));
    EXPECT_EQ(singular, out);
}

TEST(Matrix4x4, IsIdentityAllowsSmallDeviation) {
    Matrix4x4 m;
    setIdentity(m);
    EXPECT_TRUE(m.isIdentity());
    // isIdentity's tolerance lies between 9e-6, which passes, and 2e-5, which fails.
    m[6] = 0.000009;
    EXPECT_TRUE(m.isIdentity());
    m[6] = 0.00002;
    EXPECT_FALSE(m.isIdentity());
    Matrix4x4 zero;
    EXPECT_FALSE(zero.isIdentity());
}

TEST(Matrix4x4, MultiplyAppliesLeftOperandFirst) {
    Matrix4x4 translation;
    setTranslation(translation, 10, 20, 30);
    expectVectorNear(Vector3D(11, 22, 33), transformed(translation, Vector3D(1, 2, 3)), 0.0);

    Matrix4x4 scale;
    setScale(scale, 2, 2, 2);
    Matrix4x4 translateThenScale;
    // Translate then scale: (1,2,3) plus (10,20,30) is (11,22,33), and doubled gives (22,44,66).
    multiplyMatrices(translateThenScale, translation, scale);
    expectVectorNear(Vector3D(22, 44, 66), transformed(translateThenScale, Vector3D(1, 2, 3)), 0.0);
    Matrix4x4 scaleThenTranslate;
    // Scale then translate: (1,2,3) doubled is (2,4,6), plus (10,20,30) gives (12,24,36).
    multiplyMatrices(scaleThenTranslate, scale, translation);
    expectVectorNear(Vector3D(12, 24, 36), transformed(scaleThenTranslate, Vector3D(1, 2, 3)), 0.0);
}

TEST(Matrix4x4, PointTransformsAgreeAcrossTypes) {
    Matrix4x4 m;
    m.setEulerRotation(20, 30, 40, "yxz");
    // Writes a translation directly into elements 12 to 14 so every transform below includes it.
    m[12] = 5;
    m[13] = -6;
    m[14] = 7;
    const Vector3D p(1.5, -2, 3);

    Vector3F pointF;
    transformPointF(pointF, m, Vector3F(1.5f, -2.0f, 3.0f));
    // The float path is held only to 1e-5, near float precision.
    expectVectorNear(transformed(m, p), Vector3D(pointF.x, pointF.y, pointF.z), 1e-5);

    Vector2D point2D;
    transformPoint2D(point2D, m, Vector2D(1.5, -2));
    Vector3D flat = transformed(m, Vector3D(1.5, -2, 0));
    // The 2D form matches the 3D form with z = 0 to within EXPECT_DOUBLE_EQ's few units in the
    // last place.
    EXPECT_DOUBLE_EQ(flat.x, point2D.x);
    EXPECT_DOUBLE_EQ(flat.y, point2D.y);

    Matrix4x4 transposed;
    transposeMatrix(transposed, m);
    Vector3D viaTranspose;
    // Given the transpose of m, with the point before the matrix, this yields the same point as
    // transforming by m.
    transformPointTransposed(viaTranspose, p, transposed);
    expectVectorNear(transformed(m, p), viaTranspose, 1e-12);
}

TEST(Matrix4x4, FrameAxesAndTranslation) {
    Matrix4x4 m;
    // Origin (7,8,9) and axes (0,1,0), (-1,0,0), (0,0,1), so (1,2,3) maps to (0,1,0) + 2(-1,0,0) +
    // 3(0,0,1) + (7,8,9) = (5,9,12).
    m.setFrame(Vector3D(7, 8, 9), Vector3D(0, 1, 0), Vector3D(-1, 0, 0), Vector3D(0, 0, 1));
    expectVectorNear(Vector3D(0, 1, 0), m.getAxis(0), 0.0);
    expectVectorNear(Vector3D(-1, 0, 0), m.getAxis(1), 0.0);
    expectVectorNear(Vector3D(0, 0, 1), m.getAxis(2), 0.0);
    // Axis 3 reads back as zero; the origin comes from getTranslation instead.
    expectVectorNear(Vector3D(0, 0, 0), m.getAxis(3), 0.0);
    expectVectorNear(Vector3D(7, 8, 9), m.getTranslation(), 0.0);
    // A point's coordinates along the frame's axes, placed at its origin.
    expectVectorNear(Vector3D(7 - 2, 8 + 1, 9 + 3), transformed(m, Vector3D(1, 2, 3)), 0.0);
}

TEST(Matrix4x4, AxisAngleRotationTakesRadiansFromTheLength) {
    Matrix4x4 quarterTurn;
    // The vector's direction is the axis and its length the angle in radians: (0,0,pi/2) turns x
    // onto y.
    setAxisAngleRotation(quarterTurn, Vector3D(0, 0, kFullPi / 2));
    expectVectorNear(Vector3D(0, 1, 0), transformed(quarterTurn, Vector3D(1, 0, 0)), 1e-12);

    Matrix4x4 scaled;
    setAxisAngleRotation(scaled, Vector3D(0, 0, 1), kFullPi / 2);
    expectMatrixNear(quarterTurn, scaled, 1e-15);

    // Same sense as the Euler rotation about an axis.
    Matrix4x4 euler;
    euler.setEulerRotation(0, 35, 0);
    Matrix4x4 axisAngle;
    // Euler takes degrees, so converting 35 degrees must give the same matrix.
    setAxisAngleRotation(axisAngle, Vector3D(0, 35 * kDegreesToRadians, 0));
    expectMatrixNear(euler, axisAngle, 1e-12);

    Matrix4x4 tiny;
    // A turn of 1e-6 radians stays within isIdentity's tolerance.
    setAxisAngleRotation(tiny, Vector3D(0.000001, 0, 0));
    EXPECT_TRUE(tiny.isIdentity());
}

TEST(Matrix4x4, RotationFromToTurnsOneDirectionOntoAnother) {
    // r makes (r,r,r) unit length.
    const double r = 1.0 / std::sqrt(3.0);
    struct Case {
        const char* name;
        Vector3D from;
        Vector3D to;
    };
    // The equal and opposite cases use parallel directions, which leave no unique turning axis,
    // yet a proper rotation is still required.
    const Case cases[] = {
        {"general", {1, 0, 0}, {0, 0.6, 0.8}},          {"diagonal", {r, r, r}, {0, 0, -1}},
        {"equal", {0, 0.6, 0.8}, {0, 0.6, 0.8}},        {"opposite", {r, -r, r}, {-r, r, -r}},
        {"opposite on an axis", {0, 1, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix4x4 m;
        setRotationFromTo(m, c.from, c.to);
        expectVectorNear(c.to, transformed(m, c.from), 1e-12);
        // A proper rotation: orthonormal rows, determinant +1, no translation.
        Matrix4x4 transposed;
        transposeMatrix(transposed, m);
        Matrix4x4 product;
        multiplyMatrices(product, m, transposed);
        // m times its transpose equal to the identity means the rows are orthonormal.
        EXPECT_TRUE(product.isIdentity()) << m;
        // Cofactor expansion of the upper 3x3 along row 0; +1 rules out a reflection, which could
        // also map opposite directions.
        double determinant = m[0] * (m[5] * m[10] - m[6] * m[9]) -
                             m[1] * (m[4] * m[10] - m[6] * m[8]) +
                             m[2] * (m[4] * m[9] - m[5] * m[8]);
        EXPECT_NEAR(1.0, determinant, 1e-12);
        expectVectorNear(Vector3D(0, 0, 0), m.getTranslation(), 0.0);
        EXPECT_EQ(1.0, m[15]);
    }
    Matrix4x4 same;
    // Equal directions must give the identity, not merely some rotation about that direction.
    setRotationFromTo(same, Vector3D(0, 0.6, 0.8), Vector3D(0, 0.6, 0.8));
    EXPECT_TRUE(same.isIdentity()) << same;
}
