/*
 * Owns the current scene, the light bin scene, the scene renderer and the renderer's frame
 * service, and runs a scene's life around them. buildLightBinDefaults creates the scenes and adds
 * any missing default members. applyLoadedState brings windows, tracks and panels in line with a
 * scene that has just been loaded. closeScene tears everything down in an order that leaves no
 * reference to the dying scenes. The rest serves undo and redo, the paired camera states, the
 * background picture kept in one named image map, the text-variable rows, and writing a project
 * with its window boxes and recent-file entry.
 */
#include "document/scene_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "animation/anim_globals.h"
#include "core/afile.h"
#include "core/afile_io.h"
#include "core/busy_cursor.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/camera_manager.h"
#include "document/document_ui.h"
#include "document/object_manager.h"
#include "document/render_frames.h"
#include "document/style_library.h"
#include "document/swatch/swatch_libraries.h"
#include "document/text_manager.h"
#include "document/version_text.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x_style.h"
#include "materials/image_file.h"
#include "materials/image_map.h"
#include "materials/material.h"
#include "materials/thumbnail.h"
#include "render/render_services.h"
#include "render/scene/camera.h"
#include "render/scene_renderer.h"
#include "render/software/software_renderer.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "scene/undo/undo_recording.h"
#include "services/default_scene.h"
#include "simulation/render_item_unit.h"
#include "text/text_attr.h"

const char kLightBinSceneName[] = "##Vividcaster Light Bin Scene##";
const char kStartupFileName[] = "Quorvane Vividcaster Startup";

