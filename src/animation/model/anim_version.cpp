/*
 * Parses "M.m" version tokens, decides whether a block of that version can be read, and reads the
 * animVersion line. An unreadable version shows an alert and stops the read. The file also
 * provides the millisecond tick count. It uses a replaceable source held in a function-local
 * static; when none is installed it falls back to the steady clock.
 */
#include "animation/model/anim_version.h"

#include <chrono>
#include <cstdlib>
#include <utility>

#include "core/command_io.h"
#include "core/ui_hooks.h"

const char kAnimVersionIncompatible[] =
    "The animation information in this file is incompatible with this version of the software.";

namespace {

// Reads one or more digits and advances cursor past them. It fails on a missing digit, or as soon
// as the running value passes 1000000, so the long never overflows.
bool parseWhole(const char*& cursor, int& value) {
    if (*cursor < '0' || *cursor > '9') return false;
    long result = 0;
    while (*cursor >= '0' && *cursor <= '9') {
        result = result * 10 + (*cursor - '0');
        if (result > 1000000) return false;
        ++cursor;
    }
    value = static_cast<int>(result);
    return true;
}

std::function<std::int32_t()>& tickSource() {
    static std::function<std::int32_t()> source;
    return source;
}

}  // namespace

bool parseAnimVersion(const char* text, int& major, int& minor) {
    const char* cursor = text;
    int parsedMajor = 0;
    int parsedMinor = 0;
    if (!parseWhole(cursor, parsedMajor)) return false;
    // A trailing dot with no digits, as in "5.", fails because parseWhole needs at least one
    // digit.
    if (*cursor == '.') {
        ++cursor;
        if (!parseWhole(cursor, parsedMinor)) return false;
    }
    // Any leftover character, such as in "5.1a" or "5.1.2", rejects the whole token.
    if (*cursor != '\0') return false;
    // The outputs change only on full success.
    major = parsedMajor;
    minor = parsedMinor;
    return true;
}

bool isAnimVersionReadable(int major, int minor) {
    // Examples: 4.9 and 5.5 are readable; 5.6 and 6.0 are not.
    return major < kAnimVersionMajor || (major == kAnimVersionMajor && minor <= 5);
}

int readAnimVersion(CommandIO& io, int& major, int& minor) {
    char text[CommandIO::kTokenSize];
    if (io.readToken(text, sizeof text) != 0) return kStreamError;
    int readMajor = 0;
    int readMinor = 0;
    if (!parseAnimVersion(text, readMajor, readMinor)) return kStreamError;
    // A well-formed but too-new version shows the alert; a malformed token fails with no alert.
    if (!isAnimVersionReadable(readMajor, readMinor)) {
        showAlert(kAnimVersionIncompatible);
        return kStreamError;
    }
    major = readMajor;
    minor = readMinor;
    return kStreamOk;
}

std::int32_t animTickCount() {
    // An installed source is used in place of the clock whenever the function is non-empty.
    if (tickSource()) return tickSource()();
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Masked to 31 bits, so the result is never negative.
    return static_cast<std::int32_t>(ms & 0x7fffffff);
}

void setAnimTickSource(std::function<std::int32_t()> source) {
    tickSource() = std::move(source);
}
