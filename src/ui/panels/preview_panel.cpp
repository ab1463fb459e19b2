// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/panels/preview_panel.h"
// clang-format on

#include <cstring>

#include "animation/track_manager/track_manager.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "materials/thumbnail.h"
#include "render/scene/camera.h"
#include "render/scene_renderer.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "toolkit/background_chooser.h"
#include "toolkit/button.h"
#include "toolkit/checkbox.h"
#include "toolkit/color.h"
#include "toolkit/fill.h"
#include "toolkit/menu.h"
#include "toolkit/picture.h"
#include "toolkit/picture_button.h"
#include "toolkit/render_state.h"
#include "ui/animation/anim_timeline_panel.h"
#include "ui/controls/tool_kind.h"
#include "ui/controls/ui_strings.h"
#include "ui/panels/output_panel.h"
#include "ui/panels/panel_access.h"
#include "ui/views/drag_rotator.h"
#include "ui/views/multi_scene_view.h"
#include "ui/views/scene_view.h"
#include "ui/views/tool_shelf.h"
#include "ui/views/view_interactor.h"
#include "ui/views/viewport_rect.h"

namespace {

// Ids of the panel's own controls. handleEvent dispatches on an event's sourceId against them, and
// the four scene views take ids 8 to 11 (kMultiViewId plus their number 1 to 4).
enum : int {
    kShelfId = 1,
    kSplitMenuId = 3,
    kGridsMenuId = 4,
    kRenderTestId = 6,
    kMultiViewId = 7,
};
// An event value that handleEvent answers false to at once, before it looks at the event's source.
constexpr int kPreNotice = -12345;
// The command kind that setSplit sends along with the split menu's id and the new split code.
constexpr int kPanelCommandKind = 21;
constexpr int kSimulationBox = 33;

// A view camera's object name and its menu label. kCameras holds one row per camera code, with
// code c at index c - 1.
struct CameraRow {
    const char* name;
    const char* label;
};
// Codes 1-9.
constexpr CameraRow kCameras[9] = {
    {"dflt_cam", "Main Camera"},   {"|CamAlt1", "User Camera 1"}, {"|CamAlt2", "User Camera 2"},
    {"|CamFront", "Front Camera"}, {"|CamBack", "Back Camera"},   {"|CamLeft", "Left Camera"},
    {"|CamRight", "Right Camera"}, {"|CamTop", "Top Camera"},     {"|CamBottom", "Bottom Camera"},
};

// Starting names of cameras_, one per split place in the header's order. One view shows
// "dflt_cam"; two vertical shows "dflt_cam" and "|CamTop"; two horizontal shows "|CamTop" and
// "dflt_cam"; four views show "|CamTop", "dflt_cam", "|CamFront" and "|CamRight".
const char* const kInitialCameras[kSplitCameraCount] = {"dflt_cam", "dflt_cam",  "|CamTop",
                                                        "|CamTop",  "dflt_cam",  "|CamTop",
                                                        "dflt_cam", "|CamFront", "|CamRight"};

// The Grids menu: item index of Floor, then of the seven overlays.
constexpr int kFloorItem = 0;
// Index 2 is left out because it is the place of the separator added after Alpha Checkers. Indices
// 3 to 8 are the six grid items, in the order they were added.
constexpr int kOverlayItems[7] = {1, 3, 4, 5, 6, 7, 8};

// Looks up an interface string and falls back to the given text when the lookup gives null or an
// empty string, so the menus always get a label.
const char* text(int index, const char* fallback) {
    const char* t = uiString(index);
    return t != nullptr && *t != '\0' ? t : fallback;
}

// The document's seven overlay bytes, in the order of the record's.
bool* documentOverlays(VividSceneRenderer& r, int i) {
    bool* fields[7] = {&r.alphaCheckers,        &r.actionSafe, &r.titleSafe,
                       &r.lowerThird,           &r.upperThird, &r.twelveFieldGrid,
                       &r.fourByThreeInside16x9};
    return fields[i];
}

// The background chooser is the shelf's tool button 25. Null when there is no shelf, no such
// button, or the button is not a qvBackgroundChooser; every caller checks for that.
qvBackgroundChooser* chooserOf(VividToolShelf* shelf) {
    return shelf != nullptr ? dynamic_cast<qvBackgroundChooser*>(shelf->findToolButton(25))
                            : nullptr;
}

}  // namespace

