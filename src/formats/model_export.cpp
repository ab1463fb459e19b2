/*
 * appendf formats through a 512-byte stack buffer and falls back to an exact-size string for
 * longer output. TargetFile makes its temporary with mkstemp and records every failed write or
 * seek in failed_ instead of stopping. finish() then uses that flag together with fflush, ferror
 * and fclose to decide between renaming over the target and removing the temporary.
 */
#include "formats/model_export.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/profile_sequence.h"

void appendf(std::string& out, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof line) {
        out.append(line, static_cast<size_t>(n));
        return;
    }
    // A long number (a huge coordinate in "%lf"): format again at full size.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    // The first pass consumed args, so they are started again for the second.
    va_start(args, format);
    std::vsnprintf(&big[0], big.size(), format, args);
    va_end(args);
    out.append(big.data(), static_cast<size_t>(n));
}

TargetFile::TargetFile(const char* path) : path_(path), temp_(std::string(path) + ".XXXXXX") {
    int fd = mkstemp(&temp_[0]);
    // When mkstemp fails, file_ stays null and isOpen() is false.
    if (fd < 0) return;
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        close(fd);
        std::remove(temp_.c_str());
    }
}

TargetFile::~TargetFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
        std::remove(temp_.c_str());
    }
}

void TargetFile::flush(std::string& text, bool force) {
    if (text.empty() || (!force && text.size() < kFlushSize)) return;
    write(text.data(), text.size());
    text.clear();
}

void TargetFile::write(const void* bytes, size_t size) {
    if (size > 0 && std::fwrite(bytes, 1, size, file_) != size) failed_ = true;
}

long TargetFile::position() {
    return std::ftell(file_);
}

void TargetFile::writeAt(long offset, const void* bytes, size_t size) {
    if (std::fseek(file_, offset, SEEK_SET) != 0) {
        failed_ = true;
        return;
    }
    write(bytes, size);
    // Seeking back to the end keeps later write() calls appending.
    if (std::fseek(file_, 0, SEEK_END) != 0) failed_ = true;
}

bool TargetFile::finish(std::string& text) {
    flush(text, true);
    bool ok = !failed_ && std::fflush(file_) == 0 && std::ferror(file_) == 0;
    // fclose runs even after a failure, and file_ is nulled so the destructor does not close or
    // remove the file a second time.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok) ok = std::rename(temp_.c_str(), path_.c_str()) == 0;
    if (!ok) std::remove(temp_.c_str());
    return ok;
}
