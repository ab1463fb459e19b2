/*
 * Tests ProfileM, a sequence of named profiles that picks one profile to show for each frame of a
 * program-wide frame counter. The frame state is static, so the fixture resets it around every
 * test. Tests that relink geometry also set scene_ as the current scene of the shared scene hooks,
 * which TearDown resets. Index selection is checked for every cycle option, start frame and change
 * counter. The sequence is then checked as a profile in its own right: its geometry, input
 * profile, bounds and stamp come from whichever profile is current, and its block format, copies
 * and seeded random order must survive a write and a read.
 */
#include "extrusion/profiles/profile_sequence.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "extrusion/extrusion_test_support.h"
#include "extrusion/profiles/file_profile.h"
#include "scene/model/scene_hooks.h"
#include "test_support/member_classes.h"

namespace {

class ProfileSequenceTest : public ::testing::Test {
protected:
    // The current and total frames are static on ProfileM and would otherwise carry over between
    // tests.
    void SetUp() override { ProfileM::resetFrames(); }
    void TearDown() override {
        ProfileM::resetFrames();
        // Some tests set scene_ as the hooks' current scene, and scene_ is destroyed along with
        // the fixture, so the hooks are reset here.
        defaultSceneHooks().reset();
    }

    // A sequence over n file profiles "P0", "P1", ... each a square of its
    // index's size.
    ProfileM* sequence(int n) {
        auto* m = new ProfileM(&scene_, "Sequence");
        for (int i = 0; i < n; ++i) {
            std::string name = "P" + std::to_string(i);
            // Profiles are created in scene_ and are found again by name through
            // scene_.findProfile.
            auto* p = new ProfileI(&scene_, name.c_str());
            InputProfile2 outline;
            // Profile i is a square of side i + 1, so P0 spans 0 to 1 and P1 spans 0 to 2; the
            // later bounds checks rely on these widths.
            double s = i + 1;
            addPolygonShape(outline, {{0, 0}, {s, 0}, {s, s}, {0, s}});
            p->setInputProfile(outline);
            m->appendProfile(*p);
        }
        return m;
    }

    // Each frame is set on the static counter before the index is read. The frames are visited in
    // the order listed, and the counter is left at the last one.
    std::vector<int> indices(ProfileM& m, std::initializer_list<int> frames) {
        std::vector<int> out;
        for (int f : frames) {
            ProfileM::setCurrentFrame(f);
            out.push_back(m.currentIndex());
        }
        return out;
    }

    // Declared before scene_, so the registration is in place before the scene is constructed and
    // outlives it, since members are destroyed in reverse order.
    MemberClassesRegistered registered_;
    SceneX scene_;
};

}  // namespace

TEST_F(ProfileSequenceTest, CycleOptionsMapFramesToProfiles) {
    // Worked cases: Loop with 4 profiles and counter 2 shows each profile for two frames, so frame
    // 5 gives 5 / 2 = 2. PingPong steps f / 2 through 0,1,2,3,2,1 and repeats after 6 steps, so
    // frame 14 (step 7) gives 1. The play-once options give -1 past the last profile, while the
    // hold options keep showing the end they reached.
    struct Case {
        CycleOption option;
        int profiles;
        int counter;
        std::initializer_list<int> frames;
        std::vector<int> expected;
    } cases[] = {
        {CycleOption::Loop, 4, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 1, 1, 2, 2, 3, 3, 0, 0}},
        {CycleOption::PingPong, 4, 2, {0, 2, 4, 6, 8, 10, 12, 14}, {0, 1, 2, 3, 2, 1, 0, 1}},
        {CycleOption::PlayOnce, 3, 1, {0, 1, 2, 3, 9}, {0, 1, 2, -1, -1}},
        {CycleOption::PlayThenHold, 3, 1, {0, 1, 2, 3, 9}, {0, 1, 2, 2, 2}},
        {CycleOption::ReversePlayOnce, 3, 1, {0, 1, 2, 3}, {2, 1, 0, -1}},
        {CycleOption::ReversePlayThenHold, 3, 1, {0, 1, 2, 3}, {2, 1, 0, 0}},
        {CycleOption::ReverseLoop, 3, 1, {0, 1, 2, 3, 4}, {2, 1, 0, 2, 1}},
        // Degenerate sequences answer and never divide by zero.
        {CycleOption::Loop, 0, 1, {0, 5}, {-1, -1}},
        {CycleOption::PingPong, 1, 1, {0, 1, 7}, {0, 0, 0}},
        {CycleOption::Randomize, 0, 1, {0, 3}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << cycleOptionWord(c.option) << " n=" << c.profiles);
        // The fresh scene holds no profiles, yet the names appended below still count toward the
        // sequence's length when the index is chosen.
        SceneX fresh;
        ProfileM m(&fresh, "M");
        for (int i = 0; i < c.profiles; ++i)
            m.appendProfileByName(("P" + std::to_string(i)).c_str());
        m.setChangeCounter(c.counter);
        m.setCycleOption(c.option);
        EXPECT_EQ(c.expected, indices(m, c.frames));
    }
}

