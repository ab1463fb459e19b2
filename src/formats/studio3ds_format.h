// 3D Studio (.3ds) model files: a little-endian tree of chunks, each a 16-bit id and a 32-bit
// length that counts its 6-byte header, its data and its sub-chunks.
//
// The reader imports every triangle mesh as polygon objects, one per material its faces use, and
// creates the file's materials; the writer exports objects as one mesh each with the materials of
// their parts. The file is z-up and the scene y-up: a file point (x, y, z) is the scene point
// (x, z, -y).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/busy_cursor.h"
#include "core/byte_reader.h"
#include "core/grow_array.h"
#include "core/vector.h"
#include "formats/model_format.h"
#include "scene/model/output_port.h"

class Object;
class SceneMember;

// The most triangles or vertices one object may have in a file.
constexpr int k3dsMaxPerObject = 65534;

// Reads a file's meshes and materials into parent's scene. The new objects hang below parent and
// are appended to created; normals are built at smoothingAngle degrees (40 when null). Returns 0,
// also when the file held nothing usable, or -1 (nothing created) when it cannot be read.
int read3dsFile(const char* path, SceneMember* parent, GrowArray<Object*>& created,
                const float* smoothingAngle);
// The same over bytes in memory; path becomes the objects' file name. 0.
int read3dsBytes(const std::uint8_t* data, std::size_t size, const char* path, SceneMember* parent,
                 GrowArray<Object*>& created, const float* smoothingAngle);

// Writes the objects' geometry at level as one file; with bake, positions are in world
// coordinates. The file is written beside path and renamed over it once complete. Returns 0;
// kModelExportRefused when an object has more than k3dsMaxPerObject triangles or vertices (an
// alert says so, nothing is written); -1 when the file cannot be written.
int write3dsFile(const char* path, GrowArray<Object*> objects, bool bake, DetailLevel level);

// The parse state of one file.
class Studio3DSReader {
public:
    Studio3DSReader(const char* path, SceneMember* parent, GrowArray<Object*>& created,
                    double smoothingAngle);
    // Walks the file's top chunk (when it is a main or editor chunk) and builds the objects.
    void read(ByteReader& file);

    struct Face {
        std::uint16_t corner[3];
        int material;  // entry of the material-name table, -1 for none
    };
    struct Mesh {
        std::string name;
        std::vector<Vector3D> positions;
        std::vector<Vector3D> texCoords;
        std::vector<Face> faces;
    };
    const std::vector<Mesh>& meshes() const { return meshes_; }

private:
    void readContainer(ByteReader& chunk, int depth);
    void readMaterial(ByteReader& chunk);
    void readNamedObject(ByteReader& chunk);
    void readTriangleMesh(ByteReader& chunk, Mesh& mesh);
    void readFaces(ByteReader& chunk, Mesh& mesh);
    void readFaceGroup(ByteReader& chunk, Mesh& mesh, std::size_t first);
    void buildObjects();
    void countChunk();

    std::string path_;
    SceneMember* parent_;
    GrowArray<Object*>& created_;
    double smoothingAngle_;
    std::vector<Mesh> meshes_;
    std::vector<std::string> materialNames_;   // as read, in file order
    std::vector<std::string> sceneMaterials_;  // the name each was created under
    int objectCounter_ = 1;
    int chunkCount_ = 0;
    BusyCursor cursor_;
};

// A texture coordinate of the file brought into 0..1 the way repeated subtraction or addition of 1
// would: values above 1 end in (0, 1], values below 0 in [0, 1); beyond +-1e10 (or not a number)
// it is 0.
float wrap3dsTexCoord(float value);
