/*
 * Keeps a workspace layout as a binary tree of qvFrameTreeNode. Leaves hold a live qvFrame or, in
 * stored trees, panel numbers and a selected tab; inner nodes divide their rect at a rail `split`
 * pixels from the near edge. writeCommands emits the tree settings and then the root's block;
 * readBegin creates a root and pushes it so the following keywords fill it, and readEnd hands the
 * finished tree to the frame manager. insertPanel and dropPanelAt both reach buildFromLayout,
 * which turns a node into its old contents plus a new frame. removePanel ends in
 * collapseEmptyFrame, which folds an empty leaf into its sibling and retires its frame until
 * deleteRetiredFrames or destruction.
 */
#include "toolkit/frame/frame_tree.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/alert.h"
#include "toolkit/frame/frame.h"
#include "toolkit/frame/frame_manager_link.h"
#include "toolkit/frame/frame_tree_visits.h"

namespace {

// Scaled edges within 4 pixels of the bounds' matching edge snap onto it, so truncation leaves no
// sliver: bounds right 800 and a scaled right of 797 give 800.
constexpr int kSnap = 4;

// Indexed by FrameTreeType, 0 to 3, and matched exactly when read.
const char* const kTreeTypeNames[] = {"Current", "System", "User", "Button"};
// Indexed by viewType; "Undefined" is only written for out-of-range values and is never matched on
// read, because readViewType starts its search at 1.
const char* const kViewTypeNames[] = {"Undefined", "One", "Two Vertical", "Two Horizontal", "Four"};

// Truncates toward zero, so 2.7 gives 2 and -2.7 gives -2.
int truncated(double v) {
    return static_cast<int>(v);
}

// A value's index among names (exact, case-sensitive), or fallback.
int indexOf(const char* value, const char* const* names, int count, int first, int fallback) {
    for (int i = first; i < count; ++i) {
        if (std::strcmp(value, names[i]) == 0) return i;
    }
    return fallback;
}

// snprintf with "%s" always terminates the copy and cuts a long name to capacity - 1 characters.
void copyName(char* to, const char* from, size_t capacity) {
    std::snprintf(to, capacity, "%s", from);
}

// Deep-copies s as a stored node with no frame. Each edge moves away from bn's top-left by sx or
// sy: bn.left 0, r.left 200 and sx 1.5 give 300.
std::unique_ptr<qvFrameTreeNode> scaledCopy(qvFrameTreeNode& s, double sx, double sy,
                                            const qvRect& bn) {
    auto copy = std::make_unique<qvFrameTreeNode>();
    qvRect r = s.getFrameRect();
    qvRect n(truncated(bn.left + (r.left - bn.left) * sx),
             truncated(bn.top + (r.top - bn.top) * sy),
             truncated(bn.left + (r.right - bn.left) * sx),
             truncated(bn.top + (r.bottom - bn.top) * sy));
    if (std::abs(n.left - bn.left) <= kSnap) n.left = bn.left;
    if (std::abs(n.top - bn.top) <= kSnap) n.top = bn.top;
    if (std::abs(n.right - bn.right) <= kSnap) n.right = bn.right;
    if (std::abs(n.bottom - bn.bottom) <= kSnap) n.bottom = bn.bottom;
    copy->rect = n;
    // A node's stored panel list takes precedence over its frame's tabs; tabs are turned into
    // panel indexes, so the copy depends on no live frame.
    if (s.panels.count > 0) {
        copy->panels = s.panels;
        copy->selected = s.selected;
    } else if (s.frame && s.frame->tabCount() > 0) {
        for (int i = 0; i < s.frame->tabCount(); ++i) {
            copy->panels.append(s.frame->panelAt(i)->getPanelIndex());
        }
        copy->selected = s.frame->getSelected();
    }
    copy->direction = s.direction;
    // The rail offset scales along the axis it measures: vertical rail, split 300 and sx 0.5 give
    // 150.
    copy->split = truncated(s.split * (s.direction == kVerticalRail ? sx : sy));
    if (s.first) copy->first = scaledCopy(*s.first, sx, sy, bn);
    if (s.second) copy->second = scaledCopy(*s.second, sx, sy, bn);
    return copy;
}

double area(const qvRect& r) {
    // Negative sizes clamp to 0, so an inverted rect has area 0; the product is taken in double.
    return static_cast<double>(std::max(0, r.getWidth())) * std::max(0, r.getHeight());
}

}  // namespace

