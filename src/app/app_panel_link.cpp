/*
 * Implements the panel link for the application. Each slot request becomes a lookup in the frame
 * manager's panel table, followed by a downcast to the panel class the request needs. The lookup
 * is repeated on every call, so a panel closed in between is simply not found. A missing frame
 * manager, a slot out of range, an absent panel or a panel of another class make the call do
 * nothing or return null, false or 0. installAppPanelLink owns the single link and also points the
 * swatch tile managers at the application's style managers.
 */
#include "app/app_panel_link.h"

#include <windows.h>

#include <memory>

#include "app/quorvane_app.h"
#include "document/swatch/swatch_styles.h"
#include "toolkit/event.h"
#include "toolkit/panel.h"
#include "ui/animation/anim_timeline_panel.h"
#include "ui/controls/swatch_control.h"
#include "ui/editors/palette_panel.h"
#include "ui/panels/frame_manager.h"
#include "ui/panels/frame_window.h"
#include "ui/panels/light_panel.h"
#include "ui/panels/lighting_viewer.h"
#include "ui/panels/material_panel.h"
#include "ui/panels/object_list_panel.h"
#include "ui/panels/object_style_panel.h"
#include "ui/panels/style_bin_panel.h"
#include "ui/views/drag_rotator.h"

namespace {

// Owns the link handed to installPanelLink. It lives until the next install replaces or clears it.
std::unique_ptr<AppPanelLink> installed;

}  // namespace

qvPanelChild* AppPanelLink::panelOf(int slot) const {
    // Only slots in [0, kPanelCount) reach the frame manager. For example, -1 or kPanelCount give
    // null.
    if (app_.frameManager == nullptr || slot < 0 || slot >= kPanelCount) return nullptr;
    return app_.frameManager->panel(slot);
}

bool AppPanelLink::hasPanel(int slot) {
    return panelOf(slot) != nullptr;
}

void AppPanelLink::updateControls(int slot, int value) {
    // Updates that the frame manager holds for this slot are skipped.
    if (app_.frameManager != nullptr && app_.frameManager->holdsUpdatesOf(slot)) return;
    if (qvPanelChild* panel = panelOf(slot)) panel->updateControls(value);
}

void AppPanelLink::sendCommand(int slot, int sourceId, int value) {
    // The command is sent tagged as kEventOther, with the caller's source id and value.
    if (qvPanelChild* panel = panelOf(slot)) panel->sendCommand(sourceId, value, kEventOther);
}

qvWindow* AppPanelLink::mainWindow() {
    return app_.frameManager != nullptr ? app_.frameManager->frameWindow() : nullptr;
}

// Null when the slot has no panel or its panel is not a style bin. binVisibleHeight then gives 0
// and scrollBin does nothing.
VividStyleBinPanel* AppPanelLink::binOf(int slot) const {
    return dynamic_cast<VividStyleBinPanel*>(panelOf(slot));
}

int AppPanelLink::binVisibleHeight(int slot) {
    VividStyleBinPanel* bin = binOf(slot);
    return bin != nullptr ? bin->visibleHeight() : 0;
}

void AppPanelLink::scrollBin(int slot, int rows) {
    if (VividStyleBinPanel* bin = binOf(slot)) bin->scrollRows(rows);
}

// Only the object-style swatch bin is asked to redraw, whatever the kind of style passed in.
void AppPanelLink::redrawStyleTiles(VividStyle* style) {
    if (auto* bin = dynamic_cast<VividObjectStylePanel*>(panelOf(kPanelObjectStyleSwatches)))
        bin->redrawSwatchOf(style);
}

void AppPanelLink::refreshObjectStyleSwatch(ObjectXStyle* style) {
    if (auto* bin = dynamic_cast<VividObjectStylePanel*>(panelOf(kPanelObjectStyleSwatches)))
        bin->refreshSwatch(style);
}

VividMaterialPanel* AppPanelLink::materialEditor() const {
    return dynamic_cast<VividMaterialPanel*>(panelOf(kPanelMaterialEditor));
}

VividStyle* AppPanelLink::materialEditorStyle() {
    VividMaterialPanel* editor = materialEditor();
    return editor != nullptr ? editor->getCurrentStyle() : nullptr;
}

void AppPanelLink::setCurrentMaterialStyle(VividStyle* style) {
    VividMaterialPanel* editor = materialEditor();
    auto* material = dynamic_cast<VividMaterialStyle*>(style);
    // The editor is changed only for null or for a material style. Any other kind of style leaves
    // the editor as it was.
    if (editor != nullptr && (style == nullptr || material != nullptr))
        editor->setCurrentMaterialStyle(material);
}

