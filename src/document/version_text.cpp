/*
 * Keeps the program's version in atomics that start-up sets, formats the version text that heads a
 * project, and reads such a text back. parseVersionText sends texts shaped like an older format's
 * header to legacyHeaderInfo, which looks them up in a fixed table. Other texts are split at their
 * parentheses and at the "v" that follows them.
 */
#include "document/version_text.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/user_folders.h"

namespace {

std::atomic<int> versionMajor{0};
std::atomic<int> versionMinor{0};
std::atomic<int> versionFix{0};

// One older header: its exact text, the suffix added to the product name, and its platform and
// version.
struct LegacyHeader {
    const char* text;
    const char* suffix;
    const char* platform;
    int major;
    int minor;
};

// The headers of the program's older formats, compared whole.
constexpr LegacyHeader kLegacyHeaders[] = {
    {"Vividcaster Version 1.0", "", "Unknown", 1, 0},
    {"Vividcaster AfterEffects Mac Version 2.0", " Classic", "Mac", 2, 0},
    {"Vividcaster AfterEffects Mac Version 2.1", " Classic", "Mac", 2, 1},
    {"Vividcaster Mac Scene Format 2.5", " Classic", "Mac", 2, 5},
    {"Vividcaster Mac Scene Format 3.0", " Classic", "Mac", 3, 0},
    {"Vividcaster Mac Scene Format 4.0", " Classic", "Mac", 4, 0},
    {"Vividcaster Mac-Pro Scene Format 3.0", " PRO", "Mac", 3, 0},
    {"Vividcaster Mac-Pro Scene Format 4.0", " PRO", "Mac", 4, 0},
    {"Vividcaster AfterEffects WIN32 Version 2.0", " Classic", "Win", 2, 0},
    {"Vividcaster AfterEffects WIN32 Version 2.1", " Classic", "Win", 2, 1},
    {"Vividcaster WIN32 Scene Format 2.5", " Classic", "Win", 2, 5},
    {"Vividcaster WIN32 Scene Format 3.0", " Classic", "Win", 3, 0},
    {"Vividcaster WIN32 Scene Format 4.0", " Classic", "Win", 4, 0},
    {"Vividcaster WIN32-Pro Scene Format 3.0", " PRO", "Win", 3, 0},
    {"Vividcaster WIN32-Pro Scene Format 4.0", " PRO", "Win", 4, 0},
};

}  // namespace

void setProgramVersion(int major, int minor, int fix) {
    versionMajor = major;
    versionMinor = minor;
    versionFix = fix;
}

ProgramVersion programVersion() {
    return {versionMajor, versionMinor, versionFix};
}

GrowString buildVersionText() {
    char text[128];
    ProgramVersion version = programVersion();
    // Platform and bits are fixed here. snprintf cuts whatever does not fit in the 128 bytes.
    std::snprintf(text, sizeof text, "%s (%s %s) v%d.%d.%d", kProductName, "Win", "32-Bit",
                  version.major, version.minor, version.fix);
    return GrowString(text);
}

void legacyHeaderInfo(const char* text, VersionInfo& info) {
    // Reset first, so a header that matches no row leaves empty texts and 0.0.0.
    info = VersionInfo();
    for (const LegacyHeader& header : kLegacyHeaders) {
        if (std::strcmp(text, header.text) != 0) continue;
        info.product = (std::string("3D Vividcaster") + header.suffix).c_str();
        info.platform = header.platform;
        info.bits = "32-Bit";
        info.major = header.major;
        info.minor = header.minor;
        return;
    }
}

bool parseVersionText(const char* text, VersionInfo& info) {
    info = VersionInfo();
    std::string s = text != nullptr ? text : "";
    // "Vividcaster " is 12 characters, so s[12] is the first letter of the next word. That word
    // may be "Version", "AfterEffects", "Mac" or "WIN32". Any such text returns true, even one
    // that matches no table row.
    if (s.size() > 12 && s.compare(0, 11, "Vividcaster") == 0 &&
        std::strchr("AMVW", s[12]) != nullptr) {
        legacyHeaderInfo(s.c_str(), info);
        return true;
    }
    // "<product> (<platform> <bits>) v<major>.<minor>.<fix>"; every bound is
    // checked, so a part that is not there stays empty or 0.
    size_t open = s.find('(');
    size_t close = s.find(')');
    // The product stops one character before the "(", which drops the blank. "Solidarium (Win
    // 32-Bit) v5.1.0" gives "Solidarium".
    if (open != std::string::npos) info.product = s.substr(0, open >= 1 ? open - 1 : 0).c_str();
    if (close != std::string::npos) {
        // When "(" is missing or comes after ")", the inner text starts at ")" and is empty.
        size_t innerStart = open != std::string::npos && open < close ? open + 1 : close;
        std::string inner = s.substr(innerStart, close - innerStart);
        // close + 3 skips ") v", which leaves "5.1.0" in the example.
        std::string rest = close + 3 <= s.size() ? s.substr(close + 3) : "";
        size_t blank = inner.find(' ');
        if (blank != std::string::npos) {
            info.platform = inner.substr(0, blank).c_str();
            info.bits = inner.substr(blank + 1).c_str();
        }
        // sscanf stops at the first number that does not parse, and the remaining numbers stay 0.
        std::sscanf(rest.c_str(), "%d.%d.%d", &info.major, &info.minor, &info.fix);
    }
    return false;
}
