/*
 * Tests VividTrackControl rows on the fixture's window, where each row spreads visible frames
 * 0..100 over 300 pixels. Some tests call the row's methods directly: the frame-to-pixel mapping,
 * selection runs, free ranges, sorting, reversing and removal, label fitting, and the objects
 * handed to the track. Others drive the row with synthesized clicks, drags and keys, then check
 * the selection, the window's log, the undo history or captured pixels. The helpers set and read
 * the selection through the segment controls and check that the controls stay in step with the
 * track's segments after each edit.
 */
#include "ui/animation/track_control.h"

#include <set>

#include "scene/model/warp_instance.h"
#include "timeline_rows_fixture.h"
#include "toolkit/drawing_items.h"
#include "toolkit/edit_field.h"
#include "toolkit/offscreen_device.h"

namespace {

// Reads the selection from the segment controls, not from the track's segments.
std::set<int> selectedOf(VividTrackControl* row) {
    std::set<int> out;
    for (int i = 0; i < row->segmentCount(); ++i)
        if (row->segmentAt(i)->isSelected()) out.insert(i);
    return out;
}

// Sets every control's flag, on for those in which and off for the rest, so each case starts from
// a known selection.
void selectOnly(VividTrackControl* row, const std::set<int>& which) {
    for (int i = 0; i < row->segmentCount(); ++i) row->segmentAt(i)->setSelected(which.count(i));
}

// True only if control i shows track segment i for each control and the counts match; the count
// check covers the track segments that the loop never reaches.
bool controlsFollowSegments(VividTrackControl* row) {
    for (int i = 0; i < row->segmentCount(); ++i)
        if (row->segmentAt(i)->segment() != row->track()->segment(i)) return false;
    return row->segmentCount() == row->track()->segmentCount();
}

}  // namespace

TEST_F(TimelineRowsTest, FramesMapOntoTheRowAndEmptySpansDoNotDivideByZero) {
    VividTrackControl* row = addRow("A", "P0-9 T10-19 P20-29");
    qvRect r;
    // Frames 10..19 give left 1 + 30 = 31 and right 61, where frame 20 begins; top 1 and bottom 21
    // keep inside the 22-pixel row's border.
    row->frameRangeRect(r, 10, 19, 0, 100, 0, 300);
    EXPECT_EQ(qvRect(31, 1, 61, 21), r);
    row->frameRangeRect(r, 20, 29, 0, 100, 50, 60);  // the frame range changes nothing
    EXPECT_EQ(61, r.left);                           // where frame 20 begins
    // Mapping back, x 2 and 32 land in frames 0 and 10, and x 300, the last inner pixel, gives the
    // visible end, 100.
    EXPECT_EQ(0, row->frameAtX(2, 0, 100, 0, 300));
    EXPECT_EQ(10, row->frameAtX(32, 0, 100, 0, 300));
    EXPECT_EQ(100, row->frameAtX(300, 0, 100, 0, 300));
    // The segments are laid out at their frames.
    qvRect b;
    // The control's bounds equal the rectangle computed for its frames 10..19.
    row->segmentAt(1)->getBounds(b);
    EXPECT_EQ(qvRect(31, 1, 61, 21), b);
    // A span of 0 frames maps as one frame; a row without room maps every x
    // to the visible start.
    row->frameRangeRect(r, 50, 50, 50, 50, 0, 300);
    // With visible 50..50, the one frame 50 fills all the inner pixels from 1 to 301.
    EXPECT_EQ(qvRect(1, 1, 301, 21), r);
    EXPECT_EQ(50, row->frameAtX(200, 50, 50, 0, 300));
    // A row built outside addRow, 4 pixels wide, on the first row's track.
    VividTrackControl narrow(qvRect(5, 200, 9, 210), top.get(), "Narrow", row->track());
    EXPECT_EQ(10, narrow.frameAtX(3, 10, 20, 0, 300));
}

