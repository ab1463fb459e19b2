/*
 * Tests that frame trees survive a round trip through layout text, how the reader handles odd or
 * broken blocks, and how dragged rails and resizes respect minimum frame sizes. Trees are built
 * from nested inner() and leaf() nodes, each carrying its own rect; an inner node's split is
 * measured from its rect's left or top edge. The fixture links a RecordingFrameManager, so every
 * tree that readLayouts parses is appended to manager.layouts. Drag tests first collect the nodes
 * under a point with collectSplitsAt or collectRail, then move them with layoutRails or
 * constrainDrag and applyDrag.
 */
#include "toolkit/frame/frame_tree.h"

#include "toolkit/toolkit_fixture.h"
#include "toolkit/workspace_fixture.h"
#include "win32_gtest.h"

namespace {

class FrameTreeTest : public testing::Test {
protected:
    // Linking the recording manager makes parsed trees land in manager.layouts; TearDown unlinks
    // it so the pointer never outlives this fixture's member.
    void SetUp() override { setFrameManagerLink(&manager); }
    void TearDown() override { setFrameManagerLink(nullptr); }
    RecordingFrameManager manager;
};

// Left and right edges of a node's first and second child.
std::vector<int> columns(qvFrameTreeNode& n) {
    // Both children must exist; the order first.left, first.right, second.left, second.right
    // matches the expected vectors built in the drag test.
    return {n.first->rect.left, n.first->rect.right, n.second->rect.left, n.second->rect.right};
}

}  // namespace

TEST_F(FrameTreeTest, StoredLayoutBlocksReadBack) {
    qvFrameTree tree;
    // The embedded quotes check that the writer escapes them and the reader restores them.
    std::snprintf(tree.name, sizeof tree.name, "Say \"cheese\"");
    tree.treeType = kUserTree;
    tree.viewType = 4;
    tree.horizSplit = 0.25;
    tree.camera[2] = "Top";
    // The split 300 is counted from rect.left 4, which puts the rail at 304, the shared edge of
    // the two leaves; the left leaf holds panels 3, 1, 7 with 2 selected.
    tree.root = inner(kVerticalRail, qvRect(4, 4, 604, 404), 300,
                      leaf(qvRect(4, 4, 304, 404), {3, 1, 7}, 2), leaf(qvRect(304, 4, 604, 404)));
    std::string text = writeLayout(tree);
    // The tree type and view type are written as words, not numbers: kUserTree as "User" and 4 as
    // "Four".
    EXPECT_NE(std::string::npos, text.find("TreeType \"User\""));
    EXPECT_NE(std::string::npos, text.find("ThreeDPanelViewType \"Four\""));

    // This text is expected to read back with -3, unlike the 0 and -1 results in the next test;
    // commandMessage is printed if the check fails.
    ASSERT_EQ(-3, readLayouts(text)) << commandMessage();
    ASSERT_EQ(1u, manager.layouts.size());
    qvFrameTree& copy = *manager.layouts[0];
    EXPECT_STREQ("Say \"cheese\"", copy.name);
    EXPECT_EQ(kUserTree, copy.treeType);
    EXPECT_EQ(4, copy.viewType);
    EXPECT_DOUBLE_EQ(0.25, copy.horizSplit);
    EXPECT_EQ("Top", copy.camera[2]);
    ASSERT_TRUE(copy.root);
    EXPECT_EQ(kVerticalRail, copy.root->direction);
    EXPECT_EQ(300, copy.root->split);
    EXPECT_EQ(qvRect(4, 4, 604, 404), copy.root->rect);
    ASSERT_TRUE(copy.root->first && copy.root->second);
    // The panels come back in the order they were written, not sorted.
    const GrowArray<int>& numbers = copy.root->first->panels;
    ASSERT_EQ(3, numbers.count);
    EXPECT_EQ(3, numbers[0]);
    EXPECT_EQ(1, numbers[1]);
    EXPECT_EQ(7, numbers[2]);
    EXPECT_EQ(2, copy.root->first->selected);
    // Writing the copy must give identical text, so every field that is written is also read back.
    EXPECT_EQ(text, writeLayout(copy));
}

