/*
 * Edits the frame ranges of a track's segments during a drag: one segment's start or end edge, a
 * run of segments moved as a block, or a run scaled from one of its edges. collectSnapFrames
 * gathers snap candidates, and snapFrame pulls a dragged frame to the nearest one within snapSpan.
 * Each drag first resets its segments to the bounds recorded when the drag began, then clamps
 * against neighbouring segments, which it either moves along (linked or pushed) or stops at. A
 * DragExchange either receives the offset or factor that a call computes (query) or hands a call a
 * value to apply, so several tracks can be moved by one agreed amount.
 */
#include "animation/segment_drag.h"

#include <algorithm>
#include <cstdlib>

#include "animation/anim_track.h"
#include "animation/model/anim_track_segment.h"

namespace {

// -1 when the segment is not in the track.
int indexIn(const AnimTrack& track, const AnimTrackSegment* segment) {
    for (int i = 0; i < track.segmentCount(); ++i)
        if (track.segment(i) == segment) return i;
    return -1;
}

// Start and end are inclusive. For example, 10..14 gives a count of 5, and an end of start-1 gives
// a count of 0.
void setBounds(AnimTrackSegment& s, int start, int end) {
    s.setFrames(start, end - start + 1);
}

}  // namespace

int snapSpan(int visibleStart, int visibleEnd) {
    // One fiftieth of the visible width, using integer division. For example, 0..120 gives 2. A
    // visible range under 50 frames gives 0, which makes collectSnapFrames return no candidates.
    return (visibleEnd - visibleStart) / 50;
}

int snapFrame(const GrowArray<int>& snapFrames, int span, int frame) {
    // A snap frame as far as span away still attracts the frame.
    int best = span + 1;
    int result = frame;
    for (int v : snapFrames) {
        int distance = std::abs(frame - v);
        if (distance == 0) return v;
        if (distance < best) {
            best = distance;
            result = v;
        }
    }
    return result;
}

int collectSnapFrames(GrowArray<int>& out, int span, const std::vector<AnimTrack*>& rows, int frame,
                      bool includeFrame, bool skipSelected, const AnimTrackSegment* skip,
                      int frameStart, int frameEnd) {
    out.count = 0;
    if (span == 0) return 0;
    if (includeFrame) out.append(frame);
    out.append(frameStart);
    out.append(frameEnd);
    // Drops a value only when it equals the last one appended, so duplicates that are not adjacent
    // stay.
    auto appendNew = [&](int v) {
        if (out.count == 0 || out[out.count - 1] != v) out.append(v);
    };
    for (AnimTrack* track : rows) {
        if (track == nullptr) continue;
        const int n = track->segmentCount();
        for (int i = 0; i < n; ++i) {
            AnimTrackSegment* s = track->segment(i);
            // A segment's start is also the boundary after the previous segment, so it is skipped
            // when either of them is selected.
            bool selectedHere = s->selected() || (i > 0 && track->segment(i - 1)->selected());
            if (s != skip && !(skipSelected && selectedHere)) appendNew(s->startFrame());
            // The end boundary (start + count) is added only for a track's last segment, since the
            // other ends are the next segments' starts.
            if (i == n - 1 && (!skipSelected || !s->selected()))
                appendNew(s->startFrame() + s->frameCount());
        }
    }
    return out.count;
}

// The first answer is the starting value. After a positive value, any smaller answer replaces it;
// after a negative value, any larger answer does; a zero first answer stays. Examples: 5, 3, 7
// gives 3; -4, -1 gives -1; 5, -2 gives -2. An empty list gives 0.
int combineDragAnswers(const std::vector<int>& answers) {
    bool any = false;
    int value = 0;
    for (int answer : answers) {
        if (!any) {
            value = answer;
            any = true;
        } else if (value > 0 && answer < value) {
            value = answer;
        } else if (value < 0 && answer > value) {
            value = answer;
        }
    }
    return value;
}

