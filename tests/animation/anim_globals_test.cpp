/*
 * Checks the time base that a fresh SceneX hands out: its default frame range and rate, how the
 * work start follows the frame start, the refusal of a rate of zero or less, its keyword block
 * written and read back, and the conversion of frame counts to and from timecode text at 30 and 25
 * frames per second. Each test gets its own scene from the fixture, so changes made by one test do
 * not reach the next.
 */
#include "animation/anim_globals.h"

#include <gtest/gtest.h>

#include <string>

#include "geometry/keyword_text.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

class AnimGlobalsTest : public ::testing::Test {
protected:
    // The scene's time base is reached through a cast to AnimGlobals; every test here relies on it
    // being one.
    AnimGlobals& globals() { return *static_cast<AnimGlobals*>(scene.timeBase()); }

    MemberClassesRegistered registered;
    SceneX scene;
};

}  // namespace

TEST_F(AnimGlobalsTest, NewTimeBaseHasItsDefaults) {
    AnimGlobals& g = globals();
    EXPECT_EQ(0, g.getFrameStart());
    EXPECT_EQ(300, g.getFrameEnd());
    EXPECT_EQ(0, g.getWorkFrameStart());
    EXPECT_EQ(0, g.getWorkFrameEnd());
    EXPECT_EQ(0, g.getVisibleFrameStart());
    EXPECT_EQ(300, g.getVisibleFrameEnd());
    EXPECT_EQ(30.0f, g.getFramesPerSecond());
    EXPECT_EQ(1, g.getMotionBlurPasses());
    EXPECT_EQ(180.0, g.getMotionBlurShutter());
    EXPECT_FALSE(g.getDisplayAsFrames());
    EXPECT_FALSE(g.isModified());
}

TEST_F(AnimGlobalsTest, WorkStartFollowsTheStartOnlyWhileEqual) {
    AnimGlobals& g = globals();
    EXPECT_EQ(0, g.setFrameStart(10));
    EXPECT_EQ(10, g.getWorkFrameStart());
    EXPECT_TRUE(g.isModified());
    g.setWorkFrameStart(5);
    // The work start now differs from the start (5 against 10), so moving the start to 20 leaves
    // it at 5.
    g.setFrameStart(20);
    EXPECT_EQ(5, g.getWorkFrameStart());
    EXPECT_EQ(20, g.getFrameStart());
}

TEST_F(AnimGlobalsTest, ZeroOrNegativeRateIsRefused) {
    AnimGlobals& g = globals();
    EXPECT_EQ(-1, g.setFramesPerSecond(0.0f));
    EXPECT_EQ(-1, g.setFramesPerSecond(-25.0f));
    EXPECT_FALSE(g.isModified());
    EXPECT_EQ(0, g.setFramesPerSecond(25.0f));
    EXPECT_EQ(25.0f, g.getFramesPerSecond());

    // A rate of 0 read from a block is refused as well, while the block read itself still reports
    // success (0).
    BlockReader reader(g);
    ASSERT_EQ(0, reader.read("begin AnimGlobals\nframesPerSecond 0\nend AnimGlobals\n"));
    EXPECT_EQ(25.0f, g.getFramesPerSecond());
}

TEST_F(AnimGlobalsTest, BlockWritesNineLinesAndReadsTheExtraKeywords) {
    AnimGlobals& g = globals();
    std::string text = blockText(g);
    EXPECT_EQ(
        " begin AnimGlobals\n  frameStart 0.000000\n  frameEnd 300.000000\n"
        "  currFrame 0.000000\n  workFrameStart 0.000000\n  workFrameEnd 0.000000\n"
        "  visibleFrameStart 0.000000\n  visibleFrameEnd 300.000000\n"
        "  framesPerSecond 30.000000\n  displayAsFrames 0\n end AnimGlobals\n",
        text);

    BlockReader reader(g);
    // 12.9 is stored as 12, and since the work start equalled the old start of 0 it follows to 12;
    // the motion blur values are read even though the written block has no lines for them.
    ASSERT_EQ(0, reader.read("begin AnimGlobals\nframeStart 12.9\ndisplayAsFrames on\n"
                             "motionBlurPasses 4\nmotionBlurShutter 90\nframeEnd oops\n"
                             "end AnimGlobals\n"));
    EXPECT_EQ(12, g.getFrameStart());
    EXPECT_EQ(12, g.getWorkFrameStart());
    EXPECT_TRUE(g.getDisplayAsFrames());
    EXPECT_EQ(4, g.getMotionBlurPasses());
    EXPECT_EQ(90.0, g.getMotionBlurShutter());
    EXPECT_EQ(300, g.getFrameEnd());  // a value that does not read keeps the old one
    EXPECT_TRUE(g.isModified());

    // An end line naming another class makes the read fail.
    EXPECT_NE(0, reader.read("begin AnimGlobals\nend SceneX\n"));
}

TEST_F(AnimGlobalsTest, ParseTimecode) {
    // At 30 frames per second the last field counts frames, the one before seconds, then minutes
    // and hours: "1234" reads as 12 s 34 frames, 12 * 30 + 34 = 394, and "0:0:90:00" as 90 s, 2700
    // frames; a digit string without separators is split into pairs from the right.
    struct Case {
        const char* text;
        int frames;
    } cases[] = {
        {"1234", 394},
        {"1:00:00:00", 108000},
        {"", 0},
        {"5", 5},
        {"0:0:90:00", 2700},
        {"0:00:05:45", 195},
        {"12345", 1 * 60 * 30 + 23 * 30 + 45},  // 1:23:45
        {"1:2.5", 1 * 60 * 30 + 2 * 30 + 5},    // any non-digit separates fields
        // Without a ':' the pairs rule applies first: "1:.2:.3".
        {"1.2.3", 2 * 60 * 30 + 3},
        {"::", 0},
        {"1234567890123456:00", -1},  // a field of 16 digits
        // Fields past the fourth are ignored: 2 h 3 min 4 s 5 frames.
        {"1:2:3:4:5", 2 * 3600 * 30 + 3 * 60 * 30 + 4 * 30 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.frames, globals().parseTimecode(c.text));
    }
    // Text of 64 characters gives -1, as the field of 16 digits above does.
    std::string longText(64, '1');
    EXPECT_EQ(-1, globals().parseTimecode(longText.c_str()));
    // The seconds form divides the frame count by the rate: 394 / 30.
    EXPECT_DOUBLE_EQ(394.0 / 30.0, globals().parseTimecodeSeconds("1234"));
}

// Short forms drop leading zero fields: 45 frames is 1 s 15 frames, "01:15", and 1800 frames is
// one minute, "01:00:00"; the long form shows all four fields, "0:00:01:15".
TEST_F(AnimGlobalsTest, FormatTimecode) {
    struct Case {
        int frames;
        bool longForm;
        const char* text;
    } cases[] = {
        {0, false, "00:00"},           {45, false, "01:15"},     {1800, false, "01:00:00"},
        {108000, false, "1:00:00:00"}, {45, true, "0:00:01:15"}, {-1, false, "00:-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        char text[64];
        EXPECT_EQ(0, globals().formatTimecode(c.frames, text, c.longForm));
        EXPECT_STREQ(c.text, text);
    }
    char text[64];
    globals().formatSeconds(1.5, text, false);
    EXPECT_STREQ("01:15", text);
    // At 25 frames per second 90000 frames is one hour, 3600 * 25.
    globals().setFramesPerSecond(25.0f);
    globals().formatTimecode(90000, text, false);
    EXPECT_STREQ("1:00:00:00", text);
}
