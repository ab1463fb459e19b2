// The track manager's operations on the Animation Timeline: finding rows
// and segment controls, the selection of rows and segments and its link
// with the selection of scene objects, stepping between segments, moving
// one segment's edges, relabelling, re-laying out and rebuilding rows.
// Every operation does nothing (and answers null, -1 or 0) without a
// timeline.
#include <algorithm>
#include <string>

#include "animation/anim_track.h"
#include "animation/model/anim_track_segment.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "animation/track_timeline.h"
#include "scene/model/dag_node.h"
#include "scene/model/scene_x.h"

namespace {

// Command the timeline control handles when a row is selected.
constexpr int kRowSelectedCommand = 10026;

bool contains(const GrowArray<SceneMember*>& list, const SceneMember* member) {
    for (SceneMember* m : list)
        if (m == member) return true;
    return false;
}

}  // namespace

// --- Plain access ---

int VividTrackManager::rowCount() const {
    // Without a timeline this answers 0, so every loop below bounded by rowCount() runs zero times
    // and never reaches timeline->row().
    return timeline != nullptr ? timeline->rowCount() : 0;
}

TimelineRowControl* VividTrackManager::getTrackControl(int row) const {
    // A negative or past-the-end index answers null instead of reaching the timeline.
    if (timeline == nullptr || row < 0 || row >= timeline->rowCount()) return nullptr;
    return timeline->row(row);
}

TimelineSegmentControl* VividTrackManager::getSegmentControl(TimelineRowControl* row,
                                                             int index) const {
    // Only the row is checked here; the index goes to segmentControl() as given.
    return row != nullptr ? row->segmentControl(index) : nullptr;
}

// Matches by pointer identity and answers -1 both for a null row and for a control that is not in
// the row.
int VividTrackManager::indexOfSegmentControl(TimelineRowControl* row,
                                             const TimelineSegmentControl* s) const {
    if (row == nullptr) return -1;
    for (int i = 0; i < row->segmentControlCount(); ++i)
        if (row->segmentControl(i) == s) return i;
    return -1;
}

// Scans from the left: with segments 1 and 3 selected this answers 1 and lastSelectedSegment
// answers 3.
int VividTrackManager::firstSelectedSegment(TimelineRowControl* row) const {
    if (row == nullptr) return -1;
    for (int i = 0; i < row->segmentControlCount(); ++i)
        if (row->segmentControl(i)->isSelected()) return i;
    return -1;
}

int VividTrackManager::lastSelectedSegment(TimelineRowControl* row) const {
    if (row == nullptr) return -1;
    for (int i = row->segmentControlCount() - 1; i >= 0; --i)
        if (row->segmentControl(i)->isSelected()) return i;
    return -1;
}

// Answers -1 for a null row and 0 otherwise; the row itself moves the edge and handles the index
// and frame.
int VividTrackManager::setSegmentStartFrame(TimelineRowControl* row, int index, int frame) {
    if (row == nullptr) return -1;
    row->moveSegmentStart(index, frame);
    return 0;
}

int VividTrackManager::setSegmentEndFrame(TimelineRowControl* row, int index, int frame) {
    if (row == nullptr) return -1;
    row->moveSegmentEnd(index, frame);
    return 0;
}

int VividTrackManager::refreshSegmentLabels(TimelineRowControl* row) {
    if (timeline == nullptr) return 0;
    // A null row relabels every row; either way the rows are redrawn afterwards.
    if (row != nullptr)
        row->refreshSegmentLabels();
    else
        timeline->refreshSegmentLabels();
    timeline->redrawRows();
    return 0;
}

int VividTrackManager::refreshTimeRange(TimelineRowControl* row) {
    if (timeline == nullptr) return 0;
    // Both the visible range and the full frame range come from the manager's getters, so one row
    // and the whole timeline are laid out from the same four values.
    int vs = getVisibleFrameStart(), ve = getVisibleFrameEnd();
    int fs = getFrameStart(), fe = getFrameEnd();
    if (row != nullptr)
        row->layoutSegments(vs, ve, fs, fe);
    else
        timeline->setVisibleRange(vs, ve, fs, fe);
    return 0;
}

