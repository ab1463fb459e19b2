// Keeping rows well formed, deleting and flipping segments, the track
// rebuild with its parent matrices, storing positions at poses, and making
// and duplicating tracks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "animation/anim_globals.h"
#include "animation/fake_timeline.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "core/ui_hooks.h"
#include "extrusion/extrusion_test_support.h"
#include "extrusion/profiles/file_profile.h"
#include "materials/material.h"
#include "render/scene/camera.h"
#include "scene/model/group.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/text_objects.h"
#include "text/text_members.h"

namespace {

// Fixture for the editing tests. Each test starts with the current frame at 3, which several tests
// use to put the marker inside a chosen segment.
class TrackEditingTest : public TrackManagerFixture {
protected:
    TrackEditingTest() { time().setCurrentFrame(3); }
};

// Each case builds one row, normalises it with the timeline shown, and compares both the row text
// and the returned flag.
TEST_F(TrackEditingTest, NormalisingRows) {
    struct Case {
        const char* before;
        const char* after;
        bool changed;
    };
    // Gaps between poses get a transition, and transitions before the first pose or after the last
    // are dropped. A zero-length one such as T10-9 is removed, two side by side merge into T10-19,
    // and a transition short of its neighbours is stretched to meet them. The stretch cases T10-15
    // and T12-15 report false; every other case that changes the row reports true.
    const Case cases[] = {
        {"P0-9 P20-29", "P0-9 T10-19 P20-29", true},
        {"P0-9 P10-19", "P0-9 P10-19", false},
        {"T0-4 P5-9", "P5-9", true},
        {"P0-9 T10-14 T15-19", "P0-9", true},
        {"P0-9 T10-15 P20-29", "P0-9 T10-19 P20-29", false},
        {"P0-9 T10-9 P10-19", "P0-9 P10-19", true},
        {"P0-9 T10-12 T13-19 P20-29", "P0-9 T10-19 P20-29", true},
        {"P0-9 T12-15 P20-29", "P0-9 T10-19 P20-29", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        AnimTrack* t = track("Row", c.before);
        showTimeline();
        EXPECT_EQ(c.changed, manager.normalizeSegments());
        EXPECT_EQ(c.after, rowText(t));
        // Normalising leaves the current frame at 3.
        EXPECT_DOUBLE_EQ(3, time().getCurrentFrame());
        // The timeline is cleared and the track is taken out of the scene with its owner reset, so
        // the next case's showTimeline sees only its own row.
        manager.timeline = nullptr;
        scene.takeTrack(t->name()).reset();
    }
}

TEST_F(TrackEditingTest, WithoutThePanelGapsStay) {
    AnimTrack* t = track("Row", "P0-9 P20-29");
    showTimeline();
    // With host.panel false, normalizeSegments leaves the gap unfilled.
    host.panel = false;
    manager.normalizeSegments();
    EXPECT_EQ("P0-9 P20-29", rowText(t));
}

TEST_F(TrackEditingTest, FlippingReversesTheSelectedRun) {
    AnimTrack* t = track("Row", "P0-9 T10-14 P15-29");
    showTimeline();
    timeline->row(0)->segmentControl(0)->setSelected(true);
    timeline->row(0)->segmentControl(2)->setSelected(true);
    AnimTrackSegment* a = t->segment(0);
    AnimTrackSegment* b = t->segment(2);
    // The selected poses trade places and keep their lengths. b's fifteen frames now run 0-14, the
    // five-frame transition follows at 15-19, and a's ten frames end at 29.
    EXPECT_EQ(0, manager.flipSelectedSegments());
    EXPECT_EQ("P0-14 T15-19 P20-29", rowText(t));
    EXPECT_EQ(b, t->segment(0));
    EXPECT_EQ(a, t->segment(2));

    // One selected segment in a row refuses the flip.
    timeline->row(0)->rebuildSegments();
    // After the row's controls are rebuilt, only the transition's control is selected.
    timeline->row(0)->segmentControl(1)->setSelected(true);
    defaultUiHooks().reset();
    EXPECT_EQ(-1, manager.flipSelectedSegments());
    EXPECT_EQ("P0-14 T15-19 P20-29", rowText(t));
    // The refusal shows exactly one alert through the UI hooks, which were reset just before.
    ASSERT_EQ(1u, defaultUiHooks().calls().size());
    EXPECT_EQ(UiHookKind::Alert, defaultUiHooks().calls()[0].kind);
}

TEST_F(TrackEditingTest, DeletingSegments) {
    AnimTrack* first = track("First", "P0-9 T10-14 P15-29");
    AnimTrack* second = track("Second", "P0-9");
    showTimeline();
    // A lone transition is refused, naming the first such row.
    timeline->row(0)->segmentControl(1)->setSelected(true);
    timeline->row(1)->segmentControl(0)->setSelected(true);
    defaultUiHooks().reset();
    manager.deleteSelectedSegments(false);
    ASSERT_EQ(1u, defaultUiHooks().calls().size());
    EXPECT_EQ("\rBefore deleting, you must select more than just a transition in track: First node",
              defaultUiHooks().calls()[0].text);
    EXPECT_EQ("P0-9 T10-14 P15-29", rowText(first));

    // Deleting a track's only segment leaves one new pose at the current frame.
    timeline->row(0)->segmentControl(1)->setSelected(false);
    time().setCurrentFrame(7);
    // With the transition deselected, only Second's pose is selected. Its row becomes one new
    // ten-frame pose starting at the current frame 7.
    manager.deleteSelectedSegments(false);
    EXPECT_EQ("P7-16", rowText(second));
    EXPECT_TRUE(host.logged("timeline 10049 1 21"));

    // Deleting the last pose takes the transition before it too.
    timeline->row(0)->segmentControl(2)->setSelected(true);
    manager.deleteSelectedSegments(true);
    EXPECT_EQ("P0-9", rowText(first));
}

// --- Rebuilding ---

class TrackRebuildTest : public TrackEditingTest {
protected:
    // A parent object with its own track whose pose holds it at x.
    ObjectP* parentAt(const char* name, double x) {
        // The object gets a translate of x and a track of its own. That track's one pose covers
        // 0-99 and stores the object's transform as its start.
        auto* o = new ObjectP(&scene, name);
        o->transform().setTranslate({x, 0, 0});
        auto* t =
            new AnimTrack(&scene, (std::string(name) + " track").c_str(), AnimTrackType::Object);
        AnimPose* pose = t->appendPose();
        pose->setFrames(0, 100);
        AnimElementCache* record = pose->addElementCache();
        record->setElement(o);
        record->setStart(o->transform());
        GrowArray<SceneMember*> objects;
        objects.append(o);
        t->setAssociatedObjects(objects);
        return o;
    }
    // Names parent as the segment's parent node through a handle on the scene's name table. The
    // matrix passed has element 0 set to 0, and a later test checks that a rebuilt matrix no
    // longer has 0 there.
    static void parentTo(AnimTrackSegment* s, SceneMember* parent) {
        Matrix4x4 unset;
        unset[0] = 0.0;
        NameHandle handle(&parent->scene()->nameTable(), parent->name());
        s->setParentNode(&handle, unset, false);
    }
    // Element 12 is read as the x translation, the same element a test below sets to 99.
    static double x(const Matrix4x4& m) { return m[12]; }
};

TEST_F(TrackRebuildTest, SegmentsOfOneParentShareTheFirstMatrix) {
    ObjectP* a = parentAt("A", 5);
    AnimTrack* t = track("Child", "P0-9 T10-19 P20-29");
    for (AnimTrackSegment* s : t->segments()) parentTo(s, a);
    EXPECT_EQ(0, manager.rebuildTrack(t, -1));
    // Each segment gets a parent matrix carrying A's x of 5.
    for (AnimTrackSegment* s : t->segments()) EXPECT_DOUBLE_EQ(5, x(s->parentMatrix()));

    // Moving A's pose leaves the stored matrices as they are.
    manager.findTrackOfObject(a, nullptr)->segment(0)->cacheAt(0)->setStart([] {
        Transform moved("trs", "xyz");
        moved.setTranslate({50, 0, 0});
        return moved;
    }());
    manager.rebuildTrack(t, -1);
    for (AnimTrackSegment* s : t->segments()) EXPECT_DOUBLE_EQ(5, x(s->parentMatrix()));
    // A null track is refused.
    EXPECT_EQ(-1, manager.rebuildTrack(nullptr, -1));
}

TEST_F(TrackRebuildTest, AChangeOfParentChainsTheMatrices) {
    ObjectP* a = parentAt("A", 5);
    ObjectP* b = parentAt("B", 12);
    AnimTrack* t = track("Child", "P0-9 P10-19 P20-29");
    parentTo(t->segment(0), a);
    parentTo(t->segment(1), b);
    Matrix4x4 garbage;
    setIdentity(garbage);
    garbage[12] = 99;
    // The third segment has no parent node but starts with a matrix translated to 99.
    t->segment(2)->setParentNode(nullptr, garbage, false);
    manager.rebuildTrack(t, -1);
    // world(B) · inverse(world(A)) · first = translate 12 - 5 + 5.
    EXPECT_DOUBLE_EQ(5, x(t->segment(0)->parentMatrix()));
    EXPECT_DOUBLE_EQ(12, x(t->segment(1)->parentMatrix()));
    // No parent after a parent: the identity.
    Matrix4x4 identity;
    setIdentity(identity);
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(identity[i], t->segment(2)->parentMatrix()[i]);

    // A parent scaled to nothing has no inverse: the identity stands in.
    a->transform().setScale({0, 0, 0});
    manager.findTrackOfObject(a, nullptr)->segment(0)->cacheAt(0)->setStart(a->transform());
    // Segment 1 starts from the 99 matrix again before the rebuild that meets A's zero scale.
    t->segment(1)->setParentMatrix(garbage);
    manager.rebuildTrack(t, -1);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(t->segment(1)->parentMatrix()[i])) << i;
    EXPECT_DOUBLE_EQ(3, time().getCurrentFrame());  // put back where it was
}

TEST_F(TrackRebuildTest, DependentTracksAreRebuiltAndCyclesEnd) {
    ObjectP* a = parentAt("A", 1);
    // trackA is the track parentAt made for A, found through the object.
    AnimTrack* trackA = manager.findTrackOfObject(a, nullptr);
    AnimTrack* child = track("Child", "P0-9");
    auto* c = new ObjectP(&scene, "c");
    child->segment(0)->addElementCache()->setElement(c);
    GrowArray<SceneMember*> held;
    held.append(c);
    child->setAssociatedObjects(held);
    AnimTrack* grandChild = track("Grand", "P0-9");
    parentTo(child->segment(0), a);
    // c is held by the child track, and the grandchild names c as parent, so rebuilding A's track
    // has to reach the grandchild through the child.
    parentTo(grandChild->segment(0), c);
    manager.rebuildTrack(trackA, -1);
    // The child takes A's x of 1.
    EXPECT_DOUBLE_EQ(1, x(child->segment(0)->parentMatrix()));
    // A non-zero element 0 shows the grandchild's matrix was written by the rebuild.
    EXPECT_NE(0.0, grandChild->segment(0)->parentMatrix()[0]);

    // A segment of A parented to c closes a circle: the rebuild still ends.
    parentTo(trackA->segment(0), c);
    EXPECT_EQ(0, manager.rebuildTrack(trackA, -1));
}

TEST_F(TrackEditingTest, AutoSmoothTransitionsFollowEveryRebuild) {
    // A pose moved without being marked reaches a smoothing transition at
    // the next rebuild of its track; a plain transition keeps what it had.
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth);
        // Both runs share the fixture's scene, so tracks and objects take different names per run.
        AnimTrack* t = track(smooth ? "Smooth" : "Plain", "P0-9 T10-19 P20-29");
        auto* o = new ObjectP(&scene, smooth ? "smooth o" : "plain o");
        for (AnimTrackSegment* s : t->segments()) s->addElementCache()->setElement(o);
        GrowArray<SceneMember*> held;
        held.append(o);
        t->setAssociatedObjects(held);
        auto* transition = static_cast<AnimTransition*>(t->segment(1));
        transition->doAutoSmooth = smooth;
        // refreshTracks builds the transition, and before keeps the x its end transform had then.
        manager.refreshTracks(nullptr);
        ASSERT_TRUE(transition->isBuilt());
        const double before = transition->toTransforms[0].translate().x;

