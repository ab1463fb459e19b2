/*
 * Runs the Light Swatches bin on top of the shared style-bin panel. The panel is described by a
 * fixed table of sizes, texts and menu entries. It takes its swatches from the light library of
 * the swatch tile managers. Index writes and swatch-file renames go to the document's scene
 * manager, and nothing happens when there is none. The commands menu applies the first highlighted
 * swatch to the Light Editor's style, duplicates the selection, deletes it, or clears the whole
 * bin.
 */
#include "ui/panels/light_style_panel.h"

#include "document/scene_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/swatch_control.h"
#include "ui/panels/panel_access.h"

namespace {

// The second number of each command pair is the event value that handleMenuCommand switches on (1
// to 4 here). The help and tool-tip strings use '\r' as their line break.
VividStyleBinPanel::BinKind lightKind() {
    return {"VividLightStylePanel",
            kSwatchLight,
            60,
            60,
            11200,
            0,
            0,
            100,
            3,
            3,
            0,
            0,
            false,
            "Contains a bin of pre-made light\rswatches.",
            "Double click a swatch to apply it to the\rselected light.",
            197,
            {{198, 1}, {-1, 0}, {199, 2}, {200, 3}, {-1, 0}, {205, 4}},
            "Commands which act on the selected\rswatches."};
}

}  // namespace

VividLightStylePanel::VividLightStylePanel(const qvRect& rect, qvWindow* parent)
    : VividStyleBinPanel(rect, parent, lightKind()) {
    // build() runs here and not in the base constructor, so any virtual it calls, such as
    // library(), reaches this class's override.
    build();
}

StyleLibrary* VividLightStylePanel::library() const {
    VividLightManager* manager = swatchTileManagers().lights;
    // Null until the tile managers hold a light manager. Callers treat null as "no bin".
    return manager != nullptr ? &manager->library() : nullptr;
}

void VividLightStylePanel::writeIndex(const VividStyle* style, bool indexOnly) {
    if (VividSceneManager* scenes = styleBinScenes()) scenes->writeLightIndex(style, indexOnly);
}

void VividLightStylePanel::renameSwatchFile(const char* oldName, const char* newName) {
    if (VividSceneManager* scenes = styleBinScenes())
        scenes->renameLightSwatchFile(oldName, newName);
}

void VividLightStylePanel::handleMenuCommand(qvEvent& event) {
    VividLightManager* manager = swatchTileManagers().lights;
    StyleLibrary* lib = library();
    // Every command needs both the manager and its library. Without them the menu choice is
    // ignored.
    if (manager == nullptr || lib == nullptr) return;
    switch (event.value) {
        case 1: {  // Apply Swatch to Light
            VividSceneManager* scenes = styleBinScenes();
            // The scene's lights are recorded for undo before the swatch and target are looked up.
            // With no current scene, null is passed.
            recordSceneLightsUndo(scenes != nullptr ? scenes->currentScene() : nullptr);
            auto* swatch = dynamic_cast<VividLightStyle*>(lib->firstHighlighted());
            // The target is the Light Editor's own light style. After applyTo, the editor
            // refreshes with 0 and the 3D Preview with 1.
            auto* target = dynamic_cast<VividLightStyle*>(swatchUi().lightEditorStyle());
            if (swatch == nullptr || target == nullptr) break;
            swatch->applyTo(*target);
            if (qvPanelChild* editor = panelOfSlot(kPanelLightEditor)) editor->updateControls(0);
            if (qvPanelChild* preview = panelOfSlot(kPanel3DPreview)) preview->updateControls(1);
            break;
        }
        case 2:  // Duplicate Light Swatch
            duplicateSelection();
            break;
        case 3:  // Delete Selected Swatches
            // Deleting needs a highlighted swatch and a confirmation. Its call differs from Clear
            // Bin's only in the first argument.
            if (lib->firstHighlighted() != nullptr && askToDelete()) {
                manager->deleteSwatches(true, true);
                updateControls(0);
            }
            break;
        case 4:  // Clear Bin
            if (!askToDelete()) break;
            manager->deleteSwatches(false, true);
            updateControls(0);
            // With Alt held, the other bins are cleared as well, using this panel's own flag
            // pattern.
            if (event.altDown) clearOtherBins(false, true, true, true);
            break;
        default:
            break;
    }
}
