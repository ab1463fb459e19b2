// The C4D import: materials and polygon objects.
//
// Every chunk and sub-chunk is read within its own length and the rest of
// it passed over. What does not fit is handled so:
// - a chunk header that cannot be read, or a chunk longer than what holds
//   it, ends its list (the file was cut short): what was read is kept;
// - fields a sub-chunk is too short for read as 0 (an empty name);
// - a count of points, texture coordinates or polygons beyond the bytes of
//   its sub-chunk rejects that sub-chunk;
// - a polygon naming a point the object does not have is dropped, and one
//   naming a texture coordinate beyond those read gets none;
// - a material number outside the file's materials gives no material.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/busy_cursor.h"
#include "core/byte_reader.h"
#include "core/diagnostics.h"
#include "formats/c4d_format.h"
#include "geometry/mesh_builder.h"
#include "geometry/packed_obj_db.h"
#include "geometry/transform.h"
#include "materials/material.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"

namespace {

// Chunks read between two steps of the busy cursor.
constexpr int kChunksPerCursorStep = 20;

// A point or direction stored with z negated; the z axis of a frame is
// stored with x and y negated instead (flip).
Vector3D readVector(ByteReader& in, bool flip = false) {
    double x = in.f32(), y = in.f32(), z = in.f32();
    return flip ? Vector3D(-x, -y, z) : Vector3D(x, y, -z);
}

// An int16 length and that many characters, kept up to the longest name a
// member has; a length beyond the bytes left reads as an empty name.
std::string readString(ByteReader& in) {
    uint16_t length = in.u16();
    const uint8_t* bytes = in.bytes(length);
    if (bytes == nullptr) return std::string();
    size_t kept = length < SceneMember::kMaxNameLength ? length : SceneMember::kMaxNameLength;
    return std::string(reinterpret_cast<const char*>(bytes), kept);
}

// Calls handle(id, content) for each chunk of the list until the end
// chunk. A header that cannot be read, or a length beyond what is left,
// ends the list.
template <typename Handle>
void forEachChunk(ByteReader& list, Handle handle) {
    while (list.remaining() >= 8) {
        size_t at = list.position();
        uint32_t id = list.u32() & 0xFFFFFF;
        uint32_t length = list.u32();
        if (length > list.remaining()) {
            diagnostic("C4D import: the chunk %u at byte %zu of its list claims %u bytes of %zu.\n",
                       id, at, length, list.remaining());
            list.skip(list.remaining());
            return;
        }
        ByteReader content = list.sub(list.position(), length);
        skipC4DChunk(list, length);
        if (id == 0) return;
        handle(id, content);
    }
}

// Whether count entries of size bytes each fit in what the reader has left.
bool countFits(ByteReader& in, uint32_t count, size_t size, int id) {
    if (count <= in.remaining() / size) return true;
    diagnostic("C4D import: the sub-chunk %d claims %u entries of %zu bytes in %zu.\n", id, count,
               size, in.remaining());
    return false;
}

// The name a member read from the file takes: unique in the scene, with
// "." before the number when dot is set and the name ends in a digit.
std::string uniqueName(Scene& scene, std::string name, bool dot) {
    if (!scene.nameTable().contains(name.c_str())) return name;
    if (dot && !name.empty() && name.back() >= '0' && name.back() <= '9') name += '.';
    scene.makeUniqueName(name);
    return name;
}

// What an object chunk holds, gathered until its end so that polygons may
// come before the points and texture coordinates they name.
struct ObjectChunk {
    Vector3D frame[7];  // V1 origin, V2-V4 axes, V5 pivot, V6 scale, V7 rotation
    std::string name;
    std::vector<Vector3D> points;
    std::vector<Vector3D> texCoords;
    bool hasTexCoords = false;
    std::vector<uint32_t> corners;  // of every polygon, after its corner count
    int32_t material = 0;
};

void readObjectHeader(ByteReader& in, ObjectChunk& object) {
    in.u32();
    in.u32();
    for (int k = 0; k < 7; ++k) {
        // V4 is the z axis, V6 the scale (stored as it is).
        if (k == 5) {
            double x = in.f32(), y = in.f32(), z = in.f32();
            object.frame[k] = Vector3D(x, y, z);
        } else {
            object.frame[k] = readVector(in, k == 3);
        }
    }
    object.name = readString(in);
}

void readPolygons(ByteReader& in, int id, ObjectChunk& object) {
    int sides = id == 5601 || id == 5653 ? 3 : 4;
    int width = id == 5601 || id == 5602 ? 2 : 4;
    uint32_t count = in.u32();
    in.u32();
    if (!countFits(in, count, static_cast<size_t>(sides * width), id)) return;
    for (uint32_t i = 0; i < count; ++i) {
        object.corners.push_back(static_cast<uint32_t>(sides));
        for (int c = 0; c < sides; ++c) object.corners.push_back(width == 2 ? in.u16() : in.u32());
    }
}

void readObjectPart(ByteReader& in, int id, ObjectChunk& object) {
    switch (id) {
        case 5021:
            readObjectHeader(in, object);
            break;
        case 5600: {
            uint32_t count = in.u32();
            in.u32();
            if (!countFits(in, count, 12, id)) break;
            for (uint32_t i = 0; i < count; ++i) object.points.push_back(readVector(in));
            break;
        }
        case 5601:
        case 5602:
        case 5653:
        case 5654:
            readPolygons(in, id, object);
            break;
        case 5618: {
            object.hasTexCoords = true;
            uint32_t count = in.u32();
            in.u32();
            in.u8();
            in.u8();
            if (!countFits(in, count, 8, id)) break;
            for (uint32_t i = 0; i < count; ++i) {
                double u = in.f32(), v = in.f32();
                object.texCoords.push_back(Vector3D(u, v, 0.0));
            }
            break;
        }
        case 5616:
            // Two int32, 13 floats, 3 bools and an int32 before the number.
            in.skip(8 + 52 + 3 + 4);
            object.material = in.s32();
            break;
        default:
            break;  // 5100, 5612, 5629 and others carry nothing read
    }
}

// The staged mesh of an object's points, texture coordinates and polygons.
void stageMesh(const ObjectChunk& object, PackedObjDB& mesh) {
    for (const Vector3D& p : object.points) mesh.addPosition(p);
    for (const Vector3D& t : object.texCoords) mesh.addTexCoord(t);
    size_t points = object.points.size(), texCoords = object.texCoords.size();
    int dropped = 0;
    bool anyTexCoords = false;
    for (size_t i = 0; i < object.corners.size(); i += object.corners[i] + 1) {
        int sides = static_cast<int>(object.corners[i]);
        int indices[4];
        bool inside = true, withTexCoords = object.hasTexCoords;
        for (int c = 0; c < sides; ++c) {
            uint32_t index = object.corners[i + 1 + c];
            inside = inside && index < points;
            withTexCoords = withTexCoords && index < texCoords;
            indices[c] = static_cast<int>(index);
        }
        if (!inside) {
            ++dropped;
            continue;
        }
        anyTexCoords = anyTexCoords || withTexCoords;
        mesh.addElement(kMeshFace, 0, sides, indices, withTexCoords ? sides : 0,
                        withTexCoords ? indices : nullptr, 0, nullptr, -1);
    }
    if (dropped > 0) {
        diagnostic("C4D import: %d polygons of \"%s\" name points beyond its %zu.\n", dropped,
                   object.name.c_str(), points);
    }
    if (anyTexCoords) mesh.setFlags(mesh.flags() | PackedObjDB::kHasTexCoords);
}

}  // namespace

