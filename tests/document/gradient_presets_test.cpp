/*
 * Checks how gradient presets are kept on disk: single preset files (.qgr), the shelf index
 * "Gradient List.idx", the VividGradientManager block with its version check and its cancel
 * callback, and the GradientPresetList shelf operations. The PresetFiles fixture points HOME at a
 * temporary folder, so every file lands under it, and resets defaultUiHooks so that each test can
 * compare the alerts it raised. ScriptedQuestions stands in for the user, answering name and
 * yes/no prompts from queues and logging each question. PresetShelf builds a shelf from files plus
 * a hand-written index, then drives load, save, duplicate, delete, rename and move, checking both
 * the in-memory order and the index text.
 */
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
    // An unset HOME is saved as an empty string. The hooks are cleared so that a test starts with
    // no recorded calls. The hex thumbnail switch is turned on so that tests can see a write,
    // which emits a binary thumbnail, put it back.
    void SetUp() override {
        const char* home = std::getenv("HOME");
        savedHome_ = home != nullptr ? home : "";
        // The final 1 makes setenv overwrite the existing HOME.
        setenv("HOME", home_.path().c_str(), 1);
        folder_ = home_ /
                  ("Documents/Quorvane/Quorvane Swatches 5/" + std::string(kDefaultGradientFolder));
        std::filesystem::create_directories(folder_);
        defaultUiHooks().reset();
        setHexThumbnails(true);
    }
    // Puts back the HOME, switch and hook state changed by SetUp, so later tests are not affected.
    void TearDown() override {
        setenv("HOME", savedHome_.c_str(), 1);
        setHexThumbnails(false);
        defaultUiHooks().reset();
    }

    // Lists only the top level of the preset folder, directories included, as a set so that
    // directory order does not matter.
    std::set<std::string> filesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.insert(entry.path().filename().string());
        return names;
    }
    std::string file(const std::string& name) const { return readTestFile(folder_ + "/" + name); }
    // The exact record the hooks keep for one alert with this text and 0.
    std::vector<UiHookCall> alerts(const char* text) const {
        return {UiHookCall{UiHookKind::Alert, text, 0}};
    }

    // Built with the fixture, before SetUp runs, so its path is ready when HOME is set.
    TempFolder home_;
    std::string savedHome_;
    std::string folder_;
};

// A square gradient with stops at 0 and 0.7. The optional 8 x 6 thumbnail has one changed byte at
// (3, 2), so its content is not all default.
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

// The target of a read. Its empty name shows that any name found afterwards came from the file.
std::unique_ptr<VividPresetStyle> emptyPreset() {
    return std::make_unique<VividPresetStyle>("", std::make_unique<Gradient>());
}

// Alert texts begin with a carriage return, and the expected strings must include it.
const char kPresetError[] = "\rError while saving preset. Try a different name.";

}  // namespace

