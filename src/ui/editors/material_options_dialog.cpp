/*
 * Builds and runs the material editor's two modal dialogs on the qv toolkit. One has controls that
 * depend on the edited material's style; the other sets the material's preview texture size. Each
 * constructor creates the window, adds only the controls its case needs, places Cancel and OK
 * through buttons(), shows itself and takes focus. Commands come back through handleEvent: OK
 * copies control values into the material, and both OK and Cancel call requestQuit. The
 * destructors delete every control pointer, including the ones left null.
 */
#include "ui/editors/material_options_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/color16.h"
#include "geometry/part_material_styles.h"
#include "materials/material.h"
#include "materials/shaders/shader.h"
#include "toolkit/button.h"
#include "toolkit/checkbox.h"
#include "toolkit/color_control.h"
#include "toolkit/control.h"
#include "toolkit/device.h"
#include "toolkit/message_loop.h"
#include "toolkit/slider.h"
#include "toolkit/system_services.h"

namespace {

// Command ids of the options dialog's controls. OK and Cancel are also the ids of the preferences
// dialog's buttons, since both dialogs get them from the same buttons() helper.
enum OptionsCommand {
    kOptionsOk = 1,
    kOptionsCancel = 2,
    kSecondSlider = 3,
    kRespondBox = 4,
    kFillBox = 5,
    kFillColor = 6,
    kFirstSlider = 7,
};

// Ids of the preferences dialog's sliders, equal in value to kSecondSlider and kRespondBox.
// Neither dialog's handleEvent acts on these ids.
enum PrefsCommand { kWidthSlider = 3, kHeightSlider = 4 };

// Bounds of a preview texture side in pixels, used both as the slider range and as the clamp in
// textureSize.
constexpr int kMinimumTextureSize = 8;
constexpr int kMaximumTextureSize = 2048;

// Creates a slider 28 pixels tall at (x, y) with width w. When twoThumbs is set, the slider also
// holds a second value, read back with getSecondValue.
qvSlider* slider(qvWindow* parent, const char* title, int x, int y, int w, int id, double minimum,
                 double maximum, double value, int decimals, bool twoThumbs) {
    return new qvSlider(title, qvRect(x, y, x + w, y + 28), parent, id, minimum, maximum, value,
                        decimals, 0, true, false, 0, twoThumbs, false, 0, false);
}

// Creates a checkbox 15 pixels tall at (x, y) with width w.
qvCheckbox* checkbox(qvWindow* parent, const char* caption, int x, int y, int w, int id) {
    return new qvCheckbox(qvRect(x, y, x + w, y + 15), parent, caption, id, true, false, nullptr,
                          false, 0);
}

// Maps a float channel in 0..1 to the 16-bit range of qvColor, truncating: 0.5 gives 32767.5 and
// then 32767.
std::uint16_t channel16(float value) {
    double scaled = static_cast<double>(value) * 65535.0;
    // Negatives, zero and NaN all give 0 here, because any comparison with NaN is false.
    if (!(scaled > 0)) return 0;
    // Values of 1 and above saturate at 65535 instead of overflowing the cast.
    if (scaled >= 65535.0) return 65535;
    return static_cast<std::uint16_t>(scaled);
}

// Cancel and OK at the bottom right of the client area.
void buttons(qvWindow* dialog, qvButton*& cancel, qvButton*& ok, const char* cancelText,
             const char* okText) {
    // Buttons are placed from the client rect's bottom right. With right 300 and bottom 200,
    // Cancel spans x 158 to 220 and OK spans 228 to 290, both from y 170 to 190.
    qvRect client;
    dialog->getClientRect(client);
    const int r = client.right;
    const int b = client.bottom;
    cancel = new qvButton(qvRect(r - 142, b - 30, r - 80, b - 10), dialog, cancelText,
                          kOptionsCancel, false, nullptr);
    ok = new qvButton(qvRect(r - 72, b - 30, r - 10, b - 10), dialog, okText, kOptionsOk, false,
                      nullptr);
}

// Fills the window with its background through a paint device on the window; the false result is
// passed on as onDraw's return.
bool paintFace(qvWindow* dialog) {
    qvPaintDevice device(dialog);
    dialog->paintBackground(device);
    return false;
}

// Rounds to the nearest integer and clamps to the allowed side: 3.6 becomes 4 and then 8, and 5000
// becomes 2048.
int textureSize(double value) {
    const long rounded = std::lround(value);
    return static_cast<int>(std::clamp<long>(rounded, kMinimumTextureSize, kMaximumTextureSize));
}

}  // namespace

// ------------------------------------------------------------------ options

