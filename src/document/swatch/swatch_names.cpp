/*
 * Builds the name list of one swatch kind folder from two sources: the index file first, then the
 * folder's own files. readIndexLines cuts the index into lines no longer than
 * kSwatchIndexLineLimit. listSwatchNames keeps only the plain names among those lines, then walks
 * the folder entries and adds each file that carries the extension, with the extension taken off.
 * Names already taken from the index are not added again, so index order always comes before
 * folder order and no name appears twice.
 */
#include "document/swatch/swatch_names.h"

#include <cstring>
#include <string>

#include "core/afile.h"
#include "core/file_system.h"
#include "core/path_name.h"
#include "document/swatch/swatch_files.h"
#include "document/swatch/swatch_folders.h"

namespace {

// Linear search with strcmp, so the match is exact and case-sensitive: "Red" and "red" count as
// two names.
bool listed(const std::vector<GrowString>& names, const char* name) {
    for (const GrowString& entry : names) {
        if (std::strcmp(entry.cString(), name) == 0) return true;
    }
    return false;
}

// Splits the index file into its lines, each cut at the line limit.
void readIndexLines(const char* path, std::vector<std::string>& lines) {
    AFile file(path);
    if (file.openRead() != 0) return;
    std::string line;
    bool overLong = false;
    char buffer[4096];
    // A CR LF pair gives an empty line between its two characters; finish skips empty lines, so
    // blank lines and CRLF endings add nothing.
    auto finish = [&] {
        if (!line.empty()) lines.push_back(line);
        line.clear();
        overLong = false;
    };
    // Reading stops at the first read that returns 0 or less; an index that cannot be opened
    // leaves lines as it was.
    for (int count; (count = file.read(buffer, sizeof buffer)) > 0;) {
        for (int i = 0; i < count; ++i) {
            char c = buffer[i];
            if (c == '\n' || c == '\r') {
                finish();
            } else if (static_cast<int>(line.size()) < kSwatchIndexLineLimit && !overLong) {
                line += c;
            } else {
                overLong = true;  // the rest of the line is dropped
            }
        }
    }
    // Keeps a last line that has no line end after it.
    finish();
    file.close();
}

}  // namespace

int listSwatchNames(const char* folder, const char* kindFolder, const char* indexName,
                    const char* extension, std::vector<GrowString>& out) {
    out.clear();
    PathName indexPath;
    // The index is optional: when its path cannot be formed, names come only from the folder's
    // files.
    if (swatchFolderPath(folder, kindFolder, indexName, indexPath)) {
        std::vector<std::string> lines;
        readIndexLines(indexPath.c_str(), lines);
        for (const std::string& line : lines) {
            if (isPlainSwatchName(line.c_str())) out.emplace_back(line.c_str());
        }
    }
    PathName kindPath;
    // Still gives 0 when the kind folder path fails; out then holds only the index names.
    if (!swatchFolderPath(folder, kindFolder, nullptr, kindPath)) return 0;
    size_t extensionLength = std::strlen(extension);
    // Entries are numbered from 1, and the loop ends at the first number that gives no entry.
    for (int n = 1;; ++n) {
        std::unique_ptr<PathName> entry = folderEntryPath(kindPath.c_str(), n);
        if (!entry) break;
        char name[256] = {};
        if (!fileNameOfPath(entry->c_str(), name, sizeof name)) continue;
        size_t length = std::strlen(name);
        // With extension ".abc", "Red.abc" (7 characters) passes and is listed as "Red"; "x.ab" (4
        // characters) is skipped by the length test.
        if (name[0] == '.' || std::strcmp(name, indexName) == 0 || length <= 4 ||
            length <= extensionLength ||
            std::strcmp(name + length - extensionLength, extension) != 0) {
            continue;
        }
        name[length - extensionLength] = '\0';
        if (!listed(out, name)) out.emplace_back(name);
    }
    return 0;
}
