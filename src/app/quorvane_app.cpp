/*
 * Builds, runs and tears down the application, which owns the scene, object, camera, track, swatch
 * and simulation managers and wires them into process-wide view and panel documents. initialize
 * creates and links the managers in dependency order. run wraps runMainWindow with FreeImage
 * start-up and shutdown. runMainWindow shows the start-up dialog when no scene is open, builds the
 * panels, applies the choice and runs the message loop. The menu handlers share the save question,
 * scene opening, and the document-window list with its titles and menu items; callbacks reach the
 * live instance through theApp().
 */
#include "app/quorvane_app.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "animation/flag_simulation_link.h"
#include "animation/member_classes.h"
#include "animation/track_manager/track_manager.h"
#include "app/app_object_manager_ui.h"
#include "app/app_panel_link.h"
#include "app/app_scene_hooks.h"
#include "app/app_swatch_ui.h"
#include "app/app_track_host.h"
#include "app/render_host_stub.h"
#include "core/busy_cursor.h"
#include "core/grow_string.h"
#include "core/user_folders.h"
#include "document/camera_manager.h"
#include "document/object_manager.h"
#include "document/object_scrap.h"
#include "document/scene_manager.h"
#include "document/swatch/swatch_kinds.h"
#include "document/swatch/swatch_managers.h"
#include "document/text_manager.h"
#include "document/track_host.h"
#include "document/vivid_prefs.h"
#include "gl/gl_render_backend.h"
#include "render/media_flags.h"
#include "render/scene/camera.h"
#include "render/scene_renderer.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "services/builtin_images.h"
#include "simulation/flag_unit_manager.h"
#include "simulation/forces_manager.h"
#include "toolkit/alert.h"
#include "toolkit/message_loop.h"
#include "toolkit/question_dialog.h"
#include "toolkit/string_table.h"
#include "toolkit/system_services.h"
#include "toolkit/tool_tips.h"
#include "ui/animation/anim_document.h"
#include "ui/animation/anim_timeline_panel.h"
#include "ui/controls/layer_list.h"
#include "ui/controls/layer_row.h"
#include "ui/controls/ui_strings.h"
#include "ui/editors/palette_panel.h"
#include "ui/editors/profile_panel.h"
#include "ui/output/about_dialog.h"
#include "ui/output/help_dialog.h"
#include "ui/output/render_panel.h"
#include "ui/output/startup_dialog.h"
#include "ui/panels/frame_manager.h"
#include "ui/panels/frame_window.h"
#include "ui/panels/material_panel.h"
#include "ui/panels/object_list_panel.h"
#include "ui/panels/object_panel.h"
#include "ui/views/scene_view.h"
#include "ui/views/scene_view_vector.h"

// The image library's start and end (FreeImage, linked by the engine).
extern "C" void FreeImage_Initialise(int loadLocalPluginsOnly);
extern "C" void FreeImage_DeInitialise();

namespace {

// The instance theApp() returns. It is set by the constructor and cleared only by the destructor
// of that same instance.
QuorvaneApp* applicationGlobal = nullptr;

constexpr int kHelpPictureId = 20831;
constexpr int kTitleBufferSize = 256;

// QuickTime's media layer and movie toolbox, looked up in its library. The
// library is not installed here, so the probe finds nothing.
bool probeQuickTime() {
    // The probe succeeds only when the library loads, both entry points resolve and each returns
    // zero. The library is never unloaded.
    HMODULE library = LoadLibraryA("QTMLClient.dll");
    if (!library) return false;
    using InitializeMedia = long(WINAPI*)(long);
    using StartMovies = short(WINAPI*)();
    auto initialize = reinterpret_cast<InitializeMedia>(
        reinterpret_cast<void*>(GetProcAddress(library, "InitializeQTML")));
    auto start = reinterpret_cast<StartMovies>(
        reinterpret_cast<void*>(GetProcAddress(library, "EnterMovies")));
    return initialize && start && initialize(0) == 0 && start() == 0;
}

}  // namespace

QuorvaneApp* theApp() {
    return applicationGlobal;
}

