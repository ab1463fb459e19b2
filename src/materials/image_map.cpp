/*
 * Handles an image map's link to its ImageFile, its texture domain, movie timing, sampling and
 * text form. The link is a NameHandle into the scene's name table, so the copy, merge and
 * setImageFile paths each choose a member by name and then relink, creating a new ImageFile when
 * none fits. Sampling builds an ImageMapSampler, which looks up the media cache once; the map's
 * sample calls make a new sampler on every call. Reading goes through keyword handlers, and
 * endCommand closes the block and drops a link that resolves to nothing.
 */
#include "materials/image_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "materials/image_file.h"
#include "materials/media_cache.h"
#include "scene/model/scene_x.h"

namespace {

// The match is case-sensitive, so "clip.MOV" is not treated as a movie.
bool endsWithMov(const char* path) {
    size_t n = std::strlen(path);
    return n >= 4 && std::strcmp(path + n - 4, ".mov") == 0;
}

// A checked downcast: null for a null member and for a member of any other type.
ImageFile* asImageFile(SceneMember* member) {
    return member != nullptr && member->memberType() == MemberType::ImageFile
               ? static_cast<ImageFile*>(member)
               : nullptr;
}

// The member of that name in the scene, or null.
SceneMember* memberNamed(Scene* scene, const char* name) {
    NameEntry* entry = scene->nameTable().find(name);
    return entry != nullptr ? static_cast<SceneMember*>(entry->value) : nullptr;
}

// A new image file in scene named from "ImageFile", made unique, as a copy
// of source.
ImageFile* newFileLike(Scene* scene, const ImageFile& source) {
    std::string name = "ImageFile";
    scene->makeUniqueName(name);
    return new ImageFile(scene, name.c_str(), source);
}

}  // namespace

// The handle is bound to this scene's name table under "unnamed", so the map starts with a link
// that only resolves if a member of that name exists.
ImageMap::ImageMap(Scene* scene, const char* name)
    : SceneMember(scene, MemberType::ImageMap, name), imageFile_(&scene->nameTable(), "unnamed") {}

ImageMap::ImageMap(Scene* scene, const char* name, const ImageMap& source)
    : SceneMember(scene, MemberType::ImageMap, name) {
    copyTimingAndDomain(source);
    premultiplyOnLoad = source.premultiplyOnLoad;
    // Within one scene the handle is shared as is; across scenes the file is brought along by the
    // mode 3 rules of linkFileOf.
    if (source.scene() == scene)
        imageFile_.assign(source.imageFile_);
    else
        linkFileOf(source, 3);
}

ImageMap::ImageMap(Scene* scene, const ImageMap& source, int mode)
    : SceneMember(scene, source, mode) {
    copyTimingAndDomain(source);
    premultiplyOnLoad = source.premultiplyOnLoad;
    linkFileOf(source, mode);
}

// premultiplyOnLoad is not among these; the constructors copy it themselves.
void ImageMap::copyTimingAndDomain(const ImageMap& source) {
    std::memcpy(domain_, source.domain_, sizeof domain_);
    std::memcpy(domainScale_, source.domainScale_, sizeof domainScale_);
    placement_ = source.placement_;
    startTime = source.startTime;
    holdFirstFrame = source.holdFirstFrame;
    holdLastFrame = source.holdLastFrame;
    loop = source.loop;
}

// The link rules of a copy into another scene.
void ImageMap::linkFileOf(const ImageMap& source, int mode) {
    // Mode 5 keeps the source's handle unchanged, whatever this scene holds under that name.
    if (mode == 5) {
        imageFile_.assign(source.imageFile_);
        return;
    }
    ImageFile* file = source.imageFile();
    if (file == nullptr) {
        relinkImageFileByName("unnamed");
        return;
    }
    SceneMember* present = memberNamed(scene(), file->name());
    if (present == nullptr) {
        // No member of that name here: the file is copied into this scene (mode 0) and linked by
        // the copy's name.
        relinkImageFileByName((new ImageFile(scene(), *file, 0))->name());
        return;
    }
    // The name resolves to a member in the file's own scene, so the source's handle already fits.
    if (present->scene() == file->scene()) {
        imageFile_.assign(source.imageFile_);
        return;
    }
    ImageFile* here = asImageFile(present);
    // A new, uniquely named copy when mode is 2, the name belongs to a non-file, the paths differ,
    // or the file is a movie. Otherwise the file already here with the same path is updated from
    // the source and reused; for example, both named "ImageFile" with path "/a.png" share one
    // member.
    if (mode == 2 || here == nullptr || !here->samePathAs(*file) || file->isMovie()) {
        relinkImageFileByName(newFileLike(scene(), *file)->name());
        return;
    }
    here->copyFrom(*file);
    relinkImageFileByName(here->name());
}

