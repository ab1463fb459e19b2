/*
 * Saves bytes through a uniquely named temporary file beside path, renamed over path only after
 * every byte is written and the file closed.
 */
#include "formats/byte_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

bool saveBytesReplacing(const char* path, const std::vector<std::uint8_t>& bytes) {
    if (path == nullptr || *path == '\0') return false;
    std::string temp = std::string(path) + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // Interrupted writes retry; a zero-byte write counts as failure, ending the loop.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path) == 0) return true;
    std::remove(temp.c_str());
    return false;
}
