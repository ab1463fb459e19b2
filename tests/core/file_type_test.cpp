/*
 * Checks the numbered file kinds: their descriptions with or without a " Sequence" suffix, their
 * filter patterns, what an unknown kind gives, and how setFileTypeExtension rewrites the extension
 * in a path buffer. The fixture clears the recorded UI hook calls before and after each test, so
 * calls() holds only what the current test caused.
 */
#include "core/file_type.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/path_name.h"
#include "core/ui_hooks.h"

namespace {

// The exact alert text expected for an unknown kind; the leading carriage return is part of the
// comparison.
const char kUnknownTypeAlert[] = "\rDEBUG!!! Unknown File Description - fix this in AFile!!!";

class FileTypeTest : public ::testing::Test {
protected:
    void SetUp() override { defaultUiHooks().reset(); }
    void TearDown() override { defaultUiHooks().reset(); }
};

}  // namespace

TEST_F(FileTypeTest, Descriptions) {
    struct Case {
        FileType type;
        bool sequence;
        const char* expected;
    };
    const Case cases[] = {
        {1, true, "Image Files"},  // kinds 1-4 never get " Sequence"
        {4, true, "AVI Movie"},
        {5, true, "Photoshop Sequence"},
        {10, false, "PNG"},
        {10, true, "PNG Sequence"},
        {19, false, "Solidarium Project (.qvp)"},
        {32, false, "PDF FIle (.pdf)"},
        {34, true, "All Files (*.*) Sequence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.expected, fileTypeDescription(c.type, c.sequence));
    }
    // No valid kind may raise an alert.
    EXPECT_TRUE(defaultUiHooks().calls().empty());
}

TEST_F(FileTypeTest, Patterns) {
    EXPECT_EQ("*.mov;*.psd;*.pct;*.tga;*.png;*.jpg;*.jpeg;*.jp2;*.bmp;*.gif;*.tif",
              fileTypePattern(2));
    EXPECT_EQ("*.jpg;*.jpeg", fileTypePattern(8));
    EXPECT_EQ("*.ttf;*.pfb;*.pfa", fileTypePattern(30));
    EXPECT_EQ("*.*", fileTypePattern(34));
}

TEST_F(FileTypeTest, UnknownKindGivesEmptyTextAndAnAlert) {
    // Kind 0 and kind 35 lie outside the tables; each call raises one alert with 0 as its third
    // value, so two calls give two entries in order.
    EXPECT_EQ("", fileTypeDescription(0, false));
    EXPECT_EQ("", fileTypePattern(35));
    std::vector<UiHookCall> expected = {{UiHookKind::Alert, kUnknownTypeAlert, 0},
                                        {UiHookKind::Alert, kUnknownTypeAlert, 0}};
    EXPECT_EQ(expected, defaultUiHooks().calls());
}

TEST_F(FileTypeTest, SetFileTypeExtension) {
    struct Case {
        const char* path;
        FileType type;
        const char* expected;
    };
    const Case cases[] = {
        {"/out/frame.tga", 10, "/out/frame.png"},
        {"/out/frame.tiff", 10, "/out/frame.tiff.png"},  // five characters: not an extension
        {"/out/frame.tga", 19, "/out/frame.tga"},        // not a picture or movie kind
        {"/out.dir/frame", 10, "/out.dir/frame.png"},    // a dot in a folder name
        {"/out/clip", 3, "/out/clip.mov"},
        {"/out/clip.mov", 4, "/out/clip.avi"},
        {"/out/photo.jpeg", 8, "/out/photo.jpeg.jpg"},
        {"/out/frame.", 13, "/out/frame.tif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.type));
        // A buffer of kPathCapacity leaves room for an appended extension.
        char path[kPathCapacity];
        std::strcpy(path, c.path);
        EXPECT_TRUE(setFileTypeExtension(path, c.type));
        EXPECT_STREQ(c.expected, path);
    }

    // 1 + (kMaxPathLength - 5) + 4 gives exactly kMaxPathLength characters, and swapping .tga for
    // kind 12's four-character extension keeps that length.
    std::string longest = "/" + std::string(kMaxPathLength - 5, 'p') + ".tga";
    char path[kPathCapacity];
    std::strcpy(path, longest.c_str());
    EXPECT_TRUE(setFileTypeExtension(path, 12));  // same length
    // This path has kMaxPathLength - 1 characters; appending four more would give kMaxPathLength +
    // 3, so the call fails and the buffer is left unchanged.
    std::string noExtension = "/" + std::string(kMaxPathLength - 2, 'p');
    std::strcpy(path, noExtension.c_str());
    EXPECT_FALSE(setFileTypeExtension(path, 12));  // would grow past the limit
    EXPECT_EQ(noExtension, path);
}
