/*
 * Builds and drives the pane that edits one material channel: header controls above a stack of
 * shader-block rows that hold an editing copy of the channel's layers. showChannel fills the rows
 * from a channel, and storeChannel or pasteChannelLayers writes them back. Every change to the row
 * list ends in layoutRows, which restacks the rows and renumbers their command ids so handleEvent
 * can turn an id back into a row index. renderPreview composes the rows over a background from the
 * virtual checkerColor. The colour and slider subclasses run the base handleEvent first and act
 * only on commands it leaves unconsumed.
 */
#include "ui/editors/material_channel.h"

#include <cstdint>

#include "core/ui_hooks.h"
#include "materials/material_channel.h"
#include "materials/shaders/shader_block.h"
#include "render/image/image_buffer.h"
#include "toolkit/checkbox.h"
#include "toolkit/color_control.h"
#include "toolkit/control.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/dropper.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture.h"
#include "toolkit/picture_button.h"
#include "toolkit/picture_cache.h"
#include "toolkit/picture_frame.h"
#include "toolkit/slider.h"
#include "ui/controls/shader_block_row.h"

namespace {

enum HeaderId { kPreviewId = 3, kEnabledId = 4, kAddId = 5 };
enum KindId { kBaseColorId = 100, kColorId = 101, kDropperId = 102, kSliderId = 200 };
// A two-slider pane gives its first slider kFirstSliderId in place of kSliderId, and each
// subclass's handleEvent checks only its own ids.
constexpr int kFirstSliderId = 300;
constexpr int kSecondSliderId = 301;

// Row notifications (the row's own value) and the pane's to its parent.
constexpr int kRowMoveUp = 10;
constexpr int kRowMoveDown = 11;
constexpr int kRowDelete = 12;
constexpr int kPaneRowsChanged = 1;
constexpr int kPaneValueChanged = 2;
constexpr int kPaneSelected = 9;
constexpr int kPaneSelectionChanged = 10;

// The preview picture, the preview frame and the composed pixel buffer all use this size, so
// renderPreview can copy the buffer index for index.
constexpr int kPreviewWidth = 36;
constexpr int kPreviewHeight = 32;
// Rows sit at x = 33, one pixel right of where drawIntoContents ends its connector lines (x = 32).
constexpr int kRowX = 33;
// With the one-pixel gap layoutRows leaves between rows, rows of this height are 81 pixels apart,
// the stride drawIntoContents assumes.
constexpr int kRowHeight = 80;

// Half of each 16-bit component; the background for the header's checkboxes and sliders.
qvColor midGrey() {
    return qvColor(32767, 32767, 32767, qvColor::kModelRgb);
}

// Maps 0..1 onto 0..65535 by truncation, clamping outside values: 0.5 gives 32767.5, stored as
// 32767; -0.2 and NaN give 0 (the negated test is false for NaN); 1.3 gives 65535.
std::uint16_t channel16(float value) {
    double scaled = static_cast<double>(value) * 65535.0;
    if (!(scaled > 0)) return 0;
    if (scaled >= 65535.0) return 65535;
    return static_cast<std::uint16_t>(scaled);
}

}  // namespace

// Example: (5, 2) gives 5 / 4 = 1 (odd) and 2 / 4 = 0 (even), so they differ and the pixel is
// light grey; (5, 6) gives 1 and 1, so it is white.
ColorRGBA channelCheckerColor(int x, int y) {
    const bool same = ((x / 4) % 2) == ((y / 4) % 2);
    return same ? ColorRGBA(1, 1, 1, 1) : ColorRGBA(0.8f, 0.8f, 0.8f, 1);
}

