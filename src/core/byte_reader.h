// ByteReader: a bounded reader over a span of bytes in memory, with big-endian reads (u16, u32,
// ...) and little-endian ones (u16LE, u32LE, ...).
//
// The font and model readers read every structure through it. A read that would pass the end of the
// span delivers zeros, leaves the position at the end and marks the reader failed, so a reader can
// check once after a group of reads. Every position and length is checked before use, in a form
// that cannot overflow (n > remaining(), never position + n > size).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return size_ - position_; }
    bool atEnd() const { return position_ >= size_; }
    // No read or seek has gone past the end.
    bool ok() const { return !failed_; }
    bool failed() const { return failed_; }
    void markFailed() { failed_ = true; }

    // Moves to pos; a position past the end fails and moves to the end.
    bool seek(std::size_t pos) {
        if (pos > size_) {
            position_ = size_;
            failed_ = true;
            return false;
        }
        position_ = pos;
        return true;
    }
    bool skip(std::size_t n) {
        if (n > remaining()) {
            position_ = size_;
            failed_ = true;
            return false;
        }
        position_ += n;
        return true;
    }

    std::uint8_t u8() {
        if (position_ >= size_) return fail<std::uint8_t>();
        return data_[position_++];
    }
    std::int8_t s8() { return static_cast<std::int8_t>(u8()); }
    std::uint16_t u16() {
        if (remaining() < 2) return fail<std::uint16_t>();
        const std::uint8_t* p = data_ + position_;
        position_ += 2;
        return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
    }
    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32() {
        if (remaining() < 4) return fail<std::uint32_t>();
        const std::uint8_t* p = data_ + position_;
        position_ += 4;
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
               (std::uint32_t{p[2]} << 8) | p[3];
    }
    std::int32_t s32() { return static_cast<std::int32_t>(u32()); }
    // An unsigned big-endian value of n bytes (1 to 4).
    std::uint32_t uN(int n) {
        std::uint32_t v = 0;
        if (n < 1 || n > 4 || static_cast<std::size_t>(n) > remaining())
            return fail<std::uint32_t>();
        for (int i = 0; i < n; ++i) v = (v << 8) | data_[position_++];
        return v;
    }
    // A big-endian IEEE single.
    float f32() { return floatFromBits(u32()); }

    std::uint16_t u16LE() {
        if (remaining() < 2) return fail<std::uint16_t>();
        const std::uint8_t* p = data_ + position_;
        position_ += 2;
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    std::int16_t s16LE() { return static_cast<std::int16_t>(u16LE()); }
    std::uint32_t u32LE() {
        if (remaining() < 4) return fail<std::uint32_t>();
        const std::uint8_t* p = data_ + position_;
        position_ += 4;
        return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) |
               (std::uint32_t{p[1]} << 8) | p[0];
    }
    std::int32_t s32LE() { return static_cast<std::int32_t>(u32LE()); }
    // A little-endian IEEE single.
    float f32LE() { return floatFromBits(u32LE()); }
    // The address of the next n bytes, which the read passes; null (and failed) when fewer remain.
    const std::uint8_t* bytes(std::size_t n) {
        if (n > remaining()) {
            position_ = size_;
            failed_ = true;
            return nullptr;
        }
        const std::uint8_t* p = data_ + position_;
        position_ += n;
        return p;
    }

    // A reader over length bytes from offset; a range outside this span gives a failed, empty
    // reader.
    ByteReader sub(std::size_t offset, std::size_t length) const {
        if (offset > size_ || length > size_ - offset) {
            ByteReader bad;
            bad.failed_ = true;
            return bad;
        }
        return ByteReader(data_ + offset, length);
    }
    // Whether [offset, offset + length) lies inside the span.
    bool contains(std::size_t offset, std::size_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

private:
    static float floatFromBits(std::uint32_t bits) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    template <typename T>
    T fail() {
        position_ = size_;
        failed_ = true;
        return T{};
    }

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
    bool failed_ = false;
};

// Reads the whole file at path into bytes. False, with bytes empty, when it cannot be read or is
// larger than maxBytes.
bool readFileBytes(const char* path, std::vector<std::uint8_t>& bytes,
                   std::size_t maxBytes = std::size_t{1} << 30);
