// Paths of the program and the helpers that work on their text.
//
// Paths inside the program use '/' as separator and hold at most kMaxPathLength characters
// (a buffer of kPathCapacity bytes). A path that would grow beyond that is never cut short,
// since a shortened path may name another file: the helpers fail instead, say so in their
// result and leave an empty or unchanged path.
#pragma once

#include <ostream>

#include "core/grow_array.h"
#include "core/grow_string.h"

constexpr int kMaxPathLength = 259;
constexpr int kPathCapacity = kMaxPathLength + 1;

// A fixed path buffer holding a NUL-terminated path with '/' separators.
class PathName {
public:
    PathName() { text_[0] = '\0'; }
    // Copies the text; a text longer than kMaxPathLength gives an empty path.
    explicit PathName(const char* text);
    // With macPath set the text is converted from a classic Mac path (convertMacPath);
    // otherwise its backslashes become '/' (normalizeSlashes).
    PathName(const char* text, bool macPath);

    PathName& operator=(const char* text) {
        assign(text);
        return *this;
    }
    // Copies the text; false (and an empty path) when it is longer than kMaxPathLength.
    bool assign(const char* text);

    bool isEmpty() const { return text_[0] == '\0'; }
    // Copies the path and a NUL into buffer of size bytes; false (and an empty buffer) when
    // the path does not fit.
    bool copyTo(char* buffer, int size) const;
    // Cuts the path at its last '/', keeping the slash when asked. Returns the slash's index,
    // or -1 (path unchanged) when there is none.
    int stripFileName(bool keepSlash);

    const char* c_str() const { return text_; }
    // The buffer itself (kPathCapacity bytes), for the helpers below that work in place.
    char* data() { return text_; }

    bool operator==(const PathName& other) const;
    bool operator!=(const PathName& other) const { return !(*this == other); }

private:
    char text_[kPathCapacity];
};

std::ostream& operator<<(std::ostream& out, const PathName& path);

// Path text helpers. Output and in-place path buffers hold kPathCapacity bytes. Each returns
// false when the result would be longer than kMaxPathLength.

// Copies text into out with every backslash turned into '/'. Too long: out is empty.
bool normalizeSlashes(char* out, const char* text);
// Copies the part of path after its last '/' (all of it when there is none) into buffer of
// size bytes. A null buffer is not written. Too long for the buffer: an empty buffer, false.
bool fileNameOfPath(const char* path, char* buffer, int size);
// Replaces the part of path after its last '/' by name. A null name changes nothing.
bool replaceFileName(char* path, const char* name);
// Appends '/' (unless path is empty or already ends in '/') and name, then normalises the
// separators. A null name changes nothing; too long: path is unchanged.
bool appendPathComponent(char* path, const char* name);
// The path without its last '/' and what follows (all of it when it has no '/'), normalised.
bool parentFolderOf(const char* path, char* out);
// out = folder, then appendPathComponent(out, name). Too long: out is empty.
bool joinPath(const char* folder, char* out, const char* name);

// Empties out and appends the components of path in order. A leading or trailing '/' adds no
// empty component; two slashes in a row give an empty one. Returns the component count.
int splitPathComponents(const char* path, GrowArray<GrowString>& out);

// C string equality.
bool textEquals(const char* a, const char* b);
// True for BEL, LF and CR.
bool isLineBreak(int c);
// The path ends in ".mov" (case-sensitive).
bool isMovPath(const char* path);
// Makes a user-given name usable as a file name, in place: the characters " * / : < > ? \ |
// and control characters become '_', as does a '.' in the first position; a name equal to one
// of the program's reserved default names becomes "Pick_A_Different_Name". capacity is the
// buffer's size; false when the replacement does not fit it (the name is then left as is).
bool sanitizeName(char* text, int capacity);
// Converts a classic Mac path ("Volume:Folder:File", optionally followed by a stored window
// position ",x,y") or a backslash path into a '/' path in out. An empty text or one starting
// with ',' gives an empty path. Too long: out is empty.
bool convertMacPath(char* out, const char* text);
// The path abbreviated to at most width characters for display: as many of
// its last components as fit, with ".../" in front; the path itself when it
// fits. A last component longer than the room left keeps its end.
std::string shortenPath(const char* path, size_t width);
// Replaces every blank of text by '_', in place.
void replaceBlanks(char* text);
