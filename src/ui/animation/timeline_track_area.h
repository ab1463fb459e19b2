// The timeline panel's calls on its track area (VividMultiTrackControl),
// gathered in one place: making and deleting it, its ruler and time field,
// its layout, rows and scrolling. Every call accepts a null track area and
// then does nothing (or answers null or 0).
#pragma once

#include "toolkit/rect.h"

class qvEditField;
class qvTimeline;
class qvWindow;
class TimelineControl;
class VividMultiTrackControl;

VividMultiTrackControl* createTrackArea(qvWindow* panel, const qvRect& bounds);
void deleteTrackArea(VividMultiTrackControl* area);
// The control as the animation controller sees it.
TimelineControl* timelineControlOf(VividMultiTrackControl* area);
qvWindow* trackAreaWindow(VividMultiTrackControl* area);
qvTimeline* rulerOf(VividMultiTrackControl* area);
qvEditField* timeFieldOf(VividMultiTrackControl* area);
void layoutTrackArea(VividMultiTrackControl* area, const qvRect& bounds, bool flag);
void showTrackArea(VividMultiTrackControl* area);
void syncTrackAreaTimeRange(VividMultiTrackControl* area);
void rebuildTrackAreaRows(VividMultiTrackControl* area);
int firstVisibleRowOf(VividMultiTrackControl* area);
int scrollRangeOf(VividMultiTrackControl* area);
void scrollTrackAreaTo(VividMultiTrackControl* area, int row);
