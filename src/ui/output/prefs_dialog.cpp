/*
 * Builds the preferences window's controls once, in the constructor. Each control is registered in
 * owned_ so the destructor can free it and field() or checkbox() can find it by id. Controls
 * report through handleEvent: menus and boxes apply at once, while edit fields apply only on their
 * final commit notice (value 0). Values are written into VividPrefs, the scene manager, its
 * renderer or the camera links. OK commits the listed fields itself before leaving the loop.
 * Restore asks first, reinstalls the checked user files and, with the user prefs box checked,
 * resets the settings and controls shown here to factory values through restoreFactorySettings.
 */
#include "ui/output/prefs_dialog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/busy_cursor.h"
#include "core/ui_hooks.h"
#include "core/ui_switches.h"
#include "core/user_folders.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "extrusion/profiles/profile.h"
#include "materials/thumbnail.h"
#include "render/scene/camera.h"
#include "render/scene_renderer.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "toolkit/button.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/color.h"
#include "toolkit/device.h"
#include "toolkit/edit_field.h"
#include "toolkit/fill.h"
#include "toolkit/menu.h"
#include "toolkit/message_loop.h"

namespace {

// This is the value of the notice a field sends before committing. handleEvent swallows it, so
// only the closing notice (value 0) applies a field.
constexpr int kNoticeBeforeCommit = -12345;
// Shadow map sizes in pixels, paired by index with the labels below. A label is the item's text
// and the size is its id, so the item "1000" carries 1024.
constexpr int kShadowSizes[] = {256, 512, 1024, 1536, 2048, 3072, 4096};
constexpr const char* kShadowLabels[] = {"250", "500", "1000", "1500", "2000", "3000", "4000"};
constexpr int kBinaryItem = 1;
constexpr int kAsciiItem = 2;
constexpr double kDefaultNear = 0.1;
constexpr double kDefaultFar = 30000.0;

// Set until the restart note has been shown once; resetToolTipsRestartNote sets it again.
std::atomic<bool> toolTipsNotePending{true};

// This is the shared start of both clipping tooltips. The caller appends the default distance with
// %0.2f, so the near tooltip ends "The default value is: 0.10". Each \r breaks a line of the
// tooltip.
const char kClippingHelp[] =
    "This value must be greater than zero.\rThis affects the main camera and the user cameras "
    "only.\r\rThe default value is: ";

// The leading decimal number of a text (0 without one).
double leadingNumber(const char* text) {
    // strtod skips leading blanks and stops at the first character that cannot continue the
    // number, so "12.5 cm" gives 12.5.
    return std::strtod(text, nullptr);
}

int leadingInteger(const char* text) {
    // Reads a base-10 integer the same way: "30px" gives 30 and "px" gives 0. The long result is
    // narrowed to int.
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

std::string fieldText(qvEditField* field) {
    // The buffer is zeroed so that a field which writes nothing reads as an empty string.
    char text[kEditTextCapacity] = {};
    field->getText(text);
    return text;
}

void showNumber(qvEditField* field, const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    field->setText(text);
}

void showInt(qvEditField* field, int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    field->setText(text);
}

// Marks the scene's outline profiles (of files, the library and text) as
// edited, so that what was built from them is built again.
void markProfilesEdited(SceneX* scene) {
    if (scene == nullptr) return;
    for (int i = 0; i < scene->profileCount(); ++i) {
        auto* profile = dynamic_cast<Profile*>(scene->profileAt(i));
        // Entries that are not Profile objects are skipped.
        if (profile == nullptr) continue;
        ProfileKind kind = profile->profileKind();
        // Only file, library and text outlines are marked; profiles of other kinds are left as
        // built.
        if (kind == ProfileKind::File || kind == ProfileKind::Library || kind == ProfileKind::Text)
            profile->outlineEdited();
    }
}

}  // namespace

void resetToolTipsRestartNote() {
    toolTipsNotePending = true;
}

void selectShadowMapItem(qvMenu& menu, int size) {
    // Picks the first item at least as large as size. For example, 600 selects 1024 ("1000"), 256
    // selects 256 ("250"), and 5000 runs past the end.
    for (int i = 0; i < 7; ++i) {
        if (size <= kShadowSizes[i]) {
            menu.selectId(kShadowSizes[i]);
            return;
        }
    }
    // A size above the largest item shows none.
    menu.selectIndex(-1);
}

VividPrefsDialog::VividPrefsDialog(const qvRect& bounds, const char* title,
                                   VividSceneManager* scenes, PrefsDialogLinks* links)
    : qvTabbedWindow(bounds, nullptr, title, false, true, false, false),
      scenes_(scenes),
      links_(links != nullptr ? links : &noLinks_) {
    create();
    buildControls();
    show();
}

VividPrefsDialog::~VividPrefsDialog() {
    // Controls are deleted in reverse order of creation, so the last one made goes first.
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) delete *it;
}

