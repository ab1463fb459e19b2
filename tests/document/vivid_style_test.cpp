/*
 * Exercises VividStyle through CountingSwatch, a subclass that counts thumbnail renders and
 * renders a blank picture of the asked size. The tests cover bin placement and its effect on the
 * held item's alwaysWrite flag, when thumbnail() renders again, the rendered out-flag, writing and
 * reading thumbnail keyword lines, renaming, and reading BinPosition lines. They also check that
 * thumbnail data with no picture is skipped and that the release hook is called. The fixture
 * registers member classes and builds a scene with two materials. It points the swatch at Oak's
 * name handle, so name() and rename act on that material. written() captures what writeCommands
 * emits as text.
 */
#include "document/vivid_style.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/mem_cmd_io.h"
#include "core/memory_block.h"
#include "materials/material.h"
#include "materials/thumbnail.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/memory_stream.h"

namespace {

// A swatch whose renders are counted and give a plain picture of the size.
class CountingSwatch : public VividStyle {
public:
    using VividStyle::VividStyle;
    const char* className() const override { return "CountingSwatch"; }
    const KeywordTable& commandTable() const override {
        // Joins the thumbnail keywords with an "end" handler, so BlockReader can read a whole
        // "begin CountingSwatch ... end CountingSwatch" block. As a static local, the table is
        // built once and shared by every instance.
        static const KeywordTable table(thumbnailKeywords(), {{"end", endBlockHandler}});
        return table;
    }
    // Replaces any current picture with a new one of exactly the asked size. The renders count is
    // how the tests tell whether thumbnail() called this method.
    Thumbnail* renderThumbnail(int width, int height) override {
        ++renders;
        setThumbnail(std::make_unique<Thumbnail>(width, height));
        return thumbnail_.get();
    }
    int renders = 0;
};

struct VividStyleTest : ::testing::Test {
    MemberClassesRegistered classes;
    SceneX scene;
    MaterialX* oak = new MaterialX(&scene, "Oak");
    CountingSwatch swatch{&scene};

    VividStyleTest() {
        // A second material whose name is taken, so that renaming to "Pine" must fail.
        new MaterialX(&scene, "Pine");
        // From here on the swatch's name is Oak's name, and a rename changes Oak itself.
        swatch.setItem(oak->nameHandle());
    }

    // The lines writeCommands gives, as a memory stream holds them.
    std::string written() {
        MemoryBlock block(16);
        MemCmdIO io(&swatch);
        io.setOutput(&block, 0);
        swatch.writeCommands(io);
        // The block can be larger than what was written, so outputOffset bounds the text.
        return std::string(block.data(), static_cast<size_t>(io.outputOffset()));
    }
};

TEST_F(VividStyleTest, NewRecordIsUnplacedAndPlacingMarksItsItemAlwaysWritten) {
    CountingSwatch fresh(&scene);
    EXPECT_EQ(-2, fresh.binRow());
    EXPECT_EQ(-2, fresh.binColumn());
    EXPECT_EQ(0, fresh.highlight());
    EXPECT_TRUE(fresh.thumbnailStale());
    EXPECT_EQ(nullptr, fresh.thumbnail(-1, -1));
    EXPECT_STREQ("", fresh.name());

    // Placing at (0, 0) marks Oak to be always written; moving to row -1 clears the mark again.
    swatch.setBinPosition(0, 0);
    EXPECT_TRUE(oak->alwaysWrite());
    EXPECT_EQ(0, swatch.binRow());
    swatch.setBinPosition(-1, 3);
    EXPECT_FALSE(oak->alwaysWrite());
    EXPECT_EQ(-1, swatch.binRow());
    EXPECT_EQ(3, swatch.binColumn());
}

TEST_F(VividStyleTest, ThumbnailRendersOnlyWhenMissingStaleOrOfAnotherSize) {
    // A size of -1 only returns the current picture; with -1 in either dimension nothing is
    // rendered, even though there is no picture yet.
    EXPECT_EQ(nullptr, swatch.thumbnail(-1, -1));
    EXPECT_EQ(nullptr, swatch.thumbnail(40, -1));
    EXPECT_EQ(0, swatch.renders);

    Thumbnail* first = swatch.thumbnail(40, 30);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, swatch.renders);
    EXPECT_EQ(40, first->width());
    EXPECT_EQ(30, first->height());

