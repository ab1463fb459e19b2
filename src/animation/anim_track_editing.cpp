// Editing a track's segments and objects: inserting poses and transitions
// over a frame range, refreshing and inheriting after edits, and changing
// or removing the track's objects.
#include <cmath>

#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "scene/model/dag_node.h"
#include "scene/model/group.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"
#include "scene/model/warp_instance.h"

namespace {

// True when any of the three components lies at least 1e-6 from value; for example (0, 0.0000005,
// 0) against 0 is false.
bool differs(const Vector3D& v, double value) {
    return std::fabs(v.x - value) >= 1e-6 || std::fabs(v.y - value) >= 1e-6 ||
           std::fabs(v.z - value) >= 1e-6;
}

// A cache counts as tweaked when its tweak transform is off identity: translate or rotate away
// from 0, or scale away from 1, on any axis.
bool isTweaked(const AnimElementCache& cache) {
    const Transform& t = cache.tweak();
    return differs(t.translate(), 0.0) || differs(t.rotate(), 0.0) || differs(t.scale(), 1.0);
}

}  // namespace

// Any mode other than per-segment gets a copy of the whole list. Per-segment gets the ruling
// segment alone; rulingSegment falls back to the first segment, so the result is empty only when
// the track has no segments.
std::vector<AnimTrackSegment*> AnimTrack::segmentsForMode(double time) const {
    if (animType_ != kPerSegment) return segmentList_;
    AnimTrackSegment* s = rulingSegment(time, nullptr);
    return s != nullptr ? std::vector<AnimTrackSegment*>{s} : std::vector<AnimTrackSegment*>{};
}