        Transform moved("trs", "xyz");
        moved.setTranslate({40, 0, 0});
        // Only the cache of the pose after the transition changes; the segment is not marked.
        t->segment(2)->cacheAt(0)->setStart(moved);
        manager.rebuildTrack(t, -1);
        EXPECT_DOUBLE_EQ(smooth ? 40 : before, transition->toTransforms[0].translate().x);
    }
}

// --- Storing positions ---

TEST_F(TrackEditingTest, StoringOnATransitionShowsOneMessage) {
    // Frame 3 lies in T2-5 on both tracks, yet only one message is shown.
    AnimTrack* first = track("First", "P0-1 T2-5 P6-9");
    AnimTrack* second = track("Second", "P0-1 T2-5 P6-9");
    manager.storeCurrentPositions(false, true, true, nullptr, 0, true);
    auto calls = defaultUiHooks().calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(
        "\rObject positions can only be adjusted at Poses. Move the Time Marker over the Pose you "
        "want to change, then make adjustments.",
        calls[0].text);
    (void)first;
    (void)second;

    defaultUiHooks().reset();
    // The camera track's transition 2-5 also holds frame 3. Taking the track out and inserting it
    // at -1 puts it back among the scene's tracks.
    auto* camera = new AnimTrack(&scene, "Camera Track", AnimTrackType::Camera);
    camera->appendPose()->setFrames(0, 1);
    camera->appendTransition()->setFrames(2, 4);
    scene.insertTrack(scene.takeTrack("Camera Track"), -1);
    // With the first two flags swapped from the call above, the message names camera positions
    // instead.
    manager.storeCurrentPositions(true, false, true, nullptr, 0, true);
    calls = defaultUiHooks().calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(
        "\rCamera positions can only be adjusted at Poses. Move the Time Marker over the Pose you "
        "want to change, then make adjustments.",
        calls[0].text);
}

