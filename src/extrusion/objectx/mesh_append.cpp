#include "extrusion/objectx/mesh_append.h"

#include "geometry/geometry_interface.h"

int appendPackedVertex(PackedObjDB& mesh, const Vector3D& position, const Vector3D& normal,
                       double u, double v) {
    PackedVertex vertex;
    vertex.u = static_cast<float>(u);
    vertex.v = static_cast<float>(v);
    vertex.nx = static_cast<float>(normal.x);
    vertex.ny = static_cast<float>(normal.y);
    vertex.nz = static_cast<float>(normal.z);
    vertex.px = static_cast<float>(position.x);
    vertex.py = static_cast<float>(position.y);
    vertex.pz = static_cast<float>(position.z);
    return mesh.appendVertex(vertex);
}

int appendPackedFace(PackedObjDB& mesh, const int* corners, int count, int part, int tag) {
    if (count < 3 || count > PackedObjDB::kMaxCorners) return -1;
    PackedElement element;
    element.kind = kMeshFace;
    element.part = static_cast<int16_t>(part);
    element.secondPart = static_cast<int16_t>(part);
    element.tag = tag;
    return mesh.appendElement(std::move(element), count, corners);
}
