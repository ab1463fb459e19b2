// Moving whole projects between disk and memory: the Prefs file, opening
// and saving projects, memory snapshots and finding missing pictures.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/afile.h"
#include "core/afile_io.h"
#include "core/busy_cursor.h"
#include "core/file_ref.h"
#include "core/file_system.h"
#include "core/mem_cmd_io.h"
#include "core/memory_block.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/camera_manager.h"
#include "document/document_ui.h"
#include "document/scene_manager.h"
#include "document/swatch/swatch_libraries.h"
#include "document/text_manager.h"
#include "document/vivid_prefs.h"
#include "materials/thumbnail.h"
#include "render/media_flags.h"
#include "render/scene_renderer.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "services/default_scene.h"
#include "services/scene_media.h"
#include "text/text_attr.h"

namespace {

// Loads and saves whole projects and the Prefs file, keeps in-memory snapshots of the project, and
// searches for missing pictures. Every read goes through readCommands, which pulls commands off an
// io until the io's object stack drops to a given depth. readProjectFile and readProjectFromMemory
// push the manager or the scene onto that stack first, then call readCommands. File writes go
// through ReplacingFile, so a failed write leaves the old file in place. PrefsModeGuard switches
// the scene to its preferences mode, so the same keyword writer produces a Prefs file instead of a
// project, and openScene reads a start-up file, then the Prefs file, then the project.
constexpr char kEnvironmentsFolder[] = "Quorvane Environments";
// Searched after kEnvironmentsFolder by repairMissingMap, each one inside the product's user
// library folder.
constexpr char kMapsFolder[] = "Quorvane Maps";

// Writes through a temporary file in the target's folder that replaces the
// target only once every byte was written; otherwise the old file stays.
class ReplacingFile {
public:
    // The temporary file sits beside the target, so the final rename stays within one folder:
    // target "/p/a.qvp" is written as "/p/a.qvp.~write".
    explicit ReplacingFile(const std::string& target)
        : target_(target), temporary_(target + ".~write"), file_(temporary_.c_str()) {}
    // On any exit before a successful commit, including a failed create or write, the temporary
    // file is closed and deleted, and the target keeps its previous contents.
    ~ReplacingFile() {
        if (!committed_) {
            file_.close();
            std::remove(temporary_.c_str());
        }
    }
    // Must succeed before file() is written to; the AFile's create reports success as 0.
    bool create() { return file_.create() == 0; }
    AFile* file() { return &file_; }
    // Closes the file and renames it over the target; false (the target
    // untouched) when that fails.
    bool commit() {
        // Closed before the rename, so the write is finished by the time the file takes the
        // target's name.
        file_.close();
        // If the rename fails, committed_ stays false, so the destructor still deletes the
        // temporary file.
        if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
        committed_ = true;
        return true;
    }

private:
    std::string target_;
    std::string temporary_;
    AFile file_;
    bool committed_ = false;
};

// Sets the scene's preferences mode and hides its objects, tracks and text
// blocks from writing for the life of the guard; everything is restored on
// every way out, an exception included.
class PrefsModeGuard {
public:
    // hex_ saves the thumbnail mode in force at construction for the destructor. Thumbnails switch
    // to binary even when no scene is given.
    explicit PrefsModeGuard(SceneX* scene) : scene_(scene), hex_(hexThumbnails()) {
        setHexThumbnails(false);
        if (scene_ == nullptr) return;
        scene_->setPreferencesMode(true);
        // Mark 0 on objects, tracks and text blocks keeps them out of what is written; the
        // destructor sets mark 1 again.
        scene_->markObjects(0);
        scene_->markTracks(0);
        scene_->markTextBlocks(0);
    }
    // With a null scene only the thumbnail mode is restored, matching what the constructor
    // changed.
    ~PrefsModeGuard() {
        setHexThumbnails(hex_);
        if (scene_ == nullptr) return;
        scene_->setPreferencesMode(false);
        scene_->markObjects(1);
        scene_->markTracks(1);
        scene_->markTextBlocks(1);
    }
    // Copying is deleted so that exactly one guard restores a given scene, never twice.
    PrefsModeGuard(const PrefsModeGuard&) = delete;
    PrefsModeGuard& operator=(const PrefsModeGuard&) = delete;

private:
    SceneX* scene_;
    bool hex_;
};

// The binary thumbnail mode for the life of the guard.
class BinaryThumbnails {
public:
    // Used around in-memory writes; whichever mode was in force, hex or binary, comes back when
    // the guard leaves scope.
    BinaryThumbnails() : hex_(hexThumbnails()) { setHexThumbnails(false); }
    ~BinaryThumbnails() { setHexThumbnails(hex_); }

private:
    bool hex_;
};

// Whether a project name needs ".qvp": no '.' in its file-name part, or
// more than three characters after the last one.
bool needsProjectExtension(const char* path) {
    // Only the part after the last '/' counts, so a dot in a folder name is ignored:
    // "proj.v2/scene" has the name "scene", which has no dot and needs the extension.
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    // Worked cases: "a.qvp" has three characters after the dot and is kept; "my.project" has seven
    // and becomes "my.project.qvp"; "a." has zero and is kept.
    return dot == nullptr || std::strlen(dot + 1) > 3;
}

// True only when the path opens for reading; nothing is read and the file is closed at once.
bool fileOpens(const char* path) {
    AFile file(path);
    if (file.openRead() != 0) return false;
    file.close();
    return true;
}

}  // namespace

