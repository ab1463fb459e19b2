/*
 * Tests the docking workspace: a qvFrameWindow holds a qvFrameTree of qvFrameTreeNode splits, and
 * each leaf is a tabbed qvFrame showing qvPanel holders. The WorkspaceTest fixture builds a work
 * area of 808 by 608 and registers each holder with a RecordingFrameManager under its number. Each
 * test installs a root frame and splits it with buildFromLayout. It then drives the workspace
 * either through tree calls or through raw mouse messages sent to the frames' windows. Drawing
 * checks capture windows as pictures and compare pixels, and TearDown empties the tree and frees
 * retired frames before the holders and the window are destroyed.
 */
#include "toolkit/frame/frame.h"

#include <memory>
#include <vector>

#include "toolkit/alert.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/screen_capture.h"
#include "toolkit/toolkit_fixture.h"
#include "toolkit/workspace_fixture.h"
#include "win32_gtest.h"

namespace {

// Added to the window's height in SetUp so the bar does not take rows from the work area.
constexpr int kBottomBarHeight = 22;

// Returns the bounds by value because getBounds fills an out parameter; the tests compare them
// directly with work-area rects such as (4, 4, 304, 404).
qvRect boundsOf(qvWindow* w) {
    qvRect r;
    w->getBounds(r);
    return r;
}

// Shared fixture: one workspace window, its recording manager, and the holders the test created,
// all torn down in a fixed order.
class WorkspaceTest : public testing::Test {
protected:
    void SetUp() override {
        // SetUp and TearDown both reset the loop state, so a test never inherits a
        // currentLoopWindow or queued work from the test before it.
        resetLoopState();
        alertOpen = false;
        loadTabPictures();
        // The manager is linked before the window exists and unlinked only after the window is
        // destroyed, so everything the window builds can reach it. The manager collects read
        // layouts and looks up holders by number.
        setFrameManagerLink(&manager);
        // A work area of 808 x 608 above the workspace bar.
        window = std::make_unique<qvFrameWindow>(qvRect(0, 0, 808, 608 + kBottomBarHeight), nullptr,
                                                 "Workspace", false, true);
        window->show();  // made hidden, as the frame manager makes it
        // The manager gets the same frame area that holders and frames are parented to.
        manager.area = window->getFrameArea();
        // Flushes messages posted during creation so no test starts with them pending.
        drainQueue();
    }
    void TearDown() override {
        // Drops any mouse capture a press may have left, since several tests end in the middle of
        // a drag.
        ReleaseCapture();
        // The tree is emptied and frames retired by collapses are deleted while the holders they
        // show and the window they live in still exist.
        window->getTree().clear();
        window->getTree().deleteRetiredFrames();
        // Holders go before the window because each was created as a child of its frame area.
        holders.clear();
        window.reset();
        setFrameManagerLink(nullptr);
        unloadTabPictures();
        drainQueue();
        resetLoopState();
    }
    // Creates a panel titled title under the frame area and registers it in manager.holders under
    // number, which is the number layouts store and realize looks up. The fixture owns the panel,
    // and reusing a number overwrites the registration.
    qvPanel* holder(int number, const char* title) {
        holders.push_back(
            std::make_unique<qvPanel>(qvRect(0, 0, 10, 10), window->getFrameArea(), title, number));
        manager.holders[number] = holders.back().get();
        return holders.back().get();
    }
    qvFrameTree& tree() { return window->getTree(); }
    // A root frame in rect with the given holders.
    qvFrame* rootFrame(const qvRect& rect, std::vector<qvPanel*> tabs) {
        auto* frame = new qvFrame(rect, window->getFrameArea());
        tree().root = std::make_unique<qvFrameTreeNode>(frame);
        for (qvPanel* h : tabs) frame->addPanel(h, true);
        return frame;
    }
    // The width of a tab as drawn: ends, close box, insets and the title as
    // measured in font 0.
    int expectedTabWidth(qvPanel* h) { return 10 + 6 + 2 * 4 + 10 + h->getTitleWidth(); }
    // The pixels of the frame's tab row on the display that differ from
    // the row painted whole from nothing.
    int staleTabRowPixels(qvFrame* frame) {
        std::unique_ptr<qvPicture> shown = captureWindow(frame->getHwnd());
        RedrawWindow(frame->getHwnd(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        idlePass();
        drainQueue();
        std::unique_ptr<qvPicture> fresh = captureWindow(frame->getHwnd());
        // -1 on a failed capture; every caller expects 0, so a failed capture fails the check.
        if (!shown || !fresh) return -1;
        int stale = 0;
        // Only rows from the frame's top down to the bottom of its tab row are compared, across
        // the frame's full width.
        for (int y = 0; y < frame->tabRowTop() + kTabRowHeight; ++y)
            for (int x = 0; x < boundsOf(frame).getWidth(); ++x)
                if (pixelOf(*shown, x, y) != pixelOf(*fresh, x, y)) ++stale;
        return stale;
    }

    RecordingFrameManager manager;
    std::unique_ptr<qvFrameWindow> window;
    std::vector<std::unique_ptr<qvPanel>> holders;
};

// Packs client coordinates as mouse messages expect. The WORD cast keeps a negative x in 16 bits,
// so a drag far left of the window (grab - 500) still arrives as a negative coordinate.
LPARAM at(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

}  // namespace

// With one tab the strip does not scroll; the tab row starts at 5 and the content sits 3 pixels in
// from each side of the 600 by 400 frame.
TEST_F(WorkspaceTest, TabsThatDoNotFitShowTheScrollStrip) {
    qvFrame* frame = rootFrame(qvRect(4, 4, 604, 404), {holder(1, "Output")});
    EXPECT_EQ(expectedTabWidth(holders[0].get()), frame->getTotalTabWidth());
    EXPECT_FALSE(frame->stripScrolls());
    EXPECT_EQ(5, frame->tabRowTop());
    EXPECT_EQ(qvRect(3, 21, 597, 397), frame->contentRect());

    // Tabs are added until they no longer fit the visible 594 pixels.
    int total = frame->getTotalTabWidth();
    int number = 2;
    // The frame is 600 wide, so the tab row has 600 - 6 = 594 visible pixels. Each added tab adds
    // one separator pixel plus its own width. The loop stops right after the total first passes
    // 594, and stripScrolls turns true at exactly that step.
    while (total <= 594) {
        qvPanel* h = holder(number++, "Material Editor");
        int before = total;
        frame->addPanel(h, false);
        total = before + 1 + expectedTabWidth(h);
        EXPECT_EQ(total, frame->getTotalTabWidth());
        EXPECT_EQ(total > 594, frame->stripScrolls());
    }
    // Once the strip scrolls, the tab row moves down from 5 to 13 to make room for it.
    EXPECT_EQ(13, frame->tabRowTop());
    // The thumb stays between its minimum of 37 and the full visible width.
    EXPECT_LE(37, frame->getThumbLength());
    EXPECT_GT(594, frame->getThumbLength());

    // 100 pixels of strip for more than 370 pixels of tabs: the minimum thumb.
    frame->setFrameRect(qvRect(4, 4, 110, 404));
    EXPECT_LT(370, frame->getTotalTabWidth());
    EXPECT_EQ(37, frame->getThumbLength());
}

TEST_F(WorkspaceTest, RemovingTabsKeepsTheSelectedPosition) {
    qvFrame* frame = rootFrame(qvRect(4, 4, 604, 404), {holder(1, "Output")});
    // Removing the only tab returns its panel and leaves no selection. A second removal on the
    // empty frame returns null.
    EXPECT_EQ(holders[0].get(), frame->removeTabAt(0));
    EXPECT_EQ(-1, frame->getSelected());
    EXPECT_EQ(nullptr, frame->removeTabAt(0));
    // A removed panel goes back to the frame area, hidden.
    EXPECT_EQ(window->getFrameArea(), holders[0]->getParent());
    EXPECT_TRUE(holders[0]->isHidden());

    frame->addPanel(holders[0].get(), true);
    frame->addPanel(holder(2, "Lights"), true);
    frame->addPanel(holder(3, "Styles"), true);
    ASSERT_EQ(2, frame->getSelected());
    // Removing a tab before the selected one shifts the selection down with it (2 becomes 1), so
    // the same panel stays shown and the others stay hidden.
    frame->removeTabAt(0);
    EXPECT_EQ(1, frame->getSelected());
    EXPECT_EQ(holders[2].get(), frame->panelAt(1));
    EXPECT_FALSE(holders[2]->isHidden());
    EXPECT_TRUE(holders[1]->isHidden());
}

TEST_F(WorkspaceTest, SplittingAFrameOnTheLeft) {
    // Both fractions give a split of 150 on the 300-pixel root, so a fraction of 1.0 does not give
    // the new frame the whole width.
    for (double fraction : {0.5, 1.0}) {
        SCOPED_TRACE(fraction);
        qvFrame* frame = rootFrame(qvRect(4, 4, 304, 204), {holder(1, "Output")});
        // Side 3 places the new frame first, on the left. The root becomes a vertical rail whose
        // split is an offset from the root's left: 4 + 150 = 154.
        ASSERT_TRUE(tree().buildFromLayout(3, tree().root.get(), holder(2, "Lights"), fraction));
        qvFrameTreeNode& root = *tree().root;
        EXPECT_EQ(kVerticalRail, root.direction);
        EXPECT_EQ(150, root.split);
        ASSERT_TRUE(root.first && root.first->frame);
        EXPECT_EQ(qvRect(4, 4, 154, 204), boundsOf(root.first->frame.get()));
        EXPECT_EQ(holders.back().get(), root.first->frame->panelAt(0));
        EXPECT_EQ(frame, root.second->frame.get());
        EXPECT_EQ(qvRect(154, 4, 304, 204), boundsOf(frame));
        // Cleared each round so the next rootFrame starts on an empty tree.
        tree().clear();
    }
}

TEST_F(WorkspaceTest, InstallingASecondRootIsRefusedWithAnAlert) {
    rootFrame(qvRect(4, 4, 304, 204), {holder(1, "Output")});
    std::string shown;
    // The hook reads the message box text and presses OK, so the modal alert does not block the
    // test.
    DialogHook hook([&](HWND box) {
        shown = windowText(GetDlgItem(box, 0xFFFF));
        pressButton(box, IDOK);
    });
    auto other = std::make_unique<qvFrameTreeNode>();
    // Installing a node that is not the current root is refused: the call returns false, shows the
    // alert, and keeps the root.
    EXPECT_FALSE(tree().buildFromLayout(0, other.get(), nullptr, 0.5));
    EXPECT_EQ("Bad Tree Top!", shown);
    EXPECT_NE(other.get(), tree().root.get());
}

TEST_F(WorkspaceTest, DroppingATabOnAFrameEdgeNeedsRoom) {
    struct Case {
        int width;
        bool splits;
    };
    // Splitting the 300-pixel root gives a right frame 150 wide, which is then narrowed to width.
    // At 100 pixels the drop is refused with an alert and the tab stays in its source. At 101 the
    // frame splits and no alert is shown.
    for (const Case& c : {Case{100, false}, Case{101, true}}) {
        SCOPED_TRACE(c.width);
        qvFrame* source =
            rootFrame(qvRect(4, 4, 304, 204), {holder(1, "Output"), holder(2, "Lights")});
        tree().buildFromLayout(4, tree().root.get(), holder(3, "Styles"), 0.5);
        qvFrameTreeNode& right = *tree().root->second;
        // The right frame made exactly width pixels wide.
        qvRect r = right.getFrameRect();
        r.left = r.right - c.width;
        right.setRect(r);
        std::string shown;
        DialogHook hook([&](HWND box) {
            shown = windowText(GetDlgItem(box, 0xFFFF));
            pressButton(box, IDOK);
        });
        // Two pixels inside the right frame's right edge, on its border.
        tree().dropPanelAt(source, 0, qvPoint(r.right - 2, r.top + 50));
        if (c.splits) {
            EXPECT_EQ("", shown);
            EXPECT_EQ(kVerticalRail, right.direction);
            EXPECT_EQ(1, source->tabCount());
        } else {
            EXPECT_EQ("\rThere is not enough room to split this frame here.", shown);
            EXPECT_EQ(kNoSplit, right.direction);
            EXPECT_EQ(2, source->tabCount());
        }
        tree().clear();
    }
}

TEST_F(WorkspaceTest, TabDroppedOnItsOwnFrame) {
    qvFrame* frame = rootFrame(qvRect(4, 4, 604, 404), {holder(1, "Output"), holder(2, "Lights")});
    // On its own tab row: nothing happens.
    tree().dropPanelAt(frame, 0, qvPoint(100, 4 + 10));
    EXPECT_EQ(frame, tree().root->frame.get());
    EXPECT_EQ(2, frame->tabCount());
    // On its own bottom border: the frame splits.
    window->dropTab(frame, 0, qvPoint(300, 404 - 2));
    qvFrameTreeNode& root = *tree().root;
    EXPECT_EQ(kHorizontalRail, root.direction);
    ASSERT_TRUE(root.second && root.second->frame);
    EXPECT_EQ(holders[0].get(), root.second->frame->panelAt(0));
    EXPECT_EQ(1, frame->tabCount());
}

TEST_F(WorkspaceTest, EmptiedFramesCollapse) {
    qvFrame* left = rootFrame(qvRect(4, 4, 604, 404), {holder(1, "Output")});
    tree().buildFromLayout(4, tree().root.get(), holder(2, "Lights"), 0.5);
    qvFrame* right = tree().root->second->frame.get();
    // Removing the right frame's only panel collapses its node. The left frame is stretched back
    // over the full rect, and the emptied frame is kept in retiredFrames for TearDown to delete.
    tree().removePanel(holders[1].get());
    // The other frame takes the whole width.
    ASSERT_TRUE(tree().root->isLeaf());
    EXPECT_EQ(left, tree().root->frame.get());
    EXPECT_EQ(qvRect(4, 4, 604, 404), boundsOf(left));
    EXPECT_EQ(1, tree().retiredFrames.count);
    EXPECT_EQ(right, tree().retiredFrames[0]);
    // The only frame stays, empty.
    tree().removePanel(holders[0].get());
    ASSERT_TRUE(tree().root);
    EXPECT_EQ(left, tree().root->frame.get());
    EXPECT_EQ(0, left->tabCount());
}

TEST_F(WorkspaceTest, PlacementRatingPicksATabOrASide) {
    qvFrame* frame = rootFrame(qvRect(4, 4, 604, 404), {holder(1, "Output")});
    struct Case {
        const char* name;
        qvRect target;
        int preferredWidth;
        int side;
        double fraction;
    };
    // A target covering 500 of the frame's 600 pixels becomes a tab. A target covering only the
    // right or left 240 pixels (40 %) picks side 4 or side 3. With a preferred width of 100, the
    // fraction becomes (100 + 6) / 600.
    const Case cases[] = {
        {"more than 60 % of the frame: a tab", qvRect(4, 4, 504, 404), 0, 0, 0.5},
        {"the right 40 %: the right side", qvRect(364, 4, 604, 404), 0, 4, 0.5},
        {"with a preferred width", qvRect(364, 4, 604, 404), 100, 4, 106.0 / 600},
        {"the left 40 %", qvRect(4, 4, 244, 404), 0, 3, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // best starts empty, so the first rating always wins and records the frame's rect.
        qvRect best(0, 0, 0, 0);
        int side = -1;
        double fraction = 0.5;
        EXPECT_TRUE(frame->rateForPlacement(c.target, c.preferredWidth, 0, best, side, fraction));
        EXPECT_EQ(c.side, side);
        EXPECT_DOUBLE_EQ(c.fraction, fraction);
        EXPECT_EQ(qvRect(4, 4, 604, 404), best);
        // A frame asked later with no larger overlap does not win.
        EXPECT_FALSE(frame->rateForPlacement(c.target, c.preferredWidth, 0, best, side, fraction));
    }
    // A panel shown again over most of the only frame becomes its tab.
    qvRect target(4, 4, 604, 390);
    // The target covers 386 of the frame's 400 rows, so the panel joins as a tab and no split is
    // made.
    tree().insertPanel(holder(2, "Lights"), target, window->getFrameArea());
    EXPECT_EQ(2, frame->tabCount());
    EXPECT_TRUE(tree().root->isLeaf());
}

TEST_F(WorkspaceTest, LiveLayoutWrittenAndRealized) {
    qvFrame* left = rootFrame(qvRect(4, 4, 604, 404), {holder(5, "Output"), holder(9, "Lights")});
    tree().buildFromLayout(4, tree().root.get(), holder(2, "Styles"), 0.5);
    left->selectTab(0, false);
    // Emptying the right frame leaves a node with no panels, which is written with selection -1.
    tree().root->second->frame->removeTabAt(0);
    std::string text = writeLayout(tree());
    // readLayouts stores the parsed layout in the recording manager; on failure, commandMessage
    // gives the reason.
    ASSERT_EQ(-3, readLayouts(text)) << commandMessage();
    ASSERT_EQ(1u, manager.layouts.size());
    qvFrameTree& stored = *manager.layouts[0];
    qvFrameTreeNode& first = *stored.root->first;
    ASSERT_EQ(2, first.panels.count);
    // Panels are stored by holder number, not by position in the fixture.
    EXPECT_EQ(5, first.panels[0]);
    EXPECT_EQ(9, first.panels[1]);
    EXPECT_EQ(0, first.selected);
    EXPECT_EQ(0, stored.root->second->panels.count);
    EXPECT_EQ(-1, stored.root->second->selected);

    // Realized with a selected position past its tabs: the first tab.
    tree().clear();
    qvFrameTree fresh;
    // A leaf holding holders 9 and 5 with a selected position of 7, past its two tabs.
    fresh.root = leaf(qvRect(4, 4, 604, 404), {9, 5}, 7);
    // realize finds the panels through manager.holders; the out-of-range selection falls back to
    // the first tab, which is holder 9.
    fresh.root->realize(window->getFrameArea());
    ASSERT_TRUE(fresh.root->frame);
    EXPECT_EQ(0, fresh.root->frame->getSelected());
    EXPECT_EQ(holders[1].get(), fresh.root->frame->panelAt(0));
    fresh.clear();
}

TEST_F(WorkspaceTest, PressesOnBordersAndTabs) {
    // Right column split in two: the lower right frame's top-left corner is
    // inside the workspace, its right border along the outer edge.
    rootFrame(qvRect(4, 4, 804, 604), {holder(1, "Output")});
    // Side 4 splits the root with a right column, and side 2 then splits that column, so the
    // second frame inside it is the lower right one.
    tree().buildFromLayout(4, tree().root.get(), holder(2, "Lights"), 0.5);
    tree().buildFromLayout(2, tree().root->second.get(), holder(3, "Styles"), 0.5);
    qvFrame* lower = tree().root->second->second->frame.get();
    ASSERT_NE(nullptr, lower);
    qvRect b = boundsOf(lower);
    HWND hwnd = lower->getHwnd();
    // Local (2, 2) is the lower frame's top-left corner. It lies on both an inner vertical rail
    // and an inner horizontal rail, so the press grabs both nodes at once.
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(2, 2));
    EXPECT_TRUE(lower->isRailDragging());
    EXPECT_EQ(kEdgeTopLeft, lower->getEdgeCode());
    EXPECT_EQ(2, lower->getRailNodes().count);  // the vertical and the horizontal split
    SendMessageA(hwnd, WM_LBUTTONUP, 0, at(2, 2));
    // The right border runs along the workspace's outer edge.
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(b.getWidth() - 1, 50));
    EXPECT_FALSE(lower->isRailDragging());
    SendMessageA(hwnd, WM_LBUTTONUP, 0, at(b.getWidth() - 1, 50));

    // A pressed tab moved only up and down starts no drag.
    qvPanel* extra = holder(4, "Camera");
    lower->addPanel(extra, false);
    // Eight rows into the tab row, inside the tabs.
    int y = lower->tabRowTop() + 8;
    int x = 3 + 20;  // on the first tab, off its close box
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(x, y));
    // A purely vertical move of 3 pixels starts nothing. One more pixel sideways starts the tab
    // drag, and the frame then highlights its tab strip as the drop target.
    SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(x, y + 3));
    EXPECT_EQ(kNoHighlight, lower->getDropHighlight());
    SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(x + 1, y + 3));
    EXPECT_EQ(kHighlightTabStrip, lower->getDropHighlight());
    SendMessageA(hwnd, WM_LBUTTONUP, 0, at(x + 1, y + 3));
}

