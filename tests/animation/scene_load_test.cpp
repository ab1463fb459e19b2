// Tracks of a loaded scene: groups of a set-based scene going onto the set
// tracks, tracks without a node getting one, and the timeline rows built
// from the scene's tracks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/model/anim_element_cache.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "fake_timeline.h"
#include "scene/model/group.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

class SceneLoadTest : public ::testing::Test {
protected:
    // host is built from scene, and manager from host; the members are declared in that order, so
    // each exists before it is used.
    SceneLoadTest() : host(&scene), manager(&host) {}
    // Tests point timeline at a local FakeTimeline that dies first, so the pointer is cleared
    // before the manager is destroyed.
    ~SceneLoadTest() override { manager.timeline = nullptr; }

    ObjectP* object(const char* name) { return new ObjectP(&scene, name); }
    ObjectP* find(const char* name) { return dynamic_cast<ObjectP*>(scene.findObject(name)); }

    // An object track holding objects in one pose over 0..29.
    AnimTrack* objectTrack(const char* name, ObjectP* node, const std::vector<ObjectP*>& objects) {
        // A null node leaves the track without one, which repairTrackNodes needs. Records and
        // associated objects both follow the order of objects.
        auto* t = new AnimTrack(&scene, name, AnimTrackType::Object);
        if (node != nullptr) t->setTrackNodeByName(node->name());
        AnimPose* pose = t->appendPose();
        pose->setFrames(0, 30);
        GrowArray<SceneMember*> members;
        for (ObjectP* o : objects) {
            pose->addElementCache()->setElement(o);
            members.append(o);
        }
        t->setAssociatedObjects(members);
        return t;
    }

    std::vector<std::string> objectOrder() {
        std::vector<std::string> out;
        for (int i = 0; i < scene.objectCount(); ++i) out.push_back(scene.objectAt(i)->name());
        return out;
    }

    bool onTrack(const AnimTrack* t, SceneMember* m) {
        GrowArray<SceneMember*> objects;
        // The track's objects are collected and searched in order; -1 and false are passed as they
        // stand.
        t->collectObjects(objects, -1, false);
        for (SceneMember* o : objects)
            if (o == m) return true;
        return false;
    }

    MemberClassesRegistered registered;
    SceneX scene;
    FakeTrackHost host;
    VividTrackManager manager;
};

TEST_F(SceneLoadTest, GroupsGoOntoTheSetTrackUnderItsNode) {
    ObjectP* node = object("Set");
    AnimTrack* track = objectTrack("Set_AnimTrack", node, {});
    ObjectP* loose = object("loose");
    std::vector<ObjectP*> children;
    for (int g = 0; g < 3; ++g) {
        auto* group = new Group(&scene, ("G" + std::to_string(g)).c_str());
        // G0 and G1 get one child each and G2 gets four, six children in all.
        int count = g == 2 ? 4 : 1;
        for (int c = 0; c < count; ++c) {
            ObjectP* child = object(("g" + std::to_string(g) + "c" + std::to_string(c)).c_str());
            child->setParent(group->nameHandle());
            children.push_back(child);
        }
    }
    ASSERT_EQ(3, scene.groupCount());

    manager.setMode = false;
    // Outside set mode the conversion returns 0 but changes nothing: the groups stay and their
    // children stay off the track.
    EXPECT_EQ(0, manager.convertGroupsToSetTracks());
    EXPECT_EQ(3, scene.groupCount());
    EXPECT_FALSE(onTrack(track, children[0]));

    manager.setMode = true;
    EXPECT_EQ(0, manager.convertGroupsToSetTracks());
    EXPECT_EQ(0, scene.groupCount());
    // The loose root object is expected under the set node as well, beside the former group
    // children.
    children.push_back(loose);
    for (ObjectP* o : children) {
        EXPECT_EQ(node, o->parent()) << o->name();
        EXPECT_TRUE(onTrack(track, o)) << o->name();
    }
    EXPECT_EQ(node, track->trackNode());
}

