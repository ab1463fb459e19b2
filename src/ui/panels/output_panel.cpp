// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/panels/output_panel.h"
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/file_ref.h"
#include "core/path_name.h"
#include "core/ui_hooks.h"
#include "document/camera_manager.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "render/media_flags.h"
#include "render/scene_renderer.h"
#include "scene/model/scene_utilities.h"
#include "toolkit/alert.h"
#include "toolkit/button.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/question_dialog.h"
#include "toolkit/render_state.h"
#include "ui/animation/anim_timeline_panel.h"
#include "ui/controls/ui_strings.h"
#include "ui/panels/panel_access.h"

namespace {

// Command ids of the controls.
enum : int {
    kWidthId = 1,
    kHeightId = 2,
    kDpiId = 3,
    kUnitId = 4,
    kAlphaId = 5,
    kAntiAliasId = 7,
    kRendererId = 8,
    kRenderId = 11,
    kSubstitutionId = 13,
    kBatchId = 14,
};

// The unit items get ids from this value upward, in kUnitNames order, so subtracting it from an
// item id gives the unit index that onUnitMenu stores.
constexpr int kFirstUnitItem = 10539;
// Posted to the panel: the entry of the command id in wParam takes the focus.
constexpr UINT kFocusEntryMessage = WM_APP + 73;  // Pixels, Points, Inches, Millimeters
// The value the unit, anti-alias and renderer menus send that handleEvent passes over without
// changing any setting.
constexpr int kPreNotice = -12345;
// The single file type offered by the text-substitution open dialog.
constexpr int kFileTypeText = 31;

// The interface text of index, or fallback before the table is filled.
const char* text(int index, const char* fallback) {
    // Both a null text and an empty text fall back.
    const char* t = uiString(index);
    return t != nullptr && *t != '\0' ? t : fallback;
}

// The order must match the unit indices and the text indices 144 to 147 used in the constructor.
const char* const kUnitNames[4] = {"Pixels", "Points", "Inches", "Millimeters"};
// The seventeen entries pair with the text indices 124 to 140 and the item ids 1 to 17.
const char* const kAntiAliasNames[17] = {
    "No AntiAliasing", "2x2",      "2x2 +0.6", "2x2 +1.0", "2x2 +1.5", "3x3",
    "3x3 +0.6",        "3x3 +1.0", "3x3 +1.5", "4x4",      "4x4 +0.6", "4x4 +1.0",
    "4x4 +1.5",        "5x5",      "5x5 +0.6", "5x5 +1.0", "5x5 +1.5"};

// Left, top and width of one control in the three arrangements.
struct Place {
    int x, y, w;
};
// One Place for each control, in the order onSize places them, then the width and height the panel
// asks for in that arrangement. The batch entry is placed only by its origin, so its width is 0.
struct Arrangement {
    Place render, wCaption, width, hCaption, height, dpiCaption, dpi, unit, alpha, antiAlias,
        renderer, subCaption, subButton, batch, count;
    int preferredWidth, preferredHeight;
};
// Index 0 is used for wide, low panels, 1 for tall, narrow ones and 2 for all others, as chosen in
// onSize.
constexpr Arrangement kArrangements[3] = {
    // wide: one band of columns
    {{5, 12, 140},
     {165, 7, 12},
     {179, 5, 50},
     {165, 29, 12},
     {179, 27, 50},
     {277, 7, 30},
     {304, 5, 50},
     {242, 29, 140},
     {417, 5, 100},
     {397, 27, 140},
     {552, 5, 140},
     {707, 5, 140},
     {707, 27, 140},
     {907, 6, 0},
     {957, 8, 25},
     987,
     35},
    // narrow: one column
    {{5, 12, 140},
     {15, 52, 12},
     {29, 50, 50},
     {88, 52, 12},
     {100, 50, 45},
     {40, 84, 105},
     {67, 82, 50},
     {5, 106, 140},
     {29, 133, 140},
     {5, 155, 140},
     {5, 187, 140},
     {5, 214, 140},
     {5, 231, 140},
     {50, 259, 0},
     {100, 261, 140},
     150,
     283},
    // block
    {{5, 12, 140},
     {43, 49, 12},
     {60, 47, 50},
     {43, 71, 12},
     {60, 69, 50},
     {185, 51, 30},
     {215, 49, 50},
     {150, 71, 140},
     {29, 93, 100},
     {5, 118, 140},
     {150, 104, 140},
     {5, 145, 140},
     {5, 162, 140},
     {195, 146, 0},
     {245, 148, 140},
     390,
     175},
};

// The 3D text blocks with variables take the fields of the current batch's
// row and are built again.
void applyTextSubstitution(VividSceneManager* scenes) {
    // Does nothing without a scene manager or an object manager.
    if (scenes != nullptr && scenes->objectManager != nullptr)
        scenes->objectManager->updateLinkedTextBlocks();
}

// Rows are 17 high unless the caller gives a height; the render button passes 25.
void place(qvWindow* window, const Place& p, int height = 17) {
    if (window != nullptr) window->setBounds(qvRect(p.x, p.y, p.x + p.w, p.y + height));
}

qvEditField* makeField(qvWindow* parent, int id, double low, double high, const char* tip) {
    // The starting rectangle is only a placeholder; onSize moves the field into its arrangement.
    auto* field = new qvEditField(qvRect(0, 0, 50, 17), parent, id, true, false, false, false, 0, 0,
                                  0, false, false);
    field->setRange(low, high);
    field->setToolTip(tip);
    return field;
}

qvCaption* makeCaption(qvWindow* parent, const char* label) {
    return new qvCaption(qvRect(0, 0, 12, 17), parent, label, 0, kCaptionLeft, nullptr, false, 0, 0,
                         nullptr, 0);
}

}  // namespace

