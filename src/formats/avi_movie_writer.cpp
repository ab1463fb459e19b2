/*
 * Writes an uncompressed single-stream AVI movie into a temporary file and renames it over the
 * target at close. addFrameWithOptions, or else the first addFrame, takes the stream's size and
 * format from a BITMAPINFOHEADER. The first addFrame writes provisional headers from headerBytes.
 * Each frame is then appended at moviEnd_ as a "00db" chunk, and its offset and size are kept in
 * index_. close writes the headers again with the final counts, appends the idx1 index and renames
 * the file, while abandon removes the temporary file when the writer dies unclosed.
 */
#include "formats/avi_movie_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/path_name.h"

namespace {

constexpr std::size_t kBitmapHeaderSize = 40;
constexpr std::uint32_t kKeyFrame = 0x10;  // AVIIF_KEYFRAME
constexpr std::uint32_t kHasIndex = 0x10;  // AVIF_HASINDEX

// Little-endian, as every AVI field is; p must have four readable bytes.
std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Little-endian chunk bytes.
struct Bytes {
    std::vector<std::uint8_t> data;
    void u16(std::uint32_t v) {
        data.push_back(std::uint8_t(v));
        data.push_back(std::uint8_t(v >> 8));
    }
    // Low half first, so 0x12345678 is stored as 78 56 34 12.
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Copies exactly four characters; no terminating null is written.
    void tag(const char* fourcc) { data.insert(data.end(), fourcc, fourcc + 4); }
    void raw(const std::vector<std::uint8_t>& bytes) {
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    std::size_t size() const { return data.size(); }
    // Fills a size field written earlier as 0.
    void patch(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) data[at + i] = std::uint8_t(v >> (8 * i));
    }
};

// RIFF chunks start on even offsets, so an odd size gets one pad byte: 1001 becomes 1002, and 1002
// stays.
std::uint64_t padded(std::uint64_t size) {
    return size + (size & 1);
}

}  // namespace

std::unique_ptr<AviMovieWriter> AviMovieWriter::open(const char* path, int framePeriod,
                                                     std::uint64_t maxRiffSize) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    std::string temporary = std::string(path) + "@";
    // The check covers the suffixed name, so a path already at the limit is refused.
    if (temporary.size() > static_cast<std::size_t>(kMaxPathLength)) return nullptr;
    std::FILE* file = std::fopen(temporary.c_str(), "w+b");
    if (file == nullptr) return nullptr;
    return std::unique_ptr<AviMovieWriter>(
        new AviMovieWriter(path, std::move(temporary), file, framePeriod, maxRiffSize));
}

AviMovieWriter::AviMovieWriter(std::string target, std::string temporary, std::FILE* file,
                               int framePeriod, std::uint64_t maxRiffSize)
    : target_(std::move(target)),
      temporary_(std::move(temporary)),
      file_(file),
      framePeriod_(framePeriod),
      maxRiffSize_(maxRiffSize) {}

// After close file_ is null and abandon does nothing; otherwise the temporary file is removed.
AviMovieWriter::~AviMovieWriter() {
    abandon();
}

// Clearing file_ makes later calls return at once, so the temporary name is unlinked only once.
void AviMovieWriter::abandon() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    ::unlink(temporary_.c_str());
}

// biSize must cover the 40 bytes createStream reads and fit in formatSize: biSize 40 with
// formatSize 1064 passes, and biSize 1065 with it fails.
bool AviMovieWriter::usableFormat(const AviFrame& frame) {
    if (frame.format == nullptr || frame.formatSize < kBitmapHeaderSize || frame.bits == nullptr)
        return false;
    const std::uint32_t headerSize = readU32(frame.format);
    return headerSize >= kBitmapHeaderSize && headerSize <= frame.formatSize;
}

// close does not consult failed_; it still writes the headers and index and renames.
std::int32_t AviMovieWriter::fail(std::int32_t code) {
    failed_ = true;
    return code;
}

// Width at byte 4, height at 8 and biSizeImage at 20; a negative (top-down) height is written as
// its magnitude.
void AviMovieWriter::createStream(const AviFrame& frame, int rate) {
    hasStream_ = true;
    rate_ = rate;
    width_ = static_cast<std::int32_t>(readU32(frame.format + 4));
    height_ = static_cast<std::int32_t>(readU32(frame.format + 8));
    suggestedBufferSize_ = readU32(frame.format + 20);  // biSizeImage
}