void VividPrefsDialog::getClassName(char* buffer) {
    std::strcpy(buffer, "VividPrefsDialog");
}

bool VividPrefsDialog::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    paintBackground(device);
    return false;
}

void VividPrefsDialog::buildControls() {
    VividPrefs* prefs = scenes_->prefs();
    // Every control made through own is kept in owned_, which the destructor frees and field() and
    // checkbox() search. A control not passed through own is found by neither.
    auto own = [this](qvWindow* window) {
        owned_.push_back(window);
        return window;
    };
    auto caption = [&](int x, int y, int w, int h, const char* text, bool large = false) {
        auto* c = new qvCaption(qvRect(x, y, x + w, y + h), this, text, large ? 1 : 0, kCaptionLeft,
                                nullptr, false, 0, 0, nullptr, 0);
        own(c);
        return c;
    };
    auto makeField = [&](int x, int y, int w, int id, bool numeric) {
        auto* f = new qvEditField(qvRect(x, y, x + w, y + 18), this, id, numeric, false, false,
                                  false, 0, 0, 0, false, false);
        own(f);
        return f;
    };
    auto box = [&](int x, int y, int w, int id, const char* text) {
        auto* b = new qvCheckbox(qvRect(x, y, x + w, y + 15), this, text, id, true, false, nullptr,
                                 false, 0);
        own(b);
        return b;
    };
    auto separator = [&](int y) {
        // Each separator is two one-pixel rows in two colours, running from x 24 to x 351.
        own(new qvFill(qvRect(24, y, 351, y + 1), this, qvColor(2), false));
        own(new qvFill(qvRect(24, y + 1, 351, y + 2), this, qvColor(4), false));
    };
    auto tip = [](qvWindow* window, const char* text, const char* help = nullptr) {
        window->setToolTip(text);
        if (help != nullptr) window->setToolTipHelp(help);
    };

    shadowMenu_ =
        new qvMenu(qvRect(142, 14, 232, 30), this, kPrefsShadowMenu, false, false, nullptr);
    own(shadowMenu_);
    for (int i = 0; i < 7; ++i) shadowMenu_->addItem(kShadowLabels[i], kShadowSizes[i]);
    // The stored quality is shown as the smallest item at or above it, as chosen by
    // selectShadowMapItem.
    selectShadowMapItem(*shadowMenu_, prefs->shadowQuality);
    tip(caption(25, 15, 113, 17, "Shadow Map Size"), "Sets the quality of the shadows",
        "If shadows are too grainy or washed\rout, increase this size.\r\rThe higher this "
        "setting, the longer\ra rendering will take.\r\rWhen more than one light is "
        "casting\rshadows the rendering will take longer.");

    tip(caption(25, 40, 100, 12, "Duplication Offset"), "Distance duplicates will be placed",
        "The distance away from the original object\rthat the duplicated object will be "
        "placed.\r\rA setting of 0, 0, 0 will create a duplicate\rat exactly the same location "
        "as the\roriginal.");
    const int offsetX[3] = {142, 203, 265};
    const char* axes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        // The field ids run kPrefsOffsetX + 0, 1 and 2 for X, Y and Z; applyOffset relies on this
        // to index duplicationOffset.
        showNumber(makeField(offsetX[i], 38, 40, kPrefsOffsetX + i, true), "%0.0f",
                   prefs->duplicationOffset[i]);
        // The X label sits 12 pixels left of its field, and the Y and Z labels 11 pixels left of
        // theirs.
        caption(offsetX[i] - 12 + (i == 0 ? 0 : 1), 40, 11, 12, axes[i]);
    }

    tip(caption(25, 65, 110, 15, "Default Hard Shading"),
        "Set where surfaces appear smooth or with an edge");
    showNumber(makeField(142, 63, 40, kPrefsHardShading, true), "%0.0f", prefs->hardShadingAngle);
    caption(185, 60, 11, 12, "o");

    tip(caption(25, 90, 115, 15, "Shader Texture   Width"), "Affects OpenGL rendering only",
        "The larger the setting the higher quality\rthe textures.\r\rThis setting affects "
        "textures only for\rOpenGL rendering.  Vividcaster rendering is\rresolution "
        "independent.");
    showInt(makeField(142, 88, 40, kPrefsTextureWidth, true), prefs->shaderTextureWidth());
    caption(192, 90, 33, 18, "Height");
    showInt(makeField(228, 88, 40, kPrefsTextureHeight, true), prefs->shaderTextureHeight());

    saveModeMenu_ =
        new qvMenu(qvRect(142, 114, 232, 130), this, kPrefsSaveModeMenu, false, false, nullptr);
    own(saveModeMenu_);
    saveModeMenu_->addItem("Binary (for smaller files)", kBinaryItem);
    saveModeMenu_->addItem("ASCII (for Macintosh compatibility)", kAsciiItem);
    // saveMode 1 is shown as ASCII and any other value as Binary. The menu label repeats the
    // choice in short form.
    bool ascii = prefs->saveMode == 1;
    saveModeMenu_->selectId(ascii ? kAsciiItem : kBinaryItem);
    saveModeMenu_->setLabel(ascii ? "ASCII" : "Binary", true, false);
    // The program's font is wider than the one the layout was drawn for: the
    // caption takes the room up to its menu, so that it shows whole.
    caption(25, 115, 118, 12, "Save Project Data As");

    tip(caption(25, 140, 100, 12, "Number of Undos"), "If set too high you may run out of memory");
    showInt(makeField(142, 138, 40, kPrefsUndos, false), prefs->numberUndos());

    char help[512];
    std::snprintf(help, sizeof help, "%s%0.2f", kClippingHelp, kDefaultNear);
    tip(caption(25, 165, 115, 15, "Camera Clipping   Near"),
        "Set the near distance for camera clipping", help);
    // The near and far fields are made empty and then filled by showMainCameraClipping from a
    // camera, not from the prefs.
    makeField(142, 163, 60, kPrefsNear, true);
    std::snprintf(help, sizeof help, "%s%0.2f", kClippingHelp, kDefaultFar);
    tip(caption(207, 165, 33, 18, "Far"), "Set the far distance for camera clipping", help);
    makeField(228, 163, 60, kPrefsFar, true);
    showMainCameraClipping();

    separator(200);
    tip(caption(25, 225, 80, 12, "Ground Y Offset"), "Raises the level of the grid lines");
    showInt(makeField(142, 223, 40, kPrefsGroundOffset, true), prefs->groundPlaneValue);

    qvCheckbox* threads = box(25, 250, 250, kPrefsMultiThreaded, "Use Multi-Threaded Rendering");
    tip(threads, "Use all of your processors when using the Software Renderer.",
        "Turning multi-threading off can sometimes\rfix crashes that occur during "
        "rendering.\r\rTo turn off multi-threading when a project\ropens, hold down the "
        "Option/Alt + Shift keys\rwhile opening the project file.");
    // The multi-threading state is read from the scene manager; the other two boxes are read from
    // the prefs.
    if (scenes_->multiThreadedRendering) threads->check();
    qvCheckbox* sliders = box(25, 265, 220, kPrefsRealtimeSliders, "Real-time slider interaction");
    tip(sliders, "Makes modeling and materials\rupdate as you drag sliders.",
        "When this option is OFF the model or\rmaterial will  be updated once you\rrelease the "
        "mouse button.\r\rReal-time interaction can be temporarily\rdisabled by holding down "
        "the Shift key\rwhile you drag.");
    if (prefs->realtimeSliders) sliders->check();
    qvCheckbox* tips = box(25, 280, 220, kPrefsToolTips, "Show Tooltips");
    tip(tips, "Disables Tooltips");
    if (prefs->showToolTips) tips->check();

    separator(315);
    // In the large font the caption runs into the Restore button: it takes
    // the plain font, in which it shows whole.
    tip(caption(25, 342, 210, 15, "Restore files to factory settings"),
        "Click the Restore button to reset the options marked below");
    restoreButton_ =
        new qvButton(qvRect(263, 339, 335, 359), this, "Restore", kPrefsRestore, true, nullptr);
    own(restoreButton_);
    tip(box(35, 370, 350, kPrefsRestoreSwatches,
            "All Swatches (Materials, Object Styles, Lights, Lighting Styles)"),
        "Resets all swatches and maps",
        "When you upgrade software you will need to\rRestore All Swatches to get any "
        "new\rmaterials included in the upgrade.\r\rIf you have custom swatches that you\rwant "
        "to keep, remove them from the\rswatches folder in your user documents.\r\rReplace "
        "your custom swatches once you\rhave restored the files to factory settings.");
    tip(box(35, 385, 350, kPrefsRestoreWorkspaces, "Workspaces (menu and buttons)"),
        "Resets the layout of the panels");
    tip(box(35, 400, 350, kPrefsRestoreGradients, "Gradient presets"),
        "Resets the presets found inside\rthe Gradient shader");
    tip(box(35, 415, 350, kPrefsRestorePrefs,
            "User prefs (number of undos, real-time sliders, etc.)"),
        "Resets so many things I can't keep them straight",
        "Resets the following:\r- Default window position.\r- The settings inside the User "
        "Prefs window.\r- Easter Eggs");
    // All four restore boxes start checked.
    for (int id : {kPrefsRestoreSwatches, kPrefsRestoreWorkspaces, kPrefsRestoreGradients,
                   kPrefsRestorePrefs})
        checkbox(id)->check();

    separator(450);
    okButton_ = new qvButton(qvRect(153, 475, 225, 495), this, "OK", kPrefsOk, true, nullptr);
    own(okButton_);

    // Only these ten fields join the Tab order, in this sequence. Tab between them is handled by
    // the base window at the top of handleEvent.
    for (int id :
         {kPrefsOffsetX, kPrefsOffsetY, kPrefsOffsetZ, kPrefsHardShading, kPrefsTextureWidth,
          kPrefsTextureHeight, kPrefsUndos, kPrefsNear, kPrefsFar, kPrefsGroundOffset})
        addToTabOrder(field(id));
}

