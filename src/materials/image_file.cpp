#include "materials/image_file.h"

#include "core/path_name.h"

ImageFile::ImageFile(Scene* scene, const char* name)
    : SceneMember(scene, MemberType::ImageFile, name) {}

void ImageFile::setPath(const char* path) { path_ = path; }

int ImageFile::writeCommands(CommandIO& io) {
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    return io.writeFormatted("image \"%s\"\n", escapeQuotes(path_.c_str()).c_str());
}

const KeywordTable& ImageFile::keywords() {
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"image", keywordHandler<ImageFile, &ImageFile::imageCommand>},
            {"end", endBlockHandler},
        });
    return table;
}

// Paths of older files may be classic Mac paths or use '\'; they are stored
// as '/' paths.
int ImageFile::imageCommand(CommandIO& io) {
    char token[261];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    path_ = PathName(token, true).c_str();
    return kStreamOk;
}
