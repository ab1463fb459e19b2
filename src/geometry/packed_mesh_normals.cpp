// Vertex normals of packed meshes by hard-shading angle, and the cartoon
// texture coordinates of cartoon-style materials.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/near_pairs3.h"
#include "geometry/packed_obj_db.h"
#include "geometry/part_material_styles.h"
#include "geometry/sort_utils.h"

namespace {

// Positions closer than this are one place when normals are built.
constexpr float kClusterDistance = 0.0001f;

bool isZero(const Vector3D& v) {
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

}  // namespace

Vector3D PackedObjDB::elementNormal(int element) const {
    const PackedElement& e = elements.data[element];
    GrowArray<Vector3D> points(e.cornerCount, 10);
    const int* indices = indexPool.data + e.firstIndex;
    for (int i = 0; i < e.cornerCount; ++i) points.append(vertices.data[indices[i]].position());
    Plane3D plane;
    fitPolygonPlane(points, plane);
    return {plane.a, plane.b, plane.c};
}

bool PackedObjDB::splitByShadingAngle(double angle) {
    // Position clusters: walking the vertices in x order, each vertex not yet
    // in a cluster opens one and takes in the later vertices near it. The
    // near vertices come from a hash of cells, so meshes lying in any plane
    // cost the same.
    int nv = vertices.count;
    GrowArray<int> remap(nv, 10);
    GrowArray<int> order(nv, 10);
    GrowArray<int> rank(nv, 10);
    GrowArray<Vector3D> positions(nv, 10);
    for (int i = 0; i < nv; ++i) {
        remap.append(-1);
        order.append(i);
        rank.append(0);
        positions.append(vertices.data[i].position());
    }
    const PackedVertex* v = vertices.data;
    sortIndicesBy(order.data, nv, [v](int a, int b) { return compareVertexX(v[a], v[b]); });
    for (int k = 0; k < nv; ++k) rank.data[order.data[k]] = k;
    std::vector<std::pair<int, int>> pairs;
    GrowArray<int> sameAs;
    nearCandidatePairs(positions, kClusterDistance, pairs, sameAs);
    std::vector<int> first(nv + 1, 0), neighbours(2 * pairs.size());
    for (const auto& pair : pairs) {
        ++first[pair.first + 1];
        ++first[pair.second + 1];
    }
    for (int i = 0; i < nv; ++i) first[i + 1] += first[i];
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (const auto& pair : pairs) {
        neighbours[fill[pair.first]++] = pair.second;
        neighbours[fill[pair.second]++] = pair.first;
    }
    for (int k = 0; k < nv; ++k) {
        int c = order.data[k];
        // A copy of an earlier vertex's position comes after it in x order
        // and goes where that vertex went.
        if (sameAs.data[c] != c) {
            if (remap.data[c] == -1) remap.data[c] = remap.data[sameAs.data[c]];
            continue;
        }
        if (remap.data[c] != -1) continue;
        remap.data[c] = c;
        for (int x = first[c]; x < first[c + 1]; ++x) {
            int o = neighbours[x];
            if (rank.data[o] < k || remap.data[o] != -1) continue;
            float dx = v[o].px - v[c].px, dy = v[o].py - v[c].py, dz = v[o].pz - v[c].pz;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < kClusterDistance) remap.data[o] = c;
        }
    }

    vertexGroups.count = 0;
    for (int i = 0; i < nv; ++i) vertexGroups.append(i);

    double threshold = shadingThreshold(angle);
    GrowArray<Vector3D> faces(elements.count, 10);
    for (int e = 0; e < elements.count; ++e) {
        Vector3D n = elementNormal(e);
        normalize3D(n, n);
        faces.append(n);
    }

    // One record per corner, sorted by cluster and corner number; ties keep
    // element order.
    GrowArray<CornerKey> keys;
    GrowArray<int> cornerElement;
    for (int e = 0; e < elements.count; ++e) {
        const PackedElement& el = elements.data[e];
        for (int c = 0; c < el.cornerCount; ++c) {
            keys.append(CornerKey{remap.data[indexPool.data[el.firstIndex + c]], c});
            cornerElement.append(e);
        }
    }
    int nc = keys.count;
    GrowArray<int> sorted(nc, 10);
    for (int i = 0; i < nc; ++i) sorted.append(i);
    const CornerKey* k = keys.data;
    sortIndicesBy(sorted.data, nc, [k](int a, int b) { return compareIntPairKey(k[a], k[b]); });