void copyFileSpec(qvFileSpec& to, const qvFileSpec& from) {
    to = from;
}

// A function-local static, so the paths of pictures the user located by hand last for the whole
// run and are shared by every repairMissingMap call. One located picture then lets later missing
// pictures in the same folder be found without asking.
std::vector<PathName>& locatedPicturePaths() {
    static std::vector<PathName> paths;
    return paths;
}

// --- The Prefs file ---

int VividSceneManager::writePrefs() {
    // The failure text is built once and shown for each of the three ways writing can fail.
    std::string prefsName = makeProductName(kProductName, "Prefs").cString();
    PathName path;
    std::string failure = "\rUnable to open '" + prefsName +
                          "' file for writing.\r\rSettings may not be saved properly.";
    // When no place for the Prefs file can be found, nothing is written.
    if (!prefsPath(path)) {
        showAlert(failure.c_str());
        return -1;
    }
    // Written through a temporary file, so a failure keeps the previous Prefs file.
    ReplacingFile target(path.c_str());
    if (!target.create()) {
        showAlert(failure.c_str());
        return -1;
    }
    int result;
    {
        // The guard's scope closes before commit, so the scene's marks and thumbnail mode are
        // restored even when writing failed.
        PrefsModeGuard prefsMode(currentScene_.get());
        // Writing the Prefs file keeps the scene's undo history: only a save
        // of the project itself ends it.
        result = writeProject(target.file(), true);
    }
    // User bevels are saved whether or not the Prefs write succeeded.
    if (prefs_ != nullptr) prefs_->saveUserBevels();
    // Short-circuit: on a writer error commit is never called, and the destructor deletes the
    // temporary file, leaving the old Prefs file.
    if (result != 0 || !target.commit()) {
        showAlert(failure.c_str());
        return -1;
    }
    return 0;
}

int VividSceneManager::readPrefs() {
    DocumentUi& ui = documentUi();
    // Control and Shift held without Alt skips the Prefs file and reports success; openScene
    // checks the same chord to skip both the start-up and Prefs files.
    if (ui.isControlDown() && ui.isShiftDown() && !ui.isAltDown()) return 0;
    PathName path;
    if (!prefsPath(path)) return -1;
    AFile file(path.c_str());
    // A missing or unreadable Prefs file returns -1 before any list is cleared or the scene is
    // closed.
    if (file.openRead() != 0) return -1;
    // The file's lists replace the held ones.
    if (prefs_ != nullptr) {
        prefs_->clearRecentProjects();
        prefs_->clearFontFavorites();
    }
    // Any open scene is closed first, so the file's scene block lands in an empty receptacle.
    closeScene(true, false);
    // Only a receptacle for the file's scene block.
    currentScene_ = std::make_unique<SceneX>("Untitled");
    // readingPrefs is set only for this read. While it is set, the Version handler words its alert
    // for the Prefs file and every SceneX block goes into currentScene_.
    readingPrefs = true;
    int result = readProjectFile(&file, false, true, true, false, false);
    readingPrefs = false;
    // The receptacle is closed again, so the settings from the Prefs file remain but no scene from
    // it is kept.
    closeScene(true, false);
    // Reaching the end of the stream is the normal finish and maps to 0; any other status is
    // passed on.
    return result == kStreamEnd ? 0 : result;
}

