// The FACT writer: one group per material part of each object.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/busy_cursor.h"
#include "core/color.h"
#include "core/diagnostics.h"
#include "extrusion/objectx/object_x.h"
#include "formats/byte_writer.h"
#include "formats/fact_format.h"
#include "formats/model_io_support.h"
#include "geometry/geometry_interface.h"
#include "geometry/packed_obj_db.h"
#include "geometry/transform.h"
#include "materials/material.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"

namespace {

// The busy cursor advances once per this many mesh elements. The count runs across every object
// and frame of one export because elementsSeen is shared.
constexpr int kElementsPerCursorStep = 5000;

std::uint8_t colourByte(double v) {
    double b = v * 255.99;
    if (!(b > 0)) return 0;
    return b >= 255 ? 255 : static_cast<std::uint8_t>(b);
}

// Starts a chunk: its tag and a zero length; returns the length's place.
std::size_t beginChunk(ByteWriter& out, const char* tag) {
    out.tag(tag);
    std::size_t at = out.size();
    out.u32(0);
    return at;
}
// Starts a FORM chunk followed by its four-character type. The returned place is the FORM's
// length, so the patched length counts the type tag as well as the nested chunks.
std::size_t beginForm(ByteWriter& out, const char* type) {
    std::size_t at = beginChunk(out, "FORM");
    out.tag(type);
    return at;
}

// Every extended value takes exactly 12 bytes, as doubleToExtended produces them.
void writeExtended(ByteWriter& out, double v) {
    std::uint8_t bytes[12];
    doubleToExtended(v, bytes);
    out.raw(bytes, 12);
}

// Copies the matrix in index order 0..15 and writes it as 16 extended values, 192 bytes in all.
void writeMatrix(ByteWriter& out, const Matrix4x4& m) {
    double values[16];
    for (int i = 0; i < 16; ++i) values[i] = m[i];
    writeExtendedMatrix(out, values);
}

// The inverse transpose of m (the identity when m is singular).
Matrix4x4 inverseTranspose(const Matrix4x4& m) {
    Matrix4x4 inverse, out;
    // A nonzero return from invertMatrix is taken as failure, and the transpose step is then
    // skipped.
    if (invertMatrix(inverse, m) != 0) return identityMatrix();
    transposeMatrix(out, inverse);
    return out;
}

// Counts the polygons of parts 0-5 (counts[0..5]) and of part -1 (counts[6]).
void countParts(const PackedObjDB& mesh, int counts[7], int& elementsSeen, BusyCursor& cursor) {
    // Every element, face or not, advances the cursor counter. Only faces are counted, and faces
    // of parts outside -1..5 are not counted at all.
    for (int e = 0; e < mesh.elementCount(); ++e) {
        if (++elementsSeen % kElementsPerCursorStep == 0) cursor.step();
        const PackedElement& element = mesh.elements()[e];
        if (element.kind != kMeshFace) continue;
        if (element.part >= 0 && element.part <= 5) ++counts[element.part];
        if (element.part == -1) ++counts[6];
    }
}

Material* frontMaterial(Object* object, int part) {
    // Returns null when the object has no material stack for the part; otherwise it returns the
    // stack's first material.
    MaterialStack* stack = object->materialStack(part, true);
    return stack != nullptr ? stack->firstMaterial() : nullptr;
}

}  // namespace

// Orders corners by position, then texture coordinate, then normal index, and returns 0 only when
// all three match. SortedUniqueList relies on this to merge identical corners into one file
// vertex.
int ComboVertex::compareTo(const Comparable& other) const {
    const auto& o = static_cast<const ComboVertex&>(other);
    if (position != o.position) return position < o.position ? -1 : 1;
    if (texCoord != o.texCoord) return texCoord < o.texCoord ? -1 : 1;
    if (normal != o.normal) return normal < o.normal ? -1 : 1;
    return 0;
}

