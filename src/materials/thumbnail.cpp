#include "materials/thumbnail.h"

#include <FreeImage.h>
#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/command_io.h"
#include "core/file_system.h"

namespace {

std::atomic<bool> gHexThumbnails{false};

// The most JPEG bytes a stored thumbnail may carry: a 1024 x 1024 picture at
// quality 100 stays well below it.
constexpr int kMaxJpegBytes = 16 << 20;

// libjpeg reports a fatal error through error_exit, which must not return:
// it jumps back to the call that set the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegSilent(j_common_ptr, int) {}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void initialisePictureLibrary() {
    static const bool initialised = [] {
        FreeImage_Initialise(FALSE);
        return true;
    }();
    (void)initialised;
}

bool hexThumbnails() {
    return gHexThumbnails.load(std::memory_order_relaxed);
}

void setHexThumbnails(bool on) {
    gHexThumbnails.store(on, std::memory_order_relaxed);
}

Thumbnail::Thumbnail(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return;
    width_ = width;
    height_ = height;
    pixels_.assign(3 * size_t(width) * height, 0);
}

bool Thumbnail::samePixels(const Thumbnail& other) const {
    return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
}

std::unique_ptr<Thumbnail> Thumbnail::loadImageFile(const char* path, int width, int height) {
    // Only regular files are opened as media (a pipe would block the read).
    if (path == nullptr || path[0] == '\0' || !isRegularFile(path)) return nullptr;
    auto thumb = std::make_unique<Thumbnail>(width, height);
    if (thumb->empty()) return nullptr;
    initialisePictureLibrary();
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path, 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path);
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return nullptr;
    FIBITMAP* image = FreeImage_Load(format, path, 0);
    if (image == nullptr) return nullptr;
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(image);
    FreeImage_Unload(image);
    if (rgb == nullptr) return nullptr;
    FIBITMAP* scaled = FreeImage_Rescale(rgb, width, height, FILTER_BILINEAR);
    FreeImage_Unload(rgb);
    if (scaled == nullptr) return nullptr;
    // FreeImage keeps rows bottom up, in the byte order of its RGB masks.
    for (int y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(scaled, height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = thumb->pixelAddress(x, y);
            p[0] = row[3 * x + FI_RGBA_RED];
            p[1] = row[3 * x + FI_RGBA_GREEN];
            p[2] = row[3 * x + FI_RGBA_BLUE];
        }
    }
    FreeImage_Unload(scaled);
    return thumb;
}

std::vector<std::uint8_t> Thumbnail::encodeJpeg() const {
    std::vector<std::uint8_t> out;
    if (empty()) return out;
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegSilent;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width_);
    info.image_height = static_cast<JDIMENSION>(height_);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixelAddress(0, static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out.assign(buffer, buffer + size);
    std::free(buffer);
    return out;
}

bool Thumbnail::decodeJpeg(const std::uint8_t* data, size_t size) {
    if (empty() || data == nullptr || size == 0) return false;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegSilent;
    // Rows are decoded into a separate buffer, so a failure half way leaves
    // the pixels as they were.
    std::vector<std::uint8_t>* decoded = new std::vector<std::uint8_t>();
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&info);
        delete decoded;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width);
    const int h = static_cast<int>(info.output_height);
    if (w < 1 || h < 1 || w > 65535 || h > 65535 || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        delete decoded;
        return false;
    }
    decoded->resize(3 * size_t(w) * h);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decoded->data() + 3 * size_t(w) * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Nearest-pixel scaling to this picture's size (normally the same).
    for (int y = 0; y < height_; ++y) {
        int sy = static_cast<int>(static_cast<long long>(y) * h / height_);
        for (int x = 0; x < width_; ++x) {
            int sx = static_cast<int>(static_cast<long long>(x) * w / width_);
            std::memcpy(pixelAddress(x, y), decoded->data() + 3 * (size_t(sy) * w + sx), 3);
        }
    }
    delete decoded;
    return true;
}

