// Segment drags through the timeline: the mouse turned into frames by the
// row (ten pixels a frame in the fake), the drag state the controls keep,
// drags spread over several rows, copy drags and the release.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "animation/anim_globals.h"
#include "animation/fake_timeline.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "core/ui_hooks.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

class TrackDragTest : public TrackManagerFixture {
protected:
    TrackDragTest() {
        time().setFrameStart(0);
        time().setFrameEnd(200);
        // 40 frames visible: the snap span is 0, nothing snaps.
        time().setVisibleFrameStart(0);
        time().setVisibleFrameEnd(40);
        time().setCurrentFrame(100);
    }

    FakeSegmentControl* control(int row, int index) {
        return timeline->row(row)->segmentControl(index);
    }

    // A press at x in the control, then moves to each x in turn (in the
    // control's own coordinates, which move with it).
    TimelineMouseEvent at(int x) {
        TimelineMouseEvent e;
        e.x = x;
        return e;
    }
};

TEST_F(TrackDragTest, StartEdgeFollowsThePointerAndTheMarker) {
    AnimTrack* t = track("A", "P0-9 T10-19 P20-29");
    showTimeline();
    FakeSegmentControl* pose = control(0, 2);

    TimelineMouseEvent e = at(2);
    ASSERT_EQ(0, manager.beginSegmentDrag(e, pose, 1, false));
    EXPECT_EQ(2, manager.dragStartX);
    EXPECT_EQ(1, manager.dragKind);
    EXPECT_EQ(std::vector<std::string>{"down -10000 0"}, pose->events);
    EXPECT_EQ(1, pose->drag.kind);
    EXPECT_EQ(20, pose->drag.startAtDrag);
    EXPECT_EQ(29, pose->drag.endAtDrag);

    // 30 pixels left: three frames; the touching transition follows.
    e = at(-28);
    manager.continueSegmentDrag(e, pose, false);
    EXPECT_EQ("P0-9 T10-16 P17-29", rowText(t));
    EXPECT_EQ("move -10000 -30", pose->events.back());
    EXPECT_EQ(-30, pose->drag.offset);
    // The control moved with its edge: the pointer where it was is again at
    // x 2 in the control, and the edge stays.
    e = at(2);
    manager.continueSegmentDrag(e, pose, false);
    EXPECT_EQ("P0-9 T10-16 P17-29", rowText(t));

    // Within 5 pixels of the time marker the edge lands on the current
    // frame: x 118 of the row is frame 11, x 123 frame 12.
    time().setCurrentFrame(12);
    e = at(2 - 82 + 30);
    manager.continueSegmentDrag(e, pose, false);
    EXPECT_EQ("P0-9 T10-11 P12-29", rowText(t));
    time().setCurrentFrame(100);
    e = at(2 - 82 + 80);
    manager.continueSegmentDrag(e, pose, false);
    EXPECT_EQ("P0-9 T10-10 P11-29", rowText(t));
    EXPECT_TRUE(pose->drag.rebuildTrack);
}

TEST_F(TrackDragTest, EndEdgeStopsBeforeTheMarkerAndTypedFramesSkipTheMouse) {
    AnimTrack* t = track("A", "P0-9 P20-29");
    showTimeline();
    FakeSegmentControl* pose = control(0, 0);
    TimelineMouseEvent e = at(95);
    ASSERT_EQ(0, manager.beginSegmentDrag(e, pose, 2, false));
    // x 152 of the row is frame 15, and the marker at 14 lies within 5
    // pixels: the pose ends right before the marker (not at 14).
    time().setCurrentFrame(14);
    e = at(95 + 52);
    manager.continueSegmentDrag(e, pose, false);
    EXPECT_EQ("P0-13 P20-29", rowText(t));
    // Far out, the pose stops before the next one, which does not touch it.
    time().setCurrentFrame(100);
    e = at(95 + 300);
    manager.continueSegmentDrag(e, pose, false);
    EXPECT_EQ("P0-19 P20-29", rowText(t));
    // A typed frame is taken as it is; the mouse is not looked at.
    EXPECT_EQ(
        0, manager.dragSegmentEnd(pose, 0, 9, 20, 29, false, false, 900, 5, false, false, nullptr));
    EXPECT_EQ("P0-4 P20-29", rowText(t));
    FakeSegmentControl stray(t->segment(0));
    EXPECT_EQ(
        -1, manager.dragSegmentEnd(&stray, 0, 9, 20, 29, true, false, 0, 5, false, false, nullptr));
}