bool skipC4DChunk(ByteReader& reader, uint32_t length) {
    return reader.skip(length);
}

void readC4DMaterial(ByteReader& chunk, SceneMember* parent, std::vector<std::string>& table) {
    std::string name;
    float rgb[3] = {0, 0, 0};
    double transparency = 0.0, w = 0.0, brightness = 0.0;
    forEachChunk(chunk, [&](uint32_t id, ByteReader& in) {
        switch (id) {
            case 5704:
                name = readString(in);
                break;  // the flags, the byte and the preview are not read
            case 5900:
                for (float& c : rgb) c = in.f32();
                break;
            case 5902:
                for (int k = 0; k < 3; ++k) in.f32();
                transparency = in.f32();
                break;
            case 5908:
                // Colour, amount, texture name, two values, three floats and
                // seven int32 before the specular values.
                in.skip(12 + 4);
                readString(in);
                in.skip(4 + 4 + 12 + 28);
                w = in.f32();
                brightness = in.f32();
                break;
            default:
                break;
        }
    });
    Scene& scene = *parent->scene();
    name = uniqueName(scene, name, true);
    auto* material = new MaterialX(&scene, name.c_str());
    material->setBaseColor(ColorRGBA(rgb[0], rgb[1], rgb[2], 1.0f));
    material->setTransparencyAmount(transparency);
    material->setSpecular((1.0 - w) * 200.0, brightness);
    table.push_back(material->name());
}