qvFrameTree::qvFrameTree() {
    reset();
}

// Name, type and view settings stay at the defaults set by reset; only the nodes are copied.
qvFrameTree::qvFrameTree(qvFrameTree& source, double sx, double sy, const qvRect& bounds) {
    reset();
    if (source.root) root = scaledCopy(*source.root, sx, sy, bounds);
}

// A live frame's tabs are preferred over node's stored list.
qvFrameTree::qvFrameTree(qvFrameTreeNode& node, const qvRect& r) {
    reset();
    root = std::make_unique<qvFrameTreeNode>();
    root->rect = r;
    if (node.frame) {
        for (int i = 0; i < node.frame->tabCount(); ++i) {
            root->panels.append(node.frame->panelAt(i)->getPanelIndex());
        }
        root->selected = node.frame->getSelected();
    } else {
        root->panels = node.panels;
        root->selected = node.selected;
    }
}

qvFrameTree::~qvFrameTree() {
    clear();
    deleteRetiredFrames();
}

// Touches only the settings; root and the retired frames are left as they are.
void qvFrameTree::reset() {
    name[0] = '\0';
    treeType = kCurrentTree;
    viewType = 0;
    horizSplit = 0.5;
    vertSplit = 0.5;
    for (std::string& c : camera) c.clear();
}

// Frames owned by the nodes are destroyed with them.
void qvFrameTree::clear() {
    if (root) root->deleteChildren();
    root.reset();
}

// Takes ownership of a frame released from its node: it is hidden now and deleted only in
// deleteRetiredFrames, so the pointer stays valid until then. A null frame is ignored.
void qvFrameTree::retireFrame(qvFrame* frame) {
    if (!frame) return;
    frame->hide();
    retiredFrames.append(frame);
}

void qvFrameTree::deleteRetiredFrames() {
    // Deletes newest first and empties the list, so a second call deletes nothing.
    for (int i = retiredFrames.count - 1; i >= 0; --i) delete retiredFrames[i];
    retiredFrames.count = 0;
}

const KeywordTable& qvFrameTree::keywords() {
    // Built once, on first use. "begin" opens the root node's block and "end" closes the tree's
    // own block.
    static const KeywordTable table({
        {"Name", keywordHandler<qvFrameTree, &qvFrameTree::readName>},
        {"TreeType", keywordHandler<qvFrameTree, &qvFrameTree::readTreeType>},
        {"ThreeDPanelViewType", keywordHandler<qvFrameTree, &qvFrameTree::readViewType>},
        {"ThreeDPanelHorizSplit", keywordHandler<qvFrameTree, &qvFrameTree::readHorizSplit>},
        {"ThreeDPanelVertSplit", keywordHandler<qvFrameTree, &qvFrameTree::readVertSplit>},
        {"ThreeDPanelCamera1", keywordHandler<qvFrameTree, &qvFrameTree::readCamera1>},
        {"ThreeDPanelCamera2", keywordHandler<qvFrameTree, &qvFrameTree::readCamera2>},
        {"ThreeDPanelCamera3", keywordHandler<qvFrameTree, &qvFrameTree::readCamera3>},
        {"ThreeDPanelCamera4", keywordHandler<qvFrameTree, &qvFrameTree::readCamera4>},
        {"begin", keywordHandler<qvFrameTree, &qvFrameTree::readBegin>},
        {"end", keywordHandler<qvFrameTree, &qvFrameTree::readEnd>},
    });
    return table;
}

// Writes the settings in a fixed order, then the root's block. The result is that block's result,
// or 0 when there is no root.
int qvFrameTree::writeCommands(CommandIO& io) {
    // Names are written with their quotes escaped, so that any name reads
    // back unchanged.
    io.writeFormatted("Name \"%s\"\n", escapeQuotes(name).c_str());
    // An out-of-range type is written as "Current" and a view type outside 1 to 4 as "Undefined",
    // so the name lookups stay inside the tables.
    int type = treeType >= kCurrentTree && treeType <= kButtonTree ? treeType : kCurrentTree;
    io.writeFormatted("TreeType \"%s\"\n", kTreeTypeNames[type]);
    int view = viewType >= 1 && viewType <= 4 ? viewType : 0;
    io.writeFormatted("ThreeDPanelViewType \"%s\"\n", kViewTypeNames[view]);
    io.writeFormatted("ThreeDPanelHorizSplit %g\n", horizSplit);
    io.writeFormatted("ThreeDPanelVertSplit %g\n", vertSplit);
    // All four camera lines are always written, empty names as "".
    for (int i = 0; i < 4; ++i) {
        io.writeFormatted("ThreeDPanelCamera%d \"%s\"\n", i + 1,
                          escapeQuotes(camera[i].c_str()).c_str());
    }
    if (root) return root->writeBlock(io);
    return 0;
}

