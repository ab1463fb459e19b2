// The FACT reader: one polygon object per group of the file.
#include <climits>
#include <cmath>
#include <cstring>

#include "core/color.h"
#include "core/path_name.h"
#include "formats/fact_format.h"
#include "formats/model_io_support.h"
#include "geometry/packed_obj_db.h"
#include "geometry/transform.h"
#include "materials/material.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"
#include "scene/model/scene_x.h"

namespace {

constexpr int kChunksPerCursorStep = 1000;
constexpr std::size_t kGroupInfoSize = 858;
constexpr std::size_t kGroupAttributesSize = 58;

bool tagIs(const char* tag, const char* name) {
    return std::memcmp(tag, name, 4) == 0;
}

}  // namespace

// Builds the value from the 12-byte layout: lo and hi are the significand's low and high 32 bits,
// bytes 8 and 9 are not read, and the significand is scaled by 2^(e - 16383 - 63), with hi shifted
// up 32 more bits. For 1.0, hi = 2^31, lo = 0 and e = 16383, so 2^31 * 2^(16383 - 16414) = 1.
void extendedToDouble(const std::uint8_t* bytes, double& out) {
    std::uint32_t lo = 0, hi = 0;
    for (int i = 3; i >= 0; --i) lo = (lo << 8) | bytes[i];
    for (int i = 7; i >= 4; --i) hi = (hi << 8) | bytes[i];
    int signExponent = bytes[10] | (bytes[11] << 8);
    bool negative = (signExponent & 0x8000) != 0;
    int e = signExponent & 0x7FFF;
    double value;
    // Only an all-zero exponent and significand give 0. A zero exponent with a nonzero significand
    // goes through the general formula below.
    if (e == 0 && hi == 0 && lo == 0) {
        value = 0.0;
    } else if (e == 0x7FFF) {
        value = HUGE_VAL;
    } else {
        value = std::ldexp(static_cast<double>(hi), e - 16414) +
                std::ldexp(static_cast<double>(lo), e - 16446);
    }
    out = negative ? -value : value;
}

// Gives 0.0 when the reader has fewer than 12 bytes left. Callers check failed() on the reader
// afterwards.
double readExtended(ByteReader& in) {
    const std::uint8_t* bytes = in.bytes(12);
    if (bytes == nullptr) return 0.0;
    double value;
    extendedToDouble(bytes, value);
    return value;
}

// The values come in file order, and readGroupInfo copies them to world[0..15] by the same index.
void readExtendedMatrix(ByteReader& in, double out[16]) {
    for (int i = 0; i < 16; ++i) out[i] = readExtended(in);
}

// Negates the entries that pair z with x, y or the translation row. The diagonal z entry stays,
// because S M S negates it twice.
void flipHandedness(Matrix4x4& m) {
    m[2] = -m[2];
    m[6] = -m[6];
    m[14] = -m[14];
    m[8] = -m[8];
    m[9] = -m[9];
}

// One byte up to 255 vertices, two up to 65535, three up to 16777215, else four. For example, 300
// vertices give 2-byte indices and an empty group gives 1.
int factIndexWidth(long long vertexCount) {
    if (vertexCount < 0) return 4;
    if (vertexCount <= 255) return 1;
    if (vertexCount <= 65535) return 2;
    if (vertexCount <= 16777215) return 3;
    return 4;
}

// parent must not be null; readFactBytes checks it before constructing.
FactReader::FactReader(const char* path, SceneMember* parent, GrowArray<Object*>& created)
    : path_(path != nullptr ? path : ""), parent_(parent), created_(created) {
    // The default group receives what comes before the first group; it is dropped at the end
    // when it stayed empty.
    Scene* scene = parent_->scene();
    std::string name = importedMemberName(scene, "FACT default", false);
    defaultGroup_ = new ObjectP(scene, name.c_str());
    defaultGroup_->setParentByName(parent_->name());
    defaultGroup_->setFileName(PathName(path_.c_str()));
    // Appended first, so finishGroups meets it at index 0 and can drop it.
    created_.append(defaultGroup_);
    Group entry;
    entry.object = defaultGroup_;
    // Each top-level group decrements this bottom entry, so it never runs out. new_group also
    // never pops the last entry.
    entry.childrenLeft = LLONG_MAX;
    stack_.push_back(entry);
}

