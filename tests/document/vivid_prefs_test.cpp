/*
 * Tests of VividPrefs. pushRecentProject keeps at most nine paths, newest first and each once,
 * while addRecentProject appends up to ten. Font favourites are named by display name and found by
 * font and size, and the shader texture size setters change the program-wide size. The
 * UserBevelsTest fixture moves the user folders aside and clears the UI hooks, so its tests can
 * check files written there and any alerts. Its tests cover the user bevels file, the custom edges
 * folder, the built-in preview scenes, preset paths and the Prefs file written by the scene
 * manager.
 */
#include "document/vivid_prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/path_name.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/scene_manager.h"
#include "document/swatch/swatch_thumbnails.h"
#include "document/version_text.h"
#include "extrusion/profiles/file_profile.h"
#include "materials/shaders/shader.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"
#include "text/text_attr.h"

namespace {

std::vector<std::string> recentOf(const VividPrefs& prefs) {
    std::vector<std::string> list;
    for (int i = 0; i < prefs.recentProjectCount(); ++i) list.push_back(prefs.recentProject(i));
    return list;
}

}  // namespace

TEST(VividPrefs, RecentProjectsKeepTheNineMostRecentFirstEachOnce) {
    VividPrefs prefs;
    // Twelve pushes of /p/0 to /p/11 keep the nine newest, /p/11 down to /p/3.
    for (int i = 0; i < 12; ++i) prefs.pushRecentProject(("/p/" + std::to_string(i)).c_str());
    EXPECT_EQ(9, prefs.recentProjectCount());
    EXPECT_STREQ("/p/11", prefs.recentProject(0));
    EXPECT_STREQ("/p/3", prefs.recentProject(8));

    // /p/5 is already listed, so it moves to the front without a second copy; the count stays 9
    // and /p/3 stays last.
    prefs.pushRecentProject("/p/5");
    std::vector<std::string> list = recentOf(prefs);
    EXPECT_EQ(9u, list.size());
    EXPECT_EQ("/p/5", list[0]);
    EXPECT_EQ("/p/11", list[1]);
    EXPECT_EQ("/p/3", list[8]);
    EXPECT_EQ(1, std::count(list.begin(), list.end(), "/p/5"));

    prefs.removeRecentProject(0);
    // -1 is out of range and ignored; after the first removal the count is 8, so index 8 is out of
    // range too, and recentProject(8) then gives an empty string.
    prefs.removeRecentProject(-1);
    prefs.removeRecentProject(8);
    EXPECT_EQ(8, prefs.recentProjectCount());
    EXPECT_STREQ("/p/11", prefs.recentProject(0));
    EXPECT_STREQ("", prefs.recentProject(8));
}

TEST(VividPrefs, ProjectsReadFromTheFileAreAppendedUpToTen) {
    VividPrefs prefs;
    // Appending keeps file order, and the eleventh path is dropped at ten.
    for (int i = 0; i < 11; ++i) prefs.addRecentProject(("/r/" + std::to_string(i)).c_str());
    EXPECT_EQ(10, prefs.recentProjectCount());
    EXPECT_STREQ("/r/0", prefs.recentProject(0));
    EXPECT_STREQ("/r/9", prefs.recentProject(9));

    // The next push leaves nine, the new path first.
    prefs.pushRecentProject("/r/new");
    EXPECT_EQ(9, prefs.recentProjectCount());
    EXPECT_STREQ("/r/new", prefs.recentProject(0));
    EXPECT_STREQ("/r/7", prefs.recentProject(8));
    prefs.clearRecentProjects();
    EXPECT_EQ(0, prefs.recentProjectCount());
}

namespace {

TextAttr styleOf(const char* font, double size, const char* displayName = "") {
    TextAttr style;
    style.Name = font;
    style.Size = size;
    style.DisplayName = displayName;
    // Index is set to 7 so the tests can see favourites reset it to -1.
    style.Index = 7;
    return style;
}

}  // namespace

