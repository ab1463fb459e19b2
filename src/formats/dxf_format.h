// DXF model files: the 3DFACE entities of the ENTITIES section, one layer
// per object and one palette colour per face.
//
// A DXF file is pairs of lines, a group code and its value. Every value is
// one whole line, however long, an empty line included; a line ends at LF,
// CR or CR LF. The file's X, Y, Z are the scene's x, -z, y.
//
// Where the functions live:
//   dxf_palette.cpp  the 256-colour palette both directions use
//   dxf_reader.cpp   readDxfFile and its name tables and number reading
//   dxf_writer.cpp   writeDxfFile, writeDxfFaces, sanitizeDxfName
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/color.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "scene/model/output_port.h"

class GeometryInterface;
class Object;
class SceneMember;
class TargetFile;

// --- Palette ---

// The palette entry (1..256) nearest to the colour by squared RGB distance;
// of equally near entries the lowest wins.
int nearestDxfColor(float r, float g, float b);
// The colour of a palette entry with alpha 1; 0, or -1 (rgba unchanged)
// for an index outside 1..256.
int dxfColorToRgb(int index, ColorRGBA& rgba);

// --- Reading ---

// The decimal number a value line starts with, after blanks and tabs, in
// the C locale; conversion stops at the first character that is not part
// of it, and a line without one reads as 0.
double readDxfNumber(std::string_view line);

// Names in order of first appearance, found by comparing whole names; an
// empty name is a name like any other.
struct DxfNameTable {
    std::vector<std::string> names;
    std::unordered_map<std::string, int> index;     // name -> first slot
    std::unordered_map<std::string, int> dotStems;  // text before a first '.' -> first slot

    // Appends the name and returns its slot.
    int add(const std::string& name);
    int count() const { return static_cast<int>(names.size()); }
};

// The slot of the name, or -1.
int findDxfName(const DxfNameTable& table, const std::string& name);
// The slot of the first material name that is the name itself or the name
// made unique by a '.' and what follows it ("DXF color 5.1" for
// "DXF color 5"), or -1.
int findDxfMaterial(const DxfNameTable& table, const std::string& name);

// Imports the 3DFACE entities of the file as polygon objects of parent's
// scene, one per layer that has faces, named after the layer, hung below
// parent and appended to created. Each colour value makes one material
// "DXF color <value>", shared by the layers of that value. Returns 0, or -1
// (nothing created, the scene as it was) when the file cannot be opened, a
// face lacks coordinates or the ENTITIES section is not closed.
int readDxfFile(const char* path, SceneMember* parent, GrowArray<Object*>& created);
// The same over bytes in memory; path becomes the objects' file name.
int readDxfText(const char* bytes, size_t size, const char* path, SceneMember* parent,
                GrowArray<Object*>& created);

// --- Writing ---

// Replaces every blank, '!', '(', ')', ',', '.', '/' and '\' by '_'.
void sanitizeDxfName(std::string& name);

// Appends to out a 3DFACE entity for every face of part with three or four
// corners (a triangle repeats its third corner) on the layer, its name
// sanitised, in the palette colour nearest (r, g, b), and hands out to
// file as it fills. With bake set, positions go through world first. 0.
int writeDxfFaces(TargetFile& file, std::string& out, const GeometryInterface& mesh, int part,
                  std::string layerName, const Matrix4x4& world, bool bake, float r, float g,
                  float b, const char* lineEnd);

// Writes the base geometry at level of every listed object as one DXF file,
// each line ended with lineEnd: one layer per material part of each object
// (per frame of a profile sequence), faces split into pieces of at most
// four corners. An object without faces is left out. The file is written
// beside the target and renamed over it once complete. Returns 0, or -1
// when it cannot be written; an earlier file at path is then kept.
int writeDxfFile(const char* path, GrowArray<Object*> objects, uint8_t bake, DetailLevel level,
                 const char* lineEnd);
