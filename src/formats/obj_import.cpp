// The OBJ import: one polygon object per group of the file.
#include <cstdint>
#include <string>
#include <vector>

#include "core/afile.h"
#include "core/busy_cursor.h"
#include "core/diagnostics.h"
#include "core/name_table.h"
#include "formats/obj_format.h"
#include "formats/obj_text.h"
#include "geometry/mesh_builder.h"
#include "geometry/packed_obj_db.h"
#include "geometry/transform.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"

namespace {

using namespace objtext;

// Lines read between two steps of the busy cursor.
constexpr int kLinesPerCursorStep = 2000;
// The longest group name an object takes.
constexpr size_t kMaxGroupName = 1023;

// The integer at the start of [p, end): an optional sign and digits; text
// after them is ignored, and a word that does not start with one reads as
// 0. Values beyond the int range are held at its ends.
int64_t leadingInteger(const char* p, const char* end) {
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    int64_t value = 0;
    while (p < end && static_cast<unsigned>(*p - '0') < 10u) {
        value = value * 10 + (*p++ - '0');
        if (value > INT32_MAX) value = int64_t{INT32_MAX} + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return value;
}

// Reads the lines of an OBJ file into a staging mesh: positions, texture
// coordinates and normals as they come, elements with the index of their
// group as part.
class ObjImportReader {
public:
    explicit ObjImportReader(PackedObjDB& mesh, BusyCursor& cursor) : mesh_(mesh), cursor_(cursor) {
        builder_.initFace(&mesh);
    }

    void lines(const char* p, const char* end) {
        while (p < end) {
            p = skipBreaks(p);
            if (isLineEnd(*p)) {
                ++p;
                continue;
            }
            if (++lineCount_ % kLinesPerCursorStep == 0) cursor_.step();
            if (continuing_) {
                corners(p);
            } else {
                line(p);
            }
            p = lineEnd(p) + 1;
        }
    }

    // Ends an element whose last line asked for a continuation that never
    // came.
    void finish() {
        if (continuing_) commit();
    }

    // The group names in order of first appearance ("OBJ default" when the
    // file named none).
    std::vector<std::string> groups() const {
        if (groups_.empty()) return {"OBJ default"};
        return groups_;
    }
    bool anyNormalReference() const { return anyNormal_; }
    bool anyTexCoordReference() const { return anyTexCoord_; }

private:
    void line(const char* p) {
        const char* keyword = p;
        p = wordEnd(p);
        std::string word(keyword, p);
        if (word == "v") {
            mesh_.addPosition(vector(p));
            ++positions_;
        } else if (word == "vt") {
            mesh_.addTexCoord(vector(p));
            ++texCoords_;
        } else if (word == "vn") {
            Vector3D n = vector(p);
            normalize3D(n, n);
            mesh_.addNormal(n);
            ++normals_;
        } else if (word == "f" || word == "fo" || word == "l" || word == "p") {
            builder_.clear();
            builder_.setKind(word == "l" ? kMeshPolyline : word == "p" ? kMeshPoints : kMeshFace);
            builder_.setPart(group_);
            corners(p);
        } else if (word == "g") {
            group(p);
        }
        // "s", comments, object names and material lines are not read.
    }

    // The line's next three words as numbers; a missing word reads as 0.
    static Vector3D vector(const char* p) {
        double v[3] = {0.0, 0.0, 0.0};
        for (int k = 0; k < 3; ++k) {
            p = skipBreaks(p);
            if (isLineEnd(*p)) break;
            p = wordNumber(p, &v[k]);
        }
        return {v[0], v[1], v[2]};
    }

    void group(const char* p) {
        p = skipBreaks(p);
        if (isLineEnd(*p)) return;  // a "g" without a name changes nothing
        std::string name(p, wordEnd(p));
        for (size_t i = 0; i < groups_.size(); ++i) {
            if (groups_[i] == name) {
                group_ = static_cast<int>(i);
                return;
            }
        }
        groups_.push_back(name);
        group_ = static_cast<int>(groups_.size()) - 1;
    }

    // The corner words from p to the line's end. A lone backslash as the
    // last word, or a last word ending in one, continues the element on the
    // next line; otherwise the element is committed.
    void corners(const char* p) {
        continuing_ = false;
        for (;;) {
            p = skipBreaks(p);
            if (isLineEnd(*p)) break;
            const char* word = p;
            p = wordEnd(p);
            bool last = isLineEnd(*skipBreaks(p));
            if (last && p[-1] == '\\') {
                continuing_ = true;
                if (p - word == 1) break;
            }
            corner(word, p);
        }
        if (!continuing_) commit();
    }

    // Resolves reference n against count entries read so far: n - 1 for a
    // positive n, n + count otherwise (-1 is the last entry).
    static int64_t resolve(int64_t n, int count) { return n > 0 ? n - 1 : n + count; }

    void corner(const char* begin, const char* end) {
        const char* fields[3] = {begin, nullptr, nullptr};
        const char* ends[3] = {end, end, end};
        int fieldCount = 1;
        for (const char* c = begin; c < end; ++c) {
            if (*c != '/') continue;
            ends[fieldCount - 1] = c;
            if (fieldCount == 3) break;
            fields[fieldCount++] = c + 1;
        }
        int64_t v = resolve(leadingInteger(fields[0], ends[0]), positions_);
        if (v < 0 || v >= positions_) {
            diagnostic("OBJ Import: vertex reference %lld out of range !\n",
                       static_cast<long long>(v));
        } else {
            builder_.addPositionIndex(static_cast<int>(v));
        }
        if (fieldCount >= 2 && ends[1] > fields[1]) {
            int64_t t = resolve(leadingInteger(fields[1], ends[1]), texCoords_);
            if (t >= 0 && t < texCoords_) {
                builder_.addTexCoordIndex(static_cast<int>(t));
                anyTexCoord_ = true;
            } else if (t >= 0 && t < normals_) {
                // position/normal corners of files that write no texture
                // coordinates
                builder_.addNormalIndex(static_cast<int>(t));
                anyNormal_ = true;
            } else {
                diagnostic("OBJ Import: texture vertex reference %lld out of range !\n",
                           static_cast<long long>(t));
            }
        }
        if (fieldCount == 3) {
            int64_t n = resolve(leadingInteger(fields[2], ends[2]), normals_);
            if (n < 0 || n >= normals_) {
                diagnostic("OBJ Import: normal reference %lld out of range !\n",
                           static_cast<long long>(n));
            } else {
                builder_.addNormalIndex(static_cast<int>(n));
                anyNormal_ = true;
            }
        }
    }

    void commit() {
        continuing_ = false;
        builder_.commit();
    }

    PackedObjDB& mesh_;
    BusyCursor& cursor_;
    MeshElementBuilder builder_;
    int positions_ = 0, texCoords_ = 0, normals_ = 0;
    int lineCount_ = 0;
    bool continuing_ = false;
    bool anyNormal_ = false;
    bool anyTexCoord_ = false;
    std::vector<std::string> groups_;
    int group_ = 0;
};

// Makes the object of one group from its part of the staging mesh; null
// when the part has no element or no vertex.
ObjectP* objectOfGroup(const PackedObjDB& mesh, int part, std::string name, const char* path,
                       SceneMember* parent, bool fileNormals) {
    PackedObjDB piece;
    copyMeshPart(mesh, piece, part);
    piece.setFlags(piece.flags() |
                   (mesh.flags() & (PackedObjDB::kHasTexCoords | PackedObjDB::kHasNormals)));
    if (piece.elementCount() == 0 || piece.positionCount() == 0) return nullptr;

    Scene* scene = parent->scene();
    if (name.size() > kMaxGroupName) name.resize(kMaxGroupName);
    if (scene->nameTable().contains(name.c_str())) scene->makeUniqueName(name);
    auto* object = new ObjectP(scene, name.c_str());
    object->setParentByName(parent->name());
    object->setFileName(PathName(path));
    if (fileNormals) object->setHardShadingAngle(-1.0, true);
    PackedObjDB* geometry = object->baseGeometry(DetailLevel::Render);
    if (geometry != nullptr) {
        geometry->clear();
        geometry->copyFrom(piece);
    }
    // The pivot goes to the centre of the world bounds; the object stays
    // where it is.
    Box3D bounds = object->worldBounds(DetailLevel::Render);
    Matrix4x4 matrix = object->transform().matrix();
    object->transform().setOrigin(Vector3D((bounds.minX + bounds.maxX) / 2,
                                           (bounds.minY + bounds.maxY) / 2,
                                           (bounds.minZ + bounds.maxZ) / 2));
    object->transform().setMatrix(matrix);
    if (geometry != nullptr) geometry->clearMergeTable();
    object->commitImportedGeometry();
    return object;
}

}  // namespace

int readObjFile(const char* path, SceneMember* parent, GrowArray<Object*>& created) {
    BusyCursor cursor;
    AFile file(path);
    if (parent == nullptr || parent->scene() == nullptr || file.openRead() != 0) {
        restoreArrowCursor();
        return -1;
    }
    PackedObjDB mesh;
    ObjImportReader reader(mesh, cursor);
    readWholeLines(file, reader);
    reader.finish();
    file.close();

    // The packed mesh marks texture coordinates and normals only when a
    // position is used a second time; a mesh whose corners all use their own
    // positions would lose them.
    bool fileNormals = reader.anyNormalReference();
    if (reader.anyTexCoordReference()) mesh.setFlags(mesh.flags() | PackedObjDB::kHasTexCoords);
    if (fileNormals) mesh.setFlags(mesh.flags() | PackedObjDB::kHasNormals);
    if (!fileNormals) mesh.buildNormals(defaultHardShadingAngle());

    std::vector<std::string> groups = reader.groups();
    for (size_t i = 0; i < groups.size(); ++i) {
        ObjectP* object =
            objectOfGroup(mesh, static_cast<int>(i), groups[i], path, parent, fileNormals);
        if (object != nullptr) created.append(object);
    }
    diagnostic("OBJ import done.\n");
    restoreArrowCursor();
    return 0;
}