TEST_F(WorkspaceTest, ScreenshotOfATabDraggedOverAFrameEdge) {
    rootFrame(qvRect(4, 4, 804, 604), {holder(1, "Output"), holder(2, "3D Preview")});
    tree().buildFromLayout(4, tree().root.get(), holder(3, "Material Editor"), 0.5);
    qvFrame* narrow = tree().root->second->frame.get();
    // The upper right frame is the one split, so narrow keeps the upper half of the right column.
    tree().buildFromLayout(2, tree().root->second.get(), holder(4, "Lights"), 0.5);
    // Too many tabs for the upper right frame: its strip scrolls.
    const char* titles[] = {"Object Styles", "Text", "Animation", "Forces", "Render Queue"};
    int number = 10;
    for (const char* t : titles) narrow->addPanel(holder(number++, t), false);
    ASSERT_TRUE(narrow->stripScrolls());
    qvFrame* source = tree().root->first->frame.get();
    qvFrame* lower = tree().root->second->second->frame.get();

    // A tab of the left frame dragged out over the lower right frame's left
    // edge.
    qvRect sb = boundsOf(source), lb = boundsOf(lower);
    int y = source->tabRowTop() + 8;
    SendMessageA(source->getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at(20, y));
    // The target point is converted from work-area coordinates to the source frame's client
    // coordinates: 1 pixel inside the lower frame's left edge and 60 rows down.
    int toX = lb.left + 1 - sb.left, toY = lb.top + 60 - sb.top;
    SendMessageA(source->getHwnd(), WM_MOUSEMOVE, MK_LBUTTON, at(toX, toY));
    EXPECT_EQ(kHighlightLeft, lower->getDropHighlight());

    window->show();
    drainQueue();
    // Painting goes through the loop's idle pass, which acts on currentLoopWindow.
    currentLoopWindow = window.get();
    window->markForRedraw();
    idlePass();
    std::unique_ptr<qvPicture> shot = captureWindow(window->getHwnd());
    ASSERT_TRUE(shot);
    // The bitmap is written to disk for inspection; the pixel checks below do not depend on it.
    ASSERT_TRUE(writeBmp(*shot, "workspace_tab_drag.bmp"));
    POINT o = originInCapture(window->getHwnd(), lower->getHwnd());
    // The highlighted left edge is yellow while the lower frame's right border and the scrolling
    // frame's border stay grey.
    EXPECT_EQ(kHighlightYellow, pixelOf(*shot, o.x + 1, o.y + 60));            // the edge
    EXPECT_EQ(kStripGrey, pixelOf(*shot, o.x + lb.getWidth() - 2, o.y + 60));  // a border
    POINT n = originInCapture(window->getHwnd(), narrow->getHwnd());
    EXPECT_EQ(kStripGrey, pixelOf(*shot, n.x + 1, n.y + 30));
    SendMessageA(source->getHwnd(), WM_LBUTTONUP, 0, at(toX, toY));
}

