/*
 * Implements the scene's transform hierarchy. Each DAGNode holds a parent handle and child handles
 * resolved through the scene's name table, a local transform, a cached world matrix and flag bits.
 * Every node except the Root hangs itself under the Root when the Root exists, and a destroyed
 * node hands its children to its own parent. World matrices are rebuilt on request from the top of
 * the chain down, and setParent keeps a node's world placement. A "parent" line only passes the
 * name to the scene for linking later; writeCommands writes back the keywords the table reads.
 */
#include "scene/model/dag_node.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scene/model/object.h"
#include "scene/model/scene.h"

namespace {

// A setter of one flag bit from a switch value.
template <unsigned Bit>
int flagCommand(CommandIO& io, CommandEnabler& target) {
    // A nonzero result from readSwitch is a read failure; any nonzero switch value sets the bit
    // and zero clears it. "enabled" and "vis" set the same bit.
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    static_cast<DAGNode&>(target).setNodeFlags(Bit, value != 0);
    return kStreamOk;
}

int readVector(CommandIO& io, Vector3D& out) {
    double v[3];
    if (io.readVector3(v) != 0) return kStreamError;
    out = Vector3D(v[0], v[1], v[2]);
    return kStreamOk;
}

// The handle of the scene's Root, or an empty handle while it does not exist.
NameHandle rootHandle(Scene* scene) {
    NameTable& table = scene->nameTable();
    NameEntry* entry = table.find("root");
    // A name entry holding no member counts as absent, so no handle is made to it.
    if (entry == nullptr || entry->value == nullptr) return NameHandle();
    return NameHandle(&table, "root");
}

}  // namespace

DAGNode* asDAGNode(SceneMember* member) {
    return member != nullptr ? member->dagNode() : nullptr;
}

DAGNode::DAGNode(Scene* scene, MemberType type, const char* name)
    : SceneMember(scene, type, name), world_(identityMatrix()), children_(0, 10) {
    // The Root is never linked under itself. A node built before the Root exists stays without a
    // parent, because linkUnderRoot only links when the handle resolves.
    if (type != MemberType::Root) linkUnderRoot();
}

DAGNode::DAGNode(Scene* scene, MemberType type, const char* name, const DAGNode& templateNode)
    : SceneMember(scene, type, name),
      transform_(templateNode.transform_),
      world_(identityMatrix()),
      children_(0, 10),
      flags_(templateNode.flags_) {
    if (type != MemberType::Root) linkUnderRoot();
}

DAGNode::DAGNode(Scene* scene, MemberType type, const DAGNode& source, int mode)
    : SceneMember(scene, source, mode),
      transform_(source.transform_),
      world_(identityMatrix()),
      children_(0, 10),
      flags_(source.flags_) {
    if (type != MemberType::Root) linkUnderRoot();
}

DAGNode::~DAGNode() {
    // Each child is re-parented to this node's parent, and setParent takes it out of this list.
    // Walking from the end means a removal only shifts entries already visited.
    for (int i = children_.count - 1; i >= 0; --i) {
        DAGNode* child = childAt(i);
        if (child != nullptr) child->setParent(parent_);
    }
    if (DAGNode* up = parent()) up->removeChild(nameHandle());
}

void DAGNode::linkUnderRoot() {
    NameHandle root = rootHandle(scene());
    if (root.member() != nullptr) setParent(root);
}

void DAGNode::copyTransformFrom(const DAGNode& other) {
    flags_ = other.flags_;
    transform_ = other.transform_;
}

Transform DAGNode::worldTransform() {
    Transform out(transform());
    // The copy keeps the local transform's settings such as the rotation order; its components are
    // then re-derived from the world matrix.
    out.setMatrix(worldMatrix());
    out.updateComponents();
    return out;
}

const Matrix4x4& DAGNode::worldMatrix() {
    updateWorldMatrix();
    return world_;
}

