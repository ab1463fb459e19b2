// The C4D export: materials, then one polygon object per material part.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/busy_cursor.h"
#include "core/diagnostics.h"
#include "extrusion/objectx/object_x.h"
#include "formats/c4d_format.h"
#include "formats/model_export.h"
#include "geometry/mesh_builder.h"
#include "geometry/obj_db.h"
#include "geometry/packed_obj_db.h"
#include "geometry/transform.h"
#include "materials/material.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"
#include "services/builtin_pictures.h"

namespace {

// Elements counted between two steps of the busy cursor.
constexpr int kElementsPerCursorStep = 5000;
// The fixed chunks and the end chunk, with their headers.
constexpr int kClosingBytes = 140 + 171 + 8;
// Objects with fewer points index them with 16 bits.
constexpr int kShortIndexLimit = 65536;
// The material the writer never writes: slot 0 of its table.
const char kDefaultMaterial[] = "defaultMtl";

// A point or direction in the file's coordinates: z negated.
void vector(C4DOutput& out, const Vector3D& v) {
    // Each component is narrowed to a 4-byte float, so every vector takes 12 bytes; the point
    // chunk's size of 12 * v + 8 relies on that.
    out.float32(static_cast<float>(v.x));
    out.float32(static_cast<float>(v.y));
    out.float32(static_cast<float>(-v.z));
}

// The first material of the object's front stack for part, or null.
MaterialX* partMaterial(Object& object, int part) {
    MaterialStack* stack = object.materialStack(part, true);
    // The result is null when the stack is missing, has no first material, or its first material
    // is not a MaterialX.
    return dynamic_cast<MaterialX*>(stack != nullptr ? stack->firstMaterial() : nullptr);
}

// A colour or specular sub-chunk's shared fields after the colour.
void channelTail(C4DOutput& out) {
    // The tail is 4 + 2 + 4 + 4 + 12 + 28 = 54 bytes, counting the empty string's 2-byte length.
    // The colour chunk's declared 66 is therefore 12 bytes of colour plus this tail, and the
    // specular chunk's 78 adds three more 4-byte values.
    out.float32(1.0f);
    out.string("");
    out.float32(0.0f);
    out.int32(2);
    for (int k = 0; k < 3; ++k) out.float32(0.5f);
    for (int32_t v : {-1, 0, 0, 0, 0, 1, 0}) out.int32(v);
}

// Everything is written into one C4DOutput bound to the file. The calls must come in this order:
// reserveHeader, materials, object for each object, then finish. table_ is filled by materials and
// read by every object chunk to turn a material name into its number.
class C4DWriter {
public:
    C4DWriter(TargetFile& file, DetailLevel level, float shadingAngle)
        : out_(file), level_(level), shadingAngle_(shadingAngle) {}

    void materials(const GrowArray<Object*>& objects) {
        // Slot 0 is taken before any material is written, so written materials get numbers from 1
        // and writeC4DObject can use 0 for "no material".
        table_.push_back(kDefaultMaterial);
        for (Object* object : objects) {
            // Only extruded objects contribute materials; frame likewise looks a material up only
            // for extruded objects.
            if (object == nullptr || object->kind() != ObjectKind::Extruded) continue;
            for (int part = 0; part <= 5; ++part) {
                MaterialX* material = partMaterial(*object, part);
                // A name already in the table is skipped, so each material is written once even
                // when several parts or objects share it.
                if (material == nullptr || findTagName(table_, material->name()) >= 0) continue;
                table_.push_back(material->name());
                writeC4DMaterial(out_, *material);
                // Without force, the buffer is only handed to the file once it reaches
                // TargetFile::kFlushSize.
                out_.flush();
            }
        }
    }

    void object(Object* object) {
        forEachExportFrame(object, [&](int f) { frame(*object, f); });
    }

    // The closing chunks; then the header over the 16 bytes kept for it.
    bool finish(TargetFile& file) {
        // Both blocks declare exactly their payload, and with the 8-byte end chunk they make up
        // the 140 + 171 + 8 bytes of kClosingBytes.
        writeC4DBlock2000(out_);
        writeC4DBlock4000(out_);
        out_.header(0, 0);
        // Forced, so any bytes still buffered go out before the header is patched at offset 0.
        out_.flush(true);
        // This output has no file, so its bytes stay in bytes(). The four fields make 16 bytes,
        // matching the placeholder from reserveHeader.
        C4DOutput head;
        head.raw("MC50", 4);
        // The stored size excludes the 16 header bytes themselves.
        head.int32(static_cast<int32_t>(out_.written() - 16));
        head.raw("DOK5", 4);
        head.int32(kC4DVersion);
        file.writeAt(0, head.bytes().data(), head.bytes().size());
        std::string none;
        return file.finish(none);
    }