// Packs a double as a sign bit and a 15-bit biased exponent over a 64-bit mantissa with an
// explicit leading bit, little-endian. The low mantissa word goes in bytes 0-3 and the high word
// in 4-7; bytes 8-9 stay zero, and sign and exponent go in 10-11.
void doubleToExtended(double in, std::uint8_t* bytes) {
    std::memset(bytes, 0, 12);
    int sign = 0;
    if (in < 0) {
        sign = 0x8000;
        in = -in;
    }
    int e = 0;
    std::uint32_t hi = 0, lo = 0;
    if (in != 0) {
        // frexp yields m in [0.5, 1) with in = m * 2^e, so the mantissa's top bit is set. For 1.0,
        // m = 0.5 and e = 1, giving exponent 16383, hi = 0x80000000 and lo = 0.
        double m = std::frexp(in, &e);
        // For infinity and NaN, frexp returns a value that is not below 1, so they get the
        // all-ones exponent with a zero mantissa.
        if (e > 16384 || !(m < 1)) {
            e = 0x7FFF;
        } else {
            e += 16382;
            if (e < 0) {
                m = std::ldexp(m, e);
                e = 0;
            }
            double high = std::floor(std::ldexp(m, 32));
            hi = static_cast<std::uint32_t>(high);
            // The fraction left after taking the high 32 bits is scaled by another 2^32 to fill
            // the low word.
            lo = static_cast<std::uint32_t>(std::floor(std::ldexp(std::ldexp(m, 32) - high, 32)));
        }
    } else {
        sign = 0;  // -0 is written as 0
    }
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(lo >> (8 * i));
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(hi >> (8 * i));
    // sign is 0x8000 or 0 and e fits in 15 bits, so OR-ing them builds the 16-bit
    // sign-and-exponent field, for example 0xBFFF for -1.0.
    int signExponent = sign | e;
    bytes[10] = static_cast<std::uint8_t>(signExponent);
    bytes[11] = static_cast<std::uint8_t>(signExponent >> 8);
}

void writeExtendedMatrix(ByteWriter& out, const double m[16]) {
    for (int i = 0; i < 16; ++i) writeExtended(out, m[i]);
}

// The stored length excludes its own 4 bytes: a length at offset 10, with the writer now at 30,
// records 16. Call this after the chunk's last byte and before writing anything that lies outside
// the chunk.
void patchChunkLength(ByteWriter& out, std::size_t lengthPosition) {
    out.put32(lengthPosition, static_cast<std::uint32_t>(out.size() - lengthPosition - 4));
}

// Clears out and appends three floats per vertex. Kind 0 reads positions, 1 texture coordinates,
// and any other value normals. A negative index yields 0,0,0, so out always holds 3 *
// vertices.size() floats in file vertex order.
void gatherVertexData(const GeometryInterface& mesh, const std::vector<ComboVertex>& vertices,
                      int kind, std::vector<float>& out) {
    out.clear();
    for (const ComboVertex& v : vertices) {
        int index = kind == 0 ? v.position : kind == 1 ? v.texCoord : v.normal;
        Vector3D value(0, 0, 0);
        if (index >= 0) {
            value = kind == 0   ? mesh.getPosition(index)
                    : kind == 1 ? mesh.getTexCoord(index)
                                : mesh.getNormal(index);
        }
        out.push_back(static_cast<float>(value.x));
        out.push_back(static_cast<float>(value.y));
        out.push_back(static_cast<float>(value.z));
    }
}

namespace {

// A record is three fixed bytes, the colour, and four corner indices of width bytes each,
// big-endian and 1-based. Unused slots are written as 0, so a triangle's fourth index is 0. With a
// width of 2 a record is 6 + 8 = 14 bytes, which is what the return gives.
std::size_t writeRecord(ByteWriter& out, const int* corners, int count, int vertexCount,
                        const std::uint8_t colour[3]) {
    // The width depends only on vertexCount, so every record of one group uses the same index
    // width.
    int width = factIndexWidth(vertexCount);
    out.u8(0);
    out.u8(0);
    out.u8(0xFF);
    out.raw(colour, 3);
    for (int k = 0; k < 4; ++k) {
        std::uint32_t index = k < count ? static_cast<std::uint32_t>(corners[k]) + 1 : 0;
        for (int b = width - 1; b >= 0; --b) out.u8(static_cast<std::uint8_t>(index >> (8 * b)));
    }
    return 6 + 4 * static_cast<std::size_t>(width);
}

}  // namespace

