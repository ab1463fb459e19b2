#include "materials/image_map.h"

#include <cstring>

#include "materials/image_file.h"
#include "scene/container/scene_x.h"
#include "scene/files/member_copy.h"

ImageMap::ImageMap(Scene* scene, const char* name)
    : SceneMember(scene, MemberType::ImageMap, name), imageFile_(&scene->nameTable(), "unnamed") {}

ImageMap::ImageMap(Scene* scene, const char* name, const ImageMap& source)
    : SceneMember(scene, MemberType::ImageMap, name) {
    linkLike(source, 3);
}

ImageMap::ImageMap(Scene* scene, const ImageMap& source, int mode)
    : SceneMember(scene, source, mode) {
    linkLike(source, mode);
}

void ImageMap::assignFrom(const ImageMap& source, int mode) {
    linkLike(source, mode == 0 ? 0 : 1);
}

void ImageMap::linkLike(const ImageMap& source, int mode) {
    SceneMember* file = source.imageFile();
    SceneMember* here = file != nullptr
                            ? copyReferencedMember(*static_cast<SceneX*>(scene()), file, mode)
                            : nullptr;
    if (here != nullptr)
        relinkImageFileByName(here->name());
    else
        imageFile_ = NameHandle(&scene()->nameTable(), source.imageFile_.name());
}

ImageFile* ImageMap::imageFile() const {
    SceneMember* member = memberOf(imageFile_);
    return member != nullptr && member->memberType() == MemberType::ImageFile
               ? static_cast<ImageFile*>(member)
               : nullptr;
}

void ImageMap::relinkImageFileByName(const char* name) {
    if (name == nullptr)
        imageFile_.reset();
    else
        imageFile_ = NameHandle(&scene()->nameTable(), name);
}

void ImageMap::markForWrite() {
    setWriteMark(true);
    if (ImageFile* file = imageFile()) file->markForWrite();
}

int ImageMap::writeCommands(CommandIO& io) {
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    if (SceneMember* file = memberOf(imageFile_))
        result = io.writeFormatted("imageFile \"%s\"\n", escapeQuotes(file->name()).c_str());
    return result;
}

const KeywordTable& ImageMap::keywords() {
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"imageFile", keywordHandler<ImageMap, &ImageMap::imageFileCommand>},
            {"end", keywordHandler<ImageMap, &ImageMap::endCommand>},
        });
    return table;
}

int ImageMap::imageFileCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    scene()->bindLoadedName(io, this, imageFile_, name);
    return kStreamOk;
}

// A link that names no member after the block is dropped.
int ImageMap::endCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    if (std::strcmp(name, className()) != 0) return kStreamError;
    io.popObject();
    if (memberOf(imageFile_) == nullptr) imageFile_.reset();
    return kStreamOk;
}

ImageMap* findImageMapByFile(Scene& scene, const char* path) {
    for (int i = 0; i < scene.imageMapCount(); ++i) {
        auto* map = static_cast<ImageMap*>(scene.imageMapAt(i));
        if (map->name()[0] == '|') continue;
        ImageFile* file = map->imageFile();
        if (file != nullptr && file->path() == path) return map;
    }
    return nullptr;
}
