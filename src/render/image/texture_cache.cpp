/*
 * Caches the pictures that image maps draw, as CachedTexture entries each holding an image buffer,
 * an area sampler or a texture made through the platform, plus the scene member that owns it.
 * TextureCache keeps entries loaded from files in media_ and entries named with the external
 * prefix in external_, beside placeholder pictures made from resources. An image file points at
 * its entry through its media cache entry; textureFor and changeOwner keep that link and the
 * entry's owner in step, and unlinkOwner clears it before an entry goes. Texture deletions run
 * with the platform's shared context current, restored afterwards.
 */
#include "render/image/texture_cache.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "materials/image_file.h"
#include "materials/image_map.h"
#include "materials/material.h"
#include "render/image/area_sampler.h"
#include "render/image/image_buffer.h"

namespace {

constexpr const char* kExternalPrefix = "|ExtMap";
constexpr const char* kBackgroundMedia = "|ExtMapBGMedia";
// An animated entry whose loaded frame time differs from the wanted time by more than this is
// reloaded.
constexpr double kFrameTolerance = 0.001;
constexpr const char* kSupportAddress = "support@solidarium.example";

bool isExternalName(const char* name) {
    // Only the first character decides, so any name starting with '|' is looked up in external_.
    return name != nullptr && name[0] == '|';
}

std::string externalName(int number) {
    char text[32];
    // For example, 7 gives "|ExtMap7".
    std::snprintf(text, sizeof text, "%s%d", kExternalPrefix, number);
    return text;
}

// The image with its rows in the opposite order.
void flipRows(ImageBuffer& image) {
    // Row y swaps with row height - 1 - y over the top half; an odd middle row stays in place.
    for (int y = 0; y < image.height() / 2; ++y)
        for (int x = 0; x < image.width(); ++x) {
            ColorRGBA top, bottom;
            image.getPixel(x, y, top);
            image.getPixel(x, image.height() - 1 - y, bottom);
            image.setPixel(x, y, bottom);
            image.setPixel(x, image.height() - 1 - y, top);
        }
}

}  // namespace

// --- CachedTexture -----------------------------------------------------------

CachedTexture::CachedTexture(TextureCache& cache, std::unique_ptr<ImageBuffer> image,
                             const char* name, bool sequence, bool owns)
    : cache_(cache) {
    // reset sets owns_ to true, so it has to run before the constructor's own owns_ is stored.
    reset();
    name_ = name != nullptr ? name : "";
    sequence_ = sequence;
    owns_ = owns;
    if (image != nullptr) {
        width_ = image->width();
        height_ = image->height();
        hasAlpha_ = image->hasTransparency();
        // The entry takes the buffer; dropImage deletes it only when owns_ is set.
        image_ = image.release();
    }
    loadedTime_ = mediaCurrentTime();
}

CachedTexture::CachedTexture(TextureCache& cache, unsigned texture, int width, int height,
                             bool sequence, bool owns)
    : cache_(cache) {
    reset();
    texture_ = texture;
    width_ = width;
    height_ = height;
    sequence_ = sequence;
    owns_ = owns;
    loadedTime_ = mediaCurrentTime();
}

CachedTexture::CachedTexture(TextureCache& cache, ImageFile& owner, bool premultiply)
    : cache_(cache) {
    reset();
    owner_ = &owner;
    premultiply_ = premultiply;
    // The owner and the premultiply flag are set first, because loading reads premultiply_.
    loadFromMedia(owner.path().c_str());
}

CachedTexture::CachedTexture(TextureCache& cache, const char* path, bool owns) : cache_(cache) {
    reset();
    owns_ = owns;
    loadFromMedia(path);
}

CachedTexture::~CachedTexture() {
    release();
}

void CachedTexture::reset() {
    name_.clear();
    width_ = height_ = 0;
    hasAlpha_ = premultiply_ = sequence_ = false;
    duration_ = 0.0;
    owns_ = true;
    image_ = nullptr;
    sampler_ = nullptr;
    texture_ = 0;
    textureContext_ = textureDevice_ = nullptr;
    loadedTime_ = kNoTime;
    owner_ = nullptr;
}

