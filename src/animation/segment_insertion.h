// Adding a pose or a transition to a track over a range of frames, and
// committing a segment drag that leaves a copy behind: the track side of the
// timeline's insert commands, the presets and the copy drags. The timeline
// adds and removes the segment controls that go with the segments.
#pragma once

class AnimTrack;
class AnimTrackSegment;

// What an insertion did besides adding the new segment.
struct SegmentInsertion {
    int index = -1;         // the new segment's index, -1 when refused
    int splitIndex = -1;    // a segment split off the one the new segment cut, or -1
    bool replaced = false;  // a segment over exactly the same frames was replaced
};

// Inserts a pose (kind 0) or a transition (kind 1) over start..end of track.
// A pose is refused when a segment holds the start frame, unless that is a
// transition covering the whole range (which the pose then splits). A pose
// on a warp track takes a copy of the track's warp; with parentSource the
// new segment takes its parent; a transition on a camera or warp track
// moves along smooth paths (doAutoSmooth). With copyFrom (not on the camera
// track) the new segment takes copyFrom's settings and records, keeping its
// own frames, and its label is cleared unless keepLabel. The track's
// segments are rebuilt and the track is posed at the start frame.
SegmentInsertion insertSegmentOnTrack(AnimTrack& track, int kind, int start, int end,
                                      const AnimTrackSegment* copyFrom, bool keepLabel,
                                      const AnimTrackSegment* parentSource, double currentFrame);
// Copies a segment's settings and records into another of the same kind,
// keeping the target's frames; false for segments of different kinds.
bool copySegmentKeepingFrames(AnimTrackSegment& target, const AnimTrackSegment& source);
// The segment moves to draggedStart..draggedEnd and a copy of it is put back
// over the frames it had before. 0, or -1 when the copy could not be placed.
int commitSegmentDragOnTrack(AnimTrack& track, AnimTrackSegment& segment, int draggedStart,
                             int draggedEnd, bool keepLabel, double currentFrame);
