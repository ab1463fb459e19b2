/*
 * Checks qvPicture on its own. It covers thumbnail blocks written as JPEG in raw or hex form and
 * read back through AFileIO, and pictures backed by resources, which draw and read pixels but hold
 * none of their own and write no thumbnail. It also covers copies cut to a smaller size, pixel and
 * blending arithmetic, unreadable files, and the offscreen device that pictures draw into. The
 * thumbnail helpers round-trip each block through a scratch file. writeBlock keeps the text from
 * the ThumbnailSize line on, and readBlock parses that line and the keyword as callers do before
 * handing the rest to readThumbnail. Comparisons allow a few steps per channel because JPEG is
 * lossy.
 */
#include "toolkit/picture.h"

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "core/afile_io.h"
#include "core/color.h"
#include "core/file_ref.h"
#include "core/mem_cmd_io.h"
#include "core/memory_block.h"
#include "render/image/image_buffer.h"
#include "screen_capture.h"
#include "toolkit/drawing_items.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/rect.h"
#include "toolkit_fixture.h"
#include "win32_gtest.h"

namespace {

// A 24-bit picture with a smooth pattern, so that JPEG keeps it closely.
std::unique_ptr<qvPicture> pattern(int w, int h) {
    // Bytes are stored blue, green, red. For the 37 x 32 pictures used with JPEG, every channel
    // stays within a byte: red tops out at 60 + 4 * 36 = 204 and blue at 40 + 3 * 31 = 133.
    auto p = std::make_unique<qvPicture>(w, h, 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* px = p->pixelAddress(x, y);
            px[0] = static_cast<uint8_t>(40 + 3 * y);   // blue
            px[1] = static_cast<uint8_t>(200 - 2 * x);  // green
            px[2] = static_cast<uint8_t>(60 + 4 * x);   // red
        }
    }
    return p;
}

std::string scratchPath() {
    // The process id keeps the file apart from those of other test processes running at the same
    // time.
    return "/tmp/solidarium_picture_test_" + std::to_string(getpid()) + ".txt";
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The block as a keyword file holds it, from its size line on.
std::string writeBlock(qvPicture& p, bool raw) {
    std::string path = scratchPath();
    {
        AFileIO io(nullptr);
        EXPECT_EQ(0, io.openOutput(path.c_str()));
        EXPECT_EQ(0, p.writeThumbnail(io, raw));
        io.closeOutput();
    }
    // The output was closed when the scope above ended, so the whole block is on disk when it is
    // read back.
    std::string text = fileText(path);
    std::remove(path.c_str());
    // If the size line is missing, find gives npos and substr throws std::out_of_range, failing
    // the test.
    return text.substr(text.find("ThumbnailSize"));
}

// Reads a block as the callers do: the size line and the keyword first.
std::unique_ptr<qvPicture> readBlock(const std::string& text, int* result) {
    std::string path = scratchPath();
    std::ofstream(path, std::ios::binary) << text << "\nend\n";
    AFileIO io(nullptr);
    EXPECT_EQ(0, io.openInput(path.c_str()));
    std::string word;
    int w = 0, h = 0;
    io.readToken(word);
    EXPECT_EQ("ThumbnailSize", word);
    io.readInt(&w);
    io.readInt(&h);
    io.readToken(word);
    // The picture is made at the declared size before reading, and the keyword alone decides
    // whether readThumbnail expects raw bytes or hex digits.
    auto p = std::make_unique<qvPicture>(w, h, 24);
    *result = p->readThumbnail(io, word == "JPEGBinaryThumbnail");
    std::remove(path.c_str());
    return p;
}

int largestDifference(qvPicture& a, qvPicture& b) {
    // Only the three colour bytes of each pixel are compared, over a's size, so b must be at least
    // as large as a.
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y) {
        for (int x = 0; x < a.getWidth(); ++x) {
            for (int c = 0; c < 3; ++c) {
                worst =
                    std::max(worst, std::abs(a.pixelAddress(x, y)[c] - b.pixelAddress(x, y)[c]));
            }
        }
    }
    return worst;
}

class PictureTest : public testing::Test {
protected:
    void SetUp() override { resetLoopState(); }
};

}  // namespace

