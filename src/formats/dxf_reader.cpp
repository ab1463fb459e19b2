// The DXF import: one polygon object per layer of 3DFACE entities.
#include <cfloat>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/afile.h"
#include "core/busy_cursor.h"
#include "core/c_locale.h"
#include "core/diagnostics.h"
#include "formats/dxf_format.h"
#include "formats/obj_text.h"
#include "geometry/mesh_builder.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"

namespace {

// Group codes read between two steps of the busy cursor.
constexpr int kCodesPerCursorStep = 5000;
// Values a 3DFACE needs: X, Y and Z of four corners.
constexpr int kFaceValues = 12;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view withoutLeadingBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return text.substr(i);
}

bool isDigit(char c) {
    return static_cast<unsigned>(c - '0') < 10u;
}

// The integer a line starts with after blanks and tabs: an optional sign
// and digits up to the first other character; none reads as 0. Values
// beyond the int range are held at its ends.
int leadingInteger(std::string_view line) {
    std::string_view p = withoutLeadingBlanks(line);
    size_t i = 0;
    bool negative = false;
    if (i < p.size() && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    int64_t value = 0;
    for (; i < p.size() && isDigit(p[i]); ++i) {
        value = value * 10 + (p[i] - '0');
        if (value > INT32_MAX) value = int64_t{INT32_MAX} + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return static_cast<int>(value);
}

// A coordinate as the mesh keeps it: numbers beyond the float range are
// held at its ends (converting them would be undefined).
float toFloat(double v) {
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

// A scene name taken from the file: whole, up to the longest name a member
// has.
std::string memberName(std::string_view text) {
    return std::string(text.substr(0, SceneMember::kMaxNameLength));
}

// A face as read: its layer and its corners in the file's X, Y, Z.
struct DxfFace {
    int layer;
    float corners[4][3];
};

// A material the import makes once the whole file has read well.
struct PendingMaterial {
    std::string name;
    ColorRGBA color;
};

// Reads group code and value lines. Runs of whole lines come in through
// lines(); finish() tells whether the file ended where it may.
class DxfReader {
public:
    DxfReader(Scene& scene, BusyCursor& cursor) : scene_(scene), cursor_(cursor) {}

    // A run of whole lines, the last one ended by its line end.
    void lines(const char* p, const char* end) {
        while (p < end && !failed_) {
            // The LF of a CR LF whose CR ended the previous run.
            if (afterCR_ && *p == '\n') {
                afterCR_ = false;
                ++p;
                continue;
            }
            const char* stop = objtext::lineEnd(p);
            line(std::string_view(p, static_cast<size_t>(stop - p)));
            afterCR_ = *stop == '\r';
            p = stop + 1;
            if (afterCR_ && p < end && *p == '\n') {
                afterCR_ = false;
                ++p;
            }
        }
    }

    // 0 when the file ended outside a face and outside ENTITIES, else -1.
    int finish() {
        // A group code on the last line has an empty value.
        if (valueDue_) line(std::string_view());
        if (failed_) return -1;
        // A face still open may lack values; it is inside ENTITIES, which
        // was never closed.
        if (faceStarted_ && missing_ > 0) {
            faceLacksValues();
            return -1;
        }
        if (inEntities_) {
            diagnostic("DXF import: the file ends inside its ENTITIES section.\n");
            return -1;
        }
        return 0;
    }

    const DxfNameTable& layers() const { return layers_; }
    const std::vector<std::string>& layerMaterials() const { return layerMaterials_; }
    const std::vector<DxfFace>& faces() const { return faces_; }
    const std::vector<PendingMaterial>& materials() const { return pending_; }

private:
    void line(std::string_view text) {
        ++lineNumber_;
        if (!valueDue_) {
            // Group code lines pass over empty lines; value lines do not.
            if (text.empty()) return;
            code_ = leadingInteger(text);
            valueDue_ = true;
            if (++codes_ % kCodesPerCursorStep == 0) cursor_.step();
            return;
        }
        valueDue_ = false;
        value(text);
    }

    void value(std::string_view v) {
        bool inFace = inEntities_ && faceStarted_;
        switch (code_) {
            case 0:
                // Every entity ends the one before it: a face is complete by
                // the next group 0 or it makes the file fail.
                if (faceStarted_) closeFace();
                if (failed_) return;
                if (inSection_) {
                    if (v == "ENDSEC") {
                        inSection_ = false;
                        inEntities_ = false;
                    } else if (inEntities_ && v == "3DFACE") {
                        faceStarted_ = true;
                        faceLine_ = lineNumber_;
                        missing_ = kFaceValues;
                        face_ = DxfFace{};
                    }
                } else if (v == "SECTION") {
                    inSection_ = true;
                }
                return;
            case 2:
                if (inSection_ && v == "ENTITIES") inEntities_ = true;
                return;
            case 8:
                if (inFace) {
                    std::string name(v);
                    int found = findDxfName(layers_, name);
                    if (found < 0) {
                        found = layers_.add(name);
                        layerMaterials_.emplace_back();
                    }
                    layer_ = found;
                }
                return;
            case 62:
                if (inFace) color(v);
                return;
            default:
                break;
        }
        // 10-13, 20-23, 30-33: X, Y and Z of corners 1-4.
        int corner = code_ % 10, axis = code_ / 10 - 1;
        if (inFace && code_ >= 10 && code_ <= 33 && corner <= 3) {
            face_.corners[corner][axis] = toFloat(readDxfNumber(v));
            --missing_;
        }
        // Every other value (comments, codes not read) is dropped whole.
    }

    void closeFace() {
        faceStarted_ = false;
        if (missing_ > 0) {
            faceLacksValues();
            failed_ = true;
            return;
        }
        face_.layer = layer_;
        faces_.push_back(face_);
    }

    void faceLacksValues() const {
        diagnostic("DXF import: the 3DFACE of line %lld lacks coordinates (%d missing).\n",
                   static_cast<long long>(faceLine_), missing_);
    }

    // A colour value: the current layer's material is the one made for
    // that value, made now when it is the first.
    void color(std::string_view v) {
        // Before any layer there is none to colour.
        if (layer_ >= layers_.count()) return;
        std::string name = memberName("DXF color " + std::string(withoutLeadingBlanks(v)));
        int found = findDxfMaterial(made_, name);
        if (found >= 0) {
            layerMaterials_[layer_] = made_.names[found];
            return;
        }
        ColorRGBA rgba(0.0f, 0.0f, 0.0f, 1.0f);
        dxfColorToRgb(leadingInteger(v), rgba);
        if (taken(name)) {
            if (isDigit(name.back())) name += '.';
            do {
                scene_.makeUniqueName(name);
            } while (taken(name));
        }
        made_.add(name);
        pending_.push_back(PendingMaterial{name, rgba});
        layerMaterials_[layer_] = name;
    }

    // The name is a member's of the scene or a material's of this import.
    bool taken(const std::string& name) const {
        return scene_.nameTable().contains(name.c_str()) || findDxfName(made_, name) >= 0;
    }

    Scene& scene_;
    BusyCursor& cursor_;
    bool failed_ = false;
    bool afterCR_ = false;
    bool valueDue_ = false;
    int code_ = 0;
    int64_t codes_ = 0;
    int64_t lineNumber_ = 0;
    int64_t faceLine_ = 0;
    bool inSection_ = false;
    bool inEntities_ = false;
    bool faceStarted_ = false;
    int missing_ = 0;
    DxfFace face_{};
    int layer_ = 0;
    DxfNameTable layers_;
    std::vector<std::string> layerMaterials_;  // parallel to layers_
    DxfNameTable made_;                        // materials of this import
    std::vector<PendingMaterial> pending_;     // the same with their colours
    std::vector<DxfFace> faces_;
};

// Makes the object of one layer from its faces.
void buildObject(const std::vector<DxfFace>& faces, const std::vector<int>& order, int first,
                 int last, const std::string& layer, const std::string& material, const char* path,
                 SceneMember* parent, GrowArray<Object*>& created) {
    PackedObjDB piece;
    for (int i = first; i < last; ++i) {
        const DxfFace& face = faces[order[i]];
        int corners[4];
        for (int c = 0; c < 4; ++c) {
            const float* xyz = face.corners[c];
            corners[c] = piece.addPosition(Vector3D(xyz[0], xyz[2], -xyz[1]));
        }
        piece.addElement(kMeshFace, 0, 4, corners, 0, nullptr, 0, nullptr, -1);
    }

    Scene* scene = parent->scene();
    std::string name = memberName(layer);
    std::string original = name;
    if (scene->nameTable().contains(name.c_str())) scene->makeUniqueName(name);
    auto* object = new ObjectP(scene, name.c_str());
    object->setOriginalName(original.c_str());
    // A new object starts below the scene's root: asked to move there
    // again, the root would search all its children for it.
    if (object->parent() != asDAGNode(parent)) object->setParentByName(parent->name());
    object->setFileName(PathName(path));
    created.append(object);

    PackedObjDB* geometry = object->baseGeometry(DetailLevel::Render);
    if (geometry == nullptr) return;
    geometry->clear();
    unifyMeshVertices(piece, *geometry);
    if (!material.empty()) object->setMaterial(0, material.c_str(), true);
    geometry->buildNormals(defaultHardShadingAngle());
    object->updateHierarchyGeometry();
    // The pivot goes to the centre of the world bounds; the object stays
    // where it is.
    Box3D bounds = object->worldBounds(DetailLevel::Render);
    Matrix4x4 matrix = object->transform().matrix();
    object->transform().setOrigin(Vector3D((bounds.minX + bounds.maxX) / 2,
                                           (bounds.minY + bounds.maxY) / 2,
                                           (bounds.minZ + bounds.maxZ) / 2));
    object->transform().setMatrix(matrix);
    geometry->clearMergeTable();
    object->commitImportedGeometry();
}

// Makes the materials, then one object per layer that has faces, in layer
// order.
void buildObjects(const DxfReader& reader, const char* path, SceneMember* parent,
                  GrowArray<Object*>& created) {
    Scene* scene = parent->scene();
    for (const PendingMaterial& pending : reader.materials()) {
        auto* material = new MaterialX(scene, pending.name.c_str());
        material->setBaseColor(pending.color);
    }
    // The faces in layer order, each layer's in file order.
    const std::vector<DxfFace>& faces = reader.faces();
    int layerCount = reader.layers().count();
    std::vector<int> starts(static_cast<size_t>(layerCount) + 1, 0);
    for (const DxfFace& face : faces) {
        // Faces read before any layer was named have none and are dropped.
        if (face.layer < layerCount) ++starts[face.layer + 1];
    }
    for (int k = 0; k < layerCount; ++k) starts[k + 1] += starts[k];
    std::vector<int> order(static_cast<size_t>(starts[layerCount]));
    std::vector<int> next(starts.begin(), starts.end() - 1);
    for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].layer < layerCount) order[next[faces[i].layer]++] = static_cast<int>(i);
    }
    for (int k = 0; k < layerCount; ++k) {
        if (starts[k] == starts[k + 1]) continue;
        buildObject(faces, order, starts[k], starts[k + 1], reader.layers().names[k],
                    reader.layerMaterials()[k], path, parent, created);
    }
}

