// The OBJ export: objects' meshes as one OBJ file.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/busy_cursor.h"
#include "core/diagnostics.h"
#include "formats/model_export.h"
#include "formats/obj_format.h"
#include "geometry/geometry_interface.h"
#include "geometry/packed_obj_db.h"
#include "scene/model/object.h"

namespace {

// Elements written between two steps of the busy cursor.
constexpr int kElementsPerCursorStep = 5000;

// A "g" line's words are separated by spaces, and the importer takes only its first word, so each
// space becomes '_' to keep the whole name as one word ("My Box-Section 1" gives
// "My_Box-Section_1").
void replaceSpaces(std::string& name) {
    for (char& c : name)
        if (c == ' ') c = '_';
}

// Call head, then object for each object, then finish. Text collects in text_ and goes to the file
// after the vertex lines and after each group. The three index bases carry over from block to
// block, so the indices of a later block point past the entries of earlier ones.
class ObjWriter {
public:
    ObjWriter(TargetFile& file, DetailLevel level, bool bake, const char* lineEnd)
        : file_(file), level_(level), bake_(bake), lineEnd_(lineEnd) {}

    void head() {
        appendf(text_, "#%s", lineEnd_);
        appendf(text_, "# *** Quorvane Vividcaster generated OBJ file ***%s", lineEnd_);
        appendf(text_, "#%s", lineEnd_);
    }

    void object(Object* object) {
        forEachExportFrame(object, [&](int f) { frame(object, f); });
    }

    // False means the file was not completed; writeObjFile reports this and returns -1.
    bool finish() { return file_.finish(text_); }

private:
    // One block of the object: frame f of a sequence object, or -1.
    void frame(Object* object, int f) {
        PackedObjDB* mesh = object->baseGeometry(level_);
        // A block with no mesh or no elements writes nothing and leaves the bases unchanged, so
        // the next block's indices still line up.
        if (mesh == nullptr || mesh->elementCount() == 0) return;
        const char* name = object->name();
        appendf(text_, "# Object '%s'%s", name, lineEnd_);
        appendf(text_, "#%s", lineEnd_);
        appendf(text_, "# %d vertices.%s", mesh->positionCount(), lineEnd_);
        appendf(text_, "# %d texture vertices.%s", mesh->texCoordCount(), lineEnd_);
        appendf(text_, "# %d normals.%s", mesh->normalCount(), lineEnd_);
        appendf(text_, "# %d polygons.%s", mesh->elementCount(), lineEnd_);
        appendf(text_, "#%s", lineEnd_);
        // The vertex lines of the block come before its groups, which refer to them as base plus
        // 0-based index.
        writeObjVertexLines(text_, *mesh, object->worldMatrix(), bake_, lineEnd_);
        file_.flush(text_);

        // Polygons per part: parts 0 to 5, and the ones without a part.
        int counts[7] = {};
        // Only faces are counted, and only parts 0 to 5 and -1; lines, points and faces of other
        // parts add nothing here.
        for (int e = 0; e < mesh->elementCount(); ++e) {
            int kind, part, n, tn, nn;
            const int *p = nullptr, *t = nullptr, *nl = nullptr;
            mesh->viewElement(e, kind, part, n, p, tn, t, nn, nl, nullptr);
            if (++elementsRead_ % kElementsPerCursorStep == 0) cursor_.step();
            if (kind != kMeshFace) continue;
            if (part >= 0 && part <= 5) ++counts[part];
            if (part == -1) ++counts[6];
        }
        // If any of parts 0 to 5 has a face, one group is written per such part. writeObjGroup
        // filters by part alone, so that part's lines and points go into its group too. For "Box"
        // at frame index 2, part 0 traces to "Box-Frm3-Section_1".
        bool sectioned = false;
        for (int part = 0; part <= 5; ++part) {
            if (counts[part] == 0) continue;
            sectioned = true;
            std::string group = name;
            if (f >= 0) group += "-Frm" + std::to_string(f + 1);
            group += "-Section " + std::to_string(part + 1);
            replaceSpaces(group);
            writeObjGroup(text_, group.c_str(), *mesh, part, positionBase_, texCoordBase_,
                          normalBase_, lineEnd_);
            file_.flush(text_);
        }
        // Without sectioned faces, one group gets every element (part -1), named for example
        // "Box-Frame_3".
        if (!sectioned) {
            if (counts[6] > 0) {
                std::string group = name;
                if (f >= 0) group += "-Frame " + std::to_string(f + 1);
                replaceSpaces(group);
                writeObjGroup(text_, group.c_str(), *mesh, -1, positionBase_, texCoordBase_,
                              normalBase_, lineEnd_);
                file_.flush(text_);
            } else {
                // The block's vertex lines are already written, so the bases below still advance
                // past them.
                diagnostic("write_obj: no geometry to export!\n");
            }
        }
        // For example, if a first block has 8 positions, position 0 of the next block is written
        // as 9.
        positionBase_ += mesh->positionCount();
        texCoordBase_ += mesh->texCoordCount();
        normalBase_ += mesh->normalCount();
    }