TEST_F(TimelineRowsTest, SelectingWithExtendKeepsRunsTogether) {
    VividTrackControl* row = addRow("A", "P0-9 T10-19 P20-29 T30-39 P40-49");
    // Each case gives the selection before, the clicked index, select or deselect, extend, and the
    // selection expected after.
    struct Case {
        std::set<int> before;
        int index;
        bool select, extend;
        std::set<int> after;
    } cases[] = {
        {{}, 2, true, false, {2}},        {{1}, 3, true, true, {1, 2, 3}},
        {{3}, 1, true, true, {1, 2, 3}},  {{1, 2, 3}, 1, false, true, {2, 3}},
        {{1, 2, 3}, 2, false, true, {1}}, {{1, 2, 3}, 3, false, true, {1, 2}},
        {{2}, 2, false, true, {}},        {{1, 2, 3}, 0, true, false, {0}},
        {{1, 2}, -1, false, false, {}},   {{}, 4, true, true, {4}},
    };
    // Extending fills gaps: {1} extended to 3 gives {1, 2, 3}. Deselecting with extend keeps one
    // run: dropping 1 from 1..3 leaves {2, 3}, while dropping 2 or 3 keeps only what lies before
    // it. Without extend a click selects just its segment, and the index -1 case expects an empty
    // selection.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << (c.select ? " select" : " deselect")
                                        << (c.extend ? " extend" : ""));
        selectOnly(row, c.before);
        row->selectSegment(row->segmentAt(c.index), c.select, c.extend);
        EXPECT_EQ(c.after, selectedOf(row));
    }
    // The segment's own flag follows the control's.
    EXPECT_TRUE(row->track()->segment(4)->selected());
    EXPECT_FALSE(row->track()->segment(0)->selected());
}

TEST_F(TimelineRowsTest, RangesAreFreeInsideTheWindowOrATransition) {
    VividTrackControl* row = addRow("A", "P0-9 T10-19 P20-29");
    // A bound of -1 leaves that side open.
    struct Case {
        int a, b, lower, upper;
        bool includeSelected, insideTransition, free;
    } cases[] = {
        {12, 15, 10, 20, true, false, true}, {12, 15, -1, -1, true, false, false},
        {12, 15, -1, -1, true, true, true},  {30, 40, -1, -1, true, false, true},
        {5, 5, 6, -1, true, false, false},   {5, 5, 5, -1, true, false, true},
        {25, 35, -1, 40, true, false, true}, {25, 35, -1, 34, true, false, false},
        {5, 22, 0, 20, true, true, false},
    };
    // With both bounds -1 the segments decide: 12..15 overlaps T10-19 and is taken unless
    // insideTransition, while 30..40 lies past every segment. With a bound given, a range inside
    // it is free even over segments (12..15 in 10..20, 25..35 under 40), and one reaching past it
    // is not (5 with lower 6, 25..35 with upper 34).
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.a << ".." << c.b << " in " << c.lower << ".." << c.upper);
        EXPECT_EQ(c.free, row->isRangeFree(c.a, c.b, c.lower, c.upper, c.includeSelected,
                                           c.insideTransition));
    }
    // Selected segments count only when asked to.
    selectOnly(row, {0});
    EXPECT_TRUE(row->isRangeFree(5, 8, -1, -1, false, false));
    EXPECT_FALSE(row->isRangeFree(5, 8, -1, -1, true, false));
}