qvEditField* VividPrefsDialog::field(int commandId) const {
    // Searches owned_ from the start: the first edit field whose id matches wins, and nullptr is
    // returned when none does.
    for (qvWindow* window : owned_) {
        auto* f = dynamic_cast<qvEditField*>(window);
        if (f != nullptr && f->getId() == commandId) return f;
    }
    return nullptr;
}

qvCheckbox* VividPrefsDialog::checkbox(int commandId) const {
    // Unlike field(), boxes are matched by their command id rather than by getId.
    for (qvWindow* window : owned_) {
        auto* b = dynamic_cast<qvCheckbox*>(window);
        if (b != nullptr && b->getCommandId() == commandId) return b;
    }
    return nullptr;
}

bool VividPrefsDialog::handleEvent(qvEvent& event) {
    if (event.message != WM_NULL) return qvTabbedWindow::handleEvent(event);
    // A Tab from a field of the Tab order only moves the focus.
    if (event.value == kTabNotifyValue && qvTabbedWindow::handleEvent(event)) return false;
    // Fields tell of a commit before and after it: the last notice (0)
    // carries the committed text.
    const int id = event.sourceId, value = event.value;
    if (value == kNoticeBeforeCommit) return true;
    VividPrefs* prefs = scenes_->prefs();
    VividSceneRenderer* renderer = scenes_->renderer();
    // Most edit-field cases act only when value is 0, the commit notice. The menus filter on their
    // item ids, and the boxes act on any notice.
    switch (id) {
        case kPrefsOk:
            // OK commits these fields by sending each of them the 0 notice itself, so a value that
            // was typed but not yet committed is still applied before the loop ends.
            for (int command : {kPrefsOffsetX, kPrefsOffsetY, kPrefsOffsetZ, kPrefsHardShading,
                                kPrefsGroundOffset, kPrefsUndos, kPrefsNear, kPrefsFar})
                sendCommand(command, 0, kEventOther);
            takeFocus(this);
            requestQuit();
            break;
        case kPrefsShadowMenu:
            // A notice below the smallest size, such as 0 or a negative value, is not an item id
            // and is ignored.
            if (value < kShadowSizes[0]) break;
            scenes_->setShadowQuality(value);
            renderer->shadowMapSize = value;
            break;
        case kPrefsSaveModeMenu:
            if (value > 0) applySaveMode(value);
            break;
        case kPrefsRestore:
            restore();
            break;
        case kPrefsOffsetX:
        case kPrefsOffsetY:
        case kPrefsOffsetZ:
            if (value == 0) applyOffset(id);
            break;
        case kPrefsGroundOffset:
            if (value != 0) break;
            // The ground-plane flag keeps its current state and only the offset changes. Both the
            // flag and the offset are then copied to the renderer.
            scenes_->setGroundPlane(prefs->groundPlane,
                                    leadingInteger(fieldText(field(id)).c_str()));
            renderer->groundPlane = prefs->groundPlane;
            renderer->groundPlaneValue = prefs->groundPlaneValue;
            break;
        case kPrefsUndos:
            if (value == 0) applyUndos();
            break;
        case kPrefsNear:
        case kPrefsFar:
            if (value == 0) applyClipping();
            break;
        case kPrefsMultiThreaded:
            scenes_->multiThreadedRendering = checkbox(id)->isChecked();
            break;
        case kPrefsRealtimeSliders:
            prefs->realtimeSliders = checkbox(id)->isChecked();
            setRealtimeSliders(prefs->realtimeSliders);
            break;
        case kPrefsToolTips:
            applyToolTips();
            break;
        case kPrefsHardShading:
            if (value != 0) break;
            prefs->hardShadingAngle = leadingNumber(fieldText(field(id)).c_str());
            setDefaultHardShadingAngle(prefs->hardShadingAngle);
            break;
        case kPrefsTextureWidth:
        case kPrefsTextureHeight: {
            if (value != 0) break;
            // The field keeps what was typed; the stored size is at least 8.
            int size = field(id)->getInt();
            // For example, typing 4 stores 8 while the field still shows 4; typing 512 stores 512.
            if (size < 8) size = 8;
            if (id == kPrefsTextureWidth)
                prefs->setShaderTextureWidth(size);
            else
                prefs->setShaderTextureHeight(size);
            break;
        }
        default:
            break;
    }
    return true;
}