void setTheApp(QuorvaneApp* app) {
    applicationGlobal = app;
}

const KeywordTable& QuorvaneApp::keywords() {
    // The table is built once per process; "begin" and "end" lines of an application block go to
    // the two readers below.
    static const KeywordTable table({
        {"begin", keywordHandler<QuorvaneApp, &QuorvaneApp::readAppBlockBegin>},
        {"end", keywordHandler<QuorvaneApp, &QuorvaneApp::readAppBlockEnd>},
    });
    return table;
}

int QuorvaneApp::readAppBlockBegin(CommandIO& io) {
    char name[65] = {};
    // The token is read into at most 64 characters; a failed read or any other name refuses the
    // block with -1.
    if (io.readToken(name, 64) != 0) return -1;
    if (std::strcmp(name, "VividSceneManager") != 0 || !sceneManager) return -1;
    // The scene manager becomes the current object, so keywords inside the block are read by it
    // until the matching end.
    io.pushObject(sceneManager);
    return 0;
}

int QuorvaneApp::readAppBlockEnd(CommandIO& io) {
    char name[65] = {};
    if (io.readToken(name, 64) != 0) return -1;
    // The block closes only when the end names the application class; otherwise -1 is returned and
    // the scene manager stays pushed.
    if (std::strcmp(name, "QuorvaneApp") != 0) return -1;
    io.popObject();
    return 0;
}

QuorvaneApp::QuorvaneApp(bool standaloneRun) : standalone(standaloneRun) {
    // Ensures the keyword table exists before any block is read.
    keywords();
    sceneFile.clear();
    setTheApp(this);
}

QuorvaneApp::~QuorvaneApp() {
    // The panel link and scene hooks are removed first, so no callback reaches this application
    // while its managers are being deleted.
    installAppPanelLink(nullptr);
    installAppSceneHooks(nullptr);
    objectPanelDocument() = ObjectPanelDocument();
    // Each global document is reset only if it still points at this application's managers;
    // documents wired to other managers are left untouched.
    if (startupDialogDocument().scenes == sceneManager)
        startupDialogDocument() = StartupDialogDocument();
    if (renderQueueDocument().scenes == sceneManager) renderQueueDocument() = RenderQueueDocument();
    if (sceneViewDocument().scenes == sceneManager) sceneViewDocument() = SceneViewDocument();
    if (drawingViewDocument().objects == objectManager)
        drawingViewDocument() = DrawingViewDocument();
    if (paletteDocument().scenes == sceneManager) paletteDocument() = PaletteDocument();
    if (animControlsDocument().scenes == sceneManager)
        animControlsDocument() = AnimControlsDocument();
    if (profilePanelDocument().scenes == sceneManager)
        profilePanelDocument() = ProfilePanelDocument();
    if (sceneManager) {
        // The scene manager's links are cleared before those managers are deleted, so it never
        // points at freed objects.
        sceneManager->textManager = nullptr;
        sceneManager->cameraManager = nullptr;
        sceneManager->trackManager = nullptr;
    }
    delete prefs;
    delete trackManager;
    delete trackHost;
    delete textManager;
    delete flagUnitManager;
    // Registrations are withdrawn before the managers they name are deleted. The same order
    // applies to the flag host and the string table below.
    registerSwatchManagers(nullptr, nullptr, nullptr);
    installSwatchLibraryKinds(nullptr, nullptr, nullptr, nullptr, nullptr);
    delete lightManager;
    delete lightingStyleManager;
    delete materialManager;
    installAppSwatchUi(nullptr);
    delete objectStyleManager;
    delete objectManager;
    delete cameraManager;
    delete frameManager;
    delete renderHostStub;
    setFlagSimulationHost(nullptr);
    delete flagHost;
    delete forcesManager;
    delete sceneManager;
    setUiStringTable(nullptr);
    delete strings;
    delete objectScrap;
    // documentWindows owns its windows; the idle-redraw copy is emptied so it keeps none of the
    // deleted pointers.
    for (qvWindow* window : documentWindows) delete window;
    idleRedrawWindows.count = 0;
    for (HMENU menu :
         {fileMenu, editMenu, objectMenu, windowMenu, panelMenu, recentMenu, menuBar}) {
        if (menu) DestroyMenu(menu);
    }
    documentWindows.freeStorage();
    // Cleared only when it still points here, so a newer application stays reachable.
    if (applicationGlobal == this) applicationGlobal = nullptr;
}

