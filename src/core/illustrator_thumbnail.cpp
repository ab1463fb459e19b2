#include "core/illustrator_thumbnail.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr char kThumbnailTag[] = "%AI7_Thumbnail";
constexpr char kBeginDataTag[] = "%%BeginData: ";
constexpr char kEndDataTag[] = "%%EndData";
// Only the start of a line is looked at for the thumbnail's tag.
constexpr std::size_t kHeaderLineLength = 254;
constexpr std::size_t kPaletteBytes = 256 * 3;
constexpr std::uint8_t kRunEscape = 0xFD;

// Lines of the input, split at CR, LF or CR LF. Each line keeps at most the number of
// characters the caller asks for; the rest of it is skipped, so an input without line
// breaks never fills memory.
class LineSource {
public:
    virtual ~LineSource() = default;
    // False at the end of the input.
    bool next(std::string& line, std::size_t keep) {
        line.clear();
        int c = get();
        if (c < 0) return false;
        ++lineNumber_;
        while (c >= 0 && c != '\r' && c != '\n') {
            if (line.size() < keep) line.push_back(static_cast<char>(c));
            c = get();
        }
        if (c == '\r' && peek() == '\n') get();
        return true;
    }
    int lineNumber() const { return lineNumber_; }
    virtual std::uint64_t bytesLeft() const = 0;

protected:
    virtual int get() = 0;
    virtual int peek() = 0;

private:
    int lineNumber_ = 0;
};