void VividPrefsDialog::applyOffset(int commandId) {
    VividPrefs* prefs = scenes_->prefs();
    // Takes the leading number of the field text, so "25 units" stores 25 and an empty or
    // non-numeric text stores 0.
    prefs->duplicationOffset[commandId - kPrefsOffsetX] =
        leadingNumber(fieldText(field(commandId)).c_str());
}

void VividPrefsDialog::applyUndos() {
    int count = field(kPrefsUndos)->getInt();
    // The count is clamped to 0..100, so 150 stores 100 and -3 stores 0.
    if (count >= 100) count = 100;
    if (count < 0) count = 0;
    scenes_->prefs()->setNumberUndos(count, scenes_->currentScene());
}

void VividPrefsDialog::applyClipping() {
    double nearDistance = field(kPrefsNear)->getDouble();
    double farDistance = field(kPrefsFar)->getDouble();
    // A zero or negative distance falls back to the default: near 0 becomes 0.1, and far -5
    // becomes 30000.
    if (nearDistance <= 0) nearDistance = kDefaultNear;
    if (farDistance <= 0) farDistance = kDefaultFar;
    // A near distance at or beyond the far one would leave the cameras no
    // depth to draw: such a pair is not applied, and the fields show the
    // clipping the cameras keep.
    if (links_->previewExists() && nearDistance < farDistance)
        links_->setViewCamerasClipping(nearDistance, farDistance);
    showMainCameraClipping();
}

