// A picture or movie file used by image maps, named by its path.
#pragma once

#include <string>

#include "scene/scene_member.h"

class ImageFile : public SceneMember {
public:
    // For reading and for new files: an empty path.
    ImageFile(Scene* scene, const char* name);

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

private:
    int imageCommand(CommandIO& io);

    std::string path_;
};