VividMaterialOptionsDialog::VividMaterialOptionsDialog(const qvRect& rect, const char* title,
                                                       MaterialX* edited)
    : qvTabbedWindow(rect, nullptr, title, false, true, false, false) {
    // The window is created before any child control is given it as parent.
    create();
    material = edited;
    // Without a material the style counts as standard, which adds no option controls, so the
    // branches below can dereference material.
    const int kind = material ? material->materialStyle() : kMaterialStandard;
    if (kind == kMaterialFresnel) {
        // Fresnel uses one two-thumb slider for the start and end of the falloff and a second
        // slider for the blend. Both run from 0 to 1 with two decimals.
        firstSlider = slider(this, "Falloff", 10, 5, 143, kFirstSlider, 0, 1,
                             material->fresnelStart(), 2, true);
        firstSlider->setSecondValue(material->fresnelEnd());
        firstSlider->setToolTip("Sets the blend between\rMaterial 1 and Material 2");
        secondSlider = slider(this, "Falloff Tightness", 10, 38, 143, kSecondSlider, 0, 1,
                              material->fresnelBlend(), 2, false);
        secondSlider->setToolTip("Sets the transition between\rMaterial 1 and Material 2");
        secondSlider->setToolTipHelp("Higher values have a\rshorter transition.");
    } else if (kind == kMaterialWireframe || kind == kMaterialHiddenLine) {
        // Hidden line adds the fill checkbox and colour swatch in the right column. It then shares
        // the lighting box and the line width slider with wireframe.
        if (kind == kMaterialHiddenLine) {
            fillBox = checkbox(this, "Fill With Color", 173, 10, 100, kFillBox);
            if (material->useHiddenFillMaterial) fillBox->check();
            fillBox->setToolTip("Lets you fill the space in between the\rwires with a color.");
            fillBox->setToolTipHelp(
                "If this is turned OFF the space between the\rlines will be transparent, so "
                "you'll see the\robjects behind.");
            // The fill colour's float channels are converted to 16-bit ones for the colour
            // control.
            const ColorRGBA& fill = material->hiddenFillColor;
            fillColorControl = new qvColorControl(qvRect(173, 35, 201, 63), this, "", kFillColor,
                                                  qvColor(channel16(fill.r), channel16(fill.g),
                                                          channel16(fill.b), qvColor::kModelRgb));
            fillColorControl->setToolTip("Set the color of the Fill Color.");
        }
        respondBox = checkbox(this, "Respond To Lighting", 10, 10, 143, kRespondBox);
        if (material->respondToLighting) respondBox->check();
        respondBox->setToolTip("Makes the wires pick up the color\rand shading from lights.");
        respondBox->setToolTipHelp("If this option is off the wires have\ra flat, technical look.");
        // Line width runs from 0.2 to 20 with one decimal.
        secondSlider = slider(this, "Line Width", 10, 35, 143, kSecondSlider, 0.2, 20,
                              material->lineWidth, 1, false);
        secondSlider->setToolTip("Sets the width of the wires.");
    }
    // Buttons are placed last, at the client area's bottom right, whatever the style.
    buttons(this, cancelButton, okButton, "Cancel", "OK");
    show();
    takeFocus(this);
    // Only the styles with options have a second slider; for any other style the focus stays on
    // the window.
    if (secondSlider) secondSlider->focusTextEntry();
}

// Each control pointer is deleted. The controls never made are still null, and deleting null does
// nothing.
VividMaterialOptionsDialog::~VividMaterialOptionsDialog() {
    delete okButton;
    delete cancelButton;
    delete firstSlider;
    delete secondSlider;
    delete respondBox;
    delete fillBox;
    delete fillColorControl;
    setCursorResource(-1);
}

void VividMaterialOptionsDialog::getClassName(char* buffer) {
    std::strcpy(buffer, "VividMaterialOptionsDialog");
}

// Copies control values back according to the material's current style. Each control is checked
// first, because only the ones built for that style exist.
void VividMaterialOptionsDialog::writeMaterial() {
    if (!material) return;
    const int kind = material->materialStyle();
    if (kind == kMaterialWireframe || kind == kMaterialHiddenLine) {
        if (secondSlider) material->lineWidth = secondSlider->getValue();
        if (respondBox) material->respondToLighting = respondBox->isChecked();
        if (fillBox) material->useHiddenFillMaterial = fillBox->isChecked();
        if (fillColorControl) {
            const qvColor& c = fillColorControl->getColor();
            // The 16-bit channels of qvColor go straight into a Color16 in the RGB model.
            material->setHiddenFillColor(Color16(c.red, c.green, c.blue, Color16::kRgb));
        }
    } else if (kind == kMaterialFresnel) {
        if (secondSlider) material->setFresnelBlend(secondSlider->getValue());
        if (firstSlider) {
            material->setFresnelStart(firstSlider->getValue());
            material->setFresnelEnd(firstSlider->getSecondValue());
        }
    }
}

bool VividMaterialOptionsDialog::handleEvent(qvEvent& event) {
    // Only command events with no window message are handled here; every other event returns true
    // untouched.
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    // Tab notifications go to the tabbed base first and stop here when the base handles them.
    if (event.value == kTabNotifyValue && qvTabbedWindow::handleEvent(event)) return false;
    switch (event.sourceId) {
        case kOptionsOk:
            // OK writes the controls into the material before requesting the quit.
            writeMaterial();
            requestQuit();
            return false;
        case kOptionsCancel:
            // Cancel requests the quit without writing anything.
            requestQuit();
            return false;
        default:
            return true;
    }
}

