/*
 * Records undo steps for a scene and plays them back in either direction. An entry has kind 0 or 1
 * (whole content), 2 (selection), 3 (chosen members, merged back) or 4 (rename), and holds a
 * snapshot scene, name handles and parent names. New steps go to the next slot and are pushed as
 * undo, while recordings made during undo or redo go to the scratch slot. Undo and redo first
 * record the present state of what a step touches into the scratch slot, then restore the step,
 * then swap the scratch entry into the step's slot so that it becomes the opposite step. A
 * bad_alloc while building an entry clears the whole history.
 */
#include "scene/undo/undo_recording.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "scene/files/member_copy.h"
#include "scene/model/object.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"

namespace {

// The slot a recording goes to: a new step, or the scratch slot.
int slotFor(UndoHistory& history, bool newStep) {
    // Callers record nothing when this is negative.
    return newStep ? history.nextSlot() : history.scratchSlot();
}

// The name of the node member lies under, "" under the Root or for a
// member that is no node.
std::string parentNameOf(SceneMember* member) {
    DAGNode* node =
        member != nullptr && member->isMovableMember() ? static_cast<DAGNode*>(member) : nullptr;
    DAGNode* parent = node != nullptr ? node->parent() : nullptr;
    // restoreParent reads "" back as the scene's root.
    return parent != nullptr && !parent->isRoot() ? parent->name() : "";
}

// Puts a restored node back under the node it lay under, keeping its local
// placement.
void restoreParent(SceneX& scene, SceneMember* member, const std::string& parentName) {
    if (member == nullptr || !member->isMovableMember()) return;
    auto* node = static_cast<DAGNode*>(member);
    // A named parent that cannot be found, or that asDAGNode does not give as a node, leaves the
    // node where it is.
    DAGNode* parent =
        parentName.empty() ? scene.root() : asDAGNode(memberNamed(scene, parentName.c_str()));
    if (parent != nullptr && node->parent() != parent) node->linkUnder(parent);
}

void recordContent(SceneX& scene, int kind, bool newStep) {
    // The scene is marked changed here even when this runs while undoing or redoing.
    scene.setChangedSinceSaved(true);
    GrowArray<SceneMember*> members;
    collectUndoContent(scene, members);
    // Content steps are stored with argument 1 and merge mode 0, so recordUndoStep copies their
    // members with mode 3.
    if (members.count > 0) recordUndoStep(scene.undoHistory(), members, kind, 1, newStep, 0);
}

// Records the present state of the members that entry's snapshot holds
// (taken from the live scene where it has them) into the scratch slot.
void recordMergeStep(UndoHistory& history, SceneX& scene, UndoEntry& entry) {
    // Called only for the opposite of a kind 3 step being undone or redone, so it goes to the
    // scratch slot and is not pushed.
    int slot = history.scratchSlot();
    try {
        auto snapshot = std::make_unique<SceneX>("undo");
        // Without a snapshot in entry, the new entry holds an empty scene.
        if (entry.snapshot != nullptr)
            mergeSceneInto(*snapshot, *entry.snapshot, nullptr, &scene, entry.mergeMode != 0);
        // kept is read before the snapshot is handed to the history, so the name handles below can
        // point into its name table.
        SceneX* kept = snapshot.get();
        history.setEntry(slot, entry.kind, entry.argument, std::move(snapshot));
        UndoEntry* scratch = history.entry(slot);
        scratch->mergeMode = entry.mergeMode;
        // The present parents, so that the opposite step puts members back
        // under them.
        for (const NameHandle& name : entry.names) {
            scratch->names.append(NameHandle(&kept->nameTable(), name.name()));
            // Empty handles get no parent, so parents stay aligned with names up to the first
            // empty handle, which is where restoreStep stops reading them.
            if (name.entry() != nullptr)
                scratch->parents.push_back(parentNameOf(memberNamed(scene, name.name())));
        }
    } catch (const std::bad_alloc&) {
        // The whole history is dropped, the partly built scratch entry included.
        history.clear();
    }
}

// The selected members, as live handles.
std::vector<NameHandle> selectedNames(SceneX& scene) {
    // Taken before anything is restored, so that a rename step can put the selection back
    // afterwards.
    std::vector<NameHandle> names;
    for (int i = 0; i < scene.selectionCount(); ++i)
        names.push_back(scene.selectedAt(i)->nameHandle());
    return names;
}

// Records the present state of what step restores into the scratch slot.
void recordPresentState(UndoHistory& history, SceneX& scene, UndoEntry& step) {
    // Kinds 0 and 1 re-record the whole present content under the step's own kind, so the opposite
    // step has the same kind.
    switch (step.kind) {
        case 0:
        case 1:
            recordContent(scene, step.kind, false);
            break;
        case 2:
            recordUndoSelection(history, scene, 2, 1, false);
            break;
        case 3:
            recordMergeStep(history, scene, step);
            break;
        case 4: {
            std::string first = step.names.count > 0 ? step.names[0].name() : "";
            std::string second = step.names.count > 1 ? step.names[1].name() : "";
            // The names are swapped: a step with names Box, Crate renames Crate to Box, and its
            // opposite, recorded as Crate, Box, renames Box back to Crate.
            recordUndoRename(history, scene, second.c_str(), first.c_str(), 4, 0, false);
            break;
        }
        default:
            break;
    }
}

// Restores step into scene (after the present state was recorded).
void restoreStep(SceneX& scene, UndoEntry& step, const std::vector<NameHandle>& selected) {
    SceneHooks& hooks = sceneHooks();
    switch (step.kind) {
        case 0:
        case 1: {
            // Object selection and tracks are cleared before the recorded members are copied back.
            hooks.clearObjectSelection(scene);
            hooks.removeAllTracks(scene);
            SceneX* snapshot = step.snapshot.get();
            int separator = 0;
            // The separator is the first empty handle, the null that collectUndoContent put
            // between content and selection. For names A, B, empty, B it is 2: A and B are
            // restored and B is reselected. With no empty handle it equals the count and nothing
            // is reselected.
            while (separator < step.names.count && step.names[separator].entry() != nullptr)
                ++separator;
            // Objects and text blocks the step does not hold were made after
            // it: they go, so that the content is the recorded one.
            std::vector<std::string> recorded;
            for (int i = 0; i < separator; ++i) recorded.push_back(step.names[i].name());
            auto isRecorded = [&recorded](const char* name) {
                for (const std::string& r : recorded)
                    if (r == name) return true;
                return false;
            };
            // Deleting from the end keeps lower indices valid; the bound is rechecked in case one
            // deletion shrinks the list by more than one.
            for (int i = scene.objectCount() - 1; i >= 0; --i)
                if (i < scene.objectCount() && !isRecorded(scene.objectAt(i)->name()))
                    deleteMember(scene.objectAt(i));
            for (int i = scene.textBlockCount() - 1; i >= 0; --i)
                if (i < scene.textBlockCount() && !isRecorded(scene.textBlockAt(i)->name()))
                    deleteMember(scene.textBlockAt(i));
            std::vector<std::pair<SceneMember*, std::string>> placed;
            for (int i = 0; i < separator; ++i) {
                SceneMember* copy =
                    snapshot != nullptr ? memberNamed(*snapshot, step.names[i].name()) : nullptr;
                // Copying stops at the first recorded name the snapshot lacks, and later names are
                // not restored.
                if (copy == nullptr) break;
                // Members come back with copy mode 4, where recording used 3, or 5 with a merge
                // mode.
                SceneMember* live = copyMemberInto(scene, *copy, 4);
                // Only members with a recorded parent name are paired for relinking.
                if (i < static_cast<int>(step.parents.size()))
                    placed.emplace_back(live, step.parents[i]);
            }
            // Parents go last: a parent may be restored after its child.
            for (const auto& p : placed) restoreParent(scene, p.first, p.second);
            // A re-made object was appended: the objects go back into their
            // recorded order.
            int position = 0;
            // Names that are not objects, such as text blocks, are skipped without advancing
            // position, so position counts the recorded objects found so far.
            for (int i = 0; i < separator; ++i) {
                const char* name = step.names[i].name();
                int at = scene.indexOfObject(name);
                if (at < 0) continue;
                if (at != position) scene.insertObject(scene.takeObject(name), position - 1);
                ++position;
            }
            // Selection names start just past the separator.
            for (int i = separator + 1; i < step.names.count; ++i)
                if (SceneMember* live = memberNamed(scene, step.names[i].name()))
                    scene.toggleSelection(live, 1);
            break;
        }
        case 2:
            // The selection is replaced outright; recorded names no longer in the scene are
            // skipped.
            scene.clearSelection(true);
            for (const NameHandle& name : step.names)
                if (SceneMember* live = memberNamed(scene, name.name()))
                    scene.toggleSelection(live, 1);
            break;
        case 3: {
            if (step.snapshot == nullptr) break;
            // Every clash is settled by replacing the live member with the snapshot's copy.
            mergeSceneInto(
                scene, *step.snapshot, [](SceneMember*, SceneMember*) { return kMergeReplace; },
                nullptr, step.mergeMode != 0);
            // The local placements were recorded under the parents of that
            // time: a member re-parented since goes back under its own.
            int count = std::min(step.names.count, static_cast<int>(step.parents.size()));
            // Parents are read only up to the first empty handle and within the shorter of names
            // and parents.
            for (int i = 0; i < count && step.names[i].entry() != nullptr; ++i)
                if (SceneMember* live = memberNamed(scene, step.names[i].name()))
                    restoreParent(scene, live, step.parents[i]);
            break;
        }
        case 4: {
            hooks.clearObjectSelection(scene);
            std::string first = step.names.count > 0 ? step.names[0].name() : "";
            std::string second = step.names.count > 1 ? step.names[1].name() : "";
            // The member now carries the second name and is renamed to the first.
            SceneMember* member = memberNamed(scene, second.c_str());
            if (member != nullptr) {
                SceneMember* track = nullptr;
                auto* object = member->memberType() == MemberType::Object
                                   ? static_cast<Object*>(member)
                                   : nullptr;
                // A top-level primitive object is renamed through its track, named after the
                // object plus "_AnimTrack" (Cube_AnimTrack for Cube); without such a track the
                // member itself is renamed.
                if (object != nullptr && isTopLevelPrimitive(object))
                    track = scene.findTrack((second + "_AnimTrack").c_str());
                // The track renames its node with it.
                (track != nullptr ? track : member)->rename(first.c_str());
            }
            // The selection from before the undo or redo goes back; handles that no longer resolve
            // are skipped.
            scene.clearSelection(true);
            for (const NameHandle& name : selected)
                if (SceneMember* live = memberOf(name)) scene.addToSelection(live, 1, true, true);
            break;
        }
        default:
            break;
    }
}

// The value undo and redo return: kUndoContentRestored for content steps, 1 for selection,
// otherwise the first named member's type as an int, or -1 when there is none. It runs after
// restoring, so for a rename the first name is the member's present one.
int answerFor(SceneX& scene, const UndoEntry& step) {
    switch (step.kind) {
        case 0:
        case 1:
            return kUndoContentRestored;
        case 2:
            return 1;
        default: {
            if (step.names.count == 0) return -1;
            SceneMember* member = memberNamed(scene, step.names[0].name());
            return member != nullptr ? static_cast<int>(member->memberType()) : -1;
        }
    }
}

}  // namespace

