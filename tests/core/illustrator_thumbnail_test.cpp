/*
 * Tests for readIllustratorThumbnail, which finds an "%AI7_Thumbnail: width height depth" header
 * in an Illustrator-like file and decodes the hex data block after it into 3-byte pixels. The
 * helpers build such files from bytes, where aiFile sets the line end and the announced byte
 * count, and rgbAt reads a pixel back as red, green, blue. Depth 8 data carries a 256-entry
 * palette followed by indices, either plain or after an "RLE" marker. Other depths carry colour
 * triples. The tests also check that malformed headers and data, and file errors, give no picture
 * and a non-empty error text.
 */
#include "core/illustrator_thumbnail.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_support/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A palette where entry i is (i, 255 - i, i / 2), so every entry differs.
Bytes palette() {
    // Builds 768 bytes, three per entry for 256 entries, so the palette fills exactly the first
    // 768 data bytes.
    Bytes bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i));
        bytes.push_back(static_cast<std::uint8_t>(255 - i));
        bytes.push_back(static_cast<std::uint8_t>(i / 2));
    }
    return bytes;
}

// Formats bytes [from, to) as upper-case hex, two digits per byte. `to` is clamped to the vector
// size, so the last data line may be shorter.
std::string hex(const Bytes& bytes, size_t from, size_t to) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = from; i < to && i < bytes.size(); ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// An Illustrator-like file whose thumbnail carries data, announced as count bytes, in data
// lines of 32 bytes. eol separates the lines.
std::string aiFile(const std::string& size, const Bytes& data, size_t count,
                   const std::string& eol = "\r\n") {
    std::string text = "%!PS-Adobe-3.0" + eol + "%%Creator: test" + eol;
    text += "%AI7_Thumbnail: " + size + eol;
    // The announced count is in hex digits, two per byte. Passing a count smaller or larger than
    // data.size() checks that the reader trusts this number.
    text += "%%BeginData: " + std::to_string(count * 2) + " Hex Bytes" + eol;
    // Each data line starts with '%' and carries up to 32 bytes, which is 64 hex digits.
    for (size_t i = 0; i < data.size(); i += 32) text += "%" + hex(data, i, i + 32) + eol;
    text += "%%EndData" + eol + "%%EndComments" + eol;
    return text;
}

// The optional is empty on failure; when `error` is given, it receives a reason.
std::optional<IllustratorThumbnail> read(const std::string& text, std::string* error = nullptr) {
    return readIllustratorThumbnail(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                    error);
}

// The pixel as red, green, blue.
std::vector<int> rgbAt(const IllustratorThumbnail& picture, int x, int y) {
    // Pixels are stored 3 bytes each, row by row, in blue, green, red order, so the bytes are read
    // back reversed.
    const std::uint8_t* p = &picture.pixels[(y * picture.width + x) * 3];
    return {p[2], p[1], p[0]};
}

std::vector<int> paletteColour(int i) {
    return {i, 255 - i, i / 2};
}

}  // namespace