namespace {

// The single image map that holds the background picture; its always-write flag follows whether a
// background is in use.
constexpr char kBackgroundMapName[] = "defaultBGImageMap";
// The option bit of objects that closing a scene deletes first.
constexpr unsigned kObjectOptionDeleteOnClose = 0x100u;

// The hidden standard cameras every scene carries: name, lens preset and
// standard view.
struct StandardCamera {
    const char* name;
    int lensPreset;
    int view;
};
constexpr StandardCamera kStandardCameras[] = {
    {"|CamAlt1", 3, 4}, {"|CamAlt2", 3, 6},  {"|CamFront", 0, 0}, {"|CamBack", 0, 8},
    {"|CamLeft", 0, 1}, {"|CamRight", 0, 2}, {"|CamTop", 0, 3},   {"|CamBottom", 0, 9},
};

// A null text becomes empty. Each char is cast to unsigned char first, because std::tolower on a
// negative char value is undefined.
std::string lowerCase(const char* text) {
    std::string out = text != nullptr ? text : "";
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// The frame service is made before the renderer is given it, and it reads this manager, so it must
// not outlive the manager.
VividSceneManager::VividSceneManager(VividPrefs* prefs) : prefs_(prefs) {
    recordOwnVersion();
    renderer_ = std::make_unique<VividSceneRenderer>();
    renderer_->setShadows(true);
    renderFrames_ = makeDocumentRenderFrames(this);
    renderer_->setFrameService(renderFrames_.get());
    DocumentUi& ui = documentUi();
    // Holding Alt and Shift together while the manager is built turns multithreaded rendering off.
    multiThreadedRendering = !(ui.isAltDown() && ui.isShiftDown());
    // Software frames run on every processor, or on one when it is off.
    setMultiThreadedRendering(multiThreadedRendering);
}

// The undo history and the selection snapshot are cleared while the scenes still exist, and the
// light bin scene is released before the current scene.
VividSceneManager::~VividSceneManager() {
    if (currentScene_) clearUndoHistory(*currentScene_);
    if (objectManager != nullptr) objectManager->clearSelectionSnapshot();
    lightBinScene_.reset();
    currentScene_.reset();
}

// The version fields start out as this program's own version. applyLoadedState compares
// versionMajor against programVersion().major, so a freshly built manager never counts as older.
void VividSceneManager::recordOwnVersion() {
    GrowString own = buildVersionText();
    VersionInfo info;
    legacyHeader = parseVersionText(own.cString(), info);
    versionProduct = info.product;
    versionPlatform = info.platform;
    versionBits = info.bits;
    versionMajor = info.major;
    versionMinor = info.minor;
    versionFix = info.fix;
    legacyHeaderText = "";
}

// --- Scene life ---

void VividSceneManager::buildLightBinDefaults() {
    // Creates either scene only if it is missing, and adds the default material, the object style
    // and each standard camera only under a name not yet taken, so repeated calls add no
    // duplicates. The new members are made on the scene and are not kept here.
    if (!currentScene_) currentScene_ = std::make_unique<SceneX>();
    if (!lightBinScene_) lightBinScene_ = std::make_unique<SceneX>(kLightBinSceneName);
    SceneX& scene = *currentScene_;
    if (scene.findMaterial("defaultMtl") == nullptr) new MaterialX(&scene, "defaultMtl");
    if (scene.findObjectStyle("defaultObjXStyle") == nullptr) {
        new ObjectXStyle(&scene, "defaultObjXStyle",
                         kStylePartFront | kStylePartBack | kStylePartPerimeter | kStylePartHole);
    }
    if (SceneMember* map = scene.findImageMap(kBackgroundMapName)) map->setAlwaysWrite(true);
    for (const StandardCamera& entry : kStandardCameras) {
        if (scene.findCamera(entry.name) != nullptr) continue;
        auto* camera = new CameraX(&scene, entry.name);
        setLensPreset(camera, entry.lensPreset);
        setStandardView(camera, entry.view, false, 0, 0, false);
    }
}

// Does nothing without a current scene. Only a new scene clears the text-variable file, the batch
// and the rows.
void VividSceneManager::applyLoadedState(bool refreshViews, bool newScene, bool keepLayout) {
    if (!currentScene_) return;
    DocumentUi& ui = documentUi();
    if (prefs_ != nullptr) ::setUndoLimit(*currentScene_, prefs_->numberUndos());
    if (newScene) {
        textVariableFile = "";
        textVariableBatch = 1;
        textVariableRows.clear();
    }
    float background[4];
    // The renderer's background colour is copied aside here and written back after the window and
    // texture steps, so whatever those steps do to it is undone.
    std::memcpy(background, renderer_->backgroundColor, sizeof background);
    if (SceneMember* map = currentScene_->findImageMap(kBackgroundMapName)) {
        map->setAlwaysWrite(true);
    }
    if (outerWindowKnown) {
        ui.moveFrameWindow({outerWindowLeft, outerWindowTop, outerWindowWidth, outerWindowHeight});
    }
    if (ui.setupWindowExists() && innerWindowState == 1) ui.showSetupWindowMaximized();
    ui.releaseBackgroundTexture();
    std::memcpy(renderer_->backgroundColor, background, sizeof background);

    ui.rebuildTrackState(currentScene_.get());
    ui.relinkTextBlocksAndTracks();
    if (refreshViews && cameraManager != nullptr) cameraManager->restoreCurrentView();
    ui.forgetCurrentObject();
    if (refreshViews) ui.resetPanels(keepLayout, newScene);
    bool tracks = ui.hasTrackManager();
    if (tracks) ui.removeAllTracks(false, true);
    bool warn = false;
    // A project whose major version is older than this program's, opened while tracks exist, has
    // all its track segments reset, and the user is warned once everything is refreshed.
    if (versionMajor < programVersion().major && tracks) {
        ui.resetAllTrackSegments();
        warn = true;
    }
    if (ui.setupWindowExists()) ui.focusSetupWindow();
    if (refreshViews) refreshMainPanels();
    if (warn) {
        showAlert(
            "This project was created with an older version of the software. Conversion may "
            "cause slight changes in position.");
    }
}

// The automatic check runs at most once per manager, because windowPlaced is set the first time. A
// box counts as offscreen when its left edge lies within ±9999 and it comes within 25 pixels of
// leaving the screen. For example, on a 1920-wide screen a left edge of 1900 is past 1895. Holding
// Control alone forces a reset without asking.
void VividSceneManager::checkOffscreenWindows() {
    DocumentUi& ui = documentUi();
    int screenWidth = ui.screenWidth();
    int screenHeight = ui.screenHeight();
    bool offscreen = false;
    bool checked = false;
    if (!windowPlaced && prefs_ != nullptr && prefs_->alertUsersOfOffscreenWindows &&
        ui.setupWindowExists()) {
        windowPlaced = true;
        WindowBox box;
        if (ui.setupWindowBox(box)) {
            int left = box.left, top = box.top;
            int right = box.left + box.width, bottom = box.top + box.height;
            offscreen = left >= -9999 && left <= 9999 &&
                        (left > screenWidth - 25 || right < 25 || top > screenHeight - 25 ||
                         top < -20 || bottom < 25);
            checked = offscreen;
        }
    }
    bool control = ui.isControlDown(), alt = ui.isAltDown(), shift = ui.isShiftDown();
    if (!checked) offscreen = control && !alt && !shift;
    if (!ui.setupWindowExists() || !offscreen) return;

    // Answer 2 resets the windows. The frame goes to 20,20 and is 40 pixels smaller than the
    // screen each way, so a 1920×1080 screen gives 1880×1040. Answer 3 turns the alert off in the
    // preferences.
    int answer = 2;
    if (!(control && !alt && !shift)) {
        answer = ui.askUser(
            "\rOne or more windows may be offscreen.\r\rWould you like to Continue, Reset the "
            "Window Sizes, or Stop Showing This Alert?",
            "Continue", "Reset", "Stop Asking", "Offscreen Windows");
    }
    if (answer == 2) {
        outerWindowKnown = true;
        outerWindowLeft = 20;
        outerWindowTop = 20;
        // Each side from its own screen side (the width was used for both).
        if (screenWidth - 40 > -10000) {
            outerWindowWidth = screenWidth - 40;
            outerWindowHeight = screenHeight - 40;
        }
        ui.placeSetupWindow({10, 50, 950, 560});
        if (textManager != nullptr) {
            textManager->dialogLeft = 50;
            textManager->dialogTop = 100;
            textManager->dialogWidth = 960;
            textManager->dialogHeight = 500;
        }
    } else if (answer == 3) {
        if (prefs_ != nullptr) prefs_->alertUsersOfOffscreenWindows = false;
        showAlert(
            "\rYou can always reset the windows by holding down the Control key while a project is "
            "loading.");
    }
}

// Order matters here. The held object, the selection and the background media are let go first.
// Objects carrying the delete-on-close option are then deleted through the scene's own selection
// delete. Only after that are the scenes released. cameraStateStored is cleared, so the next
// enterCameraState starts a fresh pair.
void VividSceneManager::closeScene(bool emptyLibraries, bool clearTextures) {
    DocumentUi& ui = documentUi();
    ui.releaseHeldObject();
    if (clearTextures) ui.clearTextureCache();
    mediaSearchQuiet = false;
    if (currentScene_) {
        clearUndoHistory(*currentScene_);
        ui.clearObjectSelection();
        renderer_->useBackgroundMedia = false;
        if (SceneMember* map = currentScene_->findImageMap(kBackgroundMapName)) {
            map->setAlwaysWrite(false);
        }
        renderer_->clearBackgroundMedia();
    }
    if (emptyLibraries) {
        // Their records name members of the scenes that go below.
        for (int kind = 0; kind < kSwatchKindCount; ++kind) {
            if (SwatchLibraryKind* library = swatchLibraryKind(static_cast<SwatchKind>(kind))) {
                library->library().deleteAll();
            }
        }
    }
    ui.releaseLibraries(emptyLibraries);
    if (cameraManager != nullptr) cameraManager->resetViews();
    ui.clearObjectSelection();
    if (currentScene_) {
        SceneX& scene = *currentScene_;
        scene.clearSelection(false);
        bool any = false;
        for (int i = 0; i < scene.objectCount(); ++i) {
            Object* object = scene.objectAt(i);
            if (object != nullptr && object->hasOption(kObjectOptionDeleteOnClose)) {
                scene.addToSelection(object, 0, false, false);
                any = true;
            }
        }
        if (any) scene.deleteSelection(true);
    }
    ui.afterObjectsDeleted();
    // Whatever refreshed the selection since, no name of the scene may
    // outlive it.
    if (objectManager != nullptr) objectManager->clearSelectionSnapshot();
    lightBinScene_.reset();
    currentScene_.reset();
    cameraStateStored = false;
}

// Beeps and returns 0 when nothing can be undone, or when there is no scene. Otherwise it returns
// the scene's change code and applies the refresh that code calls for. redo works the same way.
int VividSceneManager::undo() {
    BusyCursor busy;
    int undoCount = 0, redoCount = 0;
    if (currentScene_) undoRedoCounts(*currentScene_, &undoCount, &redoCount);
    int code = 0;
    if (undoCount < 1) {
        uiHooks().beep();
    } else {
        code = undoLastStep(*currentScene_);
        applyUndoSnapshot(code);
    }
    uiHooks().setCursor(kArrowCursor);
    return code;
}

int VividSceneManager::redo() {
    BusyCursor busy;
    int undoCount = 0, redoCount = 0;
    if (currentScene_) undoRedoCounts(*currentScene_, &undoCount, &redoCount);
    int code = 0;
    if (redoCount < 1) {
        uiHooks().beep();
    } else {
        code = redoLastStep(*currentScene_);
        applyUndoSnapshot(code);
    }
    uiHooks().setCursor(kArrowCursor);
    return code;
}

void VividSceneManager::applyUndoSnapshot(int changeCode) {
    // Change code -> refresh set (0 nothing).
    static constexpr int kSets[16] = {0, 1, 1, 2, 1, 1, 1, 0, 1, 1, 0, 3, 4, 0, 0, 5};
    // Codes outside 1..15 are ignored. As an example, code 11 picks refresh set 3, while codes 7,
    // 10, 13 and 14 map to 0 and refresh nothing.
    if (changeCode < 1 || changeCode > 15) return;
    int set = kSets[changeCode];
    if (set != 0) documentUi().refreshAfterUndo(set);
}

// --- Camera states ---

void VividSceneManager::enterCameraState(Camera* camera) {
    if (camera == nullptr) return;
    camera->saveState(outerCameraState_, false);
    if (cameraStateStored) {
        camera->restoreState(innerCameraState_, false);
    } else {
        cameraStateStored = true;
    }
}

void VividSceneManager::leaveCameraState(Camera* camera) {
    // Does nothing before any enterCameraState. Otherwise it keeps the camera's present state as
    // the inner one and puts the outer state back.
    if (!cameraStateStored || camera == nullptr) return;
    camera->saveState(innerCameraState_, false);
    camera->restoreState(outerCameraState_, false);
}

void VividSceneManager::storeInnerCameraState(Camera* camera) {
    if (camera != nullptr) camera->saveState(innerCameraState_, false);
}

void VividSceneManager::applyInnerCameraState(Camera* camera) {
    if (camera != nullptr) camera->restoreState(innerCameraState_, false);
}

// --- Background image ---

ImageMap* VividSceneManager::defaultBackgroundMap() const {
    // Null without a scene, and also when the member under that name is not an ImageMap.
    if (!currentScene_) return nullptr;
    return dynamic_cast<ImageMap*>(currentScene_->findImageMap(kBackgroundMapName));
}

const char* VividSceneManager::backgroundImagePath() const {
    ImageMap* map = defaultBackgroundMap();
    return map != nullptr ? map->fileSpec() : nullptr;
}

ImageFile* VividSceneManager::backgroundImageFile() const {
    ImageMap* map = defaultBackgroundMap();
    return map != nullptr ? map->imageFile() : nullptr;
}

// A null path clears the background; the map stays in the scene but is no longer always written.
// Otherwise the map is created if missing and made to hold its first and last frames without
// looping. Its start time is reset to -1 unless keepTime is set.
void VividSceneManager::setBackgroundImage(const char* path, const Thumbnail* thumbnail,
                                           bool keepTime) {
    if (!currentScene_) return;
    ImageMap* map = defaultBackgroundMap();
    if (map != nullptr) map->setAlwaysWrite(false);
    renderer_->clearBackgroundMedia();
    if (path == nullptr) return;
    if (map == nullptr) map = new ImageMap(currentScene_.get(), kBackgroundMapName);
    map->setAlwaysWrite(true);
    map->setPropagatedValue(1);
    map->setImageFile(path);
    map->setThumbnail(thumbnail);
    if (!keepTime) map->startTime = -1.0;
    map->holdFirstFrame = true;
    map->holdLastFrame = true;
    map->loop = false;
    renderer_->setBackgroundMedia(map);
}

// Binds the renderer to the map already in the scene, for example one read from a file, or clears
// the renderer's media when there is none.
void VividSceneManager::bindBackgroundMedia() {
    ImageMap* map = defaultBackgroundMap();
    if (map == nullptr) {
        renderer_->clearBackgroundMedia();
        return;
    }
    map->setAlwaysWrite(true);
    map->setPropagatedValue(1);
    renderer_->setBackgroundMedia(map);
}

// --- Library members ---

SceneMember* VividSceneManager::findMatchingMaterial(SceneMember* member) const {
    // Returns the first material in scene order whose name matches case-insensitively and whose
    // contents equal the member's. A member with the same name but different contents does not
    // match. findMatchingObjectStyle works the same way over the object styles.
    if (!currentScene_ || member == nullptr) return nullptr;
    std::string wanted = lowerCase(member->name());
    for (int i = 0; i < currentScene_->materialCount(); ++i) {
        SceneMember* candidate = currentScene_->materialAt(i);
        if (lowerCase(candidate->name()) == wanted && candidate->equals(*member)) return candidate;
    }
    return nullptr;
}

SceneMember* VividSceneManager::findMatchingObjectStyle(SceneMember* member) const {
    if (!currentScene_ || member == nullptr) return nullptr;
    std::string wanted = lowerCase(member->name());
    for (int i = 0; i < currentScene_->objectStyleCount(); ++i) {
        SceneMember* candidate = currentScene_->objectStyleAt(i);
        if (lowerCase(candidate->name()) == wanted && candidate->equals(*member)) return candidate;
    }
    return nullptr;
}

bool VividSceneManager::loadPictureForPath(const char* path, PathName* outPath,
                                           Thumbnail** outPicture) {
    // Succeeds once the file opens for reading. The picture is loaded at the fixed image-file
    // thumbnail size and handed to the caller as a released pointer.
    if (path == nullptr) return false;
    AFile file(path);
    if (file.openRead() != 0) return false;
    file.close();
    if (outPath != nullptr) *outPath = path;
    if (outPicture != nullptr) {
        *outPicture =
            Thumbnail::loadImageFile(path, Thumbnail::kImageFileWidth, Thumbnail::kImageFileHeight)
                .release();
    }
    return true;
}

// --- Other operations ---

int VividSceneManager::showPreferencesDialog() {
    return documentUi().showPreferencesDialog();
}

void VividSceneManager::prepareRendererTextures() {
    if (!currentScene_) return;
    currentScene_->markDefaultsForWrite(1);
    documentUi().releaseRendererTextures(currentScene_.get());
}

void VividSceneManager::refreshMainPanels() {
    documentUi().refreshMainPanels();
}

void VividSceneManager::resetAfterSceneChange() {
    DocumentUi& ui = documentUi();
    ui.clearObjectSelection();
    ui.forgetCurrentObject();
    if (cameraManager != nullptr) cameraManager->restoreCurrentView();
    if (currentScene_) currentScene_->clearSelection(false);
    ui.refreshAfterSceneChange();
}

void VividSceneManager::selectConvertibleObjects() {
    documentUi().clearObjectSelection();
    if (!currentScene_) return;
    for (int i = 0; i < currentScene_->objectCount(); ++i) {
        Object* object = currentScene_->objectAt(i);
        if (object != nullptr && object->canConvert()) {
            currentScene_->addToSelection(object, 0, false, false);
        }
    }
}

bool VividSceneManager::hasConvertibleObject() const {
    if (!currentScene_) return false;
    for (int i = 0; i < currentScene_->objectCount(); ++i) {
        Object* object = currentScene_->objectAt(i);
        if (object != nullptr && object->canConvert()) return true;
    }
    return false;
}

Camera* VividSceneManager::firstCamera() const {
    if (!currentScene_ || currentScene_->cameraCount() == 0) return nullptr;
    return dynamic_cast<Camera*>(currentScene_->cameraAt(0));
}

void VividSceneManager::setUndoLimit(int n) {
    if (currentScene_) ::setUndoLimit(*currentScene_, n);
}

void VividSceneManager::setShadowQuality(int size) {
    // The value is stored in the preferences when there are any, and is always applied to the
    // renderer. setGroundPlane does the same.
    if (prefs_ != nullptr) prefs_->shadowQuality = size;
    renderer_->shadowMapSize = size;
}

void VividSceneManager::setGroundPlane(bool on, int value) {
    if (prefs_ != nullptr) {
        prefs_->groundPlane = on;
        prefs_->groundPlaneValue = value;
    }
    renderer_->groundPlane = on;
    renderer_->groundPlaneValue = value;
}

// --- Text variables ---

void VividSceneManager::loadTextVariableFile() {
    textVariableRows.clear();
    // An empty file name leaves no rows at all.
    if (textVariableFile.isEmpty()) return;
    textVariableRows = readTextVariableFile(textVariableFile.c_str());
}

const TextVariableRow& VividSceneManager::textVariableRow(int index) const {
    static const TextVariableRow empty;
    // With no rows, a static empty row comes back. A negative index picks the current batch, which
    // counts from 1, clamped to the rows: batch 5 with 3 rows gives row 2, and batch 0 gives row
    // 0. Any other index is clamped to the last row.
    if (textVariableRows.empty()) return empty;
    int last = static_cast<int>(textVariableRows.size()) - 1;
    int wanted =
        index < 0 ? std::max(0, std::min(textVariableBatch - 1, last)) : std::min(index, last);
    return textVariableRows[static_cast<size_t>(wanted)];
}

std::string VividSceneManager::textVariableRowText(const TextVariableRow& row) {
    std::string joined;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0) joined += '\t';
        joined += row[i].cString();
    }
    return joined;
}

