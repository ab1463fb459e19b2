// Transitions: their keyword block and settings copies, the rebuild from the
// neighbouring poses (launch orders, windows, ease) and the evaluation at a
// frame (fractions, placements, fades, warp values).
#include "animation/model/anim_transition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/anim_block_text.h"
#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_version.h"
#include "core/ui_hooks.h"
#include "render/scene/camera.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "scene/model/warp_instance.h"
#include "test_support/member_classes.h"

namespace {

// Six decimals, so values that differ only beyond 5e-7 print alike, while failures still show the
// numbers.
std::string text(const Vector3D& v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.6f %.6f %.6f", v.x, v.y, v.z);
    return buffer;
}

// A transform with only its translation set, used as a record's start placement in the poses.
Transform placedAt(const Vector3D& p) {
    Transform t("trs", "xyz");
    t.setTranslate(p);
    return t;
}

// SetUp clears the recorded UI calls. track is replaced by build or warpTrack, and objects
// collects the cubes that build makes, in record order.
class AnimTransitionTest : public ::testing::Test {
protected:
    void SetUp() override { defaultUiHooks().reset(); }

    // Reuses an existing object of that name, or else makes a cube primitive of size 2 on each
    // axis.
    ObjectP* cube(const std::string& name) {
        if (Object* found = scene.findObject(name.c_str())) return static_cast<ObjectP*>(found);
        return createCubePrimitive(&scene, name.c_str(), 2, 2, 2);
    }

    // A track with a pose at 0-9, a transition at 10-19 and a pose at 20-29;
    // object i stands at from[i] in the first pose and at to[i] in the last.
    AnimTransition* build(const std::vector<Vector3D>& from, const std::vector<Vector3D>& to) {
        // Record i of each segment names the same cube, named A, B, C and so on from 'A' + i, so
        // launch-order indexes refer to objects[i]. The transition's records get no start
        // placement.
        track = new AnimTrack(&scene, "t", AnimTrackType::Object);
        AnimPose* first = track->appendPose();
        first->setFrames(0, 10);
        AnimTransition* transition = track->appendTransition();
        transition->setFrames(10, 10);
        AnimPose* last = track->appendPose();
        last->setFrames(20, 10);
        for (size_t i = 0; i < from.size(); ++i) {
            ObjectP* object = cube(std::string(1, static_cast<char>('A' + i)));
            objects.push_back(object);
            AnimElementCache* a = first->addElementCache();
            a->setElement(object);
            a->setStart(placedAt(from[i]));
            AnimElementCache* b = last->addElementCache();
            b->setElement(object);
            b->setStart(placedAt(to[i]));
            transition->addElementCache()->setElement(object);
        }
        return transition;
    }

    // A warp track of a pose over frames 0-9, a transition over 10-19 and
    // a pose over 20-29; the transition is returned, the poses set.
    AnimTransition* warpTrack(AnimPose** first, AnimPose** last) {
        // No records are added; the test gives these poses a warp instance instead.
        track = new AnimTrack(&scene, "w", AnimTrackType::Warp);
        *first = track->appendPose();
        (*first)->setFrames(0, 10);
        AnimTransition* transition = track->appendTransition();
        transition->setFrames(10, 10);
        *last = track->appendPose();
        (*last)->setFrames(20, 10);
        return transition;
    }

    int rebuild(AnimTransition* transition) {
        // Marked dirty first, so each call rebuilds whatever state the previous rebuild left the
        // flag in; the transition sits at index 1, between the poses.
        transition->setDirty(true);
        return transition->rebuild(track->segments(), 1, 0);
    }

    MemberClassesRegistered registered;
    SceneX scene;
    AnimTrack* track = nullptr;
    std::vector<ObjectP*> objects;
};

// Settings made on the transition must show in its written block, with the element records before
// the path, and must survive a copy through text.
TEST_F(AnimTransitionTest, BlockRoundTripsWithItsSettings) {
    AnimTransition* transition =
        build({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 5, 0}, {1, 5, 0}, {2, 5, 0}});
    transition->setDescription("fly");
    transition->path.bowAmount = 30;
    transition->launchOrder = {2, 0, 1};
    transition->doAutoSmooth = true;
    transition->smoothingParams.startSmooth = 40;
    transition->sequenceParams.launchType = kLaunchRandom;
    transition->sequenceParams.overlap = 75;
    transition->pathAction.actionType = kActionSpin;
    transition->vis.visType = kVisFadeOn;
    transition->cacheAt(1)->setReverseArch(true);

