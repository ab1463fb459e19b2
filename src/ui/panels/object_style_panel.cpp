/*
 * Implements the Object Style bin on top of the shared style-bin base. It hands the base a fixed
 * configuration and sends the bin's library, index writes, swatch-file renames and descriptions to
 * the object-style manager and the scene manager. Saving takes the object manager's current
 * profile and either refreshes the swatch that already has that name or asks for a new unique name
 * and adds a new swatch. The names-and-notes switch lives in showNames_; it is copied to and from
 * the UI-state record and sets both the layout and the menu item's label. The UI-state class
 * writes and reads that switch as one keyword line beside the base's scroll position.
 */
#include "ui/panels/object_style_panel.h"

#include <memory>
#include <string>

#include "core/busy_cursor.h"
#include "core/ui_hooks.h"
#include "document/document_ui.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "extrusion/objectx/object_x_style.h"
#include "materials/material.h"
#include "scene/model/material_stack.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "toolkit/alert.h"
#include "toolkit/edit_field.h"
#include "toolkit/key_state.h"
#include "toolkit/menu.h"
#include "toolkit/value_prompts.h"
#include "ui/controls/swatch_control.h"
#include "ui/controls/ui_strings.h"
#include "ui/panels/panel_access.h"

namespace {

// Position of the Show Names entry in the item table of objectKind, the tenth pair counting the
// {-1, 0} entries; labelNamesItem rewrites this item's text.
constexpr int kNamesItem = 9;
// Text indices of the two labels that item switches between; kShowNamesText is also the label the
// item table starts with.
constexpr int kShowNamesText = 183;
constexpr int kHideNamesText = 184;

// Builds the fixed configuration handed to the base constructor. Its table pairs interface-text
// indices with the command ids that handleMenuCommand switches on. The 74 and 83 here are the same
// pair passed to renderThumbnail when a swatch is refreshed.
VividStyleBinPanel::BinKind objectKind() {
    return {"VividObjectStylePanel",
            kSwatchObjectStyle,
            74,
            83,
            11400,
            11800,
            12000,
            120,
            4,
            10317,
            3,
            kSwatchObjectStyle,
            false,
            "Object Styles are combinations of materials\rand object controls used to create "
            "templates",
            "To apply swatches, drag them\rfrom the bin and drop them onto\robjects in the 3D "
            "Preview window.\r\rSave your own Object Styles by\rapplying materials, splits and "
            "Object\rControl settings to an object, then\rselecting the object and using "
            "the\rSave Object Style command.",
            182,
            {{185, 10311},
             {186, 10312},
             {187, 10313},
             {188, 10314},
             {-1, 0},
             {189, 10315},
             {190, 10316},
             {191, 10317},
             {-1, 0},
             {kShowNamesText, 10310},
             {196, 10322}},
            "These commands work on selected\rswatches in the Object Styles Bin"};
}

// Can be null when the swatch managers are not set up; library() and handleMenuCommand test for
// that before using it.
VividObjectStyleManager* objectStyles() {
    return swatchTileManagers().objectStyles;
}

}  // namespace

VividObjectStylePanel::VividObjectStylePanel(const qvRect& rect, qvWindow* parent)
    : VividStyleBinPanel(rect, parent, objectKind()) {
    // Called from the derived constructor, so any virtual calls made while building already reach
    // this class's overrides.
    build();
}

StyleLibrary* VividObjectStylePanel::library() const {
    VividObjectStyleManager* manager = objectStyles();
    // The library belongs to the manager, so this pointer is valid only while the manager is.
    return manager != nullptr ? &manager->library() : nullptr;
}

void VividObjectStylePanel::writeIndex(const VividStyle* style, bool indexOnly) {
    // Without a scene manager the write is skipped silently; renameSwatchFile below follows the
    // same rule.
    if (VividSceneManager* scenes = styleBinScenes())
        scenes->writeObjectStyleIndex(style, indexOnly);
}

void VividObjectStylePanel::renameSwatchFile(const char* oldName, const char* newName) {
    if (VividSceneManager* scenes = styleBinScenes())
        scenes->renameObjectStyleSwatchFile(oldName, newName);
}

