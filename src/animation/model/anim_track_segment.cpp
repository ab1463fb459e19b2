/*
 * Holds one segment of an animation track: the groups and element records it owns, its frame
 * range, its parent node and matrix, and a description. It also reads and writes all of these as a
 * keyword block. Records come from capturing scene members, copying another segment's lists,
 * reading nested blocks, or being added one at a time, and most structural changes mark the
 * segment dirty for rebuilding. Lookups scan the records one by one, by element, group node or
 * camera. Bulk operations reset starts and tweaks, reparent scene nodes, collect path points frame
 * by frame and upgrade records read from old versions.
 */
#include "animation/model/anim_track_segment.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "animation/anim_track.h"
#include "animation/model/anim_version.h"
#include "core/afile.h"
#include "core/busy_cursor.h"
#include "extrusion/objectx/object_x.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"
#include "text/text_block.h"

namespace {

// A transform built with the "trs" and "xyz" arguments; every tweak reset in this file uses it.
Transform identityTransform() {
    return Transform("trs", "xyz");
}

// The world position of a node's pivot: the origin of its own transform, mapped through its world
// matrix. Path points and the centre used before version 4 both rely on it.
Vector3D worldPivot(DAGNode* node) {
    Vector3D out;
    transformPoint(out, node->worldMatrix(), node->transform().origin());
    return out;
}

// Builds the whole block as one string and writes it once. An identity transform gets only its
// title line, marked " - Identity". Any other gets four lines, for origin, translate, rotate and
// scale in that order, each printed with %g.
void writeTransformLines(AFile& file, const char* title, const Transform& t, bool identity) {
    std::string text = std::string("\t") + title + (identity ? " - Identity\n" : "\n");
    if (!identity) {
        char line[256];
        const Vector3D* parts[] = {&t.origin(), &t.translate(), &t.rotate(), &t.scale()};
        const char letters[] = {'o', 't', 'r', 's'};
        for (int i = 0; i < 4; ++i) {
            std::snprintf(line, sizeof line, "\t\t%c: %g %g %g\n", letters[i], parts[i]->x,
                          parts[i]->y, parts[i]->z);
            text += line;
        }
    }
    file.write(text.data(), static_cast<int>(text.size()));
}

void writeText(AFile& file, const std::string& text) {
    file.write(text.data(), static_cast<int>(text.size()));
}

}  // namespace

// Without a track, the track type stays 0.
AnimTrackSegment::AnimTrackSegment(Scene* scene, AnimTrack* track)
    : scene_(scene), trackType_(track != nullptr ? static_cast<int>(track->trackType()) : 0) {}

AnimTrackSegment::~AnimTrackSegment() {
    // Deletes every group and record the segment owns.
    clearElements();
}

void AnimTrackSegment::clearElements() {
    // Deletes groups and then records, last first, and resets both counts. The segment is marked
    // dirty even when both lists were already empty.
    for (int i = groups_.count - 1; i >= 0; --i) delete groups_[i];
    groups_.count = 0;
    for (int i = caches_.count - 1; i >= 0; --i) delete caches_[i];
    caches_.count = 0;
    dirty_ = 1;
}

void AnimTrackSegment::removeCacheAt(int index) {
    // Indices out of range are ignored. Later records move down one slot to keep their order:
    // removing index 1 of four moves entries 2 and 3 to slots 1 and 2 and leaves a count of three.
    if (index < 0 || index >= caches_.count) return;
    delete caches_[index];
    for (int i = index; i + 1 < caches_.count; ++i) caches_[i] = caches_[i + 1];
    --caches_.count;
    dirty_ = 1;
}

void AnimTrackSegment::removeGroupAt(int index) {
    // Same rule as removeCacheAt, applied to groups.
    if (index < 0 || index >= groups_.count) return;
    delete groups_[index];
    for (int i = index; i + 1 < groups_.count; ++i) groups_[i] = groups_[i + 1];
    --groups_.count;
    dirty_ = 1;
}