void VividTrackManager::rebuildTimelineRows() {
    if (timeline != nullptr) timeline->rebuildRows();
}

void VividTrackManager::moveTrackRow(int a, int b, int c, int d) {
    if (timeline != nullptr) timeline->moveTrackRow(a, b, c, d);
}

bool VividTrackManager::removeObjectsFromRow(const GrowArray<SceneMember*>& objects,
                                             TimelineRowControl* row) {
    // Answers true whether or not anything was removed, including for a null row or trackless row.
    if (row != nullptr && row->track() != nullptr) row->track()->removeObjects(objects);
    return true;
}

// A subset test: true when every object the Object track holds at the given time is in members;
// members not on the track do not matter, and a track holding no objects answers true.
bool VividTrackManager::rowHoldsOnlyObjects(const TimelineRowControl* row,
                                            const GrowArray<SceneMember*>& members,
                                            double time) const {
    AnimTrack* t = row != nullptr ? row->track() : nullptr;
    if (t == nullptr || t->trackType() != AnimTrackType::Object) return false;
    GrowArray<SceneMember*> objects;
    t->collectObjects(objects, time, false);
    for (SceneMember* m : objects)
        if (!contains(members, m)) return false;
    return true;
}

bool VividTrackManager::rowNodeIsAmong(const TimelineRowControl* row,
                                       const GrowArray<SceneMember*>& members) const {
    AnimTrack* t = row != nullptr ? row->track() : nullptr;
    // True only when the row's track has a node and that node pointer is one of members.
    return t != nullptr && t->trackNode() != nullptr && contains(members, t->trackNode());
}

// --- Finding rows and segments ---

TimelineRowControl* VividTrackManager::findSelectedTrackControl(int* rowIndex) const {
    // The out index is reset first, so a caller sees -1 whenever null is returned.
    if (rowIndex != nullptr) *rowIndex = -1;
    for (int i = 0; i < rowCount(); ++i)
        if (TimelineRowControl* row = timeline->row(i); row != nullptr && row->hasSelection()) {
            if (rowIndex != nullptr) *rowIndex = i;
            return row;
        }
    return nullptr;
}

// Unlike the neighbouring finders, both out pointers are written unconditionally and must not be
// null.
bool VividTrackManager::findFirstSelectedSegment(int* rowIndex, int* segmentIndex) const {
    *rowIndex = -1;
    *segmentIndex = -1;
    for (int i = 0; i < rowCount(); ++i) {
        int s = firstSelectedSegment(timeline->row(i));
        if (s >= 0) {
            *rowIndex = i;
            *segmentIndex = s;
            return true;
        }
    }
    return false;
}

TimelineSegmentControl* VividTrackManager::firstSelectedSegmentControl(int* rowIndex,
                                                                       int* segmentIndex) const {
    // Either place may be null: the caller wants the control only.
    int row = -1, segment = -1;
    const bool found = findFirstSelectedSegment(&row, &segment);
    if (rowIndex != nullptr) *rowIndex = row;
    if (segmentIndex != nullptr) *segmentIndex = segment;
    // timeline->row() is reached only when a segment was found, which needs a timeline and a valid
    // row index.
    return found ? timeline->row(row)->segmentControl(segment) : nullptr;
}

// The primary segment is one that is both selected and marked; the first such in row-then-segment
// order wins.
bool VividTrackManager::findPrimarySelectedSegment(int* rowIndex, int* segmentIndex) const {
    *rowIndex = -1;
    *segmentIndex = -1;
    for (int i = 0; i < rowCount(); ++i) {
        TimelineRowControl* row = timeline->row(i);
        for (int k = 0; row != nullptr && k < row->segmentControlCount(); ++k) {
            TimelineSegmentControl* s = row->segmentControl(k);
            if (s->isSelected() && s->isMarked()) {
                *rowIndex = i;
                *segmentIndex = k;
                return true;
            }
        }
    }
    return false;
}

TimelineSegmentControl* VividTrackManager::getPrimarySelectedSegment() const {
    int row = -1, segment = -1;
    if (!findPrimarySelectedSegment(&row, &segment)) return nullptr;
    return timeline->row(row)->segmentControl(segment);
}

