// What the animation controls tell the Animation Timeline panel while the
// user works them: a press starts a control drag and moves the timeline to
// the start of the selected segment, the release ends the drag. Without a
// timeline panel each call does nothing.
#pragma once

// beginControlDrag, then showSelectedSegmentStart.
void beginTimelineControlDrag();
void endTimelineControlDrag();
void showTimelineSegmentStart();
