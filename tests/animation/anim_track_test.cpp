// Poses and their arrangement, tracks with their keyword block, evaluation
// at a time and editing, and the upkeep of segments.
#include "animation/anim_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "animation/anim_block_text.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "core/ui_hooks.h"
#include "scene/model/group.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

// Each test gets its own scene. registered is declared before scene, so the member classes are
// registered before the scene is built and stay registered until after it is destroyed.
class AnimTrackTest : public ::testing::Test {
protected:
    ObjectP* object(const char* name) {
        // Looks the name up first, so calling object with a name already used returns that same
        // object; the tests reach objects this way, e.g. object("a") long after setup. The cast
        // takes whatever was found under the name to be an ObjectP, so each name passed here must
        // belong to one.
        if (Object* found = scene.findObject(name)) return static_cast<ObjectP*>(found);
        return new ObjectP(&scene, name);
    }

    // Objects "o0", "o1", ... at the given positions, each with a record
    // in pose whose start is its placement.
    std::vector<ObjectP*> placeObjects(AnimPose& pose, const std::vector<Vector3D>& at) {
        std::vector<ObjectP*> objects;
        for (size_t i = 0; i < at.size(); ++i) {
            // Names come from the index alone, so a second call reuses "o0", "o1", ... and moves
            // those same objects instead of making new ones.
            ObjectP* o = object(("o" + std::to_string(i)).c_str());
            o->transform().setTranslate(at[i]);
            AnimElementCache* record = pose.addElementCache();
            record->setElement(o);
            // The start is read after the translate, so each record's start equals the position
            // just set; the tests below compare placements against these x values.
            record->setStart(o->transform());
            objects.push_back(o);
        }
        return objects;
    }

    // The const_cast lets the helper take const pointers while still calling transform().
    static double x(const ObjectP* o) { return const_cast<ObjectP*>(o)->transform().translate().x; }

    void rebuild(AnimPose& pose) {
        // Marks the pose dirty, then rebuilds it over a list that holds only itself, at frame 0;
        // the shuffle test rebuilds twice through this to check that a seed repeats.
        pose.setDirty(true);
        pose.rebuild({&pose}, 0, 0);
    }

    MemberClassesRegistered registered;
    SceneX scene;
};

TEST_F(AnimTrackTest, PoseProgressCountsOneFramePosesAsDone) {
    AnimPose pose(&scene, nullptr);
    // A one-frame pose at frame 10 counts as done from frame 10 on, and as not started at any
    // earlier frame.
    pose.setFrames(10, 1);
    EXPECT_DOUBLE_EQ(1.0, pose.progressAt(10));
    EXPECT_DOUBLE_EQ(1.0, pose.progressAt(12));
    EXPECT_DOUBLE_EQ(0.0, pose.progressAt(9));
    // Eleven frames run from 10 to 20, so frame 15 is 5 of 10 steps in: 0.5.
    pose.setFrames(10, 11);
    EXPECT_DOUBLE_EQ(0.5, pose.progressAt(15));
    // With no frames the progress stays 0, even at a frame inside where the span would lie.
    pose.setFrames(10, 0);
    EXPECT_DOUBLE_EQ(0.0, pose.progressAt(15));

    // A pose of no frames places nothing.
    auto objects = placeObjects(pose, {{1, 0, 0}});
    // Moving the object off its recorded start of 1 tells a pose that wrote the start apart from
    // one that wrote nothing: x staying at 5 shows that nothing was written.
    objects[0]->transform().setTranslate({5, 0, 0});
    pose.evaluate(10, 1, 0);
    EXPECT_DOUBLE_EQ(5, x(objects[0]));
}

