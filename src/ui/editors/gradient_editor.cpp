/*
 * Builds and runs the modal Gradient Editor window: type checkboxes with picture buttons, a blend
 * menu, a colour/opacity picker, the VividGradient bar, a preview rectangle and a scrolling shelf
 * of preset tiles. Controls report through handleEvent, which dispatches on the command id. Edits
 * from the type buttons, the blend menu, the picker and the bar push a copy of the gradient onto
 * GradientUndoHistory before changing it, then refresh the bar, the picker and the preview and
 * drop the preset selection. Each paint renders unit_'s gradient through manager_ over a
 * checkerboard, placed by one static GradientPreviewSettings that mouse drags on the preview
 * change. GradientEditorsUI::editGradient creates a window for each opening, carries the undo
 * history, current stops, scroll and screen position from one opening to the next, and copies the
 * edited unit back only on OK.
 */
#include "ui/editors/gradient_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/ui_hooks.h"
#include "document/gradient_effect.h"
#include "document/gradient_manager.h"
#include "document/preset_style.h"
#include "gl/image_dib.h"
#include "render/image/image_buffer.h"
#include "toolkit/button.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/color_opacity_picker.h"
#include "toolkit/device.h"
#include "toolkit/divider.h"
#include "toolkit/drawing_items.h"
#include "toolkit/edit_field.h"
#include "toolkit/key_state.h"
#include "toolkit/menu.h"
#include "toolkit/message_loop.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture.h"
#include "toolkit/picture_button.h"
#include "toolkit/question_dialog.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/system_services.h"
#include "toolkit/value_prompts.h"
#include "ui/editors/gradient_bar.h"

namespace {

// Command ids of the child controls. Ids 5..16 alternate checkbox and picture button for the six
// types, so a type is (id - 5) / 2: id 8, the button of the second type, gives 1. The tiles take
// kFirstTile onwards, one id per tile.
enum EditorCommand {
    kOk = 1,
    kCancel = 2,
    kHelp = 3,
    kBlendMenu = 4,
    kFirstTypeCommand = 5,
    kLastTypeCommand = 16,
    kPickerCommand = 18,
    kPickerStepCommand = 19,
    kBarCommand = 20,
    kPresetsMenu = 37,
    kNameField = 38,
    kPresetScroll = 39,
    kFirstTile = 40,
};

// Item ids of the blend menu and the presets menu, as passed in the command event's value.
enum BlendItem { kBlendColor = 1, kBlendColorWheel = 2, kBlendRgb = 3 };
enum PresetsItem { kSaveItem = 1, kDuplicateItem = 2, kDeleteItem = 3, kClearItem = 4 };

// The preview rectangle in client pixels, and its centre.
constexpr int kPreviewLeft = 38;
// The preview's centre is the point the Ctrl-drag angle is measured from.
constexpr int kPreviewTop = 40;
constexpr int kPreviewCentreX = 126;
constexpr int kPreviewCentreY = 111;
constexpr double kRadiansPerDegree = 0.01745329278;
constexpr double kDegreesPerRadian = 57.2957786667;

// Stays null until setGradientHelpOpener is called, and showHelp does nothing while it is null.
GradientHelpOpener gHelpOpener = nullptr;

// The types whose Ctrl-turned angle is half a turn further on.
bool turnsFromBelow(int type) {
    return type == kGradientLinear || type == kGradientRadial || type == kGradientMirrorWrap ||
           type == kGradientTriangle;
}

// Builds the picker's RGB colour from the stop's three 16-bit channels. Alpha is not carried over.
qvColor pickerColor(const Color16& c) {
    return qvColor(c.red(), c.green(), c.blue(), qvColor::kModelRgb);
}

// Both ends of each range count as inside, so the test covers kPreviewWidth + 1 columns and
// kPreviewHeight + 1 rows.
bool inPreview(const qvPoint& p) {
    return p.x >= kPreviewLeft && p.x <= kPreviewLeft + VividGradientEditor::kPreviewWidth &&
           p.y >= kPreviewTop && p.y <= kPreviewTop + VividGradientEditor::kPreviewHeight;
}

// The shelf's questions, with the editor's captions.
class PresetPrompts : public GradientPresetQuestions {
public:
    explicit PresetPrompts(qvWindow* owner) : owner_(owner) {}
    // The 256-byte buffer is both the prompt's default and its answer, so a longer name is cut
    // short. The name is left unchanged when the prompt is cancelled.
    bool askPresetName(std::string& name) override {
        char answer[256];
        std::snprintf(answer, sizeof answer, "%s", name.c_str());
        if (!promptForText(owner_, "Preset Name", "Enter Preset Name:", -1, answer, answer))
            return false;
        name = answer;
        return true;
    }
    bool confirmReplace(const std::string& name) override {
        char text[400];
        std::snprintf(text, sizeof text,
                      "\rThe preset named '%s' already exists. Do you want to replace it?",
                      name.c_str());
        // Only the first button, "Yes", returns 1. Any other answer, including closing the dialog,
        // refuses the replacement.
        return askUser(owner_, text, "Yes", "No", nullptr, 0, "Replace Preset") == 1;
    }
    bool confirmDelete(const std::string& name) override {
        char text[400];
        std::snprintf(text, sizeof text, "\rDelete '%s'?\r\rThis cannot be undone.", name.c_str());
        return askUser(owner_, text, "Yes", "No", nullptr, 0, "Delete Preset") == 1;
    }

private:
    qvWindow* owner_;
};

}  // namespace

