// Recording undo steps, and undoing and redoing them.
//
// Editing code records a step before it changes the scene: the whole
// content (object creation, import, duplication and deletion, track
// commands), chosen members (drags, style applications, setting changes),
// the selection, or a rename. The scene manager's Undo and Redo commands call
// undoLastStep and redoLastStep, which restore the step and tell the caller
// what to refresh. Members travel between the scene and its snapshots
// through the member copies (member_copy.h).
#pragma once

#include "core/grow_array.h"

class SceneMember;
class SceneX;
class UndoHistory;

// What undoLastStep and redoLastStep answer after a content step.
constexpr int kUndoContentRestored = 12;

// Appends the scene's objects and text blocks, its tracks (through the
// track manager), one null separator, then the selected members.
void collectUndoContent(SceneX& scene, GrowArray<SceneMember*>& out);

// Records members (up to the first null entry copied into a new snapshot
// scene, with mode 5 when mergeMode is set, else 3; the rest by name only)
// as a step of kind and argument: a new step, or with newStep clear into the
// scratch slot. A failed allocation clears the history instead.
void recordUndoStep(UndoHistory& history, const GrowArray<SceneMember*>& members, int kind,
                    int argument, bool newStep, int mergeMode);
// The scene's content (kind 0, or 1 for the alternate call).
void recordUndoContent(SceneX& scene, bool newStep);
void recordUndoContentAlternate(SceneX& scene, bool newStep);
// Copies of the members (kind 3) as a new step of the first member's scene;
// nothing for an empty list.
void recordUndoForMembers(const GrowArray<SceneMember*>& members, int mergeMode);
void recordUndoForMember(SceneMember* member, int mergeMode);
// The selection, by name (kind 2 for the selection step).
void recordUndoSelection(UndoHistory& history, SceneX& scene, int kind, int argument, bool newStep);
void recordUndoSelectionStep(SceneX& scene);
// A rename (kind 4): the name to restore and the member's present name.
void recordUndoNameChange(SceneX& scene, const char* oldName, const char* newName);
void recordUndoRename(UndoHistory& history, SceneX& scene, const char* first, const char* second,
                      int kind, int argument, bool newStep);

// Undoes the last step (the timeline's playback is stopped first) or redoes
// the next one. -1 when there is none; kUndoContentRestored after a content
// step, 1 after a selection step, and after a member or rename step the
// member type of the first member the step names (-1 when it is gone).
int undoLastStep(SceneX& scene);
int redoLastStep(SceneX& scene);