// --- Opening ---

std::string VividSceneManager::untitledName() {
    // While untitledCount is zero, the plain name is returned and the count is left alone.
    // Otherwise the count is raised first, so a count of 1 gives "Untitled 2".
    if (untitledCount == 0) return "Untitled";
    return "Untitled " + std::to_string(++untitledCount);
}

void VividSceneManager::resetDocumentRenderSettings() {
    VividSceneRenderer& r = *renderer_;
    // Standard colour 0 (the panels' light grey), 0xE600 in each 16-bit channel.
    constexpr double kStandardGrey = 0xE600 / 65535.0;
    r.backgroundColor[0] = r.backgroundColor[1] = r.backgroundColor[2] =
        static_cast<float>(kStandardGrey);
    r.backgroundColor[3] = 1.0f;
    // A new or reset document renders with these values until a file's keyword lines override
    // them.
    r.setOutputSize(640, 480);
    r.setAntiAliasCode(6);
    r.rendererKind = 1;
    r.noAlphaMask = false;
    r.glRenderMode = 2;
    r.setShadows(true);
    setShadowQuality(512);
    // Ground plane and thumbnail mode come from the prefs; with no prefs they keep their current
    // values.
    if (prefs_ != nullptr) {
        setGroundPlane(prefs_->groundPlane, prefs_->groundPlaneValue);
        setHexThumbnails(prefs_->saveMode != 0);
    }
}

void VividSceneManager::newUntitledScene() {
    // The light-bin scene is replaced together with the document scene, so both belong to the same
    // document.
    currentScene_ = buildNewScene(untitledName().c_str(), true);
    lightBinScene_ = std::make_unique<SceneX>(kLightBinSceneName);
    resetDocumentRenderSettings();
    // The undo limit is taken from the prefs only when prefs exist.
    if (prefs_ != nullptr) ::setUndoLimit(*currentScene_, prefs_->numberUndos());
}

int VividSceneManager::readCommands(CommandIO& io, bool reportFirst, int stopDepth) {
    // Swatch blocks whose record joined no library leave nothing behind.
    struct EndSwatchBlocks {
        // Runs on every return below, error or not, so no swatch record from this stream is left
        // open.
        ~EndSwatchBlocks() { endProjectSwatchRecords(); }
    } endSwatchBlocks;
    BusyCursor busy(false);
    int status = 0;
    // The loop ends when the io's stack drops to stopDepth, meaning the object the caller pushed
    // has read its end. It also ends if the stream closes.
    for (int n = 0; io.depth() > stopDepth && io.isOpen(); ++n) {
        // The busy cursor advances on commands 0, 10, 20 and so on, not on every command.
        if (n % 10 == 0) busy.step();
        status = io.readNextCommand();
        // A first word that is not a keyword is skipped with a warning: for
        // the first command that too means the stream is not a project.
        if (n == 0 && reportFirst &&
            (status == kStreamError || (status == kStreamOk && commandMessage()[0] != '\0'))) {
            std::string text = std::string("\rThis doesn't seem to be a valid ") + kProductName +
                               " file.\r\rPlease check the file type and try again.";
            showAlert(text.c_str());
            uiHooks().setCursor(kArrowCursor);
            return kStreamError;
        }
        // Any other message from the reader is shown and reading continues.
        if (commandMessage()[0] != '\0') showAlert(commandMessage());
        // kStreamEnd ends the loop and is returned unchanged; callers treat it like kStreamOk.
        if (status == kStreamEnd) break;
        // Any status other than kStreamOk or kStreamEnd stops reading and goes back to the caller,
        // with the cursor reset.
        if (status != kStreamOk) {
            uiHooks().setCursor(kArrowCursor);
            return status;
        }
    }
    uiHooks().setCursor(kArrowCursor);
    // kStreamOk here means the stack dropped to stopDepth before the stream ended.
    return status;
}