TEST_F(TrackDragTest, ScaledStartEdgeStretchesTheSelectedRun) {
    AnimTrack* t = track("A", "P0-9 P10-19 P20-29 P30-39");
    showTimeline();
    control(0, 1)->setSelected(true);
    control(0, 2)->setSelected(true);
    FakeSegmentControl* first = control(0, 1);
    first->drag.scaling = true;
    TimelineMouseEvent e = at(1);
    ASSERT_EQ(0, manager.beginSegmentDrag(e, first, 1, false));
    EXPECT_EQ(first, first->drag.first);
    EXPECT_EQ(control(0, 2), first->drag.last);
    // The run's left edge from frame 10 to frame 5, about its end at 29.
    e = at(1 - 50);
    manager.continueSegmentDrag(e, first, false);
    EXPECT_EQ("P0-4 P5-16 P17-29 P30-39", rowText(t));
}

TEST_F(TrackDragTest, RowsMoveTogetherAsFarAsEveryRowCanAndAreRebuiltOnRelease) {
    AnimTrack* a = track("A", "P0-9 P30-39");
    AnimTrack* b = track("B", "P0-9 P20-29");
    AnimTrack* c = track("C", "P0-9");
    AnimTrack* d = track("D", "P50-59");
    showTimeline();
    for (int row = 0; row < 3; ++row) control(row, 0)->setSelected(true);
    d->segment(0)->setDirty(true);
    FakeSegmentControl* dragged = control(0, 0);

    TimelineMouseEvent e = at(4);
    ASSERT_EQ(0, manager.beginSegmentDrag(e, dragged, 3, true));
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(3, control(row, 0)->drag.kind);
        EXPECT_EQ(std::vector<std::string>{"down -10000 0"}, control(row, 0)->events);
    }
    // 15 frames wanted; row B stops its pose at 10 before its next pose, so
    // every row moves by 10.
    e = at(4 + 150);
    manager.continueSegmentDrag(e, dragged, true);
    EXPECT_EQ("P10-19 P30-39", rowText(a));
    EXPECT_EQ("P10-19 P20-29", rowText(b));
    EXPECT_EQ("P10-19", rowText(c));
    EXPECT_EQ("P50-59", rowText(d));

    host.log.clear();
    timeline->log.clear();
    e = at(4 + 150);
    ASSERT_EQ(0, manager.endSegmentDrag(e, dragged, 0, false, false));
    EXPECT_EQ("up -10000 1", control(0, 0)->events.back());
    EXPECT_EQ("up -10000 1", control(0, 1)->events.back());
    EXPECT_EQ("up -10000 0", control(1, 0)->events.back());
    EXPECT_EQ("up -10000 0", control(2, 0)->events.back());
    EXPECT_TRUE(control(3, 0)->events.empty());
    EXPECT_EQ(1, std::count(timeline->log.begin(), timeline->log.end(), "placeMoved"));
    EXPECT_EQ(3, std::count(timeline->log.begin(), timeline->log.end(), "sort"));
    // The three rows are rebuilt, the fourth is not; the timeline shows the
    // frame again once.
    for (AnimTrack* t : {a, b, c}) EXPECT_FALSE(t->segment(0)->isDirty()) << t->name();
    EXPECT_TRUE(d->segment(0)->isDirty());
    EXPECT_EQ(1, std::count(host.log.begin(), host.log.end(), "timelineFrame"));
    EXPECT_TRUE(host.logged("panel 1"));
}

