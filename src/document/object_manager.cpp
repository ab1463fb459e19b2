/*
 * Keeps the current scene's selection as name handles and drives the object commands and panel
 * refresh from it. The constructor registers the manager with the scene manager, and the
 * destructor withdraws it. nextSelectedObject rebuilds snapshot_ through expandSelection whenever
 * a walk starts at cursor 0, and the count, edit and undo methods all walk that snapshot.
 * refreshSelection compares the scene's selection against the stored names, and notifies the
 * panels only on a change or a forced pass. forgetSelectionNames drops every stored handle, and
 * the next refresh then notifies the panels unconditionally.
 */
#include "document/object_manager.h"

#include <cmath>
#include <cstring>

#include "animation/track_manager/track_manager.h"
#include "core/box.h"
#include "core/vector.h"
#include "document/camera_manager.h"
#include "document/scene_manager.h"
#include "extrusion/objectx/object_x.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "text/text_block.h"

namespace {

// Panels the refresh notifies.
constexpr int kPreviewPanel = 1;
constexpr int kTimelinePanel = 2;
constexpr int kAnimationControlsPanel = 3;
constexpr int kObjectControlsPanel = 4;
constexpr int kMaterialDocksPanel = 7;
constexpr int kMaterialSplitsPanel = 12;
constexpr int kObjectDrawingPanel = 14;
constexpr int kObjectListPanel = 15;
// Option bit a candidate object must carry to enter an expanded selection; a referenced object
// without it is left out.
constexpr unsigned kSelectionUnit = 8u;
// Camera presets afterObjectsCreated applies when it frames new objects: the lens first, then the
// standard view.
constexpr int kHighRightView = 5;
constexpr int kNormalLens = 3;
// The lock state of a track that lets its objects be picked.
constexpr int kUnlocked = 1;

// Linear search by resolved member, so expansion is quadratic in the list size. A null member
// matches any entry whose handle no longer resolves.
bool listed(const GrowArray<NameHandle>& list, const SceneMember* member) {
    for (const NameHandle& h : list)
        if (memberOf(h) == member) return true;
    return false;
}

// A null member gives an empty handle, so resetting and comparing stored names work the same way
// for "nothing".
NameHandle handleOf(SceneMember* member) {
    return member != nullptr ? member->nameHandle() : NameHandle();
}

// True only for a null primitive that belongs to a text block; selectAll skips these unless sets
// are included.
bool isTextBlockNull(Object* object) {
    return isNullPrimitiveObject(object) && textBlockOfObject(object) != nullptr;
}

}  // namespace

VividObjectManager::VividObjectManager(VividSceneManager* scenes, VividTrackManager* tracks,
                                       VividCameraManager* cameras, ObjectManagerUi* ui)
    : scenes_(scenes), tracks_(tracks), cameras_(cameras), ui_(ui) {
    // The back pointer lets the scene manager reach this manager before it deletes the current
    // scene.
    if (scenes_ != nullptr) scenes_->objectManager = this;
}

VividObjectManager::~VividObjectManager() {
    // Clears the back pointer only while it still names this manager, so another manager's
    // registration is not undone.
    if (scenes_ != nullptr && scenes_->objectManager == this) scenes_->objectManager = nullptr;
    lastSelection_.freeStorage();
    snapshot_.freeStorage();
}

SceneX* VividObjectManager::scene() const {
    // Null without a scene manager; every command below returns early or does nothing on a null
    // scene.
    return scenes_ != nullptr ? scenes_->currentScene() : nullptr;
}

Object* VividObjectManager::resolveObject(const NameHandle& handle) const {
    SceneMember* m = memberOf(handle);
    // Null both for a handle that no longer resolves and for a member that is not an object, such
    // as a style.
    return m != nullptr && m->memberType() == MemberType::Object ? static_cast<Object*>(m)
                                                                 : nullptr;
}

ObjectXStyle* VividObjectManager::currentProfile() const {
    // Null when currentStyle_ is empty or names something other than an object style.
    return dynamic_cast<ObjectXStyle*>(memberOf(currentStyle_));
}

// --- Walks ---

