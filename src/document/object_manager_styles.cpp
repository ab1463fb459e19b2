// The object manager's edits of materials, style settings and meshing on
// every selected object, and the bevel profiles the style panels pick by
// index. Each edit records one undo step first and tells the object-style
// library which styles changed.
#include <cmath>
#include <string>
#include <vector>

#include "document/object_manager.h"
#include "document/object_manager_ui.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/file_profile.h"
#include "scene/model/material.h"
#include "scene/model/material_stack.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "services/default_scene.h"

namespace {

// Material slots run from 0 to 5; the user sees them as dock numbers 1 to 6.
constexpr int kHighestSlot = 5;
// The frame manager's number of the Material Docks panel.
constexpr int kMaterialDocksPanel = 7;

// Returns null both for a null object and for any object that is not extruded.
ObjectX* asExtruded(Object* object) {
    return object != nullptr && object->kind() == ObjectKind::Extruded
               ? static_cast<ObjectX*>(object)
               : nullptr;
}

// The object that holds the materials of object (the nearest one up the
// chain with option 0x08) with slot translated into its slots.
Object* materialOwner(Object* object, int& slot) {
    // object must not be null. Each step up asks the parent to translate the slot into its own
    // numbering. The walk stops at the first node with the option, or after kMaxHierarchyDepth
    // steps, and in that second case it returns the last node reached with its translated slot.
    int translated = slot;
    Object* node = object;
    for (int depth = 0; !node->hasOption(kObjectOptionNew) && depth < kMaxHierarchyDepth; ++depth) {
        Object* parent = asObject(node->parent());
        // When the chain ends without a material owner, the original object is returned and slot
        // is left as the caller passed it.
        if (parent == nullptr) return object;
        translated = parent->materialPartOf(node, translated);
        node = parent;
    }
    slot = translated;
    return node;
}

void showInPanels(ObjectManagerUi& ui, ObjectXStyle* style) {
    ui.showProfile(style);
    ui.setEditedObject(style);
}

// Shows a style in the splits and drawing panels for the length of an edit
// and brings back the one they showed before.
class ShownStyleScope {
public:
    // The style shown at construction is re-shown by the destructor, so it comes back even when
    // the edit returns early.
    explicit ShownStyleScope(ObjectManagerUi& ui) : ui_(ui), previous_(ui.shownProfile()) {}
    ~ShownStyleScope() { showInPanels(ui_, previous_); }
    ShownStyleScope(const ShownStyleScope&) = delete;
    ShownStyleScope& operator=(const ShownStyleScope&) = delete;

private:
    ObjectManagerUi& ui_;
    ObjectXStyle* previous_;
};

// Puts the material into the split numbered like slot of the object's
// style, through the splits panel. False without a style or a panel.
bool setStyleSplit(ObjectManagerUi& ui, ObjectX& object, int slot, const char* material) {
    // The slot is used untranslated, because extruded objects keep their materials in their own
    // style's splits.
    ObjectXStyle* style = object.style();
    SplitAccessor* splits = ui.splitAccessor();
    if (style == nullptr || splits == nullptr) return false;
    showInPanels(ui, style);
    splits->setSplitMaterial(slot, material);
    return true;
}

// One interval covering 0 to 1 with material index 0, which resetIntervalsOfSelection gives every
// shape.
GrowArray<MaterialInterval> defaultIntervals() {
    GrowArray<MaterialInterval> one;
    one.append(MaterialInterval{0.0, 1.0, 0});
    return one;
}

}  // namespace

// Returns the slot in the numbering of the object's material owner, or slot unchanged for a null
// object.
int VividObjectManager::materialSlotFor(Object* object, int slot) {
    if (object == nullptr) return slot;
    materialOwner(object, slot);
    return slot;
}

// Returns false for a null object, a slot outside 0 to 5, or an extruded object without a style or
// a splits panel. An extruded object's undo step is recorded on its style; any other object's is
// recorded on the object while the owner's materials are set. The owner is marked for a geometry
// change either way.
bool VividObjectManager::setObjectMaterial(Object* object, int slot, const char* material) {
    if (object == nullptr || slot < 0 || slot > kHighestSlot) return false;
    int ownerSlot = slot;
    Object* owner = materialOwner(object, ownerSlot);
    if (ObjectX* extruded = asExtruded(object)) {
        ObjectXStyle* style = extruded->style();
        if (style == nullptr || ui().splitAccessor() == nullptr) return false;
        ShownStyleScope scope(ui());
        recordUndoForMember(style, 0);
        setStyleSplit(ui(), *extruded, slot, material);
        ui().styleChanged(style->name());
    } else {
        recordUndoForMember(object, 0);
        owner->setMaterialFor(object, ownerSlot, material, true);
    }
    owner->addChangeFlags(kChangeGeometry);
    return true;
}

