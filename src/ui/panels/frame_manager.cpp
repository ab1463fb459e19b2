#include "ui/panels/frame_manager.h"

#include "toolkit/window.h"
#include "ui/panels/frame_window.h"

namespace {

// The slot of each Panel-menu position: Output, 3D Preview, Object List,
// Object Controls, Object Drawing, Object Style Swatches, Material Editor,
// Material Docks, Material Splits, Material Swatches, Light Editor, Light
// Swatches, Lighting Style Swatches, Batch Project Rendering.
constexpr int kSlotOfPosition[kPanelMenuItems] = {
    kPanelOutput,
    kPanel3DPreview,
    kPanelObjectList,
    kPanelObjectControls,
    kPanelObjectDrawing,
    kPanelObjectStyleSwatches,
    kPanelMaterialEditor,
    kPanelMaterialDocks,
    kPanelMaterialSplits,
    kPanelMaterialSwatches,
    kPanelLightEditor,
    kPanelLightSwatches,
    kPanelLightingStyleSwatches,
    kPanelBatchRendering,
};

}  // namespace

VividFrameManager::~VividFrameManager() {
    destroyPanels();
}

qvWindow* VividFrameManager::panel(int) const {
    return nullptr;
}

bool VividFrameManager::isPanelShown(int slot) const {
    return panel(slot) != nullptr;
}

void VividFrameManager::togglePanel(int) {}

int VividFrameManager::commandIdAt(int position) {
    return position >= 0 && position < kPanelMenuItems ? kSlotOfPosition[position] : -1;
}

int VividFrameManager::slotOfCommandId(int slot) {
    for (int position = 0; position < kPanelMenuItems; ++position) {
        if (kSlotOfPosition[position] == slot) return position;
    }
    return -1;
}

void VividFrameManager::buildPanels(bool, bool) {
    if (window_) return;
    window_ = new VividFrameWindow(location_, "Solidarium");
}

void VividFrameManager::destroyPanels() {
    delete window_;
    window_ = nullptr;
}

void VividFrameManager::showWindow() {
    if (!window_) return;
    window_->show();
    UpdateWindow(window_->getHwnd());
}

void VividFrameManager::hideWindow() {
    if (window_) window_->hide();
}

void VividFrameManager::setWindowLocation(const qvRect* rect) {
    if (rect) {
        location_ = *rect;
    } else if (window_) {
        window_->getBounds(location_);
    }
}
