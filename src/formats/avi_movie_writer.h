// AviMovieWriter: writes a movie of uncompressed video frames as an AVI file
// (a RIFF file of 32-bit sizes: the main and stream headers, the frames and
// their index).
//
// The calls come in this order: open; addFrameWithOptions once, which fixes
// the stream's rate and format from its frame (optional); addFrame for every
// frame; close. Without addFrameWithOptions the first addFrame fixes the
// stream at 1000 / frame period frames a second. Each frame is handed over as
// its bitmap header (a 40-byte BITMAPINFOHEADER and its colour table) and its
// bits; they are written as they are.
//
// Results are the Video for Windows result codes: 0, or one of the kAviErr
// values below. The first failure latches: every later add answers
// kAviErrError, and close still releases everything. The movie is written to
// a temporary file beside the target ("@" appended), which replaces the
// target at close; a movie that is never closed leaves the target as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The result codes (HRESULT values) of Video for Windows used here.
constexpr std::int32_t kAviOk = 0;
constexpr std::int32_t kAviErrBadFormat = static_cast<std::int32_t>(0x80044066);
constexpr std::int32_t kAviErrBadParam = static_cast<std::int32_t>(0x8004406A);
constexpr std::int32_t kAviErrBadHandle = static_cast<std::int32_t>(0x8004406C);
constexpr std::int32_t kAviErrFileWrite = static_cast<std::int32_t>(0x8004406E);
constexpr std::int32_t kAviErrFileOpen = static_cast<std::int32_t>(0x8004406F);
constexpr std::int32_t kAviErrCompressor = static_cast<std::int32_t>(0x80044070);
constexpr std::int32_t kAviErrUserAbort = static_cast<std::int32_t>(0x800440C6);
constexpr std::int32_t kAviErrError = static_cast<std::int32_t>(0x800440C7);

// One frame: its bitmap header with colour table, and its bits.
struct AviFrame {
    const std::uint8_t* format = nullptr;
    std::size_t formatSize = 0;
    const std::uint8_t* bits = nullptr;
    std::size_t bitsSize = 0;
};

class AviMovieWriter {
public:
    // The most a RIFF size field holds.
    static constexpr std::uint64_t kMaxRiffSize = 0xFFFFFFFFu;

    // Creates the temporary file of the movie at path with the stream's time
    // scale framePeriod (the stream's rate counts frames per framePeriod
    // seconds); null when it cannot be created. maxRiffSize caps the file's
    // RIFF size (file size - 8).
    static std::unique_ptr<AviMovieWriter> open(const char* path, int framePeriod,
                                                std::uint64_t maxRiffSize = kMaxRiffSize);
    AviMovieWriter(const AviMovieWriter&) = delete;
    AviMovieWriter& operator=(const AviMovieWriter&) = delete;
    // Without close the temporary file is removed and the target kept.
    ~AviMovieWriter();

    // Fixes an uncompressed stream at rate frames per framePeriod seconds
    // with the frame's format; writes no frame. kAviErrBadParam for a frame
    // without a usable header (not latched), kAviErrError once failed,
    // kAviErrCompressor when the stream is fixed already (nothing changes).
    std::int32_t addFrameWithOptions(const AviFrame& frame, int rate);
    // Writes the frame's bits as the next key frame, fixing the stream first
    // when needed. A frame that would take the file past maxRiffSize fails
    // with kAviErrError.
    std::int32_t addFrame(const AviFrame& frame);
    // Writes the headers and the index and puts the file in the target's
    // place. 0, or kAviErrFileWrite when the file could not be finished (the
    // target is then kept as it was). The writer takes no more calls.
    std::int32_t close();

    int frameCount() const { return frameCount_; }
    bool failed() const { return failed_; }
    const std::string& temporaryPath() const { return temporary_; }

private:
    AviMovieWriter(std::string target, std::string temporary, std::FILE* file, int framePeriod,
                   std::uint64_t maxRiffSize);
    // A header that starts with a BITMAPINFOHEADER whose colour table fits.
    static bool usableFormat(const AviFrame& frame);
    void createStream(const AviFrame& frame, int rate);
    std::int32_t fail(std::int32_t code);
    // The header chunks (RIFF, hdrl, movi list head) for the frames so far.
    std::vector<std::uint8_t> headerBytes() const;
    bool writeAt(std::uint64_t offset, const std::vector<std::uint8_t>& bytes);
    void abandon();

    std::string target_;
    std::string temporary_;
    std::FILE* file_;
    int framePeriod_;
    std::uint64_t maxRiffSize_;
    bool failed_ = false;
    bool hasStream_ = false;
    bool streamFixed_ = false;
    int rate_ = 0;
    std::uint32_t suggestedBufferSize_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint8_t> format_;
    int frameCount_ = 0;
    // Where the frames go: the end of the movi list so far (0 before the
    // headers were written), and the index entries (offset, size).
    std::uint64_t moviEnd_ = 0;
    std::uint64_t headerSize_ = 0;
    std::vector<std::uint32_t> index_;
    std::uint32_t largestFrame_ = 0;
};
