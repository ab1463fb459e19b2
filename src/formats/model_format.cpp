/*
 * Maps each ModelFormat to its extension and message tag through one table. The order of the
 * table's rows, not the enum values, sets the order in which extensions are tried, and every
 * lookup is a linear scan.
 */
#include "formats/model_format.h"

#include <cstring>
#include <ostream>

namespace {

struct FormatRow {
    ModelFormat kind;
    const char* extension;
    const char* tag;
};

// In the order extensions are tried.
constexpr FormatRow kFormats[kModelFormatCount] = {
    {ModelFormat::QVO, ".qvo", "QVO"},     {ModelFormat::OBJ, ".obj", "OBJ"},
    {ModelFormat::FACT, ".fac", "FACT"},   {ModelFormat::C4D, ".c4d", "C4D"},
    {ModelFormat::DXF, ".dxf", "DXF"},     {ModelFormat::LWO, ".lwo", "LWO"},
    {ModelFormat::ThreeDS, ".3ds", "3DS"}, {ModelFormat::FBX, ".fbx", "Unknown"},
};

// Any int that matches no row, such as kNoModelFormat, gives null, so the callers fall back to ""
// or "Unknown".
const FormatRow* rowOf(int kind) {
    for (const FormatRow& row : kFormats) {
        if (static_cast<int>(row.kind) == kind) return &row;
    }
    return nullptr;
}

}  // namespace

const char* modelFormatExtension(ModelFormat kind) {
    const FormatRow* row = rowOf(static_cast<int>(kind));
    return row != nullptr ? row->extension : "";
}

const char* modelFormatTag(int kind) {
    const FormatRow* row = rowOf(kind);
    return row != nullptr ? row->tag : "Unknown";
}

int modelFormatOfExtension(const char* extension) {
    if (extension == nullptr) return -1;
    for (const FormatRow& row : kFormats) {
        // strcmp is case-sensitive, so ".OBJ" matches nothing and gives -1.
        if (std::strcmp(extension, row.extension) == 0) return static_cast<int>(row.kind);
    }
    return -1;
}

std::ostream& operator<<(std::ostream& out, ModelFormat kind) {
    // Prints the tag followed by the number, such as "LWO(5)".
    return out << modelFormatTag(static_cast<int>(kind)) << '(' << static_cast<int>(kind) << ')';
}