TEST_F(TrackEditingTest, WithShiftAnObjectChangeReachesEverySegment) {
    AnimTrack* t = track("Row", "P0-9 T10-14 P15-29");
    auto* o = new ObjectP(&scene, "o");
    // o is held only by the poses, as cache 0 of each.
    for (AnimTrackSegment* s : t->segments())
        if (!s->isTransition()) s->addElementCache()->setElement(o);
    GrowArray<SceneMember*> held;
    held.append(o);
    t->setAssociatedObjects(held);
    showTimeline();
    auto startX = [&](int i) { return t->segment(i)->cacheAt(0)->start().translate().x; };
    o->transform().setTranslate({4, 0, 0});
    // Without shift, only the pose under the current frame 3, segment 0, takes x 4; segment 2
    // keeps 0.
    manager.updateObjectInTrack(o, 0);
    EXPECT_DOUBLE_EQ(4, startX(0));
    EXPECT_DOUBLE_EQ(0, startX(2));
    o->transform().setTranslate({6, 0, 0});
    host.shift = true;
    // With host.shift set, x 6 reaches every pose.
    manager.updateObjectInTrack(o, 0);
    EXPECT_DOUBLE_EQ(6, startX(0));
    EXPECT_DOUBLE_EQ(6, startX(2));
    // An object that no track holds returns -1.
    EXPECT_EQ(-1, manager.updateObjectInTrack(new ObjectP(&scene, "stray"), 0));
}

