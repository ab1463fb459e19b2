/*
 * One node of the split-frame tree. A leaf holds a live qvFrame or, in a stored layout, panel
 * numbers and a selected tab; an inner node has a rail direction and split, the rail's offset from
 * its rect's left or top edge, with the first child on the near side. Nodes read and write their
 * fields as nested keyword blocks, and realize turns stored leaves into frames under a window.
 * scaleSubtree, growInto and absorb reshape subtrees when a tree splits or collapses. parentOf,
 * widestSpan and countRails answer rail queries by walking down from a given node.
 */
#include "toolkit/frame/frame_tree_node.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/frame/frame.h"
#include "toolkit/frame/frame_manager_link.h"
#include "toolkit/frame/frame_tree.h"

namespace {

// Edges this close to the bounds' same edge snap onto it.
constexpr int kSnap = 4;
// Frames whose edges lie this close to freed space grow into it.
constexpr int kGrowReach = 6;

int truncated(double v) {
    return static_cast<int>(v);
}

}  // namespace

qvFrameTreeNode::qvFrameTreeNode() {
    reset();
}

// The node takes ownership of ownedFrame and copies its bounds into rect.
qvFrameTreeNode::qvFrameTreeNode(qvFrame* ownedFrame) {
    reset();
    frame.reset(ownedFrame);
    if (frame) frame->getBounds(rect);
}

qvFrameTreeNode::~qvFrameTreeNode() = default;

// Also frees any owned frame and both subtrees.
void qvFrameTreeNode::reset() {
    frame.reset();
    direction = kNoSplit;
    rect = qvRect();
    split = 0;
    first.reset();
    second.reset();
    panels.count = 0;
    selected = 0;
    dragFlags = 0;
}

// Frees bottom-up; releasing first and second alone would also free the subtrees.
void qvFrameTreeNode::deleteChildren() {
    if (first) first->deleteChildren();
    if (second) second->deleteChildren();
    first.reset();
    second.reset();
}

const KeywordTable& qvFrameTreeNode::keywords() {
    static const KeywordTable table({
        {"SplitDirection", keywordHandler<qvFrameTreeNode, &qvFrameTreeNode::readSplitDirection>},
        {"SplitAmount", keywordHandler<qvFrameTreeNode, &qvFrameTreeNode::readSplitAmount>},
        {"FrameRect", keywordHandler<qvFrameTreeNode, &qvFrameTreeNode::readFrameRect>},
        {"Panel", keywordHandler<qvFrameTreeNode, &qvFrameTreeNode::readPanel>},
        {"SelectedPanel", keywordHandler<qvFrameTreeNode, &qvFrameTreeNode::readSelectedPanel>},
        {"begin", keywordHandler<qvFrameTreeNode, &qvFrameTreeNode::readBegin>},
        {"end", endBlockHandler},
    });
    return table;
}

// A live frame's tabs are written as panel numbers, with -1 for an empty slot. A stored panel list
// is written only by a leaf. Both child blocks are always written, and the result is -1 if either
// fails.
int qvFrameTreeNode::writeCommands(CommandIO& io) {
    io.writeFormatted("SplitDirection %d\n", direction);
    io.writeFormatted("FrameRect %d %d %d %d\n", rect.left, rect.top, rect.right, rect.bottom);
    io.writeFormatted("SplitAmount %d\n", split);
    if (frame) {
        for (int i = 0; i < frame->tabCount(); ++i) {
            qvPanel* holder = frame->panelAt(i);
            io.writeFormatted("Panel %d\n", holder ? holder->getPanelIndex() : -1);
        }
        io.writeFormatted("SelectedPanel %d\n", frame->getSelected());
    } else if (direction == kNoSplit) {
        for (int number : panels) io.writeFormatted("Panel %d\n", number);
        io.writeFormatted("SelectedPanel %d\n", selected);
    }
    int result = 0;
    if (first && first->writeBlock(io) != 0) result = -1;
    if (second && second->writeBlock(io) != 0) result = -1;
    return result;
}

// Numbers that cannot be read leave the field as it was; the block goes on.
int qvFrameTreeNode::readSplitDirection(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) == 0) direction = value;
    return 0;
}

int qvFrameTreeNode::readFrameRect(CommandIO& io) {
    // All four numbers must read; a failure part way leaves rect unchanged, discarding the numbers
    // already read.
    int v[4] = {0, 0, 0, 0};
    for (int& x : v) {
        if (io.readInt(&x) != 0) return 0;
    }
    rect.set(v[0], v[1], v[2], v[3]);
    return 0;
}

int qvFrameTreeNode::readSplitAmount(CommandIO& io) {
    int value = 0;
    // A negative amount is stored as 0.
    if (io.readInt(&value) == 0) split = std::max(0, value);
    return 0;
}

