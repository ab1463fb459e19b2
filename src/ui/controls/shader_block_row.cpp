/*
 * Builds and runs the row control that edits one shader layer: the constructor creates the
 * children, setLayer pushes the row's own layer copy into them and redraws the previews, and
 * handleEvent turns child notices into edits of that copy. Each edit calls preChange, which tells
 * the parent before the layer changes, then finish, which re-syncs the controls and reports the
 * acting control's id. The previews are computed pixel by pixel by sampling each shader through
 * its placement into 36 x 32 pictures, which are then combined into the thumbnail. The Transform
 * dialog's screen place and Auto Apply box are file-scope state shared by every row for the whole
 * run.
 */
#include "ui/controls/shader_block_row.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "core/matrix4x4.h"
#include "core/ui_hooks.h"
#include "materials/shaders/shader.h"
#include "materials/shaders/shader_color.h"
#include "materials/shaders/shader_gradient.h"
#include "materials/shaders/shader_image.h"
#include "materials/shaders/shader_noise_perlin.h"
#include "materials/shaders/shader_noise_worley.h"
#include "render/image/image_buffer.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/menu.h"
#include "toolkit/menu_slider.h"
#include "toolkit/message_loop.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture.h"
#include "toolkit/picture_button.h"
#include "toolkit/picture_cache.h"
#include "toolkit/picture_frame.h"
#include "toolkit/window.h"
#include "ui/controls/transform_dialog.h"

namespace {

// Command ids of the children. The RGB and alpha parts each take six consecutive ids from
// kRgbFirst and kAlphaFirst, offset by PartId, so kRgbFirst + kType is 18 and kAlphaFirst + kType
// is 24. kApplyColor and kApplyAlpha are not child ids; they are the Transform dialog's Apply
// notices.
enum RowId {
    kApplyColor = 1,
    kApplyAlpha = 2,
    kThumbnail = 7,
    kOnOff = 8,
    kBlend = 9,
    kMoveUp = 10,
    kMoveDown = 11,
    kDelete = 12,
    kRgbFirst = 13,
    kAlphaFirst = 19,
};
// Offsets from a part's first id.
enum PartId { kPreview = 0, kSettings = 1, kPlacement = 2, kInvert = 3, kRepeat = 4, kType = 5 };

// previewPoint divides by width - 1 and height - 1, so the first and last column map exactly to u
// = 0 and u = 1, and the same holds for rows.
constexpr int kPreviewWidth = 36;
constexpr int kPreviewHeight = 32;
constexpr int kBracketPicture = 20656;

// The Transform dialog's place and Auto Apply box between openings.
bool dialogPlaceKnown = false;
int dialogX = 0;
int dialogY = 0;
bool dialogAutoApply = true;

// Maps a fraction in 0..1 to an equal 16-bit grey. For example 0.7 * 65535 = 45874.5, which
// truncates to level 45874.
qvColor shade(double fraction) {
    int level = static_cast<int>(fraction * 65535);
    return qvColor(level, level, level, qvColor::kModelRgb);
}

// Turns a control that is null or has no window handle into std::bad_alloc, so the row's
// constructor stops at the first child that failed to build.
template <typename T>
T* built(T* control) {
    if (!control || !control->getHwnd()) throw std::bad_alloc();
    return control;
}

// Builds a w x h picture button at (x, y). The on-state picture is set only when onPicture is
// non-zero, and state is the initial button state.
qvPictureButton* pictureButton(qvWindow* parent, int id, int x, int y, int w, int h, int picture,
                               int onPicture, int state) {
    auto* button =
        built(new qvPictureButton(qvRect(x, y, x + w, y + h), parent, id, false, 0, 0, 0, 0));
    button->setPicture(picture);
    if (onPicture) button->setOnPicture(onPicture);
    button->setButtonState(state);
    return button;
}

// A texture point of a preview pixel mapped through a shader's placement;
// false when it lies outside the unit square and does not repeat.
bool previewPoint(const Shader& shader, bool repeat, int column, int row, double& u, double& v) {
    // Row 0 gives v = 1 and row 31 gives v = 0, so the top of the preview is the top of texture
    // space; column 35 gives u = 1.
    u = double(column) / (kPreviewWidth - 1);
    v = 1.0 - double(row) / (kPreviewHeight - 1);
    // Only a transformed shader's point goes through the texture matrix; an untransformed point
    // already lies in the unit square, so the final test always passes for it. Repeat wraps the
    // mapped point into 0..1, so u = 1.25 becomes 0.25 and u = -0.25 becomes 0.75.
    if (shader.transformed()) {
        Vector3D mapped;
        transformPoint(mapped, shader.textureMatrix(), Vector3D(u, v, 0));
        u = mapped.x;
        v = mapped.y;
        if (repeat) {
            u -= std::floor(u);
            v -= std::floor(v);
        }
    }
    return repeat || (u >= 0 && u <= 1 && v >= 0 && v <= 1);
}

// A shader's colour at a preview point: averaged over one preview pixel, so
// that image shaders, which sample areas, see a footprint.
ColorRGBA previewColor(const Shader& shader, bool grey, double u, double v) {
    // The second corner lies one pixel step further on, at u + 1/35 and v + 1/31, which gives the
    // shader the area of one preview pixel.
    return shader.evaluate(grey, u, v, u + 1.0 / (kPreviewWidth - 1),
                           v + 1.0 / (kPreviewHeight - 1), 0, false);
}

const char* const kTypeMenuHelp =
    "If you are running the plug-in version,\rLayer Maps will appear at the bottom\rof this "
    "menu.\r\rTo get Layer Maps to appear, activate\rthem in the After Effects, Effect "
    "Controls\rwindow.";

}  // namespace

