// Object-style swatches, their library, and the swatch blocks of projects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/afile_io.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/document_ui.h"
#include "document/scene_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_files.h"
#include "document/swatch/swatch_folders.h"
#include "document/swatch/swatch_kinds.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x_style.h"
#include "materials/material.h"
#include "materials/thumbnail.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

// Each test gets a scene manager over a temporary module folder, with the material and
// object-style managers installed as swatch kinds and the object-style swatch folder created.
class ObjectStyleSwatchesTest : public testing::Test {
protected:
    void SetUp() override {
        registerAllMemberClasses();
        loadBuiltinScene();
        setModuleFolder(folder.path().c_str());
        defaultUiHooks().reset();
        installDocumentUi(&ui);
        manager = std::make_unique<VividSceneManager>(&prefs);
        manager->openScene(nullptr, 1, 0, 0, 1, 1, 0, 0);
        installSwatchLibraryKinds(manager.get(), &materials, &objectStyles, nullptr, nullptr);
        PathName path;
        // Resolves the kind folder under the temporary module folder, and the tests then read and
        // write swatch files directly there.
        ASSERT_TRUE(swatchFolderPath("Object Style Swatches", nullptr, nullptr, path));
        kindFolder = path.c_str();
        std::filesystem::create_directories(kindFolder);
    }
    void TearDown() override {
        installSwatchLibraryKinds(nullptr, nullptr, nullptr, nullptr, nullptr);
        // The records name members of the manager's scene: they go first.
        materials.library().deleteAll();
        objectStyles.library().deleteAll();
        manager.reset();
        installDocumentUi(nullptr);
        resetModuleFolder();
        defaultUiHooks().reset();
    }

    // A style of scene named name whose perimeter is bevelled at depth.
    static ObjectXStyle* makeStyle(SceneX& scene, const char* name, double depth) {
        auto* style = new ObjectXStyle(&scene, name, 15);
        style->setDepth(depth);
        return style;
    }

    // Writes the swatch file of a style named name into the kind folder.
    static void writeStyleSwatch(const char* name, double depth, const char* description) {
        // Builds the style in a scene of its own, so writing the swatch file leaves the manager's
        // scene untouched.
        SceneX source("Source");
        new MaterialX(&source, "defaultMtl");
        VividObjectStyle record(&source, makeStyle(source, name, depth), false, 1);
        record.setDescription(description);
        // writeSwatchFile returns 0 on success and names the file after the style in the kind
        // folder, here Chrome.qvs.
        ASSERT_EQ(0, writeSwatchFile(SwatchKind::ObjectStyle, record));
    }

    // The user's folders lie in folder for the whole test.
    TemporaryUserFolders folders;
    const TempFolder& folder = folders.folder;
    DocumentUi ui;
    VividPrefs prefs;
    std::unique_ptr<VividSceneManager> manager;
    VividMaterialManager materials;
    VividObjectStyleManager objectStyles;
    std::string kindFolder;
};

}  // namespace

TEST_F(ObjectStyleSwatchesTest, ASwatchFileCarriesTheStyleTheSwitchesAndAnEscapedDescription) {
    // The expected text has the thumbnail size 64 by 73, the description quoted with its inner
    // quotes backslash-escaped, both switches at 0, a nested SceneX block, and no Name line.
    writeStyleSwatch("Chrome", 12.5, "a \"deep\" bevel");
    const std::string text = readTestFile(kindFolder + "/Chrome.qvs");
    EXPECT_NE(text.find("ThumbnailSize 64 73\n"), std::string::npos);
    EXPECT_NE(text.find("Description \"a \\\"deep\\\" bevel\"\n"), std::string::npos);
    EXPECT_NE(text.find("UseDefaultScene 0\n NeedsUpdate 0\n"), std::string::npos);
    EXPECT_NE(text.find("begin SceneX"), std::string::npos);
    EXPECT_EQ(std::string::npos, text.find("Name "));

    // Reading into a record of a scratch scene puts the style into that scene, where it is found
    // by name with its depth of 12.5.
    SceneX scratch("Swatch");
    VividObjectStyle record(&scratch);
    ASSERT_EQ(0, readSwatchFile((kindFolder + "/Chrome.qvs").c_str(), record));
    EXPECT_EQ("a \"deep\" bevel", record.description());
    auto* read = dynamic_cast<ObjectXStyle*>(scratch.findObjectStyle("Chrome"));
    ASSERT_NE(nullptr, read);
    EXPECT_DOUBLE_EQ(12.5, read->depth());

    // A record holding nothing writes nothing; a copy of it cannot be made.
    VividObjectStyle empty(&scratch);
    // A record built from a scene alone holds no style. Writing it returns -1, and copying it
    // throws std::runtime_error.
    EXPECT_EQ(-1, writeSwatchFile(SwatchKind::ObjectStyle, empty));
    EXPECT_THROW(VividObjectStyle(&scratch, empty, "Copy", 2), std::runtime_error);
    // Descriptions of 255 characters or more keep their first 254.
    empty.setDescription(std::string(255, 'x').c_str());
    EXPECT_EQ(std::string(254, 'x'), empty.description());
}