    TargetFile& file_;
    DetailLevel level_;
    bool bake_;
    const char* lineEnd_;
    std::string text_;
    BusyCursor cursor_;
    int elementsRead_ = 0;
    // OBJ indices start at 1.
    int positionBase_ = 1, texCoordBase_ = 1, normalBase_ = 1;
};

}  // namespace

void writeObjVertexLines(std::string& out, const GeometryInterface& mesh, const Matrix4x4& world,
                         bool bake, const char* lineEnd) {
    for (int i = 0; i < mesh.positionCount(); ++i) {
        Vector3D p = mesh.getPosition(i);
        if (bake) transformPoint(p, world, p);
        appendf(out, "v %lf %lf %lf%s", p.x, p.y, p.z, lineEnd);
    }
    for (int i = 0; i < mesh.texCoordCount(); ++i) {
        Vector3D t = mesh.getTexCoord(i);
        appendf(out, "vt %lf %lf %lf%s", t.x, t.y, t.z, lineEnd);
    }
    // Used only when bake is set; otherwise normals are written as stored.
    Matrix4x4 normalMatrix;
    if (bake) {
        Matrix4x4 inverse;
        // The inverse transpose keeps normals perpendicular to their surfaces under non-uniform
        // scale. With scale (2, 1, 1), the normal (1, 1, 0)/√2 becomes the direction (0.5, 1, 0)
        // before renormalising.
        invertMatrix(inverse, world);
        transposeMatrix(normalMatrix, inverse);
        // No translation: bottom row and right column become 0, 0, 0, 1.
        for (int k = 0; k < 3; ++k) {
            // Both the bottom row and the right column are cleared, so translation is dropped
            // whichever of the two holds it.
            normalMatrix[12 + k] = 0.0;
            normalMatrix[4 * k + 3] = 0.0;
        }
        normalMatrix[15] = 1.0;
    }
    for (int i = 0; i < mesh.normalCount(); ++i) {
        Vector3D n = mesh.getNormal(i);
        if (bake) {
            transformPoint(n, normalMatrix, n);
            double squared = n.x * n.x + n.y * n.y + n.z * n.z;
            // A zero normal is written as it is, which avoids dividing by zero.
            if (squared > 0) {
                double length = std::sqrt(squared);
                n = Vector3D(n.x / length, n.y / length, n.z / length);
            }
        }
        appendf(out, "vn %lf %lf %lf%s", n.x, n.y, n.z, lineEnd);
    }
}

// Element kinds 0, 1 and 2 become "f", "l" and "p"; any other kind is skipped. A corner is "v",
// "v/t", "v/t/n" or "v//n". For example, position 0 and normal 4 with bases 1 and 9 and no texture
// coordinates give " 1//13".
void writeObjGroup(std::string& out, const char* groupName, const GeometryInterface& mesh, int part,
                   int positionBase, int texCoordBase, int normalBase, const char* lineEnd) {
    appendf(out, "#%s", lineEnd);
    appendf(out, "g %s%s", groupName, lineEnd);
    appendf(out, "#%s", lineEnd);
    static const char* const kKeywords[] = {"f", "l", "p"};
    GrowArray<int> positions, texCoords, normals;
    for (int e = 0; e < mesh.elementCount(); ++e) {
        int kind, elementPart;
        mesh.readElement(e, kind, elementPart, positions, texCoords, normals, nullptr);
        if (part != -1 && elementPart != part) continue;
        if (kind < 0 || kind > 2) continue;
        out += kKeywords[kind];
        bool hasT = texCoords.count > 0;
        bool hasN = normals.count > 0;
        for (int c = 0; c < positions.count; ++c) {
            appendf(out, " %d", positions[c] + positionBase);
            // Each texture coordinate and normal index is checked against its own count, so a list
            // shorter than the positions leaves the last corners without it.
            if (hasT && c < texCoords.count) appendf(out, "/%d", texCoords[c] + texCoordBase);
            if (hasN && c < normals.count) {
                if (!hasT) out += '/';
                appendf(out, "/%d", normals[c] + normalBase);
            }
        }
        out += lineEnd;
    }
}

int writeObjFile(const char* path, GrowArray<Object*> objects, DetailLevel level, uint8_t bake,
                 const char* lineEnd) {
    // objects is this function's own copy: its storage goes when it returns.
    BusyCursor cursor;
    // The text goes to a file beside path, which replaces path only when finish succeeds.
    TargetFile file(path);
    if (!file.isOpen()) {
        diagnostic("Cannot open '%s'.\n", path);
        restoreArrowCursor();
        return -1;
    }
    ObjWriter writer(file, level, bake != 0, lineEnd);
    writer.head();
    for (Object* object : objects) {
        if (object != nullptr) writer.object(object);
    }
    // A failed finish gives the same message as a failed open; the earlier file at path is kept.
    bool ok = writer.finish();
    restoreArrowCursor();
    if (!ok) {
        diagnostic("Cannot open '%s'.\n", path);
        return -1;
    }
    return 0;
}