// Looks for the pictures of the current scene that are missing, asking
// where each one is (repairMissingMap).
void VividSceneManager::repairSceneMedia(bool relink, bool ask, bool* missing) {
    // The callback adapts repairMissingMap to locateSceneMedia. The found path is copied out only
    // on result 0, and the result, -3 for skip-all included, is returned unchanged.
    locateSceneMedia(
        *currentScene_,
        [this](const char* name, std::string& path, bool askUser) {
            PathName found;
            int result = repairMissingMap(name, &found, nullptr, askUser);
            if (result == 0) path = found.c_str();
            return result;
        },
        missing, ask, relink);
}

int VividSceneManager::readProjectFile(AFile* file, bool repairMedia, bool intoManager,
                                       bool noMerge, bool freshScene, bool clearTextures) {
    // freshScene replaces both the document scene and the light-bin scene; otherwise lines are
    // read into whatever scene is current.
    if (freshScene) {
        if (currentScene_) closeScene(true, clearTextures);
        currentScene_ = std::make_unique<SceneX>();
        lightBinScene_ = std::make_unique<SceneX>(kLightBinSceneName);
    }
    if (!currentScene_) currentScene_ = std::make_unique<SceneX>();
    // With intoManager the commands start at the manager, so keyword lines and begin blocks reach
    // the manager's table; otherwise they go straight to the scene.
    AFileIO io(currentScene_.get());
    io.useInput(file);
    int depth = io.depth();
    io.pushObject(intoManager ? static_cast<CommandEnabler*>(this) : currentScene_.get());
    // intoManager also turns on the first-command check, so only manager-level reads report a file
    // that is not a project.
    int status = readCommands(io, intoManager, depth);
    // On a reader error the file is not closed here and the finishing steps below are skipped.
    if (status != kStreamOk && status != kStreamEnd) return status;
    file->close();
    // Runs after the file is read, so light-bin defaults are built on whatever the file loaded.
    buildLightBinDefaults();
    if (repairMedia) repairSceneMedia(false);
    // New swatches are merged when the file comes from an older major version, or when noMerge
    // does not rule it out.
    if (olderVersionFile || !noMerge) mergeNewSwatches();
    return status;
}

