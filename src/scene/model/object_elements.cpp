// The element transform, which carries a base geometry into the object's placement element by
// element, and a few small queries of the object.
#include <atomic>
#include <cstring>
#include <vector>

#include "core/thread_team.h"
#include "geometry/packed_obj_db.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"
#include "scene/model/scene_utilities.h"

namespace {

// Vertex index of mesh carried by the two matrices: the position with translation, the
// normal by the normal matrix's 3 x 3 part.
void moveVertex(PackedObjDB& mesh, int index, const Matrix4x4& points, const Matrix4x4& normals) {
    PackedVertex v = mesh.vertices()[index];
    Vector3D p;
    transformPoint(p, points, v.position());
    v.px = static_cast<float>(p.x);
    v.py = static_cast<float>(p.y);
    v.pz = static_cast<float>(p.z);
    const Matrix4x4& m = normals;
    double nx = v.nx, ny = v.ny, nz = v.nz;
    v.nx = static_cast<float>(m[0] * nx + m[4] * ny + m[8] * nz);
    v.ny = static_cast<float>(m[1] * nx + m[5] * ny + m[9] * nz);
    v.nz = static_cast<float>(m[2] * nx + m[6] * ny + m[10] * nz);
    mesh.setVertex(index, v);
}

Box3D elementBox(const PackedObjDB& mesh, int element) {
    Box3D box;
    const int* idx = mesh.elementIndices(element);
    for (int k = 0; k < mesh.elements()[element].cornerCount; ++k)
        if (idx[k] >= 0 && idx[k] < mesh.vertices().count)
            box.extend(mesh.vertices()[idx[k]].position());
    return box;
}

bool validElement(const PackedObjDB& mesh, int element) {
    return element >= 0 && element < mesh.elements().count &&
           mesh.elements()[element].cornerCount != 0xFFFF;
}

}  // namespace

void Object::transformElement(PackedObjDB& mesh, int element, GrowArray<uint8_t>& moved) {
    if (!validElement(mesh, element)) return;
    const int* idx = mesh.elementIndices(element);
    for (int k = 0; k < mesh.elements()[element].cornerCount; ++k) {
        int v = idx[k];
        if (v < 0 || v >= mesh.vertices().count || v >= moved.count || moved[v]) continue;
        moveVertex(mesh, v, elementMatrix_, elementNormalMatrix_);
        moved[v] = 1;
    }
    while (elementBounds_.count <= element) elementBounds_.append(Box3D());
    elementBounds_[element] = elementBox(mesh, element);
}

void Object::storeTriangleBounds(const PackedObjDB& mesh, int triangle) {
    if (triangle < 0 || triangle >= mesh.triangles().count) return;
    Box3D box;
    for (int v : mesh.triangles()[triangle].vertex)
        if (v >= 0 && v < mesh.vertices().count) box.extend(mesh.vertices()[v].position());
    while (triangleBounds_.count <= triangle) triangleBounds_.append(Box3D());
    triangleBounds_[triangle] = box;
}

bool Object::transformElements() {
    PackedObjDB* mesh = baseGeometry(DetailLevel::Render);
    if (mesh == nullptr) return false;
    const int elements = mesh->elements().count;
    elementBounds_.count = 0;
    elementBounds_.setCapacity(elements);
    for (int e = 0; e < elements; ++e) elementBounds_.append(Box3D());
    // A vertex shared by elements on two threads is claimed by one of them, which moves it;
    // the boxes are taken once every vertex has moved.
    std::vector<std::atomic<uint8_t>> claimed(static_cast<size_t>(mesh->vertices().count));
    for (std::atomic<uint8_t>& mark : claimed) mark.store(0, std::memory_order_relaxed);
    // Elements go to the thread team ten at a time, as threads come free.
    thread_team::forEachIndex(elements, 10, [&](int e, int) {
        if (!validElement(*mesh, e)) return;
        const int* idx = mesh->elementIndices(e);
        for (int k = 0; k < mesh->elements()[e].cornerCount; ++k) {
            int v = idx[k];
            if (v < 0 || v >= mesh->vertices().count) continue;
            if (claimed[static_cast<size_t>(v)].exchange(1, std::memory_order_relaxed) == 0)
                moveVertex(*mesh, v, elementMatrix_, elementNormalMatrix_);
        }
    });
    thread_team::forEachIndex(elements, 10, [&](int e, int) {
        if (validElement(*mesh, e)) elementBounds_[e] = elementBox(*mesh, e);
    });
    return true;
}

int Object::parentGroupNumber() const {
    const DAGNode* parent = this->parent();
    if (parent == nullptr || !isGroupMarkerName(parent->name())) return 0;
    return groupMarkerIndex(parent->name());
}

int Object::allMappingFlags() const {
    int flags = 0;
    for (bool front : {true, false})
        if (const GrowArray<MaterialStack>* stacks = materialAssignments(front))
            for (const MaterialStack& stack : *stacks) flags |= stack.collectMappingFlags();
    return flags;
}

void Object::removeFragmentChildren() {
    for (int i = childCount(false) - 1; i >= 0; --i) {
        auto* child = dynamic_cast<Object*>(childAt(i));
        if (child != nullptr && child->hasOption(kObjectIsFragment)) {
            NameHandle handle = childHandleAt(i);
            removeChild(handle);
        }
    }
}

bool Object::hitsSegment(const Vector3D& start, const Vector3D& end) {
    int element = -1;
    double parameter = 2.0;  // any hit along the segment is nearer
    return pickSegment(start, end, &element, &parameter, nullptr, nullptr, nullptr, false, false);
}