// Searches every row by identity; a null control or one in no row answers null with the index -1.
TimelineRowControl* VividTrackManager::findRowOfSegmentControl(const TimelineSegmentControl* s,
                                                               int* rowIndex) const {
    if (rowIndex != nullptr) *rowIndex = -1;
    if (s == nullptr) return nullptr;
    for (int i = 0; i < rowCount(); ++i) {
        TimelineRowControl* row = timeline->row(i);
        if (indexOfSegmentControl(row, s) >= 0) {
            if (rowIndex != nullptr) *rowIndex = i;
            return row;
        }
    }
    return nullptr;
}

TimelineRowControl* VividTrackManager::findRowOfObject(SceneMember* member, int* rowIndex) const {
    if (rowIndex != nullptr) *rowIndex = -1;
    if (member == nullptr) return nullptr;
    for (int i = 0; i < rowCount(); ++i) {
        TimelineRowControl* row = timeline->row(i);
        AnimTrack* t = row != nullptr ? row->track() : nullptr;
        if (t != nullptr && t->containsObject(member, nullptr, -1)) {
            if (rowIndex != nullptr) *rowIndex = i;
            return row;
        }
    }
    return nullptr;
}

// Matching is by the name of the track's node (trackNodeName), not by the track's own name.
TimelineRowControl* VividTrackManager::findRowByTrackName(const char* name) const {
    int i = indexOfRowByName(name);
    return i >= 0 ? timeline->row(i) : nullptr;
}

int VividTrackManager::indexOfRowByName(const char* name) const {
    if (name == nullptr) return -1;
    for (int i = 0; i < rowCount(); ++i) {
        TimelineRowControl* row = timeline->row(i);
        if (row != nullptr && row->track() != nullptr &&
            std::string(row->track()->trackNodeName()) == name)
            return i;
    }
    return -1;
}

// Scans from the last row down and answers -1 for a row the timeline does not hold.
int VividTrackManager::indexOfRow(const TimelineRowControl* row) const {
    for (int i = rowCount() - 1; i >= 0; --i)
        if (timeline->row(i) == row) return i;
    return -1;
}

int VividTrackManager::firstSelectedRowIndex(bool singleRowCounts) const {
    // With singleRowCounts a lone row counts as selected even when it has no selection.
    if (singleRowCounts && rowCount() == 1) return 0;
    for (int i = 0; i < rowCount(); ++i)
        if (timeline->row(i) != nullptr && timeline->row(i)->hasSelection()) return i;
    return -1;
}

int VividTrackManager::lastSelectedRowIndex(bool singleRowCounts) const {
    if (singleRowCounts && rowCount() == 1) return 0;
    for (int i = rowCount() - 1; i >= 0; --i)
        if (timeline->row(i) != nullptr && timeline->row(i)->hasSelection()) return i;
    return -1;
}

// Answers a control only when row 0 is an Object track with exactly one segment control; anything
// else gives null.
TimelineSegmentControl* VividTrackManager::singleObjectSegment() const {
    TimelineRowControl* row = getTrackControl(0);
    if (row == nullptr || row->track() == nullptr) return nullptr;
    if (row->track()->trackType() != AnimTrackType::Object || row->segmentControlCount() != 1)
        return nullptr;
    return row->segmentControl(0);
}

void VividTrackManager::getSegmentSpan(int* first, int* last) const {
    // Without a timeline the out values are left untouched; otherwise they stay -1 when no control
    // has a segment.
    if (timeline == nullptr) return;
    *first = -1;
    *last = -1;
    for (int i = 0; i < rowCount(); ++i) {
        TimelineRowControl* row = timeline->row(i);
        for (int k = 0; row != nullptr && k < row->segmentControlCount(); ++k) {
            AnimTrackSegment* s = row->segmentControl(k)->segment();
            if (s == nullptr) continue;
            // Takes the smallest start and the largest end over all rows: segments 10–20 and 5–8
            // give first 5 and last 20.
            if (*first < 0 || s->startFrame() < *first) *first = s->startFrame();
            if (*last < 0 || s->endFrame() > *last) *last = s->endFrame();
        }
    }
}