int VividSceneManager::openScene(const char* path, int refreshViews, int reloadFlagB,
                                 int reloadFlagC, int clearTextures, int, int,
                                 int keepPanelStates) {
    DocumentUi& ui = documentUi();
    bool withPath = path != nullptr && path[0] != '\0';
    std::string target = withPath ? path : "";
    // projectOpened_ becomes true only after a named project reads and keeps its "dflt_cam"
    // camera; openSceneDialog returns it.
    projectOpened_ = false;
    recordOwnVersion();
    // Cleared before any file is read, so only a Version line read during this call can set it.
    olderVersionFile = false;
    closeScene(true, clearTextures != 0);

    // The lists the Prefs file refills; kept to be put back when it is not
    // read, so that the next Prefs file still holds them.
    std::vector<std::string> heldRecent;
    std::vector<TextAttr> heldFavorites;
    if (prefs_ != nullptr) {
        for (int i = 0; i < prefs_->recentProjectCount(); ++i) {
            heldRecent.emplace_back(prefs_->recentProject(i));
        }
        for (int i = 0; i < prefs_->fontFavoriteCount(); ++i) {
            heldFavorites.push_back(*prefs_->fontFavorite(i));
        }
        prefs_->clearRecentProjects();
        prefs_->clearFontFavorites();
    }
    ui.freeLayouts();

    int result = 0;
    bool startupRead = false;
    bool prefsRead = false;
    PathName startupPath;
    // Control and Shift without Alt skips both the start-up file and the Prefs file; the held
    // lists are then put back below.
    if (!(ui.isControlDown() && ui.isShiftDown() && !ui.isAltDown())) {
        // A start-up file in the module folder is read into a fresh scene, so its settings and
        // lists apply before the Prefs file.
        if (moduleFolder(startupPath, kStartupFileName, nullptr)) {
            AFile startup(startupPath.c_str());
            if (startup.openRead() == 0) {
                startupRead = true;
                readProjectFile(&startup, true, true, reloadFlagB != 0, true, clearTextures != 0);
            }
        }
        readingPrefs = true;
        PathName prefsFile;
        if (prefsPath(prefsFile)) {
            AFile opened(prefsFile.c_str());
            if (opened.openRead() == 0) {
                if (withPath) {
                    // Only a receptacle for the Prefs file's scene block;
                    // what a start-up file loaded is let go of first.
                    closeScene(true, clearTextures != 0);
                    currentScene_ = std::make_unique<SceneX>("Untitled");
                } else {
                    // Without a path, the scene the Prefs file fills is kept as the new untitled
                    // document.
                    closeScene(true, clearTextures != 0);
                    currentScene_ = buildNewScene("Untitled", true);
                    lightBinScene_ = std::make_unique<SceneX>(kLightBinSceneName);
                }
                // Read at manager level with no merge; the scene is not made fresh here because it
                // was just set up above.
                result = readProjectFile(&opened, false, true, true, false, clearTextures != 0);
                // kStreamEnd counts as success, which sets prefsRead, and then the held lists are
                // not put back.
                if (result == kStreamEnd) result = 0;
                prefsRead = result == 0;
                if (withPath) {
                    closeScene(true, false);
                } else {
                    ui.setCurrentFrame(0.0);
                }
            } else {
                // A Prefs file that cannot be located or opened gives -1, which stays the result
                // unless a later step sets 0.
                result = -1;
            }
        } else {
            result = -1;
        }
        // Workspaces are loaded only when the chord did not skip the files.
        ui.loadWorkspaces();
    }
    readingPrefs = false;
    if (!prefsRead && prefs_ != nullptr) {
        // The held lists come back first; what the start-up file added follows.
        std::vector<std::string> added;
        // Example: held {A, B} and start-up added {B, C} are re-added in the order A, B, C, since
        // B is already held.
        for (int i = 0; i < prefs_->recentProjectCount(); ++i) {
            added.emplace_back(prefs_->recentProject(i));
        }
        prefs_->clearRecentProjects();
        for (const std::string& recent : heldRecent) prefs_->addRecentProject(recent.c_str());
        for (const std::string& recent : added) {
            if (std::find(heldRecent.begin(), heldRecent.end(), recent) == heldRecent.end()) {
                prefs_->addRecentProject(recent.c_str());
            }
        }
        // Favorites added by the start-up file are not cleared; the held favorites are added after
        // them.
        for (const TextAttr& favorite : heldFavorites) prefs_->addFontFavorite(favorite);
    }
    // Whatever scene is left after the start-up and Prefs steps takes the next untitled name.
    if (currentScene_) currentScene_->setName(untitledName().c_str());
    // A start-up file is used only once: its settings go into the Prefs file and the file is then
    // deleted.
    if (startupRead) {
        writePrefs();
        deletePath(startupPath.c_str());
    }

    if (withPath) {
        AFile project(target.c_str());
        bool read = false;
        if (project.openRead() != 0) {
            showAlert((std::string("\rUnable to open:\r") + target).c_str());
        } else {
            // The project goes into a fresh scene, with media repair on and new swatches merged.
            int status = readProjectFile(&project, true, true, false, true, clearTextures != 0);
            read = status == kStreamOk || status == kStreamEnd;
            if (read) {
                // The scene takes the project's file-name part, cut to fit the 257-byte buffer.
                char name[257] = {};
                fileNameOfPath(target.c_str(), name, sizeof name);
                currentScene_->setName(name);
            }
            // Recorded as a recent project whenever the file opened for reading, even if the read
            // then failed.
            if (prefs_ != nullptr) prefs_->pushRecentProject(target.c_str());
        }
        // A project that failed to read leaves no scene and the result becomes 0; an untitled
        // scene is built below.
        if (!read) {
            closeScene(true, false);
            result = 0;
        } else {
            projectOpened_ = true;
        }
    }
    // A scene without a "dflt_cam" camera is not kept as the document, even one that read without
    // error.
    if (currentScene_ && currentScene_->findCamera("dflt_cam") == nullptr) {
        closeScene(true, false);
        projectOpened_ = false;
        result = 0;
    }
    // Later steps dereference currentScene_, so an untitled scene is built when nothing above left
    // one.
    if (!currentScene_) {
        newUntitledScene();
        result = 0;
    }
    ui.clearObjectSelection();
    // Swatch libraries are reloaded only when reloadFlagB or reloadFlagC is set.
    if (reloadFlagB != 0 || reloadFlagC != 0) {
        // With refreshViews the loaded state reloads every panel, swatch
        // panels too.
        struct Reloading {
            // Resets swatchPanelsReloaded_ when loadSwatchLibraries returns or throws.
            bool& flag;
            ~Reloading() { flag = false; }
        } reloading{swatchPanelsReloaded_};
        swatchPanelsReloaded_ = refreshViews != 0;
        loadSwatchLibraries(true);
    }
    applyLoadedState(refreshViews != 0, !withPath, keepPanelStates != 0);
    // A freshly opened document starts unchanged, whatever the readers marked.
    currentScene_->setChangedSinceSaved(false);
    ui.sceneReplaced(currentScene_->name());
    // Only a new untitled document is given a standard camera view; an opened project keeps what
    // it read.
    if (!withPath && cameraManager != nullptr) {
        cameraManager->setStandardView(5, false, nullptr, false);
    }
    if (textManager != nullptr) textManager->resetCharacterFontIndexes();
    if (keepPanelStates == 0) ui.restorePanelStates();
    if (withPath) ui.applyWindowLocation();
    return result;
}