// Maps a split code to its first place in cameras_, following the place order in the header. For
// example, split 3 (two horizontal) starts at place 3 and, showing two views, uses places 3 and 4;
// split 4 uses places 5 to 8. Unknown codes give -1, which callers treat as nothing to copy.
int firstSplitPlace(int split) {
    switch (split) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 3:
            return 3;
        case 4:
            return 5;
        default:
            return -1;
    }
}

// Codes other than 1 to 4 give 0 shown views, so loops bounded by this count do nothing for them.
int splitViewCount(int split) {
    return split == 1 ? 1 : split == 2 || split == 3 ? 2 : split == 4 ? 4 : 0;
}

// --- Camera codes ---

int Vivid3DPanel::cameraCodeOf(const char* name) {
    // A null name counts as the main camera, code 1.
    if (name == nullptr) return 1;
    // The search starts at code 2 because every unmatched name, "dflt_cam" included, ends at code
    // 1 anyway. "|CamTop", for instance, matches row 8.
    for (int code = 2; code <= 9; ++code)
        if (std::strcmp(name, kCameras[code - 1].name) == 0) return code;
    return 1;
}

const char* Vivid3DPanel::cameraNameOf(int code) {
    // Out-of-range codes give the main camera's name, matching cameraCodeOf's fallback to 1.
    return code >= 1 && code <= 9 ? kCameras[code - 1].name : "dflt_cam";
}

std::string Vivid3DPanel::cameraLabel(int code) {
    if (code < 1 || code > 9) return "";
    return kCameras[code - 1].label;
}

// --- Construction ---