    swatch.thumbnail(40, 30);
    EXPECT_EQ(1, swatch.renders) << "the present size, not stale";
    swatch.setThumbnailStale(true);
    EXPECT_EQ(first, swatch.thumbnail(-1, -1)) << "-1 never renders, even when stale";
    EXPECT_EQ(1, swatch.renders);
    swatch.thumbnail(40, 30);
    EXPECT_EQ(2, swatch.renders) << "stale";
    swatch.thumbnail(41, 30);
    EXPECT_EQ(3, swatch.renders) << "another width";
    swatch.thumbnail(41, 31);
    EXPECT_EQ(4, swatch.renders) << "another height";
}

// Of the cases, only (1, 1) has both row and column above zero, so only it reports a render. The
// others still render on their first call, because each case asks for a new size.
TEST_F(VividStyleTest, RenderedFlagOnlyForSwatchesBeyondRowAndColumnZero) {
    struct Case {
        int row, column;
        bool rendered;
    } cases[] = {{0, 0, false}, {0, 4, false},   {4, 0, false},
                 {1, 1, true},  {-2, -2, false}, {3, -1, false}};
    int size = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.row << ", " << c.column);
        swatch.setBinPosition(c.row, c.column);
        // The flag starts opposite to the expected value, so the call must actually write it.
        bool rendered = !c.rendered;
        swatch.thumbnail(size, size, &rendered);
        EXPECT_EQ(c.rendered, rendered);
        // Starts true: the same size again causes no render, so the call must set it to false.
        rendered = true;
        swatch.thumbnail(size, size, &rendered);
        EXPECT_FALSE(rendered) << "nothing rendered the second time";
        ++size;
    }
}

TEST_F(VividStyleTest, WritesTheBinaryThumbnailBlockOnlyWithAThumbnail) {
    // Without a thumbnail nothing at all is written.
    EXPECT_EQ("", written());

    swatch.thumbnail(8, 6);
    for (bool hex : {false, true}) {
        SCOPED_TRACE(hex ? "hex thumbnails asked for" : "binary thumbnails asked for");
        // setHexThumbnails is a global setting; with either value the block is written in binary.
        setHexThumbnails(hex);
        std::string text = written();
        EXPECT_NE(std::string::npos, text.find("ThumbnailSize 8 6\n")) << text.substr(0, 40);
        EXPECT_NE(std::string::npos, text.find("JPEGBinaryThumbnail\n")) << text.substr(0, 40);
        EXPECT_EQ(std::string::npos, text.find("JPEGThumbnail"));
    }
    // Restored so the global setting does not carry over into later tests.
    setHexThumbnails(false);

    // What was written reads back into a picture of the same size.
    CountingSwatch copy(&scene);
    // readKeywordLines returns 0 when every line was accepted.
    ASSERT_EQ(0, readKeywordLines(written(), copy));
    ASSERT_NE(nullptr, copy.thumbnail(-1, -1));
    EXPECT_EQ(8, copy.thumbnail(-1, -1)->width());
    EXPECT_EQ(6, copy.thumbnail(-1, -1)->height());
    EXPECT_FALSE(copy.thumbnailStale());
}

TEST_F(VividStyleTest, RenameToANameInUseChangesNothing) {
    // The name is in use by Pine, so the rename fails and both the swatch and Oak keep "Oak".
    EXPECT_FALSE(swatch.rename("Pine"));
    EXPECT_STREQ("Oak", swatch.name());
    EXPECT_STREQ("Oak", oak->name());

    EXPECT_TRUE(swatch.rename("Walnut"));
    EXPECT_STREQ("Walnut", swatch.name());
    EXPECT_STREQ("Walnut", oak->name());

    CountingSwatch empty(&scene);
    // A swatch with no item set has nothing to rename, so it returns false.
    EXPECT_FALSE(empty.rename("Cedar")) << "a swatch that holds nothing";
}