bool VividSceneManager::openSceneDialog(PathName& fileSpec, int flag) {
    windowPlaced = false;
    static const FileType kTypes[] = {22, 20, 19, 34};
    qvFileSpec chooser;
    // Cancelling leaves an empty spec, which openScene takes as no path and so ends with an
    // untitled document.
    if (chooser.chooseFileToOpen(4, kTypes, nullptr, "Select Motionarium Scene file")) {
        fileSpec = chooser.getPath();
    } else {
        fileSpec = "";
    }
    // The Prefs file is written first, so the current settings and lists are what openScene reads
    // back.
    if (currentScene_) writePrefs();
    // Arguments passed: refreshViews 1, reloadFlagB 1, reloadFlagC from flag, clearTextures 1,
    // keepPanelStates 0.
    openScene(fileSpec.isEmpty() ? nullptr : fileSpec.c_str(), 1, 1, flag, 1, 1, 0, 0);
    return projectOpened_;
}

// --- Memory snapshots ---

int VividSceneManager::readProjectFromMemory(const MemoryBlock* block, bool refreshViews,
                                             long offset, bool repairMedia, MemCmdIO* stream,
                                             bool finish) {
    // With no stream, the snapshot replaces the current scene and clears textures; with a stream,
    // reading continues into the current scene.
    if (currentScene_ && stream == nullptr) closeScene(true, true);
    readingPrefs = false;
    windowPlaced = false;
    if (!currentScene_) {
        currentScene_ = std::make_unique<SceneX>();
        lightBinScene_ = std::make_unique<SceneX>(kLightBinSceneName);
    }
    std::unique_ptr<MemCmdIO> own;
    MemCmdIO* io = stream;
    int stopDepth;
    if (io != nullptr) {
        // With a stream whose next token is "begin", the block goes to the object already on top;
        // for any other token the manager is pushed to take keyword lines.
        char token[CommandIO::kTokenSize] = {};
        io->peekToken(token, sizeof token);
        int before = io->depth();
        if (std::strcmp(token, "begin") != 0) io->pushObject(this);
        // Reading stops once the object on top at the call is popped: depth 3 on entry gives
        // stopDepth 2.
        stopDepth = before - 1;
    } else {
        // Without a stream a block is required; a null block gives -1 before anything is read.
        if (block == nullptr) return -1;
        own = std::make_unique<MemCmdIO>(currentScene_.get());
        own->setInput(block, offset);
        // stopDepth is taken before the manager is pushed, so reading ends with the manager's own
        // end.
        stopDepth = own->depth();
        own->pushObject(this);
        io = own.get();
    }
    int status = readCommands(*io, false, stopDepth);
    // On error the finishing steps are skipped, and the scene keeps whatever was read so far.
    if (status != kStreamOk && status != kStreamEnd) return status;
    buildLightBinDefaults();
    // With finish false a caller can read several pieces and finish only after the last one.
    if (finish) {
        if (repairMedia) repairSceneMedia(true);
        applyLoadedState(refreshViews, false, false);
        documentUi().rebuildSets();
        mergeNewSwatches();
    }
    // kStreamOk and kStreamEnd both give 0.
    return 0;
}

