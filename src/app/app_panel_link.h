// The application's panel link: the controls and views reach the set-up
// window's panels through the frame manager, by slot. A slot whose panel is
// not made answers as the default link does.
#pragma once

#include "ui/controls/panel_link.h"

class QuorvaneApp;
class qvPanelChild;
class VividMaterialPanel;
class VividStyleBinPanel;

class AppPanelLink : public PanelLink {
public:
    explicit AppPanelLink(QuorvaneApp& app) : app_(app) {}

    bool hasPanel(int slot) override;
    void updateControls(int slot, int value) override;
    void sendCommand(int slot, int sourceId, int value) override;
    qvWindow* mainWindow() override;

    int binVisibleHeight(int slot) override;
    void scrollBin(int slot, int rows) override;
    void redrawStyleTiles(VividStyle* style) override;
    void refreshObjectStyleSwatch(ObjectXStyle* style) override;

    VividStyle* materialEditorStyle() override;
    void setCurrentMaterialStyle(VividStyle* style) override;
    void refreshCurrentSwatch(bool render, bool select) override;
    void redrawMaterialSwatch() override;
    void resetChannelPanes() override;
    bool deleteMaterialSelection() override;
    void refreshDocks() override;
    VividStyle* dockStyle(int dock) override;
    void setDock(int dock, VividStyle* style) override;
    void refreshDocksForMaterial(const char* name) override;
    void refreshObjectStylesUsingMaterial(const MaterialX* material) override;

    void syncPreviewSelection(bool force) override;
    void matchLightViewerCamera(Camera* camera) override;
    unsigned spacePressTime() override;
    void setSpacePressTime(unsigned ticks) override;
    void setCurrentFrame(double frame) override;

private:
    qvPanelChild* panelOf(int slot) const;
    // The swatch bin of the slot, or null.
    VividStyleBinPanel* binOf(int slot) const;
    VividMaterialPanel* materialEditor() const;

    QuorvaneApp& app_;
};

// Makes the application's link and installs it, and hands the swatch tiles
// the application's style managers; null puts the defaults back.
void installAppPanelLink(QuorvaneApp* app);
