/*
 * Checks evaluateFragmentAttributes, which turns a set of attribute planes into the attributes of
 * one pixel. Each plane is three vectors, and its value is first·x + second·y + third, so the
 * fixture's position plane gives (x, 2y, 3). The fixture fills every plane and puts -99 sentinels
 * into the output fields. evaluate() stores the flags in the planes and then evaluates at the
 * pixel centre (10.5, 20.5) with its four corners. Each test can therefore see which fields a
 * given flag fills and which it leaves alone.
 */
#include "scene/model/fragment_attributes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// With zero x and y gradients the plane yields c at any pixel.
AttributePlane3F constantPlane(Vector3F c) {
    return {Vector3F(), Vector3F(), c};
}

void expectVector(const Vector3D& expected, const Vector3D& actual, double tolerance = 1e-6) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// A pixel at (10.5, 20.5) with its four corners.
const double kCornerX[4] = {10, 11, 11, 10};
// The corners run (10,20), (11,20), (11,21), (10,21), and the corner tests index both arrays with
// the same i.
const double kCornerY[4] = {20, 20, 21, 21};

class FragmentAttributes : public ::testing::Test {
protected:
    FragmentAttributes() {
        // position = (x, 2y, 3), normal = (x - 10.5, 0, 1) before normalising.
        planes.position = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
        planes.normal = {{1, 0, 0}, {0, 0, 0}, {-10.5f, 0, 1}};
        planes.secondPosition = constantPlane({7, 8, 9});
        planes.secondNormal = constantPlane({0, 3, 4});
        // u = 0.5x and v = 10 - 0.25y, so over the pixel's corners u spans 5..5.5 and v spans
        // 4.75..5.
        planes.texCoord = {{0.5f, 0, 0}, {0, -0.25f, 0}, {0, 10, 0}};
        planes.firstVector = constantPlane({3, 4, 0});
        // Gives (0, 0, x), which is (0, 0, 10.5) at the pixel centre.
        planes.secondVector = {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}};
        // Depth is a scalar plane: 0.001·10.5 + 0.002·20.5 + 5 = 5.0515.
        planes.depth = {0.001, 0.002, 5.0};
        planes.backFacing = true;
        // Sentinels show which fields an evaluation leaves alone.
        for (Vector3D* v :
             {&sample.secondPosition, &sample.secondNormal, &sample.firstVector,
              &sample.secondVector, &sample.cornerPositions[0], &sample.cornerNormals[3]}) {
            *v = {-99, -99, -99};
        }
        // Nonzero ids and footprint let the flags-zero test see both reset to 0.
        sample.ids[0] = sample.ids[1] = 42;
        sample.footprintMin = sample.footprintMax = {5, 5, 5};
    }
    // The flags travel inside the planes rather than as an argument, so they must be set before
    // each call.
    void evaluate(int flags) {
        planes.flags = flags;
        evaluateFragmentAttributes(planes, sample, 10.5, 20.5, kCornerX, kCornerY);
    }
    FragmentPlanes planes;
    FragmentSample sample;
};

TEST_F(FragmentAttributes, FlagsZeroSetOnlyPositionNormalDepthAndIds) {
    evaluate(0);
    EXPECT_EQ(0, sample.ids[0]);
    EXPECT_EQ(0, sample.ids[1]);
    // backFacing set true in the planes comes out as 1.
    EXPECT_EQ(1, sample.backFacing);
    expectVector({10.5, 41, 3}, sample.position);
    expectVector({0, 0, 1}, sample.normal);
    EXPECT_NEAR(0.001 * 10.5 + 0.002 * 20.5 + 5.0, sample.depth, 1e-12);
    // The tolerance is exactly zero: without the footprint flag the footprint is cleared rather
    // than left at the fixture's 5.
    expectVector({0, 0, 0}, sample.footprintMin, 0);
    expectVector({0, 0, 0}, sample.footprintMax, 0);
    expectVector({-99, -99, -99}, sample.secondPosition, 0);
    expectVector({-99, -99, -99}, sample.firstVector, 0);
    expectVector({-99, -99, -99}, sample.cornerPositions[0], 0);
}

