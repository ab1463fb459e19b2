// Reading AVI files back in tests: a small RIFF reader that checks every
// chunk against its parent, and ffprobe's view of the file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// readAvi fills this struct. valid is set only after every check has passed; otherwise error names
// the first failed check, and the fields hold whatever had been read before it.
struct AviContents {
    bool valid = false;
    std::string error;
    std::uint32_t riffSize = 0;
    std::uint64_t fileSize = 0;
    // avih: microseconds a frame, total frames, streams, width, height.
    std::uint32_t microSecondsPerFrame = 0;
    std::uint32_t totalFrames = 0;
    std::uint32_t streams = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // strh and strf of the one video stream.
    std::string streamType;
    std::string handler;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::uint32_t length = 0;
    // The strf chunk's body, kept raw.
    std::vector<std::uint8_t> format;
    // The frames of the movi list, and the frames the index points at.
    std::vector<std::vector<std::uint8_t>> frames;
    // Frame bodies fetched through idx1 entries, which lets the test compare them with the frames
    // found by walking the movi list.
    std::vector<std::vector<std::uint8_t>> indexedFrames;
};

namespace avi_reading {

// Reads four bytes little-endian. The caller must make sure at and the next three bytes lie inside
// d.
inline std::uint32_t u32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 | std::uint32_t(d[at + 2]) << 16 |
           std::uint32_t(d[at + 3]) << 24;
}

inline std::string tag(const std::vector<std::uint8_t>& d, std::size_t at) {
    return std::string(d.begin() + at, d.begin() + at + 4);
}

// Walks the chunks of [begin, end); false on a chunk that leaves its parent.
inline bool walk(const std::vector<std::uint8_t>& d, std::size_t begin, std::size_t end,
                 AviContents& out, std::size_t& moviTag) {
    std::size_t at = begin;
    while (at < end) {
        // Each chunk needs an 8-byte header (id and size) and a body that fits before the parent's
        // end.
        if (end - at < 8) return false;
        const std::string id = tag(d, at);
        const std::uint32_t size = u32(d, at + 4);
        if (size > end - at - 8) return false;
        const std::size_t body = at + 8;
        if (id == "LIST") {
            if (size < 4) return false;
            // The offset of the movi list's "movi" type tag is recorded, because idx1 offsets
            // count from it. If no movi list was walked earlier, they count from the start of the
            // file.
            if (tag(d, body) == "movi") moviTag = body;
            // The body starts after the 4-byte list type and must end exactly at the list's
            // declared size.
            if (!walk(d, body + 4, body + size, out, moviTag)) return false;
        } else if (id == "avih" && size >= 40) {
            // avih fields are read at byte offsets 0, 16, 24, 32 and 36. strh fields below are
            // read at 0, 4, 20, 24 and 32.
            out.microSecondsPerFrame = u32(d, body);
            out.totalFrames = u32(d, body + 16);
            out.streams = u32(d, body + 24);
            out.width = u32(d, body + 32);
            out.height = u32(d, body + 36);
        } else if (id == "strh" && size >= 36) {
            out.streamType = tag(d, body);
            out.handler = tag(d, body + 4);
            out.scale = u32(d, body + 20);
            out.rate = u32(d, body + 24);
            out.length = u32(d, body + 32);
        } else if (id == "strf") {
            out.format.assign(d.begin() + body, d.begin() + body + size);
        } else if (id == "00db" || id == "00dc") {
            out.frames.emplace_back(d.begin() + body, d.begin() + body + size);
        } else if (id == "idx1") {
            if (size % 16 != 0) return false;
            // Each 16-byte entry holds the chunk's offset at +8 and its length at +12. The chunk's
            // header and data must lie in the file, and its own size must match the entry.
            for (std::size_t e = body; e < body + size; e += 16) {
                const std::size_t chunk = moviTag + u32(d, e + 8);
                const std::uint32_t length = u32(d, e + 12);
                if (chunk + 8 > d.size() || length > d.size() - chunk - 8) return false;
                if (u32(d, chunk + 4) != length) return false;
                out.indexedFrames.emplace_back(d.begin() + chunk + 8,
                                               d.begin() + chunk + 8 + length);
            }
        }
        // Odd-sized bodies are followed by one pad byte: a body of 5 bytes makes the next chunk
        // start 6 bytes after the body.
        at = body + size + (size & 1);
    }
    // The chunks must end exactly at the parent's end. An odd last chunk without its pad byte
    // leaves at one past end and fails.
    return at == end;
}

}  // namespace avi_reading

inline AviContents readAvi(const std::string& path) {
    AviContents out;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
    out.fileSize = d.size();
    // 12 bytes cover "RIFF", the size and the "AVI " form type.
    if (d.size() < 12 || avi_reading::tag(d, 0) != "RIFF" || avi_reading::tag(d, 8) != "AVI ") {
        out.error = "not a RIFF AVI file";
        return out;
    }
    out.riffSize = avi_reading::u32(d, 4);
    // The RIFF size counts everything after the 8-byte RIFF header.
    if (out.riffSize != d.size() - 8) {
        out.error = "RIFF size is not the file size - 8";
        return out;
    }
    std::size_t moviTag = 0;
    if (!avi_reading::walk(d, 12, d.size(), out, moviTag)) {
        out.error = "a chunk leaves its parent";
        return out;
    }
    out.valid = true;
    return out;
}

// ffprobe's "key=value" lines for the file's streams and format.
inline std::map<std::string, std::string> probeAvi(const std::string& path) {
    std::map<std::string, std::string> values;
    // -count_frames makes ffprobe report nb_read_frames. The path is wrapped in single quotes, and
    // stderr is merged into the pipe so that error text reaches values["error"].
    const std::string command =
        "ffprobe -v error -count_frames -show_entries "
        "stream=codec_type,codec_name,width,height,r_frame_rate,"
        "nb_read_frames,pix_fmt:format=nb_streams,format_name "
        "-of default=noprint_wrappers=1 '" +
        path + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(nullptr, pipe) << "ffprobe (Debian's ffmpeg package) is needed";
    if (pipe == nullptr) return values;
    char line[512];
    // A line longer than the 511 characters the buffer holds arrives in pieces, and a piece
    // without '=' ends up in "error".
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        const std::size_t equals = text.find('=');
        // A key repeated for several streams keeps only the last value.
        if (equals == std::string::npos)
            values["error"] += text;
        else
            values[text.substr(0, equals)] = text.substr(equals + 1);
    }
    const int status = pclose(pipe);
    // A non-zero exit status from pclose fails the expectation and shows any collected error text.
    EXPECT_EQ(0, status) << "ffprobe failed on " << path << ": " << values["error"];
    return values;
}
