/*
 * Builds and drives the editor-dialog controls for each kind of ShaderParam record, and places the
 * rows one below another. makeShaderParam picks the row class from record.kind. layoutShaderParams
 * gives each row its first command id and top. After that the dialog calls createControl with
 * those values, showValue to copy the record into the controls, and readValue to copy them back. A
 * row keeps only the control pointers it creates with new. destroyControl deletes them and nulls
 * the pointers, so a repeated call or the destructor's call does nothing more.
 */
#include "ui/editors/shader_param.h"

#include <cstdint>

#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/color_control.h"
#include "toolkit/divider.h"
#include "toolkit/dropper.h"
#include "toolkit/menu.h"
#include "toolkit/slider.h"

namespace {

// The divider's grey.
constexpr int kDividerLevel = 26214;

// Sets the tip and the explanatory help only when the record has them, so empty strings leave the
// control's tips untouched. A null control is ignored.
void giveTips(qvWindow* control, const ShaderParam& record) {
    if (!control) return;
    if (!record.toolTip.empty()) control->setToolTip(record.toolTip.c_str());
    if (!record.help.empty()) control->setToolTipHelp(record.help.c_str());
}

// Deletes through the caller's own pointer and nulls it, so destroyControl can run twice (once
// explicitly, once from a destructor) without a double delete.
template <typename T>
void destroy(T*& control) {
    delete control;
    control = nullptr;
}

// Maps a 0..1 float channel onto the 0..65535 range that qvColor takes, truncating. For example
// 0.5 gives 32767.5 and becomes 32767. Negative values and NaN fail the "> 0" test and give 0, and
// anything at or above 1.0 gives 65535.
std::uint16_t channel16(float value) {
    double scaled = static_cast<double>(value) * 65535.0;
    if (!(scaled > 0)) return 0;
    if (scaled >= 65535.0) return 65535;
    return static_cast<std::uint16_t>(scaled);
}

// A left-aligned caption for a row's label. Its command id is set to 0, which lies outside the ids
// layoutShaderParams hands out from 100 on.
qvCaption* makeLabel(qvWindow* dialog, const qvRect& bounds, const std::string& text) {
    auto* caption = new qvCaption(bounds, dialog, text.c_str(), 0, kCaptionLeft, nullptr, false, 0,
                                  0, nullptr, 0);
    caption->setCommandId(0);
    return caption;
}

}  // namespace

// A kind outside the listed cases falls through to a divider row, so the function never returns
// null.
std::unique_ptr<VividShaderParam> makeShaderParam(ShaderParam& record) {
    switch (record.kind) {
        case ShaderParamKind::Divider:
            return std::make_unique<VividShaderParamDivider>(record);
        case ShaderParamKind::Color:
            return std::make_unique<VividShaderParamColor>(record);
        case ShaderParamKind::Slider:
            return std::make_unique<VividShaderParamSlider>(record);
        case ShaderParamKind::DoubleSlider:
            return std::make_unique<VividShaderParamDoubleSlider>(record);
        case ShaderParamKind::Menu:
            return std::make_unique<VividShaderParamMenu>(record);
        case ShaderParamKind::Checkbox:
            return std::make_unique<VividShaderParamCheckbox>(record);
    }
    return std::make_unique<VividShaderParamDivider>(record);
}

// Trace with a divider (1 id, 20 high) and then a colour row (2 ids, 30 high): the first place is
// {100, 5, 20}, the second {101, 30, 30}, and a third row would start at id 103, y 65. The places
// come back in the same order as the rows.
std::vector<ShaderParamPlace> layoutShaderParams(const std::vector<VividShaderParam*>& rows) {
    std::vector<ShaderParamPlace> places;
    int id = 100;
    int y = 5;
    for (VividShaderParam* row : rows) {
        places.push_back({id, y, row->rowHeight});
        id += row->idCount;
        y += row->rowHeight + 5;
    }
    return places;
}

// ------------------------------------------------------------------ divider

std::unique_ptr<VividShaderParam> VividShaderParamDivider::makeNew(ShaderParam& other) const {
    return std::make_unique<VividShaderParamDivider>(other);
}

// Only the dialog, x, y and width are used. The 2-pixel line runs from y + 9 to y + 11, and the
// divider takes no command id.
void VividShaderParamDivider::createControl(qvWindow* dialog, int, int x, int y, int width, int) {
    // The line sits in the middle of its 20-pixel row.
    dividerControl = new qvDivider(
        qvRect(x, y + 9, x + width, y + 11), dialog,
        qvColor(kDividerLevel, kDividerLevel, kDividerLevel, qvColor::kModelRgb), false);
}

void VividShaderParamDivider::destroyControl() {
    destroy(dividerControl);
}

