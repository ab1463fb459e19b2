/*
 * Links a shader to an ImageMap in a scene through a name handle, while the image's file path is
 * the lasting record. The path is what equals compares, what writeCommands saves and readImage
 * restores, and what the relink methods use to find or build a map in another scene. Choosing a
 * file in the editor builds a new map in the current scene, and evaluate samples whichever map the
 * link resolves to.
 */
#include "materials/shaders/shader_image.h"

#include "core/path_name.h"
#include "core/ui_hooks.h"
#include "materials/image_file.h"
#include "materials/image_map.h"
#include "materials/media_cache.h"
#include "materials/shaders/shader_editors.h"
#include "materials/thumbnail.h"
#include "scene/model/scene.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"

namespace {

constexpr size_t kMaxPath = 259;

ImageMap* asImageMap(SceneMember* member) {
    // Null unless the member exists and is an image map, so a name that now names something else
    // is ignored.
    return member != nullptr && member->memberType() == MemberType::ImageMap
               ? static_cast<ImageMap*>(member)
               : nullptr;
}

}  // namespace

ShaderImage::ShaderImage() {
    setKind(kShaderImage);
}

void ShaderImage::setImagePath(const char* path) {
    imagePath_ = path != nullptr ? path : "";
    if (imagePath_.size() > kMaxPath) imagePath_.resize(kMaxPath);
}

ImageMap* ShaderImage::imageMap() const {
    return asImageMap(memberOf(imageMap_));
}

void ShaderImage::setImageMap(ImageMap* map) {
    if (map == nullptr) {
        imageMap_.reset();
        return;
    }
    imageMap_.assign(map->nameHandle());
    // The path follows the map's file only when the map has one; otherwise the old path stays.
    if (ImageFile* file = map->imageFile()) setImagePath(file->path().c_str());
}

void ShaderImage::setImageMapName(Scene* scene, const char* name) {
    if (scene == nullptr || name == nullptr) return;
    // This links by name even if nothing of that name resolves. The path is updated only once the
    // name resolves to an image map with a file.
    imageMap_ = NameHandle(&scene->nameTable(), name);
    if (ImageMap* map = imageMap())
        if (ImageFile* file = map->imageFile()) setImagePath(file->path().c_str());
}

void ShaderImage::copyFrom(const Shader& other) {
    Shader::copyFrom(other);
    auto* o = dynamic_cast<const ShaderImage*>(&other);
    // Copying from itself stops after the base part.
    if (o == nullptr || o == this) return;
    imagePath_ = o->imagePath_;
    ImageMap* mine = imageMap();
    ImageMap* theirs = o->imageMap();
    // The link is kept only when this shader already resolves a map in the same scene as the
    // source's map. In every other case it is cleared, and only the path carries over.
    if (mine != nullptr && theirs != nullptr && mine->scene() == theirs->scene())
        imageMap_.assign(o->imageMap_);
    else
        imageMap_.reset();
}

bool ShaderImage::equals(const Shader& other) const {
    auto* o = dynamic_cast<const ShaderImage*>(&other);
    // Only the path is compared, so two shaders linked to different maps of one file are equal.
    return o != nullptr && equalsBase(other) && imagePath_ == o->imagePath_;
}

Shader* ShaderImage::clone() const {
    auto* copy = new ShaderImage();
    // Unlike copyFrom, the clone keeps the link whatever scene it points into.
    copy->Shader::copyFrom(*this);
    copy->imagePath_ = imagePath_;
    copy->imageMap_.assign(imageMap_);
    return copy;
}

std::string ShaderImage::toolTip() const {
    if (imagePath_.empty()) return "Double-click to choose an image";
    // The tooltip shows the file name after the last '/', ahead of the hint.
    size_t slash = imagePath_.rfind('/');
    std::string file = slash == std::string::npos ? imagePath_ : imagePath_.substr(slash + 1);
    return file + "\rDouble-click to choose a different image";
}

void ShaderImage::resetToDefaults() {
    imagePath_.clear();
    imageMap_.reset();
}

bool ShaderImage::openEditor(void*, int, bool) {
    std::string chosen = shaderEditors().chooseImage("Image Selected: ", imagePath_.c_str());
    // An empty choice changes nothing and still returns true. An unsupported file shows an alert
    // and returns false with nothing changed.
    if (chosen.empty()) return true;
    if (!isSupportedImageFile(chosen.c_str())) {
        showAlert("\rUnable to open this image.\r\rPlease select another image.");
        return false;
    }
    setImagePath(chosen.c_str());
    SceneX* scene = currentScene();
    // A new map is built in the current scene for the chosen path, then the media cache is asked
    // for its texture.
    linkImageMap(scene);
    ImageMap* map = imageMap();
    MediaCache* cache = mediaCache();
    if (map != nullptr && cache != nullptr) cache->textureFor(*map, -2, true, true);
    return true;
}

void ShaderImage::linkImageMap(Scene* scene) {
    if (imagePath_.empty() || scene == nullptr) {
        imageMap_.reset();
        return;
    }
    // Each call creates a new ImageMap under a unique name made from ImageMap.1, even if the scene
    // already has one for this file; relinkMediaTo looks for such a map first.
    std::string name = "ImageMap.1";
    scene->makeUniqueName(name);
    auto* map = new ImageMap(scene, name.c_str());
    map->setImageFile(imagePath_.c_str());
    ImageFile* file = map->imageFile();
    if (file != nullptr && file->thumbnail() == nullptr)
        file->takeThumbnail(Thumbnail::loadImageFile(imagePath_.c_str(), Thumbnail::kImageFileWidth,
                                                     Thumbnail::kImageFileHeight));
    imageMap_.assign(map->nameHandle());
}