void AnimTrackSegment::setDescription(const char* text) {
    int n = 0;
    // A null text stores an empty description. The text is cut at kDescriptionSize - 1 characters
    // so the terminator always fits.
    for (const char* c = text != nullptr ? text : ""; *c != '\0' && n < kDescriptionSize - 1; ++c) {
        // The byte is widened to unsigned char before isprint, whose argument must be
        // representable as unsigned char or be EOF. Unprintable bytes become '_' and double quotes
        // become single quotes, so the stored description never holds a double quote.
        auto byte = static_cast<unsigned char>(*c);
        char out = std::isprint(byte) ? (*c == '"' ? '\'' : *c) : '_';
        description_[n++] = out;
    }
    description_[n] = '\0';
}

void AnimTrackSegment::setParentNode(const NameHandle* handle, const Matrix4x4& matrix, bool flag) {
    // A null handle clears the parent. The matrix and flag are stored either way, the flag as 0 or
    // 1.
    if (handle != nullptr)
        parentNode_.assign(*handle);
    else
        parentNode_.reset();
    parentMatrix_ = matrix;
    parentFlag_ = flag ? 1 : 0;
}

void AnimTrackSegment::copyParentFrom(const AnimTrackSegment& other) {
    parentNode_.assign(other.parentNode_);
    parentMatrix_ = other.parentMatrix_;
    parentFlag_ = other.parentFlag_;
}

SceneMember* AnimTrackSegment::parentNode() const {
    // Resolves the stored handle through memberOf on every call instead of keeping a pointer.
    return memberOf(parentNode_);
}

AnimGroup* AnimTrackSegment::addGroup(const char* name) {
    // A null name gives the group the name "__grp". The segment owns the new group and deletes it
    // in clearElements or removeGroupAt.
    auto* group = new AnimGroup(scene_, name != nullptr ? name : "__grp", false);
    groups_.append(group);
    dirty_ = 1;
    return group;
}

AnimElementCache* AnimTrackSegment::addElementCache() {
    // New records take the segment's current version, so records read after an animVersion line
    // carry that block's version.
    auto* cache = new AnimElementCache(scene_, versionMajor_, versionMinor_);
    caches_.append(cache);
    dirty_ = 1;
    return cache;
}

int AnimTrackSegment::setElementParent(int index, SceneMember* member) {
    // Returns -1 for an index out of range and 0 once the parent is set. The dirty flag is not
    // touched.
    if (index < 0 || index >= caches_.count) return -1;
    caches_[index]->setParent(member);
    return 0;
}

// --- Lookups ---

AnimGroup* AnimTrackSegment::findGroupContaining(const SceneMember* member, int* index) const {
    // The first group whose element lookup reports the member wins; index is set to -1 when no
    // group does.
    for (int i = 0; i < groups_.count; ++i)
        if (groups_[i]->indexOfElement(member, nullptr)) {
            if (index != nullptr) *index = i;
            return groups_[i];
        }
    if (index != nullptr) *index = -1;
    return nullptr;
}

AnimGroup* AnimTrackSegment::findGroupByNode(const SceneMember* member, int* index) const {
    // A null member never matches, not even a group whose node is null.
    for (int i = 0; i < groups_.count; ++i)
        if (member != nullptr && groups_[i]->groupNode() == member) {
            if (index != nullptr) *index = i;
            return groups_[i];
        }
    if (index != nullptr) *index = -1;
    return nullptr;
}

namespace {

template <class Get>
AnimElementCache* findCache(const GrowArray<AnimElementCache*>& caches, const SceneMember* member,
                            int* index, Get get) {
    // A linear scan with an accessor supplied by the caller, which picks the element, group node
    // or camera slot. The first matching record wins. A null member never matches, so records with
    // an empty slot cannot be found this way.
    for (int i = 0; i < caches.count; ++i)
        if (member != nullptr && get(*caches[i]) == member) {
            if (index != nullptr) *index = i;
            return caches[i];
        }
    if (index != nullptr) *index = -1;
    return nullptr;
}

}  // namespace

AnimElementCache* AnimTrackSegment::findCacheByGroupNode(const SceneMember* member,
                                                         int* index) const {
    return findCache(caches_, member, index, [](const AnimElementCache& c) { return c.group(); });
}

AnimElementCache* AnimTrackSegment::findCacheByElement(const SceneMember* member,
                                                       int* index) const {
    return findCache(caches_, member, index, [](const AnimElementCache& c) { return c.element(); });
}

AnimElementCache* AnimTrackSegment::findCacheByCamera(const SceneMember* member, int* index) const {
    return findCache(caches_, member, index, [](const AnimElementCache& c) { return c.camera(); });
}

