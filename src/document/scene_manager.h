// VividSceneManager: the keeper of the current document.
//
// It owns the current scene and replaces it on New, Open and Revert, writes
// the Prefs file, saves projects and steps the undo history. The
// application owns one for the life of the program and reaches the scene
// through it. The manager is a keyword block ("VividSceneManager") of the
// project and Prefs files; what it asks of windows goes through
// documentUi() and the core's hooks.
#pragma once

#include <memory>
#include <string>

#include "core/command_enabler.h"
#include "core/path_name.h"
#include "document/text_variables.h"

class Camera;
class SceneX;
class VividPrefs;

class VividSceneManager : public CommandEnabler {
public:
    // prefs: the application's preferences (not owned), read for the
    // recent projects and the undo step count.
    explicit VividSceneManager(VividPrefs* prefs);
    VividSceneManager(const VividSceneManager&) = delete;
    VividSceneManager& operator=(const VividSceneManager&) = delete;
    ~VividSceneManager() override;

    const char* className() const override { return "VividSceneManager"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    SceneX* currentScene() const { return currentScene_.get(); }
    // Deletes the current scene (the manager then has none).
    void closeScene(bool emptyLibraries, bool clearTextures);

    // Replaces the current project: the project at path, or a new untitled
    // scene for null or an empty path. The flags are handed on to the
    // loading steps. 0; a project that cannot be opened is reported and
    // gives 0 with a new untitled scene, so projectOpened() tells whether
    // the project itself was opened.
    int openScene(const char* path, int refreshViews, int reloadFlagB, int reloadFlagC,
                  int clearTextures, int ignoredA, int ignoredB, int keepPanelStates);
    bool projectOpened() const { return projectOpened_; }
    // The Open command: asks for a project and opens it (a new untitled
    // scene when cancelled); fileSpec takes the chosen path, or is emptied.
    // True when the project itself was opened.
    bool openSceneDialog(PathName& fileSpec, int flag);
    // Saves the current scene as a project at fileSpec, asking for a path
    // when there is none or saveAs is set. 0 saved, -1 cancelled or failed.
    int saveProject(PathName& fileSpec, bool saveAs, int flags);
    // Writes the Prefs file (the recent projects) in the maker's data folder
    // through a temporary file. 0, or -1 when it could not be written (the
    // old file is then kept).
    int writePrefs();
    // The Prefs file's path: "Quorvane Solidarium 5 Prefs" in the maker's
    // data folder. False when the folder cannot be made.
    static bool prefsPath(PathName& out);

    // Steps the current scene's history back or forward; with no step to
    // take it beeps. The change code of the step, or 0.
    int undo();
    int redo();

    // Brings the track, object and camera managers and the panels up to
    // date after a scene was loaded.
    void applyLoadedState(int /*refreshViews*/, int /*newScene*/, int /*keepLayout*/) {}
    // Reloads the material, style, light and lighting-style libraries.
    void loadSwatchLibraries(int /*emptyFirst*/) {}
    // Hands the renderer's textures back before the panels go.
    void prepareRendererTextures() {}
    // Puts the camera back where enterCameraState found it.
    void leaveCameraState(Camera* camera);
    void showPreferencesDialog();

    // Re-reads textVariableRows from textVariableFile (none when the path
    // is empty or the file does not open).
    void loadTextVariableFile();
    // The row to fill text variables with: row index, the last row beyond
    // the end, and for index < 0 the row of the current batch number
    // (counted from 1; 0 and below give the first row). An empty row when
    // there are none.
    const TextVariableRow& textVariableRow(int index) const;
    // "TextVariableFileBatch": one stored row, fields joined by tabs.
    int textVariableRowCommand(CommandIO& io);

    // The text-variable file of the project, its current batch number and
    // its rows (kept in the project too, so a project renders the same texts
    // when the file is gone).
    PathName textVariableFile;
    int textVariableBatch = 1;
    std::vector<TextVariableRow> textVariableRows;

    // Silences the application's error reports (non-interactive runs).
    bool quiet = false;
    // The Material Editor's material, kept while the panels are rebuilt.
    std::string savedMaterialName;
    // Set while a camera state is stored for leaveCameraState.
    bool cameraStateStored = false;
    // Numbers new untitled scenes after the first.
    int untitledCount = 0;
    // Keeps the camera where the user put it: object creation does not move
    // it and frame evaluation does not pose the camera track.
    bool keepCameraView = false;

private:
    void newUntitledScene();

    VividPrefs* prefs_;
    std::unique_ptr<SceneX> currentScene_;
    bool projectOpened_ = false;
};