int qvFrameTree::readName(CommandIO& io) {
    char token[CommandIO::kTokenSize];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    // A name longer than 255 characters is cut to fit name.
    copyName(name, token, sizeof name);
    return 0;
}

int qvFrameTree::readTreeType(CommandIO& io) {
    char token[64];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    // An unknown name falls back to Current; the match is case-sensitive, so "user" also gives
    // Current.
    treeType = indexOf(token, kTreeTypeNames, 4, 0, kCurrentTree);
    return 0;
}

int qvFrameTree::readViewType(CommandIO& io) {
    char token[64];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    // The search starts at 1: "Four" gives 4, while "Undefined" or an unknown name gives 0.
    viewType = indexOf(token, kViewTypeNames, 5, 1, 0);
    return 0;
}

int qvFrameTree::readHorizSplit(CommandIO& io) {
    // The value is stored as read, with no range check; a failed read returns kStreamError.
    return io.readDouble(&horizSplit) == 0 ? 0 : kStreamError;
}

int qvFrameTree::readVertSplit(CommandIO& io) {
    return io.readDouble(&vertSplit) == 0 ? 0 : kStreamError;
}

// index is 0 to 3, given only by the four readCameraN wrappers below.
int qvFrameTree::readCamera(CommandIO& io, int index) {
    char token[64];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    camera[index] = token;
    return 0;
}

int qvFrameTree::readCamera1(CommandIO& io) {
    return readCamera(io, 0);
}
int qvFrameTree::readCamera2(CommandIO& io) {
    return readCamera(io, 1);
}
int qvFrameTree::readCamera3(CommandIO& io) {
    return readCamera(io, 2);
}
int qvFrameTree::readCamera4(CommandIO& io) {
    return readCamera(io, 3);
}

int qvFrameTree::readBegin(CommandIO& io) {
    char className[CommandIO::kTokenSize];
    // The class name is read but neither its result nor its value is checked.
    io.readToken(className, sizeof className);
    // A second root block replaces the first, which is freed.
    root = std::make_unique<qvFrameTreeNode>();
    // The new root becomes the current object, so the node keywords that follow fill it until its
    // own "end".
    io.pushObject(root.get());
    return 0;
}

int qvFrameTree::readEnd(CommandIO& io) {
    char className[CommandIO::kTokenSize];
    if (io.readToken(className, sizeof className) != 0) return kStreamError;
    // Only a block closed as "qvFrameTree" is accepted; any other name is a stream error with the
    // object still pushed.
    if (std::strcmp(className, "qvFrameTree") != 0) return kStreamError;
    io.popObject();
    // The frame manager owns the tree from here on.
    FrameManagerLink* link = frameManagerLink();
    // Without a link the tree stays with whoever read it.
    if (link) link->takeLayout(this);
    return 0;
}

// Does nothing when a root exists. Otherwise makes one stored leaf holding panels 0 to count-1;
// with count 3 and width 801 the split is 400.
void qvFrameTree::makeRoot(int count, const qvRect& r) {
    if (root) return;
    root = std::make_unique<qvFrameTreeNode>();
    root->rect = r;
    for (int i = 0; i < count; ++i) root->panels.append(i);
    root->split = truncated(r.getWidth() * 0.5);
}