// Each pass needs at least 8 bytes for a tag and its length. 3DFL, GHDR and GRUP forms are
// entered, not skipped: only their type is consumed, and their nested chunks are read as the
// following top-level chunks. Any other form is sliced off whole and ignored by handleChunk.
void FactReader::readChunks(ByteReader& file) {
    int chunks = 0;
    while (file.remaining() >= 8) {
        if (++chunks % kChunksPerCursorStep == 0) cursor_.step();
        char tag[4];
        std::memcpy(tag, file.bytes(4), 4);
        std::uint32_t length = file.u32();
        // Stays empty for a plain chunk, so handleChunk receives nullptr rather than a form type.
        char formType[5] = {};
        if (tagIs(tag, "FORM")) {
            if (file.remaining() < 4) break;
            std::memcpy(formType, file.bytes(4), 4);
            // The form's length includes its four-byte type. It is clamped at 0 when the length is
            // shorter than that.
            length = length >= 4 ? length - 4 : 0;
            // An entered form's chunks follow as if they were at the top level.
            if (tagIs(formType, "3DFL") || tagIs(formType, "GHDR")) continue;
            if (tagIs(formType, "GRUP")) {
                new_group();
                continue;
            }
        }
        // A zero-length chunk has no body to skip.
        if (length == 0) continue;
        // A chunk that claims more than remains is cut to the rest of the file, which ends the
        // loop after it.
        std::size_t bounded = std::min<std::size_t>(length, file.remaining());
        ByteReader chunk = file.sub(file.position(), bounded);
        file.skip(bounded);
        handleChunk(tag, chunk, formType[0] != '\0' ? formType : nullptr);
    }
    // Runs even when the loop stopped early on a truncated form.
    finishGroups();
}

// Plain chunks go to the group on top of the stack. Unknown tags are ignored.
void FactReader::handleChunk(const char* tag, ByteReader& chunk, const char* formType) {
    if (formType != nullptr) return;  // any other form is skipped whole
    if (tagIs(tag, "CORD")) {
        readCoordinates(chunk, 12);
    } else if (tagIs(tag, "DCOR")) {
        readCoordinates(chunk, 24);
    } else if (tagIs(tag, "XCOR")) {
        readCoordinates(chunk, 36);
    } else if (tagIs(tag, "NVRT")) {
        readNormals(chunk);
    } else if (tagIs(tag, "ELEM")) {
        readElements(chunk);
    } else if (tagIs(tag, "GINF")) {
        readGroupInfo(chunk);
    } else if (tagIs(tag, "GLNK")) {
        readGroupLink(chunk);
    } else if (tagIs(tag, "GSTR")) {
        readGroupStructure(chunk);
    } else if (tagIs(tag, "GATR")) {
        readGroupAttributes(chunk);
    }
}

// Names run "FACT group1", "FACT group2", and so on before being made unique. Every group is
// placed directly under parent_, and the stack only decides which group later chunks fill.
// Example: A's GINF gives 2 children, then B, C and D follow. B takes A from 2 to 1, and C pops B
// and takes A to 0. D then pops C and A and counts against the default group.
void FactReader::new_group() {
    std::string original = "FACT group" + std::to_string(groupCounter_++);
    Scene* scene = parent_->scene();
    std::string name = importedMemberName(scene, original, false);
    auto* object = new ObjectP(scene, name.c_str());
    object->setOriginalName(original.c_str());
    object->setParentByName(parent_->name());
    object->setFileName(PathName(path_.c_str()));
    created_.append(object);
    while (stack_.size() > 1 && stack_.back().childrenLeft <= 0) stack_.pop_back();
    // A new group starts with childrenLeft 0 until its GINF chunk gives a count.
    --stack_.back().childrenLeft;
    Group entry;
    entry.object = object;
    stack_.push_back(entry);
}

// Only whole records are read, and a trailing partial record is ignored. z is negated into scene
// coordinates.
void FactReader::readCoordinates(ByteReader& chunk, int recordSize) {
    PackedObjDB* mesh = current()->baseGeometry(DetailLevel::Render);
    std::size_t n = chunk.remaining() / static_cast<std::size_t>(recordSize);
    for (std::size_t i = 0; i < n; ++i) {
        if (recordSize == 12) {
            float x = chunk.f32(), y = chunk.f32(), z = chunk.f32();
            mesh->addPosition(Vector3D(x, y, -z));
        } else if (recordSize == 24) {
            double v[3];
            for (double& d : v) {
                // Each DCOR value is a big-endian double, read as two 32-bit words with the high
                // word first, whose bits are then reinterpreted.
                std::uint32_t hi = chunk.u32(), lo = chunk.u32();
                std::uint64_t bits = (std::uint64_t{hi} << 32) | lo;
                std::memcpy(&d, &bits, sizeof d);
            }
            mesh->addPosition(Vector3D(v[0], v[1], -v[2]));
        }
    }
}

