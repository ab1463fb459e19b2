// Making tracks (object, camera and warp tracks with their node, row and
// first pose), putting objects on tracks, and duplicating a selected track.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_track_segment.h"
#include "animation/scene_tracks.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "animation/track_timeline.h"
#include "animation/warp_track_fit.h"
#include "core/ui_hooks.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "scene/model/warp_instance.h"
#include "text/text_members.h"

namespace {

constexpr int kCreatePoseCommand = 10049;
constexpr int kFromTrackCreation = 12345;

}  // namespace

// Collects the name handles of the non-null members and hands them, with setMode, to the free
// function of the same name. Nothing happens without a scene, and an empty or all-null list passes
// an empty handle list.
void VividTrackManager::detachObjectsFromTracks(const GrowArray<SceneMember*>& objects) {
    SceneX* s = scene();
    if (s == nullptr) return;
    GrowArray<NameHandle> handles;
    for (SceneMember* m : objects)
        if (m != nullptr) handles.append(m->nameHandle());
    ::detachObjectsFromTracks(*s, handles, setMode);
}

// Makes a new track (createNew) or finds an existing one by name, records it in lastCreated_,
// wires it up by type, adds and optionally selects its timeline row, and optionally gives it a
// first pose. Every path returns 0, including a null scene, a null name or a track not found, so
// callers that need the track read lastCreated_ instead.
int VividTrackManager::createTrack(const char* name, const GrowArray<SceneMember*>& members,
                                   AnimTrackType type, bool createNew, bool selectRowToo,
                                   bool addFirstPose, int, bool addObjectsAsElements,
                                   int insertAfter) {
    SceneX* s = scene();
    if (s == nullptr || name == nullptr) return 0;
    AnimTrack* track = nullptr;
    if (createNew) {
        // The name is changed by makeUniqueName only when the scene's name table already holds it.
        // The track member then takes the unique name plus "_AnimTrack", leaving the plain unique
        // name for the track node made next.
        std::string unique = name;
        if (s->nameTable().find(unique.c_str()) != nullptr) s->makeUniqueName(unique);
        track = new AnimTrack(s, unique.c_str(), type);
        track->SceneMember::rename((unique + "_AnimTrack").c_str());
        // The node is an ObjectP with an open hierarchy, and the track refers to it by name; if
        // createObjectP yields null the track is left without a node.
        if (ObjectP* node = createObjectP(s, unique.c_str(), nullptr)) {
            node->setOpenHierarchy(true);
            track->setTrackNodeByName(node->name());
        }
    } else {
        // The dynamic_cast yields null when the member found is not an AnimTrack, and the call
        // then ends with 0.
        track = dynamic_cast<AnimTrack*>(s->findTrack(name));
    }
    if (track == nullptr) return 0;
    lastCreated_ = track;
    // A copy of the name is kept because takeTrack and insertTrack below look the track up by
    // name.
    const std::string trackName = track->name();

    GrowArray<SceneMember*> objects;
    GrowArray<SceneMember*> firstCamera;
    // firstCamera holds at most one member, the scene's camera 0; it becomes the camera track's
    // cameras and, when a pose is built here, the camera pose's elements.
    if (s->cameraCount() > 0) firstCamera.append(s->cameraAt(0));
    int rowIndex = -1;
    switch (type) {
        case AnimTrackType::Camera: {
            // A camera track is taken out and re-inserted at -1, and its row always goes to
            // timeline index 0, so rowIndex is 0.
            s->insertTrack(s->takeTrack(trackName.c_str()), -1);
            track->setCameras(firstCamera);
            if (timeline != nullptr) {
                timeline->addTrackRow(track, 0);
                rowIndex = 0;
                if (selectRowToo) selectRow(timeline->row(0), true, false, false);
            }
            break;
        }
        case AnimTrackType::Warp: {
            // A warp track moves in the scene's list only when insertAfter is given; its row then
            // goes one past it, e.g. insertAfter 2 puts the row at 3, and otherwise at -1.
            if (insertAfter >= 0) s->insertTrack(s->takeTrack(trackName.c_str()), insertAfter);
            track->setWarpInstance(new WarpInstance());
            if (timeline != nullptr) {
                TimelineRowControl* row =
                    timeline->addTrackRow(track, insertAfter >= 0 ? insertAfter + 1 : -1);
                rowIndex = indexOfRow(row);
                if (selectRowToo) selectRow(row, true, false, false);
            } else {
                // Without a timeline there is no row to select, so the track itself is marked
                // selected.
                track->setSelected(true);
            }
            break;
        }
        default: {
            // Groups are flattened one level: a Group that is a DAG node contributes its non-null
            // children (childCount(false)) instead of itself, while a group among those children
            // is added as it is.
            for (SceneMember* m : members) {
                if (m == nullptr) continue;
                DAGNode* node = asDAGNode(m);
                if (m->memberType() == MemberType::Group && node != nullptr) {
                    for (int c = 0; c < node->childCount(false); ++c)
                        if (node->childAt(c) != nullptr) objects.append(node->childAt(c));
                } else {
                    objects.append(m);
                }
            }
            // Objects that become elements leave any track they are on before this track lists
            // them.
            if (addObjectsAsElements) detachObjectsFromTracks(objects);
            GrowArray<SceneMember*> listed;
            // The track node leads the associated list unless the objects already start with it,
            // so it is never listed twice: objects {A} give {node, A}, and objects {node, A} give
            // {node, A}.
            if (SceneMember* node = track->trackNode();
                node != nullptr && (objects.count == 0 || objects[0] != node))
                listed.append(node);
            for (SceneMember* m : objects) listed.append(m);
            // Rows built from a loaded scene rebuild every track once, at the end.
            if (!deferTrackRefresh_) refreshTracks(static_cast<TimelineRowControl*>(nullptr));
            track->setAssociatedObjects(listed);
            // On a track whose animType is not kPerSegment, every existing segment gets an element
            // cache for each object it does not already hold; the findCacheByElement check keeps
            // duplicates out.
            if (addObjectsAsElements && track->animType() != kPerSegment)
                for (AnimTrackSegment* seg : track->segments())
                    for (SceneMember* m : objects)
                        if (seg->findCacheByElement(m) == nullptr)
                            seg->addElementCache()->setElement(m);
            if (timeline != nullptr) {
                TimelineRowControl* row = timeline->addTrackRow(track, -1);
                rowIndex = indexOfRow(row);
                if (selectRowToo) selectRow(row, true, false, false);
            }
            break;
        }
    }

    if (addFirstPose) {
        // The panel makes the pose at its time marker and the marker stays.
        // It adds a pose to the selected row only: a row left unselected gets
        // its pose here, rather than the panel asking to select a track.
        const int marker = host().timelineMarkerFrame();
        // The panel route needs a timeline, a row, a selected row and the host accepting the
        // command. If any of these fails, the pose is built below instead.
        bool sent = timeline != nullptr && rowIndex >= 0 && selectRowToo &&
                    host().sendTimelineCommand(kCreatePoseCommand, kFromTrackCreation, 21);
        if (sent) host().setTimelineMarkerFrame(marker);
        if (!sent) {
            AnimPose* pose = new AnimPose(s, track);
            int start = getFrameStart();
            int end = getFrameEnd();
            // The pose lasts about one second, from the first frame. With start 0 and 30 fps, last
            // is int(29.5) = 29, giving 30 frames. If end is 20, last is clamped to 20, giving 21
            // frames.
            int last = static_cast<int>(start + getFramesPerSecond() + 0.5 - 1.0);
            if (last >= end) last = end;
            pose->setFrames(start, last - start + 1);
            if (type == AnimTrackType::Camera) {
                pose->captureElements(firstCamera);
            } else if (type == AnimTrackType::Warp) {
                // A warp pose gets a default-constructed WarpInstance, not the one held by the
                // track.
                WarpInstance defaults;
                pose->setWarpInstance(&defaults);
            } else {
                for (SceneMember* m : objects) pose->addElementCache()->setElement(m);
            }
            // The pose is appended after every existing segment, and the row's segment controls
            // are rebuilt to show it.
            track->insertSegment(pose, track->segmentCount());
            if (timeline != nullptr && rowIndex >= 0) timeline->row(rowIndex)->rebuildSegments();
        }
        // This runs whether the panel or this code made the pose. The first segment's warp is
        // applied to the object track that getObjectTrackBefore finds ahead of this one, and the
        // current frame is set again so the result shows.
        if (type == AnimTrackType::Warp && track->segmentCount() > 0) {
            if (WarpInstance* warp = track->segment(0)->getWarpInstance()) {
                if (AnimTrack* owner = getObjectTrackBefore(track, nullptr))
                    applyWarpToTrack(*warp, *owner);
            }
            setCurrentFrame(getCurrentFrame(), true, 0, true);
        }
    }
    host().rebuildTimelineTrackMenu();
    return 0;
}

