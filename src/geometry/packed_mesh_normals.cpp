// Vertex normals of packed meshes by hard-shading angle, and the cartoon
// texture coordinates of cartoon-style materials.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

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
    const PackedElement& e = elements_.data[element];
    const int n = e.cornerCount;
    if (n <= 2) return {};
    const int* indices = indexPool_.data + e.firstIndex;
    Vector3D normal;
    const PackedVertex* previous = &vertices_.data[indices[n - 1]];
    for (int i = 0; i < n; ++i) {
        const PackedVertex* current = &vertices_.data[indices[i]];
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

// The working arrays of the normals keep their storage on each thread from
// one mesh to the next (fresh memory costs a page fault and a clear per
// page), up to kKeptScratchBytes each.
constexpr size_t kKeptScratchBytes = size_t{64} << 20;

template <typename T>
void releaseIfLarge(std::vector<T>& v) {
    if (v.capacity() * sizeof(T) > kKeptScratchBytes) std::vector<T>().swap(v);
}

// The element normals of a mesh, computed once for the split and the
// averaging that follow it, in the thread's scratch array.
std::vector<Vector3D>& elementNormals(const PackedObjDB& mesh) {
    thread_local std::vector<Vector3D> normals;
    normals.resize(static_cast<size_t>(mesh.elements().count));
    for (int e = 0; e < mesh.elements().count; ++e)
        normals[static_cast<size_t>(e)] = mesh.elementNormal(e);
    return normals;
}

// Position clusters: walking the vertices in x order (ties by index), each
// vertex not yet in a cluster opens one and takes in the later vertices
// closer than kClusterDistance; a vertex at the very place of an earlier one
// (0 and -0 alike) goes where that one went, and a vertex with a coordinate
// that is not finite stays alone. remap receives every vertex's cluster, named
// by the vertex that opened it.
//
// Vertices are bucketed by cubic cells of kCellsPerDistance distances (their
// cells' hashes sorted by two counting passes), so meshes lying in any plane
// cost the same. Near pairs of distinct places are rare: only the vertices
// they join are put in x order, as the walk only orders claims among them.
constexpr double kCellsPerDistance = 64.0;
// A pair's float distance can fall below the limit while its exact one lies a
// few units of the last place above: candidates reach a little farther.
constexpr double kReach = 1.01;

struct CellCoordinates {
    int64_t x, y, z;
    bool operator==(const CellCoordinates& o) const { return x == o.x && y == o.y && z == o.z; }
};

int64_t cellCoordinate(double v, double size) {
    const double c = std::floor(v / size);
    constexpr double kLimit = 4.0e18;
    return static_cast<int64_t>(std::clamp(c, -kLimit, kLimit));
}

uint32_t cellHash(const CellCoordinates& c) {
    uint64_t h = static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<uint64_t>(c.z) * 0x165667B19E3779F9ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<uint32_t>(h ^ (h >> 29));
}

bool finitePosition(const PackedVertex& v) {
    return std::isfinite(v.px) && std::isfinite(v.py) && std::isfinite(v.pz);
}

void clusterPositions(const PackedObjDB& mesh, std::vector<int>& remap) {
    const int nv = mesh.vertices().count;
    const PackedVertex* v = mesh.vertices().data;
    const double distance = kClusterDistance;
    const double size = kCellsPerDistance * distance;
    const double reach = kReach * distance;
    // One entry per finite vertex in its own cell, and a guest entry in each
    // other cell its reach enters; the entries carry the position, so the
    // runs of one cell are read in one sweep. They are sorted by cell hash in
    // two stable counting passes of 16 bits (ties stay in vertex order).
    struct Entry {
        uint32_t hash;
        int index;  // the vertex; ~index for a guest
        float x, y, z;
    };
    thread_local std::vector<Entry> entries, scratch;
    entries.clear();
    entries.reserve(static_cast<size_t>(nv) + static_cast<size_t>(nv) / 8);
    bool allFinite = true;
    for (int i = 0; i < nv; ++i) {
        const PackedVertex& p = v[i];
        if (!finitePosition(p)) {
            allFinite = false;
            continue;
        }
        const CellCoordinates own{cellCoordinate(p.px, size), cellCoordinate(p.py, size),
                                  cellCoordinate(p.pz, size)};
        entries.push_back(Entry{cellHash(own), i, p.px, p.py, p.pz});
        const int64_t x0 = cellCoordinate(p.px - reach, size),
                      x1 = cellCoordinate(p.px + reach, size);
        const int64_t y0 = cellCoordinate(p.py - reach, size),
                      y1 = cellCoordinate(p.py + reach, size);
        const int64_t z0 = cellCoordinate(p.pz - reach, size),
                      z1 = cellCoordinate(p.pz + reach, size);
        if (x0 == x1 && y0 == y1 && z0 == z1) continue;
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t z = z0; z <= z1; ++z) {
                    const CellCoordinates cell{x, y, z};
                    if (!(cell == own))
                        entries.push_back(Entry{cellHash(cell), ~i, p.px, p.py, p.pz});
                }
    }
    // Digits of 16 bits for many entries, of 8 bits for a few (the counts
    // of a pass cost as much as its entries).
    scratch.resize(entries.size());
    const int bits = entries.size() >= (size_t{1} << 16) ? 16 : 8;
    const uint32_t mask = (uint32_t{1} << bits) - 1;
    thread_local std::vector<uint32_t> start;
    for (int shift = 0; shift < 32; shift += bits) {
        start.assign(static_cast<size_t>(mask) + 2, 0);
        for (const Entry& e : entries) ++start[((e.hash >> shift) & mask) + 1];
        for (uint32_t k = 0; k <= mask; ++k) start[k + 1] += start[k];
        for (const Entry& e : entries) scratch[start[(e.hash >> shift) & mask]++] = e;
        entries.swap(scratch);
    }
    const size_t count = entries.size();

    // Per run of one hash: the first vertex at each place (sameAs), then the
    // near pairs of first vertices. A pair of two cells is seen in both (each
    // vertex a guest in the other's cell) and kept where its lower vertex is
    // at home; cells that share a hash share a run, where their vertices are
    // simply all compared.
    thread_local std::vector<int> sameAs;
    sameAs.resize(static_cast<size_t>(nv));
    for (int i = 0; i < nv; ++i) sameAs[static_cast<size_t>(i)] = i;
    auto samePlace = [](const Entry& a, const Entry& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    };
    auto near = [](const Entry& c, const Entry& o) {
        float dx = o.x - c.x, dy = o.y - c.y, dz = o.z - c.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz) < kClusterDistance;
    };
    thread_local std::vector<std::pair<int, int>> pairs;
    thread_local std::vector<Entry> home, guests;
    pairs.clear();
    for (size_t begin = 0; begin < count;) {
        size_t end = begin + 1;
        while (end < count && entries[end].hash == entries[begin].hash) ++end;
        if (end - begin == 1) {  // a vertex alone in its cell
            begin = end;
            continue;
        }
        home.clear();
        guests.clear();
        for (size_t k = begin; k < end; ++k)
            (entries[k].index >= 0 ? home : guests).push_back(entries[k]);
        // Places: by position, then vertex, when the run is long (a
        // thousand copies of one place cost a sort, not a million steps).
        if (home.size() > 16) {
            std::sort(home.begin(), home.end(), [](const Entry& a, const Entry& b) {
                if (a.x != b.x) return a.x < b.x;
                if (a.y != b.y) return a.y < b.y;
                if (a.z != b.z) return a.z < b.z;
                return a.index < b.index;
            });
            size_t kept = 0;
            for (size_t k = 0; k < home.size(); ++k) {
                if (kept > 0 && samePlace(home[kept - 1], home[k])) {
                    sameAs[static_cast<size_t>(home[k].index)] = home[kept - 1].index;
                    continue;
                }
                home[kept++] = home[k];
            }
            home.resize(kept);
        } else {
            size_t kept = 0;
            for (size_t k = 0; k < home.size(); ++k) {
                size_t j = 0;
                while (j < kept && !samePlace(home[j], home[k])) ++j;
                if (j < kept) {
                    sameAs[static_cast<size_t>(home[k].index)] = home[j].index;
                    continue;
                }
                home[kept++] = home[k];
            }
            home.resize(kept);
        }
        for (size_t k = 0; k < home.size(); ++k) {
            for (size_t j = k + 1; j < home.size(); ++j)
                if (near(home[k], home[j]))
                    pairs.emplace_back(std::min(home[k].index, home[j].index),
                                       std::max(home[k].index, home[j].index));
            for (const Entry& g : guests) {
                const int o = ~g.index;
                if (o > home[k].index && near(home[k], g)) pairs.emplace_back(home[k].index, o);
            }
        }
        begin = end;
    }
    // A guest may be a copy of an earlier vertex at its place (known only once
    // its own cell's run has been read): such pairs go.
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [&](const std::pair<int, int>& pair) {
                                   return sameAs[static_cast<size_t>(pair.second)] != pair.second;
                               }),
                pairs.end());
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    releaseIfLarge(entries);
    releaseIfLarge(scratch);

    remap.assign(static_cast<size_t>(nv), -1);
    if (!pairs.empty()) {
        // The vertices of near pairs in x order, ties by index. With a
        // position that is not finite in the mesh, the order of the whole mesh
        // is taken, as the walk over all vertices meets them.
        std::vector<int> joined;
        for (const auto& pair : pairs) {
            joined.push_back(pair.first);
            joined.push_back(pair.second);
        }
        std::sort(joined.begin(), joined.end());
        joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
        std::vector<int> rank(static_cast<size_t>(nv), -1);
        auto byX = [&](int a, int b) {
            int c = compareVertexX(v[a], v[b]);
            return c != 0 ? c < 0 : a < b;
        };
        std::vector<int> order;
        if (allFinite) {
            order = joined;
        } else {
            order.resize(static_cast<size_t>(nv));
            for (int i = 0; i < nv; ++i) order[static_cast<size_t>(i)] = i;
        }
        std::sort(order.begin(), order.end(), byX);
        for (size_t k = 0; k < order.size(); ++k) rank[static_cast<size_t>(order[k])] = int(k);
        std::vector<int> first(static_cast<size_t>(nv) + 1, 0), neighbours(2 * pairs.size());
        for (const auto& pair : pairs) {
            ++first[static_cast<size_t>(pair.first) + 1];
            ++first[static_cast<size_t>(pair.second) + 1];
        }
        for (int i = 0; i < nv; ++i) first[i + 1] += first[i];
        std::vector<int> fill(first.begin(), first.end() - 1);
        for (const auto& pair : pairs) {
            neighbours[static_cast<size_t>(fill[pair.first]++)] = pair.second;
            neighbours[static_cast<size_t>(fill[pair.second]++)] = pair.first;
        }
        for (int c : order) {
            if (first[c] == first[c + 1] || remap[c] != -1) continue;
            remap[c] = c;
            for (int x = first[c]; x < first[c + 1]; ++x) {
                const int o = neighbours[static_cast<size_t>(x)];
                if (rank[static_cast<size_t>(o)] > rank[static_cast<size_t>(c)] && remap[o] == -1)
                    remap[o] = c;
            }
        }
    }
    // Every other first vertex is its own cluster; copies go with their first.
    for (int i = 0; i < nv; ++i)
        if (remap[i] == -1 && sameAs[static_cast<size_t>(i)] == i) remap[i] = i;
    for (int i = 0; i < nv; ++i)
        if (remap[i] == -1) remap[i] = remap[sameAs[static_cast<size_t>(i)]];
}

}  // namespace

