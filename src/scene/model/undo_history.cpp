/*
 * Keeps a scene's undo steps in limit + 1 owned entries whose vector order is the step order.
 * Slots below undoCount can be undone, the next redoCount can be redone, and the last slot is
 * scratch. Making room moves entries by pointer instead of copying them. Clearing an entry frees
 * its names before its snapshot.
 */
#include "scene/model/undo_history.h"

#include <utility>

#include "scene/model/scene_x.h"

void UndoEntry::clear() {
    // The handles may point into the snapshot's name table: they go first.
    names.freeStorage();
    parents.clear();
    snapshot.reset();
}

UndoHistory::UndoHistory() {
    entries_.reserve(kDefaultLimit + 1);
    setLimit(kDefaultLimit);
}

UndoHistory::~UndoHistory() = default;

void UndoHistory::setLimit(int n) {
    // limit_ starts at -1, so the constructor's call always builds the default 31 entries.
    if (n == limit_) return;
    entries_.clear();
    limit_ = n;
    if (n > 0)
        for (int i = 0; i <= n; ++i) entries_.push_back(std::make_unique<UndoEntry>());
    undoCount_ = 0;
    redoCount_ = 0;
}

int UndoHistory::nextSlot() {
    if (limit_ <= 0) return -1;
    dropRedo();
    if (undoCount_ < limit_) return undoCount_;
    // Full: the oldest step is dropped and its entry moves to the end of the
    // steps (the scratch slot stays last).
    std::unique_ptr<UndoEntry> oldest = std::move(entries_[0]);
    oldest->clear();
    for (int i = 1; i < limit_; ++i) entries_[i - 1] = std::move(entries_[i]);
    entries_[limit_ - 1] = std::move(oldest);
    --undoCount_;
    return undoCount_;
}

void UndoHistory::dropRedo() {
    // Only the entries' contents are freed; the entries stay in their slots for later steps.
    for (int i = undoCount_; i < undoCount_ + redoCount_; ++i) clearEntry(i);
    redoCount_ = 0;
}

void UndoHistory::clear() {
    // The scratch slot at index limit is cleared too.
    for (int i = 0; i <= limit_; ++i) clearEntry(i);
    undoCount_ = 0;
    redoCount_ = 0;
}

void UndoHistory::clearEntry(int i) {
    if (UndoEntry* e = entry(i)) e->clear();
}

void UndoHistory::setEntry(int i, int kind, int argument, std::unique_ptr<SceneX> snapshot) {
    UndoEntry* e = entry(i);
    if (e == nullptr) return;
    e->clear();
    e->kind = kind;
    e->argument = argument;
    e->snapshot = std::move(snapshot);
}

void UndoHistory::swapEntries(int i, int j) {
    if (entry(i) == nullptr || entry(j) == nullptr) return;
    std::swap(entries_[i], entries_[j]);
}

void clearUndoHistory(SceneX& scene) {
    if (UndoHistory* history = scene.existingUndoHistory()) history->clear();
}

void setUndoLimit(SceneX& scene, int n) {
    scene.undoHistory().setLimit(n);
}

void undoRedoCounts(SceneX& scene, int* undo, int* redo) {
    UndoHistory* history = scene.existingUndoHistory();
    if (undo != nullptr) *undo = history != nullptr ? history->undoCount() : 0;
    if (redo != nullptr) *redo = history != nullptr ? history->redoCount() : 0;
}