void VividTrackManager::collectSelectedSegmentControls(
    GrowArray<TimelineSegmentControl*>& out) const {
    // The array is emptied by resetting its count, then filled in row-then-segment order.
    out.count = 0;
    for (int i = 0; i < rowCount(); ++i) {
        TimelineRowControl* row = timeline->row(i);
        for (int k = 0; row != nullptr && k < row->segmentControlCount(); ++k)
            if (row->segmentControl(k)->isSelected()) out.append(row->segmentControl(k));
    }
}

// --- Selection ---

int VividTrackManager::clearSegmentSelection(TimelineRowControl* only) {
    for (int i = 0; i < rowCount(); ++i) {
        TimelineRowControl* row = timeline->row(i);
        if (row == nullptr) break;
        if (row->track() != nullptr) row->track()->setSelected(false);
        if (only != nullptr && row != only) continue;
        for (int k = 0; k < row->segmentControlCount(); ++k) {
            row->segmentControl(k)->setSelected(false);
            row->segmentControl(k)->setMarked(false);
        }
    }
    return 0;
}

// The second argument is ignored. Without extend only the given row is selected; with extend the
// range of already selected rows grows to reach it, e.g. rows 2–3 selected and row 6 extended
// gives rows 2–6.
int VividTrackManager::selectRow(TimelineRowControl* row, bool, bool extend, bool selectObjects) {
    if (timeline == nullptr) return 0;
    timeline->sendCommand(kRowSelectedCommand);
    int first = firstSelectedRowIndex(false);
    int last = lastSelectedRowIndex(false);
    int index = indexOfRow(row);
    if (extend) {
        // With no row selected first stays -1: rows 0..index are selected.
        first = std::min(first, index);
        last = std::max(last, index);
    } else {
        // A row the timeline does not hold gives index -1, so no row falls in the range and all
        // rows are deselected.
        first = last = index;
    }
    SceneX* s = scene();
    for (int r = 0; r < rowCount(); ++r) {
        TimelineRowControl* each = timeline->row(r);
        if (each == nullptr) continue;
        bool on = first <= r && r <= last;
        each->setTrackSelected(on);
        if (!on || !selectObjects || s == nullptr || each->track() == nullptr) continue;
        SceneMember* node = each->track()->trackNode();
        if (node == nullptr) continue;
        // The first row of the range replaces the scene selection and becomes the host's current
        // object; later rows are added to it.
        if (extend && r != first) {
            s->addToSelection(node, 0, true, true);
        } else {
            s->select(node, 0);
            host().setCurrentObject(node);
        }
    }
    // The current frame is applied again after the selection changed, then all labels are
    // refreshed.
    setCurrentFrame(getCurrentFrame(), false, 0, true);
    refreshSegmentLabels(nullptr);
    return 0;
}

// First every segment is deselected, and with flag every track too; marks are left as they are.
int VividTrackManager::selectTrackRows(int rowIndex, bool flag) {
    if (timeline == nullptr) return 0;
    for (int i = 0; i < rowCount(); ++i) {
        TimelineRowControl* row = timeline->row(i);
        if (row == nullptr) continue;
        for (int k = 0; k < row->segmentControlCount(); ++k)
            row->segmentControl(k)->setSelected(false);
        if (flag && row->track() != nullptr) row->track()->setSelected(false);
    }
    // For -1 with flag, each segment goes through selectSegmentControl with extend, so each call
    // adds to the earlier ones and grows the selected row range; without flag all stay deselected.
    if (rowIndex == -1) {
        for (int i = 0; i < rowCount(); ++i) {
            TimelineRowControl* row = timeline->row(i);
            for (int k = 0; row != nullptr && k < row->segmentControlCount(); ++k) {
                if (flag)
                    selectSegmentControl(row->segmentControl(k), flag, flag, false);
                else
                    row->segmentControl(k)->setSelected(false);
            }
        }
    } else if (TimelineRowControl* row = getTrackControl(rowIndex)) {
        // A single row gets all its segments selected directly, without touching marks or rows; an
        // index outside the timeline selects nothing.
        for (int k = 0; k < row->segmentControlCount(); ++k)
            row->segmentControl(k)->setSelected(true);
    }
    refreshSegmentLabels(nullptr);
    return 0;
}

