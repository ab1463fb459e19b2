/*
 * Builds a fragment's attribute planes from one triangle of a packed mesh. triangleCorners
 * validates the element and fan-triangle indices and picks three vertex indices.
 * fillTrianglePlanes relies on corners that triangleCorners accepted, because it dereferences the
 * mesh and the world vertices without checks. It turns per-vertex world positions, mesh positions,
 * normals, texture coordinates, gradients and vertex doubles into planes whose values at (1, 0),
 * (0, 1) and (0, 0) are those of corners 0, 1 and 2. Any attribute the mesh cannot supply gets a
 * fallback plane, so nothing from an earlier fill remains.
 */
#include "scene/model/fragment_planes.h"

#include <ostream>

#include "core/grow_array.h"
#include "geometry/packed_obj_db.h"
#include "geometry/sort_utils.h"
#include "scene/model/surface_sample.h"

std::ostream& operator<<(std::ostream& out, const AttributePlane3F& plane) {
    return out << "AttributePlane3F(" << plane.a << ", " << plane.b << ", " << plane.c << ")";
}

namespace {

// The plane of three corner values: (q0 - q2, q1 - q2, q2).
void storePlane(AttributePlane3F& out, const Vector3F& q0, const Vector3F& q1, const Vector3F& q2) {
    out.a = q0 - q2;
    out.b = q1 - q2;
    out.c = q2;
}

// The unit normal of the triangle whose position plane is given.
Vector3F faceNormal(const AttributePlane3F& positions) {
    Vector3F out;
    // The cross product of the edge vectors q0 - q2 and q1 - q2, so the winding of the corners
    // decides which side the normal faces.
    normalize3F(out, cross3F(positions.a, positions.b));
    return out;
}

void fillPlane(AttributePlane3F& out, const Vector3F& value) {
    out.a = out.b = out.c = value;
}

void negatePlane(AttributePlane3F& plane) {
    plane.a = -1.0f * plane.a;
    plane.b = -1.0f * plane.b;
    plane.c = -1.0f * plane.c;
}

// True only when the optional list exists and has an entry for each of the three corners.
bool holdsCorners(const GrowArray<Vector3F>* list, const int c[3]) {
    return list != nullptr && c[0] < list->count && c[1] < list->count && c[2] < list->count;
}

}  // namespace

bool triangleCorners(const TriangleSource& source, int element, int triangle, int corners[3]) {
    if (source.mesh == nullptr || source.worldVertices == nullptr) return false;
    const PackedObjDB& mesh = *source.mesh;
    if (element < 0 || element >= mesh.elements().count) return false;
    const PackedElement& e = mesh.elements()[element];
    // Fan triangulation around the element's first corner: triangle t uses corners 0, t + 1 and t
    // + 2, so an element with n corners has n - 2 triangles. Example: with 5 corners, triangle 2
    // picks indices 0, 3 and 4, and triangle 3 is refused.
    if (triangle < 0 || triangle + 2 >= e.cornerCount) return false;
    const int* index = mesh.elementIndices(element);
    corners[0] = index[0];
    corners[1] = index[triangle + 1];
    corners[2] = index[triangle + 2];
    // Each vertex index must be valid in both the mesh vertices and the world-space vertex list,
    // because fillTrianglePlanes reads both without further checks.
    for (int k = 0; k < 3; ++k)
        if (corners[k] < 0 || corners[k] >= mesh.vertices().count ||
            corners[k] >= source.worldVertices->count)
            return false;
    return true;
}

void fillTrianglePlanes(const TriangleSource& source, const int c[3], unsigned needs,
                        bool backFacing, FragmentPlanes& sample) {
    const PackedObjDB& mesh = *source.mesh;
    const GrowArray<Vector3F>& world = *source.worldVertices;
    sample.backFacing = backFacing;
    storePlane(sample.position, world[c[0]], world[c[1]], world[c[2]]);
    storePlane(sample.secondPosition, mesh.vertices()[c[0]].positionF(),
               mesh.vertices()[c[1]].positionF(), mesh.vertices()[c[2]].positionF());
    const GrowArray<Vector3F>* normals = source.worldNormals;
    // Interpolated normals need both the mesh flag and a world normal list that covers the
    // corners; otherwise both normal planes are built from the face.
    if ((mesh.flags() & PackedObjDB::kHasNormals) && holdsCorners(normals, c)) {
        storePlane(sample.normal, (*normals)[c[0]], (*normals)[c[1]], (*normals)[c[2]]);
        storePlane(sample.secondNormal, mesh.vertices()[c[0]].normalF(),
                   mesh.vertices()[c[1]].normalF(), mesh.vertices()[c[2]].normalF());
    } else {
        // Without normals the face normal stands in all three slots.
        fillPlane(sample.normal, faceNormal(sample.position));
        fillPlane(sample.secondNormal, faceNormal(sample.secondPosition));
    }
    // Negating all three coefficients flips the interpolated normal at every point, since the
    // evaluation is linear.
    if (backFacing) {
        negatePlane(sample.normal);
        negatePlane(sample.secondNormal);
    }
    const bool texCoords = (mesh.flags() & PackedObjDB::kHasTexCoords) != 0;
    if ((needs & kNeedTexCoords) && texCoords) {
        Vector3F t[3];
        for (int i = 0; i < 3; ++i)
            t[i] = Vector3F(mesh.vertices()[c[i]].u, mesh.vertices()[c[i]].v, 0);
        storePlane(sample.texCoord, t[0], t[1], t[2]);
    } else {
        fillPlane(sample.texCoord, Vector3F());
    }
    const GrowArray<Vector3F>* gu = source.gradientsU;
    const GrowArray<Vector3F>* gv = source.gradientsV;
    // The gradient vectors are used only together with texture coordinates, and only when both
    // gradient lists cover the corners; otherwise both vector planes are zero.
    if ((needs & kNeedTangents) && texCoords && holdsCorners(gu, c) && holdsCorners(gv, c)) {
        storePlane(sample.firstVector, (*gu)[c[0]], (*gu)[c[1]], (*gu)[c[2]]);
        storePlane(sample.secondVector, (*gv)[c[0]], (*gv)[c[1]], (*gv)[c[2]]);
    } else {
        fillPlane(sample.firstVector, Vector3F());
        fillPlane(sample.secondVector, Vector3F());
    }
    if (mesh.doubles().count == 0 || c[0] >= mesh.doubles().count || c[1] >= mesh.doubles().count ||
        c[2] >= mesh.doubles().count) {
        // No vertex values: the "no depth" marker, and no stale values
        // from an earlier sample in the other two.
        sample.depth.a = kNoDepthPlane;
        sample.depth.b = 0.0;
        sample.depth.c = 0.0;
    } else {
        // Depth uses the same corner layout in double precision: s2 at (0, 0), s0 at (1, 0) and s1
        // at (0, 1).
        double s0 = mesh.doubles()[c[0]], s1 = mesh.doubles()[c[1]], s2 = mesh.doubles()[c[2]];
        sample.depth.a = s0 - s2;
        sample.depth.b = s1 - s2;
        sample.depth.c = s2;
    }
}
