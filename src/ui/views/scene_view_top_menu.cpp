/*
 * Builds the strip of three pop-up menus above a scene view and turns their commands into calls on
 * the scene's camera manager and on the owning view. The strip follows one camera by name only:
 * camera() looks that name up in the current scene on every call, so a rename through selectCamera
 * retargets the lens label and all lens and view commands at once. The camera menu does not switch
 * cameras itself. It passes the code to the owner view, which is expected to call back
 * selectCamera. Lens commands either apply a preset or run a modal VividLensDialog that writes its
 * answer into a LensDialogResult on the caller's stack. View commands snap, fit or save views, and
 * the View menu is refilled after camera changes and saves so it lists the current saved views.
 */
#include "ui/views/scene_view_top_menu.h"

#include <cstdio>
#include <cstring>

#include "animation/track_manager/track_manager.h"
#include "document/camera_manager.h"
#include "document/scene_manager.h"
#include "render/scene/camera.h"
#include "scene/model/scene_x.h"
#include "toolkit/button.h"
#include "toolkit/caption.h"
#include "toolkit/device.h"
#include "toolkit/edit_field.h"
#include "toolkit/event.h"
#include "toolkit/menu.h"
#include "toolkit/message_loop.h"
#include "toolkit/offscreen_device.h"
#include "ui/controls/ui_strings.h"
#include "ui/views/scene_view.h"

namespace {

// Item i gets command id i + 1, and that id is the camera code that handleEvent passes on and that
// selectCamera uses to index kCameraNames.
const char* const kCameraItems[9] = {"Main Camera",  "User Camera 1", "User Camera 2",
                                     "Front Camera", "Back Camera",   "Left Camera",
                                     "Right Camera", "Top Camera",    "Bottom Camera"};
// Indexed by camera code 1-9, so selectCamera never reads slot 0. Code 1 gives "dflt_cam", the
// name handleEvent checks to tell the comp camera apart.
const char* const kCameraNames[10] = {nullptr,     "dflt_cam",  "|CamAlt1", "|CamAlt2",
                                      "|CamFront", "|CamBack",  "|CamLeft", "|CamRight",
                                      "|CamTop",   "|CamBottom"};
// The lens menu's items (interface texts 92-99) and the labels a preset
// shows when the camera wears it and when the user chooses it.
const char* const kLensItems[8] = {"Orthographic",      "Fisheye (12mm)",  "Wide Angle (28mm)",
                                   "Normal (50mm)",     "Portrait (85mm)", "Telephoto (200mm)",
                                   "Wildlife (1000mm)", "Other..."};
// Indexed by preset 0-6. setLensLabel uses these labels when it reads a camera's lens, and
// lensCommand uses kChosenLabels right after a pick. The two tables differ only in "Normal Lens"
// against "Normal".
const char* const kWornLabels[7] = {"Orthographic", "Fisheye",   "Wide Angle", "Normal Lens",
                                    "Portrait",     "Telephoto", "Wildlife"};
const char* const kChosenLabels[7] = {"Orthographic", "Fisheye",   "Wide Angle", "Normal",
                                      "Portrait",     "Telephoto", "Wildlife"};
// The View menu's standard views and the camera manager's kinds for them.
const struct {
    // viewCommand scans this table linearly for the chosen command id and passes the paired kind
    // to setStandardView.
    int command, kind;
} kStandardViews[] = {{10512, 0}, {10513, 1}, {10514, 5}, {10515, 7}, {10516, 6},
                      {10517, 8}, {10518, 2}, {10519, 3}, {10520, 4}, {10521, 10}};

// A null or empty interface string both count as missing, so the English fallback is shown.
const char* interfaceText(int index, const char* fallback) {
    const char* text = uiString(index);
    return text && *text ? text : fallback;
}

// Both helpers may return null, and every caller here checks the result before using it.
VividSceneManager* sceneManager() {
    return sceneViewDocument().scenes;
}

VividCameraManager* cameraManager() {
    VividSceneManager* scenes = sceneManager();
    return scenes ? scenes->cameraManager : nullptr;
}

// Fills a qvMenu from the camera manager's view items.
class MenuFiller : public ViewMenuBuilder {
public:
    // The filler only writes into the menu and does not own it.
    explicit MenuFiller(qvMenu* menu) : menu_(menu) {}
    void clear() override { menu_->clearItems(); }
    // A negative textIndex means there is no interface text. The literal text is also used when
    // the lookup yields null or an empty string.
    void addItem(int textIndex, const char* text, int commandId) override {
        const char* shown = textIndex >= 0 ? uiString(textIndex) : nullptr;
        menu_->addItem(shown && *shown ? shown : text, commandId);
    }
    void addSeparator() override { menu_->addSeparator(); }

private:
    qvMenu* menu_;
};

}  // namespace

