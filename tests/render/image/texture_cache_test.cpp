/*
 * Tests TextureCache against FakePlatform, a platform that serves pictures from a path-to-width
 * table, counts every file load, hands out increasing texture numbers and records each deletion
 * with the context current at that moment. The fixture builds ImageMap objects whose ImageFile
 * carries a path, and each test asks the cache for entries through textureFor. The tests cover
 * four things: how entries are shared and handed from one file to another; what stands in for
 * unreadable or external pictures; which placeholders outlive clear and purge; and in which
 * context textures are deleted and uploaded again.
 */
#include "render/image/texture_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "materials/image_file.h"
#include "materials/image_map.h"
#include "render/image/image_buffer.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

// Pictures by path, resources by id, textures as counted names, and two
// contexts to show which one is current.
class FakePlatform : public TextureCachePlatform {
public:
    // Every call counts as a load, hits and misses alike, so tests can show that a picture is read
    // once. The picture is the listed width by half of it: "/pics/wood.png" gives 8 by 4.
    std::unique_ptr<ImageBuffer> loadImage(const char* path, bool) override {
        ++loads;
        auto it = files.find(path);
        if (it == files.end()) return nullptr;
        return std::make_unique<ImageBuffer>(it->second, it->second / 2, PixelType::Float);
    }
    std::unique_ptr<ImageBuffer> resourceImage(int id) override {
        if (missingResources.count(id) != 0) return nullptr;
        // Resource pictures are (id % 50 + 1) by 4. An id listed in missingResources yields no
        // picture, which lets a test remove a placeholder bitmap.
        return std::make_unique<ImageBuffer>(id % 50 + 1, 4, PixelType::Float);
    }
    // The pre-increment makes the first texture 1, so 0 never names a texture, and each upload
    // gets a new number. The context reported as the texture's maker is whichever one is current.
    unsigned createTexture(const ImageBuffer&, void** ctx, void** device) override {
        *ctx = current;
        *device = nullptr;
        return ++lastTexture;
    }
    // The context is stored with the texture so tests can check that the cache switched to the
    // right context before deleting.
    void deleteTexture(unsigned texture) override { deleted.push_back({texture, current}); }
    void currentContext(void** ctx, void** device) override {
        *ctx = current;
        *device = nullptr;
    }
    void makeCurrent(void* ctx, void*) override { current = ctx; }
    // Always succeeds and leaves master current; tests compare against &master to see that the
    // shared context was used.
    bool makeSharedContextCurrent() override {
        current = &master;
        return true;
    }
    void alert(const char* text) override { alerts.push_back(text); }

    std::map<std::string, int> files;  // path -> width
    std::set<int> missingResources;
    int loads = 0;
    unsigned lastTexture = 0;
    // These ints matter only for their addresses, which serve as three distinct context handles.
    int master = 0, view = 0, other = 0;
    // The view context is current unless a test switches it.
    void* current = &view;
    std::vector<std::pair<unsigned, void*>> deleted;
    std::vector<std::string> alerts;
};

class TextureCacheTest : public ::testing::Test {
protected:
    // wood.png loads as 8 by 4 and sky.png as 4 by 2. Any other path fails to load.
    TextureCacheTest() { platform.files = {{"/pics/wood.png", 8}, {"/pics/sky.png", 4}}; }

    // The map refers to its file by name, so the pair is linked only through the scene's lookup of
    // fileName.
    ImageMap* mapOf(const char* mapName, const char* fileName, const char* path) {
        auto* file = new ImageFile(&scene, fileName);
        file->setPath(path);
        auto* map = new ImageMap(&scene, mapName);
        map->setImageFileName(fileName);
        return map;
    }

    MemberClassesRegistered registered;
    SceneX scene;
    FakePlatform platform;
};

}  // namespace

