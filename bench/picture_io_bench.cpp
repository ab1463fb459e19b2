// Picture files and AVI movies: a 4000 x 3000 picture saved and loaded as
// PNG, TGA and JPEG through ImageBuffer, and 100 uncompressed AVI frames of
// 1920 x 1080 written. Prints milliseconds and MB/s: of the picture's
// 24-bit pixels (36 MB) for pictures, of the file for the movie.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/avi_movie_writer.h"
#include "render/image/image_buffer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times picture and movie writing: a 4000 x 3000 float picture is saved through FreeImage as PNG,
// TGA and JPEG and loaded back, then uncompressed 1920 x 1080 frames are written to an AVI movie,
// all in a temporary folder that is removed at the end. Each result goes through report(), which
// turns a time in milliseconds and a byte count into MB/s.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, double ms, std::uintmax_t bytes) {
    // MB/s is megabytes over seconds: 36 MB in 500 ms prints 72.0 MB/s.
    std::printf("%-28s %9.1f ms  %8.1f MB/s  (%.1f MB)\n", what, ms, bytes / 1e6 / (ms / 1000.0),
                bytes / 1e6);
}

}  // namespace

int main() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "solidarium_picture_io_bench";
    std::filesystem::create_directories(folder);

    constexpr int kWidth = 4000, kHeight = 3000;
    ImageBuffer image(kWidth, kHeight, PixelType::Float);
    auto* pixels = static_cast<float*>(image.pixelData());
    // Gradients with seeded noise in blue, which compresses as a photograph
    // would rather than as a flat picture.
    std::uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Pixels are four floats each, row after row, so pixel (x, y) starts at float (y *
            // 4000 + x) * 4.
            float* p = pixels + (static_cast<size_t>(y) * kWidth + x) * 4;
            // A linear congruential step; its top eight bits (seed >> 24, 0 to 255) become the
            // blue value.
            seed = seed * 1664525u + 1013904223u;
            p[0] = x / float(kWidth);
            p[1] = y / float(kHeight);
            p[2] = (seed >> 24) / 255.0f;
            p[3] = 1.0f;
        }
    // 4000 * 3000 * 3 = 36,000,000 bytes, the base of every picture's MB/s whatever the file's own
    // size.
    const std::uintmax_t pixelBytes = static_cast<std::uintmax_t>(kWidth) * kHeight * 3;
    for (const char* ending : {".png", ".tga", ".jpg"}) {
        const std::string path = (folder / (std::string("picture") + ending)).string();
        auto start = Clock::now();
        if (image.saveFreeImage(path.c_str(), false) != 0) {
            std::printf("saving %s failed\n", path.c_str());
            return 1;
        }
        const double saveMs = millisecondsSince(start);
        const std::uintmax_t bytes = pixelBytes;
        std::printf("%s file: %.1f MB\n", ending, std::filesystem::file_size(path) / 1e6);
        report((std::string("save 4000x3000 ") + ending).c_str(), saveMs, bytes);
        ImageBuffer loaded;
        start = Clock::now();
        if (loaded.loadFloat(path.c_str()) != 0) {
            std::printf("loading %s failed\n", path.c_str());
            return 1;
        }
        report((std::string("load 4000x3000 ") + ending).c_str(), millisecondsSince(start), bytes);
    }

    constexpr int kFrameWidth = 1920, kFrameHeight = 1080, kFrames = 100;
    std::vector<std::uint8_t> header(40, 0);
    std::vector<std::uint8_t> bits(static_cast<size_t>(kFrameWidth) * 3 * kFrameHeight, 90);
    // Writes v into header[at..at+3], low byte first.
    auto put = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) header[at + i] = std::uint8_t(v >> (8 * i));
    };
    // Fills the 40-byte header: its size, width, height, one plane at byte 12, 24 bits per pixel
    // at byte 14 and the pixel data size at byte 20.
    put(0, 40);
    put(4, kFrameWidth);
    put(8, kFrameHeight);
    header[12] = 1;
    header[14] = 24;
    put(20, static_cast<std::uint32_t>(bits.size()));
    const AviFrame frame{header.data(), header.size(), bits.data(), bits.size()};
    const std::string movie = (folder / "movie.avi").string();
    auto start = Clock::now();
    auto writer = AviMovieWriter::open(movie.c_str(), 1000);
    if (writer == nullptr || writer->addFrameWithOptions(frame, 30000) != kAviOk) return 1;
    for (int i = 0; i < kFrames; ++i) {
        // Changes one leading byte before each frame, so no two frames written in the loop carry
        // the same bits.
        bits[i] = static_cast<std::uint8_t>(i);
        if (writer->addFrame(frame) != kAviOk) return 1;
    }
    if (writer->close() != kAviOk) return 1;
    // The movie's MB/s is taken from the file's size on disk, not from the frame bytes.
    report("write 100 AVI frames 1080p", millisecondsSince(start),
           std::filesystem::file_size(movie));
    std::filesystem::remove_all(folder);
    return 0;
}