// A function-local static, so angle, size and offsets outlive one editor window and are shared by
// every opening.
GradientPreviewSettings& gradientPreviewSettings() {
    static GradientPreviewSettings settings;
    return settings;
}

void setGradientHelpOpener(GradientHelpOpener opener) {
    gHelpOpener = opener;
}

// ------------------------------------------------------------ undo history

void GradientUndoHistory::push(const Gradient& gradient) {
    // Drops every redo step above the current position before appending. Once kMaxSteps are held,
    // the oldest is removed and position shifts down with it.
    cells.resize(static_cast<size_t>(position + 1));
    if (count() >= kMaxSteps) {
        cells.erase(cells.begin());
        --position;
    }
    // Stores a copy of the state from before the change, because pushUndo runs before each edit.
    // Position then points at this newest copy.
    cells.push_back(std::make_shared<Gradient>(gradient));
    position = count() - 1;
}

// Swaps rather than copies. Example: cells [A, B] at position 1 with the gradient at C; undo makes
// the gradient B, leaves C in cell 1 and moves position to 0, so redo can bring C back.
bool GradientUndoHistory::undo(Gradient& gradient) {
    if (position < 0 || position >= count()) return false;
    Gradient present(gradient);
    gradient.assign(*cells[static_cast<size_t>(position)]);
    cells[static_cast<size_t>(position)]->assign(present);
    --position;
    return true;
}

bool GradientUndoHistory::redo(Gradient& gradient) {
    // Redo is only possible while a cell above the position still holds a state swapped in by
    // undo.
    if (position + 1 >= count()) return false;
    Gradient present(gradient);
    gradient.assign(*cells[static_cast<size_t>(position + 1)]);
    // The present state goes into the cell just used, so a following undo returns to it.
    cells[static_cast<size_t>(position + 1)]->assign(present);
    ++position;
    return true;
}

// ------------------------------------------------------------ the window

VividGradientEditor::VividGradientEditor(const qvRect& rect, const char* title,
                                         const GradientUnit& openerUnit, const char* folderName,
                                         bool selectFirstPreset, int scrollPosition)
    : qvWindow(rect, nullptr, title, false, true, false, false),
      presets_(folderName != nullptr && folderName[0] != '\0' ? folderName
                                                              : kDefaultGradientFolder) {
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));  // the busy cursor
    create();
    // folder_ is read after the presets_ member has chosen between the given folder name and
    // kDefaultGradientFolder, which it takes for a null or empty name.
    folder_ = presets_.folder();

    // The editor works on its own copy of the opener's unit. editGradient copies it back only when
    // the window is closed with OK.
    unit_ = std::make_unique<GradientUnit>("Editor Gradient");
    unit_->assign(openerUnit);
    // The manager's callback always answers false. The manager renders unit_ for the preview.
    manager_ = std::make_unique<VividGradientManager>([](int, int, int*) { return false; });
    manager_->unit = unit_.get();
    GradientPreviewSettings& preview = gradientPreviewSettings();
    preview.size = 100;
    // The preview starts at the unit's own rotation and at size 100, which applyPreviewGeometry
    // turns into a scale factor of 1.
    preview.angle = unit_->rotation;
    applyPreviewGeometry();
    previewImage_ = std::make_unique<ImageBuffer>(kPreviewWidth, kPreviewHeight, PixelType::Float);
    previewPixels_.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, ColorRGBA());

    buildControls();

    // The mask is opaque white as large as the preview, so the offsets that
    // centre it are 0; the background is the checkerboard picture.
    mask_.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, ColorRGBA(1, 1, 1, 1));
    preview.offsetX = 0;
    preview.offsetY = 0;
    unit_->compositeOnOriginal = false;
    background_ = std::make_unique<ImageBuffer>(kPreviewWidth, kPreviewHeight, PixelType::Float);
    qvPicture checker(kGradientCheckerPicture);
    for (int y = 0; y < kPreviewHeight; ++y)
        for (int x = 0; x < kPreviewWidth; ++x) {
            // Pixels come from the picture only when its width is exactly kPreviewWidth. They are
            // read in blue, green, red byte order, so p[2] is red.
            const uint8_t* p =
                checker.getWidth() == kPreviewWidth ? checker.pixelAddress(x, y) : nullptr;
            // Without the picture the same squares are drawn here.
            const float light = ((x >> 2) ^ (y >> 2)) & 1 ? 145 / 255.0f : 209 / 255.0f;
            const ColorRGBA c = p != nullptr
                                    ? ColorRGBA(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, 1)
                                    : ColorRGBA(light, light, light, 1);
            background_->setPixel(x, y, c);
        }

    loadPresetList();
    // When the editor was opened by picking a gradient, the first preset is selected and its
    // gradient replaces the opener's.
    if (selectFirstPreset && presets_.count() > 0) {
        presets_.selectPreset(0);
        unit_->gradient.assign(*presets_.gradientAt(0));
    }
    scroll_->setRangeAndValue(0, scrollPosition, scrollPosition);
    // true keeps the type stored in the gradient rather than the checked box.
    showGradient(true);
    // With load set, the gradient of the selected preset, if there is one, is copied into the unit
    // again and shown.
    refreshPresetList(false, true);
    presets_.writeIndex();
    takeFocus(this);
    setCursorResource(-1);
}