// Both outputs are reset first. The new segment starts at first. q is the segment holding first,
// or else the nearest earlier one ending before it. e is the segment holding last, or else the
// first one starting after it. notedIndex keeps the index of the segment holding first, or -1,
// before any split changes the list.
int AnimTrack::insertSegment(const GrowArray<SceneMember*>& objects,
                             const GrowArray<SceneMember*>& elements, int kind, int first, int last,
                             AnimTrackSegment** splitCopy, int* splitIndex) {
    if (splitCopy != nullptr) *splitCopy = nullptr;
    if (splitIndex != nullptr) *splitIndex = -1;
    int b = first;
    int c = last;
    int notedIndex = -1;
    segmentAtFrame(b, &notedIndex);
    int qIndex = -1;
    AnimTrackSegment* q = findSegment(b, true, &qIndex);
    int eIndex = -1;
    AnimTrackSegment* e = segmentAtFrame(c, &eIndex);
    if (e == nullptr)
        for (int i = 0; i < segmentCount(); ++i)
            if (segmentList_[static_cast<size_t>(i)]->startFrame() > c) {
                e = segmentList_[static_cast<size_t>(i)];
                break;
            }

    // When a single segment holds the whole range, the range is carved out of it. A range equal to
    // that segment leaves it alone and reports its index through splitIndex.
    if (q != nullptr && q == e && q->startFrame() <= b && c <= q->endFrame()) {
        int qStart = q->startFrame();
        int qCount = q->frameCount();
        int qEnd = q->endFrame();
        if (b == qStart && c == qEnd) {
            if (splitIndex != nullptr) *splitIndex = qIndex;
        } else if (b == qStart) {
            // setFrames takes a start and a frame count. Keeping qCount moves q past the range
            // without shortening it: q 10..19 with range 10..12 becomes 13..22.
            q->setFrames(c + 1, qCount);
        } else if (c == qEnd) {
            // The range ends q, so q keeps only the frames before first: q 10..19 with range
            // 15..19 becomes 10..14.
            q->setFrames(qStart, b - qStart);
        } else {
            // The range lies inside q, so q is split around it. The copy is made with q's kind and
            // goes right after q. With q 10..19 and range 13..15, q becomes 10..12 and the copy
            // 16..25, because the copy keeps qCount frames.
            AnimTrackSegment* copy = createSegment(q->isTransition());
            copy->copyFrom(*q);
            // Only poses carry settings beyond copyFrom. The copy has q's kind, so the static_cast
            // of q matches.
            if (auto* pose = dynamic_cast<AnimPose*>(copy))
                pose->copySettingsFrom(*static_cast<AnimPose*>(q));
            insertSegment(copy, qIndex + 1);
            q->setFrames(qStart, b - qStart);
            copy->setFrames(c + 1, qCount);
            if (splitCopy != nullptr) *splitCopy = copy;
            if (splitIndex != nullptr) *splitIndex = qIndex + 1;
        }
    }

    // prev is the segment holding first-1, or else the nearest earlier one. It is the neighbour
    // the new segment inherits from.
    AnimTrackSegment* prev = findSegment(b - 1, true, nullptr);
    AnimTrackSegment* next = nullptr;
    // The new segment goes before the first segment that holds first or starts after it. When
    // there is none, it is appended.
    int at = segmentCount();
    for (int i = 0; i < segmentCount(); ++i) {
        AnimTrackSegment* s = segmentList_[static_cast<size_t>(i)];
        if ((b >= s->startFrame() && b <= s->endFrame()) || s->startFrame() > b) {
            next = s;
            at = i;
            break;
        }
    }
    // The new segment is clipped so that it ends just before next starts: with next starting at
    // 20, a range 15..25 becomes 15..19.
    if (next != nullptr && c > next->startFrame() - 1) c = next->startFrame() - 1;

    // Kind 1 makes a transition; any other kind makes a pose.
    AnimTrackSegment* fresh = createSegment(kind == 1);
    fresh->setFrames(b, c - b + 1);
    // A transition copies its element lists from the segment before it, or else from the one after
    // it. In the second case that neighbour is marked inherited and the transition is regrouped.
    // With no neighbour it captures the given objects.
    if (kind == 1) {
        if (prev != nullptr) {
            fresh->copyElementLists(*prev);
        } else if (next != nullptr) {
            fresh->copyElementLists(*next);
            next->markAllInherited();
            fresh->regroupAll();
        } else {
            fresh->captureObjects(objects);
        }
    } else {
        // A pose changes what the transitions next to the frame's old segment blend between, so
        // they are marked dirty to rebuild. Index 0 stands in when no segment held first.
        int from = notedIndex < 0 ? 0 : notedIndex;
        for (int i : {from - 1, from + 1})
            if (AnimTrackSegment* s = segment(i); s != nullptr && s->isTransition())
                s->setDirty(true);
        auto* pose = static_cast<AnimPose*>(fresh);
        // A neighbour's lists are copied only when objects were given. Otherwise the pose captures
        // exactly the given objects and elements, and in every case it then records the current
        // state.
        if (prev != nullptr && objects.count > 0) {
            pose->copyElementListsFrom(*prev);
        } else if (next != nullptr && objects.count > 0) {
            pose->copyElementListsFrom(*next);
            next->markAllInherited();
        } else {
            pose->captureObjects(objects);
            pose->captureElements(elements);
        }
        pose->captureCurrentState();
    }
    // The new segment is fully marked inherited before it joins the list. The returned index is
    // where it went.
    fresh->markAllInherited();
    insertSegment(fresh, at);
    return at;
}

// A non-negative index rebuilds just that segment in mode 1, after marking it dirty; an index with
// no segment does nothing. A negative index refreshes the whole track.
void AnimTrack::refreshSegments(int index) {
    if (index >= 0) {
        if (AnimTrackSegment* s = segment(index)) {
            s->setDirty(true);
            s->rebuild(segmentList_, index, 1);
        }
        return;
    }
    // The first pass spreads dirtiness. A dirty pose dirties the transition after it and is
    // rebuilt. A transition whose following pose is dirty is itself dirtied, before the loop
    // reaches that pose.
    for (int i = 0; i < segmentCount(); ++i) {
        AnimTrackSegment* s = segmentList_[static_cast<size_t>(i)];
        AnimTrackSegment* following = segment(i + 1);
        if (!s->isTransition() && s->isDirty()) {
            if (following != nullptr && following->isTransition()) following->setDirty(true);
            s->rebuild(segmentList_, i, 0);
        } else if (s->isTransition() && following != nullptr && !following->isTransition() &&
                   following->isDirty()) {
            s->setDirty(true);
        }
    }
    // Every segment is then rebuilt in mode 0 in list order, so transitions see the poses before
    // them already rebuilt.
    for (int i = 0; i < segmentCount(); ++i)
        segmentList_[static_cast<size_t>(i)]->rebuild(segmentList_, i, 0);
}

