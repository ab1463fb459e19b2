#include "document/scene_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/afile.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/document_ui.h"
#include "document/vivid_prefs.h"
#include "scene/container/scene_x.h"
#include "scene/undo/undo_history.h"
#include "scene/undo/undo_recording.h"
#include "services/default_scene.h"

VividSceneManager::VividSceneManager(VividPrefs* prefs) : prefs_(prefs) {}

VividSceneManager::~VividSceneManager() = default;

const KeywordTable& VividSceneManager::keywords() {
    static const KeywordTable table({
        {"TextVariableFileBatch",
         keywordHandler<VividSceneManager, &VividSceneManager::textVariableRowCommand>},
        {"end", endBlockHandler},
    });
    return table;
}

int VividSceneManager::writeCommands(CommandIO& io) {
    for (int i = 0; prefs_ != nullptr && i < prefs_->recentProjectCount(); ++i) {
        io.writeFormatted("RecentProject \"%s\"\n", escapeQuotes(prefs_->recentProject(i)).c_str());
    }
    for (const TextVariableRow& row : textVariableRows) {
        std::string joined;
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0) joined += '\t';
            joined += row[i].cString();
        }
        io.writeFormatted("TextVariableFileBatch \"%s\"\n", escapeQuotes(joined.c_str()).c_str());
    }
    return io.writeFailed() ? -1 : 0;
}

void VividSceneManager::loadTextVariableFile() {
    textVariableRows.clear();
    if (textVariableFile.isEmpty()) return;
    textVariableRows = readTextVariableFile(textVariableFile.c_str());
}

const TextVariableRow& VividSceneManager::textVariableRow(int index) const {
    static const TextVariableRow empty;
    if (textVariableRows.empty()) return empty;
    int last = static_cast<int>(textVariableRows.size()) - 1;
    int wanted =
        index < 0 ? std::max(0, std::min(textVariableBatch - 1, last)) : std::min(index, last);
    return textVariableRows[static_cast<size_t>(wanted)];
}

int VividSceneManager::textVariableRowCommand(CommandIO& io) {
    char token[kTextVariableLineLimit + 1] = {};
    if (io.readToken(token, sizeof token) != 0) return -1;
    TextVariableRow row;
    if (splitTabFields(token, static_cast<int>(std::strlen(token)), row)) {
        textVariableRows.push_back(row);
    }
    return 0;
}

void VividSceneManager::closeScene(bool, bool) {
    currentScene_.reset();
}

void VividSceneManager::newUntitledScene() {
    std::string name = "Untitled";
    if (untitledCount != 0) name += " " + std::to_string(++untitledCount);
    currentScene_ = buildNewScene(name.c_str(), true);
    if (prefs_ != nullptr) setUndoLimit(*currentScene_, prefs_->numberUndos());
}

int VividSceneManager::openScene(const char* path, int, int, int, int, int, int, int) {
    projectOpened_ = false;
    currentScene_.reset();
    if (path != nullptr && path[0] != '\0') {
        AFile file(path);
        if (file.openRead() != 0) {
            showAlert((std::string("\rUnable to open:\r") + path).c_str());
        } else {
            file.close();
            if (prefs_ != nullptr) prefs_->pushRecentProject(path);
            // Reading a project's blocks comes with the project format; until
            // then an existing project reads as a failed read.
        }
    }
    if (!currentScene_) newUntitledScene();
    currentScene_->setChangedSinceSaved(false);
    documentUi().sceneReplaced(currentScene_->name());
    return 0;
}

bool VividSceneManager::openSceneDialog(PathName& fileSpec, int flag) {
    if (!documentUi().chooseProjectToOpen(fileSpec)) fileSpec = "";
    if (currentScene_) writePrefs();
    openScene(fileSpec.c_str(), 1, 1, flag, 1, 1, 0, 0);
    return projectOpened_;
}

int VividSceneManager::saveProject(PathName& fileSpec, bool saveAs, int) {
    if (saveAs || fileSpec.c_str()[0] == '\0') {
        PathName chosen = fileSpec;
        if (!documentUi().chooseProjectToSave(chosen)) return -1;
        fileSpec = chosen.c_str();
    }
    // Projects are written with the project format; until it exists a save
    // reports failure, so nothing that asked for it discards the scene.
    showAlert((std::string("\rUnable to save the project:\r") + fileSpec.c_str()).c_str());
    return -1;
}

bool VividSceneManager::prefsPath(PathName& out) {
    return makerAppDataFolder(out, makeProductName(kProductName, "Prefs").cString());
}

int VividSceneManager::writePrefs() {
    PathName path;
    if (!prefsPath(path)) return -1;
    std::string target = path.c_str();
    std::string temporary = target + ".~write";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr) return -1;
    bool ok = true;
    for (int i = 0; prefs_ != nullptr && i < prefs_->recentProjectCount(); ++i) {
        std::string line = "RecentProject \"" + escapeQuotes(prefs_->recentProject(i)) + "\"\n";
        ok = ok && std::fwrite(line.data(), 1, line.size(), out) == line.size();
    }
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return -1;
    }
    return 0;
}

int VividSceneManager::undo() {
    int undoCount = 0, redoCount = 0;
    if (currentScene_) undoRedoCounts(*currentScene_, &undoCount, &redoCount);
    if (undoCount < 1) {
        uiHooks().beep();
        return 0;
    }
    return undoLastStep(*currentScene_);
}

int VividSceneManager::redo() {
    int undoCount = 0, redoCount = 0;
    if (currentScene_) undoRedoCounts(*currentScene_, &undoCount, &redoCount);
    if (redoCount < 1) {
        uiHooks().beep();
        return 0;
    }
    return redoLastStep(*currentScene_);
}

void VividSceneManager::leaveCameraState(Camera*) {
    cameraStateStored = false;
}

void VividSceneManager::showPreferencesDialog() {
    documentUi().showPreferencesDialog();
}
