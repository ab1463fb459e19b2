// C4D model files of the legacy "MC50" / "DOK5" layout: polygon objects
// with their placement, points, triangles, quadrilaterals, texture
// coordinates and material, and materials with colour and specular values.
//
// All numbers are big-endian; floats are 32-bit. After a 16-byte header
// ("MC50", the byte count of what follows, "DOK5", the version) the file is
// a list of chunks: an int32 whose low 24 bits are the id, an int32 length
// and that many bytes of content; id 0 ends a list. Materials (5703) and
// objects (5020) hold lists of sub-chunks. The file's coordinates are the
// scene's with z negated.
//
// Where the functions live:
//   c4d_reader.cpp  readC4DFile and the chunks it reads
//   c4d_writer.cpp  writeC4DFile and the chunks it writes
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "scene/model/output_port.h"

class ByteReader;
class GeometryInterface;
class MaterialX;
class Object;
class SceneMember;
class TargetFile;
class Transform;

// The version the writer writes; the reader takes files from 5000 on.
constexpr int32_t kC4DVersion = 5190;
constexpr int32_t kC4DOldestVersion = 5000;

// --- Reading ---

// Imports the materials and polygon objects of the file into parent's
// scene: each object hung below parent and appended to created, each
// material's final name appended to the material table that objects'
// material numbers index. Returns 0, or -1 (nothing created) when the file
// cannot be read or its header is not "MC50" ... "DOK5" with a version of
// at least 5000. Damaged chunks give fewer objects, never more.
int readC4DFile(const char* path, SceneMember* parent, GrowArray<Object*>& created);
// The same over bytes in memory; path becomes the objects' file name.
int readC4DBytes(const uint8_t* data, size_t size, const char* path, SceneMember* parent,
                 GrowArray<Object*>& created);
// Reads the content of one 5703 chunk, makes its material in parent's
// scene and appends the material's name to the table.
void readC4DMaterial(ByteReader& chunk, SceneMember* parent, std::vector<std::string>& table);
// Reads the content of one 5020 chunk and makes its object, unless it has
// no polygon.
void readC4DObject(ByteReader& chunk, const char* path, SceneMember* parent,
                   GrowArray<Object*>& created, const std::vector<std::string>& table);
// Passes length bytes of content; false (the reader at its end) when fewer
// remain.
bool skipC4DChunk(ByteReader& reader, uint32_t length);

// --- Writing ---

// Big-endian bytes gathered for a TargetFile, with the count written.
class C4DOutput {
public:
    explicit C4DOutput(TargetFile& file) : file_(&file) {}
    // Gathers into bytes only (for a chunk whose length is needed first).
    C4DOutput() = default;

    void int8(int8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void boolean(bool v) { int8(v ? 1 : 0); }
    void int16(int16_t v);
    void int32(int32_t v);
    void float32(float v);
    // int16 length, then the characters.
    void string(const std::string& text);
    void raw(const void* data, size_t size);
    // A chunk header: the id, then the length of its content.
    void header(int32_t id, int32_t length) {
        int32(id);
        int32(length);
    }
    // Appends what another output gathered.
    void append(const C4DOutput& other) { bytes_ += other.bytes_; }

    // Bytes gathered since this output was made.
    int64_t written() const { return flushed_ + static_cast<int64_t>(bytes_.size()); }
    // Hands the gathered bytes to the file once there are enough (or always,
    // with force).
    void flush(bool force = false);
    const std::string& bytes() const { return bytes_; }

private:
    TargetFile* file_ = nullptr;
    std::string bytes_;
    int64_t flushed_ = 0;
};

// Writes one 5703 chunk; the bytes written (the name's length + 1661).
int writeC4DMaterial(C4DOutput& out, const MaterialX& material);
// Writes one 5020 chunk of the faces of part (three and four corners) with
// their points relative to the pivot, placed by world; the material's number
// is its slot in the table (0 for none or slot 0). The bytes written.
int writeC4DObject(C4DOutput& out, const GeometryInterface& mesh, int part, const std::string& name,
                   const Matrix4x4& world, const Transform& transform, float shadingAngle,
                   const char* material, const std::vector<std::string>& table);
// The fixed chunks that close a file (140 and 171 bytes with their headers).
void writeC4DBlock2000(C4DOutput& out);
void writeC4DBlock4000(C4DOutput& out);

// Writes the base geometry at level of every listed object as one file: a
// material for each distinct front material of the extruded objects, then
// one object per material part of each object (per frame of a profile
// sequence), faces split into pieces of at most four corners. An object
// without faces is reported to the diagnostic sink and left out. The file
// is written beside the target and renamed over it once complete. Returns
// 0, or -1 when it cannot be written; an earlier file at path is then kept.
int writeC4DFile(const char* path, GrowArray<Object*> objects, float shadingAngle,
                 DetailLevel level);