int dragSegmentStart(AnimTrack& track, AnimTrackSegment& segment, const EdgeDrag& drag,
                     const GrowArray<int>& snapFrames, int span, int currentFrame) {
    if (indexIn(track, &segment) < 0) return -1;
    const int remembered = segment.startFrame();
    // Resets to the bounds at drag start, so every move is computed from those bounds and not from
    // the last move.
    setBounds(segment, drag.startAtDrag, drag.endAtDrag);
    const bool pose = !segment.isTransition();
    int h = drag.frame;
    if (drag.snap) h = snapFrame(snapFrames, span, h);
    // When not typed, h is clamped to 0..endAtDrag+1, and a pose to endAtDrag so it keeps one
    // frame. Example: end 20, dragged to 25: a transition gets h 21 (count 0), a pose gets h 20
    // (count 1).
    if (!drag.typed) {
        if (drag.nearMarker) h = currentFrame;
        h = std::min(h, drag.endAtDrag + 1);
        h = std::max(h, 0);
        if (pose) h = std::min(h, drag.endAtDrag);
    } else {
        h = std::min(h, drag.endAtDrag);
    }
    AnimTrackSegment* previous = track.findSegment(drag.startAtDrag, true, nullptr, &segment);
    // The found segment is used only when it starts before the drag's start.
    if (previous != nullptr && previous->startFrame() < drag.startAtDrag) {
        // The previous segment follows when it is linked and ended just before the original start,
        // or when pushing and it reaches h. Example: previous 0..9, segment 10..20, linked,
        // dragged to 5: previous becomes 0..4. A pose previous keeps at least one frame.
        bool follows = (drag.linked && previous->endFrame() == remembered - 1) ||
                       (drag.push && previous->endFrame() >= h);
        if (follows) {
            h = std::max(h, previous->startFrame() + (previous->isTransition() ? 0 : 1));
            previous->setFrames(previous->startFrame(), h - previous->startFrame());
        } else {
            h = std::max(h, previous->endFrame() + 1);
        }
    }
    setBounds(segment, h, drag.endAtDrag);
    return 0;
}

int dragSegmentEnd(AnimTrack& track, AnimTrackSegment& segment, const EdgeDrag& drag,
                   const GrowArray<int>& snapFrames, int span, int currentFrame) {
    if (indexIn(track, &segment) < 0) return -1;
    const int remembered = segment.endFrame();
    setBounds(segment, drag.startAtDrag, drag.endAtDrag);
    const bool pose = !segment.isTransition();
    int t = drag.frame;
    if (drag.snap) t = snapFrame(snapFrames, span, t);
    // t is the new last frame, one before the dragged frame. It is at least startAtDrag-1 (count
    // 0), and at least startAtDrag for a pose.
    t = std::max(t - 1, drag.startAtDrag - 1);
    if (!drag.typed && drag.nearMarker) t = currentFrame - 1;
    if (pose) t = std::max(t, drag.startAtDrag);
    AnimTrackSegment* next = track.findSegment(drag.endAtDrag, false, nullptr, &segment);
    if (next != nullptr && next->startFrame() > drag.startAtDrag) {
        bool follows = (drag.linked && next->startFrame() == remembered + 1) ||
                       (drag.push && next->startFrame() <= t);
        if (follows) {
            // A following next segment starts at t+1 and keeps its end. t is capped so that a pose
            // next keeps at least one frame. Without following, t stops just before next.
            t = std::min(t, next->endFrame() - (next->isTransition() ? 0 : 1));
            int end = next->endFrame();
            setBounds(*next, t + 1, end);
        } else {
            t = std::min(t, next->startFrame() - 1);
        }
    }
    setBounds(segment, drag.startAtDrag, t);
    return 0;
}

