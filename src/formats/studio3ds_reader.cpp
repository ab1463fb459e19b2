// The 3DS reader: the file's meshes as polygon objects, its materials as scene materials.
#include <cmath>
#include <cstring>

#include "core/afile.h"
#include "core/busy_cursor.h"
#include "core/color.h"
#include "formats/model_io_support.h"
#include "formats/studio3ds_format.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"

namespace {

// The busy cursor advances once every 50 chunks that countChunk sees, so a file of 1,000 chunks
// steps it 20 times.
constexpr int kChunksPerCursorStep = 50;
// Nested main and editor chunks deeper than this are skipped.
constexpr int kMaxDepth = 8;

// Chunk ids as they appear in the little-endian 16-bit field at the start of each chunk header;
// the writer emits the same numbers as literals.
enum : std::uint16_t {
    kMain = 0x4D4D,
    kEditor = 0x3D3D,
    kMaterial = 0xAFFF,
    kMaterialName = 0xA000,
    kDiffuse = 0xA020,
    kShininess = 0xA040,
    kTransparency = 0xA050,
    kColorFloat = 0x0010,
    kColorBytes = 0x0011,
    kColorFloatGamma = 0x0013,
    kPercentInt = 0x0030,
    kPercentFloat = 0x0031,
    kNamedObject = 0x4000,
    kTriangleMesh = 0x4100,
    kVertices = 0x4110,
    kFaces = 0x4120,
    kFaceMaterial = 0x4130,
    kTexCoords = 0x4140,
    kLocalAxes = 0x4160,
};

// The next sub-chunk of parent: its id and a reader over its data. False, ending the level, when
// no whole header is left or the chunk is shorter than its header or longer than what parent has
// left.
bool nextChunk(ByteReader& parent, std::uint16_t& id, ByteReader& body) {
    // A header is 2 bytes of id plus 4 bytes of length, and the length counts the header too.
    if (parent.remaining() < 6) return false;
    std::size_t start = parent.position();
    id = parent.u16LE();
    std::uint32_t length = parent.u32LE();
    // A length of exactly 6 gives an empty body; for a length of 20 the body is the 14 bytes after
    // the header, and the parent skips past them whether or not the caller reads them.
    if (length < 6 || length - 6 > parent.remaining()) return false;
    body = parent.sub(start + 6, length - 6);
    parent.skip(length - 6);
    return true;
}

// A NUL-terminated string; without a NUL, the rest of the chunk.
std::string readString(ByteReader& chunk) {
    // Reading stops at the NUL or at the end of the chunk, whichever comes first, so the reader is
    // left just after the terminator and any sub-chunks that follow can be walked.
    std::string text;
    while (!chunk.atEnd()) {
        char c = static_cast<char>(chunk.u8());
        if (c == '\0') break;
        text += c;
    }
    return text;
}

// The file's z axis becomes the scene's y and the file's y becomes the negated scene z; the writer
// applies the inverse (x, -z, y), so a point survives a write and read unchanged.
Vector3D fileToScene(float x, float y, float z) {
    return Vector3D(x, z, -y);
}

// The colour of a colour sub-chunk of chunk (the first one), as read.
bool readColor(ByteReader& chunk, ColorRGBA& color) {
    std::uint16_t id;
    ByteReader body;
    while (nextChunk(chunk, id, body)) {
        if (id == kColorFloat || id == kColorFloatGamma) {
            float r = body.f32LE(), g = body.f32LE(), b = body.f32LE();
            // A colour chunk too short for three floats is skipped and the next sub-chunk is
            // tried; when none succeeds, color keeps the caller's default.
            if (body.failed()) continue;
            color = ColorRGBA(r, g, b, 1.0f);
            return true;
        }
        if (id == kColorBytes) {
            std::uint8_t r = body.u8(), g = body.u8(), b = body.u8();
            if (body.failed()) continue;
            // Byte channels are scaled to 0..1, so 255 gives 1.0 and 128 gives about 0.502; alpha
            // is always 1.
            color = ColorRGBA(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
            return true;
        }
    }
    return false;
}

// The fraction of a percentage sub-chunk of chunk; 0 when there is none.
double readPercentage(ByteReader& chunk) {
    std::uint16_t id;
    ByteReader body;
    while (nextChunk(chunk, id, body)) {
        if (id == kPercentInt) {
            std::uint16_t v = body.u16LE();
            // The integer form counts whole percent, so 30 gives 0.3; a truncated chunk falls
            // through to the next sub-chunk.
            if (!body.failed()) return v / 100.0;
        } else if (id == kPercentFloat) {
            float v = body.f32LE();
            if (!body.failed()) return v;
        }
    }
    return 0.0;
}

}  // namespace

// Values that are NaN or beyond ±1e10 become 0. Above 1 only the fraction is kept, with whole
// numbers mapping to 1 rather than 0: 2.25 gives 0.25, 3.0 gives 1.0. Below 0 the value wraps up
// into [0, 1): -0.25 gives 0.75, -1.0 gives 0. Values already in [0, 1] pass through.
float wrap3dsTexCoord(float value) {
    if (!(value >= -1e10f && value <= 1e10f)) return 0.0f;
    double v = value;
    if (v > 1.0) {
        double r = v - std::floor(v);
        return static_cast<float>(r == 0.0 ? 1.0 : r);
    }
    if (v < 0.0) return static_cast<float>(v - std::floor(v));
    return value;
}

// A null path is stored as an empty string. created is held by reference, and each object built
// later is appended to it.
Studio3DSReader::Studio3DSReader(const char* path, SceneMember* parent, GrowArray<Object*>& created,
                                 double smoothingAngle)
    : path_(path != nullptr ? path : ""),
      parent_(parent),
      created_(created),
      smoothingAngle_(smoothingAngle) {}

void Studio3DSReader::countChunk() {
    if (++chunkCount_ % kChunksPerCursorStep == 0) cursor_.step();
}

// Parsing starts only when the first two bytes are those of a main or an editor chunk; otherwise
// nothing is parsed. buildObjects runs in every case and creates nothing when no meshes were
// collected.
void Studio3DSReader::read(ByteReader& file) {
    if (file.size() >= 2) {
        const std::uint8_t* p = file.data();
        bool known = (p[0] == 0x4D && p[1] == 0x4D) || (p[0] == 0x3D && p[1] == 0x3D);
        std::uint16_t id;
        ByteReader top;
        if (known && nextChunk(file, id, top)) {
            countChunk();
            readContainer(top, 0);
        }
    }
    buildObjects();
}

// Materials and named objects are handled at every level, but only editor chunks are descended
// into, and only while depth is below kMaxDepth.
void Studio3DSReader::readContainer(ByteReader& chunk, int depth) {
    std::uint16_t id;
    ByteReader body;
    while (nextChunk(chunk, id, body)) {
        countChunk();
        if (id == kMaterial) {
            readMaterial(body);
        } else if (id == kEditor && depth < kMaxDepth) {
            readContainer(body, depth + 1);
        } else if (id == kNamedObject) {
            readNamedObject(body);
        }
        // The keyframer and every other chunk are skipped.
    }
}

// Missing sub-chunks leave the defaults: the name "unknown", black, and zero shininess and
// transparency. A material is created for every material chunk, even one whose name repeats.
void Studio3DSReader::readMaterial(ByteReader& chunk) {
    std::string name = "unknown";
    ColorRGBA diffuse(0.0f, 0.0f, 0.0f, 1.0f);
    double shininess = 0.0, transparency = 0.0;
    std::uint16_t id;
    ByteReader body;
    while (nextChunk(chunk, id, body)) {
        countChunk();
        if (id == kMaterialName) {
            name = readString(body);
        } else if (id == kDiffuse) {
            readColor(body, diffuse);
        } else if (id == kShininess) {
            shininess = readPercentage(body);
        } else if (id == kTransparency) {
            transparency = readPercentage(body);
        }
    }
    Scene* scene = parent_->scene();
    // The scene name can differ from the file's name. materialNames_ keeps the file name for
    // matching face groups, and sceneMaterials_ keeps the scene name at the same index for
    // assigning the material to imported objects.
    std::string unique = importedMemberName(scene, name, true);
    auto* material = new MaterialX(scene, unique.c_str());
    material->setBaseColor(ColorRGBA(diffuse.r, diffuse.g, diffuse.b, 1.0f));
    material->setTransparencyAmount(transparency);
    // The shininess fraction goes into setSpecular's second argument; the writer reads the same
    // slot back from getSpecular as the shininess percentage.
    material->setSpecular(50.0, shininess);
    materialNames_.push_back(name);
    sceneMaterials_.push_back(material->name());
}

// Every triangle-mesh sub-chunk becomes its own Mesh, and all of them carry the object's name.
void Studio3DSReader::readNamedObject(ByteReader& chunk) {
    std::string name = readString(chunk);
    std::uint16_t id;
    ByteReader body;
    while (nextChunk(chunk, id, body)) {
        countChunk();
        if (id != kTriangleMesh) continue;
        meshes_.emplace_back();
        meshes_.back().name = name;
        readTriangleMesh(body, meshes_.back());
    }
}

void Studio3DSReader::readTriangleMesh(ByteReader& chunk, Mesh& mesh) {
    std::uint16_t id;
    ByteReader body;
    while (nextChunk(chunk, id, body)) {
        countChunk();
        if (id == kVertices) {
            // The vertex count is clamped to what the chunk holds at 12 bytes per vertex: a count
            // of 100 with 600 bytes left reads 50 vertices. A second vertex chunk appends to the
            // same list.
            std::size_t n = std::min<std::size_t>(body.u16LE(), body.remaining() / 12);
            for (std::size_t i = 0; i < n; ++i) {
                float x = body.f32LE(), y = body.f32LE(), z = body.f32LE();
                mesh.positions.push_back(fileToScene(x, y, z));
            }
        } else if (id == kFaces) {
            readFaces(body, mesh);
        } else if (id == kTexCoords) {
            std::size_t n = std::min<std::size_t>(body.u16LE(), body.remaining() / 8);
            // Only the first texture-coordinate chunk of a mesh is used, and each pair is wrapped
            // into [0, 1] by wrap3dsTexCoord.
            if (!mesh.texCoords.empty()) continue;
            for (std::size_t i = 0; i < n; ++i) {
                float u = wrap3dsTexCoord(body.f32LE());
                float v = wrap3dsTexCoord(body.f32LE());
                mesh.texCoords.push_back(Vector3D(u, v, 0.0));
            }
        }
        // The local axes (kLocalAxes) are not applied: the points are already in place.
    }
}

void Studio3DSReader::readFaces(ByteReader& chunk, Mesh& mesh) {
    // Each face takes 8 bytes (three corner indices and a flags word), and the count is clamped to
    // fit, as for vertices.
    std::size_t n = std::min<std::size_t>(chunk.u16LE(), chunk.remaining() / 8);
    // first records where this chunk's faces start in the mesh, so a face-material group can index
    // them relative to the chunk.
    std::size_t first = mesh.faces.size();
    for (std::size_t i = 0; i < n; ++i) {
        Face face;
        for (std::uint16_t& c : face.corner) c = chunk.u16LE();
        chunk.u16LE();  // edge flags
        // Faces start in material -1, which buildObjects turns into part 0, the part without a
        // material.
        face.material = -1;
        mesh.faces.push_back(face);
    }
    // Face numbers of the groups count from this chunk's first face.
    std::uint16_t id;
    ByteReader body;
    while (nextChunk(chunk, id, body)) {
        countChunk();
        if (id == kFaceMaterial) readFaceGroup(body, mesh, first);
    }
}

void Studio3DSReader::readFaceGroup(ByteReader& chunk, Mesh& mesh, std::size_t first) {
    // The group's name is matched against file material names in reading order; the first match
    // wins, and a name that matches nothing leaves the group's faces at -1.
    std::string name = readString(chunk);
    int material = -1;
    for (std::size_t i = 0; i < materialNames_.size(); ++i) {
        if (materialNames_[i] == name) {
            material = static_cast<int>(i);
            break;
        }
    }
    // The face count is clamped to the 2-byte entries actually present.
    std::size_t n = std::min<std::size_t>(chunk.u16LE(), chunk.remaining() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint16_t face = chunk.u16LE();
        // Face numbers past the faces this chunk added are ignored.
        if (face < mesh.faces.size() - first) mesh.faces[first + face].material = material;
    }
}

// Each mesh is staged once, then split into one scene object per part that received at least one
// face.
void Studio3DSReader::buildObjects() {
    int materialCount = static_cast<int>(materialNames_.size());
    for (const Mesh& mesh : meshes_) {
        // Part 0 holds the faces without a material, part m + 1 those of material m.
        PackedObjDB staging;
        for (const Vector3D& p : mesh.positions) staging.addPosition(p);
        bool texCoords = !mesh.texCoords.empty();
        for (const Vector3D& t : mesh.texCoords) staging.addTexCoord(t);
        std::vector<bool> used(static_cast<std::size_t>(materialCount) + 1, false);
        const std::size_t vertexCount = mesh.positions.size();
        for (const Face& face : mesh.faces) {
            int corners[3] = {face.corner[0], face.corner[1], face.corner[2]};
            // A face gets texture coordinates only when the mesh has them and all three corners
            // index into them; the corner indices serve for both positions and texture
            // coordinates.
            bool bad = false, faceTex = texCoords;
            for (int c : corners) {
                if (static_cast<std::size_t>(c) >= vertexCount) bad = true;
                if (static_cast<std::size_t>(c) >= mesh.texCoords.size()) faceTex = false;
            }
            if (bad) continue;  // a face naming a vertex the mesh lacks is dropped
            int part = face.material + 1;
            // A part is marked used only when addElement returns a non-negative result, so parts
            // whose faces all failed produce no object.
            if (staging.addElement(kMeshFace, part, 3, corners, faceTex ? 3 : 0, corners, 0,
                                   nullptr, -1) >= 0)
                used[static_cast<std::size_t>(part)] = true;
        }
        if (texCoords) staging.setFlags(staging.flags() | PackedObjDB::kHasTexCoords);
        for (int part = 0; part <= materialCount; ++part) {
            if (!used[static_cast<std::size_t>(part)]) continue;
            ImportedPart settings;
            settings.path = path_.c_str();
            // Unnamed meshes are called "Object N". The counter advances for every object built,
            // named or not, so a named mesh with two parts moves it on by two.
            settings.name =
                mesh.name.empty() ? "Object " + std::to_string(objectCounter_) : mesh.name;
            ++objectCounter_;
            // Part 0 gets no material setting, and part m + 1 gets the scene name of file material
            // m.
            if (part > 0) settings.material = sceneMaterials_[static_cast<std::size_t>(part - 1)];
            settings.smoothingAngle = smoothingAngle_;
            ObjectP* object = importMeshPart(staging, part, settings, parent_);
            if (object != nullptr) created_.append(object);
        }
    }
}

int read3dsBytes(const std::uint8_t* data, std::size_t size, const char* path, SceneMember* parent,
                 GrowArray<Object*>& created, const float* smoothingAngle) {
    // A missing parent or a parent without a scene returns -1. Otherwise the result is 0, even
    // when the bytes held nothing readable.
    if (parent == nullptr || parent->scene() == nullptr) return -1;
    // Without a smoothing angle argument, 40 is used.
    Studio3DSReader reader(path, parent, created, smoothingAngle ? *smoothingAngle : 40.0);
    ByteReader file(data, size);
    reader.read(file);
    restoreArrowCursor();
    return 0;
}

int read3dsFile(const char* path, SceneMember* parent, GrowArray<Object*>& created,
                const float* smoothingAngle) {
    std::vector<std::uint8_t> bytes;
    // Fails with -1 without reading the file when the parent has no scene, and with -1 when the
    // bytes cannot be read.
    if (parent == nullptr || parent->scene() == nullptr || !readFileBytes(path, bytes)) return -1;
    return read3dsBytes(bytes.data(), bytes.size(), path, parent, created, smoothingAngle);
}
