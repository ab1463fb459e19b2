// The reader of OBJ files as the geometry library sees it.
//
// Outlines can be read from the faces of an OBJ file ("infileObj" lines of a
// profile), but the file formats live in a library above this one. The
// formats library installs its reader here at start-up (registerObjFormat);
// until it has, such outlines are not read and the load reports it.
#pragma once

class GeometryInterface;

// Reads the geometry of the OBJ file at path after what mesh holds. Returns
// 0, or -1 when the file cannot be read.
using ObjFileReader = int (*)(GeometryInterface& mesh, const char* path);

// Sets (or, with null, removes) the process-wide OBJ reader. Safe on any
// thread.
void setObjFileReader(ObjFileReader reader);
// The installed reader, or null.
ObjFileReader objFileReader();