int dragSegments(AnimTrack& track, RunDrag& drag, const GrowArray<int>& snapFrames, int span,
                 DragExchange* exchange, bool* colliding) {
    // colliding is cleared first, so it reports only this call.
    if (colliding != nullptr) *colliding = false;
    const int n = static_cast<int>(drag.run.size());
    if (n == 0 || drag.dragged < 0 || drag.dragged >= n ||
        drag.startsAtDrag.size() != drag.run.size() || drag.countsAtDrag.size() != drag.run.size())
        return -1;
    const int runStart = drag.startsAtDrag.front();
    // The run's extent runs from the first recorded start to the last recorded end.
    const int runEnd = drag.startsAtDrag.back() + drag.countsAtDrag.back() - 1;
    const int base = drag.startsAtDrag[static_cast<size_t>(drag.dragged)];

    int wanted = 0, limited = 0;
    // A non-query exchange supplies the offset directly, so snapping and the neighbour limits
    // below do not apply.
    bool ordered = exchange != nullptr && !exchange->query;
    if (ordered) {
        wanted = limited = exchange->value;
    } else {
        int l = drag.frame;
        if (drag.snap) l = snapFrame(snapFrames, span, l);
        // Keeps the run's new start at 0 or later. Example: runStart 10, dragged segment at 15: l
        // is at least 5, so wanted is at least -10.
        l = std::max(l, base - runStart);
        wanted = l - base;
        int low = -runStart;
        if (AnimTrackSegment* p = drag.previous) {
            int pEnd = drag.previousStart + drag.previousCount - 1;
            // A linked previous may shrink to one frame (pose) or to zero frames (transition). An
            // unlinked one stops the run after its end, or at its end for a transition.
            int first = drag.linkedPrevious ? drag.previousStart + (p->isTransition() ? 0 : 1)
                                            : (p->isTransition() ? pEnd : pEnd + 1);
            low = std::max(low, first - runStart);
        }
        // high starts at wanted, so only a next segment lowers the upper limit.
        int high = wanted;
        if (AnimTrackSegment* x = drag.next) {
            int xEnd = drag.nextStart + drag.nextCount - 1;
            int last = drag.linkedNext ? xEnd - (x->isTransition() ? 0 : 1)
                                       : (x->isTransition() ? drag.nextStart : drag.nextStart - 1);
            high = std::min(high, last - runEnd);
        }
        // low wins when the two limits cross.
        limited = std::max(std::min(wanted, high), low);
    }

    // Whether the run's range at an offset is free of the track's other
    // segments, the touching neighbours taken with their bounds at the
    // drag's start.
    auto isFree = [&](int offset) {
        int a = runStart + offset, b = runEnd + offset;
        for (int i = 0; i < track.segmentCount(); ++i) {
            AnimTrackSegment* s = track.segment(i);
            if (std::find(drag.run.begin(), drag.run.end(), s) != drag.run.end()) continue;
            int start = s->startFrame(), end = s->endFrame();
            if (s == drag.previous && drag.linkedPrevious) {
                start = drag.previousStart;
                end = start + drag.previousCount - 1;
            } else if (s == drag.next && drag.linkedNext) {
                start = drag.nextStart;
                end = start + drag.nextCount - 1;
            }
            // Empty segments never collide; the overlap test is inclusive at both ends.
            if (end >= start && start <= b && a <= end) return false;
        }
        return true;
    };

    int offset = limited;
    if (drag.floating) {
        offset = wanted;
        if (!isFree(wanted) && colliding != nullptr) *colliding = true;
    } else if (!ordered && wanted != limited && isFree(wanted)) {
        offset = wanted;
    }
    // The run lands wholly beyond a neighbour: it jumped over it (an
    // ordered offset may do so as well as one computed here).
    const bool jumped =
        !drag.floating &&
        ((drag.previous != nullptr && runEnd + offset < drag.previousStart) ||
         (drag.next != nullptr && runStart + offset > drag.nextStart + drag.nextCount - 1));
    drag.offset = offset;
    // A query only reports the offset and changes no segment.
    if (exchange != nullptr && exchange->query) {
        exchange->value = offset;
        exchange->answered = true;
        return 0;
    }
    if (drag.floating) return 0;
    for (int i = 0; i < n; ++i) {
        // Each segment moves by the offset from its drag-start position and keeps its drag-start
        // length.
        drag.run[static_cast<size_t>(i)]->setFrames(
            drag.startsAtDrag[static_cast<size_t>(i)] + offset,
            drag.countsAtDrag[static_cast<size_t>(i)]);
    }
    const int newStart = runStart + offset, newEnd = runEnd + offset;
    // After a jump the run no longer touches its linked neighbours, so they get back their
    // drag-start bounds. Otherwise previous ends just before the new start (count at least 0), and
    // next starts just after the new end.
    if (jumped) {
        if (drag.previous != nullptr && drag.linkedPrevious)
            drag.previous->setFrames(drag.previousStart, drag.previousCount);
        if (drag.next != nullptr && drag.linkedNext)
            drag.next->setFrames(drag.nextStart, drag.nextCount);
    } else {
        if (drag.previous != nullptr && drag.linkedPrevious)
            drag.previous->setFrames(drag.previousStart,
                                     std::max(0, newStart - drag.previousStart));
        if (drag.next != nullptr && drag.linkedNext) {
            int end = drag.nextStart + drag.nextCount - 1;
            setBounds(*drag.next, newEnd + 1, end);
        }
    }
    const auto& list = track.segments();
    // Sorting happens only when moving the run broke start order and sortSegments asks for it.
    drag.reordered = !std::is_sorted(list.begin(), list.end(),
                                     [](const AnimTrackSegment* a, const AnimTrackSegment* b) {
                                         return a->startFrame() < b->startFrame();
                                     });
    if (drag.reordered && drag.sortSegments) track.sortSegmentsByStart();
    return 0;
}