// Puts objects on the track at trackIndex, or on a new object track when trackIndex is -1, in
// their given order. The first object is placed relative to anchor, and each later one goes after
// the object before it. Returns 0 on success or for an empty list, and -1 when there is no scene,
// no timeline for a new track, or no track at the index.
int VividTrackManager::addObjectsToTrack(int trackIndex, const GrowArray<SceneMember*>& objects,
                                         SceneMember* anchor, bool afterAnchor,
                                         bool keepOwnParents) {
    if (objects.count == 0) return 0;
    SceneX* s = scene();
    if (s == nullptr) return -1;
    // The loop below rewrites anchor and afterAnchor to chain the objects, so the caller's values
    // are kept for track->addObjects.
    const bool callerAfter = afterAnchor;
    SceneMember* const callerAnchor = anchor;
    if (trackIndex == -1) {
        if (timeline == nullptr) return -1;
        createTrack("Object Track.1", objects, AnimTrackType::Object, true, true, true, 0, true,
                    -1);
        // createTrack appended the new track's row with -1, so its index is the last row.
        // createTrack already detached the objects, because it was called with
        // addObjectsAsElements true.
        trackIndex = timeline->rowCount() - 1;
    } else if (getTrack(trackIndex) == nullptr) {
        // Refused before the objects leave the tracks they are on.
        return -1;
    } else if (!keepOwnParents || anchor == nullptr) {
        // Objects leave their current tracks unless they keep their own parents next to an anchor.
        detachObjectsFromTracks(objects);
    }
    AnimTrack* track = getTrack(trackIndex);
    if (track == nullptr) return -1;
    const double now = getCurrentFrame();
    // first is the segment at the current frame; one-segment nulls go only there.
    AnimTrackSegment* first = track->findSegment(static_cast<int>(now), true, nullptr);
    for (SceneMember* object : objects) {
        DAGNode* n = asDAGNode(object);
        if (n == nullptr) continue;
        DAGNode* t = asDAGNode(track->trackNode());
        // t starts as the track node, but an object whose parent is neither the root nor top level
        // keeps that parent as t.
        if (DAGNode* p = n->parent(); p != nullptr && !p->isRoot() && !isTopLevel(p)) t = p;
        auto* primitive = dynamic_cast<ObjectP*>(object);
        const bool isNull = primitive != nullptr && primitive->isNullPrimitive();
        // A null other than a text block's stays in the segment it is added in.
        const bool oneSegment = isNull && !primitive->isNullOfTypeOne();
        SceneMember* parent = nullptr;
        // The parent is chosen in this order. With keepOwnParents and an anchor, the object keeps
        // its own non-root parent, except that a top-level parent is replaced by t. Otherwise it
        // takes the anchor's parent when that is a non-root Object. Otherwise it takes t. In the
        // last two cases the object is reparented by name.
        if (t != n) {
            DAGNode* own = n->parent();
            DAGNode* anchorParent =
                asDAGNode(anchor) != nullptr ? asDAGNode(anchor)->parent() : nullptr;
            if (keepOwnParents && anchor != nullptr && own != nullptr && !own->isRoot()) {
                parent = isTopLevel(own) && t != nullptr ? t : own;
            } else if (anchor != nullptr && anchorParent != nullptr && !anchorParent->isRoot() &&
                       anchorParent->memberType() == MemberType::Object) {
                parent = anchorParent;
                n->setParentByName(anchorParent->name());
            } else if (t != nullptr) {
                parent = t;
                if (n->parent() != t) n->setParentByName(t->name());
            }
        } else {
            // When the object is its own t, as the track node is, it is inserted with no anchor
            // and no parent. Objects after it still chain after it.
            anchor = nullptr;
            afterAnchor = false;
        }
        // Characters of one text block take their neighbour's correction.
        TextBlock* ownBlock = nullptr;
        TextBlock* anchorBlock = nullptr;
        // sameBlock is true only when both the object and the anchor are characters of the same
        // TextBlock, and it is handed to insertElementCache.
        const bool sameBlock = anchor != nullptr && isTextCharacterObject(object, &ownBlock) &&
                               isTextCharacterObject(anchor, &anchorBlock) &&
                               ownBlock == anchorBlock;
        for (AnimTrackSegment* seg : track->segments()) {
            // On kPerSegment tracks a one-segment null is skipped in every segment but first; on
            // other tracks, and for all other objects, every segment gets the element.
            if (oneSegment && track->animType() == kPerSegment && seg != first) continue;
            // A non-null Object lacking option 64 gets change flag 64. This happens inside the
            // segment loop, so it is set only when the track has at least one segment.
            if (auto* o = dynamic_cast<Object*>(object);
                o != nullptr && !isNull && !o->hasOption(64u))
                o->addChangeFlags(64u);
            // The segment names the element to insert after and may give
            // the new element another parent.
            SceneMember* elementParent = parent;
            SceneMember* place = seg->elementAndParent(anchor, elementParent, !afterAnchor);
            int at = seg->insertElementCache(object, place, afterAnchor, sameBlock);
            // The parent is set only when the insert gave an index and a parent remains after
            // elementAndParent.
            if (elementParent != nullptr && at >= 0) seg->setElementParent(at, elementParent);
        }
        // The next object goes right after this one, keeping the list's order in every segment.
        anchor = object;
        afterAnchor = true;
    }
    track->addObjects(objects, callerAnchor, callerAfter);
    if (TimelineRowControl* row = getTrackControl(trackIndex)) row->setTrackSelected(true);
    return 0;
}