void VividObjectManager::expandSelection(GrowArray<NameHandle>& out,
                                         const GrowArray<SceneMember*>& members,
                                         bool withReferences) {
    // out is emptied first, so snapshot_ can be passed in and rebuilt in place.
    out.count = 0;
    for (SceneMember* m : members) {
        if (m == nullptr) continue;
        if (m->memberType() == MemberType::Object) {
            auto* object = static_cast<Object*>(m);
            GrowArray<NameHandle> candidates;
            candidates.append(object->nameHandle());
            if (withReferences) {
                GrowArray<NameHandle> referenced;
                object->collectReferencedMembers(referenced, false);
                for (const NameHandle& h : referenced) candidates.append(h);
            }
            // The object comes first, then what it refers to; each candidate must be an object
            // with the selection-unit bit and not yet listed. Example: A (unit) refers to B (unit)
            // and a style, giving out = A, B.
            for (const NameHandle& h : candidates) {
                auto* o = dynamic_cast<Object*>(memberOf(h));
                if (o != nullptr && o->hasOption(kSelectionUnit) && !listed(out, o)) out.append(h);
            }
        } else if (m->memberType() == MemberType::Group) {
            // A group is not listed itself, and its children are appended with no unit or
            // duplicate check.
            auto* group = dynamic_cast<DAGNode*>(m);
            for (int c = 0; group != nullptr && c < group->childCount(false); ++c)
                if (DAGNode* child = group->childAt(c)) out.append(child->nameHandle());
        }
    }
}

void VividObjectManager::expandSelectionToMembers(GrowArray<SceneMember*>& out,
                                                  const GrowArray<SceneMember*>& members,
                                                  bool withReferences) {
    GrowArray<NameHandle> handles;
    expandSelection(handles, members, withReferences);
    out.count = 0;
    // Handles that no longer resolve are dropped here.
    for (const NameHandle& h : handles)
        if (SceneMember* m = memberOf(h)) out.append(m);
}

void VividObjectManager::expandMembers(GrowArray<NameHandle>& out,
                                       const GrowArray<SceneMember*>& members) {
    out.count = 0;
    for (SceneMember* m : members) {
        if (m == nullptr) continue;
        if (m->memberType() == MemberType::Object) {
            GrowArray<NameHandle> referenced;
            // The referenced members go in before their object, each once; the collection flag
            // differs from the selection walk's.
            static_cast<Object*>(m)->collectReferencedMembers(referenced, true);
            for (const NameHandle& h : referenced)
                if (!listed(out, memberOf(h))) out.append(h);
            if (!listed(out, m)) out.append(m->nameHandle());
        } else if (m->memberType() == MemberType::Group) {
            // The group is listed before its children; neither is checked for duplicates.
            out.append(m->nameHandle());
            auto* group = dynamic_cast<DAGNode*>(m);
            for (int c = 0; group != nullptr && c < group->childCount(false); ++c)
                if (DAGNode* child = group->childAt(c)) out.append(child->nameHandle());
        }
    }
}

Object* VividObjectManager::nextSelectedObject(int& cursor) {
    // snapshot_ is shared, so a walk started at 0 replaces the snapshot any walk in progress is
    // reading.
    if (cursor == 0) {
        GrowArray<SceneMember*> selection;
        if (SceneX* s = scene())
            for (int i = 0; i < s->selectionCount(); ++i) selection.append(s->selectedAt(i));
        expandSelection(snapshot_, selection, true);
    }
    // A negative cursor or one past the end returns null at once. Example: snapshot [A, G, B] with
    // G not an object gives A (cursor 1), then B (cursor 3), then null.
    while (cursor >= 0 && cursor < snapshot_.count) {
        SceneMember* m = memberOf(snapshot_[cursor++]);
        // An entry deleted since the snapshot ends the walk.
        if (m == nullptr) return nullptr;
        if (m->memberType() == MemberType::Object) return static_cast<Object*>(m);
    }
    return nullptr;
}

Object* VividObjectManager::firstSelectedObject() {
    int cursor = 0;
    return nextSelectedObject(cursor);
}

bool VividObjectManager::firstSelectedName(std::string& out) {
    Object* o = firstSelectedObject();
    if (o == nullptr) return false;
    out = o->name();
    return true;
}

int VividObjectManager::selectedObjectCount() {
    int cursor = 0;
    int n = 0;
    while (nextSelectedObject(cursor) != nullptr) ++n;
    return n;
}

// --- Selecting ---

void VividObjectManager::clearSelection() {
    // The stored names are forgotten even when there is no scene.
    if (SceneX* s = scene()) s->clearSelection(true);
    forgetSelectionNames();
}

void VividObjectManager::clearSelectionSnapshot() {
    forgetSelectionNames();
}

void VividObjectManager::forgetSelectionNames() {
    // The next refresh notifies the panels whatever the selection then is.
    refreshedOnce_ = false;
    current_.reset();
    currentStyle_.reset();
    lastObject_.reset();
    lastStyle_.reset();
    // Slots past an array's count still hold names: the storage goes.
    lastSelection_.freeStorage();
    snapshot_.freeStorage();
}