std::vector<ColorRGBA> composeChannelPreview(int width, int height,
                                             const std::vector<ChannelPreviewRow>& rows,
                                             bool usesBaseColor,
                                             const std::function<ColorRGBA(int, int)>& background) {
    std::vector<ColorRGBA> pixels;
    // A non-positive size returns an empty vector.
    if (width <= 0 || height <= 0) return pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // With no rows last is -1, the layer loop never runs, and each pixel is just the background,
    // premultiplied.
    const int last = static_cast<int>(rows.size()) - 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            ColorRGBA dest = background(x, y);
            ColorRGBA sample(0, 0, 0, 0);
            // Rows are walked from the last index to the first, so the top row of the pane is
            // blended last and lies on top.
            for (int i = last; i >= 0; --i) {
                const ChannelPreviewRow& row = rows[static_cast<size_t>(i)];
                if (!row.layer || !row.layer->active) continue;
                if (row.image) row.image->getPixel(x, y, sample);
                // The row's own layer gives the amount: the channel may hold
                // fewer layers than there are rows while rows are added.
                const double amount = row.layer->blendingAmount;
                // Without a base colour the bottom row's sample replaces the background entirely
                // instead of blending over it.
                if (i == last && !usesBaseColor) {
                    dest = sample;
                    // Only an amount below 1 scales the alpha: 0.5 turns alpha 1 into 0.5, while
                    // an amount of 1 or more leaves it as sampled.
                    if (amount < 1) dest.a *= static_cast<float>(amount);
                } else {
                    ColorRGBA layered = sample;
                    if (amount < 1) layered.a *= static_cast<float>(amount);
                    layered.blendOnto(row.layer->blendingStyle, dest);
                }
            }
            // Premultiplied once, after all layers have been blended.
            dest.premultiply();
            pixels.push_back(dest);
        }
    }
    return pixels;
}

// -------------------------------------------------------------------- pane

VividMaterialChannel::VividMaterialChannel(const qvRect& rect, qvWindow* parent, int commandId,
                                           int h, bool single)
    : qvTwirlyPane(rect, parent, commandId, "", false, true, h) {
    // Passed on to each row so it shows a single value (grey) rather than a colour.
    singleValue = single;
    header = h;
    qvWindow* inside = getContents();
    const qvColor grey = midGrey();
    enabledBox = new qvCheckbox(qvRect(51, 0, 141, 18), inside, "Channel", kEnabledId, true, false,
                                &grey, false, 0);
    enabledBox->setToolTip("Turns this channel On or Off");
    const int w = rect.getWidth();
    // Anchored to the right edge: for a 320-pixel-wide pane the button spans x 298 to 313.
    addButton =
        new qvPictureButton(qvRect(w - 22, 5, w - 7, 20), inside, kAddId, false, 0, 0, 0, 0);
    addButton->setPicture(kChannelAddPicture);
    addButton->setOnPicture(kChannelAddPicture);
    addButton->setToolTip("Add a new shader to this channel");
    preview = new qvPictureFrame(qvRect(15, 5, 15 + kPreviewWidth, 5 + kPreviewHeight), inside,
                                 kPreviewId);
    preview->setToolTip("If blank, click to Load a Texture Map.");
    preview->setToolTipHelp(
        "Once you see a little arrow next to the thumbnail,\rclick it to disclose the shader "
        "controls.\r\rHoles in a texture map reveal the base color or\ranother map lower in the "
        "stack.");
    // The pane owns this 24-bit picture and lends it to the preview frame each time renderPreview
    // refills it.
    previewPicture = std::make_unique<qvPicture>(kPreviewWidth, kPreviewHeight, 24);
    layoutRows();
}

// Rows are deleted before the header controls; subclass destructors have already removed their own
// controls by then.
VividMaterialChannel::~VividMaterialChannel() {
    deleteAllRows();
    delete preview;
    delete addButton;
    delete enabledBox;
}

void VividMaterialChannel::deleteAllRows() {
    for (VividShaderBlock* row : rows) delete row;
    // The pointers were deleted above, so the count is reset to keep the list from holding freed
    // rows.
    rows.count = 0;
}

// Stacks the rows from y = header with a one-pixel gap: with header 45 and 80-pixel rows they land
// at 45, 126 and 207.
void VividMaterialChannel::layoutRows() {
    int y = header;
    for (int i = 0; i < rows.count; ++i) {
        VividShaderBlock* row = rows[i];
        qvRect r;
        row->getBounds(r);
        r.moveToY(y);
        row->setBounds(r);
        // Renumbering keeps row i at kChannelRowFirstId + i after any insert, move or delete,
        // which handleEvent relies on to find the row an event came from.
        row->setCommandId(kChannelRowFirstId + i);
        y += r.getHeight() + 1;
    }
}