// Once a place is stored, editTransform moves the dialog there instead of centring it on the
// screen.
void VividShaderBlock::setTransformDialogPlace(int x, int y) {
    dialogPlaceKnown = true;
    dialogX = x;
    dialogY = y;
}

bool VividShaderBlock::transformDialogAutoApply() {
    return dialogAutoApply;
}

// create() runs first, so the row has a window before its background is set and its children are
// attached. greyChannel is kept for the later setLayer calls made by pasteShader and finish.
VividShaderBlock::VividShaderBlock(const qvRect& rect, qvWindow* parentWindow, int id, bool grey)
    : qvControl(rect, parentWindow, "", id) {
    create();
    greyChannel = grey;
    const int w = rect.getWidth();
    qvColor rowColor = shade(0.7);
    setBackgroundColor(rowColor, false);

    // Three 24-bit pictures hold the RGB preview, the alpha preview and the thumbnail; the float
    // ImageBuffer is passed to blendWith and is returned by previewImage.
    rgbPicture = std::make_unique<qvPicture>(kPreviewWidth, kPreviewHeight, 24);
    alphaPicture = std::make_unique<qvPicture>(kPreviewWidth, kPreviewHeight, 24);
    thumbPicture = std::make_unique<qvPicture>(kPreviewWidth, kPreviewHeight, 24);
    preview = std::make_unique<ImageBuffer>(kPreviewWidth, kPreviewHeight, PixelType::Float);

    thumbnail = built(
        new qvPictureFrame(qvRect(5, 5, 5 + kPreviewWidth, 5 + kPreviewHeight), this, kThumbnail));
    thumbnail->setToolTip("Click to select the Shader Block");
    thumbnail->setToolTipHelp(
        "Select this thumbnail to use the Delete, Duplicate,\rCopy and Paste commands, found in "
        "the Material\rCommands menu.");
    onOff = built(
        new qvCheckbox(qvRect(42, 1, 60, 19), this, "", kOnOff, true, false, nullptr, false, 0));
    onOff->setToolTip("Turn this shader On or Off");
    blend =
        built(new qvMenuSlider(qvRect(102, 6, 202, 30), this, kBlend, 0, 100, 100, true, false));
    qvMenu* menu = blend->getMenu();
    // The blend modes take menu ids 1 to 8. handleEvent accepts only that range before casting an
    // id to BlendMode, and setLayer selects an item by the cast blendingStyle.
    const char* modes[8] = {"Normal", "Screen",       "Multiply",     "Overlay",
                            "Add",    "Magic Glue 1", "Magic Glue 2", "Magic Glue 3"};
    for (int i = 0; i < 8; ++i) menu->addItem(modes[i], i + 1);
    menu->setBlinkOnFocus(true);
    menu->setFlagA(true);
    blend->setChildToolTips("Blend Mode\rThe slider sets Opacity");
    blend->setToolTipHelp(
        "Sets how this shader is combined\rwith the shaders below it.\r\rThe slider sets how "
        "much this layer\rcontributes to the blending.\r\rIf slider dragging gets slow, hold\rthe "
        "Shift key down to turn off\rreal-time interaction.");
    // The stack buttons are anchored to the row's right edge. With w = 300, delete starts at x
    // 278, move down at 263 and move up at 248, each 15 pixels wide.
    remove = pictureButton(this, kDelete, w - 22, 5, 15, 15, 20645, 0, 3);
    remove->setToolTip("Delete this shader");
    moveDown = pictureButton(this, kMoveDown, w - 37, 5, 15, 15, 20650, 0, 3);
    moveDown->setToolTip("Move this shader down in the stack");
    moveUp = pictureButton(this, kMoveUp, w - 52, 5, 15, 15, 20649, 0, 3);
    moveUp->setToolTip("Move this shader up in the stack");

    // The alpha part uses the same layout as the RGB part, shifted 144 pixels to the right, with
    // its own first id.
    buildPart(rgb, kRgbFirst, 0, "RGB", false);
    buildPart(alpha, kAlphaFirst, 144, "Alpha", true);

    // Because setLayer is given the row's own layer here, nothing is copied; it only relinks the
    // media and brings every control and preview into line with the reset layer.
    layer.reset(true);
    setLayer(layer, greyChannel);
}