VividOutputPanel::VividOutputPanel(const qvRect& rect, qvWindow* parentWindow)
    : qvPanelChild(rect, parentWindow, "VividOutputPanel") {
    setName("This is where you control the final rendering");
    setTitleText(
        "If you are running a plug-in version\rof the software, some settings that\rusually "
        "appear here are controlled\rby the host software instead.\r\rFor instance, resolution "
        "and animation\rlength are controlled by the host.\r\rThe plug-in version also has no "
        "Render\rMovie button because that's controlled\rby the host too.");
    create();

    widthCaption = makeCaption(this, "W:");
    // The field's own range of 1 to 10000 is separate from the kMaxOutputSide check that
    // onSizeEntered makes on the pixel size.
    widthField = makeField(this, kWidthId, 1, 10000, "Set the output width - in pixels");
    heightCaption = makeCaption(this, "H:");
    heightField = makeField(this, kHeightId, 1, 10000, "Set the output height - in pixels");
    dpiCaption = makeCaption(this, "DPI:");
    dpiField = makeField(this, kDpiId, 50, 1200, "Set the dots per inch");

    unitMenu = new qvMenu(qvRect(0, 0, 140, 17), this, kUnitId, false, false, nullptr);
    for (int i = 0; i < 4; ++i) unitMenu->addItem(text(144 + i, kUnitNames[i]), kFirstUnitItem + i);
    VividSceneRenderer* renderer = documentRenderer();
    // A missing renderer or an out-of-range mode selects the first unit, Pixels.
    const int unit = renderer != nullptr ? renderer->resolutionMode : 0;
    unitMenu->selectIndex(unit >= 0 && unit < 4 ? unit : 0);
    unitMenu->setToolTip("Select a resolution unit");

    alphaCheckbox = new qvCheckbox(qvRect(0, 0, 100, 17), this, text(237, "Alpha Channel"),
                                   kAlphaId, true, false, nullptr, false, 0);
    // Checked by default; loadSettings later sets it from the renderer's noAlphaMask.
    alphaCheckbox->check();
    alphaCheckbox->setToolTip(
        "If checked, an alpha channel\rwill be exported with the video/images");

    antiAliasMenu = new qvMenu(qvRect(0, 0, 140, 17), this, kAntiAliasId, false, false, nullptr);
    // Item ids are the index plus one, so id 6 selected below is the sixth name, "3x3", until
    // loadSettings applies the renderer's code.
    for (int i = 0; i < 17; ++i) antiAliasMenu->addItem(text(124 + i, kAntiAliasNames[i]), i + 1);
    antiAliasMenu->selectId(6);
    antiAliasMenu->setToolTip("AntiAliasing\rSmoothes object\redges during final\rrendering");
    antiAliasMenu->setToolTipHelp(
        "Higher value = smoother edges.\rDoesn't affect Vividcaster Renderer too\rmuch but can "
        "slow down OpenGL a lot.");

    rendererMenu = new qvMenu(qvRect(0, 0, 140, 17), this, kRendererId, false, false, nullptr);
    rendererMenu->addItem(text(120, "Vividcaster Renderer"), 1);
    rendererMenu->addItem(text(121, "OpenGL Renderer"), 2);
    // The ids 1 and 2 are the values that handleEvent stores in rendererKind and that loadSettings
    // selects again.
    rendererMenu->selectIndex(0);
    rendererMenu->setToolTip("Select which renderer to use");
    rendererMenu->setToolTipHelp(
        "OpenGL is the fastest but doesn't\rsupport all features.\r\rVividcaster Renderer is the "
        "best\rquality and supports all features.");

    renderButton = new qvButton(qvRect(0, 0, 140, 25), this, text(4, "Render Frame"), kRenderId,
                                false, nullptr);
    renderButton->setToolTip("Render the current frame\rto a separate window");
    // The button stops a render that runs.
    allowDuringRender(renderButton);

    // The caption and the button share one tip and one help text.
    const char* substitutionTip = "Changes 3D text models during batch rendering";
    const char* substitutionHelp =
        "Create a tab-delimited control file\rwhere each column is a different\rtype of data "
        "(name, position, city, etc.)\rand each row is a different batch.\r\rUse variables "
        "(<<1>>, <<2>>, etc.) in\rthe 3D text blocks and new 3D models\rwill be created for every "
        "batch.\r\rNOTE: <<1:ColumnLabel>> '1\xD3 refers\rto column 1 in the control "
        "file.\rAnything after the number is ignored.";
    substitutionCaption = makeCaption(this, "Text Substitution File:");
    substitutionCaption->setToolTip(substitutionTip);
    substitutionCaption->setToolTipHelp(substitutionHelp);
    substitutionButton =
        new qvButton(qvRect(0, 0, 140, 17), this, "", kSubstitutionId, false, nullptr);
    substitutionButton->setToolTip(substitutionTip);
    substitutionButton->setToolTipHelp(substitutionHelp);

    batchField = new qvCapEd(this, kBatchId, "Batch #:", false, 0, 0, 45, 1, 1, 10, 30);
    // The entry accepts 1 to 100; onChooseBatch also checks the number against the control file's
    // row count.
    batchField->getEntry()->setRange(1, 100);
    batchField->setToolTip("Set the batch number for Text Substitution");
    batchField->setToolTipHelp(
        "Each row in a Text Substitution\rfile is a different batch. Changing\rthe batch number "
        "will substitute\rall text variables at once.");

    // Starts empty; showTextSubstitution fills it with "of N" once a file with rows is loaded.
    batchCountCaption = makeCaption(this, "");

    // Every child is shown, then onSize runs once with an empty event to choose an arrangement and
    // place the controls.
    for (qvWindow* child : getChildren()) child->show();
    qvEvent empty;
    onSize(empty);
}