    auto poolSlot = [&](int record) -> int& {
        const PackedElement& el = elements.data[cornerElement.data[record]];
        return indexPool.data[el.firstIndex + keys.data[record].corner];
    };
    for (int start = 0; start < nc;) {
        int key = keys.data[sorted.data[start]].key;
        int end = start + 1;
        while (end < nc && keys.data[sorted.data[end]].key == key) ++end;
        for (int i = start; i < end; ++i) {
            int c = sorted.data[i];
            const Vector3D& nc1 = faces.data[cornerElement.data[c]];
            if (isZero(nc1)) continue;
            for (int j = i + 1; j < end; ++j) {
                int c2 = sorted.data[j];
                const Vector3D& nc2 = faces.data[cornerElement.data[c2]];
                if (isZero(nc2)) continue;
                int vc = poolSlot(c);
                int vc2 = poolSlot(c2);
                if (dot3D(nc1, nc2) >= threshold) {
                    if (vertexGroups.data[vc2] != vertexGroups.data[vc])
                        vertexGroups.data[vc2] = vertexGroups.data[vc];
                } else if (vc2 == vc) {
                    // A hard edge through a shared vertex: the later corner
                    // gets a vertex of its own.
                    int copy = vertices.append(vertices.data[vc]);
                    poolSlot(c2) = copy;
                    vertexGroups.append(copy);
                }
            }
        }
        start = end;
    }
    return true;
}

bool PackedObjDB::averageNormals() {
    if (vertexGroups.count != vertices.count) return false;
    for (PackedVertex& v : vertices) v.nx = v.ny = v.nz = 0.0f;
    for (int e = 0; e < elements.count; ++e) {
        Vector3F n = toVector3F(elementNormal(e));
        const PackedElement& el = elements.data[e];
        for (int c = 0; c < el.cornerCount; ++c) {
            PackedVertex& g = vertices.data[vertexGroups.data[indexPool.data[el.firstIndex + c]]];
            g.nx += n.x;
            g.ny += n.y;
            g.nz += n.z;
        }
    }
    for (int i = 0; i < vertices.count; ++i) {
        const PackedVertex& g = vertices.data[vertexGroups.data[i]];
        Vector3F n(g.nx, g.ny, g.nz);
        normalize3F(n, n);
        PackedVertex& v = vertices.data[i];
        v.nx = n.x;
        v.ny = n.y;
        v.nz = n.z;
    }
    flags |= kHasNormals;
    return true;
}

int PackedObjDB::buildNormals(double angle) {
    splitByShadingAngle(angle);
    averageNormals();
    return 1;
}

double cartoonCoordinate(const Vector3D& normal, const Matrix4x4& m, const Vector3D& direction) {
    Vector3D t(m[0] * normal.x + m[1] * normal.y + m[2] * normal.z,
               m[4] * normal.x + m[5] * normal.y + m[6] * normal.z,
               m[8] * normal.x + m[9] * normal.y + m[10] * normal.z);
    normalize3D(t, t);
    double l = dot3D(t, direction);
    return std::min(std::max(l, 0.01), 0.99);
}

bool PackedObjDB::applyCartoonCoordinates(const PartMaterialStyles& object,
                                          const Vector3D& direction, const Matrix4x4& matrix) {
    int parts = object.materialPartCount();
    bool any = false;
    for (int p = 0; p < parts && !any; ++p)
        any = object.partUsesMaterialStyle(p, kMaterialStyleCartoon);
    if (!any) return true;
    for (const PackedElement& el : elements) {
        if (!object.partUsesMaterialStyle(el.part, kMaterialStyleCartoon)) continue;
        for (int c = 0; c < el.cornerCount; ++c) {
            PackedVertex& v = vertices.data[indexPool.data[el.firstIndex + c]];
            float l = static_cast<float>(cartoonCoordinate(v.normal(), matrix, direction));
            v.u = l;
            v.v = l;
        }
    }
    return true;
}