TEST_F(TrackEditingTest, ElementPositionsFollowTheTrackMode) {
    // Per track every pose takes the position; per segment only the one at
    // the current frame.
    for (int mode : {kPerTrack, kPerSegment}) {
        SCOPED_TRACE(mode);
        // Each mode gets its own scene, host and manager, so the first run's tracks play no part
        // in the second.
        SceneX fresh;
        FakeTrackHost freshHost(&fresh);
        VividTrackManager m(&freshHost);
        auto* t = new AnimTrack(&fresh, "Row", AnimTrackType::Object);
        t->setAnimType(mode);
        auto* o = new ObjectP(&fresh, "o");
        // Two poses, 0-9 and 20-29, each holding o.
        for (int first : {0, 20}) {
            AnimPose* pose = t->appendPose();
            pose->setFrames(first, 10);
            pose->addElementCache()->setElement(o);
        }
        GrowArray<SceneMember*> held;
        held.append(o);
        t->setAssociatedObjects(held);
        FakeTimeline rows(fresh);
        m.timeline = &rows;
        freshHost.timeline = &rows;
        // Frame 25 lies in the second pose.
        m.setCurrentFrame(25, true, 0, true);
        m.setObjectElementPosition(o, Vector3D(1, 2, 3), nullptr);
        auto originX = [&](int i) { return t->segment(i)->cacheAt(0)->start().origin().x; };
        // Per track, the first pose takes origin x 1 too; per segment, it keeps 0.
        EXPECT_DOUBLE_EQ(mode == kPerTrack ? 1 : 0, originX(0));
        EXPECT_DOUBLE_EQ(1, originX(1));
        EXPECT_DOUBLE_EQ(3, t->segment(1)->cacheAt(0)->start().origin().z);
        // An object no row holds changes nothing.
        m.setObjectElementPosition(new ObjectP(&fresh, "stray"), Vector3D(9, 9, 9), nullptr);
        EXPECT_DOUBLE_EQ(1, originX(1));
    }
}

// A text block "Hi" with its two character objects.
TextBlock* buildHi(SceneX& scene, std::vector<ObjectX*>& characters) {
    // Makes the material, a flat side profile and the style "S" that the text build names, then
    // builds "Hi" and fills characters with its character objects.
    new MaterialX(&scene, "defaultMtl");
    auto* bevel = new ProfileI(&scene, "Flat");
    InputProfile2 side;
    addPolygonShape(side, {{0, 0.0049}, {0, 100 - 0.0049}}, false);
    bevel->setInputProfile(side);
    (new ObjectXStyle(&scene, "S", 15))->setPerimeterProfileByName("Flat");
    // The font is a function-level static, loaded on the first call and reused by every later
    // call, across tests.
    static std::unique_ptr<quorvane::Font> font = loadDejaVuSans();
    return buildText(scene, *font, "Hi", TextAttr(), "S", &characters);
}