void QuorvaneApp::cacheSubmenus() {
    // The menu bar is taken from the frame window the first time. Without either one, the handles
    // stay as they were.
    if (!menuBar && frameWindow) menuBar = GetMenu(frameWindow);
    if (!menuBar) return;
    fileMenu = GetSubMenu(menuBar, 0);
    editMenu = GetSubMenu(menuBar, 1);
    objectMenu = GetSubMenu(menuBar, 2);
    panelMenu = GetSubMenu(menuBar, 3);
    windowMenu = GetSubMenu(menuBar, 4);
}

bool QuorvaneApp::initialize(bool interactive) {
    // The string table is installed first, so later steps that ask for UI strings find it.
    strings = new qvStringTable;
    fillUiStringTable(*strings, standalone);
    setUiStringTable(strings);
    // Every member class is known before the first scene is read.
    registerMemberClasses();
    createBuiltinImages();
    // Prefs must exist before the scene manager, which is built from them.
    prefs = new VividPrefs;
    prefs->buildBuiltinScenes();
    sceneManager = new VividSceneManager(prefs);
    // The OpenGL path of every render: one renderer for no window, made on
    // first use.
    sceneManager->renderer()->setGLBackend(
        std::make_unique<GLRenderBackend>(sceneManager->renderer()->frameService()));
    // The camera and object managers are built on the scene manager, which is then given the
    // camera manager back.
    cameraManager = new VividCameraManager(sceneManager);
    sceneManager->cameraManager = cameraManager;
    objectManager = new VividObjectManager(sceneManager);
    objectManager->userBevelStyles = prefs->userBevels();
    objectStyleManager = new VividObjectStyleManager;
    materialManager = new VividMaterialManager;
    lightManager = new VividLightManager;
    lightingStyleManager = new VividLightingStyleManager;
    // The swatch managers are registered before the library kinds are installed with them.
    registerSwatchManagers(materialManager, lightManager, lightingStyleManager);
    installAppSwatchUi(this);
    installAppSceneHooks(this);
    installSwatchLibraryKinds(sceneManager, materialManager, objectStyleManager, lightManager,
                              lightingStyleManager);
    flagUnitManager = new VividFlagUnitManager;
    // The track host needs the flag unit manager and the track manager needs the host; the scene
    // and object managers then receive the track manager.
    trackHost = new AppTrackHost(sceneManager, objectManager, flagUnitManager);
    trackManager = new VividTrackManager(trackHost);
    sceneManager->trackManager = trackManager;
    objectManager->setTrackManager(trackManager);
    objectManager->setCameraManager(cameraManager);
    objectManager->setUi(&appObjectManagerUi());
    textManager = new VividTextManager(sceneManager);
    sceneManager->textManager = textManager;
    // The scene views and the panels show this document.
    sceneViewDocument().scenes = sceneManager;
    sceneViewDocument().tracks = trackManager;
    // The drawing view's tools make objects and text outlines through the
    // object manager.
    drawingViewDocument().objects = objectManager;
    // The views draw and pick what the Object List's rows hold.
    sceneViewDocument().collectLayerRows = [](GrowArray<SceneMember*>& rows) {
        // The application is looked up on every call instead of being captured, so a call after
        // teardown finds none and returns false.
        QuorvaneApp* app = theApp();
        auto* panel =
            app != nullptr && app->frameManager != nullptr
                ? dynamic_cast<VividObjectListPanel*>(app->frameManager->panel(kPanelObjectList))
                : nullptr;
        VividLayerList* list = panel != nullptr ? panel->layerList() : nullptr;
        if (list == nullptr) return false;
        GrowArray<VividLayer*> layers(0, 10);
        list->collectLayers(layers);
        for (VividLayer* layer : layers)
            if (SceneMember* member = layer->member()) rows.append(member);
        // Returns true when the list had any layers, even if none of them carried a member.
        return layers.count > 0;
    };
    frameManager = new VividFrameManager;
    frameManager->setDocument(sceneManager, objectManager);
    installAppPanelLink(this);
    paletteDocument() = PaletteDocument{sceneManager, objectManager, materialManager};
    profilePanelDocument().scenes = sceneManager;
    animControlsDocument().scenes = sceneManager;
    // Panel slots are resolved through the current application on every call.
    setTimelinePanelSlotFinder([](int slot) -> qvWindow* {
        QuorvaneApp* app = theApp();
        return app && app->frameManager ? app->frameManager->panel(slot) : nullptr;
    });
    animControlsDocument().tracks = trackManager;
    animControlsDocument().convertTrack = [] {
        // Convert Track is sent to the timeline panel when it is open; otherwise nothing happens.
        if (VividAnimTimelinePanel* timeline = animTimelinePanel())
            timeline->sendCommand(kTimelineConvertTrack, 0, kEventOther);
    };
    animControlsDocument().fillParentMenu = [](qvMenu* menu, SceneMember* excludedTrack) {
        QuorvaneApp* app = theApp();
        auto* list =
            app && app->frameManager
                ? dynamic_cast<VividObjectListPanel*>(app->frameManager->panel(kPanelObjectList))
                : nullptr;
        // The Object List fills the menu, leaving out excludedTrack; without that panel the menu
        // is left as given.
        if (list != nullptr) list->fillParentMenu(menu, excludedTrack);
    };
    setAnimTimelinePanelFinder([]() -> VividAnimTimelinePanel* {
        QuorvaneApp* app = theApp();
        return app && app->frameManager ? dynamic_cast<VividAnimTimelinePanel*>(
                                              app->frameManager->panel(kPanelAnimationTimeline))
                                        : nullptr;
    });
    // The Object Controls panel edits the open scene; Clear Scene asks the
    // application's save question first.
    objectPanelDocument().scenes = sceneManager;
    objectPanelDocument().askSaveChanges = [] {
        QuorvaneApp* app = theApp();
        // With no application there is no scene to ask about, so the action goes ahead.
        return app == nullptr || app->askSaveChanges();
    };
    startupDialogDocument().scenes = sceneManager;
    // The batch render queue renders through the scene manager and asks the
    // application's save question first.
    renderQueueDocument().scenes = sceneManager;
    renderQueueDocument().askSaveChanges = [] {
        QuorvaneApp* app = theApp();
        return app == nullptr || app->askSaveChanges();
    };
    // The projects a batch opens refresh no panel: the one reopened after
    // it refreshes them all.
    renderQueueDocument().holdPanels = [this](bool held) {
        // holdPanels and the project lambdas capture this and read its members at the time they
        // are called.
        if (frameManager != nullptr) frameManager->holdPanelUpdates(held);
    };
    renderQueueDocument().currentProject = [this] { return std::string(sceneFile.getPath()); };
    renderQueueDocument().setCurrentProject = [this](const char* path) {
        // A null or empty path forgets the project, the same state as an untitled scene.
        if (path == nullptr || path[0] == '\0')
            sceneFile.clear();
        else
            sceneFile = qvFileSpec(path);
    };
    renderHostStub = new RenderHostStub;
    forcesManager = new VividForcesManager;
    // The forces manager takes the end frame and frame rate from the track manager each time it
    // asks.
    forcesManager->timeRange = [this](int& frameEnd, double& fps) {
        frameEnd = trackManager->getFrameEnd();
        fps = trackManager->getFramesPerSecond();
    };
    flagHost = new TrackFlagSimulationHost(*trackManager, forcesManager);
    setFlagSimulationHost(flagHost);
    objectScrap = new ObjectScrap(objectManager, trackManager, prefs);
    animControlsDocument().scrap = objectScrap;

    trackManager->autoStorePositions = false;
    // Non-interactive runs make the scene manager quiet, which also silences reportError's alerts.
    if (!interactive) sceneManager->quiet = true;

    // The recent projects of the start-up dialog and the alerts given once
    // come from the Prefs file.
    readPreferences();

    // The probe runs once per process, during the first initialize.
    static bool probed = false;
    if (!probed) {
        probed = true;
        quickTimeAvailable = probeQuickTime();
    }
    // The alert appears only in a standalone run, and only once, because the flag is kept in the
    // prefs.
    if (!quickTimeAvailable && standalone && !prefs->quickTimeAlertShown) {
        showAlert("\rQuickTime is not installed on this computer, so some functions will not work.",
                  nullptr);
        prefs->quickTimeAlertShown = true;
    }
    if (trackManager) movieMediaEnabled = true;

    // The splash, painted at once and kept up until the clock's second has
    // moved on by two (between one and two seconds).
    VividAboutDialog* splash = new VividAboutDialog(qvRect(0, 0, 600, 300), "", true);
    splash->show();
    splash->markForRedraw();
    splash->redrawTree(true);
    GdiFlush();
    std::time_t start = std::time(nullptr);
    while (std::time(nullptr) < start + 2) Sleep(50);
    splash->hide();
    delete splash;
    return true;
}

