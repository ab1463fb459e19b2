#include "geometry/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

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
    expectNear(Vector3D(20, 30, 40), back.rotate(), 1e-9);
    expectNear(Vector3D(4, -2, 9), back.translate(), 1e-9);
    expectNear(Vector3D(2, 3, 4), back.scale(), 1e-9);
}

TEST(Transform, ShortestPathInterpolation) {
    Transform a, b, out;
    a.setRotate(Vector3D(0, 0, 350));
    b.setRotate(Vector3D(0, 0, 10));
    a.interpolate(out, b, 0.5, true);
    EXPECT_NEAR(0.0, out.rotate().z, 1e-9);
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

namespace {

// Largest difference of the sixteen elements.
double matrixDifference(const Matrix4x4& a, const Matrix4x4& b) {
    double worst = 0.0;
    for (int i = 0; i < 16; ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

// A Transform that holds only components (set one by one), so its matrix is
// built from them and from nothing else.
Transform rebuiltFrom(const Transform& t) {
    Transform out(t.order(), t.rotationOrder());
    out.setOrigin(t.origin());
    out.setTranslate(t.translate());
    out.setRotate(t.rotate());
    out.setScale(t.scale());
    return out;
}

// The 24 rotations that map axes onto signed axes: exact zeros and ones,
// gimbal lock in every rotation order.
std::vector<Matrix4x4> axisPermutations() {
    std::vector<Matrix4x4> out;
    const Vector3D units[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3D& x : units)
        for (const Vector3D& y : units) {
            if (std::fabs(dot3D(x, y)) > 0.5) continue;
            Matrix4x4 m;
            m.setFrame(Vector3D(), x, y, cross3D(x, y));
            out.push_back(m);
        }
    return out;
}

}  // namespace

TEST(Transform, ComponentsSetFromAMatrixRebuildItInEveryOrder) {
    const char* orders[] = {"trs", "tsr", "rts", "rst", "str", "srt"};
    const char* rotationOrders[] = {"xyz", "xzy", "yxz", "yzx", "zxy", "zyx"};
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> angle(-400.0, 400.0), length(0.2, 5.0),
        offset(-50.0, 50.0);
    std::vector<Matrix4x4> locked = axisPermutations();
    for (const char* order : orders) {
        for (const char* rotationOrder : rotationOrders) {
            for (int n = 0; n < 400; ++n) {
                Transform source(order, rotationOrder);
                source.setOrigin(Vector3D(offset(random), offset(random), offset(random)));
                source.setTranslate(Vector3D(offset(random), offset(random), offset(random)));
                source.setScale(Vector3D(length(random), length(random), length(random)));
                Vector3D r(angle(random), angle(random), angle(random));
                // Every fourth case sits at gimbal lock: the middle angle at
                // +-90 degrees, or an exact axis permutation.
                if (n % 4 == 1) {
                    double middle = n % 8 == 1 ? 90.0 : -90.0;
                    char axis = rotationOrder[1];
                    (axis == 'x' ? r.x : axis == 'y' ? r.y : r.z) = middle;
                }
                source.setRotate(r);
                Matrix4x4 target = source.matrix();
                if (n % 4 == 3) {
                    // An exact axis permutation scaled and placed.
                    Transform placed(order, rotationOrder);
                    placed.setMatrix(locked[n / 4 % locked.size()]);
                    placed.setOrigin(source.origin());
                    placed.setTranslate(source.translate());
                    placed.setScale(source.scale());
                    target = placed.matrix();
                }
                Transform t(order, rotationOrder);
                t.setOrigin(source.origin());
                t.setMatrix(target);
                SCOPED_TRACE(testing::Message()
                             << order << "/" << rotationOrder << " case " << n << " " << t);
                EXPECT_GT(1e-9, matrixDifference(target, rebuiltFrom(t).matrix()));
            }
        }
    }
}

TEST(Transform, AMirroredMatrixGetsANegativeScale) {
    for (const char* order : {"trs", "tsr"}) {
        SCOPED_TRACE(order);
        Transform source(order, "xyz");
        source.setRotate(Vector3D(30, -20, 75));
        source.setScale(Vector3D(2, -0.5, 3));
        Transform t(order, "xyz");
        t.setMatrix(source.matrix());
        EXPECT_GT(1e-9, matrixDifference(source.matrix(), rebuiltFrom(t).matrix()));
        EXPECT_NEAR(-0.5, t.scale().y, 1e-12);
    }
}

TEST(Transform, ChangingOneComponentAfterSetMatrixKeepsTheRotation) {
    // Near gimbal lock a fit from the current angles stopped short and the
    // object turned by almost three degrees when only its position changed.
    Matrix4x4 rotation;
    rotation.setEulerRotation(-97.93, 85.22, -170.23, "xyz");
    Transform t;
    t.setMatrix(rotation);
    t.setTranslate(Vector3D(1, 0, 0));
    EXPECT_GT(1e-18, rotationDistance(rotation, t.matrix()));
    expectNear(Vector3D(1, 0, 0), t.matrix().getTranslation(), 0.0);
}

TEST(Transform, SettingItsOwnMatrixKeepsTheAngles) {
    // Angles beyond half a turn, and the second Euler solution, come back as
    // they were: the nearest of the equivalent triples is taken.
    const Vector3D cases[] = {{0, 0, -180.003444}, {10, 20, 200}, {0, 0, -539.961245},
                              {170, 100, -30},     {-90, 90, 45}, {720, -45, 1080}};
    for (const Vector3D& r : cases) {
        SCOPED_TRACE(testing::Message() << r);
        Transform t;
        t.setRotate(r);
        t.setMatrix(Matrix4x4(t.matrix()));
        expectNear(r, t.rotate(), 1e-9);
    }
}

TEST(Transform, EulerAnglesNearHoldAtLockTheFirstAngle) {
    // z onto x: the middle angle is exactly a quarter turn in the order xyz.
    Matrix4x4 m;
    m.setFrame(Vector3D(), Vector3D(0, 1, 0), Vector3D(0, 0, 1), Vector3D(1, 0, 0));
    // Only x - z is fixed at lock: asked near x = 40, x stays 40.
    Vector3D angles = eulerAnglesNear(m, "xyz", Vector3D(40, 80, 0));
    EXPECT_NEAR(40.0, angles.x, 1e-9);
    Matrix4x4 back;
    back.setEulerRotation(angles.x, angles.y, angles.z, "xyz");
    EXPECT_GT(1e-18, rotationDistance(m, back));
    // An order that is not three distinct axes gives near back.
    expectNear(Vector3D(1, 2, 3), eulerAnglesNear(m, "xxz", Vector3D(1, 2, 3)), 0.0);
}

TEST(Transform, InterpolationEndsExactlyAtItsTargets) {
    struct Case {
        Vector3D from, to;
    } cases[] = {
        {{0, 0, 0}, {179, 10, 179}},
        {{0, 0, 350}, {0, 0, 10}},
        {{170, 20, -170}, {-170, 30, 170}},
        {{-90, 45, 720}, {30, -80, 10}},
    };
    for (const Case& c : cases) {
        for (bool shortest : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " " << shortest);
            Transform a, b, out;
            a.setRotate(c.from);
            b.setRotate(c.to);
            a.interpolate(out, b, 1.0, shortest);
            expectNear(c.to, out.rotate(), 0.0);
            a.interpolate(out, b, 0.0, shortest);
            expectNear(c.from, out.rotate(), 0.0);
            // Just after the start and just before the end the blend is at
            // the start's and the target's rotations: the equivalent start it
            // blends from is the same rotation.
            a.interpolate(out, b, 1e-9, shortest);
            EXPECT_GT(1e-12, rotationDistance(a.matrix(), out.matrix()));
            a.interpolate(out, b, 1.0 - 1e-9, shortest);
            EXPECT_GT(1e-12, rotationDistance(b.matrix(), out.matrix()));
        }
    }
}

TEST(Transform, InterpolationBlendsEveryComponentByTheFactor) {
    Transform a, b, out;
    a.setOrigin(Vector3D(1, -2, 4));
    a.setTranslate(Vector3D(10, 20, -30));
    a.setScale(Vector3D(1, 2, 4));
    a.setRotate(Vector3D(10, 0, 0));
    b.setOrigin(Vector3D(11, 8, -6));
    b.setTranslate(Vector3D(-10, 40, 70));
    b.setScale(Vector3D(3, 2, 0));
    b.setRotate(Vector3D(20, 10, -10));
    a.interpolate(out, b, 0.3, true);
    expectNear(Vector3D(4, 1, 1), out.origin(), 1e-12);
    expectNear(Vector3D(4, 26, 0), out.translate(), 1e-12);
    expectNear(Vector3D(1.6, 2, 2.8), out.scale(), 1e-12);
    expectNear(Vector3D(13, 3, -3), out.rotate(), 1e-12);
    // The matrix follows the blended components.
    EXPECT_GT(1e-12, matrixDifference(rebuiltFrom(out).matrix(), out.matrix()));
}

TEST(Transform, FrameHelpers) {
    // A mirror through (0, 0, 2) with normal z sends (1, 2, 3) to (1, 2, 1).
    Matrix4x4 mirror;
    setMirrorMatrix(mirror, Vector3D(5, -3, 2), Vector3D(0, 0, 1));
    Vector3D p;
    transformPoint(p, mirror, Vector3D(1, 2, 3));
    expectNear(Vector3D(1, 2, 1), p, 1e-12);
    // 90 degrees about z turns x into y.
    Matrix4x4 turn;
    setAxisAngleRotationDegrees(turn, Vector3D(0, 0, 1), 90.0);
    transformPoint(p, turn, Vector3D(1, 0, 0));
    expectNear(Vector3D(0, 1, 0), p, 1e-7);
    // A skewed frame becomes orthonormal: the shortest axis (y) is rebuilt
    // from z and x, then z from x and y, so x and z keep their directions.
    Matrix4x4 frame;
    frame.setFrame(Vector3D(7, 8, 9), Vector3D(3, 0, 0), Vector3D(0.1, 1, 0), Vector3D(0, 0.2, 1));
    orthonormalizeFrame(frame);
    const double n = std::sqrt(1.04);
    expectNear(Vector3D(1, 0, 0), frame.getAxis(0), 1e-12);
    expectNear(Vector3D(0, 1 / n, -0.2 / n), frame.getAxis(1), 1e-12);
    expectNear(Vector3D(0, 0.2 / n, 1 / n), frame.getAxis(2), 1e-12);
    expectNear(Vector3D(7, 8, 9), frame.getTranslation(), 0.0);
}

TEST(Transform, SettingAllComponentsAtOnceGivesTheSettersMatrixExactly) {
    // Callers that change several components together set them at once; the
    // matrix must be the very one the setters one after another give, also
    // where the matrix was set directly before (its components derived).
    Matrix4x4 turned;
    turned.setEulerRotation(33.3, -71.7, 128.9, "xyz");
    turned[12] = 4.25;
    for (const char* order : {"trs", "tsr", "rts", "srt"}) {
        for (bool fromMatrix : {false, true}) {
            SCOPED_TRACE(testing::Message() << order << (fromMatrix ? " from a matrix" : ""));
            Transform start(order, "yzx");
            start.setOrigin(Vector3D(0.3, -7.1, 2.9));
            if (fromMatrix) start.setMatrix(turned);
            const Vector3D origin(1.5, -2.25, 0.125), translate(-3.7, 11.1, 0.01),
                rotate(17.3, -245.1, 89.99), scale(0.7, 1.3, -2.2);
            Transform oneByOne = start, atOnce = start;
            oneByOne.setOrigin(origin);
            oneByOne.setTranslate(translate);
            oneByOne.setRotate(rotate);
            oneByOne.setScale(scale);
            atOnce.setComponents(origin, translate, rotate, scale);
            EXPECT_TRUE(oneByOne.matrix() == atOnce.matrix());
        }
    }
}

TEST(Transform, AFreshOrResetTransformHoldsTheMatrixItsComponentsBuild) {
    // The identity is set without building it: it must be the very matrix
    // (no -0 anywhere) that building the default components gives.
    for (const char* order : {"trs", "srt", "rts", "t", "r", "s", "qqq"}) {
        for (const char* rotationOrder : {"xyz", "zyx", "yxz"}) {
            SCOPED_TRACE(testing::Message() << order << "/" << rotationOrder);
            Transform fresh(order, rotationOrder), built(order, rotationOrder),
                reset(order, rotationOrder);
            built.setComponents(Vector3D(), Vector3D(), Vector3D(), Vector3D(1, 1, 1));
            reset.setComponents(Vector3D(1, 2, 3), Vector3D(4, 5, 6), Vector3D(7, 8, 9),
                                Vector3D(2, 2, 2));
            reset.reset();
            for (int i = 0; i < 16; ++i) {
                EXPECT_EQ(built.matrix()[i], fresh.matrix()[i]) << i;
                EXPECT_EQ(std::signbit(built.matrix()[i]), std::signbit(fresh.matrix()[i])) << i;
                EXPECT_EQ(std::signbit(built.matrix()[i]), std::signbit(reset.matrix()[i])) << i;
                EXPECT_EQ(built.matrix()[i], reset.matrix()[i]) << i;
            }
        }
    }
}
