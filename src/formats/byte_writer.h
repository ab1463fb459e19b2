// ByteWriter: a growing buffer of bytes that the model writers assemble a file in, with big- and
// little-endian stores and the patching of a length written before its chunk was complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ByteWriter {
public:
    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v >> 8));
        u8(static_cast<std::uint8_t>(v));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v >> 16));
        u16(static_cast<std::uint16_t>(v));
    }
    void f32(float f) { u32(bitsOf(f)); }
    void f64(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        u32(static_cast<std::uint32_t>(bits >> 32));
        u32(static_cast<std::uint32_t>(bits));
    }
    void u16LE(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32LE(std::uint32_t v) {
        u16LE(static_cast<std::uint16_t>(v));
        u16LE(static_cast<std::uint16_t>(v >> 16));
    }
    void f32LE(float f) { u32LE(bitsOf(f)); }
    void raw(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    // The four characters of a chunk tag.
    void tag(const char* fourCC) { raw(fourCC, 4); }
    void zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }

    // Overwrites four bytes at pos.
    void put32(std::size_t pos, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[pos + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }
    void put32LE(std::size_t pos, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[pos + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

private:
    static std::uint32_t bitsOf(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }
    std::vector<std::uint8_t> bytes_;
};

// Writes bytes to a temporary file beside path and renames it over path once every byte is
// written. False, leaving an earlier file at path as it was, when that fails.
bool saveBytesReplacing(const char* path, const std::vector<std::uint8_t>& bytes);
