// Path bowing, path action records and their evaluation, and the pose
// distribution settings.
#include "animation/model/anim_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "animation/anim_block_text.h"
#include "animation/model/anim_path_action.h"
#include "animation/model/anim_pose_settings.h"
#include "animation/model/anim_version.h"
#include "animation/model/path_action_eval.h"
#include "core/ui_hooks.h"

namespace {

// A fixed clock for the seeds drawn from the tick count.
class FixedClock {
public:
    // Installs a tick source that always returns the given count, so any seed drawn from the clock
    // while this object lives is known in advance; it has to exist before the code that reads the
    // clock runs.
    explicit FixedClock(std::int32_t ticks) {
        setAnimTickSource([ticks] { return ticks; });
    }
    // Clears the tick source on destruction, so later tests do not see this fixed count.
    ~FixedClock() { setAnimTickSource(nullptr); }
};

// Four places, without the sign of a value that rounds to zero.
std::string rounded(double x, double y) {
    // Values smaller in magnitude than half the fourth decimal place become 0.0, so -0.00001
    // prints as 0.0000 rather than -0.0000 and the expected texts need no sign for zero.
    auto place = [](double v) { return std::fabs(v) < 0.00005 ? 0.0 : v; };
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.4f, %.4f)", place(x), place(y));
    return buffer;
}

// For each bow amount, the first handle (curve point 1) is compared as rounded text, and the
// second handle (point 2) must mirror it about x = 0.5 at the same height; with bow 0, for
// example, handle 1 at x 0.2182 puts handle 2 at x 0.7818.
TEST(AnimPathTest, BowHandlesFollowTheBowAmount) {
    struct Case {
        double bow;
        const char* handle1;
    };
    const Case cases[] = {
        {0, "(0.2182, 0.0000)"},    {25, "(0.2402, 0.3896)"},  {50, "(0.1114, 0.7579)"},
        {100, "(0.0000, 1.7182)"},  {150, "(0.0000, 2.3693)"}, {-50, "(0.0000, -0.3693)"},
        {-100, "(0.0000, 0.2818)"},
    };
    // Each case gets a fresh path, so no curve or setting from the previous bow amount carries
    // over.
    for (const Case& c : cases) {
        AnimPath path;
        path.bowAmount = c.bow;
        // The bow curve is read only after this rebuild for element 0 of a run of one element.
        path.rebuildForElement(0, 1, false);
        const CurvePoint& h1 = *path.bowCurve().point(1);
        const CurvePoint& h2 = *path.bowCurve().point(2);
        EXPECT_EQ(c.handle1, rounded(h1.x, h1.y)) << c.bow;
        EXPECT_NEAR(1.0 - h1.x, h2.x, 1e-12) << c.bow;
        EXPECT_DOUBLE_EQ(h1.y, h2.y) << c.bow;
    }
}