// The passes that rewrite a mesh's vertices, index pool and vertex groups in
// place (a friend of PackedObjDB).
struct PackedObjDBNormals {
    static void split(PackedObjDB& mesh, double angle, const std::vector<Vector3D>& elementNormals);
    static void average(PackedObjDB& mesh, const std::vector<Vector3D>& elementNormals);
};

// splitByShadingAngle from the element normals computed beforehand.
void PackedObjDBNormals::split(PackedObjDB& mesh, double angle,
                               const std::vector<Vector3D>& elementNormals) {
    GrowArray<PackedVertex>& vertices = mesh.vertices_;
    GrowArray<int>& indexPool = mesh.indexPool_;
    const GrowArray<PackedElement>& elements = mesh.elements_;
    GrowArray<int>& vertexGroups = mesh.vertexGroups_;
    const int nv = vertices.count;
    thread_local std::vector<int> remap;
    clusterPositions(mesh, remap);

    vertexGroups.count = 0;
    vertexGroups.setCapacity(nv);
    for (int i = 0; i < nv; ++i) vertexGroups.append(i);

    const double threshold = shadingThreshold(angle);
    thread_local std::vector<Vector3D> faces;
    faces.resize(static_cast<size_t>(elements.count));
    for (int e = 0; e < elements.count; ++e) {
        Vector3D n = elementNormals[static_cast<size_t>(e)];
        normalize3D(n, n);
        faces[static_cast<size_t>(e)] = n;
    }

    // The corners in order of cluster, then corner number, then element: two
    // stable counting passes, by corner number and then by cluster (a
    // cluster is named by a vertex index, its corners run from start[key]).
    // Each corner keeps its element and the slot of its vertex in the index
    // pool.
    int corners = 0, widest = 0;
    for (int e = 0; e < elements.count; ++e) {
        corners += elements.data[e].cornerCount;
        widest = std::max(widest, static_cast<int>(elements.data[e].cornerCount));
    }
    struct Corner {
        int element;
        int slot;  // index into indexPool
    };
    thread_local std::vector<Corner> byCorner, sorted;
    thread_local std::vector<int> start;
    byCorner.resize(static_cast<size_t>(corners));
    sorted.resize(byCorner.size());
    start.assign(static_cast<size_t>(widest) + 1, 0);
    for (int e = 0; e < elements.count; ++e)
        for (int c = 0; c < elements.data[e].cornerCount; ++c) ++start[c + 1];
    for (int c = 0; c < widest; ++c) start[c + 1] += start[c];
    for (int e = 0; e < elements.count; ++e) {
        const PackedElement& el = elements.data[e];
        for (int c = 0; c < el.cornerCount; ++c)
            byCorner[static_cast<size_t>(start[c]++)] = Corner{e, el.firstIndex + c};
    }
    start.assign(static_cast<size_t>(nv) + 1, 0);
    for (const Corner& c : byCorner)
        ++start[static_cast<size_t>(remap[indexPool.data[c.slot]]) + 1];
    for (int k = 0; k < nv; ++k) start[k + 1] += start[k];
    for (const Corner& c : byCorner)
        sorted[static_cast<size_t>(start[remap[indexPool.data[c.slot]]]++)] = c;
    // start[key] now ends cluster key's run: its corners are
    // [start[key - 1], start[key]).

    for (int key = 0; key < nv; ++key) {
        const int begin = key == 0 ? 0 : start[key - 1], end = start[key];
        for (int i = begin; i < end; ++i) {
            const Corner& c = sorted[static_cast<size_t>(i)];
            const Vector3D& nc1 = faces[static_cast<size_t>(c.element)];
            if (isZero(nc1)) continue;
            for (int j = i + 1; j < end; ++j) {
                const Corner& c2 = sorted[static_cast<size_t>(j)];
                const Vector3D& nc2 = faces[static_cast<size_t>(c2.element)];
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
    }
    for (auto* big : {&byCorner, &sorted}) releaseIfLarge(*big);
    releaseIfLarge(faces);
    releaseIfLarge(start);
    releaseIfLarge(remap);
}

// averageNormals from the element normals computed beforehand, for vertex
// groups that match the vertices.
void PackedObjDBNormals::average(PackedObjDB& mesh, const std::vector<Vector3D>& elementNormals) {
    GrowArray<PackedVertex>& vertices = mesh.vertices_;
    const GrowArray<int>& indexPool = mesh.indexPool_;
    const GrowArray<PackedElement>& elements = mesh.elements_;
    const GrowArray<int>& vertexGroups = mesh.vertexGroups_;
    for (PackedVertex& v : vertices) v.nx = v.ny = v.nz = 0.0f;
    for (int e = 0; e < elements.count; ++e) {
        Vector3F n = toVector3F(elementNormals[static_cast<size_t>(e)]);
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
    mesh.flags_ |= PackedObjDB::kHasNormals;
}

bool PackedObjDB::splitByShadingAngle(double angle) {
    std::vector<Vector3D>& normals = elementNormals(*this);
    PackedObjDBNormals::split(*this, angle, normals);
    releaseIfLarge(normals);
    return true;
}

bool PackedObjDB::averageNormals() {
    if (vertexGroups_.count != vertices_.count) return false;
    std::vector<Vector3D>& normals = elementNormals(*this);
    PackedObjDBNormals::average(*this, normals);
    releaseIfLarge(normals);
    return true;
}

int PackedObjDB::buildNormals(double angle) {
    // The split only gives corners copies of their own vertices, at the
    // same positions: the element normals hold for the averaging too.
    std::vector<Vector3D>& normals = elementNormals(*this);
    PackedObjDBNormals::split(*this, angle, normals);
    if (vertexGroups_.count == vertices_.count) PackedObjDBNormals::average(*this, normals);
    releaseIfLarge(normals);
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
    for (int p = 0; p < parts && !any; ++p) any = object.partUsesMaterialStyle(p, kMaterialCartoon);
    if (!any) return true;
    for (const PackedElement& el : elements_) {
        if (!object.partUsesMaterialStyle(el.part, kMaterialCartoon)) continue;
        for (int c = 0; c < el.cornerCount; ++c) {
            PackedVertex& v = vertices_.data[indexPool_.data[el.firstIndex + c]];
            float l = static_cast<float>(cartoonCoordinate(v.normal(), matrix, direction));
            v.u = l;
            v.v = l;
        }
    }
    return true;
}
