// ElectricImage FACT (.fac) model files: IFF-style chunks (a four-character tag and a big-endian
// length of the bytes after it, no padding), "FORM" chunks holding a form type and nested chunks.
//
// The reader imports each group ("GRUP" form) as a polygon object placed by its matrices, with
// its colour as a material; the writer exports each material part of each object as a group. File
// coordinates are the scene's with z negated. Real numbers of the group headers are 12-byte
// extended values: the 64-bit significand least significant byte first, two zero bytes, then the
// sign and 15-bit exponent (bias 16383), least significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/busy_cursor.h"
#include "core/byte_reader.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "geometry/sort_utils.h"
#include "scene/model/output_port.h"

class ByteWriter;
class GeometryInterface;
class Material;
class Object;
class ObjectP;
class SceneMember;
class Transform;

// Imports the file's groups as objects below parent, appended to created. 0, or -1 (nothing
// created) when the file cannot be read.
int readFactFile(const char* path, SceneMember* parent, GrowArray<Object*>& created);
// The same over bytes in memory; path becomes the objects' file name. 0.
int readFactBytes(const std::uint8_t* data, std::size_t size, const char* path, SceneMember* parent,
                  GrowArray<Object*>& created);

// Writes the objects' geometry at level as one file, written beside path and renamed over it once
// complete. 0, or -1 when it cannot be written.
int writeFactFile(const char* path, GrowArray<Object*> objects, DetailLevel level);

// The parse state of one file.
class FactReader {
public:
    FactReader(const char* path, SceneMember* parent, GrowArray<Object*>& created);
    // The chunk loop, then the finishing of every group.
    void readChunks(ByteReader& file);

private:
    struct Group {
        ObjectP* object = nullptr;
        int vertexCount = 0;
        int polygonCount = 0;
        long long childrenLeft = 0;
        std::uint8_t flags = 0;
    };

    void handleChunk(const char* tag, ByteReader& chunk, const char* formType);
    void new_group();
    void readCoordinates(ByteReader& chunk, int recordSize);
    void readNormals(ByteReader& chunk);
    void readElements(ByteReader& chunk);
    void readGroupInfo(ByteReader& chunk);
    void readGroupLink(ByteReader& chunk);
    void readGroupStructure(ByteReader& chunk);
    void readGroupAttributes(ByteReader& chunk);
    void finishGroups();
    ObjectP* current() const { return stack_.empty() ? nullptr : stack_.back().object; }

    std::string path_;
    SceneMember* parent_;
    GrowArray<Object*>& created_;
    BusyCursor cursor_;
    std::vector<Group> stack_;
    ObjectP* defaultGroup_ = nullptr;
    int groupCounter_ = 1;
};

// One face corner of the writer: its position, texture-coordinate and normal index (-1 for none),
// ordered by position, then texture coordinate, then normal.
class ComboVertex : public Comparable {
public:
    ComboVertex() = default;
    ComboVertex(int position, int texCoord, int normal)
        : position(position), texCoord(texCoord), normal(normal) {}
    int compareTo(const Comparable& other) const override;

    int position = -1;
    int texCoord = -1;
    int normal = -1;
};

// Writes one "GRUP" form: the group header (name cut to 31 characters; the matrices flipped into
// file coordinates), the merged vertices and the faces of the mesh's polygons of part. material
// may be null (no "GATR"). 1.
int writeFactGroup(ByteWriter& out, const GeometryInterface& mesh, int part, const char* name,
                   int childCount, const Matrix4x4& worldMatrix, const Matrix4x4& localMatrix,
                   const Transform& transform, double r, double g, double b, double a,
                   Material* material);
// The face records of every polygon (corners faceStarts[i] .. faceStarts[i + 1] - 1 of
// cornerCombos, mapped to file vertices by comboToVertex); the bytes written.
std::size_t writeFactFaces(ByteWriter& out, const GrowArray<int>& faceStarts,
                           const GrowArray<int>& cornerCombos, const GrowArray<int>& comboToVertex,
                           int vertexCount, const std::uint8_t colour[3]);
// One polygon of n corners as quadrilaterals (c0, c1, c2, c3), (c0, c3, c4, c5), ... and, for an
// odd n, a last triangle of c0 and the last two corners. The bytes written.
std::size_t writeFactFan(ByteWriter& out, int n, const int* corners, int vertexCount,
                         const std::uint8_t colour[3]);
std::size_t writeFactQuad(ByteWriter& out, const int* corners, int vertexCount,
                          const std::uint8_t colour[3]);
std::size_t writeFactTriangle(ByteWriter& out, const int* corners, int vertexCount,
                              const std::uint8_t colour[3]);
// The bytes of one vertex index at a group of vertexCount vertices: 1, 2, 3 or 4.
int factIndexWidth(long long vertexCount);
// Three floats per merged vertex: kind 0 the position, 1 the texture coordinate, 2 the normal
// (0, 0, 0 where the corner has none).
void gatherVertexData(const GeometryInterface& mesh, const std::vector<ComboVertex>& vertices,
                      int kind, std::vector<float>& out);

// The extended value at bytes (12 bytes, file layout) and back.
void extendedToDouble(const std::uint8_t* bytes, double& out);
void doubleToExtended(double in, std::uint8_t* bytes);
double readExtended(ByteReader& in);
void readExtendedMatrix(ByteReader& in, double out[16]);
void writeExtendedMatrix(ByteWriter& out, const double m[16]);
// S M S with S = diag(1, 1, -1): between scene and file coordinates, in place.
void flipHandedness(Matrix4x4& m);
// Writes at lengthPosition the big-endian count of the bytes after its four up to the end.
void patchChunkLength(ByteWriter& out, std::size_t lengthPosition);