TEST_F(ObjectStyleSwatchesTest, TheLibraryLoadsIndexesAndDeletesObjectStyleSwatches) {
    writeStyleSwatch("Chrome", 10, "");
    writeStyleSwatch("Brass", 20, "");
    // The upper-case .QVS file is not loaded, and the index lists only Brass. Brass therefore
    // loads first, then the unindexed Chrome, giving two new swatches.
    writeTestFile(kindFolder + "/Gold.QVS", "ignored");
    writeTestFile(kindFolder + "/_Object Style Swatches.idx", "Brass\n");
    int added = -1;
    // true empties the library before loading, and added receives the number of swatches new to
    // it.
    ASSERT_EQ(0, manager->loadObjectStyleLibrary(&added, true, false));
    EXPECT_EQ(2, added);
    StyleLibrary& library = objectStyles.library();
    ASSERT_EQ(2, library.count());
    EXPECT_STREQ("Brass", library.entry(0)->name());
    EXPECT_STREQ("Chrome", library.entry(1)->name());
    EXPECT_EQ(1, library.entry(1)->binColumn());  // a single row
    EXPECT_EQ(0, library.entry(1)->binRow());
    auto* chrome = dynamic_cast<VividObjectStyle*>(objectStyles.findStyleByName("Chrome"));
    ASSERT_NE(nullptr, chrome);
    // The swatch's style is the one now in the manager's current scene, so loading puts each
    // swatch's item into that scene.
    EXPECT_EQ(manager->currentScene()->findObjectStyle("Chrome"), chrome->objectStyle());
    // -1 asks only for the stored thumbnail, which came from the file at 64 pixels wide.
    EXPECT_EQ(64, chrome->thumbnail(-1, -1)->width());
    objectStyles.markStyleNeedsUpdate("Chrome");
    EXPECT_TRUE(chrome->needsUpdate());

    // The index is written in library order, so it lists Brass before Chrome.
    EXPECT_EQ(0, manager->writeObjectStyleIndex(nullptr, true));
    EXPECT_EQ("Brass\nChrome\n", readTestFile(kindFolder + "/_Object Style Swatches.idx"));

    // With Brass selected alone, deleteSwatches removes only its file and entry. Chrome moves up
    // to column 0, and the index is rewritten to hold Chrome alone.
    library.setHighlight(library.entry(0), false);
    objectStyles.deleteSwatches(true, true);
    EXPECT_FALSE(std::filesystem::exists(kindFolder + "/Brass.qvs"));
    EXPECT_TRUE(objectStyleSwatchExists("Chrome"));
    ASSERT_EQ(1, library.count());
    EXPECT_EQ(0, library.entry(0)->binColumn());
    EXPECT_EQ("Chrome\n", readTestFile(kindFolder + "/_Object Style Swatches.idx"));
}

// The thumbnail is 110 by 73, with a band of 200 at x 23..86, which is 64 pixels centred since
// (110-64)/2 is 23. Read back through a VividObjectStyle block, the swatch keeps a 64-wide cut, so
// the band covers it edge to edge.
TEST_F(ObjectStyleSwatchesTest, AWideThumbnailReadInABlockIsCutToItsCentre) {
    SceneX scene("Scene");
    new MaterialX(&scene, "defaultMtl");
    makeStyle(scene, "Wide", 5);
    Thumbnail wide(110, 73);
    for (int y = 0; y < 73; ++y)
        for (int x = 0; x < 110; ++x) wide.pixelAddress(x, y)[0] = x >= 23 && x < 87 ? 200 : 0;
    // The block's lines after its "begin" line.
    std::string text;
    {
        AFileIO io(nullptr);
        std::string path = folder.path() + "/thumb.txt";
        ASSERT_EQ(0, io.openOutput(path.c_str()));
        wide.write(io, true);
        ASSERT_EQ(0, io.closeOutput());
        text += readTestFile(path);
    }
    // Closes the block with the style's name and the end line, as the record would meet it inside
    // a project.
    text += "Name \"Wide\"\nend VividObjectStyle\n";
    writeTestFile(folder.path() + "/block.txt", text);

    VividObjectStyle record(&scene);
    AFileIO io(&scene);
    ASSERT_EQ(0, io.openInput((folder.path() + "/block.txt").c_str()));
    // Pushing the record sends the following commands to it. The loop reads until the depth
    // returns to zero or the file closes.
    io.pushObject(&record);
    while (io.depth() > 0 && io.isOpen()) ASSERT_EQ(0, io.readNextCommand());
    Thumbnail* cut = record.thumbnail(-1, -1);
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(64, cut->width());
    EXPECT_EQ(73, cut->height());
    // The JPEG keeps the band's edges near 200 and 0 (not exact).
    EXPECT_GT(cut->pixelAddress(2, 36)[0], 150);
    EXPECT_GT(cut->pixelAddress(61, 36)[0], 150);
}