bool qvFrameTree::buildFromLayout(int side, qvFrameTreeNode* node, qvPanel* holder,
                                  double fraction) {
    // Without a holder, node itself becomes the root; the tree takes ownership of it.
    if (!holder) {
        if (root) {
            // Refused without raising: nothing changes.
            showAlert("Bad Tree Top!", nullptr);
            return false;
        }
        root.reset(node);
        redrawFrames(true);
        return true;
    }
    if (!node) return false;
    // The negated test also catches NaN, so any fraction outside (0, 1) becomes 0.5.
    if (!(fraction > 0.0 && fraction < 1.0)) fraction = 0.5;
    // r0 bounds the rescaling of a moved subtree further down.
    qvRect r0 = root ? root->getFrameRect() : node->getFrameRect();

    // Node's contents move into a new child, so node keeps its place in its parent and only its
    // fields change. Its panel list is emptied because it is about to become an inner node.
    auto moved = std::make_unique<qvFrameTreeNode>();
    moved->frame = std::move(node->frame);
    moved->direction = node->direction;
    moved->rect = node->getFrameRect();
    if (moved->frame) moved->frame->getBounds(moved->rect);
    moved->split = node->split;
    moved->first = std::move(node->first);
    moved->second = std::move(node->second);
    moved->panels = node->panels;
    moved->selected = node->selected;
    node->panels.count = 0;

    qvRect a = moved->rect;
    qvRect b = a;
    int h = a.getHeight(), w = a.getWidth();
    qvFrameTreeNode* firstFramed = moved.get();
    while (!firstFramed->frame && firstFramed->first) firstFramed = firstFramed->first.get();
    qvWindow* window = firstFramed->frame ? firstFramed->frame->getParent() : nullptr;

    std::unique_ptr<qvFrameTreeNode> fresh;
    auto newLeaf = [&](const qvRect& where) {
        auto leaf = std::make_unique<qvFrameTreeNode>();
        leaf->frame = std::make_unique<qvFrame>(where, window);
        leaf->rect = where;
        return leaf;
    };
    // fraction is the new frame's share. Side 1 with h 400 and fraction 0.25 gives a new frame 100
    // high at the top, the old contents from top + 100, and split 100. Side 2 gives the old
    // contents truncated(0.75 * 400) = 300, so split is 300. Sides 3 and 4 do the same across the
    // width; any other side is treated as 4.
    switch (side) {
        case 1:
            b.bottom = b.top + truncated(h * fraction);
            a.top += b.getHeight();
            node->direction = kHorizontalRail;
            node->split = b.getHeight();
            fresh = newLeaf(b);
            break;
        case 2:
            a.bottom = a.top + truncated((1 - fraction) * h);
            b.top = a.bottom;
            b.bottom = a.top + h;
            node->direction = kHorizontalRail;
            node->split = a.getHeight();
            fresh = newLeaf(b);
            break;
        case 3:
            b.right = b.left + truncated(w * fraction);
            a.left += b.getWidth();
            node->direction = kVerticalRail;
            node->split = b.getWidth();
            fresh = newLeaf(b);
            break;
        case 4:
        default:
            a.right = a.left + truncated((1 - fraction) * w);
            b.left = a.right;
            b.right = a.left + w;
            node->direction = kVerticalRail;
            node->split = a.getWidth();
            fresh = newLeaf(b);
            break;
    }
    // A leaf simply takes rect a. A subtree must shrink as a whole, so it is scaled by 1 -
    // fraction toward the side away from the new frame.
    if (moved->frame) {
        moved->setRect(a);
    } else {
        moved->scaleSubtree(1 - fraction, side, r0);
    }
    qvFrame* newFrame = fresh->frame.get();
    // On sides 1 and 3 the new leaf is first, so child order matches screen order and the rail
    // measures from node's near edge.
    if (side == 1 || side == 3) {
        node->first = std::move(fresh);
        node->second = std::move(moved);
    } else {
        node->first = std::move(moved);
        node->second = std::move(fresh);
    }
    // The holder is added only after the nodes are linked. The frame's bounds after the add are
    // then written back to its frame rect.
    newFrame->addPanel(holder, true);
    qvRect placed;
    newFrame->getBounds(placed);
    newFrame->setFrameRect(placed);
    visitPreOrder(node, [](qvFrameTreeNode* n) {
        if (n->frame) n->frame->redrawAll();
    });
    return true;
}