Vivid3DPanel::Vivid3DPanel(const qvRect& rect, qvWindow* parentWindow)
    : qvPanelChild(rect, parentWindow, "Vivid3DPanel") {
    setName("This is where you get your 3D scene ready for rendering");
    setTitleText(
        "The 3D Preview panel is where you position your\robjects in 3D space.\r\rThis panel "
        "operates in draft mode.  Click the Render\rPreview button to look at a test rendering "
        "of the final\routput.\r\rFor more control you can split this window into 2 or 4\rviews "
        "so you can look at the top, front and side all at\rthe same time.");
    create();

    // Tool buttons go on in groups divided by 10-pixel spaces. The shelf carries kShelfId, the
    // source id handleEvent routes to onShelfChanged.
    shelf_ = new VividToolShelf(qvRect(5, 5, 600, 36), this, kShelfId, false, false, false);
    for (int kind : {0, 3, 1}) shelf_->addToolButton(kind);
    shelf_->addSpace(10);
    for (int kind : {4, 5, 6, 8, 11}) shelf_->addToolButton(kind);
    shelf_->addSpace(10);
    shelf_->addToolButton(13);
    // Only tool 13 gets its tooltip replaced here, and only when the shelf found that button.
    if (qvControl* selection = shelf_->findToolButton(13))
        selection->setToolTip("Selection Tool (V)");
    shelf_->addToolButton(9);
    shelf_->addSpace(10);
    shelf_->addToolButton(kShelfShading);
    shelf_->addSpace(10);
    VividSceneManager* scenes = documentScenes();
    const char* background = scenes != nullptr ? scenes->backgroundImagePath() : nullptr;
    // Which background button kind goes on the shelf depends on whether the document's background
    // image path begins with '|'. No scene manager, or no path, picks kShelfBackgroundAlt.
    shelf_->addToolButton(background != nullptr && background[0] == '|' ? kShelfBackground
                                                                        : kShelfBackgroundAlt);
    shelf_->addSpace(10);
    shelf_->addToolButton(kShelfObjectAxes);
    shelf_->show();

    // The colour channels here are scaled by 65535, so 0.237 gives 15531 after truncation, the
    // same for red, green and blue.
    const int grey = static_cast<int>(0.237 * 65535);
    separator_ = new qvFill(qvRect(0, 40, 600, 41), this, qvColor(grey, grey, grey, 0), false);
    separator_->show();

    // The item ids 1 to 4 are the split codes used by firstSplitPlace and setLayout. Selecting
    // index 3 shows Four Views, matching the four-view layout set further down.
    splitMenu_ = new qvMenu(qvRect(5, 45, 105, 62), this, kSplitMenuId, false, false, nullptr);
    splitMenu_->addItem("No Split", 1);
    splitMenu_->addItem("Two Vertical ", 2);
    splitMenu_->addItem("Two Horizontal", 3);
    splitMenu_->addItem("Four Views", 4);
    splitMenu_->selectIndex(3);
    splitMenu_->setToolTip("Splits the screen into multiple views");
    splitMenu_->setToolTipHelp(
        "Once the screen has been split, you can adjust the\rcamera and the view for each "
        "sub-screen.");
    splitMenu_->show();

    gridsMenu_ = new qvMenu(qvRect(110, 45, 210, 62), this, kGridsMenuId, false, false, nullptr);
    // Item ids are 10003 onward, but the panel reads and sets the checks by item index
    // (kFloorItem, kOverlayItems), so the order of these calls fixes those indices.
    gridsMenu_->setCheckmarks(true);
    gridsMenu_->setLabel(text(262, "Grids"), false, false);
    gridsMenu_->addItem(text(263, "Floor"), 10003);
    gridsMenu_->addItem(text(264, "Alpha Checkers"), 10004);
    gridsMenu_->addSeparator();
    const char* const overlayNames[6] = {"Action Safe", "Title Safe",    "Lower Third",
                                         "Upper Third", "12 Field Grid", "4:3 Inside 16:9"};
    // The six grid items take string indices 265 to 270 and ids 10005 to 10010.
    for (int i = 0; i < 6; ++i) gridsMenu_->addItem(text(265 + i, overlayNames[i]), 10005 + i);
    gridsMenu_->setToolTip("Enables various overlay grids");
    gridsMenu_->show();

    // The button and the menu below share one rectangle and the id kRenderTestId.
    // rebuildRenderTestMenu leaves exactly one of them visible: the button for a single view, the
    // menu otherwise.
    renderTestButton_ =
        new qvButton(qvRect(215, 45, 315, 62), this, "Render Test", kRenderTestId, false, nullptr);
    renderTestButton_->setToolTip("Renders the Main Camera at full quality");
    renderTestMenu_ =
        new qvMenu(qvRect(215, 45, 315, 62), this, kRenderTestId, false, false, nullptr);
    renderTestMenu_->setLabel("Render Test", false, false);
    renderTestMenu_->setToolTip("Renders the Main Camera at full quality");

    // The scene views are made as children of this multi-view and added to it below. The shelf's
    // main view is the multi-view, not any single scene view.
    multiView_ = new VividMultiSceneView(qvRect(0, 41, 600, 300), this, kMultiViewId);
    multiView_->show();
    shelf_->setMainView(multiView_);

    for (int i = 0; i < kSplitCameraCount; ++i) cameras_[i] = kInitialCameras[i];

    VividSceneRenderer* renderer = documentRenderer();
    // Each of the four views starts on the camera of its four-view place. View 1 takes place 5
    // ("|CamTop"), view 2 takes place 6 ("dflt_cam"), and so on.
    for (int n = 1; n <= 4; ++n) {
        auto* sceneView =
            new VividSceneView(qvRect(0, 0, 200, 150), multiView_, kMultiViewId + n,
                               cameras_[firstSplitPlace(4) + n - 1].c_str(), true, true);
        views_.append(sceneView);
        // Only view 1 follows the renderer's pixel aspect. The others, and view 1 when there is no
        // renderer, draw with 1.0.
        sceneView->settings().pixelAspect =
            n == 1 && renderer != nullptr ? renderer->pixelAspect() : 1.0;
        sceneView->selectCamera(cameraCodeOf(cameras_[firstSplitPlace(4) + n - 1].c_str()));
    }
    // A second pass runs once all four views exist. It wires each view to the shelf and the
    // multi-view before showing it.
    for (VividSceneView* sceneView : views_) {
        sceneView->setIsMainView(true);
        sceneView->setDisplayListOption(false);
        sceneView->setToolShelf(shelf_);
        sceneView->refreshCamera();
        multiView_->addView(sceneView, true);
        shelf_->attachView(sceneView);
        // The view's menu strip, made with it just now, names its camera.
        sceneView->selectCamera(cameraCodeOf(sceneView->cameraName().c_str()));
        sceneView->show();
    }
    // Starts in the four-view layout, split at the middle both ways, matching the split menu's
    // selection.
    multiView_->setLayout(4, false);
    multiView_->setHorizontalSplit(0.5);
    multiView_->setVerticalSplit(0.5);
    shelf_->selectMode(0);
    shelf_->selectTool(4, -1, true);
    // The refresh binds the views to the current scene's cameras, rebuilds the Render Test control
    // and lays out the children.
    refreshFromDocument(documentScene());
}

