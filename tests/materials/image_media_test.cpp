/*
 * Tests image files, image maps and the image shader in a SceneX, with FakeMediaCache installed
 * where pictures must be read. The fixture registers the member classes and owns the scene; file
 * adds a named ImageFile with a path, written turns one member into scene text, and readInto reads
 * such text into a scene, returning 0 on success. The tests cover how movie time follows start,
 * hold and loop, how maps share image files, how map and file blocks read, write and survive bad
 * thumbnail data, missing media, and how the shader links, samples and copies maps across scenes.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ui_hooks.h"
#include "fake_media_cache.h"
#include "materials/image_file.h"
#include "materials/image_map.h"
#include "materials/shaders/shader_editors.h"
#include "materials/shaders/shader_image.h"
#include "materials/thumbnail.h"
#include "member_text.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

class ImageMediaTest : public ::testing::Test {
protected:
    ImageFile* file(const char* name, const char* path) {
        auto* f = new ImageFile(&scene, name);
        f->setPath(path);
        return f;
    }

    std::string written(SceneMember& member) { return writtenBlock(member); }
    int readInto(SceneX& target, const std::string& text) { return readSceneBlocks(target, text); }

    MemberClassesRegistered registered;
    SceneX scene;
};

// Smooth ramps, which JPEG keeps closely.
Thumbnail ramps() {
    // Red rises by 6 per column and green by 7 per row over constant blue.
    Thumbnail t(Thumbnail::kImageFileWidth, Thumbnail::kImageFileHeight);
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            std::uint8_t* p = t.pixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(20 + 6 * x);
            p[1] = static_cast<std::uint8_t>(30 + 7 * y);
            p[2] = 128;
        }
    return t;
}

// Every channel within tolerance: JPEG at quality 100 is near, not exact.
bool nearPixels(const Thumbnail& a, const Thumbnail& b, int tolerance) {
    // Pictures of different size never match.
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(a.pixelAddress(x, y)[c] - b.pixelAddress(x, y)[c]) > tolerance)
                    return false;
    return true;
}

}  // namespace

TEST_F(ImageMediaTest, MovieTimeFollowsStartHoldAndLoop) {
    FakeMediaCache cache;
    ImageFile* movie = file("Clip", "/media/clip.mov");
    FakeEntry entry;
    entry.durationSeconds = 5.0;
    entry.frame = 1.5;
    movie->setImageCacheEntry(&entry);
    ImageMap map(&scene, "Map");
    map.relinkImageFileByName("Clip");
    map.startTime = 2.0;

    struct Case {
        bool loop, holdFirst, holdLast;
        double time;
        double expected;
    };
    // With start 2 and duration 5: looping at 9.5 gives (9.5 - 2) mod 5 = 2.5; 1.0 is before the
    // start, giving 0 with the first frame held and -1 without; 8.0 unlooped is past the end,
    // giving 5 with the last frame held and -1 without; 4.0 unlooped gives 2.
    const Case cases[] = {
        {true, true, false, 9.5, 2.5},   {true, true, false, 1.0, 0.0},
        {true, false, false, 1.0, -1.0}, {false, true, false, 8.0, -1.0},
        {false, true, true, 8.0, 5.0},   {true, false, false, -2.0, 2.5},
        {true, true, false, -10.0, 1.5}, {true, true, false, 2.0005, 0.0},
        {true, true, false, 2e300, 0.0}, {false, true, true, 4.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << " loop " << c.loop);
        map.loop = c.loop;
        map.holdFirstFrame = c.holdFirst;
        map.holdLastFrame = c.holdLast;
        double t = map.movieTimeAt(c.time);
        // Every result, huge times included, is -1 or a time within the movie's 5 seconds.
        EXPECT_TRUE(t >= -1.0 && t <= 5.0) << t;
        if (c.time != 2e300) {
            EXPECT_DOUBLE_EQ(c.expected, t);
        }
    }
    // A negative start keeps the frame the entry holds.
    map.startTime = -1;
    EXPECT_DOUBLE_EQ(1.5, map.movieTimeAt(4.0));
    // No cache entry: the scene time itself.
    movie->setImageCacheEntry(nullptr);
    EXPECT_DOUBLE_EQ(4.0, map.movieTimeAt(4.0));
}

TEST_F(ImageMediaTest, StillsShareAnImageFileAndMoviesGetTheirOwn) {
    ImageMap a(&scene, "A"), b(&scene, "B"), c(&scene, "C"), d(&scene, "D");
    // Maps of the same still path share one image file.
    a.setImageFile("/pictures/wood.png");
    b.setImageFile("/pictures/wood.png");
    ASSERT_NE(nullptr, a.imageFile());
    EXPECT_EQ(a.imageFile(), b.imageFile());
    EXPECT_STREQ("/pictures/wood.png", b.fileSpec());
    c.setImageFile("/media/clip.mov");
    d.setImageFile("/media/clip.mov");
    ASSERT_NE(nullptr, c.imageFile());
    // Each movie map gets its own file, making three files in all, each named from "ImageFile".
    EXPECT_NE(c.imageFile(), d.imageFile());
    EXPECT_EQ(3, scene.imageFileCount());
    EXPECT_EQ(0, std::string(c.imageFile()->name()).rfind("ImageFile", 0));
    EXPECT_EQ(0, std::string(d.imageFile()->name()).rfind("ImageFile", 0));
}

TEST_F(ImageMediaTest, MapBlockKeepsDomainAndDropsUnknownFiles) {
    file("Wood File", "/pictures/wood.png");
    // The domain is written as 0.25 0 0.75 0.5 but kept as [0.25, 0.75, 0, 0.5]; Lost's "1 0 1 1"
    // has zero width, so its domain stays at the default 0..1.
    ASSERT_EQ(0, readInto(scene,
                          "begin ImageMap\nname \"Wood\"\nimageFile \"Wood File\"\n"
                          "domain 0.25 0 0.75 0.5\nloop 0\nend ImageMap\n"
                          "begin ImageMap\nname \"Lost\"\nimageFile \"Nobody\"\n"
                          "domain 1 0 1 1\nend ImageMap\n"));
    auto* wood = static_cast<ImageMap*>(scene.findImageMap("Wood"));
    auto* lost = static_cast<ImageMap*>(scene.findImageMap("Lost"));
    ASSERT_NE(nullptr, wood);
    ASSERT_NE(nullptr, lost);
    EXPECT_FALSE(wood->loop);
    EXPECT_EQ(0.25, wood->domain()[0]);
    EXPECT_EQ(0.75, wood->domain()[1]);
    EXPECT_EQ(0.5, wood->domain()[3]);
    EXPECT_EQ(nullptr, lost->imageFile());
    EXPECT_EQ(nullptr, lost->imageFileHandle().entry());
    // A domain without width is ignored.
    EXPECT_EQ(0.0, lost->domain()[0]);
    EXPECT_EQ(1.0, lost->domain()[1]);

    // The domain is written, so it survives a save.
    SceneX other;
    // The file block comes first so the map's imageFile name can be found when the map is read.
    ASSERT_EQ(0, readInto(other, written(*scene.findImageFile("Wood File")) + written(*wood)));
    auto* back = static_cast<ImageMap*>(other.findImageMap("Wood"));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(0.25, back->domain()[0]);
    EXPECT_EQ(0.5, back->domain()[3]);
    EXPECT_FALSE(back->premultiplyOnLoad);
    // Writing the read map again gives the same text.
    EXPECT_EQ(written(*wood), written(*back));

    // Value keywords that cannot be read fail.
    EXPECT_NE(0, readInto(other, "begin ImageMap\nname \"X\"\nstartTime soon\n"));
}

TEST_F(ImageMediaTest, ThumbnailsRoundTripAsHexAndAsBytes) {
    const Thumbnail picture = ramps();
    for (bool hex : {true, false}) {
        SCOPED_TRACE(hex ? "hex" : "binary");
        SceneX source;
        auto* f = new ImageFile(&source, "Wood File");
        f->setPath("/pictures/wood.png");
        f->setThumbnail(&picture);
        // The hex setting is global, so it is reset right after writing to keep other tests on
        // binary thumbnails.
        setHexThumbnails(hex);
        std::string text = written(*f);
        setHexThumbnails(false);
        EXPECT_NE(std::string::npos, text.find(hex ? "JPEGThumbnail\n" : "JPEGBinaryThumbnail\n"));

        SceneX target;
        // The extra block checks that reading carries on past the thumbnail data.
        ASSERT_EQ(0, readInto(target, text + "begin ImageFile\nname \"After\"\nend ImageFile\n"));
        auto* back = static_cast<ImageFile*>(target.findImageFile("Wood File"));
        ASSERT_NE(nullptr, back);
        ASSERT_NE(nullptr, back->thumbnail());
        EXPECT_TRUE(nearPixels(picture, *back->thumbnail(), 8));
        EXPECT_NE(nullptr, target.findImageFile("After"));
    }
}

TEST_F(ImageMediaTest, BadThumbnailDataLosesOnlyTheThumbnail) {
    struct Case {
        const char* name;
        std::string lines;
        bool fails;
    };
    // Each case loses the thumbnail but keeps the path; only an oversized ThumbnailSize makes the
    // whole read fail.
    const Case cases[] = {
        {"corrupt hex JPEG", "ThumbnailSize 4 4\nJPEGThumbnail\n8\nffd8ffe0\n", false},
        {"odd hex count", "ThumbnailSize 4 4\nJPEGThumbnail\n7\nffd8ffe\n", false},
        {"count past the data", "ThumbnailSize 4 4\nJPEGBinaryThumbnail\n999999\n", false},
        {"huge size refused", "ThumbnailSize 100000 4\n", true},
        {"no size line", "JPEGThumbnail\n8\nffd8ffe0\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneX target;
        int result = readInto(target, "begin ImageFile\nname \"Wood\"\nimage \"/a.png\"\n" +
                                          c.lines + "end ImageFile\n");
        auto* back = static_cast<ImageFile*>(target.findImageFile("Wood"));
        ASSERT_NE(nullptr, back);
        EXPECT_EQ("/a.png", back->path());
        EXPECT_EQ(nullptr, back->thumbnail());
        if (c.fails)
            EXPECT_NE(0, result);
        else
            EXPECT_EQ(0, result);
    }
}

TEST_F(ImageMediaTest, ThumbnailReplacedByItselfStays) {
    ImageFile* f = file("Wood", "/a.png");
    const Thumbnail picture = ramps();
    f->setThumbnail(&picture);
    const Thumbnail* held = f->thumbnail();
    // Setting the held thumbnail again must keep the same pointer and pixels.
    f->setThumbnail(held);
    ASSERT_EQ(held, f->thumbnail());
    EXPECT_TRUE(held->samePixels(picture));
    f->setThumbnail(nullptr);
    EXPECT_EQ(nullptr, f->thumbnail());
}

TEST_F(ImageMediaTest, MissingFileShowsTheMissingPicture) {
    TempFolder folder;
    ImageFile* lost = file("Lost", (folder / "lost.png").c_str());
    bool missing = false;
    EXPECT_EQ(
        -3, lost->locateMedia([](const char*, std::string&, bool) { return -3; }, &missing, true));
    EXPECT_TRUE(missing);
    EXPECT_TRUE(lost->isMissing());
    EXPECT_TRUE(lost->showsMissingPicture());

    // A path starting with "|" needs no locator and is not missing.
    ImageFile* internal = file("Internal", "|ExtMap1");
    missing = false;
    EXPECT_EQ(0, internal->locateMedia(nullptr, &missing, true));
    EXPECT_FALSE(missing);
}

TEST_F(ImageMediaTest, ImageShaderLinksThroughScenesAndSamples) {
    ShaderImage empty;
    EXPECT_EQ("Double-click to choose an image", empty.toolTip());
    // A shader without an image evaluates to transparent black.
    const ColorRGBA none = empty.evaluate(false, 0, 0, 1, 1, 0, false);
    EXPECT_EQ(0.0f, none.r);
    EXPECT_EQ(0.0f, none.a);

    ShaderImage s;
    s.setImagePath("/pictures/red.png");
    EXPECT_EQ("red.png\rDouble-click to choose a different image", s.toolTip());
    // Unlinked: transparent black, and nothing is made during evaluation.
    EXPECT_EQ(0.0f, s.evaluate(false, 0, 0, 1, 1, 0, false).a);
    EXPECT_EQ(0, scene.imageMapCount());

    // Relinking makes the scene's first map, named "ImageMap.1"; a second shader of the same path
    // reuses it.
    s.relinkMediaTo(&scene);
    ImageMap* map = s.imageMap();
    ASSERT_NE(nullptr, map);
    EXPECT_STREQ("ImageMap.1", map->name());
    EXPECT_STREQ("/pictures/red.png", map->fileSpec());
    ShaderImage second;
    second.setImagePath("/pictures/red.png");
    second.relinkMediaTo(&scene);
    EXPECT_EQ(map, second.imageMap());
    EXPECT_EQ(1, scene.imageMapCount());

    FakeMediaCache cache;
    FakeEntry& entry = cache.entryFor(map->imageFile());
    entry.picture = std::make_shared<FakePicture>(3, 3);
    entry.picture->fill(ColorRGBA(1, 0, 0, 1));
    // With the first argument true the red picture comes back as grey, its luminance 0.299.
    ColorRGBA grey = s.evaluate(true, 0, 0, 1, 1, 0, false);
    EXPECT_NEAR(0.299f, grey.r, 1e-6);
    EXPECT_EQ(1.0f, grey.a);
    ColorRGBA red = s.evaluate(false, 0.5, 0.5, 0.5, 0.5, 0, true);
    EXPECT_EQ(1.0f, red.r);
    EXPECT_EQ(0.0f, red.g);
    int w = 0, h = 0;
    s.naturalSize(&w, &h);
    EXPECT_EQ(3, w);

    // Two shaders of different pictures differ.
    EXPECT_FALSE(s.equals(empty));
    // A copy into another scene's shader leaves the copy unlinked until it is
    // relinked there.
    SceneX other;
    ShaderImage moved;
    moved.relinkMediaTo(&other);
    // Copying a shader linked in another scene leaves the copy unlinked until relinkMediaTo is
    // called.
    moved.copyFrom(s);
    EXPECT_EQ(nullptr, moved.imageMap());
    moved.relinkMediaTo(&other);
    ASSERT_NE(nullptr, moved.imageMap());
    EXPECT_EQ(&other, moved.imageMap()->scene());

    // Copied between scenes by mode: 2 always makes a new map.
    ShaderImage copied;
    copied.setImagePath("/pictures/red.png");
    // Mode 2 always makes a new map; mode 1 reuses the map of the same path already in the target
    // scene.
    copied.relinkMedia(&other, &scene, 2);
    ASSERT_NE(nullptr, copied.imageMap());
    EXPECT_NE(moved.imageMap(), copied.imageMap());
    copied.relinkMedia(&other, &scene, 1);
    EXPECT_EQ(moved.imageMap(), copied.imageMap());
    // Without a source scene mode 1 leaves no map.
    copied.relinkMedia(&other, nullptr, 1);
    EXPECT_EQ(nullptr, copied.imageMap());
}

TEST_F(ImageMediaTest, ImageChooserRefusesFilesThatAreNoPictures) {
    TempFolder folder;
    std::string text = folder / "notes.txt";
    writeTestFile(text, "not a picture");
    defaultSceneHooks().setCurrentScene(&scene);
    RecordingShaderEditors& editors = defaultShaderEditors();
    editors.reset();
    defaultUiHooks().reset();

    ShaderImage s;
    s.setImagePath("/pictures/old.png");
    // With no queued image the chooser is cancelled: it returns true and the path stays.
    EXPECT_TRUE(s.openEditor(nullptr, 3, false));  // cancelled
    EXPECT_EQ("/pictures/old.png", s.imagePath());
    editors.queueImage(text);
    // A file that is no picture is refused: false, the path stays, and one message is shown.
    EXPECT_FALSE(s.openEditor(nullptr, 3, false));
    EXPECT_EQ("/pictures/old.png", s.imagePath());
    ASSERT_EQ(1u, defaultUiHooks().calls().size());
    EXPECT_EQ("\rUnable to open this image.\r\rPlease select another image.",
              defaultUiHooks().calls()[0].text);
    editors.queueImage("/media/clip.mov");
    EXPECT_TRUE(s.openEditor(nullptr, 3, false));
    ASSERT_NE(nullptr, s.imageMap());
    EXPECT_STREQ("/media/clip.mov", s.imageMap()->fileSpec());
    EXPECT_TRUE(s.hasAnimatedMedia());

    // The editor, UI and scene hooks are shared defaults, so they are reset for the tests that
    // follow.
    editors.reset();
    defaultUiHooks().reset();
    defaultSceneHooks().setCurrentScene(nullptr);
}
