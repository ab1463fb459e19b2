#include "document/vivid_prefs.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "animation/anim_presets.h"
#include "core/afile_io.h"
#include "core/command_io.h"
#include "core/file_system.h"
#include "core/path_name.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/swatch/swatch_folders.h"
#include "document/swatch/swatch_thumbnails.h"
#include "extrusion/profiles/file_profile.h"
#include "formats/ai_parser.h"
#include "materials/shaders/shader.h"
#include "materials/thumbnail.h"
#include "scene/model/scene_member.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "services/default_scene.h"
#include "text/text_attr.h"

const char kUserBevelsFileName[] = "Quorvane User-Drawn Bevels";
const char kCustomEdgesFolderName[] = "Custom Edges";

namespace {

constexpr char kUserBevelsSceneName[] = "UserDrawnBevelsStyles";
constexpr char kEdgeStylesSceneName[] = "UserEdgeStyles";

}  // namespace

// The bevel scene exists from construction, so userBevels_ is never null before loadUserBevels.
// The texture size starts from the shader code's current values.
VividPrefs::VividPrefs()
    : userBevels_(std::make_unique<SceneX>(kUserBevelsSceneName)),
      shaderTextureWidth_(::shaderTextureWidth()),
      shaderTextureHeight_(::shaderTextureHeight()) {}

// The swatch code is told to forget the preview scenes before this object destroys them.
VividPrefs::~VividPrefs() {
    forgetSwatchPreviewScenes(ballScene_.get(), styleScene_.get());
}

bool VividPrefs::buildBuiltinScenes() {
    ballScene_ = buildBallPreviewScene("renderBalls", nullptr);
    directionScene_ = buildDirectionPreviewScene("direction", nullptr);
    styleScene_ = buildStylePreviewScene("oStyleScene", nullptr);
    // A preview scene that fails to build is treated as out of memory. The exception reaches the
    // caller, and false is never returned.
    if (ballScene_ == nullptr || directionScene_ == nullptr || styleScene_ == nullptr)
        throw std::bad_alloc();
    useSwatchPreviewScenes(ballScene_.get(), styleScene_.get());
    loadEdgeStyles();
    loadUserBevels();
    return true;
}

int VividPrefs::saveUserBevels() {
    // With no bevel held in this run the file is not this run's to change;
    // once one was, an empty list is written so that a deleted last bevel
    // does not come back at the next start.
    if (userBevels_->profileCount() == 0 && !heldUserBevels_) return 0;
    // Once the list has held a bevel, later saves write the file even when the list is empty.
    if (userBevels_->profileCount() > 0) heldUserBevels_ = true;
    PathName path;
    int result = 1;
    if (makerAppDataFolder(path, kUserBevelsFileName)) {
        // Thumbnails are written in hex during the write. The earlier setting is restored
        // afterwards, even when the write fails.
        const bool hex = hexThumbnails();
        setHexThumbnails(true);
        // The write stops at the first bevel whose block fails, giving 1.
        result = writeFileReplacing(path.c_str(), [this](CommandIO& io) {
            for (int i = 0; i < userBevels_->profileCount(); ++i) {
                if (userBevels_->profileAt(i)->writeBlock(io) != 0) return 1;
            }
            return 0;
        });
        setHexThumbnails(hex);
    }
    // A missing app-data folder leaves result at 1, so it also shows the alert and returns -1.
    if (result == 0) return 0;
    std::string text = std::string("\rUnable to open '") + kUserBevelsFileName +
                       "' file for writing.\r\rSettings may not be saved properly.";
    showAlert(text.c_str());
    return -1;
}