void VividObjectStylePanel::setDescription(VividStyle* style, const char* text) {
    // Records that are not object styles are ignored, so their text is never stored.
    if (auto* swatch = dynamic_cast<VividObjectStyle*>(style)) swatch->setDescription(text);
}

const char* VividObjectStylePanel::descriptionOf(const VividStyle* style) const {
    auto* swatch = dynamic_cast<const VividObjectStyle*>(style);
    // Other record types read as an empty description, never as null.
    return swatch != nullptr ? swatch->description().c_str() : "";
}

// The object-style manager keeps the count, so that it outlasts the panel.
void VividObjectStylePanel::columnsLaidOut(int columns) {
    if (VividObjectStyleManager* manager = objectStyles()) manager->setShownColumnCount(columns);
}

void VividObjectStylePanel::updateControls(int code) {
    // The base runs first; the repaint afterwards makes the name and notes fields show its
    // changes.
    VividStyleBinPanel::updateControls(code);
    redrawSwatches();
}

void VividObjectStylePanel::storeUIState(qvUIState* record) {
    VividStyleBinPanel::storeUIState(record);
    // Only the panel's own state type carries the names switch; other records get just the base's
    // fields.
    if (auto* state = dynamic_cast<VividObjectStylePanelUIState*>(record))
        state->showNames = showNames_;
}

void VividObjectStylePanel::applyUIState(qvUIState* record) {
    VividStyleBinPanel::applyUIState(record);
    if (auto* state = dynamic_cast<VividObjectStylePanelUIState*>(record))
        showNames_ = state->showNames;
    // Runs even when the record was of another type, so the menu label always matches showNames_.
    labelNamesItem();
}

void VividObjectStylePanel::labelNamesItem() {
    if (menu() == nullptr) return;
    // While names are shown the item offers to hide them, and otherwise offers to show them.
    const char* text = uiString(showNames_ ? kHideNamesText : kShowNamesText);
    // If the text is missing, the item keeps its old label.
    if (text != nullptr) menu()->setItemText(kNamesItem, text);
}

void VividObjectStylePanel::afterMenuCommand() {
    labelNamesItem();
}

void VividObjectStylePanel::paneCommand(int value) {
    // Zero clears the selection; any other value places the selected swatches.
    if (value == 0) {
        clearSelection();
    } else {
        placeSelectedSwatches();
    }
}

void VividObjectStylePanel::redrawSwatchOf(const VividStyle* style) {
    for (int k = 0; k < tileCount(); ++k) {
        // A null style matches every tile; otherwise only tiles holding that exact record are
        // redrawn.
        if (style != nullptr && tile(k)->style() != style) continue;
        if (qvEditField* name = nameField(k)) name->markForRedraw();
        if (qvEditField* notes = notesField(k)) notes->markForRedraw();
        tile(k)->redrawIfShown();
        // With a style given, the loop stops after the first match; with null it walks every tile.
        if (style != nullptr) return;
    }
}

void VividObjectStylePanel::refreshSwatch(ObjectXStyle* style) {
    for (int k = 0; k < tileCount(); ++k) {
        // Tiles whose record is not an object style are skipped.
        auto* swatch = dynamic_cast<VividObjectStyle*>(tile(k)->style());
        if (swatch == nullptr || swatch->objectStyle() != style) continue;
        swatch->renderThumbnail(74, 83);
        tile(k)->redrawIfShown();
        // Only the first swatch holding the style is rendered again and saved; later duplicates
        // stay as they were.
        saveSwatch(swatch);
        return;
    }
}

void VividObjectStylePanel::refreshSwatchesUsingMaterial(const MaterialX* material) {
    for (int k = 0; k < tileCount(); ++k) {
        auto* swatch = dynamic_cast<VividObjectStyle*>(tile(k)->style());
        ObjectXStyle* style = swatch != nullptr ? swatch->objectStyle() : nullptr;
        if (style == nullptr) continue;
        bool uses = false;
        // Stops at the first of the six parts whose stack uses the material, so each swatch is
        // checked at most once.
        for (int part = 0; part < 6 && !uses; ++part) {
            MaterialStack* stack = style->partMaterialStack(part, true);
            uses = stack != nullptr && stack->usesMaterial(material);
        }
        if (!uses) continue;
        // Unlike refreshSwatch, the loop goes on, so every swatch that uses the material is
        // rendered again and saved.
        swatch->renderThumbnail(74, 83);
        tile(k)->redrawIfShown();
        saveSwatch(swatch);
    }
}

