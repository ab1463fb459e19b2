// VividGradientEditor: the modal "Gradient Editor" window in which a gradient
// shader's gradient is edited. From top to bottom: six check boxes with
// pictures for the gradient's shape, the blend menu, a live preview of the
// gradient as the shader lays it out (dragged to move, Alt to size, Ctrl to
// turn), a colour and opacity picker for the selected stops, the gradient
// bar (VividGradient) and the shelf of presets, with "?", "Cancel" and "OK".
// The window works on a copy of the opener's GradientUnit; every edit first
// records a step in an undo history of at most 20 steps that the opener
// keeps from one opening to the next.
//
// Command ids: 1 OK, 2 Cancel, 3 "?", 4 blend menu, 5 to 16 the type check
// boxes and buttons in pairs, 18 and 19 the picker, 20 the bar, 37 the
// presets menu, 38 the name field, 39 the scroll bar, 40 to 79 the tiles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/color.h"
#include "document/gradient_presets.h"
#include "materials/shaders/gradient.h"
#include "materials/shaders/gradient_unit.h"
#include "toolkit/window.h"
#include "ui/controls/swatch_control.h"
#include "ui/editors/shader_dialog.h"

class ImageBuffer;
class VividGradient;
class VividGradientManager;
class qvButton;
class qvCaption;
class qvCheckbox;
class qvColorOpacityPicker;
class qvDivider;
class qvEditField;
class qvMenu;
class qvPicture;
class qvPictureButton;
class qvScrollbar;

// The pictures of the editor: the preview's checkerboard, the six type
// buttons (Linear, Radial, MirrorWrap, Circle, Square, Triangle) and the
// help picture.
constexpr int kGradientCheckerPicture = 1133;
constexpr int kGradientTypePictures[6] = {1155, 1156, 1160, 1157, 1158, 1159};
constexpr int kGradientHelpPicture = 1100;

// The undo steps of the editor: snapshots of the edited gradient. The
// opener keeps the cells between openings; editors share them.
class GradientUndoHistory {
public:
    static constexpr int kMaxSteps = 20;

    // Drops the steps above the position (those redo would restore), the
    // oldest step when 20 are kept, and records a copy of gradient.
    void push(const Gradient& gradient);
    // Exchanges gradient with the step at the position, which moves down.
    // False when there is nothing to undo.
    bool undo(Gradient& gradient);
    // Exchanges gradient with the step above the position, which moves up.
    // False when nothing was undone.
    bool redo(Gradient& gradient);

    int count() const { return static_cast<int>(cells.size()); }
    // The newest step that undo restores; -1 when none.
    int position = -1;
    std::vector<std::shared_ptr<Gradient>> cells;
};

// The preview's placement, one set for the program (one editor is open at a
// time); every opening sets it anew.
struct GradientPreviewSettings {
    int offsetX = 0;
    int offsetY = 0;
    double angle = 0;   // degrees, never brought back into 0..360
    double size = 100;  // percent
};
GradientPreviewSettings& gradientPreviewSettings();

// The help window the "?" button opens (title, picture id), filled in by the
// application; without one "?" does nothing.
using GradientHelpOpener = void (*)(const char* title, int pictureId);
void setGradientHelpOpener(GradientHelpOpener opener);

class VividGradientEditor : public qvWindow, public PresetDropTarget {
public:
    static constexpr int kPreviewWidth = 176;
    static constexpr int kPreviewHeight = 142;
    static constexpr int kTileCount = 40;

    // rect: the screen position and client size (544 x 687 from the shader).
    VividGradientEditor(const qvRect& rect, const char* title, const GradientUnit& unit,
                        const char* folderName, bool selectFirstPreset, int scrollPosition);
    ~VividGradientEditor() override;

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;
    bool onOtherMessage(qvEvent& event) override;
    bool handlePresetDrop(VividSwatchControl* source, VividSwatchControl* target) override;

    // The undo history is the opener's: restoring shares its cells.
    void restoreUndoHistory(const GradientUndoHistory& history) { history_ = history; }
    void saveUndoHistory(GradientUndoHistory& history) const { history = history_; }