Vivid3DPanel::~Vivid3DPanel() {
    // The views are the multi-view's children but not owned by it.
    for (VividSceneView* sceneView : views_) delete sceneView;
    // Reset so the array lists none of the deleted views. The views are deleted before the
    // multi-view that parents them.
    views_.count = 0;
    delete renderTestMenu_;
    delete renderTestButton_;
    delete gridsMenu_;
    delete splitMenu_;
    delete multiView_;
    delete separator_;
    delete shelf_;
}

// --- Layout and refresh ---

bool Vivid3DPanel::onSize(qvEvent&) {
    // The shelf and separator stay at the top, and the multi-view fills down to 26 pixels from the
    // bottom. The menus and Render Test sit on a row 21 pixels from the bottom, never above y 45,
    // and Render Test hugs the right edge but never goes left of x 215. For an 800 by 600 client:
    // multi-view 41 to 574, row 579 to 596, Render Test 695 to 795.
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    shelf_->setBounds(qvRect(5, 5, w, 36));
    separator_->setBounds(qvRect(0, 40, w, 41));
    multiView_->setBounds(qvRect(0, 41, w, h - 26));
    const int row = std::max(h - 21, 45);
    splitMenu_->setBounds(qvRect(5, row, 105, row + 17));
    gridsMenu_->setBounds(qvRect(110, row, 210, row + 17));
    const int x = std::max(w - 105, 215);
    renderTestButton_->setBounds(qvRect(x, row, x + 100, row + 17));
    renderTestMenu_->setBounds(qvRect(x, row, x + 100, row + 17));
    multiView_->syncViewsToDocument();
    return true;
}

// Rebinds each view to the camera with its current name in the given scene; a null scene skips
// this. Then clears the chooser's image, rebuilds Render Test and re-runs onSize with an empty
// event to lay everything out again.
void Vivid3DPanel::refreshFromDocument(SceneX* scene) {
    multiView_->syncViewsToDocument();
    if (scene != nullptr)
        for (VividSceneView* sceneView : views_)
            sceneView->setCamera(scene, sceneView->cameraName().c_str());
    if (qvBackgroundChooser* chooser = chooserOf(shelf_)) chooser->setImage(nullptr, nullptr);
    rebuildRenderTestMenu();
    qvEvent empty;
    onSize(empty);
}

// The kind is ignored; every update does a full refresh from the current scene.
void Vivid3DPanel::updateFromDocument(int) {
    refreshFromDocument(documentScene());
}

