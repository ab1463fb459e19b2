// Keeping a segment's records and groups consistent when elements come and
// go, when it inherits from the segment before it, and when a preset is
// applied.
#include <cctype>
#include <cstdlib>

#include "animation/model/anim_track_segment.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"
#include "scene/model/scene_x.h"
#include "text/text_block.h"

namespace {

// Linear search by pointer identity.
bool holds(const GrowArray<SceneMember*>& members, const SceneMember* member) {
    for (SceneMember* m : members)
        if (m == member) return true;
    return false;
}

}  // namespace

// Only records whose element is a DAG node are updated. Group records, which have no element, keep
// their start.
void AnimTrackSegment::storeCurrentStarts() {
    for (AnimElementCache* cache : caches_)
        if (DAGNode* node = asDAGNode(cache->element())) cache->setStart(node->transform());
}

// True when some element of previousGroup has an inherited record here but sits in no group of
// this segment, so the group has to exist here to hold it.
bool AnimTrackSegment::groupNeedsInheritance(const AnimGroup& previousGroup) const {
    for (int i = 0; i < previousGroup.elementCount(); ++i) {
        SceneMember* member = memberOf(previousGroup.elementHandle(i));
        AnimElementCache* cache = findCacheByElement(member);
        if (cache != nullptr && cache->isInherited() && findGroupContaining(member) == nullptr)
            return true;
    }
    return false;
}

// Walks the previous segment's records in order. Group records are retyped, resynced or recreated
// here, and element records only take over the animated flag, both only when the record here is
// inherited. Afterwards, inherited group records whose group is gone from previous are removed.
// Returns whether anything changed, and marks the segment dirty if so.
bool AnimTrackSegment::inheritFromPrevious(AnimTrackSegment& previous) {
    bool changed = false;
    // Groups are typed 0 in a transition and 1 otherwise.
    int groupTypeHere = isTransition() ? 0 : 1;
    storeCurrentStarts();
    for (int k = 0; k < previous.caches_.count; ++k) {
        AnimElementCache& pc = *previous.caches_[k];
        if (SceneMember* node = pc.group()) {
            AnimGroup* pg = previous.findGroupByNode(node);
            AnimGroup* tg = findGroupByNode(node);
            if (tg != nullptr) {
                AnimElementCache* tc = findCacheByGroupNode(node);
                if (tc != nullptr && tc->isInherited()) {
                    tg->setGroupType(groupTypeHere);
                    // Only the counts are compared: a group with the same number of elements but
                    // different members keeps its own list.
                    if (pg != nullptr && pg->elementCount() != tg->elementCount()) {
                        GrowArray<SceneMember*> members;
                        pg->elementMembers(members);
                        tg->setElements(members);
                        changed = true;
                    }
                    if (tc->takeAnimatedFlag(pc)) changed = true;
                }
            } else if (pg != nullptr && groupNeedsInheritance(*pg)) {
                changed = true;
                // A missing group is copied from previous, and its node is parented by name to the
                // scene root when both exist.
                auto* group = new AnimGroup(scene_, pg->groupNodeName(), pg->isHard());
                group->copyFrom(*pg);
                if (auto* groupNode = asDAGNode(group->groupNode()); groupNode && scene_->root())
                    groupNode->setParentByName(scene_->root()->name());
                group->setGroupType(groupTypeHere);
                groups_.append(group);
                auto* cache = new AnimElementCache(scene_, versionMajor_, versionMinor_);
                cache->setInherited(this, true);
                cache->setIsAnimated(pc.isAnimated());
                cache->setGroup(group->groupNode());
                // After centring, the node takes the previous start's origin and a translation
                // that puts origin + translate at the centred origin minus the previous start's
                // translation. For example, centred (4, 0, 0), previous origin (1, 0, 0) and
                // translation (2, 0, 0) give translate (1, 0, 0) and position (2, 0, 0).
                group->centerGroupNode(true);
                if (auto* groupNode = asDAGNode(group->groupNode())) {
                    Transform& t = groupNode->transform();
                    Vector3D centred = t.origin();
                    t.setOrigin(pc.start().origin());
                    t.setTranslate(centred - (pc.start().translate() + pc.start().origin()));
                    cache->setStart(t);
                }
                cache->setParent(pc.parent());
                // The new record goes in at k, its index in previous, clamped to the end. For
                // example, with 3 records and k = 5 it is appended at index 3.
                caches_.append(nullptr);
                int at = std::min(k, caches_.count - 1);
                for (int i = caches_.count - 1; i > at; --i) caches_[i] = caches_[i - 1];
                caches_[at] = cache;
            }
        } else if (SceneMember* element = pc.element()) {
            AnimElementCache* mine = findCacheByElement(element);
            if (mine != nullptr && mine->isInherited() && mine->takeAnimatedFlag(pc))
                changed = true;
        }
    }
    // Runs backward so removals don't skip entries. Elements of a removed group are released to
    // the root before the group goes.
    for (int i = caches_.count - 1; i >= 0; --i) {
        AnimElementCache* cache = caches_[i];
        SceneMember* node = cache->group();
        if (!cache->isInherited() || node == nullptr || previous.findGroupByNode(node) != nullptr)
            continue;
        int g = -1;
        if (AnimGroup* group = findGroupByNode(node, &g)) {
            group->releaseElementsToRoot();
            removeGroupAt(g);
        }
        removeCacheAt(i);
        changed = true;
    }
    // Every group that still needs inheritance takes this segment's group type.
    for (AnimGroup* group : groups_)
        if (groupNeedsInheritance(*group)) group->setGroupType(groupTypeHere);
    if (changed) dirty_ = 1;
    return changed;
}