    void showGradient(bool keepType);
    void applyPreviewGeometry();
    void updatePreview(bool recrop);
    void pushUndo();
    void undo();
    void redo();

    // The preset shelf.
    void loadPresetList();
    void refreshPresetList(bool scrollToSelection, bool load);
    void refreshPresetTiles();
    void clearPresetSelection(bool clearName);
    void makeUniquePresetName(std::string& text) const { presets_.makeUniqueName(text); }
    int findPresetIndex(const std::string& name) const { return presets_.findIndex(name); }
    bool presetNameExists(const std::string& name) const { return presets_.nameExists(name); }
    bool onPresetTileDrop(VividSwatchControl* source, VividSwatchControl* target);

    bool accepted = false;
    GradientUnit& unit() { return *unit_; }
    Gradient& editedGradient() { return unit_->gradient; }
    VividGradient* bar() const { return bar_; }
    qvColorOpacityPicker* picker() const { return picker_; }
    qvMenu* blendMenu() const { return blendMenu_; }
    qvMenu* presetsMenu() const { return presetsMenu_; }
    qvCheckbox* typeBox(int type) const { return typeBoxes_[type]; }
    qvEditField* nameField() const { return nameField_; }
    qvScrollbar* scrollBar() const { return scroll_; }
    VividSwatchControl* tile(int k) const { return tiles_[k]; }
    GradientPresetList& presets() { return presets_; }
    const GradientUndoHistory& history() const { return history_; }
    int topRow() const;
    // The preview's rendered pixels (row 0 at the top).
    const std::vector<ColorRGBA>& previewPixels() const { return previewPixels_; }
    int previewRenders() const { return previewRenders_; }

private:
    void buildControls();
    void setType(int type);
    void onBlend(int item);
    void onPicker(int value);
    void onPickerStep();
    void onBar(int value);
    void onPresetsMenu(int item);
    void onTileClick(int k);
    void onTileDoubleClick(int k);
    void markSelectedPreset();
    void onRename();
    void onScroll(const qvEvent& event);
    void savePreset();
    void showHelp();
    void renderPreview();

    std::string folder_;
    std::unique_ptr<GradientUnit> unit_;
    std::unique_ptr<VividGradientManager> manager_;
    std::vector<ColorRGBA> mask_;
    std::vector<ColorRGBA> previewPixels_;
    std::unique_ptr<ImageBuffer> previewImage_;
    std::unique_ptr<ImageBuffer> background_;
    qvPicture* previewPicture_ = nullptr;
    int previewRenders_ = 0;

    qvMenu* blendMenu_ = nullptr;
    qvCheckbox* typeBoxes_[6] = {};
    qvPictureButton* typeButtons_[6] = {};
    qvColorOpacityPicker* picker_ = nullptr;
    qvDivider* dividers_[2] = {};
    VividGradient* bar_ = nullptr;
    qvMenu* presetsMenu_ = nullptr;
    qvCaption* nameCaption_ = nullptr;
    qvEditField* nameField_ = nullptr;
    VividSwatchControl* tiles_[kTileCount] = {};
    qvScrollbar* scroll_ = nullptr;
    qvButton* helpButton_ = nullptr;
    qvButton* cancelButton_ = nullptr;
    qvButton* okButton_ = nullptr;

    GradientPresetList presets_;
    std::string rememberedName_;

    bool pressed_ = false;
    int pressX_ = 0;
    int pressY_ = 0;
    int startOffsetX_ = 0;
    int startOffsetY_ = 0;
    double startSize_ = 100;
    GradientUndoHistory history_;
};

// The application's editors with the gradient editor behind
// ShaderEditors::editGradient. What lasts from one opening to the next is
// kept here: the undo history, the bar's two current stops, the presets'
// scroll position and the window's place.
class GradientEditorsUI : public ShaderEditorsUI {
public:
    bool editGradient(void* owner, GradientUnit& unit, bool justPicked) override;

    GradientUndoHistory history;
    bool hasColorStop = false;
    ColorStop colorStop;
    bool hasOpacityStop = false;
    ColorStop opacityStop;
    int scrollPosition = 0;
    // Where the window was when it closed; the first opening centres it.
    bool hasPlace = false;
    int placeX = 0;
    int placeY = 0;
};
