// VividPrefs: the application's preferences, owned by the application.
//
// It keeps the list of recently opened projects (at most 10, the most
// recent first), the font favourites of the text dialog, the undo step count
// that new scenes get and the settings of the preferences dialog; the Prefs
// file stores them (VividSceneManager::writePrefs).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ui_switches.h"

class SceneX;
class TextAttr;

constexpr int kMaxRecentProjects = 10;
extern const char kUserBevelsFileName[];  // "Quorvane User-Drawn Bevels"

class VividPrefs {
public:
    VividPrefs();
    ~VividPrefs();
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

    // Font favourites. addFontFavorite replaces a favourite of the same look
    // (TextAttr::equals), else appends a copy; appendFontFavorite appends a
    // new default record and returns it (the Prefs reader fills it).
    void addFontFavorite(const TextAttr& attributes);
    TextAttr* appendFontFavorite();
    int fontFavoriteCount() const { return static_cast<int>(favorites_.size()); }
    TextAttr* fontFavorite(int i) const;
    void clearFontFavorites();

    void setAdvancedGLLighting(bool on) { advancedGLLighting = on; }

    // The user-drawn bevels: a scene of profiles ("UserDrawnBevelsStyles"),
    // kept in kUserBevelsFileName in the maker's application-data folder.
    SceneX* userBevels() const { return userBevels_.get(); }
    // Writes every profile of the scene as its block (thumbnails as text
    // while writing), through a pending copy that replaces the file only
    // when every write succeeded. Without profiles the file is left alone.
    // 0; -1 with a message when the file cannot be written (the old one is
    // kept).
    int saveUserBevels();
    // Replaces the scene with a new empty one and reads the file into it;
    // the reader's messages are shown. 0, -1 when the file does not open
    // (no message: a missing file is normal), else the failing command's
    // result.
    int loadUserBevels();

    // The settings the Prefs file and projects store (defaults in brackets).
    int defaultGroup = 1;
    int shadowQuality = 512;
    double duplicationOffset[3] = {50.0, -50.0, 0.0};
    bool groundPlane = true;
    int groundPlaneValue = 0;
    int shaderTextureWidth = 256;
    int shaderTextureHeight = 256;
    bool advancedGLLighting = false;
    bool highQualityGLTextures = true;
    bool hideGLRenderWindows = true;
    bool showTexturesECW = false;
    bool showTexturesComp = false;
    bool showTexturesSetup = false;
    int saveMode = 0;
    double hardShadingAngle = 40.0;
    // No file written by the program sets the bounce limits; these are the
    // renderer's usual depths.
    int maxBounces = 4;
    int maxShadowBounces = 2;
    bool retainTexturesBetweenRenders = true;
    bool realtimeSliders = true;
    bool alertUsersOfOffscreenWindows = true;
    bool alertAboutTweaks = true;
    bool showToolTips = true;
    bool showNativeFonts = true;
    // Set once the program said at a start that QuickTime is not installed:
    // it can never be installed here, so that is said at the first start
    // only. Older Prefs files lack it, and the alert then comes once more.
    bool quickTimeAlertShown = false;

    int numberUndos() const { return numberUndos_; }
    // Stores the undo step count and applies it to scene at once (when
    // given).
    void setNumberUndos(int n, SceneX* scene);

    // Builds the scenes that swatch thumbnails and the direction ball are
    // drawn with (they come with the swatch editors), then reads the
    // user-drawn bevels.
    void buildBuiltinScenes() { loadUserBevels(); }

private:
    std::unique_ptr<SceneX> userBevels_;
    std::vector<std::string> recent_;
    std::vector<std::unique_ptr<TextAttr>> favorites_;
    int numberUndos_ = 50;
};