TEST_F(TrackEditingTest, RecenteringATextBlockMovesEachCharacterPivotToItsCentre) {
    std::vector<ObjectX*> characters;
    TextBlock* block = buildHi(scene, characters);
    ASSERT_EQ(2u, characters.size());
    // No object carries the block's name yet: nothing is done.
    EXPECT_EQ(-1, manager.recenterTextBlockInTracks(*block));

    // A null object named after the block's display name joins the track as cache 0, so the two
    // characters are caches 1 and 2.
    auto* null = new ObjectP(&scene, block->displayName(false).c_str());
    null->setPrimitiveType(kPrimitiveNull);
    AnimTrack* t = track("Text", "P0-29");
    GrowArray<SceneMember*> held;
    held.append(null);
    for (ObjectX* c : characters) held.append(c);
    for (SceneMember* m : held) t->segment(0)->addElementCache()->setElement(m);
    t->setAssociatedObjects(held);
    showTimeline();
    // Once the named object exists, each character's stored origin is moved to the centre of its
    // preview bounds.
    EXPECT_EQ(0, manager.recenterTextBlockInTracks(*block));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Box3D b = characters[static_cast<size_t>(i)]->bounds(DetailLevel::Preview2D);
        const Vector3D origin = t->segment(0)->cacheAt(i + 1)->start().origin();
        EXPECT_NEAR((b.minX + b.maxX) / 2, origin.x, 1e-9);
        EXPECT_NEAR((b.minY + b.maxY) / 2, origin.y, 1e-9);
        EXPECT_NEAR((b.minZ + b.maxZ) / 2, origin.z, 1e-9);
    }
    // The second character's centre lies to the right of the first's.
    EXPECT_GT(t->segment(0)->cacheAt(2)->start().origin().x,
              t->segment(0)->cacheAt(1)->start().origin().x);
}

TEST_F(TrackEditingTest, AnObjectChangeAtATimeReachesThePoseThere) {
    AnimTrack* t = track("Row", "P0-9 T10-14 P15-29");
    auto* o = new ObjectP(&scene, "o");
    for (AnimTrackSegment* s : t->segments())
        if (!s->isTransition()) s->addElementCache()->setElement(o);
    auto startX = [&](int i) { return t->segment(i)->cacheAt(0)->start().translate().x; };
    o->transform().setTranslate({4, 0, 0});
    // Frame 20 lies in pose 15-29, so only segment 2 takes x 4.
    t->updateObject(o, 20, 0);
    EXPECT_DOUBLE_EQ(0, startX(0));
    EXPECT_DOUBLE_EQ(4, startX(2));
    // On a transition nothing is stored; -1 reaches every pose.
    o->transform().setTranslate({5, 0, 0});
    // Frame 12 lies in transition 10-14.
    t->updateObject(o, 12, 0);
    EXPECT_DOUBLE_EQ(0, startX(0));
    t->updateObject(o, -1, 0);
    EXPECT_DOUBLE_EQ(5, startX(0));
    EXPECT_DOUBLE_EQ(5, startX(2));
}

TEST_F(TrackEditingTest, RemovingAnObjectAtTheCurrentFrameFollowsTheTrackMode) {
    // Per segment the object leaves only the pose at the frame; per track
    // it leaves every segment and the track's list.
    for (int mode : {kPerTrack, kPerSegment}) {
        SCOPED_TRACE(mode);
        // Both runs share the fixture's scene, so names differ per mode.
        AnimTrack* t = track(mode == kPerTrack ? "Whole" : "Parts", "P0-9 T10-14 P15-29");
        t->setAnimType(mode);
        auto* o = new ObjectP(&scene, mode == kPerTrack ? "whole o" : "parts o");
        auto* keep = new ObjectP(&scene, mode == kPerTrack ? "whole keep" : "parts keep");
        for (AnimTrackSegment* s : t->segments())
            if (!s->isTransition())
                for (ObjectP* each : {o, keep}) s->addElementCache()->setElement(each);
        GrowArray<SceneMember*> held;
        held.append(o);
        held.append(keep);
        t->setAssociatedObjects(held);
        auto listed = [&](SceneMember* m) {
            GrowArray<SceneMember*> all;
            t->associatedObjects(all);
            return std::find(all.begin(), all.end(), m) != all.end();
        };
        showTimeline();
        // Frame 20 puts pose 15-29 under the marker.
        manager.setCurrentFrame(20, true, 0, true);
        manager.removeObjectAtCurrentFrame(o);
        EXPECT_EQ(nullptr, t->segment(2)->findCacheByElement(o));
        // Only per segment does the first pose still hold o.
        EXPECT_EQ(mode == kPerSegment, t->segment(0)->findCacheByElement(o) != nullptr);
        EXPECT_NE(nullptr, t->segment(2)->findCacheByElement(keep));
        EXPECT_EQ(mode == kPerSegment, listed(o));
        EXPECT_TRUE(listed(keep));

        // Per segment, once the last segment lets it go it leaves the list.
        if (mode == kPerSegment) {
            // Frame 5 reaches the one remaining pose that holds o, 0-9.
            manager.setCurrentFrame(5, true, 0, true);
            manager.removeObjectAtCurrentFrame(o);
            EXPECT_FALSE(t->containsObject(o, nullptr, -1));
            EXPECT_FALSE(listed(o));
        }
        manager.timeline = nullptr;
    }
}

