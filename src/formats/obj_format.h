// Wavefront OBJ text: the reader of its geometry lines.
//
// A line is a keyword and its words, keywords matched exactly. Lines end at
// a carriage return or a line feed; empty lines are skipped, and a line
// longer than kObjLineLength characters is cut there, its rest read as the
// next line. Words are separated by spaces and tabs.
#pragma once

#include <cstddef>

class GeometryInterface;

constexpr int kObjLineLength = 4096;

// Reads the "v", "vt" and "vn" lines and the "f", "l" and "p" element lines
// of an OBJ file into mesh, after what it already holds. Corner indices are
// 1-based and refer to the entries of this file; a reference outside them
// (relative indices included) is reported on standard output and dropped
// from its corner. Returns 0, or -1 when the file cannot be opened.
int readObjGeometry(GeometryInterface& mesh, const char* path);

// The same over bytes in memory. Returns 0.
int readObjGeometryText(GeometryInterface& mesh, const char* bytes, size_t size);

// Installs readObjGeometry as the geometry library's OBJ reader, so that
// profiles can take outlines from OBJ files. Called once at start-up (and by
// tests that read such profiles).
void registerObjFormat();