// The layout content steps rely on: objects, text blocks, then what the hook adds, a null
// separator, then the selected members.
void collectUndoContent(SceneX& scene, GrowArray<SceneMember*>& out) {
    for (int i = 0; i < scene.objectCount(); ++i) out.append(scene.objectAt(i));
    for (int i = 0; i < scene.textBlockCount(); ++i) out.append(scene.textBlockAt(i));
    sceneHooks().collectTracksAndNodes(scene, out, true);
    out.append(nullptr);
    for (int i = 0; i < scene.selectionCount(); ++i) out.append(scene.selectedAt(i));
}

// Fills the slot with a new snapshot scene. Members before the first null are copied into it along
// with their parent names, every member is named by a handle into the snapshot's name table, and
// the null becomes an empty handle. Scratch recordings are not pushed; undo and redo swap them in.
void recordUndoStep(UndoHistory& history, const GrowArray<SceneMember*>& members, int kind,
                    int argument, bool newStep, int mergeMode) {
    int slot = slotFor(history, newStep);
    if (slot < 0) return;
    try {
        auto snapshot = std::make_unique<SceneX>("undo");
        SceneX* kept = snapshot.get();
        history.setEntry(slot, kind, argument, std::move(snapshot));
        UndoEntry* entry = history.entry(slot);
        entry->mergeMode = mergeMode;
        bool copying = true;
        for (SceneMember* member : members) {
            if (member == nullptr) {
                copying = false;
                entry->names.append(NameHandle());
                continue;
            }
            if (copying) {
                // Copy mode 5 with a merge mode, 3 without.
                copyMemberInto(*kept, *member, mergeMode != 0 ? 5 : 3);
                entry->parents.push_back(parentNameOf(member));
            }
            // Members after the null are only named, so a selected member has no copy of its own
            // here.
            entry->names.append(NameHandle(&kept->nameTable(), member->name()));
        }
        if (newStep) history.pushUndo();
    } catch (const std::bad_alloc&) {
        history.clear();
    }
}

