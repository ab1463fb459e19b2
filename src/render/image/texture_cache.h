// The one cache of decoded media pictures and their OpenGL textures.
//
// Every image file of a scene (and a material that bakes a texture) gets at
// most one entry, shared by the OpenGL drawing, the software renderer's
// shaders and the picture loader; entries are linked both ways with their
// owner. The cache also holds three built-in stand-ins: the picture of
// media that cannot be loaded and the placeholders of external and
// layer-map pictures. What needs the platform (file decoding, bitmap
// resources, GL textures and contexts) goes through a TextureCachePlatform.
// No movie library exists here: every file loads as a still picture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "materials/media_cache.h"

class AreaSampler;
class ImageBuffer;
class ImageFile;
class ImageMap;
class SceneMember;

// What the cache asks of the platform.
class TextureCachePlatform {
public:
    virtual ~TextureCachePlatform() = default;
    // The picture of a file as float RGBA, premultiplied when asked; null
    // when it cannot be read.
    virtual std::unique_ptr<ImageBuffer> loadImage(const char* path, bool premultiply) = 0;
    // The picture of a bitmap resource; null when it cannot be used.
    virtual std::unique_ptr<ImageBuffer> resourceImage(int resourceId) = 0;
    // A new mipmapped texture of the image in the current context, which
    // goes into context and device; 0 without OpenGL.
    virtual unsigned createTexture(const ImageBuffer& image, void** context, void** device) = 0;
    // Deletes a texture in the current context.
    virtual void deleteTexture(unsigned texture) = 0;
    virtual void currentContext(void** context, void** device) = 0;
    virtual void makeCurrent(void* context, void* device) = 0;
    // Makes the shared master context current; false when the renderer has
    // no OpenGL side.
    virtual bool makeSharedContextCurrent() = 0;
    virtual void alert(const char* text) = 0;
};

class TextureCache;

class CachedTexture : public MediaEntry, private MediaPicture {
public:
    static constexpr double kNoTime = -10000.0;

    // An entry of an image, named by its file path (the name given).
    CachedTexture(TextureCache& cache, std::unique_ptr<ImageBuffer> image, const char* name,
                  bool sequence, bool owns);
    // An entry of a texture made elsewhere.
    CachedTexture(TextureCache& cache, unsigned texture, int width, int height, bool sequence,
                  bool owns);
    // The entry of an image file's media, loaded from its path.
    CachedTexture(TextureCache& cache, ImageFile& owner, bool premultiply);
    // The entry of any media file.
    CachedTexture(TextureCache& cache, const char* path, bool owns);
    ~CachedTexture() override;
    CachedTexture(const CachedTexture&) = delete;
    CachedTexture& operator=(const CachedTexture&) = delete;

    void reset();
    int loadFromMedia(const char* path);
    // (Re)loads the frame of a media time (below 0: the middle); -1 when the
    // entry has no size.
    int loadFrame(double time);
    ImageBuffer* imageBuffer(bool load);
    AreaSampler* sampledImage();
    // The texture, made from the image in the current context when none.
    unsigned bind();
    void setTexture(unsigned texture, int width, int height);
    // Breaks the owner link and frees image, sampler and (when owned) the
    // texture, in the current context.
    void release();
    bool hasSeveralFrames() const { return false; }
    bool isAnimated() const { return sequence_ || duration_ > 0.0; }

    const std::string& name() const { return name_; }
    int pictureWidth() const { return width_; }
    int pictureHeight() const { return height_; }
    unsigned texture() const { return texture_; }
    void forgetTexture() { texture_ = 0; }
    double loadedTime() const { return loadedTime_; }
    SceneMember* owner() const { return owner_; }
    void setOwner(SceneMember* owner) { owner_ = owner; }
    bool hasImage() const { return image_ != nullptr; }
    bool hasSampler() const { return sampler_ != nullptr; }

    // MediaEntry
    double duration() const override { return duration_; }
    double frameTime() const override { return loadedTime_; }
    void setDuration(double seconds) override { duration_ = seconds; }
    const MediaPicture* image(bool load) override;
    const MediaPicture* workingImage() override;

private:
    // MediaPicture, over the image and the sampler.
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool sourceSize(int* width, int* height) const override;
    ColorRGBA averageRect(double x0, double y0, double x1, double y1) const override;
    void averageRow(const double* xEdges, int count, double y0, double y1,
                    ColorRGBA* out) const override;
    bool getPixel(int x, int y, ColorRGBA& color) const override;
    float channelValue(const ColorRGBA& color, int channel) const override;