VividGradientEditor::~VividGradientEditor() {
    // The window owns every child control it built and the preview picture, and deletes each of
    // them here.
    delete blendMenu_;
    for (int i = 0; i < 6; ++i) {
        delete typeBoxes_[i];
        delete typeButtons_[i];
    }
    delete picker_;
    delete dividers_[0];
    delete dividers_[1];
    delete bar_;
    delete presetsMenu_;
    delete nameCaption_;
    delete nameField_;
    for (VividSwatchControl* tile : tiles_) delete tile;
    delete scroll_;
    delete helpButton_;
    delete cancelButton_;
    delete okButton_;
    delete previewPicture_;
}

void VividGradientEditor::getClassName(char* buffer) {
    std::strcpy(buffer, "VividGradientEditor");
}

void VividGradientEditor::buildControls() {
    blendMenu_ = new qvMenu(qvRect(395, 10, 520, 27), this, kBlendMenu, false, false, nullptr);
    blendMenu_->addItem("Blend Color", kBlendColor);
    blendMenu_->addItem("Blend Color Wheel", kBlendColorWheel);
    blendMenu_->addItem("Blend RGB", kBlendRgb);
    blendMenu_->setToolTip("How the colours blend between the stops");
    static const char* const kTypeTips[6] = {"Linear", "Radial", "Mirror Wrap",
                                             "Circle", "Square", "Triangle"};
    for (int k = 0; k < 6; ++k) {
        // Checkbox k gets command 5 + 2k and its picture button 6 + 2k. Both map back to type k in
        // handleEvent.
        typeBoxes_[k] = new qvCheckbox(qvRect(48 + 28 * k, 4, 64 + 28 * k, 20), this, "", 5 + 2 * k,
                                       true, false, nullptr, false, 0);
        typeButtons_[k] = new qvPictureButton(qvRect(46 + 28 * k, 20, 66 + 28 * k, 36), this,
                                              6 + 2 * k, false, 0, 0, 20, 16);
        typeButtons_[k]->setPicture(kGradientTypePictures[k]);
        typeButtons_[k]->setToolTip(kTypeTips[k]);
    }
    // The first type is checked by default until showGradient matches the boxes to the gradient.
    typeBoxes_[0]->check();
    picker_ = new qvColorOpacityPicker(qvRect(248, 32, 528, 190), this, kPickerCommand,
                                       kPickerStepCommand);
    const qvColor line(0x6666, 0x6666, 0x6666, qvColor::kModelRgb);
    dividers_[0] = new qvDivider(qvRect(10, 192, 525, 194), this, line, false);
    // The bar is created without a gradient. showGradient attaches unit_'s gradient later.
    bar_ = new VividGradient(qvRect(3, 194, 532, 291), this, kBarCommand, nullptr);
    dividers_[1] = new qvDivider(qvRect(10, 291, 525, 293), this, line, false);
    presetsMenu_ = new qvMenu(qvRect(22, 305, 122, 322), this, kPresetsMenu, false, false, nullptr);
    presetsMenu_->setLabel("Presets", false, false);
    presetsMenu_->addItem("Save Preset...", kSaveItem);
    presetsMenu_->addItem("Duplicate Preset", kDuplicateItem);
    presetsMenu_->addItem("Delete Preset...", kDeleteItem);
    presetsMenu_->addItem("Clear Current", kClearItem);
    nameCaption_ = new qvCaption(qvRect(331, 306, 401, 323), this, "Preset Name:", 0, 0, nullptr,
                                 false, 0, 0, nullptr, 0);
    nameField_ = new qvEditField(qvRect(402, 305, 502, 322), this, kNameField, false, false, false,
                                 false, 0, 0, 0, true, false);
    for (int k = 0; k < kTileCount; ++k) {
        const int row = k / kPresetColumns, column = k % kPresetColumns;
        // Tile k sits at row k / kPresetColumns, column k % kPresetColumns, on a 60-pixel grid,
        // and keeps that position for drops.
        tiles_[k] = new VividSwatchControl(
            qvRect(22 + 60 * column, 330 + 60 * row, 82 + 60 * column, 390 + 60 * row), this,
            kFirstTile + k, kSwatchGradientPreset, true, true, false, false);
        tiles_[k]->setGridPosition(row, column);
    }
    scroll_ = new qvScrollbar(qvRect(502, 330, 518, 630), this, kPresetScroll, true, 0, 0, 0);
    helpButton_ = new qvButton(qvRect(337, 655, 357, 675), this, "?", kHelp, false, nullptr);
    cancelButton_ =
        new qvButton(qvRect(367, 655, 427, 675), this, "Cancel", kCancel, false, nullptr);
    okButton_ = new qvButton(qvRect(437, 655, 497, 675), this, "OK", kOk, false, nullptr);
}

// ------------------------------------------------------------ showing

