#include "toolkit/frame/frame_window.h"

#include "toolkit/alert.h"

namespace {

// Within the margin and a frame border of the frame area's edges.
constexpr int kOuterReach = kWorkspaceMargin + kFrameBorder;

}  // namespace

qvFrameWindow::qvFrameWindow(const qvRect& rect, qvWindow* parentWindow, const char* text,
                             bool isPopup)
    : qvTabbedWindow(rect, parentWindow, text, true, isPopup, false, false) {
    create();
    qvRect client;
    getClientRect(client);
    frameArea = new qvFrameHolderWindow(client, this);
}

qvFrameWindow::~qvFrameWindow() {
    // Frames hand their holders back to the frame area: they go first.
    tree.clear();
    tree.deleteRetiredFrames();
    delete frameArea;
}

void qvFrameWindow::placeFrameArea(const qvRect& rect) {
    frameArea->setBounds(rect);
}

void qvFrameWindow::relayout() {
    tree.relayout();
}

bool qvFrameWindow::isNearOuterEdge(const qvPoint& p) {
    qvRect client;
    frameArea->getClientRect(client);
    int w = client.getWidth(), h = client.getHeight();
    return !(p.x >= kOuterReach && p.x < w - kOuterReach && p.y >= kOuterReach &&
             p.y < h - kOuterReach);
}

void qvFrameWindow::collapseEmptyFrames() {
    tree.collapseEmptyFrame();
    tree.redrawFrames(true);
}

bool qvFrameWindow::collectRail(int x, int y, GrowArray<qvFrameTreeNode*>& list) {
    return tree.collectRail(x, y, list);
}

bool qvFrameWindow::collectSplitsAt(int x, int y, GrowArray<qvFrameTreeNode*>& list) {
    return tree.collectSplitsAt(x, y, list);
}

void qvFrameWindow::applySplits() {
    tree.applySplits();
}

void qvFrameWindow::layoutRect(qvRect& out) {
    if (tree.root) {
        out = tree.root->getFrameRect();
    } else {
        out.set(0, 0, 1, 1);
    }
}

void qvFrameWindow::trackTabDrag(qvFrame*, int, const qvPoint& p) {
    qvRect client;
    frameArea->getClientRect(client);
    int w = client.getWidth(), h = client.getHeight();
    int code = 0;
    if (p.x < 4) {
        code = kHighlightLeft;
    } else if (p.x > w - 5) {
        code = kHighlightRight;
    } else if (p.y < 4) {
        code = kHighlightTop;
    } else if (p.y > h - 5) {
        code = kHighlightBottom;
    }
    if (code != outerEdgeHighlight) {
        outerEdgeHighlight = code;
        frameArea->markForRedraw();
    }
    tree.trackDrop(p);
}

void qvFrameWindow::refresh() {
    markForRedraw();
    tree.redrawDirtyFrames(true);
}

void qvFrameWindow::dropTab(qvFrame* frame, int position, const qvPoint& point) {
    if (outerEdgeHighlight != 0 && tree.root) {
        qvRect client;
        getClientRect(client);
        bool sideways =
            outerEdgeHighlight == kHighlightLeft || outerEdgeHighlight == kHighlightRight;
        if ((sideways && client.getWidth() <= 2 * kMinimumFrameWidth) ||
            (!sideways && client.getHeight() <= 2 * kMinimumFrameHeight)) {
            showAlert("\rThere is not enough room to split this frame here.", nullptr);
        } else if (qvPanel* holder = frame->removeTabAt(position)) {
            qvRect r = tree.root->getFrameRect();
            qvPanelChild* panel = holder->getPanel();
            double fraction = 0.5;
            if (sideways) {
                int amount = (panel ? panel->getPreferredWidth() : 0) + 8;
                if (panel && panel->getPreferredWidth() > 0 && amount < r.getWidth() / 2)
                    fraction = static_cast<double>(amount) / r.getWidth();
            } else {
                int amount = (panel ? panel->getPreferredHeight() : 0) + 16 + 4;
                if (panel && panel->getPreferredHeight() > 0 && amount < r.getHeight() / 2)
                    fraction = static_cast<double>(amount) / r.getHeight();
            }
            int side = outerEdgeHighlight == kHighlightLeft    ? 3
                       : outerEdgeHighlight == kHighlightRight ? 4
                       : outerEdgeHighlight == kHighlightTop   ? 1
                                                               : 2;
            tree.buildFromLayout(side, tree.root.get(), holder, fraction);
        }
        outerEdgeHighlight = 0;
        frameArea->markForRedraw();
    } else {
        tree.dropPanelAt(frame, position, point);
    }
    tree.collapseEmptyFrame();
    markForRedraw();
}

void qvFrameWindow::resizeWorkspace() {
    if (!tree.root) return;
    qvRect client;
    frameArea->getClientRect(client);
    qvRect target(kWorkspaceMargin, kWorkspaceMargin, client.getWidth() - kWorkspaceMargin,
                  client.getHeight() - kWorkspaceMargin);
    qvRect old = tree.root->getFrameRect();
    tree.root->layoutInto(target, old, target, kWorkspaceMargin);
}

bool qvFrameWindow::onDraw(qvEvent& event) {
    tree.deleteRetiredFrames();
    return qvTabbedWindow::onDraw(event);
}
