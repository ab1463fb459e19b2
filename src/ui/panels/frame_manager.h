// VividFrameManager: the set-up window and its panels. The application
// owns one for the life of the program; it builds the window when the main
// loop starts and destroys it when the loop ends.
//
// Panel slots (PanelIndex) are numbered in their order of creation; the
// Panel menu lists them in another order, which commandIdAt and
// slotOfCommandId translate. The panels themselves join later; until then
// every slot is empty.
#pragma once

#include "toolkit/rect.h"

class qvWindow;
class VividFrameWindow;

enum PanelIndex {
    kPanelOutput = 0,
    kPanel3DPreview = 1,
    kPanelAnimationTimeline = 2,
    kPanelAnimationControls = 3,
    kPanelObjectControls = 4,
    kPanelObjectStyleSwatches = 5,
    kPanelMaterialEditor = 6,
    kPanelMaterialDocks = 7,
    kPanelMaterialSwatches = 8,
    kPanelLightEditor = 9,
    kPanelLightSwatches = 10,
    kPanelLightingStyleSwatches = 11,
    kPanelMaterialSplits = 12,
    kPanelForces = 13,
    kPanelObjectDrawing = 14,
    kPanelObjectList = 15,
    kPanelBatchRendering = 16,
    kPanelCount = 17,
};

// The number of items of the Panel menu.
constexpr int kPanelMenuItems = 14;

class VividFrameManager {
public:
    VividFrameManager() = default;
    VividFrameManager(const VividFrameManager&) = delete;
    VividFrameManager& operator=(const VividFrameManager&) = delete;
    ~VividFrameManager();

    // The panel of a slot, or null.
    qvWindow* panel(int slot) const;
    bool isPanelShown(int slot) const;
    // Shows a hidden panel, hides a front one, raises a covered one.
    void togglePanel(int slot);

    // The slot at a Panel-menu position, or -1; the Panel-menu position of
    // a slot, or -1.
    static int commandIdAt(int position);
    static int slotOfCommandId(int slot);

    // Creates the set-up window at its saved place, with its panels.
    void buildPanels(bool setUpMode, bool modal);
    // Keeps the panels' states and deletes them and the window.
    void destroyPanels();
    void restorePanelStates() {}
    void showWindow();
    void hideWindow();
    // Records the window's rectangle (taken from the window for null).
    void setWindowLocation(const qvRect* rect);
    const qvRect& windowLocation() const { return location_; }
    // The Window menu of the set-up window's own menu bar.
    void rebuildWindowMenu() {}
    // The workspace layout: the window's live tree becomes the Current one.
    void captureLayout(void* /*tree*/) {}
    // The scene snapshot taken when the window opened, reloaded on revert.
    void restoreSceneSnapshot() {}

    VividFrameWindow* frameWindow() const { return window_; }

private:
    VividFrameWindow* window_ = nullptr;  // owned
    qvRect location_{0, 0, 950, 560};
};
