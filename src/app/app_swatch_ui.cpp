/*
 * Implements the application's SwatchUi by sending each request to a panel held in a frame-manager
 * slot, to the toolkit question dialog, or to the object manager. Panels are looked up again on
 * each call and cast to their own class, so the panel methods answer null or false, or do nothing,
 * while the frame manager or that panel is absent. installAppSwatchUi keeps the one installed
 * instance in a file-local pointer and swaps it together with the swatch thumbnail renderer.
 */
#include "app/app_swatch_ui.h"

#include <windows.h>

#include <memory>

#include "app/quorvane_app.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/swatch/swatch_styles.h"
#include "document/swatch/swatch_thumbnails.h"
#include "render/scene/camera.h"
#include "render/scene_renderer.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "services/view_picking.h"
#include "toolkit/panel.h"
#include "toolkit/question_dialog.h"
#include "toolkit/window.h"
#include "ui/controls/swatch_control.h"
#include "ui/editors/palette_panel.h"
#include "ui/panels/frame_manager.h"
#include "ui/panels/material_panel.h"

namespace {

// The frame-manager slot of each swatch panel, in SwatchPanel order.
constexpr int kSlotOfPanel[] = {
    kPanelLightingStyleSwatches, kPanelLightSwatches, kPanelLightEditor, kPanelMaterialSwatches,
    kPanelMaterialEditor,        kPanelMaterialDocks, kPanel3DPreview,   kPanelObjectStyleSwatches,
};
// The count comes from the array, and the assert ties it to the enum: with eight slots
// ObjectStyleBin must be 7, so adding a SwatchPanel value without a slot fails to compile.
constexpr int kSwatchPanelCount = sizeof kSlotOfPanel / sizeof kSlotOfPanel[0];
static_assert(kSwatchPanelCount == static_cast<int>(SwatchPanel::ObjectStyleBin) + 1,
              "every swatch panel has its slot");

// Owns the interface that installSwatchUi is handed as a raw pointer, so it must live as long as
// that registration does.
std::unique_ptr<AppSwatchUi> installed;

// The panel of a slot as its own class; null while it is not open.
template <class Panel>
Panel* panelOf(QuorvaneApp& app, int slot) {
    // dynamic_cast yields null both for an empty slot and for a slot holding a panel of another
    // class.
    return app.frameManager != nullptr ? dynamic_cast<Panel*>(app.frameManager->panel(slot))
                                       : nullptr;
}

VividPalettePanel* docksPanel(QuorvaneApp& app) {
    return panelOf<VividPalettePanel>(app, kPanelMaterialDocks);
}

VividMaterialPanel* materialEditor(QuorvaneApp& app) {
    return panelOf<VividMaterialPanel>(app, kPanelMaterialEditor);
}

}  // namespace

bool AppSwatchUi::hasMaterialEditor() {
    return materialEditor(app_) != nullptr;
}

VividStyle* AppSwatchUi::materialEditorStyle() {
    VividMaterialPanel* editor = materialEditor(app_);
    return editor != nullptr ? editor->getCurrentStyle() : nullptr;
}

void AppSwatchUi::setMaterialEditorStyle(VividStyle* style) {
    VividMaterialPanel* editor = materialEditor(app_);
    // A style that is not a material is ignored and the editor keeps its material, while null is
    // passed on and clears the editor.
    auto* material = dynamic_cast<VividMaterialStyle*>(style);
    if (editor != nullptr && (style == nullptr || material != nullptr))
        editor->setCurrentMaterialStyle(material);
}

void AppSwatchUi::showMaterialEditor() {
    // showPanel is only asked for the slot once the editor is open.
    if (materialEditor(app_) != nullptr) app_.frameManager->showPanel(kPanelMaterialEditor);
}

bool AppSwatchUi::hasDocksPanel() {
    return docksPanel(app_) != nullptr;
}

VividStyle* AppSwatchUi::dockStyle(int dock) {
    VividPalettePanel* docks = docksPanel(app_);
    // A dock index outside 0..kDockCount-1 answers null rather than indexing the docks.
    return docks != nullptr && dock >= 0 && dock < kDockCount ? docks->docks[dock]->style()
                                                              : nullptr;
}

void AppSwatchUi::setDockStyle(int dock, VividStyle* style) {
    // The material manager recorded the drop's undo step.
    if (VividPalettePanel* docks = docksPanel(app_)) docks->setDock(dock, style, false);
}

