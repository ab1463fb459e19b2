/*
 * Renders a shader's preview pixels and runs the modal dialog that edits a shader's parameter
 * rows. runShaderDialog clones the shader as a backup, builds one row per record, then creates the
 * dialog and runs it modally. Inside the loop each row command goes through readAllValues,
 * applyEditorValues and renderPreview, so the preview follows every edit. Apply also marks the
 * dialog applied and sends the refresh command to the opening row. After the loop the caller
 * stores the window position, restores the backup if an applied edit was cancelled, and deletes
 * the dialog while the rows still exist.
 */
#include "ui/editors/shader_dialog.h"

#include <cstring>
#include <new>

#include "materials/shaders/shader.h"
#include "toolkit/button.h"
#include "toolkit/checkbox.h"
#include "toolkit/control.h"
#include "toolkit/device.h"
#include "toolkit/message_loop.h"
#include "toolkit/picture.h"
#include "toolkit/picture_frame.h"
#include "toolkit/system_services.h"

namespace {

// These ids are the controls' sourceIds; kShowRGBA to kShowAlpha must stay consecutive because
// showMode finds a box as kShowRGBA + index.
enum ShaderDialogCommand {
    kShaderOk = 1,
    kShaderCancel = 2,
    kShaderApply = 3,
    kShaderPreview = 4,
    kShowRGBA = 5,
    kShowRGB = 6,
    kShowAlpha = 7,
};

constexpr int kPreviewSize = 250;
// The side of one check square in pixels.
constexpr int kCheckSize = 8;
constexpr int kFirstParamId = 100;
// Rows start right of the preview, which ends at x = 5 + 250 = 255.
constexpr int kParamX = 265;
constexpr int kParamWidth = 200;

// The rows refresh their layer on the command that the Transform dialog's
// Apply sends for a colour shader; it re-reads both shaders.
constexpr int kRowRefreshCommand = 1;

// White where the x and y square indices have the same parity, light grey otherwise; for example
// (3, 10) gives indices 0 and 1, so grey.
ColorRGBA checkColor(int x, int y) {
    const bool same = ((x / kCheckSize) % 2) == ((y / kCheckSize) % 2);
    return same ? ColorRGBA(1, 1, 1, 1) : ColorRGBA(0.8f, 0.8f, 0.8f, 1);
}

}  // namespace

// Returns an empty vector when either side is below 2, since the u and v divisors width - 1 and
// height - 1 would reach zero. Otherwise pixels come row by row, which renderPreview relies on.
std::vector<ColorRGBA> renderShaderPreview(const Shader& shader, int width, int height,
                                           ShaderPreviewMode mode) {
    std::vector<ColorRGBA> pixels;
    if (width < 2 || height < 2) return pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // v is flipped so the top row is v = 1; with height 250, y = 0 gives v = 1 and y = 249
        // gives v = 0.
        const double v = 1.0 - static_cast<double>(y) / (height - 1);
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / (width - 1);
            ColorRGBA c = shader.evaluate(false, u, v, u, v, 0, false);
            switch (mode) {
                case ShaderPreviewMode::Alpha:
                    c = ColorRGBA(c.a, c.a, c.a, 1);
                    break;
                case ShaderPreviewMode::RGB:
                    c.a = 1;
                    break;
                case ShaderPreviewMode::RGBA:
                    // Opaque pixels pass unchanged; others are composited over the check colour
                    // and the result is read back from beneath.
                    if (c.a < 1) {
                        ColorRGBA beneath = checkColor(x, y);
                        c.compositeOver(beneath, true, false);
                        c = beneath;
                    }
                    break;
            }
            pixels.push_back(c);
        }
    }
    return pixels;
}

