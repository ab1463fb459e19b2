/*
 * Wraps one POSIX file descriptor for one path. Every open goes through openWith, which turns away
 * empty or overlong paths and folders, retries on EINTR and takes a non-blocking exclusive flock;
 * close gives up the descriptor and the lock together. read and write loop until they have the
 * full count or stop, so a short count comes back only at the end of the file or on an error. The
 * text readers take one byte at a time through readChar. The binary helpers sit on readExact and
 * writeExact and store fixed-width values most significant byte first.
 */
#include "core/afile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The ternary keeps null away from the std::string constructor; the empty path that results makes
// every later open fail.
AFile::AFile(const char* path) : path_(path ? path : "") {}

AFile::~AFile() {
    close();
}

int AFile::reset() {
    close();
    path_.clear();
    mark_ = 0;
    return 0;
}

// An open file is closed first, so reopening the same AFile with other flags leaves no descriptor
// and no lock behind.
int AFile::openWith(int flags) {
    close();
    // An empty or overlong path names no file of the program.
    if (path_.empty() || path_.size() > static_cast<size_t>(kMaxPathLength)) return -1;
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor out of child processes; the 0666 mode only counts when
        // O_CREAT is among the flags, and the umask narrows it.
        fd = ::open(path_.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    // A folder is not a file, even where the system would let it be opened for reading.
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Exclusive: a second open of the same file by the program fails while this one holds it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    handle_ = fd;
    return 0;
}

int AFile::openRead(int /*bufferSize*/, int /*reserved*/) {
    return openWith(O_RDONLY);
}

int AFile::openAppend() {
    // O_CREAT is not among the flags, so a missing file fails. The file is positioned at its end
    // once, without O_APPEND, so a later seek moves where writes land.
    if (openWith(O_WRONLY) != 0) return -1;
    if (::lseek(handle_, 0, SEEK_END) < 0) {
        close();
        return -1;
    }
    return 0;
}

int AFile::create(std::uint32_t /*fileType*/, int /*bufferSize*/, int /*reserved*/) {
    // The file is emptied only once the lock is held, so a file another AFile holds open is
    // left intact.
    if (openWith(O_WRONLY | O_CREAT) != 0) return 1;
    if (::ftruncate(handle_, 0) != 0) {
        close();
        return 1;
    }
    return 0;
}

int AFile::openReadWrite(std::uint32_t /*fileType*/, int /*bufferSize*/, int /*reserved*/) {
    // Unlike create, this keeps the existing content; openWith's -1 becomes 1 to match create's
    // convention.
    return openWith(O_RDWR | O_CREAT) == 0 ? 0 : 1;
}

void AFile::close() {
    if (handle_ >= 0) {
        ::close(handle_);  // also releases the lock
        handle_ = -1;
    }
}

std::int64_t AFile::size() {
    struct stat info;
    if (handle_ < 0 || ::fstat(handle_, &info) != 0) return 0;
    return info.st_size;
}

int AFile::mark() {
    std::int64_t position = tell();
    // With the file closed, tell gives -1 and mark_ keeps its old value.
    if (position < 0) return -1;
    mark_ = position;
    return 0;
}

std::int64_t AFile::tell() {
    if (handle_ < 0) return -1;
    return ::lseek(handle_, 0, SEEK_CUR);
}

int AFile::seekFromMark(std::int64_t offset) {
    if (handle_ < 0) return -1;
    // Example: with mark 100, offset -30 moves to byte 70; offset -150 gives -50 and fails before
    // any seek.
    std::int64_t target = mark_ + offset;
    if (target < 0) return -1;
    return ::lseek(handle_, target, SEEK_SET) < 0 ? -1 : 0;
}

int AFile::write(const void* data, int n) {
    if (handle_ < 0 || data == nullptr || n <= 0) return 0;
    const char* bytes = static_cast<const char*>(data);
    int done = 0;
    while (done < n) {
        ssize_t wrote = ::write(handle_, bytes + done, static_cast<size_t>(n - done));
        if (wrote < 0 && errno == EINTR) continue;
        // Zero bytes written, or an error other than EINTR, ends the loop with the partial count:
        // for n 10, with 6 bytes written before a failure, the result is 6.
        if (wrote <= 0) break;
        done += static_cast<int>(wrote);
    }
    return done;
}

int AFile::read(void* buffer, int n) {
    if (handle_ < 0 || buffer == nullptr || n <= 0) return 0;
    char* bytes = static_cast<char*>(buffer);
    int done = 0;
    while (done < n) {
        ssize_t got = ::read(handle_, bytes + done, static_cast<size_t>(n - done));
        if (got < 0 && errno == EINTR) continue;
        // A result of 0 from read is the end of the file. Partial reads add up, so a 10-byte
        // request answered as 4 and then 6 returns 10.
        if (got <= 0) break;
        done += static_cast<int>(got);
    }
    return done;
}

bool AFile::readChar(char& c) {
    return read(&c, 1) == 1;
}

int AFile::readLine(char* buffer, int n) {
    if (buffer == nullptr) return 0;
    int count = 0;
    char c;
    // The loop stops after n characters even in the middle of a line, and the rest waits for the
    // next call. After "abc\r\n" the LF is still unread, and the next call skips it as a leading
    // break.
    while (count < n && readChar(c)) {
        if (c == '\r' || c == '\n') {
            if (count == 0) continue;  // breaks before the text are skipped
            break;
        }
        buffer[count++] = c;
    }
    // count can reach n, which is why the terminator needs a buffer of n + 1 bytes.
    buffer[count] = '\0';
    return count;
}

int AFile::readLineKeepBreak(char* buffer, int n) {
    if (buffer == nullptr) return 0;
    int count = 0;
    char c;
    while (count < n && readChar(c)) {
        if (c == '\r' || c == '\n') {
            if (count == 0) buffer[count++] = ' ';  // an empty line reads as one blank
            break;
        }
        buffer[count++] = c;
    }
    buffer[count] = '\0';
    return count;
}

int AFile::writeExact(const unsigned char* bytes, int n) {
    // A short write counts as a failure, but the bytes already written stay in the file.
    return write(bytes, n) == n ? 0 : -1;
}

int AFile::readExact(unsigned char* bytes, int n) {
    return read(bytes, n) == n ? 0 : -1;
}

int AFile::writeInt8(std::int8_t value) {
    unsigned char byte = static_cast<unsigned char>(value);
    return writeExact(&byte, 1);
}

int AFile::readInt8(std::int8_t& value) {
    unsigned char byte;
    if (readExact(&byte, 1) != 0) return -1;
    // The bit pattern is kept, so byte 0xFF reads back as -1.
    value = static_cast<std::int8_t>(byte);
    return 0;
}

int AFile::writeBool(bool value) {
    return writeInt8(value ? 1 : 0);
}

int AFile::readBool(bool& value) {
    std::int8_t byte;
    if (readInt8(byte) != 0) return -1;
    value = byte != 0;
    return 0;
}

int AFile::writeInt16BE(std::int16_t value) {
    std::uint16_t bits = static_cast<std::uint16_t>(value);
    // Example: -2 is 0xFFFE and goes out as FF, then FE.
    unsigned char bytes[2] = {static_cast<unsigned char>(bits >> 8),
                              static_cast<unsigned char>(bits)};
    return writeExact(bytes, 2);
}

int AFile::readInt16BE(std::int16_t& value) {
    unsigned char bytes[2];
    if (readExact(bytes, 2) != 0) return -1;
    // FF FE builds 65534, and the narrowing cast gives back -2.
    value = static_cast<std::int16_t>((bytes[0] << 8) | bytes[1]);
    return 0;
}

int AFile::writeInt32BE(std::int32_t value) {
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    unsigned char bytes[4] = {
        static_cast<unsigned char>(bits >> 24), static_cast<unsigned char>(bits >> 16),
        static_cast<unsigned char>(bits >> 8), static_cast<unsigned char>(bits)};
    return writeExact(bytes, 4);
}

int AFile::readInt32BE(std::int32_t& value) {
    unsigned char bytes[4];
    if (readExact(bytes, 4) != 0) return -1;
    // Each byte is widened to uint32_t before the shift, so a first byte of 0x80 or above never
    // shifts into a signed int's sign bit.
    std::uint32_t bits = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
    value = static_cast<std::int32_t>(bits);
    return 0;
}

int AFile::writeFloatBE(float value) {
    std::int32_t bits;
    static_assert(sizeof bits == sizeof value, "IEEE single precision expected");
    // memcpy copies the float's bits without aliasing it, so 1.0f goes out as 3F 80 00 00.
    std::memcpy(&bits, &value, sizeof bits);
    return writeInt32BE(bits);
}

int AFile::readFloatBE(float& value) {
    std::int32_t bits;
    if (readInt32BE(bits) != 0) return -1;
    std::memcpy(&value, &bits, sizeof value);
    return 0;
}