TEST_F(ProfileSequenceTest, BeforeTheStartFrame) {
    ProfileM* m = sequence(3);
    // With start frame 5 and Loop, every frame up to and including 5 shows index 0, because the
    // first profile to be shown is held before the start.
    ASSERT_EQ(0, m->setStartFrame(5));
    EXPECT_EQ(std::vector<int>({0, 0, 0}), indices(*m, {0, 4, 5}));
    m->setCycleOption(CycleOption::ReverseLoop);
    // ReverseLoop begins from the last profile, so index 2 is held before the start and frame 6
    // moves on to 1.
    EXPECT_EQ(std::vector<int>({2, 2, 2, 1}), indices(*m, {0, 4, 5, 6}));
    m->setShowBeforeStart(false);
    // Once showing before the start is turned off, frames before 5 give -1, and the start frame
    // itself still shows a profile.
    EXPECT_EQ(std::vector<int>({-1, -1, 2}), indices(*m, {0, 4, 5}));
    // Start frames of 30 and -1 are both refused, and the earlier value of 5 is kept.
    EXPECT_EQ(-1, m->setStartFrame(30));
    EXPECT_EQ(-1, m->setStartFrame(-1));
    EXPECT_EQ(5, m->startFrame());
}

TEST_F(ProfileSequenceTest, ChangeCounterBelowOneCountsAsOne) {
    ProfileM* m = sequence(2);
    // A counter of 0 is stored as 1, so the two profiles alternate on every frame.
    m->setChangeCounter(0);
    EXPECT_EQ(1, m->changeCounter());
    EXPECT_EQ(std::vector<int>({0, 1, 0}), indices(*m, {0, 1, 2}));
    SceneX scene;
    // Reading follows the same rule: changeCounter -4 reads as 1. With a single named profile,
    // RANDOMIZE can only give index 0.
    ASSERT_EQ(0, readIntoScene(scene,
                               "begin ProfileM name \"R\" changeCounter -4 "
                               "cycleOption \"RANDOMIZE\" profileName \"A\" end ProfileM"));
    auto* read = static_cast<ProfileM*>(scene.findProfile("R"));
    EXPECT_EQ(1, read->changeCounter());
    EXPECT_EQ(0, read->currentIndex());
}

TEST_F(ProfileSequenceTest, RandomOrderIsAPermutationPerBlockAndRepeatsForASeed) {
    ProfileM* m = sequence(3);
    m->setCycleOption(CycleOption::Randomize);
    // A fixed seed makes the order reproducible; the blocks of three checked below assume one
    // frame per profile.
    m->setRandomSeed(7);
    std::vector<int> shown;
    for (int f = 0; f <= 30; ++f) {
        ProfileM::setCurrentFrame(f);
        shown.push_back(m->currentIndex());
    }
    // After the frames above have been shown, the order holds at least 30 entries, enough to cover
    // every block checked below.
    ASSERT_GE(m->randomOrder().count, 30);
    // Frames 0–2, 3–5, and so on up to 27–29 each show all three profiles once, so each block is a
    // shuffle rather than three independent draws.
    for (int block = 0; block + 3 <= 30; block += 3) {
        SCOPED_TRACE(block);
        std::set<int> seen(shown.begin() + block, shown.begin() + block + 3);
        EXPECT_EQ(std::set<int>({0, 1, 2}), seen);
    }
    // Frame 30 lies past the frames the order was built for: it wraps.
    EXPECT_EQ(shown[0], shown[30]);

    // The same seed after a save and a read gives the same order.
    SceneX copy;
    // Profiles with the same names are created in the copy scene before the read, so the read
    // sequence has the same three profiles to pick from.
    for (int i = 0; i < 3; ++i) new ProfileI(&copy, ("P" + std::to_string(i)).c_str());
    ASSERT_EQ(0, readIntoScene(copy, writtenBlock(*m)));
    auto* read = static_cast<ProfileM*>(copy.findProfile("Sequence"));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(7, read->randomSeed());
    for (int f = 0; f < 30; ++f) {
        ProfileM::setCurrentFrame(f);
        EXPECT_EQ(shown[static_cast<size_t>(f)], read->currentIndex()) << f;
    }

    // Other is copied from m under a new name and given a new seed. buildRandomOrder is called
    // directly at frame 0, so its order can be compared entry by entry with m's over the first 30
    // frames.
    ProfileM other(&scene_, "Other", *m);
    other.setRandomSeed(8);
    ProfileM::setCurrentFrame(0);
    other.buildRandomOrder();
    bool differs = false;
    for (int f = 0; f < 30; ++f) differs |= other.randomOrder()[f] != m->randomOrder()[f];
    EXPECT_TRUE(differs);
}

