// Path curves, launch order and smoothing records and visibility fades.
#include "animation/model/path_curve.h"

#include <gtest/gtest.h>

#include "animation/anim_block_text.h"
#include "animation/anim_vis.h"
#include "animation/model/anim_sequence_params.h"

namespace {

// Control points 0, 1, 2 and 3 on the x axis are evenly spaced, so the cubic's x is three times
// its parameter, for example 1.5 at 0.5.
PathCurve straightCurve() {
    PathCurve curve;
    for (int i = 0; i < 4; ++i) curve.setControlPoint(i, {double(i), 0, 0});
    return curve;
}

TEST(PathCurveTest, BezierPointTangentAndNormal) {
    PathCurve curve = straightCurve();
    Vector3D p, t, n;
    curve.evaluateBezier(0.5, p, &t, &n);
    EXPECT_DOUBLE_EQ(1.5, p.x);
    // The tangent comes back as the unit +x direction and the normal as -y.
    EXPECT_DOUBLE_EQ(1, t.x);
    EXPECT_DOUBLE_EQ(-1, n.y);
}

TEST(PathCurveTest, LengthTableStartsOneStepIn) {
    PathCurve curve = straightCurve();
    curve.buildLengthTable(3);
    // Three steps give four entries, starting at 0.25 rather than 0.
    ASSERT_EQ((std::vector<double>{0.25, 0.5, 0.75, 1.0}), curve.lengths());
    Vector3D p;
    curve.evaluate(0, p, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(0.75, p.x);
    curve.evaluate(0.6, p, nullptr, nullptr);
    // The expected value is 0.9 + 0.9 = 1.8, a 0.6 to 0.4 mix of 1.5 and 2.25.
    EXPECT_DOUBLE_EQ(1.5 * 0.6 + 2.25 * 0.4, p.x);

    // A count of 0 leaves the table empty: the curve goes by its parameter.
    curve.buildLengthTable(0);
    EXPECT_TRUE(curve.lengths().empty());
    curve.evaluate(0.5, p, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(1.5, p.x);
}

TEST(AnimSequenceParamsTest, DefaultsAndNames) {
    AnimSequenceParams params;
    std::string lines = writtenLines(params);
    EXPECT_NE(std::string::npos, lines.find("minimizeRotations 1\n"));
    EXPECT_NE(std::string::npos, lines.find("launchType \"Birth\"\n"));
    EXPECT_NE(std::string::npos, lines.find("easeAmount 50.000000\n"));
    // After reading launchType "Top" the launch type still equals kLaunchBirth, whereas
    // "RightLeft" below maps to kLaunchRightLeft; readLines returns 0 in both cases.
    ASSERT_EQ(0, readLines(params, "blendingRange 0.5\nlaunchType \"Top\"\n"));
    EXPECT_DOUBLE_EQ(0.5, params.blendingRange);
    EXPECT_EQ(kLaunchBirth, params.launchType);
    // Once blendingRange has been read as 0.5, it no longer appears in the written lines.
    EXPECT_EQ(std::string::npos, writtenLines(params).find("blendingRange"));
    ASSERT_EQ(0, readLines(params, "launchType \"RightLeft\"\n"));
    EXPECT_EQ(kLaunchRightLeft, params.launchType);

    AnimSmoothingParams smoothing;
    EXPECT_NE(std::string::npos, writtenLines(smoothing).find("startSmooth 100.000000\n"));
}

TEST(AnimVisTest, OpacityAndBlock) {
    AnimVis vis;
    ASSERT_EQ(0, readLines(vis, "visType FadeOff\nstartTime 20\nend AnimVis\n"));
    // A FadeOff block with start time 20, closed by its end line, gives opacity 0.75 at 0.25.
    EXPECT_DOUBLE_EQ(0.75, vis.opacityAt(0.25));
    AnimVis copy;
    ASSERT_EQ(0, copyThroughText(vis, copy));
    EXPECT_EQ(writtenLines(vis), writtenLines(copy));
    // With a visType of 9, opacityAt returns full opacity 1 at the same point.
    vis.visType = 9;
    EXPECT_DOUBLE_EQ(1, vis.opacityAt(0.25));
}

}  // namespace