TEST_F(AnimTrackTest, ShuffleStaysInsideItsBlocksAndRepeats) {
    AnimPose pose(&scene, nullptr);
    pose.setFrames(0, 10);
    std::vector<Vector3D> at;
    for (int i = 0; i < 7; ++i) at.push_back({double(i), 0, 0});
    auto objects = placeObjects(pose, at);
    pose.settings().shuffleType = 3;
    pose.settings().shuffleSeed = 1;
    rebuild(pose);
    std::vector<double> first;
    for (ObjectP* o : objects) first.push_back(x(o));
    // i / 3 picks each object's block, e.g. object 4 belongs to blocks[1] = {3, 4, 5}; the last
    // block holds only 6, so object 6 cannot move.
    const std::set<double> blocks[] = {{0, 1, 2}, {3, 4, 5}, {6}};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(1u, blocks[i / 3].count(first[size_t(i)])) << i;
    std::vector<double> unmoved = {0, 1, 2, 3, 4, 5, 6};
    EXPECT_NE(unmoved, first);  // this seed moves some of them
    // A second rebuild with the same seed must reproduce the first placement exactly.
    rebuild(pose);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(first[size_t(i)], x(objects[size_t(i)])) << i;

    // Type 1 is expected to put every object back on its own start.
    pose.settings().shuffleType = 1;
    rebuild(pose);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(double(i), x(objects[size_t(i)])) << i;
}

TEST_F(AnimTrackTest, SpreadAndGlobalScaleActAboutTheCommonCentre) {
    AnimPose pose(&scene, nullptr);
    pose.setVersion(3, 0);  // the centre is the mean of the pivots
    pose.setFrames(0, 10);
    auto objects = placeObjects(pose, {{0, 0, 0}, {4, 1, 0}});
    // Pivots at x 0 and 4 give a centre x of 2. Spread 100 doubles each offset from it, turning ±2
    // into ±4, so the objects land at -2 and 6; object 1's y of 1 is expected to stay as it was.
    pose.settings().spread = 100;
    rebuild(pose);
    EXPECT_DOUBLE_EQ(-2, x(objects[0]));
    EXPECT_DOUBLE_EQ(6, x(objects[1]));
    EXPECT_DOUBLE_EQ(1, objects[1]->transform().translate().y);

    pose.settings().spread = 0;
    // A zero x scale is expected to come out as 0.001. The offsets of ±2 about x 2 then shrink to
    // ±0.002, giving 1.998 and 2.002.
    pose.settings().globalScale = {0, 100, 100};
    rebuild(pose);
    EXPECT_DOUBLE_EQ(0.001, objects[0]->transform().scale().x);
    EXPECT_DOUBLE_EQ(1, objects[0]->transform().scale().y);
    EXPECT_NEAR(2 - 0.002, x(objects[0]), 1e-12);
    EXPECT_NEAR(2 + 0.002, x(objects[1]), 1e-12);
}

TEST_F(AnimTrackTest, EvaluatingTwiceGivesTheSamePlacement) {
    AnimTrack* track = new AnimTrack(&scene, "t", AnimTrackType::Object);
    AnimPose* pose = track->appendPose();
    pose->setFrames(0, 11);
    auto objects = placeObjects(*pose, {{1, 2, 3}});
    pose->action().actionType = kActionPoseSpin;
    // A spin of 90 over frames 0 to 10 is half done at frame 5, so 45 about y is expected; the
    // tweak of 1 on y lifts the start y of 2 to 3.
    pose->action().amount1 = 90;
    Transform tweak;
    tweak.setTranslate({0, 1, 0});
    pose->cacheAt(0)->setTweak(tweak);
    track->refreshSegments(-1);
    track->evaluateAtTime(5, 0, 0, false, false);
    Transform once = objects[0]->transform();
    // Evaluating again at the same frame must not apply the tweak or the spin a second time; the
    // two transforms are compared whole.
    track->evaluateAtTime(5, 0, 0, false, false);
    EXPECT_TRUE(once.equals(objects[0]->transform())) << once << objects[0]->transform();
    EXPECT_NEAR(45, once.rotate().y, 1e-9);
    EXPECT_NEAR(3, once.translate().y, 1e-9);
}

