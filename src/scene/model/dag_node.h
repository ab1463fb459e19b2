// Nodes of the scene hierarchy.
//
// A DAGNode is a scene member that can be placed in 3D: a local Transform, a
// world matrix recomputed on demand, a parent and a list of children, and a
// word of display flags. Parent and child links are NameHandles into the
// scene's name table, so renaming or deleting a node never leaves a dangling
// pointer: a link to a deleted node simply stops resolving.
//
// The hierarchy is a tree under the scene's Root: a node is never linked
// under itself or under one of its own descendants.
#pragma once

#include "core/box.h"
#include "core/matrix4x4.h"
#include "geometry/transform.h"
#include "scene/model/output_port.h"
#include "scene/model/scene_member.h"

class ShadingLight;

// The display flags of a node (file keywords in quotes).
enum NodeFlag : unsigned {
    kNodeSuppressed = 2u,          // hidden by the tracks' solo or visibility states
    kNodeVis = 16u,                // "vis" (also read as "enabled"): visible in renders
    kNodeSolo = 32u,               // "solo"
    kNodeSoloGhost = 64u,          // "solo_ghost"
    kNodeLocked = 128u,            // "locked"
    kNodeEditorVis = 256u,         // "editor_vis"
    kNodeEditorSolo = 512u,        // "editor_solo"
    kNodeEditorSoloGhost = 1024u,  // "editor_solo_ghost"
    kNodeOpenHierarchy = 4096u,    // "open_hierarchy": children shown unfolded
    kNodeLinkChildren = 8192u,     // "link_children": a fragment child selects this node
};

// Hierarchies deeper than this are treated as ending there: walks up the
// parent chain stop after this many steps.
constexpr int kMaxHierarchyDepth = 100000;

class DAGNode : public SceneMember {
public:
    // vis, editor_vis and open_hierarchy (4368).
    static constexpr unsigned kDefaultFlags = kNodeVis | kNodeEditorVis | kNodeOpenHierarchy;

    // Every constructor except the Root's links the node under the scene's
    // Root.
    DAGNode(Scene* scene, MemberType type, const char* name);
    // Takes the flags and the Transform of templateNode.
    DAGNode(Scene* scene, MemberType type, const char* name, const DAGNode& templateNode);
    // A copy of source (name by copy mode, see SceneMember) with its flags and
    // Transform.
    DAGNode(Scene* scene, MemberType type, const DAGNode& source, int mode);
    // Re-links every child, last first, under this node's parent, keeping
    // their world placement, and leaves the parent's child list.
    ~DAGNode() override;

    MemberType memberType() const override { return MemberType::Node; }
    DAGNode* dagNode() override { return this; }
    const DAGNode* dagNode() const override { return this; }
    // The interface material shading lights with, for a node that is a
    // light that shades; null for any other node.
    virtual const ShadingLight* shadingLight() const { return nullptr; }

    // Copies other's flag word and Transform.
    virtual void copyTransformFrom(const DAGNode& other);
    // The local placement.
    virtual Transform& transform() { return transform_; }
    // A copy of the local Transform whose matrix is the world matrix.
    virtual Transform worldTransform();
    // The world matrix, brought up to date first.
    virtual const Matrix4x4& worldMatrix();
    // Whether the segment p0-p1 (world space) meets the local bounds.
    virtual bool hitTestSegment(const Vector3D& p0, const Vector3D& p1);
    // The single point (0, 0, 0) for a plain node.
    virtual Box3D bounds();
    virtual Box3D localBounds(DetailLevel level);
    // The box of the eight corners of localBounds (Preview) in world space.
    virtual Box3D worldBounds();

    // world = parent's world matrix x local matrix, parents first.
    void updateWorldMatrix();

    // The parent node, null when the link does not resolve to a node.
    DAGNode* parent() const;
    const NameHandle& parentHandle() const { return parent_; }
    // Children, plus with recursive the children of every child that
    // resolves.
    int childCount(bool recursive) const;
    // Child i, null when its link does not resolve to a node.
    DAGNode* childAt(int i) const;
    const NameHandle& childHandleAt(int i) const { return children_[i]; }
    void addChild(const NameHandle& child);
    void addChildByName(const char* name);
    // Removes the first handle that names the same entry.
    void removeChild(const NameHandle& child);

