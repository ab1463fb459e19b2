// VividPrefs: the application's preferences, owned by the application.
//
// It keeps the list of recently opened projects (at most 10, the most
// recent first) and the undo step count that new scenes get; the Prefs file
// stores both (VividSceneManager::writePrefs).
#pragma once

#include <string>
#include <vector>

class SceneX;

constexpr int kMaxRecentProjects = 10;

class VividPrefs {
public:
    VividPrefs() = default;
    VividPrefs(const VividPrefs&) = delete;
    VividPrefs& operator=(const VividPrefs&) = delete;

    int recentProjectCount() const { return static_cast<int>(recent_.size()); }
    // Path n (from 0), or an empty text outside the list.
    const char* recentProject(int n) const;
    // Appends a path read from the Prefs file; ignored once 10 are held.
    void addRecentProject(const char* path);
    // Moves the path (or inserts it) to the front and keeps the first 10.
    void pushRecentProject(const char* path);
    // Removes entry n when 0 <= n < count.
    void removeRecentProject(int n);
    void clearRecentProjects() { recent_.clear(); }

    int numberUndos() const { return numberUndos_; }
    // Stores the undo step count and applies it to scene at once (when
    // given).
    void setNumberUndos(int n, SceneX* scene);

    // Builds the scenes that swatch thumbnails and the direction ball are
    // drawn with; they come with the swatch editors.
    void buildBuiltinScenes() {}

private:
    std::vector<std::string> recent_;
    int numberUndos_ = 30;
};