    void dropImage();

    TextureCache& cache_;
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
    bool premultiply_ = false;
    double duration_ = 0.0;
    bool owns_ = true;
    ImageBuffer* image_ = nullptr;
    AreaSampler* sampler_ = nullptr;
    unsigned texture_ = 0;
    void* textureContext_ = nullptr;
    void* textureDevice_ = nullptr;
    double loadedTime_ = kNoTime;
    bool sequence_ = false;
    SceneMember* owner_ = nullptr;
};

class TextureCache : public MediaCache {
public:
    static constexpr int kMissingMediaBitmap = 20824;
    static constexpr int kImagePlaceholderBitmap = 365;
    static constexpr int kLayerMapPlaceholderBitmap = 339;

    explicit TextureCache(TextureCachePlatform& platform);
    ~TextureCache() override;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    TextureCachePlatform& platform() { return platform_; }

    // Replaces a placeholder: by an entry of image, or with null by the
    // placeholder's bitmap resource (none when it cannot be made).
    void makeImagePlaceholder(std::unique_ptr<ImageBuffer> image);
    void makeLayerMapPlaceholder(std::unique_ptr<ImageBuffer> image);
    CachedTexture* missingMedia() const { return missingMedia_.get(); }
    CachedTexture* imagePlaceholder() const { return imagePlaceholder_.get(); }
    CachedTexture* layerMapPlaceholder() const { return layerMapPlaceholder_.get(); }

    // The entry of a name: names beginning with '|' among the external
    // entries, others among the media entries; null for no name.
    CachedTexture* find(const char* name) const;
    // The external entry "|ExtMap<number>"; else the layer-map placeholder
    // with fallback, else null.
    CachedTexture* externalMapKey(int number, bool fallback) const;
    // The entry to draw or sample for the map at a scene time.
    CachedTexture* textureFor(const ImageMap* map, double time, bool fallback, bool collect);
    // Makes the map's image file the owner of its entry (made when
    // missing, without loading) and gives the entry's size.
    bool changeOwner(const ImageMap* map, double time, int* width, int* height, bool fallback);
    void add(std::unique_ptr<CachedTexture> entry);
    void addExternal(std::unique_ptr<CachedTexture> entry);
    void releaseOwner(CachedTexture* entry);
    void releaseMember(SceneMember* member);
    void clear(bool forget);
    void purge(bool numberedOnly, bool forget, bool all);
    void releaseGLTextures();

    int mediaCount() const { return static_cast<int>(media_.size()); }
    int externalCount() const { return static_cast<int>(external_.size()); }
    CachedTexture* mediaEntry(int i) const { return media_[i].get(); }

    // Breaks the owner's side of an entry's link.
    void unlinkOwner(CachedTexture& entry, const char* alertText);

    // MediaCache
    MediaEntry* textureFor(const ImageMap& map, double time, bool fallbackAllowed,
                           bool busyCursor) override;
    bool pictureSize(const ImageMap& map, double time, int* width, int* height,
                     bool fallbackAllowed) override;
    void releaseOwner(MediaEntry* entry) override;
    MediaEntry* externalMap(int layer, bool fallback) override;
    const MediaPicture* proxyLayerMapPicture() override;

private:
    // Runs make, evicting the oldest entry that its owner no longer holds
    // after each allocation failure.
    std::unique_ptr<CachedTexture> makeEvicting(ImageFile& file, bool premultiply);
    // Makes the shared master context current for deletions when there is
    // work and an OpenGL side; the caller's pair comes back when done.
    class SharedContextScope;

    TextureCachePlatform& platform_;
    std::vector<std::unique_ptr<CachedTexture>> media_;
    std::vector<std::unique_ptr<CachedTexture>> external_;
    std::unique_ptr<CachedTexture> missingMedia_;
    std::unique_ptr<CachedTexture> imagePlaceholder_;
    std::unique_ptr<CachedTexture> layerMapPlaceholder_;
    std::unique_ptr<CachedTexture> proxyLayerMap_;
};