// The application's camera manager is preferred because it holds the saved views. A temporary
// manager built on the same scene manager, which may be null, still supplies the standard items.
void fillViewMenu(qvMenu* menu, bool withSavedViews) {
    MenuFiller filler(menu);
    VividSceneManager* scenes = sceneManager();
    if (scenes && scenes->cameraManager) {
        scenes->cameraManager->fillCameraViewMenu(filler, withSavedViews);
        return;
    }
    // Without the application's camera manager the standard items come from
    // one that holds no saved views.
    VividCameraManager standard(scenes);
    standard.fillCameraViewMenu(filler, withSavedViews);
}

VividSceneViewTopMenu::VividSceneViewTopMenu(const qvRect& rect, qvWindow* parent,
                                             const char* cameraName, VividSceneView* ownerView)
    : qvWindow(rect, parent, "", true, false, false, false),
      cameraName_(cameraName ? cameraName : ""),
      ownerView_(ownerView) {
    // The window is created before the menus that name it as their parent.
    create();
    cameraMenu_ =
        std::make_unique<qvMenu>(qvRect(5, 5, 155, 22), this, kCameraMenuId, false, false, nullptr);
    // The camera menu's items use literal texts, not interface texts.
    for (int i = 0; i < 9; ++i) cameraMenu_->addItem(kCameraItems[i], i + 1);
    cameraMenu_->setToolTip("Switches between cameras");
    cameraMenu_->show();

    lensMenu_ =
        std::make_unique<qvMenu>(qvRect(160, 5, 260, 22), this, kLensMenuId, false, false, nullptr);
    // Orthographic comes first, followed by a separator, so preset p > 0 sits at menu index p + 1.
    // The command ids stay consecutive, though: preset i is kFirstLensCommand + i, and "Other..."
    // is kFirstLensCommand + 7, which equals kOtherLensCommand (10510).
    lensMenu_->addItem(interfaceText(92, kLensItems[0]), kFirstLensCommand);
    lensMenu_->addSeparator();
    for (int i = 1; i < 8; ++i)
        lensMenu_->addItem(interfaceText(92 + i, kLensItems[i]), kFirstLensCommand + i);
    // Index 4 is the Normal (50mm) preset: index 0 is Orthographic, index 1 the separator, then
    // presets 1, 2, 3. This selection stays in place when setLensLabel finds no camera.
    lensMenu_->selectIndex(4);
    lensMenu_->setToolTip("Changes lens perspective");
    lensMenu_->setToolTipHelp(
        "Orthographic has no perspective.\rIt is used for positioning and aligning objects.\r\rThe "
        "other lenses influence perspective.\rThe lower the mm rating, the more\rperspective "
        "affects the image.");
    lensMenu_->show();
    // setLensLabel needs only lensMenu_, so it can run before the View menu exists.
    setLensLabel();

    viewMenu_ =
        std::make_unique<qvMenu>(qvRect(265, 5, 365, 22), this, kViewMenuId, false, false, nullptr);
    viewMenu_->setLabel("View", false, false);
    viewMenu_->setToolTip("Snaps the current camera to a new view");
    // Passing true also lists saved views, a separator, and the fit and save items.
    fillViewMenu(viewMenu_.get(), true);
    viewMenu_->show();
}

VividSceneViewTopMenu::~VividSceneViewTopMenu() = default;

void VividSceneViewTopMenu::getClassName(char* buffer) {
    std::strcpy(buffer, "VividSceneViewTopMenu");
}

void VividSceneViewTopMenu::setBounds(const qvRect& rect) {
    qvWindow::setBounds(qvRect(rect));
}

void VividSceneViewTopMenu::setCameraName(const char* name) {
    cameraName_ = name ? name : "";
}

// Returns null when there is no scene manager, no current scene, no member with this name, or a
// member of that name that is not a Camera.
Camera* VividSceneViewTopMenu::camera() const {
    VividSceneManager* scenes = sceneManager();
    SceneX* scene = scenes ? scenes->currentScene() : nullptr;
    return scene ? dynamic_cast<Camera*>(scene->findCamera(cameraName_.c_str())) : nullptr;
}