TEST(FrameCursors, EachCursorLoadsWithItsHotSpot) {
    struct Case {
        int id;
        DWORD hotX, hotY;
    };
    // Each resource id is paired with its expected hot spot.
    const Case cases[] = {{360, 16, 12}, {361, 1, 1}, {362, 16, 16}, {363, 16, 16}, {364, 16, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HCURSOR cursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.id));
        ASSERT_NE(nullptr, cursor);
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        // fIcon false confirms the resource loaded as a cursor, not an icon.
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(c.hotX, info.xHotspot);
        EXPECT_EQ(c.hotY, info.yHotspot);
        // GetIconInfo creates bitmaps that the caller must delete.
        if (info.hbmMask) DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
    }
}

TEST_F(WorkspaceTest, DraggingARailMovesTheFrames) {
    qvFrame* left = rootFrame(qvRect(4, 4, 604, 404), {holder(1, "Output")});
    tree().buildFromLayout(4, tree().root.get(), holder(2, "Lights"), 0.5);
    qvFrame* right = tree().root->second->frame.get();
    ASSERT_EQ(qvRect(4, 4, 304, 404), boundsOf(left));
    // Pressed on the left frame's right border, dragged 280 pixels left.
    HWND hwnd = left->getHwnd();
    // Local x 299 is the last column of the 300-wide left frame: its right border on the rail.
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(299, 100));
    ASSERT_TRUE(left->isRailDragging());
    EXPECT_EQ(kEdgeRight, left->getEdgeCode());
    // Moving 280 pixels left would leave the frame 20 wide. The drag stops at 50, so the rail
    // lands at 4 + 50 = 54.
    SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(19, 100));
    SendMessageA(hwnd, WM_LBUTTONUP, 0, at(19, 100));
    EXPECT_EQ(qvRect(4, 4, 54, 404), boundsOf(left));
    EXPECT_EQ(qvRect(54, 4, 604, 404), boundsOf(right));
    EXPECT_EQ(50, tree().root->split);

    // The window made narrower: the split keeps its share but not below 50.
    window->placeFrameArea(qvRect(0, 0, 408, 608));
    window->resizeWorkspace();
    EXPECT_EQ(qvRect(4, 4, 404, 604), tree().root->rect);
    EXPECT_EQ(qvRect(4, 4, 54, 604), boundsOf(left));
    EXPECT_EQ(qvRect(54, 4, 404, 604), boundsOf(right));
}