bool VividMaterialOptionsDialog::onKeyDown(qvEvent& event) {
    // Either key code sends the OK command through the normal event path, so it writes exactly as
    // clicking OK does.
    if (event.keyCode == 13 || event.keyCode == 3) {
        sendCommand(kOptionsOk, 0, kEventOther);
        return false;
    }
    return true;
}

bool VividMaterialOptionsDialog::onOtherMessage(qvEvent& event) {
    // The close box ends the loop like Cancel; the opener deletes the dialog.
    if (event.message == WM_CLOSE) {
        requestQuit();
        return false;
    }
    // All other messages go to the tabbed base.
    return qvTabbedWindow::onOtherMessage(event);
}

bool VividMaterialOptionsDialog::onDraw(qvEvent&) {
    return paintFace(this);
}

// -------------------------------------------------------------- preferences

VividMaterialPrefsDialog::VividMaterialPrefsDialog(const qvRect& rect, const char* title,
                                                   MaterialX* edited)
    : qvTabbedWindow(rect, nullptr, title, false, true, false, false) {
    create();
    material = edited;
    // The material has its own size only when its stored width is at least 1; otherwise it follows
    // the global values.
    const bool ownSize = material && material->shaderTextureWidth >= 1;
    int width = material ? material->shaderTextureWidth : 0;
    int height = material ? material->shaderTextureHeight : 0;
    // Any side below 1, whether the material's own or missing, starts from the global preview
    // size.
    if (width < 1) width = shaderTextureWidth();
    if (height < 1) height = shaderTextureHeight();
    widthSlider = slider(this, "Preview Texture Width", 10, 5, 170, kWidthSlider,
                         kMinimumTextureSize, kMaximumTextureSize, width, 0, false);
    heightSlider = slider(this, "Preview Texture Height", 10, 38, 170, kHeightSlider,
                          kMinimumTextureSize, kMaximumTextureSize, height, 0, false);
    // Both sliders are limited to the allowed side range and join the tab order with width first.
    for (qvSlider* s : {widthSlider, heightSlider}) {
        s->setLimitsEnabled(true);
        s->setLimits(kMinimumTextureSize, kMaximumTextureSize);
        addToTabOrder(s);
    }
    // The button captions show which case applies: Cancel and OK for a material's own size, Don't
    // Set and Set when the material follows the global size.
    buttons(this, cancelButton, okButton, ownSize ? "Cancel" : "Don't Set", ownSize ? "OK" : "Set");
    if (!ownSize) {
        cancelButton->setToolTip(
            "Click this button to keep this material\rusing the Global value set in the "
            "User\rPreferences.");
        okButton->setToolTip(
            "Click this button to turn off the link to\rthe Global values, and make this "
            "material\ruse the values set inside this window.");
    }
    show();
    takeFocus(this);
    widthSlider->focusTextEntry();
}

VividMaterialPrefsDialog::~VividMaterialPrefsDialog() {
    delete okButton;
    delete cancelButton;
    delete widthSlider;
    delete heightSlider;
    setCursorResource(-1);
}

void VividMaterialPrefsDialog::getClassName(char* buffer) {
    std::strcpy(buffer, "VividMaterialPrefsDialog");
}

bool VividMaterialPrefsDialog::handleEvent(qvEvent& event) {
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    if (event.value == kTabNotifyValue && qvTabbedWindow::handleEvent(event)) return false;
    switch (event.sourceId) {
        case kOptionsOk:
            // changed is set on OK even when there is no material, so it records that OK was
            // pressed.
            changed = true;
            if (material) {
                // Slider values are rounded and clamped to at least 8 before they become the
                // material's own size. That size therefore counts as the material's own the next
                // time the dialog opens.
                material->shaderTextureWidth = textureSize(widthSlider->getValue());
                material->shaderTextureHeight = textureSize(heightSlider->getValue());
            }
            requestQuit();
            return false;
        case kOptionsCancel:
            requestQuit();
            return false;
        default:
            return true;
    }
}

bool VividMaterialPrefsDialog::onKeyDown(qvEvent& event) {
    // Either key code goes through the OK command, so it sets the size exactly as the OK button
    // does.
    if (event.keyCode == 13 || event.keyCode == 3) {
        sendCommand(kOptionsOk, 0, kEventOther);
        return false;
    }
    return true;
}

bool VividMaterialPrefsDialog::onOtherMessage(qvEvent& event) {
    // Closing the window only ends the loop and writes nothing to the material, just as Cancel
    // does.
    if (event.message == WM_CLOSE) {
        requestQuit();
        return false;
    }
    return qvTabbedWindow::onOtherMessage(event);
}

bool VividMaterialPrefsDialog::onDraw(qvEvent&) {
    return paintFace(this);
}
