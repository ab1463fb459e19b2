/*
 * Keeps a scene's animation tracks consistent with its objects when objects are reordered within a
 * track, detached from tracks, checked for tweaks, or regrouped. Every function finds tracks by
 * index through trackAt and skips indices that give null. A track's object order comes from
 * collectObjects at a frame. Per-object pose data lives in the element caches of each segment, so
 * a change to a track's objects touches both the object list and those caches.
 * convertAnimationGroups also sets each object track's animType after regrouping, by comparing
 * consecutive segments.
 */
#include "animation/scene_tracks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/model/anim_track_segment.h"
#include "scene/model/dag_node.h"
#include "scene/model/group.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"

namespace {

// Object option bit: the object's parts are animated with it, so detachObjectsFromTracks takes
// those parts out of the tracks along with it.
constexpr unsigned kPartsAnimatedWithIt = 32u;
// Option bit on a part. Only referenced parts that have this bit and whose parent is the object
// itself are brought along.
constexpr unsigned kPartAnimatedByParent = 64u;

// Gives null both for an index outside 0..trackCount()-1 and for a track that is not an AnimTrack,
// so callers need only one null check.
AnimTrack* trackAt(Scene& scene, int i) {
    return i >= 0 && i < scene.trackCount() ? dynamic_cast<AnimTrack*>(scene.trackAt(i)) : nullptr;
}

// Linear search, used to keep the detach set free of duplicates while keeping insertion order.
bool contains(const GrowArray<SceneMember*>& list, const SceneMember* member) {
    for (SceneMember* m : list)
        if (m == member) return true;
    return false;
}

// Translate and rotate each get a 1e-6 tolerance per component, but scale must be exactly 1 on
// every axis. For example, a scale of 1.0000001 counts as a tweak, while a rotation of 5e-7 does
// not.
bool isNeutral(const Transform& tweak) {
    auto small = [](const Vector3D& v) {
        return std::fabs(v.x) < 1e-6 && std::fabs(v.y) < 1e-6 && std::fabs(v.z) < 1e-6;
    };
    const Vector3D& s = tweak.scale();
    return small(tweak.translate()) && small(tweak.rotate()) && s.x == 1.0 && s.y == 1.0 &&
           s.z == 1.0;
}

}  // namespace

SceneMember* topObjectOfTrack(Scene& scene, int trackIndex, double frame) {
    AnimTrack* track = trackAt(scene, trackIndex);
    if (track == nullptr) return nullptr;
    GrowArray<SceneMember*> objects;
    track->collectObjects(objects, frame, false);
    SceneMember* node = track->trackNode();
    SceneMember* top = nullptr;
    // The loop keeps overwriting top, so the result is the last match in collectObjects order. A
    // null track node gives null even when the track has objects.
    for (SceneMember* member : objects)
        if (DAGNode* n = asDAGNode(member); n != nullptr && node != nullptr && n->parent() == node)
            top = member;
    return top;
}

bool deselectUntrackedObjects(Scene& scene, double frame) {
    bool removed = false;
    // Walks the selection from its end because toggleSelection removes the current entry, and
    // entries not yet visited keep their indices. Null entries are skipped and stay selected.
    for (int i = scene.selectionCount() - 1; i >= 0; --i) {
        SceneMember* member = scene.selectedAt(i);
        if (member == nullptr) continue;
        bool held = false;
        // Stops at the first track that holds the member.
        for (int t = 0; t < scene.trackCount() && !held; ++t)
            if (AnimTrack* track = trackAt(scene, t))
                held = track->containsObject(member, nullptr, frame);
        if (held) continue;
        scene.toggleSelection(member, 0);
        removed = true;
    }
    return removed;
}

bool hasTweakedObjects(Scene& scene, const GrowArray<SceneMember*>& objects) {
    for (int t = 0; t < scene.trackCount(); ++t) {
        AnimTrack* track = trackAt(scene, t);
        if (track == nullptr) continue;
        for (SceneMember* object : objects) {
            // Membership is checked with frame -1 rather than a caller's frame.
            if (object == nullptr || !track->containsObject(object, nullptr, -1)) continue;
            for (int s = 0; s < track->segmentCount(); ++s) {
                AnimTrackSegment* segment = track->segment(s);
                if (segment->isTransition()) continue;
                AnimElementCache* cache = segment->findCacheByElement(object);
                // Returns on the first non-neutral tweak, searching tracks, then objects, then
                // segments.
                if (cache != nullptr && !isNeutral(cache->tweak())) return true;
            }
        }
    }
    return false;
}