// Does nothing for a null node or a node without a group here. Otherwise the group's record is
// removed first, then the group.
void AnimTrackSegment::removeGroup(const AnimGroup& group) {
    SceneMember* node = group.groupNode();
    int g = -1;
    if (node == nullptr || findGroupByNode(node, &g) == nullptr) return;
    int c = -1;
    if (findCacheByGroupNode(node, &c) != nullptr) removeCacheAt(c);
    removeGroupAt(g);
}

// Runs backward over groups. The bounds check skips an index when groups_ has become shorter than
// i.
void AnimTrackSegment::dropEmptyGroups(const std::vector<AnimTrackSegment*>& segments, int start) {
    for (int i = groups_.count - 1; i >= 0; --i) {
        if (i >= groups_.count) continue;
        SceneMember* node = groups_[i]->groupNode();
        bool used = false;
        // A group counts as used when its node has a non-empty group in any segment from start on,
        // this one included when in range.
        for (size_t k = static_cast<size_t>(std::max(start, 0)); k < segments.size(); ++k) {
            AnimGroup* other = segments[k]->findGroupByNode(node);
            used = used || (other != nullptr && other->elementCount() > 0);
        }
        if (used) continue;
        AnimGroup* group = groups_[i];
        // An unused group is removed from the other segments from start on. Its record and node
        // are dropped only when no other segment, at any index, still has a group for the node.
        for (size_t k = static_cast<size_t>(std::max(start, 0)); k < segments.size(); ++k)
            if (segments[k] != this) segments[k]->removeGroup(*group);
        bool stillUsed = false;
        for (AnimTrackSegment* s : segments)
            stillUsed = stillUsed || (s != this && s->findGroupByNode(node) != nullptr);
        int c = -1;
        if (!stillUsed && findCacheByGroupNode(node, &c) != nullptr) removeCacheAt(c);
        removeGroupAt(i);
        if (stillUsed || node == nullptr) continue;
        // Children are moved under the scene root before the node is deleted, so they outlive it.
        if (auto* groupNode = asDAGNode(node); groupNode != nullptr && scene_->root() != nullptr)
            for (int child = groupNode->childCount(false) - 1; child >= 0; --child)
                if (DAGNode* c2 = groupNode->childAt(child))
                    c2->setParentByName(scene_->root()->name());
        deleteMember(node);
    }
}

// Each removed element's record goes, and records that had it as parent are relinked to its
// parent, so the hierarchy closes over the gap.
void AnimTrackSegment::removeElements(const GrowArray<SceneMember*>& members) {
    for (AnimGroup* group : groups_) group->removeMembers(members);
    for (int i = caches_.count - 1; i >= 0; --i) {
        SceneMember* element = caches_[i]->element();
        if (element == nullptr || !holds(members, element)) continue;
        SceneMember* parent = caches_[i]->parent();
        for (AnimElementCache* other : caches_)
            if (other->parent() == element) other->setParent(parent);
        removeCacheAt(i);
    }
}