TEST_F(FrameTreeTest, OddValuesInLayoutBlocks) {
    // A node with a negative split and three nested node blocks.
    const std::string crowdedNode =
        " begin qvFrameTreeNode\n"
        "  SplitDirection 1\n"
        "  SplitAmount -40\n"
        "  begin qvFrameTreeNode\n  Panel 1\n  end qvFrameTreeNode\n"
        "  begin qvFrameTreeNode\n  Panel 2\n  end qvFrameTreeNode\n"
        "  begin qvFrameTreeNode\n  Panel 3\n  end qvFrameTreeNode\n"
        " end qvFrameTreeNode\n";
    const std::string text =
        "begin qvFrameTree\n"
        " Name \"Odd\"\n"
        " TreeType \"Sideways\"\n"
        " ThreeDPanelViewType \"two vertical\"\n" +
        crowdedNode +
        " begin qvFrameTreeNode\n"
        "  SplitAmount 12\n"
        " end qvFrameTreeNode\n"
        "end qvFrameTree\n";
    // An unknown TreeType falls back to kCurrentTree, and an unknown view name to 0, which is then
    // written as "Undefined".
    ASSERT_EQ(0, readLayouts(text)) << commandMessage();
    ASSERT_EQ(1u, manager.layouts.size());
    qvFrameTree& tree = *manager.layouts[0];
    EXPECT_EQ(kCurrentTree, tree.treeType);
    EXPECT_EQ(0, tree.viewType);
    EXPECT_NE(std::string::npos, writeLayout(tree).find("ThreeDPanelViewType \"Undefined\""));
    // The second root block replaced the first.
    ASSERT_TRUE(tree.root);
    // The later root block holds only SplitAmount 12, so the replacement root has no children.
    EXPECT_EQ(12, tree.root->split);
    EXPECT_FALSE(tree.root->first);

    // The first root, read again alone: the negative split reads as 0, and
    // the third nested block replaced the second child.
    const std::string first = "begin qvFrameTree\n" + crowdedNode + "end qvFrameTree\n";
    ASSERT_EQ(0, readLayouts(first)) << commandMessage();
    qvFrameTree& second = *manager.layouts[1];
    ASSERT_TRUE(second.root && second.root->first && second.root->second);
    // SplitAmount -40 reads as 0, and of the three nested blocks the first and the third remain as
    // children.
    EXPECT_EQ(0, second.root->split);
    EXPECT_EQ(1, second.root->first->panels[0]);
    EXPECT_EQ(3, second.root->second->panels[0]);

    // An end that names another class fails.
    EXPECT_EQ(-1, readLayouts("begin qvFrameTree\nend qvFrameTreeNode\n"));
}

TEST_F(FrameTreeTest, DraggedRailStopsAtTheMinimumWidths) {
    struct Case {
        const char* name;
        bool nestedColumns;
        int dragTo;
        int expectedRail;
    };
    // Root rect 4..604 with its rail at 304. A drag to 24 stops at 4+50=54, or at 4+100=104 when
    // the left side holds two 50-pixel columns; a drag to 590 stops at 604-50=554.
    const Case cases[] = {
        {"two frames: the left one keeps 50 pixels", false, 24, 54},
        {"left frame split in two columns: 100 pixels", true, 24, 104},
        {"a move within the room", false, 200, 200},
        {"towards the right edge", false, 590, 554},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvFrameTree tree;
        auto left = c.nestedColumns
                        ? inner(kVerticalRail, qvRect(4, 4, 304, 404), 150,
                                leaf(qvRect(4, 4, 154, 404)), leaf(qvRect(154, 4, 304, 404)))
                        : leaf(qvRect(4, 4, 304, 404));
        tree.root = inner(kVerticalRail, qvRect(4, 4, 604, 404), 300, std::move(left),
                          leaf(qvRect(304, 4, 604, 404)));
        GrowArray<qvFrameTreeNode*> list;
        // Only the root's rail passes through x 304, so exactly one node is collected.
        tree.collectSplitsAt(304, 100, list);
        ASSERT_EQ(1, list.count);
        qvPoint point(c.dragTo, 100);
        // layoutRails clamps point.x in place and sets split to the clamped rail minus rect.left,
        // for example 54-4=50.
        tree.layoutRails(list[0], point, tree.root.get());
        EXPECT_EQ(c.expectedRail, point.x);
        EXPECT_EQ(c.expectedRail - 4, tree.root->split);
        std::vector<int> expected = {4, c.expectedRail, c.expectedRail, 604};
        EXPECT_EQ(expected, columns(*tree.root));
        if (c.nestedColumns) {
            // The nested rail was pushed along, keeping both columns 50 wide.
            qvFrameTreeNode& nested = *tree.root->first;
            expected = {4, 54, 54, 104};
            EXPECT_EQ(expected, columns(nested));
        }
    }
}

TEST_F(FrameTreeTest, PressOnACornerMovesBothSplitsThroughIt) {
    qvFrameTree tree;
    tree.root = inner(kVerticalRail, qvRect(4, 4, 604, 404), 300, leaf(qvRect(4, 4, 304, 404)),
                      inner(kHorizontalRail, qvRect(304, 4, 604, 404), 200,
                            leaf(qvRect(304, 4, 604, 204)), leaf(qvRect(304, 204, 604, 404))));
    GrowArray<qvFrameTreeNode*> list;
    // (304, 204) is where the root's vertical rail meets the right column's horizontal rail, so
    // both nodes are collected.
    tree.collectSplitsAt(304, 204, list);
    ASSERT_EQ(2, list.count);
    qvPoint point(354, 254);
    // Both nodes move with the same point: the root's split becomes 354-4=350, and the right node,
    // now starting at x 354, gets split 254-4=250 from its top edge.
    for (qvFrameTreeNode* n : list) tree.layoutRails(n, point, tree.root.get());
    EXPECT_EQ(350, tree.root->split);
    qvFrameTreeNode& right = *tree.root->second;
    EXPECT_EQ(qvRect(354, 4, 604, 404), right.rect);
    EXPECT_EQ(250, right.split);
    EXPECT_EQ(qvRect(354, 254, 604, 404), right.second->rect);
}