int moveObjectInTrack(Scene& scene, int trackIndex, int from, int to, double frame) {
    AnimTrack* track = trackAt(scene, trackIndex);
    if (track == nullptr) return -1;
    GrowArray<SceneMember*> objects;
    track->collectObjects(objects, frame, false);
    if (from < 0 || from >= objects.count) return -1;
    // Copied into a std::vector so erase and insert can be used; the result is written back with
    // setAssociatedObjects.
    std::vector<SceneMember*> list(objects.begin(), objects.end());
    SceneMember* moving = list[static_cast<size_t>(from)];
    list.erase(list.begin() + from);
    // to is clamped against the list with the moving object already removed. Example: four
    // objects, from 1, to 9 leaves three in the list, so at becomes 3 and the object lands last.
    int at = std::clamp(to, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + at, moving);
    std::vector<AnimTrackSegment*> segments;
    // A per-segment track reorders caches only in the segment found at the frame, with the frame
    // truncated to int. Any other track reorders caches in every segment.
    if (track->animType() == kPerSegment) {
        if (AnimTrackSegment* s = track->findSegment(static_cast<int>(frame), true, nullptr))
            segments.push_back(s);
    } else {
        segments = track->segments();
    }
    // The target cache index is capped at the segment's last cache, since a segment may hold fewer
    // caches than the object list has objects.
    for (AnimTrackSegment* s : segments) s->moveCache(from, std::min(at, s->cacheCount() - 1));
    GrowArray<SceneMember*> reordered;
    for (SceneMember* member : list) reordered.append(member);
    track->setAssociatedObjects(reordered);
    return 0;
}

int detachObjectsFromTracks(Scene& scene, const GrowArray<NameHandle>& objects, bool setMode) {
    DAGNode* root = scene.root();
    GrowArray<SceneMember*> set;
    // Ignores null and members already in the set, so each member is removed from the tracks once.
    auto add = [&](SceneMember* member) {
        if (member != nullptr && !contains(set, member)) set.append(member);
    };
    for (const NameHandle& handle : objects) {
        SceneMember* member = memberOf(handle);
        if (member == nullptr) continue;
        // A group is replaced by its children; the group itself is not added, because of the
        // continue.
        if (auto* group = dynamic_cast<Group*>(member)) {
            for (int c = 0; c < group->childCount(false); ++c) add(group->childAt(c));
            continue;
        }
        auto* object = dynamic_cast<Object*>(member);
        // Referenced members are brought along only for an object directly under the root and only
        // outside set mode.
        if (object != nullptr && object->parent() == root && !setMode) {
            GrowArray<NameHandle> referenced;
            object->collectReferencedMembers(referenced, false);
            for (const NameHandle& r : referenced) add(memberOf(r));
        }
        if (object != nullptr && object->hasOption(kPartsAnimatedWithIt)) {
            GrowArray<NameHandle> referenced;
            object->collectReferencedMembers(referenced, false);
            for (const NameHandle& r : referenced) {
                auto* part = dynamic_cast<Object*>(memberOf(r));
                if (part != nullptr && part->hasOption(kPartAnimatedByParent) &&
                    part->parent() == object)
                    add(part);
            }
        }
        // The member itself comes after the extras it brings.
        add(member);
    }
    // A track keeps its own node: it is the track's, not an object on it.
    for (int t = 0; t < scene.trackCount(); ++t)
        if (AnimTrack* track = trackAt(scene, t)) {
            GrowArray<SceneMember*> taken;
            for (SceneMember* m : set)
                if (m != track->trackNode()) taken.append(m);
            // removeObjects is called only when the track has something to take out.
            if (taken.count > 0) track->removeObjects(taken);
        }
    for (int i = set.count - 1; i >= 0; --i) {
        DAGNode* node = asDAGNode(set[i]);
        if (node == nullptr || root == nullptr) continue;
        DAGNode* parent = node->parent();
        // Reparents a member under the root only when its parent is a top-level node other than
        // the root. Members directly under the root, or under deeper nodes, keep their parent.
        if (parent != nullptr && parent != root && isTopLevel(parent))
            node->setParent(root->nameHandle());
    }
    return 0;
}

