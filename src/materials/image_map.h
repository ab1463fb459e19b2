// A texture image used by materials: a link to the ImageFile that holds the
// picture.
#pragma once

#include "scene/members/scene_member.h"

class ImageFile;

class ImageMap : public SceneMember {
public:
    // For reading and for new maps: linked to the name "unnamed".
    ImageMap(Scene* scene, const char* name);
    // A new map named name linked to source's image file, which comes along
    // into scene when scene has no member of its name.
    ImageMap(Scene* scene, const char* name, const ImageMap& source);
    // A copy into a scene, its name by copy mode, its image file as above.
    ImageMap(Scene* scene, const ImageMap& source, int mode);
    // Links the map to source's image file (copy modes 0 and 4).
    void assignFrom(const ImageMap& source, int mode);

    const char* className() const override { return "ImageMap"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::ImageMap; }
    // Marks the map and its image file.
    void markForWrite() override;
    // The name line and, when the link names a member, "imageFile".
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // The linked image file, or null.
    ImageFile* imageFile() const;
    const NameHandle& imageFileHandle() const { return imageFile_; }
    // Links the map to the member of that name (an empty link for null).
    void relinkImageFileByName(const char* name);

private:
    void linkLike(const ImageMap& source, int mode);

    int imageFileCommand(CommandIO& io);
    int endCommand(CommandIO& io);

    NameHandle imageFile_;
};

// The first image map not named with '|' whose image file has exactly that
// path, or null.
ImageMap* findImageMapByFile(Scene& scene, const char* path);