TEST_F(TextureCacheTest, TwoMapsOnOneFileShareTheEntryAndChangeOwnerMovesIt) {
    TextureCache cache(platform);
    ImageMap* first = mapOf("First", "WoodA", "/pics/wood.png");
    ImageMap* second = mapOf("Second", "WoodB", "/pics/wood.png");
    // With fallback on, the wood picture loads and the entry is linked back from the first map's
    // file.
    CachedTexture* a = cache.textureFor(first, 0.0, true, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->pictureWidth(), 8);
    EXPECT_EQ(first->imageFile()->mediaCacheEntry(), a);
    // Found by name: shared, not yet linked to the second file.
    EXPECT_EQ(cache.textureFor(second, 0.0, true, false), a);
    EXPECT_EQ(cache.mediaCount(), 1);
    // The shared entry is loaded only once for both maps.
    EXPECT_EQ(platform.loads, 1);

    int w = 0, h = 0;
    // The sizes come from the entry's 8-by-4 picture, not from a second load.
    ASSERT_TRUE(cache.changeOwner(second, 0.0, &w, &h, true));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(a->owner(), second->imageFile());
    EXPECT_EQ(second->imageFile()->mediaCacheEntry(), a);
    EXPECT_EQ(first->imageFile()->mediaCacheEntry(), nullptr);
    EXPECT_EQ(cache.mediaCount(), 1);

    // Releasing the owner deletes the entry and clears the file's link.
    cache.releaseOwner(a);
    EXPECT_EQ(cache.mediaCount(), 0);
    EXPECT_EQ(second->imageFile()->mediaCacheEntry(), nullptr);
}

// A failed load gives the shared missing-picture entry only when fallback is requested, and never
// adds to the media count.
TEST_F(TextureCacheTest, UnreadableFilesShowTheMissingPictureOnlyWithFallback) {
    TextureCache cache(platform);
    ImageMap* lost = mapOf("Lost", "Gone", "/pics/gone.png");
    CachedTexture* shown = cache.textureFor(lost, 0.0, true, false);
    EXPECT_EQ(shown, cache.missingMedia());
    EXPECT_TRUE(lost->imageFile()->isMissing());
    EXPECT_EQ(cache.mediaCount(), 0);
    // Without fallback the same lost map yields null.
    EXPECT_EQ(cache.textureFor(lost, 0.0, false, false), nullptr);

    // External names never load from disk and fall back to the layer map.
    ImageMap* external = mapOf("Ext", "Layer", "|ExtMap3");
    EXPECT_EQ(cache.textureFor(external, 0.0, true, false), cache.layerMapPlaceholder());
    EXPECT_EQ(cache.textureFor(mapOf("Ext2", "Layer2", "|ExtMap4"), 0.0, false, false), nullptr);
    // Of all the requests above, only the first request for gone.png reached loadImage.
    EXPECT_EQ(platform.loads, 1);
    // A numbered external key follows the same fallback rule: the placeholder when asked for it,
    // otherwise null.
    EXPECT_EQ(cache.externalMapKey(3, true), cache.layerMapPlaceholder());
    EXPECT_EQ(cache.externalMapKey(3, false), nullptr);
}

