// Timeline drags in frames: snapping, edge drags with their limits and
// linked neighbours, and runs of segments moved together.
#include "animation/segment_drag.h"

#include <gtest/gtest.h>

#include <string>

#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

// Fixture for the drag functions. Each call to build makes a new track in scene and points track
// at it. bounds and edge then read only that newest track, so a test that builds again checks only
// the new layout.
class SegmentDragTest : public ::testing::Test {
protected:
    // Segments given as (start, end, transition) in order.
    AnimTrack* build(std::initializer_list<std::tuple<int, int, bool>> segments) {
        track = new AnimTrack(&scene, "t", AnimTrackType::Object);
        for (auto [start, end, transition] : segments) {
            // Segments are appended in the order given, so the tuples must come in frame order.
            // The cast gives both arms of the conditional one common type.
            AnimTrackSegment* s = transition
                                      ? static_cast<AnimTrackSegment*>(track->appendTransition())
                                      : track->appendPose();
            // setFrames takes a start and a count, so the inclusive end becomes a count: (10, 19)
            // gives 19 - 10 + 1 = 10 frames, and endFrame reads back 19.
            s->setFrames(start, end - start + 1);
        }
        return track;
    }

    // Renders the row as inclusive "start-end" pairs joined by spaces, such as "0-9 10-19 20-29".
    // A zero-length segment shows its end below its start, as in "20-19".
    std::string bounds() const {
        std::string out;
        for (int i = 0; i < track->segmentCount(); ++i) {
            AnimTrackSegment* s = track->segment(i);
            out += (i > 0 ? " " : "") + std::to_string(s->startFrame()) + "-" +
                   std::to_string(s->endFrame());
        }
        return out;
    }

    // Records the segment's frames as they stand before the drag, which the drag functions measure
    // against. Only the target frame comes from the caller; the other fields keep what EdgeDrag
    // gives them, so tests set nearMarker or linked afterwards.
    EdgeDrag edge(int index, int frame) const {
        EdgeDrag d;
        d.startAtDrag = track->segment(index)->startFrame();
        d.endAtDrag = track->segment(index)->endFrame();
        d.frame = frame;
        return d;
    }

    // Declared before scene, so C++ member order constructs it first and destroys it last.
    MemberClassesRegistered registered;
    SceneX scene;
    AnimTrack* track = nullptr;
    // An empty snap list is passed to every drag below, so only edge limits, neighbours and the
    // marker decide the results.
    GrowArray<int> noSnaps;
};

// With snap frames 10 and 20 and a span of 5, a frame within 5 of one of them snaps to it. 14 goes
// to 10 and 16 to 20, the tie at 15 goes to 10, and the borders 5 and 25 still snap. 4, 26 and 30
// are six or more away and stay as they are.
TEST(SegmentSnapTest, NearestSnapFrameWithinTheSpan) {
    GrowArray<int> frames;
    frames.append(10);
    frames.append(20);
    struct Case {
        int frame, expected;
    };
    for (Case c : {Case{14, 10}, Case{16, 20}, Case{15, 10}, Case{30, 30}, Case{20, 20},
                   Case{5, 10}, Case{4, 4}, Case{25, 20}, Case{26, 26}}) {
        EXPECT_EQ(c.expected, snapFrame(frames, 5, c.frame)) << c.frame;
    }
    // snapSpan takes the first and last visible frame: 0 to 49 gives no span and 0 to 50 a span of
    // 1. So 100 to 149 gives 0, and 14 is kept even though 10 is near.
    EXPECT_EQ(0, snapSpan(0, 49));
    EXPECT_EQ(1, snapSpan(0, 50));
    EXPECT_EQ(14, snapFrame(frames, snapSpan(100, 149), 14));
}

// The second argument is the snap span. At 0 nothing is collected. At 2 the list holds the marker
// frame 7, the range ends 0 and 100, each segment start, and the end of the last segment plus one.
TEST_F(SegmentDragTest, SnapFramesComeFromRowsAndRange) {
    build({{0, 9, false}, {10, 19, true}, {20, 29, false}});
    GrowArray<int> out;
    EXPECT_EQ(0, collectSnapFrames(out, 0, {track}, 7, true, false, nullptr, 0, 100));
    EXPECT_EQ(0, out.count);
    ASSERT_EQ(7, collectSnapFrames(out, 2, {track}, 7, true, false, nullptr, 0, 100));
    // 0 appears twice, once as the range start and once as the first segment's start, so entries
    // from different sources are not merged.
    const int expected[] = {7, 0, 100, 0, 10, 20, 30};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(expected[i], out[i]) << i;
    track->segment(1)->setSelected(true);
    // With the two flags swapped and the transition selected, four frames come back, and entries 1
    // to 3 are 100, 0 and 30. Neither edge of the selected segment, 10 or 20, is among those
    // three.
    ASSERT_EQ(4, collectSnapFrames(out, 2, {track}, 7, false, true, nullptr, 0, 100));
    EXPECT_EQ(100, out[1]);
    EXPECT_EQ(0, out[2]);  // differs from 100, so it is listed again
    EXPECT_EQ(30, out[3]);
}

