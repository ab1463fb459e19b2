/*
 * ByteStream delivers bytes from one of two sources: a memory block, read through data_ and
 * position_, or a file, read through a chunk buffer described by chunkStart_, chunkLength_ and
 * chunkPosition_. A single pushed-back byte sits in front of either source. read is the core:
 * readByte, skip and readWord build on it. seek drops the pushed-back byte and reuses the loaded
 * chunk when the target lies inside it. ByteBuffer owns a malloc'd block that allocate replaces,
 * ensure grows with realloc and free releases.
 */
#include "core/byte_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/check.h"

namespace {

// White space as the C library's test sees it in the C locale, and NUL: word separators.
bool isWordSeparator(int c) {
    return c == 0 || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

ByteStream::ByteStream(const char* path) {
    // A null or overlong path leaves the stream without a source.
    if (path == nullptr || !normalizeSlashes(path_.data(), path)) return;
    auto file = std::make_unique<AFile>(path_.c_str());
    // file_ is set only after a successful open, so a failed open leaves the stream invalid.
    if (file->openRead() != 0) return;
    fileSize_ = file->size();
    file_ = std::move(file);
    chunk_.resize(kChunkSize);
}

ByteStream::ByteStream(const void* block, int size) {
    // A null block or a negative size leaves data_ null, so the stream is invalid.
    if (block == nullptr || size < 0) return;
    data_ = static_cast<const unsigned char*>(block);
    size_ = size;
}

ByteStream::~ByteStream() = default;

std::int64_t ByteStream::nextPosition() const {
    if (file_) return chunkStart_ + chunkPosition_;
    if (data_) return position_;
    return 0;
}

std::int64_t ByteStream::tell() const {
    if (!isValid()) return 0;
    // The pushed-back byte was already taken from the source. After reading the byte at 10,
    // nextPosition is 11; an unget then makes tell 10.
    return nextPosition() - (pushedBack_ >= 0 ? 1 : 0);
}

void ByteStream::seek(std::int64_t pos) {
    pushedBack_ = -1;
    if (!isValid()) return;
    pos = std::clamp<std::int64_t>(pos, 0, size());
    if (data_) {
        position_ = static_cast<int>(pos);
        return;
    }
    // A target inside the loaded chunk, its end included, only moves chunkPosition_ and does not
    // touch the file.
    if (pos >= chunkStart_ && pos <= chunkStart_ + chunkLength_) {
        chunkPosition_ = static_cast<int>(pos - chunkStart_);
        return;
    }
    chunkStart_ = pos;
    chunkLength_ = 0;
    chunkPosition_ = 0;
    // This puts tell at fileSize_, so hasMore turns false.
    if (file_->seekFromMark(pos) != 0) chunkStart_ = fileSize_;  // nothing more can be read
}

void ByteStream::unget(int byte) {
    // Only the low 8 bits are kept, so any int, -1 included, pushes a byte from 0 to 255.
    pushedBack_ = byte & 0xFF;
}

bool ByteStream::hasMore() const {
    return isValid() && tell() < size();
}

bool ByteStream::fillChunk() {
    if (chunkPosition_ < chunkLength_) return true;
    // Adding the used length keeps chunkStart_ equal to the file offset of chunk_[0].
    chunkStart_ += chunkLength_;
    chunkPosition_ = 0;
    chunkLength_ = file_->read(chunk_.data(), kChunkSize);
    if (chunkLength_ > 0) return true;
    // The file ended early (it shrank after it was opened): the stream ends here, so that
    // hasMore turns false.
    fileSize_ = chunkStart_;
    return false;
}

int ByteStream::read(void* out, int n) {
    if (out == nullptr || n <= 0 || !hasMore()) return 0;
    unsigned char* bytes = static_cast<unsigned char*>(out);
    int count = 0;
    if (pushedBack_ >= 0) {
        bytes[count++] = static_cast<unsigned char>(pushedBack_);
        pushedBack_ = -1;
    }
    if (data_) {
        // With size_ 10, position_ 7 and n 5, take is 3 and 3 is returned.
        int take = std::min(n - count, size_ - position_);
        std::memcpy(bytes + count, data_ + position_, static_cast<size_t>(take));
        position_ += take;
        return count + take;
    }
    while (count < n && fillChunk()) {
        int take = std::min(n - count, chunkLength_ - chunkPosition_);
        std::memcpy(bytes + count, chunk_.data() + chunkPosition_, static_cast<size_t>(take));
        chunkPosition_ += take;
        count += take;
    }
    return count;
}

int ByteStream::readByte() {
    unsigned char byte = 0;
    // 0 is returned both for a 0 byte and at the end; hasMore tells the two apart.
    return read(&byte, 1) == 1 ? byte : 0;
}

void ByteStream::skip(std::int64_t n) {
    if (n <= 0 || !hasMore()) return;
    // The pushed-back byte counts as one of the n. With nextPosition 20, a pushed-back byte and n
    // 5, the seek goes to 24, which is tell 19 plus 5.
    if (pushedBack_ >= 0) {
        pushedBack_ = -1;
        --n;
    }
    seek(std::min(nextPosition() + n, size()));
}

int ByteStream::readWord(char* buffer, int capacity) {
    CHECK(buffer != nullptr && capacity > 0);
    int count = 0;
    buffer[0] = '\0';
    while (hasMore()) {
        int c = readByte();
        // The first non-separator is pushed back so that the word loop reads it.
        if (!isWordSeparator(c)) {
            unget(c);
            break;
        }
    }
    while (hasMore()) {
        int c = readByte();
        if (isWordSeparator(c)) {
            unget(c);
            break;
        }
        // With capacity 4, the word "abcdef" gives "abc", and "def" is consumed.
        if (count < capacity - 1) buffer[count++] = static_cast<char>(c);
    }
    buffer[count] = '\0';
    return 0;
}

void ByteStream::readWordInto(std::string& word) {
    char buffer[kMaxWordLength + 1];
    readWord(buffer, sizeof buffer);
    word = buffer;
}

void ByteBuffer::allocate(int n) {
    CHECK_GE(n, 0);
    // Freeing first leaves the buffer empty if malloc fails.
    free();
    if (n == 0) return;
    void* bytes = std::malloc(static_cast<size_t>(n));
    if (bytes == nullptr) throw std::bad_alloc();
    data_ = bytes;
    size_ = n;
}

void ByteBuffer::free() {
    if (data_ != nullptr) std::free(data_);
    data_ = nullptr;
    size_ = 0;
}

void ByteBuffer::ensure(int n) {
    CHECK_GE(n, 0);
    // ensure never shrinks the buffer.
    if (n <= size_) return;
    if (data_ == nullptr) {
        allocate(n);
        return;
    }
    void* bytes = std::realloc(data_, static_cast<size_t>(n));
    // When realloc fails, the old block stays valid and is kept.
    if (bytes == nullptr) throw std::bad_alloc();
    data_ = bytes;
    size_ = n;
}