// Records under object are replaced with new ones for its DAG children, placed right after
// object's record. Children are visited last to first and each is inserted at p + 1, so c2, then
// c1, then c0 ends as c0, c1, c2.
void AnimTrackSegment::addChildCaches(SceneMember* object) {
    auto* node = asDAGNode(object);
    if (node == nullptr) return;
    for (int i = caches_.count - 1; i >= 0; --i)
        if (caches_[i]->parent() == object) removeCacheAt(i);
    int p = 0;
    // p is looked up after the old child records are removed. A negative result becomes 0.
    findCacheByElement(object, &p);
    if (p < 0) p = 0;
    for (int child = node->childCount(false) - 1; child >= 0; --child) {
        DAGNode* c = node->childAt(child);
        if (c == nullptr) continue;
        auto* cache = new AnimElementCache(scene_, versionMajor_, versionMinor_);
        cache->setElement(c);
        cache->setStart(c->transform());
        cache->setIsAnimated(true);
        cache->setInherited(this, true);
        cache->setParent(object);
        caches_.append(nullptr);
        int at = std::min(p + 1, caches_.count - 1);
        for (int i = caches_.count - 1; i > at; --i) caches_[i] = caches_[i - 1];
        caches_[at] = cache;
    }
    dirty_ = 1;
}

// Returns the index of an existing record for member without changing anything. Otherwise it
// returns the index of the new record.
int AnimTrackSegment::insertElementCache(SceneMember* member, SceneMember* neighbour, bool after,
                                         bool copyTweak) {
    int existing = -1;
    if (findCacheByElement(member, &existing) != nullptr) return existing;
    int point = -1;
    if (neighbour != nullptr && findCacheByElement(neighbour, &point) != nullptr) {
        auto* node = asDAGNode(neighbour);
        auto* memberNode = asDAGNode(member);
        bool underRoot = node != nullptr && (node->parent() == nullptr || node->parent()->isRoot());
        // When inserting after a neighbour that is not at root level, has no camera and is not
        // member's parent, the point moves forward by childCount(true), then is clamped to the
        // last index.
        if (node != nullptr && !underRoot && caches_[point]->camera() == nullptr && after &&
            (memberNode == nullptr || memberNode->parent() != node))
            point += node->childCount(true);
        point = std::min(point, caches_.count - 1);
    }
    auto* cache = new AnimElementCache(scene_, versionMajor_, versionMinor_);
    cache->setElement(member);
    if (auto* node = asDAGNode(member)) {
        cache->setStart(node->transform());
        cache->setParent(node->parent());
    }
    cache->setIsAnimated(true);
    cache->setInherited(this, true);
    // A text member takes its animate-by mode from the text block found by its name.
    if (isNullPrimitiveObjectOfTypeOne(member))
        if (TextBlock* block = findTextBlockByLabel(*scene_, member->name()))
            cache->setAnimateBy(block->animateBy);
    if (auto* object = dynamic_cast<Object*>(member)) cache->setGroupType(object->groupType());
    int at;
    // With no neighbour record, the new record goes at the end if no neighbour was given and at
    // the front otherwise, and copyTweak copies the last record's tweak.
    if (point < 0) {
        if (copyTweak && caches_.count > 0) cache->setTweak(caches_[caches_.count - 1]->tweak());
        at = neighbour == nullptr ? caches_.count : 0;
    } else {
        if (copyTweak) cache->setTweak(caches_[point]->tweak());
        // For example, neighbour at index 2 gives 3 after and 2 before.
        at = after ? point + 1 : point;
    }
    caches_.append(nullptr);
    for (int i = caches_.count - 1; i > at; --i) caches_[i] = caches_[i - 1];
    caches_[at] = cache;
    dirty_ = 1;
    return at;
}

// Out-of-range or equal indices are ignored. The entries between shift by one: [A, B, C, D] moving
// 0 to 2 becomes [B, C, A, D].
void AnimTrackSegment::moveCache(int from, int to) {
    if (from < 0 || from >= caches_.count || to < 0 || to >= caches_.count || from == to) return;
    AnimElementCache* moving = caches_[from];
    for (int i = from; i < to; ++i) caches_[i] = caches_[i + 1];
    for (int i = from; i > to; --i) caches_[i] = caches_[i - 1];
    caches_[to] = moving;
    dirty_ = 1;
}