// Normals are flipped like positions and scaled to unit length. A zero normal is stored as zero.
void FactReader::readNormals(ByteReader& chunk) {
    PackedObjDB* mesh = current()->baseGeometry(DetailLevel::Render);
    std::size_t n = chunk.remaining() / 12;
    for (std::size_t i = 0; i < n; ++i) {
        double x = chunk.f32(), y = chunk.f32(), z = -static_cast<double>(chunk.f32());
        double squared = x * x + y * y + z * z;
        if (squared > 0) {
            double length = std::sqrt(squared);
            if (length != 0) {
                x /= length;
                y /= length;
                z /= length;
            }
        }
        mesh->addNormal(Vector3D(x, y, z));
    }
}

// The index width comes from the positions already staged, so the group's coordinates must come
// before its ELEM chunk. Texture coordinates and normals share the position indices, and only when
// their counts equal the position count.
void FactReader::readElements(ByteReader& chunk) {
    PackedObjDB* mesh = current()->baseGeometry(DetailLevel::Render);
    const int positions = mesh->stagedPositionCount();
    const int width = factIndexWidth(positions);
    const bool withTexCoords = positions > 0 && mesh->stagedTexCoordCount() == positions;
    const bool withNormals = positions > 0 && mesh->stagedNormalCount() == positions;
    while (chunk.remaining() >= 2) {
        chunk.u8();
        std::uint8_t kind = chunk.u8();
        // Any non-face record carries a 32-bit length and is skipped by it.
        if (kind != 0) {
            if (chunk.remaining() < 4) break;
            std::uint32_t length = chunk.u32();
            if (!chunk.skip(length)) break;
            continue;
        }
        // A face record needs 4 bytes plus four indices of width bytes each.
        if (chunk.remaining() < 4 + 4 * static_cast<std::size_t>(width)) break;
        chunk.skip(4);  // FF and the face colour
        int corners[4];
        int n = 0;
        bool bad = false;
        for (int k = 0; k < 4; ++k) {
            // Indices are 1-based, and 0 marks an unused corner. With width 2, the indices 5, 6,
            // 7, 0 give the triangle 4, 5, 6.
            std::uint32_t index = chunk.uN(width);
            if (index == 0) continue;
            if (index > static_cast<std::uint32_t>(positions)) bad = true;
            corners[n++] = static_cast<int>(index - 1);
        }
        if (bad || n < 3) continue;  // a face naming a missing vertex is dropped
        mesh->addElement(kMeshFace, 0, n, corners, withTexCoords ? n : 0, corners,
                         withNormals ? n : 0, corners, -1);
    }
}

// GINF fields: counts at bytes 0 and 4, a length-prefixed name at 40, the world matrix at 78 as 16
// extended values, and the child count at 846.
void FactReader::readGroupInfo(ByteReader& chunk) {
    ByteReader info = chunk.sub(0, std::min(chunk.size(), kGroupInfoSize));
    Group& group = stack_.back();
    group.vertexCount = info.s32();
    group.polygonCount = info.s32();
    info.seek(40);
    std::size_t length = std::min<std::size_t>(info.u8(), 31);
    const std::uint8_t* text = info.bytes(length);
    std::string name =
        text != nullptr ? std::string(reinterpret_cast<const char*>(text), length) : std::string();
    // Cuts the name at the first NUL inside it.
    name = std::string(name.c_str());  // up to a NUL
    info.seek(78);
    Matrix4x4 world;
    double m[16];
    readExtendedMatrix(info, m);
    for (int i = 0; i < 16; ++i) world[i] = m[i];
    info.seek(846);
    std::int32_t children = info.s32();
    // A group without a GINF chunk keeps 0 and so takes no children.
    group.childrenLeft = children;

    ObjectP* object = group.object;
    if (!name.empty()) {
        std::string unique = importedMemberName(parent_->scene(), name, true);
        object->rename(unique.c_str());
        object->setOriginalName(object->name());
    }
    // A short chunk still renames the group, but its matrix is not applied.
    if (info.failed()) return;
    flipHandedness(world);
    world.setFrame(Vector3D(world[12], world[13], world[14]),
                   Vector3D(world[0], world[1], world[2]), Vector3D(world[4], world[5], world[6]),
                   Vector3D(world[8], world[9], world[10]));
    // Sets local = inverse(parent world) * world so that the object ends up at the file's world
    // placement. When invertMatrix returns nonzero, identity is used and local equals world.
    Matrix4x4 parentWorld = identityMatrix();
    if (DAGNode* parent = object->parent()) parentWorld = parent->worldMatrix();
    Matrix4x4 inverse, local;
    if (invertMatrix(inverse, parentWorld) != 0) inverse = identityMatrix();
    multiplyMatrices(local, inverse, world);
    object->transform().setMatrix(local);
}

