// Inserting poses and transitions into tracks and committing copy drags.
#include "animation/segment_insertion.h"

#include <gtest/gtest.h>

#include <string>

#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "fake_timeline.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

class SegmentInsertionTest : public ::testing::Test {
protected:
    // Prefixes each segment with P for a pose or T for a transition and prints its inclusive
    // frames, such as "P0-4 T5-9", so kind and place are checked in one string.
    std::string layout(const AnimTrack& track) const {
        std::string out;
        for (int i = 0; i < track.segmentCount(); ++i) {
            AnimTrackSegment* s = track.segment(i);
            out += (i > 0 ? " " : "") + std::string(s->isTransition() ? "T" : "P") +
                   std::to_string(s->startFrame()) + "-" + std::to_string(s->endFrame());
        }
        return out;
    }

    MemberClassesRegistered registered;
    SceneX scene;
};

TEST_F(SegmentInsertionTest, PoseSplitsTheTransitionItLiesIn) {
    auto* track = new AnimTrack(&scene, "t", AnimTrackType::Object);
    GrowArray<SceneMember*> objects;
    objects.append(new ObjectP(&scene, "A"));
    track->setAssociatedObjects(objects);
    track->appendPose()->setFrames(0, 5);
    // The transition starts at 5 and runs 26 frames, ending at 30.
    track->appendTransition()->setFrames(5, 26);
    track->appendPose()->setFrames(31, 5);
    // A second argument of 0 inserts a pose. 10-19 lies in the transition 5-30, which is cut into
    // 5-9 and 20-30: the pose lands at index 2, and splitIndex 3 names the transition's second
    // part.
    SegmentInsertion done = insertSegmentOnTrack(*track, 0, 10, 19, nullptr, false, nullptr, 0);
    EXPECT_EQ(2, done.index);
    EXPECT_EQ(3, done.splitIndex);
    EXPECT_EQ("P0-4 T5-9 P10-19 T20-30 P31-35", layout(*track));

    // A pose whose start lies in a pose is refused.
    EXPECT_EQ(-1, insertSegmentOnTrack(*track, 0, 12, 40, nullptr, false, nullptr, 0).index);
    EXPECT_EQ(-1, insertSegmentOnTrack(*track, 0, 3, 4, nullptr, false, nullptr, 0).index);
    EXPECT_EQ("P0-4 T5-9 P10-19 T20-30 P31-35", layout(*track));
}

TEST_F(SegmentInsertionTest, CameraTransitionsMoveAlongSmoothPaths) {
    auto* track = new AnimTrack(&scene, "Camera Track", AnimTrackType::Camera);
    track->appendPose()->setFrames(0, 10);
    track->appendPose()->setFrames(30, 10);
    // A second argument of 1 inserts a transition, here into the gap 10-29 between the two poses.
    SegmentInsertion done = insertSegmentOnTrack(*track, 1, 10, 29, nullptr, false, nullptr, 0);
    ASSERT_EQ(1, done.index);
    auto* transition = dynamic_cast<AnimTransition*>(track->segment(1));
    ASSERT_NE(nullptr, transition);
    // On a camera track the new transition comes out with doAutoSmooth set.
    EXPECT_TRUE(transition->doAutoSmooth);
    EXPECT_EQ("P0-9 T10-29 P30-39", layout(*track));
}

TEST_F(SegmentInsertionTest, CopyDragLeavesACopyBehind) {
    auto* track = new AnimTrack(&scene, "t", AnimTrackType::Object);
    GrowArray<SceneMember*> objects;
    objects.append(new ObjectP(&scene, "A"));
    track->setAssociatedObjects(objects);
    AnimPose* pose = track->appendPose();
    pose->setFrames(0, 10);
    pose->addElementCache()->setElement(objects[0]);
    pose->settings().spread = 35;
    pose->action().actionType = kActionPoseSpin;
    pose->setDescription("hold");
    // The fifth argument true makes this a copy drag: the pose itself moves to 20-29 and a copy
    // takes 0-9.
    ASSERT_EQ(0, commitSegmentDragOnTrack(*track, *pose, 20, 29, true, 0));
    ASSERT_EQ(2, track->segmentCount());
    EXPECT_EQ("P0-9 P20-29", layout(*track));
    // The original sits at index 1, after the copy, since segments are kept in frame order.
    EXPECT_EQ(pose, track->segment(1));
    auto* copy = static_cast<AnimPose*>(track->segment(0));
    // The copy carries the pose's spread, action, description and element cache.
    EXPECT_DOUBLE_EQ(35, copy->settings().spread);
    EXPECT_EQ(kActionPoseSpin, copy->action().actionType);
    EXPECT_STREQ("hold", copy->description());
    EXPECT_EQ(1, copy->cacheCount());
}

TEST_F(SegmentInsertionTest, TheManagerKeepsOneControlPerSegment) {
    auto* track = new AnimTrack(&scene, "t", AnimTrackType::Object);
    GrowArray<SceneMember*> objects;
    objects.append(new ObjectP(&scene, "A"));
    track->setAssociatedObjects(objects);
    track->appendPose()->setFrames(0, 5);
    track->appendTransition()->setFrames(5, 26);
    track->appendPose()->setFrames(31, 5);
    FakeTrackHost host(&scene);
    // The manager works through the fake host and timeline; row 0 shows the track.
    VividTrackManager manager(&host);
    FakeTimeline timeline(scene);
    manager.timeline = &timeline;
    FakeRowControl* row = timeline.row(0);

    // A null row refuses the insert.
    EXPECT_EQ(-1, manager.insertSegment(nullptr, 0, 10, 19, nullptr, false, false, nullptr));
    // Through the manager the transition is split as insertSegmentOnTrack splits it. The row's
    // controls are rebuilt one to one with the segments, and the new pose's control comes out
    // selected.
    EXPECT_EQ(0, manager.insertPose(row, 10, 19, -1, true));
    EXPECT_EQ("P0-4 T5-9 P10-19 T20-30 P31-35", layout(*track));
    ASSERT_EQ(5, row->segmentControlCount());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(track->segment(i), row->segmentControl(i)->segment());
    EXPECT_TRUE(row->segmentControl(2)->isSelected());
    // 12-14 lies inside pose 10-19. The refusal leaves five controls.
    EXPECT_EQ(-1, manager.insertPose(row, 12, 14, -1, false));
    EXPECT_EQ(5, row->segmentControlCount());

    // Copy drag: the last pose moves on, a copy of it stays where it was.
    FakeSegmentControl* last = row->segmentControl(4);
    AnimTrackSegment* moved = last->segment();
    moved->setDescription("walk");
    // The control holds the drag state: floating, with the dragged frames 50-54.
    last->drag.floating = true;
    last->drag.draggedStart = 50;
    last->drag.draggedEnd = 54;
    // true asks for a copy. The segment moves to 50, a copy at index 4 keeps 31-35, and each
    // segment still has a control.
    EXPECT_EQ(0, manager.commitSegmentDrag(row, last, true));
    EXPECT_EQ(50, moved->startFrame());
    ASSERT_EQ(track->segmentCount(), row->segmentControlCount());
    AnimTrackSegment* copy = track->segment(4);
    EXPECT_NE(moved, copy);
    EXPECT_EQ(31, copy->startFrame());
    EXPECT_EQ(35, copy->endFrame());
    // The fake timeline is a local declared after the manager, so it is destroyed first; clearing
    // the pointer keeps the manager from holding it once it is gone.
    manager.timeline = nullptr;
}

}  // namespace
