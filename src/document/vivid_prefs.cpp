#include "document/vivid_prefs.h"

#include <algorithm>

#include "scene/container/scene_x.h"
#include "scene/undo/undo_history.h"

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