int convertAnimationGroups(Scene& scene) {
    for (int t = 0; t < scene.trackCount(); ++t) {
        AnimTrack* track = trackAt(scene, t);
        // Only object tracks are converted; other track types keep their segments and animType.
        if (track == nullptr || track->trackType() != AnimTrackType::Object) continue;
        for (AnimTrackSegment* segment : track->segments()) {
            SceneMember* firstMember = nullptr;
            for (int i = 0; i < segment->cacheCount(); ++i) {
                AnimElementCache& cache = *segment->cacheAt(i);
                SceneMember* element = cache.element();
                if (element == nullptr) {
                    // The records that follow a group's node record are
                    // its members; their parent is the group's first one.
                    if (cache.parent() != nullptr) firstMember = cache.parent();
                    continue;
                }
                // Caches whose element is not a group node are left as they are.
                AnimGroup* group = segment->findGroupByNode(element);
                if (group == nullptr) continue;
                GrowArray<SceneMember*> members;
                group->elementMembers(members);
                // Uses the group's first element member. When the group lists none, it falls back
                // to the parent remembered from the last element-less record.
                SceneMember* first = members.count > 0 ? members[0] : firstMember;
                std::string name = std::string("Updated ") + element->name();
                // The created object is looked up by name first, so converting again reuses it
                // instead of creating a second one.
                Object* created = scene.findObject(name.c_str());
                if (created == nullptr) created = createObjectP(&scene, name.c_str(), nullptr);
                if (created == nullptr) continue;
                // Takes the created object out of the scene's object list and reinserts it
                // relative to the last index at which first is found.
                if (first != nullptr) {
                    std::unique_ptr<Object> taken = scene.takeObject(created->name());
                    int at = -1;
                    for (int k = 0; k < scene.objectCount(); ++k)
                        if (scene.objectAt(k) == first) at = k;
                    scene.insertObject(std::move(taken), at - 1);
                }
                cache.setElement(created);
                cache.setParent(nullptr);
                // Group type 1 is kept; every other group type becomes 2.
                cache.setGroupType(group->groupType() == 1 ? 1 : 2);
                GrowArray<SceneMember*> one;
                one.append(created);
                track->addObjects(one, first, true);
                // Each member becomes a child of the created object, both in its cache record and
                // in the scene graph.
                for (SceneMember* member : members) {
                    AnimElementCache* record = segment->findCacheByElement(member);
                    if (record == nullptr) continue;
                    record->setParent(created);
                    if (DAGNode* node = asDAGNode(member)) node->setParentByName(created->name());
                }
            }
            while (segment->groups().count > 0) segment->removeGroupAt(segment->groups().count - 1);
        }
        // Per track unless two consecutive segments differ. The inner break only leaves the cache
        // loop; the outer loop then stops on its type == kPerTrack condition.
        int type = kPerTrack;
        const std::vector<AnimTrackSegment*>& list = track->segments();
        for (size_t s = 1; s < list.size() && type == kPerTrack; ++s) {
            const AnimTrackSegment& a = *list[s - 1];
            const AnimTrackSegment& b = *list[s];
            if (a.cacheCount() != b.cacheCount()) {
                type = kPerSegment;
                break;
            }
            for (int i = 0; i < a.cacheCount(); ++i) {
                SceneMember* parent = a.cacheAt(i)->parent();
                // Records without a parent are not compared. A different parent at the same cache
                // index makes the track per-segment.
                if (parent == nullptr) continue;
                if (parent != b.cacheAt(i)->parent()) {
                    type = kPerSegment;
                    break;
                }
            }
        }
        track->setAnimType(type);
    }
    return 0;
}