TEST_F(SceneLoadTest, ATrackWithoutNodeGetsOneWhereItsFirstObjectStood) {
    object("before");
    ObjectP* x = object("X");
    ObjectP* y = object("Y");
    ObjectP* other = object("other");
    y->setParent(other->nameHandle());
    AnimTrack* walk = objectTrack("Walk", nullptr, {x, y});
    // Y's record is given the same parent as the object, so the repair must keep it.
    walk->segment(0)->findCacheByElement(y)->setParent(other);
    walk->setVisibility(1);
    walk->setLock(0);
    ASSERT_EQ(nullptr, walk->trackNode());

    // The repair renames the track to "Walk_AnimTrack" and creates a node named "Walk" just before
    // X, the track's first object. Visibility and lock survive unchanged.
    EXPECT_EQ(0, manager.repairTrackNodes());
    EXPECT_STREQ("Walk_AnimTrack", walk->name());
    ObjectP* node = find("Walk");
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(node, walk->trackNode());
    EXPECT_EQ((std::vector<std::string>{"before", "Walk", "X", "Y", "other"}), objectOrder());
    EXPECT_EQ(1, walk->visibility());
    EXPECT_EQ(0, walk->lock());
    // A root-level element goes under the node; one with a parent keeps it.
    EXPECT_EQ(node, x->parent());
    EXPECT_EQ(node, walk->segment(0)->findCacheByElement(x)->parent());
    EXPECT_EQ(other, y->parent());
    EXPECT_EQ(other, walk->segment(0)->findCacheByElement(y)->parent());
}

TEST_F(SceneLoadTest, RowsFollowTheTracksAndTheObjectListTheirOrder) {
    FakeTimeline timeline(scene);
    // Without a timeline, building rows fails with -1.
    EXPECT_EQ(-1, manager.buildRowsFromScene());
    manager.timeline = &timeline;
    ObjectP* a = object("A");
    ObjectP* b = object("B");
    ObjectP* c = object("C");
    ObjectP* d = object("D");
    object("E");
    AnimTrack* first = objectTrack("first", nullptr, {c, a});
    AnimTrack* second = objectTrack("second", nullptr, {b, d});
    first->appendTransition()->setFrames(30, 10);
    first->appendPose()->setFrames(40, 10);
    first->segment(1)->setSelected(true);
    first->segment(2)->setMarked(true);
    second->setSelected(true);

    EXPECT_EQ(0, manager.buildRowsFromScene());
    // Building rows reorders the objects into track order, C and A then B and D, with the
    // untracked E left last.
    EXPECT_EQ((std::vector<std::string>{"C", "A", "B", "D", "E"}), objectOrder());
    ASSERT_EQ(2, timeline.rowCount());
    EXPECT_EQ(first, timeline.row(0)->track());
    EXPECT_EQ(second, timeline.row(1)->track());
    EXPECT_TRUE(timeline.row(1)->track()->isSelected());
    EXPECT_FALSE(timeline.row(0)->track()->isSelected());
    // Row 0 gets one control per segment (pose, transition, pose), and each carries its segment's
    // selected and marked state.
    ASSERT_EQ(3, timeline.row(0)->segmentControlCount());
    EXPECT_EQ(1, timeline.row(1)->segmentControlCount());
    std::vector<bool> selected, marked;
    for (int j = 0; j < 3; ++j) {
        selected.push_back(timeline.row(0)->segmentControl(j)->isSelected());
        marked.push_back(timeline.row(0)->segmentControl(j)->isMarked());
    }
    EXPECT_EQ((std::vector<bool>{false, true, false}), selected);
    EXPECT_EQ((std::vector<bool>{false, false, true}), marked);
    // The first pose's records follow the track's object order.
    EXPECT_EQ(c, first->segment(0)->cacheAt(0)->element());
    EXPECT_EQ(a, first->segment(0)->cacheAt(1)->element());
}

TEST_F(SceneLoadTest, NewObjectsGoToTheSelectedObjectsRowElseTheSetRow) {
    ObjectP* node = object("Set");
    ObjectP* low = object("low");
    ObjectP* top = object("top");
    low->setParent(node->nameHandle());
    top->setParent(node->nameHandle());
    ObjectP* other = object("other");
    objectTrack("Set_AnimTrack", node, {low, top});
    objectTrack("Other", nullptr, {other});
    FakeTimeline timeline(scene);
    manager.timeline = &timeline;
    // index and found start at non-empty values, so each call is seen to overwrite both.
    int index = 7;
    SceneMember* found = other;

    manager.setMode = false;
    // Outside set mode, with nothing selected, no row is found and the outputs are reset to -1 and
    // null.
    EXPECT_EQ(nullptr, manager.findRowForSelection(&index, &found, true, true));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(nullptr, found);

    manager.setMode = true;
    // In set mode with no selection, the set row is chosen and found is top, the node's last
    // child.
    EXPECT_EQ(timeline.row(0), manager.findRowForSelection(&index, &found, true, true));
    EXPECT_EQ(0, index);
    EXPECT_EQ(top, found);

    scene.select(other, 0);
    // A selected tracked object takes precedence: its own row and the object itself are returned.
    EXPECT_EQ(timeline.row(1), manager.findRowForSelection(&index, &found, true, true));
    EXPECT_EQ(1, index);
    EXPECT_EQ(other, found);
}

}  // namespace
