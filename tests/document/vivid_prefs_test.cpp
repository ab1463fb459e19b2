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
#include "extrusion/profiles/file_profile.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

std::vector<std::string> recentOf(const VividPrefs& prefs) {
    std::vector<std::string> list;
    for (int i = 0; i < prefs.recentProjectCount(); ++i) list.push_back(prefs.recentProject(i));
    return list;
}

}  // namespace

TEST(VividPrefs, RecentProjectsKeepTheTenMostRecentFirstEachOnce) {
    VividPrefs prefs;
    for (int i = 0; i < 12; ++i) prefs.pushRecentProject(("/p/" + std::to_string(i)).c_str());
    EXPECT_EQ(10, prefs.recentProjectCount());
    EXPECT_STREQ("/p/11", prefs.recentProject(0));
    EXPECT_STREQ("/p/2", prefs.recentProject(9));

    prefs.pushRecentProject("/p/5");
    std::vector<std::string> list = recentOf(prefs);
    EXPECT_EQ(10u, list.size());
    EXPECT_EQ("/p/5", list[0]);
    EXPECT_EQ("/p/11", list[1]);
    EXPECT_EQ(1, std::count(list.begin(), list.end(), "/p/5"));

    prefs.removeRecentProject(0);
    prefs.removeRecentProject(-1);
    prefs.removeRecentProject(9);
    EXPECT_EQ(9, prefs.recentProjectCount());
    EXPECT_STREQ("/p/11", prefs.recentProject(0));
    EXPECT_STREQ("", prefs.recentProject(9));
}

TEST(VividPrefs, ProjectsReadFromTheFileAreAppendedUpToTen) {
    VividPrefs prefs;
    for (int i = 0; i < 11; ++i) prefs.addRecentProject(("/r/" + std::to_string(i)).c_str());
    EXPECT_EQ(10, prefs.recentProjectCount());
    EXPECT_STREQ("/r/0", prefs.recentProject(0));
    EXPECT_STREQ("/r/9", prefs.recentProject(9));
    prefs.clearRecentProjects();
    EXPECT_EQ(0, prefs.recentProjectCount());
}

// The user's folders moved aside, the alerts cleared and the path of the
// user-drawn bevels file.
class UserBevelsTest : public ::testing::Test {
protected:
    // Before the fixture makes its preferences.
    static void SetUpTestSuite() { registerAllMemberClasses(); }
    void SetUp() override {
        defaultUiHooks().reset();
        ASSERT_TRUE(makerAppDataFolder(path, kUserBevelsFileName));
    }

    TemporaryUserFolders folders;
    PathName path;
    VividPrefs prefs;
};

TEST_F(UserBevelsTest, UserDrawnBevelsAreWrittenAndReadBack) {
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
    EXPECT_STREQ("UserDrawnBevelsStyles", later.userBevels()->name());
    EXPECT_TRUE(defaultUiHooks().calls().empty());
}

TEST_F(UserBevelsTest, AUserBevelsFileThatCannotBeWrittenIsReportedAndKept) {
    EXPECT_EQ(-1, prefs.loadUserBevels());  // a missing file is silent
    new ProfileI(prefs.userBevels(), "Chisel");
    // A folder in the file's place cannot be replaced.
    std::filesystem::create_directories(std::string(path.c_str()) + "/inside");
    EXPECT_EQ(-1, prefs.saveUserBevels());
    EXPECT_TRUE(std::filesystem::exists(std::string(path.c_str()) + "/inside"));
    ASSERT_EQ(1u, defaultUiHooks().calls().size());
    EXPECT_EQ(
        "\rUnable to open 'Quorvane User-Drawn Bevels' file for writing.\r\rSettings may not be "
        "saved properly.",
        defaultUiHooks().calls()[0].text);
    defaultUiHooks().reset();
}