int CachedTexture::loadFromMedia(const char* path) {
    name_ = path != nullptr ? path : "";
    // Names are cut to 259 characters, so lookups compare with the shortened name.
    if (name_.size() > 259) name_.resize(259);
    // An empty or external name loads nothing, and 0 is answered even then: the size left at 0 is
    // what shows the failure.
    if (name_.empty() || isExternalName(name_.c_str())) return 0;
    std::unique_ptr<ImageBuffer> image = cache_.platform().loadImage(name_.c_str(), premultiply_);
    if (image == nullptr) return 0;
    width_ = image->width();
    height_ = image->height();
    hasAlpha_ = image->hasTransparency();
    image_ = image.release();
    return 0;
}

void CachedTexture::dropImage() {
    if (owns_) delete image_;
    image_ = nullptr;
}

int CachedTexture::loadFrame(double time) {
    // A negative time asks for the middle of the picture's duration.
    if (time < 0.0) time = duration_ / 2;
    loadedTime_ = time;
    // An entry held only as a texture keeps it for any real time.
    if (image_ == nullptr && time >= 0.0 && texture_ != 0) return 0;
    // A still that already has its image keeps it.
    if (!sequence_ && duration_ <= 0.0 && image_ != nullptr) return 0;
    // With a sampler but no image, the sampler is kept, since nothing would replace it.
    if (sampler_ != nullptr) {
        if (image_ == nullptr) return 0;
        delete sampler_;
        sampler_ = nullptr;
    } else {
        dropImage();
    }
    if (texture_ != 0) {
        // The texture goes in the context it was made in; the caller's
        // context comes back afterwards.
        TextureCachePlatform& platform = cache_.platform();
        void *context = nullptr, *device = nullptr;
        platform.currentContext(&context, &device);
        // The texture is deleted with the context it was made in current, as bind recorded it.
        platform.makeCurrent(textureContext_, textureDevice_);
        platform.deleteTexture(texture_);
        platform.makeCurrent(context, device);
    }
    image_ = nullptr;
    sampler_ = nullptr;
    texture_ = 0;
    // Without a known size, the entry is left empty and -1 is answered.
    if (width_ <= 0 || height_ <= 0) return -1;
    // Only a time still not at or above 0 gets here (NaN or a negative duration); it gets a blank
    // float image of the stored size.
    if (!(time >= 0.0)) {
        image_ = new ImageBuffer(width_, height_, PixelType::Float);
        return 0;
    }
    // Frames come from a movie library, which does not exist here: a
    // still keeps no image after its frame is dropped.
    return 0;
}

ImageBuffer* CachedTexture::imageBuffer(bool load) {
    // -2 makes loadFrame use half the duration.
    if (image_ == nullptr && load) loadFrame(-2.0);
    return image_;
}

AreaSampler* CachedTexture::sampledImage() {
    if (sampler_ == nullptr && image_ != nullptr) {
        // Width and height are then taken from the sampler, and an owned image is deleted, so
        // afterwards only the sampler answers.
        sampler_ = new AreaSampler(image_, name_.c_str(), false, false);
        width_ = sampler_->width();
        height_ = sampler_->height();
        if (owns_) {
            delete image_;
            image_ = nullptr;
        }
    }
    return sampler_;
}

unsigned CachedTexture::bind() {
    if (texture_ == 0 && image_ != nullptr)
        texture_ = cache_.platform().createTexture(*image_, &textureContext_, &textureDevice_);
    return texture_;
}

void CachedTexture::setTexture(unsigned texture, int width, int height) {
    texture_ = texture;
    // A zero texture clears the texture but keeps the size.
    if (texture != 0) {
        width_ = width;
        height_ = height;
    }
}

void CachedTexture::release() {
    // No alert text is passed, so an owner of another type is left alone without a message.
    cache_.unlinkOwner(*this, nullptr);
    delete sampler_;
    sampler_ = nullptr;
    dropImage();
    // A texture the entry does not own is only forgotten, not deleted.
    if (texture_ != 0 && owns_) cache_.platform().deleteTexture(texture_);
    texture_ = 0;
}

const MediaPicture* CachedTexture::image(bool load) {
    return imageBuffer(load) != nullptr ? this : nullptr;
}