// styledValue spreads a value from 0 to 100 over count elements. Even gives index / (count - 1) of
// the range, so index 1 of 4 yields 100/3, and a lone element yields 0. Reverse starts at 100, and
// same yields 0 at any index. The two- and three-point cases pin the values shown, such as 50 for
// index 1 of 6 under three-point.
TEST(AnimPathTest, StyledValuesOverTheElements) {
    const std::vector<int> none;
    struct Case {
        int style, index, count;
        double expected;
    };
    const Case cases[] = {
        {kBowEven, 0, 4, 0},       {kBowEven, 3, 4, 100},      {kBowEven, 1, 4, 100.0 / 3},
        {kBowEven, 0, 1, 0},       {kBowReverse, 0, 4, 100},   {kBowTwoPoint, 4, 6, 0},
        {kBowTwoPoint, 3, 6, 100}, {kBowThreePoint, 1, 6, 50}, {kBowThreePoint, 5, 6, 100},
        {kBowSame, 3, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, styledValue(c.style, c.index, c.count, 0, 100, none))
            << c.style << " " << c.index;
}

// A default path evaluates to y and z near zero at every sampled t, so it runs straight. With
// bowCenter and endPinch at 100, both handles move to x = 1 and the second handle drops to y = 0.
TEST(AnimPathTest, DefaultPathIsStraightAndCentreAndPinchMoveHandles) {
    AnimPath path;
    path.rebuildForElement(0, 1, false);
    for (double t : {0.0, 0.3, 0.7, 1.0}) {
        Vector3D p;
        path.evaluate(p, t, 0, 1, nullptr, nullptr, false, 1.0, false, 1.0);
        EXPECT_NEAR(0.0, p.y, 1e-8);
        EXPECT_NEAR(0.0, p.z, 1e-8);
    }
    path.bowAmount = 50;
    path.bowCenter = 100;
    path.endPinch = 100;
    path.rebuildForElement(0, 1, false);
    EXPECT_DOUBLE_EQ(1.0, path.bowCurve().point(1)->x);
    EXPECT_DOUBLE_EQ(1.0, path.bowCurve().point(2)->x);
    EXPECT_DOUBLE_EQ(0.0, path.bowCurve().point(2)->y);
}

TEST(AnimPathTest, RandomOrderIsReproducibleAndRebuiltWhenTheCountChanges) {
    // Installed before any rebuild, so a seed taken from the clock is 4242.
    FixedClock clock(4242);
    AnimPath path;
    path.bowAmountStyle = kBowRandom;
    path.bowAmountStyleSeed = 17;
    path.rebuildForElement(0, 5, false);
    std::vector<int> first = path.bowOrder();
    AnimPath again;
    again.bowAmountStyle = kBowRandom;
    again.bowAmountStyleSeed = 17;
    again.rebuildForElement(0, 5, false);
    // Two paths with the same style and seed 17 build the same order, and the order holds one
    // entry per element, five here.
    EXPECT_EQ(first, again.bowOrder());
    ASSERT_EQ(5u, first.size());

    // A larger element count rebuilds the order with the same seed.
    path.rebuildForElement(7, 8, false);
    EXPECT_EQ(8u, path.bowOrder().size());
    EXPECT_EQ(17, path.bowAmountStyleSeed);

    // An unset seed is replaced from the clock at the second rebuild.
    AnimPath unset;
    // The zero seed comes from the text, with the style named in lower case; readLines returns 0
    // when the whole block is accepted.
    ASSERT_EQ(0,
              readLines(unset, "bowAmountStyle \"random\"\nbowAmountStyleSeed 0\nend AnimPath\n"));
    unset.rebuildForElement(0, 4, false);
    EXPECT_EQ(0, unset.bowAmountStyleSeed);
    unset.rebuildForElement(0, 4, false);
    EXPECT_EQ(4242, unset.bowAmountStyleSeed);
    // The seed taken from the clock is what gets written, so text written from this path holds
    // 4242 and no longer 0.
    EXPECT_NE(std::string::npos, writtenLines(unset).find("bowAmountStyleSeed 4242\n"));
}

// copyThroughText carries a path through its text form into another path; equal written lines and
// the checked fields show that nothing was lost.
TEST(AnimPathTest, BlockRoundTripsAndAssignKeepsOrders) {
    AnimPath path;
    path.bowAmount = 33.25;
    path.bowDirectionStyle = kBowThreePoint;
    path.twist = -45;
    AnimPath copy;
    ASSERT_EQ(0, copyThroughText(path, copy));
    EXPECT_EQ(writtenLines(path), writtenLines(copy));
    EXPECT_EQ(kBowThreePoint, copy.bowDirectionStyle);
    EXPECT_DOUBLE_EQ(33.25, copy.bowAmount);

    AnimPath random;
    random.bowAmountStyle = kBowRandom;
    random.bowAmountStyleSeed = 3;
    random.rebuildForElement(0, 3, false);
    std::vector<int> order = random.bowOrder();
    // Assigning the settings of a path whose style was never set to random leaves this path's
    // earlier three-entry order as it was.
    random.assign(path);
    EXPECT_EQ(order, random.bowOrder());
    // Names are matched as written: an upper-case name is not taken as the random style and yields
    // kBowSame.
    EXPECT_EQ(parseBowStyle("RANDOM"), kBowSame);
}

// Defaults are compared with the leading blanks of each written line removed, so the written
// indentation does not matter.
TEST(AnimPathActionTest, NamesDefaultsAndSeedCopying) {
    AnimPathAction action;
    EXPECT_EQ(
        "actionType \"None\"\nrandomSeed 0\nstartTime 0.000000\nendTime 100.000000\n"
        "amount1 0.000000\namount2 0.000000\namount3 0.000000\namount4 0.000000\n"
        "useCommonCenter 0\nfaceValue \"Front\"\n",
        [&] {
            std::string lines = writtenLines(action);
            std::string out;
            for (char c : lines)
                if (!(c == ' ' && (out.empty() || out.back() == '\n'))) out += c;
            return out;
        }());
    // Each name read back through pathActionName gives the same text, so reading and naming agree.
    for (const char* name : {"PoseTitleCrawlLeft", "PathFreeWanderTumble2"}) {
        ASSERT_EQ(0, readLines(action, std::string("actionType \"") + name + "\"\n"));
        EXPECT_STREQ(name, pathActionName(action.actionType));
    }
    // A name with no matching action sets the type to kActionNone and still returns 0.
    ASSERT_EQ(0, readLines(action, "actionType \"Wander\"\n"));
    EXPECT_EQ(kActionNone, action.actionType);

    FixedClock clock(9001);
    AnimPathAction source, target;
    target.randomSeed = 7;
    // When the source seed is 0, assign leaves the target's seed of 7. A source seed of 1 is not
    // copied; the target takes the clock's 9001 instead.
    target.assign(source);
    EXPECT_EQ(7, target.randomSeed);
    source.randomSeed = 1;
    target.assign(source);
    EXPECT_EQ(9001, target.randomSeed);

    // normalizeAngle maps into [0, 360): -30 + 360 = 330, 360 wraps to 0, and 725 - 720 = 5.
    EXPECT_DOUBLE_EQ(330, normalizeAngle(-30));
    EXPECT_DOUBLE_EQ(0, normalizeAngle(360));
    EXPECT_DOUBLE_EQ(5, normalizeAngle(725));
}

// For both an action and pose settings, versions up to 5.5 read with result 0, while 5.6, 5.7 and
// 6 give -1; the action's refusal raises exactly one alert through the UI hooks.
TEST(AnimPathActionTest, VersionsAboveFiveFiveAreRefused) {
    struct Case {
        const char* version;
        int result;
    };
    for (const Case& c :
         {Case{"\"5.5\"", 0}, Case{"\"5.6\"", -1}, Case{"\"5.7\"", -1}, Case{"\"6\"", -1}}) {
        // Hooks are reset for each case so the call count belongs to this version only; the
        // settings read that follows is not counted.
        defaultUiHooks().reset();
        AnimPathAction action;
        EXPECT_EQ(c.result, readLines(action, std::string("animVersion ") + c.version + "\n"))
            << c.version;
        EXPECT_EQ(c.result == 0 ? 0u : 1u, defaultUiHooks().calls().size()) << c.version;
        AnimPoseSettings settings;
        EXPECT_EQ(c.result, readLines(settings, std::string("animVersion ") + c.version + "\n"))
            << c.version;
    }
}

// The action's result for element index at window progress q, as a pose
// asks for it.
Transform poseResult(const AnimPathAction& action, double q, int index = 0) {
    // Both progress inputs get the same value, and the mode written through the last argument is
    // discarded; only the result transform is returned.
    PathActionInputs in;
    in.p = q;
    in.q = q;
    in.elementIndex = index;
    Transform result;
    int mode = 0;
    evaluatePathAction(action, result, in, &mode);
    return result;
}

TEST(PathActionEvalTest, TurnsWandersAndTitleMoves) {
    AnimPathAction action;
    action.actionType = kActionPosePitch;
    action.amount1 = 90;
    // A pitch of 90 at half progress gives 90 × 0.5 = 45 degrees about x.
    EXPECT_DOUBLE_EQ(45, poseResult(action, 0.5).rotate().x);

    action.endTime = 0;  // an empty window does nothing
    EXPECT_DOUBLE_EQ(0, poseResult(action, 0.5).rotate().x);

    // Wander with amount4 set to 1 moves x by about 0.9974 at half progress and by about 0.0019 at
    // q = 0.0001.
    AnimPathAction wander;
    wander.actionType = kActionPathWander;
    wander.amount4 = 1;
    EXPECT_NEAR(0.9974, poseResult(wander, 0.5).translate().x, 1e-4);
    EXPECT_NEAR(0.0019, poseResult(wander, 0.0001).translate().x, 1e-4);

    AnimPathAction crawl;
    crawl.actionType = kActionPoseTitleCrawlLeft;
    crawl.amount1 = 2;
    // The crawl moves -amount1 × q along x: with amount1 = 2, q = 1 gives -2 and q = 3 gives -6,
    // so progress past 1 is not clamped.
    EXPECT_DOUBLE_EQ(-2, poseResult(crawl, 1.0).translate().x);
    EXPECT_DOUBLE_EQ(-6, poseResult(crawl, 3.0).translate().x);
}

// Free tumble draws from the seed and the element index. The same inputs give bit-identical
// angles, another element gives a different x, and x stays within amount1, here 180 degrees, of
// zero.
TEST(PathActionEvalTest, FreeTumbleRepeatsPerElement) {
    AnimPathAction action;
    action.actionType = kActionPoseFreeTumble;
    action.amount1 = 180;
    action.randomSeed = 12;
    Vector3D first = poseResult(action, 1.0, 0).rotate();
    Vector3D again = poseResult(action, 1.0, 0).rotate();
    Vector3D other = poseResult(action, 1.0, 1).rotate();
    EXPECT_EQ(first.x, again.x);
    EXPECT_EQ(first.y, again.y);
    EXPECT_EQ(first.z, again.z);
    EXPECT_NE(first.x, other.x);
    EXPECT_LE(std::fabs(first.x), 180.0);
}

TEST(PathActionEvalTest, TransitionEndBlendSkipsWholeTurns) {
    Transform start, end;
    end.setRotate({0, 30, 0});
    // Each call builds its own action, blend state and element, so no captured state carries from
    // one call to the next. The start has no rotation, and the end is turned 30 degrees about y.
    auto spinAt = [&](double amount, double p) {
        AnimPathAction action;
        action.actionType = kActionSpin;
        action.amount1 = amount;
        PathActionBlendState blend;
        Transform element;
        PathActionInputs in;
        in.p = p;
        in.q = p;
        in.start = &start;
        in.end = &end;
        in.element = &element;
        in.blend = &blend;
        evaluatePathAction(action, element, in, nullptr);
        return element.rotate();
    };
    // A whole turn arrives in the end orientation by itself.
    EXPECT_NEAR(30, normalizeAngle(spinAt(360, 1.0).y), 1e-4);
    // Before the last quarter the turn adds to the interpolated rotation;
    // at the end 200 degrees have blended into the end rotation.
    Vector3D half = spinAt(200, 0.5);
    // Orientations are compared as matrices because different Euler triples can describe one
    // rotation. At half progress, the expected 115 is half of 30 plus half of 200.
    Matrix4x4 got, expected;
    got.setEulerRotation(half.x, half.y, half.z);
    expected.setEulerRotation(0, 115, 0);
    EXPECT_NEAR(0, rotationDistance(got, expected), 1e-8);
    EXPECT_NEAR(30, normalizeAngle(spinAt(200, 1.0).y), 1e-4);
}

// Without a stored end angle, the reader derives one from distributeParam2: none gives 360, 30
// gives -330 and -30 gives 330. The writer emits -10000 for such a derived angle.
TEST(AnimPoseSettingsTest, EndAngleAndShapeNames) {
    struct Case {
        const char* lines;
        double p2b;
    };
    for (const Case& c : {Case{"", 360}, Case{"distributeParam2 30\n", -330},
                          Case{"distributeParam2 -30\n", 330}}) {
        AnimPoseSettings settings;
        ASSERT_EQ(0, readLines(settings, std::string(c.lines) + "end AnimPoseSettings\n"));
        EXPECT_DOUBLE_EQ(c.p2b, settings.distributeParam2b) << c.lines;
        // Written back, the end angle is unset again, as it was read.
        EXPECT_NE(std::string::npos,
                  writtenLines(settings).find("distributeParam2b -10000.000000\n"))
            << c.lines;
    }
    {
        // An end angle stored as the value an unset one would get stays stored.
        AnimPoseSettings stored;
        ASSERT_EQ(0, readLines(stored, "distributeParam2b 360\nend AnimPoseSettings\n"));
        EXPECT_NE(std::string::npos, writtenLines(stored).find("distributeParam2b 360.000000\n"));
        // A derived end angle whose start angle changed since keeps its value in the file.
        AnimPoseSettings derived;
        ASSERT_EQ(0, readLines(derived, "end AnimPoseSettings\n"));
        derived.distributeParam2 = 30;
        EXPECT_NE(std::string::npos, writtenLines(derived).find("distributeParam2b 360.000000\n"));
    }
    AnimPoseSettings settings;
    // The short name "Circle" reads as kDistributeCircleZ and is written back under the full name
    // "CircleZ".
    ASSERT_EQ(0, readLines(settings, "distributeType \"Circle\"\n"));
    EXPECT_EQ(kDistributeCircleZ, settings.distributeType);
    EXPECT_NE(std::string::npos, writtenLines(settings).find("distributeType \"CircleZ\"\n"));

    AnimPoseSettings copy;
    settings.globalScale = {0, 100, 100};
    settings.distributeParam2b = 90;
    ASSERT_EQ(0, copyThroughText(settings, copy));
    EXPECT_EQ(writtenLines(settings), writtenLines(copy));
}

// When the source's seeds are 0, assign gives the target the clock's 555 for both seeds, and a
// source distributeType of 0 leaves the target's square type. A nonzero source seed is copied as
// it is.
TEST(AnimPoseSettingsTest, CopyingFixesUnsetSeedsFromTheClock) {
    FixedClock clock(555);
    AnimPoseSettings source, target;
    target.distributeType = kDistributeSquare;
    source.distributeType = 0;
    target.assign(source);
    EXPECT_EQ(555, target.shuffleSeed);
    EXPECT_EQ(555, target.randomizeSeed);
    EXPECT_EQ(kDistributeSquare, target.distributeType);
    source.shuffleSeed = 8;
    target.assign(source);
    EXPECT_EQ(8, target.shuffleSeed);
}

}  // namespace
