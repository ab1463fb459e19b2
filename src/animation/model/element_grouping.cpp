// Named element groups of a segment: gathering objects under a group node
// with its own record and a centred pivot, and re-centring every group.
#include "animation/model/anim_track_segment.h"
#include "core/system_services.h"
#include "scene/model/dag_node.h"
#include "scene/model/group.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"
#include "scene/model/scene_x.h"

AnimGroup* AnimTrackSegment::makeGroup(Scene* scene, const char* name,
                                       const GrowArray<SceneMember*>& members, int groupType) {
    Group* node = scene->findGroup(name);
    // A lone group member builds nothing new. The AnimGroup already tied to the named node, if
    // there is one, just has its type set (any nonzero groupType becomes 1) and is returned. When
    // there is no such group the result is null. The segment is marked dirty either way.
    if (members.count == 1 && dynamic_cast<Group*>(members[0]) != nullptr) {
        AnimGroup* existing = node != nullptr ? findGroupByNode(node) : nullptr;
        dirty_ = 1;
        if (existing == nullptr) return nullptr;
        existing->setGroupType(groupType != 0 ? 1 : 0);
        beep();
        return existing;
    }
    dirty_ = 1;
    AnimGroup* group = node != nullptr ? findGroupByNode(node) : nullptr;
    bool fresh = group == nullptr;
    // k becomes the lowest cache index that findCacheByElement reports among the added objects, so
    // the new group's record goes before its first member's record. If k stays 1000 or ends up
    // negative, the record is appended (see the clamp below).
    int k = 1000;
    if (fresh) {
        group = new AnimGroup(scene, name, groupType != 0);
        if (auto* groupNode = asDAGNode(group->groupNode()); groupNode && scene->root())
            groupNode->setParentByName(scene->root()->name());
        GrowArray<SceneMember*> added;
        auto add = [&](SceneMember* object) {
            // A nonzero result from addElement means the object was not taken, so it is kept out
            // of added and out of the index search.
            if (group->addElement(object) != 0) return;
            added.append(object);
            int index = -1;
            findCacheByElement(object, &index);
            if (index < k) k = index;
        };
        // Objects are added directly. A group member contributes only its direct Object children,
        // one level deep.
        for (SceneMember* member : members) {
            if (dynamic_cast<Object*>(member) != nullptr) {
                add(member);
            } else if (auto* groupMember = dynamic_cast<Group*>(member)) {
                for (int c = 0; c < groupMember->childCount(false); ++c)
                    if (auto* child = dynamic_cast<Object*>(groupMember->childAt(c))) add(child);
            }
        }
        // When nothing was added, the new AnimGroup and its node are torn down and null is
        // returned, so an empty group never reaches groups_.
        if (group->elementCount() == 0) {
            SceneMember* emptyNode = group->groupNode();
            delete group;
            if (emptyNode != nullptr) deleteMember(emptyNode);
            return nullptr;
        }
        // The objects just taken are released from every group already listed. The new group is
        // appended to groups_ only later, so it keeps them.
        for (AnimGroup* other : groups_) other->ungroupMembers(added);
    }
    storeCurrentStarts();
    group->centerGroupNode(true);
    if (fresh) {
        auto* cache = new AnimElementCache(scene_, versionMajor_, versionMinor_);
        cache->setIsInherited(false);
        cache->setIsAnimated(true);
        cache->setGroup(group->groupNode());
        // Example: with 5 records and the first member's record at index 2, the new record goes to
        // 2 and records 2..4 move to 3..5. A k of 1000, or one below 0, puts it at index 5.
        int at = k < 0 || k > caches_.count ? caches_.count : k;
        caches_.append(nullptr);
        for (int i = caches_.count - 1; i > at; --i) caches_[i] = caches_[i - 1];
        caches_[at] = cache;
        groups_.append(group);
        applyCacheParents();
        // Once parents are applied, each record of the group node, or of an element now in this
        // group, takes that node's current transform as its start.
        for (AnimElementCache* record : caches_) {
            bool ofGroup = record->group() != nullptr && record->group() == group->groupNode();
            bool member =
                record->element() != nullptr && findGroupContaining(record->element()) == group;
            if (!ofGroup && !member) continue;
            if (DAGNode* placed = asDAGNode(ofGroup ? record->group() : record->element()))
                record->setStart(placed->transform());
        }
    }
    return group;
}

void AnimTrackSegment::regroupAll() {
    // An empty member list means a group whose node is found again is only re-centred, with starts
    // stored first. If its node is not found, makeGroup builds a group with no elements and then
    // discards it.
    GrowArray<SceneMember*> none;
    for (int i = 0; i < groups_.count; ++i) {
        AnimGroup* group = groups_[i];
        SceneMember* node = group->groupNode();
        makeGroup(node != nullptr ? node->scene() : scene_, group->groupNodeName(), none,
                  group->groupType());
    }
    applyCacheParents();
    storeCurrentStarts();
}

void AnimTrackSegment::groupNames(std::vector<std::string>& out) const {
    // Names come out in groups_ order, and out is cleared first.
    out.clear();
    for (const AnimGroup* group : groups_) out.emplace_back(group->groupNodeName());
}