TEST_F(VividStyleTest, BinPositionOfASwatchFileIsReadAndDropped) {
    swatch.setBinPosition(1, 2);
    // With the default setting, the BinPosition line is consumed and its cell is ignored, so (1,
    // 2) stays. Reading then continues with the ThumbnailSize line.
    ASSERT_EQ(0, readKeywordLines("BinPosition 3 4\nThumbnailSize 5 5\n", swatch));
    EXPECT_EQ(1, swatch.binRow());
    EXPECT_EQ(2, swatch.binColumn());
    ASSERT_NE(nullptr, swatch.thumbnail(-1, -1)) << "the line after it was read";
    EXPECT_EQ(5, swatch.thumbnail(-1, -1)->width());

    // A record that joined a library by its name line takes its saved cell.
    swatch.setJoinedLibrary(true);
    ASSERT_EQ(0, readKeywordLines("BinPosition 3 4\n", swatch));
    EXPECT_EQ(3, swatch.binRow());
    EXPECT_EQ(4, swatch.binColumn());
}

// Thumbnail data that has no picture to go into (no size line before it, or
// a size out of bounds) is read and dropped all the same: the payload below
// holds a size line that must never be read as one, and a size line after
// the data must be.
TEST_F(VividStyleTest, ThumbnailDataWithoutAPictureIsSkipped) {
    // The length line counts the payload: "x\n" is 2 bytes and "ThumbnailSize 9 9\n" is 18, so 20.
    // A reader that skips exactly 20 bytes never sees that size line as a command.
    const std::string payload = "x\nThumbnailSize 9 9\n";
    const std::string binary =
        "JPEGBinaryThumbnail\n" + std::to_string(payload.size()) + "\n" + payload;
    // Eight hex digits announced and given; the "odd count" case announces and gives seven.
    const std::string hex = "JPEGThumbnail\n8\n0a0b0c0d\n";
    struct Case {
        const char* name;
        std::string lines;
    } cases[] = {
        {"binary, no size", binary},
        {"binary, size 0 x 0", "ThumbnailSize 0 0\n" + binary},
        {"binary, size 2000 x 10", "ThumbnailSize 2000 10\n" + binary},
        {"binary, undecodable", "ThumbnailSize 4 4\n" + binary},
        {"hex, no size", hex},
        {"hex, size 10 x 1025", "ThumbnailSize 10 1025\n" + hex},
        {"hex, undecodable", "ThumbnailSize 4 4\n" + hex},
        {"hex, odd count", "JPEGThumbnail\n7\n0a0b0c0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingSwatch record(&scene);
        record.setItem(oak->nameHandle());
        BlockReader reader(record);
        std::string text =
            "begin CountingSwatch\n" + c.lines + "ThumbnailSize 3 2\nend CountingSwatch\n";
        ASSERT_EQ(0, reader.read(text));
        EXPECT_TRUE(reader.warnings.empty()) << reader.warnings.front();
        Thumbnail* picture = record.thumbnail(-1, -1);
        ASSERT_NE(nullptr, picture);
        EXPECT_EQ(3, picture->width());
        EXPECT_EQ(2, picture->height());
    }
}

// A declared size the engine refuses leaves no picture behind: the
// thumbnail is rendered when next shown.
TEST_F(VividStyleTest, RefusedThumbnailSizeLeavesTheThumbnailToBeRendered) {
    // A 6 x 6 picture exists first, so the test shows the refused size removing it rather than
    // merely never creating one.
    swatch.thumbnail(6, 6);
    ASSERT_EQ(0, readKeywordLines("ThumbnailSize 1025 4\n", swatch));
    EXPECT_EQ(nullptr, swatch.thumbnail(-1, -1));
    EXPECT_TRUE(swatch.thumbnailStale());
}

TEST(VividStyleRelease, TheReleaseHookHearsOfEveryRecordBeforeItIsFreed) {
    // Static, so the captureless lambda can reach them without capturing anything.
    static VividStyle* released = nullptr;
    static int calls = 0;
    setStyleReleaseHook([](VividStyle* record) {
        released = record;
        ++calls;
    });
    SceneX scene;
    auto record = std::make_unique<CountingSwatch>(&scene);
    VividStyle* address = record.get();
    record.reset();
    // Cleared so that records freed later do not call into this test's lambda.
    setStyleReleaseHook(nullptr);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(address, released);
}

}  // namespace