TEST_F(FragmentAttributes, NoDepthPlaneGivesMinusOne) {
    // kNoDepthPlane in the x coefficient marks a missing depth plane, whatever the other two
    // coefficients hold.
    planes.depth = {kNoDepthPlane, 3.0, 4.0};
    evaluate(0);
    EXPECT_EQ(-1.0, sample.depth);
}

TEST_F(FragmentAttributes, ConstantPlaneIsTheSameAtEveryPixel) {
    planes.position = constantPlane({1.25f, -2, 8});
    for (double x : {0.0, 17.5, -300.0}) {
        SCOPED_TRACE(x);
        // y = 2x + 1 varies as well, and the exact comparison shows that zero gradients add no
        // rounding.
        evaluateFragmentAttributes(planes, sample, x, 2 * x + 1, kCornerX, kCornerY);
        expectVector({1.25, -2, 8}, sample.position, 0);
    }
}

TEST_F(FragmentAttributes, PlanesAreEvaluatedInSinglePrecision) {
    planes.position = {{1, 0, 0}, {0, 0, 0}, {1e8f, 0, 0}};
    evaluate(0);
    // Floats near 1e8 lie 8 apart: 1e8 + 10.5 rounds to 100000008.
    EXPECT_EQ(100000008.0, sample.position.x);
}

TEST_F(FragmentAttributes, FootprintSpansTheCornersTextureCoordinates) {
    evaluate(kFragmentFootprint);
    // u = x / 2 over x in [10, 11]; v = 10 - y / 4 over y in [20, 21].
    expectVector({5, 4.75, 0}, sample.footprintMin);
    expectVector({5.5, 5, 0}, sample.footprintMax);
    // The footprint flag alone leaves the corner positions at their sentinel.
    expectVector({-99, -99, -99}, sample.cornerPositions[0], 0);
}

TEST_F(FragmentAttributes, VectorsAreNotNormalised) {
    evaluate(kFragmentVectors);
    // (3, 4, 0) keeps its length of 5.
    expectVector({3, 4, 0}, sample.firstVector);
    expectVector({0, 0, 10.5}, sample.secondVector);
}

TEST_F(FragmentAttributes, CornerAndSecondSpaceFlags) {
    evaluate(kFragmentSecondSpace);
    expectVector({7, 8, 9}, sample.secondPosition);
    // (0, 3, 4) has length 5, so the second normal is normalised while the second position is
    // copied as is.
    expectVector({0, 0.6, 0.8}, sample.secondNormal);
    expectVector({-99, -99, -99}, sample.cornerPositions[0], 0);

    FragmentSample fresh;
    // Replacing the sample with a default one drops the second position written above, so the
    // check below shows that the corner flag fills it too.
    sample = fresh;
    evaluate(kFragmentCorners);
    expectVector({7, 8, 9}, sample.secondPosition);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expectVector({kCornerX[i], 2 * kCornerY[i], 3}, sample.cornerPositions[i]);
        // Corner 0 at x = 10 gives nx = -0.5 and length √1.25 ≈ 1.118, so its normal is ≈ (-0.447,
        // 0, 0.894).
        double nx = kCornerX[i] - 10.5;
        double length = std::sqrt(nx * nx + 1);
        expectVector({nx / length, 0, 1 / length}, sample.cornerNormals[i]);
    }
}

TEST_F(FragmentAttributes, ZeroNormalStaysZero) {
    planes.normal = constantPlane({0, 0, 0});
    evaluate(0);
    // Normalising a zero vector gives zero rather than NaN, and the check uses exact comparison.
    expectVector({0, 0, 0}, sample.normal, 0);
}

}  // namespace