TEST(VividPrefs, FavouritesAreKnownByDisplayNameAndFoundByTheirLook) {
    VividPrefs prefs;
    EXPECT_EQ(0, prefs.addFontFavorite("Headline", styleOf("Serif", 48)));
    EXPECT_EQ(1, prefs.addFontFavorite("Body", styleOf("Sans", 12)));
    // Without a name argument, the favourite takes the style's own display name, "Code".
    prefs.addFontFavorite(styleOf("Mono", 10, "Code"));
    ASSERT_EQ(3, prefs.fontFavoriteCount());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(-1, prefs.fontFavorite(i)->Index) << i;
    EXPECT_EQ("Code", prefs.fontFavorite(2)->DisplayName);

    // The name of an existing favourite replaces its style in its place.
    EXPECT_EQ(0, prefs.addFontFavorite("Headline", styleOf("Slab", 60, "Other")));
    ASSERT_EQ(3, prefs.fontFavoriteCount());
    EXPECT_EQ("Headline", prefs.fontFavorite(0)->DisplayName);
    EXPECT_EQ("Slab", prefs.fontFavorite(0)->Name);
    EXPECT_DOUBLE_EQ(60.0, prefs.fontFavorite(0)->Size);
    EXPECT_EQ(-1, prefs.fontFavorite(0)->Index);

    EXPECT_TRUE(prefs.hasFontFavorite("Body"));
    // Names match exactly, so a different case fails, and the font name "Sans" is not a favourite
    // name.
    EXPECT_FALSE(prefs.hasFontFavorite("body"));
    EXPECT_FALSE(prefs.hasFontFavorite("Sans"));
    // Found by the look whatever the display name and font index asked with.
    EXPECT_EQ(1, prefs.findFontFavorite(styleOf("Sans", 12, "Anything")));
    EXPECT_EQ(0, prefs.findFontFavorite(styleOf("Slab", 60)));
    // The same font at size 13 matches no favourite, even though the display name asked with is
    // "Body".
    EXPECT_EQ(-1, prefs.findFontFavorite(styleOf("Sans", 13, "Body")));

    // Out-of-range indexes change nothing.
    prefs.removeFontFavorite(3);
    prefs.removeFontFavorite(-1);
    EXPECT_EQ(3, prefs.fontFavoriteCount());
    prefs.removeFontFavorite(0);
    ASSERT_EQ(2, prefs.fontFavoriteCount());
    EXPECT_EQ("Body", prefs.fontFavorite(0)->DisplayName);
    EXPECT_EQ(nullptr, prefs.fontFavorite(2));
}

TEST(VividPrefs, ShaderTextureSizeSettersSetTheProgramWideSize) {
    // The program-wide size is saved so it can be restored at the end, because other tests share
    // it.
    const int width = shaderTextureWidth(), height = shaderTextureHeight();
    VividPrefs prefs;
    EXPECT_EQ(width, prefs.shaderTextureWidth());
    prefs.setShaderTextureWidth(128);
    prefs.setShaderTextureHeight(64);
    EXPECT_EQ(128, prefs.shaderTextureWidth());
    EXPECT_EQ(64, prefs.shaderTextureHeight());
    EXPECT_EQ(128, shaderTextureWidth());
    EXPECT_EQ(64, shaderTextureHeight());
    setShaderTextureSize(width, height);

    prefs.setMaxBounces(9);
    prefs.setMaxShadowBounces(3);
    EXPECT_EQ(9, prefs.maxBounces());
    EXPECT_EQ(3, prefs.maxShadowBounces());
}

// The user's folders moved aside, the alerts cleared and the path of the
// user-drawn bevels file.
class UserBevelsTest : public ::testing::Test {
protected:
    // Before the fixture makes its preferences.
    static void SetUpTestSuite() { registerAllMemberClasses(); }
    // Hooks are reset before each test, so only that test's alerts are counted; the bevels file
    // path lies in the moved-aside app data folder.
    void SetUp() override {
        defaultUiHooks().reset();
        ASSERT_TRUE(makerAppDataFolder(path, kUserBevelsFileName));
    }