// A code outside 1-9 leaves the name and menu visibility unchanged but still refreshes the label,
// the selection and the View menu. Codes 1-3 show the lens and View menus and codes 4-9 hide them.
// Both menus are toggled under the lensMenu_ check alone.
void VividSceneViewTopMenu::selectCamera(int code) {
    if (code >= 1 && code <= 9) {
        cameraName_ = kCameraNames[code];
        const bool free = code <= 3;
        if (lensMenu_) {
            if (free) {
                lensMenu_->show();
                viewMenu_->show();
            } else {
                lensMenu_->hide();
                viewMenu_->hide();
            }
        }
    }
    if (lensMenu_) setLensLabel();
    cameraMenu_->selectId(code);
    // The label is set back to "View" after each refill, as the constructor does.
    fillViewMenu(viewMenu_.get(), true);
    viewMenu_->setLabel("View", false, false);
    markForRedraw();
}

// The label follows the camera's lens: "#135" is a custom lens of 135 mm,
// a number is a preset. Without the camera the label stays as it is.
void VividSceneViewTopMenu::setLensLabel() {
    Camera* cam = camera();
    if (!cam || !lensMenu_) return;
    // At most 7 characters are copied into a zeroed 8-byte buffer, so the text is always
    // terminated and a longer lens type is cut short.
    char lens[8] = {};
    std::strncpy(lens, cam->lensType(), sizeof lens - 1);
    // For example, "#135" scans to 135 and shows "135 mm". A '#' with no digits after it leaves
    // millimetres at 0 and shows "0 mm".
    if (lens[0] == '#') {
        int millimetres = 0;
        std::sscanf(lens + 1, "%d", &millimetres);
        char label[32];
        std::snprintf(label, sizeof label, "%d mm", millimetres);
        lensMenu_->setLabel(label, true, false);
        return;
    }
    int preset = 0;
    // A type that does not begin with a number leaves the label as it is.
    if (std::sscanf(lens, "%d", &preset) != 1) return;
    // Preset 0 maps to index 0, and preset n maps to n + 1 past the separator. For example, "3"
    // selects index 4 with id 10506, which shows kWornLabels[3], "Normal Lens". If "7" selects
    // "Other...", its id 10510 fails the range check and the label is not changed.
    lensMenu_->selectIndex(preset == 0 ? 0 : preset + 1);
    const int selected = lensMenu_->getSelectedId();
    if (selected >= kFirstLensCommand && selected < kOtherLensCommand)
        lensMenu_->setLabel(kWornLabels[selected - kFirstLensCommand], true, false);
}

// The background is painted into an offscreen buffer and copied to the window in one step. The
// visible menus are then marked for redraw so they are painted over it.
bool VividSceneViewTopMenu::onDraw(qvEvent&) {
    if (isHidden()) return false;
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    buffer.copyTo(paint);
    for (qvMenu* m : {cameraMenu_.get(), lensMenu_.get(), viewMenu_.get()})
        if (m && !m->isHidden()) m->markForRedraw();
    return false;
}

bool VividSceneViewTopMenu::handleEvent(qvEvent& event) {
    // Only command events whose message is WM_NULL are treated as menu commands here. Everything
    // else goes to the base window.
    if (event.getKind() != kEventCommand || event.message != WM_NULL)
        return qvWindow::handleEvent(event);
    switch (event.sourceId) {
        case kCameraMenuId:
            // The pre-click notification carries no camera code and is ignored. A real choice goes
            // to the owner view, whose handling is expected to come back through selectCamera.
            if (event.value != kNotifyPreClick && ownerView_) ownerView_->selectCamera(event.value);
            break;
        case kLensMenuId:
            lensCommand(event.value);
            break;
        case kViewMenuId:
            viewCommand(event.value);
            // The comp-camera flag is true only while the strip follows "dflt_cam". Only for that
            // camera is the track manager asked to store the current positions after a view
            // command.
            if (ownerView_) ownerView_->setCompCameraView(cameraName_ == "dflt_cam");
            if (cameraName_ == "dflt_cam") {
                VividSceneManager* scenes = sceneManager();
                if (scenes && scenes->trackManager)
                    scenes->trackManager->storeCurrentPositions(true, false, false, nullptr, 0,
                                                                true);
            }
            break;
        default:
            return qvWindow::handleEvent(event);
    }
    // Every menu command handled above ends here: the owner view leaves overlay mode, is
    // invalidated, and tells the shelf about the view.
    if (ownerView_) {
        ownerView_->setOverlayMode(false);
        ownerView_->invalidate();
        ownerView_->notifyShelfOfView();
    }
    return false;
}