bool usableParent(SceneMember* parent) {
    return parent != nullptr && parent->scene() != nullptr;
}

}  // namespace

int DxfNameTable::add(const std::string& name) {
    int slot = count();
    names.push_back(name);
    index.emplace(name, slot);
    size_t dot = name.find('.');
    if (dot != std::string::npos) dotStems.emplace(name.substr(0, dot), slot);
    return slot;
}

int findDxfName(const DxfNameTable& table, const std::string& name) {
    auto found = table.index.find(name);
    return found == table.index.end() ? -1 : found->second;
}

int findDxfMaterial(const DxfNameTable& table, const std::string& name) {
    int exact = findDxfName(table, name);
    auto stem = table.dotStems.find(name);
    int dotted = stem == table.dotStems.end() ? -1 : stem->second;
    if (exact < 0) return dotted;
    if (dotted < 0) return exact;
    return exact < dotted ? exact : dotted;
}

double readDxfNumber(std::string_view line) {
    std::string_view p = withoutLeadingBlanks(line);
    // The extent of the decimal number: sign, digits, point, digits and an
    // exponent that has digits.
    size_t i = 0;
    if (i < p.size() && (p[i] == '-' || p[i] == '+')) ++i;
    size_t digits = 0;
    for (; i < p.size() && isDigit(p[i]); ++i) ++digits;
    if (i < p.size() && p[i] == '.') {
        for (++i; i < p.size() && isDigit(p[i]); ++i) ++digits;
    }
    if (digits == 0) return 0.0;
    if (i < p.size() && (p[i] == 'e' || p[i] == 'E')) {
        size_t e = i + 1;
        if (e < p.size() && (p[e] == '-' || p[e] == '+')) ++e;
        if (e < p.size() && isDigit(p[e])) {
            i = e;
            while (i < p.size() && isDigit(p[i])) ++i;
        }
    }
    double value = 0.0;
    if (parseDoubleC(p.data(), p.data() + i, &value) == nullptr) return 0.0;
    return value;
}

int readDxfText(const char* bytes, size_t size, const char* path, SceneMember* parent,
                GrowArray<Object*>& created) {
    if (!usableParent(parent)) return -1;
    BusyCursor cursor;
    DxfReader reader(*parent->scene(), cursor);
    const char* whole = objtext::wholeLinesEnd(bytes, size);
    reader.lines(bytes, whole);
    if (whole < bytes + size) {
        std::string last(whole, bytes + size);
        last += '\n';
        reader.lines(last.data(), last.data() + last.size());
    }
    int result = reader.finish();
    if (result == 0) buildObjects(reader, path, parent, created);
    restoreArrowCursor();
    return result;
}

int readDxfFile(const char* path, SceneMember* parent, GrowArray<Object*>& created) {
    BusyCursor cursor;
    AFile file(path);
    if (!usableParent(parent) || file.openRead() != 0) {
        restoreArrowCursor();
        return -1;
    }
    DxfReader reader(*parent->scene(), cursor);
    objtext::readWholeLines(file, reader);
    file.close();
    int result = reader.finish();
    if (result == 0) buildObjects(reader, path, parent, created);
    restoreArrowCursor();
    return result;
}