// --- Operations on every record ---

void AnimTrackSegment::markAllInherited() {
    for (AnimElementCache* cache : caches_) cache->setInherited(this, true);
}

void AnimTrackSegment::setAnimatedFor(const SceneMember* object, bool value) {
    // Does nothing when the object has no record.
    if (AnimElementCache* cache = findCacheByElement(object)) cache->setIsAnimated(value);
}

void AnimTrackSegment::setGroupTypeFromObject(const SceneMember* object) {
    // Only members that are Objects and also have a record get a group type.
    const auto* source = dynamic_cast<const Object*>(object);
    AnimElementCache* cache = findCacheByElement(object);
    if (source != nullptr && cache != nullptr) cache->setGroupType(source->groupType());
}

void AnimTrackSegment::captureCurrentPlacements() {
    // Each DAG element's current transform becomes its start, and its tweak is reset. Records
    // whose element is not a DAG node keep both.
    for (AnimElementCache* cache : caches_) {
        DAGNode* node = asDAGNode(cache->element());
        if (node == nullptr) continue;
        cache->setStart(node->transform());
        cache->setTweak(identityTransform());
    }
}

void AnimTrackSegment::storeStartOf(const SceneMember* member) {
    AnimElementCache* cache = findCacheByElement(member);
    DAGNode* node = cache != nullptr ? asDAGNode(cache->element()) : nullptr;
    if (node != nullptr) cache->setStart(node->transform());
}

void AnimTrackSegment::setPivotAndParents(SceneMember* pivot, const Vector3D& point,
                                          const GrowArray<SceneMember*>& members) {
    // Nothing changes when the pivot has no record. Otherwise only the origin of the pivot's start
    // moves to the point, and then every listed member that has a record is given the pivot as its
    // parent.
    AnimElementCache* pivotCache = findCacheByElement(pivot);
    if (pivotCache == nullptr) return;
    Transform start = pivotCache->start();
    start.setOrigin(point);
    pivotCache->setStart(start);
    for (SceneMember* member : members)
        if (AnimElementCache* cache = findCacheByElement(member)) cache->setParent(pivot);
}

void AnimTrackSegment::resetElementTransforms() {
    // Tweaks go back to identity and each record is stamped with version 5.0; starts are kept.
    for (AnimElementCache* cache : caches_) {
        cache->setTweak(identityTransform());
        cache->setVersion(5, 0);
    }
}

void AnimTrackSegment::clearLocalTransforms() {
    for (AnimElementCache* cache : caches_) cache->clearLocals();
}

void AnimTrackSegment::markReferencedForWrite() {
    for (AnimElementCache* cache : caches_)
        if (SceneMember* member = cache->element()) member->markForWrite();
}

bool AnimTrackSegment::hasPathPoints(int index) const {
    // No records, or an index out of range, count as having points. Otherwise the record's own
    // point list decides.
    if (caches_.count == 0) return true;
    if (index < 0 || index >= caches_.count) return true;
    return !caches_[index]->pathPoints().empty();
}

void AnimTrackSegment::ensureGroupNodes() {
    // Asks each group to make sure its group node exists.
    for (AnimGroup* group : groups_) group->ensureGroupNode();
}

// --- Capturing and copying ---

void AnimTrackSegment::captureObjectCaches(const GrowArray<SceneMember*>& objects) {
    // An empty list leaves the existing records in place, though the segment is still marked
    // dirty. Otherwise the records are rebuilt from scratch, and members that are not DAG nodes
    // are skipped.
    if (objects.count > 0) clearElements();
    DAGNode* root = scene_->root();
    for (SceneMember* member : objects) {
        DAGNode* node = asDAGNode(member);
        if (node == nullptr) continue;
        AnimElementCache* cache = new AnimElementCache(scene_, versionMajor_, versionMinor_);
        cache->setElement(member);
        DAGNode* parent = node->parent();
        // A member at the top of the scene is parented to the first captured element, unless it is
        // that element; a nested member keeps its scene parent. Example: capturing top-level A and
        // B and A's child C gives A no parent, B parent A and C parent A.
        if (parent == nullptr || parent == root) {
            if (caches_.count > 0 && caches_[0]->element() != member)
                cache->setParent(caches_[0]->element());
        } else {
            cache->setParent(parent);
        }
        cache->setStart(node->transform());
        cache->setIsAnimated(true);
        cache->setInherited(this, true);
        // A text block labelled with the member's name passes its animate-by setting to the
        // record.
        if (TextBlock* block = findTextBlockByLabel(*scene_, member->name()))
            cache->setAnimateBy(block->animateBy);
        caches_.append(cache);
    }
    dirty_ = 1;
}