TEST_F(SegmentDragTest, StartEdgeLimits) {
    // A pose dragged past its end keeps one frame; a transition none.
    build({{0, 9, false}, {10, 19, true}, {20, 29, false}});
    // Pose 20-29 dragged to start at 40, past its end, stops at 29 and keeps one frame; its end
    // does not move.
    ASSERT_EQ(0, dragSegmentStart(*track, *track->segment(2), edge(2, 40), noSnaps, 0, 0));
    EXPECT_EQ("0-9 10-19 29-29", bounds());
    // The transition dragged the same way stops one past its end, at 20, and is left with no
    // frames. The pose after it, already at 29, is not pushed.
    ASSERT_EQ(0, dragSegmentStart(*track, *track->segment(1), edge(1, 40), noSnaps, 0, 0));
    EXPECT_EQ("0-9 20-19 29-29", bounds());
    EXPECT_EQ(0, track->segment(1)->frameCount());

    // The time marker attracts the edge.
    build({{0, 9, false}, {10, 19, true}, {20, 29, false}});
    // With nearMarker set, the edge goes to the marker frame passed last, 23, not to the pointer's
    // 25.
    EdgeDrag d = edge(2, 25);
    d.nearMarker = true;
    ASSERT_EQ(0, dragSegmentStart(*track, *track->segment(2), d, noSnaps, 0, 23));
    EXPECT_EQ("0-9 10-19 23-29", bounds());
    d = edge(2, 12);
    ASSERT_EQ(0, dragSegmentStart(*track, *track->segment(2), d, noSnaps, 0, 0));
    EXPECT_EQ("0-9 10-19 20-29", bounds());  // stopped by the transition before
}

TEST_F(SegmentDragTest, LinkedNeighbourFollowsButNeverVanishes) {
    build({{0, 9, false}, {10, 19, true}});
    // linked lets a start edge take frames from the pose before it: moving the transition's start
    // from 10 to 3 ends that pose at 2.
    EdgeDrag d = edge(1, 3);
    d.linked = true;
    ASSERT_EQ(0, dragSegmentStart(*track, *track->segment(1), d, noSnaps, 0, 0));
    EXPECT_EQ("0-2 3-19", bounds());
    // d still holds startAtDrag 10 from the first drag. At -5 the pose before keeps one frame,
    // 0-0, and the transition starts at 1.
    d.frame = -5;
    ASSERT_EQ(0, dragSegmentStart(*track, *track->segment(1), d, noSnaps, 0, 0));
    EXPECT_EQ("0-0 1-19", bounds());
    EXPECT_EQ(1, track->segment(0)->frameCount());

    // A track that does not hold the segment returns -1.
    AnimTrack other(&scene, "x", AnimTrackType::Object);
    EXPECT_EQ(-1, dragSegmentStart(other, *track->segment(1), d, noSnaps, 0, 0));
}

TEST_F(SegmentDragTest, EndEdgeEndsBeforeTheMarkerAndPushesTheNext) {
    build({{0, 9, false}, {10, 19, true}, {20, 29, false}});
    // With the marker at 5, the end edge stops one frame before it, at 4, where a start edge would
    // land on the marker itself.
    EdgeDrag d = edge(0, 6);
    d.nearMarker = true;
    ASSERT_EQ(0, dragSegmentEnd(*track, *track->segment(0), d, noSnaps, 0, 5));
    EXPECT_EQ("0-4 10-19 20-29", bounds());
    // The frame given for an end edge is the first frame after the segment: 27 ends the transition
    // at 26, and the linked pose after it now starts at 27.
    d = edge(1, 27);
    d.linked = true;
    ASSERT_EQ(0, dragSegmentEnd(*track, *track->segment(1), d, noSnaps, 0, 0));
    EXPECT_EQ("0-4 10-26 27-29", bounds());
    // At 40 the pose after keeps one frame, 29-29, so the transition ends at 28.
    d = edge(1, 40);
    d.linked = true;
    ASSERT_EQ(0, dragSegmentEnd(*track, *track->segment(1), d, noSnaps, 0, 0));
    EXPECT_EQ("0-4 10-28 29-29", bounds());
}

