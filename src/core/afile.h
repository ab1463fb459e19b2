// A file on disk: a path, an operating-system handle and a remembered position (the mark).
//
// Every open is exclusive: while one AFile holds a file open, another AFile cannot open it.
// Paths longer than kMaxPathLength characters are never cut short (a shortened path may name a
// different file); opening such a path fails.
#pragma once

#include <cstdint>
#include <string>

#include "core/path_name.h"

class AFile {
public:
    AFile() = default;
    // Binds the file object to a copy of path (null gives an empty path); nothing is opened.
    explicit AFile(const char* path);
    AFile(const AFile&) = delete;
    AFile& operator=(const AFile&) = delete;
    virtual ~AFile();

    // Closes the file when open and clears the path and the mark; 0.
    virtual int reset();
    // Opens an existing file for reading; 0, or -1. The arguments are accepted and unused.
    virtual int openRead(int bufferSize = 0, int reserved = 0);
    // Opens an existing file for writing, positioned at its end; 0, or -1.
    virtual int openAppend();
    // Creates the file, or empties an existing one, for writing. 0 on success, 1 on failure
    // (callers test for a non-zero result). The arguments are accepted and unused.
    virtual int create(std::uint32_t fileType = 0, int bufferSize = 0, int reserved = 0);
    // Opens the file for reading and writing, creating it when missing; 0, or 1 on failure.
    virtual int openReadWrite(std::uint32_t fileType = 0, int bufferSize = 0, int reserved = 0);
    virtual void close();
    // Size in bytes; 0 when not open.
    virtual std::int64_t size();
    // Remembers the current position as the mark; 0, or -1.
    virtual int mark();
    // The current position; -1 when not open.
    virtual std::int64_t tell();
    // Moves to mark + offset from the file's start; 0, or -1.
    virtual int seekFromMark(std::int64_t offset);
    // Writes n bytes; the count written, 0 on failure.
    virtual int write(const void* data, int n);
    // Reads up to n bytes; the count read, 0 at the end or on failure.
    virtual int read(void* buffer, int n);
    // Reads one line of at most n characters into buffer (n + 1 bytes). Line breaks before any
    // text are skipped; after text a CR or LF ends the line and is consumed. Returns the count.
    virtual int readLine(char* buffer, int n);
    // Reads one line of at most n characters into buffer (n + 1 bytes). A CR or LF as the first
    // byte reads as one blank (so an empty line is " ", count 1); after text a CR or LF ends
    // the line and is not stored. Returns the count stored, 0 at the end of the file.
    virtual int readLineKeepBreak(char* buffer, int n);

    // Binary helpers: 0, or -1 when the bytes could not all be written or read. A failed read
    // leaves the destination unchanged. Multi-byte values are most significant byte first.
    int writeInt8(std::int8_t value);
    int readInt8(std::int8_t& value);
    int writeBool(bool value);
    int readBool(bool& value);  // any non-zero byte is true
    int writeInt16BE(std::int16_t value);
    int readInt16BE(std::int16_t& value);
    int writeInt32BE(std::int32_t value);
    int readInt32BE(std::int32_t& value);
    int writeFloatBE(float value);
    int readFloatBE(float& value);

    const char* path() const { return path_.c_str(); }
    bool isOpen() const { return handle_ >= 0; }

private:
    // Opens path_ with the open(2) flags and takes the exclusive lock; 0, or -1.
    int openWith(int flags);
    // Reads one byte; false at the end or on failure.
    bool readChar(char& c);
    int writeExact(const unsigned char* bytes, int n);
    int readExact(unsigned char* bytes, int n);

    std::string path_;
    int handle_ = -1;
    std::int64_t mark_ = 0;
};
