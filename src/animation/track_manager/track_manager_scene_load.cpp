// Bringing a loaded scene (a project, a scene from memory or an undo
// snapshot) into the shape the animation code expects: the groups of a
// set-based scene go onto the set tracks, every track gets a node object,
// and the timeline gets one row per track with one control per segment.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "animation/model/anim_element_cache.h"
#include "animation/model/anim_group.h"
#include "animation/model/anim_track_segment.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "animation/track_timeline.h"
#include "geometry/transform.h"
#include "scene/model/dag_node.h"
#include "scene/model/group.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"

namespace {

bool holds(const GrowArray<SceneMember*>& list, const SceneMember* member) {
    for (SceneMember* m : list)
        if (m == member) return true;
    return false;
}

// Appends to out without clearing it and drops null objects.
void collectNonNull(const AnimTrack& track, double time, GrowArray<SceneMember*>& out) {
    GrowArray<SceneMember*> all;
    track.collectObjects(all, time, false);
    for (SceneMember* m : all)
        if (m != nullptr) out.append(m);
}

}  // namespace

// Works only in set mode. Groups are walked from last to first, so the children of groups 2 and up
// are gathered in carried before group 0 takes them. Each group's transform is reset to order
// "trs" with rotation order "xyz", and every group is deleted.
int VividTrackManager::convertGroupsToSetTracks() {
    SceneX* s = scene();
    if (!setMode || s == nullptr) return 0;
    DAGNode* root = s->root();
    GrowArray<SceneMember*> carried;
    for (int n = s->groupCount() - 1; n >= 0; --n) {
        Group* group = s->groupAt(n);
        if (group == nullptr) continue;
        Transform identity;
        identity.setOrder("trs");
        identity.setRotationOrder("xyz");
        group->transform() = identity;
        GrowArray<SceneMember*> children;
        for (int c = 0; c < group->childCount(false); ++c)
            if (group->childAt(c) != nullptr) children.append(group->childAt(c));
        // Groups from index 2 on have no track: their children move under the root and wait for
        // group 0.
        if (n >= 2) {
            for (SceneMember* child : children) {
                carried.append(child);
                if (auto* node = dynamic_cast<DAGNode*>(child); node != nullptr && root != nullptr)
                    node->setParent(root->nameHandle());
            }
            deleteMember(group);
            continue;
        }
        GrowArray<SceneMember*> list = children;
        if (n == 0)
            for (SceneMember* m : carried) list.append(m);
        // Groups 0 and 1 go to the track at the same index when the scene has one: all root-level
        // objects not yet listed, except the track node, join the list, and the whole list moves
        // under the track node before being added to the track.
        if (n < s->trackCount()) {
            AnimTrack* track = getTrack(n);
            auto* trackNode =
                track != nullptr ? dynamic_cast<DAGNode*>(track->trackNode()) : nullptr;
            if (trackNode != nullptr) {
                for (int i = 0; i < s->objectCount(); ++i) {
                    Object* object = s->objectAt(i);
                    if (object == nullptr || object == trackNode || object->parent() != root ||
                        holds(list, object))
                        continue;
                    list.append(object);
                }
                for (SceneMember* m : list)
                    if (auto* node = dynamic_cast<DAGNode*>(m);
                        node != nullptr && node != trackNode)
                        node->setParent(trackNode->nameHandle());
            }
            if (list.count > 0 && track != nullptr) addObjectsToTrack(n, list, nullptr, true, true);
        }
        deleteMember(group);
    }
    return 0;
}

int VividTrackManager::repairTrackNodes() {
    SceneX* s = scene();
    if (s == nullptr) return 0;
    DAGNode* root = s->root();
    for (int i = 0; i < trackCount(); ++i) {
        AnimTrack* track = getTrack(i);
        if (track == nullptr) continue;
        // A track without a node gets a new node object named after the track, and the track
        // itself is renamed with the suffix "_AnimTrack".
        if (track->trackNode() == nullptr) {
            GrowArray<SceneMember*> objects;
            collectNonNull(*track, getCurrentFrame(), objects);
            SceneMember* first = objects.count > 0 ? objects[0] : nullptr;
            // The node goes near the scene position of the track's first object; with no object,
            // or one the scene cannot find, at is 0.
            int at = first != nullptr ? s->indexOfObject(first->name()) : 0;
            if (at < 0) at = 0;
            const int vis = track->visibility();
            const int solo = track->solo();
            const int lock = track->lock();
            const std::string name = track->name();
            // The name was copied before renaming, so the node takes the track's former name.
            track->SceneMember::rename((name + "_AnimTrack").c_str());
            ObjectP* node = createObjectP(s, name.c_str(), nullptr);
            if (node == nullptr) continue;
            // A flag value of 0 turns the node's setting on; a solo value of 2 makes it a solo
            // ghost.
            node->setVisible(vis == 0);
            node->setSolo(solo == 0);
            node->setSoloGhost(solo == 2);
            node->setLocked(lock == 0);
            const std::string nodeName = node->name();
            if (std::unique_ptr<Object> taken = s->takeObject(nodeName.c_str()))
                s->insertObject(std::move(taken), at - 1);
            track->setTrackNodeByName(nodeName.c_str());
            node->setOpenHierarchy(true);
            track->ensureNodeFirst();
            GrowArray<SceneMember*> one;
            one.append(node);
            // The new node is added to the track with the track's first object passed along.
            addObjectsToTrack(i, one, first, false, true);
        }
        auto* trackNode = dynamic_cast<DAGNode*>(track->trackNode());
        if (trackNode == nullptr) continue;
        for (AnimTrackSegment* segment : track->segments())
            for (int c = 0; c < segment->cacheCount(); ++c) {
                AnimElementCache& cache = *segment->cacheAt(c);
                SceneMember* parent = cache.parent();
                // For every track with a node, cached elements whose parent is null or the root
                // are moved under that node, both in the scene and in the cache.
                if (parent != nullptr && parent != root) continue;
                auto* member = dynamic_cast<DAGNode*>(cache.element());
                if (member == nullptr || member == trackNode) continue;
                member->setParent(trackNode->nameHandle());
                cache.setParent(trackNode);
            }
    }
    return 0;
}