std::size_t writeFactQuad(ByteWriter& out, const int* corners, int vertexCount,
                          const std::uint8_t colour[3]) {
    return writeRecord(out, corners, 4, vertexCount, colour);
}

std::size_t writeFactTriangle(ByteWriter& out, const int* corners, int vertexCount,
                              const std::uint8_t colour[3]) {
    return writeRecord(out, corners, 3, vertexCount, colour);
}

// Splits an n-corner polygon into a fan around c[0]: (n-2)/2 quads, then one triangle when n is
// odd. For n = 5 that gives quad (0,1,2,3) and triangle (0,3,4); for n = 6 it gives quads
// (0,1,2,3) and (0,3,4,5). Fewer than three corners write nothing and return 0.
std::size_t writeFactFan(ByteWriter& out, int n, const int* c, int vertexCount,
                         const std::uint8_t colour[3]) {
    if (n < 3) return 0;
    if (n == 3) return writeFactTriangle(out, c, vertexCount, colour);
    std::size_t bytes = 0;
    int start = 1;
    // Each quad's last corner starts the next quad's outer edge, which is why start moves by 2.
    for (int q = 0; q < (n - 2) / 2; ++q, start += 2) {
        int quad[4] = {c[0], c[start], c[start + 1], c[start + 2]};
        bytes += writeFactQuad(out, quad, vertexCount, colour);
    }
    if (n % 2 == 1) {
        int triangle[3] = {c[0], c[n - 2], c[n - 1]};
        bytes += writeFactTriangle(out, triangle, vertexCount, colour);
    }
    return bytes;
}

std::size_t writeFactFaces(ByteWriter& out, const GrowArray<int>& faceStarts,
                           const GrowArray<int>& cornerCombos, const GrowArray<int>& comboToVertex,
                           int vertexCount, const std::uint8_t colour[3]) {
    std::size_t bytes = 0;
    std::vector<int> corners;
    // faceStarts ends with a sentinel equal to the total corner count. Face f therefore owns
    // corners faceStarts[f] through faceStarts[f+1] - 1, and there are count - 1 faces.
    for (int f = 0; f + 1 < faceStarts.count; ++f) {
        corners.clear();
        for (int c = faceStarts[f]; c < faceStarts[f + 1]; ++c)
            corners.push_back(comboToVertex[cornerCombos[c]]);
        bytes += writeFactFan(out, static_cast<int>(corners.size()), corners.data(), vertexCount,
                              colour);
    }
    return bytes;
}