void AnimTrackSegment::captureCameraCaches(const GrowArray<SceneMember*>& members) {
    // Works like captureObjectCaches, but fills the camera slot and sets no parent.
    if (members.count > 0) clearElements();
    for (SceneMember* member : members) {
        DAGNode* node = asDAGNode(member);
        if (node == nullptr) continue;
        AnimElementCache* cache = new AnimElementCache(scene_, versionMajor_, versionMinor_);
        cache->setCamera(member);
        cache->setStart(node->transform());
        cache->setIsAnimated(true);
        cache->setInherited(this, true);
        caches_.append(cache);
    }
    dirty_ = 1;
}

// The copy stays in its own scene (the source may belong to another one):
// its groups and records are made here and look their members up by name.
void AnimTrackSegment::copyFrom(const AnimTrackSegment& source) {
    // dirty_ is copied first, but adding any group or record below sets it back to 1. Groups and
    // records are appended after any already here.
    dirty_ = source.dirty_;
    startFrame_ = source.startFrame_;
    frameCount_ = source.frameCount_;
    selected_ = source.selected_;
    marked_ = source.marked_;
    copyParentFrom(source);
    // Copies the whole description buffer, terminator included.
    std::memcpy(description_, source.description_, sizeof description_);
    for (const AnimGroup* group : source.groups_) addGroup(nullptr)->copyFrom(*group);
    for (const AnimElementCache* cache : source.caches_)
        addElementCache()->copyFromOtherScene(*cache);
}

void AnimTrackSegment::copyRemapped(AnimTrack*, AnimTrack*, const AnimTrackSegment& source,
                                    const GrowArray<SceneMember*>& oldMembers,
                                    const GrowArray<SceneMember*>& newMembers,
                                    const GrowArray<AnimGroup*>& oldGroups,
                                    const std::vector<const char*>& newGroupNodes) {
    // The description and parent come from the source. Groups and records are only remapped in
    // place, in pairs by index, up to the shorter of the two lists; none are added or removed.
    std::memcpy(description_, source.description_, sizeof description_);
    copyParentFrom(source);
    for (int i = 0; i < groups_.count && i < source.groups_.count; ++i)
        groups_[i]->remapNames(oldGroups, newMembers, oldMembers, newGroupNodes);
    for (int i = 0; i < caches_.count && i < source.caches_.count; ++i)
        caches_[i]->remapHandles(oldMembers, newMembers, oldGroups, newGroupNodes, nullptr,
                                 nullptr);
    // The cast is needed because getWarpInstance is not const. The warp is copied only when both
    // segments already have one.
    auto& writable = const_cast<AnimTrackSegment&>(source);
    if (getWarpInstance() != nullptr && writable.getWarpInstance() != nullptr)
        setWarpInstance(writable.getWarpInstance());
}

void AnimTrackSegment::syncElementCaches(const AnimTrackSegment& other) {
    // Runs from back to front so that removals do not shift records still to be checked. Records
    // with no element, or whose element has no record in other, are dropped.
    for (int i = caches_.count - 1; i >= 0; --i)
        if (other.findCacheByElement(caches_[i]->element()) == nullptr ||
            caches_[i]->element() == nullptr)
            removeCacheAt(i);
    // Reorders and fills the records so that position i matches other's record i, reusing a record
    // for the same element when one exists. Example: mine [B, A] and theirs [A, B, C]. A moves
    // from 1 to 0, B then already sits at 1, and C gets a new record appended at 2, giving [A, B,
    // C].
    for (int i = 0; i < other.caches_.count; ++i) {
        const AnimElementCache& theirs = *other.caches_[i];
        int at = -1;
        AnimElementCache* mine = findCacheByElement(theirs.element(), &at);
        if (mine != nullptr) {
            // Rotates the entries between the found slot and i by one place, so the records
            // already placed before i stay where they are.
            for (int k = at; k > i; --k) caches_[k] = caches_[k - 1];
            for (int k = at; k < i; ++k) caches_[k] = caches_[k + 1];
        } else {
            // A new record belongs to its element's scene, or to this segment's scene when there
            // is no element, and copies the other record's version and content.
            Scene* scene = theirs.element() != nullptr ? theirs.element()->scene() : scene_;
            mine = new AnimElementCache(scene, theirs.versionMajor(), theirs.versionMinor());
            mine->copyFromOtherScene(theirs);
            // Grows the list by one and shifts every entry from i upward to open slot i.
            caches_.append(nullptr);
            for (int k = caches_.count - 1; k > i; --k) caches_[k] = caches_[k - 1];
        }
        caches_[i] = mine;
        // Each record, kept or new, takes its parent from other's record.
        mine->setParent(theirs.parent());
    }
    dirty_ = 1;
}