    // Bytes kept for the header.
    void reserveHeader() {
        // These must be the first bytes of the file; finish overwrites them with writeAt(0, ...).
        char zeros[16] = {};
        out_.raw(zeros, sizeof zeros);
    }

private:
    // Frame f of a sequence object, or -1: an object per material part.
    void frame(Object& object, int f) {
        PackedObjDB* mesh = object.baseGeometry(level_);
        // A missing or empty mesh skips this frame silently, without a diagnostic.
        if (mesh == nullptr || mesh->elementCount() == 0) return;
        ObjDB faces;
        // writeC4DObject keeps only elements with three or four corners, so any other element from
        // this step is dropped there.
        quadrangulateMesh(*mesh, faces, 4);

        // Polygons per part: parts 0 to 5, and the ones without a part.
        int counts[7] = {};
        for (int e = 0; e < faces.elementCount(); ++e) {
            int kind, part, n, tn, nn;
            const int *p = nullptr, *t = nullptr, *nl = nullptr;
            faces.viewElement(e, kind, part, n, p, tn, t, nn, nl, nullptr);
            // elementsRead_ is a member, so the cursor steps every 5000 elements across all
            // objects and frames, not per frame.
            if (++elementsRead_ % kElementsPerCursorStep == 0) cursor_.step();
            if (kind != kMeshFace) continue;
            // Parts outside -1..5 are counted nowhere and are never written.
            if (part >= 0 && part <= 5) ++counts[part];
            if (part == -1) ++counts[6];
        }
        std::string base = object.name();
        // The suffix is one-based: frame 0 gets "-Frm1".
        if (f >= 0) base += "-Frm" + std::to_string(f + 1);
        bool extruded = object.kind() == ObjectKind::Extruded;
        Matrix4x4 identity;
        bool first = true;
        for (int part = 0; part <= 5; ++part) {
            // For example, object "Box" at frame 2 with faces in part 0 becomes "Box-Frm3-Section
            // 1".
            if (counts[part] == 0) continue;
            MaterialX* material = extruded ? partMaterial(object, part) : nullptr;
            // Later sections are placed by the identity.
            writeC4DObject(out_, faces, part, base + "-Section " + std::to_string(part + 1),
                           first ? object.worldMatrix() : identity, object.transform(),
                           shadingAngle_, material != nullptr ? material->name() : nullptr, table_);
            out_.flush();
            first = false;
        }
        // While first is still true, no section has been written.
        if (!first) return;
        // Faces without a part are written only when no part has any; an
        // object with neither is left out.
        if (counts[6] == 0) {
            diagnostic("write_c4d: no geometry to export!\r\n");
            return;
        }
        std::string name = "Vivid Export";
        if (f >= 0) name += "-Frm" + std::to_string(f + 1);
        writeC4DObject(out_, faces, -1, name, object.worldMatrix(), object.transform(),
                       shadingAngle_, nullptr, table_);
        out_.flush();
    }

    C4DOutput out_;
    DetailLevel level_;
    float shadingAngle_;
    // The names in write order; a name's index is its material number in the object chunks.
    std::vector<std::string> table_;
    BusyCursor cursor_;
    int elementsRead_ = 0;
};

}  // namespace

void C4DOutput::int16(int16_t v) {
    // Big-endian: the high byte first.
    auto u = static_cast<uint16_t>(v);
    bytes_.push_back(static_cast<char>(u >> 8));
    bytes_.push_back(static_cast<char>(u & 0xFF));
}

void C4DOutput::int32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    // Big-endian, most significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<char>(u >> shift));
}

void C4DOutput::float32(float v) {
    uint32_t bits;
    // The float's bit pattern is copied unchanged and written as a big-endian 32-bit integer.
    std::memcpy(&bits, &v, sizeof bits);
    int32(static_cast<int32_t>(bits));
}

void C4DOutput::string(const std::string& text) {
    // Names are at most 255 characters; a longer text is cut where its
    // length no longer fits.
    size_t length = text.size() < 32767 ? text.size() : 32767;
    int16(static_cast<int16_t>(length));
    // The characters follow the 16-bit length with no terminator.
    raw(text.data(), length);
}

void C4DOutput::raw(const void* data, size_t size) {
    bytes_.append(static_cast<const char*>(data), size);
}

void C4DOutput::flush(bool force) {
    // An output without a file, such as the header built in finish, keeps all of its bytes.
    if (file_ == nullptr || bytes_.empty()) return;
    if (!force && bytes_.size() < TargetFile::kFlushSize) return;
    // flushed_ grows by each handed-out buffer.
    flushed_ += static_cast<int64_t>(bytes_.size());
    file_->flush(bytes_, true);
}