// Lays out one part's caption, preview frame, four picture buttons and type menu, each with the id
// first + PartId.
void VividShaderBlock::buildPart(Part& part, int first, int dx, const char* text, bool isAlpha) {
    qvColor rowColor = shade(0.7);
    int labelX = isAlpha ? 164 : 27;
    int labelW = isAlpha ? 27 : 23;
    part.label = built(new qvCaption(qvRect(labelX, 53, labelX + labelW, 68), this, text, 0,
                                     kCaptionLeft, &rowColor, false, 0, 0, nullptr, 0));
    part.preview = built(new qvPictureFrame(
        qvRect(51 + dx, 44, 51 + dx + kPreviewWidth, 44 + kPreviewHeight), this, first + kPreview));
    qvPicture ground(kPreviewWidth, kPreviewHeight, 24);
    // The starting fill is black for RGB and white for alpha; refreshPreviews later sets the
    // computed picture in its place.
    ground.fillColor(isAlpha ? ColorRGBA(1, 1, 1, 1) : ColorRGBA(0, 0, 0, 1));
    part.preview->setPicture(&ground);
    const char* shaderName = isAlpha ? "Alpha" : "RGB";
    // The 128-byte buffer is reused for three tips; snprintf cuts off any text that would not fit.
    char tip[128];
    std::snprintf(tip, sizeof tip, "Double-click to change the settings for the %s shader",
                  shaderName);
    part.preview->setToolTip(tip);
    part.settings = pictureButton(this, first + kSettings, 89 + dx, 44, 14, 14, 20638, 0, 1);
    std::snprintf(tip, sizeof tip, "Change the settings for the %s shader", shaderName);
    part.settings->setToolTip(tip);
    part.placement = pictureButton(this, first + kPlacement, 103 + dx, 44, 14, 14, 20651, 0, 1);
    std::snprintf(tip, sizeof tip, "Change the transform for the %s shader", shaderName);
    part.placement->setToolTip(tip);
    part.invert = pictureButton(this, first + kInvert, 117 + dx, 44, 14, 14, 20652, 20653, 1);
    if (isAlpha) {
        part.invert->setToolTip("Flips the effect of the alpha channel");
    } else {
        part.invert->setToolTip("Invert the RGB shader");
        part.invert->setToolTipHelp("This is a quick way to invert a\rblack and white image.");
    }
    part.repeat = pictureButton(this, first + kRepeat, 131 + dx, 44, 14, 14, 20654, 20655, 1);
    part.repeat->setToolTip("ON repeats the texture. OFF limits\rthe texture to 1 application.");
    part.type = built(
        new qvMenu(qvRect(89 + dx, 59, 159 + dx, 76), this, first + kType, false, false, nullptr));
    // setLayer selects an item by the shader's kind(), falling back to 1 for no shader, and
    // handleEvent hands the chosen id to makeShader as its type, so these ids serve as shader
    // kinds.
    part.type->addItem("None", 1);
    part.type->addSeparator();
    part.type->addItem("Color", 2);
    part.type->addItem("Image", 3);
    part.type->addItem("Gradient", 4);
    part.type->addItem("Cloudy Noise", 5);
    part.type->addItem("Cellular Noise", 6);
    part.type->setToolTip(isAlpha ? "Choose which type of shader\rwill create the Alpha mask"
                                  : "Choose which type of shader\rwill create the RGB color");
    part.type->setToolTipHelp(kTypeMenuHelp);
}