int VividSceneManager::textVariableRowCommand(CommandIO& io) {
    char token[kTextVariableLineLimit + 1] = {};
    // Only a failed token read returns -1. A line that splits into no fields is dropped silently.
    if (io.readToken(token, sizeof token) != 0) return -1;
    TextVariableRow row;
    if (splitTabFields(token, static_cast<int>(std::strlen(token)), row)) {
        textVariableRows.push_back(row);
    }
    return 0;
}

// --- Writing projects and the Prefs file ---

int VividSceneManager::writeProject(AFile* file, bool keepHistory) {
    DocumentUi& ui = documentUi();
    // With a track manager present, the frame window's box is recorded field by field, skipping
    // any value below -9999. The setup window's maximized state is recorded too, so
    // applyLoadedState can restore both.
    if (ui.hasTrackManager()) {
        WindowBox box;
        if (ui.frameWindowBox(box)) {
            outerWindowKnown = true;
            if (box.left >= -9999) outerWindowLeft = box.left;
            if (box.top >= -9999) outerWindowTop = box.top;
            if (box.width >= -9999) outerWindowWidth = box.width;
            if (box.height >= -9999) outerWindowHeight = box.height;
        }
        bool maximized = false;
        if (ui.setupWindowExists() && ui.setupWindowMaximized(maximized)) {
            innerWindowState = maximized ? 1 : 0;
        }
    }
    if (currentScene_) {
        // Writing without keepHistory drops the undo history first and adds the path to the recent
        // projects. The startup and Prefs files never go on that list.
        if (!keepHistory) clearUndoHistory(*currentScene_);
        currentScene_->markDefaultsForWrite(currentScene_->preferencesMode() ? 0 : 1);
    }
    AFileIO io(this);
    io.useOutput(file, true);
    int result = writeCommands(io);
    // A flush failure turns a successful write into -1 but keeps an earlier error code.
    if (io.flushOutput() != kStreamOk && result == 0) result = -1;
    if (!keepHistory && prefs_ != nullptr) {
        char name[256] = {};
        // A project written through a temporary file joins the list under
        // its own path.
        const char* path = recentTarget_.empty() ? file->path() : recentTarget_.c_str();
        fileNameOfPath(path, name, sizeof name);
        if (std::strcmp(name, kStartupFileName) != 0 &&
            std::strcmp(name, makeProductName(kProductName, "Prefs").cString()) != 0) {
            prefs_->pushRecentProject(path);
        }
    }
    return result;
}

bool VividSceneManager::prefsPath(PathName& out) {
    // The preferences file lives under the product-named Prefs entry in the application data
    // folder; false when that path cannot be made.
    return makerAppDataFolder(out, makeProductName(kProductName, "Prefs").cString());
}