// Inheritance runs forward from the segment after index (from segment 1 when index is negative),
// each segment from its predecessor. It stops at the first segment whose inheritFromPrevious
// returns false: index 2 starts at 3, which inherits from 2.
void AnimTrack::propagateInheritance(int index) {
    for (int i = index < 0 ? 1 : index + 1; i < segmentCount(); ++i)
        if (!segmentList_[static_cast<size_t>(i)]->inheritFromPrevious(
                *segmentList_[static_cast<size_t>(i - 1)]))
            break;
}

// Each segment gets the whole list and its own index, so it can look at its neighbours.
void AnimTrack::removeEmptyGroups() {
    for (int i = 0; i < segmentCount(); ++i)
        segmentList_[static_cast<size_t>(i)]->dropEmptyGroups(segmentList_, i);
}

// The track's own warp takes the values unless it was passed in itself; it is created on first
// need.
void AnimTrack::applyWarpToAllPoses(const WarpInstance& warp, bool boundsOnly) {
    if (&warp != warp_.get()) {
        if (!warp_) warp_ = std::make_unique<WarpInstance>();
        warp_->assign(warp);
    }
    // Every pose takes the warp values first, so the transitions rebuilt next blend the updated
    // poses.
    for (AnimTrackSegment* s : segmentList_)
        if (auto* pose = dynamic_cast<AnimPose*>(s)) pose->takeWarpValues(warp, boundsOnly);
    for (int i = 0; i < segmentCount(); ++i)
        if (segmentList_[static_cast<size_t>(i)]->isTransition())
            segmentList_[static_cast<size_t>(i)]->rebuild(segmentList_, i, 1);
}

// A null parent stands for the track node. The segments touched follow the track's mode.
void AnimTrack::setElementParentAt(int elementIndex, SceneMember* parent, double time) {
    SceneMember* target = parent != nullptr ? parent : trackNode();
    for (AnimTrackSegment* s : segmentsForMode(time)) s->setElementParent(elementIndex, target);
}

// The object's position in the track's object list at the time serves as its element index.
// Objects not in the list are ignored.
void AnimTrack::setParentOfObject(SceneMember* member, SceneMember* parent, double time) {
    int index = indexOfObject(member, time);
    if (index >= 0) setElementParentAt(index, parent, time);
}

// Time -1 reaches every segment whatever the mode; any other time reaches only the ruling segment,
// even on a per-track track.
void AnimTrack::setAnimatedAt(SceneMember* object, double time, bool value) {
    if (time == -1) {
        for (AnimTrackSegment* s : segmentList_) s->setAnimatedFor(object, value);
        return;
    }
    if (AnimTrackSegment* s = rulingSegment(time, nullptr)) s->setAnimatedFor(object, value);
}

void AnimTrack::setGroupTypeAt(SceneMember* object, double time) {
    for (AnimTrackSegment* s : segmentsForMode(time)) s->setGroupTypeFromObject(object);
}

void AnimTrack::moveObjectToTime(SceneMember* member, double time, bool rebuild) {
    std::vector<AnimTrackSegment*> listed = segmentsForMode(time);
    AnimTrackSegment::regroupTextMember(member, listed, rebuild);
    // With no segments the track's object list stays as it was.
    if (listed.empty()) return;
    // The object list is rebuilt from the first listed segment's caches, in cache order, skipping
    // caches without an element.
    associated_.clear();
    for (AnimElementCache* cache : listed[0]->elementCaches())
        if (SceneMember* element = cache->element())
            associated_.emplace_back(element->nameHandle());
}

// The object list is taken before the elements go. On a per-segment track it is built from the
// segments, so it would shrink once they are removed.
void AnimTrack::removeObjects(const GrowArray<SceneMember*>& members) {
    GrowArray<SceneMember*> listed;
    collectObjects(listed, -1, false);
    for (AnimTrackSegment* s : segmentList_) {
        s->removeElements(members);
        // Transitions' working lists are cleared because they were built from the removed
        // elements.
        if (auto* transition = dynamic_cast<AnimTransition*>(s)) transition->clearWorkingList();
    }
    // Walking backwards keeps the lower indices valid while entries are removed. A position in
    // listed is used as a position in the track's object list, and only below its length.
    for (int i = listed.count - 1; i >= 0; --i) {
        bool removed = false;
        for (SceneMember* m : members) removed = removed || m == listed[i];
        if (removed && i < associatedCount()) removeAssociatedObjectAt(i);
    }
}