    // Declared before prefs, so the folders are moved aside before the preferences are
    // constructed.
    TemporaryUserFolders folders;
    PathName path;
    VividPrefs prefs;
};

TEST_F(UserBevelsTest, UserDrawnBevelsAreWrittenAndReadBack) {
    // With no profiles to save, the call succeeds and creates no file.
    EXPECT_EQ(0, prefs.saveUserBevels());  // no profiles: no file
    EXPECT_FALSE(std::filesystem::exists(path.c_str()));

    new ProfileI(prefs.userBevels(), "Chisel");
    new ProfileI(prefs.userBevels(), "Cove");
    ASSERT_EQ(0, prefs.saveUserBevels());
    EXPECT_NE(std::string::npos, readTestFile(path.c_str()).find("begin ProfileI"));

    VividPrefs later;
    ASSERT_EQ(0, later.loadUserBevels());
    ASSERT_EQ(2, later.userBevels()->profileCount());
    EXPECT_STREQ("Chisel", later.userBevels()->profileAt(0)->name());
    EXPECT_STREQ("Cove", later.userBevels()->profileAt(1)->name());
    // The loaded bevels are held under the name UserDrawnBevelsStyles.
    EXPECT_STREQ("UserDrawnBevelsStyles", later.userBevels()->name());
    EXPECT_TRUE(defaultUiHooks().calls().empty());
}

TEST_F(UserBevelsTest, UserBevelsAreFoundByTheirFileNameAndLayer) {
    auto* round = new ProfileI(prefs.userBevels(), "Round");
    round->setFilename("/home/me/Bevels/Shapes.ai");
    round->setLayer("Round");
    auto* plain = new ProfileI(prefs.userBevels(), "Mine");
    plain->setFilename("Mine");
    plain->setLayer("Mine");
    struct Case {
        const char* label;
        ProfileI* found;
    };
    // A bevel is found only as its file's base name, a colon and its layer; a full path, a missing
    // file part, a different case or an empty layer finds nothing.
    for (const Case& c : {Case{"Shapes.ai:Round", round}, Case{"Mine:Mine", plain},
                          Case{"Round", nullptr}, Case{"/home/me/Bevels/Shapes.ai:Round", nullptr},
                          Case{"shapes.ai:Round", nullptr}, Case{"Shapes.ai:", nullptr}}) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.found, prefs.findBevelStyle(c.label));
    }
    EXPECT_EQ(nullptr, prefs.findBevelStyle(nullptr));
}

TEST_F(UserBevelsTest, AUserBevelsFileThatCannotBeWrittenIsReportedAndKept) {
    // A missing file returns -1 but raises no alert; the single alert counted below comes from the
    // save.
    EXPECT_EQ(-1, prefs.loadUserBevels());  // a missing file is silent
    new ProfileI(prefs.userBevels(), "Chisel");
    // A folder in the file's place cannot be replaced.
    std::filesystem::create_directories(std::string(path.c_str()) + "/inside");
    EXPECT_EQ(-1, prefs.saveUserBevels());
    EXPECT_TRUE(std::filesystem::exists(std::string(path.c_str()) + "/inside"));
    // A failed write raises exactly one alert, and the folder is left as it was.
    ASSERT_EQ(1u, defaultUiHooks().calls().size());
    EXPECT_EQ(
        "\rUnable to open 'Quorvane User-Drawn Bevels' file for writing.\r\rSettings may not be "
        "saved properly.",
        defaultUiHooks().calls()[0].text);
    defaultUiHooks().reset();
}