TEST_F(AnimTrackTest, RulingSegmentsOfFramesAndGaps) {
    AnimTrack* track = new AnimTrack(&scene, "t", AnimTrackType::Object);
    track->appendPose()->setFrames(0, 10);
    track->appendPose()->setFrames(20, 10);
    // The poses cover 0-9 and 20-29, with a gap from 10 to 19 between them.
    struct Case {
        double time;
        int ruling;
    };
    // A time in the gap is ruled by the pose before it (15 gives 0), a time before the first pose
    // by the first (-5 gives 0), and a time after the last by the last (35 gives 1).
    for (Case c : {Case{15, 0}, Case{35, 1}, Case{-5, 0}, Case{9.99, 0}, Case{20, 1}}) {
        int index = -2;
        track->rulingSegment(c.time, &index);
        EXPECT_EQ(c.ruling, index) << c.time;
    }
    int index = -2;
    // Searching forward from 15 gives the next pose, at index 1; after 35 nothing follows, so the
    // result is null with index -1.
    EXPECT_EQ(track->segment(1), track->findSegment(15, false, &index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(nullptr, track->findSegment(35, false, &index));
    EXPECT_EQ(-1, index);
    // With true and segment 1 passed, the search from 25 returns segment 0.
    EXPECT_EQ(track->segment(0), track->findSegment(25, true, &index, track->segment(1)));

    AnimTransition* between = new AnimTransition(&scene, track);
    between->setFrames(10, 10);
    track->insertSegment(between, 1);
    // Once the transition fills 10-19 at index 1, poseAtFrame gives the pose before it for 15, the
    // pose at 20-29 (now index 2) for 25, and that last pose for any later frame such as 99.
    EXPECT_EQ(track->segment(0), track->poseAtFrame(15));
    EXPECT_EQ(track->segment(2), track->poseAtFrame(25));
    EXPECT_EQ(track->segment(2), track->poseAtFrame(99));
}

TEST_F(AnimTrackTest, KeywordBlockRoundTripsWithoutTheForcedLock) {
    AnimTrack* track = new AnimTrack(&scene, "t", AnimTrackType::Object);
    // A fresh track writes every keyword in this order, each line led by one space, with an empty
    // track node.
    EXPECT_EQ(
        " name \"t\"\n trackType \"object\"\n vis \"on\"\n solo \"off\"\n lock \"off\"\n"
        " animType \"per_track\"\n trackNode \"\"\n",
        writtenLines(*track));
    track->setLock(2);
    // Lock 2 leaves the lock line out of the written text altogether.
    EXPECT_EQ(std::string::npos, writtenLines(*track).find("lock"));

    ObjectP* logo = object("node");
    track->setTrackNodeByName("node");
    AnimPose* pose = track->appendPose();
    pose->setFrames(0, 30);
    pose->addElementCache()->setElement(logo);
    pose->settings().distributeType = kDistributeSquare;
    pose->settings().distributeParam2b = 20;
    track->appendTransition()->setFrames(30, 10);
    // Renaming gives the track node the new name and gives the track that name with "_AnimTrack"
    // appended.
    track->rename("Logo");
    EXPECT_STREQ("Logo", logo->name());
    EXPECT_STREQ("Logo_AnimTrack", track->name());

    // Lock 1 is written, unlike lock 2, so the copy can read it back.
    track->setLock(1);
    std::string text = writtenLines(*track);
    AnimTrack* copy = new AnimTrack(&scene, "copy", AnimTrackType::Camera);
    // The text is closed with "end AnimTrack" for readLines; a return of 0 means the read
    // succeeded.
    ASSERT_EQ(0, readLines(*copy, text + "end AnimTrack\n"));
    EXPECT_EQ(2, copy->segmentCount());
    EXPECT_EQ(1, copy->lock());
    EXPECT_EQ(logo, copy->trackNode());
    std::string again = writtenLines(*copy);
    // The comparison starts after the first newline, which leaves out the name line.
    EXPECT_EQ(text.substr(text.find('\n')), again.substr(again.find('\n')));

    // The capitalised "Camera" leaves the type read earlier in place, so type names must match
    // exactly.
    ASSERT_EQ(0, readLines(*copy, "trackType \"Camera\"\n"));
    EXPECT_EQ(AnimTrackType::Object, copy->trackType());
}

TEST_F(AnimTrackTest, TrackNodesMayBeGroupsAndObjectsComeOnce) {
    AnimTrack* track = new AnimTrack(&scene, "t", AnimTrackType::Object);
    new Group(&scene, "holder");
    // The track node may name a Group rather than an object.
    ASSERT_EQ(0, readLines(*track, "trackNode \"holder\"\nassociatedObject \"a\"\n"));
    EXPECT_NE(nullptr, track->trackNode());
    GrowArray<SceneMember*> list;
    list.append(object("b"));
    track->setAssociatedObjects(list);
    list.append(object("b"));
    track->addObjects(list, nullptr, true);
    GrowArray<SceneMember*> out;
    track->associatedObjects(out);
    // Two entries result: the track node first, then b just once, although b was passed three
    // times in all.
    ASSERT_EQ(2, out.count);
    EXPECT_EQ(track->trackNode(), out[0]);
}

TEST_F(AnimTrackTest, InsertingAPoseCutsTheOneUnderIt) {
    struct Case {
        int first, last;
        std::vector<std::pair<int, int>> segments;  // start, count
    };
    // Each case inserts a pose over first..last into one pose over 0-29 and lists the expected
    // starts and counts. Inserting at frame 0, or reaching frame 29, leaves only one cut piece.
    const Case cases[] = {
        {10, 19, {{0, 10}, {10, 10}, {20, 30}}},
        {0, 9, {{0, 10}, {10, 30}}},
        {20, 29, {{0, 20}, {20, 10}}},
    };
    for (const Case& c : cases) {
        AnimTrack* track = new AnimTrack(&scene, "t", AnimTrackType::Object);
        track->appendPose()->setFrames(0, 30);
        GrowArray<SceneMember*> none;
        track->insertSegment(none, none, 0, c.first, c.last, nullptr, nullptr);
        ASSERT_EQ(static_cast<int>(c.segments.size()), track->segmentCount()) << c.first;
        for (int i = 0; i < track->segmentCount(); ++i) {
            EXPECT_EQ(c.segments[size_t(i)].first, track->segment(i)->startFrame()) << c.first;
            EXPECT_EQ(c.segments[size_t(i)].second, track->segment(i)->frameCount()) << c.first;
        }
        // Each case's track is deleted before the next case builds its own in the shared scene.
        deleteMember(track);
    }
}

TEST_F(AnimTrackTest, PresetElementsPickTheirPositions) {
    AnimPose pose(&scene, nullptr);
    pose.addElementCache()->setElement(object("2"));
    pose.addElementCache()->setElement(object("0"));
    GrowArray<SceneMember*> preset, out;
    for (const char* name : {"p0", "p1", "p2"}) preset.append(object(name));
    // The records for "2" and "0" are expected to take p2 and p0, and the unclaimed p1 comes last.
    pose.mapPresetElements(out, preset);
    ASSERT_EQ(3, out.count);
    EXPECT_EQ(preset[2], out[0]);
    EXPECT_EQ(preset[0], out[1]);
    EXPECT_EQ(preset[1], out[2]);

    AnimPose empty(&scene, nullptr);
    empty.setDescription("preset");
    // Applying a preset pose that has no records is expected to copy over its description.
    pose.applyPresetValues(empty);
    EXPECT_STREQ("preset", pose.description());
}

TEST_F(AnimTrackTest, MakeGroupAppendsItsRecordAndChangesTypeOfAGroupMember) {
    AnimPose pose(&scene, nullptr);
    GrowArray<SceneMember*> members;
    members.append(object("a"));
    members.append(object("b"));
    // Two members go into one group, and the pose gains a single record pointing at the group
    // node, not one record per member.
    AnimGroup* group = pose.makeGroup(&scene, "word", members, 1);
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(2, group->elementCount());
    ASSERT_EQ(1, pose.cacheCount());
    EXPECT_EQ(group->groupNode(), pose.cacheAt(0)->group());

    // The hooks are reset so that the count below holds only the calls from the next makeGroup.
    defaultUiHooks().reset();
    GrowArray<SceneMember*> node;
    node.append(group->groupNode());
    // Passing the group node itself with 0 returns the existing group, now no longer hard, and the
    // change makes exactly one UI hook call.
    EXPECT_EQ(group, pose.makeGroup(&scene, "word", node, 0));
    EXPECT_FALSE(group->isHard());
    EXPECT_EQ(1u, defaultUiHooks().calls().size());
    std::vector<std::string> names;
    pose.groupNames(names);
    EXPECT_EQ(std::vector<std::string>{"word"}, names);
}

TEST_F(AnimTrackTest, RemovingAnObjectHandsItsChildrenItsParent) {
    AnimTrack* track = new AnimTrack(&scene, "t", AnimTrackType::Object);
    AnimPose* pose = track->appendPose();
    pose->setFrames(0, 10);
    GrowArray<SceneMember*> objects;
    for (const char* name : {"a", "b", "c"}) objects.append(object(name));
    track->setAssociatedObjects(objects);
    for (SceneMember* o : objects) pose->addElementCache()->setElement(o);
    // Records follow the order a, b, c: b's parent is a, and a's parent is c.
    pose->cacheAt(1)->setParent(object("a"));
    pose->cacheAt(0)->setParent(object("c"));

    // outsider is not on the track, so b keeps a as its parent.
    track->setParentOfObject(object("outsider"), object("c"), 0);
    EXPECT_EQ(object("a"), pose->cacheAt(1)->parent());

    GrowArray<SceneMember*> gone;
    gone.append(object("a"));
    // Removing a drops its record, so b moves to index 0 and, having been a's child, takes a's
    // parent c. The associated list keeps b and c, with b first.
    track->removeObjects(gone);
    ASSERT_EQ(2, pose->cacheCount());
    EXPECT_EQ(object("c"), pose->cacheAt(0)->parent());
    GrowArray<SceneMember*> left;
    track->associatedObjects(left);
    ASSERT_EQ(2, left.count);
    EXPECT_EQ(object("b"), left[0]);
}

TEST_F(AnimTrackTest, DeletingATrackReleasesItsSharedGroupNodeOnce) {
    AnimTrack* track = new AnimTrack(&scene, "t", AnimTrackType::Object);
    for (int i = 0; i < 2; ++i) {
        AnimPose* pose = track->appendPose();
        pose->setFrames(i * 10, 10);
        // Both poses add a group under the same name "shared", so one group node is expected to
        // serve both poses.
        pose->addGroup("shared")->addElement(object("a"));
    }
    // a is put under the shared node, so that releasing the node shows in a's parent.
    static_cast<DAGNode*>(object("a"))->setParentByName("shared");
    ASSERT_NE(nullptr, scene.findGroup("shared"));
    // Deleting the track removes the shared node once, and a falls back to the scene root.
    EXPECT_TRUE(deleteMember(track));
    EXPECT_EQ(nullptr, scene.findGroup("shared"));
    EXPECT_EQ(scene.root(), object("a")->parent());

    // A track left to the scene goes with it.
    AnimTrack* kept = new AnimTrack(&scene, "kept", AnimTrackType::Object);
    kept->appendPose()->addGroup("other")->addElement(object("b"));
}

TEST_F(AnimTrackTest, TrackCopiedIntoAnotherSceneRefersToItsMembers) {
    AnimTrack* track = new AnimTrack(&scene, "t", AnimTrackType::Object);
    AnimPose* pose = track->appendPose();
    pose->setFrames(0, 10);
    pose->addElementCache()->setElement(object("a"));
    pose->addGroup("word")->addElement(object("a"));
    pose->settings().spread = 25;
    SceneX other;
    ObjectP* a = new ObjectP(&other, "a");
    // other already holds its own "a", so the copied record, group and settings are expected to
    // resolve to other's members by name.
    AnimTrack* copy = new AnimTrack(&other, "t", *track);
    ASSERT_EQ(1, copy->segmentCount());
    AnimTrackSegment* s = copy->segment(0);
    EXPECT_EQ(&other, s->scene());
    EXPECT_EQ(a, s->cacheAt(0)->element());
    ASSERT_EQ(1, s->groups().count);
    EXPECT_EQ(other.findGroup("word"), s->groups()[0]->groupNode());
    EXPECT_EQ(25, static_cast<AnimPose*>(s)->settings().spread);
    EXPECT_EQ(10, s->frameCount());
}

}  // namespace