const MediaPicture* CachedTexture::workingImage() {
    // The image is loaded first unless a sampler already exists, since the sampler is built from
    // it.
    if (sampler_ == nullptr) imageBuffer(true);
    return sampledImage() != nullptr ? this : nullptr;
}

bool CachedTexture::sourceSize(int* width, int* height) const {
    // An entry holding only a texture reports no size.
    if (sampler_ == nullptr && image_ == nullptr) return false;
    *width = width_;
    *height = height_;
    return true;
}

ColorRGBA CachedTexture::averageRect(double x0, double y0, double x1, double y1) const {
    ColorRGBA color(0, 0, 0, 0);
    // Without a sampler, the average is transparent black.
    if (sampler_ != nullptr) sampler_->areaAverage(x0, y0, x1, y1, &color);
    return color;
}

void CachedTexture::averageRow(const double* xEdges, int count, double y0, double y1,
                               ColorRGBA* out) const {
    if (sampler_ != nullptr)
        sampler_->areaAverageRow(xEdges, count, y0, y1, out);
    else
        std::fill(out, out + std::max(count, 0), ColorRGBA(0, 0, 0, 0));
}

bool CachedTexture::getPixel(int x, int y, ColorRGBA& color) const {
    if (image_ == nullptr) return false;
    image_->getPixel(x, y, color);
    return true;
}

float CachedTexture::channelValue(const ColorRGBA& color, int channel) const {
    // Luminance is the default; the sampler, when present, decides instead.
    float value = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
    if (sampler_ != nullptr)
        sampler_->channelValue(color, channel, value);
    else if (channel >= 0 && channel <= 3)
        value = (&color.r)[channel];
    else if (channel == 4 || channel == 5) {
        // Channels 4 and 5 give alpha or its inverse only for pictures with transparency;
        // otherwise luminance stays.
        if (hasAlpha_) value = channel == 4 ? color.a : 1.0f - color.a;
    }
    return value;
}

// --- TextureCache ------------------------------------------------------------

class TextureCache::SharedContextScope {
public:
    // With work false, nothing is switched, and the destructor restores nothing.
    SharedContextScope(TextureCachePlatform& platform, bool work) : platform_(platform) {
        if (!work) return;
        platform.currentContext(&context_, &device_);
        switched_ = platform.makeSharedContextCurrent();
    }
    ~SharedContextScope() {
        // The previous context comes back only when the switch to the shared context succeeded.
        if (switched_) platform_.makeCurrent(context_, device_);
    }

private:
    TextureCachePlatform& platform_;
    void* context_ = nullptr;
    void* device_ = nullptr;
    bool switched_ = false;
};

TextureCache::TextureCache(TextureCachePlatform& platform) : platform_(platform) {
    if (std::unique_ptr<ImageBuffer> image = platform.resourceImage(kMissingMediaBitmap)) {
        // The resource image's rows are reversed before the missing-media entry takes it.
        flipRows(*image);
        missingMedia_ = std::make_unique<CachedTexture>(*this, std::move(image), "", false, true);
    }
    makeImagePlaceholder(nullptr);
    makeLayerMapPlaceholder(nullptr);
}

TextureCache::~TextureCache() {
    // Every entry destroyed below may delete a texture, so the shared context stays current until
    // the end.
    SharedContextScope scope(platform_, true);
    for (auto* slot : {&missingMedia_, &imagePlaceholder_, &layerMapPlaceholder_, &proxyLayerMap_})
        if (*slot != nullptr) {
            (*slot)->setOwner(nullptr);
            slot->reset();
        }
    media_.clear();
    external_.clear();
}

void TextureCache::makeImagePlaceholder(std::unique_ptr<ImageBuffer> image) {
    imagePlaceholder_.reset();
    if (image == nullptr) image = platform_.resourceImage(kImagePlaceholderBitmap);
    if (image != nullptr)
        imagePlaceholder_ = std::make_unique<CachedTexture>(
            *this, std::move(image), externalName(54321).c_str(), false, true);
}

void TextureCache::makeLayerMapPlaceholder(std::unique_ptr<ImageBuffer> image) {
    layerMapPlaceholder_.reset();
    if (image == nullptr) image = platform_.resourceImage(kLayerMapPlaceholderBitmap);
    if (image != nullptr)
        layerMapPlaceholder_ = std::make_unique<CachedTexture>(
            *this, std::move(image), externalName(12345).c_str(), false, true);
}

