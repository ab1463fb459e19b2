// QuorvaneApp: the one application object.
//
// It owns every document manager, the interface text table and the
// preferences, keeps the frame window, its MDI client and menus, the path of
// the current project and the document (render) windows, and carries the
// program's top-level flow: initialisation, the start-up dialog, the main
// loop, the save question, error reports, About and Help, and the end of
// the run. Everything reaches it through theApp().
#pragma once

#include <windows.h>

#include "core/command_enabler.h"
#include "core/file_ref.h"
#include "core/grow_array.h"

class GrowString;
class DocumentTrackHost;
class ObjectScrap;
class RenderHostStub;
class VividCameraManager;
class VividFlagUnitManager;
class VividForcesManager;
class TrackFlagSimulationHost;
class VividFrameManager;
class VividFrameWindow;
class VividLightManager;
class VividLightingStyleManager;
class VividMaterialManager;
class VividObjectManager;
class VividObjectStyleManager;
class VividPrefs;
class VividSceneManager;
class VividTextManager;
class VividTrackManager;
class qvStringTable;
class qvWindow;

class QuorvaneApp : public CommandEnabler {
public:
    explicit QuorvaneApp(bool standalone);
    QuorvaneApp(const QuorvaneApp&) = delete;
    QuorvaneApp& operator=(const QuorvaneApp&) = delete;

    int writeCommands(CommandIO&) override { return 0; }
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "QuorvaneApp"; }
    static const KeywordTable& keywords();

    ~QuorvaneApp() override;
    // Stores submenus 0-4 of menuBar as the File, Edit, Object, Panel and
    // Window menus.
    virtual void cacheSubmenus();
    // Refreshes the menus: everything for id < 0, else what depends on id.
    // Answers whether command id is enabled (true for ids not judged).
    virtual bool updateMenuItems(int id);
    // Creates the managers and what they need, reads the Prefs file, probes
    // QuickTime (saying at the first start only that it is missing) and
    // shows the splash. Always true.
    virtual bool initialize(bool interactive);
    // Reads the Prefs file and hands the tool-tip switch to the toolkit.
    void readPreferences();
    // The top level after initialisation: 0 normal end, -1 the main window
    // reported a failure, 100 after an uncaught exception.
    virtual int run(bool modal);
    virtual int applyStartupChoice(int choice, int row, bool modal);
    // Start-up dialog, panels, main loop, end of the panels.
    virtual bool runMainWindow(bool modal);
    virtual int endSession(bool modal);
    virtual void reportError(const char* text, bool thenAsk);
    // True to go on with an action that would discard the scene.
    virtual bool askSaveChanges();
    virtual int showStartupDialog(HWND* owner, GrowString* title, int* row, bool apply);
    virtual int saveScene();
    virtual bool quit(bool ask);
    virtual void showAboutDialog();
    virtual void showHelpDialog();

    // Menu command handlers, each taking the command id.
    void onFileCommand(int id);
    void openRecentScene(int id);
    void onEditCommand(int id);
    void onObjectCommand(int id);
    void onPanelCommand(int id);
    void onWindowCommand(int id);
    void onToolbarCommand(int id);

    // Document windows.
    void addDocumentWindow(qvWindow* window);
    void removeDocumentWindow(qvWindow* window);
    void publishDocumentWindows();
    void setDocumentWindowTitle(qvWindow* window, const char* text);
    void retitleWindows(const char* oldName, const char* newName);
    void setWindowTitle(qvWindow* window, int commandId, const char* text);
    int documentWindowIndex(qvWindow* window) const;

    // The current project becomes spec's file.
    void setSceneFile(const qvFileSpec& spec);

    // Stops the Animation Timeline's playback when that panel exists.
    void stopPlayback();
    // The set-up window, or null while the panels are not built.
    VividFrameWindow* setUpWindow() const;

    bool standalone;
    VividSceneManager* sceneManager = nullptr;
    VividCameraManager* cameraManager = nullptr;
    VividObjectManager* objectManager = nullptr;
    VividObjectStyleManager* objectStyleManager = nullptr;
    VividMaterialManager* materialManager = nullptr;
    VividLightManager* lightManager = nullptr;
    VividLightingStyleManager* lightingStyleManager = nullptr;
    VividTrackManager* trackManager = nullptr;
    // The track manager's services (the scene, the selection commands).
    DocumentTrackHost* trackHost = nullptr;
    VividTextManager* textManager = nullptr;
    VividFlagUnitManager* flagUnitManager = nullptr;
    VividFrameManager* frameManager = nullptr;
    RenderHostStub* renderHostStub = nullptr;
    VividForcesManager* forcesManager = nullptr;
    // What flag objects ask of the tracks and the forces.
    TrackFlagSimulationHost* flagHost = nullptr;
    ObjectScrap* objectScrap = nullptr;
    VividPrefs* prefs = nullptr;
    qvStringTable* strings = nullptr;

    HMENU menuBar = nullptr;
    HMENU fileMenu = nullptr;
    HMENU editMenu = nullptr;
    HMENU objectMenu = nullptr;
    HMENU panelMenu = nullptr;
    HMENU windowMenu = nullptr;
    HMENU recentMenu = nullptr;

    HWND frameWindow = nullptr;
    HWND mdiClient = nullptr;
    HACCEL accelerators = nullptr;
    HINSTANCE instance = nullptr;

    // The current project; empty for an untitled scene.
    qvFileSpec sceneFile;
    // The render windows, listed in the Window menu from 5005 on; owned.
    GrowArray<qvWindow*> documentWindows;

private:
    int readAppBlockBegin(CommandIO& io);
    int readAppBlockEnd(CommandIO& io);
    // Opens the project at path and names it in sceneFile only when the
    // project itself was opened. The open's status.
    int openProject(const char* path);
    int newUntitledScene();
};

QuorvaneApp* theApp();
void setTheApp(QuorvaneApp* app);