TEST_F(PictureTest, AThumbnailReadsBackInBothForms) {
    auto original = pattern(37, 32);
    // Raw first, then hex, both from the same pattern.
    for (bool raw : {true, false}) {
        std::string text = writeBlock(*original, raw);
        // Every line but the raw data carries the stream's indentation.
        size_t firstBreak = text.find('\n');
        // The indent is whatever lies between the end of the size line and the keyword. It must be
        // spaces only, and an empty indent also passes.
        std::string indent = text.substr(firstBreak + 1, text.find("JPEG") - firstBreak - 1);
        EXPECT_EQ(std::string::npos, indent.find_first_not_of(' '));
        std::string head =
            "ThumbnailSize 37 32\n" + indent + (raw ? "JPEGBinaryThumbnail\n" : "JPEGThumbnail\n");
        ASSERT_EQ(head, text.substr(0, head.size()));
        size_t countEnd = text.find('\n', head.size());
        // The count line follows the keyword line; atoi stops at its line break.
        int count = std::atoi(text.c_str() + head.size());
        std::string data = text.substr(countEnd + 1);
        // Raw data is the JPEG bytes themselves, counted exactly. Hex data is one line of
        // lowercase digits, two per byte, and its count is the number of digits, so it is even.
        if (raw) {
            EXPECT_EQ(static_cast<size_t>(count), data.size());
            EXPECT_EQ("\xff\xd8", data.substr(0, 2));  // a JPEG
        } else {
            // Twice the JPEG's length in lowercase digits.
            std::string digits = data.substr(data.find_first_not_of(' '));
            digits = digits.substr(0, digits.find('\n'));
            EXPECT_EQ(static_cast<size_t>(count), digits.size());
            EXPECT_EQ(0, count % 2);
            EXPECT_EQ("ffd8", digits.substr(0, 4));
            for (char c : digits) EXPECT_TRUE(std::isdigit(c) || (c >= 'a' && c <= 'f')) << c;
        }
        // -2 is neither success (0) nor failure (-1), so a result that was never set shows up.
        int result = -2;
        auto back = readBlock(text, &result);
        EXPECT_EQ(0, result) << raw;
        EXPECT_EQ(37, back->getWidth());
        EXPECT_EQ(32, back->getHeight());
        // JPEG loses a little; 8 steps per channel is the loss allowed.
        EXPECT_LE(largestDifference(*original, *back), 8) << raw;
    }
}

TEST_F(PictureTest, IndentedHexAndRawDataAfterLineFeedsReadBack) {
    auto original = pattern(37, 32);
    std::string hex = writeBlock(*original, false);
    // 14 is the length of JPEGThumbnail plus its line feed, so the search finds the end of the
    // count line rather than the keyword's.
    size_t countEnd = hex.find('\n', hex.find("JPEGThumbnail\n") + 14);
    // Four spaces before the hex digits, which the reader must skip.
    hex.insert(countEnd + 1, "    ");
    int result = -2;
    auto back = readBlock(hex, &result);
    EXPECT_EQ(0, result);
    EXPECT_LE(largestDifference(*original, *back), 8);

    std::string raw = writeBlock(*original, true);
    // 20 is the length of JPEGBinaryThumbnail plus its line feed.
    countEnd = raw.find('\n', raw.find("JPEGBinaryThumbnail\n") + 20);
    for (const char* breakAfterCount : {"\r\n", "\n\n\n"}) {
        // The single line feed after the count becomes CR LF, then three line feeds. The reader
        // must skip these before the raw bytes, whose count stays the same.
        std::string text = raw.substr(0, countEnd) + breakAfterCount + raw.substr(countEnd + 1);
        back = readBlock(text, &result);
        EXPECT_EQ(0, result) << breakAfterCount;
        EXPECT_LE(largestDifference(*original, *back), 8);
    }
    // A cut block fails and leaves the picture as it was.
    back = readBlock(raw.substr(0, raw.size() - 100), &result);
    // Dropping the last 100 bytes leaves fewer raw bytes than the count promises, and the read
    // reports -1.
    EXPECT_EQ(-1, result);
}

TEST_F(PictureTest, AMissingResourceIsEmptyAndWritesNoThumbnail) {
    // An id with no resource behind it gives a 0 x 0 picture.
    qvPicture missing(28999);
    EXPECT_EQ(0, missing.getWidth());
    EXPECT_EQ(0, missing.getHeight());
    MemoryBlock block(16);
    MemCmdIO io(nullptr);
    io.setOutput(&block, 0);
    // The failed write puts nothing out, leaving the output offset at 0.
    EXPECT_EQ(-1, missing.writeThumbnail(io, true));
    EXPECT_EQ(0, io.outputOffset());
    // A resource picture has no own pixels to write either.
    qvPicture strip(29010);
    EXPECT_EQ(10, strip.getWidth());
    EXPECT_EQ(-1, strip.writeThumbnail(io, true));
}