// Fields are set before any child is built, and renderPreview runs last because it needs the
// shader, the frame and the three boxes. layoutShaderParams must return one place per row, since
// places[i] is indexed by the row index.
VividShaderDialog::VividShaderDialog(const qvRect& rect, const char* title, Shader* edited,
                                     const GrowArray<VividShaderParam*>& list, qvWindow* target,
                                     int command, ShaderParamList* recordList)
    : qvTabbedWindow(rect, nullptr, title, false, true, false, false) {
    create();
    applyTarget = target;
    applyCommand = command;
    shader = edited;
    records = recordList;
    accepted = false;
    for (VividShaderParam* p : list) params.append(p);

    preview =
        new qvPictureFrame(qvRect(5, 5, 5 + kPreviewSize, 5 + kPreviewSize), this, kShaderPreview);
    preview->setClickable(false);
    previewPicture = std::make_unique<qvPicture>(kPreviewSize, kPreviewSize, 24);
    showRGBABox = new qvCheckbox(qvRect(10, 260, 94, 275), this, "Show RGBA", kShowRGBA, true,
                                 false, nullptr, false, 0);
    showRGBBox = new qvCheckbox(qvRect(95, 260, 179, 275), this, "Show RGB", kShowRGB, true, false,
                                nullptr, false, 0);
    showAlphaBox = new qvCheckbox(qvRect(180, 260, 264, 275), this, "Show Alpha", kShowAlpha, true,
                                  false, nullptr, false, 0);
    // RGBA starts checked, matching previewMode's fallback when neither of the other boxes is on.
    showRGBABox->check();

    std::vector<VividShaderParam*> rows(params.begin(), params.end());
    std::vector<ShaderParamPlace> places = layoutShaderParams(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        VividShaderParam* p = rows[i];
        p->createControl(this, places[i].firstId, kParamX, places[i].y, kParamWidth,
                         places[i].height);
        p->showValue();
        if (p->joinsTabOrder()) addToTabOrder(p->control());
    }

    const int w = rect.getWidth();
    const int h = rect.getHeight();
    cancelButton = new qvButton(qvRect(w - 140, h - 26, w - 80, h - 10), this, "Cancel",
                                kShaderCancel, false, nullptr);
    okButton =
        new qvButton(qvRect(w - 70, h - 26, w - 10, h - 10), this, "OK", kShaderOk, false, nullptr);
    if (applyTarget) {
        applyButton = new qvButton(qvRect(w - 210, h - 26, w - 150, h - 10), this, "Apply",
                                   kShaderApply, false, nullptr);
    }
    renderPreview();
    show();
    takeFocus(this);
    setCursorResource(-1);
}

// Only the rows' controls are destroyed here; the rows themselves belong to runShaderDialog, which
// must delete the dialog before they go.
VividShaderDialog::~VividShaderDialog() {
    for (VividShaderParam* p : params) p->destroyControl();
    delete applyButton;
    delete okButton;
    delete cancelButton;
    delete showAlphaBox;
    delete showRGBBox;
    delete showRGBABox;
    delete preview;
    setCursorResource(-1);
}

void VividShaderDialog::getClassName(char* buffer) {
    std::strcpy(buffer, "VividShaderDialog");
}

void VividShaderDialog::readAllValues(int sourceId) {
    for (VividShaderParam* p : params) p->readValue(sourceId);
}

// Alpha wins over RGB, which wins over RGBA; showMode keeps only one box checked, so the order
// matters only if that changes.
ShaderPreviewMode VividShaderDialog::previewMode() const {
    if (showAlphaBox->isChecked()) return ShaderPreviewMode::Alpha;
    if (showRGBBox->isChecked()) return ShaderPreviewMode::RGB;
    return ShaderPreviewMode::RGBA;
}

// The preview always has 250 x 250 pixels, so the vector is full, and i walks it in the same row
// order it was filled.
void VividShaderDialog::renderPreview() {
    if (!shader || !preview) return;
    std::vector<ColorRGBA> pixels =
        renderShaderPreview(*shader, kPreviewSize, kPreviewSize, previewMode());
    size_t i = 0;
    for (int y = 0; y < kPreviewSize; ++y) {
        for (int x = 0; x < kPreviewSize; ++x) previewPicture->setPixel(x, y, pixels[i++]);
    }
    preview->setPicture(previewPicture.get());
}

// The index is boxId - kShowRGBA; for example kShowRGB (6) checks boxes[1] and unchecks the other
// two.
void VividShaderDialog::showMode(int boxId) {
    qvCheckbox* boxes[3] = {showRGBABox, showRGBBox, showAlphaBox};
    for (int i = 0; i < 3; ++i) {
        if (kShowRGBA + i == boxId) {
            boxes[i]->check();
        } else {
            boxes[i]->uncheck();
        }
    }
}