// Writes one GRUP form for one part's polygons: a GHDR form (GINF, GLNK, GSTR, and GATR for a
// MaterialX), then the CORD, NVRT and TVRT vertex chunks and the ELEM face records. Inner chunk
// lengths are patched before the chunks that enclose them. It always returns 1, and a is unused.
int writeFactGroup(ByteWriter& out, const GeometryInterface& mesh, int part, const char* name,
                   int childCount, const Matrix4x4& worldMatrix, const Matrix4x4& localMatrix,
                   const Transform& transform, double r, double g, double b, double a,
                   Material* material) {
    (void)a;
    // The corners of the part's polygons and the box of their positions.
    std::vector<ComboVertex> combos;
    GrowArray<int> faceStarts, cornerCombos;
    // Starting the box at plus and minus 1e20 lets the first position set both corners. A part
    // with no faces writes these starting values.
    Vector3D low(1e20, 1e20, 1e20), high(-1e20, -1e20, -1e20);
    GrowArray<int> positions, texCoords, normals;
    for (int e = 0; e < mesh.elementCount(); ++e) {
        int kind, elementPart;
        mesh.readElement(e, kind, elementPart, positions, texCoords, normals, nullptr);
        if (kind != kMeshFace || elementPart != part) continue;
        // Records where this face's corners start in combos; the entry appended after the loop
        // closes the last face.
        faceStarts.append(static_cast<int>(combos.size()));
        for (int c = 0; c < positions.count; ++c) {
            // Texture coordinate and normal indices are used only when the element gives at least
            // one per position. Otherwise -1 marks them absent, and gatherVertexData writes zeros
            // for them.
            combos.emplace_back(positions[c],
                                texCoords.count >= positions.count ? texCoords[c] : -1,
                                normals.count >= positions.count ? normals[c] : -1);
            Vector3D p = mesh.getPosition(positions[c]);
            low = Vector3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vector3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    }
    faceStarts.append(static_cast<int>(combos.size()));
    // Equal corners become one file vertex.
    GrowArray<Comparable*> keys;
    for (ComboVertex& v : combos) keys.append(&v);
    SortedUniqueList merged;
    merged.build(keys);
    std::vector<ComboVertex> vertices;
    for (Comparable* item : merged.items()) vertices.push_back(*static_cast<ComboVertex*>(item));
    // cornerCombos is the identity here, since each corner is its own combo, so the face writer's
    // lookup reduces to merged.map()[corner].
    for (int i = 0; i < static_cast<int>(combos.size()); ++i) cornerCombos.append(i);
    const int vertexCount = static_cast<int>(vertices.size());
    // One less than faceStarts.count because of the closing entry.
    const int polygonCount = faceStarts.count - 1;
    const std::uint8_t colour[3] = {colourByte(r), colourByte(g), colourByte(b)};

    std::size_t group = beginForm(out, "GRUP");
    std::size_t header = beginForm(out, "GHDR");
    // GINF
    std::size_t info = beginChunk(out, "GINF");
    out.u32(static_cast<std::uint32_t>(vertexCount));
    out.u32(static_cast<std::uint32_t>(polygonCount));
    out.u32(0);
    // Negating z swaps the box's z extremes, so -high.z becomes the minimum and -low.z the
    // maximum.
    for (double v : {low.x, low.y, -high.z, high.x, high.y, -low.z}) out.f32(static_cast<float>(v));
    out.u32(0x24600007);
    // The name field is a length byte plus up to 31 characters, zero-padded to 31, so it is always
    // 32 bytes; longer names are cut at 31.
    std::size_t nameLength = std::min<std::size_t>(std::strlen(name), 31);
    out.u8(static_cast<std::uint8_t>(nameLength));
    out.raw(name, nameLength);
    out.zeros(31 - nameLength);
    out.u32(0);
    out.u16(0);
    Matrix4x4 world = worldMatrix, local = localMatrix;
    flipHandedness(world);
    flipHandedness(local);
    // Each inverse transpose is taken of the flipped matrix and flipped again.
    Matrix4x4 worldInverse = inverseTranspose(world), localInverse = inverseTranspose(local);
    flipHandedness(worldInverse);
    flipHandedness(localInverse);
    writeMatrix(out, world);
    writeMatrix(out, worldInverse);
    writeMatrix(out, local);
    writeMatrix(out, localInverse);
    // The child count is written twice. writeFactFile passes a nonzero count only for an object's
    // first section group.
    out.u32(static_cast<std::uint32_t>(childCount));
    out.u32(static_cast<std::uint32_t>(childCount));
    out.u32(0);
    patchChunkLength(out, info);
    // GLNK
    const Vector3D& pivot = transform.origin();
    std::size_t link = beginChunk(out, "GLNK");
    // This field, the pivot fields and the scale fields depend on whether the part is 0. Only part
    // 0 writes the negated pivot after the pivot and a unit scale; other parts write zeros there
    // and the transform's own scale.
    out.u16(part == 0 ? 0 : 9);
    for (int i = 0; i < 12; ++i) writeExtended(out, 0);
    for (double v : {pivot.x, pivot.y, -pivot.z}) writeExtended(out, v);
    if (part == 0) {
        for (double v : {-pivot.x, -pivot.y, pivot.z}) writeExtended(out, v);
    } else {
        for (int i = 0; i < 3; ++i) writeExtended(out, 0);
    }
    for (int i = 0; i < 6; ++i) writeExtended(out, 0);
    writeMatrix(out, identityMatrix());
    out.u32(0xC0000001);
    const Vector3D& scale = transform.scale();
    if (part == 0) {
        for (int i = 0; i < 3; ++i) writeExtended(out, 1);
    } else {
        for (double v : {scale.x, scale.y, scale.z}) writeExtended(out, v);
    }
    patchChunkLength(out, link);
    // GSTR
    std::size_t structure = beginChunk(out, "GSTR");
    // Only part 0 records the object's placement: pivot plus translation with z negated, three
    // zeros, rotation angles and scale. Other parts write nine zeros and a unit scale.
    if (part == 0) {
        const Vector3D& move = transform.translate();
        for (double v : {pivot.x + move.x, pivot.y + move.y, -(pivot.z + move.z)})
            writeExtended(out, v);
        for (int i = 0; i < 3; ++i) writeExtended(out, 0);
        // The angles come from a separate Transform built over the unflipped local matrix with the
        // same pivot. They are then written with x and y negated and z kept.
        Transform turned("trs", "yxz");
        turned.setOrigin(pivot);
        turned.setMatrix(localMatrix);
        const Vector3D& angles = turned.rotate();
        for (double v : {-angles.x, -angles.y, angles.z}) writeExtended(out, v);
        for (double v : {scale.x, scale.y, scale.z}) writeExtended(out, v);
    } else {
        for (int i = 0; i < 9; ++i) writeExtended(out, 0);
        for (int i = 0; i < 3; ++i) writeExtended(out, 1);
    }
    patchChunkLength(out, structure);
    // GATR
    if (auto* m = dynamic_cast<MaterialX*>(material)) {
        double sharpness = 0, brightness = 0;
        m->getSpecular(&sharpness, &brightness);
        std::uint8_t bright = colourByte(brightness);
        std::uint8_t clear = colourByte(m->getTransparencyAmount());
        ColorRGBA base = m->getBaseColor();
        std::size_t attributes = beginChunk(out, "GATR");
        out.u16(10);
        const std::uint8_t fields[] = {0xFF,
                                       colourByte(base.r),
                                       colourByte(base.g),
                                       colourByte(base.b),
                                       0xFF,
                                       0xFF,
                                       0xFF,
                                       0xFF,
                                       0xFF,
                                       bright,
                                       bright,
                                       bright};
        out.raw(fields, sizeof fields);
        out.f32(static_cast<float>(sharpness));
        const std::uint8_t transparency[] = {0xFF, clear, clear, clear};
        out.raw(transparency, 4);
        out.f32(0);
        const std::uint8_t specular[] = {0xFF, bright, bright, bright, 0, 0, 0, 0};
        out.raw(specular, sizeof specular);
        out.f32(0);
        out.f32(0);
        out.raw(transparency, 4);
        const std::uint8_t white[] = {0xFF, 0xFF, 0xFF, 0xFF};
        out.raw(white, 4);
        out.f32(1);
        out.f32(1);
        patchChunkLength(out, attributes);
    }
    // Patched after GATR so that the GHDR form encloses every header chunk.
    patchChunkLength(out, header);
    // Vertices: positions, normals and texture coordinates.
    std::vector<float> data;
    // kinds maps the chunk order to gatherVertexData kinds: positions, then normals, then texture
    // coordinates.
    const char* tags[3] = {"CORD", "NVRT", "TVRT"};
    const int kinds[3] = {0, 2, 1};
    for (int k = 0; k < 3; ++k) {
        gatherVertexData(mesh, vertices, kinds[k], data);
        out.tag(tags[k]);
        // The length is known in advance, 4 bytes per float, so this chunk needs no patching.
        out.u32(static_cast<std::uint32_t>(data.size() * 4));
        for (std::size_t i = 0; i < data.size(); i += 3) {
            // Positions and normals are written with z negated; texture coordinates are written
            // unchanged.
            bool flip = kinds[k] != 1;
            out.f32(data[i]);
            out.f32(data[i + 1]);
            out.f32(flip ? -data[i + 2] : data[i + 2]);
        }
    }
    std::size_t elements = beginChunk(out, "ELEM");
    // The returned byte count is not needed, since the ELEM length is patched from the writer's
    // size.
    writeFactFaces(out, faceStarts, cornerCombos, merged.map(), vertexCount, colour);
    patchChunkLength(out, elements);
    // The GRUP length is patched last because it encloses everything written since its beginForm.
    patchChunkLength(out, group);
    return 1;
}

// Builds the whole file in memory and saves it in one call. The file is a 3DFL form with an FHDR
// header holding a REVT chunk, then GRUP groups for each non-null object and export frame. Returns
// 0 when saved and -1 otherwise; the cursor is restored either way.
int writeFactFile(const char* path, GrowArray<Object*> objects, DetailLevel level) {
    BusyCursor cursor;
    ByteWriter out;
    std::size_t file = beginForm(out, "3DFL");
    std::size_t header = beginForm(out, "FHDR");
    out.tag("REVT");
    out.u32(8);
    const std::uint8_t revision[] = {0, 0, 0, 0, 0xB6, 0x63, 0xF2, 0x2F};
    out.raw(revision, sizeof revision);
    patchChunkLength(out, header);
    int elementsSeen = 0;
    for (Object* object : objects) {
        if (object == nullptr) continue;
        // The callback runs once per export frame. A negative frame gives no name suffix, and
        // frame 0 gives "-Frm1". Returning from the callback skips only this frame.
        forEachExportFrame(object, [&](int frame) {
            PackedObjDB* mesh = object->baseGeometry(level);
            if (mesh == nullptr || mesh->elementCount() == 0) return;
            int counts[7] = {};
            countParts(*mesh, counts, elementsSeen, cursor);
            std::string base = frame >= 0 ? "-Frm" + std::to_string(frame + 1) : "";
            // first is the lowest part 0-5 that has polygons, and sections is the number of such
            // parts. Counts in parts 1 and 4, for example, give first 1 and sections 2.
            int first = -1, sections = 0;
            for (int part = 0; part <= 5; ++part) {
                if (counts[part] == 0) continue;
                if (first < 0) first = part;
                ++sections;
            }
            const Matrix4x4& world = object->worldMatrix();
            Transform& transform = object->transform();
            // When parts 0-5 have no polygons, polygons of part -1 are written as one grey group
            // with no children and no material. When part -1 has none either, the frame is only
            // reported.
            if (first < 0) {
                if (counts[6] == 0) {
                    diagnostic("write_fact: no geometry to export!\n");
                    return;
                }
                std::string name = "Vivid Export" + base;
                writeFactGroup(out, *mesh, -1, name.c_str(), 0, world, transform.matrix(),
                               transform, 0.5, 0.5, 0.5, 1, nullptr);
                return;
            }
            // Materials are looked up only for extruded objects. All other objects get the grey
            // default colour and no GATR.
            const bool extruded = object->kind() == ObjectKind::Extruded;
            for (int part = first; part <= 5; ++part) {
                if (counts[part] == 0) continue;
                Material* material = extruded ? frontMaterial(object, part) : nullptr;
                auto* m = dynamic_cast<MaterialX*>(material);
                ColorRGBA colour =
                    m != nullptr ? m->getBaseColor() : ColorRGBA(0.5f, 0.5f, 0.5f, 1);
                std::string name =
                    std::string(object->name()) + base + "-Section " + std::to_string(part + 1);
                // The first section carries the object's local matrix and counts the other
                // sections as its children; later sections get the identity matrix and no
                // children. With parts 1 and 4, "name-Section 2" gets one child and "name-Section
                // 5" gets none.
                bool firstSection = part == first;
                writeFactGroup(out, *mesh, part, name.c_str(), firstSection ? sections - 1 : 0,
                               world, firstSection ? transform.matrix() : identityMatrix(),
                               transform, colour.r, colour.g, colour.b, colour.a, m);
            }
        });
    }
    patchChunkLength(out, file);
    // The objects array's storage is released once every group has been written.
    objects.freeStorage();
    bool saved = saveBytesReplacing(path, out.bytes());
    restoreArrowCursor();
    return saved ? 0 : -1;
}