TEST_F(FrameTreeTest, RigidRailDragMovesEveryEdgeOnTheRail) {
    // A horizontal rail with two columns above it and two below: with Ctrl
    // it moves as a whole, and the lower row keeps 25 pixels of height.
    qvFrameTree tree;
    tree.root = inner(kHorizontalRail, qvRect(4, 4, 604, 404), 200,
                      inner(kVerticalRail, qvRect(4, 4, 604, 204), 300,
                            leaf(qvRect(4, 4, 304, 204)), leaf(qvRect(304, 4, 604, 204))),
                      inner(kVerticalRail, qvRect(4, 204, 604, 404), 200,
                            leaf(qvRect(4, 204, 204, 404)), leaf(qvRect(204, 204, 604, 404))));
    GrowArray<qvFrameTreeNode*> list;
    // A rigid rail collects the root, which owns the rail, together with the upper row, whose
    // bottom edge lies on it, and the lower row, whose top edge lies on it; each is tagged with a
    // drag flag.
    tree.collectRail(100, 204, list);
    ASSERT_EQ(3, list.count);
    EXPECT_EQ(kDragBottom, tree.root->first->dragFlags);
    EXPECT_EQ(kDragTop, tree.root->second->dragFlags);
    EXPECT_EQ(kDragOwnRail, tree.root->dragFlags);
    qvPoint point(100, 400);
    // Every node constrains the point before any node applies it, so the final position satisfies
    // all of them: y 400 is clamped to 379, which leaves the lower row 404-379=25 pixels tall.
    for (qvFrameTreeNode* n : list) n->constrainDrag(point);
    for (qvFrameTreeNode* n : list) n->applyDrag(point);
    EXPECT_EQ(379, point.y);
    // The root's split follows the rail, 379-4=375, while the lower row keeps its own split.
    EXPECT_EQ(375, tree.root->split);
    EXPECT_EQ(379, tree.root->first->rect.bottom);
    EXPECT_EQ(379, tree.root->second->rect.top);
    EXPECT_EQ(200, tree.root->second->split);  // an edge move keeps the split
}

TEST_F(FrameTreeTest, ResizeScalesSplitsButKeepsMinimumWidths) {
    struct Case {
        int leftSplit;
        int expectedLeftSplit;
    };
    // From 800 to 400 wide: 400 halves to 200, 60 would fall to 30 and
    // stays at the minimum 50.
    const Case cases[] = {{400, 200}, {60, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftSplit);
        qvFrameTree tree;
        // The x position of the rail in the old, 800-pixel-wide layout.
        int rail = 4 + c.leftSplit;
        tree.root =
            inner(kVerticalRail, qvRect(4, 4, 804, 604), c.leftSplit, leaf(qvRect(4, 4, rail, 604)),
                  inner(kVerticalRail, qvRect(rail, 4, 804, 604), (800 - c.leftSplit) / 2,
                        leaf(qvRect(rail, 4, rail + (800 - c.leftSplit) / 2, 604)),
                        leaf(qvRect(rail + (800 - c.leftSplit) / 2, 4, 804, 604))));
        qvRect target(4, 4, 404, 604);
        // The new rect is 400 wide, half the old 800-pixel rect, so each split is scaled by one
        // half unless a minimum width stops it.
        tree.root->layoutInto(target, qvRect(4, 4, 804, 604), target, 4);
        EXPECT_EQ(target, tree.root->rect);
        EXPECT_EQ(c.expectedLeftSplit, tree.root->split);
        qvFrameTreeNode& right = *tree.root->second;
        EXPECT_EQ(4 + c.expectedLeftSplit, right.rect.left);
        EXPECT_EQ(404, right.rect.right);
        EXPECT_EQ(404, right.second->rect.right);
        // Both counters start at 1; counting this tree of two inner nodes raises the first to 3
        // and leaves the second at 1.
        int counted = 1, unused = 1;
        tree.countSplits(counted, unused);
        EXPECT_EQ(3, counted);
        EXPECT_EQ(1, unused);
    }
    // Halving exactly: the right column's split 200 of 400 becomes 100.
    qvFrameTree tree;
    tree.root = inner(kVerticalRail, qvRect(4, 4, 804, 604), 400, leaf(qvRect(4, 4, 404, 604)),
                      inner(kVerticalRail, qvRect(404, 4, 804, 604), 200,
                            leaf(qvRect(404, 4, 604, 604)), leaf(qvRect(604, 4, 804, 604))));
    qvRect target(4, 4, 404, 604);
    // Here the right column narrows from 400 to 200 pixels, so its split falls from 200 to 100.
    tree.root->layoutInto(target, qvRect(4, 4, 804, 604), target, 4);
    EXPECT_EQ(100, tree.root->second->split);
}