// Every kind's showValue counts its call in record.shown, even when it has no control to update.
void VividShaderParamDivider::showValue() {
    ++record.shown;
}

qvControl* VividShaderParamDivider::control() const {
    return dividerControl;
}

// ------------------------------------------------------------------- colour

std::unique_ptr<VividShaderParam> VividShaderParamColor::makeNew(ShaderParam& other) const {
    return std::make_unique<VividShaderParamColor>(other);
}

// Lays out, left to right, a caption labelWidth wide starting 10 pixels in, a 26-pixel colour
// well, then a 20-pixel dropper 5 pixels after the well's right edge (x + labelWidth + 36 + 5).
// The well takes firstId and the dropper firstId + 1, which matches the two ids the constructor
// declares.
void VividShaderParamColor::createControl(qvWindow* dialog, int firstId, int x, int y, int, int) {
    const int labelWidth = record.labelWidth;
    captionControl =
        makeLabel(dialog, qvRect(x + 10, y, x + 10 + labelWidth, y + 20), record.label);
    const int wellX = x + 10 + labelWidth;
    // The well starts out white; showValue puts the record's colour into it.
    colorControl = new qvColorControl(qvRect(wellX, y, wellX + 26, y + 20), dialog, "", firstId,
                                      qvColor(65535, 65535, 65535, qvColor::kModelRgb));
    const int dropperX = x + labelWidth + 41;
    dropper = new qvDropper(qvRect(dropperX, y, dropperX + 20, y + 20), dialog, firstId + 1,
                            colorControl);
    giveTips(colorControl, record);
    giveTips(dropper, record);
}

// The dropper was built with a pointer to the well, so it is deleted before the well.
void VividShaderParamColor::destroyControl() {
    destroy(dropper);
    destroy(colorControl);
    destroy(captionControl);
}

// The record's counter goes up before the null check, so it counts calls even when the controls do
// not exist.
void VividShaderParamColor::showValue() {
    ++record.shown;
    if (!colorControl) return;
    colorControl->setColor(qvColor(channel16(record.color.r), channel16(record.color.g),
                                   channel16(record.color.b), qvColor::kModelRgb));
}

// Alpha is always stored as 1.0 because the well carries only red, green and blue. A show/read
// round trip can lose a little precision, since channel16 truncates before the value is divided
// back by 65535.
void VividShaderParamColor::readValue(int) {
    if (!colorControl) return;
    const qvColor& c = colorControl->getColor();
    record.color =
        ColorRGBA(static_cast<float>(c.red / 65535.0), static_cast<float>(c.green / 65535.0),
                  static_cast<float>(c.blue / 65535.0), 1.0f);
}

qvControl* VividShaderParamColor::control() const {
    return colorControl;
}

// ------------------------------------------------------------------- slider

std::unique_ptr<VividShaderParam> VividShaderParamSlider::makeNew(ShaderParam& other) const {
    return std::make_unique<VividShaderParamSlider>(other);
}

// The slider is 28 pixels high, matching the rowHeight of 28 that the constructor gives. Its
// range, start value and decimals come from the record.
void VividShaderParamSlider::createControl(qvWindow* dialog, int firstId, int x, int y, int width,
                                           int) {
    sliderControl = new qvSlider(record.label.c_str(), qvRect(x, y, x + width, y + 28), dialog,
                                 firstId, record.minimum, record.maximum, record.value,
                                 record.decimals, 0, true, false, 0, false, false, 0, false);
    // The nonlinear mapping is applied only when the record asks for it, using record.middle.
    if (record.nonlinear) sliderControl->setNonlinear(true, record.middle);
    giveTips(sliderControl, record);
}

void VividShaderParamSlider::destroyControl() {
    destroy(sliderControl);
}

void VividShaderParamSlider::showValue() {
    ++record.shown;
    if (sliderControl) sliderControl->setValue(record.value);
}

// sourceId is ignored: the slider's value is always copied back.
void VividShaderParamSlider::readValue(int) {
    if (sliderControl) record.value = sliderControl->getValue();
}

qvControl* VividShaderParamSlider::control() const {
    return sliderControl;
}

// -------------------------------------------------------- two-thumb slider

std::unique_ptr<VividShaderParam> VividShaderParamDoubleSlider::makeNew(ShaderParam& other) const {
    return std::make_unique<VividShaderParamDoubleSlider>(other);
}

// The construction matches the single slider's except for the thirteenth argument. The second
// thumb is set from record.value2 right after construction.
void VividShaderParamDoubleSlider::createControl(qvWindow* dialog, int firstId, int x, int y,
                                                 int width, int) {
    sliderControl = new qvSlider(record.label.c_str(), qvRect(x, y, x + width, y + 28), dialog,
                                 firstId, record.minimum, record.maximum, record.value,
                                 record.decimals, 0, true, false, 0, true, false, 0, false);
    sliderControl->setSecondValue(record.value2);
    giveTips(sliderControl, record);
}