void DAGNode::updateWorldMatrix() {
    // The chain from this node up to the first node whose parent is the
    // Root or does not resolve; computed from the top down.
    std::vector<DAGNode*> chain;
    DAGNode* node = this;
    // The depth cap stops the walk on a parent cycle.
    while (node != nullptr && static_cast<int>(chain.size()) < kMaxHierarchyDepth) {
        chain.push_back(node);
        DAGNode* up = node->parent();
        if (up == node) {
            // A node that names itself as parent goes under the Root.
            node->linkUnder(scene()->root());
            up = node->parent();
        }
        // The walk stops below the Root, so the top node of the chain has the Root, or nothing, as
        // its parent.
        if (up == nullptr || up->isRoot()) break;
        node = up;
    }
    // From the top down, each node multiplies by a parent world matrix already refreshed in this
    // pass. Example: for the chain C, B, A with A under the Root, A.world = A.local × Root.world,
    // then B.world = B.local × A.world, then C.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        DAGNode* n = *it;
        DAGNode* up = n->parent();
        const Matrix4x4& local = n->transform().matrix();
        if (up != nullptr && up != n) {
            // The Root's own matrix is never recomputed: it stays the identity
            // unless the Root itself is moved.
            multiplyMatrices(n->world_, local, up->world_);
            // A node being destroyed is no longer an Object here.
            if (auto* object = dynamic_cast<Object*>(n)) object->addChangeFlags(8);
        } else {
            n->world_ = local;
        }
    }
}

bool DAGNode::hitTestSegment(const Vector3D& p0, const Vector3D& p1) {
    Matrix4x4 inverse;
    // The segment is brought into the node's local space and tested against the preview-level
    // local box.
    invertMatrix(inverse, worldMatrix());
    Vector3D a, b;
    transformPoint(a, inverse, p0);
    transformPoint(b, inverse, p1);
    return segmentHitsBox(a, b, localBounds(DetailLevel::Preview));
}

// A plain node's box is the single point at its origin; subclasses with geometry give their own.
Box3D DAGNode::bounds() {
    Box3D box;
    box.extend(Vector3D());
    return box;
}

Box3D DAGNode::localBounds(DetailLevel) {
    Box3D box;
    box.extend(Vector3D());
    return box;
}

Box3D DAGNode::worldBounds() {
    return transformBox(localBounds(DetailLevel::Preview), worldMatrix());
}

DAGNode* DAGNode::parent() const {
    return asDAGNode(memberOf(parent_));
}

// Example: two children, one with three children of its own, give 2 non-recursively and 5
// recursively. An unresolved child counts but adds no descendants.
int DAGNode::childCount(bool recursive) const {
    int n = children_.count;
    if (!recursive) return n;
    for (int i = 0; i < children_.count; ++i)
        if (DAGNode* child = childAt(i)) n += child->childCount(true);
    return n;
}

DAGNode* DAGNode::childAt(int i) const {
    return asDAGNode(memberOf(children_[i]));
}

void DAGNode::addChild(const NameHandle& child) {
    children_.append(child);
}

void DAGNode::addChildByName(const char* name) {
    children_.append(NameHandle(&scene()->nameTable(), name));
}

void DAGNode::removeChild(const NameHandle& child) {
    for (int i = 0; i < children_.count; ++i) {
        if (!children_[i].equals(child)) continue;
        // Later handles move down one place, keeping their order; only the first matching handle
        // is removed.
        for (int j = i + 1; j < children_.count; ++j) children_[j - 1] = std::move(children_[j]);
        --children_.count;
        // The slot past the count would otherwise keep holding a use of a
        // name.
        children_[children_.count].reset();
        return;
    }
}

bool DAGNode::isAncestorOf(const DAGNode* node) const {
    // Up from node towards the root, and depth first through this node's
    // subtree (following only children whose parent link is this node's),
    // one step of each in turn: the first walk to finish decides.
    const DAGNode* up = node;
    std::vector<std::pair<const DAGNode*, int>> down{{this, 0}};
    // Each pass advances both walks one step, within kMaxHierarchyDepth passes; if neither walk
    // finishes, the answer is false. A node counts as its own ancestor: up equals this on the
    // first pass.
    for (int steps = 0; steps < kMaxHierarchyDepth; ++steps) {
        if (up == nullptr) return false;
        if (up == this) return true;
        up = up->parent();

        if (down.empty()) return false;
        auto& [at, next] = down.back();
        if (at == node) return true;
        if (next >= at->children_.count) {
            down.pop_back();
            continue;
        }
        const DAGNode* child = at->childAt(next++);
        // A listed child whose parent link points elsewhere is not followed.
        if (child != nullptr && child->parent() == at) down.emplace_back(child, 0);
    }
    return false;
}