// Deletes each child pointer the constructor stored. The pictures and the float buffer are freed
// by their unique_ptrs.
VividShaderBlock::~VividShaderBlock() {
    delete thumbnail;
    delete onOff;
    delete blend;
    delete moveUp;
    delete moveDown;
    delete remove;
    for (Part* part : {&rgb, &alpha}) {
        delete part->label;
        delete part->preview;
        delete part->settings;
        delete part->placement;
        delete part->invert;
        delete part->repeat;
        delete part->type;
    }
}

// Only the thumbnail and the two preview frames can be looked up here; any other id gives null.
qvPictureFrame* VividShaderBlock::getFrame(int id) {
    return id == kThumbnail    ? thumbnail
           : id == kRgbFirst   ? rgb.preview
           : id == kAlphaFirst ? alpha.preview
                               : nullptr;
}

// Linear search over the children by command id; the first match wins, and null is returned when
// none matches.
qvWindow* VividShaderBlock::getChild(int id) {
    for (qvWindow* child : getChildren()) {
        if (child->getCommandId() == id) return child;
    }
    return nullptr;
}

void VividShaderBlock::showToggle(qvPictureButton* button, bool on) {
    if (on) {
        button->setOn();
    } else {
        button->setOff();
    }
}

void VividShaderBlock::setLayer(const ShaderBlock& shown, bool grey) {
    // Copying another layer keeps the row's own useLumForAlpha. For example, if the row holds true
    // and shown holds false, the row still holds true after the copy.
    if (&shown != &layer) {
        bool ownLum = layer.useLumForAlpha;
        layer.copyFrom(shown);
        layer.useLumForAlpha = ownLum;
    }
    // Relinks to currentScene(), not to a scene passed in, and runs even when shown is the row's
    // own layer.
    layer.relinkMediaTo(currentScene());
    if (layer.active) {
        onOff->check();
    } else {
        onOff->uncheck();
    }
    blend->getMenu()->selectId(static_cast<int>(layer.blendingStyle));
    // blendingAmount in 0..1 is shown on the 0..100 slider, so 0.35 appears as 35.
    blend->setSliderValue(layer.blendingAmount * 100, true);
    showToggle(rgb.invert, layer.rgbInverted);
    showToggle(rgb.repeat, layer.rgbRepeat);
    showToggle(alpha.invert, layer.alphaInverted);
    showToggle(alpha.repeat, layer.alphaRepeat);
    const Shader* shaders[2] = {layer.colorShader(), layer.alphaShader()};
    qvMenu* menus[2] = {rgb.type, alpha.type};
    for (int i = 0; i < 2; ++i) {
        // A missing shader selects menu id 1 and shows the label "None".
        menus[i]->selectId(shaders[i] ? shaders[i]->kind() : 1);
        menus[i]->setLabel(shaders[i] ? shaders[i]->shortName() : "None", false, false);
    }
    refreshPreviews(layer, grey, kRowAllParts);
    redraw();
}