// Both thumbs are refreshed. Destruction and control() are inherited from the single-slider row.
void VividShaderParamDoubleSlider::showValue() {
    ++record.shown;
    if (!sliderControl) return;
    sliderControl->setValue(record.value);
    sliderControl->setSecondValue(record.value2);
}

// Both values are always read back together, whichever thumb changed.
void VividShaderParamDoubleSlider::readValue(int) {
    if (!sliderControl) return;
    record.value = sliderControl->getValue();
    record.value2 = sliderControl->getSecondValue();
}

// --------------------------------------------------------------------- menu

std::unique_ptr<VividShaderParam> VividShaderParamMenu::makeNew(ShaderParam& other) const {
    return std::make_unique<VividShaderParamMenu>(other);
}

// menuId is remembered so readValue can tell the menu's own notification apart from other
// readings. With a caption, the label takes the left half from x + 10 and the menu takes the right
// half. Without one, the menu spans the full width. idCount is set again here to agree with what
// the constructor chose from record.caption.
void VividShaderParamMenu::createControl(qvWindow* dialog, int firstId, int x, int y, int width,
                                         int) {
    menuId = firstId;
    qvRect menuRect(x, y, x + width, y + 17);
    if (record.caption) {
        captionControl =
            makeLabel(dialog, qvRect(x + 10, y + 2, x + width / 2, y + 19), record.label);
        menuRect = qvRect(x + width / 2, y, x + width, y + 17);
        idCount = 2;
    } else {
        idCount = 1;
    }
    menu = new qvMenu(menuRect, dialog, firstId, false, false, nullptr);
    // Items are added in record order, each under the record's own item id.
    for (const ShaderMenuItem& item : record.items) menu->addItem(item.label.c_str(), item.id);
    giveTips(menu, record);
    if (record.blinkOnFocus) menu->setBlinkOnFocus(true);
}

void VividShaderParamMenu::destroyControl() {
    destroy(menu);
    destroy(captionControl);
}

// A negative selectedId puts the menu in label mode and shows record.label in place of an item.
// Otherwise the label is cleared and the item with that id is selected.
void VividShaderParamMenu::showValue() {
    ++record.shown;
    if (!menu) return;
    showsLabel = record.selectedId < 0;
    if (showsLabel) {
        menu->setLabel(record.label.c_str(), false, false);
    } else {
        menu->setLabel("", false, false);
        menu->selectId(record.selectedId);
    }
}

// Trace for a label menu: record.selectedId is -1, the user picks item 7, and readValue(menuId)
// leaves 7 in the record and restores the label. A later readValue(-1) reads 7 again but resets it
// to -1.
void VividShaderParamMenu::readValue(int sourceId) {
    if (!menu) return;
    // A menu that showed an item keeps it. A label menu is read as a
    // command even when its last choice was not taken from the record.
    const int previous = record.selectedId;
    record.selectedId = menu->getSelectedId();
    // An item menu (it showed an item and the previous id was not -1) simply keeps whatever the
    // menu now selects.
    if (previous != -1 && !showsLabel) return;
    menu->setLabel(record.label.c_str(), false, false);
    if (sourceId != menuId) record.selectedId = -1;
}

qvControl* VividShaderParamMenu::control() const {
    return menu;
}

// ------------------------------------------------------------------ checkbox

std::unique_ptr<VividShaderParam> VividShaderParamCheckbox::makeNew(ShaderParam& other) const {
    return std::make_unique<VividShaderParamCheckbox>(other);
}

// The check box spans the row width and is 17 high. It is ticked here only when the record says
// so; showValue sets both states explicitly.
void VividShaderParamCheckbox::createControl(qvWindow* dialog, int firstId, int x, int y, int width,
                                             int) {
    checkboxControl = new qvCheckbox(qvRect(x, y, x + width, y + 17), dialog, record.label.c_str(),
                                     firstId, true, false, nullptr, false, 0);
    if (record.checked) checkboxControl->check();
    giveTips(checkboxControl, record);
}

void VividShaderParamCheckbox::destroyControl() {
    destroy(checkboxControl);
}

void VividShaderParamCheckbox::showValue() {
    ++record.shown;
    if (!checkboxControl) return;
    if (record.checked) {
        checkboxControl->check();
    } else {
        checkboxControl->uncheck();
    }
}

void VividShaderParamCheckbox::readValue(int) {
    if (checkboxControl) record.checked = checkboxControl->isChecked();
}

qvControl* VividShaderParamCheckbox::control() const {
    return checkboxControl;
}