int VividSceneManager::writeProjectToMemory(MemoryBlock* block, long offset, int, long* size,
                                            bool writeIndexes, bool wholeManager,
                                            bool keepPropagatedValues) {
    // Nothing is written without a block and a current scene.
    if (block == nullptr || !currentScene_) return -1;
    MemCmdIO io(this);
    io.setOutput(block, offset);
    currentScene_->markDefaultsForWrite(1);
    // Unless propagated values are kept, objects, tracks and text blocks are marked 0 for this
    // write and set back to 1 after it.
    if (!keepPropagatedValues) {
        currentScene_->markObjects(0);
        currentScene_->markTracks(0);
        currentScene_->markTextBlocks(0);
        currentScene_->markDefaultsForWrite(1);
    }
    int status;
    {
        BinaryThumbnails binary;
        // wholeManager writes the manager's keyword lines, which include the scene block, instead
        // of the scene block alone.
        status = wholeManager ? writeCommands(io) : currentScene_->writeCommands(io);
        // Output is finished only when writing succeeded.
        if (status == 0) status = io.finishOutput();
    }
    if (writeIndexes) writeAllIndexes();
    if (!keepPropagatedValues) {
        currentScene_->markObjects(1);
        currentScene_->markTracks(1);
        currentScene_->markTextBlocks(1);
    }
    // size receives the whole block's size after the write, and is set even when the write failed.
    if (size != nullptr) *size = static_cast<long>(block->size());
    return status;
}

// --- Saving ---

int VividSceneManager::saveProject(PathName& fileSpec, bool saveAs, int) {
    documentUi().captureLayout();
    char defaultName[kPathCapacity] = {};
    fileNameOfPath(fileSpec.c_str(), defaultName, sizeof defaultName);
    // A dialog is shown for Save As, or when the spec has no file name.
    if (saveAs || defaultName[0] == '\0') {
        static const FileType kTypes[] = {19};
        qvFileSpec chooser(fileSpec.c_str());
        FileType chosenId = 0;
        if (!chooser.chooseFileToSave(1, kTypes, "Save Solidarium Project", defaultName, &chosenId,
                                      nullptr)) {
            // Cancelling returns -1 and writes nothing.
            return -1;
        }
        fileSpec = chooser.getPath();
    }
    std::string path = fileSpec.c_str();
    if (needsProjectExtension(path.c_str())) path += ".qvp";
    // The spec takes the final path before writing; a path it cannot hold gives -1.
    if (!fileSpec.assign(path.c_str())) return -1;
    std::string oldName = currentScene_ ? currentScene_->name() : "";
    int status = writeProjectFile(path.c_str());
    // After a failed write the scene keeps its name and its changed flag.
    if (status != 0) return status;
    char newName[256] = {};
    fileNameOfPath(path.c_str(), newName, sizeof newName);
    if (currentScene_) {
        currentScene_->setName(newName);
        currentScene_->setChangedSinceSaved(false);
    }
    documentUi().sceneReplaced(newName);
    return 0;
}

int VividSceneManager::writeProjectFile(const char* path) {
    // Returns 1 when the temporary file cannot be created, the writer's status when writing fails,
    // -1 when the rename fails, and 0 otherwise.
    ReplacingFile target(path);
    if (!target.create()) return 1;
    // recentTarget_ holds the path only while writeProject runs, and is cleared whether or not the
    // write succeeded.
    recentTarget_ = path;
    int status = writeProject(target.file(), false);
    recentTarget_.clear();
    if (status != 0) return status;
    return target.commit() ? 0 : -1;
}