// parts is a mask of ShaderRowPart bits. The thumbnail is built from whatever rgbPicture and
// alphaPicture hold, so asking for kRowThumbnail alone reuses the previews from the last refresh.
void VividShaderBlock::refreshPreviews(const ShaderBlock& shown, bool grey, int parts) {
    const Shader* colorShader = shown.colorShader();
    const Shader* alphaShader = shown.alphaShader();
    if (parts & kRowRgbPreview) {
        for (int row = 0; row < kPreviewHeight; ++row) {
            for (int column = 0; column < kPreviewWidth; ++column) {
                // With no colour shader the RGB preview is opaque white. With a shader, points
                // outside an unrepeated texture stay transparent black.
                ColorRGBA c(1, 1, 1, 1);
                if (colorShader) {
                    double u, v;
                    c = ColorRGBA(0, 0, 0, 0);
                    if (previewPoint(*colorShader, shown.rgbRepeat, column, row, u, v)) {
                        c = previewColor(*colorShader, grey, u, v);
                    }
                    if (shown.rgbInverted) {
                        // On a grey channel the inverted level comes from red alone and fills all
                        // four channels, alpha included. In colour, only r, g and b are inverted
                        // and alpha is kept.
                        if (grey) {
                            float level = 1 - c.r;
                            c = ColorRGBA(level, level, level, level);
                        } else {
                            c = ColorRGBA(1 - c.r, 1 - c.g, 1 - c.b, c.a);
                        }
                    }
                    // Premultiplies by alpha, so (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5).
                    c = ColorRGBA(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
                }
                rgbPicture->setPixel(column, row, c);
            }
        }
        rgb.preview->setPicture(rgbPicture.get());
        rgb.preview->setToolTip(colorShader ? colorShader->toolTip().c_str() : "");
    }
    if (parts & kRowAlphaPreview) {
        for (int row = 0; row < kPreviewHeight; ++row) {
            for (int column = 0; column < kPreviewWidth; ++column) {
                ColorRGBA c(1, 1, 1, 1);
                double u, v;
                // An alpha shader is sampled as grey. Without one, the alpha preview is taken from
                // the colour shader, using its luminance or its alpha, with rgbRepeat but not
                // rgbInverted. With neither shader the alpha preview stays opaque white.
                if (alphaShader) {
                    c = ColorRGBA(0, 0, 0, 0);
                    if (previewPoint(*alphaShader, shown.alphaRepeat, column, row, u, v)) {
                        c = previewColor(*alphaShader, true, u, v);
                    }
                    if (shown.alphaInverted) {
                        float level = 1 - c.r;
                        c = ColorRGBA(level, level, level, level);
                    }
                    c = ColorRGBA(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
                } else if (colorShader) {
                    // The value stays 0 where the colour shader's unrepeated texture does not
                    // reach, and becomes 1 there after alphaInverted.
                    float value = 0;
                    if (previewPoint(*colorShader, shown.rgbRepeat, column, row, u, v)) {
                        ColorRGBA s = previewColor(*colorShader, false, u, v);
                        value = shown.useLumForAlpha ? shaderLuminance(s) : s.a;
                    }
                    if (shown.alphaInverted) value = 1 - value;
                    c = ColorRGBA(value, value, value, value);
                }
                alphaPicture->setPixel(column, row, c);
            }
        }
        alpha.preview->setPicture(alphaPicture.get());
        alpha.preview->setToolTip(alphaShader ? alphaShader->toolTip().c_str() : "");
    }
    if (parts & kRowThumbnail) {
        // Combines the two previews into the thumbnail picture and also fills the float buffer
        // that previewImage returns.
        thumbPicture->blendWith(*rgbPicture, *alphaPicture, preview.get());
        thumbnail->setPicture(thumbPicture.get());
    }
}

// Only relinks; the previews are not refreshed here.
void VividShaderBlock::relinkMedia(Scene* scene) {
    layer.relinkMediaTo(scene);
}

void VividShaderBlock::selectThumbnail() {
    thumbnail->click();
}

void VividShaderBlock::clearSelection() {
    thumbnail->setHighlight(false, false);
    rgb.preview->setHighlight(false, false);
    alpha.preview->setHighlight(false, false);
}

// The pointer leads into the row's own copy, not into the material.
ShaderBlock* VividShaderBlock::selectedLayer() {
    return thumbnail->isHighlighted() ? &layer : nullptr;
}

bool VividShaderBlock::isPreviewSelected() {
    return rgb.preview->isHighlighted() || alpha.preview->isHighlighted();
}

// RGB is checked first; a highlighted preview with no shader behind it gives null.
Shader* VividShaderBlock::selectedShader() {
    if (rgb.preview->isHighlighted() && layer.colorShader()) return layer.colorShader();
    if (alpha.preview->isHighlighted() && layer.alphaShader()) return layer.alphaShader();
    return nullptr;
}

// When neither preview is highlighted, the layer is left untouched and false is returned.
// Otherwise the copy is stored, the same preview is clicked, and setLayer re-shows the whole row.
bool VividShaderBlock::pasteShader(const Shader* shader) {
    if (rgb.preview->isHighlighted()) {
        layer.setColorShaderCopy(shader);
        rgb.preview->click();
    } else if (alpha.preview->isHighlighted()) {
        layer.setAlphaShaderCopy(shader);
        alpha.preview->click();
    } else {
        return false;
    }
    setLayer(layer, greyChannel);
    return true;
}

// Any other type, including 1 for None, returns null with no editor opened, and handleEvent then
// stores that null as the part's shader.
Shader* VividShaderBlock::makeShader(int type, int part, const Shader* old) {
    Shader* made = nullptr;
    switch (type) {
        case kShaderColor:
            made = new ShaderColor;
            break;
        case kShaderImage:
            made = new ShaderImage;
            break;
        case kShaderGradient:
            made = new ShaderGradient;
            break;
        case kShaderNoisePerlin:
            made = new ShaderNoisePerlin;
            break;
        case kShaderNoiseWorley:
            made = new ShaderNoiseWorley;
            break;
        default:
            return nullptr;
    }
    // Settings carry over only between shaders of the same kind; a change from Color to Gradient
    // starts from the new shader's defaults.
    if (old && old->kind() == made->kind()) made->copyFrom(*old);
    // A new shader asks for its settings at once ("Image" for the picture).
    made->openEditor(this, part, true);
    return made;
}

Transform VividShaderBlock::editTransform(Transform placement, int mode) {
    // The dialog shows and reads the scale as the reciprocal of the
    // placement's, in both directions, so that OK without an edit keeps it.
    Transform shown = placement;
    const Vector3D& s = placement.scale();
    // A zero scale component is shown as 0 to avoid dividing by zero, so a scale of (2, 0.5, 0) is
    // shown as (0.5, 2, 0).
    auto inverse = [](double f) { return f != 0 ? 1 / f : 0.0; };
    shown.setScale(Vector3D(inverse(s.x), inverse(s.y), inverse(s.z)));
    // The 300 x 190 dialog opens at the last stored place, or centred on the screen the first
    // time.
    qvRect bounds(0, 0, 300, 190);
    if (dialogPlaceKnown) {
        bounds.moveTo(dialogX, dialogY);
    } else {
        centerRectOnScreen(bounds);
    }
    auto* dialog = new VividTransformDialog(bounds, "Transform", false, false, this, mode, true);
    // transformDialog stays set during the modal loop, so the Apply notices kApplyColor and
    // kApplyAlpha can read the dialog. It is cleared before the dialog is deleted.
    transformDialog = dialog;
    dialog->showTransform(shown, true, true, true);
    dialog->setAutoApply(dialogAutoApply);
    runModalLoop(dialog);
    // The place and the Auto Apply box are stored whether the dialog ends with OK or not.
    dialog->getScreenPosition(dialogX, dialogY);
    dialogPlaceKnown = true;
    dialogAutoApply = dialog->isAutoApply();
    // result starts as the placement passed in, so ending without OK returns that placement
    // unchanged.
    Transform result = placement;
    if (dialog->okPressed) {
        bool on[3];
        dialog->readTransform(result, on[0], on[1], on[2], true);
    }
    transformDialog = nullptr;
    delete dialog;
    return result;
}

void VividShaderBlock::preChange() {
    // Sent before every change, so the parent hears about it before the layer is altered.
    notify(kNotifyPreClick, kEventOther);
}

void VividShaderBlock::finish(int id) {
    // Re-syncs every control and preview from the layer, then reports the acting id to the parent.
    setLayer(layer, greyChannel);
    notify(id, kEventOther);
}

bool VividShaderBlock::handleEvent(qvEvent& event) {
    // The children's notices only, not the system windows' own.
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    const int id = event.sourceId;
    const int value = event.value;
    // A child's pre-click notice is passed on as the row's own through preChange.
    if (value == kNotifyPreClick) {
        preChange();
        return true;
    }
    // Only ids 19 to 24 count as alpha; every other id takes the RGB values, which only the part
    // cases below use. part is 3 for RGB and 4 for alpha, as passed to openEditor and makeShader.
    const bool isAlpha = id >= kAlphaFirst && id <= kAlphaFirst + kType;
    const int first = isAlpha ? kAlphaFirst : kRgbFirst;
    Shader* shader = isAlpha ? layer.alphaShader() : layer.colorShader();
    const int part = isAlpha ? 4 : 3;
    switch (id) {
        case kApplyColor:
        case kApplyAlpha: {
            Shader* target = id == kApplyColor ? layer.colorShader() : layer.alphaShader();
            // Copies the dialog's current values into the shader while the dialog stays open. With
            // no open dialog or no shader, the row only re-syncs and reports the part's settings
            // id.
            if (transformDialog && target) {
                Transform read;
                bool on[3];
                transformDialog->readTransform(read, on[0], on[1], on[2], true);
                target->setTransform(read);
            }
            finish(id == kApplyColor ? kRgbFirst + kSettings : kAlphaFirst + kSettings);
            return true;
        }
        case kThumbnail:
            // Thumbnail values 1 and 2 are reported as 5 and 6. Any other value falls through to
            // finish(kThumbnail).
            if (value == 1 || value == 2) {
                notify(value == 1 ? 5 : 6, kEventOther);
                return true;
            }
            break;
        case kOnOff:
            preChange();
            layer.active = onOff->isChecked();
            break;
        case kBlend: {
            // preChange is sent only when the mode changes; a slider drag alone does not send it.
            // The slider's 0..100 becomes 0..1, so 75 gives 0.75.
            int chosen = blend->getMenu()->getSelectedId();
            if (chosen != static_cast<int>(layer.blendingStyle)) preChange();
            if (chosen >= 1 && chosen <= 8) layer.blendingStyle = static_cast<BlendMode>(chosen);
            layer.blendingAmount = blend->getSliderValue(true) * 0.01;
            break;
        }
        case kRgbFirst + kPreview:
        case kAlphaFirst + kPreview:
        case kRgbFirst + kSettings:
        case kAlphaFirst + kSettings:
            // Values 1 and 2 are reported as 5 and 6 only for a preview frame; from a settings
            // button they go on like any other value.
            if (id == first + kPreview && (value == 1 || value == 2)) {
                notify(value == 1 ? 5 : 6, kEventOther);
                return true;
            }
            // A click with no shader, with no editor (after a beep), or with an editor that
            // returns false ends without finish. Every other path reports the settings id, for the
            // preview and the button alike.
            if (value == kNotifyClick) {
                preChange();
                if (!shader) return true;
                if (!shader->hasEditor()) {
                    uiHooks().beep();
                    return true;
                }
                if (!shader->openEditor(this, part, false)) return true;
            }
            finish(first + kSettings);
            return true;
        case kRgbFirst + kPlacement:
        case kAlphaFirst + kPlacement:
            // With no shader the row beeps but still reaches finish. Mode 2 opens the dialog for
            // alpha and mode 1 for RGB.
            if (!shader) {
                uiHooks().beep();
            } else {
                preChange();
                shader->setTransform(editTransform(shader->placement(), isAlpha ? 2 : 1));
            }
            break;
        case kRgbFirst + kInvert:
            preChange();
            // Each toggle flips its flag, and finish then shows the new state on the button
            // through setLayer's showToggle.
            layer.rgbInverted = !layer.rgbInverted;
            break;
        case kRgbFirst + kRepeat:
            preChange();
            layer.rgbRepeat = !layer.rgbRepeat;
            break;
        case kAlphaFirst + kInvert:
            preChange();
            layer.alphaInverted = !layer.alphaInverted;
            break;
        case kAlphaFirst + kRepeat:
            preChange();
            layer.alphaRepeat = !layer.alphaRepeat;
            break;
        case kRgbFirst + kType:
        case kAlphaFirst + kType: {
            preChange();
            // value is the chosen menu id, and the old shader is passed so its settings carry over
            // to a new shader of the same kind.
            Shader* made = makeShader(value, part, shader);
            if (isAlpha) {
                layer.setAlphaShader(made);
            } else {
                layer.setColorShader(made);
            }
            break;
        }
        default:
            break;
    }
    // The stack buttons and any unlisted id end here as well: the row only re-syncs and reports
    // the id, leaving any stack change to the parent.
    finish(id);
    return true;
}

bool VividShaderBlock::onDraw(qvEvent&) {
    // The bracket picture is looked up once per process through the static; a null result only
    // skips drawing it.
    static qvPicture* bracket = pictureCache(kBracketPicture);
    qvPaintDevice paint(this);
    // Everything is drawn into the offscreen buffer and copied to the screen in one step at the
    // end.
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    qvBrush strip(shade(0.5));
    // A darker left strip 23 pixels wide runs from y 41 to the bottom; the top band from y 1 to 40
    // uses the row colour.
    buffer.fillRect(qvRect(0, 41, 23, h), strip);
    qvBrush band(shade(0.7));
    buffer.fillRect(qvRect(1, 1, w, 40), band);
    qvColor lineColor = shade(0.6);
    qvPen pen(1, &lineColor);
    pen.selectInto(&buffer);
    // The outline runs along the top and right edges, along the bottom to x 23, up to y 40, left
    // to x 0 and back to the origin, which leaves the lower left strip outside it. A second line
    // then runs from (23, 40) to the right edge to close off the top band.
    buffer.moveTo(0, 0);
    buffer.lineTo(w - 1, 0);
    buffer.lineTo(w - 1, h - 1);
    buffer.lineTo(23, h - 1);
    buffer.lineTo(23, 40);
    buffer.lineTo(0, 40);
    buffer.lineTo(0, 0);
    buffer.moveTo(23, 40);
    buffer.lineTo(w - 1, 40);
    pen.deselect();
    if (bracket) bracket->draw(buffer, 12, 41, 0, 0, 1.0);
    buffer.copyTo(paint);
    return false;
}