int writeC4DMaterial(C4DOutput& out, const MaterialX& material) {
    std::string name = material.name();
    int64_t start = out.written();
    int length = static_cast<int>(name.size());
    // The outer size is the inner one plus 176: the inner header's 8 bytes, the colour chunk's 8 +
    // 66, the specular chunk's 8 + 78 and the end chunk's 8.
    out.header(5703, length + 1653);

    out.header(5704, length + 1477);
    out.string(name);
    for (bool v :
         {true, false, false, false, false, false, false, false, true, false, false, false})
        out.boolean(v);
    out.int8(1);
    out.int32(kMaterialPreviewJpegSize);
    out.raw(kMaterialPreviewJpeg, kMaterialPreviewJpegSize);

    ColorRGBA color = material.getBaseColor();
    out.header(5900, 66);
    out.float32(color.r);
    out.float32(color.g);
    out.float32(color.b);
    channelTail(out);

    double sharpness = 0.0, brightness = 0.0;
    material.getSpecular(&sharpness, &brightness);
    out.header(5908, 78);
    for (int k = 0; k < 3; ++k) out.float32(1.0f);
    channelTail(out);
    // Sharpness is mapped downward: 50 becomes 1 - 50/200 = 0.75, and 200 becomes 0.
    out.float32(static_cast<float>(1.0 - sharpness / 200.0));
    out.float32(static_cast<float>(brightness));
    out.int32(0);

    out.header(0, 0);
    // The count is taken from the offset recorded at entry, so it covers exactly this material's
    // chunks.
    return static_cast<int>(out.written() - start);
}

int writeC4DObject(C4DOutput& out, const GeometryInterface& mesh, int part, const std::string& name,
                   const Matrix4x4& world, const Transform& transform, float shadingAngle,
                   const char* material, const std::vector<std::string>& table) {
    // The section's faces, each distinct corner one point with its texture
    // coordinate.
    ObjDB piece;
    copyMeshPart(mesh, piece, part);
    PackedObjDB points;
    unifyMeshVertices(piece, points);
    std::vector<int> triangles, quads;
    GrowArray<int> corners, texCoords, normals;
    for (int e = 0; e < points.elementCount(); ++e) {
        int kind, elementPart;
        points.readElement(e, kind, elementPart, corners, texCoords, normals, nullptr);
        // Elements with other corner counts are dropped from both lists.
        if (corners.count == 3) triangles.insert(triangles.end(), corners.begin(), corners.end());
        if (corners.count == 4) quads.insert(quads.end(), corners.begin(), corners.end());
    }
    int v = points.positionCount();
    int t = static_cast<int>(triangles.size() / 3), q = static_cast<int>(quads.size() / 4);

    C4DOutput body;
    body.header(5100, 0);
    // 94 covers two int32 values (8), five vectors (60), scale (12) and rotation (12), plus the
    // name's 2-byte length. The name length is capped as in C4DOutput::string.
    body.header(5021, static_cast<int32_t>(std::min<size_t>(name.size(), 32767)) + 94);
    body.int32(part == 0 ? 0 : 1);
    body.int32(4);
    const Vector3D& pivot = transform.origin();
    Vector3D origin;
    // The object's origin is its pivot carried through the world matrix, and points are later
    // stored relative to that pivot.
    transformPoint(origin, world, pivot);
    vector(body, origin);
    vector(body, world.getAxis(0));
    vector(body, world.getAxis(1));
    Vector3D z = world.getAxis(2);
    vector(body, Vector3D(-z.x, -z.y, -z.z));  // stored as (-x, -y, z)
    vector(body, pivot);
    const Vector3D& scale = transform.scale();
    body.float32(static_cast<float>(scale.x));
    body.float32(static_cast<float>(scale.y));
    body.float32(static_cast<float>(scale.z));
    vector(body, transform.rotate());
    body.string(name);

    // Quadrilaterals, then triangles.
    bool shortIndices = v < kShortIndexLimit;
    auto polygons = [&](const std::vector<int>& list, int count, int sides, int shortId,
                        int longId) {
        if (count == 0) return;
        int width = shortIndices ? 2 : 4;
        // The size is the indices plus two int32 values: 10 quads with short indices give 10 * 4 *
        // 2 + 8 = 88.
        body.header(shortIndices ? shortId : longId, count * sides * width + 8);
        body.int32(count);
        body.int32(0);
        for (int index : list) {
            if (shortIndices)
                body.int16(static_cast<int16_t>(static_cast<uint16_t>(index)));
            else
                body.int32(index);
        }
    };
    polygons(quads, q, 4, 5602, 5654);
    polygons(triangles, t, 3, 5601, 5653);

    // Two int32 values, two booleans and two floats per point: 8 * v + 10.
    body.header(5618, 8 * v + 10);
    body.int32(v);
    body.int32(0);
    body.boolean(false);
    body.boolean(false);
    for (int i = 0; i < v; ++i) {
        Vector3D uv = points.getTexCoord(i);
        body.float32(static_cast<float>(uv.x));
        body.float32(static_cast<float>(uv.y));
    }
    body.header(5600, 12 * v + 8);
    body.int32(v);
    body.int32(0);
    for (int i = 0; i < v; ++i) {
        Vector3D p = points.getPosition(i);
        // Positions are written relative to the pivot so that they line up with the origin written
        // above.
        vector(body, Vector3D(p.x - pivot.x, p.y - pivot.y, p.z - pivot.z));
    }
    // This chunk is written only for parts 1 to 5, never for part 0 or the faces without a part.
    if (part >= 1 && part <= 5) {
        body.header(5629, 8);
        body.int32(0);
        body.int32(0);
    }
    body.header(5612, 12);
    body.int32(0);
    body.int32(0);
    // The angle is converted from degrees to radians by π/180, then multiplied by 5.
    body.float32(shadingAngle * 0.0174532924f * 5.0f);
    // 71 is two int32 values (8), thirteen floats (52), three booleans (3) and two more int32
    // values (8).
    body.header(5616, 71);
    body.int32(0);
    body.int32(0);
    for (float f : {0.f, 0.f, 0.f, 100.f, 100.f, 100.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 1.f})
        body.float32(f);
    body.boolean(true);
    body.boolean(false);
    body.boolean(false);
    body.int32(2);
    int number = material != nullptr ? findTagName(table, material) : 0;
    // A name that is not in the table, or the default's slot 0, writes 0.
    body.int32(number > 0 ? number : 0);
    body.header(0, 0);

    // The object chunk's size is only known after the body is built, which is why the body goes to
    // a separate output first.
    out.header(5020, static_cast<int32_t>(body.bytes().size()));
    out.append(body);
    // The 8 added bytes are the 5020 header.
    return static_cast<int>(body.bytes().size()) + 8;
}

