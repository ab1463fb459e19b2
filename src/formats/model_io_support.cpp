/*
 * Turns one part of a staging mesh into a triangulated polygon object with a unique name, its
 * material, normals and a pivot at the centre of its bounds. It also picks imported names through
 * the scene's name table. Extruded objects whose face profile is a ProfileM are stepped through
 * every frame. findTagName is the linear lookup the LWO writer uses both to keep TAGS free of
 * repeats and to find each face's surface index.
 */
#include "formats/model_io_support.h"

#include <cctype>

#include "core/name_table.h"
#include "core/path_name.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/profile_sequence.h"
#include "geometry/mesh_builder.h"
#include "geometry/packed_obj_db.h"
#include "geometry/transform.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"

std::string importedMemberName(Scene* scene, std::string name, bool dotAfterDigit) {
    if (name.size() > static_cast<size_t>(SceneMember::kMaxNameLength))
        name.resize(SceneMember::kMaxNameLength);
    // A name not yet in the table is returned as it stands, only truncated; just a name already
    // taken is changed.
    if (scene == nullptr || !scene->nameTable().contains(name.c_str())) return name;
    // With dotAfterDigit set, "Box2" becomes "Box2." before makeUniqueName runs.
    if (dotAfterDigit && !name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
        name += '.';
    scene->makeUniqueName(name);
    return name;
}

ObjectP* importMeshPart(const PackedObjDB& mesh, int part, const ImportedPart& settings,
                        SceneMember* parent) {
    // Only the texture-coordinate and normal flags are carried from the source onto each
    // intermediate copy.
    const int carried = mesh.flags() & (PackedObjDB::kHasTexCoords | PackedObjDB::kHasNormals);
    PackedObjDB piece;
    copyMeshPart(mesh, piece, part);
    piece.setFlags(piece.flags() | carried);
    PackedObjDB triangles;
    triangulateMesh(piece, triangles);
    // The convex polygons that triangulation keeps whole become triangles too.
    triangles.splitIntoTriangleFans();
    triangles.setFlags(triangles.flags() | carried);
    // Nothing is created when triangulation leaves no element or no position.
    if (triangles.elementCount() == 0 || triangles.positionCount() == 0) return nullptr;

    Scene* scene = parent->scene();
    std::string original = settings.name;
    if (original.size() > static_cast<size_t>(SceneMember::kMaxNameLength))
        original.resize(SceneMember::kMaxNameLength);
    std::string name = importedMemberName(scene, original, false);
    auto* object = new ObjectP(scene, name.c_str());
    object->setOriginalName(original.c_str());
    object->setParentByName(parent->name());
    object->setFileName(PathName(settings.path));
    if (!settings.material.empty()) object->setMaterial(0, settings.material.c_str(), true);
    PackedObjDB* geometry = object->baseGeometry(DetailLevel::Render);
    if (geometry != nullptr) {
        geometry->clear();
        geometry->copyFrom(triangles);
        // A negative angle keeps the normals as read and sets the object's hard shading angle to
        // -1 instead of building normals.
        if (settings.smoothingAngle < 0) {
            object->setHardShadingAngle(-1.0, true);
        } else {
            geometry->buildNormals(settings.smoothingAngle);
        }
    }
    // The pivot goes to the centre of the world bounds; the object stays where it is.
    Box3D bounds = object->worldBounds(DetailLevel::Render);
    // The matrix read before setOrigin is set back after it.
    Matrix4x4 matrix = object->transform().matrix();
    object->transform().setOrigin(Vector3D((bounds.minX + bounds.maxX) / 2,
                                           (bounds.minY + bounds.maxY) / 2,
                                           (bounds.minZ + bounds.maxZ) / 2));
    object->transform().setMatrix(matrix);
    if (geometry != nullptr) geometry->clearMergeTable();
    object->commitImportedGeometry();
    return object;
}

namespace {

ProfileM* faceSequence(Object* object) {
    if (object->kind() != ObjectKind::Extruded) return nullptr;
    return dynamic_cast<ProfileM*>(static_cast<ObjectX*>(object)->faceProfile());
}

}  // namespace

int exportFrameCount(Object* object) {
    return faceSequence(object) != nullptr ? ProfileM::totalFrames() : 1;
}

void forEachExportFrame(Object* object, const std::function<void(int frame)>& write) {
    if (faceSequence(object) == nullptr) {
        write(-1);
        return;
    }
    // The current frame is static state of ProfileM, so it is saved here and put back once every
    // frame is written.
    int before = ProfileM::currentFrame();
    int frames = ProfileM::totalFrames();
    for (int f = 0; f < frames; ++f) {
        ProfileM::setCurrentFrame(f);
        write(f);
    }
    ProfileM::setCurrentFrame(before);
}

int findTagName(const std::vector<std::string>& table, const std::string& name) {
    // The first match wins, so a duplicate later in the table is never found.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == name) return static_cast<int>(i);
    return -1;
}