TEST_F(PictureTest, AResourcePictureRepeatsAcrossTheWidthEndingAtItsEnd) {
    EventLog log;
    RecordingWindow window(log, "strip", qvRect(0, 0, 60, 20), nullptr, true);
    qvOffscreenDevice device(&window);
    qvPicture strip(29010);  // 10 wide, its first column red
    // The expected columns fit a width of 25 starting at x = 5. Whole copies of 10 start at 5 and
    // 15, and the last copy is placed to end at 30, so it starts at 20 and overlaps the one
    // before.
    strip.draw(device, 5, 2, 25, 0, 1.0);
    // GdiFlush makes pending GDI drawing reach the bits before they are read.
    GdiFlush();
    std::vector<int> red;
    for (int x = 0; x < 40; ++x) {
        const uint8_t* p = device.pixelAddress(x, 4);
        // A column counts as red, in row 4, when its red is full and its green empty.
        if (p[2] == 255 && p[1] == 0) red.push_back(x);
    }
    EXPECT_EQ((std::vector<int>{5, 15, 20}), red);
    // drawPart copies a part unscaled at the destination's corner.
    qvOffscreenDevice other(&window);
    strip.drawPart(other, qvRect(0, 0, 3, 3), qvRect(30, 10, 90, 90));
    GdiFlush();
    // Destination (30, 11) takes source (0, 1), inside the red first column, and (31, 11) takes
    // source (1, 1), so the copy is neither shifted nor scaled.
    EXPECT_EQ(255, other.pixelAddress(30, 11)[2]);
    EXPECT_EQ(180, other.pixelAddress(31, 11)[2]);
}

// A resource picture's pixels read as the picture draws them, top row
// first; a copy sharing the resource reads the same, and a point outside
// leaves the colour as it was.
TEST_F(PictureTest, AResourcePictureReadsThePixelsItDraws) {
    EventLog log;
    RecordingWindow window(log, "well", qvRect(0, 0, 80, 60), nullptr, true);
    qvOffscreenDevice device(&window);
    qvPicture well(28100);  // 64 x 48, sky above a hill
    ASSERT_EQ(64, well.getWidth());
    ASSERT_EQ(48, well.getHeight());
    // A copy with sizes 0, 0 keeps the whole picture, here sharing the resource.
    qvPicture shared(well, 0, 0);
    well.draw(device, 0, 0, 0, 0, 1.0);
    GdiFlush();
    int differing = 0;
    std::set<int> colors;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const uint8_t* drawn = device.pixelAddress(x, y);
            // The colours start at -1, so a getPixel that wrote nothing could not match a drawn
            // byte.
            ColorRGBA read(-1, -1, -1, -1), copy(-1, -1, -1, -1);
            well.getPixel(x, y, read);
            shared.getPixel(x, y, copy);
            // The floats are scaled back to bytes and rounded to compare with the drawn bytes,
            // which are stored blue, green, red.
            const int r = static_cast<int>(std::lround(read.r * 255));
            const int g = static_cast<int>(std::lround(read.g * 255));
            const int b = static_cast<int>(std::lround(read.b * 255));
            if (r != drawn[2] || g != drawn[1] || b != drawn[0] || copy.r != read.r ||
                copy.g != read.g || copy.b != read.b || read.a != 1.0f)
                ++differing;
            colors.insert((r << 16) | (g << 8) | b);
        }
    }
    EXPECT_EQ(0, differing);
    // At least three colours, so a blank or single-colour drawing cannot pass.
    EXPECT_GE(colors.size(), 3u);
    ColorRGBA untouched(0.25f, 0.5f, 0.75f, 0.5f);
    // x of -1 and 64 and y of 48 each lie one step outside the 64 x 48 picture.
    for (int x : {-1, 64}) well.getPixel(x, 0, untouched);
    well.getPixel(0, 48, untouched);
    EXPECT_EQ(0.25f, untouched.r);
    EXPECT_EQ(0.5f, untouched.a);
}