VividOutputPanel::~VividOutputPanel() {
    // The render button is unregistered before it is deleted; the children are then deleted in the
    // reverse order of their creation.
    forgetAllowedDuringRender(renderButton);
    delete batchCountCaption;
    delete batchField;
    delete substitutionButton;
    delete substitutionCaption;
    delete renderButton;
    delete rendererMenu;
    delete antiAliasMenu;
    delete alphaCheckbox;
    delete unitMenu;
    delete dpiField;
    delete dpiCaption;
    delete heightField;
    delete heightCaption;
    delete widthField;
    delete widthCaption;
}

void VividOutputPanel::updateFromDocument(int) {
    // Both entry points end in loadSettings, which reads every control's value back from the
    // renderer.
    updateControls(0);
}

void VividOutputPanel::updateControls(int) {
    loadSettings();
}

// --- Settings ---

void VividOutputPanel::showSize(double pixelWidth, double pixelHeight, int unit) {
    VividSceneRenderer* renderer = documentRenderer();
    // Without a renderer, 72 dpi is assumed for the conversion.
    const double dpi = renderer != nullptr ? renderer->dpi : 72.0;
    double w = pixelWidth, h = pixelHeight, pw = 0, ph = 0;
    convertSizeUnits(kUnitPixels, unit, dpi, w, h, pw, ph);
    // In Pixels the width and height are shown as whole numbers; the other units show decimals.
    if (unit == kUnitPixels) {
        widthField->setInt(static_cast<int>(pw));
        heightField->setInt(static_cast<int>(ph));
    } else {
        widthField->setDouble(w);
        heightField->setDouble(h);
    }
}

