// The readers and writers of the model file kinds, by ModelFormat.
//
// Import and export dispatch through this table. The program's own object
// files (".qvo") are filled in from the start; the other kinds get their
// reader and writer when those are installed (tests put stubs here). A kind
// without one fails: the dispatcher answers -1.
#pragma once

#include <functional>

#include "core/grow_array.h"
#include "formats/model_format.h"

class Object;
class SceneMember;

// What a writer is told besides the path and the objects. Each kind's
// writer reads the values its format has.
struct ModelWriteOptions {
    bool highQuality = true;
    float angle = 40.0f;  // smoothing angle, degrees
    bool bake = true;
    const char* lineEnd = "\r\n";
};

// Creates the file's objects below parent and appends each to created;
// smoothingAngle (degrees) is given to the kinds that build smoothed meshes
// (LWO, 3DS) and null for the others. 0 on success.
using ModelReader = std::function<int(const char* path, SceneMember* parent,
                                      GrowArray<Object*>& created, const float* smoothingAngle)>;
// Writes the world geometry of every listed object. 0 on success.
using ModelWriter = std::function<int(const char* path, GrowArray<Object*>& objects,
                                      const ModelWriteOptions& options)>;

// The reader or writer of a kind; an empty function when none is installed.
ModelReader modelReader(ModelFormat kind);
ModelWriter modelWriter(ModelFormat kind);
void setModelReader(ModelFormat kind, ModelReader reader);
void setModelWriter(ModelFormat kind, ModelWriter writer);
// Back to the built-in table: object files only.
void resetModelFormatTable();

// The object-file reader: reads the file's members into parent's scene,
// hangs the new top-level objects below parent and lists every new object.
// 0, or -1 when the file cannot be read.
int readObjectFileInto(const char* path, SceneMember* parent, GrowArray<Object*>& created);
