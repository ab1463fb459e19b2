#include "document/gradient_presets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "core/ui_hooks.h"
#include "document/gradient_manager.h"
#include "document/preset_style.h"
#include "geometry/keyword_text.h"
#include "materials/shaders/gradient.h"
#include "materials/shaders/gradient_unit.h"
#include "test_support/temp_folder.h"

namespace {

// Points HOME at a fresh folder, so that the swatch library lives there, and
// makes the preset folder.
class PresetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        savedHome_ = home != nullptr ? home : "";
        setenv("HOME", home_.path().c_str(), 1);
        folder_ = home_ /
                  ("Documents/Quorvane/Quorvane Swatches 5/" + std::string(kDefaultGradientFolder));
        std::filesystem::create_directories(folder_);
        defaultUiHooks().reset();
        setHexThumbnails(true);
    }
    void TearDown() override {
        setenv("HOME", savedHome_.c_str(), 1);
        setHexThumbnails(false);
        defaultUiHooks().reset();
    }

    std::set<std::string> filesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.insert(entry.path().filename().string());
        return names;
    }
    std::string file(const std::string& name) const { return readTestFile(folder_ + "/" + name); }
    std::vector<UiHookCall> alerts(const char* text) const {
        return {UiHookCall{UiHookKind::Alert, text, 0}};
    }

    TempFolder home_;
    std::string savedHome_;
    std::string folder_;
};

std::unique_ptr<VividPresetStyle> makePreset(const char* name, bool withThumbnail) {
    auto gradient = std::make_unique<Gradient>();
    gradient->type = kGradientSquare;
    gradient->addColorStop(ColorStop(0.0, 65535, 0, 0));
    gradient->addColorStop(ColorStop(0.7, 0, 0, 65535));
    auto preset = std::make_unique<VividPresetStyle>(name, std::move(gradient));
    if (withThumbnail) {
        auto picture = std::make_unique<Thumbnail>(8, 6);
        picture->pixelAddress(3, 2)[0] = 200;
        preset->setThumbnail(std::move(picture));
    }
    return preset;
}

std::unique_ptr<VividPresetStyle> emptyPreset() {
    return std::make_unique<VividPresetStyle>("", std::make_unique<Gradient>());
}

const char kPresetError[] = "\rError while saving preset. Try a different name.";

}  // namespace