void VividPrefsDialog::showMainCameraClipping() {
    // The preview's main camera is preferred, and the scene manager's first camera is used when
    // there is none. With no camera at all, the fields keep their text.
    Camera* camera = links_->previewMainCamera();
    if (camera == nullptr) camera = scenes_->firstCamera();
    if (camera == nullptr) return;
    field(kPrefsNear)->setDouble(camera->clipNear());
    field(kPrefsFar)->setDouble(camera->clipFar());
}

void VividPrefsDialog::applySaveMode(int itemId) {
    VividPrefs* prefs = scenes_->prefs();
    // Item 1 (binary) stores 0 and any other item stores 1. The ASCII choice also turns hex
    // thumbnails on.
    prefs->saveMode = itemId == kBinaryItem ? 0 : 1;
    setHexThumbnails(prefs->saveMode == 1);
    saveModeMenu_->setLabel(prefs->saveMode == 1 ? "ASCII" : "Binary", true, false);
    saveModeMenu_->redraw();
}

void VividPrefsDialog::applyToolTips() {
    VividPrefs* prefs = scenes_->prefs();
    prefs->showToolTips = checkbox(kPrefsToolTips)->isChecked();
    setToolTipsShown(prefs->showToolTips);
    // exchange(false) answers true only on the first call since the flag was last set, which is
    // why the restart note appears once.
    if (toolTipsNotePending.exchange(false))
        showAlert("\rThis will take effect the next time the program is restarted.");
}

