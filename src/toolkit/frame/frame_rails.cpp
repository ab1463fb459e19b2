// Rails: the lines along which the frames of a workspace meet. Dragging
// moves them (rigidly along the whole rail with Ctrl, or only the splits
// through the pressed point, pushing nested rails aside); resizing the
// workspace stretches the tree into its new rectangle.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "toolkit/alert.h"
#include "toolkit/frame/frame.h"
#include "toolkit/frame/frame_tree.h"
#include "toolkit/frame/frame_tree_visits.h"

namespace {

// A drag step handles at most this many queued rail moves.
constexpr int kMaxRailMoves = 100;
// A split rail counts as pressed when the press lies within this many pixels of it.
constexpr int kRailGrab = kFrameBorder;
constexpr const char* kSupportContact = "support@solidarium.example.";

// True when the closed span [lo, hi] meets [a, b]; touching ends count, so lo 10, hi 20 meets a
// 20, b 30.
bool overlaps(double lo, double hi, int a, int b) {
    return lo <= b && hi >= a;
}

// Widens the span [lo, hi] just enough to cover v.
void include(double& lo, double& hi, double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

void markChanged(qvFrameTreeNode* n) {
    n->markFramesDirty(true);
}

}  // namespace

// The first pass grows a span along the pressed line from every split node whose outer edge or own
// split lies on that line and whose extent holds the press. The second pass clears all drag flags,
// then flags and lists each split node with an edge on the line inside that span, or with its own
// split within kRailGrab of the press.
bool qvFrameTree::collectRail(int x, int y, GrowArray<qvFrameTreeNode*>& list) {
    double xLo = x, xHi = x, yLo = y, yHi = y;
    visitPostOrder(root.get(), [&](qvFrameTreeNode* n) {
        if (n->isLeaf()) return;
        qvRect r = n->getFrameRect();
        if ((x == r.left || x == r.right) && r.top <= y && y <= r.bottom) {
            // Each extent is shrunk by one pixel at both ends. A node whose top equals this node's
            // bottom then misses the span, so frames that only meet at a corner are not dragged
            // along.
            include(yLo, yHi, r.top + 1);
            include(yLo, yHi, r.bottom - 1);
        }
        if ((y == r.top || y == r.bottom) && r.left <= x && x <= r.right) {
            include(xLo, xHi, r.left + 1);
            include(xLo, xHi, r.right - 1);
        }
        if (n->direction == kVerticalRail && r.left + n->split == x && r.top <= y &&
            y <= r.bottom) {
            include(yLo, yHi, r.top + 1);
            include(yLo, yHi, r.bottom - 1);
        }
        if (n->direction == kHorizontalRail && r.top + n->split == y && r.left <= x &&
            x <= r.right) {
            include(xLo, xHi, r.left + 1);
            include(xLo, xHi, r.right - 1);
        }
    });
    // Flags from an earlier drag must not survive on nodes this press does not reach.
    visitPostOrder(root.get(), [](qvFrameTreeNode* n) { n->dragFlags = 0; });
    visitPostOrder(root.get(), [&](qvFrameTreeNode* n) {
        if (n->isLeaf()) return;
        qvRect r = n->rect;
        int flags = 0;
        bool alongY = overlaps(yLo, yHi, r.top, r.bottom);
        bool alongX = overlaps(xLo, xHi, r.left, r.right);
        if (x == r.left && alongY) flags |= kDragLeft;
        if (x == r.right && alongY) flags |= kDragRight;
        if (y == r.top && alongX) flags |= kDragTop;
        if (y == r.bottom && alongX) flags |= kDragBottom;
        if (n->direction == kVerticalRail && std::abs(x - (r.left + n->split)) <= kRailGrab &&
            alongY) {
            flags |= kDragOwnRail;
        }
        if (n->direction == kHorizontalRail && std::abs(y - (r.top + n->split)) <= kRailGrab &&
            alongX) {
            flags |= kDragOwnRail;
        }
        n->dragFlags = flags;
        if (flags && (list.count == 0 || list[list.count - 1] != n)) list.append(n);
    });
    return true;
}

// Lists only the nodes whose own split passes exactly through the point; outer edges are ignored
// and no drag flags are set. The list is appended to, not cleared.
bool qvFrameTree::collectSplitsAt(int x, int y, GrowArray<qvFrameTreeNode*>& list) {
    visitPostOrder(root.get(), [&](qvFrameTreeNode* n) {
        if (n->isLeaf()) return;
        qvRect r = n->getFrameRect();
        bool vertical =
            n->direction == kVerticalRail && r.left + n->split == x && r.top <= y && y <= r.bottom;
        bool horizontal =
            n->direction == kHorizontalRail && r.top + n->split == y && r.left <= x && x <= r.right;
        if (vertical || horizontal) list.append(n);
    });
    return true;
}

// Clamps the drag point so every flagged edge leaves its frames their minimum size. With top 0,
// bottom 300 and a horizontal split of 100, the top edge may go no lower than 200 minus
// kMinimumFrameHeight, because the split travels with the top edge.
void qvFrameTreeNode::constrainDrag(qvPoint& p) {
    qvRect r = rect;
    int s = split;
    if (dragFlags & kDragTop) {
        p.y = std::min(p.y, r.bottom - kMinimumFrameHeight);
        if (direction == kHorizontalRail) p.y = std::min(p.y, r.bottom - s - kMinimumFrameHeight);
    }
    if (dragFlags & kDragBottom) {
        p.y = std::max(p.y, r.top + kMinimumFrameHeight);
        if (direction == kHorizontalRail) p.y = std::max(p.y, r.top + s + kMinimumFrameHeight);
    }
    if (dragFlags & kDragLeft) {
        p.x = std::min(p.x, r.right - kMinimumFrameWidth);
        if (direction == kVerticalRail) p.x = std::min(p.x, r.right - s - kMinimumFrameWidth);
    }
    if (dragFlags & kDragRight) {
        p.x = std::max(p.x, r.left + kMinimumFrameWidth);
        if (direction == kVerticalRail) p.x = std::max(p.x, r.left + s + kMinimumFrameWidth);
    }
    // The own rail is held one minimum inside the node's rect, but only when a child is a leaf
    // holding a frame. Both children give the same bounds.
    if (dragFlags & kDragOwnRail) {
        for (qvFrameTreeNode* child : {first.get(), second.get()}) {
            if (!child || !child->isLeaf() || !child->frame) continue;
            if (direction == kVerticalRail) {
                p.x = std::max(p.x, r.left + kMinimumFrameWidth);
                p.x = std::min(p.x, r.right - kMinimumFrameWidth);
            } else {
                p.y = std::max(p.y, r.top + kMinimumFrameHeight);
                p.y = std::min(p.y, r.bottom - kMinimumFrameHeight);
            }
        }
    }
}

// Moves each flagged edge to the point while keeping split as an offset, so the rail travels with
// a moved near edge. Only a node without a frame takes a new split from the point, never below
// zero. Frames are marked dirty only when something changed.
void qvFrameTreeNode::applyDrag(const qvPoint& p) {
    qvRect before = rect;
    int splitBefore = split;
    if (dragFlags & kDragTop) rect.top = p.y;
    if (dragFlags & kDragBottom) rect.bottom = p.y;
    if (dragFlags & kDragLeft) rect.left = p.x;
    if (dragFlags & kDragRight) rect.right = p.x;
    if ((dragFlags & kDragOwnRail) && !frame) {
        split = std::max(0, direction == kVerticalRail ? p.x - rect.left : p.y - rect.top);
    }
    if (!(rect == before) || split != splitBefore) markChanged(this);
}

// Moves a split node's rail toward the point. It takes the widest region across the same rows or
// columns from widestSpan and clamps the target so each side keeps one minimum per nested parallel
// rail plus one. It then lets the region push rails through a move queue and writes the clamped
// value back into the point.
void qvFrameTree::layoutRails(qvFrameTreeNode* node, qvPoint& point, qvFrameTreeNode* top) {
    if (!node || node->isLeaf()) return;
    bool vertical = node->direction == kVerticalRail;
    qvRect r = node->getFrameRect();
    int minimum = vertical ? kMinimumFrameWidth : kMinimumFrameHeight;
    int rail = vertical ? r.left + node->split : r.top + node->split;
    int desired = vertical ? point.x : point.y;
    qvFrameTreeNode* region = vertical ? node->widestSpan(top, -1, -1, r.top, r.bottom)
                                       : node->widestSpan(top, r.left, r.right, -1, -1);
    qvRect g = region->getFrameRect();
    int nearEdge = vertical ? g.left : g.top;
    int farEdge = vertical ? g.right : g.bottom;
    int spaceNear = desired - nearEdge;
    int spaceFar = farEdge - desired;
    auto count = [&](qvFrameTreeNode* n, bool nearSide) {
        if (!n) return 0;
        return vertical ? n->countVerticalRails(rail, nearSide)
                        : n->countHorizontalRails(rail, nearSide);
    };
    int regionRail = vertical ? g.left + region->split : g.top + region->split;
    bool regionSplitsSame = region->direction == node->direction;
    // If the region splits the same way with its rail nearer, and the deeper child holds 2 rails
    // on the near side, kNear is 1 + 2 + 1 = 4, so the rail stays at least 4 minimums from
    // nearEdge.
    int kNear = (regionSplitsSame && regionRail < rail ? 1 : 0) +
                std::max(count(region->first.get(), true), count(region->second.get(), true)) + 1;
    int kFar = (regionSplitsSame && regionRail > rail ? 1 : 0) +
               std::max(count(region->first.get(), false), count(region->second.get(), false)) + 1;
    int x = desired;
    if (spaceNear < minimum * kNear) x = nearEdge + minimum * kNear;
    // When both sides are short of room, the far side's limit wins because it is applied last.
    if (spaceFar < minimum * kFar) x = farEdge - minimum * kFar;
    if (x != rail) {
        GrowArray<RailMove> queue;
        queue.append(RailMove{x < rail, rail, x});
        int handled = 0;
        // Each pass applies the head move to the whole region and then drops it. Moves that
        // moveRail appends for pushed rails run in later passes.
        while (queue.count > 0) {
            // A chain of pushes that has not settled after kMaxRailMoves passes is stopped with an
            // alert.
            if (handled == kMaxRailMoves) {
                std::string text = vertical ? "\rERROR: Infinitely looping over horizontal rails. "
                                              "Please email "
                                            : "\rERROR: Infinitely looping over vertical rails. "
                                              "Please email ";
                text += kSupportContact;
                showAlert(text.c_str(), nullptr);
                break;
            }
            // Axis 1 moves vertical rails and 2 moves horizontal ones, matching moveRail's test
            // for axis 1.
            region->moveRail(queue, vertical ? 1 : 2);
            queue.remove(0);
            handled += 1;
        }
    }
    if (vertical) {
        point.x = x;
    } else {
        point.y = x;
    }
}

// Applies the queue head to this node and its subtree: every edge lying exactly at move.from goes
// to move.to. A node split along the axis keeps its rail in place when only its near edge moves.
// When a side is then short of its minimum per nested rail, the node pushes its rail or an edge
// further and appends that follow-up move.
void qvFrameTreeNode::moveRail(GrowArray<RailMove>& queue, int axis) {
    if (queue.count == 0) return;
    const RailMove move = queue[0];
    bool vertical = axis == 1;
    int minimum = vertical ? kMinimumFrameWidth : kMinimumFrameHeight;
    int myDirection = vertical ? kVerticalRail : kHorizontalRail;
    qvRect before = getFrameRect();
    int splitBefore = split;
    int& nearEdge = vertical ? rect.left : rect.top;
    int& farEdge = vertical ? rect.right : rect.bottom;
    int near0 = nearEdge, far0 = farEdge, s0 = split;

    if (nearEdge == move.from) {
        nearEdge = move.to;
        // Near edge 100 moving to 80 with split 50 gives split 70, so the rail stays at 150.
        if (direction == myDirection) split += move.from - move.to;
    }
    if (farEdge == move.from) farEdge = move.to;
    if (direction == myDirection) {
        // When the moved line is this node's own rail, the split is recomputed so the rail lands
        // at move.to.
        if (near0 + s0 == move.from) split = move.to - nearEdge;
        auto count = [&](qvFrameTreeNode* n, int at, bool nearSide) {
            if (!n) return 0;
            return vertical ? n->countVerticalRails(at, nearSide)
                            : n->countHorizontalRails(at, nearSide);
        };
        // Room each side needs, with nested rails counted at the old rail position.
        int kf = minimum * (count(first.get(), near0 + s0, true) + 1);
        int ks = minimum * (count(second.get(), near0 + s0, false) + 1);
        int size = farEdge - nearEdge;
        // Going from 100 to 20 with near0 0 and kf 50, the near edge is pushed to -30 and the
        // split becomes 50, keeping the rail at 20. The queued move then pushes whatever sat at
        // the old near edge.
        if (split < kf) {
            if (move.decreasing) {
                nearEdge = near0 + split - kf;
                split = kf;
                queue.append(RailMove{true, near0, nearEdge});
            } else {
                split = kf;
                queue.append(RailMove{false, near0 + s0, nearEdge + split});
            }
        } else if (size - split < ks) {
            if (move.decreasing) {
                split = size - ks;
                queue.append(RailMove{true, near0 + s0, nearEdge + split});
            } else {
                farEdge = near0 + split + ks;
                queue.append(RailMove{false, far0, farEdge});
            }
        }
        split = std::max(0, split);
    }
    // Children see the same head move, since it stays in the queue until layoutRails removes it.
    if (first) first->moveRail(queue, axis);
    if (second) second->moveRail(queue, axis);
    if (!(rect == before) || split != splitBefore) markChanged(this);
}

// Runs pre-order, so a parent's new rect reaches its children before they are visited. A child
// gets its share of its parent's rect only when it holds a dirty frame and sits elsewhere.
void qvFrameTree::applySplits() {
    visitPreOrder(root.get(), [](qvFrameTreeNode* n) {
        if (n->isLeaf()) {
            if (n->frame && n->frame->isDirty()) n->setRect(n->getFrameRect());
            return;
        }
        qvRect a, b;
        n->childRects(n->rect, a, b);
        // Compared with where the child's frame is, not with the rect a rail
        // move may already have given the child.
        if (n->first && n->first->hasDirtyFrame() && !(n->first->getFrameRect() == a)) {
            n->first->setRect(a);
        }
        if (n->second && n->second->hasDirtyFrame() && !(n->second->getFrameRect() == b)) {
            n->second->setRect(b);
        }
    });
}

// Adds to the counters without resetting them, so callers start them at zero; nodes holding a
// frame are skipped.
void qvFrameTree::countSplits(int& vertical, int& horizontal) {
    visitPostOrder(root.get(), [&](qvFrameTreeNode* n) {
        if (n->frame) return;
        if (n->direction == kVerticalRail) vertical += 1;
        if (n->direction == kHorizontalRail) horizontal += 1;
    });
}

// Stretches the subtree into the target by the ratio of target to current size, 1 on a zero size.
// Edges within tolerance of the old workspace rect o snap to the new one n, so outer frames stay
// on the border.
void qvFrameTreeNode::layoutInto(const qvRect& target, const qvRect& o, const qvRect& n,
                                 int tolerance) {
    qvRect r = getFrameRect();
    double fx = r.getWidth() != 0 ? static_cast<double>(target.getWidth()) / r.getWidth() : 1.0;
    double fy = r.getHeight() != 0 ? static_cast<double>(target.getHeight()) / r.getHeight() : 1.0;
    qvRect placed = target;
    if (std::abs(r.left - o.left) <= tolerance) placed.left = n.left;
    if (std::abs(r.top - o.top) <= tolerance) placed.top = n.top;
    if (std::abs(r.right - o.right) <= tolerance) placed.right = n.right;
    if (std::abs(r.bottom - o.bottom) <= tolerance) placed.bottom = n.bottom;
    if (direction == kVerticalRail) {
        int need = kMinimumFrameWidth *
                   ((first ? first->countVerticalRails(r.left + split, true) : 0) + 1);
        // Width 200 becoming 300 turns split 80 into 120, raised if needed to one minimum per rail
        // on the near side.
        int s = static_cast<int>(std::max(split * fx, static_cast<double>(need)));
        int needFar =
            kMinimumFrameWidth * ((second ? second->countVerticalRails(r.left + s, false) : 0) + 1);
        // Leaving the far side its minimum is applied last, so it wins over the near side's need.
        split = std::min(s, placed.getWidth() - needFar);
    } else if (direction == kHorizontalRail) {
        int need = kMinimumFrameHeight *
                   ((first ? first->countHorizontalRails(r.top + split, true) : 0) + 1);
        int s = static_cast<int>(std::max(split * fy, static_cast<double>(need)));
        int needFar = kMinimumFrameHeight *
                      ((second ? second->countHorizontalRails(r.top + s, false) : 0) + 1);
        split = std::min(s, placed.getHeight() - needFar);
    }
    setRect(placed);
    if (isLeaf()) return;
    qvRect a, b;
    childRects(placed, a, b);
    if (first) first->layoutInto(a, o, n, tolerance);
    if (second) second->layoutInto(b, o, n, tolerance);
}