TEST_F(WorkspaceTest, TabClicksSelectReorderAndClose) {
    qvFrame* frame = rootFrame(qvRect(4, 4, 604, 404),
                               {holder(1, "Output"), holder(2, "Lights"), holder(3, "Styles")});
    HWND hwnd = frame->getHwnd();
    int y = frame->tabRowTop() + 8;
    // Tabs start 3 pixels in, and each earlier tab adds its width plus one separator pixel.
    auto tabStart = [&](int position) {
        int x = 3;
        for (int i = 0; i < position; ++i) x += expectedTabWidth(holders[i].get()) + 1;
        return x;
    };
    auto click = [&](int x, int clickY) {
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(x, clickY));
        SendMessageA(hwnd, WM_LBUTTONUP, 0, at(x, clickY));
    };
    // A click on a tab selects it.
    click(tabStart(0) + 30, y);
    EXPECT_EQ(0, frame->getSelected());
    EXPECT_FALSE(holders[0]->isHidden());
    EXPECT_TRUE(holders[2]->isHidden());

    // Dragging the first tab over the right half of the third puts it last;
    // the shown holder stays the selected one.
    int x0 = tabStart(0) + 30;
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(x0, y));
    // Three pixels before the third tab's end, in its right half.
    int over = tabStart(2) + expectedTabWidth(holders[2].get()) - 3;
    SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(over, y));
    SendMessageA(hwnd, WM_LBUTTONUP, 0, at(over, y));
    EXPECT_EQ(holders[1].get(), frame->panelAt(0));
    EXPECT_EQ(holders[2].get(), frame->panelAt(1));
    EXPECT_EQ(holders[0].get(), frame->panelAt(2));
    // The selection follows the moved panel from position 0 to position 2 rather than staying at
    // 0.
    EXPECT_EQ(2, frame->getSelected());
    EXPECT_EQ(kNoHighlight, frame->getDropHighlight());

    // A click on the selected tab's close box removes it.
    int closeX = 3 + expectedTabWidth(holders[1].get()) + 1 + expectedTabWidth(holders[2].get()) +
                 1 + 10 + 3;
    click(closeX, frame->tabRowTop() + 1 + 5 + 3);
    EXPECT_EQ(2, frame->tabCount());
    // Closing the last tab moves the selection to the tab before it. The closed panel returns to
    // the frame area.
    EXPECT_EQ(1, frame->getSelected());
    EXPECT_EQ(window->getFrameArea(), holders[0]->getParent());
}