bool VividObjectManager::applyMaterialToSelection(int slot, const char* material, bool recordUndo,
                                                  bool askWhenMixed) {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr || slot < 0 || slot > kHighestSlot) return false;
    std::vector<Object*> selected = selectedObjects();

    // The first object that is not a null primitive is compared with each later one, and the user
    // is asked only at the first mismatch. One object, or objects that all match, never trigger
    // the question.
    if (askWhenMixed) {
        Object* first = nullptr;
        for (Object* object : selected) {
            if (isNullPrimitiveObject(object)) continue;
            if (first == nullptr) {
                first = object;
                continue;
            }
            if (first->sameMaterialsAs(1, *object)) continue;
            // Slot 0 is shown as dock number 1.
            std::string text = "\rReplace the material in dock number " + std::to_string(slot + 1) +
                               " for all selected objects?";
            // Declining refreshes the Material Docks panel and changes nothing.
            if (ui().askUser(text.c_str(), "Yes", "No") != 1) {
                ui().updatePanel(kMaterialDocksPanel, 0);
                return false;
            }
            break;
        }
    }
    // Recorded after the question, so a declined question leaves no undo step.
    if (recordUndo) recordUndoForSelection();

    ShownStyleScope scope(ui());
    int changed = 0;
    for (Object* object : selected) {
        int ownerSlot = slot;
        Object* owner = materialOwner(object, ownerSlot);
        if (ObjectX* extruded = asExtruded(object)) {
            // Extruded objects without a style or panel are skipped and not counted, so the method
            // returns true only if at least one object changed.
            if (!setStyleSplit(ui(), *extruded, slot, material)) continue;
            extruded->markGeometryChanged();
            ui().styleChanged(extruded->style()->name());
        } else {
            owner->setMaterialFor(object, ownerSlot, material, true);
        }
        owner->addChangeFlags(kChangeGeometry);
        ++changed;
    }
    return changed > 0;
}

const char* VividObjectManager::currentMaterialName(int slot) {
    // This reads from the current text block, not from the current object.
    Object* object = currentTextBlock();
    if (object == nullptr || slot < 0 || slot > kHighestSlot) return nullptr;
    MaterialStack* stack = nullptr;
    if (ObjectX* extruded = asExtruded(object)) {
        if (ObjectXStyle* style = extruded->style()) stack = style->partMaterialStack(slot, true);
    } else {
        stack = object->materialStack(slot, true);
    }
    Material* material = stack != nullptr ? stack->firstMaterial() : nullptr;
    // Returns the name of the first material in the slot's stack, or null when there is no block,
    // no style, no stack or no material.
    return material != nullptr ? material->name() : nullptr;
}

// Front and back copy the current style's front or back material index onto each selected style.
// Perimeter and hole copy the intervals of the split found for shape, and do nothing for a
// negative shape or a missing split. Any other kind does nothing, and the last parameter is
// unused.
void VividObjectManager::applyProfileSettingToSelection(int shape, int kind, bool recordUndo,
                                                        int /*entryValue*/) {
    SplitAccessor* splits = ui().splitAccessor();
    ObjectXStyle* currentStyle = currentObject() != nullptr ? currentProfile() : nullptr;
    if (splits == nullptr || currentStyle == nullptr) return;
    const ProfilePropertyEntry* split = nullptr;
    if (kind == kStylePartPerimeter || kind == kStylePartHole) {
        if (shape < 0) return;
        split = splits->findSplit(shape, kind == kStylePartPerimeter);
        if (split == nullptr) return;
    } else if (kind != kStylePartFront && kind != kStylePartBack) {
        return;
    }
    if (recordUndo) recordUndoForSelectedExtrusions();
    // The split's intervals may belong to the current style itself.
    GrowArray<MaterialInterval> bands;
    if (split != nullptr) bands = split->intervals;
    int front = currentStyle->frontMaterialIndex();
    int back = currentStyle->backMaterialIndex();

    int cursor = 0;
    // A cursor of 0 starts a new walk over the selection's styles.
    while (ObjectXStyle* style = nextSelectedStyle(cursor)) {
        switch (kind) {
            case kStylePartFront:
                style->setFrontMaterialIndex(front);
                break;
            case kStylePartBack:
                style->setBackMaterialIndex(back);
                break;
            case kStylePartPerimeter:
                style->setPerimeterInterval(shape, bands);
                break;
            default:
                style->setHoleInterval(shape, bands);
                break;
        }
        ui().styleChanged(style->name());
    }
}

