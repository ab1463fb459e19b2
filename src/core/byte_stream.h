// A sequential byte reader over a file or a block of memory, with one byte of push-back and
// word reading; the font readers read font files and embedded font data through it.
//
// A stream that has nothing to read from (a null or overlong path, a file that cannot be
// opened, a null memory block) is a failed stream: isValid() is false and every read returns
// nothing. Reads past the end return a count of 0 or a 0 byte; they never raise.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/afile.h"
#include "core/path_name.h"

class ByteStream {
public:
    // Words are at most this many characters; readWord's buffer holds one more.
    static constexpr int kMaxWordLength = 255;

    // Reads the file at path ('\' separators are turned into '/').
    explicit ByteStream(const char* path);
    // Reads size bytes at block; the block is not copied and must outlive the stream.
    ByteStream(const void* block, int size);
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;
    ~ByteStream();

    // The stream has a file or a memory block to read.
    bool isValid() const { return file_ != nullptr || data_ != nullptr; }
    // The position of the next byte to be delivered (one less while a byte is pushed back).
    std::int64_t tell() const;
    // Drops the pushed-back byte and moves to pos, clamped to the start and the end.
    void seek(std::int64_t pos);
    // Makes byte the next byte delivered (one level; a second unget replaces the first).
    void unget(int byte);
    bool hasMore() const;
    // Delivers up to n bytes (the pushed-back byte first); returns the count delivered.
    int read(void* out, int n);
    // The next byte (0 to 255), or 0 when nothing remains.
    int readByte();
    // Delivers and discards up to n bytes, stopping at the end.
    void skip(std::int64_t n);
    // Skips white space and NUL bytes, then reads the bytes up to the next white space or NUL
    // (which stays pushed back) into buffer, NUL-terminated; an empty word at the end. A word
    // longer than capacity - 1 characters keeps its first capacity - 1 characters and the rest
    // of it is skipped. Returns 0.
    int readWord(char* buffer, int capacity = kMaxWordLength + 1);
    // readWord into word, for words of at most kMaxWordLength characters.
    void readWordInto(std::string& word);

    const PathName& path() const { return path_; }

private:
    // Bytes of a file stream are read in chunks of this size.
    static constexpr int kChunkSize = 4096;

    std::int64_t size() const { return file_ ? fileSize_ : size_; }
    // The position before the pushed-back byte is counted.
    std::int64_t nextPosition() const;
    // Reads the next chunk of a file stream when the current one is used up; false at the end.
    bool fillChunk();

    PathName path_;
    std::unique_ptr<AFile> file_;
    const unsigned char* data_ = nullptr;
    int size_ = 0;
    int position_ = 0;
    int pushedBack_ = -1;

    // File streams: chunk_ holds chunkLength_ bytes of the file from chunkStart_ on, the file
    // being positioned just after them; chunkPosition_ is the next byte in chunk_.
    std::vector<unsigned char> chunk_;
    std::int64_t chunkStart_ = 0;
    int chunkLength_ = 0;
    int chunkPosition_ = 0;
    std::int64_t fileSize_ = 0;
};

// A byte buffer owned from the C heap.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer() { free(); }

    // Replaces the contents by n new bytes (none for n = 0). Throws std::bad_alloc when they
    // cannot be had; the buffer is then empty.
    void allocate(int n);
    // Releases the bytes; no data, size 0.
    void free();
    // Makes the buffer at least n bytes long, keeping its contents. Throws std::bad_alloc when
    // it cannot grow; the buffer is then unchanged.
    void ensure(int n);

    void* data() const { return data_; }
    int size() const { return size_; }

private:
    void* data_ = nullptr;
    int size_ = 0;
};
