// The 3D model file kinds that import and export know, with the extension
// that names each and the tag that messages show for it.
#pragma once

#include <iosfwd>

enum class ModelFormat : int {
    QVO = 0,
    FACT = 1,
    C4D = 2,
    OBJ = 3,
    DXF = 4,
    LWO = 5,
    ThreeDS = 6,
    FBX = 7,
};

constexpr int kModelFormatCount = 8;
// Answered by a model writer that refused the export and has already told the user why.
constexpr int kModelExportRefused = -2;
// The remembered import kind before any file was chosen.
constexpr int kNoModelFormat = 9;

// ".qvo", ".fac", ".c4d", ".obj", ".dxf", ".lwo", ".3ds", ".fbx".
const char* modelFormatExtension(ModelFormat kind);
// "QVO", "FACT", "C4D", "OBJ", "DXF", "LWO", "3DS"; "Unknown" for FBX and
// any value outside the kinds.
const char* modelFormatTag(int kind);
// The kind whose extension (with its dot) equals the text exactly, tried in
// the order .qvo, .obj, .fac, .c4d, .dxf, .lwo, .3ds, .fbx; -1 for none.
int modelFormatOfExtension(const char* extension);

std::ostream& operator<<(std::ostream& out, ModelFormat kind);
