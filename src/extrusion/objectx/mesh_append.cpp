/*
 * Narrows the doubles to floats and appends to a PackedObjDB either one packed vertex or one face
 * element whose part and second part are both part, returning the index the mesh reports.
 */
#include "extrusion/objectx/mesh_append.h"

#include "geometry/geometry_interface.h"

int appendPackedVertex(PackedObjDB& mesh, const Vector3D& position, const Vector3D& normal,
                       double u, double v) {
    auto f = [](double x) { return static_cast<float>(x); };
    return mesh.appendVertex(PackedVertex{f(u), f(v), f(normal.x), f(normal.y), f(normal.z),
                                          f(position.x), f(position.y), f(position.z)});
}

int appendPackedFace(PackedObjDB& mesh, const int* corners, int count, int part, int tag) {
    // Fewer than 3 or more than kMaxCorners corners returns -1 and appends nothing.
    if (count < 3 || count > PackedObjDB::kMaxCorners) return -1;
    PackedElement element;
    element.kind = kMeshFace;
    element.part = static_cast<int16_t>(part);
    element.secondPart = static_cast<int16_t>(part);
    element.tag = tag;
    return mesh.appendElement(std::move(element), count, corners);
}
