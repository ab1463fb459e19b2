// Keeping the tracks in step with the scene's objects: tweaks, moving
// objects within a track, the selection, and the conversion of old element
// groups.
#include "animation/scene_tracks.h"

#include <gtest/gtest.h>

#include <string>

#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "core/ui_hooks.h"
#include "scene/model/group.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

class SceneTracksTest : public ::testing::Test {
protected:
    // The shared UI hooks are reset before each test, so state left by other tests cannot leak in.
    void SetUp() override { defaultUiHooks().reset(); }

    ObjectP* object(const char* name) {
        // Finds or creates, so one name always means one object across calls.
        if (Object* found = scene.findObject(name)) return static_cast<ObjectP*>(found);
        return new ObjectP(&scene, name);
    }

    // An object track over the named objects with poses at 0-9 and 20-29
    // and a transition between them, every segment holding a record of
    // each object in order.
    AnimTrack* track(const char* name, std::initializer_list<const char*> names) {
        auto* t = new AnimTrack(&scene, name, AnimTrackType::Object);
        GrowArray<SceneMember*> members;
        for (const char* n : names) members.append(object(n));
        t->setAssociatedObjects(members);
        // Frames 0-9, 10-19 and 20-29 for pose, transition, pose.
        AnimTrackSegment* segments[] = {t->appendPose(), t->appendTransition(), t->appendPose()};
        for (int i = 0; i < 3; ++i) {
            segments[i]->setFrames(10 * i, 10);
            for (SceneMember* m : members) segments[i]->addElementCache()->setElement(m);
        }
        return t;
    }

    static std::string names(const GrowArray<SceneMember*>& list) {
        std::string out;
        // Names are joined without separators, with "?" for a null entry.
        for (SceneMember* m : list) out += m != nullptr ? m->name() : "?";
        return out;
    }
    static std::string recordNames(const AnimTrackSegment& s) {
        std::string out;
        for (const AnimElementCache* c : s.elementCaches()) out += c->element()->name();
        return out;
    }

    MemberClassesRegistered registered;
    SceneX scene;
};

TEST_F(SceneTracksTest, TweaksBelowAMillionthAreNeutral) {
    AnimTrack* t = track("t", {"A", "B"});
    GrowArray<SceneMember*> a;
    a.append(object("A"));
    struct Case {
        Vector3D translate, scale;
        bool tweaked;
    };
    // The limit is one millionth of neutral: a translation of 0.0000005 is neutral, while 0.000001
    // or a scale of 0.999 counts as tweaked.
    const Case cases[] = {
        {{0.0000005, 0, 0}, {1, 1, 1}, false},
        {{0, 0.000001, 0}, {1, 1, 1}, true},
        {{0, 0, 0}, {1, 1, 0.999}, true},
    };
    for (const Case& c : cases) {
        Transform tweak;
        tweak.setTranslate(c.translate);
        tweak.setScale(c.scale);
        // The tweak goes on A's record in the last pose, segment 2.
        t->segment(2)->cacheAt(0)->setTweak(tweak);
        EXPECT_EQ(c.tweaked, hasTweakedObjects(scene, a)) << c.translate.y << " " << c.scale.z;
    }
    // Transitions are not looked at; objects of no track are never tweaked.
    t->segment(2)->cacheAt(0)->setTweak(Transform());
    Transform moved;
    moved.setTranslate({4, 0, 0});
    t->segment(1)->cacheAt(0)->setTweak(moved);
    EXPECT_FALSE(hasTweakedObjects(scene, a));
    GrowArray<SceneMember*> stranger;
    stranger.append(object("Z"));
    EXPECT_FALSE(hasTweakedObjects(scene, stranger));
}

TEST_F(SceneTracksTest, MovingAnObjectReordersListAndRecords) {
    AnimTrack* t = track("t", {"A", "B", "C"});
    // A from index 3 among three objects, or track 1 when only track 0 exists, yields -1 and
    // leaves the list and the records as they were.
    EXPECT_EQ(-1, moveObjectInTrack(scene, 0, 3, 0, 5));
    EXPECT_EQ(-1, moveObjectInTrack(scene, 1, 0, 1, 5));
    GrowArray<SceneMember*> listed;
    t->associatedObjects(listed);
    EXPECT_EQ("ABC", names(listed));
    EXPECT_EQ("ABC", recordNames(*t->segment(0)));

    // Moving index 0 to index 2 turns ABC into BCA, in the list and in all three segments, the
    // transition included.
    ASSERT_EQ(0, moveObjectInTrack(scene, 0, 0, 2, 5));
    t->associatedObjects(listed);
    EXPECT_EQ("BCA", names(listed));
    for (int i = 0; i < 3; ++i) EXPECT_EQ("BCA", recordNames(*t->segment(i))) << i;
}

