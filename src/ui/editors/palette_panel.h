// VividPalettePanel: the Material Docks panel, one dock per material part of the object. The
// docks show the materials of the primary object's six parts; a swatch dropped on a dock gives
// that material to the part on every selected object, and the "Material" pane places, tiles and
// spreads the highlighted dock's picture. The frame manager creates it once, in its holder of the
// set-up window, and shows and hides it from the Panel menu.
#pragma once

#include "core/matrix4x4.h"
#include "core/vector.h"
#include "document/swatch/swatch_managers.h"
#include "toolkit/panel.h"
#include "toolkit/rect.h"

class Camera;
class Object;
class VividObjectManager;
class VividSceneManager;
class VividMaterialManager;
class VividStyle;
class VividSwatchControl;
class qvCapEd;
class qvCaption;
class qvDivider;
class qvFill;
class qvMenu;
class qvPictureButton;
class qvPictureFrame;
class qvTransform;
class qvTwirlyPane;

constexpr int kFirstDockId = 10801;
constexpr int kFirstDockNumberId = 10807;

// The number of docks an object shows: none without one; for a primitive
// by its type (six with option bit 0x20); six for any other object.
int paletteDockCount(const Object* object);

// The docks' flow from (5, 30) in a panel width wide: the top-left corner
// of each shown dock's swatch (its number button lies 13 pixels left, 45
// lower). Answers the top of the last row.
int layoutPaletteDocks(int width, const bool shown[kDockCount], qvPoint swatches[kDockCount]);

// The spread of a "Camera View" mapping: the centre triple for a camera
// (1 / ortho width or lens / aperture, the output's aspect, 0 or 1). False
// without a camera or when a divisor is 0: then nothing is spread.
bool cameraViewSpread(const Camera* camera, double pixelAspect, int outputWidth, int outputHeight,
                      Vector3D& centre);

// Whether the X and Y repeat counts take input for a tiling style (not for
// "No Tiling", 1).
inline bool tilingTakesCounts(int tilingStyle) {
    return tilingStyle != 1;
}

// The managers the panel works on (not owned); the application fills them
// in, tests set their own.
struct PaletteDocument {
    VividSceneManager* scenes = nullptr;
    VividObjectManager* objects = nullptr;
    VividMaterialManager* materials = nullptr;
};
PaletteDocument& paletteDocument();

class VividPalettePanel : public qvPanelChild {
public:
    VividPalettePanel(const qvRect& rect, qvWindow* parent);
    ~VividPalettePanel() override;

    bool handleEvent(qvEvent& event) override;
    bool onSize(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;
    void updateFromDocument(int) override {}
    // Reloads the docks, refreshes the mapping pane and shows the primary
    // object's name.
    void updateControls(int) override;

    // Whether a part of the primary object uses the material.
    bool isInDock(const char* material);
    // Dock n shows style (none: empty) and its material goes onto part n of
    // every selected object, in one undo step of the selection unless the
    // caller recorded one for the same action (recordUndo off).
    void setDock(int n, VividStyle* style, bool recordUndo = true);
    void applyDockCommand(int commandId);
    void swapMaterials();
    void deleteSelectedMaterials();
    void refreshForMaterial(const char* material);
    void refreshMappingPane(bool redrawSwatches);
    // Lays the docks and the pane out for the panel's width.
    void layout();

    // Controls (owned by the panel as its child windows).
    qvPictureButton* deleteButton = nullptr;
    qvCaption* nameCaption = nullptr;
    qvMenu* commandsMenu = nullptr;
    qvFill* headerLine = nullptr;
    VividSwatchControl* docks[kDockCount] = {};
    qvPictureButton* dockNumbers[kDockCount] = {};
    qvDivider* divider = nullptr;
    int currentDock = -1;
    qvTwirlyPane* mappingPane = nullptr;
    qvPictureFrame* pictureFrame = nullptr;
    qvMenu* mappingMenu = nullptr;
    qvTransform* placement = nullptr;
    qvMenu* tilingMenu = nullptr;
    qvCapEd* repeatX = nullptr;
    qvCapEd* repeatY = nullptr;
    // The number of docks shown for the primary object.
    int shownDocks = kDockCount;

private:
    void reloadDocks();
    // One undo step for the selected objects and the current dock's
    // material.
    void recordUndoForEdit();
    // The material of the current dock's style, or null.
    VividStyle* currentDockStyle() const;
    void applyMapping();
    void spreadMapping(int style, bool spread);
    void afterDockChange();
};
