/*
 * Tests WarpUnit's keyword block: a round trip over many field kinds (flags, numbers, strings,
 * vectors, colour arrays, enumerations and instance blocks), the mapping from legacy detail values
 * to geometry divisions, how enumeration names read and write, and how numbered instance blocks
 * are accepted or refused.
 */
#include "simulation/warp_unit.h"

#include <gtest/gtest.h>

#include "test_support/memory_stream.h"

namespace {

TEST(WarpUnit, RoundTripsThroughAMemoryStream) {
    WarpUnit u;
    u.cullBack = true;
    u.numWaves = 9;
    u.zClipFar = 123.5;
    u.rotOrder = "zyx";
    u.transScale = Vector3D(2, 3, 4);
    u.sizeBottom = 77;
    u.draftGeometryDivisions = 4;
    u.linesVisible = kLinesV;
    u.lineLayout = kLayoutTriangle;
    u.lineSpacing[1] = 25;
    u.renderingStyle = kStyleFilledHiddenLine;
    u.renderingShading = kShadingShaded;
    u.lineVColor[2] = 0.5f;
    u.displacementChannel = kChannelA;
    u.globLoc = kWarpGlobal;
    u.instances[1].style = kWarpTaper;
    u.instances[2].amount = 3;
    u.cameraMode = kCameraLookAt;
    u.cameraEye = Vector3D(1, 2, 3);
    u.light2Color[3] = 1.0f;
    std::string text = memoryBlockText(u);
    WarpUnit back;
    // The read-back unit must write identical text, so each field set above has to survive both
    // directions.
    ASSERT_EQ(0, readMemoryBlock(text, back)) << commandMessage();
    EXPECT_EQ(text, memoryBlockText(back));
    EXPECT_EQ(kWarpTaper, back.instances[1].style);
    EXPECT_EQ(3, back.instances[2].amount);
    EXPECT_EQ("zyx", back.rotOrder);
    EXPECT_EQ(kStyleFilledHiddenLine, back.renderingStyle);
    // The motion-blur line is written only on request.
    EXPECT_EQ(std::string::npos, text.find("NumMotionBlurPasses"));
}

TEST(WarpUnit, LegacyDetailGivesDivisions) {
    const std::pair<const char*, double> cases[] = {
        {"6.9", 3}, {"7", 4}, {"9.99", 4}, {"10", 6}, {"-1", 3}};
    for (auto [value, divisions] : cases) {
        WarpUnit u;
        ASSERT_EQ(0, readKeywordLines(
                         std::string("DraftDetail ") + value + "\nBestDetail " + value + "\n", u));
        EXPECT_EQ(divisions, u.draftGeometryDivisions) << value;
        EXPECT_EQ(divisions, u.bestGeometryDivisions) << value;
    }
}

TEST(WarpUnit, EnumerationNamesFallBackToTheirFirst) {
    WarpUnit u;
    // "Both", "Handheld" and "highlights" read as kLinesAll, kCameraHandheld and kShadingAbsolute.
    ASSERT_EQ(0, readKeywordLines("LinesVisible \"Both\"\nCameraMode \"Handheld\"\n"
                                  "RenderingShading \"highlights\"\n",
                                  u));
    EXPECT_EQ(kLinesAll, u.linesVisible);
    EXPECT_EQ(kCameraHandheld, u.cameraMode);
    EXPECT_EQ(kShadingAbsolute, u.renderingShading);
    // A lineLayout of 17 names no entry, so it is written as "Grid".
    u.lineLayout = 17;
    EXPECT_NE(std::string::npos, memoryBlockText(u).find("LineLayout \"Grid\""));
}

TEST(WarpUnit, InstanceBlocksAreNumbered) {
    WarpUnit u;
    // Instance index 2 is accepted and index 3 is refused. A block type other than WarpInstance
    // makes the read fail.
    EXPECT_EQ(0, readKeywordLines("begin WarpInstance 2\nAmount 7\nend WarpInstance\n", u));
    EXPECT_EQ(7, u.instances[2].amount);
    WarpUnit bad;
    EXPECT_NE(0, readKeywordLines("begin WarpInstance 3\nAmount 7\nend WarpInstance\n", bad));
    WarpUnit other;
    EXPECT_NE(0, readKeywordLines("begin WarpThing 0\nend WarpThing\n", other));
}

}  // namespace