// Gathers the scene's objects from index first (a negative first counts as 0) to the end. It gives
// each object its own object track when oneTrackEach is set, or puts them all on one track
// otherwise. passOn goes to createTrack unchanged. Returns 0 in every case.
int VividTrackManager::createTracksForNewObjects(int first, int passOn, bool oneTrackEach) {
    SceneX* s = scene();
    if (s == nullptr || first >= s->objectCount()) return 0;
    GrowArray<SceneMember*> all;
    for (int i = std::max(0, first); i < s->objectCount(); ++i) all.append(s->objectAt(i));
    if (oneTrackEach) {
        std::vector<AnimTrack*> made;
        for (SceneMember* object : all) {
            GrowArray<SceneMember*> one;
            one.append(object);
            createTrack("Object Track.1", one, AnimTrackType::Object, true, true, true, passOn,
                        true, -1);
            // lastCreated_ is read straight after each call, since createTrack returns no track.
            made.push_back(lastCreated_);
        }
        // Each made track's row is found by scanning every row for it, the last match winning. A
        // track with no row gives index -1 to getTrackControl.
        for (AnimTrack* t : made) {
            int index = -1;
            for (int r = 0; r < rowCount(); ++r)
                if (timeline->row(r)->track() == t) index = r;
            refreshTracks(getTrackControl(index));
        }
    } else {
        createTrack("Object Track.1", all, AnimTrackType::Object, true, true, true, passOn, true,
                    -1);
        refreshTracks(getTrackControl(rowCount() - 1));
    }
    setCurrentFrame(getCurrentFrame(), false, 0, true);
    return 0;
}