void AnimTrackSegment::copyElementLists(const AnimTrackSegment& source) {
    // Copying from itself would delete the source in clearElements, so that case is ignored.
    if (&source == this) return;
    clearElements();
    // Records are rebuilt in this scene with this segment's version. They take only the listed
    // fields and point at the same members; tweaks and path points are not copied.
    for (const AnimElementCache* from : source.caches_) {
        auto* cache = new AnimElementCache(scene_, versionMajor_, versionMinor_);
        cache->setInherited(this, from->isInherited());
        cache->setIsAnimated(from->isAnimated());
        cache->setElement(from->element());
        cache->setGroup(from->group());
        cache->setCamera(from->camera());
        cache->setStart(from->start());
        cache->setParent(from->parent());
        cache->setAnimateBy(from->animateBy());
        cache->setGroupType(from->groupType());
        caches_.append(cache);
    }
    for (const AnimGroup* from : source.groups_) {
        // Each group is created in its node's scene under the node's name, or in this scene with
        // an empty name when it has no node. It then copies the rest from the source group.
        SceneMember* node = from->groupNode();
        Scene* scene = node != nullptr ? node->scene() : scene_;
        auto* group = new AnimGroup(scene, node != nullptr ? from->groupNodeName() : "", false);
        group->copyFrom(*from);
        groups_.append(group);
    }
}

bool AnimTrackSegment::appendPathPoints(int frame, const std::vector<bool>& compute,
                                        const std::vector<bool>& clear) {
    // Flag vectors shorter than the record list count as false past their ends.
    auto flagged = [](const std::vector<bool>& flags, int i) {
        return static_cast<size_t>(i) < flags.size() && flags[static_cast<size_t>(i)];
    };
    // At the segment's start frame, records flagged in clear drop their points first, so a new
    // pass over the frames starts from empty lists.
    if (frame == startFrame_)
        for (int i = 0; i < caches_.count; ++i)
            if (flagged(clear, i)) caches_[i]->clearPoints();
    for (int i = 0; i < caches_.count; ++i) {
        if (!flagged(compute, i)) continue;
        AnimElementCache& cache = *caches_[i];
        // Each flagged record appends the world pivot of its element, or of its camera when the
        // element is not a DAG node; records with neither are skipped. The result is always true.
        DAGNode* node = asDAGNode(cache.element());
        if (node == nullptr) node = asDAGNode(cache.camera());
        if (node == nullptr) continue;
        cache.appendPoint(worldPivot(node));
    }
    return true;
}

void AnimTrackSegment::applyCacheParents() {
    // Makes each DAG element's scene parent match its record, reparenting by name. No recorded
    // parent means the scene root, unless the node already sits under the root or there is no
    // root. Otherwise the node moves to the recorded parent when it differs.
    DAGNode* root = scene_->root();
    for (AnimElementCache* cache : caches_) {
        DAGNode* node = asDAGNode(cache->element());
        if (node == nullptr) continue;
        SceneMember* parent = cache->parent();
        if (parent == nullptr) {
            if (root != nullptr && node->parent() != root) node->setParentByName(root->name());
        } else if (node->parent() != parent) {
            node->setParentByName(parent->name());
        }
    }
}

void AnimTrackSegment::unitCaches(GrowArray<AnimElementCache*>& out) {
    // Refills out with the records that are top-level units; every other record has its locals
    // cleared along the way.
    out.count = 0;
    for (AnimElementCache* cache : caches_) {
        if (cache->isTopLevelUnit())
            out.append(cache);
        else
            cache->clearLocals();
    }
}