TEST_F(TimelineRowsTest, SortingReversingAndRelocatingKeepControlsOnTheirSegments) {
    VividTrackControl* row = addRow("A", "P20-29 P0-9 T10-19");
    // Sorting orders the segments by start frame, and the controls move with them.
    row->sortSegments();
    EXPECT_EQ("P0-9 T10-19 P20-29", rowLayout(row->track()));
    EXPECT_TRUE(controlsFollowSegments(row));

    // Reversing the run P0-9 T10-14 P15-29 lays the pieces out from frame 0 in reverse order: 15
    // frames, then 5, then 10, giving 0-14, 15-19 and 20-29. A lone transition or a pose followed
    // only by a transition is refused.
    VividTrackControl* second = addRow("B", "P0-9 T10-14 P15-29");
    EXPECT_TRUE(second->canReverseSelection());  // nothing selected
    selectOnly(second, {1});
    EXPECT_FALSE(second->canReverseSelection());
    selectOnly(second, {0, 1});
    EXPECT_FALSE(second->canReverseSelection());  // a pose to a transition
    selectOnly(second, {0, 1, 2});
    ASSERT_TRUE(second->canReverseSelection());
    second->reverseSelection();
    EXPECT_EQ("P0-14 T15-19 P20-29", rowLayout(second->track()));
    EXPECT_TRUE(controlsFollowSegments(second));

    // The selected leading transition is relocated after the first pose as T9-9, one frame on that
    // pose's last frame, and the poses keep their frames.
    VividTrackControl* third = addRow("C", "T0-4 P5-9 P10-19 P20-29");
    selectOnly(third, {0});
    third->relocateEndTransitions();
    EXPECT_EQ("P5-9 T9-9 P10-19 P20-29", rowLayout(third->track()));
    EXPECT_TRUE(controlsFollowSegments(third));

    // Every segment touching 12..22 goes (T10-19 and P20-29), and P30-39 stays where it was
    // instead of closing the gap.
    VividTrackControl* fourth = addRow("D", "P0-9 T10-19 P20-29 P30-39");
    fourth->removeSegmentsInRange(12, 22);
    EXPECT_EQ("P0-9 P30-39", rowLayout(fourth->track()));
    EXPECT_TRUE(controlsFollowSegments(fourth));
}

TEST_F(TimelineRowsTest, LabelsEndInDotsAndNarrowSegmentsHaveThirdsForGrabZones) {
    // The segments are 4, 1 and 25 frames, so 12, 3 and 75 pixels wide; the narrow ones get a
    // third of their width, 4 and 1, and the wide one gets 5.
    VividTrackControl* row = addRow("A", "P0-3 P4-4 P5-29");
    EXPECT_EQ(4, row->segmentAt(0)->grabEdge());  // 12 pixels wide
    EXPECT_EQ(1, row->segmentAt(1)->grabEdge());  // 3 pixels
    EXPECT_EQ(5, row->segmentAt(2)->grabEdge());

    // Widths are measured with the default font on an offscreen device over the row.
    qvOffscreenDevice device(row);
    qvFont font(0);
    font.selectInto(&device);
    // room is just the width of "Walking", so the longer label has to be cut.
    int room = device.textWidth("Walking");
    std::string cut = VividTrackSegmentControl::fitLabel(device, "Walking to the door", room);
    ASSERT_GE(cut.size(), 4u);
    EXPECT_EQ("...", cut.substr(cut.size() - 3));
    EXPECT_LE(device.textWidth(cut.c_str()), room);
    EXPECT_EQ("Walking to the door"[0], cut[0]);
    // A label that fits comes back as it is; a room of exactly the dots' width gives "...", and
    // one pixel less gives an empty string.
    EXPECT_EQ("Walk", VividTrackSegmentControl::fitLabel(device, "Walk", room));
    int dots = device.textWidth("...");
    EXPECT_EQ("...", VividTrackSegmentControl::fitLabel(device, "Walking", dots));
    EXPECT_EQ("", VividTrackSegmentControl::fitLabel(device, "Walking", dots - 1));
}

TEST_F(TimelineRowsTest, ClicksSelectByZoneAltAndShift) {
    // Each segment control is 30 pixels wide, so x 15 is a middle and x 2 lies in a left end zone.
    VividTrackControl* row = addRow("A", "P0-9 T10-19 P20-29");
    // The middle of the transition: selected, primary, and the time moves
    // to its start.
    clickAt(segmentHwnd(row, 1), 15, 10);
    EXPECT_EQ((std::set<int>{1}), selectedOf(row));
    EXPECT_TRUE(row->segmentAt(1)->isMarked());
    EXPECT_EQ("frame 10", top->log.back());
    // An end zone without Alt selects nothing.
    clickAt(segmentHwnd(row, 2), 2, 10);
    EXPECT_EQ((std::set<int>{1}), selectedOf(row));
    // With Alt any zone selects. (The click lands a few pixels away from the
    // last one, so that it is not taken for the second click of a double
    // click.)
    altClick(segmentHwnd(row, 2), 2, 4);
    EXPECT_EQ((std::set<int>{2}), selectedOf(row));
    // Shift on a selected segment deselects it.
    clickWith(VK_SHIFT, segmentHwnd(row, 2), 15, 10);
    EXPECT_EQ((std::set<int>{}), selectedOf(row));
    EXPECT_FALSE(row->segmentAt(2)->hasRecordedUndo());
}