TEST_F(TrackEditingTest, RefreshingKeepsAKeptCameraView) {
    new CameraX(&scene, "cam");
    track("Row", "P0-9");
    for (bool keep : {false, true}) {
        // The log is filtered to lines containing "Camera" for each setting of keepCamera.
        host.keepCamera = keep;
        host.log.clear();
        manager.refreshTracks(nullptr);
        // When kept, the camera is stored and then applied, once each; otherwise there are no
        // camera lines at all.
        const std::vector<std::string> expected =
            keep ? std::vector<std::string>{"storeCamera cam", "applyCamera cam"}
                 : std::vector<std::string>{};
        std::vector<std::string> camera;
        for (const std::string& line : host.log)
            if (line.find("Camera") != std::string::npos) camera.push_back(line);
        EXPECT_EQ(expected, camera);
    }
}

TEST_F(TrackEditingTest, ConvertingAsksOnlyForOldObjectTracks) {
    auto* camera = new AnimTrack(&scene, "Camera Track", AnimTrackType::Camera);
    auto* warp = new AnimTrack(&scene, "Warp", AnimTrackType::Warp);
    AnimTrack* old = track("Old", "P0-9");
    // The first segment is marked version 3, which makes this track ask.
    old->segment(0)->setVersion(3, 0);
    (void)camera;
    (void)warp;
    showTimeline();
    // The camera and warp tracks, at indexes 0 and 1, need no conversion and ask nothing.
    EXPECT_TRUE(manager.convertTrackIfNeeded(0));
    EXPECT_TRUE(manager.convertTrackIfNeeded(1));
    EXPECT_TRUE(defaultUiHooks().calls().empty());
    defaultUiHooks().queueButtonAnswer(2);
    // The queued answer 2 declines: the call returns false and the version stays 3.
    EXPECT_FALSE(manager.convertTrackIfNeeded(2));
    ASSERT_EQ(1u, defaultUiHooks().calls().size());
    EXPECT_EQ(UiHookKind::AskUser, defaultUiHooks().calls()[0].kind);
    EXPECT_EQ(3, old->firstSegmentVersion());

    // Converted once, the track is current and is not asked about again.
    defaultUiHooks().queueButtonAnswer(1);
    // Answer 1 converts to version 5. The third call asks nothing, so the count of calls stays at
    // two.
    EXPECT_TRUE(manager.convertTrackIfNeeded(2));
    EXPECT_EQ(5, old->firstSegmentVersion());
    EXPECT_TRUE(manager.convertTrackIfNeeded(2));
    EXPECT_EQ(2u, defaultUiHooks().calls().size());
}

// --- Making tracks ---

TEST_F(TrackEditingTest, NewTracksTakeUniqueNamesAndTheirPlaces) {
    GrowArray<SceneMember*> none;
    // Given the same name twice, the second object is named ".2". Each track is named after its
    // object with "_AnimTrack" added.
    manager.createTrack("Object Track.1", none, AnimTrackType::Object, true, false, false, 0, true,
                        -1);
    manager.createTrack("Object Track.1", none, AnimTrackType::Object, true, false, false, 0, true,
                        -1);
    EXPECT_NE(nullptr, scene.findObject("Object Track.1"));
    EXPECT_NE(nullptr, scene.findObject("Object Track.2"));
    EXPECT_NE(nullptr, scene.findTrack("Object Track.1_AnimTrack"));
    EXPECT_NE(nullptr, scene.findTrack("Object Track.2_AnimTrack"));

    manager.createTrack("Camera Track", none, AnimTrackType::Camera, true, false, false, 0, true,
                        -1);
    // The camera track lands at index 0, though it was made after the two object tracks.
    EXPECT_STREQ("Camera Track_AnimTrack", manager.getTrack(0)->name());
    EXPECT_NE(nullptr, manager.getCameraTrack());

    // With the camera first, the warp asked for at 1 is found at index 2, and the next, asked for
    // at 2, at index 3. A warp track carries a warp instance.
    manager.createTrack("Warp Track.1", none, AnimTrackType::Warp, true, false, false, 0, true, 1);
    EXPECT_STREQ("Warp Track.1_AnimTrack", manager.getTrack(2)->name());
    manager.createTrack("Warp Track.1", none, AnimTrackType::Warp, true, false, false, 0, true, 2);
    EXPECT_STREQ("Warp Track.2_AnimTrack", manager.getTrack(3)->name());
    EXPECT_NE(nullptr, manager.getTrack(3)->warpInstance());
}

