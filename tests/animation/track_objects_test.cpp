// The track manager's edits of objects' records across tracks: expanding an
// object into its children, one placement into every pose, the parts that
// follow their parent's tweak, and records resolved again after renames.
#include <gtest/gtest.h>

#include <string>

#include "animation/anim_globals.h"
#include "animation/fake_timeline.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

constexpr unsigned kPart = 64u;  // a part animated by its parent

class TrackObjectsTest : public ::testing::Test {
protected:
    TrackObjectsTest() : host(&scene), manager(&host) {}

    ObjectP* object(const char* name, ObjectP* parent = nullptr) {
        auto* o = new ObjectP(&scene, name);
        if (parent != nullptr) o->linkUnder(parent);
        return o;
    }

    // An object track over members, with a pose at 0-9, a transition and a
    // pose at 20-29, each holding a record of every member.
    AnimTrack* track(const char* name, std::initializer_list<SceneMember*> members) {
        auto* t = new AnimTrack(&scene, name, AnimTrackType::Object);
        GrowArray<SceneMember*> list;
        for (SceneMember* m : members) list.append(m);
        t->setAssociatedObjects(list);
        AnimTrackSegment* segments[] = {t->appendPose(), t->appendTransition(), t->appendPose()};
        for (int i = 0; i < 3; ++i) {
            segments[i]->setFrames(10 * i, 10);
            for (SceneMember* m : list) segments[i]->addElementCache()->setElement(m);
        }
        return t;
    }

    static std::string recordNames(const AnimTrackSegment& s) {
        std::string out;
        for (const AnimElementCache* c : s.elementCaches())
            out += std::string(out.empty() ? "" : " ") + c->element()->name();
        return out;
    }

    // Where a placement matrix puts a point (row vectors).
    static Vector3D place(const Matrix4x4& m, const Vector3D& p) {
        return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
                p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
    }

    MemberClassesRegistered registered;
    SceneX scene;
    FakeTrackHost host;
    VividTrackManager manager;
};

TEST_F(TrackObjectsTest, ExpandingAnObjectListsAndAnimatesItsChildren) {
    ObjectP* p = object("P");
    object("C1", p);
    object("C2", p);
    ObjectP* other = object("Q");
    AnimTrack* t = track("t", {p, other});

    manager.expandObjectInTrack(p);
    GrowArray<SceneMember*> listed;
    t->associatedObjects(listed);
    std::string names;
    for (SceneMember* m : listed) names += std::string(names.empty() ? "" : " ") + m->name();
    EXPECT_EQ("P C1 C2 Q", names);
    for (AnimTrackSegment* s : t->segments()) EXPECT_EQ("P C1 C2 Q", recordNames(*s));
    // An object on no track changes nothing.
    ObjectP* loose = object("L");
    object("L1", loose);
    manager.expandObjectInTrack(loose);
    EXPECT_EQ("P C1 C2 Q", recordNames(*t->segment(0)));
}

TEST_F(TrackObjectsTest, OnePlacementGoesIntoEveryPoseOfEveryTrack) {
    ObjectP* a = object("A");
    AnimTrack* first = track("t1", {a});
    AnimTrack* second = track("t2", {a});
    Transform placed;
    placed.setTranslate({3, 4, 5});
    ASSERT_EQ(0, manager.updateElementInAllPoses(a, placed, true, false, false, false));
    for (AnimTrack* t : {first, second}) {
        EXPECT_TRUE(t->segment(0)->cacheAt(0)->start().equals(placed)) << t->name();
        EXPECT_TRUE(t->segment(2)->cacheAt(0)->start().equals(placed)) << t->name();
        EXPECT_FALSE(t->segment(1)->cacheAt(0)->start().equals(placed)) << t->name();
    }
    // As a tweak the start stays.
    Transform tweak;
    tweak.setRotate({0, 0, 30});
    ASSERT_EQ(0, manager.updateElementInAllPoses(a, tweak, false, false, true, false));
    EXPECT_TRUE(second->segment(2)->cacheAt(0)->tweak().equals(tweak));
    EXPECT_TRUE(second->segment(2)->cacheAt(0)->start().equals(placed));
}

TEST_F(TrackObjectsTest, PartsTakeTheirParentsTweakAboutTheirOwnOrigin) {
    ObjectP* p = object("P");
    ObjectP* part = object("C", p);
    part->setOption(kPart, true);
    ObjectP* plain = object("D", p);
    AnimTrack* t = track("t", {p, part, plain});
    AnimTrackSegment* pose = t->segment(2);
    Transform turn;
    turn.setRotate({0, 0, 90});
    turn.setTranslate({0, 0, 2});
    pose->findCacheByElement(p)->setTweak(turn);
    Transform start;
    start.setOrigin({1, 0, 0});
    pose->findCacheByElement(part)->setStart(start);

    manager.resetChildElementTransforms(p, false);
    const Matrix4x4& m = pose->findCacheByElement(part)->tweak().matrix();
    // The part turns about its origin (1, 0, 0), which the tweak's
    // translation then lifts by 2; a point one further along x turns with it.
    const Vector3D o = place(m, {1, 0, 0});
    const Vector3D turnedX = place(turn.matrix(), {1, 0, 0});
    const Vector3D beside = place(m, {2, 0, 0});
    EXPECT_NEAR(1.0, o.x, 1e-9);
    EXPECT_NEAR(0.0, o.y, 1e-9);
    EXPECT_NEAR(2.0, o.z, 1e-9);
    EXPECT_NEAR(1.0 + turnedX.x, beside.x, 1e-6);
    EXPECT_NEAR(turnedX.y, beside.y, 1e-6);
    EXPECT_NEAR(90.0, pose->findCacheByElement(part)->tweak().rotate().z, 1e-6);
    // Other children, the object itself and the other pose keep theirs.
    EXPECT_TRUE(pose->findCacheByElement(plain)->tweak().equals(Transform()));
    EXPECT_TRUE(pose->findCacheByElement(p)->tweak().equals(turn));
    EXPECT_TRUE(t->segment(0)->findCacheByElement(part)->tweak().equals(Transform()));

    // The other way round, the object takes its first part's tweak.
    Transform own;
    own.setTranslate({7, 0, 0});
    pose->findCacheByElement(part)->setTweak(own);
    manager.resetChildElementTransforms(p, true);
    EXPECT_TRUE(pose->findCacheByElement(p)->tweak().equals(own));
    EXPECT_TRUE(t->segment(0)->findCacheByElement(p)->tweak().equals(Transform()));
}

TEST_F(TrackObjectsTest, RelinkedRecordsFollowRenamedMembers) {
    ObjectP* a = object("A");
    AnimTrack* t = track("t", {a});
    ASSERT_EQ(0, a->rename("Z"));
    ASSERT_EQ(0, manager.relinkAllSegments());
    for (AnimTrackSegment* s : t->segments()) {
        EXPECT_STREQ("Z", s->cacheAt(0)->elementHandle().name());
        EXPECT_EQ(a, s->cacheAt(0)->element());
    }
}

}  // namespace