TEST_F(ProfileSequenceTest, FramesStayWithinTheFrameCount) {
    // Frames above the count are clamped to it, so 45 gives 30, and a negative frame leaves the
    // value at 30. Lowering the total to 20 then pulls the current frame down to 20.
    ProfileM::setCurrentFrame(12);
    ProfileM::setCurrentFrame(45);
    EXPECT_EQ(30, ProfileM::currentFrame());
    ProfileM::setCurrentFrame(-3);
    EXPECT_EQ(30, ProfileM::currentFrame());
    ProfileM::setTotalFrames(20);
    EXPECT_EQ(20, ProfileM::currentFrame());
}

TEST_F(ProfileSequenceTest, SwitchingProfilesRelinksPortsAndRecomputesOnce) {
    ProfileM* m = sequence(2);
    defaultSceneHooks().setCurrentScene(&scene_);
    auto* p0 = static_cast<ProfileI*>(scene_.findProfile("P0"));
    auto* p1 = static_cast<ProfileI*>(scene_.findProfile("P1"));
    ProfileM::setCurrentFrame(0);
    // The sequence hands back the current profile's own geometry pointer rather than a copy. At
    // frame 0 that pointer is P0's, and the bounds come from P0's 1 by 1 square.
    ProfileGeometry* g = m->flattenedGeometry(DetailLevel::Render);
    EXPECT_EQ(p0->flattenedGeometry(DetailLevel::Render), g);
    Box2D box = m->bounds2D();
    EXPECT_DOUBLE_EQ(1.0, box.maxX);

    uint64_t p1Stamp = p1->changeStamp();
    uint64_t p0Stamp = p0->changeStamp();
    // Frame 1 switches the shown profile to P1, which is told once that its outline changed. From
    // then on the geometry, the input profile and the bounds (2 wide) all come from P1.
    ProfileM::setCurrentFrame(1);
    EXPECT_GT(p1->changeStamp(), p1Stamp);  // told once that its outline changed
    p1Stamp = p1->changeStamp();
    EXPECT_EQ(p1->flattenedGeometry(DetailLevel::Render),
              m->flattenedGeometry(DetailLevel::Render));
    EXPECT_DOUBLE_EQ(2.0, m->bounds2D().maxX);
    EXPECT_EQ(p1->inputProfile(), m->inputProfile());
    // Setting the same frame again and reading the bounds recomputes nothing, so neither P1's
    // stamp nor P0's stamp moves.
    ProfileM::setCurrentFrame(1);
    m->bounds2D();
    EXPECT_EQ(p1Stamp, p1->changeStamp());  // same profile: nothing to redo
    EXPECT_EQ(p0Stamp, p0->changeStamp());

    // A sequence that shows nothing answers with nulls and the zero box.
    m->setCycleOption(CycleOption::PlayOnce);
    // PlayOnce with two profiles shows nothing at frame 5. Every accessor returns null, the stamp
    // is 0 and the box is all zeros, unlike the inverted box that a plain empty profile reports.
    ProfileM::setCurrentFrame(5);
    EXPECT_EQ(nullptr, m->flattenedGeometry(DetailLevel::Preview));
    EXPECT_EQ(nullptr, m->inputProfile());
    EXPECT_EQ(nullptr, m->flattenedOutline(true, false, false, 1.5, 30, nullptr));
    EXPECT_EQ(0u, m->changeStamp());
    Box2D zero = m->bounds2D();
    EXPECT_EQ(0.0, zero.minX);
    EXPECT_EQ(0.0, zero.maxX);
    EXPECT_EQ(0.0, zero.minY);
    EXPECT_EQ(0.0, zero.maxY);
}