CachedTexture* TextureCache::find(const char* name) const {
    if (name == nullptr || *name == '\0') return nullptr;
    // Names are matched exactly and one at a time; an empty name finds nothing.
    const auto& list = isExternalName(name) ? external_ : media_;
    for (const auto& entry : list)
        if (entry->name() == name) return entry.get();
    return nullptr;
}

CachedTexture* TextureCache::externalMapKey(int number, bool fallback) const {
    if (CachedTexture* entry = find(externalName(number).c_str())) return entry;
    return fallback ? layerMapPlaceholder_.get() : nullptr;
}

void TextureCache::unlinkOwner(CachedTexture& entry, const char* alertText) {
    SceneMember* owner = entry.owner();
    if (owner == nullptr) return;
    if (owner->memberType() == MemberType::ImageFile) {
        auto* file = static_cast<ImageFile*>(owner);
        // Each owner pointer is cleared only while it still points at this entry; the entry's own
        // owner field is left as it is.
        if (file->mediaCacheEntry() == &entry) file->setImageCacheEntry(nullptr);
    } else if (owner->memberType() == MemberType::Material) {
        auto* material = static_cast<MaterialX*>(owner);
        if (material->colorTexture() == &entry) material->setColorTexture(nullptr);
        if (material->reflectionTexture() == &entry) material->setReflectionTexture(nullptr);
    } else if (alertText != nullptr) {
        // The alert text is followed directly by kSupportAddress.
        std::string text = std::string(alertText) + kSupportAddress;
        platform_.alert(text.c_str());
    }
}

std::unique_ptr<CachedTexture> TextureCache::makeEvicting(ImageFile& file, bool premultiply) {
    // Each failed allocation evicts one media entry and tries again; when every entry is held, the
    // failure is thrown on.
    for (;;) {
        try {
            return std::make_unique<CachedTexture>(*this, file, premultiply);
        } catch (const std::bad_alloc&) {
            // Only an entry its owner no longer holds may go: a held one may
            // be what the current picture draws.
            auto held = [](const CachedTexture& e) {
                SceneMember* owner = e.owner();
                if (owner == nullptr) return false;
                if (owner->memberType() == MemberType::ImageFile)
                    return static_cast<ImageFile*>(owner)->mediaCacheEntry() == &e;
                if (owner->memberType() == MemberType::Material) {
                    auto* m = static_cast<MaterialX*>(owner);
                    return m->colorTexture() == &e || m->reflectionTexture() == &e;
                }
                // An owner of any other type counts as holding the entry.
                return true;
            };
            CachedTexture* victim = nullptr;
            for (const auto& entry : media_)
                if (!held(*entry)) {
                    victim = entry.get();
                    break;
                }
            if (victim == nullptr) throw;
            releaseOwner(victim);
            // The vector is shrunk to give back memory before the retry.
            media_.shrink_to_fit();
        }
    }
}