void VividOutputPanel::loadSettings() {
    VividSceneRenderer* renderer = documentRenderer();
    if (renderer == nullptr) return;
    // An out-of-range resolution mode is shown as Pixels, the same rule the constructor uses.
    const int unit = renderer->resolutionMode >= 0 && renderer->resolutionMode < 4
                         ? renderer->resolutionMode
                         : 0;
    // The dpi is cut to a whole number for display.
    dpiField->setInt(static_cast<int>(renderer->dpi));
    showSize(renderer->outputWidth, renderer->outputHeight, unit);
    unitMenu->selectIndex(unit);
    // The checkbox shows the opposite of noAlphaMask.
    if (renderer->noAlphaMask)
        alphaCheckbox->uncheck();
    else
        alphaCheckbox->check();
    antiAliasMenu->selectId(renderer->antiAliasCode());
    rendererMenu->selectId(renderer->rendererKind);
    showTextSubstitution(substitutionButton, batchField, batchCountCaption);
}

void VividOutputPanel::showTextSubstitution(qvButton* button, qvCapEd* batch, qvCaption* count) {
    VividSceneManager* scenes = documentScenes();
    char name[256] = {};
    // Without a scene manager the name stays empty, and the button then asks the user to choose a
    // file.
    if (scenes != nullptr) fileNameOfPath(scenes->textVariableFile.c_str(), name, sizeof name);
    std::string shown = name;
    // Names longer than 20 characters are cut to 17 with "..." added: a 25-character name is shown
    // as its first 17 characters plus "...", 20 in all.
    if (shown.size() > 20) shown = shown.substr(0, 17) + "...";
    if (shown.empty()) shown = "Click to Choose...";
    if (button != nullptr) button->setCaption(shown.c_str());
    const int batchNumber = scenes != nullptr ? scenes->textVariableBatch : 1;
    if (batch != nullptr) {
        batch->getEntry()->setInt(batchNumber);
        batch->redraw();
    }
    const int batches = scenes != nullptr ? scenes->textVariableRowCount() : 0;
    if (count != nullptr) {
        // Three rows give "of 3"; with no rows the caption is blank.
        std::string caption = batches >= 1 ? "of " + std::to_string(batches) : "";
        count->setText(caption.c_str());
    }
}

// --- Layout ---

