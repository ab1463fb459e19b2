/*
 * Loads a whole file into a byte vector: it measures the file by seeking to its end, refuses it
 * when larger than maxBytes, then reads it with one fread; any failure leaves the vector empty.
 */
#include "core/byte_reader.h"

#include <cstdio>

bool readFileBytes(const char* path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes) {
    bytes.clear();
    if (!path || !*path) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    bool good = std::fseek(f, 0, SEEK_END) == 0;
    long length = good ? std::ftell(f) : -1;
    good = good && length >= 0 && static_cast<unsigned long>(length) <= maxBytes &&
           std::fseek(f, 0, SEEK_SET) == 0;
    if (good) {
        bytes.resize(static_cast<std::size_t>(length));
        // An empty file needs no fread and counts as read.
        good = length == 0 || std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    if (!good) bytes.clear();
    return good;
}