// Lays out first so the last row's bounds are current; e.g. header 45 and two 80-pixel rows give a
// bottom of 206, and no rows give just the header.
int VividMaterialChannel::contentHeight() {
    layoutRows();
    if (rows.count == 0) return header;
    qvRect r;
    rows[rows.count - 1]->getBounds(r);
    return r.bottom;
}

// The disclosure triangle is hidden when there are no rows to show and shown otherwise; the rows
// are then laid out again.
void VividMaterialChannel::showOrHideTriangle() {
    if (rows.count == 0) {
        hideTriangle(true);
    } else {
        showTriangle(false);
    }
    layoutRows();
}

// The row starts at y = header with a count-based id; layoutRows at the end moves it to its slot
// and gives it its final id.
VividShaderBlock* VividMaterialChannel::addRow(const ShaderBlock* source, int position) {
    qvRect contents;
    getContents()->getClientRect(contents);
    auto* row =
        new VividShaderBlock(qvRect(kRowX, header, contents.getWidth(), header + kRowHeight),
                             getContents(), kChannelRowFirstId + rows.count, singleValue);
    row->show();
    // Position 0 or any position above the count appends; position p in 1..count goes after index
    // p - 1, so the new row becomes index p.
    if (position >= 1 && position <= rows.count) {
        rows.insertAfter(row, position - 1);
        row->selectThumbnail();
        // The source is copied into the row's layer after the row is in the list, in both
        // branches.
        if (source) row->getLayer().copyFrom(*source);
    } else {
        rows.append(row);
        if (source) row->getLayer().copyFrom(*source);
    }
    layoutRows();
    return row;
}

// A null channel leaves no rows, and the preview shows only the background.
void VividMaterialChannel::showChannel(MaterialChannel* shown) {
    channel = shown;
    deleteAllRows();
    if (channel) {
        // Single-kind channels show their rows in grey.
        const bool grey = channel->kind == MaterialChannel::kSingle;
        for (int i = 0; i < channel->layers.count; ++i) {
            // Each row starts from the channel's base block and then takes the matching layer
            // through setLayer.
            VividShaderBlock* row = addRow(&channel->baseBlock(), 0);
            row->setLayer(channel->layers[i], grey);
        }
    }
    renderPreview(channel);
    showOrHideTriangle();
}

// Grows target one appended block at a time until layer a exists, copies each row's layer in
// order, then trims extra layers; e.g. three layers and one row leave one layer holding the row's
// copy.
void VividMaterialChannel::storeChannel(MaterialChannel* target) {
    if (!target) return;
    for (int a = 0; a < rows.count; ++a) {
        if (target->layers.count < a + 1) target->appendBlock(nullptr);
        target->layers[a].copyFrom(rows[a]->getLayer());
    }
    if (target->layers.count > rows.count) target->layers.count = rows.count;
}

// Replaces all rows with the pasted layers and writes them straight back with storeChannel so the
// channel matches the rows; without a channel the rows are only cleared, yet the parent is still
// told.
void VividMaterialChannel::pasteChannelLayers(const std::vector<ShaderBlock>& list) {
    deleteAllRows();
    if (channel) {
        const bool grey = channel->kind == MaterialChannel::kSingle;
        for (const ShaderBlock& layer : list) {
            VividShaderBlock* row = addRow(&channel->baseBlock(), 0);
            // The luminance-for-alpha flag is set from the channel before setLayer loads the
            // pasted layer.
            row->getLayer().useLumForAlpha = channel->usesLuminanceForAlpha();
            row->setLayer(layer, grey);
        }
        storeChannel(channel);
    }
    notifyParent(kPaneRowsChanged);
    renderPreview(channel);
    showOrHideTriangle();
}

// The rows hold separate copies of the layers, so both the channel and every row's copy are
// relinked.
void VividMaterialChannel::relinkMedia(Scene* scene) {
    if (channel) channel->relinkMediaTo(scene);
    for (VividShaderBlock* row : rows) row->getLayer().relinkMediaTo(scene);
}

void VividMaterialChannel::resetBlocks() {
    preview->setHighlight(false, false);
    for (VividShaderBlock* row : rows) row->clearSelection();
}