TEST_F(PresetFiles, PresetRoundTripsWithItsStoredNameAndBinaryThumbnail) {
    auto preset = makePreset("Sky \"blue\"", true);
    ASSERT_EQ(0, writeGradientFile(kDefaultGradientFolder, "Sky", preset.get(), false, nullptr));
    EXPECT_TRUE(hexThumbnails());  // the hex switch is back as it was
    EXPECT_EQ(std::set<std::string>{"Sky.qgr"}, filesInFolder());
    const std::string text = file("Sky.qgr");
    EXPECT_EQ(0u,
              text.find(" Name \"Sky \\\"blue\\\"\"\n ThumbnailSize 8 6\n JPEGBinaryThumbnail\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("begin Gradient\n"));

    auto back = emptyPreset();
    ASSERT_EQ(0, readGradientFile(kDefaultGradientFolder, "Sky", *back));
    EXPECT_EQ("Sky \"blue\"", back->name());
    ASSERT_NE(nullptr, back->thumbnail());
    EXPECT_EQ(8, back->thumbnail()->width());
    auto* gradient = static_cast<Gradient*>(back->object());
    EXPECT_EQ(kGradientSquare, gradient->type);
    ASSERT_EQ(2, gradient->colorStops.count);
    EXPECT_DOUBLE_EQ(0.7, gradient->colorStops[1].position);
    EXPECT_TRUE(defaultUiHooks().calls().empty());
}

TEST_F(PresetFiles, ReadsWithoutANameOrFileFail) {
    struct Case {
        const char* text;  // null: no file
        bool loaded;
    };
    const Case cases[] = {
        {nullptr, false},
        {"begin Gradient\nType \"Circle\"\nend Gradient\n", false},
        {"Name \"A\"\nbegin Banana\n", false},
        {"Name \"A\"\nbegin Gradient\nend Gradient\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "no file");
        std::filesystem::remove(folder_ + "/P.qgr");
        if (c.text != nullptr) writeTestFile(folder_ + "/P.qgr", c.text);
        auto back = emptyPreset();
        int result = readGradientFile(kDefaultGradientFolder, "P", *back);
        if (c.loaded) {
            EXPECT_EQ(0, result);
            EXPECT_EQ("A", back->name());
        } else {
            EXPECT_NE(0, result);
        }
    }
    auto back = emptyPreset();
    EXPECT_EQ(-1, readGradientFile(kDefaultGradientFolder, "../P", *back));
}

TEST_F(PresetFiles, FailedWritesKeepTheOldFileAndSay) {
    auto good = makePreset("Sky", true);
    ASSERT_EQ(0, writeGradientFile(kDefaultGradientFolder, "Sky", good.get(), false, nullptr));
    const std::string before = file("Sky.qgr");

    // No thumbnail: the record refuses to write.
    auto bad = makePreset("Sky", false);
    std::vector<VividPresetStyle*> list = {good.get()};
    EXPECT_NE(0, writeGradientFile(kDefaultGradientFolder, "Sky", bad.get(), true, &list));
    EXPECT_EQ(alerts(kPresetError), defaultUiHooks().calls());
    EXPECT_TRUE(hexThumbnails());
    EXPECT_EQ(before, file("Sky.qgr"));
    EXPECT_EQ(std::set<std::string>{"Sky.qgr"}, filesInFolder());  // no index, no leftovers

    // Names that would lead out of the folder are refused.
    for (const char* name : {"../Sky", "a/b", "a\\b", ".", ".."}) {
        SCOPED_TRACE(name);
        defaultUiHooks().reset();
        EXPECT_NE(0, writeGradientFile(kDefaultGradientFolder, name, good.get(), false, nullptr));
        EXPECT_EQ(alerts(kPresetError), defaultUiHooks().calls());
    }
    EXPECT_EQ(std::set<std::string>{"Sky.qgr"}, filesInFolder());
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/../Sky.qgr"));
}

TEST_F(PresetFiles, IndexListsTheShelfInOrder) {
    auto a = makePreset("Dawn", true);
    auto b = makePreset("Dusk", true);
    std::vector<VividPresetStyle*> list = {b.get(), a.get(), b.get()};
    ASSERT_EQ(0, writeGradientFile(kDefaultGradientFolder, "", a.get(), true, &list));
    EXPECT_EQ(std::set<std::string>{"Gradient List.idx"}, filesInFolder());
    EXPECT_EQ("Dusk\nDawn\nDusk\n", file("Gradient List.idx"));

    // A preset with the index: both files.
    list = {a.get()};
    ASSERT_EQ(0, writeGradientFile(kDefaultGradientFolder, "Dawn", a.get(), true, &list));
    EXPECT_EQ((std::set<std::string>{"Dawn.qgr", "Gradient List.idx"}), filesInFolder());
    EXPECT_EQ("Dawn\n", file("Gradient List.idx"));

    // A folder that does not exist is not made.
    EXPECT_NE(0, writeGradientFile("Missing Folder", "", nullptr, true, &list));
    EXPECT_EQ(alerts("\rError while saving index file."), defaultUiHooks().calls());
}

TEST(GradientManager, BlockReadsBackAndChecksTheVersion) {
    GradientUnit unit("Editor Gradient");
    unit.size = 37;
    unit.outerEdges = kEdgesMirror;
    VividGradientManager manager(nullptr);
    manager.unit = &unit;
    const std::string text = blockText(manager);
    EXPECT_NE(std::string::npos, text.find("begin VividGradientManager\n  Version \"Spectrafusion "
                                           "Version 1.0\"\n  begin GradientUnit\n"))
        << text;

    GradientUnit back;
    VividGradientManager reader(nullptr);
    reader.unit = &back;
    BlockReader(reader).read(text);
    EXPECT_EQ(37, back.size);
    EXPECT_EQ(kEdgesMirror, back.outerEdges);

    defaultUiHooks().reset();
    EXPECT_EQ(-2, BlockReader(reader).read("begin VividGradientManager\nVersion \"Other 2.0\"\n"));
    EXPECT_EQ((std::vector<UiHookCall>{{UiHookKind::Alert,
                                        "\rFile version error. This file may have been created "
                                        "with a newer version of the software.",
                                        0}}),
              defaultUiHooks().calls());
    EXPECT_EQ(-1, BlockReader(reader).read("begin VividGradientManager\nbegin Gradient\n"));
    defaultUiHooks().reset();
}

TEST(GradientManager, CancelAsksUntilCancelledThenKeepsTheValue) {
    VividGradientManager manager(nullptr);
    EXPECT_FALSE(manager.shouldCancel(3, 10));  // no callback
    static std::vector<std::string> asked;
    asked.clear();
    manager.cancelData = 5;
    manager.cancelCallback = [](std::int32_t data, int done, int total, std::int32_t* value) {
        asked.push_back(std::to_string(data) + ":" + std::to_string(done) + "/" +
                        std::to_string(total) + "=" + std::to_string(*value));
        if (done < 2) return false;
        *value = -9;
        return true;
    };
    EXPECT_FALSE(manager.shouldCancel(1, 10));
    EXPECT_TRUE(manager.shouldCancel(2, 10));
    EXPECT_TRUE(manager.shouldCancel(0, 10));
    EXPECT_EQ((std::vector<std::string>{"5:1/10=10", "5:2/10=10"}), asked);
    EXPECT_TRUE(manager.cancelled);
    EXPECT_EQ(-9, manager.cancelValue);
}
