// The files of the four swatch libraries: one folder per kind inside
// "Quorvane Swatches", a swatch file per placed swatch (the swatch record's
// keyword lines) and an index file that fixes the order of the bin.
//
// These are the readers and writers of single swatch files and of the index
// files; loading whole libraries from the folders and merging new swatches
// build on them.
#pragma once

#include "core/path_name.h"

class StyleLibrary;
class VividStyle;

enum class SwatchKind : int {
    Material = 0,
    ObjectStyle = 1,
    Light = 2,
    LightingStyle = 3,
};

struct SwatchKindInfo {
    const char* folder;     // "Material Swatches", ...
    const char* indexName;  // "_Material Swatches.idx", ...
    const char* extension;  // ".qvm", ".qvs", ".qvl", ".qvi"
    int thumbnailWidth;     // the bin's thumbnail size
    int thumbnailHeight;
    const char* unableToLoad;  // "\rUnable to load Material swatch: %s", ...
};
const SwatchKindInfo& swatchKindInfo(SwatchKind kind);

// Whether a swatch name can become a file name in its kind folder: not
// empty, no '/' or '\\', not "." or "..".
bool isPlainSwatchName(const char* name);

// The path of file in the kind's folder (created when missing). False, with
// out empty, when the library folder cannot be made or the path is too long.
bool swatchKindPath(SwatchKind kind, const char* file, PathName& out);
// The path of the swatch file of that name; false also for a name that is
// not plain.
bool swatchFilePath(SwatchKind kind, const char* name, PathName& out);

// Writes the record's swatch file (its keyword lines, thumbnail always in
// the binary form) through a pending copy that replaces the file only when
// every write succeeded. 0; -1 when the record holds nothing to write, its
// name is not plain or the file cannot be written (the old file is kept).
int writeSwatchFile(SwatchKind kind, VividStyle& record);
// Reads a swatch file into record (on top of the stream) until the input
// ends or a command fails; the keyword stream's messages are shown. 0, the
// failing command's result, or -1 when the file does not open.
int readSwatchFile(const char* path, VividStyle& record);
// Deletes the record's swatch file. 0.
int deleteSwatchFile(SwatchKind kind, const VividStyle& record);
// Moves the swatch file of oldName to newName in the kind folder. 0, or -1
// when a name is not plain or the move failed.
int renameSwatchFile(SwatchKind kind, const char* oldName, const char* newName);

// Rewrites the kind's index file from library: one line (the name and a
// line feed) per placed record that holds an item, in library order.
// Unless indexOnly, also the swatch file of every placed record (of single
// alone when given); a swatch file that cannot be written is skipped. The
// index goes through a pending copy too. 0, or -1 when the index could not
// be written (the old one is kept).
int writeSwatchIndex(SwatchKind kind, const StyleLibrary& library, const VividStyle* single,
                     bool indexOnly);