bool VividOutputPanel::onSize(qvEvent&) {
    qvRect client;
    getClientRect(client);
    const double w = client.getWidth(), h = client.getHeight();
    // With no height nothing is placed; the event still counts as handled.
    if (h <= 0) return true;
    int which = 2;
    // A panel 600 by 40 gets the wide band, one 150 by 300 the narrow column, and one 400 by 200
    // falls to the block.
    if (w >= 495.8 && h <= 123.5)
        which = 0;
    else if (h >= 174.2 && w <= 177.55)
        which = 1;
    arrangement_ = which;
    const Arrangement& a = kArrangements[which];
    place(renderButton, a.render, 25);
    place(widthCaption, a.wCaption);
    place(widthField, a.width);
    place(heightCaption, a.hCaption);
    place(heightField, a.height);
    place(dpiCaption, a.dpiCaption);
    place(dpiField, a.dpi);
    place(unitMenu, a.unit);
    place(alphaCheckbox, a.alpha);
    place(antiAliasMenu, a.antiAlias);
    place(rendererMenu, a.renderer);
    place(substitutionCaption, a.subCaption);
    place(substitutionButton, a.subButton);
    // The batch entry lays itself out from an origin, so only x and y of its Place are used.
    if (batchField != nullptr) batchField->layout(a.batch.x, a.batch.y);
    place(batchCountCaption, a.count);
    // The preferred size tells the frame how big this arrangement wants to be.
    setPreferredWidth(a.preferredWidth, false);
    setPreferredHeight(a.preferredHeight, false);
    return true;
}

// --- Commands ---

bool VividOutputPanel::onOtherMessage(qvEvent& event) {
    // Every message other than the focus request goes to the base.
    if (event.message != kFocusEntryMessage) return qvPanelChild::onOtherMessage(event);
    // A wParam of the width id picks the width field; any other value picks the height field.
    qvEditField* field = event.wParam == kWidthId ? widthField : heightField;
    if (field != nullptr) field->focusTextEntry();
    return false;
}

bool VividOutputPanel::handleEvent(qvEvent& event) {
    // Only WM_NULL events are control commands here; everything else goes to the base.
    if (event.message != WM_NULL) return qvPanelChild::handleEvent(event);
    const int id = event.sourceId, value = event.value;
    VividSceneRenderer* renderer = documentRenderer();
    switch (id) {
        case kWidthId:
        case kHeightId:
            // Only the values 0 and 2 commit the entry, and 2 also moves the focus (see
            // onSizeEntered). Other values still reach the preview update.
            if (value == 0 || value == 2) {
                // Settings are left alone while a render runs; each guarded case then returns
                // without updating the preview.
                if (refusedDuringRender()) return false;
                if (!onSizeEntered(id, value)) return false;
            }
            break;
        case kDpiId:
            if (refusedDuringRender()) return false;
            // The dpi is stored straight away, and the event returns without updating the preview.
            if (renderer != nullptr) renderer->dpi = dpiField->getDouble();
            return false;
        case kUnitId:
            // The notice value and -1 change nothing, but they still fall through to the preview
            // update.
            if (value == kPreNotice || value == -1) break;
            if (refusedDuringRender()) return false;
            onUnitMenu(value);
            break;
        case kAlphaId:
            if (refusedDuringRender()) return false;
            if (renderer != nullptr) renderer->noAlphaMask = !alphaCheckbox->isChecked();
            break;
        case kAntiAliasId:
            if (value == kPreNotice) break;
            if (refusedDuringRender()) return false;
            if (renderer != nullptr && value >= 0) renderer->setAntiAliasCode(value);
            break;
        case kRendererId:
            if (value == kPreNotice) break;
            if (refusedDuringRender()) return false;
            if (renderer != nullptr && value >= 0) renderer->rendererKind = value;
            break;
        case kRenderId:
            // The render button skips the preview update and reports the event as handled.
            onRenderFrame();
            return true;
        case kSubstitutionId:
            if (refusedDuringRender()) return false;
            onChooseSubstitutionFile();
            return false;
        case kBatchId:
            // Only value 0 commits a batch number.
            if (value != 0) return false;
            if (refusedDuringRender()) return false;
            onChooseBatch();
            return false;
        default:
            return false;
    }
    // Every case that breaks out of the switch makes the 3D preview update.
    if (qvPanelChild* preview = panelOfSlot(kPanel3DPreview)) preview->updateControls(1);
    return true;
}

