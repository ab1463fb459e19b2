// The panel commands of the Object Controls panel: the Edit and Object menu
// commands that act on scene objects, and the header's name field and
// buttons.
#include <cstring>
#include <string>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "extrusion/objectx/object_x.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "text/text_block.h"
#include "toolkit/edit_field.h"
#include "ui/controls/panel_link.h"
#include "ui/panels/object_panel.h"

namespace {

// Names taken from the name field are cut to this many characters; for example, a 70-character
// entry keeps its first 64.
constexpr int kNameCapacity = 64;

// The first button, "Yes", answers 1, so any other answer, including a closed dialog, counts as
// No.
bool askYesNo(const char* question) {
    return uiHooks().askUser(question, "Yes", "No", nullptr) == 1;
}

void alert(const char* text) {
    uiHooks().showAlert(text, nullptr);
}

}  // namespace

// After a command changes the selection or the objects, the object manager redraws the selection
// and the Object Drawing panel, if it is open, gets update kind 3.
void VividObjectPanel::refreshSelectionAndDrawing() {
    if (VividObjectManager* om = objects()) om->refreshSelection(false);
    if (panelLink().hasPanel(kPanelObjectDrawing))
        panelLink().updateControls(kPanelObjectDrawing, 3);
}

// Dispatches panel commands 1 to 18. Command 1 only restacks the current pane set, so it runs even
// without a document. Every other command needs both the object manager and the scene. Commands
// that finish through break also tell the other panels; early returns and unknown ids skip that.
void VividObjectPanel::runPanelCommand(int id, int value) {
    if (id == 1) {
        stackCurrentSet();
        return;
    }
    VividObjectManager* om = objects();
    SceneX* s = scene();
    if (om == nullptr || s == nullptr) return;
    switch (id) {
        // Values 1001 to 1003 choose select all, clear the selection, or the other selectAll form.
        // Any other value only refreshes.
        case 2:
            if (value == 1001)
                om->selectAll(true, false);
            else if (value == 1002)
                om->clearSelection();
            else if (value == 1003)
                om->selectAll(false, false);
            refreshSelectionAndDrawing();
            break;
        // The value picks what to create: 1 opens an Illustrator file, 3 makes 3D text, 4 a
        // primitive, 5 imports a model, 9 a lathe or vector object, 10 a null. Other values still
        // refresh the selection.
        case 3:
            switch (value) {
                case 1:
                    om->openIllustratorFile();
                    break;
                case 3:
                    om->create3DText(nullptr);
                    break;
                case 4:
                    om->createPrimitive(s, true);
                    break;
                case 5:
                    om->import3DModel(s);
                    break;
                case 9:
                    om->createLatheOrVectorObject(true, s, true);
                    break;
                case 10:
                    om->createNullObject(s, true, false, true);
                    break;
                default:
                    break;
            }
            refreshSelectionAndDrawing();
            break;
        // Answering No returns at once, so nothing is cleared and no panel is refreshed.
        case 6:
            if (!askYesNo("Are you sure you want to delete all objects in the scene?")) return;
            om->clearObjects();
            refreshSelectionAndDrawing();
            break;
        // Clear Scene asks two questions: the panel's own, then the application's save question if
        // one is set. Either can stop it.
        case 7: {
            if (!askYesNo("Are you sure you want to delete everything in the scene?")) return;
            ObjectPanelDocument& doc = objectPanelDocument();
            if (doc.askSaveChanges != nullptr && !doc.askSaveChanges()) return;
            // The preferences are written before openScene(nullptr, ...) replaces the scene.
            scenes()->writePrefs();
            scenes()->openScene(nullptr, 1, 0, 0, 0, 0, 0, 0);
            refreshSelectionAndDrawing();
            break;
        }
        // Reset (8) and Center (11) both move the selected objects. The new positions are then
        // stored on the tracks, and only Reset clamps when the frame is reevaluated.
        case 8:
        case 11: {
            if (id == 8)
                om->resetTransformOfSelection();
            else
                om->centerSelectedObjects(false);
            if (VividTrackManager* t = tracks()) {
                GrowArray<SceneMember*> moved;
                // nextSelectedObject advances the cursor and returns null after the last selected
                // object, which ends the loop.
                int cursor = 0;
                while (Object* o = om->nextSelectedObject(cursor)) moved.append(o);
                t->storeCurrentPositions(false, true, false, &moved, 0, false);
                reevaluateFrame(id == 8);
            }
            break;
        }
        // If the Material Editor is open and deletes its own selection, the command ends there and
        // no scene object is deleted.
        case 10:
            if (panelLink().hasPanel(kPanelMaterialEditor) && panelLink().deleteMaterialSelection())
                return;
            om->deleteSelectedObjects(true, true, true);
            refreshSelectionAndDrawing();
            break;
        // The name field and the Select Children button act only when the command value is 0.
        case 13:
            if (value == 0) renameFromField();
            break;
        case 14:
            if (value == 0) {
                if (Object* current = om->firstSelectedObject()) om->selectChildren(current, true);
                refreshSelectionAndDrawing();
            }
            break;
        case 15:
            reloadObjects();
            break;
        case 16:
            replaceObject();
            break;
        // Only a first selected object that has a text block gets a new 3D text made from that
        // block.
        case 17:
            if (TextBlock* block = textBlockOfObject(om->firstSelectedObject()))
                om->create3DText(block);
            break;
        case 18:
            convertTextToOutlines();
            break;
        default:
            return;
    }
    refreshOtherPanels(id, value, nullptr);
}

