// The LWO writer: one layer per material part of each object, then the surfaces.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/busy_cursor.h"
#include "core/color.h"
#include "formats/byte_writer.h"
#include "formats/fact_format.h"
#include "formats/lwo_format.h"
#include "formats/model_io_support.h"
#include "geometry/mesh_builder.h"
#include "geometry/packed_obj_db.h"
#include "geometry/transform.h"
#include "materials/material.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"

namespace {

// The busy cursor advances once per this many mesh elements, counted across every object and
// frame.
constexpr int kElementsPerCursorStep = 5000;

// Writes a chunk's tag and a zero 32-bit length, and returns the offset of that length so
// patchChunkLength can fill it in after the chunk's content. Every chunk here is opened this way,
// the FORM chunk first and patched last.
std::size_t beginChunk(ByteWriter& out, const char* tag) {
    out.tag(tag);
    std::size_t at = out.size();
    out.u32(0);
    return at;
}

// The first material of the part's stack, or null when the object gives no stack for that part.
Material* frontMaterial(Object* object, int part) {
    MaterialStack* stack = object->materialStack(part, true);
    return stack != nullptr ? stack->firstMaterial() : nullptr;
}

void subChunk(ByteWriter& out, const char* tag, std::uint16_t length) {
    out.tag(tag);
    out.u16(length);
}

}  // namespace

// Writes the LAYR, PNTS, BBOX, POLS, PTAG and VMAP chunks of one part of the mesh; writeLwoFile
// passes -1 for faces whose part is -1. Positions go out with z negated and, when bake is set,
// already moved by worldMatrix. The surface index is the place of the material's name in tagTable,
// so tagTable must be the list written into TAGS.
void writeLwoLayer(ByteWriter& out, const GeometryInterface& mesh, int part, int layerNumber,
                   const std::string& name, int, const Matrix4x4& worldMatrix, const Matrix4x4&,
                   const Transform& transform, double, double, double, double, Material* material,
                   float, bool bake, int, const std::vector<std::string>& tagTable) {
    // piece holds the faces of the chosen part; points, its vertex-unified form, supplies the
    // positions, corners and texture coordinates that every chunk below reads.
    PackedObjDB piece;
    copyMeshPart(mesh, piece, part);
    piece.setFlags(piece.flags() | (mesh.texCoordCount() > 0 ? PackedObjDB::kHasTexCoords : 0));
    PackedObjDB points;
    unifyMeshVertices(piece, points);
    points.setFlags(points.flags() | (piece.flags() & PackedObjDB::kHasTexCoords));

    // The layer header holds its number, zero flags, the pivot and the name; the pivot is the
    // transform's origin mapped by worldMatrix, with z negated like every position.
    std::size_t layer = beginChunk(out, "LAYR");
    out.u16(static_cast<std::uint16_t>(layerNumber));
    out.u16(0);
    Vector3D pivot;
    transformPoint(pivot, worldMatrix, transform.origin());
    out.f32(static_cast<float>(pivot.x));
    out.f32(static_cast<float>(pivot.y));
    out.f32(static_cast<float>(-pivot.z));
    writeLwoString(out, name);
    out.u16(0xFFFF);
    patchChunkLength(out, layer);

    // The bounds start inverted so the first point sets both corners; with no points, BBOX carries
    // these ±1e20 values.
    Vector3D low(1e20, 1e20, 1e20), high(-1e20, -1e20, -1e20);
    std::size_t pnts = beginChunk(out, "PNTS");
    for (int i = 0; i < points.positionCount(); ++i) {
        Vector3D p = points.getPosition(i);
        if (bake) transformPoint(p, worldMatrix, p);
        low = Vector3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vector3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        out.f32(static_cast<float>(p.x));
        out.f32(static_cast<float>(p.y));
        out.f32(static_cast<float>(-p.z));
    }
    patchChunkLength(out, pnts);
    out.tag("BBOX");
    out.u32(24);
    // Negating z swaps its ends: z from -2 to 5 is written as -5 to 2, hence -high.z for the low
    // corner and -low.z for the high one.
    for (double v : {low.x, low.y, -high.z, high.x, high.y, -low.z}) out.f32(static_cast<float>(v));

    // LightWave's front face is the engine's back face: corners go last first.
    std::size_t pols = beginChunk(out, "POLS");
    out.tag("FACE");
    int polygons = 0;
    for (int e = 0; e < points.elementCount(); ++e) {
        const PackedElement& element = points.elements()[e];
        if (element.kind != kMeshFace) continue;
        const int* corners = points.elementIndices(e);
        // The count is capped at 0x3FF, so a face with more corners keeps only its first 1023,
        // which are still written in reverse.
        const int n = std::min<int>(element.cornerCount, 0x3FF);
        out.u16(static_cast<std::uint16_t>(n));
        for (int c = n - 1; c >= 0; --c) writeLwoIndex(out, static_cast<std::uint32_t>(corners[c]));
        ++polygons;
    }
    patchChunkLength(out, pols);

    // A null material gives surface 0; a name missing from tagTable gives -1, which is also
    // written as 0.
    int tag = material != nullptr ? findTagName(tagTable, material->name()) : 0;
    std::size_t ptag = beginChunk(out, "PTAG");
    out.tag("SURF");
    for (int n = 0; n < polygons; ++n) {
        writeLwoIndex(out, static_cast<std::uint32_t>(n));
        out.u16(static_cast<std::uint16_t>(std::max(tag, 0)));
    }
    patchChunkLength(out, ptag);

    // One two-dimensional UV map is written, named after the layer, with each texture coordinate
    // keyed by its own index as the point index. With no texture coordinates the chunk is still
    // written, with no entries.
    std::size_t vmap = beginChunk(out, "VMAP");
    out.tag("TXUV");
    out.u16(2);
    writeLwoString(out, name + ".UVs");
    for (int i = 0; i < points.texCoordCount(); ++i) {
        Vector3D t = points.getTexCoord(i);
        writeLwoIndex(out, static_cast<std::uint32_t>(i));
        out.f32(static_cast<float>(t.x));
        out.f32(static_cast<float>(t.y));
    }
    patchChunkLength(out, vmap);
}