TEST_F(PresetFiles, PresetRoundTripsWithItsStoredNameAndBinaryThumbnail) {
    auto preset = makePreset("Sky \"blue\"", true);
    // The file is named by the second argument, while the stored name keeps its quotes.
    ASSERT_EQ(0, writeGradientFile(kDefaultGradientFolder, "Sky", preset.get(), false, nullptr));
    EXPECT_TRUE(hexThumbnails());  // the hex switch is back as it was
    EXPECT_EQ(std::set<std::string>{"Sky.qgr"}, filesInFolder());
    const std::string text = file("Sky.qgr");
    // The text must begin with the name, quotes escaped with backslashes, then the thumbnail size
    // and a binary thumbnail, even though the hex switch was on.
    EXPECT_EQ(0u,
              text.find(" Name \"Sky \\\"blue\\\"\"\n ThumbnailSize 8 6\n JPEGBinaryThumbnail\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("begin Gradient\n"));

    auto back = emptyPreset();
    ASSERT_EQ(0, readGradientFile(kDefaultGradientFolder, "Sky", *back));
    EXPECT_EQ("Sky \"blue\"", back->name());
    ASSERT_NE(nullptr, back->thumbnail());
    EXPECT_EQ(8, back->thumbnail()->width());
    // object() hands back the stored gradient, which is cast here to read its fields.
    auto* gradient = static_cast<Gradient*>(back->object());
    EXPECT_EQ(kGradientSquare, gradient->type);
    ASSERT_EQ(2, gradient->colorStops.count);
    EXPECT_DOUBLE_EQ(0.7, gradient->colorStops[1].position);
    // A good round trip raises no alert at all.
    EXPECT_TRUE(defaultUiHooks().calls().empty());
}

// Cases: no file, a file with no Name line, and a Name followed by an unknown block must all fail;
// a Name with an empty Gradient block loads.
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
        // The file from the previous case is removed first; removing a missing file simply returns
        // false.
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
    // A name that climbs out of the folder is refused with -1.
    EXPECT_EQ(-1, readGradientFile(kDefaultGradientFolder, "../P", *back));
}

TEST_F(PresetFiles, FailedWritesKeepTheOldFileAndSay) {
    auto good = makePreset("Sky", true);
    ASSERT_EQ(0, writeGradientFile(kDefaultGradientFolder, "Sky", good.get(), false, nullptr));
    const std::string before = file("Sky.qgr");

    // No thumbnail: the record refuses to write.
    auto bad = makePreset("Sky", false);
    std::vector<VividPresetStyle*> list = {good.get()};
    // The write fails on the missing thumbnail, even with an index list supplied.
    EXPECT_NE(0, writeGradientFile(kDefaultGradientFolder, "Sky", bad.get(), true, &list));
    EXPECT_EQ(alerts(kPresetError), defaultUiHooks().calls());
    EXPECT_TRUE(hexThumbnails());
    EXPECT_EQ(before, file("Sky.qgr"));
    // Neither the index nor any pending file may be left behind by the failed write.
    EXPECT_EQ(std::set<std::string>{"Sky.qgr"}, filesInFolder());  // no index, no leftovers

    // Names that would lead out of the folder are refused.
    for (const char* name : {"../Sky", "a/b", "a\\b", ".", ".."}) {
        SCOPED_TRACE(name);
        defaultUiHooks().reset();
        // Each name with a separator, or made only of dots, must fail and raise the same alert.
        EXPECT_NE(0, writeGradientFile(kDefaultGradientFolder, name, good.get(), false, nullptr));
        EXPECT_EQ(alerts(kPresetError), defaultUiHooks().calls());
    }
    EXPECT_EQ(std::set<std::string>{"Sky.qgr"}, filesInFolder());
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/../Sky.qgr"));
}

TEST_F(PresetFiles, IndexListsTheShelfInOrder) {
    auto a = makePreset("Dawn", true);
    auto b = makePreset("Dusk", true);
    // The index repeats names in list order, duplicates included, one per line.
    std::vector<VividPresetStyle*> list = {b.get(), a.get(), b.get()};
    // An empty preset name writes the index only, with no .qgr file.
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
    // A failed index write has its own alert, and the missing folder is not created.
    EXPECT_EQ(alerts("\rError while saving index file."), defaultUiHooks().calls());
}

TEST(GradientManager, BlockReadsBackAndChecksTheVersion) {
    GradientUnit unit("Editor Gradient");
    unit.size = 37;
    unit.outerEdges = kEdgesMirror;
    VividGradientManager manager(nullptr);
    manager.unit = &unit;
    // Version "Spectrafusion Version 1.0" is written first, then the nested GradientUnit block.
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
    // A different version returns -2 and raises the version alert.
    EXPECT_EQ(-2, BlockReader(reader).read("begin VividGradientManager\nVersion \"Other 2.0\"\n"));
    EXPECT_EQ((std::vector<UiHookCall>{{UiHookKind::Alert,
                                        "\rFile version error. This file may have been created "
                                        "with a newer version of the software.",
                                        0}}),
              defaultUiHooks().calls());
    // A Gradient block where the manager expects its own content returns -1.
    EXPECT_EQ(-1, BlockReader(reader).read("begin VividGradientManager\nbegin Gradient\n"));
    defaultUiHooks().reset();
}

// Trace: the call (1, 10) runs the callback, which returns false. The call (2, 10) sets the value
// to -9 and returns true, so cancelled is set. The call (0, 10) then returns true without calling
// back, as asked holds only two entries. The value seen by the callback is 10 both times.
TEST(GradientManager, CancelAsksUntilCancelledThenKeepsTheValue) {
    VividGradientManager manager(nullptr);
    EXPECT_FALSE(manager.shouldCancel(3, 10));  // no callback
    // Static so that the capture-free lambda can reach it.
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

namespace {

// Answers the shelf's questions from a script and records them.
class ScriptedQuestions : public GradientPresetQuestions {
public:
    // Logs the proposed name, then replaces it with the next scripted one. An empty script answers
    // false, as a cancel would.
    bool askPresetName(std::string& name) override {
        asked.push_back("name " + name);
        if (names.empty()) return false;
        name = names.front();
        names.erase(names.begin());
        return true;
    }
    bool confirmReplace(const std::string& name) override {
        asked.push_back("replace " + name);
        return take();
    }
    bool confirmDelete(const std::string& name) override {
        asked.push_back("delete " + name);
        return take();
    }
    // Pops the next scripted answer, and an empty script answers no.
    bool take() {
        bool answer = !answers.empty() && answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    }
    std::vector<std::string> names;
    std::vector<bool> answers;
    std::vector<std::string> asked;
};

// A circle with a single stop. The red value marks which save wrote a file.
Gradient solidGradient(int red) {
    Gradient g;
    g.type = kGradientCircle;
    g.addColorStop(ColorStop(0.25, red, 0, 0));
    return g;
}

class PresetShelf : public PresetFiles {
protected:
    // Presets written as files with an index listing them in this order.
    void makeShelf(std::initializer_list<const char*> names) {
        // Each preset is written alone, the index is then written by hand, and the shelf is loaded
        // from both.
        std::string index;
        for (const char* name : names) {
            auto preset = makePreset(name, true);
            ASSERT_EQ(
                0, writeGradientFile(kDefaultGradientFolder, name, preset.get(), false, nullptr));
            index += std::string(name) + "\n";
        }
        writeTestFile(folder_ + "/Gradient List.idx", index);
        shelf.load();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int i = 0; i < shelf.count(); ++i) out.push_back(shelf.at(i)->name());
        return out;
    }
    using Names = std::vector<std::string>;

    GradientPresetList shelf{kDefaultGradientFolder};
};

}  // namespace

// Existing names are "Fire 3", "Fire 7" and "Blue_07". Any text with base Fire gets the largest
// number plus one, so "Fire 8". "Blue_07" keeps its underscore and gives "Blue_8". A base with no
// match gets "1" after a space. An empty name or one made only of digits becomes "Gradient 1". An
// overlong number still yields "Fire 8".
TEST_F(PresetShelf, UniqueNamesCountOnFromTheLargestNumberOfTheirBase) {
    makeShelf({"Fire 3", "Fire 7", "Blue_07"});
    const struct {
        const char* text;
        const char* unique;
    } cases[] = {
        {"Fire 3", "Fire 8"},
        {"Fire", "Fire 8"},
        {"Blue_07", "Blue_8"},
        {"Sky", "Sky 1"},
        {"", "Gradient 1"},
        {"123", "Gradient 1"},
        {"Fire.", "Fire.1"},
        {"Blue_", "Blue_8"},
        {"Fire 3x", "Fire 3x 1"},
        {"Fi", "Fi 1"},
        {"Fire 99999999999999999999999", "Fire 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        shelf.makeUniqueName(text);
        EXPECT_EQ(c.unique, text);
    }
}

TEST_F(PresetShelf, LoadDropsListedNamesWithoutFilesAndAppendsUnlistedFiles) {
    makeShelf({"Dawn", "Dusk"});
    auto extra = makePreset("Noon", true);
    ASSERT_EQ(0, writeGradientFile(kDefaultGradientFolder, "Noon", extra.get(), false, nullptr));
    // The index lists a name with no file and leaves out Noon, which has one.
    writeTestFile(folder_ + "/Gradient List.idx", "Dusk\nGhost\nDawn\n");
    shelf.load();
    // Ghost is dropped and the unlisted Noon goes to the end; nothing is selected after a load.
    EXPECT_EQ((Names{"Dusk", "Dawn", "Noon"}), names());
    ASSERT_NE(nullptr, shelf.gradientAt(2));
    EXPECT_EQ(kGradientSquare, shelf.gradientAt(2)->type);
    EXPECT_EQ(-1, shelf.selected());
    ASSERT_EQ(0, shelf.writeIndex());
    EXPECT_EQ("Dusk\nDawn\nNoon\n", file("Gradient List.idx"));
}

TEST_F(PresetShelf, SaveReplacesInPlaceOnYesAndAsksAgainWithTheNextNameOnNo) {
    makeShelf({"Fire 3", "Fire 7", "Sky"});
    ScriptedQuestions ask;
    ask.names = {"Fire 3", "Fire 3"};
    ask.answers = {false, true};
    // Trace: the first prompt proposes "Fire 3" and the script answers "Fire 3". Replace is
    // refused, so the prompt comes back with the unique "Fire 8", and the script again answers
    // "Fire 3". This time replace is accepted, and the preset at index 0, the value returned, is
    // rewritten in place.
    EXPECT_EQ(0, shelf.saveAs(solidGradient(1000), "Fire 3", ask));
    EXPECT_EQ((Names{"name Fire 3", "replace Fire 3", "name Fire 8", "replace Fire 3"}), ask.asked);
    EXPECT_EQ((Names{"Fire 3", "Fire 7", "Sky"}), names());
    EXPECT_EQ(0, shelf.selected());
    EXPECT_TRUE(shelf.at(0)->highlighted);
    ASSERT_EQ(1, shelf.gradientAt(0)->colorStops.count);
    EXPECT_EQ(1000, shelf.gradientAt(0)->colorStops[0].color.red());
    ASSERT_NE(nullptr, shelf.at(0)->thumbnail());
    EXPECT_EQ(50, shelf.at(0)->thumbnail()->width());

    // The file was written anew: a fresh load sees the new gradient.
    GradientPresetList again(kDefaultGradientFolder);
    again.load();
    ASSERT_EQ(3, again.count());
    EXPECT_EQ(kGradientCircle, again.gradientAt(0)->type);

    // A new name goes to the end; cancelling saves nothing.
    ask.asked.clear();
    ask.names = {"Moon"};
    // Moon is new, so no replace question is asked, and it is appended at index 3.
    EXPECT_EQ(3, shelf.saveAs(solidGradient(7), "Fire 9", ask));
    EXPECT_EQ((Names{"name Fire 9"}), ask.asked);
    EXPECT_EQ("Fire 3\nFire 7\nSky\nMoon\n", file("Gradient List.idx"));
    // With the name script empty the prompt cancels, so -1 is returned and nothing is added.
    EXPECT_EQ(-1, shelf.saveAs(solidGradient(7), "X", ask));
    EXPECT_EQ(4, shelf.count());
    EXPECT_TRUE(defaultUiHooks().calls().empty());
}

TEST_F(PresetShelf, ReplacingKeepsTheOldFileWhenTheNewOneCannotBeWritten) {
    makeShelf({"Sky"});
    const std::string before = file("Sky.qgr");
    // A folder where the pending copy would go stops the write.
    std::filesystem::create_directory(folder_ + "/Sky.qgr.~save");
    ScriptedQuestions ask;
    ask.names = {"Sky"};
    ask.answers = {true};
    shelf.saveAs(solidGradient(5), "", ask);
    EXPECT_EQ(before, file("Sky.qgr"));
    EXPECT_EQ(alerts(kPresetError), defaultUiHooks().calls());
    // The index is left as it was when the replacement fails.
    EXPECT_EQ("Sky\n", file("Gradient List.idx"));
}

TEST_F(PresetShelf, DuplicateGoesRightAfterTheSelectedPresetUnderTheNextName) {
    makeShelf({"Fire 3", "Fire 7"});
    // With nothing selected the call returns -1 and raises an alert.
    EXPECT_EQ(-1, shelf.duplicateSelected());
    EXPECT_EQ(alerts("\rPlease select a preset first."), defaultUiHooks().calls());
    defaultUiHooks().reset();
    shelf.selectPreset(0);
    // The copy is put right after the selection, under the next unique name, and takes over the
    // selection and highlight.
    EXPECT_EQ(1, shelf.duplicateSelected());
    EXPECT_EQ((Names{"Fire 3", "Fire 8", "Fire 7"}), names());
    EXPECT_EQ(1, shelf.selected());
    EXPECT_FALSE(shelf.at(0)->highlighted);
    EXPECT_TRUE(shelf.at(1)->highlighted);
    EXPECT_EQ(kGradientSquare, shelf.gradientAt(1)->type);
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/Fire 8.qgr"));
    EXPECT_EQ("Fire 3\nFire 8\nFire 7\n", file("Gradient List.idx"));
}

TEST_F(PresetShelf, DeleteAsksAndRemovesTheFileAndTheRecord) {
    makeShelf({"Dawn", "Dusk"});
    ScriptedQuestions ask;
    // With nothing selected it returns false and raises an alert, without asking.
    EXPECT_FALSE(shelf.deleteSelected(ask));
    EXPECT_EQ(alerts("\rPlease select a preset first."), defaultUiHooks().calls());
    shelf.selectPreset(1);
    ask.answers = {false, true};
    // The first answer is no, so the shelf keeps both presets; the second call is asked again and
    // removes Dusk.
    EXPECT_FALSE(shelf.deleteSelected(ask));
    EXPECT_EQ(2, shelf.count());
    EXPECT_TRUE(shelf.deleteSelected(ask));
    EXPECT_EQ((Names{"delete Dusk", "delete Dusk"}), ask.asked);
    EXPECT_EQ((Names{"Dawn"}), names());
    // The selection is cleared once the selected preset is deleted.
    EXPECT_EQ(-1, shelf.selected());
    EXPECT_EQ((std::set<std::string>{"Dawn.qgr", "Gradient List.idx"}), filesInFolder());
    EXPECT_EQ("Dawn\n", file("Gradient List.idx"));
}

TEST_F(PresetShelf, RenameMovesTheFileOrKeepsTheOldNameAndSaysWhy) {
    makeShelf({"Dawn", "Dusk"});
    // The expected alert when the new name is already on the shelf.
    const char kTaken[] = "\rThe name 'Dusk' already exists.\r\rPlease choose another one.";
    const struct {
        const char* name;
        const char* alert;  // null: nothing said
    } refused[] = {
        {"", nullptr},
        {" Noon", nullptr},
        {"Dawn", nullptr},
        {"Dusk", kTaken},
        {"a/b", kPresetError},
        {"..", kPresetError},
        {"..\\x", kPresetError},
        {".", kPresetError},
        {"Clash", "\rUnable to rename preset file."},
    };
    // A file of the new name that the shelf does not know stops the move.
    writeTestFile(folder_ + "/Clash.qgr", "not a preset");
    // Taken after Clash.qgr is written, so every refusal must leave the folder exactly as it is
    // here.
    const std::set<std::string> before = filesInFolder();
    EXPECT_FALSE(shelf.renameSelected("Noon"));  // nothing selected
    shelf.selectPreset(0);
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        defaultUiHooks().reset();
        EXPECT_FALSE(shelf.renameSelected(c.name));
        EXPECT_EQ("Dawn", shelf.at(0)->name());
        if (c.alert != nullptr)
            EXPECT_EQ(alerts(c.alert), defaultUiHooks().calls());
        else
            EXPECT_TRUE(defaultUiHooks().calls().empty());
        EXPECT_EQ(before, filesInFolder());
    }
    // A successful rename moves the file, rewrites the index, and survives a fresh load.
    EXPECT_TRUE(shelf.renameSelected("Noon"));
    EXPECT_EQ((Names{"Noon", "Dusk"}), names());
    EXPECT_EQ((std::set<std::string>{"Clash.qgr", "Dusk.qgr", "Noon.qgr", "Gradient List.idx"}),
              filesInFolder());
    EXPECT_EQ("Noon\nDusk\n", file("Gradient List.idx"));
    GradientPresetList again(kDefaultGradientFolder);
    again.load();
    EXPECT_EQ("Noon", again.at(0)->name());
}

// Trace: moving 0 onto 2 puts A1 just before C1. Moving 3 onto 0 puts D1 first. Dropping on 39,
// past the end, appends B1. Dropping on itself changes nothing and returns false. The moved preset
// becomes the selection each time.
TEST_F(PresetShelf, DropsReorderTheShelfAndWriteTheIndex) {
    makeShelf({"A1", "B1", "C1", "D1"});
    const struct {
        int from, to;
        bool moved;
        Names order;
        int selected;
    } steps[] = {
        {0, 2, true, {"B1", "A1", "C1", "D1"}, 1},  // before the preset dropped on
        {3, 0, true, {"D1", "B1", "A1", "C1"}, 0},
        {1, 39, true, {"D1", "A1", "C1", "B1"}, 3},  // an empty tile: to the end
        {2, 2, false, {"D1", "A1", "C1", "B1"}, 3},  // on itself: nothing
    };
    for (const auto& s : steps) {
        // Combines both indexes into one number for the trace label.
        SCOPED_TRACE(s.from * 100 + s.to);
        EXPECT_EQ(s.moved, shelf.move(s.from, s.to));
        EXPECT_EQ(s.order, names());
        EXPECT_EQ(s.selected, shelf.selected());
        EXPECT_TRUE(shelf.at(s.selected)->highlighted);
        std::string index;
        for (const std::string& n : s.order) index += n + "\n";
        EXPECT_EQ(index, file("Gradient List.idx"));
    }
}

TEST(PresetShelfScrolling, RangeAndTopRowFollowTheGrid) {
    const struct { int count, maximum; } ranges[] = {{0, 0}, {40, 0}, {41, 1}, {48, 1}, {49, 2}};
    // The maximum is 0 for up to 40 presets and grows by one for every 8 more: 41 and 48 give 1,
    // 49 gives 2.
    for (const auto& r : ranges) EXPECT_EQ(r.maximum, presetScrollMaximum(r.count)) << r.count;
    const struct {
        int index, top, shown;
    } rows[] = {{40, 0, 1}, {39, 0, 0}, {0, 1, 0}, {8, 2, 1}, {47, 1, 1}, {-1, 3, 3}};
    for (const auto& r : rows)
        EXPECT_EQ(r.shown, presetTopRowShowing(r.index, r.top)) << r.index << " " << r.top;
}
