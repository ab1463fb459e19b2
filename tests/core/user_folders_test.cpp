#include "core/user_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/file_system.h"
#include "test_support/temp_folder.h"

namespace {

// Points HOME and the XDG folders at a fresh temporary home for one test.
class FreshHome : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::make_pair(true, std::string(value))
                                   : std::make_pair(false, std::string()));
        }
        setenv("HOME", home_.path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i].first)
                setenv(names[i], saved_[i].second.c_str(), 1);
            else
                unsetenv(names[i]);
        }
    }

    TempFolder home_;
    std::vector<std::pair<bool, std::string>> saved_;
};

TEST_F(FreshHome, LibraryFoldersAreCreatedInTheDocumentsFolder) {
    PathName out;
    ASSERT_TRUE(userLibraryFolder(out, "Quorvane Swatches", "Material Swatches", true));
    EXPECT_EQ(home_ / "Documents/Quorvane/Quorvane Swatches 5/Material Swatches",
              std::string(out.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(home_ / "Documents/Quorvane/Quorvane Swatches 5"));

    ASSERT_TRUE(userLibraryFolder(out, "Libraries", nullptr, false));
    EXPECT_EQ(home_ / "Documents/Quorvane/Libraries", std::string(out.c_str()));

    ASSERT_TRUE(makerAppDataFolder(out, "Quorvane Solidarium 5 Prefs"));
    EXPECT_EQ(home_ / ".local/share/Quorvane/Quorvane Solidarium 5 Prefs",
              std::string(out.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(home_ / ".local/share/Quorvane"));
}

TEST_F(FreshHome, XdgUserDirsNameTheDocumentsFolder) {
    std::filesystem::create_directories(home_ / ".config");
    writeTestFile(home_ / ".config/user-dirs.dirs",
                  "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                  "XDG_BROKEN=\"\nXDG_DOCUMENTS_DIR\n");
    PathName out;
    ASSERT_TRUE(userDocumentsFolder(out));
    EXPECT_EQ(home_ / "Dokumente", std::string(out.c_str()));
}

TEST_F(FreshHome, InstallLibraryFolderCopiesOnlyIntoANewFolder) {
    std::string factory = home_ / "factory";
    std::filesystem::create_directories(factory + "/Sub");
    writeTestFile(factory + "/a.qvm", "a");
    writeTestFile(factory + "/.hidden", "h");
    writeTestFile(factory + "/Sub/b.qvm", "b");
    // An entry that cannot be copied is skipped, never made a folder.
    std::filesystem::create_symlink(factory + "/missing", factory + "/dangling");
    std::string target = home_ / "installed";

    ASSERT_TRUE(installLibraryFolder(nullptr, nullptr, factory.c_str(), target.c_str(), false));
    EXPECT_EQ("a", readTestFile(target + "/a.qvm"));
    EXPECT_EQ("b", readTestFile(target + "/Sub/b.qvm"));
    EXPECT_FALSE(pathExists((target + "/.hidden").c_str()));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target + "/dangling")));

    // An existing folder is left alone, even where files are missing.
    deletePath((target + "/a.qvm").c_str());
    ASSERT_TRUE(installLibraryFolder(nullptr, nullptr, factory.c_str(), target.c_str(), false));
    EXPECT_FALSE(pathExists((target + "/a.qvm").c_str()));
    ASSERT_TRUE(installLibraryFolder(nullptr, nullptr, factory.c_str(), target.c_str(), true));
    EXPECT_EQ("a", readTestFile(target + "/a.qvm"));
}

TEST_F(FreshHome, ARestoreWithoutItsFactoryFolderKeepsTheUsersFolder) {
    std::string program = home_ / "program";
    std::string support = program + "/Support Files - Do not edit";
    std::filesystem::create_directories(support + "/Quorvane Gradients");
    writeTestFile(support + "/Quorvane Gradients/new.qvg", "factory");
    setModuleFolder(program.c_str());
    PathName swatches, gradients;
    ASSERT_TRUE(userLibraryFolder(swatches, "Quorvane Swatches", nullptr, true));
    ASSERT_TRUE(userLibraryFolder(gradients, "Quorvane Gradients", nullptr, true));
    writeTestFile(std::string(swatches.c_str()) + "/mine.qvm", "user");
    writeTestFile(std::string(gradients.c_str()) + "/old.qvg", "user");

    // No factory swatches: the user's swatch folder stays whole and is
    // named; the gradients, whose factory folder is there, are replaced.
    std::vector<std::string> missed = installUserFiles("Solidarium", true, false, true, false);
    resetModuleFolder();
    EXPECT_EQ("user", readTestFile(std::string(swatches.c_str()) + "/mine.qvm"));
    EXPECT_EQ("factory", readTestFile(std::string(gradients.c_str()) + "/new.qvg"));
    EXPECT_FALSE(pathExists((std::string(gradients.c_str()) + "/old.qvg").c_str()));
    EXPECT_FALSE(pathExists((std::string(gradients.c_str()) + ".restoring").c_str()));
    ASSERT_FALSE(missed.empty());
    EXPECT_EQ("Quorvane Swatches", missed.front());
    EXPECT_EQ(missed.end(), std::find(missed.begin(), missed.end(), "Quorvane Gradients"));
    // The workspace and prefs files were not asked for: not named.
    EXPECT_EQ(missed.end(),
              std::find(missed.begin(), missed.end(), "Quorvane Solidarium 5 System Workspaces"));
}

