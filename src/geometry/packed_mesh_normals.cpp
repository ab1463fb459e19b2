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
    // Newell's normal of the corner loop, as fitPolygonPlane fits it, summed
    // straight from the vertices.
    const PackedElement& e = elements.data[element];
    const int n = e.cornerCount;
    if (n <= 2) return {};
    const int* indices = indexPool.data + e.firstIndex;
    Vector3D normal;
    const PackedVertex* previous = &vertices.data[indices[n - 1]];
    for (int i = 0; i < n; ++i) {
        const PackedVertex* current = &vertices.data[indices[i]];
        const double px = current->px, py = current->py, pz = current->pz;
        const double qx = previous->px, qy = previous->py, qz = previous->pz;
        normal.x += (qy - py) * (qz + pz);
        normal.y += (qz - pz) * (qx + px);
        normal.z += (qx - px) * (qy + py);
        previous = current;
    }
    double length = 0.0;
    normalize3D(normal, normal, &length);
    if (length == 0.0) return {};
    return normal;
}

namespace {

// The element normals of a mesh, computed once for the split and the
// averaging that follow it.
void elementNormals(const PackedObjDB& mesh, GrowArray<Vector3D>& normals) {
    normals.count = 0;
    normals.setCapacity(mesh.elements.count);
    for (int e = 0; e < mesh.elements.count; ++e) normals.append(mesh.elementNormal(e));
}

// splitByShadingAngle from the element normals computed beforehand.
void splitMesh(PackedObjDB& mesh, double angle, const GrowArray<Vector3D>& elementNormals) {
    GrowArray<PackedVertex>& vertices = mesh.vertices;
    GrowArray<int>& indexPool = mesh.indexPool;
    const GrowArray<PackedElement>& elements = mesh.elements;
    GrowArray<int>& vertexGroups = mesh.vertexGroups;
    // Position clusters: walking the vertices in x order, each vertex not yet
    // in a cluster opens one and takes in the later vertices near it. The
    // near vertices come from a hash of cells, so meshes lying in any plane
    // cost the same.
    const int nv = vertices.count;
    GrowArray<int> remap(nv, 10);
    GrowArray<int> rank(nv, 10);
    GrowArray<Vector3D> positions(nv, 10);
    const PackedVertex* v = vertices.data;
    // The x order, ties by index: the sort reads its keys from one array.
    struct XKey {
        float x;
        int index;
    };
    std::vector<XKey> order(static_cast<size_t>(nv));
    for (int i = 0; i < nv; ++i) {
        remap.append(-1);
        rank.append(0);
        positions.append(v[i].position());
        order[static_cast<size_t>(i)] = XKey{v[i].px, i};
    }
    std::sort(order.begin(), order.end(), [](const XKey& a, const XKey& b) {
        if (a.x < b.x) return true;
        if (a.x > b.x) return false;
        return a.index < b.index;
    });
    for (int k = 0; k < nv; ++k) rank.data[order[static_cast<size_t>(k)].index] = k;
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
        int c = order[static_cast<size_t>(k)].index;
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
    vertexGroups.setCapacity(nv);
    for (int i = 0; i < nv; ++i) vertexGroups.append(i);

    const double threshold = shadingThreshold(angle);
    GrowArray<Vector3D> faces(elements.count, 10);
    for (int e = 0; e < elements.count; ++e) {
        Vector3D n = elementNormals.data[e];
        normalize3D(n, n);
        faces.append(n);
    }

    // The corners in order of cluster, then corner number, then element: two
    // stable counting passes, by corner number and then by cluster (a
    // cluster is named by a vertex index). Each sorted corner keeps its
    // element and the slot of its vertex in the index pool.
    int corners = 0, widest = 0;
    for (int e = 0; e < elements.count; ++e) {
        corners += elements.data[e].cornerCount;
        widest = std::max(widest, static_cast<int>(elements.data[e].cornerCount));
    }
    struct Corner {
        int key;
        int element;
        int slot;  // index into indexPool
    };
    std::vector<Corner> byCorner(static_cast<size_t>(corners)), sorted(byCorner.size());
    {
        std::vector<int> start(static_cast<size_t>(widest) + 1, 0);
        for (int e = 0; e < elements.count; ++e)
            for (int c = 0; c < elements.data[e].cornerCount; ++c) ++start[c + 1];
        for (int c = 0; c < widest; ++c) start[c + 1] += start[c];
        for (int e = 0; e < elements.count; ++e) {
            const PackedElement& el = elements.data[e];
            for (int c = 0; c < el.cornerCount; ++c) {
                const int slot = el.firstIndex + c;
                byCorner[static_cast<size_t>(start[c]++)] =
                    Corner{remap.data[indexPool.data[slot]], e, slot};
            }
        }
    }
    std::vector<int> start(static_cast<size_t>(nv) + 1, 0);
    for (const Corner& c : byCorner) ++start[static_cast<size_t>(c.key) + 1];
    for (int k = 0; k < nv; ++k) start[k + 1] += start[k];
    for (const Corner& c : byCorner) sorted[static_cast<size_t>(start[c.key]++)] = c;

    const int nc = corners;
    for (int begin = 0; begin < nc;) {
        const int key = sorted[static_cast<size_t>(begin)].key;
        int end = begin + 1;
        while (end < nc && sorted[static_cast<size_t>(end)].key == key) ++end;
        for (int i = begin; i < end; ++i) {
            const Corner& c = sorted[static_cast<size_t>(i)];
            const Vector3D& nc1 = faces.data[c.element];
            if (isZero(nc1)) continue;
            for (int j = i + 1; j < end; ++j) {
                const Corner& c2 = sorted[static_cast<size_t>(j)];
                const Vector3D& nc2 = faces.data[c2.element];
                if (isZero(nc2)) continue;
                int vc = indexPool.data[c.slot];
                int vc2 = indexPool.data[c2.slot];
                if (dot3D(nc1, nc2) >= threshold) {
                    if (vertexGroups.data[vc2] != vertexGroups.data[vc])
                        vertexGroups.data[vc2] = vertexGroups.data[vc];
                } else if (vc2 == vc) {
                    // A hard edge through a shared vertex: the later corner
                    // gets a vertex of its own.
                    int copy = vertices.append(vertices.data[vc]);
                    indexPool.data[c2.slot] = copy;
                    vertexGroups.append(copy);
                }
            }
        }
        begin = end;
    }
}

// averageNormals from the element normals computed beforehand, for vertex
// groups that match the vertices.
void averageMesh(PackedObjDB& mesh, const GrowArray<Vector3D>& elementNormals) {
    GrowArray<PackedVertex>& vertices = mesh.vertices;
    const GrowArray<int>& indexPool = mesh.indexPool;
    const GrowArray<PackedElement>& elements = mesh.elements;
    const GrowArray<int>& vertexGroups = mesh.vertexGroups;
    for (PackedVertex& v : vertices) v.nx = v.ny = v.nz = 0.0f;
    for (int e = 0; e < elements.count; ++e) {
        Vector3F n = toVector3F(elementNormals.data[e]);
        const PackedElement& el = elements.data[e];
        const int* corner = indexPool.data + el.firstIndex;
        for (int c = 0; c < el.cornerCount; ++c) {
            PackedVertex& g = vertices.data[vertexGroups.data[corner[c]]];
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
    mesh.flags |= PackedObjDB::kHasNormals;
}

}  // namespace

bool PackedObjDB::splitByShadingAngle(double angle) {
    GrowArray<Vector3D> normals;
    elementNormals(*this, normals);
    splitMesh(*this, angle, normals);
    return true;
}

bool PackedObjDB::averageNormals() {
    if (vertexGroups.count != vertices.count) return false;
    GrowArray<Vector3D> normals;
    elementNormals(*this, normals);
    averageMesh(*this, normals);
    return true;
}

int PackedObjDB::buildNormals(double angle) {
    // The split only gives corners copies of their own vertices, at the
    // same positions: the element normals hold for the averaging too.
    GrowArray<Vector3D> normals;
    elementNormals(*this, normals);
    splitMesh(*this, angle, normals);
    if (vertexGroups.count == vertices.count) averageMesh(*this, normals);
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
