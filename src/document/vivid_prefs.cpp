#include "document/vivid_prefs.h"

#include <algorithm>

#include "core/afile_io.h"
#include "core/command_io.h"
#include "core/path_name.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/swatch/swatch_folders.h"
#include "materials/thumbnail.h"
#include "scene/model/scene_member.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "text/text_attr.h"

const char kUserBevelsFileName[] = "Quorvane User-Drawn Bevels";

namespace {

constexpr char kUserBevelsSceneName[] = "UserDrawnBevelsStyles";

}  // namespace

VividPrefs::VividPrefs() : userBevels_(std::make_unique<SceneX>(kUserBevelsSceneName)) {}
VividPrefs::~VividPrefs() = default;

int VividPrefs::saveUserBevels() {
    if (userBevels_->profileCount() == 0) return 0;
    PathName path;
    int result = 1;
    if (makerAppDataFolder(path, kUserBevelsFileName)) {
        const bool hex = hexThumbnails();
        setHexThumbnails(true);
        result = writeFileReplacing(path.c_str(), [this](CommandIO& io) {
            for (int i = 0; i < userBevels_->profileCount(); ++i) {
                if (userBevels_->profileAt(i)->writeBlock(io) != 0) return 1;
            }
            return 0;
        });
        setHexThumbnails(hex);
    }
    if (result == 0) return 0;
    std::string text = std::string("\rUnable to open '") + kUserBevelsFileName +
                       "' file for writing.\r\rSettings may not be saved properly.";
    showAlert(text.c_str());
    return -1;
}

int VividPrefs::loadUserBevels() {
    userBevels_ = std::make_unique<SceneX>(kUserBevelsSceneName);
    PathName path;
    if (!makerAppDataFolder(path, kUserBevelsFileName)) return -1;
    AFileIO io(userBevels_.get(), false);
    if (io.openInput(path.c_str()) != 0) return -1;
    io.pushObject(userBevels_.get());
    while (io.depth() > 0 && io.isOpen()) {
        int result = io.readNextCommand();
        if (commandMessage()[0] != '\0') showAlert(commandMessage());
        if (result == kStreamEnd) break;
        if (result != kStreamOk) return result;
    }
    return 0;
}

const char* VividPrefs::recentProject(int n) const {
    return n >= 0 && n < recentProjectCount() ? recent_[static_cast<size_t>(n)].c_str() : "";
}

void VividPrefs::addRecentProject(const char* path) {
    if (path == nullptr || recentProjectCount() >= kMaxRecentProjects) return;
    recent_.emplace_back(path);
}

void VividPrefs::pushRecentProject(const char* path) {
    if (path == nullptr) return;
    std::string entry = path;
    recent_.erase(std::remove(recent_.begin(), recent_.end(), entry), recent_.end());
    recent_.insert(recent_.begin(), entry);
    if (recentProjectCount() > kMaxRecentProjects) recent_.resize(kMaxRecentProjects);
}

void VividPrefs::removeRecentProject(int n) {
    if (n >= 0 && n < recentProjectCount()) recent_.erase(recent_.begin() + n);
}

void VividPrefs::setNumberUndos(int n, SceneX* scene) {
    numberUndos_ = n;
    if (scene != nullptr) setUndoLimit(*scene, n);
}

void VividPrefs::addFontFavorite(const TextAttr& attributes) {
    for (auto& favorite : favorites_) {
        if (favorite->equals(attributes)) {
            *favorite = attributes;
            return;
        }
    }
    favorites_.push_back(std::make_unique<TextAttr>(attributes));
}

TextAttr* VividPrefs::appendFontFavorite() {
    favorites_.push_back(std::make_unique<TextAttr>());
    return favorites_.back().get();
}

TextAttr* VividPrefs::fontFavorite(int i) const {
    return i >= 0 && i < fontFavoriteCount() ? favorites_[static_cast<size_t>(i)].get() : nullptr;
}

void VividPrefs::clearFontFavorites() {
    favorites_.clear();
}
