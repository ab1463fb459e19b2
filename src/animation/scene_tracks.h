// Keeping a scene's tracks in step with its objects: the operations that the
// track manager runs over the current scene's tracks when objects are moved
// within a track, detached from their tracks, checked for tweaks, and when
// the element groups of an older scene are turned into group objects.
//
// Each works on the scene it is given (its track list in order) and, where
// the answer depends on time, at the frame it is given.
#pragma once

#include "core/grow_array.h"
#include "core/name_table.h"

class Scene;
class SceneMember;

// The last object of track trackIndex at frame whose parent is the track's
// node, or null (also for an index outside the track list).
SceneMember* topObjectOfTrack(Scene& scene, int trackIndex, double frame);
// Takes out of the selection, last entry first, every member that no track
// holds at frame; whether anything was taken out.
bool deselectUntrackedObjects(Scene& scene, double frame);
// Whether some pose of a track holding one of the objects (as its node or
// among its objects) has a tweak on it: a translation or rotation of 1e-6
// or more, or a scale other than (1, 1, 1). Transitions are not looked at.
bool hasTweakedObjects(Scene& scene, const GrowArray<SceneMember*>& objects);
// Moves the object at position from of the track's objects at frame to
// position to, in the object list and in the element records of the
// segments (of the segment at frame alone for a per-segment track). -1 when
// there is no such track or from is not a position of the list, else 0.
int moveObjectInTrack(Scene& scene, int trackIndex, int from, int to, double frame);
// Takes objects out of every track before they are put on another one: a
// group stands for its children; a root-level object brings the members it
// refers to (outside set mode), an object animated with its parts brings
// those parts. Members under a top-level node other than the root are put
// back under the root. 0.
int detachObjectsFromTracks(Scene& scene, const GrowArray<NameHandle>& objects, bool setMode);
// Turns the element groups of an older scene's object tracks into group
// objects ("Updated " and the group node's name) that parent the group's
// members, deletes the element groups and sets each object track's animType:
// per segment when two consecutive segments differ in their element count
// or in an element's parent, else per track. 0.
int convertAnimationGroups(Scene& scene);
