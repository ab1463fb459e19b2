/*
 * Checks how listSwatchNames orders and filters the material kind's names. SetUp points HOME and
 * XDG_CONFIG_HOME into a temporary folder, asks swatchFolderPath for the kind folder and creates
 * it. TearDown sets each variable back, or unsets it if it was unset before. The single test
 * starts with an empty folder, then adds files and an index.
 */
#include "document/swatch/swatch_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/swatch/swatch_folders.h"
#include "test_support/temp_folder.h"

namespace {

class SwatchNamesTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* old = std::getenv(name);
            // nullopt marks a variable that was unset, so TearDown removes it instead of leaving
            // it empty.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        ::setenv("HOME", folder.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        PathName kind;
        // The path depends on the variables set just above, so it must be asked for after them.
        ASSERT_TRUE(swatchFolderPath("Material Swatches", nullptr, nullptr, kind));
        kindFolder = kind.c_str();
        std::filesystem::create_directories(kindFolder);
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    std::vector<std::string> names() {
        std::vector<GrowString> list;
        EXPECT_EQ(0, listSwatchNames("Material Swatches", nullptr, "_Material Swatches.idx", ".qvm",
                                     list));
        std::vector<std::string> out;
        for (const GrowString& name : list) out.emplace_back(name.cString());
        return out;
    }

    TempFolder folder;
    std::string kindFolder;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(SwatchNamesTest, IndexedNamesComeFirstThenTheFilesNoIndexLineNames) {
    EXPECT_TRUE(names().empty());
    for (const char* file : {"Brass.qvm", "Aqua.qvm", "Zinc.qvm", "Upper.QVM", ".hidden.qvm",
                             "x.qvm.~save", "Notes.txt", ".qvm"}) {
        writeTestFile(kindFolder + "/" + file, "x");
    }
    std::string longLine(300, 'L');
    writeTestFile(kindFolder + "/_Material Swatches.idx",
                  "\r\nZinc\r\n\n../../escape\nsub/dir\n..\n" + longLine + "\nBrass\nGone\n");
    // Index lines come first and in index order. Blank lines and names with path parts are
    // dropped, the 300-character line is cut to 255, and Gone is kept even without a file. Aqua
    // follows as the only lowercase .qvm file with a real name that the index does not list.
    std::vector<std::string> expected = {"Zinc", std::string(255, 'L'), "Brass", "Gone", "Aqua"};
    EXPECT_EQ(expected, names());
}