// Every selected style gets one 0-to-1 interval per perimeter shape, and per hole shape too unless
// the style tracks its properties. Settings are pushed and the library is told each time.
void VividObjectManager::resetIntervalsOfSelection() {
    if (currentProfile() == nullptr) return;
    recordUndoForSelectedExtrusions();
    GrowArray<MaterialInterval> reset = defaultIntervals();
    int cursor = 0;
    while (ObjectXStyle* style = nextSelectedStyle(cursor)) {
        // The shape numbers are gathered before any interval is set, so the walk over the entries
        // does not run while they are being changed.
        std::vector<int> shapes;
        for (int i = 0; i < style->perimeterProperties().entryCount(); ++i)
            shapes.push_back(style->perimeterProperties().entry(i).shape);
        for (int shape : shapes) style->setPerimeterInterval(shape, reset);
        if (!style->tracksProperties()) {
            shapes.clear();
            for (int i = 0; i < style->holeProperties().entryCount(); ++i)
                shapes.push_back(style->holeProperties().entry(i).shape);
            for (int shape : shapes) style->setHoleInterval(shape, reset);
        }
        style->pushSettings();
        ui().styleChanged(style->name());
    }
}

void VividObjectManager::resetMaterialsOfSelection() {
    // Does nothing without a scene or a current object; otherwise one undo step covers all
    // selected objects.
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr || currentObject() == nullptr) return;
    std::vector<Object*> selected = selectedObjects();
    recordUndoForSelection();
    for (Object* object : selected) {
        object->resetMaterials();
        if (ObjectX* extruded = asExtruded(object)) {
            if (extruded->style() != nullptr) ui().styleChanged(extruded->style()->name());
        }
    }
}

void VividObjectManager::applyMeshingToSelection(bool draft, double tileX, double tileY,
                                                 double edgeMeshing, bool meshingOn) {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    Vector2D tile;
    double edge = 0.0;
    bool on = false;
    // The new values are compared with the current object's values only, not with each selected
    // object's.
    if (scene == nullptr || !currentBevelValues(draft, tile, edge, on)) return;
    // Tile sizes are compared within 1e-6 and the edge value exactly: a tile of (4,4) against
    // (4,4.0000005) counts as unchanged.
    bool tileDiffers = std::fabs(tile.x - tileX) >= 1e-6 || std::fabs(tile.y - tileY) >= 1e-6;
    bool edgeDiffers = edge != edgeMeshing;
    bool onDiffers = on != meshingOn;
    if (!tileDiffers && !edgeDiffers && !onDiffers) return;

    std::vector<Object*> selected = selectedObjects();
    recordUndoForSelection();
    // Only the fields that differ are written, to the draft or best set as asked, and only
    // extruded objects are changed, though undo covers the whole selection.
    for (Object* object : selected) {
        ObjectX* extruded = asExtruded(object);
        if (extruded == nullptr) continue;
        if (tileDiffers) {
            if (draft) {
                extruded->setDraftTileResolution(Vector2D(tileX, tileY));
            } else {
                extruded->setBestTileResolution(Vector2D(tileX, tileY));
            }
        }
        if (edgeDiffers) {
            if (draft) {
                extruded->setDraftEdgeMeshing(edgeMeshing);
            } else {
                extruded->setBestEdgeMeshing(edgeMeshing);
            }
        }
        if (onDiffers) extruded->setMeshingOn(meshingOn);
        extruded->pushSettings();
    }
}

// Every selected object gets the angle, with one undo step for all of them.
void VividObjectManager::applyHardShadingAngleToSelection(double angle) {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr || currentObject() == nullptr) return;
    std::vector<Object*> selected = selectedObjects();
    recordUndoForSelection();
    for (Object* object : selected) object->setHardShadingAngle(angle, false);
}

void VividObjectManager::recordUndoForSelectedExtrusions() {
    // Only extruded objects go into the step; when none is selected, the empty list is still
    // recorded.
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return;
    GrowArray<SceneMember*> members;
    for (Object* object : selectedObjects()) {
        if (ObjectX* extruded = asExtruded(object)) members.append(extruded);
    }
    recordUndoForMembers(members, 0);
}

