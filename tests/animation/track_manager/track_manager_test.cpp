// The track manager: set mode, the visibility and solo rules, the order in
// which tracks are posed, putting the scene at a frame (warps, flag wind,
// panels) and the timeline's rows and segments.
#include "animation/track_manager/track_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "animation/anim_globals.h"
#include "animation/fake_timeline.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "core/scene_time.h"
#include "core/ui_hooks.h"
#include "extrusion/profiles/profile_sequence.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "scene/model/warp_instance.h"
#include "simulation/flag_unit_manager.h"
#include "test_support/member_classes.h"

namespace {

// A flag-like object: a cluster.
struct ClusterObject : ObjectP {
    ClusterObject(Scene* scene, const char* name) : ObjectP(scene, name) {
        setKind(ObjectKind::Cluster);
    }
};

class TrackManagerTest : public ::testing::Test {
protected:
    // The members are built in declaration order (registered, scene, host, manager), and each
    // constructor here takes the one before it, so that order has to stay.
    TrackManagerTest() : host(&scene), manager(&host) {}
    // Questions asked and answers queued through the default UI hooks would otherwise carry over
    // into the next test.
    ~TrackManagerTest() override { defaultUiHooks().reset(); }

    // The frame range, rate and current frame live in the globals the manager hands out, so tests
    // read and set time through it.
    AnimGlobals& time() { return *manager.globals(); }

    // Allocates a named object straight into the fixture's scene; the test never deletes the
    // pointer it gets back.
    ObjectP* object(const char* name) { return new ObjectP(&scene, name); }

    // A track named for node, holding objects in one pose over first..last.
    AnimTrack* objectTrack(const char* name, ObjectP* node, std::vector<ObjectP*> objects,
                           int first = 0, int last = 29) {
        // A null node leaves the track without a track node, which the solo and ordering tests use
        // so that only the listed objects tie objects to tracks.
        auto* t = new AnimTrack(&scene, name, AnimTrackType::Object);
        if (node != nullptr) t->setTrackNodeByName(node->name());
        AnimPose* pose = t->appendPose();
        // setFrames takes a start and a count, so the defaults 0 and 29 give a count of 30 and a
        // pose over frames 0..29.
        pose->setFrames(first, last - first + 1);
        GrowArray<SceneMember*> members;
        for (ObjectP* o : objects) {
            // Each object gets one element cache holding its transform at this moment as the
            // start; posing puts that transform back, which is how the set-frame test sees x
            // return from 9 to 1.
            AnimElementCache* record = pose->addElementCache();
            record->setElement(o);
            record->setStart(o->transform());
            members.append(o);
        }
        // The same objects are also listed as the track's associated objects, the list the
        // visibility and solo queries look them up in.
        t->setAssociatedObjects(members);
        return t;
    }

