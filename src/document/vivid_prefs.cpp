#include "document/vivid_prefs.h"

#include <algorithm>
#include <atomic>

#include "scene/container/scene_x.h"
#include "scene/undo/undo_history.h"
#include "text/text_attr.h"

VividPrefs::VividPrefs() = default;
VividPrefs::~VividPrefs() = default;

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

namespace {
std::atomic<bool> gRealtimeSliders{true};
std::atomic<bool> gToolTips{true};
std::atomic<int> gGradientEditorPosition{0};
}  // namespace

void setRealtimeSliders(bool on) {
    gRealtimeSliders = on;
}
bool realtimeSlidersOn() {
    return gRealtimeSliders;
}
void setToolTipsShown(bool on) {
    gToolTips = on;
}
bool toolTipsShown() {
    return gToolTips;
}
void setGradientEditorPosition(int position) {
    gGradientEditorPosition = position;
}
int gradientEditorPosition() {
    return gGradientEditorPosition;
}
