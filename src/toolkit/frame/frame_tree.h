// qvFrameTree: a workspace layout: the root node of the split-frame tree,
// with the workspace's name and kind and the view settings of the 3D
// Preview panel that go with it. The owning window's live tree has frames
// at its leaves; the frame manager's stored trees hold panel numbers and are
// kept as "qvFrameTree" keyword blocks.
#pragma once

#include <memory>
#include <string>

#include "core/command_enabler.h"
#include "toolkit/frame/frame_tree_node.h"

class qvPanel;

enum FrameTreeType { kCurrentTree = 0, kSystemTree = 1, kUserTree = 2, kButtonTree = 3 };
constexpr int kFrameTreeNameCapacity = 256;

class qvFrameTree : public CommandEnabler {
public:
    qvFrameTree();
    // A stored copy of source's nodes scaled by sx, sy about bounds' top-left
    // corner; name, type and view settings keep their defaults.
    qvFrameTree(qvFrameTree& source, double sx, double sy, const qvRect& bounds);
    // A stored tree of one leaf with node's panel numbers and selected tab,
    // in rect.
    qvFrameTree(qvFrameTreeNode& node, const qvRect& rect);
    ~qvFrameTree() override;
    qvFrameTree(const qvFrameTree&) = delete;
    qvFrameTree& operator=(const qvFrameTree&) = delete;

    const char* className() const override { return "qvFrameTree"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    void reset();
    void clear();
    void retireFrame(qvFrame* frame);
    void deleteRetiredFrames();

    // Shape.
    void makeRoot(int count, const qvRect& r);
    // Splits node on side (1 top, 2 bottom, 3 left, 4 right) and puts holder
    // into a new frame there; without a holder node becomes the root of an
    // empty tree. False, after the alert "Bad Tree Top!", when a root is
    // installed into a tree that has one (nothing changes).
    bool buildFromLayout(int side, qvFrameTreeNode* node, qvPanel* holder, double fraction);
    void insertPanel(qvPanel* holder, const qvRect& target, qvWindow* window);
    void dropPanelAt(qvFrame* source, int position, const qvPoint& point);
    bool splitFrame(qvFrameTreeNode* node, qvFrame* source, int position, const qvPoint& point);
    void collapseEmptyFrame();
    void removePanel(qvPanel* holder);

    // Visits and queries.
    void forEachFrame(qvPanel* holder);
    bool containsPanel(qvPanel* holder, bool& isSelected);
    qvFrameTreeNode* nodeAt(const qvPoint& point);
    void redrawFrames(bool clearHighlight);
    void redrawDirtyFrames(bool clearHighlight);
    void relayout();
    void trackDrop(const qvPoint& point);

    // Rails.
    bool collectRail(int x, int y, GrowArray<qvFrameTreeNode*>& list);
    bool collectSplitsAt(int x, int y, GrowArray<qvFrameTreeNode*>& list);
    void layoutRails(qvFrameTreeNode* node, qvPoint& point, qvFrameTreeNode* root);
    void applySplits();
    void countSplits(int& vertical, int& horizontal);

    char name[kFrameTreeNameCapacity] = {};
    int treeType = kCurrentTree;
    std::unique_ptr<qvFrameTreeNode> root;
    int viewType = 0;
    double horizSplit = 0.5;
    double vertSplit = 0.5;
    std::string camera[4];
    GrowArray<qvFrame*> retiredFrames;

private:
    int readName(CommandIO& io);
    int readTreeType(CommandIO& io);
    int readViewType(CommandIO& io);
    int readHorizSplit(CommandIO& io);
    int readVertSplit(CommandIO& io);
    int readCamera1(CommandIO& io);
    int readCamera2(CommandIO& io);
    int readCamera3(CommandIO& io);
    int readCamera4(CommandIO& io);
    int readCamera(CommandIO& io, int index);
    int readBegin(CommandIO& io);
    int readEnd(CommandIO& io);
};

// The rail move entries queued while a split pushes nested rails.
struct RailMove {
    bool decreasing = false;
    int from = 0;
    int to = 0;
};