TEST_F(UserBevelsTest, ProfilesComeBackWithTheirNamesAndOutlines) {
    new ProfileI(prefs.userBevels(), "Chisel");
    new ProfileI(prefs.userBevels(), "Star");
    dynamic_cast<ProfileI*>(prefs.userBevels()->profileAt(0))->setPrimitiveShape(4, 10, 20);
    dynamic_cast<ProfileI*>(prefs.userBevels()->profileAt(1))->setPrimitiveShape(8, 30, 30);
    ASSERT_EQ(0, prefs.saveUserBevels());
    const std::string first = readTestFile(path.c_str());
    EXPECT_NE(std::string::npos, first.find("p 5 10\n"));

    // Read into fresh preferences and written again: the same file.
    VividPrefs later;
    ASSERT_EQ(0, later.loadUserBevels());
    ASSERT_EQ(2, later.userBevels()->profileCount());
    EXPECT_STREQ("Chisel", later.userBevels()->profileAt(0)->name());
    EXPECT_STREQ("Star", later.userBevels()->profileAt(1)->name());
    ASSERT_EQ(0, later.saveUserBevels());
    // Writing the read-back profiles again gives a byte-identical file.
    EXPECT_EQ(first, readTestFile(path.c_str()));
}

TEST_F(UserBevelsTest, DeletingTheLastBevelEmptiesTheFileButNoBevelAtAllLeavesIt) {
    // A run that never held a bevel leaves the file alone.
    writeTestFile(path.c_str(), "begin ProfileI\nname \"Kept\"\nend ProfileI\n");
    ASSERT_EQ(0, prefs.loadUserBevels());
    ASSERT_EQ(1, prefs.userBevels()->profileCount());
    {
        VividPrefs empty;
        // Preferences that never held a bevel succeed in saving but leave the existing file
        // untouched.
        EXPECT_EQ(0, empty.saveUserBevels());
        EXPECT_NE(std::string::npos, readTestFile(path.c_str()).find("Kept"));
    }

    // Deleting the last one held and saving: the next start has none.
    deleteMember(prefs.userBevels()->profileAt(0));
    ASSERT_EQ(0, prefs.userBevels()->profileCount());
    ASSERT_EQ(0, prefs.saveUserBevels());
    VividPrefs next;
    EXPECT_EQ(0, next.loadUserBevels());
    EXPECT_EQ(0, next.userBevels()->profileCount());
    EXPECT_TRUE(defaultUiHooks().calls().empty());
}

TEST_F(UserBevelsTest, EdgeStylesAreReadFromTheCustomEdgesFolderAndFoundByLabel) {
    // No folder: an empty scene, no message.
    EXPECT_TRUE(prefs.loadEdgeStyles());
    ASSERT_NE(nullptr, prefs.edgeStyles());
    EXPECT_STREQ("UserEdgeStyles", prefs.edgeStyles()->name());
    EXPECT_EQ(0, prefs.edgeStyles()->profileCount());
    EXPECT_EQ(nullptr, prefs.findEdgeStyleByLabel("edges.ai:"));

    PathName folder;
    ASSERT_TRUE(userLibraryFolder(folder, kCustomEdgesFolderName, nullptr, false));
    // Asking for the folder with the last argument false still creates it.
    ASSERT_TRUE(std::filesystem::is_directory(folder.c_str())) << "made when missing";
    writeTestFile(std::string(folder.c_str()) + "/edges.ai",
                  "%!PS-Adobe-3.0\n%%EndSetup\n0 0 m\n10 0 L\n10 10 L\n0 10 L\n0 0 L\nf\n"
                  "%%PageTrailer\n%%Trailer\n%%EOF\n");
    // The .txt file is not read as an edge style, so only one profile comes from edges.ai.
    writeTestFile(std::string(folder.c_str()) + "/notes.txt", "not an Illustrator file\n");
    EXPECT_TRUE(prefs.loadEdgeStyles());
    ASSERT_EQ(1, prefs.edgeStyles()->profileCount());
    auto* edge = dynamic_cast<ProfileI*>(prefs.edgeStyles()->profileAt(0));
    ASSERT_NE(nullptr, edge);
    const std::string name = edge->name();
    // Edge styles are found only by the file name with its extension, a colon and the profile
    // name.
    EXPECT_EQ(edge, prefs.findEdgeStyleByLabel(("edges.ai:" + name).c_str()));
    EXPECT_EQ(nullptr, prefs.findEdgeStyleByLabel(name.c_str()));
    EXPECT_EQ(nullptr, prefs.findEdgeStyleByLabel(("edges:" + name).c_str()));
    EXPECT_TRUE(defaultUiHooks().calls().empty());
}