int DAGNode::centerOriginOnChildren(bool zeroDepth) {
    // With no children it returns -1 and the origin is left unchanged.
    if (children_.count == 0) return -1;
    GrowArray<NameHandle> members(0, 10);
    for (int i = 0; i < children_.count; ++i) {
        DAGNode* child = childAt(i);
        if (child == nullptr || child->storedType() != MemberType::Object) continue;
        // The child itself and what lies below it.
        members.append(child->nameHandle());
        static_cast<Object*>(child)->collectReferencedMembers(members, false);
    }
    Box3D box;
    for (const NameHandle& handle : members) {
        SceneMember* member = memberOf(handle);
        if (member != nullptr && member->storedType() == MemberType::Object)
            box.unite(static_cast<Object*>(member)->worldBounds());
    }
    Vector3D centre;
    // An empty box leaves the centre as the default Vector3D.
    if (!box.empty())
        centre = Vector3D((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2,
                          zeroDepth ? 0.0 : (box.minZ + box.maxZ) / 2);
    Matrix4x4 inverseWorld;
    // When the inverse cannot be made, identity is used, so the world centre is taken as already
    // local.
    if (invertMatrix(inverseWorld, worldMatrix()) != 0) setIdentity(inverseWorld);
    Vector3D local;
    transformPoint(local, inverseWorld, centre);
    // The matrix is set back after the origin changes, so only the pivot moves and the node's
    // placement stays as it was.
    Matrix4x4 placement = transform_.matrix();
    transform_.setOrigin(local);
    transform_.setMatrix(placement);
    return 0;
}

int DAGNode::setParent(const NameHandle& handle) {
    DAGNode* newParent = asDAGNode(memberOf(handle));
    // Refuses a handle that does not resolve, and any parent within this node's own subtree (this
    // node included), which would make a cycle.
    if (newParent == nullptr || isAncestorOf(newParent)) return kStreamError;
    DAGNode* oldParent = parent();
    // A node with no resolvable parent has no world placement to keep, so its transform is left as
    // it is.
    if (oldParent == nullptr) {
        newParent->addChild(nameHandle());
        parent_ = handle;
        return kStreamOk;
    }
    // The world matrix is taken before the links change; local = world × inverse(new parent's
    // world) keeps the node in place in world space.
    Matrix4x4 world = worldMatrix();
    oldParent->removeChild(nameHandle());
    newParent->addChild(nameHandle());
    parent_ = handle;
    Matrix4x4 inverseParent, local;
    invertMatrix(inverseParent, newParent->worldMatrix());
    multiplyMatrices(local, world, inverseParent);
    // Keep the components as they are unless the placement really changes,
    // so that re-linking between equally placed parents loses no precision.
    const Matrix4x4& current = transform_.matrix();
    // The new matrix replaces the components only past a rotation distance of 0.0001 or a
    // translation of 0.001.
    if (rotationDistance(current, local) > 0.0001 ||
        std::sqrt(squaredDistance3D(current.getTranslation(), local.getTranslation())) > 0.001)
        transform_.setMatrix(local);
    return kStreamOk;
}

int DAGNode::setParentByName(const char* name) {
    return setParent(NameHandle(&scene()->nameTable(), name));
}

// Only the links change: the transform is left alone, so the node's world placement follows the
// new parent. Linking to the current parent changes nothing.
int DAGNode::linkUnder(DAGNode* newParent) {
    if (newParent == nullptr || isAncestorOf(newParent)) return kStreamError;
    if (newParent == parent()) return kStreamOk;
    if (DAGNode* oldParent = parent()) oldParent->removeChild(nameHandle());
    newParent->addChild(nameHandle());
    parent_ = newParent->nameHandle();
    return kStreamOk;
}

// Unlike linkUnder, the node stays in its old parent's child list; the old parent is handed back
// through oldParent, which is null when nothing changed or the link was refused.
int DAGNode::linkUnderDeferred(DAGNode* newParent, DAGNode** oldParent) {
    *oldParent = nullptr;
    if (newParent == nullptr || isAncestorOf(newParent)) return kStreamError;
    if (newParent == parent()) return kStreamOk;
    *oldParent = parent();
    newParent->addChild(nameHandle());
    parent_ = newParent->nameHandle();
    return kStreamOk;
}

// Keeps, in order, the children whose parent link is this node and those that do not resolve; the
// rest are dropped in place.
void DAGNode::dropChildrenMovedAway() {
    int kept = 0;
    for (int i = 0; i < children_.count; ++i) {
        DAGNode* child = childAt(i);
        if (child != nullptr && child->parent() != this) continue;
        if (kept != i) children_[kept] = std::move(children_[i]);
        ++kept;
    }
    // The slots past the count would otherwise keep holding uses of names.
    for (int i = kept; i < children_.count; ++i) children_[i].reset();
    children_.count = kept;
}

// Only this node's own handles are cleared; the nodes at the other ends keep theirs.
void DAGNode::forgetHierarchyLinks() {
    for (int i = 0; i < children_.count; ++i) children_[i].reset();
    children_.count = 0;
    parent_.reset();
}

void DAGNode::setNodeFlags(unsigned bits, bool on) {
    if (on)
        flags_ |= bits;
    else
        flags_ &= ~bits;
}

// The node and each ancestor below the Root must have the bit. An unresolved parent or the depth
// cap ends the walk with true.
bool DAGNode::allHave(unsigned bit, bool withParents) const {
    if (!hasNodeFlags(bit)) return false;
    if (!withParents) return true;
    const DAGNode* node = parent();
    for (int steps = 0; node != nullptr && !node->isRoot() && steps < kMaxHierarchyDepth; ++steps) {
        if (!node->hasNodeFlags(bit)) return false;
        node = node->parent();
    }
    return true;
}

// True when the node or any ancestor below the Root has the bit; the walk ends at an unresolved
// parent or the depth cap.
bool DAGNode::anyHas(unsigned bit, bool withParents) const {
    if (hasNodeFlags(bit)) return true;
    if (!withParents) return false;
    const DAGNode* node = parent();
    for (int steps = 0; node != nullptr && !node->isRoot() && steps < kMaxHierarchyDepth; ++steps) {
        if (node->hasNodeFlags(bit)) return true;
        node = node->parent();
    }
    return false;
}

// Needs the vis bit, no suppression bit and isVisible(true).
bool DAGNode::isDrawable() const {
    return hasNodeFlags(kNodeVis) && !hasNodeFlags(kNodeSuppressed) && isVisible(true);
}

int DAGNode::writeCommands(CommandIO& io) {
    // The node lines follow the base member's lines, and are not written when the base write
    // fails.
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    io.writeFormatted("vis %d\n", hasNodeFlags(kNodeVis) ? 1 : 0);
    io.writeFormatted("solo %d\n", hasNodeFlags(kNodeSolo) ? 1 : 0);
    io.writeFormatted("solo_ghost %d\n", hasNodeFlags(kNodeSoloGhost) ? 1 : 0);
    io.writeFormatted("locked %d\n", hasNodeFlags(kNodeLocked) ? 1 : 0);
    io.writeFormatted("editor_vis %d\n", hasNodeFlags(kNodeEditorVis) ? 1 : 0);
    io.writeFormatted("editor_solo %d\n", hasNodeFlags(kNodeEditorSolo) ? 1 : 0);
    io.writeFormatted("editor_solo_ghost %d\n", hasNodeFlags(kNodeEditorSoloGhost) ? 1 : 0);
    io.writeFormatted("open_hierarchy %d\n", hasNodeFlags(kNodeOpenHierarchy) ? 1 : 0);
    // The components are read from a copy of the local transform.
    Transform t(transform());
    const Vector3D& translate = t.translate();
    const Vector3D& rotate = t.rotate();
    const Vector3D& scale = t.scale();
    const Vector3D& origin = t.origin();
    io.writeFormatted("translate %lf %lf %lf\n", translate.x, translate.y, translate.z);
    io.writeFormatted("rotate %lf %lf %lf\n", rotate.x, rotate.y, rotate.z);
    io.writeFormatted("rotateOrder %s\n", t.rotationOrder());
    io.writeFormatted("scale %lf %lf %lf\n", scale.x, scale.y, scale.z);
    io.writeFormatted("origin %lf %lf %lf\n", origin.x, origin.y, origin.z);
    // Quotes in the parent name are escaped so the name reads back as one quoted token. Only this
    // last write's result is returned.
    return io.writeFormatted("parent \"%s\"\n", escapeQuotes(parent_.name()).c_str());
}

const KeywordTable& DAGNode::keywords() {
    // Built once, and extends the SceneMember table with the node's transform, parent and flag
    // keywords.
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"translate", keywordHandler<DAGNode, &DAGNode::translateCommand>},
            {"rotate", keywordHandler<DAGNode, &DAGNode::rotateCommand>},
            {"scale", keywordHandler<DAGNode, &DAGNode::scaleCommand>},
            {"origin", keywordHandler<DAGNode, &DAGNode::originCommand>},
            {"rotateOrder", keywordHandler<DAGNode, &DAGNode::rotateOrderCommand>},
            {"parent", keywordHandler<DAGNode, &DAGNode::parentCommand>},
            {"enabled", flagCommand<kNodeVis>},
            {"vis", flagCommand<kNodeVis>},
            {"solo", flagCommand<kNodeSolo>},
            {"solo_ghost", flagCommand<kNodeSoloGhost>},
            {"locked", flagCommand<kNodeLocked>},
            {"editor_vis", flagCommand<kNodeEditorVis>},
            {"editor_solo", flagCommand<kNodeEditorSolo>},
            {"editor_solo_ghost", flagCommand<kNodeEditorSoloGhost>},
            {"open_hierarchy", flagCommand<kNodeOpenHierarchy>},
            {"link_children", flagCommand<kNodeLinkChildren>},
        });
    return table;
}