// The mark names the primary segment. The first marked control is remembered before selecting, all
// other marks are dropped afterwards, and the primary is either the new control (if none was
// marked) or kept while still selected, else moved to this row's first selected segment.
int VividTrackManager::selectSegmentControl(TimelineSegmentControl* control, bool selectRowToo,
                                            bool extend, bool refreshPanel) {
    int rowIndex = -1;
    TimelineRowControl* row = findRowOfSegmentControl(control, &rowIndex);
    if (row == nullptr) {
        // A control that belongs to no row clears the whole segment selection.
        if (timeline != nullptr) clearSegmentSelection(nullptr);
    } else {
        // Selecting the row too without extend makes this a fresh single selection instead of an
        // addition.
        if (selectRowToo && !extend) clearSegmentSelection(nullptr);
        TimelineSegmentControl* remembered = nullptr;
        for (int i = 0; remembered == nullptr && i < rowCount(); ++i) {
            TimelineRowControl* each = timeline->row(i);
            for (int k = 0; each != nullptr && k < each->segmentControlCount(); ++k)
                if (each->segmentControl(k)->isMarked()) {
                    remembered = each->segmentControl(k);
                    break;
                }
        }
        row->selectSegment(indexOfSegmentControl(row, control), true, extend);
        if (selectRowToo) selectRow(row, false, extend, false);
        for (int i = 0; i < rowCount(); ++i) {
            TimelineRowControl* each = timeline->row(i);
            for (int k = 0; each != nullptr && k < each->segmentControlCount(); ++k)
                if (each->segmentControl(k) != remembered && each->segmentControl(k)->isMarked())
                    each->segmentControl(k)->setMarked(false);
        }
        if (remembered == nullptr) {
            control->setMarked(true);
        } else if (!remembered->isSelected()) {
            remembered->setMarked(false);
            int first = firstSelectedSegment(row);
            if (first >= 0) row->segmentControl(first)->setMarked(true);
        }
    }
    if (timeline != nullptr) refreshSegmentLabels(nullptr);
    if (refreshPanel) host().refreshPanel(AnimPanel::AnimationControls);
    return 0;
}

// Starts just after the last selected segment, or at 0 when none is selected; with five segments
// and the last one selected, from is 5 and nothing changes.
int VividTrackManager::selectNextSegment(TimelineRowControl* row, bool extend) {
    if (row == nullptr || timeline == nullptr) return 0;
    int n = row->segmentControlCount();
    int from = lastSelectedSegment(row) + 1;
    if (from >= n) return 0;
    selectSegmentFrom(row, from, 1, extend);
    return 0;
}

// The row must not be null; both callers check it. Walks in the step's direction and skips
// segments with zero frames; when none is left the whole selection is cleared.
void VividTrackManager::selectSegmentFrom(TimelineRowControl* row, int from, int step,
                                          bool extend) {
    int n = row->segmentControlCount();
    int found = -1;
    for (int i = from; i >= 0 && i < n && found < 0; i += step) {
        AnimTrackSegment* s = row->segmentControl(i)->segment();
        if (s != nullptr && s->frameCount() != 0) found = i;
    }
    if (found >= 0)
        selectSegmentControl(row->segmentControl(found), true, extend, true);
    else
        clearSegmentSelection(nullptr);
    host().showTimelineFrame();
    host().refreshPanel(AnimPanel::AnimationControls);
}

int VividTrackManager::selectPreviousSegment(TimelineRowControl* row, bool extend) {
    if (row == nullptr || timeline == nullptr) return 0;
    int first = firstSelectedSegment(row);
    // With nothing selected the search starts at the last segment; with segment 0 selected from
    // becomes -1 and nothing changes.
    int from = (first < 0 ? row->segmentControlCount() : first) - 1;
    if (from < 0) return 0;
    selectSegmentFrom(row, from, -1, extend);
    return 0;
}