void ImageMap::assignFrom(const ImageMap& source, int mode) {
    // Mode 0 copies timing too; every other mode leaves the movie timing as it is.
    if (mode == 0)
        copyFrom(source);
    else
        mergeFrom(source);
}

void ImageMap::copyFrom(const ImageMap& source) {
    // Assigning a map to itself leaves it untouched.
    if (this == &source) return;
    copyTimingAndDomain(source);
    ImageFile* file = source.imageFile();
    if (file == nullptr) {
        relinkImageFileByName("unnamed");
        return;
    }
    ImageFile* here = asImageFile(memberNamed(scene(), file->name()));
    if (here == nullptr) {
        relinkImageFileByName((new ImageFile(scene(), *file, 0))->name());
        return;
    }
    // The comparison skips copying a file onto itself when both maps already resolve to the same
    // member.
    if (here != file) here->copyFrom(*file);
    relinkImageFileByName(here->name());
}

void ImageMap::mergeFrom(const ImageMap& source) {
    if (this == &source) return;
    std::memcpy(domain_, source.domain_, sizeof domain_);
    std::memcpy(domainScale_, source.domainScale_, sizeof domainScale_);
    placement_ = source.placement_;
    ImageFile* file = source.imageFile();
    if (file == nullptr) {
        relinkImageFileByName("unnamed");
        return;
    }
    ImageFile* here = asImageFile(memberNamed(scene(), file->name()));
    // Unlike copyFrom, an existing member of the name is linked without being updated from the
    // source file.
    if (here == nullptr) here = new ImageFile(scene(), *file, 1);
    relinkImageFileByName(here->name());
}

ImageFile* ImageMap::imageFile() const {
    // memberOf resolves the name; a member of that name that is not an image file gives null.
    return asImageFile(memberOf(imageFile_));
}

ImageFile* ImageMap::imageFileForRender() const {
    return asImageFile(static_cast<SceneMember*>(imageFile_.peekMember()));
}

const char* ImageMap::fileSpec() const {
    ImageFile* file = imageFile();
    return file != nullptr ? file->path().c_str() : nullptr;
}

// The link is by name, so it follows whatever member later holds that name in the table.
void ImageMap::relinkImageFileByName(const char* name) {
    if (name == nullptr)
        imageFile_.reset();
    else
        imageFile_ = NameHandle(&scene()->nameTable(), name);
}

void ImageMap::setImageFile(const char* path) {
    if (path == nullptr) return;
    ImageFile* current = imageFile();
    // Path text is compared exactly; an unchanged path keeps the current link.
    if (current != nullptr && current->path() == path) return;
    // Still pictures share image files: the first one in scene order with the same path is reused.
    // Movies skip the search.
    if (!endsWithMov(path)) {
        for (int i = 0; i < scene()->imageFileCount(); ++i) {
            ImageFile* file = asImageFile(scene()->imageFileAt(i));
            if (file != nullptr && file->path() == path) {
                relinkImageFileByName(file->name());
                return;
            }
        }
    }
    // A movie always gets an image file of its own.
    std::string name = "ImageFile";
    scene()->makeUniqueName(name);
    auto* file = new ImageFile(scene(), name.c_str());
    file->setPath(path);
    relinkImageFileByName(file->name());
}

const Thumbnail* ImageMap::thumbnail() const {
    ImageFile* file = imageFile();
    return file != nullptr ? file->thumbnail() : nullptr;
}

void ImageMap::setThumbnail(const Thumbnail* picture) {
    if (ImageFile* file = imageFile()) file->setThumbnail(picture);
}