// Returns false, leaving the outputs untouched, when the current object is missing or not
// extruded.
bool VividObjectManager::currentBevelValues(bool draft, Vector2D& tile, double& edgeMeshing,
                                            bool& meshingOn) {
    ObjectX* current = asExtruded(currentObject());
    if (current == nullptr) return false;
    if (draft) {
        current->draftMeshing(tile, edgeMeshing);
    } else {
        current->bestMeshing(tile, edgeMeshing);
    }
    meshingOn = current->meshingOn();
    return true;
}

bool VividObjectManager::currentHardShadingAngle(double& angle) {
    Object* current = currentObject();
    if (current == nullptr) return false;
    angle = current->hardShadingAngle();
    return true;
}

// Each call returns the next selected object's style and leaves cursor just past it. Members that
// are not extruded, or have no style, are skipped. The walk ends with null at the end of the list,
// or as soon as a stored name no longer finds a member.
ObjectXStyle* VividObjectManager::nextSelectedStyle(int& cursor) {
    // The walk's snapshot: the selection without the members it refers to,
    // taken when a walk starts and read by index after. It keeps names, not
    // handles: it outlives the scenes whose name tables the handles use.
    static std::vector<std::string> snapshot;
    SceneX* current = scene();
    if (current == nullptr) return nullptr;
    // The snapshot is one static list shared by all callers, so any walk started with cursor 0
    // replaces the list that another running walk reads.
    if (cursor == 0) {
        GrowArray<SceneMember*> selection;
        for (int i = 0; i < current->selectionCount(); ++i)
            selection.append(current->selectedAt(i));
        GrowArray<NameHandle> expanded;
        expandSelection(expanded, selection, false);
        snapshot.clear();
        for (const NameHandle& handle : expanded) snapshot.push_back(handle.name());
    }
    while (cursor >= 0 && cursor < static_cast<int>(snapshot.size())) {
        SceneMember* member = memberNamed(*current, snapshot[cursor++].c_str());
        if (member == nullptr) return nullptr;
        if (ObjectX* extruded = asExtruded(asObject(member))) {
            if (ObjectXStyle* style = extruded->style()) return style;
        }
    }
    return nullptr;
}

SceneX* VividObjectManager::drawnBevels() const {
    // userBevelStyles wins when set; otherwise the preferences' user bevels are used, and null
    // when neither exists.
    if (userBevelStyles != nullptr) return userBevelStyles;
    VividPrefs* prefs = scenes_ != nullptr ? scenes_->prefs() : nullptr;
    return prefs != nullptr ? prefs->userBevels() : nullptr;
}

Profile* VividObjectManager::userEdgeProfileAt(int index) {
    SceneX* bevels = drawnBevels();
    int drawn = bevels != nullptr ? bevels->profileCount() : 0;
    // Edge styles are numbered after the drawn bevels: with 3 drawn bevels, index 4 is edge style
    // 1.
    int edge = index - drawn;
    if (userEdgeStyles == nullptr || edge < 0 || edge >= userEdgeStyles->profileCount()) {
        return nullptr;
    }
    return dynamic_cast<Profile*>(userEdgeStyles->profileAt(edge));
}

// Indexes cover the drawn bevels first, then the edge styles, then the built-in profiles. With 3
// drawn bevels and 2 edge styles, 0 to 2 are drawn, 3 and 4 are edge styles, and 5 is built-in 0.
Profile* VividObjectManager::bevelProfileAt(SceneX& target, int index) {
    if (index < 0) return nullptr;
    SceneX* bevels = drawnBevels();
    int drawn = bevels != nullptr ? bevels->profileCount() : 0;
    int edges = userEdgeStyles != nullptr ? userEdgeStyles->profileCount() : 0;
    ProfileI* source = nullptr;
    std::string name;
    if (auto* edge = dynamic_cast<ProfileI*>(userEdgeProfileAt(index))) {
        source = edge;
        name = edge->layer();
    } else if (index < drawn) {
        source = dynamic_cast<ProfileI*>(bevels->profileAt(index));
        if (source != nullptr) {
            char label[520];
            sourceLabel(*source, label, sizeof label);
            name = label;
        }
    } else if (index >= drawn + edges) {
        return dynamic_cast<Profile*>(copyBuiltinProfileInto(&target, index - drawn - edges));
    }
    if (source == nullptr) return nullptr;
    // A profile of the same name already in target is reused, so picking the same index again adds
    // no duplicate.
    if (auto* existing = dynamic_cast<Profile*>(target.findProfile(name.c_str()))) return existing;
    auto* copy = new ProfileI(&target, name.c_str(), *source);
    // Each new copy is oriented once, when it is made.
    copy->orientProfile();
    return copy;
}
