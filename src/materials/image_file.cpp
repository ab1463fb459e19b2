#include "materials/image_file.h"

#include "core/afile.h"
#include "core/file_system.h"
#include "core/path_name.h"

ImageFile::ImageFile(Scene* scene, const char* name)
    : SceneMember(scene, MemberType::ImageFile, name) {}

ImageFile::ImageFile(Scene* scene, const char* name, const ImageFile& source)
    : SceneMember(scene, MemberType::ImageFile, name), path_(source.path_) {}

ImageFile::ImageFile(Scene* scene, const ImageFile& source, int mode)
    : SceneMember(scene, source, mode), path_(source.path_) {}

void ImageFile::setPath(const char* path) {
    path_ = path;
}

int ImageFile::writeCommands(CommandIO& io) {
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    return io.writeFormatted("image \"%s\"\n", escapeQuotes(path_.c_str()).c_str());
}

const KeywordTable& ImageFile::keywords() {
    static const KeywordTable table(
        SceneMember::keywords(), {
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

int ImageFile::locateMedia(const MediaSearch& search, bool* missingOut, bool ask) {
    if (missing_ || path_[0] == '|') return 0;
    // Only a regular file is opened: opening a pipe waits for a writer that
    // may never come, and a device or a folder is no picture.
    if (isRegularFile(path_.c_str())) {
        AFile file(path_.c_str());
        if (file.openRead() == 0) return 0;
    }
    if (missingOut != nullptr) *missingOut = true;
    int answer = search ? search(path_.c_str(), path_, ask) : -1;
    missing_ = answer != 0;
    return answer == -3 ? -3 : 0;
}