TEST_F(SegmentDragTest, RunJumpsIntoFreeSpaceOrStopsAtTheLimit) {
    // Builds a one-segment run with its neighbours' frames as they were when the drag began.
    // previous and next are set only when segment() yields a segment for the index before or
    // after.
    auto runOf = [&](int index, int frame) {
        RunDrag d;
        AnimTrackSegment* s = track->segment(index);
        d.run = {s};
        d.startsAtDrag = {s->startFrame()};
        d.countsAtDrag = {s->frameCount()};
        d.frame = frame;
        if (AnimTrackSegment* p = track->segment(index - 1)) {
            d.previous = p;
            d.previousStart = p->startFrame();
            d.previousCount = p->frameCount();
        }
        if (AnimTrackSegment* x = track->segment(index + 1)) {
            d.next = x;
            d.nextStart = x->startFrame();
            d.nextCount = x->frameCount();
        }
        return d;
    };
    build({{0, 9, false}, {20, 29, false}, {40, 49, false}});
    // Frame 60 lies beyond the last pose and 60-69 is free, so the run jumps there and the other
    // poses move up one index.
    RunDrag d = runOf(0, 60);
    ASSERT_EQ(0, dragSegments(*track, d, noSnaps, 0, nullptr, nullptr));
    EXPECT_EQ("20-29 40-49 60-69", bounds());

    build({{0, 9, false}, {20, 29, false}, {40, 49, false}});
    // 35-44 overlaps 40-49, so the run does not jump. It stops right before its next neighbour at
    // drag start, 20, ending at 19.
    d = runOf(0, 35);
    ASSERT_EQ(0, dragSegments(*track, d, noSnaps, 0, nullptr, nullptr));
    EXPECT_EQ("10-19 20-29 40-49", bounds());

    // A query reports the offset and moves nothing; an order of -10000 is
    // an order like any other.
    build({{100, 109, false}, {20000, 20009, false}});
    // Moving 20000-20009 to 5000, the query reports 5000 - 20000 = -15000 in its second field.
    // With the first field false, the second field is the offset to apply, and -10000 moves the
    // pose to 10000.
    d = runOf(1, 5000);
    DragExchange query{true, 0};
    ASSERT_EQ(0, dragSegments(*track, d, noSnaps, 0, &query, nullptr));
    EXPECT_EQ(-15000, query.value);
    EXPECT_EQ("100-109 20000-20009", bounds());
    DragExchange order{false, -10000};
    ASSERT_EQ(0, dragSegments(*track, d, noSnaps, 0, &order, nullptr));
    EXPECT_EQ("100-109 10000-10009", bounds());

    // Answers of one sign combine to the one nearest zero, -3 or 4. A 0 among them, or no answers
    // at all, gives 0.
    EXPECT_EQ(-3, combineDragAnswers({-7, -3, -9}));
    EXPECT_EQ(4, combineDragAnswers({6, 4, 9}));
    EXPECT_EQ(0, combineDragAnswers({0, 5}));
    EXPECT_EQ(0, combineDragAnswers({}));
}

TEST_F(SegmentDragTest, ScaledEdgesStretchTheRunAboutItsFarEnd) {
    build({{0, 9, false}, {10, 19, false}, {20, 29, false}, {30, 39, false}});
    // The run is segments 1 and 2, frames 10-29, twenty frames. outside is the neighbour beyond
    // the moved edge, and its frames are recorded only when it is given.
    auto scaled = [&](bool startEdge, int frame, AnimTrackSegment* outside) {
        ScaledEdgeDrag d;
        d.run = {track->segment(1), track->segment(2)};
        d.startsAtDrag = {10, 20};
        d.countsAtDrag = {10, 10};
        d.startEdge = startEdge;
        d.frame = frame;
        d.outside = outside;
        if (outside != nullptr) {
            d.outsideStart = outside->startFrame();
            d.outsideCount = outside->frameCount();
        }
        return d;
    };
    // The start edge from 10 to 5: a scale of 25 / 20 about frame 29.
    ScaledEdgeDrag d = scaled(true, 5, track->segment(0));
    // The query's value is the scale times 100000: 25 / 20 = 1.25 gives 125000.
    DragExchange query{true, 0};
    ASSERT_EQ(0, dragSegmentEdgeScaled(d, &query));
    EXPECT_EQ(125000, query.value);
    EXPECT_EQ("0-9 10-19 20-29 30-39", bounds());
    // Applied, the run fills 5-29, with segment 1 taking 5-16 and segment 2 taking 17-29, and the
    // touching segment 0 now ends at 4.
    ASSERT_EQ(0, dragSegmentEdgeScaled(d, nullptr));
    EXPECT_EQ("0-4 5-16 17-29 30-39", bounds());

    // The end edge squeezed to end at 21: a scale of 12 / 20 about frame 10;
    // the touching segment after the run follows.
    build({{0, 9, false}, {10, 19, false}, {20, 29, false}, {30, 39, false}});
    // As with a plain end edge, frame 22 ends the run at 21. Ten frames times 12 / 20 gives six
    // each, 10-15 and 16-21, and segment 3 starts at 22 while keeping its end at 39.
    d = scaled(false, 22, track->segment(3));
    ASSERT_EQ(0, dragSegmentEdgeScaled(d, nullptr));
    EXPECT_EQ("0-9 10-15 16-21 22-39", bounds());
    // Each run segment keeps a frame however far the edge goes.
    build({{0, 9, false}, {10, 19, false}, {20, 29, false}, {30, 39, false}});
    // At -50 each run segment keeps one frame, 10-10 and 11-11, and the following segment starts
    // at 12.
    d = scaled(false, -50, track->segment(3));
    ASSERT_EQ(0, dragSegmentEdgeScaled(d, nullptr));
    EXPECT_EQ("0-9 10-10 11-11 12-39", bounds());
}

}  // namespace