void writeC4DBlock2000(C4DOutput& out) {
    // The payload totals 132: 40 + 12 + 16 + 4 + 12 + 4 + 8 + 16 + 1 + 19, with each boolean
    // taking one byte.
    out.header(2000, 132);
    for (float f : {600.f, 400.f, -600.f, 1.f, 1.f, 1.f, 0.785398f, -0.436332f, 0.f, 50.f})
        out.float32(f);
    for (int32_t v : {0, 0, 3}) out.int32(v);
    for (float f : {1.f, 0.f, 0.f, 0.f}) out.float32(f);
    out.int32(5);
    for (bool b : {false, false, false, false, false, true, true, false, false, false, true, true})
        out.boolean(b);
    out.int32(25);
    out.float32(0.0f);
    out.float32(1.0f);
    for (int32_t v : {0, 0, 0, 5}) out.int32(v);
    out.boolean(true);
    for (int8_t b : {1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0}) out.int8(b);
}

void writeC4DBlock4000(C4DOutput& out) {
    // The payload totals 163: 60 + 4 + 28 + 2 + 4 + 4 + 9 + 40 + 12.
    out.header(4000, 163);
    for (int32_t v : {3, 320, 240, 3, 1, 6, 2, 2, 2, 0, 6, 6, 0, 0, 25}) out.int32(v);
    out.int16(0);
    out.int16(0);
    for (int32_t v : {0, 3, 0, 0, 0, 0, 0}) out.int32(v);
    out.boolean(false);
    out.boolean(true);
    out.int32(4);
    out.float32(1.0f);
    for (bool b : {true, true, true, true, true, false, false, false, false}) out.boolean(b);
    for (float f : {4.f, 3.f, 1.f, 1.f, 1.f, 0.15f, 0.f, 1.f, 0.f, 1.f}) out.float32(f);
    for (int32_t v : {0, 36, 3}) out.int32(v);
}

int writeC4DFile(const char* path, GrowArray<Object*> objects, float shadingAngle,
                 DetailLevel level) {
    // objects is this function's own copy: its storage goes when it returns.
    BusyCursor cursor;
    TargetFile file(path);
    // When the target cannot be opened, nothing is written and -1 is returned with the arrow
    // cursor back.
    if (!file.isOpen()) {
        restoreArrowCursor();
        return -1;
    }
    C4DWriter writer(file, level, shadingAngle);
    // The placeholder has to come first, because finish patches offset 0 with the real header.
    writer.reserveHeader();
    writer.materials(objects);
    for (Object* object : objects) {
        if (object != nullptr) writer.object(object);
    }
    bool ok = writer.finish(file);
    restoreArrowCursor();
    // The result depends only on the file's finish; objects skipped for lacking geometry do not
    // make it fail.
    return ok ? 0 : -1;
}
