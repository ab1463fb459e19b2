// qvFrameWindow: the owner of a workspace (the set-up window is one). Its
// frame area, a qvFrameHolderWindow, holds every frame and every hidden
// holder; its live layout tree places the frames. The frames call it while
// a tab or a rail is dragged.
#pragma once

#include <memory>

#include "toolkit/frame/frame.h"
#include "toolkit/frame/frame_tree.h"
#include "toolkit/tabbed_window.h"

class qvFrameWindow : public qvTabbedWindow {
public:
    qvFrameWindow(const qvRect& bounds, qvWindow* parent, const char* title, bool popup);
    ~qvFrameWindow() override;

    qvFrameHolderWindow* getFrameArea() { return frameArea; }
    qvFrameTree& getTree() { return tree; }
    int getOuterEdgeHighlight() const { return outerEdgeHighlight; }

    // Makes the frame area cover rect (client coordinates of this window).
    void placeFrameArea(const qvRect& rect);
    void relayout();
    bool isNearOuterEdge(const qvPoint& point);
    void collapseEmptyFrames();
    bool collectRail(int x, int y, GrowArray<qvFrameTreeNode*>& list);
    bool collectSplitsAt(int x, int y, GrowArray<qvFrameTreeNode*>& list);
    void applySplits();
    void layoutRect(qvRect& out);
    void trackTabDrag(qvFrame* frame, int position, const qvPoint& point);
    void refresh();
    void dropTab(qvFrame* frame, int position, const qvPoint& point);
    // Stretches the tree into the frame area's new size.
    void resizeWorkspace();
    bool onDraw(qvEvent& event) override;

    bool revertRequested = false;

private:
    qvFrameHolderWindow* frameArea = nullptr;  // a child window: owned
    qvFrameTree tree;
    int outerEdgeHighlight = 0;
};