// Puts every object that has option 8, is not in the host's layer list and is on no track onto one
// new object track. No track is made when there are none.
int VividTrackManager::createTrackForUntrackedObjects() {
    SceneX* s = scene();
    if (s == nullptr) return 0;
    GrowArray<SceneMember*> untracked;
    for (int i = 0; i < s->objectCount(); ++i) {
        Object* o = s->objectAt(i);
        if (o != nullptr && o->hasOption(8u) && !host().layerListContains(o) &&
            findTrackOfObject(o, nullptr) == nullptr)
            untracked.append(o);
    }
    if (untracked.count > 0)
        createTrack("Object Track.1", untracked, AnimTrackType::Object, true, true, true, 0, true,
                    -1);
    return 0;
}

// Turns object indices into members, with out-of-range indices giving null. With secondIndex out
// of range and at least one object, b becomes the last object and afterAnchor is forced true: e.g.
// secondIndex -1 with 5 objects places the member after object 4. a only decides whether b is used
// as the anchor.
int VividTrackManager::addMemberToTrack(SceneMember* member, int anchorIndex, int trackIndex,
                                        int secondIndex, bool afterAnchor) {
    SceneX* s = scene();
    if (s == nullptr) return 0;
    auto objectAt = [s](int i) -> SceneMember* {
        return i >= 0 && i < s->objectCount() ? s->objectAt(i) : nullptr;
    };
    SceneMember* a = objectAt(anchorIndex);
    SceneMember* b = objectAt(secondIndex);
    if (s->objectCount() > 0 && b == nullptr) {
        b = s->objectAt(s->objectCount() - 1);
        afterAnchor = true;
    }
    GrowArray<SceneMember*> one;
    one.append(member);
    if (a != nullptr || secondIndex >= 0)
        return addObjectsToTrack(trackIndex, one, b, afterAnchor, false);
    return addObjectsToTrack(trackIndex, one, nullptr, true, false);
}