// relocateIllustratorFile answers 0 on success. Any other answer shows one of two alerts, chosen
// by whether the current object is an ObjectP.
void VividObjectPanel::reloadObjects() {
    VividObjectManager* om = objects();
    if (om->relocateIllustratorFile() != 0) {
        if (dynamic_cast<ObjectP*>(om->currentObject()) != nullptr)
            alert("Unable to reload the selected object(s).");
        else
            alert(
                "You can only \"Reload\" object(s) that have been created with the \"Open as "
                "Layers\" option turned on.");
    }
    refreshSelectionAndDrawing();
}

void VividObjectPanel::replaceObject() {
    VividObjectManager* om = objects();
    Object* first = om->firstSelectedObject();
    int result = 0;
    // Illustrator-based objects (ObjectX) and imported models (ObjectP) go to their own replace
    // calls. Any other object gets the alert, and result stays 0.
    if (dynamic_cast<ObjectX*>(first) != nullptr)
        result = om->replaceIllustratorSource();
    else if (dynamic_cast<ObjectP*>(first) != nullptr)
        result = om->replaceImportedModel();
    else
        alert("Selected type of object cannot be replaced.");
    // Results 202 to 204 from the replace calls each map to an alert. Any other result, 0
    // included, shows nothing.
    switch (result) {
        case 202:
            alert("You can only replace a single object at a time.");
            break;
        case 203:
            alert("Select an object to be replaced.");
            break;
        case 204:
            alert("Selected type of object cannot be replaced.");
            break;
        default:
            break;
    }
    refreshSelectionAndDrawing();
}

