// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include "win32_gtest.h"
#include <windows.h>
#include "ui/output/avi_writer.h"
// clang-format on

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "test_support/avi_reading.h"
#include "test_support/host_folder.h"

namespace {

// A DIB section of width x height at depth, with colours table entries,
// its bytes numbered from seed.
struct Section {
    Section(int width, int height, int depth, int colours, std::uint8_t seed) {
        std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
        header->biSize = sizeof(BITMAPINFOHEADER);
        header->biWidth = width;
        header->biHeight = height;
        header->biPlanes = 1;
        header->biBitCount = static_cast<WORD>(depth);
        header->biCompression = BI_RGB;
        header->biClrUsed = static_cast<DWORD>(colours);
        auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
        // RGBQUAD is blue, green, red, reserved. Each entry gets its own blue and green, so a
        // table copied in the wrong order or from the wrong place shows up in the byte
        // comparisons.
        for (int i = 0; i < colours; ++i) table[i] = RGBQUAD{BYTE(i * 3), BYTE(100 + i), 7, 0};
        void* bits = nullptr;
        // With a null device context and DIB_RGB_COLORS, the section takes its colours from the
        // table just filled in. bits receives the section's own pixel memory.
        handle = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()),
                                  DIB_RGB_COLORS, &bits, nullptr, 0);
        DIBSECTION section = {};
        // Reading the DIBSECTION back gives the header as the system stores it, including
        // biSizeImage. For a DIB, each row is padded to a multiple of 4 bytes, so at 24 bits a
        // 6-pixel row of 18 bytes takes 20.
        GetObjectA(handle, sizeof section, &section);
        size = section.dsBmih.biSizeImage;
        auto* bytes = static_cast<std::uint8_t*>(bits);
        // The byte value wraps modulo 256. For example, with seed 1 the fourth byte is 1 + 3 * 5 =
        // 16.
        for (DWORD i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 5);
        pixels.assign(bytes, bytes + size);
        // The section's own header, then the colours set.
        format.assign(info.begin(), info.begin() + sizeof(BITMAPINFOHEADER) + colours * 4);
        // The header bytes are replaced with the system's copy so that format matches what the
        // writer reads from the handle, followed by only the colours this test set.
        std::memcpy(format.data(), &section.dsBmih, sizeof(BITMAPINFOHEADER));
    }
    // Frees the GDI bitmap when the Section goes out of scope.
    ~Section() { DeleteObject(handle); }
    HBITMAP handle = nullptr;
    DWORD size = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> format;
};

}  // namespace

// The writer refuses a device-dependent bitmap, a null bitmap and a null writer, and none of these
// refusals sets the file's format. The first options call to succeed sets the rate. A later
// options call with another rate is refused. The file checked at the end keeps first's format and
// the rate 30000.
TEST(AviWriterTest, ADeviceDependentBitmapIsRefusedWithoutLatching) {
    HostFolder folder;
    const std::string path = folder / "frames.avi";
    AviWriter* writer = AviWriter::open(path.c_str(), 1000, nullptr);
    ASSERT_NE(nullptr, writer);
    HDC screen = GetDC(nullptr);
    HBITMAP ddb = CreateCompatibleBitmap(screen, 6, 4);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(nullptr, ddb);
    Section first(6, 4, 24, 0, 1), second(6, 4, 24, 0, 90);
    // These refusals come before any frame is accepted, so they must leave the writer free to take
    // its format from the next good frame.
    EXPECT_EQ(AVIERR_BADPARAM, AviWriter::addFrame(writer, ddb));
    EXPECT_EQ(AVIERR_BADPARAM, AviWriter::addFrame(writer, nullptr));
    EXPECT_EQ(AVIERR_BADPARAM,
              AviWriter::addFrameWithOptions(writer, ddb, nullptr, 30000, 1, nullptr));
    EXPECT_EQ(AVIERR_BADHANDLE, AviWriter::addFrame(nullptr, first.handle));
    EXPECT_EQ(0, AviWriter::addFrameWithOptions(writer, first.handle, nullptr, 30000, 1, nullptr));
    // After the first accepted call fixed the rate at 30000, an options call asking for 5000 is
    // refused with AVIERR_COMPRESSOR. The rate checked below stays 30000.
    EXPECT_EQ(AVIERR_COMPRESSOR,
              AviWriter::addFrameWithOptions(writer, second.handle, nullptr, 5000, 0, nullptr));
    EXPECT_EQ(0, AviWriter::addFrame(writer, first.handle));
    EXPECT_EQ(0, AviWriter::addFrame(writer, second.handle));
    EXPECT_EQ(0, AviWriter::close(writer));
    EXPECT_EQ(AVIERR_BADHANDLE, AviWriter::close(nullptr));
    DeleteObject(ddb);

    // readAvi parses the closed file back into its rate, format bytes and frame data.
    AviContents avi = readAvi(path);
    ASSERT_TRUE(avi.valid) << avi.error;
    EXPECT_EQ(30000u, avi.rate);
    EXPECT_EQ(first.format, avi.format);
    ASSERT_EQ(2u, avi.frames.size());
    EXPECT_EQ(first.pixels, avi.frames[0]);
    EXPECT_EQ(second.pixels, avi.frames[1]);
}

TEST(AviWriterTest, APaletteSectionsFormatCarriesItsColourTable) {
    HostFolder folder;
    const std::string path = folder / "palette.avi";
    Section picture(8, 2, 8, 4, 3);
    // 40 is sizeof(BITMAPINFOHEADER), and the four colours add 4 bytes each, giving 56.
    ASSERT_EQ(40u + 4 * 4, picture.format.size());
    AviWriter* writer = AviWriter::open(path.c_str(), 1000, nullptr);
    ASSERT_EQ(0, AviWriter::addFrame(writer, picture.handle));
    ASSERT_EQ(0, AviWriter::close(writer));
    AviContents avi = readAvi(path);
    ASSERT_TRUE(avi.valid) << avi.error;
    EXPECT_EQ(1000u, avi.rate);
    // The section's header, then as many colours as it says it uses (Wine
    // counts the whole table of an 8-bit section), ours first.
    DIBSECTION section = {};
    GetObjectA(picture.handle, sizeof section, &section);
    // The writer's format length follows the section's own biClrUsed, which can be larger than the
    // 4 colours set, not the size of this test's format.
    ASSERT_EQ(40u + 4 * section.dsBmih.biClrUsed, avi.format.size());
    ASSERT_GE(section.dsBmih.biClrUsed, 4u);
    // The first 56 bytes must be this test's header and its four colours, whatever follows them.
    EXPECT_EQ(picture.format,
              std::vector<std::uint8_t>(avi.format.begin(), avi.format.begin() + 56));
    ASSERT_EQ(1u, avi.frames.size());
    EXPECT_EQ(picture.pixels, avi.frames[0]);
}