TEST_F(TextureCacheTest, PlaceholdersSurviveClearAndPurgeAndMissingResourcesLeaveNone) {
    {
        TextureCache cache(platform);
        cache.textureFor(mapOf("A", "FA", "/pics/wood.png"), 0.0, true, false);
        cache.textureFor(mapOf("B", "FB", "/pics/sky.png"), 0.0, true, false);
        auto numbered = std::make_unique<CachedTexture>(
            cache, std::make_unique<ImageBuffer>(2, 2, PixelType::Float), "|ExtMap7", false, true);
        auto background = std::make_unique<CachedTexture>(
            cache, std::make_unique<ImageBuffer>(2, 2, PixelType::Float), "|ExtMapBGMedia", false,
            true);
        // Entries added as externals are found by their "|ExtMap" names and are not counted as
        // media.
        cache.addExternal(std::move(numbered));
        cache.addExternal(std::move(background));
        ASSERT_NE(cache.find("|ExtMap7"), nullptr);
        // Clearing empties the media but leaves the image placeholder.
        cache.clear(false);
        EXPECT_EQ(cache.mediaCount(), 0);
        EXPECT_NE(cache.imagePlaceholder(), nullptr);
        // A purge with all three flags false drops the numbered external but keeps the
        // "|ExtMapBGMedia" one.
        cache.purge(false, false, false);  // the background media stays
        EXPECT_EQ(cache.find("|ExtMap7"), nullptr);
        EXPECT_NE(cache.find("|ExtMapBGMedia"), nullptr);
        // Setting the third flag also drops the background entry, leaving no externals, yet the
        // layer-map placeholder stays, so placeholders are not counted among externals.
        cache.purge(false, false, true);
        EXPECT_EQ(cache.externalCount(), 0);
        EXPECT_NE(cache.layerMapPlaceholder(), nullptr);
        EXPECT_EQ(cache.imagePlaceholder()->name(), "|ExtMap54321");
        EXPECT_EQ(cache.layerMapPlaceholder()->name(), "|ExtMap12345");
    }
    // Without the layer-map bitmap the cache builds no layer-map placeholder. An external request
    // then finds nothing, even with fallback, and there is no proxy picture.
    platform.missingResources = {TextureCache::kLayerMapPlaceholderBitmap};
    TextureCache cache(platform);
    EXPECT_EQ(cache.layerMapPlaceholder(), nullptr);
    EXPECT_EQ(cache.textureFor(mapOf("E", "FE", "|ExtMap1"), 0.0, true, false), nullptr);
    EXPECT_EQ(cache.proxyLayerMapPicture(), nullptr);
}

TEST_F(TextureCacheTest, TexturesAreDeletedInTheRightContextAndImagesUploadAgain) {
    TextureCache cache(platform);
    CachedTexture* entry = cache.textureFor(mapOf("A", "FA", "/pics/wood.png"), 0.0, true, false);
    // The first bind uploads the picture and returns a non-zero texture number; later binds reuse
    // it.
    unsigned texture = entry->bind();
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(entry->bind(), texture);  // made once
    // The caller's context is other, so the following checks show that the cache switches away and
    // back.
    platform.current = &platform.other;
    // The texture is deleted while master, the shared context, is current, and then other is made
    // current again.
    cache.releaseGLTextures();
    ASSERT_EQ(platform.deleted.size(), 1u);
    EXPECT_EQ(platform.deleted[0].first, texture);
    EXPECT_EQ(platform.deleted[0].second, &platform.master);
    EXPECT_EQ(platform.current, &platform.other);  // the caller's context is back
    EXPECT_EQ(entry->texture(), 0u);
    // The entry keeps its picture, so binding again uploads it anew and gets the next number from
    // FakePlatform.
    EXPECT_NE(entry->bind(), texture);  // the kept image uploads again

    // A frame reload deletes the texture in the context that made it and
    // then gives the caller's context back.
    CachedTexture sequence(cache, std::make_unique<ImageBuffer>(4, 4, PixelType::Float), "seq",
                           true, true);
    platform.current = &platform.view;
    // Created while view is current, so view is recorded as this texture's context.
    unsigned seqTexture = sequence.bind();
    platform.current = &platform.other;
    // Loading a frame deletes the old texture in view, the context that made it, even though other
    // is current.
    EXPECT_EQ(sequence.loadFrame(1.0), 0);
    EXPECT_EQ(platform.deleted.back().first, seqTexture);
    EXPECT_EQ(platform.deleted.back().second, &platform.view);
    EXPECT_EQ(platform.current, &platform.other);
    EXPECT_DOUBLE_EQ(sequence.loadedTime(), 1.0);
}

// Asking for the working image moves the owned picture into a sampler: afterwards the entry
// reports a sampler and no image, while the sampler still knows the 8-by-4 source size.
TEST_F(TextureCacheTest, SamplingImageReplacesAnOwnedPicture) {
    TextureCache cache(platform);
    CachedTexture* entry = cache.textureFor(mapOf("A", "FA", "/pics/wood.png"), 0.0, true, false);
    ASSERT_TRUE(entry->hasImage());
    const MediaPicture* working = entry->workingImage();
    ASSERT_NE(working, nullptr);
    EXPECT_TRUE(entry->hasSampler());
    EXPECT_FALSE(entry->hasImage());
    int w = 0, h = 0;
    EXPECT_TRUE(working->sourceSize(&w, &h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
}