TEST_F(WorkspaceTest, FramesFoundByHolderAndByPoint) {
    qvFrame* left = rootFrame(qvRect(4, 4, 604, 404), {holder(1, "Output"), holder(2, "Lights")});
    tree().buildFromLayout(4, tree().root.get(), holder(3, "Styles"), 0.5);
    bool isSelected = true;
    // isSelected reports whether the found holder is its frame's shown tab. Holder 1 is not,
    // because adding Lights selected Lights.
    EXPECT_TRUE(tree().containsPanel(holders[0].get(), isSelected));
    EXPECT_FALSE(isSelected);
    EXPECT_TRUE(tree().containsPanel(holders[2].get(), isSelected));
    EXPECT_TRUE(isSelected);
    // Raising a holder selects it in the frame that has it.
    tree().forEachFrame(holders[0].get());
    EXPECT_EQ(0, left->getSelected());
    EXPECT_TRUE(tree().containsPanel(holders[0].get(), isSelected));
    EXPECT_TRUE(isSelected);
    qvPanel stranger(qvRect(0, 0, 10, 10), window->getFrameArea(), "Stranger", 77);
    // A panel in no frame is not found.
    EXPECT_FALSE(tree().containsPanel(&stranger, isSelected));
    // Children are found before their parent; edges count.
    EXPECT_EQ(tree().root->first.get(), tree().nodeAt(qvPoint(100, 100)));
    // (304, 404) is the corner the two children share. The first child is checked before the
    // second and edges count, so the first child wins.
    EXPECT_EQ(tree().root->first.get(), tree().nodeAt(qvPoint(304, 404)));
    EXPECT_EQ(tree().root->second.get(), tree().nodeAt(qvPoint(500, 100)));
    // x 700 is outside the 600-wide root, so no node is found.
    EXPECT_EQ(nullptr, tree().nodeAt(qvPoint(700, 100)));
}