void AnimTrackSegment::moveCacheOf(const SceneMember* member, int to) {
    int from = -1;
    if (findCacheByElement(member, &from) != nullptr && from != to) moveCache(from, to);
}

// Nothing happens without a group for groupNode. The members leave every group and join the
// target, then each record whose node ends up in the target takes its current transform as start.
void AnimTrackSegment::regroupMembers(SceneMember* groupNode,
                                      const GrowArray<SceneMember*>& members) {
    AnimGroup* target = findGroupByNode(groupNode);
    if (target == nullptr) return;
    for (AnimGroup* group : groups_) group->ungroupMembers(members);
    target->appendElements(members);
    applyCacheParents();
    for (AnimElementCache* cache : caches_)
        if (DAGNode* node = asDAGNode(cache->element());
            node != nullptr && findGroupContaining(node) == target)
            cache->setStart(node->transform());
}

// A member with a record is returned, and parent is kept only if it also has a record here, else
// it becomes the record's parent. Otherwise useFirst returns the first record's element and
// parent. Failing that, parent becomes the first record's element, or null, and null is returned.
SceneMember* AnimTrackSegment::elementAndParent(SceneMember* member, SceneMember*& parent,
                                                bool useFirst) {
    if (AnimElementCache* cache = findCacheByElement(member)) {
        if (parent == nullptr || findCacheByElement(parent) == nullptr) parent = cache->parent();
        return member;
    }
    AnimElementCache* first = caches_.count > 0 ? caches_[0] : nullptr;
    if (useFirst && first != nullptr && first->element() != nullptr) {
        parent = first->parent();
        return first->element();
    }
    parent = first != nullptr ? first->element() : nullptr;
    return nullptr;
}

// Records whose element name begins with a digit map to the preset member with that number; "2abc"
// gives 2. Names that do not begin with a digit map to 0. The same preset member can appear more
// than once, and unused members follow in order.
void AnimTrackSegment::mapPresetElements(GrowArray<SceneMember*>& out,
                                         const GrowArray<SceneMember*>& presetMembers) const {
    out.count = 0;
    std::vector<bool> used(static_cast<size_t>(presetMembers.count), false);
    for (const AnimElementCache* cache : caches_) {
        SceneMember* element = cache->element();
        if (element == nullptr) continue;
        long n = std::strtol(element->name(), nullptr, 10);
        if (!std::isdigit(static_cast<unsigned char>(element->name()[0]))) n = 0;
        if (n < 0 || n >= presetMembers.count || presetMembers[static_cast<int>(n)] == nullptr)
            continue;
        out.append(presetMembers[static_cast<int>(n)]);
        used[static_cast<size_t>(n)] = true;
    }
    for (int i = 0; i < presetMembers.count; ++i)
        if (!used[static_cast<size_t>(i)]) out.append(presetMembers[i]);
}

// A preset segment without records has no values to give: nothing is
// copied then.
void AnimTrackSegment::applyPresetValues(const AnimTrackSegment& preset) {
    setDescription(preset.description());
    if (preset.caches_.count == 0) return;
    int next = 0;
    for (AnimElementCache* cache : caches_) {
        auto* object = dynamic_cast<Object*>(cache->element());
        if (cache->element() != nullptr && (object == nullptr || !object->isAnimationUnit()))
            continue;
        // Only unit records and records without an element take values. Preset records are used in
        // order and the last one repeats: 2 preset records for 4 units give sources 0, 1, 1, 1.
        const AnimElementCache& source = *preset.caches_[std::min(next, preset.caches_.count - 1)];
        ++next;
        // animateBy, the start and the tweak origin are saved and restored around copyValues, so a
        // preset changes neither an element's text grouping nor its starting placement.
        int animateBy = cache->animateBy();
        Transform start = cache->start();
        Vector3D tweakOrigin = cache->tweak().origin();
        cache->copyValues(source);
        cache->setAnimateBy(animateBy);
        cache->setStart(start);
        Transform tweak = cache->tweak();
        tweak.setOrigin(tweakOrigin);
        cache->setTweak(tweak);
    }
    dirty_ = 1;
}