void VividObjectManager::selectAll(bool visibleOnly, bool includeSets) {
    SceneX* s = scene();
    if (s == nullptr) return;
    // clearSelection also forgets the current object and the refresh state.
    clearSelection();
    for (int i = 0; i < s->objectCount(); ++i) {
        Object* o = s->objectAt(i);
        // The first null object ends the whole pass, not just that index.
        if (o == nullptr) break;
        if (!includeSets && (isTopLevel(o) || isTextBlockNull(o))) continue;
        if (tracks_ != nullptr) {
            if (tracks_->getObjectLock(o) != kUnlocked) continue;
            if (visibleOnly && !tracks_->isObjectRenderable(o)) continue;
        }
        // With visibleOnly false, only objects not visible in the hierarchy are taken.
        if (o->isVisibleInHierarchy() != visibleOnly) continue;
        if (o->isLocked(true)) continue;
        s->addToSelection(o, 0, true, true);
    }
}

bool VividObjectManager::selectByName(const char* name, bool toggle) {
    SceneX* s = scene();
    // A null scene, a null name or an unknown name gives false with nothing changed.
    Object* o = s != nullptr && name != nullptr ? s->findObject(name) : nullptr;
    if (o == nullptr) return false;
    if (tracks_ != nullptr && tracks_->getObjectLock(o) != kUnlocked) return false;
    // Without toggle, an already selected object is made primary rather than added again.
    if (toggle)
        s->toggleSelection(o, 0);
    else if (s->isSelected(o))
        s->makePrimarySelection(o);
    else
        s->select(o, 0);
    return true;
}

void VividObjectManager::selectWithReferences(Object* object, bool replace) {
    SceneX* s = scene();
    if (s == nullptr || object == nullptr) return;
    // Replacing also forgets the current object and style through clearSelection.
    if (replace) clearSelection();
    GrowArray<NameHandle> referenced;
    object->collectReferencedMembers(referenced, false);
    for (const NameHandle& h : referenced)
        if (SceneMember* m = memberOf(h)) s->addToSelection(m, 0, true, true);
}

void VividObjectManager::refreshSelection(bool force) {
    SceneX* s = scene();
    // Reset first, so only an extruded current text block leaves a style set.
    currentStyle_.reset();
    // This starts a fresh walk, rebuilding snapshot_.
    Object* current = firstSelectedObject();
    current_ = handleOf(current);
    if (current != nullptr) {
        // A text-block null stands for its first character's style.
        if (auto* extruded = dynamic_cast<ObjectX*>(currentTextBlock()))
            currentStyle_ = handleOf(extruded->style());
        GrowArray<NameHandle> referenced;
        current->collectReferencedMembers(referenced, false);
        for (const NameHandle& h : referenced)
            if (SceneMember* m = memberOf(h)) s->addToSelection(m, 0, false, false);
    }
    const bool forced = force || !refreshedOnce_;
    refreshedOnce_ = true;
    // Unchanged means the same object, the same style, and the same members in the same order. An
    // unresolved stored entry counts as a change. Example: last [A, B], now [B, A] differs at
    // index 0.
    bool same = memberOf(lastObject_) == current && memberOf(lastStyle_) == currentProfile() &&
                s != nullptr && lastSelection_.count == s->selectionCount();
    for (int i = 0; same && i < lastSelection_.count; ++i)
        same = memberOf(lastSelection_[i]) != nullptr &&
               memberOf(lastSelection_[i]) == s->selectedAt(i);
    if (!forced && same) return;
    // With no current object, the stored list is kept as it was.
    if (current != nullptr && s != nullptr) {
        lastSelection_.count = 0;
        for (int i = 0; i < s->selectionCount(); ++i)
            lastSelection_.append(handleOf(s->selectedAt(i)));
    }
    lastObject_ = current_;
    lastStyle_ = currentStyle_;
    // The names are stored even without panels, so the next comparison still works.
    if (ui_ == nullptr) return;
    ui_->updatePanel(kObjectDrawingPanel, 0);
    ui_->updatePanel(kObjectListPanel, 3);
    ui_->showProfile(currentProfile());
    ui_->setEditedObject(currentProfile());
    ui_->updatePanel(kObjectControlsPanel, 0);
    ui_->refreshDrawingViews();
    for (int panel : {kPreviewPanel, kMaterialDocksPanel, kMaterialSplitsPanel, kTimelinePanel,
                      kAnimationControlsPanel})
        ui_->updatePanel(panel, 0);
}

void VividObjectManager::afterObjectsCreated(bool frameView, bool fit) {
    if (ui_ != nullptr) {
        ui_->updatePanel(kObjectControlsPanel, 0);
        // fit passes 2 to the drawing panel instead of 0.
        ui_->updatePanel(kObjectDrawingPanel, fit ? 2 : 0);
    }
    // The view is reframed only when asked and the scene manager does not keep the camera view.
    if (frameView && cameras_ != nullptr && !(scenes_ != nullptr && scenes_->keepCameraView)) {
        cameras_->setViewPreset(kNormalLens, false, nullptr);
        cameras_->setStandardView(kHighRightView, false, nullptr, fit);
    }
    if (tracks_ != nullptr) tracks_->captureSelectedObjects();
}