// The channel counts as selected while its preview frame is highlighted.
bool VividMaterialChannel::isChannelSelected() {
    return preview->isHighlighted();
}

// Returns the first selected layer found, scanning from the top row.
ShaderBlock* VividMaterialChannel::selectedBlockItem() {
    for (VividShaderBlock* row : rows) {
        if (ShaderBlock* layer = row->selectedLayer()) return layer;
    }
    return nullptr;
}

// On no match index is set to -1 and null is returned.
VividShaderBlock* VividMaterialChannel::blockWithOpenItem(int& index) {
    for (int i = 0; i < rows.count; ++i) {
        if (rows[i]->selectedLayer()) {
            index = i;
            return rows[i];
        }
    }
    index = -1;
    return nullptr;
}

Shader* VividMaterialChannel::firstBlockShader() {
    for (VividShaderBlock* row : rows) {
        if (Shader* shader = row->selectedShader()) return shader;
    }
    return nullptr;
}

bool VividMaterialChannel::anyShaderSelected() {
    for (VividShaderBlock* row : rows) {
        if (row->isPreviewSelected()) return true;
    }
    return false;
}

// Only the first row with a selected preview takes the shader; the parent hears of it only when
// the paste succeeds, and no selected row gives false.
bool VividMaterialChannel::replaceSelectedShader(const Shader* shader) {
    for (VividShaderBlock* row : rows) {
        if (row->isPreviewSelected()) {
            const bool done = row->pasteShader(shader);
            if (done) notifyParent(kPaneValueChanged);
            return done;
        }
    }
    return false;
}

// Copies of every row's layer, top row first, but only while the whole channel (its preview) is
// selected; otherwise empty.
std::vector<ShaderBlock> VividMaterialChannel::collectSelectedLayers() {
    std::vector<ShaderBlock> list;
    if (!isChannelSelected()) return list;
    for (VividShaderBlock* row : rows) {
        list.emplace_back();
        list.back().copyFrom(row->getLayer());
    }
    return list;
}

void VividMaterialChannel::setEnabledBox(bool on) {
    if (on) {
        enabledBox->check();
    } else {
        enabledBox->uncheck();
    }
}

bool VividMaterialChannel::enabledBoxChecked() {
    return enabledBox->isChecked();
}

void VividMaterialChannel::setChannelTitle(const char* text) {
    enabledBox->setCaption(text);
}

// Valid for r in 1..count - 1: the row swaps with the one above it, and relayout moves both and
// swaps their command ids.
bool VividMaterialChannel::moveRowUp(int r) {
    if (r < 1 || r >= rows.count) return false;
    VividShaderBlock* moved = rows[r];
    rows[r] = rows[r - 1];
    rows[r - 1] = moved;
    layoutRows();
    return true;
}

// Valid for r in 0..count - 2; with three rows, moveRowDown(2) returns false.
bool VividMaterialChannel::moveRowDown(int r) {
    if (r < 0 || r >= rows.count - 1) return false;
    VividShaderBlock* moved = rows[r];
    rows[r] = rows[r + 1];
    rows[r + 1] = moved;
    layoutRows();
    return true;
}

bool VividMaterialChannel::deleteRow(int r) {
    if (r < 0 || r >= rows.count) return false;
    VividShaderBlock* row = rows[r];
    // Taken out of the list before deletion so the list never holds the freed pointer; relayout
    // then renumbers the rows after it.
    rows.remove(r);
    delete row;
    layoutRows();
    return true;
}

// One entry per row, top row first, each pointing at the row's own preview image and layer copy.
void VividMaterialChannel::renderPreview(MaterialChannel* shown) {
    std::vector<ChannelPreviewRow> composed;
    for (VividShaderBlock* row : rows) composed.push_back({row->previewImage(), &row->getLayer()});
    // The base-colour flag is set only when a channel is shown and it uses a base colour.
    const bool base = shown && shown->usesBaseColor();
    std::vector<ColorRGBA> pixels =
        composeChannelPreview(kPreviewWidth, kPreviewHeight, composed, base,
                              [this](int x, int y) { return checkerColor(x, y); });
    size_t i = 0;
    for (int y = 0; y < kPreviewHeight; ++y) {
        // Pixels arrive row by row, so index i is y * 36 + x.
        for (int x = 0; x < kPreviewWidth; ++x) previewPicture->setPixel(x, y, pixels[i++]);
    }
    preview->setPicture(previewPicture.get());
}