// Renames the first selected object to the name field's text, with checks applied in this order:
// Warp-track objects, unchanged names, the Set's top null, reserved prefixes, duplicates, then the
// application's name check. A rejected name usually restores the old name in the field.
void VividObjectPanel::renameFromField() {
    VividObjectManager* om = objects();
    SceneX* s = scene();
    Object* object = om->firstSelectedObject();
    if (object == nullptr) return;
    // The buffer holds the whole field. The name is then cut at kNameCapacity, so the buffer must
    // be larger than 64.
    char text[kEditTextCapacity] = {};
    nameField_->getText(text);
    text[kNameCapacity] = '\0';
    std::string name = text;
    const std::string old = object->name();
    VividTrackManager* t = tracks();
    // An object whose track is a Warp track is not renamed here, and the field is left as typed.
    if (t != nullptr) {
        AnimTrack* track = t->findTrackOfObject(object, nullptr);
        if (track != nullptr && track->trackType() == AnimTrackType::Warp) return;
    }
    if (name == old) return;
    // topAncestor returns the object itself only for a top-level object. Only such an object has
    // its "<name>_AnimTrack" track renamed, and only it can be the Set.
    const bool top = topAncestor(object) == object;
    auto* p = dynamic_cast<ObjectP*>(object);
    if (inSetMode() && top && p != nullptr &&
        (p->primitiveType() == kPrimitiveNull || p->primitiveType() == kPrimitiveGroupNull)) {
        nameField_->setText(old.c_str());
        alert("You cannot change the name of the Set.");
        return;
    }
    // A member whose name begins with "__" is never written and one beginning
    // with "|" is a hidden working member: neither may come from the field.
    if (name.empty() || name.compare(0, 2, "__") == 0 || name[0] == '|') {
        nameField_->setText(old.c_str());
        alert(
            "An object's name cannot be empty or begin with \"__\" or \"|\". Please choose "
            "another.");
        return;
    }
    // A name already used by another scene member is refused, and the typed text stays in the
    // field.
    if (memberNameExists(*s, name.c_str(), true)) {
        alert("That name already exists. Please choose another.");
        return;
    }
    if (!askValidMemberName(name, NameCheckKind::Member) || name == old) {
        nameField_->setText(old.c_str());
        return;
    }
    // The undo step is recorded with both names before anything is renamed, so undoing restores
    // the old name.
    recordUndoNameChange(*s, old.c_str(), name.c_str());
    // The track is looked up by the old name, so this must run before object->rename changes it.
    auto* track = dynamic_cast<AnimTrack*>(s->findTrack((old + "_AnimTrack").c_str()));
    if (top && track != nullptr) track->rename((name + "_AnimTrack").c_str());
    object->rename(name.c_str());
    nameField_->setText(object->name());
    om->refreshAfterEdit(true);
    om->refreshSelection(false);
}

// Turns the text of the selected text block into outlines, then removes the block. The user is
// asked first, and an undo step is recorded before the changes.
void VividObjectPanel::convertTextToOutlines() {
    VividObjectManager* om = objects();
    SceneX* s = scene();
    Object* object = om->firstSelectedObject();
    // This check is also what makes the static_cast to ObjectP below hold.
    if (!isNullPrimitiveObjectOfTypeOne(object)) {
        alert(
            "Only text objects can be converted.\r\rPlease select a text object or a text block "
            "and try again.");
        return;
    }
    if (!askYesNo("The text in this block will no longer be editable as text and the Text Block "
                  "Object will be removed.\r\rWould you like to proceed?"))
        return;
    // The block is found by the object's name, used as its label. If no block has that label, the
    // command stops before any undo step or change.
    TextBlock* block = findTextBlockByLabel(*s, object->name());
    if (block == nullptr) {
        alert(
            "An error occurred. This operation has been cancelled. Please contact Quorvane "
            "Support.");
        return;
    }
    // The undo step is taken before any character is converted or the block is deleted, so one
    // undo brings the whole block back.
    recordUndoContent(*s, true);
    GrowArray<ObjectX*> chars;
    om->collectTextBlockObjects(block, nullptr, chars);
    for (ObjectX* c : chars) c->convertTextToProfile();
    deleteMember(block);
    // Null type 0 marks the object as an ordinary null, no longer a text holder.
    static_cast<ObjectP*>(object)->setNullType(0);
    PanelLink& link = panelLink();
    if (link.hasPanel(kPanelObjectList)) link.updateControls(kPanelObjectList, 1);
    if (VividTrackManager* t = tracks()) t->refreshTracks(nullptr);
    // The members are marked for writing, so the converted characters and the removed block are
    // saved.
    s->markMembersForWrite(false, 1);
    om->refreshAfterEdit(true);
    reevaluateFrame(true);
}