CachedTexture* TextureCache::textureFor(const ImageMap* map, double time, bool fallback,
                                        bool collect) {
    (void)collect;  // the scene manager's collection of unused textures runs elsewhere
    ImageFile* file = map != nullptr ? map->imageFile() : nullptr;
    if (file == nullptr) return nullptr;
    if (file->isMissing()) {
        // A missing file gets the missing-media picture only when fallback is allowed.
        if (!fallback || missingMedia_ == nullptr) return nullptr;
        file->setImageCacheEntry(missingMedia_.get());
        return missingMedia_.get();
    }
    auto* entry = static_cast<CachedTexture*>(file->mediaCacheEntry());
    if (entry != nullptr && !entry->isAnimated()) return entry;
    // An external file without an entry takes the external entry of its path and becomes its
    // owner; otherwise, when fallback is allowed, it takes the layer map placeholder.
    if (entry == nullptr && isExternalName(file->path().c_str())) {
        if (CachedTexture* external = find(file->path().c_str())) {
            external->setOwner(file);
            file->setImageCacheEntry(external);
            return external;
        }
        file->setImageCacheEntry(nullptr);
        if (!fallback) return nullptr;
        file->setImageCacheEntry(layerMapPlaceholder_.get());
        return layerMapPlaceholder_.get();
    }
    double t = map->movieTimeAt(time);
    if (entry == nullptr) entry = find(file->path().c_str());
    if (entry != nullptr) {
        // A non-animated entry, or a frame within kFrameTolerance, is reused; otherwise the entry
        // is destroyed and made again for the new time.
        if (!(entry->isAnimated() && std::fabs(entry->loadedTime() - t) > kFrameTolerance))
            return entry;
        releaseOwner(entry);
        file->setImageCacheEntry(nullptr);
    }
    std::unique_ptr<CachedTexture> made = makeEvicting(*file, map->premultiplyOnLoad);
    // A picture that loaded without width marks the file missing; the new entry is dropped after
    // its owner is cleared, so its release unlinks nothing.
    if (made->pictureWidth() <= 0) {
        made->setOwner(nullptr);
        made.reset();
        file->setMissing(true);
        if (missingMedia_ == nullptr) return nullptr;
        missingMedia_->setOwner(file);
        file->setImageCacheEntry(missingMedia_.get());
        return missingMedia_.get();
    }
    file->setImageCacheEntry(made.get());
    // A negative time loads the middle of the duration, otherwise the movie time of the map.
    made->loadFrame(time < 0.0 ? made->duration() / 2 : t);
    media_.push_back(std::move(made));
    return media_.back().get();
}

bool TextureCache::changeOwner(const ImageMap* map, double time, int* width, int* height,
                               bool fallback) {
    ImageFile* file = map != nullptr ? map->imageFile() : nullptr;
    if (file == nullptr) return false;
    // A missing file continues with the missing-media entry, which the owner check below may take
    // over from another file.
    if (file->isMissing()) {
        if (!fallback || missingMedia_ == nullptr) return false;
        file->setImageCacheEntry(missingMedia_.get());
    }
    auto* entry = static_cast<CachedTexture*>(file->mediaCacheEntry());
    auto give = [&](const CachedTexture& e) {
        *width = e.pictureWidth();
        *height = e.pictureHeight();
        return true;
    };
    if (entry == nullptr && isExternalName(file->path().c_str())) {
        if (CachedTexture* external = find(file->path().c_str())) return give(*external);
        // Without an external entry, the placeholder's size is given; false when there is no
        // placeholder.
        return layerMapPlaceholder_ != nullptr && give(*layerMapPlaceholder_);
    }
    double t = map->movieTimeAt(time);
    // A stale frame only reports its size here; textureFor reloads it.
    if (entry != nullptr && entry->isAnimated() &&
        std::fabs(entry->loadedTime() - t) > kFrameTolerance)
        return give(*entry);
    if (entry == nullptr) {
        entry = find(file->path().c_str());
        if (entry == nullptr) {
            std::unique_ptr<CachedTexture> made = makeEvicting(*file, map->premultiplyOnLoad);
            give(*made);
            file->setImageCacheEntry(made.get());
            media_.push_back(std::move(made));
            return true;
        }
    }
    // An entry held by another member is taken from it, with an alert when that owner's type is
    // not recognised.
    if (entry->owner() != file) {
        unlinkOwner(*entry, "\rBug in Image Cache when changing Media ownership! Please alert ");
        entry->setOwner(file);
    }
    file->setImageCacheEntry(entry);
    return give(*entry);
}

void TextureCache::add(std::unique_ptr<CachedTexture> entry) {
    // A null entry is ignored.
    if (entry != nullptr) media_.push_back(std::move(entry));
}

void TextureCache::addExternal(std::unique_ptr<CachedTexture> entry) {
    if (entry != nullptr) external_.push_back(std::move(entry));
}

void TextureCache::releaseOwner(CachedTexture* entry) {
    // The image placeholder is never released here, and entries not in media_ are left alone.
    if (entry == nullptr || entry == imagePlaceholder_.get()) return;
    for (auto it = media_.begin(); it != media_.end(); ++it)
        if (it->get() == entry) {
            SharedContextScope scope(platform_, true);
            // The entry is moved out before erasing and is destroyed at return, before the scope
            // restores the context.
            std::unique_ptr<CachedTexture> gone = std::move(*it);
            media_.erase(it);
            return;
        }
}