int DAGNode::translateCommand(CommandIO& io) {
    Vector3D v;
    if (readVector(io, v) != 0) return kStreamError;
    transform().setTranslate(v);
    return kStreamOk;
}

int DAGNode::rotateCommand(CommandIO& io) {
    Vector3D v;
    if (readVector(io, v) != 0) return kStreamError;
    transform().setRotate(v);
    return kStreamOk;
}

int DAGNode::scaleCommand(CommandIO& io) {
    Vector3D v;
    if (readVector(io, v) != 0) return kStreamError;
    transform().setScale(v);
    return kStreamOk;
}

int DAGNode::originCommand(CommandIO& io) {
    Vector3D v;
    if (readVector(io, v) != 0) return kStreamError;
    transform().setOrigin(v);
    return kStreamOk;
}

int DAGNode::rotateOrderCommand(CommandIO& io) {
    char token[8];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    // An empty token leaves the rotation order unchanged.
    if (token[0] != '\0') transform().setRotationOrder(token);
    return kStreamOk;
}

int DAGNode::parentCommand(CommandIO& io) {
    // Room for a name of up to kMaxNameLength characters plus the terminator.
    char token[kMaxNameLength + 1];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    // The parent is not linked here: the name is passed with the stream to the scene's
    // deferParentLink, so it can name a node read later.
    scene()->deferParentLink(io, this, token);
    return kStreamOk;
}

// Clips the segment p0 + t(p1 − p0), t in [0, 1], against each axis's slab. An axis the segment
// does not move along must already lie within the slab. Example: p0 = (−1, 0.5, 0.5), p1 = (2,
// 0.5, 0.5) against the unit box give t from 1/3 to 2/3 on x, so it hits.
bool segmentHitsBox(const Vector3D& p0, const Vector3D& p1, const Box3D& box) {
    const double start[3] = {p0.x, p0.y, p0.z};
    const double end[3] = {p1.x, p1.y, p1.z};
    const double low[3] = {box.minX, box.minY, box.minZ};
    const double high[3] = {box.maxX, box.maxY, box.maxZ};
    double tMin = 0.0, tMax = 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        double d = end[axis] - start[axis];
        if (d == 0.0) {
            if (start[axis] < low[axis] || start[axis] > high[axis]) return false;
            continue;
        }
        double t0 = (low[axis] - start[axis]) / d;
        double t1 = (high[axis] - start[axis]) / d;
        if (t0 > t1) std::swap(t0, t1);
        // The clamps keep t finite when d is tiny.
        t0 = std::max(t0, -1e20);
        t1 = std::min(t1, 1e20);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return false;
    }
    return true;
}