void ImageMap::setDomain(double uMin, double uMax, double vMin, double vMax) {
    // The scales map the domain onto 0..1; for u from 0.25 to 0.75, du is 0.5, the scale is 2, and
    // u 0.5 becomes (0.5 - 0.25) * 2 = 0.5. A reversed domain (negative width) is accepted and
    // flips the picture.
    double du = uMax - uMin, dv = vMax - vMin;
    // NaN or infinite widths and zero widths return early, so the previous domain and its scales
    // stay in force.
    if (!(std::isfinite(du) && std::isfinite(dv)) || du == 0.0 || dv == 0.0) return;
    domain_[0] = uMin, domain_[1] = uMax, domain_[2] = vMin, domain_[3] = vMax;
    domainScale_[0] = 1.0 / du;
    domainScale_[1] = 1.0 / dv;
}

void ImageMap::markForWrite() {
    setWriteMark(true);
    if (ImageFile* file = imageFile()) file->markForWrite();
}

bool ImageMap::imageSizeAt(int* width, int* height, bool fallbackAllowed) const {
    *width = 0;
    *height = 0;
    // Outputs are zeroed first, so a missing cache always reports 0 x 0.
    MediaCache* cache = mediaCache();
    return cache != nullptr &&
           cache->pictureSize(*this, mediaCurrentTime(), width, height, fallbackAllowed);
}

double ImageMap::movieTimeAt(double t) const {
    ImageFile* file = imageFile();
    MediaEntry* entry = file != nullptr ? file->mediaCacheEntry() : nullptr;
    // Without a cache entry the scene time passes through unchanged.
    if (entry == nullptr) return t;
    double duration = entry->duration();
    // A negative startTime, or -10, keeps the frame the cache entry is showing now.
    if (startTime < 0 || t == -10) return entry->frameTime();
    if (t == -2) return duration * 0.5;
    // The negated test also sends a NaN duration to 0.
    if (!(duration > 0)) return 0.0;
    double r = t - startTime;
    if (!std::isfinite(r)) return 0.0;
    // Offsets within 0.001 of the start snap to the first frame.
    if (std::fabs(r) < 0.001) r = 0.0;
    // The remainder, not a loop of subtractions: far times cost the same.
    if (loop && r >= duration) r = std::fmod(r, duration);
    // Without looping, t 10.5 in that example gives r 9.5, past the end; unless holdLastFrame is
    // set, the result is -1, no frame.
    if ((r < 0 && !holdFirstFrame) || (r >= duration && !holdLastFrame)) return -1.0;
    if (r < 0) return 0.0;
    if (r >= duration) return duration;
    return r;
}

int ImageMap::sampleFootprint(double uA, double vA, double uB, double vB, double time, bool* valid,
                              ColorRGBA* color) const {
    // A fresh sampler per call, looking only at the area-sampled picture.
    return ImageMapSampler(*this, time, false).sampleFootprint(uA, vA, uB, vB, valid, color);
}

int ImageMap::sampleFootprintChannel(double uA, double vA, double uB, double vB, int channel,
                                     double time, float* value) const {
    bool valid;
    ColorRGBA color;
    *value = 1.0f;
    // Reaching the lookup below means the sampler found a working picture, so the cache exists.
    // The average colour is turned into one channel by that same picture.
    if (sampleFootprint(uA, vA, uB, vB, time, &valid, &color) != 0) return -1;
    MediaEntry* entry = mediaCache()->textureFor(*this, time, true, false);
    const MediaPicture* picture = entry != nullptr ? entry->workingImage() : nullptr;
    if (picture == nullptr) return -1;
    *value = picture->channelValue(color, channel);
    return 0;
}

int ImageMap::samplePoint(double u, double v, double time, bool* valid, ColorRGBA* color) const {
    return ImageMapSampler(*this, time, true).samplePoint(u, v, valid, color);
}

int ImageMap::samplePointChannel(double u, double v, int channel, double time, float* value) const {
    bool valid;
    ColorRGBA color;
    *value = 1.0f;
    if (samplePoint(u, v, time, &valid, &color) != 0) return -1;
    MediaEntry* entry = mediaCache()->textureFor(*this, time, true, false);
    const MediaPicture* picture = nullptr;
    if (entry != nullptr) {
        // The decoded picture comes first, then the working one, the same order in which
        // samplePoint chose its pixels.
        picture = entry->image(false);
        if (picture == nullptr) picture = entry->workingImage();
    }
    if (picture == nullptr) return -1;
    *value = picture->channelValue(color, channel);
    return 0;
}