TEST_F(PictureTest, ANarrowerCopyIsCutFromTheMiddleOfTheTopRows) {
    auto source = pattern(100, 40);
    // Going from 100 to 60 wide, the cut starts (100 - 60) / 2 = 20 columns in while the rows
    // start at the top, so copy (x, y) equals source (x + 20, y).
    qvPicture copy(*source, 60, 20);
    ASSERT_EQ(60, copy.getWidth());
    ASSERT_EQ(20, copy.getHeight());
    for (int y : {0, 19}) {
        for (int x : {0, 59}) {
            EXPECT_EQ(0, std::memcmp(copy.pixelAddress(x, y), source->pixelAddress(x + 20, y), 3));
        }
    }
    // Sizes of 0 mean the whole source, byte for byte.
    qvPicture whole(*source, 0, 0);
    EXPECT_EQ(100, whole.getWidth());
    EXPECT_EQ(0, largestDifference(*source, whole));
    // A copy of a resource picture shares the resource.
    qvPicture strip(29010);
    qvPicture shared(strip, 0, 0);
    EXPECT_EQ(10, shared.getWidth());
    // A null pixel address shows that the copy holds no pixels of its own.
    EXPECT_EQ(nullptr, shared.pixelAddress(0, 0));
}

TEST_F(PictureTest, PixelOperations) {
    qvPicture p(4, 3, 24);
    // Channels are scaled by 255 and truncated: 0.5 gives 127.5, kept as 127, and 0.2 gives 51.
    p.fillColor(ColorRGBA(1.0f, 0.5f, 0.2f, 1.0f));
    const uint8_t* px = p.pixelAddress(3, 2);
    EXPECT_EQ(255, px[2]);
    EXPECT_EQ(127, px[1]);
    EXPECT_EQ(51, px[0]);
    ColorRGBA transparent(1.0f, 1.0f, 1.0f, 0.0f);
    // A colour with alpha 0 is written as black.
    p.setPixel(1, 1, transparent);
    EXPECT_EQ(0, p.pixelAddress(1, 1)[0] + p.pixelAddress(1, 1)[1] + p.pixelAddress(1, 1)[2]);
    EXPECT_EQ(0.0f, transparent.r);  // the caller's colour is cleared too
    ColorRGBA out;
    p.getPixel(0, 0, out);
    EXPECT_NEAR(1.0f, out.r, 1e-6);
    EXPECT_NEAR(127 / 255.0f, out.g, 1e-6);
    EXPECT_EQ(1.0f, out.a);
    // x equals the width, one past the last column, so there is no address.
    EXPECT_EQ(nullptr, p.pixelAddress(4, 0));

    // Blending: each channel times mask red / 255, truncated.
    qvPicture source(4, 3, 24), mask(4, 3, 24), target(4, 3, 24);
    // The small addition to the mask keeps 128/255 from landing just under 128 after scaling and
    // being truncated to 127.
    source.fillColor(ColorRGBA(1.0f, 0.4f, 0.1f, 1.0f));  // 255, 102, 25
    mask.fillColor(ColorRGBA(128 / 255.0f + 1e-4f, 0, 0, 1));
    target.blendWith(source, mask);
    const uint8_t* t = target.pixelAddress(2, 1);
    EXPECT_EQ(128, t[2]);  // 255 * 128 / 255
    EXPECT_EQ(51, t[1]);   // 102 * 128 / 255 = 51.2
    EXPECT_EQ(12, t[0]);   // 25 * 128 / 255 = 12.5
}