void TextureCache::releaseMember(SceneMember* member) {
    // Only the first entry owned by the member is released.
    for (const auto& entry : media_)
        if (entry->owner() == member) {
            releaseOwner(entry.get());
            return;
        }
}

void TextureCache::clear(bool forget) {
    SharedContextScope scope(platform_, !media_.empty());
    std::vector<std::unique_ptr<CachedTexture>> gone;
    for (auto& entry : media_) {
        // An entry that is also the image placeholder is skipped.
        if (entry.get() == imagePlaceholder_.get()) continue;
        if (forget) entry->forgetTexture();
        gone.push_back(std::move(entry));
    }
    media_.clear();
    // The entries are destroyed here, while the shared context is still current.
    gone.clear();
}

void TextureCache::purge(bool numberedOnly, bool forget, bool all) {
    SharedContextScope scope(platform_, !external_.empty());
    // Walking backwards keeps erasing from skipping entries.
    for (int i = static_cast<int>(external_.size()) - 1; i >= 0; --i) {
        CachedTexture& entry = *external_[i];
        const std::string& name = entry.name();
        // Index 7 is the first character after "|ExtMap". With numberedOnly, "|ExtMap3" goes,
        // while "|ExtMapBGMedia" stays; background media is also kept unless all is set.
        bool keep = (numberedOnly && name.size() > 7 &&
                     !std::isdigit(static_cast<unsigned char>(name[7]))) ||
                    &entry == layerMapPlaceholder_.get() || (!all && name == kBackgroundMedia);
        // Every entry is unlinked from its owner, kept or not.
        unlinkOwner(entry, "\rBug in Cache ExternalClear! Please alert ");
        if (keep) continue;
        if (forget) entry.forgetTexture();
        entry.setOwner(nullptr);
        external_.erase(external_.begin() + i);
    }
}

void TextureCache::releaseGLTextures() {
    SharedContextScope scope(platform_, true);
    for (int i = static_cast<int>(external_.size()) - 1; i >= 0; --i) {
        CachedTexture& entry = *external_[i];
        if (entry.texture() == 0) continue;
        platform_.deleteTexture(entry.texture());
        entry.forgetTexture();
        // An external entry left with no image or sampler holds nothing more and is removed.
        if (!entry.hasImage() && !entry.hasSampler()) external_.erase(external_.begin() + i);
    }
    auto drop = [&](CachedTexture* entry) {
        if (entry == nullptr || entry->texture() == 0) return;
        platform_.deleteTexture(entry->texture());
        entry->forgetTexture();
    };
    // Media entries and placeholders lose only their textures and stay in the cache.
    for (const auto& entry : media_) drop(entry.get());
    drop(imagePlaceholder_.get());
    drop(layerMapPlaceholder_.get());
}

MediaEntry* TextureCache::textureFor(const ImageMap& map, double time, bool fallbackAllowed,
                                     bool busyCursor) {
    // These overloads serve the MediaEntry interface.
    return textureFor(&map, time, fallbackAllowed, busyCursor);
}

bool TextureCache::pictureSize(const ImageMap& map, double time, int* width, int* height,
                               bool fallbackAllowed) {
    return changeOwner(&map, time, width, height, fallbackAllowed);
}

void TextureCache::releaseOwner(MediaEntry* entry) {
    releaseOwner(static_cast<CachedTexture*>(entry));
}

MediaEntry* TextureCache::externalMap(int layer, bool fallback) {
    return externalMapKey(layer, fallback);
}

const MediaPicture* TextureCache::proxyLayerMapPicture() {
    // The proxy is made once from the layer map resource.
    if (proxyLayerMap_ == nullptr) {
        std::unique_ptr<ImageBuffer> image = platform_.resourceImage(kLayerMapPlaceholderBitmap);
        if (image == nullptr) return nullptr;
        proxyLayerMap_ =
            std::make_unique<CachedTexture>(*this, std::move(image), "ProxyLayerMap", false, true);
    }
    // Passing false means no load is attempted; null is answered when the entry has no buffer.
    return proxyLayerMap_->image(false);
}