int Thumbnail::write(CommandIO& io, bool binary) const {
    if (empty()) return -1;
    std::vector<std::uint8_t> jpeg = encodeJpeg();
    if (jpeg.empty()) return -1;
    int count = static_cast<int>(jpeg.size());
    io.writeFormatted("ThumbnailSize %d %d\n", width_, height_);
    if (binary) {
        io.writeFormatted("JPEGBinaryThumbnail\n");
        io.writeFormatted("%d\n", count);
        return io.writeBytes(jpeg.data(), count);
    }
    io.writeFormatted("JPEGThumbnail\n");
    io.writeFormatted("%d\n", 2 * count);
    io.formatHex(jpeg.data(), count);
    io.lineBuffer() += '\n';
    return io.writeLine();
}

// The count comes from the file: it is checked against the cap and, where
// the stream knows it, against the bytes left before anything is allocated.
int Thumbnail::read(CommandIO& io, bool binary) {
    if (empty()) return -1;
    int count = 0;
    if (io.readSwitch(&count) != 0 || count <= 0) return -1;
    std::vector<std::uint8_t> jpeg;
    if (binary) {
        long left = io.bytesLeft();
        if (left >= 0 && count > left) return -1;
        // More than a thumbnail may hold: the bytes are skipped, so that the
        // keyword reader goes on after them.
        if (count > kMaxJpegBytes) {
            std::uint8_t chunk[4096];
            for (int rest = count; rest > 0; rest -= static_cast<int>(sizeof chunk))
                if (io.readBytes(chunk, std::min<int>(rest, sizeof chunk)) != 0) return -1;
            return -1;
        }
        jpeg.resize(static_cast<size_t>(count));
        if (io.readBytes(jpeg.data(), count) != 0) return -1;
        // Line feeds left before the data (a count line that ended in a
        // carriage return and a line feed) are skipped, up to 19 of them.
        int feeds = 0;
        while (feeds < count && feeds < 20 && jpeg[feeds] == '\n') ++feeds;
        if (feeds >= 1 && feeds <= 19) {
            left = io.bytesLeft();
            if (left >= 0 && feeds > left) return -1;
            jpeg.resize(static_cast<size_t>(count) + feeds);
            if (io.readBytes(jpeg.data() + count, feeds) != 0) return -1;
            jpeg.erase(jpeg.begin(), jpeg.begin() + feeds);
        }
    } else {
        // The hex line is read whatever its count says, so that a refused
        // count does not leave it to the keyword reader.
        std::string hex;
        if (io.readToken(hex) != 0 || hex.size() != static_cast<size_t>(count)) return -1;
        if (count > 2 * kMaxJpegBytes || count % 2 != 0) return -1;
        jpeg.resize(static_cast<size_t>(count / 2));
        for (int i = 0; i < count / 2; ++i) {
            int hi = hexValue(hex[2 * i]);
            int lo = hexValue(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) return -1;
            jpeg[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
    }
    return decodeJpeg(jpeg.data(), jpeg.size()) ? 0 : -1;
}

bool isSupportedImageFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    const size_t n = std::strlen(path);
    if (n > static_cast<size_t>(kMaxPathLength)) return false;
    // Movies, which the media code opens.
    if (n > 4 && std::strcmp(path + n - 4, ".mov") == 0) return true;
    if (n >= 4 &&
        (std::strcmp(path + n - 4, ".MOV") == 0 || std::strcmp(path + n - 4, ".Mov") == 0))
        return true;
    initialisePictureLibrary();
    // Only a regular file is opened to look at its content (a pipe would
    // block); when the content names no usable format the extension decides.
    FREE_IMAGE_FORMAT format = isRegularFile(path) ? FreeImage_GetFileType(path, 0) : FIF_UNKNOWN;
    if (format < 0 || format > 34) format = FreeImage_GetFIFFromFilename(path);
    return format != FIF_UNKNOWN && FreeImage_FIFSupportsReading(format);
}