void VividGradientEditor::showGradient(bool keepType) {
    Gradient& g = unit_->gradient;
    // With keepType false the gradient takes the type of the first checked box, leaving the
    // checkboxes in charge after undo or redo.
    if (!keepType) {
        for (int k = 0; k < 6; ++k)
            if (typeBoxes_[k]->isChecked()) {
                g.type = k;
                break;
            }
    }
    bar_->setGradient(&g);
    // Exactly one box ends up checked, the gradient's own type.
    for (int k = 0; k < 6; ++k) k == g.type ? typeBoxes_[k]->check() : typeBoxes_[k]->uncheck();
    switch (g.interpType) {
        case kInterpRgb:
            blendMenu_->selectId(kBlendRgb);
            picker_->setMode(0);
            break;
        case kInterpSpecialRgb:
            blendMenu_->selectId(kBlendColor);
            picker_->setMode(1);
            break;
        case kInterpColorWheel:
            blendMenu_->selectId(kBlendColorWheel);
            picker_->setMode(1);
            break;
        default:  // "HSV" leaves the menu and the picker as they were
            break;
    }
    // The picker follows a selected colour stop first. Only when no colour stop is selected does
    // it show the first selected opacity stop, whose level is kept in the red channel.
    const int color = g.firstSelectedColorStop();
    const int opacity = g.firstSelectedOpacityStop();
    if (color >= 0) {
        picker_->setColor(pickerColor(g.colorStops[color].color), true, true);
        picker_->setEnabled(true, false);
    } else if (opacity >= 0) {
        picker_->setOpacity(g.opacityStops[opacity].color.red() / 65535.0);
        picker_->setEnabled(false, true);
    } else {
        picker_->setEnabled(false, false);
        picker_->redraw();
    }
    updatePreview(true);
}

void VividGradientEditor::applyPreviewGeometry() {
    const GradientPreviewSettings& preview = gradientPreviewSettings();
    unit_->targetType = MaskMode::Alpha;
    unit_->rotation = preview.angle;
    // size 100 gives a = 1. The factor is held to 0.05..4, so sizes 5..400 map onto it and
    // anything beyond is clamped.
    const double a = std::clamp(preview.size / 100.0, 0.05, 4.0);
    const double theta = preview.angle * kRadiansPerDegree;
    unit_->startPosition = Vector2D(88, 71);
    switch (unit_->gradient.type) {
        case kGradientLinear:
            unit_->size = 142 * a;
            // The linear start lies 71·a from the point (88, 71) in the direction of the angle. At
            // angle 0 and a = 1 it is (88, 0); at 90 degrees it is (159, 71). The length is twice
            // that radius.
            unit_->startPosition =
                Vector2D(88 + 71 * a * std::sin(theta), 71 - 71 * a * std::cos(theta));
            break;
        case kGradientRadial:
        case kGradientMirrorWrap:
            // Radial and mirror-wrap gradients ignore the size setting and keep a fixed length.
            unit_->size = 142;
            break;
        case kGradientCircle:
        case kGradientSquare:
            // Example: a = 1 gives 0.98 × 88 = 86.24.
            unit_->size = a * 0.98 * 176 * 0.5;
            break;
        default:
            // The triangle and any other type take 100 pixels per unit of scale.
            unit_->size = 100 * a;
            break;
    }
    unit_->oversampling = 1;
    unit_->boost = 1.0;
}

void VividGradientEditor::updatePreview(bool recrop) {
    // The mask and the background are exactly the preview's size, so a new
    // crop window always starts at (0, 0): recropping changes nothing.
    (void)recrop;
    applyPreviewGeometry();
    // Without a window handle, for example while the constructor runs, only the unit's geometry is
    // updated.
    if (!getHwnd()) return;
    RECT r = {kPreviewLeft, kPreviewTop, kPreviewLeft + kPreviewWidth,
              kPreviewTop + kPreviewHeight};
    // Invalidates only the preview rectangle, without erasing it. UpdateWindow then paints at
    // once, so each drag step shows before the next mouse message.
    InvalidateRect(getHwnd(), &r, FALSE);
    UpdateWindow(getHwnd());
}

void VividGradientEditor::renderPreview() {
    // Renders the gradient through the opaque mask into previewPixels_, then copies it into the
    // float image for compositing.
    renderGradientEffect(*manager_, mask_.data(), 0, previewPixels_.data(), 0, kPreviewWidth,
                         kPreviewHeight, 1, 1, false, false);
    for (int y = 0; y < kPreviewHeight; ++y)
        for (int x = 0; x < kPreviewWidth; ++x)
            previewImage_->setPixel(x, y,
                                    previewPixels_[static_cast<size_t>(y) * kPreviewWidth + x]);
    previewImage_->premultiply();
    // The previous picture is passed in, and the returned one replaces it, composited over the
    // checkerboard background.
    previewPicture_ = copyToPicture(*previewImage_, background_.get(), previewPicture_, true, 0, 0);
    ++previewRenders_;
}

bool VividGradientEditor::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    // The gradient is rendered again on every paint, not only when it changes.
    if (previewImage_) renderPreview();
    // Drawing goes to an offscreen buffer first and is copied to the window in one step.
    qvOffscreenDevice buffer(this);
    qvRect client;
    getClientRect(client);
    client.moveTo(0, 0);
    qvBrush grey{qvColor(1)};
    buffer.fillRect(client, grey);
    if (previewPicture_) previewPicture_->draw(buffer, kPreviewLeft, kPreviewTop, 0, 0, 1.0);
    buffer.copyTo(paint);
    return false;
}