int VividTrackManager::captureSelectedObjects() {
    if (timeline == nullptr) return 0;
    SceneX* s = scene();
    // The primary is read before clearing, because clearing removes the marks that identify it.
    TimelineSegmentControl* primary = getPrimarySelectedSegment();
    clearSegmentSelection(nullptr);
    std::vector<TimelineSegmentControl*> chosen;
    TimelineSegmentControl* firstFound = nullptr;
    // The current frame is truncated to an int for the segment lookup.
    int frame = static_cast<int>(getCurrentFrame());
    for (int i = 0; s != nullptr && i < s->selectionCount(); ++i) {
        SceneMember* member = s->selectedAt(i);
        // A selected group stands for its first child; a group with no children is skipped.
        if (DAGNode* node = dynamic_cast<DAGNode*>(member);
            node != nullptr && member->memberType() == MemberType::Group)
            member = node->childCount(false) > 0 ? node->childAt(0) : nullptr;
        if (member == nullptr) continue;
        int rowIndex = -1;
        TimelineRowControl* row = findRowOfObject(member, &rowIndex);
        if (row == nullptr || row->track() == nullptr) continue;
        row->track()->setSelected(true);
        int segmentIndex = -1;
        // Each member's track is selected even when it has no segment at the frame; only the
        // segment control is conditional.
        if (row->track()->segmentAtFrame(frame, &segmentIndex) == nullptr) continue;
        TimelineSegmentControl* control = row->segmentControl(segmentIndex);
        if (control == nullptr) continue;
        control->setSelected(true);
        chosen.push_back(control);
        if (firstFound == nullptr) firstFound = control;
    }
    // chosen never holds null, so a null primary never counts as among the chosen.
    bool primaryAmong = std::find(chosen.begin(), chosen.end(), primary) != chosen.end();
    // The old primary keeps the mark while still chosen; otherwise the first chosen control takes
    // it. When nothing was chosen the old primary gets its mark back, though it stays deselected.
    if (primaryAmong || firstFound == nullptr) {
        if (primary != nullptr) primary->setMarked(true);
    } else {
        firstFound->setMarked(true);
    }
    host().refreshPanel(AnimPanel::AnimationControls);
    refreshSegmentLabels(nullptr);
    return 0;
}

int VividTrackManager::selectSegmentsOfSelection() {
    if (timeline == nullptr) return 0;
    captureSelectedObjects();
    timeline->redrawRows();
    return 0;
}

// There is no timeline check; without one the loop is empty but the host still clears and
// refreshes the object selection.
int VividTrackManager::selectObjectsOfSelectedRows(SceneMember* primary) {
    host().clearObjectSelection();
    double now = getCurrentFrame();
    for (int i = rowCount() - 1; i >= 0; --i) {
        TimelineRowControl* row = timeline->row(i);
        if (row == nullptr || !row->hasSelection() || row->track() == nullptr) continue;
        GrowArray<SceneMember*> objects;
        row->track()->collectObjects(objects, now, false);
        for (SceneMember* m : objects)
            if (m != nullptr) host().selectObjectByName(m->name(), true);
    }
    if (primary != nullptr && primary->scene() != nullptr)
        primary->scene()->makePrimarySelection(primary);
    host().refreshObjectSelection();
    host().refreshPanel(AnimPanel::Preview3D);
    return 0;
}

int VividTrackManager::selectObjectsOfTrack(AnimTrack* track, bool keepSelection,
                                            bool includeFirst) {
    if (!keepSelection) host().clearObjectSelection();
    for (int i = rowCount() - 1; i >= 0; --i) {
        TimelineRowControl* row = timeline->row(i);
        if (row == nullptr || row->track() != track || track == nullptr) continue;
        GrowArray<SceneMember*> objects;
        track->collectObjects(objects, getCurrentFrame(), false);
        // Only the first row from the bottom whose track is `track` is used; without includeFirst
        // the object at index 0 of the collected list is left out.
        for (int k = includeFirst ? 0 : 1; k < objects.count; ++k)
            if (objects[k] != nullptr) host().selectObjectByName(objects[k]->name(), true);
        break;
    }
    return 0;
}