TEST_F(ObjectStyleSwatchesTest, SwatchBlocksOfAProjectJoinTheirLibrariesAndItemsTravelWithIt) {
    SceneX& scene = *manager->currentScene();
    auto* gold = new MaterialX(&scene, "Gold");
    gold->setTransparencyAmount(0.25);
    ObjectXStyle* chrome = makeStyle(scene, "Chrome", 7);
    // The items of placed swatches go with the project, though unused.
    materials.library().add(std::make_unique<VividMaterialStyle>(&scene, gold, 1), -2, -2);
    objectStyles.library().add(std::make_unique<VividObjectStyle>(&scene, chrome, false, 1), -2,
                               -2);
    std::string path = folder.path() + "/first.qvp";
    PathName projectPath(path.c_str());
    ASSERT_EQ(0, manager->saveProject(projectPath, false, 0));
    std::string text = readTestFile(path);
    // The save writes no material swatch block, so the blocks below are appended by hand.
    EXPECT_EQ(std::string::npos, text.find("begin VividMaterialStyle"));
    // Blocks as files of other programs hold them: named, unnamed, and one
    // naming a member the project lacks.
    writeTestFile(path, text +
                            "begin VividMaterialStyle\nName \"Gold\"\nend VividMaterialStyle\n"
                            "begin VividObjectStyle\nDescription \"shiny\"\nName \"Chrome\"\n"
                            "end VividObjectStyle\n"
                            "begin VividMaterialStyle\nend VividMaterialStyle\n");

    // On reading, the named Gold block becomes a placed swatch bound to the read scene's Gold, and
    // the Chrome block brings its description. The unnamed block adds no swatch, so each library
    // holds one entry.
    manager->openScene(path.c_str(), 1, 0, 0, 1, 1, 0, 0);
    ASSERT_TRUE(manager->projectOpened());
    SceneX& read = *manager->currentScene();
    ASSERT_EQ(1, materials.library().count());
    VividStyle* goldSwatch = materials.library().entry(0);
    EXPECT_STREQ("Gold", goldSwatch->name());
    EXPECT_TRUE(goldSwatch->isPlaced());
    EXPECT_EQ(read.findMaterial("Gold"), goldSwatch->member());
    ASSERT_EQ(1, objectStyles.library().count());
    auto* chromeSwatch = dynamic_cast<VividObjectStyle*>(objectStyles.library().entry(0));
    ASSERT_NE(nullptr, chromeSwatch);
    EXPECT_EQ("shiny", chromeSwatch->description());
    EXPECT_EQ(read.findObjectStyle("Chrome"), chromeSwatch->objectStyle());

    // Saved again, the items of the swatches read come back.
    std::string again = folder.path() + "/second.qvp";
    PathName secondPath(again.c_str());
    ASSERT_EQ(0, manager->saveProject(secondPath, false, 0));
    manager->openScene(again.c_str(), 1, 0, 0, 1, 1, 0, 0);
    auto* goldAgain = dynamic_cast<MaterialX*>(manager->currentScene()->findMaterial("Gold"));
    ASSERT_NE(nullptr, goldAgain);
    // Gold's transparency has survived a second save and open.
    EXPECT_DOUBLE_EQ(0.25, goldAgain->getTransparencyAmount());
    EXPECT_NE(nullptr, manager->currentScene()->findObjectStyle("Chrome"));

    // A block naming no member of the project fails the read.
    writeTestFile(path, text + "begin VividObjectStyle\nName \"Nowhere\"\nend VividObjectStyle\n");
    manager->openScene(path.c_str(), 1, 0, 0, 1, 1, 0, 0);
    // The open is refused, so projectOpened reports false.
    EXPECT_FALSE(manager->projectOpened());
}
