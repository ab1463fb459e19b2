// The preview picture that Illustrator files carry in their PostScript comments:
//
//   %AI7_Thumbnail: <width> <height> <bits per pixel>
//   %%BeginData: <count of hexadecimal digits>
//   %<hexadecimal bytes>
//   ...
//   %%EndData
//
// With 8 bits per pixel the bytes are a palette of 256 red, green, blue entries followed by
// palette numbers, run-length coded when the palette is followed by "RLE". Lines end with CR,
// LF or both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Thumbnails wider or higher than this are refused as absurd.
constexpr int kMaxThumbnailSide = 2048;

struct IllustratorThumbnail {
    int width = 0;
    int height = 0;
    // Blue, green, red bytes per pixel, top row first, width * 3 bytes per row.
    std::vector<std::uint8_t> pixels;
};

// Reads the first thumbnail of the file's bytes. None when there is none or it is malformed;
// error (when given) then says why and on which line.
std::optional<IllustratorThumbnail> readIllustratorThumbnail(const std::uint8_t* data,
                                                             std::size_t size,
                                                             std::string* error = nullptr);
// The same for a file, which is read only as far as the end of its thumbnail.
std::optional<IllustratorThumbnail> readIllustratorThumbnailFile(const char* path,
                                                                 std::string* error = nullptr);