// Copies each selected object or warp track, plus the warp tracks right after a duplicated object
// track. Object tracks are copied through the host's copy-and-paste and warp tracks through
// createTrack. Each copy is remapped onto its source, placed in the scene's track list, and its
// row is selected. Returns -1 when there is no timeline or scene or two or more top-level nodes
// are selected, and 0 otherwise.
int VividTrackManager::duplicateSelectedTrack() {
    if (timeline == nullptr) return -1;
    SceneX* s = scene();
    if (s == nullptr) return -1;
    int topLevel = 0;
    for (int i = 0; i < s->selectionCount(); ++i)
        if (DAGNode* n = asDAGNode(s->selectedAt(i)); n != nullptr && isTopLevel(n)) ++topLevel;
    if (topLevel >= 2) {
        showAlert(
            "You cannot duplicate more than one Track at a time.\rSelect a single Track and try "
            "again.");
        return -1;
    }
    host().recordUndoContent();
    std::vector<AnimTrack*> sources;
    std::vector<bool> noted;
    // Rows, tracks and selection are read before any copy is made, because copies add tracks and
    // change the selection.
    for (int r = 0; r < timeline->rowCount(); ++r) {
        sources.push_back(timeline->row(r)->track());
        noted.push_back(timeline->row(r)->hasSelection());
    }
    // Each copy goes right after its source's block (the source and the
    // warp tracks that follow it); the warp copies of a duplicated object
    // track follow its copy in their order.
    auto blockEnd = [&sources](size_t r) {
        // Example: with sources [O1, W1, W2, O2], blockEnd(0) steps k to 3 and returns W2. A null
        // entry or any non-warp track ends the block.
        size_t k = r + 1;
        while (k < sources.size() && sources[k] != nullptr &&
               sources[k]->trackType() == AnimTrackType::Warp)
            ++k;
        return sources[k - 1];
    };
    std::vector<std::pair<AnimTrack*, AnimTrack*>> placed;  // copy, the track it follows
    bool afterDuplicatedObject = false;
    AnimTrack* chainTail = nullptr;
    for (size_t r = 0; r < sources.size(); ++r) {
        AnimTrack* source = sources[r];
        if (source == nullptr) continue;
        const bool warp = source->trackType() == AnimTrackType::Warp;
        // The flag is cleared at every non-warp track, so it covers only the warp tracks directly
        // after a duplicated object track.
        if (!warp) afterDuplicatedObject = false;
        // Unselected rows are skipped, except warp tracks that follow a duplicated object track.
        if (!noted[r] && !(afterDuplicatedObject && warp)) continue;
        if (source->trackType() == AnimTrackType::Camera ||
            source->trackType() == AnimTrackType::Light) {
            showAlert("\rOnly Object Tracks and Warp Tracks may be duplicated.");
            continue;
        }
        GrowArray<SceneMember*> sourceObjects;
        GrowArray<SceneMember*> copyObjects;
        AnimTrack* copy = nullptr;
        if (!warp) {
            // The source's objects are selected and copy-pasted. The copy is taken to be the last
            // track, and when the track count does not change this source is skipped.
            selectObjectsOfTrack(source, false, false);
            const int before = trackCount();
            host().copyAndPasteSelection();
            if (trackCount() == before) continue;
            copy = getTrack(trackCount() - 1);
            // The source's objects are gathered at the current frame and the copy's at -1.
            source->collectObjects(sourceObjects, getCurrentFrame(), false);
            copy->collectObjects(copyObjects, -1, false);
        } else {
            // A warp copy is named after the source's track node, made unique, and created with no
            // members; createTrack gives it its row and first pose.
            std::string name = source->trackNodeName();
            s->makeUniqueName(name);
            GrowArray<SceneMember*> none;
            createTrack(name.c_str(), none, AnimTrackType::Warp, true, true, true, 0, true, -1);
            copy = lastCreated_;
            if (copy == nullptr) continue;
        }
        // Both member lists are led by their track's node.
        GrowArray<SceneMember*> oldMembers;
        GrowArray<SceneMember*> newMembers;
        if (source->trackNode() != nullptr) oldMembers.append(source->trackNode());
        if (copy->trackNode() != nullptr) newMembers.append(copy->trackNode());
        for (SceneMember* m : sourceObjects)
            if (m != source->trackNode()) oldMembers.append(m);
        for (SceneMember* m : copyObjects)
            if (m != copy->trackNode()) newMembers.append(m);
        // Both lists are built the same way, node first and then the objects other than the node,
        // so their positions line up.
        copy->remapOnto(*source, oldMembers, newMembers);
        // An object copy follows the end of its source's block. A warp copy after a duplicated
        // object track follows the previous copy (chainTail), so the warp copies stay in their
        // order. A lone warp copy follows its source.
        AnimTrack* follows = source;
        if (!warp) {
            follows = blockEnd(r);
            afterDuplicatedObject = true;
        } else if (afterDuplicatedObject && chainTail != nullptr) {
            follows = chainTail;
        }
        chainTail = copy;
        placed.emplace_back(copy, follows);
    }
    // Copies are moved in the order they were made, so the track a later copy follows has already
    // been placed when it is looked up by name.
    for (const auto& [copy, follows] : placed) {
        std::string name = copy->name();
        std::unique_ptr<SceneMember> taken = s->takeTrack(name.c_str());
        s->insertTrack(std::move(taken), s->indexOfTrack(follows->name()));
    }
    timeline->rebuildRows();
    refreshTracks(static_cast<TimelineRowControl*>(nullptr));
    removeEmptyTracks(false);
    setCurrentFrame(getCurrentFrame(), false, 0, true);
    refreshSegmentLabels(nullptr);
    // firstRow turns false only once a copy's row is found, so only the first found copy gets
    // false as the selectRow and selectObjectsOfTrack flag; every later one gets true.
    bool firstRow = true;
    for (const auto& p : placed) {
        int index = -1;
        for (int r = 0; r < rowCount(); ++r)
            if (timeline->row(r)->track() == p.first) index = r;
        if (TimelineRowControl* row = getTrackControl(index)) {
            selectRow(row, true, !firstRow, false);
            if (p.first->trackType() == AnimTrackType::Object)
                selectObjectsOfTrack(p.first, !firstRow, true);
            firstRow = false;
        }
    }
    host().refreshTrackLayers();
    host().refreshAfterEdit();
    host().refreshObjectSelection();
    return 0;
}
