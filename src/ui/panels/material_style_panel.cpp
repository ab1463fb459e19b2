/*
 * Specializes the generic style bin panel for material swatches. A kind record built in
 * materialKind hands the base its class name, swatch kind, help text and menu commands. The
 * overrides point the base at the material manager's library and at the scene manager's material
 * index and swatch files. After a selection change or an event, the Material Docks and Material
 * Editor panels are refreshed when their slots hold one. The menu handler duplicates, rebuilds,
 * highlights unused, deletes or clears swatches through the material manager.
 */
#include "ui/panels/material_style_panel.h"

#include "core/busy_cursor.h"
#include "document/document_ui.h"
#include "document/scene_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/swatch_control.h"
#include "ui/panels/panel_access.h"

namespace {

// Fills the base class's BinKind record by position, so the meaning of each field comes from the
// order of the BinKind declaration. Each \r in the texts marks a line break. The command values
// 10315, 10316, 10317 and 10322 in the paired list are the ones handleMenuCommand switches on.
VividStyleBinPanel::BinKind materialKind() {
    return {"VividMaterialStylePanel",
            kSwatchMaterial,
            60,
            60,
            11200,
            0,
            0,
            120,
            4,
            10317,
            3,
            kSwatchMaterial,
            true,
            "Material presets that\rcan be saved and\rapplied to objects",
            "Materials are the colors and textures\ryou give to a surface.\r\rDouble click a "
            "swatch ball to\rload it into the Material Editor.\r\rA red highlight around the "
            "swatch\rmeans that swatch is selected.\r\rTo apply swatches, drag them\rfrom the bin "
            "and drop them onto\robjects or into the Material Docks.\r\rDragging a swatch onto an "
            "object\rapplies a copy of the material to\rthat object. Option/Alt dragging "
            "a\rswatch applies the original.",
            173,
            {{174, 10315}, {175, 10316}, {176, 10317}, {-1, 0}, {181, 10322}},
            "These commands work on selected\rswatches in the Materials Bin"};
}

// The Material Docks and the Material Editor follow the bin's selection.
void updateDocksAndEditor() {
    // A slot without a panel returns null and is skipped, so this is harmless when either panel
    // has never been opened.
    if (qvPanelChild* docks = panelOfSlot(kPanelMaterialDocks)) docks->updateControls(0);
    if (qvPanelChild* editor = panelOfSlot(kPanelMaterialEditor)) editor->updateControls(0);
}

}  // namespace

VividMaterialStylePanel::VividMaterialStylePanel(const qvRect& rect, qvWindow* parent)
    : VividStyleBinPanel(rect, parent, materialKind()) {
    // build() runs here rather than in the base constructor, so its virtual calls already reach
    // this class's overrides such as library().
    build();
}

StyleLibrary* VividMaterialStylePanel::library() const {
    VividMaterialManager* manager = swatchTileManagers().materials;
    // Null until the material manager exists. handleMenuCommand checks for that before touching
    // the library.
    return manager != nullptr ? &manager->library() : nullptr;
}

bool VividMaterialStylePanel::showsEntry(const VividStyle* style) const {
    // A bin column of -1 marks a material that has no place in the bin, so it gets no tile.
    return style->binColumn() != -1;
}

void VividMaterialStylePanel::writeIndex(const VividStyle* style, bool indexOnly) {
    // With no scene manager, nothing is written and no error is reported; renameSwatchFile below
    // does the same.
    if (VividSceneManager* scenes = styleBinScenes()) scenes->writeMaterialIndex(style, indexOnly);
}

void VividMaterialStylePanel::renameSwatchFile(const char* oldName, const char* newName) {
    if (VividSceneManager* scenes = styleBinScenes())
        scenes->renameMaterialSwatchFile(oldName, newName);
}

void VividMaterialStylePanel::redrawSwatchOf(const VividStyle* style) {
    // Scans every tile. A null style matches all of them, so redrawSwatchOf(nullptr) redraws the
    // whole bin.
    for (int k = 0; k < tileCount(); ++k)
        if (style == nullptr || tile(k)->style() == style) tile(k)->redrawIfShown();
}

void VividMaterialStylePanel::afterSelection() {
    // Redrawing first makes the bin show the new selection highlight before the docks and editor
    // read the selection.
    redrawSwatches();
    updateDocksAndEditor();
}

void VividMaterialStylePanel::afterEvent() {
    updateDocksAndEditor();
}

void VividMaterialStylePanel::paneCommand(int value) {
    // A value of 0 clears the selection; any other value places the selected swatches.
    if (value == 0)
        clearSelection();
    else
        placeSelectedSwatches();
}

void VividMaterialStylePanel::handleMenuCommand(qvEvent& event) {
    VividMaterialManager* manager = swatchTileManagers().materials;
    StyleLibrary* lib = library();
    // Every command below needs both the manager and its library, so with either one missing the
    // event is ignored.
    if (manager == nullptr || lib == nullptr) return;
    switch (event.value) {
        case 10315:  // Duplicate Selected Materials
            duplicateSelection();
            updateControls(0);
            break;
        case 10316:  // Select All Unused; with Shift, rebuild every swatch
            // The rebuild runs only with Shift held and an answer of 1. Without Shift, or with any
            // other answer, control falls through to the highlight of unused swatches.
            if (event.shiftDown && documentUi().askUser("\rRebuild all Material swatches?", "Yes",
                                                        "No", nullptr, "") == 1) {
                {
                    // The inner braces end the BusyCursor before the bin is laid out and redrawn.
                    // busy.step() advances it once per library entry.
                    BusyCursor busy(false);
                    for (int i = 0; i < lib->count(); ++i) {
                        busy.step();
                        // Every entry is marked stale and refreshed, whether or not it is used or
                        // shown.
                        lib->entry(i)->setThumbnailStale(true);
                        lib->entry(i)->refreshThumbnail();
                    }
                    restoreArrowCursor();
                }
                layoutBin(true, false);
                redrawSwatches();
                // Once all thumbnails are rebuilt, the material index is written with no
                // particular style and with indexOnly false.
                writeIndex(nullptr, false);
                // This break ends the Shift path, so the highlight of unused swatches below runs
                // only when no rebuild took place.
                break;
            }
            manager->highlightUnused();
            redrawSwatches();
            // The Material Editor shows a swatch of its own, which is redrawn only when the editor
            // panel exists.
            if (panelOfSlot(kPanelMaterialEditor) != nullptr) panelLink().redrawMaterialSwatch();
            break;
        case 10317:  // Delete Selected Materials
            // With nothing highlighted, no confirmation is asked and nothing is deleted.
            if (lib->firstHighlighted() != nullptr && askToDelete()) {
                manager->deleteSwatches(true, true);
                updateControls(0);
            }
            break;
        case 10322:  // Clear Bin
            if (!askToDelete()) break;
            // Unlike Delete, this runs without any highlighted swatch, and it passes false as the
            // first argument.
            manager->deleteSwatches(false, true);
            updateControls(0);
            // With Alt held, the other bins are also cleared and the library is emptied. The
            // controls are then refreshed a second time to match the empty library.
            if (event.altDown) {
                clearOtherBins(true, true, false, false);
                lib->clear();
                updateControls(0);
            }
            break;
        default:
            break;
    }
}