TEST(IllustratorThumbnail, RunLengthDataBecomesPaletteColours) {
    Bytes data = palette();
    // The three-letter marker after the palette switches the index data to run-length form, where
    // 0xFD starts an escape.
    data.insert(data.end(), {'R', 'L', 'E'});
    // 0xFD 0 v: nothing; 0xFD 0xFD: one 0xFD; 0xFD 3 5: three 5s; then plain 0 and 9.
    data.insert(data.end(), {0xFD, 0x00, 0x07, 0xFD, 0xFD, 0xFD, 0x03, 0x05, 0x00, 0x09});
    auto picture = read(aiFile("3 2 8", data, data.size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(3, picture->width);
    EXPECT_EQ(2, picture->height);
    // Tracing the data: 0xFD 0 7 adds no pixel; 0xFD 0xFD adds one 0xFD; 0xFD 3 5 adds 5, 5, 5;
    // then 0 and 9 follow plainly. That is six indices for the 3x2 picture, row by row.
    const int expected[2][3] = {{0xFD, 5, 5}, {5, 0, 9}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(paletteColour(expected[y][x]), rgbAt(*picture, x, y));
        }
    }
}

TEST(IllustratorThumbnail, RunsStopWhenThePictureIsFull) {
    Bytes data = palette();
    // 0xFD 0xFF 0x04 asks for 255 copies of index 4. Only the four pixels of a 2x2 picture are
    // filled, and the extra copies and the trailing 0x08 are ignored.
    data.insert(data.end(), {'R', 'L', 'E', 0xFD, 0xFF, 0x04, 0x08});
    auto picture = read(aiFile("2 2 8", data, data.size()));
    ASSERT_TRUE(picture);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(paletteColour(4), rgbAt(*picture, i % 2, i / 2));
}

TEST(IllustratorThumbnail, PlainIndicesAndTheAnnouncedCountCutsTheData) {
    Bytes data = palette();
    data.insert(data.end(), {0x10, 0x20, 0x30});
    // Announced: the palette and two indices; the third index lies beyond the count.
    auto picture = read(aiFile("3 1 8", data, data.size() - 1));
    ASSERT_TRUE(picture);
    EXPECT_EQ(paletteColour(0x10), rgbAt(*picture, 0, 0));
    EXPECT_EQ(paletteColour(0x20), rgbAt(*picture, 1, 0));
    // The third pixel gets no index, so it keeps zero bytes and reads as black.
    EXPECT_EQ((std::vector<int>{0, 0, 0}), rgbAt(*picture, 2, 0));
}

TEST(IllustratorThumbnail, OtherDepthsAreColourTriples) {
    Bytes data = {1, 2, 3, 4, 5, 6};
    // At depth 24 there is no palette. Each file triple is read as red, green, blue.
    auto picture = read(aiFile("2 1 24", data, data.size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), rgbAt(*picture, 0, 0));
    EXPECT_EQ((std::vector<int>{4, 5, 6}), rgbAt(*picture, 1, 0));
}

TEST(IllustratorThumbnail, EveryLineEndWorks) {
    Bytes data = palette();
    data.push_back(0x42);
    // A lone carriage return, a lone line feed and CRLF must all split header and data lines.
    for (const char* eol : {"\r", "\n", "\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(eol));
        auto picture = read(aiFile("1 1 8", data, data.size(), eol));
        ASSERT_TRUE(picture);
        EXPECT_EQ(paletteColour(0x42), rgbAt(*picture, 0, 0));
    }
}

TEST(IllustratorThumbnail, BadThumbnailsGiveNoPicture) {
    Bytes data = palette();
    data.push_back(1);
    const std::string good = aiFile("1 1 8", data, data.size());
    struct Case {
        const char* name;
        std::string text;
    };
    // Each case breaks one requirement: a header must exist, width and height must be positive and
    // within limits, the height must not overflow, the depth must be present, the announced count
    // must fit the file, the palette must be complete, and a data block must follow.
    const Case cases[] = {
        {"no thumbnail", "%!PS-Adobe-3.0\r%%EndComments\r"},
        {"absurd width", aiFile("99999 1 8", data, data.size())},
        {"overflowing height", aiFile("1 99999999999999999999 8", data, data.size())},
        {"zero height", aiFile("1 0 8", data, data.size())},
        {"depth missing", aiFile("1 1", data, data.size())},
        {"count beyond the file", aiFile("1 1 8", data, 1000000)},
        {"palette cut short", aiFile("1 1 8", Bytes(data.begin(), data.begin() + 700), 700)},
        {"no data line", "%AI7_Thumbnail: 1 1 8\r%%EndComments\r"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(read(c.text, &error));
        EXPECT_FALSE(error.empty());
    }
    // Every prefix of a good file is read without harm.
    for (size_t n = 0; n < good.size(); ++n) read(good.substr(0, n));
    // Reading every shorter prefix must not crash, and the whole file still reads afterwards.
    EXPECT_TRUE(read(good));
}

TEST(IllustratorThumbnail, OnlyTheFirstThumbnailIsTried) {
    Bytes data = palette();
    data.push_back(3);
    // The first header announces 0x0. Its failure ends the read, even though a valid thumbnail
    // follows.
    std::string text = "%AI7_Thumbnail: 0 0 8\r" + aiFile("1 1 8", data, data.size());
    EXPECT_FALSE(read(text));
}

TEST(IllustratorThumbnail, FilesAreReadLikeBytes) {
    TempFolder folder;
    Bytes data = palette();
    data.push_back(0x80);
    // The 100000 trailing bytes after the comments must not stop the file reader from finding the
    // thumbnail.
    writeTestFile(folder / "logo.ai",
                  aiFile("1 1 8", data, data.size()) + std::string(100000, 'x'));
    auto picture = readIllustratorThumbnailFile((folder / "logo.ai").c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(paletteColour(0x80), rgbAt(*picture, 0, 0));
    std::string error;
    // A missing file gives no picture and sets the error text.
    EXPECT_FALSE(readIllustratorThumbnailFile((folder / "none.ai").c_str(), &error));
    EXPECT_FALSE(error.empty());
    writeTestFile(folder / "empty.ai", "");
    // An empty file also gives no picture.
    EXPECT_FALSE(readIllustratorThumbnailFile((folder / "empty.ai").c_str()));
}