// Every Object among the track's objects gets change flag 32; other members are skipped.
void AnimTrack::markObjectsChanged() {
    GrowArray<SceneMember*> objects;
    collectObjects(objects, -1, false);
    for (SceneMember* member : objects)
        if (auto* object = dynamic_cast<Object*>(member)) object->addChangeFlags(32u);
}

// The ruling segment at the time becomes the model: every other segment syncs its caches to it.
// Without segments nothing changes.
void AnimTrack::adoptElementsOf(double time) {
    AnimTrackSegment* s = rulingSegment(time, nullptr);
    if (s == nullptr) return;
    for (AnimTrackSegment* other : segmentList_)
        if (other != s) other->syncElementCaches(*s);
    GrowArray<SceneMember*> elements;
    for (AnimElementCache* cache : s->elementCaches())
        if (SceneMember* element = cache->element()) elements.append(element);
    // The track's object list is replaced by the model segment's elements, in cache order.
    associated_.clear();
    for (SceneMember* element : elements) associated_.emplace_back(element->nameHandle());
}

// Only poses are checked; transitions hold no tweaks of their own here.
bool AnimTrack::hasTweakedElements() const {
    for (AnimTrackSegment* s : segmentList_)
        if (!s->isTransition())
            for (const AnimElementCache* cache : s->elementCaches())
                if (isTweaked(*cache)) return true;
    return false;
}

// An object counts only when it is the track node or one of the track's objects, so a tweak on an
// unrelated member is ignored. Null entries never count.
bool AnimTrack::hasTweaks(const GrowArray<SceneMember*>& objects) const {
    GrowArray<SceneMember*> own;
    collectObjects(own, -1, false);
    for (SceneMember* object : objects) {
        bool ours = object != nullptr && object == trackNode();
        for (SceneMember* m : own) ours = ours || m == object;
        if (!ours) continue;
        // The first pose holding a tweaked cache for the object ends the search with true.
        for (AnimTrackSegment* s : segmentList_) {
            if (s->isTransition()) continue;
            if (AnimElementCache* cache = s->findCacheByElement(object); cache && isTweaked(*cache))
                return true;
        }
    }
    return false;
}

// The track depends on other when any segment's parent node is other's track node or one of its
// objects. The call then dirties every segment so each rebuilds against the other track.
bool AnimTrack::dependsOnTrack(const AnimTrack& other) {
    GrowArray<SceneMember*> theirs;
    other.collectObjects(theirs, -1, false);
    bool depends = false;
    for (AnimTrackSegment* s : segmentList_) {
        SceneMember* parent = s->parentNode();
        if (parent == nullptr) continue;
        bool hit = parent == other.trackNode();
        for (SceneMember* m : theirs) hit = hit || m == parent;
        depends = depends || hit;
    }
    if (depends)
        for (AnimTrackSegment* s : segmentList_) s->setDirty(true);
    return depends;
}

// Only an Object with option 0x80 set qualifies; any other member gives false.
bool AnimTrack::animatesFragments(const SceneMember* object) {
    auto* o = dynamic_cast<const Object*>(object);
    return o != nullptr && o->hasOption(0x80u);
}

// Each segment is located by a scan of the list so that its neighbour can be found. A transition
// refers to the last frame of the segment before it; every other segment refers to its own start
// frame.
void AnimTrack::setPivotForObjects(SceneMember* pivot, Vector3D& point,
                                   const GrowArray<SceneMember*>* members, double time) {
    auto* pivotObject = dynamic_cast<Object*>(pivot);
    GrowArray<SceneMember*> none;
    for (AnimTrackSegment* s : segmentsForMode(time)) {
        int index = -1;
        for (int i = 0; i < segmentCount(); ++i)
            if (segmentList_[static_cast<size_t>(i)] == s) index = i;
        AnimTrackSegment* before = segment(index - 1);
        double reference =
            s->isTransition() && before != nullptr ? before->endFrame() : s->startFrame();
        // When members are given and the pivot is an Object, the track is evaluated at the
        // reference frame. point is then overwritten with the centred origin of those members, and
        // the caller sees it. A pivot that is not an Object leaves point as given.
        if (members != nullptr && pivotObject != nullptr) {
            evaluateAtTime(reference, 1, 1, false, false);
            GrowArray<NameHandle> handles;
            for (SceneMember* m : *members)
                if (m != nullptr) handles.append(m->nameHandle());
            point = pivotObject->centerOrigin(&handles);
        }
        s->setPivotAndParents(pivot, point, members != nullptr ? *members : none);
        // After the pivot and parents change, the track is evaluated again at the reference frame
        // with the second flag 0. Each member's new placement is then stored as its start.
        if (members != nullptr) {
            evaluateAtTime(reference, 1, 0, false, false);
            for (SceneMember* m : *members) s->storeStartOf(m);
        }
    }
}