// ------------------------------------------------------------ undo

void VividGradientEditor::pushUndo() {
    history_.push(unit_->gradient);
}

void VividGradientEditor::undo() {
    if (!history_.undo(unit_->gradient)) return;
    showGradient(false);
    clearPresetSelection(true);
}

void VividGradientEditor::redo() {
    if (!history_.redo(unit_->gradient)) return;
    showGradient(false);
    clearPresetSelection(true);
}

// ------------------------------------------------------------ commands

bool VividGradientEditor::handleEvent(qvEvent& event) {
    // Scroll events are handled only when they come from the preset scroll bar. Those from any
    // other source are returned unhandled.
    if (event.kind == kEventScrollLineDown || event.kind == kEventScrollLineUp ||
        event.kind == kEventScrollPageDown || event.kind == kEventScrollPageUp ||
        event.kind == kEventScrollThumb) {
        if (event.sourceId != kPresetScroll) return true;
        onScroll(event);
        return false;
    }
    // Only command events with no window message attached are dispatched. Handled commands return
    // false and unknown ones return true.
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    const int id = event.sourceId;
    const int value = event.value;
    if (id >= kFirstTile && id < kFirstTile + kTileCount) {
        // A tile's value tells the action: 0 is a click, 1 a double click, 2 a request to mark the
        // selected preset. savePreset and the drop handler send 2 and 1 themselves.
        if (value == 0) onTileClick(id - kFirstTile);
        if (value == 1) onTileDoubleClick(id - kFirstTile);
        if (value == 2) markSelectedPreset();
        return false;
    }
    if (id >= kFirstTypeCommand && id <= kLastTypeCommand) {
        setType((id - kFirstTypeCommand) / 2);
        return false;
    }
    switch (id) {
        case kOk:
            // accepted is what editGradient checks to decide whether the edited unit replaces the
            // opener's.
            accepted = true;
            requestQuit();
            return false;
        case kCancel:
            requestQuit();
            return false;
        case kHelp:
            showHelp();
            return false;
        case kBlendMenu:
            onBlend(value);
            return false;
        case kPickerCommand:
            onPicker(value);
            return false;
        case kPickerStepCommand:
            onPickerStep();
            return false;
        case kBarCommand:
            onBar(value);
            return false;
        case kPresetsMenu:
            onPresetsMenu(value);
            return false;
        case kNameField:
            onRename();
            return false;
        default:
            return true;
    }
}

bool VividGradientEditor::onOtherMessage(qvEvent& event) {
    // The close box ends the loop like Cancel.
    if (event.message == WM_CLOSE) {
        requestQuit();
        return false;
    }
    return qvWindow::onOtherMessage(event);
}

void VividGradientEditor::showHelp() {
    if (gHelpOpener != nullptr) gHelpOpener("Gradient Editor Help", kGradientHelpPicture);
    // Focus returns to the editor so its key handling resumes after the help window.
    takeFocus(this);
    helpButton_->redraw();
}

void VividGradientEditor::setType(int type) {
    // The old gradient is pushed before the type changes, so Ctrl+Z restores it.
    pushUndo();
    for (int k = 0; k < 6; ++k) k == type ? typeBoxes_[k]->check() : typeBoxes_[k]->uncheck();
    unit_->gradient.type = type;
    updatePreview(true);
    clearPresetSelection(true);
}

void VividGradientEditor::onBlend(int item) {
    pushUndo();
    clearPresetSelection(true);
    Gradient& g = unit_->gradient;
    if (item == kBlendColor) {
        g.interpType = kInterpSpecialRgb;
        picker_->setMode(1);
    } else if (item == kBlendColorWheel) {
        g.interpType = kInterpColorWheel;
        picker_->setMode(1);
    } else if (item == kBlendRgb) {
        g.interpType = kInterpRgb;
        picker_->setMode(0);
    }
    // Setting the same gradient again makes the bar redraw its strip with the new blend.
    bar_->setGradient(&g);
    updatePreview(true);
}

void VividGradientEditor::onPicker(int value) {
    // Value 1 only records the state before the picker's change. Any other value applies the
    // picker to the stops.
    if (value == 1) {
        pushUndo();
        return;
    }
    Gradient& g = unit_->gradient;
    // The picker is applied to the selected colour stops, or to the selected opacity stops when no
    // colour stop is selected. Opacity is stored as an equal grey: 0.5 gives 32767 in each
    // channel.
    if (g.firstSelectedColorStop() >= 0) {
        const qvColor c = picker_->getColor();
        g.setSelectedColorStopsColor(Color16(c.red, c.green, c.blue, Color16::kRgb));
    } else if (g.firstSelectedOpacityStop() >= 0) {
        const int level = static_cast<int>(picker_->getOpacity() * 65535);
        g.setSelectedOpacityStopsColor(Color16(level, level, level, Color16::kRgb));
    }
    bar_->syncCurrentStops();
    bar_->redraw();
    // Only value 0 refreshes the preview. Other values update the stops and the bar alone.
    if (value == 0) updatePreview(false);
    clearPresetSelection(true);
}