Vector3D AnimTrackSegment::elementCentre(const GrowArray<SceneMember*>& members, Scene* scene,
                                         std::vector<Matrix4x4>* a,
                                         std::vector<Matrix4x4>* b) const {
    // Both optional matrix lists are sized to the member count and reset. Entries for members that
    // are not DAG nodes keep the default matrix.
    if (a != nullptr) a->assign(static_cast<size_t>(members.count), Matrix4x4());
    if (b != nullptr) b->assign(static_cast<size_t>(members.count), Matrix4x4());
    // Before version 4, the centre is the plain average of the members' world pivots, and the
    // matrices are their world matrices. With no DAG members the result is the zero vector.
    // Example: pivots at x 0 and x 4 give x 2.
    if (versionMajor_ < 4) {
        Vector3D sum;
        int moved = 0;
        for (int i = 0; i < members.count; ++i) {
            DAGNode* node = asDAGNode(members[i]);
            if (node == nullptr) continue;
            sum = sum + worldPivot(node);
            ++moved;
            if (a != nullptr) (*a)[static_cast<size_t>(i)] = node->worldMatrix();
            if (b != nullptr) (*b)[static_cast<size_t>(i)] = node->worldMatrix();
        }
        return moved > 0 ? sum * (1.0 / moved) : Vector3D();
    }
    // From version 4 on, results are expressed relative to the topmost ancestor of the first
    // member below the root. The climb stops at the root's child, and m is the inverse of that
    // ancestor's world matrix. If the first member sits directly under the root or has no parent,
    // m stays identity.
    DAGNode* root = scene != nullptr ? scene->root() : scene_->root();
    DAGNode* first = members.count > 0 ? asDAGNode(members[0]) : nullptr;
    DAGNode* top = first != nullptr ? first->parent() : nullptr;
    while (top != nullptr && top->parent() != nullptr && top->parent() != root) top = top->parent();
    Matrix4x4 m;
    setIdentity(m);
    if (top != nullptr && top != root) invertMatrix(m, top->worldMatrix());
    int movable = 0;
    DAGNode* single = nullptr;
    for (SceneMember* member : members)
        if (DAGNode* node = asDAGNode(member)) {
            ++movable;
            single = node;
        }
    // With several members and at least one DAG node, the centre is the middle of their combined
    // world bounds, mapped through m. Each matrix list gets m times each member's world matrix.
    // Example: bounds spanning x 0..2 and x 4..6 combine to 0..6, a centre of x 3 before mapping.
    if (members.count > 1 && movable > 0) {
        Box3D box;
        for (int i = 0; i < members.count; ++i) {
            DAGNode* node = asDAGNode(members[i]);
            if (node == nullptr) continue;
            box.unite(node->worldBounds());
            Matrix4x4 local;
            multiplyMatrices(local, m, node->worldMatrix());
            if (a != nullptr) (*a)[static_cast<size_t>(i)] = local;
            if (b != nullptr) (*b)[static_cast<size_t>(i)] = local;
        }
        Vector3D centre((box.minX + box.maxX) * 0.5, (box.minY + box.maxY) * 0.5,
                        (box.minZ + box.maxZ) * 0.5);
        Vector3D out;
        transformPoint(out, m, centre);
        return out;
    }
    // A single movable member reaches this branch only when the list has at most one entry; the
    // result is its pivot in the ancestor's space. With no DAG members the result is zero.
    if (movable == 1) {
        Matrix4x4 local;
        multiplyMatrices(local, m, single->worldMatrix());
        Vector3D out;
        transformPoint(out, local, single->transform().origin());
        return out;
    }
    return Vector3D();
}

void AnimTrackSegment::upgradeLegacyOrigins() {
    // Only segments of major version 3 or earlier are upgraded. The version is then set to 5.0, so
    // a second call does nothing.
    if (versionMajor_ > 3) return;
    for (AnimElementCache* cache : caches_) {
        // Only extruded objects are changed. The node's own origin and translate are zeroed, and
        // the whole-number part of the start origin's z moves into the start translate. Example:
        // origin z 2.75 becomes 0.75 and translate z rises by 2; origin z -1.5 becomes -0.5 and
        // translate z drops by 1.
        auto* extruded = dynamic_cast<ObjectX*>(cache->element());
        if (extruded == nullptr) continue;
        extruded->transform().setOrigin({0, 0, 0});
        extruded->transform().setTranslate({0, 0, 0});
        Transform& start = cache->start();
        Vector3D origin = start.origin();
        Vector3D translate = start.translate();
        double whole = std::trunc(origin.z);
        start.setTranslate({translate.x, translate.y, translate.z + whole});
        start.setOrigin({origin.x, origin.y, origin.z - whole});
    }
    setVersion(5, 0);
}