void QuorvaneApp::readPreferences() {
    sceneManager->readPrefs();
}

int QuorvaneApp::run(bool modal) {
    // FreeImage is started before the window runs and shut down on both the normal and the
    // exception path.
    FreeImage_Initialise(0);
    try {
        bool ended = runMainWindow(modal);
        FreeImage_DeInitialise();
        // Returns 0 when the loop ended normally and -1 after a revert or a non-zero loop result;
        // the catch below returns 100.
        return ended ? 0 : -1;
    } catch (...) {
        reportError("\rUnable to complete the operation. (*6)", true);
        FreeImage_DeInitialise();
        return 100;
    }
}

bool QuorvaneApp::runMainWindow(bool modal) {
    try {
        int choice = -1;
        int row = -1;
        // The start-up dialog appears only when no scene is open. Quit ends the run as a success
        // before any panel is built.
        if (!sceneManager || !sceneManager->currentScene()) {
            choice = showStartupDialog(nullptr, nullptr, &row, false);
            if (choice == kStartupQuit) return true;
        }
        // The panels and the set-up window's document are ready before the start-up choice is
        // applied.
        frameManager->buildPanels(false, modal);
        if (VividFrameWindow* setUp = frameManager->frameWindow())
            setUp->setDocument(objectScrap, objectManager, sceneManager);
        // The Material Editor copies layers and shaders into the same clipboard.
        if (auto* editor =
                dynamic_cast<VividMaterialPanel*>(frameManager->panel(kPanelMaterialEditor)))
            editor->setScrap(objectScrap);
        retitleWindows("",
                       sceneManager->currentScene() ? sceneManager->currentScene()->name() : "");
        sceneManager->applyLoadedState(1, 0, 0);
        applyStartupChoice(choice, row, modal);
        // When no dialog was shown (choice -1), the swatch libraries are loaded here.
        if (choice == -1) sceneManager->loadSwatchLibraries(1);

        VividFrameWindow* window = frameManager->frameWindow();
        frameManager->restorePanelStates();
        frameManager->showWindow();
        window->relayout();
        takeFocus(window);
        window->show();

        WPARAM result = modal ? runModalLoop(window) : runMessageLoop(window);

        // The revert flag is read before teardown begins.
        bool revert = window->revertRequested;
        if (sceneManager->cameraStateStored) {
            // A stored camera state is left through the current camera and then marked as gone.
            sceneManager->leaveCameraState(cameraManager->currentCamera());
            sceneManager->cameraStateStored = false;
        }
        endSession(modal);
        frameManager->hideWindow();
        frameManager->destroyPanels();
        // A revert restores the scene snapshot and refreshes the tracks, and the run reports that
        // it did not end normally.
        if (revert) {
            frameManager->restoreSceneSnapshot();
            trackManager->refreshTracks(nullptr);
        }
        return !revert && result == 0;
    } catch (...) {
        showAlert(
            "\rThis Quorvane product has experienced an error.\rDO NOT save this project over an "
            "existing file. Save to a new file name.",
            nullptr);
        return false;
    }
}