    std::string written = writtenLines(*transition);
    // The launch order is written as one indented line per entry, in stored order, followed
    // directly by doAutoSmooth.
    for (const char* line : {" launchOrder 2\n launchOrder 0\n launchOrder 1\n doAutoSmooth 1\n",
                             "begin AnimPath", "begin AnimSmoothingParams",
                             "begin AnimSequenceParams", "begin AnimPathAction", "begin AnimVis"})
        EXPECT_NE(std::string::npos, written.find(line)) << line;
    EXPECT_LT(written.find("begin AnimElementCache"), written.find("begin AnimPath\n"));

    AnimTransition copy(&scene, nullptr);
    ASSERT_EQ(0, copyThroughText(*transition, copy));
    EXPECT_EQ(written, writtenLines(copy));
    EXPECT_EQ((std::vector<int>{2, 0, 1}), copy.launchOrder);
    EXPECT_TRUE(copy.doAutoSmooth);
    EXPECT_DOUBLE_EQ(75, copy.sequenceParams.overlap);
    EXPECT_EQ(kVisFadeOn, copy.vis.visType);

    // A warp transition writes neither the path action nor the fade.
    copy.currentWarp = std::make_unique<WarpInstance>();
    std::string warp = writtenLines(copy);
    EXPECT_EQ(std::string::npos, warp.find("AnimPathAction"));
    EXPECT_EQ(std::string::npos, warp.find("AnimVis"));
    EXPECT_NE(std::string::npos, warp.find("begin AnimSequenceParams"));
}