// Nothing reaches the file here; headers wait for the first addFrame, so rate and format are only
// recorded.
std::int32_t AviMovieWriter::addFrameWithOptions(const AviFrame& frame, int rate) {
    if (!usableFormat(frame)) return kAviErrBadParam;
    if (failed_ || file_ == nullptr) return kAviErrError;
    if (streamFixed_) return kAviErrCompressor;
    if (!hasStream_) createStream(frame, rate);
    format_.assign(frame.format, frame.format + frame.formatSize);
    streamFixed_ = true;
    return kAviOk;
}

std::int32_t AviMovieWriter::addFrame(const AviFrame& frame) {
    if (!usableFormat(frame)) return kAviErrBadParam;
    if (failed_ || file_ == nullptr) return kAviErrError;
    // Rate 1000 with framePeriod_ 40 means 1000 frames per 40 seconds, 25 a second.
    if (!hasStream_) createStream(frame, 1000);
    // Only the first fixed format is kept; later frames' formats are checked but not stored.
    if (!streamFixed_) {
        format_.assign(frame.format, frame.format + frame.formatSize);
        streamFixed_ = true;
    }
    // The headers go first, once the format is known; close rewrites them
    // with the final counts.
    if (headerSize_ == 0) {
        // With a 40-byte format this is 224 bytes: 12 RIFF, 12 hdrl head, 64 avih, 12 strl head,
        // 64 strh, 48 strf, 12 movi head. Its length depends only on format_, so close can
        // overwrite it in place.
        std::vector<std::uint8_t> header = headerBytes();
        if (!writeAt(0, header)) return fail(kAviErrFileWrite);
        headerSize_ = header.size();
        moviEnd_ = headerSize_;
    }
    // The file must still fit the RIFF sizes once this frame, its index
    // entry and the index header are added.
    const std::uint64_t chunk = 8 + padded(frame.bitsSize);
    const std::uint64_t indexBytes = 8 + 16 * (static_cast<std::uint64_t>(frameCount_) + 1);
    // A first frame of 1001 bytes after 224 header bytes gives chunk 1010 and index 24, so the
    // RIFF size would be 224 + 1010 + 24 - 8 = 1250.
    if (frame.bitsSize > 0xFFFFFFFFu || moviEnd_ + chunk + indexBytes - 8 > maxRiffSize_)
        return fail(kAviErrError);
    Bytes head;
    head.tag("00db");
    head.u32(static_cast<std::uint32_t>(frame.bitsSize));
    std::vector<std::uint8_t> bytes = std::move(head.data);
    bytes.insert(bytes.end(), frame.bits, frame.bits + frame.bitsSize);
    // The pad byte is not counted in the chunk's size field.
    if (frame.bitsSize & 1) bytes.push_back(0);
    if (!writeAt(moviEnd_, bytes)) return fail(kAviErrFileWrite);
    // Index offsets count from the movi list's "movi" tag.
    index_.push_back(static_cast<std::uint32_t>(moviEnd_ - (headerSize_ - 4)));
    // The "movi" tag sits at headerSize_ - 4, so a first frame at 224 gets offset 4.
    index_.push_back(static_cast<std::uint32_t>(frame.bitsSize));
    if (frame.bitsSize > largestFrame_) largestFrame_ = static_cast<std::uint32_t>(frame.bitsSize);
    moviEnd_ += chunk;
    ++frameCount_;
    return kAviOk;
}