int QuorvaneApp::showStartupDialog(HWND* owner, GrowString* title, int* row, bool apply) {
    qvRect bounds(0, 0, 294, 286);
    char text[kTitleBufferSize + 1] = {};
    // The title is the given string or the product name, cut to 256 characters.
    std::snprintf(text, sizeof text, "%s", title ? title->cString() : kProductName);
    VividStartupDialog* dialog = new VividStartupDialog(bounds, text);
    if (owner) dialog->setParentHwnd(*owner);
    setCursorResource(-1);
    dialog->show();
    runModalLoop(dialog);
    dialog->hide();
    // The result and the chosen recent row are copied before the dialog is deleted.
    const int choice = dialog->result;
    const int chosenRow = dialog->recentIndex;
    if (row) *row = chosenRow;
    delete dialog;
    // With apply set, the choice takes effect at once, as a non-modal run.
    if (apply) applyStartupChoice(choice, chosenRow, false);
    return choice;
}

int QuorvaneApp::newUntitledScene() {
    // An untitled scene has no project: a later Save must ask for one rather
    // than overwrite the project that was open before.
    sceneFile.clear();
    return sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
}

int QuorvaneApp::openProject(const char* path) {
    int result = sceneManager->openScene(path, 1, 1, 0, 1, 1, 0, 0);
    // The project path is kept only when the open returned 0 and a project was actually opened;
    // otherwise it is cleared.
    if (result == 0 && sceneManager->projectOpened()) {
        sceneFile = qvFileSpec(path);
    } else {
        sceneFile.clear();
    }
    return result;
}

