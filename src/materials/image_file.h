// A picture or movie file used by image maps, named by its path.
#pragma once

#include <functional>
#include <string>

#include "scene/members/scene_member.h"

// Looks for a media file that cannot be opened: given the name to show and
// the file's path, it may ask the user (when ask is set) and change the path.
// 0 when the file was found, -3 when the user cancelled the search, any
// other value when it stays missing.
using MediaSearch = std::function<int(const char* displayName, std::string& path, bool ask)>;

class ImageFile : public SceneMember {
public:
    // For reading and for new files: an empty path.
    ImageFile(Scene* scene, const char* name);
    // A new file member named name with the path of source.
    ImageFile(Scene* scene, const char* name, const ImageFile& source);
    // A copy into a scene, its name by copy mode.
    ImageFile(Scene* scene, const ImageFile& source, int mode);
    // The path of source (copy modes 0 and 4 alike).
    void assignFrom(const ImageFile& source, int) { path_ = source.path_; }

    const char* className() const override { return "ImageFile"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::ImageFile; }
    void markForWrite() override { setWriteMark(true); }
    // The name line and "image \"<path>\"".
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    const std::string& path() const { return path_; }
    void setPath(const char* path);
    // Whether both files have the same path text.
    bool samePathAs(const ImageFile& other) const { return path_ == other.path_; }

    // Checks that the file can be opened. A file already known missing, or
    // whose path begins with '|', is left alone. A file that cannot be opened
    // sets missingOut and is searched for with search (when given); it stays
    // missing unless the search finds it. -3 when the search was cancelled,
    // else 0.
    int locateMedia(const MediaSearch& search, bool* missingOut, bool ask);
    bool isMissing() const { return missing_; }
    // Set while the media cache holds the file's decoded picture or movie.
    bool cacheValid() const { return cacheValid_; }
    void setCacheValid(bool on) { cacheValid_ = on; }

private:
    int imageCommand(CommandIO& io);

    std::string path_;
    bool missing_ = false;
    bool cacheValid_ = false;
};