TEST_F(SceneTracksTest, SelectionKeepsOnlyTrackedObjects) {
    track("t", {"A", "B"});
    scene.select(object("A"), 0);
    // Returns false when nothing had to be deselected; once the untracked Z is added, it returns
    // true and only A stays.
    EXPECT_FALSE(deselectUntrackedObjects(scene, 5));
    EXPECT_EQ(1, scene.selectionCount());
    scene.addToSelection(object("Z"), 0, false, false);
    EXPECT_TRUE(deselectUntrackedObjects(scene, 5));
    ASSERT_EQ(1, scene.selectionCount());
    EXPECT_EQ(object("A"), scene.selectedAt(0));
}

TEST_F(SceneTracksTest, TopObjectIsTheLastChildOfTheNode) {
    AnimTrack* t = track("t", {"N", "A", "B", "C"});
    t->setTrackNodeByName("N");
    object("A")->setParentByName("N");
    object("B")->setParentByName("N");
    // A and B are N's children, and B, the last, is the top object. Track index 4 does not exist,
    // so null is returned.
    EXPECT_EQ(object("B"), topObjectOfTrack(scene, 0, 5));
    EXPECT_EQ(nullptr, topObjectOfTrack(scene, 4, 5));
}

TEST_F(SceneTracksTest, WithoutGroupsOnlyTheAnimTypeIsSet) {
    AnimTrack* even = track("even", {"A", "B"});
    even->setAnimType(kPerSegment);
    AnimTrack* uneven = track("uneven", {"C", "D"});
    // In "uneven" the last segment loses a record, and in "reparented" a record gains a parent.
    // The test expects neither track to become per-track.
    uneven->segment(2)->removeCacheAt(1);
    AnimTrack* reparented = track("reparented", {"E", "F"});
    reparented->segment(0)->cacheAt(1)->setParent(object("E"));
    int objects = scene.objectCount();
    ASSERT_EQ(0, convertAnimationGroups(scene));
    EXPECT_EQ(kPerTrack, even->animType());
    EXPECT_EQ(kPerSegment, uneven->animType());
    EXPECT_EQ(kPerSegment, reparented->animType());
    // No groups means no new objects.
    EXPECT_EQ(objects, scene.objectCount());
}

TEST_F(SceneTracksTest, ElementGroupsBecomeGroupObjects) {
    AnimTrack* t = track("t", {"A", "B", "C"});
    AnimTrackSegment& pose = *t->segment(0);
    // Pose 0 gets a group "word" of A and B with type 1, plus a record for the group's node.
    AnimGroup* group = pose.addGroup("word");
    group->addElement(object("A"));
    group->addElement(object("B"));
    group->setGroupType(1);
    AnimElementCache* record = pose.addElementCache();
    record->setElement(group->groupNode());
    ASSERT_EQ(0, convertAnimationGroups(scene));
    // The conversion names the new object "Updated " plus the group name, and points the group
    // record at it with its group type kept.
    Object* made = scene.findObject("Updated word");
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, record->element());
    EXPECT_EQ(1, record->groupType());
    // A's and B's records now have the new object as parent; C's does not.
    EXPECT_EQ(made, pose.cacheAt(0)->parent());
    EXPECT_EQ(made, pose.cacheAt(1)->parent());
    EXPECT_NE(made, pose.cacheAt(2)->parent());
    EXPECT_EQ(made, object("A")->parent());
    EXPECT_EQ(0, pose.groups().count);
    // The new object stands just before the group's first member.
    EXPECT_EQ(scene.indexOfObject("A") - 1, scene.indexOfObject("Updated word"));
    GrowArray<SceneMember*> listed;
    t->associatedObjects(listed);
    EXPECT_EQ("AUpdated wordBC", names(listed));
}

TEST_F(SceneTracksTest, DetachedObjectsLeaveEveryTrack) {
    AnimTrack* t = track("t", {"A", "C", "B"});
    // C, A's child, should leave together with A.
    object("C")->setParentByName("A");
    GrowArray<NameHandle> handles;
    handles.append(object("A")->nameHandle());
    ASSERT_EQ(0, detachObjectsFromTracks(scene, handles, false));
    GrowArray<SceneMember*> listed;
    t->associatedObjects(listed);
    EXPECT_EQ("B", names(listed));
    EXPECT_EQ("B", recordNames(*t->segment(0)));
    // The child, under a top-level object, goes back to the root.
    EXPECT_EQ(scene.root(), object("C")->parent());

    // In set mode a root-level object brings nothing but itself.
    AnimTrack* u = track("u", {"D", "E"});
    object("E")->setParentByName("D");
    // The handle array is reused by setting its count to 0.
    handles.count = 0;
    handles.append(object("D")->nameHandle());
    ASSERT_EQ(0, detachObjectsFromTracks(scene, handles, true));
    u->associatedObjects(listed);
    // In set mode only D leaves the track; E stays listed and keeps D as its parent.
    EXPECT_EQ("E", names(listed));
    EXPECT_EQ(object("D"), object("E")->parent());
}

}  // namespace