std::vector<std::uint8_t> AviMovieWriter::headerBytes() const {
    // Before any frame moviEnd_ equals headerSize_ (or both are 0), so the movi list is empty.
    const std::uint64_t moviBytes = moviEnd_ > headerSize_ ? moviEnd_ - headerSize_ : 0;
    const std::uint64_t indexBytes = 8 + 16 * static_cast<std::uint64_t>(frameCount_);
    Bytes b;
    b.tag("RIFF");
    const std::size_t riffSize = b.size();
    b.u32(0);
    b.tag("AVI ");
    b.tag("LIST");
    const std::size_t hdrlSize = b.size();
    b.u32(0);
    b.tag("hdrl");

    // A biSizeImage of 0 still gives the largest frame's size.
    const std::uint32_t bufferSize = std::max(suggestedBufferSize_, largestFrame_);
    b.tag("avih");
    b.u32(56);
    // framePeriod_ 1 and rate_ 30 give 0.0333 seconds, written as 33333 microseconds; a rate of 0
    // writes 0 instead of dividing.
    const double seconds = rate_ > 0 ? static_cast<double>(framePeriod_) / rate_ : 0.0;
    b.u32(static_cast<std::uint32_t>(seconds * 1e6 + 0.5));  // microseconds a frame
    // Bytes a second, estimated as one buffer per frame.
    b.u32(seconds > 0 ? static_cast<std::uint32_t>(bufferSize / seconds) : 0);
    b.u32(0);  // padding granularity
    b.u32(kHasIndex);
    b.u32(static_cast<std::uint32_t>(frameCount_));
    b.u32(0);  // initial frames
    b.u32(hasStream_ ? 1 : 0);
    b.u32(bufferSize);
    b.u32(static_cast<std::uint32_t>(width_));
    b.u32(static_cast<std::uint32_t>(height_ < 0 ? -height_ : height_));
    for (int i = 0; i < 4; ++i) b.u32(0);

    // With no stream, as when close comes before any frame, only avih and an empty movi list are
    // written.
    if (hasStream_) {
        b.tag("LIST");
        const std::size_t strlSize = b.size();
        b.u32(0);
        b.tag("strl");
        b.tag("strh");
        b.u32(56);
        b.tag("vids");
        b.tag("DIB ");
        b.u32(0);  // flags
        b.u16(0);  // priority
        b.u16(0);  // language
        b.u32(0);  // initial frames
        // dwScale then dwRate: rate_ / framePeriod_ frames a second.
        b.u32(static_cast<std::uint32_t>(framePeriod_));
        b.u32(static_cast<std::uint32_t>(rate_));
        b.u32(0);  // start
        b.u32(static_cast<std::uint32_t>(frameCount_));
        b.u32(bufferSize);
        b.u32(0xFFFFFFFFu);  // default quality
        b.u32(0);            // sample size: frames vary
        b.u16(0);
        b.u16(0);
        b.u16(static_cast<std::uint32_t>(width_) & 0xFFFF);
        b.u16(static_cast<std::uint32_t>(height_ < 0 ? -height_ : height_) & 0xFFFF);
        b.tag("strf");
        b.u32(static_cast<std::uint32_t>(format_.size()));
        b.raw(format_);
        if (format_.size() & 1) b.data.push_back(0);
        // A list's size excludes its 8-byte head, so it counts from the byte after the size field.
        b.patch(strlSize, static_cast<std::uint32_t>(b.size() - strlSize - 4));
    }
    b.patch(hdrlSize, static_cast<std::uint32_t>(b.size() - hdrlSize - 4));
    b.tag("LIST");
    b.u32(static_cast<std::uint32_t>(4 + moviBytes));
    b.tag("movi");
    // The file size minus 8: these header bytes less the first 8, plus the frames and the idx1
    // chunk still to come.
    b.patch(riffSize, static_cast<std::uint32_t>(b.size() - 8 + moviBytes + indexBytes));
    return std::move(b.data);
}

bool AviMovieWriter::writeAt(std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    // An empty write succeeds once the seek has.
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

std::int32_t AviMovieWriter::close() {
    if (file_ == nullptr) return kAviErrFileWrite;
    // A movie without frames is its headers alone.
    std::vector<std::uint8_t> header = headerBytes();
    // Only when no frame came: the movi list is empty and the index follows the header directly.
    if (headerSize_ == 0) {
        headerSize_ = header.size();
        moviEnd_ = headerSize_;
    }
    Bytes index;
    index.tag("idx1");
    // Each idx1 entry is 16 bytes (tag, flags, offset, size), and every frame is marked a key
    // frame.
    index.u32(static_cast<std::uint32_t>(16 * frameCount_));
    for (int i = 0; i < frameCount_; ++i) {
        index.tag("00db");
        index.u32(kKeyFrame);
        index.u32(index_[2 * i]);
        index.u32(index_[2 * i + 1]);
    }
    bool written = writeAt(0, header) && writeAt(moviEnd_, index.data);
    // Flush and fclose run even after a failed write, so the handle is always released; their
    // failures count too.
    written = std::fflush(file_) == 0 && written;
    written = std::fclose(file_) == 0 && written;
    file_ = nullptr;
    if (!written || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ::unlink(temporary_.c_str());
        return kAviErrFileWrite;
    }
    return kAviOk;
}
