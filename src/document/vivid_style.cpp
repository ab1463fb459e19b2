#include "document/vivid_style.h"

#include <cstdio>

#include "core/path_name.h"
#include "scene/model/scene_member.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"

namespace {
StyleReleaseHook gReleaseHook = nullptr;
}  // namespace

void setStyleReleaseHook(StyleReleaseHook hook) {
    gReleaseHook = hook;
}

VividStyle::~VividStyle() {
    if (gReleaseHook != nullptr) gReleaseHook(this);
}

int VividStyle::writeCommands(CommandIO& io) {
    if (thumbnail_ != nullptr && !thumbnail_->empty()) thumbnail_->write(io, true);
    return 0;
}

const KeywordTable& VividStyle::thumbnailKeywords() {
    static const KeywordTable table({
        {"BinPosition", keywordHandler<VividStyle, &VividStyle::readBinPosition>},
        {"ThumbnailSize", keywordHandler<VividStyle, &VividStyle::readThumbnailSize>},
        {"JPEGThumbnail", keywordHandler<VividStyle, &VividStyle::readHexThumbnail>},
        {"JPEGBinaryThumbnail", keywordHandler<VividStyle, &VividStyle::readBinaryThumbnail>},
    });
    return table;
}

void VividStyle::setItem(const NameHandle& other, SceneX* owner) {
    item_.assign(other);
    if (owner != nullptr) owner_ = owner;
}

SceneMember* VividStyle::member() const {
    return static_cast<SceneMember*>(item_.member());
}

bool VividStyle::rename(const char* newName) {
    char text[256];
    std::snprintf(text, sizeof text, "%s", newName != nullptr ? newName : "");
    sanitizeName(text, sizeof text);
    if (owner_ != nullptr && memberNameExists(*owner_, text, true)) return false;
    SceneMember* held = member();
    if (held == nullptr) return false;
    if (owner_ != nullptr) recordUndoNameChange(*owner_, name(), text);
    held->rename(text);
    return true;
}

void VividStyle::setBinPosition(int row, int column) {
    binRow_ = static_cast<std::int16_t>(row);
    binColumn_ = static_cast<std::int16_t>(column);
    if (auto* member = static_cast<SceneMember*>(item_.member()))
        member->setAlwaysWrite(row >= 0 && column >= 0);
}

Thumbnail* VividStyle::thumbnail(int width, int height, bool* rendered) {
    if (rendered != nullptr) *rendered = false;
    if (width == -1 || height == -1) return thumbnail_.get();
    if (thumbnail_ == nullptr || thumbnailStale_ || thumbnail_->width() != width ||
        thumbnail_->height() != height) {
        renderThumbnail(width, height);
        if (rendered != nullptr && binRow_ > 0 && binColumn_ > 0) *rendered = true;
    }
    return thumbnail_.get();
}

void VividStyle::refreshThumbnail() {
    if (thumbnail_ != nullptr) thumbnail(thumbnail_->width(), thumbnail_->height());
}

bool VividStyle::setThumbnail(std::unique_ptr<Thumbnail> picture) {
    thumbnail_ = std::move(picture);
    thumbnailStale_ = thumbnail_ == nullptr;
    return thumbnailStale_;
}

// A swatch file's cell is not taken: the library places the swatch. Only a
// swatch that joined a library from a library file (by its "Name" line)
// takes the cell it was saved in.
int VividStyle::readBinPosition(CommandIO& io) {
    int row = 0, column = 0;
    io.readSwitch(&row);
    io.readSwitch(&column);
    if (joinedLibrary_) setBinPosition(row, column);
    return kStreamOk;
}

// A size outside the pictures a stored thumbnail may have drops the
// thumbnail (it is rendered when next shown); the data that follows is then
// read and dropped.
int VividStyle::readThumbnailSize(CommandIO& io) {
    int width = 0, height = 0;
    io.readSwitch(&width);
    io.readSwitch(&height);
    if (width < 1 || height < 1 || width > Thumbnail::kMaxSide || height > Thumbnail::kMaxSide) {
        setThumbnail(nullptr);
        return kStreamOk;
    }
    setThumbnail(std::make_unique<Thumbnail>(width, height));
    return kStreamOk;
}

// The data is read in every case, so that the keyword reader never meets
// JPEG bytes as keywords: without a picture to take it (no size line before
// it, or a refused size) it goes into a scratch picture and is dropped. Data
// that cannot be decoded drops the picture, which is then rendered when next
// shown.
int VividStyle::readThumbnailData(CommandIO& io, bool binary) {
    if (thumbnail_ == nullptr || thumbnail_->empty()) {
        Thumbnail scratch(1, 1);
        scratch.read(io, binary);
        if (thumbnail_ != nullptr) setThumbnail(nullptr);
        return kStreamOk;
    }
    if (thumbnail_->read(io, binary) != 0) setThumbnail(nullptr);
    return kStreamOk;
}