TEST_F(WorkspaceTest, ThumbPressesScrollTheTabs) {
    qvFrame* frame = rootFrame(qvRect(4, 4, 204, 404), {holder(1, "Output")});
    for (int i = 2; i < 9; ++i) frame->addPanel(holder(i, "Material Editor"), false);
    frame->selectTab(0, true);
    ASSERT_TRUE(frame->stripScrolls());
    ASSERT_EQ(0, frame->getThumbPos());
    // v is the strip length: the 200-pixel frame less 6.
    int v = 200 - 6, length = frame->getThumbLength();
    HWND hwnd = frame->getHwnd();
    // Right of the thumb: one thumb length on, at most to the end.
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(3 + length + 5, 7));
    SendMessageA(hwnd, WM_LBUTTONUP, 0, at(3 + length + 5, 7));
    EXPECT_EQ(std::min(length, v - length), frame->getThumbPos());
    // Dragging the thumb back by its grip.
    int grab = 3 + frame->getThumbPos() + 2;
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(grab, 7));
    // Dragged 500 pixels left by its grip: the thumb is clamped at 0.
    SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(grab - 500, 7));
    SendMessageA(hwnd, WM_LBUTTONUP, 0, at(grab - 500, 7));
    EXPECT_EQ(0, frame->getThumbPos());
}