ProfileI* VividPrefs::findBevelStyle(const char* label) const {
    if (label == nullptr || !userBevels_) return nullptr;
    for (int i = 0; i < userBevels_->profileCount(); ++i) {
        auto* bevel = dynamic_cast<ProfileI*>(userBevels_->profileAt(i));
        if (bevel == nullptr) continue;
        const std::string& path = bevel->filename();
        size_t slash = path.find_last_of('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // Label is the file name after the last '/', a colon, then the layer. For example,
        // "/lib/bevels.ai" with layer "Round" matches "bevels.ai:Round".
        if (name + ":" + bevel->layer() == label) return bevel;
    }
    return nullptr;
}

int VividPrefs::loadUserBevels() {
    // The list is replaced before the file is opened, so a missing folder or file (-1) leaves it
    // empty.
    userBevels_ = std::make_unique<SceneX>(kUserBevelsSceneName);
    PathName path;
    if (!makerAppDataFolder(path, kUserBevelsFileName)) return -1;
    AFileIO io(userBevels_.get(), false);
    if (io.openInput(path.c_str()) != 0) return -1;
    io.pushObject(userBevels_.get());
    int result = kStreamOk;
    // Reads until the pushed scene is popped or the stream closes. Each command's message is
    // shown, and reading stops at the first result other than kStreamOk. kStreamEnd counts as
    // success and returns 0.
    while (io.depth() > 0 && io.isOpen()) {
        result = io.readNextCommand();
        if (commandMessage()[0] != '\0') showAlert(commandMessage());
        if (result != kStreamOk) break;
    }
    if (userBevels_->profileCount() > 0) heldUserBevels_ = true;
    return result == kStreamEnd ? 0 : result;
}

bool VividPrefs::loadEdgeStyles() {
    edgeStyles_ = std::make_unique<SceneX>(kEdgeStylesSceneName);
    PathName folder;
    // A missing folder is not an error: the list stays empty and the result is true.
    if (!userLibraryFolder(folder, kCustomEdgesFolderName, nullptr, true)) return true;
    // Entries are numbered from 1, and the loop stops at the first number with no entry.
    for (int n = 1;; ++n) {
        std::unique_ptr<PathName> entry = folderEntryPath(folder.c_str(), n);
        if (entry == nullptr) break;
        loadEdgeStyleFile(entry->c_str());
    }
    return true;
}

void VividPrefs::loadEdgeStyleFile(const char* path) {
    if (edgeStyles_ == nullptr || path == nullptr) return;
    AIParser parser(edgeStyles_.get());
    parser.setInputFile(path);
    parser.parse(false, nullptr, false, false);
    // The Bezier runs of each parsed path's profile outline are normalized after the parse.
    for (AIPathEntry& entry : parser.results())
        if (entry.profile != nullptr) entry.profile->outline().normalizeBezierRuns();
}

Profile* VividPrefs::findEdgeStyleByLabel(const char* label) const {
    if (edgeStyles_ == nullptr || label == nullptr) return nullptr;
    for (int i = 0; i < edgeStyles_->profileCount(); ++i) {
        auto* profile = dynamic_cast<ProfileI*>(edgeStyles_->profileAt(i));
        if (profile == nullptr) continue;
        char file[kPathCapacity];
        // A profile whose file name cannot be taken within kPathCapacity is skipped.
        if (!fileNameOfPath(profile->filename().c_str(), file, sizeof file)) continue;
        if (std::string(file) + ':' + profile->name() == label) return profile;
    }
    return nullptr;
}

// out is empty when the presets folder is unavailable. sub and fileName are each added with a '/'
// only when non-empty: "Moves" and "a.preset" give "<folder>/Moves/a.preset".
PathName& VividPrefs::presetPath(const char* sub, const char* fileName, PathName& out) const {
    out = "";
    PathName folder;
    if (!userLibraryFolder(folder, kAnimatorPresetsFolder, nullptr, true)) return out;
    std::string path = folder.c_str();
    if (sub != nullptr && sub[0] != '\0') path = path + "/" + sub;
    if (fileName != nullptr && fileName[0] != '\0') path = path + "/" + fileName;
    out.assign(path.c_str());
    return out;
}

void VividPrefs::setShaderTextureWidth(int width) {
    shaderTextureWidth_ = width;
    // The height passed on is the shader code's current one, not the cached field.
    setShaderTextureSize(width, ::shaderTextureHeight());
}

void VividPrefs::setShaderTextureHeight(int height) {
    shaderTextureHeight_ = height;
    setShaderTextureSize(::shaderTextureWidth(), height);
}

const char* VividPrefs::recentProject(int n) const {
    return n >= 0 && n < recentProjectCount() ? recent_[static_cast<size_t>(n)].c_str() : "";
}

void VividPrefs::addRecentProject(const char* path) {
    // Appends in order, as when reading the list. It drops paths past kMaxRecentProjects and keeps
    // duplicates.
    if (path == nullptr || recentProjectCount() >= kMaxRecentProjects) return;
    recent_.emplace_back(path);
}

void VividPrefs::pushRecentProject(const char* path) {
    if (path == nullptr) return;
    std::string entry = path;
    // An existing entry with the same path moves to the front rather than appearing twice.
    recent_.erase(std::remove(recent_.begin(), recent_.end(), entry), recent_.end());
    recent_.insert(recent_.begin(), entry);
    // When the count reaches the limit, the list is cut to kMaxRecentProjects - 1 entries. With a
    // limit of 10, an eleventh push leaves 9.
    if (recentProjectCount() >= kMaxRecentProjects) recent_.resize(kMaxRecentProjects - 1);
}

void VividPrefs::removeRecentProject(int n) {
    if (n >= 0 && n < recentProjectCount()) recent_.erase(recent_.begin() + n);
}

void VividPrefs::setNumberUndos(int n, SceneX* scene) {
    numberUndos_ = n;
    // When a scene is given, the new limit applies to its undo history at once.
    if (scene != nullptr) setUndoLimit(*scene, n);
}

void VividPrefs::addFontFavorite(const TextAttr& style) {
    favorites_.push_back(std::make_unique<TextAttr>(style));
    // Index -1 makes the font be found again by name, because list positions change on rebuild.
    favorites_.back()->Index = -1;
}

int VividPrefs::addFontFavorite(const char* name, const TextAttr& style) {
    const char* key = name != nullptr ? name : "";
    for (size_t i = 0; i < favorites_.size(); ++i) {
        // A favourite with the same display name is replaced in place and its position returned.
        // Name and Index are set again after assign; a new name is appended and gets the last
        // position.
        if (favorites_[i]->DisplayName == key) {
            favorites_[i]->assign(style);
            favorites_[i]->DisplayName = key;
            favorites_[i]->Index = -1;
            return static_cast<int>(i);
        }
    }
    addFontFavorite(style);
    favorites_.back()->DisplayName = key;
    return fontFavoriteCount() - 1;
}

TextAttr* VividPrefs::appendFontFavorite() {
    favorites_.push_back(std::make_unique<TextAttr>());
    favorites_.back()->Index = -1;
    return favorites_.back().get();
}

bool VividPrefs::hasFontFavorite(const char* name) const {
    if (name == nullptr) return false;
    return std::any_of(favorites_.begin(), favorites_.end(),
                       [name](const auto& favorite) { return favorite->DisplayName == name; });
}

int VividPrefs::findFontFavorite(const TextAttr& style) const {
    for (size_t i = 0; i < favorites_.size(); ++i) {
        // The probe takes the favourite's name and Index -1, so only the other attributes decide
        // equality. The result is the first match's position, or -1.
        TextAttr probe(style);
        probe.DisplayName = favorites_[i]->DisplayName;
        probe.Index = -1;
        if (probe.equals(*favorites_[i])) return static_cast<int>(i);
    }
    return -1;
}

void VividPrefs::removeFontFavorite(int i) {
    // An out-of-range position is ignored.
    if (i >= 0 && i < fontFavoriteCount()) favorites_.erase(favorites_.begin() + i);
}

TextAttr* VividPrefs::fontFavorite(int i) const {
    return i >= 0 && i < fontFavoriteCount() ? favorites_[static_cast<size_t>(i)].get() : nullptr;
}

void VividPrefs::clearFontFavorites() {
    favorites_.clear();
}