// --- Edits ---

void VividObjectManager::recordUndoForSelection() {
    SceneX* s = scene();
    if (s == nullptr) return;
    GrowArray<SceneMember*> members;
    // Tracks and their nodes come before the objects so that one undo step covers placements too;
    // without a track manager, only the objects are covered.
    if (tracks_ != nullptr) tracks_->collectTracksAndNodes(members, true);
    int cursor = 0;
    while (Object* o = nextSelectedObject(cursor)) members.append(o);
    recordUndoForMembers(members, 0);
}

void VividObjectManager::recordUndoForSelectionStyles() {
    GrowArray<SceneMember*> selected;
    int cursor = 0;
    while (Object* o = nextSelectedObject(cursor)) selected.append(o);
    GrowArray<ObjectXStyle*> styles;
    collectObjectStyles(selected, styles);
    GrowArray<SceneMember*> members;
    for (ObjectXStyle* style : styles) members.append(style);
    // No undo step is recorded when the selection has no styles.
    if (members.count > 0) recordUndoForMembers(members, 0);
}

void VividObjectManager::selectChildren(Object* object, bool replace) {
    SceneX* s = scene();
    if (s == nullptr || object == nullptr) return;
    if (replace) clearSelection();
    // Depth-first with an explicit stack: every descendant is visited, but only objects are
    // selected, and the starting object itself is not.
    std::vector<DAGNode*> pending{object};
    while (!pending.empty()) {
        DAGNode* node = pending.back();
        pending.pop_back();
        for (int i = 0; i < node->childCount(false); ++i) {
            DAGNode* child = node->childAt(i);
            if (child == nullptr) continue;
            if (asObject(child) != nullptr) s->addToSelection(child, 0, false, false);
            pending.push_back(child);
        }
    }
}

void VividObjectManager::clearObjects() {
    SceneX* s = scene();
    if (s == nullptr) return;
    clearSelection();
    for (int i = 0; i < s->objectCount(); ++i)
        if (Object* o = s->objectAt(i)) s->addToSelection(o, 0, false, false);
    // Deletes with tracks, without the font check, and with an undo step.
    if (s->selectionCount() > 0) deleteSelectedObjects(true, false, true);
    // Drops the names of the deleted members as well.
    clearSelection();
}

void VividObjectManager::setVisibilityOfSelection(bool visible) {
    if (firstSelectedObject() == nullptr) return;
    GrowArray<SceneMember*> selected;
    int cursor = 0;
    while (Object* o = nextSelectedObject(cursor)) selected.append(o);
    // The undo step covers exactly the objects changed below, recorded before the change.
    recordUndoForMembers(selected, 0);
    // The list holds only objects from the walk.
    for (SceneMember* m : selected) static_cast<Object*>(m)->setVisible(visible);
}

void VividObjectManager::resetTransformOfSelection() {
    if (firstSelectedObject() == nullptr) return;
    // The undo step, with tracks, is recorded before the placements change.
    recordUndoForSelection();
    int cursor = 0;
    while (Object* o = nextSelectedObject(cursor)) {
        o->transform().setTranslate(Vector3D(0, 0, 0));
        o->transform().setRotate(Vector3D(0, 0, 0));
        o->transform().setScale(Vector3D(1, 1, 1));
    }
}

bool VividObjectManager::currentObjectPlacement(Transform& out) const {
    Object* o = currentObject();
    if (o == nullptr) return false;
    // out receives a copy of the transform; false leaves out untouched.
    out = o->transform();
    return true;
}

void VividObjectManager::buildAllGeometry(DetailLevel level) {
    SceneX* s = scene();
    if (s == nullptr) return;
    for (int i = 0; i < s->objectCount(); ++i)
        if (Object* o = s->objectAt(i)) o->baseGeometry(level);
}

bool pointsDiffer(const Vector2D& a, const Vector2D& b) {
    // Differ when either coordinate is off by 1e-6 or more. Example: (1, 2) and (1, 2.0000005) do
    // not differ.
    return std::fabs(a.x - b.x) >= 1e-6 || std::fabs(a.y - b.y) >= 1e-6;
}

void extendRange2D(Box3D& box, const Box3D& other) {
    box.minX = std::min(box.minX, other.minX);
    box.maxX = std::max(box.maxX, other.maxX);
    box.minY = std::min(box.minY, other.minY);
    box.maxY = std::max(box.maxY, other.maxY);
    box.minZ = 0;
    box.maxZ = 0;
}

void setObjectOption80(Object* object, bool on) {
    // A null object is ignored.
    if (object != nullptr) object->setOption(0x80u, on);
}