void VividObjectStylePanel::saveObjectStyle(const qvEvent& event) {
    VividSceneManager* scenes = styleBinScenes();
    VividObjectManager* objects = scenes != nullptr ? scenes->objectManager : nullptr;
    ObjectXStyle* style = objects != nullptr ? objects->currentProfile() : nullptr;
    // Without a scene manager, an object manager or a current profile, only the alert is shown and
    // nothing is saved.
    if (style == nullptr) {
        uiHooks().showAlert(
            "\rThe primary selection does not contain an Object Style. Select a single Vector "
            "Object or a single 3D Text character and try again.",
            nullptr);
        return;
    }
    StyleLibrary* lib = library();
    const std::string name = style->name();
    // When a swatch already has this style's name, it is refreshed in place instead of a second
    // one being added. Its update flag is cleared and its file and the index are saved.
    if (VividStyle* held = objectStyles()->findStyleByName(name.c_str())) {
        held->renderThumbnail(74, 83);
        if (auto* swatch = dynamic_cast<VividObjectStyle*>(held)) swatch->setNeedsUpdate(false);
        redrawSwatchOf(held);
        saveSwatch(held);
        saveIndex();
        return;
    }
    // scenes is not null here, because a style could only be found through it.
    SceneX* scene = scenes->currentScene();
    // The suggested name starts from "Object Style" and is made unique among the scene's members.
    std::string text = makeUniqueMemberName(*scene, "Object Style", nullptr);
    // Asks again until askValidMemberName accepts the text; cancelling the prompt returns with
    // nothing added.
    for (;;) {
        char answer[kEditTextCapacity] = {};
        if (!promptForText(this, "Object Style Name", "Enter Object Style Name:", -1, text.c_str(),
                           answer))
            return;
        text = answer;
        if (askValidMemberName(text, NameCheckKind::ObjectStyle)) break;
    }
    // Holding Control passes false as the third constructor argument; without it, true is passed.
    auto record = std::make_unique<VividObjectStyle>(scene, style, !event.controlDown, 1);
    record->rename(text.c_str());
    // The library takes ownership of the new record and returns the pointer it now stores, which
    // is used for the highlight and the save.
    VividStyle* added = lib->add(std::move(record), -2, -2);
    lib->setHighlight(added, false);
    // The bin is laid out again so the new tile exists before its swatch and the index are
    // written.
    layoutBin(true, false);
    saveSwatch(added);
    saveIndex();
}

void VividObjectStylePanel::applyObjectStyle(const qvEvent& event) {
    // Only the first highlighted swatch is applied, even when several are highlighted.
    VividStyle* swatch = library()->firstHighlighted();
    if (swatch == nullptr) {
        uiHooks().showAlert(
            "\rThis object does not contain an Object Style. Select a Vector Object or 3D Text "
            "and try again.",
            nullptr);
        return;
    }
    ObjectStyleDrop drop;
    drop.record = swatch;
    // Holding Alt sets keepShared on the drop.
    drop.keepShared = event.altDown != 0;
    objectStyles()->applyStyleAtPoint(drop);
    VividSceneManager* scenes = styleBinScenes();
    // The selection is refreshed first and the 3D preview afterwards, so the preview draws the
    // objects in their new style.
    if (scenes != nullptr && scenes->objectManager != nullptr)
        scenes->objectManager->refreshSelection(false);
    if (qvPanelChild* preview = panelOfSlot(kPanel3DPreview)) preview->updateControls(1);
}

// Unlink gives every selected vector object its own copy of its style;
// Remove gives each a fresh default style. Either way the user hears a beep
// while objects stay selected: the bin itself shows no change.
void VividObjectStylePanel::changeSelectionStyles(bool unlink) {
    VividSceneManager* scenes = styleBinScenes();
    VividObjectManager* objects = scenes != nullptr ? scenes->objectManager : nullptr;
    // Without an object manager nothing changes and there is no beep.
    if (objects == nullptr) return;
    if (unlink)
        objects->unlinkObjectStyle();
    else
        objects->removeObjectStyle();
    SceneX* scene = scenes->currentScene();
    if (scene != nullptr && scene->selectionCount() > 0) uiHooks().beep();
}