std::vector<std::string> VividPrefsDialog::reinstallUserFiles(bool swatches, bool workspaces, bool,
                                                              bool gradients, bool userPrefs) {
    return installUserFiles(kProductName, swatches, workspaces, gradients, userPrefs);
}

void VividPrefsDialog::restore() {
    // Any answer but the first button (OK) returns and leaves everything unchanged.
    if (uiHooks().askUser("Are you sure you want to restore the checked items?\rAny related "
                          "user-defined files will be deleted.",
                          "OK", "Cancel", nullptr) != 1)
        return;
    // This object is declared before busy, so it is destroyed after the BusyCursor and the arrow
    // cursor is restored last.
    struct ArrowOnExit {
        ~ArrowOnExit() { restoreArrowCursor(); }
    } arrowOnExit;
    BusyCursor busy;
    bool swatches = checkbox(kPrefsRestoreSwatches)->isChecked();
    bool workspaces = checkbox(kPrefsRestoreWorkspaces)->isChecked();
    bool gradients = checkbox(kPrefsRestoreGradients)->isChecked();
    bool userPrefs = checkbox(kPrefsRestorePrefs)->isChecked();
    // Returns the names of the items that could not be restored; they are listed in an alert at
    // the end.
    std::vector<std::string> missed =
        reinstallUserFiles(swatches, workspaces, false, gradients, userPrefs);
    // The settings below are reset only when the user prefs box is checked; the other boxes affect
    // files only.
    if (userPrefs) restoreFactorySettings();

    // Each step advances the busy cursor between the refreshes of the timeline presets, animation
    // presets, object panel and workspaces.
    busy.step();
    links_->rebuildTimelinePresets();
    busy.step();
    links_->refreshAnimationPresets();
    busy.step();
    links_->refreshObjectPanel();
    busy.step();
    links_->reloadWorkspaces();
    busy.step();
    // The swatch libraries are loaded again before the swatch panels are updated, so the panels
    // show the reinstalled files.
    scenes_->loadSwatchLibraries(true);
    links_->updateSwatchPanels();
    links_->redrawFrameWindow();

    if (!missed.empty()) {
        std::string text = "\rThese items could not be restored and were left as they were:";
        // Each missed name goes on its own line after the heading.
        for (const std::string& name : missed) text += "\r" + name;
        showAlert(text.c_str());
    }
}