int qvFrameTreeNode::readPanel(CommandIO& io) {
    int value = 0;
    // Each "Panel" line appends, so repeated numbers are kept.
    if (io.readInt(&value) == 0) panels.append(value);
    return 0;
}

int qvFrameTreeNode::readSelectedPanel(CommandIO& io) {
    int value = 0;
    if (io.readInt(&value) == 0) selected = value;
    return 0;
}

int qvFrameTreeNode::readBegin(CommandIO& io) {
    char className[CommandIO::kTokenSize];
    io.readToken(className, sizeof className);
    // A third nested block replaces the second child, which is freed.
    std::unique_ptr<qvFrameTreeNode>& slot = first ? second : first;
    slot = std::make_unique<qvFrameTreeNode>();
    io.pushObject(slot.get());
    return 0;
}

qvRect qvFrameTreeNode::getFrameRect() {
    // Refreshes the cached rect from the frame, so this call writes rect as well as reading it.
    if (frame) frame->getBounds(rect);
    return rect;
}

void qvFrameTreeNode::setRect(const qvRect& r) {
    rect = r;
    if (frame) frame->setFrameRect(r);
}

// A vertical rail cuts across x: r.left 100 and split 250 give a ending and b starting at 350. Any
// other direction cuts across y.
void qvFrameTreeNode::childRects(const qvRect& r, qvRect& a, qvRect& b) const {
    a = r;
    b = r;
    if (direction == kVerticalRail) {
        a.right = r.left + split;
        b.left = r.left + split;
    } else {
        a.bottom = r.top + split;
        b.top = r.top + split;
    }
}

void qvFrameTreeNode::realize(qvWindow* window) {
    // Panel numbers are looked up through the frame manager link. A selected tab out of range
    // falls back to the first tab, or -1 when none was added.
    if (panels.count > 0 && !frame) {
        frame = std::make_unique<qvFrame>(rect, window);
        int added = 0;
        FrameManagerLink* link = frameManagerLink();
        for (int number : panels) {
            qvPanel* holder = link ? link->panelFrame(number, false) : nullptr;
            if (!holder) continue;  // a panel without a holder is skipped
            frame->addPanel(holder, false);
            holder->showWithPanel();
            added += 1;
        }
        frame->measureTabs();
        if (selected >= 0 && selected < frame->tabCount()) {
            frame->selectTab(selected, true);
        } else {
            frame->selectTab(added > 0 ? 0 : -1, true);
        }
    }
    // Every node's list is emptied, including nodes that already had a frame, so a later write
    // uses the frame's tabs.
    panels.count = 0;
    if (frame) frame->attachTo(window);
    if (first) first->realize(window);
    if (second) second->realize(window);
}

void qvFrameTreeNode::scaleSubtree(double s, int side, const qvRect& bounds) {
    qvRect r = getFrameRect();
    const int m = kWorkspaceMargin;
    int h = bounds.getHeight(), w = bounds.getWidth();
    // fromFar keeps the far edge size + m fixed, so the subtree shrinks away from a new frame on
    // the near side. With h 400 and s 0.75, an edge at m moves to 100 + m. fromNear keeps m fixed,
    // so an edge at m + 400 moves to m + 300.
    auto fromFar = [&](int v, int size) { return truncated((size + m) - s * ((size + m) - v)); };
    auto fromNear = [&](int v) { return truncated(m + s * (v - m)); };
    switch (side) {
        case 1:
            r.top = fromFar(r.top, h);
            r.bottom = fromFar(r.bottom, h);
            break;
        case 2:
            r.top = fromNear(r.top);
            r.bottom = fromNear(r.bottom);
            break;
        case 3:
            r.left = fromFar(r.left, w);
            r.right = fromFar(r.right, w);
            break;
        case 4:
            r.left = fromNear(r.left);
            r.right = fromNear(r.right);
            break;
        default:
            break;
    }
    if (std::abs(r.left - bounds.left) <= kSnap) r.left = bounds.left;
    if (std::abs(r.top - bounds.top) <= kSnap) r.top = bounds.top;
    if (std::abs(r.right - bounds.right) <= kSnap) r.right = bounds.right;
    if (std::abs(r.bottom - bounds.bottom) <= kSnap) r.bottom = bounds.bottom;
    setRect(r);
    if (first) first->scaleSubtree(s, side, bounds);
    if (second) second->scaleSubtree(s, side, bounds);
    // The split is recomputed from the first child's rescaled size, because scaling moved the
    // rail.
    if (first && direction == kVerticalRail) split = first->getFrameRect().getWidth();
    if (first && direction == kHorizontalRail) split = first->getFrameRect().getHeight();
}

// Grows r to cover every framed node below; callers seed it with an inverted rect, so the first
// frame sets it.
void qvFrameTreeNode::unionOfFrames(qvRect& r) {
    if (frame) {
        qvRect f = getFrameRect();
        r.set(std::min(r.left, f.left), std::min(r.top, f.top), std::max(r.right, f.right),
              std::max(r.bottom, f.bottom));
    }
    if (first) first->unionOfFrames(r);
    if (second) second->unionOfFrames(r);
}