int QuorvaneApp::applyStartupChoice(int choice, int row, bool) {
    switch (choice) {
        case kStartupNewScene:
            return newUntitledScene();
        case kStartupOpenScene: {
            setCursorResource(-1);
            PathName chosen;
            sceneFile.toPathName(chosen);
            // The dialog starts from the current path and a cancel clears it. Either way this case
            // returns 0.
            bool opened = sceneManager->openSceneDialog(chosen, 0);
            if (opened) {
                sceneFile = qvFileSpec(chosen.c_str());
            } else {
                sceneFile.clear();
            }
            return 0;
        }
        case kStartupOpenRecent:
            // An out-of-range row falls back to a new untitled scene.
            if (row >= 0 && row < prefs->recentProjectCount()) {
                std::string path = prefs->recentProject(row);
                return openProject(path.c_str());
            }
            return newUntitledScene();
        case kStartupOpenIllustrator:
        case kStartupOpenIllustratorFirstOption:
        case kStartupImportModel:
        case kStartupCreateText:
        case kStartupCreateFlag:
        case kStartupCreatePrimitive:
        case kStartupCreateLatheObject:
        case kStartupCreateVectorObject:
        case kStartupOpenIllustratorSecondOption: {
            int opened = newUntitledScene();
            // A failed new scene is thrown as its int. runMainWindow catches it, shows the error
            // alert and ends the run.
            if (opened != 0) throw opened;
            setCursorResource(-1);
            int created = 0;
            switch (choice) {
                case kStartupOpenIllustrator:
                    created = objectManager->openIllustratorFile();
                    break;
                case kStartupOpenIllustratorFirstOption:
                    created = objectManager->openIllustratorFile(0, true);
                    break;
                case kStartupOpenIllustratorSecondOption:
                    created = objectManager->openIllustratorFile(0, false, true);
                    break;
                case kStartupImportModel:
                    created = objectManager->import3DModel();
                    break;
                case kStartupCreateText:
                    created = objectManager->create3DText();
                    break;
                case kStartupCreateFlag:
                    created = objectManager->createFlag(nullptr, true);
                    break;
                case kStartupCreatePrimitive:
                    created = objectManager->createPrimitive(sceneManager->currentScene(), true);
                    break;
                case kStartupCreateLatheObject:
                    // These creators return a pointer, which becomes 0 for an object and -1 for
                    // none.
                    created = objectManager->createLatheOrVectorObject(true) != nullptr ? 0 : -1;
                    break;
                case kStartupCreateVectorObject:
                    created = objectManager->createLatheOrVectorObject(false) != nullptr ? 0 : -1;
                    break;
            }
            // On success the camera is set to standard view 5.
            if (created == 0) cameraManager->setStandardView(5, false, nullptr, false);
            return created;
        }
        default:
            // Unknown choices, including -1 when no dialog was shown, return -1 without doing
            // anything.
            return -1;
    }
}