ColorRGBA ShaderImage::evaluate(bool grey, double uA, double vA, double uB, double vB, double time,
                                bool pointSample) const {
    ColorRGBA result(0, 0, 0, 0);
    // Render threads read the links without the name lock; links are only
    // changed on the main thread while no render runs.
    const ImageMap* map = asImageMap(static_cast<SceneMember*>(imageMap_.peekMember()));
    // No map, or no file to render, gives transparent black.
    if (map == nullptr || map->imageFileForRender() == nullptr) return result;
    if (grey) {
        float g = 1.0f;
        // The grey path samples channel 4 into g, which starts at 1.
        if (pointSample)
            map->samplePointChannel(uA, vA, 4, time, &g);
        else
            map->sampleFootprintChannel(uA, vA, uB, vB, 4, time, &g);
        return ColorRGBA(g, g, g, 1.0f);
    }
    bool valid = false;
    if (pointSample) {
        // The valid flag is not consulted. Point samples come back as the map wrote them;
        // footprint samples are unpremultiplied first.
        map->samplePoint(uA, vA, time, &valid, &result);
        return result;
    }
    map->sampleFootprint(uA, vA, uB, vB, time, &valid, &result);
    result.unpremultiply();
    return result;
}

void ShaderImage::naturalSize(int* width, int* height) const {
    // Without a map, width and height are left as they were.
    if (ImageMap* map = imageMap()) map->imageSizeAt(width, height, true);
}

double ShaderImage::mediaDuration() const {
    ImageMap* map = imageMap();
    MediaCache* cache = mediaCache();
    if (map == nullptr || map->imageFile() == nullptr || cache == nullptr) return 0.0;
    MediaEntry* entry = cache->textureFor(*map, -10, true, false);
    return entry != nullptr ? entry->duration() : 0.0;
}

bool ShaderImage::hasAnimatedMedia() const {
    ImageMap* map = imageMap();
    ImageFile* file = map != nullptr ? map->imageFile() : nullptr;
    return file != nullptr && file->isMovie();
}

void ShaderImage::collectMedia(std::vector<ImageFile*>& list) const {
    ImageMap* map = imageMap();
    ImageFile* file = map != nullptr ? map->imageFile() : nullptr;
    if (file != nullptr && file->isMovie()) list.push_back(file);
}

void ShaderImage::markMediaForWrite() {
    if (ImageMap* map = imageMap()) map->markForWrite();
}

void ShaderImage::relinkMediaTo(Scene* scene) {
    if (scene == nullptr) return;
    ImageMap* map = imageMap();
    ImageFile* file = map != nullptr ? map->imageFile() : nullptr;
    // A map already in the target scene just refreshes the path from its file.
    if (file != nullptr && map->scene() == scene) {
        setImagePath(file->path().c_str());
        return;
    }
    // Without a path there is nothing to rebuild the link from: a link by
    // name stays as it is.
    if (imagePath_.empty()) return;
    // This reuses a map in that scene that shows the same file, or else builds one.
    if (ImageMap* existing = findImageMapByFile(*scene, imagePath_.c_str()))
        imageMap_.assign(existing->nameHandle());
    else
        linkImageMap(scene);
}

void ShaderImage::relinkMedia(Scene* to, Scene* from, int mode) {
    // The source map is found in from by path; without it, or without to, the link is cleared.
    ImageMap* source = from != nullptr && !imagePath_.empty()
                           ? findImageMapByFile(*from, imagePath_.c_str())
                           : nullptr;
    if (source == nullptr || to == nullptr) {
        imageMap_.reset();
        return;
    }
    // Mode 5 links straight to the source map in from.
    if (mode == 5) {
        imageMap_.assign(source->nameHandle());
        return;
    }
    ImageMap* target = findImageMapByFile(*to, imagePath_.c_str());
    // Mode 2, or no map in to for this file, links to a new ImageMap built in to from the source
    // with that mode.
    if (mode == 2 || target == nullptr) {
        auto* copy = new ImageMap(to, *source, mode);
        imageMap_.assign(copy->nameHandle());
        return;
    }
    // Mode 0 copies the source into the existing map when the scenes differ; other modes link to
    // the existing map as it is.
    if (mode == 0) {
        if (to == from) {
            imageMap_.assign(source->nameHandle());
            return;
        }
        target->copyFrom(*source);
    }
    imageMap_.assign(target->nameHandle());
}

int ShaderImage::writeCommands(CommandIO& io) {
    Shader::writeCommands(io);
    return io.writeFormatted("image \"%s\"\n", escapeQuotes(imagePath_.c_str()).c_str());
}

const KeywordTable& ShaderImage::keywords() {
    static const KeywordTable table(
        Shader::baseKeywords(), {
                                    {"image", keywordHandler<ShaderImage, &ShaderImage::readImage>},
                                });
    return table;
}

// Paths are written with up to 259 characters and read back whole; classic
// Mac paths and '\' become '/' paths. The link is rebuilt from the path
// later.
int ShaderImage::readImage(CommandIO& io) {
    std::string token;
    if (io.readToken(token) != 0) return kStreamError;
    // Over-long tokens are cut to kMaxPath before PathName converts them, and setImagePath cuts
    // again after that.
    if (token.size() > kMaxPath) token.resize(kMaxPath);
    setImagePath(PathName(token.c_str(), true).c_str());
    return kStreamOk;
}