void AnimTrackSegment::resetElements() {
    // Puts each extruded element's translate and rotate back to its start values. Origin and scale
    // stay as they are, and other elements are left untouched.
    for (AnimElementCache* cache : caches_) {
        auto* extruded = dynamic_cast<ObjectX*>(cache->element());
        if (extruded == nullptr) continue;
        extruded->transform().setTranslate(cache->start().translate());
        extruded->transform().setRotate(cache->start().rotate());
    }
}

void AnimTrackSegment::writeDebugText(AFile& file) {
    // Writes a readable dump of the segment; only records whose element is an Object are listed.
    char line[512];
    std::snprintf(line, sizeof line, "%s -- Start Frame %d -- End Frame %d\n\n",
                  isTransition() ? "TRANSITION" : "POSE", startFrame_, endFrame());
    writeText(file, line);
    for (AnimElementCache* cache : caches_) {
        auto* object = dynamic_cast<Object*>(cache->element());
        if (object == nullptr) continue;
        writeText(file, std::string("------------------------- ") + object->name() + "\n");
        SceneMember* parent = cache->parent();
        writeText(file, std::string("\tParent: ") + (parent ? parent->name() : "<none>") + "\n");
        const Transform& start = cache->start();
        const Vector3D& o = start.origin();
        // A start counts as identity when its matrix is identity and its origin lies within 0.1 of
        // zero, because the squared length is compared with 0.01.
        writeTransformLines(
            file, "Start Transform", start,
            start.matrix().isIdentity() && o.x * o.x + o.y * o.y + o.z * o.z < 0.01);
        writeTransformLines(file, "Tweak Transform", cache->tweak(),
                            cache->tweak().matrix().isIdentity());
        writeTransformLines(file, "Local Transform", object->transform(),
                            object->transform().matrix().isIdentity());
        // Option bit 32 prints the fragments line, with its mode chosen by bit 128. Bit 64 is
        // checked only when bit 32 is clear.
        if (object->hasOption(32u))
            writeText(file, std::string("\tHas Fragments (") +
                                (object->hasOption(128u) ? "Animate Fragments" : "Animate Object") +
                                ")\n");
        else if (object->hasOption(64u))
            writeText(file, "\t- Fragment\n");
        writeText(file, "\n");
    }
}

// --- Keyword block ---

int AnimTrackSegment::writeCommands(CommandIO& io) {
    io.writeFormatted("animVersion \"%d.%d\"\n", versionMajor_, versionMinor_);
    // frameStart is written before frameEnd, because reading the end frame depends on the start
    // frame already being known.
    io.writeFormatted("frameStart %f\n", static_cast<double>(startFrame_));
    io.writeFormatted("frameEnd %f\n", static_cast<double>(endFrame()));
    SceneMember* parent = parentNode();
    // A missing parent is written as an empty name; the flag goes out as 0 or 1.
    io.writeFormatted("parentNode \"%s\" %d\n", escapeQuotes(parent ? parent->name() : "").c_str(),
                      parentFlag_ != 0 ? 1 : 0);
    // The matrix goes out in pieces, each its own write, so that streams
    // that indent every write indent each piece.
    io.writeFormatted("parentMatrix ");
    io.writeFormatted("\n");
    for (int row = 0; row < 4; ++row) {
        io.writeFormatted("  ");
        for (int column = 0; column < 4; ++column)
            io.writeFormatted("%g ", parentMatrix_[row * 4 + column]);
        io.writeFormatted("\n");
    }
    io.writeFormatted("description \"%s\"\n", escapeQuotes(description_).c_str());
    int result = kStreamOk;
    // Every block is written even after one fails. The last nonzero status is kept, and a failed
    // stream overrides it.
    for (AnimGroup* group : groups_)
        if (int r = group->writeBlock(io); r != 0) result = r;
    for (AnimElementCache* cache : caches_)
        if (int r = cache->writeBlock(io); r != 0) result = r;
    return io.writeFailed() ? kStreamError : result;
}