    // Declared first so member classes are registered before the scene is built.
    MemberClassesRegistered registered;
    SceneX scene;
    FakeTrackHost host;
    VividTrackManager manager;
};

// Entering set mode makes a single Objects_AnimTrack with a new "Objects" node, and its one pose
// covers one second from the frame start, cut at the frame end. At 25 fps from frame 10 that is
// 10..34 (25 frames); with the range 10..20 it stops at 20; at 30 fps from 0 it is 0..29.
TEST_F(TrackManagerTest, SetModeMakesTheObjectsTrackWithOneSecondOfPose) {
    struct Case {
        float fps;
        int frameStart, frameEnd, poseStart, poseEnd;
    };
    const Case cases[] = {{25, 10, 300, 10, 34}, {25, 10, 20, 10, 20}, {30, 0, 300, 0, 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        // Each case gets its own scene, host and manager, so a track left by one case can't turn
        // the next into the rename-an-existing-track path.
        SceneX fresh;
        FakeTrackHost freshHost(&fresh);
        VividTrackManager m(&freshHost);
        m.setFramesPerSecond(c.fps);
        m.setFrameStart(c.frameStart);
        m.setFrameEnd(c.frameEnd);
        m.enterSetMode(true, &fresh);
        EXPECT_TRUE(m.setMode);
        EXPECT_TRUE(freshHost.settings.setMode);
        EXPECT_TRUE(freshHost.logged("setIndex 0"));
        ASSERT_EQ(1, fresh.trackCount());
        AnimTrack* t = m.getTrack(0);
        EXPECT_STREQ("Objects_AnimTrack", t->name());
        ASSERT_NE(nullptr, t->trackNode());
        EXPECT_STREQ("Objects", t->trackNode()->name());
        EXPECT_NE(nullptr, fresh.findObject("Objects"));
        ASSERT_EQ(1, t->segmentCount());
        EXPECT_EQ(c.poseStart, t->segment(0)->startFrame());
        EXPECT_EQ(c.poseEnd, t->segment(0)->endFrame());
        // The pose's first cache holds the new Objects node itself.
        EXPECT_EQ(fresh.findObject("Objects"), t->segment(0)->cacheAt(0)->element());
    }
}

// With a track already first, set mode renames it to Objects_AnimTrack, keeps its node and creates
// no "Objects" object; leaving set mode clears the flag on both the manager and the host settings.
TEST_F(TrackManagerTest, SetModeRenamesAnExistingFirstTrackAndKeepsItsNode) {
    ObjectP* node = object("Logo");
    objectTrack("Logo_AnimTrack", node, {});
    manager.enterSetMode(true, &scene);
    EXPECT_STREQ("Objects_AnimTrack", manager.getTrack(0)->name());
    EXPECT_EQ(node, manager.getTrack(0)->trackNode());
    EXPECT_EQ(nullptr, scene.findObject("Objects"));
    manager.enterSetMode(false, &scene);
    EXPECT_FALSE(manager.setMode);
    EXPECT_FALSE(host.settings.setMode);
}

// On an empty scene there is no camera track and no lock, and the last animated frame is the frame
// end, with 0 as its floor when the end is negative.
TEST_F(TrackManagerTest, TrackQueriesOverAnEmptySceneAndACameraTrackNotFirst) {
    time().setFrameEnd(120);
    EXPECT_EQ(nullptr, manager.getCameraTrack());
    EXPECT_FALSE(manager.isCameraTrackLocked());
    EXPECT_EQ(120, manager.getLastAnimatedFrame());
    time().setFrameEnd(-5);
    EXPECT_EQ(0, manager.getLastAnimatedFrame());
    // hasSoloTrack accepts a null pointer for its ghost result.
    EXPECT_FALSE(manager.hasSoloTrack(nullptr));

    objectTrack("A", object("a"), {});
    // A camera track created second, behind an object track, is not found; only after it is moved
    // to the front (inserted after index -1) does getCameraTrack return it.
    auto* camera = new AnimTrack(&scene, "Camera Track", AnimTrackType::Camera);
    EXPECT_EQ(nullptr, manager.getCameraTrack());
    scene.insertTrack(scene.takeTrack("Camera Track"), -1);  // (inserted after index)
    EXPECT_EQ(camera, manager.getCameraTrack());
    EXPECT_FALSE(manager.isCameraTrackLocked());  // lock starts off
    // A lock value of 2 reads as locked.
    camera->setLock(2);
    EXPECT_TRUE(manager.isCameraTrackLocked());
}

// Tracks stand A, W1, B, W2; each warp's owner is the nearest object track before it, and its
// index is written back: 0 for W1, 2 for W2.
TEST_F(TrackManagerTest, WarpTracksBelongToTheLastObjectTrackBeforeThem) {
    AnimTrack* a = objectTrack("A", object("a"), {});
    auto* w1 = new AnimTrack(&scene, "W1", AnimTrackType::Warp);
    AnimTrack* b = objectTrack("B", object("b"), {});
    auto* w2 = new AnimTrack(&scene, "W2", AnimTrackType::Warp);
    int index = 77;
    EXPECT_EQ(a, manager.getObjectTrackBefore(w1, &index));
    EXPECT_EQ(0, index);
    EXPECT_EQ(b, manager.getObjectTrackBefore(w2, &index));
    EXPECT_EQ(2, index);
    // Asked about A, which is not a warp, the call returns B and leaves index at its old value 77.
    index = 77;
    EXPECT_EQ(b, manager.getObjectTrackBefore(a, &index));
    EXPECT_EQ(77, index);
}

// A has solo value 2 and B solo value 1; hasSoloTrack then reports a ghost. Both tracks' objects
// stay visible, but only a renders; an object on no track does not render either.
TEST_F(TrackManagerTest, GhostAndOffTracksAreShownButTheOffOneIsNotRendered) {
    ObjectP* a = object("a");
    ObjectP* b = object("b");
    ObjectP* loose = object("loose");
    AnimTrack* ta = objectTrack("A", nullptr, {a});
    AnimTrack* tb = objectTrack("B", nullptr, {b});
    ta->setSolo(2);
    tb->setSolo(1);
    bool ghost = false;
    EXPECT_TRUE(manager.hasSoloTrack(&ghost));
    EXPECT_TRUE(ghost);
    EXPECT_TRUE(manager.isObjectVisible(a));
    EXPECT_TRUE(manager.isObjectVisible(b));
    EXPECT_TRUE(manager.isObjectRenderable(a));
    EXPECT_FALSE(manager.isObjectRenderable(b));
    EXPECT_FALSE(manager.isObjectRenderable(loose));  // no track: solo state off
    // Only b gets kNodeSuppressed here; the loose object is left unflagged even though it does not
    // render.
    manager.markSoloHiddenNodes();
    EXPECT_EQ(0u, a->nodeFlags() & kNodeSuppressed);
    EXPECT_NE(0u, b->nodeFlags() & kNodeSuppressed);
    EXPECT_EQ(0u, loose->nodeFlags() & kNodeSuppressed);

    // Solo on without a ghost hides the off track's objects from the views.
    ta->setSolo(0);
    // With A's solo value at 0 and B's still at 1, b is no longer visible while a still is.
    EXPECT_TRUE(manager.isObjectVisible(a));
    EXPECT_FALSE(manager.isObjectVisible(b));

    // A hidden track hides its objects everywhere; opacity 0 only renders.
    ta->setSolo(1);
    // Visibility 1 hides A's objects from both views and rendering, while b at opacity 0 stays
    // visible and only stops rendering.
    ta->setVisibility(1);
    EXPECT_FALSE(manager.isObjectVisible(a));
    EXPECT_FALSE(manager.isObjectRenderable(a));
    tb->setSolo(1);
    b->setOpacity(0);
    EXPECT_TRUE(manager.isObjectVisible(b));
    EXPECT_FALSE(manager.isObjectRenderable(b));
    // The suppressed flag follows the hidden track (a) and not the zero opacity (b).
    manager.markSoloHiddenNodes();
    EXPECT_NE(0u, a->nodeFlags() & kNodeSuppressed);
    EXPECT_EQ(0u, b->nodeFlags() & kNodeSuppressed);
}

// Every change flag is cleared first, so bit 32 seen afterwards can only come from the switch.
// Setting simulation on leaves it clear, so the manager starts with simulation on and only the
// switch to off is a change; then only the cluster object is marked, not the plain one.
TEST_F(TrackManagerTest, SimulationSwitchInvalidatesFlagObjectsOnlyOnAChange) {
    ObjectP* cluster = new ClusterObject(&scene, "flag");
    ObjectP* plain = object("plain");
    cluster->clearChangeFlags(~0u);
    plain->clearChangeFlags(~0u);
    manager.setSimulationOn(true);
    EXPECT_EQ(0u, cluster->changeFlags() & 32u);
    manager.setSimulationOn(false);
    EXPECT_FALSE(manager.simulationOn);
    EXPECT_NE(0u, cluster->changeFlags() & 32u);
    EXPECT_EQ(0u, plain->changeFlags() & 32u);
}

// --- Evaluation order ---

TEST_F(TrackManagerTest, ParentTracksComeFirstAndUnplacedTracksStillFollow) {
    // Scene order is C, B, WB, A, with B's pose parented to a and C's to b.
    ObjectP* a = object("a");
    ObjectP* b = object("b");
    ObjectP* c = object("c");
    AnimTrack* tc = objectTrack("C", nullptr, {c});
    AnimTrack* tb = objectTrack("B", nullptr, {b});
    auto* wb = new AnimTrack(&scene, "WB", AnimTrackType::Warp);
    AnimTrack* ta = objectTrack("A", nullptr, {a});
    Matrix4x4 identity;
    setIdentity(identity);
    NameHandle toA(&scene.nameTable(), "a");
    NameHandle toB(&scene.nameTable(), "b");
    tb->segment(0)->setParentNode(&toA, identity, false);
    tc->segment(0)->setParentNode(&toB, identity, false);
    bool parented = false;
    // Parents are posed before children, giving A, B, C, and the warp WB stays right after B, its
    // object track; parented reports that some pose had a parent.
    std::vector<AnimTrack*> order = manager.evaluationOrder(5, &parented, nullptr);
    EXPECT_TRUE(parented);
    EXPECT_EQ((std::vector<AnimTrack*>{ta, tb, wb, tc}), order);

    // A cycle: A's pose parented to b. Ordering places nothing, yet every
    // track is posed, in scene order.
    ta->segment(0)->setParentNode(&toB, identity, false);
    // With A parented to b the three object tracks form a cycle; the result falls back to scene
    // order and still contains all four tracks.
    order = manager.evaluationOrder(5, &parented, nullptr);
    EXPECT_EQ((std::vector<AnimTrack*>{tc, tb, wb, ta}), order);

    // A parent object on no track counts as a root.
    ObjectP* free = object("free");
    // The parent object "free" belongs to no track, so A's pose counts as a root and the whole
    // chain can be placed.
    NameHandle toFree(&scene.nameTable(), free->name());
    ta->segment(0)->setParentNode(&toFree, identity, false);
    std::vector<AnimTrack*> remaining{tc, tb, wb, ta};
    std::vector<AnimTrack*> ordered;
    std::vector<AnimTrack*> parents{nullptr};
    // Called directly, the ordering moves every track out of remaining into ordered, parents
    // before children and the warp still after B; parents starts with one null entry.
    manager.orderTracksByParent(5, remaining, ordered, parents);
    EXPECT_TRUE(remaining.empty());
    EXPECT_EQ((std::vector<AnimTrack*>{ta, tb, wb, tc}), ordered);
}

// --- Setting the frame ---

TEST_F(TrackManagerTest, SetCurrentFrameSkipsAnUnchangedFrameAndRepostsForMinusOne) {
    // The first call, with the full update, records frame 5 as current; the log is cleared so that
    // only later calls are checked.
    ObjectP* a = object("a");
    a->transform().setTranslate({1, 0, 0});
    objectTrack("A", nullptr, {a});
    manager.setCurrentFrame(5, true, 0, true);
    host.log.clear();

    a->transform().setTranslate({9, 0, 0});
    // With the second argument false and the same frame 5, nothing is evaluated: the moved
    // translate stays at 9 and no panel is refreshed.
    manager.setCurrentFrame(5, false, 0, true);
    EXPECT_DOUBLE_EQ(9, a->transform().translate().x);  // nothing evaluated
    EXPECT_TRUE(host.log.empty());

    // Without the full update the same frame is posed (and no panel refreshes).
    manager.setCurrentFrame(5, false, 0, false);
    EXPECT_DOUBLE_EQ(1, a->transform().translate().x);
    EXPECT_TRUE(host.log.empty());

    a->transform().setTranslate({9, 0, 0});
    // Frame -1 re-poses the current frame (5 stays current) and refreshes the two panels logged.
    manager.setCurrentFrame(-1.0, false, 0, true);
    EXPECT_DOUBLE_EQ(1, a->transform().translate().x);
    EXPECT_DOUBLE_EQ(5, time().getCurrentFrame());
    EXPECT_EQ((std::vector<std::string>{"panel 4", "panel 15"}), host.log);
}

TEST_F(TrackManagerTest, FractionalAndClampedFrames) {
    // At 24 fps frame 12.5 stays fractional in the globals, the profile frame takes its whole part
    // 12, and scene time becomes 12.5/24 seconds.
    time().setFramesPerSecond(24);
    manager.setCurrentFrame(12.5, false, 0, true);
    EXPECT_DOUBLE_EQ(12.5, time().getCurrentFrame());
    EXPECT_EQ(12, ProfileM::currentFrame());
    EXPECT_DOUBLE_EQ(12.5 / 24, sceneTimeSeconds());

    // With clamping off, -0.5 gives profile frame 0 rather than -1, and 1000 is kept even though
    // it lies past the frame end.
    manager.clampToRange = false;
    manager.setCurrentFrame(-0.5, false, 0, true);
    EXPECT_EQ(0, ProfileM::currentFrame());
    manager.setCurrentFrame(1000, false, 0, true);
    EXPECT_DOUBLE_EQ(1000, time().getCurrentFrame());
    // With clamping on, frames are held inside 0..300, the fixture's default range: 999 becomes
    // 300 and -20 becomes 0.
    manager.clampToRange = true;
    manager.setCurrentFrame(999, false, 0, true);
    EXPECT_DOUBLE_EQ(300, time().getCurrentFrame());
    manager.setCurrentFrame(-20, false, 0, true);
    EXPECT_DOUBLE_EQ(0, time().getCurrentFrame());

    // The one-track form clamps the same way until the timeline clears it.
    objectTrack("A", nullptr, {object("a")});
    // setFrameForTrack clamps 350 to 300 while clampToRange is set, and once it is cleared it
    // keeps 350 and sets scene time to 350/24 seconds.
    manager.setFrameForTrack(350, 0);
    EXPECT_DOUBLE_EQ(300, time().getCurrentFrame());
    manager.clampToRange = false;
    manager.setFrameForTrack(350, 0);
    EXPECT_DOUBLE_EQ(350, time().getCurrentFrame());
    EXPECT_DOUBLE_EQ(350 / 24.0, sceneTimeSeconds());
}

TEST_F(TrackManagerTest, WarpSizesFollowTheAxisTable) {
    // A box of x -1..3, y -0.5..1.5 (extent 2) and z -2..3 (extent 5).
    Box3D box;
    // Left and right come from x in every case: 1 from |-1| and 3 from the maximum.
    box.extend(Vector3D(-1, -0.5, -2));
    box.extend(Vector3D(3, 1.5, 3));
    struct Case {
        int axis, style;
        double top, bottom;
    };
    // X and Y bends and a Z spherify take top and bottom from y (1.5 and |-0.5|); a Z bend takes
    // them from z (3 and |-2|), which here has the larger extent, 5 against 2.
    const Case cases[] = {
        {kWarpAxisX, kWarpBendFromCenter, 1.5, 0.5},
        {kWarpAxisY, kWarpBendFromCenter, 1.5, 0.5},
        {kWarpAxisZ, kWarpBendFromCenter, 3, 2},
        {kWarpAxisZ, kWarpSpherify, 1.5, 0.5},
    };
    for (const Case& c : cases) {
        // The label puts axis and style into one number so a failing case can be told apart.
        SCOPED_TRACE(c.axis * 100 + c.style);
        WarpInstance inst;
        inst.axis = c.axis;
        inst.style = c.style;
        setWarpSizesFromBounds(inst, box);
        EXPECT_DOUBLE_EQ(1, inst.sizeLeft);
        EXPECT_DOUBLE_EQ(3, inst.sizeRight);
        EXPECT_DOUBLE_EQ(c.top, inst.sizeTop);
        EXPECT_DOUBLE_EQ(c.bottom, inst.sizeBottom);
    }
    // Equal y and z extents take y; another axis keeps the sizes.
    Box3D cube;
    // Here y runs -1..1 and z runs -2..0, both of extent 2; the tie takes y, so top is 1 and not
    // z's maximum 0.
    cube.extend(Vector3D(-1, -1, -2));
    cube.extend(Vector3D(1, 1, 0));
    WarpInstance inst;
    inst.axis = kWarpAxisZ;
    setWarpSizesFromBounds(inst, cube);
    EXPECT_DOUBLE_EQ(1, inst.sizeTop);
    // Axis 7 matches none of the handled axes, so the 42 put there beforehand survives.
    inst.axis = 7;
    inst.sizeTop = 42;
    setWarpSizesFromBounds(inst, box);
    EXPECT_DOUBLE_EQ(42, inst.sizeTop);
}

TEST_F(TrackManagerTest, WarpTracksDeformTheObjectsOfTheirObjectTrackInOrder) {
    ObjectP* node = object("Group");
    node->setPrimitiveType(kPrimitiveNull);
    ObjectP* a = object("a");
    ObjectP* b = object("b");
    objectTrack("Group_AnimTrack", node, {a, b});
    // Each warp track gets its own null-primitive node and a 30-frame pose over 0..29 carrying an
    // instance of the given style.
    auto warpTrack = [&](const char* name, int style) {
        auto* w = new AnimTrack(&scene, name, AnimTrackType::Warp);
        ObjectP* warpNode = object((std::string(name) + " node").c_str());
        warpNode->setPrimitiveType(kPrimitiveNull);
        w->setTrackNodeByName(warpNode->name());
        AnimPose* pose = w->appendPose();
        pose->setFrames(0, 30);
        WarpInstance inst;
        inst.style = style;
        pose->setWarpInstance(&inst);
        return w;
    };
    AnimTrack* w1 = warpTrack("Bend", kWarpBendFromCenter);
    warpTrack("Twist", kWarpTwistFromCenter);
    // Both warps follow Group_AnimTrack, so each of its objects collects both instances in track
    // order, Bend before Twist.
    manager.setCurrentFrame(3, true, 0, true);
    for (ObjectP* o : {a, b}) {
        SCOPED_TRACE(o->name());
        ASSERT_EQ(2, o->warpInstances().count);
        EXPECT_EQ(kWarpBendFromCenter, o->warpInstances()[0].style);
        EXPECT_EQ(kWarpTwistFromCenter, o->warpInstances()[1].style);
    }
    // One rest matrix per object of the owner (its node included).
    GrowArray<SceneMember*> owned;
    // The owner's objects are collected at frame 3; their count must match the number of rest
    // matrices the first warp keeps.
    manager.getTrack(0)->collectObjects(owned, 3, false);
    EXPECT_EQ(static_cast<size_t>(owned.count), w1->objectMatrices().size());

    // Without the full update the lists are emptied and not refilled.
    manager.setCurrentFrame(4, false, 0, false);
    EXPECT_EQ(0, a->warpInstances().count);

    // A hidden warp node leaves the objects unwarped.
    static_cast<DAGNode*>(w1->trackNode())->setVisible(false);
    manager.setCurrentFrame(5, false, 0, true);
    ASSERT_EQ(1, a->warpInstances().count);
    EXPECT_EQ(kWarpTwistFromCenter, a->warpInstances()[0].style);
}

TEST_F(TrackManagerTest, WarpBoundsFollowTheUnwarpedGeometryFrameAfterFrame) {
    ObjectP* node = object("Group");
    node->setPrimitiveType(kPrimitiveNull);
    ObjectP* a = object("a");
    ObjectP* b = object("b");
    // ruler is a cube like a and b, left at the origin on no track, so its bounds are always the
    // unwarped cube's.
    ObjectP* ruler = object("ruler");  // a twin of a on no track, never warped
    for (ObjectP* o : {a, b, ruler}) o->setPrimitiveType(kPrimitiveCube);
    for (ObjectP* o : {a, b}) o->linkUnder(node);
    a->transform().setTranslate({5, 0, 0});
    AnimTrack* t = objectTrack("Group_AnimTrack", node, {a, b});
    // Both caches are given node as their parent, matching the linkUnder above.
    for (int i = 0; i < 2; ++i) t->segment(0)->cacheAt(i)->setParent(node);
    auto* w = new AnimTrack(&scene, "Bend", AnimTrackType::Warp);
    ObjectP* warpNode = object("Bend node");
    warpNode->setPrimitiveType(kPrimitiveNull);
    w->setTrackNodeByName(warpNode->name());
    AnimPose* pose = w->appendPose();
    pose->setFrames(0, 30);
    WarpInstance inst;
    inst.style = kWarpBendFromCenter;
    inst.amount = 90;
    pose->setWarpInstance(&inst);

    // The expected box is the union of the ruler's box and a copy shifted 5 along x, that is, the
    // unwarped bounds of b at the origin and of a at x=5.
    auto expected = [&] {
        Box3D box = ruler->bounds(DetailLevel::Preview);
        Box3D moved = box;
        moved.minX += 5;
        moved.maxX += 5;
        box.unite(moved);
        return box;
    };
    for (int frame = 3; frame <= 5; ++frame) {
        SCOPED_TRACE(frame);
        // The second frame's cubes grow: their meshes change under the warps.
        if (frame == 5)
            for (ObjectP* o : {a, b, ruler}) o->setPrimValue1(3 * o->primValue1());
        // Frame 5 triples each cube's first value, so the warp bounds must be measured again from
        // the new unwarped meshes rather than kept from frame 4.
        manager.setCurrentFrame(frame, true, 0, true);
        ASSERT_EQ(1, a->warpInstances().count);
        Box3D want = expected();
        const Box3D& got = w->warpBounds();
        EXPECT_DOUBLE_EQ(want.minX, got.minX);
        EXPECT_DOUBLE_EQ(want.maxX, got.maxX);
        EXPECT_DOUBLE_EQ(want.minY, got.minY);
        EXPECT_DOUBLE_EQ(want.maxY, got.maxY);
        EXPECT_DOUBLE_EQ(want.maxZ, got.maxZ);
    }
}

// Track order is Camera Track, W, A: the warp has no object track before it, so a ends up with no
// warp instances.
TEST_F(TrackManagerTest, AWarpTrackAfterTheCameraTrackDeformsNothing) {
    ObjectP* a = object("a");
    new AnimTrack(&scene, "Camera Track", AnimTrackType::Camera);
    auto* w = new AnimTrack(&scene, "W", AnimTrackType::Warp);
    w->setTrackNodeByName(object("wn")->name());
    AnimPose* pose = w->appendPose();
    pose->setFrames(0, 30);
    WarpInstance inst;
    pose->setWarpInstance(&inst);
    objectTrack("A", nullptr, {a});
    manager.setCurrentFrame(2, true, 0, true);
    EXPECT_EQ(0, a->warpInstances().count);
}

TEST_F(TrackManagerTest, FlagWindReachesTheRendererClampedToTheRecords) {
    // 100 wind records with speed i and direction (i, 0, 0) at index i, so the value the host gets
    // names the record index directly.
    FlagUnit unit;
    for (int i = 0; i < 100; ++i) {
        unit.frameWindSpeeds.append(i);
        unit.frameWindDirections.append(Vector3D(i, 0, 0));
    }
    VividFlagUnitManager flags;
    flags.setFlag(&unit, nullptr);
    host.flags = &flags;
    // With clamping off the frame reaches the flag code as given; the record index is the frame's
    // whole part held to 0..99: 42.7 gives 42, 250 gives 99 and -5 gives 0.
    manager.clampToRange = false;
    struct Case {
        double frame, expected;
    };
    const Case cases[] = {{0, 0}, {42.7, 42}, {99, 99}, {250, 99}, {-5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        manager.setCurrentFrame(c.frame, true, 0, true);
        EXPECT_DOUBLE_EQ(c.expected, host.settings.windSpeed);
        EXPECT_DOUBLE_EQ(c.expected, host.settings.windDirection.x);
    }
}

// --- Timeline rows ---

class TrackRowsTest : public TrackManagerTest {
protected:
    // Three object tracks A, B and C with nodes Anode, Bnode and Cnode, each with a pose over
    // 0..9, a transition over 10..14 and a pose over 15..29, so each timeline row has three
    // segment controls.
    TrackRowsTest() {
        for (const char* name : {"A", "B", "C"}) {
            auto* t = new AnimTrack(&scene, name, AnimTrackType::Object);
            t->setTrackNodeByName(object((std::string(name) + "node").c_str())->name());
            t->appendPose()->setFrames(0, 10);
            t->appendTransition()->setFrames(10, 5);
            t->appendPose()->setFrames(15, 15);
        }
        // The timeline is built after the tracks so its rows match them, one row per track.
        timeline = std::make_unique<FakeTimeline>(scene);
        manager.timeline = timeline.get();
    }
    // The derived member timeline is destroyed before the base's manager, so the manager's pointer
    // is cleared first to keep it from outliving its target.
    ~TrackRowsTest() override { manager.timeline = nullptr; }

    FakeRowControl* row(int i) { return timeline->row(i); }
    std::vector<bool> rowsSelected() {
        std::vector<bool> out;
        // One entry per row, true where the row holds any selection.
        for (int i = 0; i < timeline->rowCount(); ++i) out.push_back(row(i)->hasSelection());
        return out;
    }

    std::unique_ptr<FakeTimeline> timeline;
};

TEST_F(TrackRowsTest, SelectRowExtendsFromTheFirstRowWhenNoneIsSelected) {
    // With no row selected, extending to row 1 selects from row 0 through row 1.
    manager.selectRow(row(1), false, true, false);
    EXPECT_EQ((std::vector<bool>{true, true, false}), rowsSelected());
    EXPECT_EQ("command 10026", timeline->log.front());
    // With the last argument set, row 2 alone is selected, its node Cnode becomes the scene's only
    // selection, and the host is told it is current.
    manager.selectRow(row(2), false, false, true);
    EXPECT_EQ((std::vector<bool>{false, false, true}), rowsSelected());
    ASSERT_EQ(1, scene.selectionCount());
    EXPECT_STREQ("Cnode", scene.selectedAt(0)->name());
    EXPECT_TRUE(host.logged("current Cnode"));
    FakeTimeline other(scene);
    // A row from another timeline matches none of the manager's rows and only clears the
    // selection.
    manager.selectRow(other.row(0), false, false, false);  // not a row of the timeline
    EXPECT_EQ((std::vector<bool>{false, false, false}), rowsSelected());
}

TEST_F(TrackRowsTest, SelectingSegmentsKeepsOneMarkedPrimary) {
    // The first selection becomes the primary segment and logs the panel refresh checked below.
    manager.selectSegmentControl(row(0)->segmentControl(2), true, false, true);
    EXPECT_EQ(row(0)->segmentControl(2), manager.getPrimarySelectedSegment());
    EXPECT_TRUE(host.logged("panel 3"));

    // Extending on another row keeps the primary segment marked.
    manager.selectSegmentControl(row(1)->segmentControl(0), true, true, false);
    EXPECT_EQ(row(0)->segmentControl(2), manager.getPrimarySelectedSegment());
    EXPECT_TRUE(row(1)->segmentControl(0)->isSelected());
    EXPECT_FALSE(row(1)->segmentControl(0)->isMarked());

    // Without extend the new segment alone is selected and becomes primary.
    manager.selectSegmentControl(row(2)->segmentControl(1), true, false, false);
    EXPECT_EQ(row(2)->segmentControl(1), manager.getPrimarySelectedSegment());
    GrowArray<TimelineSegmentControl*> selected;
    manager.collectSelectedSegmentControls(selected);
    ASSERT_EQ(1, selected.count);
    int r = -1, s = -1;
    EXPECT_TRUE(manager.findPrimarySelectedSegment(&r, &s));
    EXPECT_EQ(2, r);
    EXPECT_EQ(1, s);

    // A control in no row clears the selection.
    manager.selectSegmentControl(nullptr, true, false, false);
    manager.collectSelectedSegmentControls(selected);
    EXPECT_EQ(0, selected.count);
}

TEST_F(TrackRowsTest, NextAndPreviousSegmentsSkipEmptyOnes) {
    // Stepping forward from segment 0 goes to 1, then 2, and at the last segment the selection
    // stays where it is.
    manager.selectSegmentControl(row(0)->segmentControl(0), true, false, false);
    manager.selectNextSegment(row(0), false);
    EXPECT_EQ(1, manager.firstSelectedSegment(row(0)));
    manager.selectNextSegment(row(0), false);
    EXPECT_EQ(2, manager.firstSelectedSegment(row(0)));
    manager.selectNextSegment(row(0), false);  // the last one: nothing happens
    EXPECT_EQ(2, manager.firstSelectedSegment(row(0)));
    EXPECT_TRUE(host.logged("timelineFrame"));

    // Only an empty segment follows: the selection is cleared.
    row(1)->segmentControl(2)->segment()->setFrames(15, 0);
    manager.selectSegmentControl(row(1)->segmentControl(1), true, false, false);
    manager.selectNextSegment(row(1), false);
    EXPECT_EQ(-1, manager.firstSelectedSegment(row(1)));

    // Stepping back from segment 2 lands on 1.
    manager.selectSegmentControl(row(0)->segmentControl(2), true, false, false);
    manager.selectPreviousSegment(row(0), false);
    EXPECT_EQ(1, manager.firstSelectedSegment(row(0)));
}

// Scaling moves each segment's edges, rounded: one second stays one second,
// and segments that touched still touch without sharing a frame.
TEST_F(TrackRowsTest, ScalingSegmentsKeepsTouchingSegmentsApart) {
    // Set to 10..19 before scaling, so that halving it gives 5..9.
    row(0)->segmentControl(0)->segment()->setFrames(10, 10);
    std::vector<std::vector<bool>> touched;
    // Two neighbours touch when the second starts on the frame right after the first ends; every
    // pair is recorded before scaling and rechecked after it.
    auto touching = [&](int r, int k) {
        AnimTrackSegment* a = row(r)->segmentControl(k)->segment();
        AnimTrackSegment* b = row(r)->segmentControl(k + 1)->segment();
        return b->startFrame() == a->endFrame() + 1;
    };
    for (int r = 0; r < 3; ++r) {
        touched.emplace_back();
        for (int k = 0; k + 1 < row(r)->segmentControlCount(); ++k)
            touched.back().push_back(touching(r, k));
    }
    manager.scaleAllSegments(0.5);
    AnimTrackSegment* s = row(0)->segmentControl(0)->segment();
    EXPECT_EQ(5, s->startFrame());
    EXPECT_EQ(9, s->endFrame());
    // 15..29 has edges 15 and 30; halved these are 7.5 and 15, which round to 8 and 15, giving
    // 8..14, while the 10..14 transition has edges 10 and 15, giving 5 and 8 (5..7), so the two
    // still touch.
    AnimTrackSegment* last = row(2)->segmentControl(2)->segment();  // 15..29
    EXPECT_EQ(8, last->startFrame());
    EXPECT_EQ(14, last->endFrame());
    int checked = 0;
    for (int r = 0; r < 3; ++r) {
        for (size_t k = 0; k < touched[r].size(); ++k) {
            if (!touched[r][k]) continue;
            EXPECT_TRUE(touching(r, static_cast<int>(k))) << "row " << r << " segment " << k;
            ++checked;
        }
    }
    // Fails unless at least one touching pair was actually checked.
    EXPECT_GT(checked, 0);
    // A one-frame pose stays one frame long when the rate falls far.
    s->setFrames(11, 1);
    manager.scaleAllSegments(0.1);
    EXPECT_EQ(1, s->startFrame());
    EXPECT_EQ(1, s->frameCount());
}

TEST_F(TrackRowsTest, SpansIndexesAndLabels) {
    int first = 7, last = 7;
    // The span over all rows runs from the first pose's 0 to the last pose's 29, and overwrites
    // both starting 7s.
    manager.getSegmentSpan(&first, &last);
    EXPECT_EQ(0, first);
    EXPECT_EQ(29, last);
    // Rows are found by their track node's name, with -1 for a name that is on no row.
    EXPECT_EQ(2, manager.indexOfRowByName("Cnode"));
    EXPECT_EQ(row(1), manager.findRowByTrackName("Bnode"));
    EXPECT_EQ(-1, manager.indexOfRowByName("nothing"));
    int index = -1;
    EXPECT_EQ(row(1), manager.findRowOfObject(scene.findObject("Bnode"), &index));
    EXPECT_EQ(1, index);
    // Returns null in this setup.
    EXPECT_EQ(nullptr, manager.singleObjectSegment());

    // Only a label being edited is taken over: a closed label's older text
    // would overwrite a description set since (a paste's).
    row(0)->segmentControl(1)->label = "Swoop";
    row(0)->segmentControl(1)->editing = true;
    row(0)->segmentControl(2)->segment()->setDescription("Pasted");
    row(0)->segmentControl(2)->label = "Old label";
    manager.commitSegmentLabels();
    EXPECT_STREQ("Swoop", row(0)->segmentControl(1)->segment()->description());
    EXPECT_FALSE(row(0)->segmentControl(1)->editing);
    EXPECT_STREQ("Pasted", row(0)->segmentControl(2)->segment()->description());

    // With no argument the timeline gets the full default range, 0 to 300, for both of its pairs.
    manager.refreshTimeRange(nullptr);
    EXPECT_EQ("range 0 300 0 300", timeline->log.back());
    manager.setSegmentEndFrame(row(0), 1, 12);
    EXPECT_EQ("moveEnd 1 12", timeline->log.back());
    // A null row is refused with -1.
    EXPECT_EQ(-1, manager.setSegmentEndFrame(nullptr, 1, 12));

    // Once all rows are cleared, both ends of the span come back as -1.
    timeline->clearTrackRows(false);
    manager.getSegmentSpan(&first, &last);
    EXPECT_EQ(-1, first);
    EXPECT_EQ(-1, last);
}

// The fixture's rows are cleared and the manager is pointed at a timeline with one row; counting
// that row gives index 0 with no selection, otherwise the result is -1.
TEST_F(TrackRowsTest, FirstSelectedRowWithOneRowCountsThatRow) {
    timeline->clearTrackRows(false);
    SceneX single;
    new AnimTrack(&single, "Only", AnimTrackType::Object);
    FakeTimeline one(single);
    manager.timeline = &one;
    EXPECT_EQ(0, manager.firstSelectedRowIndex(true));
    EXPECT_EQ(-1, manager.firstSelectedRowIndex(false));
}

TEST_F(TrackRowsTest, CapturingTheSelectionSelectsTheSegmentsAtTheCurrentFrame) {
    // Frame 20 falls inside each row's third segment, 15..29.
    time().setCurrentFrame(20);
    manager.selectSegmentControl(row(0)->segmentControl(0), true, false, false);
    scene.select(scene.findObject("Bnode"), 0);
    // Capturing selects Bnode's row segment at the current frame, makes it primary and drops the
    // segment selected before.
    manager.captureSelectedObjects();
    EXPECT_TRUE(row(1)->segmentControl(2)->isSelected());
    EXPECT_EQ(row(1)->segmentControl(2), manager.getPrimarySelectedSegment());
    EXPECT_FALSE(row(0)->segmentControl(0)->isSelected());

    // An object on no track: nothing is selected, the old primary is marked.
    scene.select(object("stray"), 0);
    manager.captureSelectedObjects();
    EXPECT_EQ(-1, manager.firstSelectedSegment(row(1)));
    EXPECT_TRUE(row(1)->segmentControl(2)->isMarked());
}

TEST_F(TrackRowsTest, DeletingASelectedObjectRowWithItsWarpRowAsksOnce) {
    auto* warp = new AnimTrack(&scene, "W", AnimTrackType::Warp);
    warp->setTrackNodeByName(object("wnode")->name());
    // Inserted after index 0, W sits right after A, giving A, W, B, C; the rows are rebuilt to
    // match.
    scene.insertTrack(scene.takeTrack("W"), 0);  // after the first track
    timeline->rebuildRows();
    row(0)->setTrackSelected(true);
    defaultUiHooks().reset();
    // Deleting A also takes its warp row W: one confirmation is asked, two rows are removed, two
    // tracks remain, A's node Anode is gone and the track menu is refreshed.
    manager.deleteSelectedTracks(nullptr, false, true);
    auto calls = defaultUiHooks().calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(UiHookKind::AskUser, calls[0].kind);
    EXPECT_EQ("\rAre you sure you want to delete the selected tracks and the objects in them?",
              calls[0].text);
    EXPECT_EQ(2, std::count_if(timeline->log.begin(), timeline->log.end(),
                               [](auto& l) { return l.rfind("removeRow", 0) == 0; }));
    EXPECT_EQ(2, scene.trackCount());
    EXPECT_EQ(nullptr, scene.findObject("Anode"));
    EXPECT_TRUE(host.logged("trackMenu"));

    // "No" leaves everything in place.
    row(0)->setTrackSelected(true);
    // Button answer 2 is the "No" that keeps both remaining tracks.
    defaultUiHooks().queueButtonAnswer(2);
    manager.deleteSelectedTracks(nullptr, false, true);
    EXPECT_EQ(2, scene.trackCount());
}

TEST_F(TrackRowsTest, RemovingEmptyTracksWaitsForSetModeToBeOff) {
    // A track with a pose but no node or objects.
    auto* empty = new AnimTrack(&scene, "Empty", AnimTrackType::Object);
    empty->appendPose()->setFrames(0, 5);
    timeline->rebuildRows();
    manager.setMode = true;
    // While set mode is on nothing is removed, so all four tracks stay.
    manager.removeEmptyTracks(false);
    EXPECT_EQ(4, scene.trackCount());
    manager.setMode = false;
    manager.removeEmptyTracks(false);
    // The three node-only tracks are empty too.
    EXPECT_EQ(0, scene.trackCount());
}

TEST_F(TrackRowsTest, SortingMembersByRowThenSceneOrder) {
    GrowArray<SceneMember*> members;
    members.append(scene.findObject("Cnode"));
    members.append(scene.findObject("Anode"));
    members.append(scene.findObject("Bnode"));
    // The members come back in row order, A then B then C, whatever order they were given in.
    manager.sortMembersByTrackOrder(members);
    EXPECT_STREQ("Anode", members[0]->name());
    EXPECT_STREQ("Bnode", members[1]->name());
    EXPECT_STREQ("Cnode", members[2]->name());
}

}  // namespace
