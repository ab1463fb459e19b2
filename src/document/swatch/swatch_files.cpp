/*
 * Describes each swatch kind through kKinds (folder, index file name, extension, two numbers and a
 * load-failure message) and builds paths under the user's swatch library folder. Names pass
 * isPlainSwatchName before they become file names. Single records and a kind's index are written
 * through writeFileReplacing. The index lists placed entries that hold an item and, unless
 * indexOnly is set, writes their swatch files as well. Reading pushes the record onto an AFileIO
 * and reads commands until the stream ends.
 */
#include "document/swatch/swatch_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/afile_io.h"
#include "core/file_system.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/style_library.h"
#include "document/swatch/swatch_folders.h"
#include "document/swatch/swatch_styles.h"
#include "materials/thumbnail.h"

namespace {

// The table is indexed by the SwatchKind value, so its row order must follow the enum's order.
const SwatchKindInfo kKinds[] = {
    {"Material Swatches", "_Material Swatches.idx", ".qvm", 50, 50,
     "\rUnable to load Material swatch: %s"},
    {"Object Style Swatches", "_Object Style Swatches.idx", ".qvs", 64, 73,
     "\rUnable to load Object Style swatch: %s"},
    {"Light Swatches", "_Light Swatches.idx", ".qvl", 50, 50, "\rUnable to load Light swatch: %s"},
    {"Lighting Style Swatches", "_Lighting Style Swatches.idx", ".qvi", 110, 73,
     "\rUnable to load Lighting Style swatch: %s"},
};

std::string fileNameOf(SwatchKind kind, const char* name) {
    return std::string(name) + swatchKindInfo(kind).extension;
}

}  // namespace

const SwatchKindInfo& swatchKindInfo(SwatchKind kind) {
    return kKinds[static_cast<int>(kind)];
}

// Rejects null, empty, "." and ".." and any name with a slash or backslash, so a name maps to one
// file directly inside its kind folder.
bool isPlainSwatchName(const char* name) {
    return name != nullptr && name[0] != '\0' && std::strchr(name, '/') == nullptr &&
           std::strchr(name, '\\') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

bool swatchKindPath(SwatchKind kind, const char* file, PathName& out) {
    PathName folder;
    const char* kindFolder = swatchKindInfo(kind).folder;
    if (!userLibraryFolder(folder, kSwatchLibraryFolder, nullptr, true) ||
        folder.c_str()[0] == '\0') {
        out = "";
        return false;
    }
    // The kind folder is created on each call without checking the result. A null or empty file
    // yields the folder path itself.
    createFolder(folder.c_str(), kindFolder);
    std::string path = std::string(folder.c_str()) + "/" + kindFolder;
    if (file != nullptr && file[0] != '\0') path += std::string("/") + file;
    // A path longer than kMaxPathLength clears out rather than being truncated.
    if (path.size() > static_cast<size_t>(kMaxPathLength)) {
        out = "";
        return false;
    }
    out = path.c_str();
    return true;
}

bool swatchFilePath(SwatchKind kind, const char* name, PathName& out) {
    if (!isPlainSwatchName(name)) {
        out = "";
        return false;
    }
    return swatchKindPath(kind, fileNameOf(kind, name).c_str(), out);
}

int writeSwatchFile(SwatchKind kind, VividStyle& record) {
    PathName path;
    if (!swatchFilePath(kind, record.name(), path)) return -1;
    // Swatch files always carry the binary thumbnail.
    const bool hex = hexThumbnails();
    setHexThumbnails(false);
    int result = writeFileReplacing(path.c_str(),
                                    [&record](CommandIO& io) { return record.writeCommands(io); });
    // The caller's hex setting is restored after the write.
    setHexThumbnails(hex);
    // Any nonzero result from writeFileReplacing becomes -1.
    return result == 0 ? 0 : -1;
}

int readSwatchFile(const char* path, VividStyle& record) {
    AFileIO io(nullptr, false);
    if (io.openInput(path) != 0) return -1;
    io.pushObject(&record);
    // Reads until the record's level closes or the file closes, showing any pending command
    // message after each command, failures included. kStreamEnd ends with 0; other nonzero results
    // are returned unchanged.
    while (io.depth() > 0 && io.isOpen()) {
        int result = io.readNextCommand();
        if (commandMessage()[0] != '\0') showAlert(commandMessage());
        if (result == kStreamEnd) break;
        if (result != 0) return result;
    }
    return 0;
}

int deleteSwatchFile(SwatchKind kind, const VividStyle& record) {
    PathName path;
    // Returns 0 whether or not a path could be built or the delete worked.
    if (swatchFilePath(kind, record.name(), path)) deletePath(path.c_str());
    return 0;
}

int renameSwatchFile(SwatchKind kind, const char* oldName, const char* newName) {
    PathName from, to;
    // Both names must pass isPlainSwatchName. std::rename fails, giving -1, when the old file is
    // missing.
    if (!swatchFilePath(kind, oldName, from) || !swatchFilePath(kind, newName, to)) return -1;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

int writeSwatchIndex(SwatchKind kind, const StyleLibrary& library, const VividStyle* single,
                     bool indexOnly) {
    PathName path;
    if (!swatchKindPath(kind, swatchKindInfo(kind).indexName, path)) return -1;
    std::string lines;
    for (int i = 0; i < library.count(); ++i) {
        VividStyle* record = library.entry(i);
        if (!record->isPlaced()) continue;
        // A null single writes every placed record's file, a non-null single writes only that
        // record's, and indexOnly writes none. Off-grid records are neither written nor listed.
        if (!indexOnly && (single == nullptr || single == record)) writeSwatchFile(kind, *record);
        // Only names that are files of the kind folder are listed.
        auto* lighting = dynamic_cast<VividLightingStyle*>(record);
        // Lighting styles count as holding an item through their lighting scene, and other kinds
        // through their member. A held name Soft adds the line Soft followed by a newline.
        bool holdsItem = lighting != nullptr ? lighting->lightingScene() != nullptr
                                             : record->member() != nullptr;
        if (holdsItem) {
            if (isPlainSwatchName(record->name())) lines += std::string(record->name()) + "\n";
        }
    }
    int result = writeFileReplacing(path.c_str(), [&lines](CommandIO& io) {
        // Raw lines: the keyword stream would indent them.
        return io.writeBytes(lines.data(), static_cast<int>(lines.size())) != 0 ? 1 : 0;
    });
    return result == 0 ? 0 : -1;
}