TEST_F(TimelineRowsTest, ADragRecordsOneUndoStepAndMovesTheSegment) {
    // The gap between 10 and 39 leaves room for segment 0 to slide right.
    VividTrackControl* row = addRow("A", "P0-9 P40-49");
    int before = scene.undoHistory().undoCount();
    HWND h = segmentHwnd(row, 0);
    // A press in the middle of the 30-pixel segment starts a move, not an end resize.
    mouseTo(h, 15, 10);
    mouseDown();
    EXPECT_EQ(kTrackDragMove, row->segmentAt(0)->dragState().kind);
    // Each step is 9 pixels, 3 frames, and the undo step is already recorded during the drag,
    // before the release.
    for (int x : {24, 33, 45}) mouseTo(h, x, 10);
    EXPECT_TRUE(row->segmentAt(0)->hasRecordedUndo());
    mouseUp();
    // The whole drag adds exactly one undo step; the segment starts later and keeps its 10 frames.
    EXPECT_EQ(before + 1, scene.undoHistory().undoCount());
    EXPECT_LT(0, row->track()->segment(0)->startFrame());
    EXPECT_EQ(10, row->track()->segment(0)->frameCount());
    EXPECT_TRUE(controlsFollowSegments(row));
}

TEST_F(TimelineRowsTest, WithAltTheLeftEndOfTheGroupsRightHalfResizesItsEnd) {
    // P20-29 and P30-39 are selected on a selected track and form the group 20..39, so segment 3
    // is the group's right half.
    VividTrackControl* row = addRow("A", "P0-9 T10-19 P20-29 P30-39");
    selectOnly(row, {2, 3});
    row->track()->setSelected(true);
    // x 1 is segment 3's left end zone, and Alt is confirmed held before the press.
    mouseTo(segmentHwnd(row, 3), 1, 10);
    sendKey(VK_MENU, false);
    waitUntilHeld(VK_MENU);
    mouseDown();
    // The group's bounds and a scaling end drag show that the press resizes the group instead of
    // moving segment 3 alone.
    EXPECT_EQ(20, row->segmentAt(3)->getGroupStart());
    EXPECT_EQ(39, row->segmentAt(3)->getGroupEnd());
    EXPECT_EQ(kTrackDragEnd, row->segmentAt(3)->dragState().kind);
    EXPECT_TRUE(row->segmentAt(3)->dragState().scaling);
    mouseUp();
    sendKey(VK_SHIFT, false);  // letting go of Alt alone would open a menu
    sendKey(VK_SHIFT, true);
    sendKey(VK_MENU, true);
    drainQueue();
}

