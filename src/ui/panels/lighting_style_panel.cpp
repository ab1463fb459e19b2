/*
 * Runs the Lighting Style Swatches bin, where each swatch holds a whole set of scene lights. It
 * shares the style-bin base with the light bin. This panel adds a description text per style, and
 * its menu values start at 10311. Saving builds a new VividLightingStyle from the current scene
 * and highlights it. Applying hands the first highlighted style and the scene to the
 * lighting-style manager after recording the scene's lights for undo. Clear Bin empties only the
 * library, while Delete goes through the manager.
 */
#include "ui/panels/lighting_style_panel.h"

#include <memory>

#include "document/document_ui.h"
#include "document/scene_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "ui/controls/swatch_control.h"

namespace {

// The second number of each command pair is the event value handled in handleMenuCommand. This is
// why the cases there are 10311, 10312, 10315, 10317 and 10322.
VividStyleBinPanel::BinKind lightingKind() {
    return {
        "VividLightingStylePanel",
        kSwatchLightingStyle,
        120,
        83,
        11400,
        11600,
        11800,
        100,
        3,
        10317,
        0,
        0,
        true,
        "Contains a bin of pre-made lighting set-ups.",
        "To apply a Lighting Style, double click an\ricon.\r\rLight Styles are entire "
        "lighting set-ups. They\rcontain several lights with their colors,\rintensities and "
        "directions.\r\rApplying a Lighting Style will replace all other\rlights in the "
        "scene.",
        206,
        {{207, 10311}, {208, 10312}, {-1, 0}, {209, 10315}, {211, 10317}, {-1, 0}, {216, 10322}},
        "Commands which act on the selected\rLighting Style swatches."};
}

SceneX* currentSceneOf(VividSceneManager* scenes) {
    // Null when there is no scene manager or it has no current scene. Each menu command below
    // copes with a null scene in its own way.
    return scenes != nullptr ? scenes->currentScene() : nullptr;
}

}  // namespace

VividLightingStylePanel::VividLightingStylePanel(const qvRect& rect, qvWindow* parent)
    : VividStyleBinPanel(rect, parent, lightingKind()) {
    build();
}

StyleLibrary* VividLightingStylePanel::library() const {
    VividLightingStyleManager* manager = swatchTileManagers().lightingStyles;
    return manager != nullptr ? &manager->library() : nullptr;
}

void VividLightingStylePanel::writeIndex(const VividStyle* style, bool indexOnly) {
    if (VividSceneManager* scenes = styleBinScenes())
        scenes->writeLightingStyleIndex(style, indexOnly);
}

void VividLightingStylePanel::renameSwatchFile(const char* oldName, const char* newName) {
    if (VividSceneManager* scenes = styleBinScenes())
        scenes->renameLightingStyleSwatchFile(oldName, newName);
}

void VividLightingStylePanel::setDescription(VividStyle* style, const char* text) {
    // Only lighting styles carry a description. For any other style the text is dropped.
    if (auto* lighting = dynamic_cast<VividLightingStyle*>(style)) lighting->setDescription(text);
}

const char* VividLightingStylePanel::descriptionOf(const VividStyle* style) const {
    auto* lighting = dynamic_cast<const VividLightingStyle*>(style);
    // Non-lighting styles read as an empty string, so the notes field is blank for them.
    return lighting != nullptr ? lighting->description().c_str() : "";
}

void VividLightingStylePanel::handleMenuCommand(qvEvent& event) {
    VividLightingStyleManager* manager = swatchTileManagers().lightingStyles;
    StyleLibrary* lib = library();
    // With no manager or no library, every command is ignored.
    if (manager == nullptr || lib == nullptr) return;
    // The scene is fetched once for all commands and may be null.
    SceneX* scene = currentSceneOf(styleBinScenes());
    switch (event.value) {
        case 10311: {  // Save Lighting Style
            VividStyle* saved =
                lib->add(std::make_unique<VividLightingStyle>(scene, scene), -2, -2);
            lib->setHighlight(saved, false);
            saveSwatch(saved);
            updateControls(0);
            break;
        }
        case 10312: {  // Apply Lighting Style
            // Undo for the scene's lights is recorded first. Nothing is applied unless the first
            // highlighted swatch is a lighting style.
            recordSceneLightsUndo(scene);
            if (auto* style = dynamic_cast<VividLightingStyle*>(lib->firstHighlighted()))
                manager->applyStyle(style, scene);
            break;
        }
        case 10315:  // Duplicate Lighting Style
            duplicateSelection();
            break;
        case 10317:  // Delete Selected Lighting Styles
            if (lib->firstHighlighted() != nullptr && askToDelete()) {
                manager->deleteSwatches(true, true);
                updateControls(0);
            }
            break;
        case 10322:  // Clear Bin: the files and index stay, so they come back
            if (!askToDelete()) break;
            // Unlike Delete Selected, this empties the library directly rather than going through
            // the manager's deleteSwatches.
            lib->clear();
            updateControls(0);
            // Alt also clears the other bins. The flags differ from the light bin's own call.
            if (event.altDown) clearOtherBins(true, false, true, true);
            break;
        default:
            break;
    }
}