ImageMapSampler::ImageMapSampler(const ImageMap& map, double time, bool forPoints) : map_(map) {
    MediaCache* cache = mediaCache();
    // Without a cache both pictures stay null, and every sample returns -1.
    if (cache == nullptr) return;
    if (forPoints) {
        // A point sampler tries the decoded picture first; when it finds one, the area-sampled
        // picture is never looked up.
        MediaEntry* entry = cache->textureFor(map, time, true, false);
        decoded_ = entry != nullptr ? entry->image(false) : nullptr;
        if (decoded_ != nullptr) return;
    }
    MediaEntry* entry = cache->textureFor(map, time, true, true);
    working_ = entry != nullptr ? entry->workingImage() : nullptr;
    // The sizes are read once too: a footprint needs both picture sizes.
    if (working_ == nullptr || working_->width() <= 0 || working_->height() <= 0 ||
        !working_->sourceSize(&sourceWidth_, &sourceHeight_))
        working_ = nullptr;
}

int ImageMapSampler::sampleFootprint(double uA, double vA, double uB, double vB, bool* valid,
                                     ColorRGBA* color) const {
    *valid = false;
    *color = ColorRGBA(0, 0, 0, 1);
    if (working_ == nullptr) return -1;
    const double* domain = map_.domain_;
    const double* scale = map_.domainScale_;
    // The domain maps into 0..1, then the source size minus one gives pixel coordinates: with a
    // source 101 wide, ua 0.5 becomes x 50.
    double ua = (uA - domain[0]) * scale[0];
    double va = (vA - domain[2]) * scale[1];
    double ub = (uB - domain[0]) * scale[0];
    double vb = (vB - domain[2]) * scale[1];
    const int w = sourceWidth_, h = sourceHeight_;
    *valid = true;
    *color = working_->averageRect((w - 1) * ua, (h - 1) * va, (w - 1) * ub, (h - 1) * vb);
    return 0;
}

int ImageMapSampler::sampleFootprintRow(const double* uEdges, int count, double vA, double vB,
                                        bool* valid, ColorRGBA* colors) const {
    *valid = false;
    if (working_ == nullptr) {
        // Every colour is filled with opaque black; a negative count fills nothing.
        std::fill(colors, colors + std::max(count, 0), ColorRGBA(0, 0, 0, 1));
        return -1;
    }
    // The same arithmetic as sampleFootprint, each edge worked out once for
    // the two footprints beside it; the edges go to the picture a batch at
    // a time, from the stack.
    const double* domain = map_.domain_;
    const double* scale = map_.domainScale_;
    const int w = sourceWidth_, h = sourceHeight_;
    const double y0 = (h - 1) * ((vA - domain[2]) * scale[1]);
    const double y1 = (h - 1) * ((vB - domain[2]) * scale[1]);
    constexpr int kBatch = 256;
    // n footprints need n + 1 edges, so uEdges must hold count + 1 values. With count 600 the
    // batches are 256, 256 and 88, the last one reading uEdges[512] to uEdges[600].
    double xEdges[kBatch + 1];
    for (int first = 0; first < count; first += kBatch) {
        const int n = std::min(kBatch, count - first);
        for (int i = 0; i <= n; ++i)
            xEdges[i] = (w - 1) * ((uEdges[first + i] - domain[0]) * scale[0]);
        // Each batch writes its colours at its offset into the caller's array.
        working_->averageRow(xEdges, n, y0, y1, colors + first);
    }
    *valid = true;
    return 0;
}

int ImageMapSampler::samplePoint(double u, double v, bool* valid, ColorRGBA* color) const {
    const MediaPicture* picture = decoded_;
    // Without a decoded picture, a point is a footprint of zero size.
    if (picture == nullptr) return sampleFootprint(u, v, u, v, valid, color);
    *valid = false;
    // Written negated so that NaN coordinates are rejected too.
    if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return -1;
    // Truncation picks the pixel: width 10 and u 0.999 give 8.991, so x is 8; only u 1 reaches
    // pixel 9.
    int x = static_cast<int>(u * (picture->width() - 1));
    int y = static_cast<int>(v * (picture->height() - 1));
    if (!picture->getPixel(x, y, *color)) return -1;
    *valid = true;
    return 0;
}