void VividPrefsDialog::restoreFactorySettings() {
    VividPrefs* prefs = scenes_->prefs();
    VividSceneRenderer* renderer = scenes_->renderer();
    SceneX* scene = scenes_->currentScene();
    // With no current scene, both the history clearing and the profile marking below are skipped.
    if (scene != nullptr) clearUndoHistory(*scene);

    qvColor background(0);
    // Each raw channel is divided by 65535 to give the renderer's float component, so a raw value
    // of 65535 becomes 1.0.
    renderer->backgroundColor[0] = background.rawRed() / 65535.0f;
    renderer->backgroundColor[1] = background.rawGreen() / 65535.0f;
    renderer->backgroundColor[2] = background.rawBlue() / 65535.0f;

    // A shadow quality of 512 selects the "500" item.
    scenes_->setShadowQuality(512);
    selectShadowMapItem(*shadowMenu_, 512);
    shadowMenu_->redraw();

    // Duplicates are placed 50 units along X and -50 units along Y from the original.
    const double offset[3] = {50.0, -50.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        prefs->duplicationOffset[i] = offset[i];
        showNumber(field(kPrefsOffsetX + i), "%0.0f", offset[i]);
    }

    scenes_->setGroundPlane(true, 0);
    showInt(field(kPrefsGroundOffset), 0);

    // The undo limit of 50 goes both to the prefs (with no scene) and to the scene manager, and
    // the field shows it.
    prefs->setNumberUndos(50, nullptr);
    scenes_->setUndoLimit(50);
    showInt(field(kPrefsUndos), 50);

    prefs->realtimeSliders = true;
    setRealtimeSliders(true);
    checkbox(kPrefsRealtimeSliders)->check();

    prefs->alertAboutTweaks = true;
    renderer->setAntiAliasCode(6);

    prefs->hardShadingAngle = 40.0;
    setDefaultHardShadingAngle(40.0);
    showNumber(field(kPrefsHardShading), "%0.0f", 40.0);

    prefs->setShaderTextureWidth(256);
    prefs->setShaderTextureHeight(256);
    showInt(field(kPrefsTextureWidth), 256);
    showInt(field(kPrefsTextureHeight), 256);

    // Clipping is reset to 0.1 and 30000 in the fields, but on the view cameras only when a
    // preview exists.
    field(kPrefsNear)->setDouble(kDefaultNear);
    field(kPrefsFar)->setDouble(kDefaultFar);
    if (links_->previewExists()) links_->setViewCamerasClipping(kDefaultNear, kDefaultFar);

    prefs->saveMode = 0;
    setHexThumbnails(false);
    saveModeMenu_->selectId(kBinaryItem);
    saveModeMenu_->setLabel("Binary", true, false);
    saveModeMenu_->redraw();

    markProfilesEdited(scene);

    prefs->showToolTips = true;
    setToolTipsShown(true);
    checkbox(kPrefsToolTips)->check();
}