// The swatch draws its material's picture as it stands (a stale one is
// rendered again when drawn), so both callers' flags come to the same.
void AppPanelLink::refreshCurrentSwatch(bool, bool) {
    if (VividMaterialPanel* editor = materialEditor()) editor->refreshCurrentSwatch();
}

void AppPanelLink::redrawMaterialSwatch() {
    if (VividMaterialPanel* editor = materialEditor()) editor->redrawSwatch();
}

void AppPanelLink::resetChannelPanes() {
    if (VividMaterialPanel* editor = materialEditor()) editor->clearBlockSelection();
}

bool AppPanelLink::deleteMaterialSelection() {
    VividMaterialPanel* editor = materialEditor();
    return editor != nullptr && editor->deleteSelection();
}

void AppPanelLink::refreshDocks() {
    if (qvPanelChild* docks = panelOf(kPanelMaterialDocks)) docks->updateControls(0);
}

VividStyle* AppPanelLink::dockStyle(int dock) {
    auto* docks = dynamic_cast<VividPalettePanel*>(panelOf(kPanelMaterialDocks));
    // The dock index is checked against [0, kDockCount). For example, kDockCount itself gives
    // null.
    if (docks == nullptr || dock < 0 || dock >= kDockCount) return nullptr;
    return docks->docks[dock]->style();
}

void AppPanelLink::setDock(int dock, VividStyle* style) {
    if (auto* docks = dynamic_cast<VividPalettePanel*>(panelOf(kPanelMaterialDocks)))
        docks->setDock(dock, style);
}

void AppPanelLink::refreshDocksForMaterial(const char* name) {
    if (auto* docks = dynamic_cast<VividPalettePanel*>(panelOf(kPanelMaterialDocks)))
        docks->refreshForMaterial(name);
}

void AppPanelLink::refreshObjectStylesUsingMaterial(const MaterialX* material) {
    if (auto* bin = dynamic_cast<VividObjectStylePanel*>(panelOf(kPanelObjectStyleSwatches)))
        bin->refreshSwatchesUsingMaterial(material);
}

void AppPanelLink::syncPreviewSelection(bool force) {
    if (auto* list = dynamic_cast<VividObjectListPanel*>(panelOf(kPanelObjectList)))
        list->syncPreviewSelection(force);
}

void AppPanelLink::matchLightViewerCamera(Camera* camera) {
    auto* editor = dynamic_cast<VividLightPanel*>(panelOf(kPanelLightEditor));
    // The editor, the camera and the viewer must all exist, and the viewer must have a rotator,
    // before the camera is matched.
    if (editor == nullptr || camera == nullptr || editor->viewer() == nullptr) return;
    if (DragRotator* rotator = editor->viewer()->rotator()) rotator->matchCamera(camera);
}

unsigned AppPanelLink::spacePressTime() {
    auto* timeline = dynamic_cast<VividAnimTimelinePanel*>(panelOf(kPanelAnimationTimeline));
    // 0 while the timeline panel is closed.
    return timeline != nullptr ? timeline->spaceHeldTicks() : 0;
}

void AppPanelLink::setSpacePressTime(unsigned ticks) {
    if (auto* timeline = dynamic_cast<VividAnimTimelinePanel*>(panelOf(kPanelAnimationTimeline)))
        timeline->setSpaceHeld(ticks);
}

// The set-up window's frame keys move the timeline as its Home key does.
void AppPanelLink::setCurrentFrame(double frame) {
    if (auto* timeline = dynamic_cast<VividAnimTimelinePanel*>(panelOf(kPanelAnimationTimeline)))
        timeline->setCurrentFrame(static_cast<int>(frame), false);
}

void installAppPanelLink(QuorvaneApp* app) {
    // The old link is uninstalled before it is freed, so nothing reaches it while it goes away.
    installPanelLink(nullptr);
    installed.reset();
    SwatchTileManagers& managers = swatchTileManagers();
    // The tile managers go back to their defaults before the null check. Installing null therefore
    // also clears them.
    managers = SwatchTileManagers();
    if (app == nullptr) return;
    // The new link is installed first, and then the managers are filled from the application.
    installed = std::make_unique<AppPanelLink>(*app);
    installPanelLink(installed.get());
    managers.scenes = app->sceneManager;
    managers.materials = app->materialManager;
    managers.objectStyles = app->objectStyleManager;
    managers.lights = app->lightManager;
    managers.lightingStyles = app->lightingStyleManager;
}
