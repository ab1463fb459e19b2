/*
 * Keeps program paths in fixed buffers of kPathCapacity bytes and rewrites path text in place or
 * into such buffers: copying, splitting at the last '/', joining, sanitising user names,
 * converting classic Mac or backslash paths and shortening them for display. Each helper that
 * writes a path checks the length against kMaxPathLength before writing, and most copies go
 * through copyPath, which empties the target rather than cutting the text. Separators are turned
 * to '/' only after the text is in the buffer, so the length checks count the text as given.
 */
#include "core/path_name.h"

#include <cstdio>
#include <cstring>

namespace {

// Copies length characters of text and a NUL into out (kPathCapacity bytes) when they fit;
// otherwise out becomes empty.
bool copyPath(char* out, const char* text, size_t length) {
    // Exactly kMaxPathLength characters still fit, since the NUL takes the last byte of
    // kPathCapacity.
    if (length > static_cast<size_t>(kMaxPathLength)) {
        out[0] = '\0';
        return false;
    }
    // memmove rather than memcpy, because out and text may overlap, as when a buffer is copied
    // onto itself.
    std::memmove(out, text, length);
    out[length] = '\0';
    return true;
}

void turnBackslashes(char* text) {
    for (char* c = text; *c; ++c)
        if (*c == '\\') *c = '/';
}

const char* const kReservedNames[] = {"defaultMtl", "defaultObjXStyle", "defaultProfileI"};
const char kReservedReplacement[] = "Pick_A_Different_Name";

}  // namespace

PathName::PathName(const char* text) {
    assign(text);
}

// A conversion that fails leaves text_ empty; its result is not kept.
PathName::PathName(const char* text, bool macPath) {
    if (macPath)
        convertMacPath(text_, text);
    else
        normalizeSlashes(text_, text);
}

bool PathName::assign(const char* text) {
    // A null text counts as success and gives an empty path.
    if (text == nullptr) {
        text_[0] = '\0';
        return true;
    }
    return copyPath(text_, text, std::strlen(text));
}

bool PathName::copyTo(char* buffer, int size) const {
    if (buffer == nullptr || size <= 0) return false;
    size_t length = std::strlen(text_);
    // The NUL needs a byte too: "abc" fits a buffer of 4 but not one of 3.
    if (length >= static_cast<size_t>(size)) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text_, length + 1);
    return true;
}

int PathName::stripFileName(bool keepSlash) {
    const char* slash = std::strrchr(text_, '/');
    if (slash == nullptr) return -1;
    int index = static_cast<int>(slash - text_);
    // The NUL lands at or before the old terminator, so nothing is written past the path; "a/b"
    // with keepSlash gives "a/" and returns 1.
    text_[keepSlash ? index + 1 : index] = '\0';
    return index;
}

bool PathName::operator==(const PathName& other) const {
    return std::strcmp(text_, other.text_) == 0;
}

std::ostream& operator<<(std::ostream& out, const PathName& path) {
    return out << '"' << path.c_str() << '"';
}

bool normalizeSlashes(char* out, const char* text) {
    if (text == nullptr) text = "";
    if (!copyPath(out, text, std::strlen(text))) return false;
    turnBackslashes(out);
    return true;
}

bool fileNameOfPath(const char* path, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return false;
    if (path == nullptr) path = "";
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    size_t length = std::strlen(name);
    if (length >= static_cast<size_t>(size)) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, name, length + 1);
    return true;
}

bool replaceFileName(char* path, const char* name) {
    if (name == nullptr) return true;
    char* slash = std::strrchr(path, '/');
    // keep counts the slash: for "a/b.txt" it is 2, so the name "c.png" gives "a/c.png". Without a
    // slash the whole path is replaced.
    size_t keep = slash ? static_cast<size_t>(slash - path) + 1 : 0;
    size_t nameLength = std::strlen(name);
    if (keep + nameLength > static_cast<size_t>(kMaxPathLength)) return false;
    std::memcpy(path + keep, name, nameLength + 1);
    return true;
}

bool appendPathComponent(char* path, const char* name) {
    if (name == nullptr) return true;
    size_t pathLength = std::strlen(path);
    // An empty path gets no slash, so "" plus "x" is "x", while "dir" plus "x" is "dir/x".
    bool needSlash = pathLength > 0 && path[pathLength - 1] != '/';
    size_t nameLength = std::strlen(name);
    size_t total = pathLength + (needSlash ? 1 : 0) + nameLength;
    if (total > static_cast<size_t>(kMaxPathLength)) return false;
    if (needSlash) path[pathLength++] = '/';
    std::memcpy(path + pathLength, name, nameLength + 1);
    // Backslashes are turned over the whole path, the old part included, not only the appended
    // name.
    turnBackslashes(path);
    return true;
}

bool parentFolderOf(const char* path, char* out) {
    if (path == nullptr) path = "";
    const char* slash = std::strrchr(path, '/');
    // The last '/' is searched before backslashes are turned, so only '/' separators split the
    // path here.
    size_t length = slash ? static_cast<size_t>(slash - path) : std::strlen(path);
    if (!copyPath(out, path, length)) return false;
    turnBackslashes(out);
    return true;
}

bool joinPath(const char* folder, char* out, const char* name) {
    if (folder == nullptr) folder = "";
    if (!copyPath(out, folder, std::strlen(folder))) return false;
    if (!appendPathComponent(out, name)) {
        out[0] = '\0';
        return false;
    }
    return true;
}