    // Moves the node under the node that handle names, keeping its world
    // placement (the local transform is replaced only when it really
    // changes). A handle that names no node, this node or one of its
    // descendants is refused: -1. 0 otherwise.
    int setParent(const NameHandle& handle);
    int setParentByName(const char* name);
    // Moves the node under newParent keeping its local transform as it is
    // (the placement read from a file). -1 for the node itself or one of
    // its descendants, else 0.
    int linkUnder(DAGNode* newParent);
    // linkUnder that leaves the node's handle in its old parent's child
    // list, for links made in bulk (a load): the old parents then drop the
    // moved handles in one pass each (dropChildrenMovedAway), instead of one
    // list shift per node. Returns the old parent in *oldParent (null when
    // nothing moved).
    int linkUnderDeferred(DAGNode* newParent, DAGNode** oldParent);
    // Removes the handles of children that now lie under another node.
    void dropChildrenMovedAway();
    // Drops the links to the parent and the children without moving any
    // node: for a scene deleting all its nodes at once, whose deletions then
    // find no lists to search.
    void forgetHierarchyLinks();
    // Moves the origin to the centre of the world box of what the children
    // refer to (with z 0 when zeroDepth is set), carried into the node's
    // frame, keeping the placement: the node does not move. -1 when the node
    // has no children, else 0.
    int centerOriginOnChildren(bool zeroDepth);
    // True when node is this node or lies below it. Walks up from node and
    // down through this node's subtree in turns, so the answer costs the
    // shorter of the two walks (linking a chain of any depth stays linear).
    bool isAncestorOf(const DAGNode* node) const;
    bool isRoot() const { return storedType() == MemberType::Root; }

    unsigned nodeFlags() const { return flags_; }
    void setNodeFlags(unsigned bits, bool on);
    // True when any of the bits is set.
    bool hasNodeFlags(unsigned bits) const { return (flags_ & bits) != 0; }
    void setVisible(bool on) { setNodeFlags(kNodeVis, on); }
    void setSolo(bool on) { setNodeFlags(kNodeSolo, on); }
    void setSoloGhost(bool on) { setNodeFlags(kNodeSoloGhost, on); }
    void setLocked(bool on) { setNodeFlags(kNodeLocked, on); }
    void setEditorVisible(bool on) { setNodeFlags(kNodeEditorVis, on); }
    void setEditorSolo(bool on) { setNodeFlags(kNodeEditorSolo, on); }
    void setEditorSoloGhost(bool on) { setNodeFlags(kNodeEditorSoloGhost, on); }
    void setOpenHierarchy(bool on) { setNodeFlags(kNodeOpenHierarchy, on); }

    // With withParents, these ask the whole chain of ancestors below the
    // Root (the Root's own bits never count): the first three need the bit
    // on the node and every ancestor, the others on the node or any
    // ancestor.
    bool isVisible(bool withParents) const { return allHave(kNodeVis, withParents); }
    bool isEditorVisible(bool withParents) const { return allHave(kNodeEditorVis, withParents); }
    bool isOpenHierarchy(bool withParents) const {
        return allHave(kNodeOpenHierarchy, withParents);
    }
    bool isSolo(bool withParents) const { return anyHas(kNodeSolo, withParents); }
    bool isSoloGhost(bool withParents) const { return anyHas(kNodeSoloGhost, withParents); }
    bool isLocked(bool withParents) const { return anyHas(kNodeLocked, withParents); }
    bool isEditorSolo(bool withParents) const { return anyHas(kNodeEditorSolo, withParents); }
    bool isEditorSoloGhost(bool withParents) const {
        return anyHas(kNodeEditorSoloGhost, withParents);
    }
    bool isVisibleInHierarchy() const { return isVisible(true); }
    // vis set, suppressed clear, and visible with every ancestor.
    bool isDrawable() const;

    // The name line, the flag lines, the placement lines and the parent line.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();
    // The "parent" keyword. The link is made when the scene's load ends, so
    // that a parent written later in the file is found too.
    int parentCommand(CommandIO& io);

private:
    bool allHave(unsigned bit, bool withParents) const;
    bool anyHas(unsigned bit, bool withParents) const;
    void linkUnderRoot();

    int translateCommand(CommandIO& io);
    int rotateCommand(CommandIO& io);
    int scaleCommand(CommandIO& io);
    int originCommand(CommandIO& io);
    int rotateOrderCommand(CommandIO& io);

    Transform transform_;
    Matrix4x4 world_;
    NameHandle parent_;
    GrowArray<NameHandle> children_;
    unsigned flags_ = kDefaultFlags;
};

// The node behind a member, or null when it is not a node.
DAGNode* asDAGNode(SceneMember* member);

// Whether the segment p0 + t (p1 - p0), t in [0, 1], meets the box: the
// interval is clipped against the x, y and z slabs in turn.
bool segmentHitsBox(const Vector3D& p0, const Vector3D& p1, const Box3D& box);