// Members other than DAG nodes are ignored. Children already listed are dropped first, walking
// backwards, so that they are not listed twice after the insert.
void AnimTrack::replaceWithChildren(SceneMember* object) {
    auto* node = dynamic_cast<DAGNode*>(object);
    if (node == nullptr) return;
    for (int i = associatedCount() - 1; i >= 0; --i) {
        auto* member = dynamic_cast<DAGNode*>(memberOf(associated_[static_cast<size_t>(i)]));
        if (member != nullptr && member->parent() == node) removeAssociatedObjectAt(i);
    }
    // p ends at the last entry naming the object. When the object is not listed, p stays 0 and the
    // children go after the first entry.
    size_t p = 0;
    for (size_t i = 0; i < associated_.size(); ++i)
        if (memberOf(associated_[i]) == object) p = i;
    std::vector<NameHandle> children;
    for (int c = 0; c < node->childCount(false); ++c)
        if (DAGNode* child = node->childAt(c)) children.emplace_back(child->nameHandle());
    size_t at = associated_.empty() ? 0 : p + 1;
    associated_.insert(associated_.begin() + static_cast<long>(at), children.begin(),
                       children.end());
    // Every segment then adds caches for the children.
    for (AnimTrackSegment* s : segmentList_) s->addChildCaches(object);
}

// A handle equal to old member i becomes new member i, at the first match. Pairs past the shorter
// list and pairs with a null side are skipped.
void AnimTrack::remapOnto(const AnimTrack& source, const GrowArray<SceneMember*>& oldMembers,
                          const GrowArray<SceneMember*>& newMembers) {
    auto remap = [&](NameHandle& handle) {
        for (int i = 0; i < oldMembers.count && i < newMembers.count; ++i)
            if (oldMembers[i] != nullptr && newMembers[i] != nullptr &&
                handle.equals(oldMembers[i]->nameHandle())) {
                handle = newMembers[i]->nameHandle();
                return;
            }
    };
    remap(trackNode_);
    for (NameHandle& handle : associated_) remap(handle);

    // Each distinct group node across the source's segments gets one new Group. The Group is named
    // uniquely from the old group node's name, and its actual name is kept.
    GrowArray<AnimGroup*> oldGroups;
    std::vector<std::string> names;
    for (AnimTrackSegment* s : source.segmentList_)
        for (AnimGroup* group : s->groups()) {
            bool seen = false;
            for (AnimGroup* other : oldGroups)
                seen = seen || other->groupNode() == group->groupNode();
            if (seen) continue;
            oldGroups.append(group);
            std::string name = group->groupNodeName();
            scene()->makeUniqueName(name);
            names.push_back((new Group(scene(), name.c_str()))->name());
        }
    // The pointers are taken only after names stops growing. A push_back could otherwise move the
    // strings and leave earlier c_str pointers dangling.
    std::vector<const char*> newNodes;
    for (const std::string& name : names) newNodes.push_back(name.c_str());
    // Segments are paired by index up to the shorter track. Old group i maps to new node i.
    for (int i = 0; i < segmentCount() && i < source.segmentCount(); ++i)
        segmentList_[static_cast<size_t>(i)]->copyRemapped(
            const_cast<AnimTrack*>(&source), this, *source.segmentList_[static_cast<size_t>(i)],
            oldMembers, newMembers, oldGroups, newNodes);
    // The warp is copied only when both tracks already have one.
    if (warp_ && source.warp_) warp_->assign(*source.warp_);
}
