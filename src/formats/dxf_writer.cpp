// The DXF export: objects' faces as 3DFACE entities, one layer per
// material part.
#include <string>

#include "core/busy_cursor.h"
#include "extrusion/objectx/object_x.h"
#include "formats/dxf_format.h"
#include "formats/model_export.h"
#include "geometry/mesh_builder.h"
#include "geometry/obj_db.h"
#include "materials/material.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"

namespace {

// Elements counted between two steps of the busy cursor.
constexpr int kElementsPerCursorStep = 5000;
// The colour of sections without a material of their own.
const ColorRGBA kGrey(0.5f, 0.5f, 0.5f, 1.0f);

// The base colour of the first material of the object's front stack for
// part; grey when the stack has none.
ColorRGBA partColor(Object& object, int part) {
    MaterialStack* stack = object.materialStack(part, true);
    auto* material = dynamic_cast<MaterialX*>(stack != nullptr ? stack->firstMaterial() : nullptr);
    return material != nullptr ? material->getBaseColor() : kGrey;
}

class DxfWriter {
public:
    DxfWriter(TargetFile& file, DetailLevel level, bool bake, const char* lineEnd)
        : file_(file), level_(level), bake_(bake), lineEnd_(lineEnd) {}

    void head() {
        const char* e = lineEnd_;
        appendf(
            text_,
            "999%sCREATED_BY_QUORVANE_3D-VIVIDCASTER%s999%sDXF_FILE%s  0%sSECTION%s  2%sENTITIES%s",
            e, e, e, e, e, e, e, e);
    }

    void object(Object* object) {
        forEachExportFrame(object, [&](int f) { frame(*object, f); });
    }

    bool finish() {
        appendf(text_, "0%sENDSEC%s   0%sEOF%s", lineEnd_, lineEnd_, lineEnd_, lineEnd_);
        return file_.finish(text_);
    }

private:
    // Frame f of a sequence object, or -1: a layer per material part.
    void frame(Object& object, int f) {
        PackedObjDB* mesh = object.baseGeometry(level_);
        if (mesh == nullptr || mesh->elementCount() == 0) return;
        ObjDB faces;
        quadrangulateMesh(*mesh, faces, 4);

        // Polygons per part: parts 0 to 5, and the ones without a part.
        int counts[7] = {};
        for (int e = 0; e < faces.elementCount(); ++e) {
            int kind, part, n, tn, nn;
            const int *p = nullptr, *t = nullptr, *nl = nullptr;
            faces.viewElement(e, kind, part, n, p, tn, t, nn, nl, nullptr);
            if (++elementsRead_ % kElementsPerCursorStep == 0) cursor_.step();
            if (kind != kMeshFace) continue;
            if (part >= 0 && part <= 5) ++counts[part];
            if (part == -1) ++counts[6];
        }
        std::string base = object.name();
        if (f >= 0) base += "-Frm" + std::to_string(f + 1);
        const Matrix4x4& world = object.worldMatrix();
        bool first = true;
        for (int part = 0; part <= 5; ++part) {
            if (counts[part] == 0) continue;
            // The first section takes its material's colour on any object,
            // later ones only on extruded objects.
            bool colored = first || object.kind() == ObjectKind::Extruded;
            ColorRGBA color = colored ? partColor(object, part) : kGrey;
            section(faces, part, base + "-Sec " + std::to_string(part + 1), world, color);
            first = false;
        }
        // Faces without a part are written only when no part has any; an
        // object with neither is left out.
        if (first && counts[6] > 0) {
            std::string name = "Vivid Export";
            if (f >= 0) name += "-Frm" + std::to_string(f + 1);
            section(faces, -1, name, world, kGrey);
        }
    }

    void section(const ObjDB& faces, int part, const std::string& name, const Matrix4x4& world,
                 const ColorRGBA& color) {
        writeDxfFaces(file_, text_, faces, part, name, world, bake_, color.r, color.g, color.b,
                      lineEnd_);
    }

    TargetFile& file_;
    DetailLevel level_;
    bool bake_;
    const char* lineEnd_;
    std::string text_;
    BusyCursor cursor_;
    int elementsRead_ = 0;
};

}  // namespace

void sanitizeDxfName(std::string& name) {
    for (char& c : name) {
        switch (c) {
            case ' ':
            case '!':
            case '(':
            case ')':
            case ',':
            case '.':
            case '/':
            case '\\':
                c = '_';
                break;
            default:
                break;
        }
    }
}

int writeDxfFaces(TargetFile& file, std::string& out, const GeometryInterface& mesh, int part,
                  std::string layerName, const Matrix4x4& world, bool bake, float r, float g,
                  float b, const char* lineEnd) {
    int color = nearestDxfColor(r, g, b);
    sanitizeDxfName(layerName);
    const char* e = lineEnd;
    GrowArray<int> positions, texCoords, normals;
    for (int i = 0; i < mesh.elementCount(); ++i) {
        int kind, elementPart;
        mesh.readElement(i, kind, elementPart, positions, texCoords, normals, nullptr);
        if (kind != kMeshFace || elementPart != part) continue;
        if (positions.count != 3 && positions.count != 4) continue;
        appendf(out, "0%s3DFACE%s  8%s", e, e, e);
        out += layerName;
        out += lineEnd;
        appendf(out, "62%s   %d%s", e, color, e);
        for (int c = 0; c < 4; ++c) {
            // A triangle repeats its third corner.
            Vector3D p = mesh.getPosition(positions[c < positions.count ? c : 2]);
            if (bake) transformPoint(p, world, p);
            // The file's X, Y, Z are the scene's x, -z, y; adding 0 writes a
            // negative zero as 0.
            appendf(out, "1%d%s%lf%s2%d%s%lf%s3%d%s%lf%s", c, e, p.x + 0.0, e, c, e, -p.z + 0.0, e,
                    c, e, p.y + 0.0, e);
        }
        file.flush(out);
    }
    return 0;
}

int writeDxfFile(const char* path, GrowArray<Object*> objects, uint8_t bake, DetailLevel level,
                 const char* lineEnd) {
    // objects is this function's own copy: its storage goes when it returns.
    BusyCursor cursor;
    TargetFile file(path);
    if (!file.isOpen()) {
        restoreArrowCursor();
        return -1;
    }
    DxfWriter writer(file, level, bake != 0, lineEnd);
    writer.head();
    for (Object* object : objects) {
        if (object != nullptr) writer.object(object);
    }
    bool ok = writer.finish();
    restoreArrowCursor();
    return ok ? 0 : -1;
}