TimelineSegmentControl* VividTrackManager::showPoseAtFrame(TimelineRowControl* row, int frame) {
    AnimTrack* t = row != nullptr ? row->track() : nullptr;
    if (t == nullptr || t->trackType() != AnimTrackType::Object) return nullptr;
    int index = -1;
    AnimTrackSegment* s = t->findSegment(frame, false, &index);
    // Transition segments are skipped forward to the next non-transition one, which is then
    // evaluated at its start frame; running off the end evaluates nothing.
    while (s != nullptr && s->isTransition()) {
        s = index + 1 < t->segmentCount() ? t->segment(index + 1) : nullptr;
        ++index;
    }
    if (s != nullptr) s->evaluate(s->startFrame(), 0, 0);
    return nullptr;
}

int VividTrackManager::deleteSegmentsInRange(TimelineRowControl* row, int first, int last) {
    if (row == nullptr) return -1;
    // The pose at the first frame is applied before the row removes the range.
    showPoseAtFrame(row, first);
    row->removeSegmentsInRange(first, last);
    return 0;
}

int VividTrackManager::scaleAllSegments(double factor) {
    for (int i = 0; i < rowCount(); ++i) {
        TimelineRowControl* row = timeline->row(i);
        for (int k = 0; row != nullptr && k < row->segmentControlCount(); ++k) {
            AnimTrackSegment* s = row->segmentControl(k)->segment();
            if (s == nullptr) continue;
            // The segment's edges are scaled, its start and the frame after
            // its end, each rounded: segments that touched still touch, with
            // no shared frame and no gap. A pose keeps at least one frame.
            const int start = s->startFrame();
            const int count = s->frameCount();
            // With factor 2, start 3 and count 4: newStart is int(6.5) = 6 and the frame after the
            // end is int(14.5) = 14, so newCount is 8; a segment starting at 7 moves to 14 and
            // still touches. Rounding by adding 0.5 and truncating holds for non-negative products
            // only.
            const int newStart = static_cast<int>(factor * start + 0.5);
            int newCount = static_cast<int>((start + count) * factor + 0.5) - newStart;
            // With factor 0.1, start 3 and count 1 both edges round to 0, so newCount 0 becomes 1
            // for a pose and stays 0 for a transition.
            if (!s->isTransition() && newCount < 1) newCount = 1;
            s->setFrames(newStart, newCount);
        }
    }
    return 0;
}

// Any label still being edited is committed, across all rows.
void VividTrackManager::commitSegmentLabels() {
    for (int i = 0; i < rowCount(); ++i) {
        TimelineRowControl* row = timeline->row(i);
        for (int k = 0; row != nullptr && k < row->segmentControlCount(); ++k)
            if (TimelineSegmentControl* c = row->segmentControl(k); c->isEditingLabel())
                c->commitLabel();
    }
}

int VividTrackManager::sortMembersByTrackOrder(GrowArray<SceneMember*>& members) const {
    if (members.count == 0) return 0;
    // Members on no row, and null members, get index -1 and so come first.
    auto rowOf = [this](SceneMember* m) {
        int index = -1;
        findRowOfObject(m, &index);
        return index;
    };
    // Each member is compared with every earlier one and swapped when its row index is lower,
    // leaving the list ordered by row.
    for (int i = 1; i < members.count; ++i)
        for (int j = 0; j < i; ++j)
            if (rowOf(members[i]) < rowOf(members[j])) std::swap(members[i], members[j]);
    SceneX* s = scene();
    if (s == nullptr) return 0;
    // Then only pairs on the same row are compared, and swapped so the member with the lower scene
    // object index comes earlier. rowOf rescans every row on each call.
    for (int b = 1; b < members.count; ++b)
        for (int n = 0; n < b; ++n) {
            if (members[b] == nullptr || members[n] == nullptr) continue;
            if (rowOf(members[b]) != rowOf(members[n])) continue;
            if (s->indexOfObject(members[b]->name()) < s->indexOfObject(members[n]->name()))
                std::swap(members[b], members[n]);
        }
    return 0;
}
