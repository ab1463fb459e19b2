// The small preview pictures that image files keep and write with the scene:
// 24-bit RGB pixels, stored in keyword files as JPEG data.
//
// Pictures are read from disk with FreeImage; JPEG data is compressed and
// decompressed with libjpeg, whose errors come back as a failed call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CommandIO;

class Thumbnail {
public:
    // The size image files give their thumbnails.
    static constexpr int kImageFileWidth = 37;
    static constexpr int kImageFileHeight = 32;
    // Sizes a stored thumbnail may declare.
    static constexpr int kMaxSide = 1024;

    // A black picture of that size (no pixels for a side outside
    // 1..kMaxSide).
    Thumbnail(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    // Three bytes (r, g, b) per pixel, rows from the top.
    std::uint8_t* pixelAddress(int x, int y) { return &pixels_[3 * (size_t(y) * width_ + x)]; }
    const std::uint8_t* pixelAddress(int x, int y) const {
        return &pixels_[3 * (size_t(y) * width_ + x)];
    }
    bool samePixels(const Thumbnail& other) const;

    // The picture of an image file scaled to width x height; null when the
    // file cannot be read as a picture.
    static std::unique_ptr<Thumbnail> loadImageFile(const char* path, int width, int height);

    // JPEG data of the pixels (quality 100); empty for an empty picture.
    std::vector<std::uint8_t> encodeJpeg() const;
    // Decompresses JPEG data into the pixels, scaled to this picture's size.
    // false, with the pixels unchanged, for data that is not a readable JPEG.
    bool decodeJpeg(const std::uint8_t* data, size_t size);

    // "ThumbnailSize w h", then "JPEGBinaryThumbnail" with a count line and
    // the raw bytes (binary), or "JPEGThumbnail" with a count line of twice
    // the byte count and the bytes as hex text. -1 for an empty picture.
    int write(CommandIO& io, bool binary) const;
    // Reads the count line and the data that follows "JPEGThumbnail" (hex)
    // or "JPEGBinaryThumbnail" (binary) and decompresses it. -1 when the data
    // cannot be read or decoded, or the picture is empty.
    int read(CommandIO& io, bool binary);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// Whether keyword writers ask for thumbnails as hex text rather than raw
// bytes. Process-wide; false by default.
bool hexThumbnails();
void setHexThumbnails(bool on);

// Whether a path names a picture the program can show: a movie (a name
// longer than ".mov" ending in ".mov", or ending in ".MOV" or ".Mov"), or a
// file whose content, or else whose extension, names a format the picture
// library reads.
bool isSupportedImageFile(const char* path);

// Starts the picture library once for the process (the application starts
// it too; the library counts its starts).
void initialisePictureLibrary();