class MemoryLines : public LineSource {
public:
    MemoryLines(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t bytesLeft() const override { return size_ - pos_; }

protected:
    int get() override { return pos_ < size_ ? data_[pos_++] : -1; }
    int peek() override { return pos_ < size_ ? data_[pos_] : -1; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

class FileLines : public LineSource {
public:
    FileLines(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}
    std::uint64_t bytesLeft() const override { return size_ > read_ ? size_ - read_ : 0; }

protected:
    int get() override {
        int c = std::getc(file_);
        if (c != EOF) ++read_;
        return c == EOF ? -1 : c;
    }
    int peek() override {
        int c = std::getc(file_);
        if (c == EOF) return -1;
        std::ungetc(c, file_);
        return c;
    }

private:
    std::FILE* file_;
    std::uint64_t size_;
    std::uint64_t read_ = 0;
};

bool startsWith(const std::string& line, const char* tag) {
    return line.compare(0, std::strlen(tag), tag) == 0;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads an unsigned decimal number at pos after optional spaces; values above limit are
// refused (false) rather than wrapped.
bool readNumber(const std::string& text, std::size_t& pos, std::uint64_t limit,
                std::uint64_t& value) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    std::size_t start = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(text[pos] - '0');
        if (value > limit) return false;
        ++pos;
    }
    return pos > start;
}

std::optional<IllustratorThumbnail> fail(std::string* error, int line, const char* what) {
    if (error) *error = "line " + std::to_string(line) + ": " + what;
    return std::nullopt;
}

void putPixel(IllustratorThumbnail& picture, std::size_t index, const std::uint8_t* rgb) {
    std::uint8_t* p = &picture.pixels[index * 3];
    p[0] = rgb[2];
    p[1] = rgb[1];
    p[2] = rgb[0];
}

// Palette numbers after the palette, plain or run-length coded, become colours. Decoding
// stops when the picture is full or the data ends; pixels without data stay black.
void decodePaletteData(const std::vector<std::uint8_t>& data, IllustratorThumbnail& picture) {
    const std::uint8_t* palette = data.data();
    std::size_t pixelCount = static_cast<std::size_t>(picture.width) * picture.height;
    std::size_t pos = kPaletteBytes;
    bool runLength =
        data.size() >= kPaletteBytes + 3 && std::memcmp(&data[kPaletteBytes], "RLE", 3) == 0;
    if (runLength) pos += 3;
    std::size_t produced = 0;
    while (produced < pixelCount && pos < data.size()) {
        std::uint8_t value = data[pos++];
        std::size_t copies = 1;
        if (runLength && value == kRunEscape) {
            if (pos >= data.size()) break;  // an escape cut off by the end of the data
            if (data[pos] == kRunEscape) {
                ++pos;  // 0xFD 0xFD: one literal 0xFD
            } else {
                if (pos + 1 >= data.size()) break;
                copies = data[pos];
                value = data[pos + 1];
                pos += 2;
            }
        }
        for (; copies > 0 && produced < pixelCount; --copies) {
            putPixel(picture, produced++, palette + value * 3);
        }
    }
}

std::optional<IllustratorThumbnail> readThumbnail(LineSource& lines, std::string* error) {
    std::string line;
    for (;;) {
        if (!lines.next(line, kHeaderLineLength)) {
            return fail(error, lines.lineNumber(), "no thumbnail");
        }
        if (startsWith(line, kThumbnailTag)) break;
    }
    int headerLine = lines.lineNumber();
    // The tag is followed by one separator (':') and the three numbers.
    std::size_t pos = std::strlen(kThumbnailTag) + 1;
    std::uint64_t width = 0, height = 0, bits = 0;
    if (pos > line.size() || !readNumber(line, pos, kMaxThumbnailSide, width) ||
        !readNumber(line, pos, kMaxThumbnailSide, height) || !readNumber(line, pos, 64, bits) ||
        width == 0 || height == 0 || bits == 0) {
        // Missing, zero and absurd sizes alike: nothing sensible can be allocated.
        return fail(error, headerLine, "bad thumbnail size");
    }

    if (!lines.next(line, kHeaderLineLength) || !startsWith(line, kBeginDataTag)) {
        return fail(error, lines.lineNumber(), "missing %%BeginData");
    }
    pos = std::strlen(kBeginDataTag);
    std::uint64_t digits = 0;
    // A count of more digits than the input has left cannot be honest: refused before
    // anything is allocated from it.
    if (!readNumber(line, pos, lines.bytesLeft(), digits)) {
        return fail(error, lines.lineNumber(), "data count beyond the end of the file");
    }
    std::size_t byteCount = static_cast<std::size_t>(digits / 2);

    std::vector<std::uint8_t> data;
    data.reserve(byteCount);
    // Data lines stop at %%EndData; bytes beyond the announced count are cut off there.
    while (data.size() < byteCount) {
        std::size_t keep = 1 + 2 * (byteCount - data.size());
        if (!lines.next(line, std::max(keep, std::strlen(kEndDataTag))) ||
            startsWith(line, kEndDataTag)) {
            break;
        }
        if (line.empty() || line[0] != '%') continue;
        for (std::size_t i = 1; i + 1 < line.size() && data.size() < byteCount; i += 2) {
            int high = hexValue(line[i]), low = hexValue(line[i + 1]);
            if (high < 0 || low < 0) break;  // the rest of a line that is not hex is skipped
            data.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
    }

    IllustratorThumbnail picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.assign(static_cast<std::size_t>(width) * height * 3, 0);
    if (bits == 8) {
        if (data.size() < kPaletteBytes) return fail(error, headerLine, "palette cut short");
        decodePaletteData(data, picture);
    } else {
        // Other depths carry red, green, blue bytes per pixel without palette or coding.
        std::size_t pixelCount = static_cast<std::size_t>(width) * height;
        for (std::size_t i = 0; i < pixelCount && (i + 1) * 3 <= data.size(); ++i) {
            putPixel(picture, i, &data[i * 3]);
        }
    }
    return picture;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<IllustratorThumbnail> readIllustratorThumbnail(const std::uint8_t* data,
                                                             std::size_t size, std::string* error) {
    MemoryLines lines(data, data ? size : 0);
    return readThumbnail(lines, error);
}

std::optional<IllustratorThumbnail> readIllustratorThumbnailFile(const char* path,
                                                                 std::string* error) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) return fail(error, 0, "cannot open the file");
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return fail(error, 0, "cannot read the file");
    long size = std::ftell(file.get());
    if (size <= 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return fail(error, 0, "empty or unreadable file");
    }
    FileLines lines(file.get(), static_cast<std::uint64_t>(size));
    return readThumbnail(lines, error);
}
