// VividSceneManager: the keeper of the current document.
//
// It owns the current scene, the light-bin scene (in which light styles are
// built) and the document's render settings, holds the view and window
// settings, replaces the scene on New, Open and Revert, writes the Prefs
// file, saves projects and steps the undo history. The application owns one
// for the life of the program and reaches the scene through it.
//
// A project file and the Prefs file are both the manager's keyword block
// ("VividSceneManager"), written in one of two modes: a project holds the
// version line, the document's settings, the scene and the camera views; the
// Prefs file the application settings, the recent projects, the font
// favourites and only the scene's animation globals. What the manager asks
// of windows and the other managers goes through documentUi() and the
// core's hooks.
//
// Where the methods of VividSceneManager live:
//   scene_manager.cpp            the current scene and light-bin scene, selection, styles, undo,
//                                windows
//   scene_manager_files.cpp      the Prefs file, opening and saving projects, memory snapshots,
//                                missing pictures
//   scene_manager_keywords.cpp   the keyword block of projects and Prefs
//   scene_manager_render.cpp     rendering batch items to numbered pictures and movies
//   swatch/swatch_libraries.cpp  the swatch libraries: folders, index files, loading

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/command_enabler.h"
#include "core/grow_string.h"
#include "core/path_name.h"
#include "document/text_variables.h"
#include "render/scene/camera.h"
#include "simulation/render_item_unit.h"

class AFile;
class Camera;
class ImageFile;
class ImageMap;
class RenderFrameService;
class MemoryBlock;
class MemCmdIO;
class SceneMember;
class SceneX;
class Thumbnail;
class VividCameraManager;
class VividObjectManager;
class VividPrefs;
class VividSceneRenderer;
class VividTextManager;
class VividTrackManager;
class VividStyle;
enum class SwatchKind : int;
class VividSceneManager;

// Makes the target of a block that a project or the Prefs file holds inside
// the manager's block (the swatch records); null skips the block.
using SceneManagerBlockMaker = CommandEnabler* (*)(VividSceneManager& manager);
// Lets blocks of className be read into what maker makes.
void registerSceneManagerBlock(const char* className, SceneManagerBlockMaker maker);

// The viewer modes and tools the files name.
enum : int { kViewerCamera = 0, kViewerObject = 1, kViewerLight = 3 };
enum : int {
    kToolTumble = 4,
    kToolRoll = 5,
    kToolTrack = 6,
    kToolDolly = 8,
    kToolZoom = 9,
    kToolZoomOut = 10,
    kToolScale = 11,
    kToolPick = 12,
};

extern const char kLightBinSceneName[];  // "##Vividcaster Light Bin Scene##"
extern const char kStartupFileName[];    // "Quorvane Vividcaster Startup"

class VividSceneManager : public CommandEnabler, private RenderItemReceiver {
public:
    // prefs: the application's preferences (not owned), read for the
    // recent projects, the font favourites and the settings. With Alt and
    // Shift held now, multi-threaded rendering starts off.
    explicit VividSceneManager(VividPrefs* prefs);
    VividSceneManager(const VividSceneManager&) = delete;
    VividSceneManager& operator=(const VividSceneManager&) = delete;
    ~VividSceneManager() override;