void VividObjectStylePanel::handleMenuCommand(qvEvent& event) {
    VividObjectStyleManager* manager = objectStyles();
    StyleLibrary* lib = library();
    // Every command needs both the manager and its library; without them the event is dropped.
    if (manager == nullptr || lib == nullptr) return;
    switch (event.value) {
        case 10310:  // Show or Hide Names and Notes
            // Switches between the grid and the single column of names and notes, then lays the
            // bin out again in the new form.
            showNames_ = !showNames_;
            layoutBin(true, false);
            break;
        case 10311:
            saveObjectStyle(event);
            break;
        case 10312:
            applyObjectStyle(event);
            break;
        case 10313:  // Unlink Object Style
        case 10314:  // Remove Object Style
            // Both ids share one handler: 10313 unlinks and 10314 removes.
            changeSelectionStyles(event.value == 10313);
            break;
        case 10315:  // Duplicate Object Style
            duplicateSelection();
            break;
        case 10316:  // Select All Unused; with Shift, rebuild every swatch
            // With Shift the same item asks for confirmation, and only the answer 1 goes on to
            // render every swatch again.
            if (event.shiftDown) {
                if (documentUi().askUser("\rRebuild all Object Style swatches?", "Yes", "No",
                                         nullptr, "") != 1)
                    break;
                {
                    // The busy cursor lasts only for this block and steps once for each tile; the
                    // arrow is restored before the index is written.
                    BusyCursor busy(false);
                    for (int k = 0; k < tileCount(); ++k) {
                        busy.step();
                        // Tiles with no record are skipped. The size passed here is 64 by 73, not
                        // the 74 by 83 used by the other refreshes.
                        if (VividStyle* style = tile(k)->style()) style->renderThumbnail(64, 73);
                    }
                    restoreArrowCursor();
                }
                writeIndex(nullptr, false);
                layoutBin(true, false);
                break;
            }
            lib->selectUnusedObjectStyles();
            redrawSwatches();
            break;
        case 10317:  // Delete Selected Object Styles
            // Needs at least one highlighted swatch and a confirmed question before anything is
            // deleted.
            if (lib->firstHighlighted() != nullptr && askToDelete()) {
                manager->deleteSwatches(true, true);
                updateControls(0);
            }
            break;
        case 10322:  // Clear Bin
            if (!askToDelete()) break;
            // After the confirmation the manager's swatches are deleted and then the library is
            // emptied, and the panel is updated.
            manager->deleteSwatches(false, true);
            lib->clear();
            updateControls(0);
            // Holding Alt also clears the other bins.
            if (event.altDown) clearOtherBins(true, true, true, false);
            break;
        default:
            break;
    }
}

int VividObjectStylePanelUIState::writeCommands(CommandIO& io) {
    VividBinPanelUIState::writeCommands(io);
    // The switch is written as 1 or 0 after the base's lines.
    io.writeFormatted("ShowStyleNamesAndNotes %d\n", showNames ? 1 : 0);
    // Returns 0 whatever the writes did.
    return 0;
}

const KeywordTable& VividObjectStylePanelUIState::keywords() {
    using S = VividObjectStylePanelUIState;
    // Built once on first use. "BinScrollPos" goes to the base reader, and "end" closes the block.
    static const KeywordTable table({
        {"BinScrollPos", keywordHandler<S, &S::readScrollPos>},
        {"ShowStyleNamesAndNotes", keywordHandler<S, &S::readShowNames>},
        {"end", endBlockHandler},
    });
    return table;
}

int VividObjectStylePanelUIState::readShowNames(CommandIO& io) {
    int value = 0;
    // A failed read leaves showNames as it was; any value other than zero counts as on.
    if (io.readSwitch(&value) != kStreamOk) return kStreamError;
    showNames = value != 0;
    return kStreamOk;
}