void recordUndoContent(SceneX& scene, bool newStep) {
    recordContent(scene, 0, newStep);
}

// Kinds 0 and 1 are restored and answered alike; only the stored kind differs.
void recordUndoContentAlternate(SceneX& scene, bool newStep) {
    recordContent(scene, 1, newStep);
}

void recordUndoForMembers(const GrowArray<SceneMember*>& members, int mergeMode) {
    // An empty list or a null first member records nothing. The scene comes from the first member,
    // and a later null acts as a separator: members after it are named but not copied.
    if (members.count == 0 || members[0] == nullptr) return;
    auto* scene = static_cast<SceneX*>(members[0]->scene());
    scene->setChangedSinceSaved(true);
    recordUndoStep(scene->undoHistory(), members, 3, 1, true, mergeMode);
}

void recordUndoForMember(SceneMember* member, int mergeMode) {
    if (member == nullptr) return;
    GrowArray<SceneMember*> members;
    members.append(member);
    auto* scene = static_cast<SceneX*>(member->scene());
    scene->setChangedSinceSaved(true);
    // As for a list, but with argument 0 where the list form stores 1.
    recordUndoStep(scene->undoHistory(), members, 3, 0, true, mergeMode);
}

void recordUndoSelection(UndoHistory& history, SceneX& scene, int kind, int argument,
                         bool newStep) {
    int slot = slotFor(history, newStep);
    if (slot < 0) return;
    try {
        // Selection steps hold no snapshot; their handles point into the live scene's name table.
        history.setEntry(slot, kind, argument, nullptr);
        UndoEntry* entry = history.entry(slot);
        for (int i = 0; i < scene.selectionCount(); ++i)
            entry->names.append(NameHandle(&scene.nameTable(), scene.selectedAt(i)->name()));
        if (newStep) history.pushUndo();
    } catch (const std::bad_alloc&) {
        history.clear();
    }
}