    const char* className() const override { return "VividSceneManager"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // Writes the project lines, or the Prefs lines while the current scene
    // is in preferences mode. 0, or -1 when a write failed.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    SceneX* currentScene() const { return currentScene_.get(); }
    SceneX* lightBinScene() const { return lightBinScene_.get(); }
    VividSceneRenderer* renderer() const { return renderer_.get(); }
    VividPrefs* prefs() const { return prefs_; }

    // --- Files (projects, the Prefs file, memory snapshots) ---

    // Writes the whole manager to an open file (the frame window's place is
    // taken first). Without keepHistory the scene's undo history is cleared
    // and the file joins the recent projects (unless it is the start-up or
    // the Prefs file). The result of writeCommands.
    int writeProject(AFile* file, bool keepHistory);
    // Writes the Prefs file in the maker's data folder through a temporary
    // file that replaces it once everything was written. 0, or -1 when it
    // could not be written (shown to the user; the old file is then kept).
    // The scene's undo history and its objects' write state are kept.
    int writePrefs();
    // The Prefs file's path: "Quorvane Solidarium 5 Prefs" in the maker's
    // data folder. False when the folder cannot be made.
    static bool prefsPath(PathName& out);
    // Reads the Prefs file's settings and lists before any scene is open
    // (the program's start: the start-up dialog lists the recent projects,
    // and alerts given once are known), leaving no current scene. Nothing
    // is read with Ctrl and Shift held (Alt not), as for openScene. 0, -1
    // when there is no Prefs file, else the failed read's status.
    int readPrefs();

    // Replaces the current project: the project at path, or a new untitled
    // scene for null or an empty path. refreshViews and keepPanelStates go to
    // applyLoadedState; clearTextures to closeScene; reloadFlagB keeps the
    // start-up file from merging new swatches. 0, or the failed Prefs read's
    // status. A project that cannot be opened or read is reported and gives
    // 0 with a new untitled scene: projectOpened() tells whether the project
    // itself was opened.
    int openScene(const char* path, int refreshViews, int reloadFlagB, int reloadFlagC,
                  int clearTextures, int ignoredA, int ignoredB, int keepPanelStates);
    bool projectOpened() const { return projectOpened_; }
    // The Open command: asks for a project and opens it (a new untitled
    // scene when cancelled); fileSpec takes the chosen path, or is emptied.
    // True when the project itself was opened.
    bool openSceneDialog(PathName& fileSpec, int flag);
    // Reads one keyword stream from an open file into the manager (or the
    // current scene). 0, a stream error, or -3 at the end-of-stream marker.
    int readProjectFile(AFile* file, bool repairMedia, bool intoManager, bool noMerge,
                        bool freshScene, bool clearTextures);
    // Reads a snapshot from block at offset, or from stream when given. 0 or
    // the error.
    int readProjectFromMemory(const MemoryBlock* block, bool refreshViews, long offset,
                              bool repairMedia, MemCmdIO* stream, bool finish);
    // Writes the manager (or only the scene) into block from offset, with
    // binary thumbnails; size gets the block's size. 0 or the error.
    int writeProjectToMemory(MemoryBlock* block, long offset, int ignored, long* size,
                             bool writeIndexes, bool wholeManager, bool keepPropagatedValues);
    // Saves the current scene as a project at fileSpec, asking for a path
    // when there is none or saveAs is set. 0 saved, -1 cancelled, else the
    // create or write status (the old file is then kept).
    int saveProject(PathName& fileSpec, bool saveAs, int flags);
    // Finds a missing picture by name: where pictures were located by hand,
    // then in the Environments and Maps library folders (also with ".tga"
    // for a name without '.'), then by asking when ask. 0 found (outPath
    // set, and *outPicture when given), -1 not found, -3 Skip All.
    int repairMissingMap(const char* name, PathName* outPath, Thumbnail** outPicture, bool ask);

    // Asks what to do about a swatch of the kind that lacks texture maps:
    // 1 Repair (the scene's media searched), 2 Delete, 3 Cancel. The material
    // and object-style indexes are written again whatever the answer.
    int askRepairSwatch(const char* kindText);

    // --- Rendering to files ---

    // Renders the batch item: opens its project (which stays open), then for
    // each text batch ("VariableIndex", or every row of the text-variable
    // table when negative) renders the frame range (the work area when
    // "RenderWhat" is 1) into numbered pictures of the output type, or into
    // one AVI movie a batch, showing each frame in a render window with its
    // progress in the title. The scene goes back to its frame after each
    // batch; the last batch stays the current one. keepGoing (may be null)
    // is read before and after every frame: 0 stops the run. -3 stopped
    // (Escape, the window's close box, keepGoing, a cancelled render); -1
    // failed (the project did not open, a picture could not be written, a
    // movie could not be made or written; QuickTime movies cannot be made);
    // else 0.
    int renderToFiles(const RenderItemUnit& item, std::uint8_t* keepGoing);

    // Queue entries ("RenderItemUnit" blocks) that the reader made and still
    // holds: each goes to the batch queue (DocumentUi::renderItemReceiver),
    // which owns it from then on, once its "end" line is read. An entry
    // whose block ended early, or that no queue took, stays here until the
    // next block starts or dropHeldRenderItems frees it.
    int heldRenderItemCount() const { return static_cast<int>(renderItems_.size()); }
    // Frees the held entries; no reader may have one on its stack then.
    void dropHeldRenderItems() { renderItems_.clear(); }

    // --- Swatch libraries ---

    // Empties (when asked) and reloads the four swatch libraries from their
    // folders, index order first; nothing with Ctrl+Shift held (Alt not).
    // Missing pictures are then looked for. 0.
    int loadSwatchLibraries(bool emptyFirst);
    // Reloads one library from its kind folder: the names of the index,
    // then the unindexed files, each read into a scratch record and copied
    // into the library scene (a clashing member of the scene renamed unless
    // equal). newCount (when given) gets the number of swatches the library
    // did not hold before. 0.
    int loadMaterialLibrary(int* newCount, bool emptyFirst, bool mergeIntoScene);
    int loadObjectStyleLibrary(int* newCount, bool emptyFirst, bool mergeIntoScene);
    int loadLightLibrary(int* newCount, bool emptyFirst, bool mergeIntoScene);
    int loadLightingStyleLibrary(int* newCount, bool emptyFirst, bool mergeIntoScene);
    // Adds the swatch files of the kind folders that no library holds yet
    // to the end of their bins, writes them into the indexes and tells the
    // user; nothing with Shift held. 0.
    int mergeNewSwatches();
    // The index files (and, unless indexOnly, the swatch files of the placed
    // records, or of single alone). 0.
    int writeMaterialIndex(const VividStyle* single = nullptr, bool indexOnly = false);
    int writeObjectStyleIndex(const VividStyle* single = nullptr, bool indexOnly = false);
    int writeLightIndex(const VividStyle* single = nullptr, bool indexOnly = false);
    int writeLightingStyleIndex(const VividStyle* single = nullptr, bool indexOnly = false);
    // All four, with every placed swatch file. 0.
    int writeAllIndexes();
    // Delete a record's swatch file; rename the swatch file of oldName. A
    // name that is not a plain file name touches nothing (-1 for a rename).
    int deleteMaterialSwatchFile(const VividStyle* record);
    int deleteObjectStyleSwatchFile(const VividStyle* record);
    int deleteLightSwatchFile(const VividStyle* record);
    int deleteLightingStyleSwatchFile(const VividStyle* record);
    int renameMaterialSwatchFile(const char* oldName, const char* newName);
    int renameObjectStyleSwatchFile(const char* oldName, const char* newName);
    int renameLightSwatchFile(const char* oldName, const char* newName);
    int renameLightingStyleSwatchFile(const char* oldName, const char* newName);

    // --- Scene life ---

    // The default members every current scene carries, and the scenes
    // themselves when missing.
    void buildLightBinDefaults();
    // Deletes the current and light-bin scenes after the panels and managers
    // let go of them.
    void closeScene(bool emptyLibraries, bool clearTextures);
    // Brings the managers and panels up to date after a scene was loaded.
    void applyLoadedState(bool refreshViews, bool newScene, bool keepLayout);
    // When the set-up window is shown: asks (or, with Ctrl alone, resets
    // the windows at once) when a window may lie off the screen.
    void checkOffscreenWindows();
    // Steps the current scene's history back or forward; with no step to
    // take it beeps. The change code of the step, or 0.
    int undo();
    int redo();

    // The interaction mode (0 camera, 1 object, 3 light) and tool (a tool
    // kind of the scene views) that the set-up window's plain keys choose.
    void setInteractionMode(int mode) { interactionMode_ = mode; }
    void setInteractionTool(int tool) { interactionTool_ = tool; }
    int interactionMode() const { return interactionMode_; }
    int interactionTool() const { return interactionTool_; }
    // Refreshes what a restored step touched (change codes 1-15).
    void applyUndoSnapshot(int changeCode);

    // Camera states: the outer record holds the camera as a mode found it,
    // the inner one as the mode left it.
    void enterCameraState(Camera* camera);
    void leaveCameraState(Camera* camera);
    void storeInnerCameraState(Camera* camera);
    void applyInnerCameraState(Camera* camera);

    // The background image: the scene's image map "defaultBGImageMap".
    ImageMap* defaultBackgroundMap() const;
    const char* backgroundImagePath() const;
    ImageFile* backgroundImageFile() const;
    // Makes the picture at path the background (null path: no background,
    // the map kept but no longer always written).
    void setBackgroundImage(const char* path, const Thumbnail* thumbnail, bool keepTime);
    void bindBackgroundMedia();

    // The current scene's material (object style) named as member, case
    // ignored, with equal settings; null when there is none.
    SceneMember* findMatchingMaterial(SceneMember* member) const;
    SceneMember* findMatchingObjectStyle(SceneMember* member) const;
    // True (outPath set, the picture loaded into *outPicture when given)
    // when the file at path opens.
    bool loadPictureForPath(const char* path, PathName* outPath, Thumbnail** outPicture);

    int showPreferencesDialog();
    // Marks the scene's members for writing and lets the texture cache
    // release what the renderer holds.
    void prepareRendererTextures();
    void refreshMainPanels();
    void resetAfterSceneChange();
    void selectConvertibleObjects();
    bool hasConvertibleObject() const;
    Camera* firstCamera() const;
    void setUndoLimit(int n);
    std::vector<int>& materialPanelStates() { return materialPanelStates_; }

    // --- Settings ---
    void setViewerMode(int mode) { viewerMode = mode; }
    void setViewerTool(int tool) { viewerTool = tool; }
    void setObjectAxisMode(bool on) { objectAxisMode = on; }
    void setAnimationWindowAdvanced(bool on) { animationWindowAdvanced = on; }
    bool isAnimationWindowAdvanced() const { return animationWindowAdvanced; }
    // Store the value in the preferences and the renderer together.
    void setShadowQuality(int size);
    void setGroundPlane(bool on, int value);

    // --- Text variables ---

    // Re-reads textVariableRows from textVariableFile (none when the path
    // is empty or the file does not open).
    void loadTextVariableFile();
    // The row to fill text variables with: row index, the last row beyond
    // the end, and for index < 0 the row of the current batch number
    // (counted from 1; 0 and below give the first row). An empty row when
    // there are none.
    const TextVariableRow& textVariableRow(int index) const;
    int textVariableRowCount() const { return static_cast<int>(textVariableRows.size()); }
    // A row's fields joined by tabs.
    static std::string textVariableRowText(const TextVariableRow& row);
    // "TextVariableFileBatch": one stored row, fields joined by tabs.
    int textVariableRowCommand(CommandIO& io);

    // The text-variable file of the project, its current batch number and
    // its rows (kept in the project too, so a project renders the same texts
    // when the file is gone).
    PathName textVariableFile;
    int textVariableBatch = 1;
    std::vector<TextVariableRow> textVariableRows;

    // The version of the program that wrote the last file read (or this
    // program's own after construction and every write).
    GrowString versionProduct;
    GrowString versionPlatform;
    GrowString versionBits;
    int versionMajor = 0;
    int versionMinor = 0;
    int versionFix = 0;
    bool legacyHeader = false;
    GrowString legacyHeaderText;
    // While not empty, Delete does nothing: a long operation on the scene
    // is under way.
    GrowString blockingText;
    // Fills the version fields from this program's own version text.
    void recordOwnVersion();

    int viewerMode = kViewerCamera;
    int viewerTool = kToolTumble;
    bool objectAxisMode = false;
    bool multiThreadedRendering = true;
    bool animationWindowAdvanced = false;
    // The frame window's last rectangle (known once read or taken) and
    // whether the set-up window was maximized.
    int outerWindowLeft = 0;
    int outerWindowTop = 0;
    int outerWindowWidth = 0;
    int outerWindowHeight = 0;
    bool outerWindowKnown = false;
    int innerWindowState = 0;

    // Silences the application's error reports (non-interactive runs).
    bool quiet = false;
    // Set once the off-screen check ran for the set-up window.
    bool windowPlaced = false;
    // Set while the Prefs file is read.
    bool readingPrefs = false;
    // Set when the file read was written by an older major version.
    bool olderVersionFile = false;
    // Repairs missing pictures of reloaded swatches without asking.
    bool noMediaPrompts = false;
    // Set when a missing-media search ran without asking or was stopped.
    bool mediaSearchQuiet = false;
    // Set while an outer camera state is stored.
    bool cameraStateStored = false;
    // The Material Editor's material, kept while the panels are rebuilt.
    std::string savedMaterialName;
    // Numbers new untitled scenes after the first.
    int untitledCount = 0;
    // Keeps the camera where the user put it: object creation does not move
    // it and frame evaluation does not pose the camera track.
    bool keepCameraView = false;
    // The text manager whose dialog place the files store and whose cached
    // font positions an open forgets (not owned; the application sets it).
    VividTextManager* textManager = nullptr;
    // The camera manager whose views a project stores, reset when a scene
    // closes and restored after a load (not owned; the application sets it).
    VividCameraManager* cameraManager = nullptr;
    // The object manager, which keeps names of the current scene's members
    // and forgets them before that scene is deleted (not owned; an object
    // manager made for this scene manager sets it and clears it when it goes).
    VividObjectManager* objectManager = nullptr;
    // The track manager that puts the scene at each rendered frame (not
    // owned; the application sets it).
    VividTrackManager* trackManager = nullptr;

private:
    // A finished "RenderItemUnit" block: the entry leaves renderItems_ for
    // the batch queue, when there is one.
    void receiveRenderItem(RenderItemUnit* item) override;

    int interactionMode_ = 1;
    int interactionTool_ = 12;
    void newUntitledScene();
    std::string untitledName();
    void resetDocumentRenderSettings();
    int readCommands(CommandIO& io, bool reportFirst, int stopDepth);
    // Asks where each missing picture of the current scene is (without
    // asking when ask is off); missing, ask and relink as locateSceneMedia
    // takes them.
    void repairSceneMedia(bool relink, bool ask = true, bool* missing = nullptr);
    int writeProjectFile(const char* path);
    int loadLibrary(SwatchKind kind, int* newCount, bool emptyFirst, bool mergeIntoScene);
    int writeLibraryIndex(SwatchKind kind, const VividStyle* single, bool indexOnly);

    // Keyword handlers that need the manager's private state.
    friend struct SceneManagerKeywords;

    VividPrefs* prefs_;
    std::unique_ptr<SceneX> currentScene_;
    std::unique_ptr<SceneX> lightBinScene_;
    std::unique_ptr<VividSceneRenderer> renderer_;
    // The animation and background the renderer's software path reads.
    std::unique_ptr<RenderFrameService> renderFrames_;
    CameraState outerCameraState_;
    CameraState innerCameraState_;
    std::vector<int> materialPanelStates_;
    // Render items being read, or read while no batch queue took them.
    std::vector<std::unique_ptr<RenderItemUnit>> renderItems_;

    // The favourites and recent projects held before an open that did not
    // read the Prefs file; written back by writePrefs so that file keeps
    // them.
    bool prefsRead_ = false;
    // The path a project write stands for while it goes to a temporary file.
    std::string recentTarget_;
    bool projectOpened_ = false;
    // Set while an open that goes on to reload every panel loads the swatch
    // libraries: their panels are not refreshed one by one before that.
    bool swatchPanelsReloaded_ = false;
};

class qvFileSpec;
// Copies both parts (path and file name) of a qvFileSpec.
void copyFileSpec(qvFileSpec& to, const qvFileSpec& from);

// Whether the swatch file of that name opens for reading.
bool materialSwatchExists(const char* name);
bool objectStyleSwatchExists(const char* name);
bool lightSwatchExists(const char* name);
bool lightingStyleSwatchExists(const char* name);

// The paths of pictures the user located by hand during this run.
std::vector<PathName>& locatedPicturePaths();