// --- Missing pictures ---

int VividSceneManager::repairMissingMap(const char* name, PathName* outPath, Thumbnail** outPicture,
                                        bool ask) {
    // A null name is treated as empty, which skips every search and the dialog and returns -1.
    if (name == nullptr) name = "";
    auto found = [&](const char* candidate) {
        // A candidate counts only when it opens and its picture loads.
        return fileOpens(candidate) && loadPictureForPath(candidate, outPath, outPicture);
    };
    // First search: each folder where a picture was located by hand, with this name in place of
    // that picture's file name.
    for (const PathName& located : locatedPicturePaths()) {
        if (located.isEmpty() || name[0] == '\0') continue;
        PathName candidate = located;
        candidate.stripFileName(false);
        if (!appendPathComponent(candidate.data(), name)) continue;
        if (found(candidate.c_str())) return 0;
    }
    // Next, the user library folders. A name without a dot is also tried with ".tga", so "wood"
    // tries "wood" in both folders, then "wood.tga" in both.
    if (name[0] != '\0') {
        std::vector<std::string> names = {name};
        if (std::strchr(name, '.') == nullptr) names.push_back(std::string(name) + ".tga");
        for (const std::string& fileName : names) {
            for (const char* folder : {kEnvironmentsFolder, kMapsFolder}) {
                PathName candidate;
                if (!userLibraryFolder(candidate, kProductName, folder, true)) continue;
                if (!appendPathComponent(candidate.data(), fileName.c_str())) continue;
                if (found(candidate.c_str())) return 0;
            }
        }
    }
    // The dialog appears only when asking is allowed.
    if (!ask || name[0] == '\0') return -1;

    // The file types the dialog accepts; type 3 is added only when quickTimeAvailable is set.
    std::vector<FileType> types = {1};
    if (quickTimeAvailable) types.push_back(3);
    for (FileType type : {7, 10, 8, 11, 9, 13}) types.push_back(type);
    std::string title =
        std::string(
            "A picture is missing from one of your materials or object styles. Please locate "
            "image: ") +
        name;
    qvFileSpec chooser;
    bool skipAll = false;
    // skipAll is passed to locateFile. When nothing is chosen and skipAll comes back set, -3 is
    // returned instead of -1.
    if (chooser.locateFile(static_cast<int>(types.size()), types.data(), title.c_str(), skipAll)) {
        PathName chosen(chooser.getPath());
        // The path is handed out without the load check the searches above make.
        if (outPath != nullptr) *outPath = chosen.c_str();
        bool known = false;
        // The chosen path is stored once, so its folder is searched first for later missing
        // pictures.
        for (const PathName& located : locatedPicturePaths()) known = known || located == chosen;
        if (!known) locatedPicturePaths().push_back(chosen);
        // The picture is loaded at the thumbnail image size, and ownership passes to the caller.
        if (outPicture != nullptr) {
            *outPicture = Thumbnail::loadImageFile(chosen.c_str(), Thumbnail::kImageFileWidth,
                                                   Thumbnail::kImageFileHeight)
                              .release();
        }
        return 0;
    }
    return skipAll ? -3 : -1;
}

// Answer 1 (Repair) runs the media repair with relinking.
int VividSceneManager::askRepairSwatch(const char* kindText) {
    std::string text = std::string("\rThis ") + (kindText != nullptr ? kindText : "") +
                       " is missing one or more texture maps.\r\rDo you want to Repair the "
                       "problem, Delete the swatch, or deal with it later?";
    int answer = documentUi().askUser(text.c_str(), "Repair", "Delete", "Cancel", nullptr);
    if (answer == 1 && currentScene_) repairSceneMedia(true);
    // The material and object style indexes are written for every answer, Cancel included.
    writeMaterialIndex();
    writeObjectStyleIndex();
    // The caller acts on Delete or Cancel from the returned answer.
    return answer;
}
