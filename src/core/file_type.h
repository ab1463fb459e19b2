// The kinds of file that the open and save dialogs offer, numbered 1 to kFileTypeCount: their
// display texts, pattern lists and, for pictures and movies, the extension a saved file gets.
#pragma once

#include <string>

using FileType = int;

constexpr FileType kFileTypeCount = 34;

// The display text of the kind. With sequence set, kinds 5 and above get " Sequence" after it.
// An unknown kind gives an empty text and an alert.
std::string fileTypeDescription(FileType type, bool sequence);
// The kind's pattern list ("*.png" or "*.jpg;*.jpeg"). An unknown kind gives an empty text
// and an alert.
std::string fileTypePattern(FileType type);
// Gives path (kPathCapacity bytes) the extension of a picture or movie kind (3 to 13): an
// extension of at most four characters with its dot, after the last '/', is replaced. For any
// other kind the path is left as it is. False (path unchanged) for an unknown kind or when the
// result would be too long.
bool setFileTypeExtension(char* path, FileType type);