int dragSegmentEdgeScaled(ScaledEdgeDrag& drag, DragExchange* exchange) {
    const int n = static_cast<int>(drag.run.size());
    if (n == 0 || drag.startsAtDrag.size() != drag.run.size() ||
        drag.countsAtDrag.size() != drag.run.size())
        return -1;
    auto startAt = [&](int i) { return drag.startsAtDrag[static_cast<size_t>(i)]; };
    auto endAt = [&](int i) { return startAt(i) + drag.countsAtDrag[static_cast<size_t>(i)] - 1; };
    const int left = startAt(0);
    const int right = endAt(n - 1);
    double factor = 1.0;
    if (exchange != nullptr && !exchange->query) {
        // The exchanged value is the factor times 100000; for example, 150000 gives 1.5.
        factor = exchange->value / 100000.0;
    } else if (drag.startEdge) {
        int low = drag.outside != nullptr ? drag.outsideStart + 1 : 0;
        // The new left edge stays after the outside segment's start (or at 0 or later without
        // one), and at most right-n. Example: left 10, right 29, newLeft 20 gives factor 10/20 =
        // 0.5.
        int newLeft = std::min(std::max(drag.frame, low), right - n);
        factor = static_cast<double>(right - newLeft + 1) / (right - left + 1);
    } else {
        // Without an outside segment, 1000000 caps the new right edge; with one, its next-to-last
        // frame does.
        int high = drag.outside != nullptr ? drag.outsideStart + drag.outsideCount - 2 : 1000000;
        int newRight = std::max(std::min(drag.frame - 1, high), left + n - 1);
        factor = static_cast<double>(newRight - left + 1) / (right - left + 1);
    }
    if (exchange != nullptr && exchange->query) {
        // The reported factor is truncated after scaling by 100000.
        exchange->value = static_cast<int>(factor * 100000.0);
        exchange->answered = true;
        return 0;
    }
    std::vector<int> starts(static_cast<size_t>(n)), ends(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double s = startAt(i), e = endAt(i);
        // Positions scale about the fixed edge (right for a start-edge drag, left otherwise) and
        // are truncated to int.
        int a = drag.startEdge ? static_cast<int>(right - (right - s) * factor)
                               : static_cast<int>(left + (s - left) * factor);
        int b = drag.startEdge ? static_cast<int>(right - (right - e) * factor)
                               : static_cast<int>(left + (e - left) * factor);
        // Segments that were adjacent at drag start stay adjacent: each starts right after the
        // previous one's new end.
        if (i > 0 && startAt(i) == endAt(i - 1) + 1) a = ends[static_cast<size_t>(i - 1)] + 1;
        starts[static_cast<size_t>(i)] = a;
        // An end is never placed before its start.
        ends[static_cast<size_t>(i)] = std::max(b, a);
    }
    for (int i = 0; i < n; ++i)
        setBounds(*drag.run[static_cast<size_t>(i)], starts[static_cast<size_t>(i)],
                  ends[static_cast<size_t>(i)]);
    if (AnimTrackSegment* outside = drag.outside) {
        const int outsideEnd = drag.outsideStart + drag.outsideCount - 1;
        if (drag.startEdge) {
            // An outside segment that touched the run ends just before the run's new start. One
            // that did not touch it is shortened only if the run now overlaps it.
            int end = left == outsideEnd + 1 ? starts.front() - 1
                                             : std::min(outsideEnd, starts.front() - 1);
            setBounds(*outside, drag.outsideStart, end);
        } else {
            // The segment after the run gives way to the run's new end; it
            // never shares the run's last frame.
            int start = drag.outsideStart == right + 1
                            ? ends.back() + 1
                            : std::max(drag.outsideStart, ends.back() + 1);
            setBounds(*outside, start, outsideEnd);
        }
    }
    return 0;
}