// Accepted versions return 0 with no alert. Refused ones return -1 with exactly one
// incompatible-version alert. A nested AnimPose begin or end also returns -1 but raises no alert.
TEST_F(AnimTransitionTest, VersionsAboveFiveFiveAndUnknownBlocksAreRefused) {
    struct Case {
        const char* lines;
        int result;
        bool alert;
    };
    const Case cases[] = {
        {"animVersion \"5.5\"\n", 0, false}, {"animVersion \"4.9\"\n", 0, false},
        {"animVersion \"5.6\"\n", -1, true}, {"animVersion \"6.0\"\n", -1, true},
        {"begin AnimPose\n", -1, false},     {"end AnimPose\n", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        defaultUiHooks().reset();
        AnimTransition transition(&scene, nullptr);
        EXPECT_EQ(c.result, readLines(transition, c.lines));
        auto calls = defaultUiHooks().calls();
        ASSERT_EQ(c.alert ? 1u : 0u, calls.size());
        if (c.alert) {
            EXPECT_EQ(kAnimVersionIncompatible, calls[0].text);
        }
    }
}

// With three records, 7 and -1 are out of range and the second 2 repeats, so reading keeps only 2
// and 0; unlike a settings copy, the read order is not completed with the missing 1.
TEST_F(AnimTransitionTest, StoredLaunchOrderKeepsOnlyValidDistinctEntries) {
    AnimTransition transition(&scene, nullptr);
    ASSERT_EQ(0, readLines(transition,
                           "begin AnimElementCache\nend AnimElementCache\n"
                           "begin AnimElementCache\nend AnimElementCache\n"
                           "begin AnimElementCache\nend AnimElementCache\n"
                           "launchOrder 2\nlaunchOrder 7\nlaunchOrder -1\nlaunchOrder 2\n"
                           "launchOrder 0\nend AnimTransition\n"));
    EXPECT_EQ((std::vector<int>{2, 0}), transition.launchOrder);
}

// copySettingsFrom keeps the source entries that are in range and not yet taken, then appends the
// missing indexes in ascending order. For three records, {4, 2, 0, 3, 1} drops 4 and 3 to give {2,
// 0, 1}, and {4, 3} keeps nothing, giving {0, 1, 2}. The overlap is copied too.
TEST_F(AnimTransitionTest, CopiedLaunchOrderIsAPermutationOfTheRecords) {
    struct Case {
        std::vector<int> source;
        int records;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{4, 2, 0, 3, 1}, 3, {2, 0, 1}}, {{1, 0, 2}, 3, {1, 0, 2}},
        {{2, 0}, 3, {2, 0, 1}},          {{}, 2, {0, 1}},
        {{0, 0, 5, 1}, 3, {0, 1, 2}},    {{4, 3}, 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        AnimTransition source(&scene, nullptr);
        source.launchOrder = c.source;
        source.sequenceParams.overlap = 40;
        AnimTransition target(&scene, nullptr);
        for (int i = 0; i < c.records; ++i) target.addElementCache();
        target.copySettingsFrom(source);
        EXPECT_EQ(c.expected, target.launchOrder) << c.records;
        EXPECT_DOUBLE_EQ(40, target.sequenceParams.overlap);
    }
}

TEST_F(AnimTransitionTest, EditingOperations) {
    AnimTransition* transition = build({{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}});
    // reverseLaunchOrder reverses the stored entries as they are, even the 3 that neither of the
    // two records matches: {1, 0, 3} becomes {3, 0, 1}.
    transition->launchOrder = {1, 0, 3};
    transition->reverseLaunchOrder();
    EXPECT_EQ((std::vector<int>{3, 0, 1}), transition->launchOrder);

    GrowArray<SceneMember*> strangers;
    strangers.append(cube("Z"));
    // An object with no record in the transition makes the toggle return false and flip nothing.
    EXPECT_FALSE(transition->toggleReverseArch(strangers));
    EXPECT_FALSE(transition->cacheAt(0)->reverseArch());
    GrowArray<SceneMember*> second;
    second.append(objects[1]);
    // Toggling for objects[1] flips only record 1.
    EXPECT_TRUE(transition->toggleReverseArch(second));
    EXPECT_FALSE(transition->cacheAt(0)->reverseArch());
    EXPECT_TRUE(transition->cacheAt(1)->reverseArch());

    transition->doAutoSmooth = true;
    transition->sequenceParams.overlap = 50;
    // resetSettings clears the launch order, the arch flags and the overlap, but leaves
    // doAutoSmooth as it was.
    transition->resetSettings();
    EXPECT_TRUE(transition->launchOrder.empty());
    EXPECT_FALSE(transition->cacheAt(1)->reverseArch());
    EXPECT_DOUBLE_EQ(0, transition->sequenceParams.overlap);
    EXPECT_TRUE(transition->doAutoSmooth);

    AnimTransition copy(&scene, nullptr);
    transition->setSelected(true);
    // copyElementsFrom copies both records and doAutoSmooth but not the selection, and leaves the
    // copy dirty.
    copy.copyElementsFrom(transition);
    EXPECT_EQ(2, copy.cacheCount());
    EXPECT_EQ(objects[1], copy.cacheAt(1)->element());
    EXPECT_FALSE(copy.selected());
    EXPECT_TRUE(copy.isDirty());
    EXPECT_TRUE(copy.doAutoSmooth);
}

// Rebuild succeeds at index 1 and then clears the dirty flag; called with index 0 or 2, it returns
// -1.
TEST_F(AnimTransitionTest, RebuildNeedsAPoseOnEachSide) {
    AnimTransition* transition = build({{0, 0, 0}}, {{0, 1, 0}});
    EXPECT_EQ(0, rebuild(transition));
    EXPECT_FALSE(transition->isDirty());
    std::vector<AnimTrackSegment*> segments = track->segments();
    for (int index : {0, 2}) {
        transition->setDirty(true);
        EXPECT_EQ(-1, transition->rebuild(segments, index, 0)) << index;
    }
    AnimTransition other(&scene, nullptr);
    // A transition added after the last pose has nothing after it, so its rebuild fails.
    other.setFrames(30, 5);
    segments.push_back(&other);
    transition->setDirty(true);
    EXPECT_EQ(-1, other.rebuild(segments, 3, 0));
    // In the order pose, transition, transition, pose, the first transition has another transition
    // after it instead of a pose, so it fails as well.
    segments = {segments[0], transition, &other, segments[2]};
    EXPECT_EQ(-1, transition->rebuild(segments, 1, 0));
}

TEST_F(AnimTransitionTest, LaunchOrdersByType) {
    // Element order A, B, C, D (cubes of size 2); C stands highest, A's top
    // lies 0.005 above B's (a tie, decided by the left edges: B first) and
    // D stands lowest and furthest right; A and C share their left and right
    // edges (ties decided by their tops and bottoms).
    AnimTransition* transition = build({{0, 0.005, 0}, {-3, 0, 0}, {0, 5, 0}, {4, -5, 0}},
                                       {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    struct Case {
        int type;
        std::vector<int> expected;
    };
    // Birth follows record order and reverse birth reverses it; the other types follow the
    // placements described above.
    const Case cases[] = {
        {kLaunchBirth, {0, 1, 2, 3}},     {kLaunchRevBirth, {3, 2, 1, 0}},
        {kLaunchTopBottom, {2, 1, 0, 3}}, {kLaunchBottomTop, {3, 0, 1, 2}},
        {kLaunchLeftRight, {1, 2, 0, 3}}, {kLaunchRightLeft, {3, 0, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(launchTypeName(c.type));
        // The order is cleared for each case, because rebuild keeps a stored order and the type
        // would then not decide it.
        transition->launchOrder.clear();
        transition->sequenceParams.launchType = c.type;
        ASSERT_EQ(0, rebuild(transition));
        EXPECT_EQ(c.expected, transition->launchOrder);
        // After a rebuild, launchSequence holds the same order as launchOrder.
        EXPECT_EQ(c.expected, transition->launchSequence);
    }
}

// A random order depends only on its seed. Seed 17 repeats exactly and gives a permutation of the
// six records, and at least one of the seeds 18 to 23 gives a different order.
TEST_F(AnimTransitionTest, RandomOrderFollowsItsSeed) {
    AnimTransition* transition = build(std::vector<Vector3D>(6), std::vector<Vector3D>(6));
    transition->sequenceParams.launchType = kLaunchRandom;
    auto orderFor = [&](int seed) {
        transition->sequenceParams.launchSeed = seed;
        transition->computeLaunchOrder();
        return transition->launchOrder;
    };
    std::vector<int> first = orderFor(17);
    EXPECT_EQ(first, orderFor(17));
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), sorted);
    bool differs = false;
    // Once an order has differed, the || skips the remaining calls.
    for (int seed = 18; seed < 24; ++seed) differs = differs || orderFor(seed) != first;
    EXPECT_TRUE(differs);

    // Seeds 0 and 1 ask for the clock's tick count, which is then kept.
    setAnimTickSource([] { return std::int32_t{4242}; });
    transition->sequenceParams.launchSeed = 1;
    transition->computeLaunchOrder();
    setAnimTickSource({});
    EXPECT_EQ(4242, transition->sequenceParams.launchSeed);
    // The kept seed reproduces the order that seeding with 4242 directly gives.
    EXPECT_EQ(orderFor(4242), transition->launchOrder);
}

// Selection order puts the selected objects first, in the order they were selected (2, then 0),
// then the rest in record order (1, then 3).
TEST_F(AnimTransitionTest, SelectionOrderAndStoredOrders) {
    AnimTransition* transition = build(std::vector<Vector3D>(4), std::vector<Vector3D>(4));
    transition->sequenceParams.launchType = kLaunchSelection;
    scene.select(objects[2], 0);
    scene.addToSelection(objects[0], 0, false, false);
    ASSERT_EQ(0, rebuild(transition));
    EXPECT_EQ((std::vector<int>{2, 0, 1, 3}), transition->launchOrder);
    // The stored order stays; a damaged one is completed in element order.
    transition->launchOrder = {3, 3, 9};
    // From {3, 3, 9}, the repeated 3 and the out-of-range 9 are dropped, and 0, 1 and 2 follow in
    // record order.
    ASSERT_EQ(0, rebuild(transition));
    EXPECT_EQ((std::vector<int>{3, 0, 1, 2}), transition->launchOrder);
    EXPECT_EQ((std::vector<int>{3, 0, 1, 2}), transition->launchSequence);

    transition->launchOrder.clear();
    transition->sequenceParams.launchType = kLaunchRevSelection;
    // Reverse selection takes the selection backwards (0, then 2), then the unselected records
    // backwards (3, then 1).
    ASSERT_EQ(0, rebuild(transition));
    EXPECT_EQ((std::vector<int>{0, 2, 3, 1}), transition->launchOrder);
}

// Four records moving to y 3 all count as moving, and with birth order every path rank equals its
// index. Overlap 100 gives back-to-back windows of 0.25, and 0 gives every record the full window.
TEST_F(AnimTransitionTest, OverlapSetsTheWindows) {
    AnimTransition* transition =
        build(std::vector<Vector3D>(4), std::vector<Vector3D>(4, {0, 3, 0}));
    struct Case {
        double overlap;
        std::vector<double> starts, ends;
    };
    const Case cases[] = {
        {100, {0, 0.25, 0.5, 0.75}, {0.25, 0.5, 0.75, 1}},
        {0, {0, 0, 0, 0}, {1, 1, 1, 1}},
        // Outside 0..100 the overlap is clamped.
        {250, {0, 0.25, 0.5, 0.75}, {0.25, 0.5, 0.75, 1}},
        {-20, {0, 0, 0, 0}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlap);
        transition->sequenceParams.overlap = c.overlap;
        ASSERT_EQ(0, rebuild(transition));
        EXPECT_EQ(4, transition->movingCount);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(c.starts[i], transition->startFractions[i], 1e-12) << i;
            EXPECT_NEAR(c.ends[i], transition->endFractions[i], 1e-12) << i;
            EXPECT_EQ(i, transition->pathRanks[i]);
        }
    }
    // A half overlap: four windows of 0.4 each, 0.2 apart.
    transition->sequenceParams.overlap = 50;
    ASSERT_EQ(0, rebuild(transition));
    EXPECT_NEAR(0.2, transition->startFractions[1], 1e-12);
    EXPECT_NEAR(0.6, transition->endFractions[1], 1e-12);
    EXPECT_NEAR(0.6, transition->startFractions[3], 1e-12);
    // The last window ends exactly at 1 because 0.4 + 3 × 0.2 = 1.
    EXPECT_NEAR(1.0, transition->endFractions[3], 1e-12);
}

TEST_F(AnimTransitionTest, EaseCurveAnchors) {
    AnimTransition transition(&scene, nullptr);
    transition.buildEaseCurve();
    // With no ease set, the curve has no points at all.
    EXPECT_EQ(0, transition.easeCurve.pointCount());
    transition.sequenceParams.startEase = 100;
    transition.sequenceParams.endEase = 0;
    transition.sequenceParams.easeAmount = 50;
    // A full start ease with easeAmount 50 gives seven anchors, running from (0, 0) to (1, 1).
    transition.buildEaseCurve();
    const double expected[7][2] = {{0, 0},
                                   {0.49005, 0},
                                   {0.823352, 0.653597},
                                   {0.99, 0.980390},
                                   {0.993333, 0.986927},
                                   {0.996667, 0.993463},
                                   {1, 1}};
    ASSERT_EQ(7, transition.easeCurve.pointCount());
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(expected[i][0], transition.easeCurve.point(i)->x, 5e-7) << i;
        EXPECT_NEAR(expected[i][1], transition.easeCurve.point(i)->y, 5e-7) << i;
    }
    // Eases that add up to more than 100 are cut to 100 in all, so that the
    // curve keeps rising.
    transition.sequenceParams.startEase = 150;
    transition.sequenceParams.endEase = 80;
    transition.sequenceParams.easeAmount = 100;
    transition.buildEaseCurve();
    // Each point must lie no lower and no further left than the one before.
    for (int i = 1; i < transition.easeCurve.pointCount(); ++i) {
        EXPECT_LE(transition.easeCurve.point(i - 1)->x, transition.easeCurve.point(i)->x) << i;
        EXPECT_LE(transition.easeCurve.point(i - 1)->y, transition.easeCurve.point(i)->y) << i;
    }
}

// Three objects travel from their first-pose placements to their last-pose placements while fading
// off.
TEST_F(AnimTransitionTest, ElementsMoveFromPoseToPose) {
    const std::vector<Vector3D> from = {{1, 2, 3}, {-4, 0, 2}, {0, 0, 0}};
    const std::vector<Vector3D> to = {{7, -1, 0.5}, {-4, 6, 2}, {3, 3, -3}};
    AnimTransition* transition = build(from, to);
    transition->vis.visType = kVisFadeOff;
    ASSERT_EQ(0, rebuild(transition));

    // At frame 9, just before the window, every timing value is 0, and the objects stand at their
    // start, fully opaque.
    transition->evaluate(9, 0, 0);
    for (int i = 0; i < 3; ++i) {
        double b, progress, action, visibility;
        transition->elementTiming(9, i, b, progress, action, visibility, false);
        EXPECT_EQ(0.0, b);
        EXPECT_EQ(0.0, progress);
        EXPECT_EQ(0.0, action);
        EXPECT_EQ(0.0, visibility);
        EXPECT_EQ(text(from[i]), text(objects[i]->transform().translate())) << i;
        EXPECT_EQ(1.0, objects[i]->opacity());
    }
    // A path without bow keeps each element on its chord, further along at
    // every frame; the fade follows the progress (5/11 at frame 14).
    std::vector<double> along(3, 0.0);
    // Progress runs as (t - 9) / 11 over frames 9 to 20, so frame 14 gives 5/11 and an opacity of
    // 1 - 5/11.
    for (int t = 10; t <= 19; ++t) {
        transition->evaluate(t, 0, 0);
        for (int i = 0; i < 3; ++i) {
            Vector3D chord = to[i] - from[i];
            Vector3D moved = objects[i]->transform().translate() - from[i];
            // A zero cross product with the chord means the object has moved only along the chord,
            // and f is how far along it, as a fraction of its length.
            Vector3D off = cross3D(chord, moved);
            EXPECT_NEAR(0, std::sqrt(dot3D(off, off)), 1e-5) << t << " " << i;
            double f = dot3D(moved, chord) / dot3D(chord, chord);
            EXPECT_GT(f, along[i]) << t << " " << i;
            EXPECT_LT(f, 1.0) << t << " " << i;
            along[i] = f;
            if (t == 14) {
                EXPECT_NEAR(1.0 - 5.0 / 11.0, objects[i]->opacity(), 1e-12) << i;
            }
        }
    }
    // At frame 20, the objects stand exactly at their last-pose placements, with opacity 0.
    transition->evaluate(20, 0, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(to[i].x, objects[i]->transform().translate().x) << i;
        EXPECT_EQ(to[i].y, objects[i]->transform().translate().y) << i;
        EXPECT_EQ(to[i].z, objects[i]->transform().translate().z) << i;
        EXPECT_EQ(0.0, objects[i]->opacity());
    }
    // Held at the start, every element keeps its start placement.
    transition->evaluate(14, 1, 0);
    EXPECT_EQ(text(from[1]), text(objects[1]->transform().translate()));
}

// A record added after the rebuild is not part of the built state. Evaluating leaves the objects
// where they were, as the 9, 9, 9 placement shows, and evaluating the new record alone writes a
// zero translation over the given 5, 5, 5.
TEST_F(AnimTransitionTest, EvaluationWaitsForARebuildAfterRecordsChange) {
    AnimTransition* transition = build({{0, 0, 0}, {1, 0, 0}}, {{0, 4, 0}, {1, 4, 0}});
    ASSERT_EQ(0, rebuild(transition));
    transition->addElementCache()->setElement(cube("E"));
    objects[0]->transform().setTranslate({9, 9, 9});
    transition->evaluate(15, 0, 0);
    EXPECT_EQ(text({9, 9, 9}), text(objects[0]->transform().translate()));
    Transform untouched = placedAt({5, 5, 5});
    transition->evaluateElement(untouched, 15, *transition->cacheAt(2), 2, false, false, true);
    EXPECT_EQ(text({0, 0, 0}), text(untouched.translate()));
    // clearWorkingList empties the launch sequence and marks the transition dirty.
    transition->clearWorkingList();
    EXPECT_TRUE(transition->launchSequence.empty());
    EXPECT_TRUE(transition->isDirty());
}

// A warp instance committed to an object is gone once the transition rebuilds, and the other
// object carries none either.
TEST_F(AnimTransitionTest, RebuildDropsTheWarpsItsObjectsCarry) {
    AnimTransition* transition = build({{0, 0, 0}, {1, 0, 0}}, {{0, 5, 0}, {1, 5, 0}});
    WarpInstance warp;
    objects[0]->addWarpInstance(warp);
    objects[0]->commitWarpInstances();
    ASSERT_EQ(1, objects[0]->warpInstances().count);
    ASSERT_EQ(0, rebuild(transition));
    EXPECT_EQ(0, objects[0]->warpInstances().count);
    EXPECT_EQ(0, objects[1]->warpInstances().count);
}

// Both poses share the amount 37.3 but differ in limits, 100 and 300. With both smooths at 0, the
// limits follow 100 + 200 × (t - 9) / 11, so frame 14 gives about 190.9, while the shared amount
// stays exactly 37.3.
TEST_F(AnimTransitionTest, WarpValuesBlendBetweenThePoses) {
    AnimPose* first = nullptr;
    AnimPose* last = nullptr;
    AnimTransition* transition = warpTrack(&first, &last);
    WarpInstance a, b;
    a.amount = b.amount = 37.3;
    a.limits = 100;
    b.limits = 300;
    first->setWarpInstance(&a);
    last->setWarpInstance(&b);
    transition->doAutoSmooth = true;
    transition->smoothingParams.startSmooth = 0;
    transition->smoothingParams.endSmooth = 0;
    ASSERT_EQ(0, rebuild(transition));
    // A warp transition follows every change of its poses.
    EXPECT_TRUE(transition->isDirty());
    ASSERT_NE(nullptr, transition->getWarpInstance());
    for (int t = 9; t <= 20; ++t) {
        transition->evaluate(t, 0, 0);
        EXPECT_EQ(37.3, transition->getWarpInstance()->amount) << t;
        EXPECT_NEAR(100 + 200 * (t - 9) / 11.0, transition->getWarpInstance()->limits, 1e-9) << t;
    }
    // Frame 20 gives exactly the last pose's 300.
    transition->evaluate(20, 0, 0);
    EXPECT_EQ(300.0, transition->getWarpInstance()->limits);
}

// A second transition and a third pose at (10, 10, 0) follow, so the first transition's smooth
// path sees the pose after next.
TEST_F(AnimTransitionTest, SmoothPathsRunThroughTheNeighbouringPoses) {
    AnimTransition* transition = build({{0, 0, 0}}, {{10, 0, 0}});
    AnimTransition* second = track->appendTransition();
    second->setFrames(30, 10);
    second->addElementCache()->setElement(objects[0]);
    AnimPose* third = track->appendPose();
    third->setFrames(40, 10);
    AnimElementCache* record = third->addElementCache();
    record->setElement(objects[0]);
    record->setStart(placedAt({10, 10, 0}));
    transition->doAutoSmooth = true;
    ASSERT_EQ(0, rebuild(transition));
    // There is one smooth-path set per record, each of four curves, and curve 1 is the
    // translation.
    ASSERT_EQ(1u, transition->smoothPaths.size());
    ASSERT_EQ(4u, transition->smoothPaths[0].size());
    const PathCurve& translate = transition->smoothPaths[0][1];
    // Handles 0.3875 of the chord (10) long: at the end along the line from
    // the pose after next, at the start that handle's mirror about the chord.
    EXPECT_EQ(text({0, 0, 0}), text(translate.controlPoint(0)));
    EXPECT_EQ(text({10, 0, 0}), text(translate.controlPoint(3)));
    // h = 3.875 / √2 ≈ 2.740 is each component of a handle 3.875 long at 45 degrees.
    double h = 3.875 / std::sqrt(2.0);
    EXPECT_EQ(text({10 - h, -h, 0}), text(translate.controlPoint(2)));
    EXPECT_EQ(text({h, -h, 0}), text(translate.controlPoint(1)));

    transition->evaluate(15, 0, 0);
    // Mid-transition, the handles below the chord pull the object under y = 0.
    EXPECT_LT(objects[0]->transform().translate().y, -0.1);
    transition->evaluate(20, 0, 0);
    EXPECT_EQ(text({10, 0, 0}), text(objects[0]->transform().translate()));
}

// With a full start ease, the linear progress at frame 14 is 5/11, and the eased progress is the
// curve's lower height at that x.
TEST_F(AnimTransitionTest, EaseSlowsTheStart) {
    AnimTransition* transition = build({{0, 0, 0}}, {{0, 10, 0}});
    transition->sequenceParams.startEase = 100;
    ASSERT_EQ(0, rebuild(transition));
    double b, eased, action, visibility;
    transition->elementTiming(14, 0, b, eased, action, visibility, false);
    EXPECT_DOUBLE_EQ(5.0 / 11.0, b);
    // The curve's own point at that x, found by a dense search.
    double best = 0.0, bestGap = 1e9;
    // Points are evaluated by curve parameter, so the sample whose x lies closest to b supplies
    // the reference height.
    for (int k = 0; k <= 200000; ++k) {
        Vector2D point, normal;
        transition->easeCurve.evaluate(k / 200000.0, point, &normal);
        if (std::fabs(point.x - b) < bestGap) {
            bestGap = std::fabs(point.x - b);
            best = point.y;
        }
    }
    EXPECT_NEAR(best, eased, 2e-4);
    EXPECT_LT(eased, b);
    // Given the eased progress back, the timing finds the same moment.
    double again = eased;
    // With the last argument true, elementTiming takes the eased progress in and returns the
    // linear one; the frame of 0 passed here does not stop b coming back near 5/11.
    transition->elementTiming(0, 0, b, again, action, visibility, true);
    EXPECT_NEAR(5.0 / 11.0, b, 2e-4);
}

// Hidden objects are left alone unless selected: the unselected objects[0] keeps its (-5, -5, -5),
// while the selected objects[1] moves to its end placement.
TEST_F(AnimTransitionTest, HiddenElementsStayUnlessSelected) {
    AnimTransition* transition = build({{0, 0, 0}, {2, 0, 0}}, {{0, 8, 0}, {2, 8, 0}});
    ASSERT_EQ(0, rebuild(transition));
    for (ObjectP* object : objects) {
        object->setVisible(false);
        object->transform().setTranslate({-5, -5, -5});
    }
    scene.select(objects[1], 0);
    transition->evaluate(20, 0, 0);
    EXPECT_EQ(text({-5, -5, -5}), text(objects[0]->transform().translate()));
    EXPECT_EQ(text({2, 8, 0}), text(objects[1]->transform().translate()));
}

// Launch order, smoothing, overlap and fade, written with the whole track, come back in the read
// track's transition, segment 1 of 3.
TEST_F(AnimTransitionTest, SettingsTravelWithTheTrack) {
    AnimTransition* transition = build({{0, 0, 0}, {1, 0, 0}}, {{0, 2, 0}, {1, 2, 0}});
    transition->launchOrder = {1, 0};
    transition->doAutoSmooth = true;
    transition->sequenceParams.overlap = 30;
    transition->vis.visType = kVisFadeOff;
    std::string text = writtenLines(*track);
    AnimTrack* read = new AnimTrack(&scene, "read", AnimTrackType::Object);
    ASSERT_EQ(0, readLines(*read, text + "end AnimTrack\n"));
    ASSERT_EQ(3, read->segmentCount());
    auto* copy = dynamic_cast<AnimTransition*>(read->segment(1));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ((std::vector<int>{1, 0}), copy->launchOrder);
    EXPECT_TRUE(copy->doAutoSmooth);
    EXPECT_DOUBLE_EQ(30, copy->sequenceParams.overlap);
    EXPECT_EQ(kVisFadeOff, copy->vis.visType);

    SceneX other;
    // Copying the track into another scene through the constructor keeps the order and the overlap
    // too.
    AnimTrack* copied = new AnimTrack(&other, "copied", *track);
    auto* across = dynamic_cast<AnimTransition*>(copied->segment(1));
    ASSERT_NE(nullptr, across);
    EXPECT_EQ((std::vector<int>{1, 0}), across->launchOrder);
    EXPECT_DOUBLE_EQ(30, across->sequenceParams.overlap);
}

// After the rebuild, record 0's action is not primed; the first evaluation primes it and sets its
// captured flag.
TEST_F(AnimTransitionTest, UnprimedActionRunsAPrimingPassFirst) {
    AnimTransition* transition = build({{0, 0, 0}}, {{0, 10, 0}});
    transition->pathAction.actionType = kActionSpin;
    transition->pathAction.amount1 = 90;
    ASSERT_EQ(0, rebuild(transition));
    ASSERT_EQ(0, transition->actionPrimed[0]);
    transition->evaluate(12, 0, 0);
    EXPECT_EQ(1, transition->actionPrimed[0]);
    // The priming pass captured the rotation where the end blend starts.
    EXPECT_TRUE(transition->actionState[0].capturedFlag);
}

// Camera records hold eye and distance in their camera cache. At frame 14 the eye lies strictly
// between the two poses' x values, and frame 20 reaches the last pose's eye and distance exactly.
TEST_F(AnimTransitionTest, CameraFollowsItsSmoothPathToTheNextPose) {
    auto* camera = new CameraX(&scene, "Camera");
    track = new AnimTrack(&scene, "Camera Track", AnimTrackType::Camera);
    AnimPose* first = track->appendPose();
    first->setFrames(0, 10);
    AnimTransition* transition = track->appendTransition();
    transition->setFrames(10, 10);
    AnimPose* last = track->appendPose();
    last->setFrames(20, 10);
    for (AnimTrackSegment* s :
         {static_cast<AnimTrackSegment*>(first), static_cast<AnimTrackSegment*>(transition),
          static_cast<AnimTrackSegment*>(last)})
        s->addElementCache()->setCamera(camera);
    first->cacheAt(0)->cameraCache().eye = {0, 0, 100};
    first->cacheAt(0)->cameraCache().distance = 100;
    last->cacheAt(0)->cameraCache().eye = {50, 20, 80};
    last->cacheAt(0)->cameraCache().distance = 60;
    transition->doAutoSmooth = true;
    ASSERT_EQ(0, rebuild(transition));
    transition->evaluate(14, 0, 0);
    EXPECT_GT(camera->eye().x, 0.5);
    EXPECT_LT(camera->eye().x, 49.5);
    transition->evaluate(20, 0, 0);
    EXPECT_EQ(text({50, 20, 80}), text(camera->eye()));
    EXPECT_DOUBLE_EQ(60, camera->distance());
}

// With no neighbouring transitions, the handles lie along the chord (8, 6), of direction (0.8,
// 0.6). A start smooth of 100 gives (3.1, 2.325), and an end smooth of 50 gives an offset of
// (1.55, 1.1625) back from the end.
TEST_F(AnimTransitionTest, LoneTransitionHasStraightHandlesAlongTheChord) {
    AnimTransition* transition = build({{0, 0, 0}}, {{8, 6, 0}});
    transition->doAutoSmooth = true;
    transition->smoothingParams.startSmooth = 100;
    transition->smoothingParams.endSmooth = 50;
    ASSERT_EQ(0, rebuild(transition));
    const PathCurve& translate = transition->smoothPaths[0][1];
    // Chord length 10: handles 3.875 and 1.9375 long along it.
    EXPECT_EQ(text({3.1, 2.325, 0}), text(translate.controlPoint(1)));
    EXPECT_EQ(text({8 - 1.55, 6 - 1.1625, 0}), text(translate.controlPoint(2)));
}

TEST_F(AnimTransitionTest, WarpTransitionTakesThePosesWarpsAtEveryRebuild) {
    AnimPose* first = nullptr;
    AnimPose* last = nullptr;
    AnimTransition* transition = warpTrack(&first, &last);
    WarpInstance warp;
    warp.amount = 10;
    first->setWarpInstance(&warp);
    last->setWarpInstance(&warp);
    transition->doAutoSmooth = true;
    ASSERT_EQ(0, transition->rebuild(track->segments(), 1, 0));
    EXPECT_EQ(10.0, transition->fromWarp->amount);
    first->getWarpInstance()->amount = 70;
    // After the first pose's amount changes to 70, the next rebuild takes 70 for fromWarp and
    // currentWarp, while toWarp keeps 10.
    ASSERT_EQ(0, transition->rebuild(track->segments(), 1, 0));
    EXPECT_EQ(70.0, transition->fromWarp->amount);
    EXPECT_EQ(70.0, transition->currentWarp->amount);
    EXPECT_EQ(10.0, transition->toWarp->amount);
}

}  // namespace