ColorRGBA VividMaterialChannel::checkerColor(int x, int y) {
    return channelCheckerColor(x, y);
}

// Returns false when this handler consumed the command; true tells a subclass calling it first to
// go on and check its own ids.
bool VividMaterialChannel::handleEvent(qvEvent& event) {
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    const int id = event.sourceId;
    const int value = event.value;
    // A pre-click from any source is passed up before anything changes.
    if (value == kNotifyPreClick) {
        notifyParent(kNotifyPreClick);
        return false;
    }
    if (id == kTwirlyTriangleId) {
        qvTwirlyPane::handleEvent(event);
        return false;
    }
    // Any id at or above kChannelRowFirstId comes from a row, and the offset is its current index.
    if (id >= kChannelRowFirstId) {
        const int r = id - kChannelRowFirstId;
        switch (value) {
            case 1:
            case 2:
            case 9:
                notifyParent(kPaneValueChanged);
                break;
            case 5:
                notifyParent(kPaneSelected);
                break;
            case 6:
                notifyParent(kPaneSelectionChanged);
                break;
            case 8:
                notifyParent(kNotifyPreClick);
                notifyParent(kPaneValueChanged);
                break;
            case kRowMoveUp:
            case kRowMoveDown:
                // A move past the top or bottom returns false and beeps; the parent hears nothing
                // then.
                if (value == kRowMoveUp ? moveRowUp(r) : moveRowDown(r)) {
                    notifyParent(kNotifyPreClick);
                    notifyParent(kPaneValueChanged);
                } else {
                    uiHooks().beep();
                }
                break;
            case kRowDelete:
                // The pre-click goes up before the delete is tried, whether or not it succeeds.
                notifyParent(kNotifyPreClick);
                if (deleteRow(r)) {
                    notifyParent(kPaneRowsChanged);
                    // Removing the last row hides the triangle, as showOrHideTriangle does.
                    if (rows.count == 0) {
                        hideTriangle(true);
                    } else {
                        showTriangle(false);
                    }
                }
                break;
            default:
                if (value >= 13 && value <= 24) notifyParent(kPaneValueChanged);
                break;
        }
        return false;
    }
    switch (id) {
        case kPreviewId:
            if (value == 1) notifyParent(kPaneSelected);
            // Clicking an empty channel's preview sends this pane an add command with value -1,
            // which the kAddId case handles.
            if (rows.count == 0) sendCommand(kAddId, -1, kEventOther);
            return true;
        case kEnabledId:
            notifyParent(kNotifyPreClick);
            notifyParent(kPaneValueChanged);
            return true;
        case kAddId: {
            notifyParent(kNotifyPreClick);
            VividShaderBlock* added = nullptr;
            // A negative value appends a row from the channel's second block and then sends
            // command 14 to the top row; otherwise the value is the insert position passed to
            // addRow.
            if (value < 0) {
                added = addRow(channel ? &channel->secondBlock() : nullptr, 0);
                if (rows.count > 0) rows[0]->sendCommand(14, 0, kEventOther);
            } else {
                added = addRow(channel ? &channel->baseBlock() : nullptr, value);
            }
            // The row reloaded is the one at index value when 0 < value < count, else the last
            // row; e.g. three rows and value 1 reload the row just inserted at index 1.
            VividShaderBlock* reload =
                value > 0 && value < rows.count ? rows[value] : rows[rows.count - 1];
            (void)added;
            // Re-applies the row's own layer, with the pane's single-value flag.
            reload->setLayer(reload->getLayer(), singleValue);
            showTriangle(true);
            notifyParent(kPaneRowsChanged);
            return true;
        }
        default:
            return true;
    }
}