int QuorvaneApp::endSession(bool) {
    // Renderer textures are prepared before the window is hidden and the panels are destroyed.
    sceneManager->prepareRendererTextures();
    frameManager->setWindowLocation(nullptr);
    frameManager->hideWindow();
    frameManager->destroyPanels();
    return 0;
}

void QuorvaneApp::reportError(const char* text, bool thenAsk) {
    // Quiet runs skip the alert but still ask the save question.
    if (sceneManager && !sceneManager->quiet) showAlert(text, nullptr);
    if (thenAsk) askSaveChanges();
}

bool QuorvaneApp::askSaveChanges() {
    SceneX* scene = sceneManager ? sceneManager->currentScene() : nullptr;
    if (!scene) return true;
    int undoCount = 0, redoCount = 0;
    undoRedoCounts(*scene, &undoCount, &redoCount);
    // The changed mark catches edits that left no undo step (no steps kept,
    // or a history cleared since).
    if (undoCount == 0 && redoCount == 0 && !scene->changedSinceSaved()) return true;
    int answer = askUser(setUpWindow(), "\rWould you like to save the current scene?", "Yes", "No",
                         "Cancel", 0, "");
    // Yes returns true only when the save returns 0, so a cancelled or failed save stops the
    // caller from discarding the scene.
    if (answer == 1) return saveScene() == 0;
    // Only No discards the scene: Cancel, and a question that could not be
    // shown, keep it.
    return answer == 2;
}

int QuorvaneApp::saveScene() {
    PathName path;
    sceneFile.toPathName(path);
    // This is Save, not Save As; the remembered path is updated only when the save succeeds.
    int result = sceneManager->saveProject(path, false, 0);
    if (result == 0) sceneFile = qvFileSpec(path.c_str());
    return result;
}

bool QuorvaneApp::quit(bool ask) {
    stopPlayback();
    // With ask false the application quits without the save question.
    if (ask && !askSaveChanges()) return false;
    requestQuit();
    return true;
}

void QuorvaneApp::showAboutDialog() {
    stopPlayback();
    VividAboutDialog* dialog = new VividAboutDialog(qvRect(0, 0, 600, 300), "", false);
    dialog->show();
    runModalLoop(dialog);
    // Focus returns to the set-up window before the dialog is deleted.
    if (setUpWindow()) takeFocus(setUpWindow());
    delete dialog;
}

void QuorvaneApp::showHelpDialog() {
    char title[kTitleBufferSize];
    std::snprintf(title, sizeof title, "%s Help", kProductName);
    VividHelpDialog* dialog = new VividHelpDialog(qvRect(0, 0, 795, 720), title, kHelpPictureId);
    // A help dialog that isn't ready is never shown; it is deleted in both cases.
    if (dialog->isReady()) {
        dialog->show();
        runModalLoop(dialog);
    } else {
        showAlert("\rNo Help Available.", nullptr);
    }
    delete dialog;
}

void QuorvaneApp::stopPlayback() {
    // Does nothing before the frame manager exists or when the timeline panel isn't built.
    if (!frameManager) return;
    auto* timeline =
        dynamic_cast<VividAnimTimelinePanel*>(frameManager->panel(kPanelAnimationTimeline));
    if (timeline) timeline->stopPlayback();
}

VividFrameWindow* QuorvaneApp::setUpWindow() const {
    return frameManager ? frameManager->frameWindow() : nullptr;
}

// Document windows -----------------------------------------------------------

int QuorvaneApp::documentWindowIndex(qvWindow* window) const {
    // A linear search. -1 means the window is not a document window; index i matches Window menu
    // command 5005 + i.
    for (int i = 0; i < documentWindows.count; ++i) {
        if (documentWindows[i] == window) return i;
    }
    return -1;
}

