#include "materials/image_file.h"

#include <cstring>

#include "core/afile.h"
#include "core/file_system.h"
#include "core/path_name.h"
#include "materials/media_cache.h"

namespace {

constexpr size_t kMaxPath = 259;

// A grey card with a red cross: the picture of a file that is not there.
Thumbnail drawMissingPicture() {
    const int w = Thumbnail::kImageFileWidth, h = Thumbnail::kImageFileHeight;
    Thumbnail picture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = picture.pixelAddress(x, y);
            bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            int dx = x * h - y * w;
            int dy = x * h - (h - 1 - y) * w;
            bool cross = (dx < 0 ? -dx : dx) < 2 * w || (dy < 0 ? -dy : dy) < 2 * w;
            std::uint8_t grey = border ? 96 : 208;
            p[0] = cross ? 220 : grey;
            p[1] = cross ? 32 : grey;
            p[2] = cross ? 32 : grey;
        }
    }
    return picture;
}

}  // namespace

const Thumbnail& missingFilePicture() {
    static const Thumbnail picture = drawMissingPicture();
    return picture;
}

ImageFile::ImageFile(Scene* scene, const char* name)
    : SceneMember(scene, MemberType::ImageFile, name) {}

ImageFile::ImageFile(Scene* scene, const char* name, const ImageFile& source)
    : SceneMember(scene, MemberType::ImageFile, name) {
    copyFrom(source);
}

ImageFile::ImageFile(Scene* scene, const ImageFile& source, int mode)
    : SceneMember(scene, source, mode) {
    copyFrom(source);
}

ImageFile::~ImageFile() {
    if (entry_ != nullptr) {
        if (MediaCache* cache = mediaCache()) cache->releaseOwner(entry_);
        entry_ = nullptr;
    }
}

void ImageFile::copyFrom(const ImageFile& source) {
    if (this == &source) return;
    missing_ = source.missing_;
    path_ = source.path_;
    setThumbnail(source.thumbnail_.get());
}

void ImageFile::setPath(const char* path) {
    path_ = path != nullptr ? path : "";
    if (path_.size() > kMaxPath) path_.resize(kMaxPath);
}

bool ImageFile::isMovie() const {
    return path_.size() >= 4 && path_.compare(path_.size() - 4, 4, ".mov") == 0;
}

void ImageFile::setThumbnail(const Thumbnail* picture) {
    if (picture == thumbnail_.get()) return;
    if (picture == nullptr || picture->empty())
        thumbnail_.reset();
    else
        thumbnail_ = std::make_unique<Thumbnail>(*picture);
}

void ImageFile::takeThumbnail(std::unique_ptr<Thumbnail> picture) {
    if (picture.get() == thumbnail_.get()) {
        picture.release();  // the same picture: it stays where it is
        return;
    }
    if (picture != nullptr && picture->empty()) picture.reset();
    thumbnail_ = std::move(picture);
}

bool ImageFile::showsMissingPicture() const {
    return thumbnail_ != nullptr && thumbnail_->samePixels(missingFilePicture());
}

void ImageFile::loadThumbnail() {
    thumbnail_ = Thumbnail::loadImageFile(path_.c_str(), Thumbnail::kImageFileWidth,
                                          Thumbnail::kImageFileHeight);
}

int ImageFile::writeCommands(CommandIO& io) {
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    result = io.writeFormatted("image \"%s\"\n", escapeQuotes(path_.c_str()).c_str());
    if (thumbnail_ != nullptr) thumbnail_->write(io, !hexThumbnails());
    return result;
}

const KeywordTable& ImageFile::keywords() {
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"image", keywordHandler<ImageFile, &ImageFile::imageCommand>},
            {"ThumbnailSize", keywordHandler<ImageFile, &ImageFile::thumbnailSizeCommand>},
            {"JPEGThumbnail", keywordHandler<ImageFile, &ImageFile::jpegHexCommand>},
            {"JPEGBinaryThumbnail", keywordHandler<ImageFile, &ImageFile::jpegBinaryCommand>},
            {"end", endBlockHandler},
        });
    return table;
}

// Paths of older files may be classic Mac paths or use '\'; they are stored
// as '/' paths. Paths are written with up to 259 characters and read back
// whole.
int ImageFile::imageCommand(CommandIO& io) {
    std::string token;
    if (io.readToken(token) != 0) return kStreamError;
    if (token.size() > kMaxPath) token.resize(kMaxPath);
    setPath(PathName(token.c_str(), true).c_str());
    return kStreamOk;
}

// A size outside 1..Thumbnail::kMaxSide is refused: it would only allocate
// a picture no thumbnail needs.
int ImageFile::thumbnailSizeCommand(CommandIO& io) {
    int width = 0, height = 0;
    if (io.readSwitch(&width) != 0 || io.readSwitch(&height) != 0) return kStreamError;
    if (width < 1 || height < 1 || width > Thumbnail::kMaxSide || height > Thumbnail::kMaxSide)
        return kStreamError;
    thumbnail_ = std::make_unique<Thumbnail>(width, height);
    return kStreamOk;
}

// Thumbnail data that cannot be read loses the thumbnail only: the line
// never fails, so the rest of the file still loads. Data without a size line
// before it is read into a scratch picture and dropped, so the reader does
// not meet the data as keywords.
int ImageFile::jpegCommand(CommandIO& io, bool binary) {
    if (thumbnail_ == nullptr) {
        Thumbnail scratch(1, 1);
        scratch.read(io, binary);
        return kStreamOk;
    }
    if (thumbnail_->read(io, binary) != 0) thumbnail_.reset();
    return kStreamOk;
}

int ImageFile::locateMedia(const MediaSearch& search, bool* missingOut, bool ask) {
    if (missing_ || path_[0] == '|') return 0;
    // Only a regular file is opened: opening a pipe waits for a writer that
    // may never come, and a device or a folder is no picture.
    bool opens = false;
    if (isRegularFile(path_.c_str())) {
        AFile file(path_.c_str());
        opens = file.openRead() == 0;
    }
    if (opens) {
        if (showsMissingPicture()) {
            entry_ = nullptr;
            missing_ = false;
            loadThumbnail();
        }
        return 0;
    }
    if (missingOut != nullptr) *missingOut = true;
    thumbnail_.reset();
    int answer = search ? search(path_.c_str(), path_, ask) : -1;
    if (answer == 0) {
        if (path_.size() > kMaxPath) path_.resize(kMaxPath);
        if (thumbnail_ == nullptr || thumbnail_->empty()) loadThumbnail();
        entry_ = nullptr;
        missing_ = false;
        return 0;
    }
    thumbnail_ = std::make_unique<Thumbnail>(missingFilePicture());
    missing_ = true;
    return answer == -3 ? -3 : 0;
}
