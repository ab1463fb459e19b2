// qvFrameTreeNode: one node of a workspace layout. A leaf is one frame, or,
// in a stored layout, the panel numbers such a frame would show; an inner
// node cuts its rectangle along a vertical (direction 1) or horizontal
// (direction 2) rail at split pixels from its left or top edge, its first
// child on the left or above.
#pragma once

#include <memory>

#include "core/command_enabler.h"
#include "core/grow_array.h"
#include "toolkit/rect.h"

class qvFrame;
class qvFrameTree;
class qvWindow;
struct RailMove;

// Shared by the frames, the tree and the rails.
constexpr int kFrameBorder = 3;
constexpr int kWorkspaceMargin = 4;
constexpr int kMinimumFrameWidth = 50;
constexpr int kMinimumFrameHeight = 25;

enum SplitDirection { kNoSplit = 0, kVerticalRail = 1, kHorizontalRail = 2 };

// Which parts of a node follow a dragged rail.
enum DragFlag {
    kDragTop = 1,
    kDragBottom = 2,
    kDragLeft = 4,
    kDragRight = 8,
    kDragOwnRail = 0x100,
};

class qvFrameTreeNode : public CommandEnabler {
public:
    qvFrameTreeNode();
    // A leaf that owns frame, with the frame's bounds as its rectangle.
    explicit qvFrameTreeNode(qvFrame* frame);
    ~qvFrameTreeNode() override;
    qvFrameTreeNode(const qvFrameTreeNode&) = delete;
    qvFrameTreeNode& operator=(const qvFrameTreeNode&) = delete;

    const char* className() const override { return "qvFrameTreeNode"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    void reset();
    void deleteChildren();
    bool isLeaf() const { return !first && !second; }

    // rect, refreshed from the frame's bounds when the node has a frame.
    qvRect getFrameRect();
    // Sets rect and lays the node's frame out at it.
    void setRect(const qvRect& r);
    // The rectangles of the children of a node in r: split pixels from r's
    // left (vertical rail) or top (horizontal rail).
    void childRects(const qvRect& r, qvRect& a, qvRect& b) const;

    // Creates the frames of a stored layout in window.
    void realize(qvWindow* window);
    void scaleSubtree(double s, int side, const qvRect& bounds);
    void absorb(qvFrameTreeNode* keep, qvFrameTreeNode* gone);
    void growInto(const qvRect& region);
    void unionOfFrames(qvRect& r);

    // Rails.
    void constrainDrag(qvPoint& point);
    void applyDrag(const qvPoint& point);
    void moveRail(GrowArray<RailMove>& queue, int axis);
    void layoutInto(const qvRect& target, const qvRect& oldBounds, const qvRect& newBounds,
                    int tolerance);
    int countVerticalRails(int x, bool leftSide);
    int countHorizontalRails(int y, bool aboveSide);
    qvFrameTreeNode* parentOf(qvFrameTreeNode* node);
    qvFrameTreeNode* widestSpan(qvFrameTreeNode* root, int left, int right, int top, int bottom);
    void markFramesDirty(bool flag);
    bool hasDirtyFrame();

    std::unique_ptr<qvFrame> frame;
    int direction = kNoSplit;
    qvRect rect;
    int split = 0;
    std::unique_ptr<qvFrameTreeNode> first;
    std::unique_ptr<qvFrameTreeNode> second;
    GrowArray<int> panels;
    int selected = 0;
    int dragFlags = 0;

private:
    // The most rails of a direction strictly before (nearSide) or after at
    // along any path down from this node.
    int countRails(int railDirection, int at, bool nearSide);
    int readSplitDirection(CommandIO& io);
    int readFrameRect(CommandIO& io);
    int readSplitAmount(CommandIO& io);
    int readPanel(CommandIO& io);
    int readSelectedPanel(CommandIO& io);
    int readBegin(CommandIO& io);
};