void QuorvaneApp::publishDocumentWindows() {
    // The idle-redraw list is a copy, refreshed after every change to the document windows or
    // their titles.
    idleRedrawWindows.assign(documentWindows);
}

void QuorvaneApp::setSceneFile(const qvFileSpec& spec) {
    copyFileSpec(sceneFile, spec);
}

void QuorvaneApp::addDocumentWindow(qvWindow* window) {
    // The Window menu is rebuilt only when the set-up window has its own menu bar.
    documentWindows.append(window);
    if (setUpWindow() && setUpWindow()->hasOwnMenuBar()) frameManager->rebuildWindowMenu();
    publishDocumentWindows();
}

void QuorvaneApp::removeDocumentWindow(qvWindow* window) {
    int index = documentWindowIndex(window);
    if (index < 0) return;
    documentWindows.remove(index);
    // Capacity shrinks to the count after each removal.
    documentWindows.setCapacity(documentWindows.count);
    if (setUpWindow() && setUpWindow()->hasOwnMenuBar()) frameManager->rebuildWindowMenu();
    publishDocumentWindows();
}

void QuorvaneApp::setWindowTitle(qvWindow* window, int commandId, const char* text) {
    // A window without a live Win32 handle is skipped completely, menu item included.
    if (!window || !IsWindow(window->getHwnd())) return;
    window->setTitle(text);
    SetWindowTextA(window->getHwnd(), text);
    HMENU bar = frameWindow ? GetMenu(frameWindow) : nullptr;
    if (!bar) return;
    // A writable copy, because the menu call takes a non-const text pointer.
    std::string copy = text;
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_TYPE;
    // FALSE makes commandId a command id rather than a position. A missing item leaves the menu
    // unchanged after the window itself has been retitled.
    if (!GetMenuItemInfoA(bar, static_cast<UINT>(commandId), FALSE, &item)) return;
    item.fMask = MIIM_TYPE;
    item.fType = MFT_STRING;
    item.dwTypeData = copy.data();
    item.cch = static_cast<UINT>(copy.size());
    SetMenuItemInfoA(bar, static_cast<UINT>(commandId), FALSE, &item);
}

void QuorvaneApp::setDocumentWindowTitle(qvWindow* window, const char* text) {
    int index = documentWindowIndex(window);
    if (index >= 0) {
        char buffer[kTitleBufferSize];
        // The text is cut to 255 characters.
        std::snprintf(buffer, sizeof buffer, "%s", text);
        // A document window's Window menu item is 5005 plus its index.
        setWindowTitle(window, 5005 + index, buffer);
    }
    if (setUpWindow() && setUpWindow()->hasOwnMenuBar()) frameManager->rebuildWindowMenu();
    publishDocumentWindows();
}

void QuorvaneApp::retitleWindows(const char* oldName, const char* newName) {
    // An empty new name changes nothing, not even the set-up window's title.
    if (!newName || newName[0] == '\0') return;
    // The set-up window's title and its menu item 5004 take the new name.
    setWindowTitle(setUpWindow(), 5004, newName);
    size_t oldLength = oldName ? std::strlen(oldName) : 0;
    if (oldLength > 0) {
        for (int i = 0; i < documentWindows.count; ++i) {
            qvWindow* window = documentWindows[i];
            if (!window || !IsWindow(window->getHwnd())) continue;
            const char* title = window->getTitle();
            // Only titles that start with the old name change, and the rest of the title is kept.
            // With old "Scene" and new "Boat", "Scene Render 1" becomes "Boat Render 1". An empty
            // old name retitles no document window.
            if (std::strncmp(title, oldName, oldLength) != 0) continue;
            char buffer[kTitleBufferSize];
            std::snprintf(buffer, sizeof buffer, "%s%s", newName, title + oldLength);
            setWindowTitle(window, 5005 + i, buffer);
        }
    }
    if (setUpWindow() && setUpWindow()->hasOwnMenuBar()) frameManager->rebuildWindowMenu();
    publishDocumentWindows();
}
