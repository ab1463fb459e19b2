// Wavefront OBJ text: the reader of its geometry lines.
//
// A line is a keyword and its words, keywords matched exactly. Lines end at
// a carriage return or a line feed and are read whole, however long; empty
// lines are skipped. Words are separated by spaces and tabs.
#pragma once

#include <cstddef>

class GeometryInterface;

// Reads the "v", "vt" and "vn" lines and the "f", "l" and "p" element lines
// of an OBJ file into mesh, after what it already holds. Corner indices are
// 1-based and refer to the entries of this file; a reference outside them
// (relative indices included) is reported on standard output and dropped
// from its corner. Any store works, a packed one too: indices name the
// entries as the store's adders numbered them. Returns 0, or -1 when the
// file cannot be opened.
int readObjGeometry(GeometryInterface& mesh, const char* path);

// The same over bytes in memory. Returns 0.
int readObjGeometryText(GeometryInterface& mesh, const char* bytes, size_t size);

// Installs readObjGeometry as the geometry library's OBJ reader, so that
// profiles can take outlines from OBJ files. Called once at start-up (and by
// tests that read such profiles).
void registerObjFormat();