void VividGradientEditor::onPickerStep() {
    pushUndo();
    Gradient& g = unit_->gradient;
    const int channel = picker_->getStepChannel();
    const double amount = picker_->getStepAmount();
    // Channels 1..6 step the selected colour stops and channel 7 steps the opacity stops. Any
    // other channel changes nothing, though an undo step is still pushed.
    if (channel >= 1 && channel <= 6 && g.firstSelectedColorStop() >= 0) {
        g.offsetSelectedColorStops(channel, amount, &bar_->currentColorStop());
        bar_->syncCurrentStops();
        bar_->redraw();
        picker_->setColor(pickerColor(bar_->currentColorStop().color), true, true);
        updatePreview(false);
    } else if (channel == 7 && g.firstSelectedOpacityStop() >= 0) {
        g.offsetSelectedOpacityStops(channel, amount, &bar_->currentOpacityStop());
        bar_->syncCurrentStops();
        bar_->redraw();
        picker_->setOpacity(bar_->currentOpacityStop().color.red() / 65535.0);
        updatePreview(false);
    }
    clearPresetSelection(true);
}

void VividGradientEditor::onBar(int value) {
    // Value 1 is the bar's notice before the first change of a press, so the unchanged gradient is
    // saved for undo.
    if (value == 1) {
        pushUndo();
        return;
    }
    const Gradient& g = unit_->gradient;
    const bool colors = g.firstSelectedColorStop() >= 0;
    const bool opacities = g.firstSelectedOpacityStop() >= 0;
    // The picker is enabled for one kind only. With both kinds selected, or neither, it is
    // disabled.
    if (colors && !opacities) {
        picker_->setColor(pickerColor(bar_->currentColorStop().color), true, true);
        picker_->setEnabled(true, false);
    } else if (opacities && !colors) {
        picker_->setOpacity(bar_->currentOpacityStop().color.red() / 65535.0);
        picker_->setEnabled(false, true);
    } else {
        picker_->setEnabled(false, false);
        picker_->redraw();
    }
    updatePreview(false);
    // Only a release that changed the stops, value 2, breaks the link to the selected preset.
    if (value == 2) clearPresetSelection(true);
}

// ------------------------------------------------------------ keys

bool VividGradientEditor::onKeyDown(qvEvent& event) {
    const bool control = isControlDown();
    const bool shift = event.shiftDown != 0;
    // One nudge moves a stop by 1/529 of the 0..1 range. Shift makes it ten steps.
    const double step = 1.0 / 529;
    switch (event.keyCode) {
        case 'Z':
        case 'z':
            if (control) {
                undo();
                takeFocus(this);
            }
            break;
        case 'Y':
        case 'y':
            if (control) {
                redo();
                takeFocus(this);
            }
            break;
        case 'F':
        case 'f':
            if (control) {
                // Flip and select-all push undo here, before calling the bar.
                pushUndo();
                bar_->flipStops();
            }
            break;
        case 'A':
        case 'a':
            if (control) {
                pushUndo();
                bar_->selectAllStops();
            }
            break;
        case VK_TAB:
            shift ? bar_->selectPreviousStop() : bar_->selectNextStop();
            break;
        case VK_BACK:
        case VK_DELETE:
            bar_->deleteSelectedStops();
            break;
        case VK_LEFT:
        case VK_UP:
            bar_->nudgeSelectedStops(-step, shift);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            bar_->nudgeSelectedStops(step, shift);
            break;
        default:
            break;
    }
    return false;
}

// ------------------------------------------------------------ the preview's mouse

bool VividGradientEditor::onMouseDown(qvEvent& event) {
    if (!inPreview(event.position)) return false;
    // Captures the mouse so drags that leave the preview still reach onMouseMove until release.
    captureMouse();
    const GradientPreviewSettings& preview = gradientPreviewSettings();
    pressX_ = event.position.x;
    pressY_ = event.position.y;
    startOffsetX_ = preview.offsetX;
    startOffsetY_ = preview.offsetY;
    startSize_ = preview.size;
    pressed_ = true;
    // Applies the press position at once. An unmodified press leaves the offsets unchanged,
    // because the distance moved is still zero.
    onMouseMove(event);
    takeFocus(this);
    return false;
}

bool VividGradientEditor::onMouseMove(qvEvent& event) {
    if (!pressed_) return false;
    GradientPreviewSettings& preview = gradientPreviewSettings();
    const int x = event.position.x, y = event.position.y;
    if (event.altDown) {
        // The size follows horizontal distance one unit per pixel: starting at 100 and dragging 30
        // pixels right gives 130. It is clamped to 5..400.
        preview.size = std::clamp(startSize_ + (x - pressX_), 5.0, 400.0);
        updatePreview(false);
    } else if (event.controlDown) {
        // Angle from the mouse to the centre. Directly above gives vy = 1, e = 0 and so 360.
        // Directly right gives vx < 0, e = 90 and so 90. Directly left gives 270. At the centre
        // itself vx = vy = 0, so acos(0) gives 90 and the angle is 270.
        double vx = kPreviewCentreX - x, vy = kPreviewCentreY - y;
        const double length = std::sqrt(vx * vx + vy * vy);
        if (length > 0) vx /= length, vy /= length;
        const double e = std::acos(vy) * kDegreesPerRadian;
        preview.angle = vx < 0 ? e : 360 - e;
        // The result can exceed 360 here, for example 360 + 180 directly above.
        if (turnsFromBelow(unit_->gradient.type)) preview.angle += 180;
        updatePreview(false);
    } else {
        // The offset moves against the mouse: dragging 10 pixels right lowers offsetX by 10 from
        // its value at the press.
        preview.offsetX = startOffsetX_ + pressX_ - x;
        preview.offsetY = startOffsetY_ + pressY_ - y;
        updatePreview(true);
    }
    return false;
}