void qvFrameTree::insertPanel(qvPanel* holder, const qvRect& target, qvWindow* window) {
    if (!holder) return;
    // A root that is a leaf without a frame, such as a stored leaf, is dropped and rebuilt as a
    // live frame at target.
    if (root && !root->frame && root->isLeaf()) root.reset();
    if (!root) {
        root = std::make_unique<qvFrameTreeNode>();
        root->frame = std::make_unique<qvFrame>(target, window);
        root->rect = target;
    }
    qvPanelChild* panel = holder->getPanel();
    int preferredWidth = panel ? panel->getPreferredWidth() : 0;
    int preferredHeight = panel ? panel->getPreferredHeight() : 0;
    qvRect best(0, 0, 0, 0);
    int side = 0;
    double fraction = 0.5;
    qvFrameTreeNode* candidate = nullptr;
    // An empty root frame takes the holder as it is.
    if (root->frame && root->frame->tabCount() == 0) {
        candidate = root.get();
        best = target;
    } else {
        // Each frame rates itself and may update best, side and fraction; candidate ends up as the
        // last frame that returned true.
        visitPreOrder(root.get(), [&](qvFrameTreeNode* n) {
            if (!n->frame) return;
            if (n->frame->rateForPlacement(target, preferredWidth, preferredHeight, best, side,
                                           fraction)) {
                candidate = n;
            }
        });
    }
    // Side 0 adds the holder to the candidate's frame; any other side splits the candidate there.
    auto place = [&]() {
        if (side == 0) {
            candidate->frame->addPanel(holder, true);
        } else {
            buildFromLayout(side, candidate, holder, fraction);
        }
    };
    // Places directly when target and best differ by less than 10% in area. For example, 400x300
    // against 390x300 is 120000 / 117000, about 1.026.
    double ratio = area(best) > 0 ? area(target) / area(best) : 0.0;
    if (candidate && std::fabs(1 - ratio) < 0.1) {
        place();
        return;
    }
    qvRect r = root->getFrameRect();
    // A target at least 95% of the root's width becomes a strip across the whole layout: on the
    // bottom when its top is farther from the root's top than its bottom is from the root's
    // bottom, else on top. Preferred height 196 and root height 800 give (196 + 4) / 800 = 0.25. A
    // result of 1 or more falls back to 0.5 inside buildFromLayout.
    if (r.getWidth() > 0 && static_cast<double>(target.getWidth()) / r.getWidth() >= 0.95) {
        int s = std::abs(target.top - r.top) > std::abs(target.bottom - r.bottom) ? 2 : 1;
        double f = preferredHeight > 0 ? (preferredHeight + 4.0) / r.getHeight() : 0.5;
        buildFromLayout(s, root.get(), holder, f);
        return;
    }
    if (r.getHeight() > 0 && static_cast<double>(target.getHeight()) / r.getHeight() >= 0.95) {
        // A full-height target becomes a column; equal distances choose the right side.
        int s = std::abs(target.left - r.left) >= std::abs(target.right - r.right) ? 4 : 3;
        double f = preferredWidth > 0 ? (preferredWidth + 8.0) / r.getWidth() : 0.5;
        buildFromLayout(s, root.get(), holder, f);
        return;
    }
    // A candidate is used even when its size ratio missed the 10% test above.
    if (candidate) {
        place();
        return;
    }
    // With no candidate the holder is placed nowhere.
    showAlert("\rInsert Panel Error. Please contact Quorvane. And try again.", nullptr);
}

// Returns true to end the post-order visit once this node handles the drop, including a drop
// refused with an alert. It returns false when node has no frame, there is no source, or the point
// lies in no zone.
bool qvFrameTree::splitFrame(qvFrameTreeNode* node, qvFrame* source, int position,
                             const qvPoint& point) {
    if (!node->frame || !source) return false;
    qvPanel* holder = source->panelAt(position);
    node->frame->clearDropHighlight();
    int zone = node->frame->dropZoneAt(point);
    // A tab dropped inside its own frame (off its borders) stays where it was.
    if (zone == 1 && node->frame.get() == source) zone = 0;
    if (zone == 0) return false;
    qvRect r = node->getFrameRect();
    bool sideways = zone == 2 || zone == 4;
    bool upright = zone == 8 || zone == 16;
    // A split needs more than twice the minimum size across the split axis, so both halves can
    // hold a frame.
    if ((sideways && r.getWidth() <= 2 * kMinimumFrameWidth) ||
        (upright && r.getHeight() <= 2 * kMinimumFrameHeight)) {
        showAlert("\rThere is not enough room to split this frame here.", nullptr);
        return true;
    }
    // The drop is used up, but nothing moves.
    if (!holder) return true;
    if (zone == 1) {
        // Source's tab is removed first, which can leave source empty; no collapse happens here.
        source->removeTabAt(position);
        node->frame->addPanel(holder, true);
        return true;
    }
    // Zone 2 maps to left, 4 to right, 8 to top, and every other zone to bottom.
    int side = zone == 2 ? 3 : zone == 4 ? 4 : zone == 8 ? 1 : 2;
    source->removeTabAt(position);
    buildFromLayout(side, node, holder, 0.5);
    return true;
}