// Builds the whole LWO2 FORM in memory and saves it over path, returning 0 on success and -1 when
// saving fails. The FORM holds TAGS, then the layers of every object and frame, then a SURF for
// each tag that names a scene material.
int writeLwoFile(const char* path, GrowArray<Object*> objects, float shadingAngle, bool bake,
                 DetailLevel level) {
    BusyCursor cursor;
    ByteWriter out;
    std::size_t form = beginChunk(out, "FORM");
    out.tag("LWO2");

    // The surface names: the first material of every part's front stack.
    std::vector<std::string> tags;
    bool defaultAdded = false;
    std::size_t tagChunk = beginChunk(out, "TAGS");
    for (Object* object : objects) {
        PackedObjDB* mesh = object != nullptr ? object->baseGeometry(level) : nullptr;
        if (mesh == nullptr || mesh->elementCount() == 0) continue;
        int counts[6] = {};
        for (const PackedElement& element : mesh->elements())
            if (element.kind == kMeshFace && element.part >= 0 && element.part <= 5)
                ++counts[element.part];
        for (int part = 0; part <= 5; ++part) {
            Material* material = frontMaterial(object, part);
            // A material already in tags is skipped, so each name appears once in TAGS and keeps
            // one index for PTAG.
            if (material == nullptr || findTagName(tags, material->name()) >= 0) continue;
            std::string name = material->name();
            // defaultMtl enters the tag list only once, and only from a part that has faces.
            if (name == "defaultMtl") {
                if (counts[part] == 0 || defaultAdded) continue;
                defaultAdded = true;
            }
            tags.push_back(name);
            writeLwoString(out, name);
        }
    }
    patchChunkLength(out, tagChunk);

    int layerNumber = 0, elementsSeen = 0;
    for (Object* object : objects) {
        if (object == nullptr) continue;
        forEachExportFrame(object, [&](int frame) {
            PackedObjDB* mesh = object->baseGeometry(level);
            if (mesh == nullptr || mesh->elementCount() == 0) return;
            // Slots 0 .. 5 count the faces of each part; slot 6 counts the faces whose part is -1.
            int counts[7] = {};
            for (const PackedElement& element : mesh->elements()) {
                if (++elementsSeen % kElementsPerCursorStep == 0) cursor.step();
                if (element.kind != kMeshFace) continue;
                if (element.part >= 0 && element.part <= 5) ++counts[element.part];
                if (element.part == -1) ++counts[6];
            }
            // Frame text is added only for sequence frames and is 1-based. Frame 0 gives "-Frm1",
            // so an object "Logo" at frame 2 names its first section layer "Logo-Frm3-Section 1".
            std::string frameText = frame >= 0 ? "-Frm" + std::to_string(frame + 1) : "";
            const Matrix4x4& world = object->worldMatrix();
            Transform& transform = object->transform();
            bool sectioned = false;
            const bool extruded = object->kind() == ObjectKind::Extruded;
            // Each part with faces gets one layer. Only extruded objects pass their front
            // material, so the faces of other objects get surface 0.
            for (int part = 0; part <= 5; ++part) {
                if (counts[part] == 0) continue;
                sectioned = true;
                std::string name = std::string(object->name()) + frameText + "-Section " +
                                   std::to_string(part + 1);
                writeLwoLayer(out, *mesh, part, layerNumber++, name, 0, world, transform.matrix(),
                              transform, 0.5, 0.5, 0.5, 1,
                              extruded ? frontMaterial(object, part) : nullptr, shadingAngle, bake,
                              0, tags);
            }
            // Faces of part -1 get a layer only when no part 0 .. 5 had any, and then with surface
            // 0.
            if (!sectioned && counts[6] > 0) {
                writeLwoLayer(out, *mesh, -1, layerNumber++, "Vivid Export" + frameText, 0, world,
                              transform.matrix(), transform, 0.5, 0.5, 0.5, 1, nullptr,
                              shadingAngle, bake, 0, tags);
            }
        });
    }

    Scene* scene = nullptr;
    for (Object* object : objects)
        if (object != nullptr && scene == nullptr) scene = object->scene();
    const float radians = static_cast<float>(shadingAngle * M_PI / 180.0);
    // A tag whose material is missing, or is not a MaterialX, gets no SURF chunk.
    for (const std::string& name : tags) {
        auto* material = scene != nullptr
                             ? dynamic_cast<MaterialX*>(scene->findMaterial(name.c_str()))
                             : nullptr;
        if (material == nullptr) continue;
        std::size_t surface = beginChunk(out, "SURF");
        writeLwoString(out, name);
        writeLwoString(out, "");
        ColorRGBA base = material->getBaseColor();
        subChunk(out, "COLR", 14);
        out.f32(base.r);
        out.f32(base.g);
        out.f32(base.b);
        out.u16(0);
        double sharpness = 0, brightness = 0;
        material->getSpecular(&sharpness, &brightness);
        // Each fraction sub-chunk is 6 bytes: a float and a zero 16-bit field. GLOS divides
        // sharpness by 200, so sharpness 100 writes 0.5, while DIFF is always 1.
        const struct {
            const char* tag;
            double value;
        } fractions[] = {{"DIFF", 1.0},
                         {"TRAN", material->getTransparencyAmount()},
                         {"REFL", material->getReflectivityAmount()},
                         {"SPEC", brightness},
                         {"GLOS", sharpness / 200.0}};
        for (const auto& f : fractions) {
            subChunk(out, f.tag, 6);
            out.f32(static_cast<float>(f.value));
            out.u16(0);
        }
        // The smoothing angle in radians, computed once above: 45 degrees gives about 0.785.
        subChunk(out, "SMAN", 4);
        out.f32(radians);
        patchChunkLength(out, surface);
    }
    // The FORM length covers everything after it, so it is patched only after the last surface.
    patchChunkLength(out, form);
    objects.freeStorage();
    bool saved = saveBytesReplacing(path, out.bytes());
    restoreArrowCursor();
    return saved ? 0 : -1;
}