const KeywordTable& AnimTrackSegment::sharedKeywords() {
    using S = AnimTrackSegment;
    // Built once, on the first call; each entry binds a keyword to one of the member handlers
    // below.
    static const KeywordTable table({
        {"animVersion", keywordHandler<S, &S::animVersionCommand>},
        {"frameStart", keywordHandler<S, &S::frameStartCommand>},
        {"frameEnd", keywordHandler<S, &S::frameEndCommand>},
        {"parentNode", keywordHandler<S, &S::parentNodeCommand>},
        {"parentMatrix", keywordHandler<S, &S::parentMatrixCommand>},
        {"description", keywordHandler<S, &S::descriptionCommand>},
        {"begin", keywordHandler<S, &S::beginCommand>},
        {"end", keywordHandler<S, &S::endCommand>},
    });
    return table;
}

int AnimTrackSegment::animVersionCommand(CommandIO& io) {
    // Reads straight into the segment's version, which records created later in the same block
    // inherit through addElementCache.
    return readAnimVersion(io, versionMajor_, versionMinor_);
}

int AnimTrackSegment::frameStartCommand(CommandIO& io) {
    double value = 0.0;
    if (io.readDouble(&value) != 0) return kStreamError;
    // Fractional frames are truncated toward zero.
    startFrame_ = static_cast<int>(value);
    dirty_ = 1;
    return kStreamOk;
}

int AnimTrackSegment::frameEndCommand(CommandIO& io) {
    double value = 0.0;
    if (io.readDouble(&value) != 0) return kStreamError;
    // The count depends on the start frame already read. Example: frameStart 10 and then frameEnd
    // 19 give 10 frames.
    frameCount_ = static_cast<int>(value) - startFrame_ + 1;
    dirty_ = 1;
    return kStreamOk;
}

int AnimTrackSegment::parentNodeCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // The handle is kept only when the name has a table entry with a value; otherwise the parent
    // is cleared. The flag defaults to 1 before the switch is read.
    NameEntry* entry = scene_->nameTable().find(name);
    if (entry != nullptr && entry->value != nullptr)
        parentNode_ = NameHandle(&scene_->nameTable(), name);
    else
        parentNode_.reset();
    int flag = 1;
    if (io.readSwitch(&flag) != 0) return kStreamError;
    parentFlag_ = flag != 0 ? 1 : 0;
    return kStreamOk;
}

int AnimTrackSegment::parentMatrixCommand(CommandIO& io) {
    double values[16];
    // Reads sixteen values into the parent matrix; on failure the old matrix stays.
    if (io.readMatrix(values) != 0) return kStreamError;
    parentMatrix_ = Matrix4x4(values);
    return kStreamOk;
}

int AnimTrackSegment::descriptionCommand(CommandIO& io) {
    char text[CommandIO::kTokenSize];
    if (io.readToken(text, sizeof text) != 0) return kStreamError;
    // Goes through setDescription, so the text is cut to size and cleaned of quotes and
    // unprintable bytes.
    setDescription(text);
    return kStreamOk;
}

int AnimTrackSegment::beginCommand(CommandIO& io) {
    char name[64];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // Any nested block marks the segment dirty before the virtual dispatch, so subclasses can
    // accept nested blocks of their own.
    dirty_ = 1;
    return beginNested(io, name);
}

int AnimTrackSegment::beginNested(CommandIO& io, const char* name) {
    // Groups read from a file are created directly, without addGroup's default name. The new block
    // becomes the current target until its end.
    if (std::strcmp(name, "AnimGroup") == 0) {
        auto* group = new AnimGroup(scene_);
        groups_.append(group);
        io.pushObject(group);
    } else if (std::strcmp(name, "AnimElementCache") == 0) {
        io.pushObject(addElementCache());
    } else {
        // Any other block name is rejected with an error.
        return kStreamError;
    }
    return kStreamOk;
}

int AnimTrackSegment::endCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // The closing name must equal className(), which resolves to the most derived class. A pose
    // block must therefore end with its own class name before the reader pops back.
    if (std::strcmp(name, className()) != 0) return kStreamError;
    io.popObject();
    return kStreamOk;
}
