// What the program's controls and views ask of the set-up window's panels.
// The panels lie above them, so they reach a panel by its slot (the
// PanelIndex numbers of the frame manager) through this link, which the
// frame manager fills in; tests install one that records the calls. The
// default answers as a program whose panels are not open.
#pragma once

// The panel slots, numbered in the panels' order of creation.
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

class Camera;
class MaterialX;
class ObjectXStyle;
class qvWindow;
class VividStyle;

class PanelLink {
public:
    virtual ~PanelLink() = default;

    // Whether the panel of the slot exists.
    virtual bool hasPanel(int /*slot*/) { return false; }
    // The panel's updateControls (value 0 or 1).
    virtual void updateControls(int /*slot*/, int /*value*/) {}
    // A command of kind 21 sent to the panel (sendCommand).
    virtual void sendCommand(int /*slot*/, int /*sourceId*/, int /*value*/) {}
    // The frame manager's main window, or null.
    virtual qvWindow* mainWindow() { return nullptr; }

    // --- The swatch bins (slots 5, 8, 10 and 11) ---
    // The height of the bin's visible area, in pixels.
    virtual int binVisibleHeight(int /*slot*/) { return 0; }
    // Moves the bin's scroll bar by rows (+1 down, -1 up) and updates the
    // bin's controls.
    virtual void scrollBin(int /*slot*/, int /*rows*/) {}
    // The object-style bin redraws the tile and the fields of style (of every
    // swatch for null).
    virtual void redrawStyleTiles(VividStyle* /*style*/) {}
    // After an object's style changed: the object-style bin renders again,
    // redraws and saves the first swatch holding style.
    virtual void refreshObjectStyleSwatch(ObjectXStyle* /*style*/) {}

    // --- The material editor (slot 6) and the docks (slot 7) ---
    virtual VividStyle* materialEditorStyle() { return nullptr; }
    virtual void setCurrentMaterialStyle(VividStyle* /*style*/) {}
    virtual void refreshCurrentSwatch(bool /*render*/, bool /*select*/) {}
    virtual void redrawMaterialSwatch() {}
    virtual void resetChannelPanes() {}
    // Deletes the editor's own selection; false when it had none.
    virtual bool deleteMaterialSelection() { return false; }
    virtual void refreshDocks() {}
    // The style a Material Dock shows (null for an empty dock), and putting
    // one into it (null empties it), which gives the selection that part.
    virtual VividStyle* dockStyle(int /*dock*/) { return nullptr; }
    virtual void setDock(int /*dock*/, VividStyle* /*style*/) {}
    // After a material changed: the docks redraw the docks that show it,
    // the object-style bin renders again the swatches whose styles use it.
    virtual void refreshDocksForMaterial(const char* /*name*/) {}
    virtual void refreshObjectStylesUsingMaterial(const MaterialX* /*material*/) {}

    // --- The other panels ---
    // The Object List (15) selects in its preview what the scene selects.
    virtual void syncPreviewSelection(bool /*force*/) {}
    // The Light Editor (9) turns its lighting viewer's rotator with camera.
    virtual void matchLightViewerCamera(Camera* /*camera*/) {}
    // The Animation Timeline (2): the tick count at which the space bar went
    // down (0 while it is up), and its current frame.
    virtual unsigned spacePressTime() { return 0; }
    virtual void setSpacePressTime(unsigned /*ticks*/) {}
    virtual void setCurrentFrame(double /*frame*/) {}
};

// The installed link, else the default one.
PanelLink& panelLink();
// Installs a link (not owned); null puts the default back.
void installPanelLink(PanelLink* link);