TEST_F(TrackEditingTest, FirstPosesLastOneSecondCutAtTheEnd) {
    struct Case {
        int frameEnd, last;
    };
    // With frame end 300 the first pose runs 0-29, thirty frames; with frame end 20 it is cut at
    // 20.
    for (const Case& c : {Case{300, 29}, Case{20, 20}}) {
        SCOPED_TRACE(c.frameEnd);
        time().setFrameEnd(c.frameEnd);
        GrowArray<SceneMember*> one;
        one.append(new ObjectP(&scene, "thing"));
        manager.createTrack("Object Track.1", one, AnimTrackType::Object, true, false, true, 0,
                            true, -1);
        AnimTrack* t = manager.lastCreatedTrack();
        EXPECT_EQ("P0-" + std::to_string(c.last), rowText(t));
        EXPECT_NE(nullptr, t->segment(0)->findCacheByElement(one[0]));
    }
}

TEST_F(TrackEditingTest, AGroupPutsItsChildrenOnTheTrack) {
    auto* group = new Group(&scene, "G");
    std::vector<ObjectP*> children;
    for (const char* name : {"c1", "c2", "c3"}) {
        children.push_back(new ObjectP(&scene, name));
        // Each child is parented to G by name.
        children.back()->setParentByName("G");
    }
    GrowArray<SceneMember*> members;
    members.append(group);
    manager.createTrack("Object Track.1", members, AnimTrackType::Object, true, false, true, 0,
                        true, -1);
    AnimTrack* t = manager.lastCreatedTrack();
    // The group's children go on the track, but the group itself does not.
    for (ObjectP* c : children) EXPECT_TRUE(t->containsObject(c, nullptr, -1)) << c->name();
    EXPECT_FALSE(t->containsObject(group, nullptr, -1));
}

TEST_F(TrackEditingTest, OneTrackEachGivesATrackAndARowPerObject) {
    showTimeline();
    host.panel = false;
    for (const char* name : {"a", "b", "c"}) new ObjectP(&scene, name);
    // With the panel off, each new object gets one track and one row.
    manager.createTracksForNewObjects(0, 0, true);
    EXPECT_EQ(3, scene.trackCount());
    EXPECT_EQ(3, timeline->rowCount());
}

TEST_F(TrackEditingTest, UntrackedObjectsInTheLayerListGetNoTrack) {
    auto* listed = new ObjectP(&scene, "listed");
    auto* loose = new ObjectP(&scene, "loose");
    // Both objects get option 8 set, but only "listed" is in the host's layer list, and only
    // "loose" goes on the new track.
    for (ObjectP* o : {listed, loose}) o->setOption(8u, true);
    host.layerMembers.push_back(listed);
    manager.createTrackForUntrackedObjects();
    AnimTrack* t = manager.lastCreatedTrack();
    ASSERT_NE(nullptr, t);
    EXPECT_TRUE(t->containsObject(loose, nullptr, -1));
    EXPECT_FALSE(t->containsObject(listed, nullptr, -1));
}

TEST_F(TrackEditingTest, ObjectsGivenToANewTrackHangUnderItsNode) {
    showTimeline();
    host.panel = false;
    GrowArray<SceneMember*> objects;
    for (const char* name : {"a", "b"}) objects.append(new ObjectP(&scene, name));
    // -1 makes a new track. Each object is reparented under that track's node, and the track of
    // the new last row is selected.
    manager.addObjectsToTrack(-1, objects, nullptr, true, false);
    AnimTrack* t = manager.lastCreatedTrack();
    ASSERT_NE(nullptr, t);
    for (SceneMember* m : objects) {
        SCOPED_TRACE(m->name());
        EXPECT_EQ(t->trackNode(), static_cast<ObjectP*>(m)->parent());
        EXPECT_TRUE(t->containsObject(m, nullptr, -1));
    }
    EXPECT_TRUE(timeline->row(timeline->rowCount() - 1)->track()->isSelected());
}

