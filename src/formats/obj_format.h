// Wavefront OBJ text: the reader of its geometry lines.
//
// A line is a keyword and its words, keywords matched exactly. Lines end at
// a carriage return or a line feed and are read whole, however long; empty
// lines are skipped. Words are separated by spaces and tabs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "scene/model/output_port.h"

class GeometryInterface;
class Object;
class SceneMember;

// Reads the "v", "vt" and "vn" lines and the "f", "l" and "p" element lines
// of an OBJ file into mesh, after what it already holds. Corner indices are
// 1-based and refer to the entries of this file; a reference outside them
// (relative indices included) is reported on standard output and dropped
// from its corner (reported to the diagnostic sink). Any store works, a packed one too: indices
// name the entries as the store's adders numbered them. Returns 0, or -1 when the file cannot be
// opened.
int readObjGeometry(GeometryInterface& mesh, const char* path);

// The same over bytes in memory. Returns 0.
int readObjGeometryText(GeometryInterface& mesh, const char* bytes, size_t size);

// Installs readObjGeometry as the geometry library's OBJ reader, so that
// profiles can take outlines from OBJ files. Called once at start-up (and by
// tests that read such profiles).
void registerObjFormat();

// Imports the OBJ file at path as polygon objects of parent's scene, one for
// each group of the file ("OBJ default" for a file without groups) that has
// elements, hung below parent and appended to created. Relative (negative)
// references, continuation lines ending in a backslash and repeated groups
// are read; a reference outside the entries read so far is reported to the
// diagnostic sink and dropped from its corner. Faces that reference no
// normal get normals built at the default hard-shading angle; otherwise the
// file's normals are kept. Each object's pivot is the centre of its world
// bounds and its file name the path. Returns 0, or -1 (nothing created)
// when the file cannot be opened.
int readObjFile(const char* path, SceneMember* parent, GrowArray<Object*>& created);

// Writes the base geometry at level of every listed object as one OBJ file,
// each line ended with lineEnd; with bake set, positions and normals are in
// world coordinates. A frame-by-frame extruded object (a profile sequence as
// face profile) is written once per sequence frame. The file is written
// beside the target and renamed over it once complete. Returns 0, or -1
// ("Cannot open '<path>'." to the diagnostic sink) when it cannot be
// written; an earlier file at path is then kept.
int writeObjFile(const char* path, GrowArray<Object*> objects, DetailLevel level, uint8_t bake,
                 const char* lineEnd);

// The "v", "vt" and "vn" lines of one mesh; with bake set, positions go
// through world and normals through its inverse transpose (kept at unit
// length). Appends to out.
void writeObjVertexLines(std::string& out, const GeometryInterface& mesh, const Matrix4x4& world,
                         bool bake, const char* lineEnd);

// One group block: its head, then a line per element of that part (every
// element for part -1). Indices are offset by the three 1-based bases.
void writeObjGroup(std::string& out, const char* groupName, const GeometryInterface& mesh, int part,
                   int positionBase, int texCoordBase, int normalBase, const char* lineEnd);