bool VividGradientEditor::onMouseUp(qvEvent&) {
    if (pressed_) releaseMouse();
    pressed_ = false;
    return false;
}

bool VividGradientEditor::onDoubleClick(qvEvent& event) {
    if (inPreview(event.position)) {
        GradientPreviewSettings& preview = gradientPreviewSettings();
        // Resets the view: a linear gradient returns to angle 180, the other types to 0, with size
        // 100 and no offset.
        preview.angle = unit_->gradient.type == kGradientLinear ? 180 : 0;
        preview.size = 100;
        preview.offsetX = 0;
        preview.offsetY = 0;
        updatePreview(true);
    }
    // The double click also ends any press, releasing the capture that onMouseDown took.
    return onMouseUp(event);
}

// ------------------------------------------------------------ the presets

void VividGradientEditor::loadPresetList() {
    presets_.load();
}

int VividGradientEditor::topRow() const {
    // Before the scroll bar exists the top row is 0, and a negative scroll value is also treated
    // as 0.
    return scroll_ != nullptr ? std::max(0, scroll_->value()) : 0;
}

void VividGradientEditor::refreshPresetList(bool scrollToSelection, bool load) {
    const int maximum = presetScrollMaximum(presets_.count());
    scroll_->setRange(0, maximum);
    scroll_->setPageSize(kPresetRowsShown);
    // The name field is enabled and filled only while a preset is selected. Otherwise it is
    // emptied and disabled.
    if (VividPresetStyle* selected = presets_.at(presets_.selected())) {
        nameField_->enable();
        nameField_->setText(selected->name().c_str());
        if (load) {
            unit_->gradient.assign(*presets_.gradientAt(presets_.selected()));
            showGradient(true);
        }
    } else {
        nameField_->setText("");
        nameField_->disable();
    }
    // Scrolls only as far as presetTopRowShowing decides from the selection and the current top
    // row.
    if (scrollToSelection && presets_.selected() >= 0)
        scroll_->setValue(presetTopRowShowing(presets_.selected(), topRow()));
    for (int k = 0; k < kTileCount; ++k) {
        // Tile k shows the preset at topRow · kPresetColumns + k, so the tiles always show whole
        // rows starting at the top row.
        tiles_[k]->setItem(presets_.at(topRow() * kPresetColumns + k), false);
        tiles_[k]->updateToolTip();
        tiles_[k]->redrawIfShown();
    }
    scroll_->redraw();
}

void VividGradientEditor::refreshPresetTiles() {
    for (int k = 0; k < kTileCount; ++k) {
        tiles_[k]->setItem(presets_.at(topRow() * kPresetColumns + k), false);
        tiles_[k]->updateToolTip();
        tiles_[k]->redrawIfShown();
    }
}

void VividGradientEditor::clearPresetSelection(bool clearName) {
    presets_.clearSelection();
    for (VividSwatchControl* tile : tiles_)
        if (tile->item() != nullptr) tile->redrawIfShown();
    if (clearName) {
        nameField_->setText("");
        nameField_->disable();
    }
}

void VividGradientEditor::markSelectedPreset() {
    // Selects the already selected index again before the name field and the tiles are refreshed.
    presets_.selectPreset(presets_.selected());
    if (VividPresetStyle* selected = presets_.at(presets_.selected())) {
        nameField_->enable();
        nameField_->setText(selected->name().c_str());
    } else {
        nameField_->setText("");
        nameField_->disable();
    }
    for (VividSwatchControl* tile : tiles_) tile->redrawIfShown();
}

void VividGradientEditor::onTileClick(int k) {
    presets_.selectPreset(topRow() * kPresetColumns + k);
    markSelectedPreset();
}

void VividGradientEditor::onTileDoubleClick(int) {
    pushUndo();
    VividPresetStyle* selected = presets_.at(presets_.selected());
    // Keeps the preset's name so a later save with an empty name field can build a unique name
    // from it.
    rememberedName_ = selected != nullptr ? selected->name() : "";
    // The preceding click has already selected the preset. Loading it here replaces the gradient,
    // which the pushUndo above allows to be undone.
    refreshPresetList(false, true);
}

bool VividGradientEditor::handlePresetDrop(VividSwatchControl* source, VividSwatchControl* target) {
    return onPresetTileDrop(source, target);
}

bool VividGradientEditor::onPresetTileDrop(VividSwatchControl* source, VividSwatchControl* target) {
    if (source == nullptr || source->dragKind() != kSwatchGradientPreset) return false;
    int from = -1;
    // The source's index is found by comparing the preset pointers. A source that is no longer in
    // the list rejects the drop.
    for (int i = 0; i < presets_.count(); ++i)
        if (presets_.at(i) == source->item()) from = i;
    if (from < 0) return false;
    if (target == nullptr) {
        // A double click forwarded by the tile.
        presets_.selectPreset(from);
        int row = 0, column = 0;
        source->gridPosition(row, column);
        // Resends the double click as the tile's own command, value 1, so it goes through
        // onTileDoubleClick.
        sendCommand(kFirstTile + row * kPresetColumns + column, 1, kEventOther);
    } else {
        // A drop on an empty tile moves the preset to the end of the list. Dropping it on its own
        // tile does nothing.
        int to = presets_.count();
        if (target->item() != nullptr)
            for (int i = 0; i < presets_.count(); ++i)
                if (presets_.at(i) == target->item()) to = i;
        if (to == from) return false;
        presets_.move(from, to);
        markSelectedPreset();
    }
    refreshPresetTiles();
    // The new order or selection is written to the index after every accepted drop.
    presets_.writeIndex();
    return true;
}