void recordUndoSelectionStep(SceneX& scene) {
    // Unlike content and rename steps, a selection step does not mark the scene changed.
    recordUndoSelection(scene.undoHistory(), scene, 2, 1, true);
}

void recordUndoNameChange(SceneX& scene, const char* oldName, const char* newName) {
    scene.setChangedSinceSaved(true);
    // Names are stored as old, new; undoing renames the member now called new back to old.
    recordUndoRename(scene.undoHistory(), scene, oldName, newName, 4, 0, true);
}

// The scene parameter is unused; the snapshot scene only owns the name table that holds the two
// names.
void recordUndoRename(UndoHistory& history, SceneX&, const char* first, const char* second,
                      int kind, int argument, bool newStep) {
    int slot = slotFor(history, newStep);
    if (slot < 0) return;
    try {
        auto snapshot = std::make_unique<SceneX>("undo");
        SceneX* kept = snapshot.get();
        history.setEntry(slot, kind, argument, std::move(snapshot));
        UndoEntry* entry = history.entry(slot);
        entry->names.append(NameHandle(&kept->nameTable(), first));
        entry->names.append(NameHandle(&kept->nameTable(), second));
        if (newStep) history.pushUndo();
    } catch (const std::bad_alloc&) {
        history.clear();
    }
}

// Returns -1 with no history or nothing to undo, otherwise answerFor's value.
int undoLastStep(SceneX& scene) {
    sceneHooks().stopPlayback();
    UndoHistory* history = scene.existingUndoHistory();
    if (history == nullptr || history->undoCount() == 0) return -1;
    std::vector<NameHandle> selected = selectedNames(scene);
    // The top undo entry sits at undoCount - 1: with 3 undo steps, slot 2.
    int position = history->undoCount() - 1;
    UndoEntry* step = history->entry(position);
    // The present state must be recorded before restoring, or the opposite step would hold the
    // restored state.
    recordPresentState(*history, scene, *step);
    history->popUndo();
    restoreStep(scene, *step, selected);
    // The answer is taken before clearEntry wipes the step's names.
    int answer = answerFor(scene, *step);
    history->clearEntry(position);
    // The swap puts the opposite step into the slot the undone step held, which pushRedo then
    // counts as the next redo.
    history->swapEntries(position, history->scratchSlot());
    history->pushRedo();
    return answer;
}

int redoLastStep(SceneX& scene) {
    UndoHistory* history = scene.existingUndoHistory();
    if (history == nullptr || history->redoCount() == 0) return -1;
    std::vector<NameHandle> selected = selectedNames(scene);
    // The next redo step sits just past the undo entries: with 2 undo steps, slot 2.
    int position = history->undoCount();
    UndoEntry* step = history->entry(position);
    recordPresentState(*history, scene, *step);
    history->popRedo();
    restoreStep(scene, *step, selected);
    int answer = answerFor(scene, *step);
    history->clearEntry(position);
    history->swapEntries(position, history->scratchSlot());
    // The opposite step becomes the top undo entry again.
    history->pushUndo();
    return answer;
}