bool VividOutputPanel::onSizeEntered(int id, int value) {
    VividSceneRenderer* renderer = documentRenderer();
    if (renderer == nullptr) return false;
    qvEditField* field = id == kWidthId ? widthField : heightField;
    const double entered = field->getDouble();
    const int unit = renderer->resolutionMode;
    // The size in pixels of what was entered; both the number in the unit
    // and the pixel size must lie within the bounds (a few inches at a high
    // resolution would ask for gigabytes).
    double w = id == kWidthId ? entered : renderer->outputWidth;
    double h = id == kHeightId ? entered : renderer->outputHeight;
    double pixelW = 0, pixelH = 0;
    convertSizeUnits(unit, kUnitPixels, renderer->dpi, w, h, pixelW, pixelH);
    const double pixels = id == kWidthId ? pixelW : pixelH;
    if (entered > kMaxOutputSide || entered < 1 || pixels > kMaxOutputSide || pixels < 1) {
        char message[128];
        std::snprintf(message, sizeof message,
                      id == kWidthId ? "\rRender width must be between %d and %d"
                                     : "\rRender height must be between %d and %d",
                      1, kMaxOutputSide);
        // Shows the message box over the top window.
        askUser(getTopWindow(), message, "OK", nullptr, nullptr, 0, "");
        // The entry hands the focus to its window after its Enter; it comes
        // back to the entry once that is done.
        field->focusTextEntry();
        if (getHwnd() != nullptr) PostMessageA(getHwnd(), kFocusEntryMessage, id, 0);
        // Returning false keeps handleEvent from updating the preview for a size that was refused.
        return false;
    }
    // Only the edited side changes; the other keeps its stored pixel size.
    if (id == kWidthId)
        renderer->setOutputSize(pixelW, renderer->outputHeight);
    else
        renderer->setOutputSize(renderer->outputWidth, pixelH);
    // Value 2 moves the focus on to the other size field.
    if (value == 2) (id == kWidthId ? heightField : widthField)->focusTextEntry();
    return true;
}

void VividOutputPanel::onUnitMenu(int value) {
    VividSceneRenderer* renderer = documentRenderer();
    if (renderer == nullptr) return;
    // A unit change only shows the stored pixel size in the new unit; the
    // pixel size changes only by the clamp (converting back and forth
    // through whole units would turn 100 pixels into 300).
    const int newUnit = value - kFirstUnitItem;
    double pixelW = renderer->outputWidth, pixelH = renderer->outputHeight;
    // Both sides are kept between 1 and kMaxOutputSide pixels, so a stored 0 becomes 1.
    if (pixelW > kMaxOutputSide) pixelW = kMaxOutputSide;
    if (pixelW < 1) pixelW = 1;
    if (pixelH > kMaxOutputSide) pixelH = kMaxOutputSide;
    if (pixelH < 1) pixelH = 1;
    int shownUnit = renderer->resolutionMode;
    // An id outside the four units leaves the stored mode as it was.
    if (newUnit >= kUnitPixels && newUnit <= kUnitMillimetres) {
        renderer->resolutionMode = newUnit;
        shownUnit = newUnit;
    }
    // Only Points, Inches and Millimeters show the size in the unit; any other selection, Pixels
    // included, shows pixels.
    const int current = unitMenu->getSelectedId();
    showSize(pixelW, pixelH,
             current == kFirstUnitItem + 1 || current == kFirstUnitItem + 2 ||
                     current == kFirstUnitItem + 3
                 ? shownUnit
                 : kUnitPixels);
    // The clamped pixel size is written back to the renderer.
    renderer->setOutputSize(pixelW, pixelH);
}

void VividOutputPanel::setButtonText(int textIndex, const char* fallback) {
    if (renderButton != nullptr) renderButton->setCaption(text(textIndex, fallback));
}

