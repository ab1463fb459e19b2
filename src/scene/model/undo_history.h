// The undo history of a scene: a ring of snapshots.
//
// Editing code records a step before it changes the scene; each step keeps
// a snapshot scene with copies of the members the edit is about to change
// (or only their names). Steps 0 .. undoCount-1 can be undone, the last one
// first; the redoCount steps after them can be redone. One more entry, the
// scratch slot at index limit, receives the present state while a step is
// undone or redone and then changes places with it. When the ring is full a
// new step drops the oldest.
//
// The recording, undo and redo operations that fill the snapshots live with
// the scene services (scene/undo/undo_recording.h); this is the ring.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/grow_array.h"
#include "core/name_table.h"

class SceneX;

// What a step restores.
enum class UndoKind : int {
    Content = 0,           // every object, text block and track, then the selection
    ContentAlternate = 1,  // the same, recorded by the alternate call
    Selection = 2,         // the selection only
    Members = 3,           // the given members
    Rename = 4,            // one member's name
};

struct UndoEntry {
    UndoEntry() = default;
    ~UndoEntry() { clear(); }
    UndoEntry(const UndoEntry&) = delete;
    UndoEntry& operator=(const UndoEntry&) = delete;

    // Frees the names, then the snapshot their handles point into; the kind
    // and the argument stay.
    void clear();

    int kind = 3;  // an entry that never held a step
    int argument = 0;
    int mergeMode = 0;
    std::unique_ptr<SceneX> snapshot;
    // The members concerned, in recording order; an empty handle separates
    // copied members from members that were only named.
    GrowArray<NameHandle> names{0, 10};
    // For each copied member, the name of the node it lay under when it was
    // recorded ("" under the Root or for members that are no nodes), so that
    // a restored node goes back into its place in the hierarchy.
    std::vector<std::string> parents;
};

class UndoHistory {
public:
    static constexpr int kDefaultLimit = 30;

    UndoHistory();
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Discards every step and keeps n steps from now on (none for 0 or
    // less). No change when n is the limit already.
    void setLimit(int n);
    int limit() const { return limit_; }
    int undoCount() const { return undoCount_; }
    int redoCount() const { return redoCount_; }
    // The slot the scratch recording goes to (index limit).
    int scratchSlot() const { return limit_; }

    // The slot a new step is recorded into: the redo steps are dropped, and
    // when the ring is full the oldest step makes room. -1 when the history
    // keeps no steps.
    int nextSlot();
    void dropRedo();
    // Discards every step.
    void clear();
    // Frees entry i's names and snapshot (0 <= i <= limit).
    void clearEntry(int i);
    // Stores a step in slot i; the slot takes the snapshot over.
    void setEntry(int i, int kind, int argument, std::unique_ptr<SceneX> snapshot);
    void swapEntries(int i, int j);
    UndoEntry* entry(int i) {
        return i >= 0 && i < static_cast<int>(entries_.size()) ? entries_[i].get() : nullptr;
    }

    void pushUndo() { ++undoCount_; }
    void popUndo() { --undoCount_; }
    void pushRedo() { ++redoCount_; }
    void popRedo() { --redoCount_; }

private:
    std::vector<std::unique_ptr<UndoEntry>> entries_;
    int limit_ = -1;
    int undoCount_ = 0;
    int redoCount_ = 0;
};

// Discards every step of the scene's history, when it has one (none is
// created).
void clearUndoHistory(SceneX& scene);
// Keeps n steps in the scene's history (made when needed); discards the
// present steps when the limit changes.
void setUndoLimit(SceneX& scene, int n);
// The counts of the scene's history; 0 and 0 without one (none is made).
void undoRedoCounts(SceneX& scene, int* undo, int* redo);