void VividGradientEditor::savePreset() {
    char text[kEditTextCapacity] = {};
    nameField_->getText(text, sizeof text);
    std::string name = text;
    // An empty name field falls back to the name kept by the last double click, made unique among
    // the presets.
    if (name.empty()) {
        name = rememberedName_;
        presets_.makeUniqueName(name);
    }
    PresetPrompts prompts(this);
    // A negative result means the save did not happen, for example when a prompt was refused. The
    // list and the tiles are then left as they were.
    if (presets_.saveAs(unit_->gradient, name, prompts) < 0) return;
    refreshPresetList(true, false);
    // Sends value 2 to the first tile so the new selection is marked and its name shown.
    sendCommand(kFirstTile, 2, kEventOther);
}

void VividGradientEditor::onPresetsMenu(int item) {
    switch (item) {
        case kSaveItem:
            savePreset();
            break;
        case kDuplicateItem:
            if (presets_.selected() >= 0) nameField_->enable();
            if (presets_.duplicateSelected() >= 0) {
                refreshPresetList(true, false);
                sendCommand(kFirstTile, 2, kEventOther);
            }
            break;
        case kDeleteItem: {
            PresetPrompts prompts(this);
            if (presets_.deleteSelected(prompts)) refreshPresetList(false, false);
            break;
        }
        case kClearItem:
            // Resets the gradient and shows it on the bar and the preview. No undo step is pushed
            // for it.
            unit_->gradient.setPlainWhite();
            bar_->setGradient(&unit_->gradient);
            updatePreview(true);
            break;
        default:
            break;
    }
    presetsMenu_->redraw();
}

void VividGradientEditor::onRename() {
    char text[kEditTextCapacity] = {};
    nameField_->getText(text, sizeof text);
    VividPresetStyle* selected = presets_.at(presets_.selected());
    if (selected == nullptr) {
        // With no preset selected, typed text is refused with an alert and cleared. An empty field
        // is left alone.
        if (text[0] != '\0') {
            uiHooks().showAlert("\rPlease select a preset first.", nullptr);
            nameField_->setText("");
            nameField_->disable();
            takeFocus(this);
        }
        return;
    }
    const std::string old = selected->name();
    if (!presets_.renameSelected(text) && old != text) {
        // Refused: the field shows the name the preset kept.
        const std::string typed = text;
        // Text that is empty or starts with a space stays as typed. Any other refused name is
        // replaced by the old one.
        if (!typed.empty() && typed[0] != ' ') nameField_->setText(old.c_str());
    }
    refreshPresetTiles();
}

void VividGradientEditor::onScroll(const qvEvent& event) {
    // A thumb event with a negative value is ignored. Any other thumb event only refreshes the
    // tiles from the bar's current value.
    if (event.value < 0 && event.kind == kEventScrollThumb) return;
    switch (event.kind) {
        case kEventScrollLineDown:
            scroll_->scrollBy(1);
            break;
        case kEventScrollLineUp:
            scroll_->scrollBy(-1);
            break;
        case kEventScrollPageDown:
            scroll_->scrollByPages(1);
            break;
        case kEventScrollPageUp:
            scroll_->scrollByPages(-1);
            break;
        default:
            break;
    }
    refreshPresetTiles();
}

// ------------------------------------------------------------ the opener

bool GradientEditorsUI::editGradient(void*, GradientUnit& shaderUnit, bool justPicked) {
    qvRect rect(0, 0, 544, 687);
    // A new window is built for each opening. State kept on the GradientEditorsUI object, such as
    // history, current stops, scroll position and screen place, is handed to it before it is
    // shown.
    auto* editor = new VividGradientEditor(rect, "Gradient Editor", shaderUnit,
                                           "Quorvane Gradients", justPicked, scrollPosition);
    editor->restoreUndoHistory(history);
    editor->bar()->setCurrentStops(hasColorStop, colorStop, hasOpacityStop, opacityStop);
    if (hasPlace) editor->moveOnScreen(placeX, placeY);
    editor->show();
    // Blocks until OK, Cancel or the close box asks the loop to quit.
    runModalLoop(editor);
    // State is read back before the window is hidden and deleted, so the next opening starts where
    // this one ended.
    scrollPosition = editor->scrollBar()->value();
    editor->saveUndoHistory(history);
    editor->bar()->getCurrentStops(hasColorStop, colorStop, hasOpacityStop, opacityStop);
    editor->getScreenPosition(placeX, placeY);
    hasPlace = true;
    editor->hide();
    const bool accepted = editor->accepted;
    // Only an accepted edit replaces the caller's unit. Cancel leaves it untouched.
    if (accepted) shaderUnit.assign(editor->unit());
    delete editor;
    return accepted;
}