TEST_F(TrackEditingTest, ATrackThatIsNotThereRefusesTheObjectsAndLeavesThemWhereTheyAre) {
    GrowArray<SceneMember*> one;
    auto* logo = new ObjectP(&scene, "logo");
    one.append(logo);
    manager.createTrack("Logo", one, AnimTrackType::Object, true, false, true, 0, true, -1);
    AnimTrack* t = manager.lastCreatedTrack();
    ASSERT_NE(nullptr, t);
    // Past the last track, and a new track without a timeline to show it.
    EXPECT_EQ(-1, manager.addObjectsToTrack(1, one, nullptr, true, false));
    EXPECT_EQ(-1, manager.addObjectsToTrack(-1, one, nullptr, true, false));
    // Neither refusal made a track or took the logo off its track.
    EXPECT_EQ(1, scene.trackCount());
    EXPECT_TRUE(t->containsObject(logo, nullptr, -1));
    // Index 0 is accepted, though the logo is already on that track.
    EXPECT_EQ(0, manager.addObjectsToTrack(0, one, nullptr, true, false));
    // addMemberToTrack with these arguments returns -1 as well.
    EXPECT_EQ(-1, manager.addMemberToTrack(logo, -1, 3, -1, true));
}

TEST_F(TrackEditingTest, ACharacterAddedAfterOneOfItsBlockTakesItsCorrection) {
    std::vector<ObjectX*> characters;
    buildHi(scene, characters);
    ASSERT_EQ(2u, characters.size());
    AnimTrack* t = track("Text", "P0-29");
    auto* other = new ObjectP(&scene, "other");
    Transform tweak("trs", "xyz");
    tweak.setTranslate({7, 0, 0});
    AnimElementCache* first = t->segment(0)->addElementCache();
    first->setElement(characters[0]);
    // Character 0's cache holds a tweak of x 7.
    first->setTweak(tweak);
    GrowArray<SceneMember*> one;
    one.append(characters[1]);
    // With character 0 as the reference, character 1 of the same block takes that tweak.
    manager.addObjectsToTrack(0, one, characters[0], true, false);
    EXPECT_DOUBLE_EQ(7, t->segment(0)->findCacheByElement(characters[1])->tweak().translate().x);
    // An object of no text block starts without a correction.
    one[0] = other;
    manager.addObjectsToTrack(0, one, characters[0], true, false);
    // other starts with an x of 0.
    EXPECT_DOUBLE_EQ(0, t->segment(0)->findCacheByElement(other)->tweak().translate().x);
}

TEST_F(TrackEditingTest, DuplicatingAnObjectTrackWithItsWarps) {
    GrowArray<SceneMember*> none;
    GrowArray<SceneMember*> one;
    one.append(new ObjectP(&scene, "logo"));
    manager.createTrack("Logo", one, AnimTrackType::Object, true, false, true, 0, true, -1);
    manager.createTrack("Bend", none, AnimTrackType::Warp, true, false, true, 0, true, -1);
    manager.createTrack("Twist", none, AnimTrackType::Warp, true, false, true, 0, true, -1);
    GrowArray<SceneMember*> other;
    other.append(new ObjectP(&scene, "other thing"));
    manager.createTrack("Other", other, AnimTrackType::Object, true, false, true, 0, true, -1);
    showTimeline();
    host.panel = false;
    // Row 0 shows the Logo track.
    timeline->row(0)->setTrackSelected(true);
    // The copy, named "Object Track.1", is placed after Bend and Twist with its own copies Bend.1
    // and Twist.1, ahead of Other.
    EXPECT_EQ(0, manager.duplicateSelectedTrack());
    std::vector<std::string> names;
    for (int i = 0; i < scene.trackCount(); ++i) names.push_back(manager.getTrack(i)->name());
    const std::vector<std::string> expected = {
        "Logo_AnimTrack",   "Bend_AnimTrack",    "Twist_AnimTrack", "Object Track.1_AnimTrack",
        "Bend.1_AnimTrack", "Twist.1_AnimTrack", "Other_AnimTrack"};
    EXPECT_EQ(expected, names);
    EXPECT_TRUE(host.logged("copyPaste"));

    // Two selected track nodes refuse.
    scene.select(scene.findObject("Logo"), 0);
    // The Logo and Other nodes are both selected.
    scene.addToSelection(scene.findObject("Other"), 0, false, false);
    defaultUiHooks().reset();
    EXPECT_EQ(-1, manager.duplicateSelectedTrack());
    ASSERT_EQ(1u, defaultUiHooks().calls().size());
    // The refusal adds no track: there are still seven.
    EXPECT_EQ(7, scene.trackCount());
}

}  // namespace
