// What the model writers share: the file being written, which goes beside
// its target and replaces it only when every byte is written, printf-style
// appending to the text gathered for it; the frames an object is written
// for come from model_io_support.h.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "formats/model_io_support.h"

// Appends printf-formatted text to out, however long (numbers in the C
// locale: the program never changes LC_NUMERIC).
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A temporary file beside the target, renamed over it by finish() once
// every byte is written. Dropped unfinished, it is removed and the target
// is left as it was.
class TargetFile {
public:
    // Bytes gathered before flush() writes them.
    static constexpr size_t kFlushSize = 1 << 16;

    explicit TargetFile(const char* path);
    ~TargetFile();
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }

    // Writes and empties text once it holds kFlushSize bytes (or always,
    // with force).
    void flush(std::string& text, bool force = false);
    // Writes raw bytes; a failed write makes finish() fail.
    void write(const void* bytes, size_t size);
    // The file's position: bytes written so far.
    long position();
    // Writes bytes over earlier ones at offset and returns to the end.
    void writeAt(long offset, const void* bytes, size_t size);

    // Writes what text holds, closes the file and renames it over the
    // target. False (the target kept) when any write failed.
    bool finish(std::string& text);

private:
    std::string path_;
    std::string temp_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};
