// LightWave object (.lwo) files: an IFF "FORM" of type "LWO2" (read and written) or "LWOB" (read),
// holding chunks of a four-character tag and a big-endian 32-bit length; surface sub-chunks have
// 16-bit lengths. File coordinates are the scene's with z negated.
//
// The reader imports one polygon object per layer and surface tag its polygons use, and one
// material per surface; the writer exports one layer per material part of each object, with the
// surfaces of the materials used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/busy_cursor.h"
#include "core/byte_reader.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/vector.h"
#include "scene/model/output_port.h"

class ByteWriter;
class GeometryInterface;
class Material;
class Object;
class SceneMember;
class Transform;

// Imports the file's layers as objects below parent, appended to created; layers without a
// smoothing angle of their own get normals at *defaultAngle degrees (40 when null). 0, or -1
// (nothing created) when the file cannot be read.
int readLwoFile(const char* path, SceneMember* parent, GrowArray<Object*>& created,
                const float* defaultAngle);
// The same over bytes in memory; path becomes the objects' file name. 0.
int readLwoBytes(const std::uint8_t* data, std::size_t size, const char* path, SceneMember* parent,
                 GrowArray<Object*>& created, const float* defaultAngle);

// Writes the objects' geometry at level as one LWO2 file, with shadingAngle (degrees) as every
// surface's smoothing angle; with bake, points are in world coordinates. Written beside path and
// renamed over it once complete. 0, or -1 when it cannot be written.
int writeLwoFile(const char* path, GrowArray<Object*> objects, float shadingAngle, bool bake,
                 DetailLevel level);

// The parse state of one file.
class LwoReader {
public:
    LwoReader(const char* path, SceneMember* parent, GrowArray<Object*>& created,
              double defaultAngle);
    // The chunk loop, then the building of the objects; the number of layers read.
    int readChunks(ByteReader& file);

    struct Polygon {
        std::vector<int> corners;
        int part = 0;
    };
    struct Layer {
        std::string name = "LWO group";
        Vector3D pivot;
        bool hasPivot = false;
        double smoothingAngle = -1;  // degrees; negative until a surface sets it
        std::vector<Vector3D> points;
        std::vector<Polygon> polygons;
        std::vector<Vector3D> texCoords;  // one per point once a map was read
        bool hasTexCoords = false;
    };

private:
    void handleChunk(const char* tag, ByteReader& chunk);
    void readTags(ByteReader& chunk);
    void readLayer(ByteReader& chunk);
    void readPoints(ByteReader& chunk);
    void readPolygons(ByteReader& chunk);
    void readPolygonTags(ByteReader& chunk);
    void readVertexMap(ByteReader& chunk);
    void readSurface(ByteReader& chunk);
    void readBoundingBox(ByteReader& chunk);
    Layer& newLayer();
    Layer& layer();
    void buildObjects();

    std::string path_;
    SceneMember* parent_;
    GrowArray<Object*>& created_;
    double defaultAngle_;
    bool lwo2_ = true;
    BusyCursor cursor_;
    std::vector<std::string> tags_;
    std::vector<Layer> layers_;
    int objectCounter_ = 1;
};

// A string: its characters up to a zero byte, then the padding that makes it take an even number
// of bytes; without a zero byte, the rest of the data. The bytes consumed.
std::size_t readLwoString(ByteReader& in, std::string& out);
void writeLwoString(ByteWriter& out, const std::string& text);
// An index: two bytes, or four when the first is FF (the last three holding the index).
std::uint32_t readLwoIndex(ByteReader& in);
// Two bytes below 0xFF00, else four (FF and three bytes).
void writeLwoIndex(ByteWriter& out, std::uint32_t index);

// Writes one layer's LAYR, PNTS, BBOX, POLS, PTAG and VMAP chunks: the mesh's polygons of part
// with their corners merged into points. childCount, localMatrix, the colour, shadingAngle and
// flag are not used.
void writeLwoLayer(ByteWriter& out, const GeometryInterface& mesh, int part, int layerNumber,
                   const std::string& name, int childCount, const Matrix4x4& worldMatrix,
                   const Matrix4x4& localMatrix, const Transform& transform, double r, double g,
                   double b, double a, Material* material, float shadingAngle, bool bake, int flag,
                   const std::vector<std::string>& tagTable);