bool AppSwatchUi::isInDock(const SceneMember* material) {
    VividPalettePanel* docks = docksPanel(app_);
    // A null material answers false before name() is read.
    return docks != nullptr && material != nullptr && docks->isInDock(material->name());
}

int AppSwatchUi::askUser(QuestionOwner owner, const char* text, const char* first,
                         const char* second, const char* third) {
    qvWindow* window = nullptr;
    // Only questions from the lighting-style bin are owned by that panel, and only while it is
    // open.
    if (owner == QuestionOwner::LightingStyleBin && app_.frameManager != nullptr)
        window = app_.frameManager->panel(kPanelLightingStyleSwatches);
    // The main frame, else the toolkit's default owner.
    if (window == nullptr) window = windowOfHandle(app_.frameWindow);
    return ::askUser(window, text, first, second, third, 0, "");
}

bool AppSwatchUi::askYesNo(const char* text) {
    // "Yes" is the first button, so only an answer of 1 counts as yes and any other answer as no.
    return ::askUser(windowOfHandle(app_.frameWindow), text, "Yes", "No", nullptr, 0, "") == 1;
}

void AppSwatchUi::refresh(SwatchPanel panel) {
    int index = static_cast<int>(panel);
    // A panel value outside the slot table is dropped silently.
    if (app_.frameManager == nullptr || index < 0 || index >= kSwatchPanelCount) return;
    // A held panel is reloaded whole when the hold ends.
    if (app_.frameManager->holdsUpdatesOf(kSlotOfPanel[index])) return;
    // A slot whose panel is not a qvPanelChild is left as it is.
    if (auto* shown = dynamic_cast<qvPanelChild*>(app_.frameManager->panel(kSlotOfPanel[index])))
        shown->updateControls(0);
}

bool AppSwatchUi::pickObjectPart(const ViewPickSettings* view, const int dropRect[4], int viewWidth,
                                 int viewHeight, Camera* camera, Object** object, int* part) {
    *object = nullptr;
    *part = -1;
    // The outputs are reset first, so these early returns leave no object and part -1.
    if (camera == nullptr || camera->scene() == nullptr || dropRect == nullptr) return false;
    // When there is neither a view nor a renderer, the pick uses default settings.
    ViewPickSettings settings;
    if (view != nullptr) {
        settings = *view;
    } else if (app_.sceneManager != nullptr && app_.sceneManager->renderer() != nullptr) {
        // Without a view's own settings the pick frames the render output.
        const VividSceneRenderer& output = *app_.sceneManager->renderer();
        settings.outputWidth = static_cast<int>(output.outputWidth);
        settings.outputHeight = static_cast<int>(output.outputHeight);
        settings.pixelAspect = output.pixelAspect();
    }
    // The pick point is the rectangle's centre with integer halving: for {10, 20, 30, 41}, x = 10
    // + 20/2 = 20 and y = 20 + 21/2 = 30.
    int x = dropRect[0] + (dropRect[2] - dropRect[0]) / 2;
    int y = dropRect[1] + (dropRect[3] - dropRect[1]) / 2;
    *part =
        objectAndPartAtViewPoint(settings, *camera, viewWidth, viewHeight, x, y, nullptr, object);
    // A hit needs both an object and a non-negative part, so an object found with no part still
    // counts as a miss.
    return *object != nullptr && *part >= 0;
}

bool AppSwatchUi::setObjectMaterial(Object* object, int part, const char* material) {
    return app_.objectManager != nullptr &&
           app_.objectManager->setObjectMaterial(object, part, material);
}

bool AppSwatchUi::applyMaterialToSelection(int part, const char* material) {
    // One undo step; a drop puts the material on every selected object
    // without asking.
    return app_.objectManager != nullptr &&
           app_.objectManager->applyMaterialToSelection(part, material, true, false);
}

void AppSwatchUi::refreshSelection() {
    if (app_.objectManager != nullptr) app_.objectManager->refreshSelection(false);
}

// Removes the old state first: the registration is cleared before the instance is freed, so it
// never points at a destroyed object. A null app therefore just tears everything down.
void installAppSwatchUi(QuorvaneApp* app) {
    installSwatchUi(nullptr);
    installed.reset();
    installSwatchThumbnailRenderer(nullptr);
    freeMaterialPreviewScene();
    if (app == nullptr) return;
    // The new instance is installed before the renderer it goes with.
    installed = std::make_unique<AppSwatchUi>(*app);
    installSwatchUi(installed.get());
    installSwatchThumbnailRenderer(renderSwatchThumbnail);
}