// Draws the connector picture under the preview and a bracket line from it down to each row;
// nothing is drawn without rows.
void VividMaterialChannel::drawIntoContents(qvOffscreenDevice& device) {
    if (rows.count == 0) return;
    // Looked up once, on the first draw, and kept for later calls.
    static qvPicture* connector = pictureCache(kChannelConnectorPicture);
    int p = 0;
    if (connector) {
        connector->draw(device, 20, 37, 0, 0, 1.0);
        p = connector->getHeight();
    }
    // c is where the lines start: the connector's bottom, or y = 37 when the picture is missing.
    const int c = p + 37;
    qvColor shadowColor(23129, 23129, 23129, qvColor::kModelRgb);
    qvPen black(1, nullptr);
    qvPen shadow(1, &shadowColor);
    auto line = [&device](qvPen& pen, int x0, int y0, int x1, int y1) {
        pen.selectInto(&device);
        device.moveTo(x0, y0);
        device.lineTo(x1, y1);
        pen.deselect();
    };
    int from = c;
    for (int i = 0; i < rows.count; ++i) {
        // Each row's tap point follows the 81-pixel row stride; with a connector 10 high, c = 47
        // and the taps are at 67 and 148.
        const int t = c + 81 * i + 20;
        // For the first and last rows the shadow runs one pixel further down and its horizontal
        // part starts two pixels further left.
        const bool end = i == 0 || i == rows.count - 1;
        line(black, 24, from, 24, t);
        line(black, 24, t, 32, t);
        line(shadow, 23, from, 23, end ? t + 1 : t);
        line(shadow, end ? 23 : 25, t + 1, 32, t + 1);
        from = t;
    }
}

// ------------------------------------------------------------------- colour

VividMaterialChannelColor::VividMaterialChannelColor(const qvRect& rect, qvWindow* parent,
                                                     int commandId, int h, bool single)
    : VividMaterialChannel(rect, parent, commandId, h, single) {
    // Adds the base-colour box, a colour well starting white, and a dropper tied to that well.
    qvWindow* inside = getContents();
    const qvColor grey = midGrey();
    baseColorBox = new qvCheckbox(qvRect(173, 13, 243, 30), inside, "Base Color", kBaseColorId,
                                  true, false, &grey, false, 0);
    baseColorBox->setToolTip("Turn the Base Color On or Off");
    baseColorBox->setToolTipHelp(
        "The base color is the color at the bottom of the\rshader stack.  All other colors are "
        "laid on top\rof the base color.\r\rTurning off the base color leaves the object\r"
        "transparent wherever the base color shows.");
    colorControl = new qvColorControl(qvRect(246, 12, 272, 32), inside, "", kColorId,
                                      qvColor(65535, 65535, 65535, qvColor::kModelRgb));
    colorControl->setToolTip("Click to choose a Base Color");
    dropper = new qvDropper(qvRect(274, 12, 294, 32), inside, kDropperId, colorControl);
    dropper->setToolTip("Sample a color");
}

// Only this pane's own controls; the base destructor then deletes the rows and header controls.
VividMaterialChannelColor::~VividMaterialChannelColor() {
    delete dropper;
    delete colorControl;
    delete baseColorBox;
}

// The base handler runs first; when it returns false (row, triangle or pre-click commands) this
// pane does nothing more.
bool VividMaterialChannelColor::handleEvent(qvEvent& event) {
    if (!VividMaterialChannel::handleEvent(event)) return false;
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    const int id = event.sourceId;
    // Each of the three base-colour controls sends a pre-click and then a value change.
    if (id == kBaseColorId || id == kColorId || id == kDropperId) {
        notifyParent(kNotifyPreClick);
        notifyParent(kPaneValueChanged);
    }
    return false;
}

// With the base colour on, the preview background is the well's solid colour in place of the
// checks.
ColorRGBA VividMaterialChannelColor::checkerColor(int x, int y) {
    if (baseColorBox->isChecked()) return color();
    return channelCheckerColor(x, y);
}

void VividMaterialChannelColor::setOptionBox(bool on) {
    if (on) {
        baseColorBox->check();
    } else {
        baseColorBox->uncheck();
    }
}

bool VividMaterialChannelColor::optionBox() {
    return baseColorBox->isChecked();
}

// Components are clamped by channel16, and the alpha is dropped.
void VividMaterialChannelColor::setColor(const ColorRGBA& c) {
    colorControl->setColor(
        qvColor(channel16(c.r), channel16(c.g), channel16(c.b), qvColor::kModelRgb));
}