TEST_F(PictureTest, BlendingAlsoWritesTheResultWithTheMaskAsAlphaIntoAnImage) {
    // The mask is full everywhere but (2, 1), where it is 128.
    qvPicture source(3, 2, 24), mask(3, 2, 24), target(3, 2, 24);
    source.fillColor(ColorRGBA(1.0f, 0.4f, 0.1f, 1.0f));  // 255, 102, 25
    mask.fillColor(ColorRGBA(1, 0, 0, 1));
    ColorRGBA half(128 / 255.0f + 1e-4f, 0, 0, 1);
    mask.setPixel(2, 1, half);
    // The same checks must hold for float and for byte images.
    for (PixelType type : {PixelType::Float, PixelType::Byte}) {
        ImageBuffer image(3, 2, type);
        target.blendWith(source, mask, &image);
        ColorRGBA c;
        image.getPixel(0, 0, c);
        EXPECT_NEAR(1.0f, c.r, 1e-3);
        EXPECT_NEAR(102 / 255.0f, c.g, 1e-3);
        EXPECT_NEAR(1.0f, c.a, 1e-3);
        image.getPixel(2, 1, c);
        EXPECT_NEAR(128 / 255.0f, c.r, 1e-3);
        EXPECT_NEAR(51 / 255.0f, c.g, 1e-3);
        // Alpha comes from the mask's red, 128/255, and is checked with a looser tolerance than
        // the colours.
        EXPECT_NEAR(128 / 255.0f, c.a, 1e-2);
        EXPECT_TRUE(image.hasTransparency());
    }
    // An opaque mask leaves the image opaque; an image of another type is
    // left alone.
    ImageBuffer opaque(3, 2, PixelType::Float);
    mask.fillColor(ColorRGBA(1, 0, 0, 1));
    target.blendWith(source, mask, &opaque);
    EXPECT_FALSE(opaque.hasTransparency());
    ImageBuffer none;
    target.blendWith(source, mask, &none);
    // A default ImageBuffer reports width -1, and blending leaves it that way.
    EXPECT_EQ(-1, none.width());
}

TEST_F(PictureTest, AnImageFileThatCannotBeReadGivesABlankPicture) {
    qvFileSpec missing("/nonexistent/picture.png");
    // An unreadable file still gives a picture of the requested size, filled with 0.
    qvPicture p(&missing, 37, 32);
    ASSERT_EQ(37, p.getWidth());
    ASSERT_EQ(32, p.getHeight());
    EXPECT_EQ(0, p.pixelAddress(36, 31)[0]);
    // Without a file spec, nothing is made, whatever size is requested.
    qvPicture none(static_cast<const qvFileSpec*>(nullptr), 37, 32);
    EXPECT_EQ(0, none.getWidth());
}

TEST_F(PictureTest, AnOffscreenDeviceCopiesItsDrawingPixelForPixel) {
    EventLog log;
    RecordingWindow window(log, "buffer", qvRect(0, 0, 37, 21), nullptr, true);
    window.show();
    drainQueue();
    qvRect client;
    window.getClientRect(client);
    qvOffscreenDevice buffer(&window);
    // The buffer takes its size from the window's client area.
    ASSERT_EQ(client.getWidth(), buffer.getWidth());
    ASSERT_EQ(client.getHeight(), buffer.getHeight());
    // A drawing with a different colour in each corner.
    qvBrush red(65535, 0, 0), blue(0, 0, 65535), white(65535, 65535, 65535);
    buffer.fillRect(client, white);
    buffer.fillRect(qvRect(0, 0, 5, 3), red);
    buffer.fillRect(qvRect(client.right - 4, client.bottom - 2, client.right, client.bottom), blue);
    GdiFlush();
    // Byte 2 is red here, and byte 0 is blue in the bottom-right check that follows.
    EXPECT_EQ(255, buffer.pixelAddress(0, 0)[2]);  // row 0 is the top row
    EXPECT_EQ(255, buffer.pixelAddress(client.right - 1, client.bottom - 1)[0]);
    qvDevice screen(&window, true);
    // copyTo returns a count equal to the client height, one per row copied.
    EXPECT_EQ(client.getHeight(), buffer.copyTo(screen));
    screen.endDrawing();
    auto shot = captureWindow(window.getHwnd());
    // The client origin inside the capture, so buffer pixels and captured pixels are compared at
    // the same place.
    POINT origin = originInCapture(window.getHwnd(), window.getHwnd());
    for (int y = 0; y < client.getHeight(); ++y) {
        for (int x = 0; x < client.getWidth(); ++x) {
            const uint8_t* p = buffer.pixelAddress(x, y);
            ASSERT_EQ(RGB(p[2], p[1], p[0]), pixelOf(*shot, origin.x + x, origin.y + y))
                << x << ", " << y;
        }
    }
    // A window of 0 x 0 gives an empty buffer that copies nothing.
    RecordingWindow empty(log, "empty", qvRect(0, 0, 0, 0), &window, false);
    qvOffscreenDevice none(&empty);
    EXPECT_EQ(0, none.getWidth());
    EXPECT_EQ(0, none.getHeight());
    none.fillRect(qvRect(0, 0, 10, 10), red);  // goes nowhere, safely
    qvDevice again(&window, true);
    // With no rows in the buffer, copyTo reports 0.
    EXPECT_EQ(0, none.copyTo(again));
}