void qvFrameTree::dropPanelAt(qvFrame* source, int position, const qvPoint& point) {
    // Post-order tries children before their parents, so the deepest matching node handles the
    // drop first.
    visitPostOrderUntil(root.get(),
                        [&](qvFrameTreeNode* n) { return splitFrame(n, source, position, point); });
}

void qvFrameTree::collapseEmptyFrame() {
    // Post-order reaches the deepest inner node with an empty child first; it collapses that one
    // node and stops, so each call merges at most one frame.
    auto emptyLeaf = [](qvFrameTreeNode* n) {
        return n && n->isLeaf() && n->frame && n->frame->tabCount() == 0;
    };
    visitPostOrderUntil(root.get(), [&](qvFrameTreeNode* n) {
        if (!n->first || !n->second) return false;
        bool firstEmpty = emptyLeaf(n->first.get());
        if (!firstEmpty && !emptyLeaf(n->second.get())) return false;
        // Both children are moved out before absorb, which refills first and second. When both
        // children are empty, the first one is dropped.
        std::unique_ptr<qvFrameTreeNode> gone = std::move(firstEmpty ? n->first : n->second);
        std::unique_ptr<qvFrameTreeNode> keep = std::move(firstEmpty ? n->second : n->first);
        n->first.reset();
        n->second.reset();
        n->absorb(keep.get(), gone.get());
        // The frame is released from gone so it survives gone's destruction at the end of this
        // lambda.
        retireFrame(gone->frame.release());
        return true;
    });
}

void qvFrameTree::removePanel(qvPanel* holder) {
    visitPreOrder(root.get(), [&](qvFrameTreeNode* n) {
        // Every frame is asked, so a holder listed in several frames leaves all of them.
        if (n->frame) n->frame->removePanel(holder);
    });
    collapseEmptyFrame();
}

void qvFrameTree::forEachFrame(qvPanel* holder) {
    visitPreOrder(root.get(), [&](qvFrameTreeNode* n) {
        if (n->frame) n->frame->raisePanel(holder);
    });
}

bool qvFrameTree::containsPanel(qvPanel* holder, bool& isSelected) {
    bool found = false;
    isSelected = false;
    visitPreOrder(root.get(), [&](qvFrameTreeNode* n) {
        // Stops asking after the first frame that reports the holder; isSelected is set by that
        // frame.
        if (found || !n->frame) return;
        found = n->frame->findPanel(holder, isSelected);
    });
    return found;
}

qvFrameTreeNode* qvFrameTree::nodeAt(const qvPoint& point) {
    qvFrameTreeNode* found = nullptr;
    // Post-order returns the deepest node containing the point. Edges are inclusive, so a point on
    // a rail matches the child visited first.
    visitPostOrderUntil(root.get(), [&](qvFrameTreeNode* n) {
        qvRect r = n->getFrameRect();
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom) {
            found = n;
            return true;
        }
        return false;
    });
    return found;
}

void qvFrameTree::redrawFrames(bool clearHighlight) {
    visitPostOrder(root.get(), [&](qvFrameTreeNode* n) {
        if (!n->frame) return;
        if (clearHighlight) n->frame->clearDropHighlight();
        n->frame->redrawAll();
    });
}

void qvFrameTree::redrawDirtyFrames(bool clearHighlight) {
    // Only dirty frames are redrawn, and their dirty flag is not cleared here.
    visitPostOrder(root.get(), [&](qvFrameTreeNode* n) {
        if (!n->frame || !n->frame->isDirty()) return;
        if (clearHighlight) n->frame->clearDropHighlight();
        n->frame->redrawAll();
    });
}

void qvFrameTree::relayout() {
    // Pre-order places each inner node before its children, so childRects works from the parent's
    // final rect.
    visitPreOrder(root.get(), [](qvFrameTreeNode* n) {
        if (n->isLeaf()) {
            // A framed leaf re-applies its frame's own bounds; leaves without frames keep their
            // rect.
            if (n->frame) n->setRect(n->getFrameRect());
            return;
        }
        qvRect a, b;
        n->childRects(n->rect, a, b);
        if (n->first) n->first->setRect(a);
        if (n->second) n->second->setRect(b);
    });
}

void qvFrameTree::trackDrop(const qvPoint& point) {
    visitPreOrder(root.get(), [&](qvFrameTreeNode* n) {
        if (n->frame) n->frame->trackDropHighlight(point);
    });
}