// Every kind first copies the renderer's motion path display to all views. Kind 2 stops there and
// kind 1 only relays out; any other kind also updates the background chooser and the views' camera
// menus.
void Vivid3DPanel::updateControls(int kind) {
    VividSceneRenderer* renderer = documentRenderer();
    if (renderer != nullptr)
        for (VividSceneView* sceneView : views_)
            sceneView->settings().motionPathMode = renderer->pathDisplayType;
    if (kind == 2) return;
    if (kind == 1) {
        multiView_->relayout();
        return;
    }
    VividSceneManager* scenes = documentScenes();
    const char* path = scenes != nullptr ? scenes->backgroundImagePath() : nullptr;
    if (qvBackgroundChooser* chooser = chooserOf(shelf_)) {
        // The chooser's image is on only for a path beginning with '|', and the path is loaded
        // into it only while its button is on.
        chooser->setImageOn(path != nullptr && path[0] == '|');
        if (chooser->isButtonOn() && path != nullptr) chooser->setImage(path, nullptr);
    }
    for (VividSceneView* sceneView : views_)
        sceneView->selectCamera(cameraCodeOf(sceneView->cameraName().c_str()));
    multiView_->relayout();
}

// --- Splits and cameras ---

VividSceneView* Vivid3DPanel::mainCameraView() const {
    // The first view, in creation order, whose camera is the main camera; null when none shows it.
    for (VividSceneView* sceneView : views_)
        if (sceneView->cameraName() == "dflt_cam") return sceneView;
    return nullptr;
}

int Vivid3DPanel::splitCode() const {
    return splitMenu_->getSelectedId();
}

// Selects the menu item for the code, then sends a command carrying the split menu's id, the code
// and kPanelCommandKind.
void Vivid3DPanel::setSplit(int split) {
    splitMenu_->selectId(split);
    sendCommand(kSplitMenuId, split, kPanelCommandKind);
}

double Vivid3DPanel::horizontalSplit() const {
    return multiView_->horizontalSplit();
}
double Vivid3DPanel::verticalSplit() const {
    return multiView_->verticalSplit();
}
void Vivid3DPanel::setHorizontalSplit(double ratio) {
    multiView_->setHorizontalSplit(ratio);
}
void Vivid3DPanel::setVerticalSplit(double ratio) {
    multiView_->setVerticalSplit(ratio);
}

// View numbers are 1-based. An out-of-range number gives an empty string rather than null.
const char* Vivid3DPanel::viewCameraName(int n) const {
    return n >= 1 && n <= views_.count ? views_[n - 1]->cameraName().c_str() : "";
}

void Vivid3DPanel::setViewCamera(int n, const char* name) {
    const int split = splitCode();
    // Only views shown by the current split are accepted. With split 3 (two views), view 3 is
    // ignored even though it exists.
    if (n < 1 || n > splitViewCount(split)) return;
    views_[n - 1]->selectCamera(cameraCodeOf(name));
}

// For each view that has an interactor, its rotator (if any) is reset to the view's own camera
// over the whole client area, and then the rotate target becomes the light. Views without an
// interactor are skipped.
void Vivid3DPanel::setLightTarget(int lightIndex) {
    for (VividSceneView* sceneView : views_) {
        ViewInteractor* interactor = sceneView->interactor();
        if (interactor == nullptr) continue;
        qvRect client;
        sceneView->getClientRect(client);
        const ViewportRect viewport(0, client.getWidth() - 1, client.getHeight() - 1, 0);
        if (DragRotator* rotator = interactor->rotator())
            rotator->reset(sceneView->findCamera(), viewport);
        interactor->setRotateTargetIndex(lightIndex);
    }
}

// Only marks the multi-view for redraw.
void Vivid3DPanel::enableViewHover() {
    multiView_->markForRedraw();
}

