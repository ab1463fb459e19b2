// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/output/avi_writer.h"
// clang-format on

#include <cstdint>
#include <cstring>
#include <vector>

#include "formats/avi_movie_writer.h"

// The kAviErr constants must equal the Video for Windows AVIERR_ codes, because AviMovieWriter's
// results are handed back to callers unchanged. Any mismatch stops the build.
static_assert(kAviErrBadParam == AVIERR_BADPARAM, "Video for Windows result code");
static_assert(kAviErrBadHandle == AVIERR_BADHANDLE, "Video for Windows result code");
static_assert(kAviErrCompressor == AVIERR_COMPRESSOR, "Video for Windows result code");
static_assert(kAviErrUserAbort == AVIERR_USERABORT, "Video for Windows result code");
static_assert(kAviErrError == AVIERR_ERROR, "Video for Windows result code");
static_assert(kAviErrFileWrite == AVIERR_FILEWRITE, "Video for Windows result code");

namespace {

// A DIB section's header with its colour table, and its bits.
struct SectionFrame {
    // Holds the header followed by its colour table. frame.format points into this buffer, so
    // frame stays valid only while this record lives and the buffer is not resized.
    std::vector<std::uint8_t> format;
    AviFrame frame;
};

// False for a missing picture or one that is not a DIB section (a
// device-dependent bitmap gives GetObject a BITMAP only).
bool readSection(HBITMAP picture, SectionFrame& out) {
    if (picture == nullptr) return false;
    DIBSECTION section = {};
    // The byte count returned, and not just success, is what tells a DIB section apart from other
    // bitmaps.
    if (GetObjectA(picture, sizeof section, &section) != static_cast<int>(sizeof section))
        return false;
    if (section.dsBm.bmBits == nullptr) return false;
    // Pending GDI drawing is flushed so that the bits read below include it.
    GdiFlush();
    const BITMAPINFOHEADER& header = section.dsBmih;
    const DWORD colours = header.biClrUsed;
    // One RGBQUAD follows the header for each used colour. A 40-byte header with 256 colours gives
    // 1064 bytes; with biClrUsed 0 only the header is kept.
    out.format.resize(header.biSize + colours * sizeof(RGBQUAD));
    std::memcpy(out.format.data(), &header, sizeof header);
    if (colours > 0) {
        HDC dc = CreateCompatibleDC(nullptr);
        // The colour table is read through a memory DC that holds the picture. The DC's old object
        // is put back before the DC is deleted.
        HGDIOBJ old = SelectObject(dc, picture);
        GetDIBColorTable(dc, 0, colours,
                         reinterpret_cast<RGBQUAD*>(out.format.data() + header.biSize));
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    out.frame.format = out.format.data();
    out.frame.formatSize = out.format.size();
    out.frame.bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    // The bits are not copied: frame.bits points at the section's own memory, so the picture must
    // stay alive until the frame is written.
    out.frame.bitsSize = header.biSizeImage;
    return true;
}

}  // namespace

AviWriter* AviWriter::open(const char* path, int framePeriod, const WAVEFORMATEX* wave) {
    std::unique_ptr<AviMovieWriter> file = AviMovieWriter::open(path, framePeriod);
    if (file == nullptr) return nullptr;
    auto* writer = new AviWriter;
    writer->file = std::move(file);
    writer->framePeriod = framePeriod;
    if (wave != nullptr) writer->waveFormat = *wave;
    return writer;
}

HRESULT AviWriter::addFrameWithOptions(AviWriter* writer, HBITMAP picture, AVICOMPRESSOPTIONS*,
                                       int rate, BYTE, HWND) {
    if (writer == nullptr) return AVIERR_BADHANDLE;
    SectionFrame section;
    if (!readSection(picture, section)) return AVIERR_BADPARAM;
    return writer->file->addFrameWithOptions(section.frame, rate);
}

HRESULT AviWriter::addFrame(AviWriter* writer, HBITMAP picture) {
    if (writer == nullptr) return AVIERR_BADHANDLE;
    SectionFrame section;
    if (!readSection(picture, section)) return AVIERR_BADPARAM;
    return writer->file->addFrame(section.frame);
}

HRESULT AviWriter::close(AviWriter* writer) {
    if (writer == nullptr) return AVIERR_BADHANDLE;
    const HRESULT result = writer->file->close();
    // The record is freed whatever close answered, so the pointer must not be used afterwards.
    delete writer;
    return result;
}