TEST_F(TimelineRowsTest, ADoubleClickEditsTheLabel) {
    // Two presses at the same point with nothing in between make a double click on segment 0.
    VividTrackControl* row = addRow("A", "P0-29 P30-59");
    HWND h = segmentHwnd(row, 0);
    clickAt(h, 40, 10);
    clickAt(h, 40, 10);
    qvEditField* editor = row->segmentAt(0)->getLabelEditor();
    ASSERT_TRUE(IsWindowVisible(editor->getHwnd()));
    // The editor is emptied first so the typed word becomes the whole label; Enter commits it to
    // the segment's description and hides the editor.
    SendMessageA(editor->getHwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    typeText("Walk");
    tapKey(VK_RETURN);
    EXPECT_STREQ("Walk", row->track()->segment(0)->description());
    EXPECT_FALSE(IsWindowVisible(editor->getHwnd()));
}

TEST_F(TimelineRowsTest, ADoubleClickOnTheRowAddsAPoseAndMovesTimeOnlyWhenFar) {
    VividTrackControl* row = addRow("A", "P0-9");
    manager.globals()->setCurrentFrame(50);
    row->track()->setSelected(true);
    top->log.clear();
    // The first press of each double click selects the row (command 10026).
    clickAt(row->getHwnd(), 155, 10);  // about frame 50
    clickAt(row->getHwnd(), 155, 10);
    // Near the current frame, the double click logs only the selection and panel command 10049
    // with value 1; at x 200, far from frame 50, "frame 67" comes between the two.
    EXPECT_EQ((std::vector<std::string>{"command 10026", "panel command 10049 1"}), top->log);
    top->log.clear();
    clickAt(row->getHwnd(), 200, 10);
    clickAt(row->getHwnd(), 200, 10);
    EXPECT_EQ((std::vector<std::string>{"command 10026", "frame 67", "panel command 10049 1"}),
              top->log);

    // A locked track takes neither presses nor double clicks.
    row->track()->setLock(0);
    row->track()->setSelected(false);
    top->log.clear();
    clickAt(row->getHwnd(), 200, 10);
    clickAt(row->getHwnd(), 200, 10);
    clickAt(segmentHwnd(row, 0), 15, 10);
    EXPECT_TRUE(top->log.empty());
    EXPECT_FALSE(row->track()->isSelected());
    EXPECT_EQ((std::set<int>{}), selectedOf(row));
}

TEST_F(TimelineRowsTest, ScreenshotOfRowsWithSelectionRefusalAndCompCamera) {
    // Four rows: object, camera, a locked camera, and a warp whose target is frame 30.
    VividTrackControl* objects = addRow("Objects", "P0-9 T10-19 P20-49");
    VividTrackControl* camera = addRow("Camera", "P0-19 T20-29 P30-39", AnimTrackType::Camera);
    VividTrackControl* locked = addRow("Comp", "P0-19", AnimTrackType::Camera);
    VividTrackControl* warp = addRow("Warp", "P0-9 P50-59", AnimTrackType::Warp);
    auto* target = new WarpInstance;
    target->targetFrame = 30;
    warp->track()->setWarpInstance(target);
    // Lock 2 turns this row into the comp camera's row checked below.
    locked->track()->setLock(2);
    objects->segmentAt(0)->setSelected(true);
    objects->segmentAt(0)->setMarked(true);
    objects->segmentAt(2)->setLabel("A long label for the last pose");
    // Flagging a collision on the camera's transition makes it draw the refusal sign.
    camera->segmentAt(1)->dragState().colliding = true;
    auto shot = paintAndCapture();
    // The capture is also saved as a BMP file to be looked at.
    writeBmp(*shot, "timeline_rows.bmp");
    auto at = [&](HWND h, int x, int y) { return pixelIn(*shot, top->getHwnd(), h, x, y); };
    EXPECT_EQ(RGB(159, 169, 194), at(segmentHwnd(objects, 1), 15, 10));  // object transition
    EXPECT_EQ(RGB(117, 145, 110), at(segmentHwnd(camera, 0), 30, 14));   // camera pose
    // The hatched frame of the primary selection: white on red.
    int red = 0, white = 0;
    // Along the top edge of the primary segment's 30 pixels, both red and white must appear.
    for (int x = 0; x < 30; ++x) {
        COLORREF c = at(segmentHwnd(objects, 0), x, 0);
        red += c == RGB(255, 0, 0);
        white += c == RGB(255, 255, 255);
    }
    EXPECT_LT(0, red);
    EXPECT_LT(0, white);
    // The refusal sign in the refused transition's middle.
    int grey = 0;
    for (int x = 10; x < 20; ++x)
        for (int y = 4; y < 18; ++y) {
            COLORREF c = at(segmentHwnd(camera, 1), x, y);
            grey += c == RGB(119, 119, 119) || c == RGB(153, 153, 153);
        }
    EXPECT_LT(0, grey);
    // The comp camera's row: hatched, with its text, and no segments.
    EXPECT_FALSE(IsWindowVisible(segmentHwnd(locked, 0)));
    int pink = 0, dark = 0;
    for (int x = 2; x < 300; ++x)
        for (int y = 2; y < 20; ++y) {
            COLORREF c = at(locked->getHwnd(), x, y);
            pink += c == RGB(255, 200, 200);
            dark += c == RGB(0, 0, 0);
        }
    EXPECT_LT(0, pink);
    EXPECT_LT(0, dark);
    // The warp's target frame, 30: a yellow line with a grey one beside it
    // from the bottom up to the middle.
    for (int y : {12, 15, 19}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(RGB(255, 255, 0), at(warp->getHwnd(), 89, y));
        EXPECT_EQ(RGB(92, 92, 92), at(warp->getHwnd(), 90, y));
    }
    EXPECT_NE(RGB(255, 255, 0), at(warp->getHwnd(), 89, 5));
}

// The row hands its objects to the track: elements in every segment (none
// on a per-segment track), the associated list, and the questions about
// the objects at the current frame; a copied row shows the other row's
// track on new objects.
TEST_F(TimelineRowsTest, TheRowsObjectsGoToEverySegmentOfItsTrack) {
    // Two new scene objects are set on a row with three segments.
    VividTrackControl* row = addRow("A", "P0-9 T10-19 P20-29");
    auto* a = new ObjectP(&scene, "a");
    auto* b = new ObjectP(&scene, "b");
    GrowArray<SceneMember*> both;
    both.append(a);
    both.append(b);
    row->setObjects(both, false);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        int at = -1, bt = -1;
        // Each segment holds both, with a's index before b's.
        EXPECT_NE(nullptr, row->track()->segment(i)->findCacheByElement(a, &at));
        EXPECT_NE(nullptr, row->track()->segment(i)->findCacheByElement(b, &bt));
        EXPECT_LT(at, bt) << "each after the one before it";
    }
    // At the current frame 0, inside P0-9, a is found.
    EXPECT_LE(0, row->indexOfObjectAtCurrentTime(a));
    EXPECT_TRUE(row->coversAllObjects(both));
    GrowArray<SceneMember*> onlyA;
    onlyA.append(a);
    EXPECT_FALSE(row->coversAllObjects(onlyA));
    // Neither a nor b is the track's node, but a list that holds the node is recognized.
    EXPECT_FALSE(row->holdsTrackNodeOf(both));
    GrowArray<SceneMember*> withNode;
    withNode.append(row->track()->trackNode());
    EXPECT_TRUE(row->holdsTrackNodeOf(withNode));

    // Removing a takes it out of the segments and the current-frame lookup, and b stays.
    row->removeObjects(onlyA);
    EXPECT_EQ(nullptr, row->track()->segment(0)->findCacheByElement(a));
    EXPECT_NE(nullptr, row->track()->segment(0)->findCacheByElement(b));
    EXPECT_EQ(-1, row->indexOfObjectAtCurrentTime(a));

    VividTrackControl* perSegment = addRow("B", "P0-9 P10-19");
    // On a kPerSegment track, addObjectToSegments puts a into no segment.
    perSegment->track()->setAnimType(kPerSegment);
    perSegment->addObjectToSegments(a, nullptr, true);
    EXPECT_EQ(nullptr, perSegment->track()->segment(0)->findCacheByElement(a));

    VividTrackControl* copy = addRow("C", "P0-4");
    auto* c = new ObjectP(&scene, "c");
    GrowArray<SceneMember*> oldObjects, newObjects;
    oldObjects.append(b);
    newObjects.append(c);
    // Copying replaces C's single pose with A's layout, and b in the old list maps to c in the new
    // one, so every copied segment holds c.
    copy->copyRowFrom(*row, oldObjects, newObjects);
    EXPECT_EQ("P0-9 T10-19 P20-29", rowLayout(copy->track()));
    EXPECT_TRUE(controlsFollowSegments(copy));
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(nullptr, copy->track()->segment(i)->findCacheByElement(c)) << i;
}