int VividTrackManager::buildRowsFromScene() {
    host().stopTimelinePlayback();
    // Playback is stopped before the timeline check, so it stops even when -1 is returned.
    if (timeline == nullptr) return -1;
    SceneX* s = scene();
    if (s == nullptr) return 0;
    int k = 0;
    for (int t = 0; t < trackCount(); ++t) {
        AnimTrack* track = getTrack(t);
        if (track == nullptr) continue;
        GrowArray<SceneMember*> members;
        if (track->trackType() == AnimTrackType::Object) {
            GrowArray<SceneMember*> objects;
            collectNonNull(*track, -1, objects);
            for (SceneMember* m : objects) {
                // k counts Object-track objects over all tracks in order; an object whose scene
                // index differs from k is taken out and inserted again, so objects follow track
                // order.
                if (s->indexOfObject(m->name()) != k) {
                    const std::string name = m->name();
                    if (std::unique_ptr<Object> taken = s->takeObject(name.c_str()))
                        s->insertObject(std::move(taken), k - 1);
                }
                ++k;
                members.append(m);
            }
        } else if (track->trackType() == AnimTrackType::Camera && s->cameraCount() > 0) {
            // A Camera track takes the scene's first camera; with no camera it gets no members.
            members.append(s->cameraAt(0));
        }
        // Deselecting a row deselects its segments: keep the loaded flags.
        const std::vector<AnimTrackSegment*> segments = track->segments();
        std::vector<std::pair<bool, bool>> flags;
        for (AnimTrackSegment* segment : segments)
            flags.emplace_back(segment->selected(), segment->marked());
        // The flag is set only for the duration of createTrack and cleared straight after.
        deferTrackRefresh_ = true;
        createTrack(track->name(), members, track->trackType(), false, false, false, 0, false, -1);
        deferTrackRefresh_ = false;
        // The row createTrack just made is taken to be the timeline's last row.
        TimelineRowControl* row = timeline->row(timeline->rowCount() - 1);
        if (row != nullptr) row->setTrackSelected(track->isSelected());
        for (AnimTrackSegment* segment : segments) {
            if (track->trackType() == AnimTrackType::Object) {
                GrowArray<SceneMember*> order;
                // Per-segment tracks order each segment's caches by the objects present at the
                // segment's start; other tracks use the track's members for every segment.
                if (track->animType() == kPerSegment)
                    collectNonNull(*track, segment->startFrame(), order);
                else
                    order = members;
                for (int e = 0; e < order.count; ++e) segment->moveCacheOf(order[e], e);
            }
            for (AnimGroup* group : segment->groups())
                if (group != nullptr && group->groupNode() == nullptr) group->ensureGroupNode();
        }
        if (row != nullptr) {
            row->rebuildSegments();
            for (int j = 0; j < row->segmentControlCount(); ++j)
                if (TimelineSegmentControl* c = row->segmentControl(j);
                    c != nullptr && j < static_cast<int>(flags.size())) {
                    // Saved flags are restored by position, so control j gets the flags of segment
                    // j; controls beyond the saved count are left as rebuilt.
                    c->setSelected(flags[static_cast<size_t>(j)].first);
                    c->setMarked(flags[static_cast<size_t>(j)].second);
                }
            if (AnimGlobals* g = globals())
                row->layoutSegments(g->getVisibleFrameStart(), g->getVisibleFrameEnd(),
                                    g->getFrameStart(), g->getFrameEnd());
        }
    }
    // One refresh of all tracks follows once every row has been built.
    refreshTracks(static_cast<TimelineRowControl*>(nullptr));
    return 0;
}
