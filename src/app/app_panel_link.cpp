#include "app/app_panel_link.h"

#include <windows.h>

#include <memory>

#include "app/quorvane_app.h"
#include "toolkit/event.h"
#include "toolkit/panel.h"
#include "ui/controls/swatch_control.h"
#include "ui/panels/frame_manager.h"
#include "ui/panels/frame_window.h"
#include "ui/panels/style_bin_panel.h"

namespace {

std::unique_ptr<AppPanelLink> installed;

}  // namespace

qvPanelChild* AppPanelLink::panelOf(int slot) const {
    if (app_.frameManager == nullptr || slot < 0 || slot >= kPanelCount) return nullptr;
    return app_.frameManager->panel(slot);
}

bool AppPanelLink::hasPanel(int slot) {
    return panelOf(slot) != nullptr;
}

void AppPanelLink::updateControls(int slot, int value) {
    if (qvPanelChild* panel = panelOf(slot)) panel->updateControls(value);
}

void AppPanelLink::sendCommand(int slot, int sourceId, int value) {
    if (qvPanelChild* panel = panelOf(slot)) panel->sendCommand(sourceId, value, kEventOther);
}

qvWindow* AppPanelLink::mainWindow() {
    return app_.frameManager != nullptr ? app_.frameManager->frameWindow() : nullptr;
}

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

void AppPanelLink::redrawStyleTiles(VividStyle* style) {
    VividStyleBinPanel* bin = binOf(kPanelObjectStyleSwatches);
    if (bin == nullptr) return;
    for (int k = 0; k < bin->tileCount(); ++k) {
        VividSwatchControl* tile = bin->tile(k);
        if (tile != nullptr && tile->style() == style) tile->redrawIfShown();
    }
}

void installAppPanelLink(QuorvaneApp* app) {
    installPanelLink(nullptr);
    installed.reset();
    SwatchTileManagers& managers = swatchTileManagers();
    managers = SwatchTileManagers();
    if (app == nullptr) return;
    installed = std::make_unique<AppPanelLink>(*app);
    installPanelLink(installed.get());
    managers.scenes = app->sceneManager;
    managers.materials = app->materialManager;
    managers.objectStyles = app->objectStyleManager;
    managers.lights = app->lightManager;
    managers.lightingStyles = app->lightingStyleManager;
}