// A preset applies to the camera only when both the camera and the camera manager exist, but its
// label is set either way.
void VividSceneViewTopMenu::lensCommand(int command) {
    Camera* cam = camera();
    VividCameraManager* cameras = cameraManager();
    if (command >= kFirstLensCommand && command < kOtherLensCommand) {
        const int preset = command - kFirstLensCommand;
        if (cam && cameras) cameras->setViewPreset(preset, true, cam);
        lensMenu_->setLabel(kChosenLabels[preset], true, false);
        return;
    }
    if (command != kOtherLensCommand) return;
    // The dialog opens on the camera's current focal length, truncated to an int, or on 0 when
    // there is no camera or manager.
    LensDialogResult result;
    result.millimetres = cam && cameras ? static_cast<int>(cameras->focalLength(cam)) : 0;
    {
        // The scope destroys the dialog as soon as its modal loop returns, before the result is
        // read.
        VividLensDialog dialog(qvRect(0, 0, 190, 115), "", &result);
        runModalLoop(&dialog);
    }
    // Cancel leaves both the camera and the label untouched. accepted starts false and only the
    // dialog's OK path sets it.
    if (!result.accepted) return;
    if (cam && cameras) cameras->setCustomLens(result.millimetres, true, cam);
    char label[32];
    std::snprintf(label, sizeof label, "%d mm", result.millimetres);
    // The custom label uses the same "N mm" format that setLensLabel produces for '#' lens types.
    lensMenu_->setLabel(label, false, false);
}

// Negative command values are ignored.
void VividSceneViewTopMenu::viewCommand(int command) {
    if (command < 0) return;
    Camera* cam = camera();
    VividCameraManager* cameras = cameraManager();
    // A standard view returns even when the camera or manager is missing, so it never reaches the
    // fit, save or saved-view branches.
    for (const auto& v : kStandardViews)
        if (v.command == command) {
            if (cameras && cam) cameras->setStandardView(v.kind, true, cam, true);
            return;
        }
    if (command == VividCameraManager::kFitAllCommand) {
        if (ownerView_) ownerView_->frameMembers(false, false, false);
    } else if (command == VividCameraManager::kFitSelectedCommand) {
        if (ownerView_) ownerView_->frameMembers(true, false, false);
    } else if (command == VividCameraManager::kSaveViewCommand) {
        if (ownerView_) ownerView_->saveCurrentView();
        fillViewMenu(viewMenu_.get(), true);
        viewMenu_->setLabel("View", false, false);
    } else if (command > VividCameraManager::kFirstSavedViewCommand) {
        const int i = command - VividCameraManager::kFirstSavedViewCommand;
        if (cameras && cam) cameras->setStandardView(11 + i, true, cam, false);
    }
}

// --- The lens dialog ---------------------------------------------------------

VividLensDialog::VividLensDialog(const qvRect& rect, const char* title, LensDialogResult* result)
    : qvWindow(rect, nullptr, title, false, true, false, false), result_(result) {
    create();
    ok_ = std::make_unique<qvButton>(qvRect(98, 78, 166, 98), this, "OK", kOkId, false, nullptr);
    cancel_ = std::make_unique<qvButton>(qvRect(18, 78, 86, 98), this, "Cancel", kCancelId, false,
                                         nullptr);
    caption_ = std::make_unique<qvCaption>(qvRect(32, 10, 167, 26), this, "Focal Length (in mm)", 0,
                                           kCaptionLeft, nullptr, false, 0, 0, nullptr, 0);
    entry_ = std::make_unique<qvEditField>(qvRect(63, 38, 121, 60), this, kEntryId, true, false,
                                           false, false, 0, 0, 0, false, false);
    // lensCommand fills millimetres before constructing the dialog, so the field shows the
    // camera's current focal length.
    entry_->setInt(result_ ? result_->millimetres : 0);
    for (qvWindow* w :
         std::initializer_list<qvWindow*>{ok_.get(), cancel_.get(), caption_.get(), entry_.get()})
        w->show();
    centerOnScreen();
    show();
}

VividLensDialog::~VividLensDialog() = default;

void VividLensDialog::getClassName(char* buffer) {
    std::strcpy(buffer, "VividLensDialog");
}

// OK and Cancel both end the modal loop through requestQuit, and any other command is swallowed.
bool VividLensDialog::handleEvent(qvEvent& event) {
    if (event.getKind() != kEventCommand || event.message != WM_NULL)
        return qvWindow::handleEvent(event);
    if (event.sourceId == kOkId) {
        // The typed value is written into the result before the range check, so a rejected value
        // is still stored. accepted then keeps its earlier value.
        const int value = entry_->getInt();
        if (result_) result_->millimetres = value;
        // A focal length outside 2 to 10000 keeps the dialog open.
        if (value > 1 && value <= 10000) {
            if (result_) result_->accepted = true;
            requestQuit();
        }
    } else if (event.sourceId == kCancelId) {
        if (result_) result_->accepted = false;
        requestQuit();
    }
    return false;
}