TEST_F(ProfileSequenceTest, DeletedProfileLeavesNoDanglingTarget) {
    ProfileM* m = sequence(1);
    defaultSceneHooks().setCurrentScene(&scene_);
    ProfileM::setCurrentFrame(0);
    ASSERT_NE(nullptr, m->flattenedGeometry(DetailLevel::Preview));
    // After P0 is deleted through the scene, the sequence answers null. It does so at the frame it
    // was showing and at frame 1, which with one profile maps back to the same entry.
    delete scene_.findProfile("P0");
    EXPECT_EQ(nullptr, m->flattenedGeometry(DetailLevel::Preview));
    ProfileM::setCurrentFrame(1);
    EXPECT_EQ(nullptr, m->flattenedGeometry(DetailLevel::Preview));
}

TEST_F(ProfileSequenceTest, BlockRoundTripsAndReadingTheStartFrameSetsTheFrameCount) {
    ProfileM* m = sequence(2);
    m->setStartFrame(3);
    m->setChangeCounter(4);
    m->setCycleOption(CycleOption::PingPong);
    m->setShowBeforeStart(false);
    m->setRandomSeed(11);
    // The text is captured before any read, so the final comparison checks that a read followed by
    // a write reproduces it exactly.
    std::string text = writtenBlock(*m);
    // Cycle options are written as quoted upper-case words, with PingPong written as PING_PONG.
    EXPECT_NE(std::string::npos, text.find("cycleOption \"PING_PONG\""));

    // The copy scene has no profiles, yet the names P0 and P1 are kept and written back unchanged.
    SceneX copy;
    ASSERT_EQ(0, readIntoScene(copy, text));
    auto* read = static_cast<ProfileM*>(copy.findProfile("Sequence"));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(3, read->startFrame());
    EXPECT_EQ(4, read->changeCounter());
    EXPECT_EQ(CycleOption::PingPong, read->cycleOption());
    EXPECT_FALSE(read->showBeforeStart());
    EXPECT_EQ(11, read->randomSeed());
    ASSERT_EQ(2, read->profileCount());
    EXPECT_STREQ("P1", read->profileName(1).name());
    EXPECT_EQ(text, writtenBlock(*read));

    // Alone, a start frame sets the program-wide count to one past it.
    SceneX other;
    // Frame 25 is set first, which shows that reading startFrame 9 sets the total to 10 and clamps
    // the current frame down to it.
    ProfileM::setCurrentFrame(25);
    ASSERT_EQ(0, readIntoScene(other,
                               "begin ProfileM name \"S\" startFrame 9 "
                               "cycleOption \"SIDEWAYS\" end ProfileM"));
    EXPECT_EQ(10, ProfileM::totalFrames());
    EXPECT_EQ(10, ProfileM::currentFrame());
    // The unknown cycle word SIDEWAYS falls back to Loop rather than failing the read.
    EXPECT_EQ(CycleOption::Loop, static_cast<ProfileM*>(other.findProfile("S"))->cycleOption());
    ASSERT_EQ(0, readIntoScene(other, "begin ProfileM name \"T\" startFrame -5 end ProfileM"));
    EXPECT_EQ(-4, ProfileM::totalFrames());
    EXPECT_EQ(0, static_cast<ProfileM*>(other.findProfile("T"))->startFrame());
    // A block that begins as ProfileM but ends as ProfileI fails the read.
    EXPECT_EQ(-1, readIntoScene(other, "begin ProfileM name \"U\" end ProfileI"));
}

TEST_F(ProfileSequenceTest, CopiesSettleReferencesByMode) {
    ProfileM* m = sequence(2);
    m->appendProfileByName("Nowhere");
    SceneX target;
    auto* existing = new ProfileI(&target, "P0");
    // Copy mode 1 into another scene reuses the target's profile for P0 and copies P1 in as a new
    // object. The name Nowhere resolves to no profile and is replaced by defaultProfileI.
    ProfileM copy(&target, *m, 1);
    ASSERT_EQ(3, copy.profileCount());
    EXPECT_EQ(existing, copy.profileName(0).member());  // reused
    ASSERT_NE(nullptr, copy.profileName(1).member());   // copied in
    EXPECT_NE(scene_.findProfile("P1"), copy.profileName(1).member());
    EXPECT_STREQ("defaultProfileI", copy.profileName(2).name());

    // Mode 0 into another scene overwrites the target's profile.
    ProfileM overwrite(&target, *m, 0);
    // With mode 0 the target's existing P0 receives the outline of the source's P0, so the two
    // outlines compare equal.
    EXPECT_TRUE(
        static_cast<ProfileI*>(scene_.findProfile("P0"))->outline().equals(existing->outline()));
}