void FactReader::readGroupLink(ByteReader&) {
    // The group link's values are not used.
}

// Of the 12 values, 3 to 5 become the origin and 6 to 8 the rotation, with z negated. The matrix
// is saved and set again last, so the GINF placement stands.
void FactReader::readGroupStructure(ByteReader& chunk) {
    double v[12];
    for (double& d : v) d = readExtended(chunk);
    if (chunk.failed()) return;
    Transform& transform = current()->transform();
    Matrix4x4 kept = transform.matrix();
    transform.setOrigin(Vector3D(v[3], v[4], -v[5]));
    transform.setRotate(Vector3D(v[6], v[7], -v[8]));
    transform.setMatrix(kept);
}

// Ignored unless all 58 bytes are present. The low three flag bits choose the colour at byte 2
// over the one at 46, stored as alpha, red, green, blue. Otherwise byte 18 is an opacity: 64 gives
// a transparency of 1 - 64/255 ≈ 0.75.
void FactReader::readGroupAttributes(ByteReader& chunk) {
    ByteReader attributes = chunk.sub(0, std::min(chunk.size(), kGroupAttributesSize));
    const std::uint8_t* a = attributes.bytes(kGroupAttributesSize);
    if (a == nullptr) return;
    int flags = (a[0] << 8) | a[1];
    const std::uint8_t* colour = (flags & 7) != 0 ? a + 2 : a + 46;
    // A file written here carries the amount itself after an FF byte.
    double transparency = a[18] == 0xFF ? a[19] / 255.0 : 1.0 - a[18] / 255.0;
    ObjectP* object = current();
    std::string name =
        importedMemberName(parent_->scene(), std::string(object->name()) + " Material", true);
    auto* material = new MaterialX(parent_->scene(), name.c_str());
    material->setBaseColor(
        ColorRGBA(colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f, colour[0] / 255.0f));
    material->setTransparencyAmount(transparency);
    // Part 0 is the part that readElements gives every face.
    object->setMaterial(0, material->name(), true);
}

// Only the default group is deleted when empty; empty file groups stay. i is stepped back after a
// removal so that the next object is not skipped. The texture-coordinate and normal flags are
// rebuilt from the staged counts before the geometry is committed.
void FactReader::finishGroups() {
    for (int i = 0; i < created_.count; ++i) {
        auto* object = static_cast<ObjectP*>(created_[i]);
        PackedObjDB* mesh = object->baseGeometry(DetailLevel::Render);
        bool empty = mesh == nullptr || mesh->elementCount() == 0 || mesh->positionCount() == 0;
        if (object == defaultGroup_ && empty) {
            created_.remove(i--);
            deleteMember(object);
            continue;
        }
        if (mesh == nullptr) continue;
        bool normals = mesh->stagedNormalCount() > 0;
        int flags = mesh->flags() & ~(PackedObjDB::kHasTexCoords | PackedObjDB::kHasNormals);
        if (mesh->stagedTexCoordCount() > 0) flags |= PackedObjDB::kHasTexCoords;
        if (normals) flags |= PackedObjDB::kHasNormals;
        mesh->setFlags(flags);
        // A hard shading angle of -1 goes with the file's own normals; the default angle is used
        // otherwise.
        object->setHardShadingAngle(normals ? -1.0 : defaultHardShadingAngle(), true);
        mesh = object->baseGeometry(DetailLevel::Render);
        if (mesh != nullptr) mesh->clearMergeTable();
        object->commitImportedGeometry();
    }
}

// Gives 0 even for malformed data. The reader sits in its own scope, so it and its busy cursor end
// before the objects reach created and the arrow cursor is restored.
int readFactBytes(const std::uint8_t* data, std::size_t size, const char* path, SceneMember* parent,
                  GrowArray<Object*>& created) {
    if (parent == nullptr || parent->scene() == nullptr) return -1;
    GrowArray<Object*> made;
    {
        FactReader reader(path, parent, made);
        ByteReader file(data, size);
        reader.readChunks(file);
    }
    for (Object* object : made) created.append(object);
    restoreArrowCursor();
    return 0;
}

int readFactFile(const char* path, SceneMember* parent, GrowArray<Object*>& created) {
    std::vector<std::uint8_t> bytes;
    // Returns -1 when the file cannot be read whole, as well as for a missing parent or scene.
    if (parent == nullptr || parent->scene() == nullptr || !readFileBytes(path, bytes)) return -1;
    return readFactBytes(bytes.data(), bytes.size(), path, parent, created);
}