void qvFrameTreeNode::growInto(const qvRect& g) {
    if (first || second) {
        qvRect before = rect;
        if (first) first->growInto(g);
        if (second) second->growInto(g);
        // The inverted seed lets the min and max take the children's rects.
        qvRect u(1000000, 1000000, -1000000, -1000000);
        for (qvFrameTreeNode* child : {first.get(), second.get()}) {
            if (!child) continue;
            qvRect c = child->rect;
            u.set(std::min(u.left, c.left), std::min(u.top, c.top), std::max(u.right, c.right),
                  std::max(u.bottom, c.bottom));
        }
        rect = u;
        // The rail stays where it was when the near edge moved outwards.
        if (direction == kVerticalRail && rect.left < before.left) split += before.left - rect.left;
        if (direction == kHorizontalRail && rect.top < before.top) split += before.top - rect.top;
        return;
    }
    if (!frame) return;
    qvRect f = getFrameRect();
    // A frame edge within 6 pixels of the freed rect's opposite edge extends across it: g.top 300
    // and f.bottom 297 set bottom to g.bottom.
    if (std::abs(g.top - f.bottom) < kGrowReach) f.bottom = g.bottom;
    if (std::abs(g.bottom - f.top) < kGrowReach) f.top = g.top;
    if (std::abs(g.left - f.right) < kGrowReach) f.right = g.right;
    if (std::abs(g.right - f.left) < kGrowReach) f.left = g.left;
    setRect(f);
}

void qvFrameTreeNode::absorb(qvFrameTreeNode* keep, qvFrameTreeNode* gone) {
    // The caller has taken both children out of this node already.
    qvRect g(1000000, 1000000, -1000000, -1000000);
    // g covers gone's frames and is the space that keep's frames may grow into.
    gone->unionOfFrames(g);
    keep->growInto(g);
    // A leaf keep makes this node a leaf with keep's frame and lists; otherwise this node takes
    // over keep's rail and children.
    if (keep->isLeaf()) {
        rect = keep->getFrameRect();
        frame = std::move(keep->frame);
        direction = kNoSplit;
        split = 0;
        panels = keep->panels;
        selected = keep->selected;
    } else {
        direction = keep->direction;
        split = keep->split;
        rect = keep->rect;
        first = std::move(keep->first);
        second = std::move(keep->second);
    }
}

void qvFrameTreeNode::markFramesDirty(bool flag) {
    if (frame) frame->setDirty(flag);
    if (first) first->markFramesDirty(flag);
    if (second) second->markFramesDirty(flag);
}

bool qvFrameTreeNode::hasDirtyFrame() {
    if (frame && frame->isDirty()) return true;
    return (first && first->hasDirtyFrame()) || (second && second->hasDirtyFrame());
}

// Depth-first search; it returns nullptr when node is this node or is not below it.
qvFrameTreeNode* qvFrameTreeNode::parentOf(qvFrameTreeNode* node) {
    if (first.get() == node || second.get() == node) return this;
    qvFrameTreeNode* found = first ? first->parentOf(node) : nullptr;
    if (!found && second) found = second->parentOf(node);
    return found;
}

qvFrameTreeNode* qvFrameTreeNode::widestSpan(qvFrameTreeNode* root, int left, int right, int top,
                                             int bottom) {
    qvFrameTreeNode* node = this;
    for (;;) {
        // Climbs while the parent spans the same range: top and bottom when left or right is -1,
        // otherwise left and right. It returns the highest node that matches.
        qvFrameTreeNode* up = root ? root->parentOf(node) : nullptr;
        if (!up) return node;
        qvRect r = up->getFrameRect();
        bool matches = (left == -1 || right == -1) ? (r.top == top && r.bottom == bottom)
                                                   : (r.left == left && r.right == right);
        if (!matches) return node;
        node = up;
    }
}

int qvFrameTreeNode::countRails(int railDirection, int at, bool nearSide) {
    int own = 0;
    if (direction == railDirection) {
        int rail = (railDirection == kVerticalRail ? rect.left : rect.top) + split;
        // A rail on the requested side of `at` counts 1; children give the larger of their counts,
        // not the sum, so the result is the longest chain of such rails down the tree.
        own = nearSide ? (rail < at) : (rail > at);
    }
    int below = 0;
    if (first) below = std::max(below, first->countRails(railDirection, at, nearSide));
    if (second) below = std::max(below, second->countRails(railDirection, at, nearSide));
    return own + below;
}

int qvFrameTreeNode::countVerticalRails(int x, bool leftSide) {
    return countRails(kVerticalRail, x, leftSide);
}

int qvFrameTreeNode::countHorizontalRails(int y, bool aboveSide) {
    return countRails(kHorizontalRail, y, aboveSide);
}