TEST_F(UserBevelsTest, BuiltinScenesAreTheThreePreviewScenesThatThumbnailsUse) {
    // ballScene is null until buildBuiltinScenes runs.
    loadBuiltinScene();
    EXPECT_EQ(nullptr, prefs.ballScene());
    EXPECT_TRUE(prefs.buildBuiltinScenes());
    ASSERT_NE(nullptr, prefs.ballScene());
    ASSERT_NE(nullptr, prefs.directionScene());
    ASSERT_NE(nullptr, prefs.styleScene());
    EXPECT_STREQ("renderBalls", prefs.ballScene()->name());
    EXPECT_STREQ("direction", prefs.directionScene()->name());
    EXPECT_STREQ("oStyleScene", prefs.styleScene()->name());
    EXPECT_NE(nullptr, prefs.styleScene()->findObject("oStyleObject"));
    EXPECT_NE(nullptr, prefs.edgeStyles()) << "the edges are loaded too";
    // The thumbnails use the scenes built by these preferences.
    EXPECT_EQ(prefs.ballScene(), materialPreviewScene());
    EXPECT_EQ(prefs.styleScene(), objectStylePreviewScene());
    {
        VividPrefs other;
        other.buildBuiltinScenes();
        // A second preferences object that builds its scenes takes over the material preview
        // scene.
        EXPECT_EQ(other.ballScene(), materialPreviewScene());
    }
    // Once their owner is gone the thumbnails make scenes of their own.
    EXPECT_NE(nullptr, materialPreviewScene());
    freeMaterialPreviewScene();
}

TEST_F(UserBevelsTest, PresetPathsLieInTheAnimatorPresetsFolder) {
    PathName out;
    // The preset path is the Animator Presets folder, then the group, then the preset name; the
    // folder is created if it is missing.
    const std::string path = prefs.presetPath("Pose Presets", "Wave", out).c_str();
    PathName presets;
    ASSERT_TRUE(userLibraryFolder(presets, "Animator Presets", nullptr, false));
    EXPECT_EQ(std::string(presets.c_str()) + "/Pose Presets/Wave", path);
    EXPECT_TRUE(std::filesystem::is_directory(presets.c_str())) << "made when missing";
}

// The settings the scene manager keeps for the preferences survive its Prefs
// file.
TEST_F(UserBevelsTest, FavouritesAndTenRecentProjectsSurviveThePrefsFile) {
    // The module folder is pointed at the temporary folder for the Prefs file and reset at the
    // end.
    setModuleFolder(folders.folder.path().c_str());
    setProgramVersion(5, 1, 0);
    {
        VividSceneManager manager(&prefs);
        manager.openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
        prefs.addFontFavorite("Headline", styleOf("Serif", 48));
        prefs.addFontFavorite("Body", styleOf("Sans", 12));
        // Ten paths are appended, one more than a push would keep.
        for (int i = 0; i < 10; ++i) prefs.addRecentProject(("/r/" + std::to_string(i)).c_str());
        ASSERT_EQ(0, manager.writePrefs());
    }
    VividPrefs read;
    VividSceneManager reader(&read);
    ASSERT_EQ(0, reader.readPrefs());
    ASSERT_EQ(2, read.fontFavoriteCount());
    EXPECT_EQ("Headline", read.fontFavorite(0)->DisplayName);
    EXPECT_EQ("Body", read.fontFavorite(1)->DisplayName);
    EXPECT_DOUBLE_EQ(12.0, read.fontFavorite(1)->Size);
    // Favourites read from the file have Index -1.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(-1, read.fontFavorite(i)->Index) << i;
    ASSERT_EQ(10, read.recentProjectCount());
    // All ten recent projects survive the file, and the next push trims the list to nine.
    read.pushRecentProject("/r/new");
    EXPECT_EQ(9, read.recentProjectCount());
    EXPECT_STREQ("/r/new", read.recentProject(0));
    resetModuleFolder();
}