TEST_F(WorkspaceTest, AFrameThatGrowsOrBringsAPanelInFrontRepaintsItsTabRow) {
    qvFrame* left =
        rootFrame(qvRect(4, 4, 604, 404), {holder(1, "Output"), holder(3, "Material Editor")});
    tree().buildFromLayout(4, tree().root.get(), holder(2, "Lights"), 0.5);
    window->show();
    currentLoopWindow = window.get();
    window->markForRedraw();
    idlePass();
    drainQueue();
    // The rail dragged 200 pixels right: the left frame covers the right
    // frame's old tab row.
    HWND hwnd = left->getHwnd();
    // The rail is dragged from local 299 to 499, widening the left frame to 500. It now covers
    // where the right frame's tab row was drawn, and that area must be repainted.
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(299, 100));
    ASSERT_TRUE(left->isRailDragging());
    SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(499, 100));
    SendMessageA(hwnd, WM_LBUTTONUP, 0, at(499, 100));
    ASSERT_EQ(qvRect(4, 4, 504, 404), boundsOf(left));
    idlePass();
    drainQueue();
    EXPECT_EQ(0, staleTabRowPixels(left));

    // The work area made wider: the left frame grows again, the right one
    // moves.
    qvFrame* right = tree().root->second->frame.get();
    // The work area widens to 1108. The left frame keeps its 500 split and is still pushed past
    // 800 wide, while the right frame moves; neither may leave stale tab-row pixels.
    window->placeFrameArea(qvRect(0, 0, 1108, 608));
    window->resizeWorkspace();
    idlePass();
    drainQueue();
    ASSERT_GT(boundsOf(left).getWidth(), 800);
    EXPECT_EQ(0, staleTabRowPixels(left));
    EXPECT_EQ(0, staleTabRowPixels(right));

    // A panel brought in front as the Panel menu does it.
    tree().forEachFrame(manager.holders[3]);
    window->refresh();
    idlePass();
    drainQueue();
    EXPECT_EQ(1, left->getSelected());
    EXPECT_EQ(0, staleTabRowPixels(left));
}