// Each 16-bit component becomes 0..1 with alpha 1; e.g. 32767 gives about 0.49999.
ColorRGBA VividMaterialChannelColor::color() {
    const qvColor& c = colorControl->getColor();
    return ColorRGBA(static_cast<float>(c.red / 65535.0), static_cast<float>(c.green / 65535.0),
                     static_cast<float>(c.blue / 65535.0), 1.0f);
}

// ---------------------------------------------------------------- sliders

VividMaterialChannelSingleSlider::VividMaterialChannelSingleSlider(const qvRect& rect,
                                                                   qvWindow* parent, int commandId,
                                                                   int h, bool single)
    : VividMaterialChannel(rect, parent, commandId, h, single) {
    // A pane of 56 pixels holds two sliders.
    const bool two = h > 45;
    // With h = 56 this is the two-slider layout: the first slider spans y 3 to 28, leaving room
    // for a second below.
    const int y = two ? 3 : 6;
    const int height = two ? 25 : 28;
    slider = new qvSlider(two ? "Value 1" : "Value", qvRect(144, y, 302, y + height), getContents(),
                          two ? kFirstSliderId : kSliderId, 0, 100, 0, 0, 0, true, false, 0, false,
                          false, 0, false);
    slider->setBackgroundColor(midGrey(), false);
}

VividMaterialChannelSingleSlider::~VividMaterialChannelSingleSlider() {
    delete slider;
}

// Reacts only to kSliderId, so a two-slider pane's first slider (kFirstSliderId) is not handled
// here.
bool VividMaterialChannelSingleSlider::handleEvent(qvEvent& event) {
    if (!VividMaterialChannel::handleEvent(event)) return false;
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    if (event.sourceId == kSliderId) notifyParent(kPaneValueChanged);
    return false;
}

void VividMaterialChannelSingleSlider::setSliderValue(double v) {
    slider->setValue(v);
}

double VividMaterialChannelSingleSlider::sliderValue() {
    return slider->getValue();
}

void VividMaterialChannelSingleSlider::setSliderRange(double minimum, double maximum) {
    slider->setMinimum(minimum);
    slider->setMaximum(maximum);
}

void VividMaterialChannelSingleSlider::setSliderLabel(const char* text) {
    slider->setTitle(text);
}

VividMaterialChannelDoubleSlider::VividMaterialChannelDoubleSlider(const qvRect& rect,
                                                                   qvWindow* parent, int commandId,
                                                                   int h, bool single)
    : VividMaterialChannelSingleSlider(rect, parent, commandId, h, single) {
    // Sits directly under the first slider, which ends at y = 28 in the two-slider layout.
    secondSlider = new qvSlider("Value 2", qvRect(144, 28, 302, 53), getContents(), kSecondSliderId,
                                0, 100, 0, 0, 0, true, false, 0, false, false, 0, false);
    secondSlider->setBackgroundColor(midGrey(), false);
}

VividMaterialChannelDoubleSlider::~VividMaterialChannelDoubleSlider() {
    delete secondSlider;
}

// Calls the base pane's handler directly, then reports either slider as a value change.
bool VividMaterialChannelDoubleSlider::handleEvent(qvEvent& event) {
    if (!VividMaterialChannel::handleEvent(event)) return false;
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    if (event.sourceId == kFirstSliderId || event.sourceId == kSecondSliderId) {
        notifyParent(kPaneValueChanged);
    }
    return false;
}

void VividMaterialChannelDoubleSlider::setSecondSliderValue(double v) {
    secondSlider->setValue(v);
}

double VividMaterialChannelDoubleSlider::secondSliderValue() {
    return secondSlider->getValue();
}

// Both sliders share one range.
void VividMaterialChannelDoubleSlider::setSliderRange(double minimum, double maximum) {
    VividMaterialChannelSingleSlider::setSliderRange(minimum, maximum);
    secondSlider->setMinimum(minimum);
    secondSlider->setMaximum(maximum);
}

void VividMaterialChannelDoubleSlider::setSecondSliderLabel(const char* text) {
    secondSlider->setTitle(text);
}
