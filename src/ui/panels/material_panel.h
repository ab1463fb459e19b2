// VividMaterialPanel: the Material Editor panel. The frame manager creates it once, in its holder
// of the set-up window, and shows and hides it from the Panel menu. It edits one material at a
// time, the material of a swatch of the material library: its name, its kind (eight check
// boxes), and a column of channel panes, the panes the kind uses. Every edit goes straight into
// the material and refreshes the swatch and the panels that show materials.
//
// Files: material_panel.cpp (building, showing, notifications, life cycle, interface state);
// material_panel_clipboard.cpp (selection inside the panes, the Edit-menu operations and the
// command-menu items 4 to 7).
//
// VividMaterialPanelUIState: the panel's saved interface state, owned by the frame manager
// and written in its keyword block.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/grow_array.h"
#include "toolkit/panel.h"
#include "toolkit/ui_state.h"

class MaterialX;
class ObjectScrap;
class qvCheckbox;
class qvDivider;
class qvEditField;
class qvMenu;
class qvPictureButton;
class Shader;
class ShaderBlock;
class VividMaterialChannel;
class VividMaterialStyle;
class VividSwatchControl;

// The pictures of the options and preview-texture buttons.
constexpr int kMaterialOptionsPicture = 20638;
constexpr int kMaterialOptionsDisabledPicture = 20639;
constexpr int kMaterialPreviewTexturePicture = 20640;

// The pane ids a material kind shows, top to bottom (any other kind as
// standard).
std::vector<int> materialKindPanes(int kind);
// Whether the kind has an options dialog (wireframe, hidden line, Fresnel).
bool materialKindHasOptions(int kind);
// The kind of a kind box (ids 6 to 13), -1 for another id; and back.
int materialKindOfBox(int boxId);
int materialKindBox(int kind);
// Whether the command-menu items 4 to 7 are enabled for a selection kind
// (0 none, 1 a channel, 2 a row, 3 a shader) and the paste answer.
std::array<bool, 4> materialMenuItemStates(int selectionKind, bool canPaste);

class VividMaterialPanel : public qvPanelChild {
public:
    VividMaterialPanel(const qvRect& rect, qvWindow* parent);
    ~VividMaterialPanel() override;

    bool handleEvent(qvEvent& event) override;
    bool onSize(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool handlesEditCommands() override { return true; }
    bool cut() override;
    // Whether a channel, row or shader is selected (Edit > Copy enabled).
    bool canCopy() override;
    bool copy() override;
    bool duplicate() override;
    void updateFromDocument(int) override;
    void updateControls(int) override;
    void resetUIState(qvUIState* state) override;
    void storeUIState(qvUIState* state) override;
    void applyUIState(qvUIState* state) override;

    virtual int selectionKind();
    virtual bool sendSelectedBlockCommand();
    virtual bool insertBlockAfterSelection();
    virtual bool canPaste(int& kind);
    virtual bool pasteFromScrap();
    virtual bool deleteSelection();

    void setCurrentMaterialStyle(VividMaterialStyle* style);
    bool refreshNameField(bool, bool showName);
    void redrawSwatch();
    // Shows the current material in the swatch and redraws it.
    void refreshCurrentSwatch();
    void commitMaterialEdit();
    void clearBlockSelection();
    void showMaterialStyle();
    void fillChannelPanes();
    int layoutPanes(bool notify);
    void updateMenuStates();
    void openOptionsDialog(MaterialX* material);
    bool openPreviewTextureDialog(MaterialX* material);
    void runMenuCommand(qvEvent& event);

    // The clipboard of the material copies; the panel keeps its own until
    // the application gives it its clipboard.
    void setScrap(ObjectScrap* scrap);
    ObjectScrap& scrap();

    VividMaterialStyle* getCurrentStyle() const { return currentStyle; }
    MaterialX* editedMaterial() const;
    bool isFreshMaterial() const { return freshMaterial; }
    VividMaterialChannel* pane(int index) const { return channelPanes[index]; }
    const GrowArray<VividMaterialChannel*>& getShownPanes() const { return shownPanes; }
    qvEditField* getNameField() const { return nameField; }
    qvMenu* getCommandMenu() const { return commandMenu; }
    qvPictureButton* getOptionsButton() const { return optionsButton; }
    qvCheckbox* kindBox(int kind) const;
    VividSwatchControl* getSwatch() const { return swatch; }

private:
    void forgetReleasedStyle();
    // The channel's values into the pane's controls and back.
    void showPaneValues(VividMaterialChannel* pane, int index);
    void readPaneValues(VividMaterialChannel* pane, int index);
    void paneChanged(int index, int value);
    void renameMaterial();
    void changeKind(int kind);
    void refreshPanel(int slot, int value);
    std::vector<ShaderBlock> selectedChannelLayers();
    Shader* selectedShader();
    void afterPaste(int index);

    VividMaterialStyle* currentStyle = nullptr;
    bool freshMaterial = true;
    // Set while a choice that the next one replaces at once is made: the
    // panes are filled and laid out only for the last.
    bool holdShowing_ = false;
    qvEditField* nameField = nullptr;
    qvMenu* commandMenu = nullptr;
    VividSwatchControl* swatch = nullptr;
    qvPictureButton* optionsButton = nullptr;
    qvPictureButton* previewTextureButton = nullptr;
    qvCheckbox* kindBoxes[8] = {};
    qvDivider* divider = nullptr;
    GrowArray<VividMaterialChannel*> channelPanes{0, 10};
    GrowArray<VividMaterialChannel*> shownPanes{0, 10};
    ObjectScrap* scrap_ = nullptr;
    ObjectScrap* ownScrap_ = nullptr;
};

class VividMaterialPanelUIState : public qvUIState {
public:
    const char* className() const override { return "VividMaterialPanelUIState"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    std::string currentMaterial;
    GrowArray<unsigned char> channelOpen{0, 10};
};

qvUIState* makeVividMaterialPanelUIState();