// Reads view 1, so at least one view must exist. out receives red, green, blue and alpha in that
// order.
void Vivid3DPanel::firstViewBackgroundColor(float out[4]) const {
    const ColorRGBA& c = views_[0]->backgroundColor();
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Copies the cameras of the views shown by the current layout into that layout's places; with
// layout 3, views 1 and 2 go to places 3 and 4. A layout code without a first place copies
// nothing.
void Vivid3DPanel::storeShownCameras() {
    const int split = multiView_->layoutCode();
    const int first = firstSplitPlace(split);
    for (int i = 0; first >= 0 && i < splitViewCount(split); ++i)
        cameras_[first + i] = views_[i]->cameraName();
}

// The counterpart of storeShownCameras: the first views take the stored names of the given split's
// places. Each name goes through cameraCodeOf, so an unlisted name shows as the main camera.
void Vivid3DPanel::showSplitCameras(int split) {
    const int first = firstSplitPlace(split);
    for (int i = 0; first >= 0 && i < splitViewCount(split); ++i)
        views_[i]->selectCamera(cameraCodeOf(cameras_[first + i].c_str()));
}

// Every rebuild starts from an empty, shown menu and a hidden button, then settles which of the
// two stays visible.
void Vivid3DPanel::rebuildRenderTestMenu() {
    renderTestMenu_->clearItems();
    renderTestMenu_->show();
    renderTestButton_->hide();
    const int split = multiView_->layoutCode();
    // A single view keeps one item for its camera but hides the menu and shows the plain button,
    // so that view renders without a choice.
    if (split == 1) {
        renderTestMenu_->addItem(cameraLabel(cameraCodeOf(viewCameraName(1))).c_str(), 1);
        renderTestMenu_->hide();
        renderTestButton_->show();
        return;
    }
    const int count = splitViewCount(split);
    // Item ids are view numbers, which onRenderTest reads back as the view to render.
    for (int n = 1; n <= count; ++n)
        renderTestMenu_->addItem(cameraLabel(cameraCodeOf(viewCameraName(n))).c_str(), n);
}

// --- Commands ---

bool Vivid3DPanel::handleEvent(qvEvent& event) {
    // Only WM_NULL events carry the controls' notifications here; every other message goes to the
    // base panel.
    if (event.message != WM_NULL) return qvPanelChild::handleEvent(event);
    if (event.value == kPreNotice) return false;
    switch (event.sourceId) {
        case kShelfId:
            // While refusedDuringRender() answers true, control changes are dropped. The
            // multi-view's event below is not subject to that check.
            if (refusedDuringRender()) return false;
            onShelfChanged();
            return false;
        case kSplitMenuId:
            if (refusedDuringRender()) return false;
            // The order matters. The old layout's cameras are stored before setLayout changes
            // layoutCode; otherwise the views' cameras would be filed under the new layout's
            // places. Only then are the new layout's stored cameras shown.
            storeShownCameras();
            multiView_->setLayout(event.value, true);
            showSplitCameras(multiView_->layoutCode());
            multiView_->markForRedraw();
            rebuildRenderTestMenu();
            enableViewHover();
            return true;
        case kGridsMenuId:
            if (refusedDuringRender()) return false;
            onGridsChanged();
            return true;
        case kRenderTestId:
            if (refusedDuringRender()) return false;
            onRenderTest();
            return false;
        case kMultiViewId:
            // Keeps cameras_ in step with what the shown views display whenever the multi-view
            // reports.
            storeShownCameras();
            return false;
        default:
            return false;
    }
}

void Vivid3DPanel::onShelfChanged() {
    // Copies the shelf into the renderer: shading on gives render mode 2, off gives 0. The chooser
    // supplies media use, colour and, unless its button is on, the background image.
    VividSceneRenderer* renderer = documentRenderer();
    if (renderer != nullptr) {
        auto* shading = dynamic_cast<qvPictureButton*>(shelf_->findToolButton(kShelfShading));
        renderer->glRenderMode = shading != nullptr && shading->isOn() ? 2 : 0;
        if (qvBackgroundChooser* chooser = chooserOf(shelf_)) {
            renderer->useBackgroundMedia = chooser->isChecked();
            chooser->getColorAndOpacity(renderer->backgroundColor);
            VividSceneManager* scenes = documentScenes();
            const char* chosen = chooser->getImagePath();
            const char* current = scenes != nullptr ? scenes->backgroundImagePath() : nullptr;
            // An empty choice never counts as the same, so clearing the chooser sends a null image
            // to the scene manager.
            const bool same = chosen != nullptr && current != nullptr && chosen[0] != '\0' &&
                              std::strcmp(chosen, current) == 0;
            if (scenes != nullptr && !chooser->isButtonOn() && !same)
                scenes->setBackgroundImage(
                    chosen != nullptr && chosen[0] != '\0' ? chosen : nullptr, nullptr, true);
        }
    }
    rebuildRenderTestMenu();
    // When the object list panel exists, the renderer's background colour is overwritten with view
    // 1's, after the chooser's colour was written above. The list then refreshes its controls with
    // kind 1.
    if (qvPanelChild* list = panelOfSlot(kPanelObjectList)) {
        if (renderer != nullptr) firstViewBackgroundColor(renderer->backgroundColor);
        list->updateControls(1);
    }
    storeShownCameras();
}

void Vivid3DPanel::onGridsChanged() {
    VividSceneManager* scenes = documentScenes();
    if (scenes != nullptr) {
        // Floor and overlays are read by item index, not by id.
        const bool floor = gridsMenu_->isItemChecked(kFloorItem);
        VividPrefs* prefs = scenes->prefs();
        // The ground plane level comes from the preferences when there are any, else from the
        // renderer's value cut to an int.
        const int level = prefs != nullptr ? prefs->groundPlaneValue
                                           : static_cast<int>(scenes->renderer()->groundPlaneValue);
        scenes->setGroundPlane(floor, level);
        for (int i = 0; i < 7; ++i)
            *documentOverlays(*scenes->renderer(), i) = gridsMenu_->isItemChecked(kOverlayItems[i]);
    }
    multiView_->syncViewsToDocument();
    enableViewHover();
}

void Vivid3DPanel::onRenderTest() {
    // A single view always renders view 1; otherwise the menu's selected id is the view number.
    // Nothing renders without an output panel, or with a number outside 1 to the view count.
    const int n = multiView_->layoutCode() == 1 ? 1 : renderTestMenu_->getSelectedId();
    auto* output = dynamic_cast<VividOutputPanel*>(panelOfSlot(kPanelOutput));
    if (output != nullptr && n >= 1 && n <= views_.count) {
        // Playback is stopped and the current frame read before rendering. The frame is set back
        // afterwards, so the timeline ends on the frame it showed.
        if (VividAnimTimelinePanel* timeline = animTimelinePanel()) timeline->stopPlayback();
        VividTrackManager* tracks = documentTracks();
        const double frame = tracks != nullptr ? tracks->getCurrentFrame() : 0.0;
        output->renderOutput(0, true, views_[n - 1]);
        if (tracks != nullptr) tracks->setCurrentFrame(frame, true, 0, true);
    }
    // The label is reset after every attempt, whether or not a render ran.
    renderTestMenu_->setLabel("Render Test", false, false);
}

// --- Clipping ---

void setViewCamerasClipping(double nearDistance, double farDistance) {
    if (nearDistance <= 0) nearDistance = 0.1;
    if (farDistance <= 0) farDistance = 30000;
    // A near distance at or past the far one would leave no depth to draw.
    if (nearDistance >= farDistance) nearDistance = farDistance / 1000.0;
    SceneX* scene = documentScene();
    if (scene == nullptr) return;
    // Only the main camera and the two user cameras change. Names missing from the scene, or found
    // but not a Camera, are skipped.
    for (const char* name : {"dflt_cam", "|CamAlt1", "|CamAlt2"})
        if (auto* camera = dynamic_cast<Camera*>(scene->findCamera(name)))
            camera->setClip(nearDistance, farDistance);
}