// A tab notice goes to the base window first and returns false if the base handled it. OK and
// Cancel only end the loop, and Apply only notifies, so these return before the re-render at the
// end.
bool VividShaderDialog::handleEvent(qvEvent& event) {
    // The controls' notices only, not the system windows' own.
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    if (event.value == kTabNotifyValue && qvTabbedWindow::handleEvent(event)) return false;
    // A control about to change has nothing to apply yet.
    if (event.value == kNotifyPreClick) return true;
    switch (event.sourceId) {
        case kShaderOk:
            accepted = true;
            requestQuit();
            return true;
        case kShaderCancel:
            requestQuit();
            return true;
        case kShaderApply:
            // Every row is read with -1 instead of one control's id before the shader takes the
            // records.
            readAllValues(-1);
            if (shader && records) shader->applyEditorValues(*records);
            applied = true;
            if (applyTarget) applyTarget->sendCommand(applyCommand, 0, kEventOther);
            return true;
        case kShaderPreview:
            return true;
        case kShowRGBA:
        case kShowRGB:
        case kShowAlpha:
            showMode(event.sourceId);
            break;
        default:
            // Any sourceId not listed above is taken to be a row control.
            readAllValues(event.sourceId);
            if (shader && records) shader->applyEditorValues(*records);
            break;
    }
    // Display boxes and row edits both reach this point, so the picture is rebuilt and the frame
    // repainted.
    renderPreview();
    preview->redraw();
    return true;
}

bool VividShaderDialog::onKeyDown(qvEvent& event) {
    switch (event.keyCode) {
        // Codes 3 and 13 both accept and 27 cancels; they go through sendCommand so that
        // handleEvent's OK and Cancel paths do the work.
        case 3:
        case 13:
            sendCommand(kShaderOk, 0, kEventOther);
            return false;
        case 27:
            sendCommand(kShaderCancel, 0, kEventOther);
            return false;
        default:
            return true;
    }
}

bool VividShaderDialog::onOtherMessage(qvEvent& event) {
    // The close box ends the loop; the opener deletes the dialog.
    if (event.message == WM_CLOSE) {
        requestQuit();
        return false;
    }
    return qvTabbedWindow::onOtherMessage(event);
}

bool VividShaderDialog::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    paintBackground(device);
    return false;
}

bool ShaderEditorsUI::runShaderDialog(const ShaderDialogRequest& request) {
    // Without a shader or records there is nothing to edit, so the dialog never opens and the
    // result is false.
    if (!request.shader || !request.rows) return false;
    Shader& edited = *request.shader;
    // The clone is taken before any row can change the shader, so a cancel after Apply can undo
    // the applied edits.
    std::unique_ptr<Shader> backup(edited.clone());
    // rows owns the params and list only borrows them; both live until after the dialog is
    // deleted.
    std::vector<std::unique_ptr<VividShaderParam>> rows;
    GrowArray<VividShaderParam*> list(0, 10);
    for (int i = 0; i < request.rows->count(); ++i) {
        rows.push_back(makeShaderParam((*request.rows)[i]));
        list.append(rows.back().get());
    }
    qvRect bounds(0, 0, request.width, request.height);
    // A saved position of (-10000, -10000), or a missing pointer, means no earlier place, so the
    // dialog is centred.
    const bool placeKnown = request.positionX && request.positionY &&
                            !(*request.positionX == -10000 && *request.positionY == -10000);
    if (placeKnown) {
        bounds.moveTo(*request.positionX, *request.positionY);
    } else {
        centerRectOnScreen(bounds);
    }
    auto* target = static_cast<qvWindow*>(request.context);
    auto* dialog = new VividShaderDialog(bounds, request.title, &edited, list, target,
                                         kRowRefreshCommand, request.rows);
    runModalLoop(dialog);
    // The position is read after the loop but before hide and delete, and written back so the next
    // dialog opens at the same place.
    int x = 0;
    int y = 0;
    dialog->getScreenPosition(x, y);
    if (request.positionX) *request.positionX = x;
    if (request.positionY) *request.positionY = y;
    dialog->hide();
    const bool accepted = dialog->accepted;
    if (accepted) {
        // On OK every row is read once more so the records hold the final control values.
        dialog->readAllValues(-1);
    } else if (dialog->wasApplied() && target && backup) {
        // The row showed the applied state: give the shader back now (the
        // caller restores it too) and let the row refresh once more.
        edited.copyFrom(*backup);
        target->sendCommand(kRowRefreshCommand, 0, kEventOther);
    }
    // Deleting here, before rows goes out of scope, lets the destructor call destroyControl on
    // rows that still exist.
    delete dialog;
    return accepted;
}