int ImageMap::writeCommands(CommandIO& io) {
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    // The link is written by member name, and only when it resolves.
    if (SceneMember* file = memberOf(imageFile_))
        io.writeFormatted("imageFile \"%s\"\n", escapeQuotes(file->name()).c_str());
    // The domain changes sampling, so a map that has one keeps it.
    if (domain_[0] != 0.0 || domain_[1] != 1.0 || domain_[2] != 0.0 || domain_[3] != 1.0)
        io.writeFormatted("domain %.17g %.17g %.17g %.17g\n", domain_[0], domain_[2], domain_[1],
                          domain_[3]);
    io.writeFormatted("startTime %lf\n", startTime);
    io.writeFormatted("holdFirstFrame %d\n", holdFirstFrame ? 1 : 0);
    io.writeFormatted("holdLastFrame %d\n", holdLastFrame ? 1 : 0);
    return io.writeFormatted("loop %d\n", loop ? 1 : 0);
}

const KeywordTable& ImageMap::keywords() {
    // The table extends SceneMember's keywords; "end" is handled by this class.
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"imageFile", keywordHandler<ImageMap, &ImageMap::imageFileCommand>},
            {"domain", keywordHandler<ImageMap, &ImageMap::domainCommand>},
            {"translate", keywordHandler<ImageMap, &ImageMap::translateCommand>},
            {"rotate", keywordHandler<ImageMap, &ImageMap::rotateCommand>},
            {"scale", keywordHandler<ImageMap, &ImageMap::scaleCommand>},
            {"startTime", keywordHandler<ImageMap, &ImageMap::startTimeCommand>},
            {"holdFirstFrame", keywordHandler<ImageMap, &ImageMap::holdFirstCommand>},
            {"holdLastFrame", keywordHandler<ImageMap, &ImageMap::holdLastCommand>},
            {"loop", keywordHandler<ImageMap, &ImageMap::loopCommand>},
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

// The values come as uMin, vMin, uMax, vMax.
int ImageMap::domainCommand(CommandIO& io) {
    double v[4];
    if (io.readDoubles(v, 4) != 0) return kStreamError;
    // The file order is put back into setDomain's uMin, uMax, vMin, vMax; a read domain without
    // width or height is ignored, keeping the earlier domain.
    setDomain(v[0], v[2], v[1], v[3]);
    return kStreamOk;
}

int ImageMap::translateCommand(CommandIO& io) {
    double v[3];
    if (io.readVector3(v) != 0) return kStreamError;
    // The translate, rotate and scale lines each set one part of the placement.
    placement_.setTranslate(Vector3D(v[0], v[1], v[2]));
    return kStreamOk;
}

int ImageMap::rotateCommand(CommandIO& io) {
    double v[3];
    if (io.readVector3(v) != 0) return kStreamError;
    placement_.setRotate(Vector3D(v[0], v[1], v[2]));
    return kStreamOk;
}

int ImageMap::scaleCommand(CommandIO& io) {
    double v[3];
    if (io.readVector3(v) != 0) return kStreamError;
    placement_.setScale(Vector3D(v[0], v[1], v[2]));
    return kStreamOk;
}

int ImageMap::startTimeCommand(CommandIO& io) {
    return io.readDouble(&startTime) == 0 ? kStreamOk : kStreamError;
}

int ImageMap::holdFirstCommand(CommandIO& io) {
    // readFlag's status is returned as the stream result.
    return io.readFlag(&holdFirstFrame);
}

int ImageMap::holdLastCommand(CommandIO& io) {
    return io.readFlag(&holdLastFrame);
}

int ImageMap::loopCommand(CommandIO& io) {
    return io.readFlag(&loop);
}

// A link that names no member after the block is dropped.
int ImageMap::endCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // The block must close with this class's own name, as in "end ImageMap"; any other name fails
    // the read.
    if (std::strcmp(name, className()) != 0) return kStreamError;
    // The object is popped before the link check, so the map is closed even when its link is then
    // dropped.
    io.popObject();
    if (memberOf(imageFile_) == nullptr) imageFile_.reset();
    return kStreamOk;
}

ImageMap* findImageMapByFile(Scene& scene, const char* path) {
    for (int i = 0; i < scene.imageMapCount(); ++i) {
        auto* map = static_cast<ImageMap*>(scene.imageMapAt(i));
        // Maps whose names begin with '|' are passed over.
        if (map->name()[0] == '|') continue;
        ImageFile* file = map->imageFile();
        // The first map in scene order wins, comparing path text exactly.
        if (file != nullptr && file->path() == path) return map;
    }
    return nullptr;
}