void readC4DObject(ByteReader& chunk, const char* path, SceneMember* parent,
                   GrowArray<Object*>& created, const std::vector<std::string>& table) {
    ObjectChunk read;
    forEachChunk(chunk, [&](uint32_t id, ByteReader& in) {
        readObjectPart(in, static_cast<int>(id), read);
    });
    PackedObjDB staged;
    stageMesh(read, staged);
    // An object without a polygon is not kept.
    if (staged.elementCount() == 0) return;

    Scene& scene = *parent->scene();
    std::string name = uniqueName(scene, read.name, false);
    auto* object = new ObjectP(&scene, name.c_str());
    object->setOriginalName(read.name.c_str());
    // A new object starts below the scene's root: asked to move there
    // again, the root would search all its children for it.
    if (object->parent() != asDAGNode(parent)) object->setParentByName(parent->name());
    object->setFileName(PathName(path));
    created.append(object);

    PackedObjDB* geometry = object->baseGeometry(DetailLevel::Render);
    if (geometry == nullptr) return;
    geometry->clear();
    copyMeshPart(staged, *geometry, 0);

    // The frame of the header places the object; the pivot, rotation and
    // scale are set first so that the matrix is read against them.
    Transform& transform = object->transform();
    transform.setTranslate(read.frame[4]);
    transform.setRotate(read.frame[6]);
    transform.setScale(read.frame[5]);
    Matrix4x4 frame;
    frame.setFrame(read.frame[0], read.frame[1], read.frame[2], read.frame[3]);
    transform.setMatrix(frame);

    if (read.material >= 1 && static_cast<size_t>(read.material) <= table.size()) {
        object->setMaterial(0, table[read.material - 1].c_str(), true);
    } else if (read.material != 0) {
        diagnostic("C4D import: \"%s\" names material %d of %zu.\n", read.name.c_str(),
                   read.material, table.size());
    }
    geometry->buildNormals(defaultHardShadingAngle());
    object->updateHierarchyGeometry();
    geometry->setFlags(geometry->flags() | (staged.flags() & PackedObjDB::kHasTexCoords));
    geometry->clearMergeTable();
    object->commitImportedGeometry();
}

int readC4DBytes(const uint8_t* data, size_t size, const char* path, SceneMember* parent,
                 GrowArray<Object*>& created) {
    if (parent == nullptr || parent->scene() == nullptr) return -1;
    ByteReader file(data, size);
    const uint8_t* first = file.bytes(4);
    file.u32();
    const uint8_t* second = file.bytes(4);
    int32_t version = file.s32();
    if (file.failed() || std::memcmp(first, "MC50", 4) != 0 ||
        std::memcmp(second, "DOK5", 4) != 0 || version < kC4DOldestVersion) {
        return -1;
    }
    BusyCursor cursor;
    std::vector<std::string> materials;
    int chunks = 0;
    forEachChunk(file, [&](uint32_t id, ByteReader& content) {
        if (++chunks % kChunksPerCursorStep == 0) cursor.step();
        if (id == 5703) readC4DMaterial(content, parent, materials);
        if (id == 5020) readC4DObject(content, path, parent, created, materials);
    });
    restoreArrowCursor();
    return 0;
}

int readC4DFile(const char* path, SceneMember* parent, GrowArray<Object*>& created) {
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes)) return -1;
    return readC4DBytes(bytes.data(), bytes.size(), path, parent, created);
}
