/*
 * Tests FlagUnit, the settings record for one flag. The tests cover the defaults derived from the
 * size given to its constructor, writing and reading it as keyword text, and the clamping and
 * mapping rules applied while reading. They also cover assign, and the flagQuickSize helper that
 * resizes a flag for a size choice and lock edge. Stream tests go through the memory_stream
 * helpers, comparing written text before and after a read.
 */
#include "simulation/flag_unit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_support/memory_stream.h"

namespace {

TEST(FlagUnit, DefaultsFollowTheSize) {
    // Width and height are truncated to whole numbers, 64 and 48; flagOffset.y equals the height,
    // and the pole length 96 is twice it.
    FlagUnit f("Banner", 64.9, 48.5, 10);
    EXPECT_EQ(64, f.width);
    EXPECT_EQ(48, f.height);
    EXPECT_NEAR(0.45 * 48, f.flagNudge.y, 1e-12);
    EXPECT_EQ(48, f.flagOffset.y);
    EXPECT_EQ(96, f.flagpoleLength);
    EXPECT_NEAR(0.96, f.flagpoleRadius, 1e-12);
    // Wind from 85 degrees, 5 degrees up.
    Vector3D d = f.localWindDirection;
    EXPECT_NEAR(std::cos(5 * M_PI / 180) * std::sin(85 * M_PI / 180), d.x, 1e-12);
    EXPECT_NEAR(std::sin(5 * M_PI / 180), d.y, 1e-12);
    EXPECT_NEAR(1.0, d.x * d.x + d.y * d.y + d.z * d.z, 1e-12);
}

TEST(FlagUnit, RoundTripsThroughAMemoryStream) {
    // The name holds quotes and the seed exceeds the largest signed 32-bit int, so both must
    // survive quoting and unsigned reading.
    FlagUnit f("Banner \"one\"", 80, 60, 5);
    f.nu = 33;
    f.meshType = 6;
    f.lockEdge = kLockEdgeTopBottom;
    f.lockPoints = kLockPointsTwoCenters;
    f.airFriction = 7.25;
    f.accuracySteps = 12;
    f.useLocalForces = true;
    f.flagpoleName = "pole.png";
    f.flagpoleType = kPoleCube;
    f.flagpoleBottomCapStyle = kCapCube;
    f.speedGeneratorSeed = 4000000000u;
    f.selfCollision = kCollisionAccurate;
    f.setFlagNudge(1, 2, 3);
    std::string text = memoryBlockText(f);
    FlagUnit back;
    ASSERT_EQ(0, readMemoryBlock(text, back)) << commandMessage();
    // Writing the read copy must give the same text as the original.
    EXPECT_EQ(text, memoryBlockText(back));
    EXPECT_EQ("Banner \"one\"", back.name);
    EXPECT_EQ(5, back.scaleX);  // the scale read is kept
    EXPECT_EQ(4000000000u, back.speedGeneratorSeed);
}

TEST(FlagUnit, ReadingRules) {
    struct Case {
        const char* lines;
        bool (*check)(const FlagUnit&);
    };
    // Out-of-range numbers are clamped (Nu to 1000, Nv to 2, AccuracySteps to 1 through 100), and
    // MeshType 3 reads as 6. The ShearLR keyword sets mesh type 1 or 2, and values the reader does
    // not accept fall back to Left or None. Setting ScaleY leaves scaleX at 10.
    const Case cases[] = {
        {"Width 64.9\n", [](const FlagUnit& f) { return f.width == 64; }},
        {"MeshType 3\n", [](const FlagUnit& f) { return f.meshType == 6; }},
        {"MeshType 4\n", [](const FlagUnit& f) { return f.meshType == 4; }},
        {"ShearLR off\n", [](const FlagUnit& f) { return f.meshType == 2; }},
        {"ShearLR on\n", [](const FlagUnit& f) { return f.meshType == 1; }},
        {"LockEdge Middle\n", [](const FlagUnit& f) { return f.lockEdge == kLockEdgeLeft; }},
        {"SelfCollision on\n", [](const FlagUnit& f) { return f.selfCollision == kCollisionNone; }},
        {"FlagpoleType Tripod\n", [](const FlagUnit& f) { return f.flagpoleType == kPoleNone; }},
        {"Nu 1000000\nNv -5\n", [](const FlagUnit& f) { return f.nu == 1000 && f.nv == 2; }},
        {"AccuracySteps 0\n", [](const FlagUnit& f) { return f.accuracySteps == 1; }},
        {"AccuracySteps 500\n", [](const FlagUnit& f) { return f.accuracySteps == 100; }},
        {"ScaleY 2.5\n", [](const FlagUnit& f) { return f.scaleY == 2.5 && f.scaleX == 10; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        FlagUnit f;
        ASSERT_EQ(0, readKeywordLines(c.lines, f));
        EXPECT_TRUE(c.check(f));
    }
    FlagUnit f;
    // An out-of-range lockEdge is written as Left.
    f.lockEdge = 9;
    EXPECT_NE(std::string::npos, memoryBlockText(f).find("LockEdge Left\n"));
}

TEST(FlagUnit, AssignKeepsFrameRecords) {
    FlagUnit a, b("Other", 10, 10, 1);
    a.frameWindSpeeds.append(3.0);
    b.frameWindSpeeds.append(1.0);
    b.frameWindSpeeds.append(2.0);
    // assign copies settings such as the name but leaves a's own frame records, so a still has
    // one.
    a.assign(b);
    EXPECT_EQ("Other", a.name);
    EXPECT_EQ(1, a.frameWindSpeeds.count);
    b.clearFrameRecords();
    // clearFrameRecords empties the records but keeps their storage.
    EXPECT_EQ(0, b.frameWindSpeeds.count);
    EXPECT_GE(b.frameWindSpeeds.capacity, 2);
}

TEST(FlagUnit, QuickSize) {
    struct Case {
        int size, lockEdge;
        double width, height, radius, nudgeY;
    };
    // For sizes 2, 1, 3 and 5, height becomes 35%, 20%, 50% or 100% of the 100 passed in, and
    // width follows at 64:48. For size 4 with the top edge locked, width is 90 and height follows.
    // Radius resets to 1 except for size 5, and in these cases the nudge is 30 or 35 for sizes 2
    // and 1, otherwise 0.
    const Case cases[] = {
        {2, kLockEdgeLeft, 100.0 * 0.35 * 64 / 48, 35, 1, 30},
        {1, kLockEdgeRight, 20 * 64.0 / 48, 20, 1, 35},
        {4, kLockEdgeTop, 90, 90 * 48.0 / 64, 1, 0},
        {3, kLockEdgeAll, 50 * 64.0 / 48, 50, 1, 0},
        {5, kLockEdgeLeft, 100 * 64.0 / 48, 100, 7, 0},  // keeps the radius, uses the full pole
        {2, kLockEdgeNone, 64, 48, 7, -1},               // changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.lockEdge);
        double width = 64, height = 48, radius = 7;
        Vector3D nudge(0, -1, 0);
        flagQuickSize(c.size, c.lockEdge, width, height, 100, radius, nudge);
        EXPECT_NEAR(c.width, width, 1e-9);
        EXPECT_NEAR(c.height, height, 1e-9);
        EXPECT_NEAR(c.radius, radius, 1e-9);
        EXPECT_NEAR(c.nudgeY, nudge.y, 1e-9);
    }
}

}  // namespace