TEST(UserFolders, NamesAndAddresses) {
    EXPECT_STREQ("Quorvane Solidarium 5 Prefs", makeProductName("Solidarium", "Prefs").cString());
    GrowString name;
    versionedName("Quorvane Maps", name, true);
    EXPECT_STREQ("Quorvane Maps 5", name.cString());
    versionedName("Libraries", name, true);
    EXPECT_STREQ("Libraries", name.cString());
    GrowString url;
    onlineDocsUrl("Getting Started", url);
    std::string text = url.cString();
    EXPECT_EQ(std::string::npos, text.find(' '));
    EXPECT_NE(std::string::npos, text.find("Getting_Started/5.0"));
    EXPECT_EQ('0', text.back());
}

TEST(UserFolders, ModuleFolderIsTheProgramsFolder) {
    resetModuleFolder();
    PathName out;
    ASSERT_TRUE(supportFilesFolder(out, "x.qvp"));
    std::string path = out.c_str();
    std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(self + "/Support Files - Do not edit/x.qvp", path);
}

TEST(UserFolders, ModuleFolderNamedByTheApplicationWins) {
    setModuleFolder("/opt/solidarium/bin/");
    PathName out;
    ASSERT_TRUE(moduleFolder(out, "Quorvane Vividcaster Startup", nullptr));
    EXPECT_STREQ("/opt/solidarium/bin/Quorvane Vividcaster Startup", out.c_str());
    resetModuleFolder();
}

TEST(UserFolders, ProgramAndHostFoldersAsThisHostHasThem) {
    setModuleFolder("/opt/solidarium/bin");
    PathName out;
    ASSERT_TRUE(programFolder(out));
    EXPECT_STREQ("/opt/solidarium/bin", out.c_str());
    ASSERT_TRUE(installFilesFolder(out));
    EXPECT_STREQ("/opt/solidarium/bin/install files", out.c_str());
    resetModuleFolder();
    // This host has no program-files folder, no registry and so neither plug-in host.
    out.assign("stale");
    EXPECT_EQ(pathExists("C:/Program Files (x86)") || pathExists("C:/Program Files"),
              programFilesFolder(out));
    out.assign("stale");
    EXPECT_FALSE(imageEditorPluginFolder(out));
    EXPECT_TRUE(out.isEmpty());
    if (!programFilesFolder(out)) {
        out.assign("stale");
        EXPECT_FALSE(compositorPluginFolder(out));
        EXPECT_TRUE(out.isEmpty());
    }
}

}  // namespace

TEST(CopyFolderTree, CopiesEverythingOrStopsAtTheFirstFailure) {
    TempFolder dir;
    std::string from = dir / "from";
    std::filesystem::create_directories(from + "/sub/deeper");
    writeTestFile(from + "/a.txt", "a");
    writeTestFile(from + "/.hidden", "h");
    writeTestFile(from + "/sub/deeper/c.txt", "c");
    std::string to = dir / "to";
    EXPECT_TRUE(copyFolderTree(from.c_str(), to.c_str()));
    EXPECT_EQ("a", readTestFile(to + "/a.txt"));
    EXPECT_EQ("c", readTestFile(to + "/sub/deeper/c.txt"));
    EXPECT_FALSE(std::filesystem::exists(to + "/.hidden"));
    // A destination that cannot take a file: a folder where the file goes.
    std::string blocked = dir / "blocked";
    std::filesystem::create_directories(blocked + "/a.txt");
    EXPECT_FALSE(copyFolderTree(from.c_str(), blocked.c_str()));
    EXPECT_FALSE(copyFolderTree((dir / "missing").c_str(), to.c_str()));
}
