// A picture or movie file used by image maps, named by its path, with a
// small thumbnail of it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "materials/thumbnail.h"
#include "scene/model/scene_member.h"

class MediaEntry;

// Looks for a media file that cannot be opened: given the name to show and
// the file's path, it may ask the user (when ask is set) and change the path.
// 0 when the file was found, -3 when the user cancelled the search, any
// other value when it stays missing.
using MediaSearch = std::function<int(const char* displayName, std::string& path, bool ask)>;

class ImageFile : public SceneMember {
public:
    // For reading and for new files: an empty path.
    ImageFile(Scene* scene, const char* name);
    // A new file member named name with the path, missing flag and a copy of
    // the thumbnail of source.
    ImageFile(Scene* scene, const char* name, const ImageFile& source);
    // A copy into a scene, its name by copy mode.
    ImageFile(Scene* scene, const ImageFile& source, int mode);
    // Hands a media-cache entry it still holds back to the cache.
    ~ImageFile() override;

    // Path, missing flag and a copy of the thumbnail of source.
    void copyFrom(const ImageFile& source);
    // The assignment of the member copy (copy modes 0 and 4 alike).
    void assignFrom(const ImageFile& source, int) { copyFrom(source); }

    const char* className() const override { return "ImageFile"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::ImageFile; }
    void markForWrite() override { setWriteMark(true); }
    // The name line, "image \"<path>\"" and the thumbnail block (hex text
    // while hexThumbnails() is set, else raw bytes).
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    const std::string& path() const { return path_; }
    // Keeps at most 259 characters.
    void setPath(const char* path);
    // Whether both files have exactly the same path text.
    bool samePathAs(const ImageFile& other) const { return path_ == other.path_; }
    bool isMovie() const;

    const Thumbnail* thumbnail() const { return thumbnail_.get(); }
    // Replaces the thumbnail by a copy of picture; an empty picture or null
    // leaves none. Giving the picture it already holds changes nothing.
    void setThumbnail(const Thumbnail* picture);
    // The same, taking the picture over.
    void takeThumbnail(std::unique_ptr<Thumbnail> picture);
    // The thumbnail shows the missing-file picture.
    bool showsMissingPicture() const;

    // Checks that the file can be opened. A file already known missing, or
    // whose path begins with '|', is left alone. A file that cannot be opened
    // sets missingOut, loses its thumbnail and is searched for with search
    // (when given): when found, its thumbnail is read from the new path;
    // otherwise it shows the missing-file picture and stays missing. A file
    // that opens while showing the missing-file picture gets its own
    // thumbnail back. -3 when the search was cancelled, else 0.
    int locateMedia(const MediaSearch& search, bool* missingOut, bool ask);
    bool isMissing() const { return missing_; }
    void setMissing(bool on) { missing_ = on; }

    // The media cache's entry for the file, set and cleared by the cache.
    MediaEntry* mediaCacheEntry() const { return entry_; }
    void setImageCacheEntry(MediaEntry* entry) { entry_ = entry; }
    // Whether the cache holds the file's decoded picture or movie; turning
    // it off forgets the entry.
    bool cacheValid() const { return entry_ != nullptr; }
    void setCacheValid(bool on) {
        if (!on) entry_ = nullptr;
    }

private:
    int imageCommand(CommandIO& io);
    int thumbnailSizeCommand(CommandIO& io);
    int jpegCommand(CommandIO& io, bool binary);
    int jpegHexCommand(CommandIO& io) { return jpegCommand(io, false); }
    int jpegBinaryCommand(CommandIO& io) { return jpegCommand(io, true); }
    void loadThumbnail();

    std::string path_;
    std::unique_ptr<Thumbnail> thumbnail_;
    bool missing_ = false;
    MediaEntry* entry_ = nullptr;
};

// The picture shown for a file that cannot be found: a 37 x 32 thumbnail
// drawn once and kept for the life of the process.
const Thumbnail& missingFilePicture();