TEST_F(TrackDragTest, RunJumpingOverItsNeighboursKeepsControlsInSegmentOrder) {
    AnimTrack* t = track("A", "P0-9 P20-29 P40-49");
    AnimTrack* other = track("B", "P0-9");
    showTimeline();
    FakeSegmentControl* pose = control(0, 0);
    pose->setSelected(true);
    control(1, 0)->setSelected(true);
    AnimTrackSegment* moved = pose->segment();
    TimelineMouseEvent e = at(5);
    ASSERT_EQ(0, manager.beginSegmentDrag(e, pose, 3, true));
    // Row A jumps into the free frames 60-69; row B takes the same move.
    e = at(5 + 600);
    manager.continueSegmentDrag(e, pose, true);
    EXPECT_EQ("P20-29 P40-49 P60-69", rowText(t));
    EXPECT_EQ("P60-69", rowText(other));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t->segment(i), control(0, i)->segment()) << i;
    EXPECT_EQ(moved, control(0, 2)->segment());
    // Back onto frames 25-34: its neighbour when the drag began stops it
    // at 10-19, and the row is in order again.
    e = at(5 + 250 - 600);
    manager.continueSegmentDrag(e, pose, true);
    EXPECT_EQ("P10-19 P20-29 P40-49", rowText(t));
    EXPECT_EQ(moved, control(0, 0)->segment());
    EXPECT_EQ("P10-19", rowText(other));
}

TEST_F(TrackDragTest, CopyDragMovesOnlyTheControlUntilReleased) {
    AnimTrack* t = track("A", "P0-9 P20-29");
    AnimTrack* other = track("B", "P0-9 P40-49");
    showTimeline();
    FakeSegmentControl* pose = control(0, 0);
    pose->setSelected(true);
    control(1, 0)->setSelected(true);
    pose->drag.floating = true;
    TimelineMouseEvent e = at(5);
    ASSERT_EQ(0, manager.beginSegmentDrag(e, pose, 3, true));
    EXPECT_TRUE(control(1, 0)->drag.floating);

    // Onto frames 15-24: taken in row A, so both copies are refused.
    e = at(5 + 150);
    manager.continueSegmentDrag(e, pose, true);
    EXPECT_EQ("P0-9 P20-29", rowText(t));
    EXPECT_EQ("P0-9 P40-49", rowText(other));
    EXPECT_EQ(15, pose->drag.draggedStart);
    EXPECT_EQ(24, pose->drag.draggedEnd);
    EXPECT_TRUE(pose->drag.colliding);
    EXPECT_TRUE(control(1, 0)->drag.colliding);
    // Onto 30-39, free in both rows (the control stands 150 pixels on).
    e = at(5 + 300 - 150);
    manager.continueSegmentDrag(e, pose, true);
    EXPECT_FALSE(pose->drag.colliding);
    EXPECT_FALSE(control(1, 0)->drag.colliding);
    EXPECT_EQ(30, control(1, 0)->drag.draggedStart);

    // The release writes the dragged frames into the dragged row's segment
    // and keeps where it was; the control's commit then leaves a copy there.
    ASSERT_EQ(0, manager.endSegmentDrag(e, pose, 0, false, true));
    EXPECT_EQ("P20-29 P30-39", rowText(t));
    EXPECT_EQ(0, pose->drag.preDragStart);
    EXPECT_EQ(9, pose->drag.preDragEnd);
    AnimTrackSegment* moved = pose->segment();
    ASSERT_EQ(0, manager.commitSegmentDrag(timeline->row(0), pose, true));
    EXPECT_EQ("P0-9 P20-29 P30-39", rowText(t));
    EXPECT_EQ(30, moved->startFrame());
}

TEST_F(TrackDragTest, SnapFramesComeFromTheRowsAtTheVisibleRange) {
    track("A", "P0-9 P22-29");
    showTimeline();
    // 250 frames visible: a span of 5.
    time().setVisibleFrameEnd(250);
    EXPECT_EQ(6, manager.collectSnapFrames(100, true, false, nullptr));
    EXPECT_EQ(22, manager.snapFrame(18));
    EXPECT_EQ(16, manager.snapFrame(16));
    time().setVisibleFrameEnd(49);
    EXPECT_EQ(0, manager.collectSnapFrames(100, true, false, nullptr));
    EXPECT_EQ(18, manager.snapFrame(18));
}

}  // namespace