void VividOutputPanel::onRenderFrame() {
    VividSceneManager* scenes = documentScenes();
    VividCameraManager* cameras = scenes != nullptr ? scenes->cameraManager : nullptr;
    // Keep-camera-view is switched off for the render and switched on again afterwards, followed
    // by a preview update.
    const bool keptView = scenes != nullptr && scenes->keepCameraView;
    if (keptView && cameras != nullptr) cameras->setKeepCameraView(false);
    if (VividAnimTimelinePanel* timeline = animTimelinePanel()) timeline->stopPlayback();
    // A second click while rendering is nonzero acts as Stop.
    if (rendering != 0) {
        // Stop: the running render ends at its next progress call, and its
        // image is thrown away.
        rendering = 0;
        setButtonText(4, "Render Frame");
        setRenderCancel(true, 0);
    } else {
        rendering = 1;
        setButtonText(313, "Stop");
        // The button reads Stop only while renderOutput runs, and shows Render Frame again once it
        // returns.
        renderOutput(1, true, nullptr);
        setButtonText(4, "Render Frame");
    }
    if (keptView && cameras != nullptr) {
        cameras->setKeepCameraView(true);
        if (qvPanelChild* preview = panelOfSlot(kPanel3DPreview)) preview->updateControls(1);
    }
}

void VividOutputPanel::onChooseSubstitutionFile() {
    VividSceneManager* scenes = documentScenes();
    if (scenes == nullptr) return;
    std::string prompt = "Choose a Tab-Delimited Text File: ";
    char name[256] = {};
    // The prompt ends with the current file's name when there is one.
    if (fileNameOfPath(scenes->textVariableFile.c_str(), name, sizeof name)) prompt += name;
    qvFileSpec spec;
    const FileType types[1] = {kFileTypeText};
    // Cancelling keeps the old path, but the file is still loaded again and the text blocks
    // rebuilt below.
    if (spec.chooseFileToOpen(1, types, prompt.c_str(), "Text Substitution"))
        scenes->textVariableFile = PathName(spec.getPath(), false);
    scenes->loadTextVariableFile();
    showTextSubstitution(substitutionButton, batchField, batchCountCaption);
    applyTextSubstitution(scenes);
    // A new file starts again at batch 1, and that entry is sent on as a batch command.
    batchField->getEntry()->setInt(1);
    sendCommand(kBatchId, 0, 21);
    qvEvent empty;
    // The panel is laid out again after the caption and button text change.
    onSize(empty);
}

void VividOutputPanel::onChooseBatch() {
    VividSceneManager* scenes = documentScenes();
    const int n = batchField->getEntry()->getInt();
    const int batches = scenes != nullptr ? scenes->textVariableRowCount() : 0;
    // Only numbers from 1 to the file's row count are accepted; anything else beeps and shows the
    // stored batch again.
    if (scenes != nullptr && n >= 1 && n <= batches) {
        scenes->textVariableBatch = n;
        applyTextSubstitution(scenes);
    } else {
        uiHooks().beep();
        batchField->getEntry()->setInt(scenes != nullptr ? scenes->textVariableBatch : 1);
    }
    qvEvent empty;
    onSize(empty);
}

// --- Movie compression ---

std::uint8_t* VividOutputPanel::askMovieCompression(int*, const std::uint8_t*, int) {
    // The movie library is probed once at start-up; without it there is
    // nothing to ask.
    if (!quickTimeAvailable) {
        showAlert("\rQuickTime is not installed on this computer. Unable to proceed.",
                  static_cast<qvWindow*>(nullptr));
        return nullptr;
    }
    return nullptr;
}

std::uint8_t* makePascalString(const char* textIn) {
    // A null text counts as empty and gives a one-byte buffer holding only a zero length.
    const size_t length = textIn != nullptr ? std::strlen(textIn) : 0;
    // The length byte holds at most 255: longer texts are cut there rather
    // than stored with a wrapped length.
    const size_t kept = length > 255 ? 255 : length;
    // The caller owns the buffer and frees it with free. It holds the length byte and the kept
    // characters with no terminating zero: a 300-character text gives 256 bytes, the first of them
    // 255.
    auto* out = static_cast<std::uint8_t*>(std::malloc(kept + 1));
    if (out == nullptr) return nullptr;
    out[0] = static_cast<std::uint8_t>(kept);
    if (kept > 0) std::memcpy(out + 1, textIn, kept);
    return out;
}
