#include "geometry/transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectNear(const Vector3D& expected, const Vector3D& actual, double tolerance = 1e-6) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << actual;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << actual;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << actual;
}

TEST(Transform, FreshTransformIsIdentityAndTranslationLandsInTheMatrix) {
    Transform t;
    EXPECT_TRUE(t.matrix().isIdentity());
    t.setTranslate(Vector3D(1, 2, 3));
    EXPECT_EQ(1.0, t.matrix()[12]);
    EXPECT_EQ(2.0, t.matrix()[13]);
    EXPECT_EQ(3.0, t.matrix()[14]);
}

TEST(Transform, PureScaleDecomposes) {
    Matrix4x4 m;
    setScale(m, 2, 3, 4);
    Transform t;
    t.setMatrix(m);
    expectNear(Vector3D(2, 3, 4), t.scale());
    expectNear(Vector3D(0, 0, 0), t.rotate());
    expectNear(Vector3D(0, 0, 0), t.translate());
}

TEST(Transform, OriginIsAFixedPointWithoutTranslation) {
    const Vector3D origins[] = {{1, 2, 3}, {-5, 0.5, 7}};
    const Vector3D rotations[] = {{0, 0, 90}, {20, 30, 40}, {-170, 45, 10}};
    const Vector3D scales[] = {{1, 1, 1}, {2, 0.5, 3}};
    for (const char* order : {"xyz", "zyx", "yxz"}) {
        for (const Vector3D& o : origins) {
            for (const Vector3D& r : rotations) {
                for (const Vector3D& s : scales) {
                    SCOPED_TRACE(testing::Message() << order << " " << o << r << s);
                    Transform t("trs", order);
                    t.setOrigin(o);
                    t.setRotate(r);
                    t.setScale(s);
                    Vector3D mapped;
                    transformPoint(mapped, t.matrix(), o);
                    expectNear(o, mapped, 1e-9);
                }
            }
        }
    }
}

TEST(Transform, MatrixRoundTripRecoversComponents) {
    Transform t;
    t.setOrigin(Vector3D(1, 1, 0));
    t.setTranslate(Vector3D(4, -2, 9));
    t.setRotate(Vector3D(20, 30, 40));
    t.setScale(Vector3D(2, 3, 4));
    Transform back;
    back.setOrigin(Vector3D(1, 1, 0));
    back.setMatrix(t.matrix());
    // The angles are refined until the rotations differ by less than 1e-6
    // (sum of squared elements), which leaves a few hundredths of a degree.
    expectNear(Vector3D(20, 30, 40), back.rotate(), 0.05);
    expectNear(Vector3D(4, -2, 9), back.translate(), 0.01);
    expectNear(Vector3D(2, 3, 4), back.scale(), 1e-9);
}

TEST(Transform, ShortestPathInterpolation) {
    Transform a, b, out;
    a.setRotate(Vector3D(0, 0, 350));
    b.setRotate(Vector3D(0, 0, 10));
    a.interpolate(out, b, 0.5, true);
    EXPECT_NEAR(360.0, out.rotate().z, 1e-9);
    a.interpolate(out, b, 0.5, false);
    EXPECT_NEAR(180.0, out.rotate().z, 1e-9);
    EXPECT_STREQ("trs", out.order());
}

TEST(Transform, EqualityAndOrigins) {
    Transform a, b;
    b.setOrigin(Vector3D(0, 1, 0));
    EXPECT_FALSE(a.equals(b));
    EXPECT_TRUE(a.nearlyEquals(b, false, 0.0));
    b.setTranslate(Vector3D(0.001, 0, 0));
    EXPECT_TRUE(a.nearlyEquals(b, false, 0.01));
    EXPECT_FALSE(a.nearlyEquals(b, false, 0.0001));
}

TEST(Transform, AimAtTargetBelowLooksStraightDown) {
    Transform eye, target, out;
    eye.setTranslate(Vector3D(0, 5, 0));
    eye.aimAt(out, target, false, true);
    expectNear(Vector3D(-90, 0, 0), out.rotate());
    expectNear(Vector3D(5, 5, 5), out.scale());
}

TEST(Transform, AimAtPointsMinusZTowardsTheTarget) {
    Transform eye, target, out;
    eye.setTranslate(Vector3D(1, 2, 3));
    target.setTranslate(Vector3D(4, -1, 7));
    eye.aimAt(out, target, false, false);
    Matrix4x4 rotation;
    out.rotationMatrix(rotation);
    Vector3D axis = rotation.getAxis(2);
    Vector3D d(3, -3, 4);
    double length = std::sqrt(34.0);
    expectNear(Vector3D(-d.x / length, -d.y / length, -d.z / length), axis, 1e-5);
}

}  // namespace
