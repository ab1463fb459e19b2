// VividPrefs: the application's preferences and the user's own resources,
// owned by the application.
//
// It keeps the list of recently opened projects (the most recent first), the
// font favourites of the text dialog, the undo step count that new scenes
// get and the settings of the preferences dialog, which the Prefs file stores
// (VividSceneManager::writePrefs); and it reads and writes itself the
// user-drawn bevels file and the custom edges read from the "Custom Edges"
// folder of Illustrator files. It also owns the three built-in preview
// scenes: the material ball, the light direction arrow and the object-style
// sample.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ui_switches.h"

class PathName;
class Profile;
class ProfileI;
class SceneX;
class TextAttr;

constexpr int kMaxRecentProjects = 10;
extern const char kUserBevelsFileName[];     // "Quorvane User-Drawn Bevels"
extern const char kCustomEdgesFolderName[];  // "Custom Edges"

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
    // Moves the path (or inserts it) to the front; a list that then holds 10
    // or more is cut to 9, so that only a list read from the Prefs file holds
    // 10.
    void pushRecentProject(const char* path);
    // Removes entry n when 0 <= n < count.
    void removeRecentProject(int n);
    void clearRecentProjects() { recent_.clear(); }

    // Font favourites, each known by its display name; their font index
    // stays -1. addFontFavorite (style) appends a copy; appendFontFavorite
    // appends a new default record and returns it (the Prefs reader fills
    // it).
    void addFontFavorite(const TextAttr& style);
    // The favourite of that display name takes the style (keeping the name
    // and its place), or a copy of the style named name is appended. Its
    // index.
    int addFontFavorite(const char* name, const TextAttr& style);
    TextAttr* appendFontFavorite();
    int fontFavoriteCount() const { return static_cast<int>(favorites_.size()); }
    // Favourite i, or null outside the list.
    TextAttr* fontFavorite(int i) const;
    // Whether a favourite's display name is exactly name.
    bool hasFontFavorite(const char* name) const;
    // The first favourite with the look of style (TextAttr::equals, the
    // display name and font index left out of the comparison), or -1.
    int findFontFavorite(const TextAttr& style) const;
    // Removes favourite i when 0 <= i < count.
    void removeFontFavorite(int i);
    void clearFontFavorites();

    void setAdvancedGLLighting(bool on) { advancedGLLighting = on; }
    // The shader texture size; setting a side also sets the program-wide
    // size the procedural shaders are baked at.
    int shaderTextureWidth() const { return shaderTextureWidth_; }
    int shaderTextureHeight() const { return shaderTextureHeight_; }
    void setShaderTextureWidth(int width);
    void setShaderTextureHeight(int height);
    // The bounce limits are only stored: the Prefs file keeps them.
    int maxBounces() const { return maxBounces_; }
    void setMaxBounces(int n) { maxBounces_ = n; }
    int maxShadowBounces() const { return maxShadowBounces_; }
    void setMaxShadowBounces(int n) { maxShadowBounces_ = n; }

    // The user-drawn bevels: a scene of profiles ("UserDrawnBevelsStyles"),
    // kept in kUserBevelsFileName in the maker's application-data folder.
    SceneX* userBevels() const { return userBevels_.get(); }
    // Writes every profile of the scene as its block (thumbnails as text
    // while writing), through a pending copy that replaces the file only
    // when every write succeeded. Without profiles the file is left alone,
    // unless a bevel was held in this run: the last one was deleted, and the
    // file is written empty so that it does not come back. 0; -1 with a
    // message when the file cannot be written (the old one is kept).
    int saveUserBevels();
    // Replaces the scene with a new empty one and reads the file into it;
    // the reader's messages are shown. 0, -1 when the file does not open
    // (no message: a missing file is normal), else the failing command's
    // result.
    int loadUserBevels();
    // The user-drawn bevel whose label is label: its file name without the
    // folder, a colon and its layer ("Bevels.ai:Round"). Null when none is.
    ProfileI* findBevelStyle(const char* label) const;

    // The custom edge profiles ("UserEdgeStyles"), null before the first
    // load.
    SceneX* edgeStyles() const { return edgeStyles_.get(); }
    // Replaces the scene with a new empty one and reads every file of the
    // "Custom Edges" folder of the user's library folder (made when missing)
    // into it; a file that is no Illustrator file adds nothing. True.
    bool loadEdgeStyles();
    // Reads the paths of one Illustrator file into the edge styles as
    // profiles, their curves normalized.
    void loadEdgeStyleFile(const char* path);
    // The first edge profile whose source label (the file name with its
    // extension, a colon and the profile's name) is exactly label; null
    // without one.
    Profile* findEdgeStyleByLabel(const char* label) const;

    // The path of fileName in sub of the "Animator Presets" folder of the
    // user's library folder (made when missing); out, left empty when the
    // path cannot be built.
    PathName& presetPath(const char* sub, const char* fileName, PathName& out) const;

    // The settings the Prefs file and projects store (defaults in brackets).
    int defaultGroup = 1;
    int shadowQuality = 512;
    double duplicationOffset[3] = {50.0, -50.0, 0.0};
    bool groundPlane = true;
    int groundPlaneValue = 0;
    bool advancedGLLighting = false;
    bool highQualityGLTextures = true;
    bool hideGLRenderWindows = true;
    bool showTexturesECW = false;
    bool showTexturesComp = false;
    bool showTexturesSetup = false;
    int saveMode = 0;
    double hardShadingAngle = 40.0;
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

    // Builds the preview scenes "renderBalls", "direction" and
    // "oStyleScene" (which the swatch thumbnails then draw with), then reads
    // the custom edges and the user-drawn bevels. Throws std::bad_alloc when
    // a scene cannot be made. True.
    bool buildBuiltinScenes();
    // The preview scenes; null before buildBuiltinScenes.
    SceneX* ballScene() const { return ballScene_.get(); }
    SceneX* directionScene() const { return directionScene_.get(); }
    SceneX* styleScene() const { return styleScene_.get(); }

private:
    std::unique_ptr<SceneX> edgeStyles_;
    std::unique_ptr<SceneX> userBevels_;
    std::unique_ptr<SceneX> ballScene_;
    std::unique_ptr<SceneX> directionScene_;
    std::unique_ptr<SceneX> styleScene_;
    // Set once a user-drawn bevel was held in this run (loaded or saved).
    bool heldUserBevels_ = false;
    int shaderTextureWidth_ = 256;
    int shaderTextureHeight_ = 256;
    // No file written by the program sets the bounce limits; these are the
    // renderer's usual depths.
    int maxBounces_ = 4;
    int maxShadowBounces_ = 2;
    std::vector<std::string> recent_;
    std::vector<std::unique_ptr<TextAttr>> favorites_;
    int numberUndos_ = 50;
};
