/*
 * Tests two media routines on a scene: locateMissingMedia merges image files that share a path,
 * moves maps onto the file kept, and hands each path it cannot use to a search callback, while
 * findOrCreateExternalMap returns a map whose name and image-file path come from an index or a
 * name. Each test first registers the member classes, then builds image files whose paths point
 * into a temporary folder. Its callback records the path it was shown and whether it was told to
 * ask, so the tests can check both the calls and their order.
 */
#include "materials/missing_media.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "materials/external_maps.h"
#include "materials/image_map.h"
#include "materials/material.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

// The file is built with the scene and found again through it by name, so the test never keeps or
// deletes the returned pointer.
ImageFile* imageFile(SceneX& scene, const char* name, const std::string& path) {
    auto* file = new ImageFile(&scene, name);
    file->setPath(path.c_str());
    return file;
}

}  // namespace

// Two files share the existing wood.png, two name absent files, and one has a pipe-prefixed
// internal path; the map is linked to the duplicate, so a merge has to move it.
TEST(LocateMissingMedia, MergesRepeatedFilesAndSearchesForMissingOnes) {
    MemberClassesRegistered registered;
    TempFolder folder;
    std::string present = folder / "wood.png";
    writeTestFile(present, "picture");
    SceneX scene;
    imageFile(scene, "Wood", present);
    imageFile(scene, "Wood Again", present);
    imageFile(scene, "Lost", folder / "lost.png");
    imageFile(scene, "Gone", folder / "gone.png");
    imageFile(scene, "|Internal", "|ExtMap");
    auto* map = new ImageMap(&scene, "Map");
    map->relinkImageFileByName("Wood Again");
    auto* material = new MaterialX(&scene, "Oak");

    std::vector<std::string> asked;
    std::string replacement = folder / "found.png";
    writeTestFile(replacement, "picture");
    // The path argument is in and out: a success writes the replacement into it and returns 0,
    // while -3 for lost.png stands for the user cancelling.
    auto search = [&](const char* shown, std::string& path, bool ask) {
        asked.push_back(std::string(shown) + (ask ? " ask" : " quiet"));
        if (path == folder / "lost.png") return -3;  // the user cancels
        path = replacement;
        return 0;
    };
    bool missing = false;
    // The cancelled search makes the call return -1; five files become four because "Wood Again"
    // is merged into "Wood", and the internal file is kept.
    EXPECT_EQ(-1, locateMissingMedia(scene, search, &missing, true, true));

    EXPECT_EQ(4, scene.imageFileCount());
    EXPECT_EQ(nullptr, scene.findImageFile("Wood Again"));
    EXPECT_EQ(scene.findImageFile("Wood"), map->imageFile());
    EXPECT_TRUE(missing);
    // After the cancelled search the next one does not ask.
    EXPECT_EQ(
        (std::vector<std::string>{folder / "lost.png" + " ask", folder / "gone.png" + " quiet"}),
        asked);
    // Lost keeps its missing mark after the cancel, while Gone takes the path the callback wrote.
    auto* lost = static_cast<ImageFile*>(scene.findImageFile("Lost"));
    auto* gone = static_cast<ImageFile*>(scene.findImageFile("Gone"));
    EXPECT_TRUE(lost->isMissing());
    EXPECT_FALSE(gone->isMissing());
    EXPECT_EQ(replacement, gone->path());
    EXPECT_TRUE(material->mediaFlag(0));
    EXPECT_TRUE(material->mediaFlag(1));

    // A file known missing is not searched again.
    asked.clear();
    // Lost is already marked missing and Gone now has a real file, so no path reaches the callback
    // and the call returns 0.
    EXPECT_EQ(0, locateMissingMedia(scene, search, &missing, true, false));
    EXPECT_TRUE(asked.empty());
}

TEST(LocateMissingMedia, APipeOrAFolderIsMissingWithoutBeingOpened) {
    // Opening a pipe without a writer waited forever (an imported object
    // file could name one).
    MemberClassesRegistered registered;
    TempFolder folder;
    // Makes a named pipe that only its owner can read and write; everything after depends on it,
    // hence ASSERT.
    ASSERT_EQ(0, ::mkfifo((folder / "pipe.png").c_str(), 0600));
    SceneX scene;
    imageFile(scene, "Pipe", folder / "pipe.png");
    imageFile(scene, "Folder", folder.path());
    std::vector<std::string> searched;
    // Every search fails with -1, so both files stay missing, and the order of the recorded paths
    // follows the files' creation order.
    auto search = [&](const char* shown, std::string&, bool) {
        searched.push_back(shown);
        return -1;
    };
    bool missing = false;
    // Unlike the -3 in the first test, a -1 from the callback does not make the whole call fail.
    EXPECT_EQ(0, locateMissingMedia(scene, search, &missing, false, false));
    EXPECT_TRUE(missing);
    EXPECT_EQ((std::vector<std::string>{folder / "pipe.png", folder.path()}), searched);
}

// Index 3 and the string "3" reach the same map, and a second name makes a second map with its own
// file; a name already held by a member of another kind, or a null name, gives null.
TEST(ExternalMaps, AreFoundOrMadeWithAFileOfTheirName) {
    MemberClassesRegistered registered;
    SceneX scene;
    ImageMap* layer = findOrCreateExternalMap(scene, 3);
    ASSERT_NE(nullptr, layer);
    EXPECT_STREQ("|ExtMap3", layer->name());
    ASSERT_NE(nullptr, layer->imageFile());
    EXPECT_EQ("|ExtMap3", layer->imageFile()->path());
    EXPECT_EQ(layer, findOrCreateExternalMap(scene, "3"));
    EXPECT_EQ(1, scene.imageMapCount());
    EXPECT_EQ(1, scene.imageFileCount());
    ImageMap* background = findOrCreateExternalMap(scene, "BGMedia");
    ASSERT_NE(nullptr, background);
    EXPECT_NE(layer->imageFile(), background->imageFile());
    EXPECT_EQ(2, scene.imageFileCount());
    // A name held by a member of another kind gives nothing.
    new MaterialX(&scene, "|ExtMap9");
    EXPECT_EQ(nullptr, findOrCreateExternalMap(scene, 9));
    EXPECT_EQ(nullptr, findOrCreateExternalMap(scene, nullptr));
}
