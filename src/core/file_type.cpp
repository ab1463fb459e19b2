/*
 * Looks up each file kind in a table indexed by kind minus one, giving its display text, its
 * pattern list, or the extension to put on a saved path. The description and pattern lookups go
 * through one range check that raises an alert and yields an empty text for an unknown kind.
 * setFileTypeExtension does its own range check without an alert, and rewrites the path in place.
 */
#include "core/file_type.h"

#include <cstring>

#include "core/path_name.h"
#include "core/ui_hooks.h"

namespace {

struct FileTypeInfo {
    const char* description;
    const char* patterns;
    const char* extension;  // null for kinds that are not pictures or movies
};

// Indexed by FileType - 1.
const FileTypeInfo kFileTypes[kFileTypeCount] = {
    {"Image Files", "*.psd;*.pct;*.tga;*.png;*.jpg;*.jpeg;*.jp2;*.bmp;*.gif;*.tif", nullptr},
    {"Movie and Image Files", "*.mov;*.psd;*.pct;*.tga;*.png;*.jpg;*.jpeg;*.jp2;*.bmp;*.gif;*.tif",
     nullptr},
    {"Quicktime Movie", "*.mov", ".mov"},
    {"AVI Movie", "*.avi", ".avi"},
    {"Photoshop", "*.psd", ".psd"},
    {"PICT", "*.pct", ".pct"},
    {"Targa", "*.tga", ".tga"},
    {"JPEG", "*.jpg;*.jpeg", ".jpg"},
    {"BMP", "*.bmp", ".bmp"},
    {"PNG", "*.png", ".png"},
    {"JPEG 2000", "*.jp2", ".jp2"},
    {"GIF", "*.gif", ".gif"},
    {"TIFF", "*.tif", ".tif"},
    {"Illustrator File (.ai)", "*.ai", nullptr},
    {"Material Library", "*.qvm", nullptr},
    {"Object Style Library", "*.qvs", nullptr},
    {"Light Library", "*.qvl", nullptr},
    {"Light Style Library", "*.qvi", nullptr},
    {"Solidarium Project (.qvp)", "*.qvp", nullptr},
    {"Motionarium Project (.qva)", "*.qva", nullptr},
    {"Vexilla Project (.qvf)", "*.qvf", nullptr},
    {"Quorvane Project", "*.qvp;*.qva", nullptr},
    {"FACT File (.fac)", "*.fac", nullptr},
    {"C4D File (.c4d)", "*.c4d", nullptr},
    {"OBJ File (.obj)", "*.obj", nullptr},
    {"DXF File (.dxf)", "*.dxf", nullptr},
    {"Lightwave File (.lwo)", "*.lwo", nullptr},
    {"3DS File (.3ds)", "*.3ds", nullptr},
    {"Quorvane Objects (.qvo)", "*.qvo", nullptr},
    {"Font File", "*.ttf;*.pfb;*.pfa", nullptr},
    {"Text File (.txt)", "*.txt", nullptr},
    {"PDF FIle (.pdf)", "*.pdf", nullptr},
    {"FBX File (.fbx)", "*.fbx", nullptr},
    {"All Files (*.*)", "*.*", nullptr},
};

// Kinds 1 to 4 are never offered as numbered sequences.
constexpr FileType kFirstSequenceType = 5;
// Extensions this long or shorter, the dot included, are replaced.
constexpr size_t kMaxExtensionLength = 4;

// Any number outside 1 to kFileTypeCount is refused here, so callers only test for null before
// reading the table.
const FileTypeInfo* findFileType(FileType type) {
    if (type < 1 || type > kFileTypeCount) {
        showAlert("\rDEBUG!!! Unknown File Description - fix this in AFile!!!");
        return nullptr;
    }
    return &kFileTypes[type - 1];
}

}  // namespace

std::string fileTypeDescription(FileType type, bool sequence) {
    const FileTypeInfo* info = findFileType(type);
    if (info == nullptr) return "";
    std::string text = info->description;
    // Kinds 1 to 4 keep their text even with sequence set; for example, kind 3 stays "Quicktime
    // Movie" while kind 10 becomes "PNG Sequence".
    if (sequence && type >= kFirstSequenceType) text += " Sequence";
    return text;
}

std::string fileTypePattern(FileType type) {
    const FileTypeInfo* info = findFileType(type);
    return info ? info->patterns : "";
}

bool setFileTypeExtension(char* path, FileType type) {
    // The range is tested here directly rather than through findFileType, so an unknown kind
    // returns false without an alert.
    if (path == nullptr || type < 1 || type > kFileTypeCount) return false;
    const char* extension = kFileTypes[type - 1].extension;
    if (extension == nullptr) return true;  // other kinds keep the path as it is

    const char* slash = std::strrchr(path, '/');
    const char* nameStart = slash ? slash + 1 : path;
    // The dot is searched only after the last '/', so a dot in a folder name is never taken as the
    // extension.
    const char* dot = std::strrchr(nameStart, '.');
    size_t length = std::strlen(path);
    // With PNG, "a/pic.tga" cuts at the dot and becomes "a/pic.png", while "a/pic.jpeg" (".jpeg"
    // is five characters) keeps its text and becomes "a/pic.jpeg.png".
    size_t base =
        (dot && std::strlen(dot) <= kMaxExtensionLength) ? static_cast<size_t>(dot - path) : length;
    size_t extensionLength = std::strlen(extension);
    // The new path is base + extensionLength characters long, and it must stay within
    // kMaxPathLength before anything is written.
    if (base + extensionLength > static_cast<size_t>(kMaxPathLength)) return false;
    // The copy includes the terminating zero, which also cuts off any longer text that followed
    // the replaced extension.
    std::memcpy(path + base, extension, extensionLength + 1);
    return true;
}