int splitPathComponents(const char* path, GrowArray<GrowString>& out) {
    out.count = 0;
    if (path == nullptr) return 0;
    // Only one leading slash is skipped, so "//a" gives "" and "a". "/a//b/" gives "a", "", "b";
    // the loop ends when start reaches the NUL after the trailing slash.
    const char* start = path[0] == '/' ? path + 1 : path;
    while (*start != '\0') {
        const char* slash = std::strchr(start, '/');
        if (slash == nullptr) {
            out.append(GrowString(start, static_cast<int>(std::strlen(start))));
            break;
        }
        out.append(GrowString(start, static_cast<int>(slash - start)));
        start = slash + 1;
    }
    return out.count;
}

bool textEquals(const char* a, const char* b) {
    // Two null pointers are equal; a null pointer and a text are not.
    if (a == nullptr || b == nullptr) return a == b;
    return std::strcmp(a, b) == 0;
}

bool isLineBreak(int c) {
    return c == 7 || c == '\n' || c == '\r';
}

bool isMovPath(const char* path) {
    if (path == nullptr) return false;
    size_t length = std::strlen(path);
    return length >= 4 && std::strcmp(path + length - 4, ".mov") == 0;
}

bool sanitizeName(char* text, int capacity) {
    if (text == nullptr) return true;
    for (char* c = text; *c; ++c) {
        unsigned char byte = static_cast<unsigned char>(*c);
        // Each byte is tested as unsigned, so bytes of 128 and up are kept.
        if (byte < 32 || std::strchr("\"*/:<>?\\|", byte) != nullptr) *c = '_';
    }
    // This runs after the loop, so a leading '.' becomes '_' even when it is the only character.
    if (text[0] == '.') text[0] = '_';
    for (const char* reserved : kReservedNames) {
        if (std::strcmp(text, reserved) != 0) continue;
        // sizeof counts the replacement's NUL, so capacity must hold the whole string with its
        // terminator.
        if (capacity < static_cast<int>(sizeof kReservedReplacement)) return false;
        std::memcpy(text, kReservedReplacement, sizeof kReservedReplacement);
        break;
    }
    return true;
}

bool convertMacPath(char* out, const char* text) {
    out[0] = '\0';
    if (text == nullptr || text[0] == '\0' || text[0] == ',') return true;
    size_t length = std::strlen(text);

    // The separator found last decides the kind of path: a ':' past the second character
    // (so not a drive letter) marks a Mac path, a backslash a Windows path.
    bool macPath = false;
    bool windowsPath = false;
    // Scans from the end and stops at the first ':' or backslash it meets. "C:\dir\f" meets a
    // backslash first and counts as Windows; "C:f" meets ':' at index 1 and counts as neither
    // kind.
    for (size_t i = length; i-- > 0;) {
        if (text[i] == ':') {
            macPath = i > 1;
            break;
        }
        if (text[i] == '\\') {
            windowsPath = true;
            break;
        }
    }

    // A stored window position ",x,y" after the path is dropped.
    bool hadPosition = false;
    int commas = 0;
    // Only the second comma from the end is tried. "Disk:F:File,10,20" is cut at the comma before
    // "10"; when what follows does not read as two integers, the text is kept whole.
    for (size_t i = length; i-- > 0;) {
        if (text[i] != ',') continue;
        if (++commas < 2) continue;
        int x, y;
        if (std::sscanf(text + i + 1, "%d,%d", &x, &y) == 2) {
            length = i;
            hadPosition = true;
        }
        break;
    }

    const char kVolumes[] = "/Volumes/";
    // A Mac path names its volume first; volumes are mounted under "/Volumes". A path that
    // starts with a separator (':' becomes '/') is not given the prefix.
    bool addVolumes = macPath && !hadPosition && text[0] != ':' && text[0] != '/';
    // For example, "Disk:Folder:File" becomes "/Volumes/Disk/Folder/File", while a path that
    // carried a position gets no prefix.
    size_t prefix = addVolumes ? sizeof kVolumes - 1 : 0;
    // The first test fails any text of more than kMaxPathLength - 1 characters, even when no
    // prefix is added.
    if (length > static_cast<size_t>(kMaxPathLength - 1) ||
        prefix + length > static_cast<size_t>(kMaxPathLength))
        return false;

    std::memcpy(out, kVolumes, prefix);
    std::memcpy(out + prefix, text, length);
    out[prefix + length] = '\0';
    // Only the separator of the detected kind is turned, and only after the prefix; a path of
    // neither kind is copied unchanged.
    char from = macPath ? ':' : (windowsPath ? '\\' : '\0');
    if (from != '\0') {
        for (char* c = out + prefix; *c; ++c)
            if (*c == from) *c = '/';
    }
    return true;
}

std::string shortenPath(const char* path, size_t width) {
    std::string text = path != nullptr ? path : "";
    if (text.size() <= width) return text;
    static const std::string kLead = ".../";
    // When there is no room beyond the lead, the result is the lead cut to width, e.g. "..." for
    // width 3.
    if (width <= kLead.size()) return kLead.substr(0, width);
    size_t room = width - kLead.size();
    // The longest tail that starts at a component.
    size_t start = std::string::npos;
    // For example, "/home/user/docs/report.txt" (26 characters) at width 16 leaves room 12: the
    // tail "report.txt" (10) fits but "docs/report.txt" (15) does not, giving ".../report.txt".
    for (size_t slash = text.rfind('/'); slash != std::string::npos && slash > 0;
         slash = text.rfind('/', slash - 1)) {
        if (text.size() - (slash + 1) > room) break;
        start = slash + 1;
    }
    // No whole component fits, so the last room characters are kept, cutting into the last
    // component.
    if (start == std::string::npos) start = text.size() - room;
    return kLead + text.substr(start);
}

void replaceBlanks(char* text) {
    if (text == nullptr) return;
    for (; *text != '\0'; ++text)
        if (*text == ' ') *text = '_';
}
