// Vertex normals of packed meshes by hard-shading angle, and the cartoon
// texture coordinates of cartoon-style materials.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/thread_team.h"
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

// The passes run on the thread team in blocks of at least kBlockItems items
// (vertices, entries, elements or places); a smaller mesh stays on the
// calling thread. What the blocks find is joined in block order, so a mesh
// comes out the same on any number of threads.
constexpr int kBlockItems = 512;

// [0, count) cut into `blocks` ranges of `size` items (the last one shorter).
struct Blocks {
    int count = 0;
    int size = 1;
    int blocks = 1;
    int begin(int b) const { return std::min(count, b * size); }
    int end(int b) const { return std::min(count, begin(b) + size); }
    // The block that holds item i.
    int of(int i) const { return i / size; }
};

// Blocks of [0, count), at most `perThread` for each thread of the team.
Blocks blocksOf(size_t count, int perThread) {
    const int most = std::max(1, thread_team::threadCount() * perThread);
    const int wanted = static_cast<int>(std::min<size_t>(count / kBlockItems, size_t(most)));
    const int size = std::max(1, static_cast<int>((count + std::max(wanted, 1) - 1) /
                                                  static_cast<size_t>(std::max(wanted, 1))));
    return {static_cast<int>(count), size,
            std::max(1, (static_cast<int>(count) + size - 1) / size)};
}

// Runs fill(own) on a vector that a block fills apart from the other
// blocks': the blocks' vectors sit side by side, and growing them in place
// would bounce their cache lines between threads. The vector keeps its
// storage for the next mesh.
template <class T, class Fill>
void fillApart(T& shared, Fill fill) {
    T own;
    std::swap(own, shared);
    fill(own);
    std::swap(own, shared);
}

// Turns counts into the places where their runs start, the first at `first`;
// returns where the last run ends.
template <class T>
T startsFromCounts(T* counts, size_t n, T first) {
    for (size_t k = 0; k < n; ++k) {
        const T count = counts[k];
        counts[k] = first;
        first += count;
    }
    return first;
}

// body(block, begin, end) for every block, as threads of the team come free.
template <class Body>
void forEachBlock(const Blocks& blocks, Body&& body) {
    thread_team::forEachIndex(blocks.blocks, 1,
                              [&](int b, int) { body(b, blocks.begin(b), blocks.end(b)); });
}

// The element normals of a mesh, computed once for the split and the
// averaging that follow it, in the thread's scratch array.
std::vector<Vector3D>& elementNormals(const PackedObjDB& mesh) {
    thread_local std::vector<Vector3D> kept;
    std::vector<Vector3D>& normals = kept;
    normals.resize(static_cast<size_t>(mesh.elements().count));
    forEachBlock(blocksOf(normals.size(), 4), [&](int, int begin, int end) {
        for (int e = begin; e < end; ++e) normals[static_cast<size_t>(e)] = mesh.elementNormal(e);
    });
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
// entries sorted by cell hash), so meshes lying in any plane cost the same. Near pairs of distinct
// places are rare: only the vertices they join are put in x order, as the walk only orders claims
// among them.
constexpr double kCellsPerDistance = 64.0;
// A pair's float distance can fall below the limit while its exact one lies a
// few units of the last place above: candidates reach a little farther.
constexpr double kReach = 1.01;

struct CellCoordinates {
    int64_t x, y, z;
    bool operator==(const CellCoordinates& o) const { return x == o.x && y == o.y && z == o.z; }
};

// floor(v * perCell), clamped far inside the range of int64_t.
int64_t cellCoordinate(double v, double perCell) {
    constexpr double kLimit = 4.0e18;
    const double c = std::clamp(v * perCell, -kLimit, kLimit);
    const int64_t toward = static_cast<int64_t>(c);
    return toward - (static_cast<double>(toward) > c ? 1 : 0);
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

// One entry per finite vertex in its own cell, and a guest entry in each
// other cell its reach enters; the entries carry the position, so the runs
// of one cell are read in one sweep.
struct CellEntry {
    uint32_t hash;
    int index;  // the vertex; ~index for a guest
    float x, y, z;
};

// The cell entries of the vertices, sorted by hash (ties in vertex order, a
// vertex's own entry before its guests) in two steps: a stable counting pass
// by the hash's top bits puts them in partitions of a few hundred entries,
// and each partition is then sorted on its own, while it is in the cache.
// Entries of one hash never straddle two partitions.
struct CellPartitions {
    int bits = 0;             // the top bits of the hash that name a partition
    std::vector<int> starts;  // partition k is [starts[k], starts[k + 1])
    std::vector<CellEntry> entries;
    std::vector<CellEntry> scratch;

    size_t partitionOf(uint32_t hash) const {
        return static_cast<size_t>((uint64_t{hash} << bits) >> 32);
    }
};

// Fills partitions with the entries of the mesh's vertices, each partition's
// in vertex order; sets sameAs[i] = i and remap[i] = -1 on the way. False
// when a position is not finite.
bool partitionCellEntries(const PackedObjDB& mesh, CellPartitions& cells, std::vector<int>& sameAs,
                          std::vector<int>& remap) {
    const int nv = mesh.vertices().count;
    const PackedVertex* v = mesh.vertices().data;
    const double perCell = 1.0 / (kCellsPerDistance * kClusterDistance);
    const double reach = kReach * kClusterDistance;
    // About 128 entries a partition (a vertex has one entry, and a guest
    // entry for every tenth or so).
    cells.bits = 0;
    while (cells.bits < 16 && (size_t{128} << cells.bits) < size_t(nv)) ++cells.bits;
    const size_t partitions = size_t{1} << cells.bits;
    const Blocks vertexBlocks = blocksOf(size_t(nv), 1);
    thread_local std::vector<std::vector<CellEntry>> keptParts;
    std::vector<std::vector<CellEntry>>& parts = keptParts;
    parts.resize(size_t(vertexBlocks.blocks));
    // counts[b * partitions + k]: block b's entries in partition k, then
    // where the first of them goes.
    thread_local std::vector<int> keptCounts;
    std::vector<int>& counts = keptCounts;
    counts.assign(size_t(vertexBlocks.blocks) * partitions, 0);
    std::vector<char> finite(size_t(vertexBlocks.blocks), 1);
    sameAs.resize(static_cast<size_t>(nv));
    remap.resize(static_cast<size_t>(nv));
    forEachBlock(vertexBlocks, [&](int b, int begin, int end) {
        fillApart(parts[size_t(b)], [&](std::vector<CellEntry>& part) {
            part.clear();
            part.reserve(size_t(end - begin) + size_t(end - begin) / 8);
            int* count = counts.data() + size_t(b) * partitions;
            auto add = [&](const CellEntry& e) {
                part.push_back(e);
                ++count[cells.partitionOf(e.hash)];
            };
            for (int i = begin; i < end; ++i) {
                sameAs[static_cast<size_t>(i)] = i;
                remap[static_cast<size_t>(i)] = -1;
                const PackedVertex& p = v[i];
                if (!finitePosition(p)) {
                    finite[size_t(b)] = 0;
                    continue;
                }
                const CellCoordinates own{cellCoordinate(p.px, perCell),
                                          cellCoordinate(p.py, perCell),
                                          cellCoordinate(p.pz, perCell)};
                add(CellEntry{cellHash(own), i, p.px, p.py, p.pz});
                const int64_t x0 = cellCoordinate(p.px - reach, perCell),
                              x1 = cellCoordinate(p.px + reach, perCell);
                const int64_t y0 = cellCoordinate(p.py - reach, perCell),
                              y1 = cellCoordinate(p.py + reach, perCell);
                const int64_t z0 = cellCoordinate(p.pz - reach, perCell),
                              z1 = cellCoordinate(p.pz + reach, perCell);
                if (x0 == x1 && y0 == y1 && z0 == z1) continue;
                for (int64_t x = x0; x <= x1; ++x)
                    for (int64_t y = y0; y <= y1; ++y)
                        for (int64_t z = z0; z <= z1; ++z) {
                            const CellCoordinates cell{x, y, z};
                            if (!(cell == own))
                                add(CellEntry{cellHash(cell), ~i, p.px, p.py, p.pz});
                        }
            }
        });
    });
    // Places in partition order, each partition's blocks in block order,
    // which keeps the vertex order within a partition.
    cells.starts.resize(partitions + 1);
    int placed = 0;
    for (size_t k = 0; k < partitions; ++k) {
        cells.starts[k] = placed;
        for (int b = 0; b < vertexBlocks.blocks; ++b) {
            int& count = counts[size_t(b) * partitions + k];
            const int n = count;
            count = placed;
            placed += n;
        }
    }
    cells.starts[partitions] = placed;
    cells.scratch.resize(size_t(placed));
    cells.entries.resize(size_t(placed));
    forEachBlock(vertexBlocks, [&](int b, int, int) {
        int* next = counts.data() + size_t(b) * partitions;
        for (const CellEntry& e : parts[size_t(b)])
            cells.scratch[static_cast<size_t>(next[cells.partitionOf(e.hash)]++)] = e;
    });
    for (std::vector<CellEntry>& part : parts) releaseIfLarge(part);
    releaseIfLarge(counts);
    return std::find(finite.begin(), finite.end(), 0) == finite.end();
}

// Sorts in by hash into out, keeping the order of equal hashes: a counting
// pass by the 8 bits below the partition's, then an insertion that finishes
// the nearly sorted result. A long partition (many distinct hashes that share
// their top bits) takes a merge sort instead.
void sortPartition(const CellEntry* in, size_t count, int partitionBits, CellEntry* out) {
    auto byHash = [](const CellEntry& a, const CellEntry& b) { return a.hash < b.hash; };
    if (count > 4096) {
        std::copy(in, in + count, out);
        std::stable_sort(out, out + count, byHash);
        return;
    }
    if (count > 16) {
        const int shift = 24 - partitionBits;
        uint32_t next[256] = {};
        for (size_t k = 0; k < count; ++k) ++next[(in[k].hash >> shift) & 255];
        startsFromCounts(next, 256, uint32_t{0});
        for (size_t k = 0; k < count; ++k) out[next[(in[k].hash >> shift) & 255]++] = in[k];
    } else {
        std::copy(in, in + count, out);
    }
    for (size_t i = 1; i < count; ++i) {
        const CellEntry e = out[i];
        size_t j = i;
        for (; j > 0 && e.hash < out[j - 1].hash; --j) out[j] = out[j - 1];
        out[j] = e;
    }
}

// For the runs of one hash in sorted entries: the first vertex at each place
// (sameAs), then the near pairs of first vertices. A pair of two cells is
// seen in both (each vertex a guest in the other's cell) and kept where its
// lower vertex is at home; cells that share a hash share a run, where their
// vertices are simply all compared.
void readRuns(const CellEntry* entries, size_t count, std::vector<int>& sameAs,
              std::vector<std::pair<int, int>>& pairs) {
    auto samePlace = [](const CellEntry& a, const CellEntry& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    };
    auto near = [](const CellEntry& c, const CellEntry& o) {
        float dx = o.x - c.x, dy = o.y - c.y, dz = o.z - c.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz) < kClusterDistance;
    };
    thread_local std::vector<CellEntry> home, guests;  // the worker's own
    size_t begin = 0;
    while (begin < count) {
        size_t runEnd = begin + 1;
        while (runEnd < count && entries[runEnd].hash == entries[begin].hash) ++runEnd;
        if (runEnd - begin == 1) {  // a vertex alone in its cell
            begin = runEnd;
            continue;
        }
        home.clear();
        guests.clear();
        for (size_t k = begin; k < runEnd; ++k)
            (entries[k].index >= 0 ? home : guests).push_back(entries[k]);
        // Places: by position, then vertex, when the run is long (a
        // thousand copies of one place cost a sort, not a million steps).
        if (home.size() > 16) {
            std::sort(home.begin(), home.end(), [](const CellEntry& a, const CellEntry& b) {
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
            for (const CellEntry& g : guests) {
                const int o = ~g.index;
                if (o > home[k].index && near(home[k], g)) pairs.emplace_back(home[k].index, o);
            }
        }
        begin = runEnd;
    }
}

void clusterPositions(const PackedObjDB& mesh, std::vector<int>& remap) {
    const int nv = mesh.vertices().count;
    const PackedVertex* v = mesh.vertices().data;
    thread_local CellPartitions keptCells;
    CellPartitions& cells = keptCells;
    thread_local std::vector<int> keptSameAs;
    std::vector<int>& sameAs = keptSameAs;
    const bool allFinite = partitionCellEntries(mesh, cells, sameAs, remap);

    // Each block of partitions sorts them and reads their runs.
    const int partitions = static_cast<int>(cells.starts.size()) - 1;
    const int wanted = std::min(partitions, blocksOf(cells.entries.size(), 4).blocks);
    const int perBlock = (partitions + wanted - 1) / wanted;
    const Blocks partitionBlocks = {partitions, perBlock, (partitions + perBlock - 1) / perBlock};
    thread_local std::vector<std::vector<std::pair<int, int>>> keptPairs;
    std::vector<std::vector<std::pair<int, int>>>& blockPairs = keptPairs;
    blockPairs.resize(size_t(partitionBlocks.blocks));
    forEachBlock(partitionBlocks, [&](int b, int begin, int end) {
        fillApart(blockPairs[size_t(b)], [&](std::vector<std::pair<int, int>>& found) {
            found.clear();
            for (int k = begin; k < end; ++k) {
                const size_t first = size_t(cells.starts[size_t(k)]);
                const size_t count = size_t(cells.starts[size_t(k) + 1]) - first;
                sortPartition(cells.scratch.data() + first, count, cells.bits,
                              cells.entries.data() + first);
                readRuns(cells.entries.data() + first, count, sameAs, found);
            }
        });
    });
    releaseIfLarge(cells.entries);
    releaseIfLarge(cells.scratch);
    std::vector<std::pair<int, int>> pairs;
    for (const auto& found : blockPairs) pairs.insert(pairs.end(), found.begin(), found.end());
    // A guest may be a copy of an earlier vertex at its place (known only once
    // its own cell's run has been read): such pairs go.
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [&](const std::pair<int, int>& pair) {
                                   return sameAs[static_cast<size_t>(pair.second)] != pair.second;
                               }),
                pairs.end());
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());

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
    const Blocks vertexBlocks = blocksOf(size_t(nv), 4);
    forEachBlock(vertexBlocks, [&](int, int begin, int end) {
        for (int i = begin; i < end; ++i)
            if (remap[i] == -1 && sameAs[static_cast<size_t>(i)] == i) remap[i] = i;
    });
    forEachBlock(vertexBlocks, [&](int, int begin, int end) {
        for (int i = begin; i < end; ++i)
            if (remap[i] == -1) remap[i] = remap[sameAs[static_cast<size_t>(i)]];
    });
}

// A corner of an element: its number in the element and its slot in the
// index pool.
struct Corner {
    int element;
    int number;
    int slot;
};

// The corners of a mesh grouped by cluster: cluster key's corners are
// corners[end[key - 1] .. end[key]) (from 0 for key 0).
struct CornersByPlace {
    std::vector<Corner> corners;
    std::vector<int> end;

    int runBegin(int key) const { return key == 0 ? 0 : end[static_cast<size_t>(key - 1)]; }
};

// Puts a short run in order by an insertion, a long one by a sort.
template <class Less>
void orderRun(Corner* run, int n, Less less) {
    if (n > 16) {
        std::sort(run, run + n, less);
        return;
    }
    for (int i = 1; i < n; ++i) {
        const Corner c = run[i];
        int j = i;
        for (; j > 0 && less(c, run[j - 1]); --j) run[j] = run[j - 1];
        run[j] = c;
    }
}

}  // namespace

// The passes that rewrite a mesh's vertices, index pool and vertex groups in
// place (a friend of PackedObjDB).
struct PackedObjDBNormals {
    static void split(PackedObjDB& mesh, double angle, const std::vector<Vector3D>& elementNormals,
                      CornersByPlace& byPlace);
    static void average(PackedObjDB& mesh, const std::vector<Vector3D>& elementNormals,
                        CornersByPlace* byPlace);
};

// splitByShadingAngle from the element normals computed beforehand. The
// corners are left in byPlace, grouped by cluster.
void PackedObjDBNormals::split(PackedObjDB& mesh, double angle,
                               const std::vector<Vector3D>& elementNormals,
                               CornersByPlace& byPlace) {
    GrowArray<PackedVertex>& vertices = mesh.vertices_;
    GrowArray<int>& indexPool = mesh.indexPool_;
    const GrowArray<PackedElement>& elements = mesh.elements_;
    GrowArray<int>& vertexGroups = mesh.vertexGroups_;
    const int nv = vertices.count;
    thread_local std::vector<int> keptRemap;
    std::vector<int>& remap = keptRemap;
    clusterPositions(mesh, remap);

    const Blocks vertexBlocks = blocksOf(size_t(nv), 4);
    vertexGroups.count = 0;
    if (vertexGroups.capacity < nv) vertexGroups.setCapacity(nv);
    vertexGroups.count = nv;
    forEachBlock(vertexBlocks, [&](int, int begin, int end) {
        for (int i = begin; i < end; ++i) vertexGroups.data[i] = i;
    });

    const double threshold = shadingThreshold(angle);
    thread_local std::vector<Vector3D> keptFaces;
    std::vector<Vector3D>& faces = keptFaces;
    faces.resize(static_cast<size_t>(elements.count));
    const Blocks elementBlocks = blocksOf(size_t(elements.count), 4);
    forEachBlock(elementBlocks, [&](int, int begin, int end) {
        for (int e = begin; e < end; ++e) {
            Vector3D n = elementNormals[static_cast<size_t>(e)];
            normalize3D(n, n);
            faces[static_cast<size_t>(e)] = n;
        }
    });

    // The corners by cluster (a cluster is named by a vertex index). The
    // clusters are cut into the vertices' blocks. Each block of
    // elements lists its corners with their clusters, one list per cluster
    // block; each cluster block then reads its lists in element order, puts
    // its corners in runs by cluster with counts of its own, and works them
    // while they are in the cache.
    //
    // A cluster's corners are worked in order of corner number, then element.
    // A pair of corners whose faces meet within the angle puts the later
    // corner's vertex in the earlier one's group; across a hard edge through
    // a shared vertex, the later corner gets a vertex of its own. Each block
    // numbers its new vertices from 0 (held as ~number until every block's
    // count is known); the numbers then follow on from the mesh's vertices in
    // block order, as one pass over the clusters in order would give them.
    struct ListedCorner {
        int cluster;
        int element;
        int slot;
    };
    struct NewVertices {
        std::vector<int> source;   // the vertex each new one copies
        std::vector<int> group;    // each new vertex's group
        std::vector<int> slots;    // index pool slots given a new vertex
        std::vector<int> grouped;  // mesh vertices put in a new vertex's group
    };
    const Blocks& clusterBlocks = vertexBlocks;
    const size_t lists = size_t(elementBlocks.blocks), gathers = size_t(clusterBlocks.blocks);
    // listed[list][block]: element block list's corners in cluster block
    // `block`.
    thread_local std::vector<std::vector<std::vector<ListedCorner>>> keptLists;
    thread_local std::vector<NewVertices> keptNews;
    std::vector<std::vector<std::vector<ListedCorner>>>& listed = keptLists;
    std::vector<NewVertices>& news = keptNews;
    listed.resize(lists);
    forEachBlock(elementBlocks, [&](int b, int begin, int finish) {
        fillApart(listed[size_t(b)], [&](std::vector<std::vector<ListedCorner>>& mine) {
            mine.resize(gathers);
            for (std::vector<ListedCorner>& list : mine) list.clear();
            for (int e = begin; e < finish; ++e) {
                const PackedElement& el = elements.data[e];
                for (int c = 0; c < el.cornerCount; ++c) {
                    const int slot = el.firstIndex + c;
                    const int cluster = remap[static_cast<size_t>(indexPool.data[slot])];
                    mine[size_t(clusterBlocks.of(cluster))].push_back({cluster, e, slot});
                }
            }
        });
    });
    std::vector<int> blockStarts(gathers + 1, 0);
    for (size_t k = 0; k < gathers; ++k)
        for (size_t list = 0; list < lists; ++list)
            blockStarts[k] += static_cast<int>(listed[list][k].size());
    blockStarts[gathers] = startsFromCounts(blockStarts.data(), gathers, 0);

    std::vector<int>& end = byPlace.end;
    std::vector<Corner>& placed = byPlace.corners;
    end.resize(static_cast<size_t>(nv));
    placed.resize(static_cast<size_t>(blockStarts[gathers]));
    news.resize(gathers);
    forEachBlock(clusterBlocks, [&](int b, int firstKey, int lastKey) {
        const int begin = blockStarts[size_t(b)];
        // Runs by cluster: counted into end, which ends as the runs' ends.
        std::fill(end.begin() + firstKey, end.begin() + lastKey, 0);
        for (size_t list = 0; list < lists; ++list)
            for (const ListedCorner& l : listed[list][size_t(b)])
                ++end[static_cast<size_t>(l.cluster)];
        startsFromCounts(end.data() + firstKey, size_t(lastKey - firstKey), begin);
        for (size_t list = 0; list < lists; ++list)
            for (const ListedCorner& l : listed[list][size_t(b)]) {
                const int number = l.slot - elements.data[l.element].firstIndex;
                placed[static_cast<size_t>(end[static_cast<size_t>(l.cluster)]++)] =
                    Corner{l.element, number, l.slot};
            }

        fillApart(news[size_t(b)], [&](NewVertices& made) {
            made.source.clear();
            made.group.clear();
            made.slots.clear();
            made.grouped.clear();
            auto groupOf = [&](int v) {
                return v >= 0 ? vertexGroups.data[v] : made.group[static_cast<size_t>(~v)];
            };
            for (int key = firstKey; key < lastKey; ++key) {
                // (end[firstKey - 1] may still be the previous block's to write.)
                const int first = key == firstKey ? begin : end[static_cast<size_t>(key - 1)];
                const int n = end[static_cast<size_t>(key)] - first;
                if (n < 2) continue;
                Corner* run = placed.data() + first;
                orderRun(run, n, [](const Corner& x, const Corner& y) {
                    return x.number != y.number ? x.number < y.number : x.element < y.element;
                });
                for (int i = 0; i < n; ++i) {
                    const Vector3D& nc1 = faces[static_cast<size_t>(run[i].element)];
                    if (isZero(nc1)) continue;
                    for (int j = i + 1; j < n; ++j) {
                        const Vector3D& nc2 = faces[static_cast<size_t>(run[j].element)];
                        if (isZero(nc2)) continue;
                        const int vc = indexPool.data[run[i].slot];
                        const int vc2 = indexPool.data[run[j].slot];
                        if (dot3D(nc1, nc2) >= threshold) {
                            const int g = groupOf(vc);
                            if (vc2 < 0) {
                                made.group[static_cast<size_t>(~vc2)] = g;
                            } else {
                                vertexGroups.data[vc2] = g;
                                if (g < 0) made.grouped.push_back(vc2);
                            }
                        } else if (vc2 == vc) {
                            const int copy = static_cast<int>(made.source.size());
                            made.source.push_back(vc >= 0 ? vc
                                                          : made.source[static_cast<size_t>(~vc)]);
                            made.group.push_back(~copy);
                            indexPool.data[run[j].slot] = ~copy;
                            made.slots.push_back(run[j].slot);
                        }
                    }
                }
            }
        });
    });
    // The lists are many: they are kept while they hold kKeptScratchBytes in
    // all.
    size_t listBytes = 0;
    for (const auto& ofList : listed)
        for (const std::vector<ListedCorner>& list : ofList)
            listBytes += list.capacity() * sizeof(ListedCorner);
    if (listBytes > kKeptScratchBytes)
        std::vector<std::vector<std::vector<ListedCorner>>>().swap(listed);
    std::vector<int> firstNew(news.size());
    for (size_t b = 0; b < news.size(); ++b) firstNew[b] = static_cast<int>(news[b].source.size());
    const int total = startsFromCounts(firstNew.data(), news.size(), nv);
    if (vertices.capacity < total) vertices.setCapacity(total);
    if (vertexGroups.capacity < total) vertexGroups.setCapacity(total);
    vertices.count = vertexGroups.count = total;
    thread_team::forEachIndex(static_cast<int>(news.size()), 1, [&](int b, int) {
        const NewVertices& made = news[size_t(b)];
        const int base = firstNew[size_t(b)];
        auto number = [base](int v) { return v >= 0 ? v : base + ~v; };
        for (size_t k = 0; k < made.source.size(); ++k) {
            vertices.data[base + int(k)] = vertices.data[made.source[k]];
            vertexGroups.data[base + int(k)] = number(made.group[k]);
        }
        for (int slot : made.slots) indexPool.data[slot] = number(indexPool.data[slot]);
        for (int v : made.grouped) vertexGroups.data[v] = number(vertexGroups.data[v]);
    });
    for (NewVertices& made : news) {
        releaseIfLarge(made.source);
        releaseIfLarge(made.group);
        releaseIfLarge(made.slots);
        releaseIfLarge(made.grouped);
    }
    releaseIfLarge(faces);
    releaseIfLarge(remap);
}

// averageNormals from the element normals computed beforehand, for vertex
// groups that match the vertices. Each group sums its faces' normals in
// element, then corner order; byPlace, when given, holds the corners by
// cluster (a group never leaves its cluster), whose runs are summed apart.
// Each vertex then takes its group's sum normalised, or, when its group is an
// earlier vertex, that vertex's result normalised again, as a pass in vertex
// order that writes the results over the sums would find it.
void PackedObjDBNormals::average(PackedObjDB& mesh, const std::vector<Vector3D>& elementNormals,
                                 CornersByPlace* byPlace) {
    GrowArray<PackedVertex>& vertices = mesh.vertices_;
    const GrowArray<int>& indexPool = mesh.indexPool_;
    const GrowArray<PackedElement>& elements = mesh.elements_;
    const GrowArray<int>& vertexGroups = mesh.vertexGroups_;
    thread_local std::vector<Vector3F> kept;
    std::vector<Vector3F>& sums = kept;
    sums.resize(static_cast<size_t>(vertices.count));
    const Blocks vertexBlocks = blocksOf(size_t(vertices.count), 4);
    forEachBlock(vertexBlocks, [&](int, int begin, int end) {
        std::fill(sums.begin() + begin, sums.begin() + end, Vector3F());
    });
    auto add = [&](int element, int slot) {
        const Vector3F n = toVector3F(elementNormals[static_cast<size_t>(element)]);
        Vector3F& g = sums[static_cast<size_t>(vertexGroups.data[indexPool.data[slot]])];
        g.x += n.x;
        g.y += n.y;
        g.z += n.z;
    };
    if (byPlace != nullptr) {
        const int clusters = static_cast<int>(byPlace->end.size());
        forEachBlock(blocksOf(size_t(clusters), 4), [&](int, int begin, int finish) {
            for (int key = begin; key < finish; ++key) {
                const int first = byPlace->runBegin(key);
                const int n = byPlace->end[static_cast<size_t>(key)] - first;
                Corner* run = byPlace->corners.data() + first;
                orderRun(run, n, [](const Corner& a, const Corner& c) {
                    return a.element != c.element ? a.element < c.element : a.number < c.number;
                });
                for (int k = 0; k < n; ++k) add(run[k].element, run[k].slot);
            }
        });
    } else {
        for (int e = 0; e < elements.count; ++e)
            for (int c = 0; c < elements.data[e].cornerCount; ++c)
                add(e, elements.data[e].firstIndex + c);
    }
    forEachBlock(vertexBlocks, [&](int, int begin, int end) {
        for (int i = begin; i < end; ++i) {
            int at = i, group = vertexGroups.data[i], times = 1;
            while (group < at) {
                at = group;
                group = vertexGroups.data[group];
                ++times;
            }
            Vector3F n = sums[static_cast<size_t>(group)];
            while (times-- > 0) normalize3F(n, n);
            PackedVertex& v = vertices.data[i];
            v.nx = n.x;
            v.ny = n.y;
            v.nz = n.z;
        }
    });
    releaseIfLarge(sums);
    mesh.flags_ |= PackedObjDB::kHasNormals;
}

namespace {

CornersByPlace& cornersByPlace() {
    thread_local CornersByPlace byPlace;
    return byPlace;
}

void releaseIfLarge(CornersByPlace& byPlace) {
    releaseIfLarge(byPlace.corners);
    releaseIfLarge(byPlace.end);
}

}  // namespace

bool PackedObjDB::splitByShadingAngle(double angle) {
    std::vector<Vector3D>& normals = elementNormals(*this);
    CornersByPlace& byPlace = cornersByPlace();
    PackedObjDBNormals::split(*this, angle, normals, byPlace);
    releaseIfLarge(byPlace);
    releaseIfLarge(normals);
    return true;
}

bool PackedObjDB::averageNormals() {
    if (vertexGroups_.count != vertices_.count) return false;
    std::vector<Vector3D>& normals = elementNormals(*this);
    PackedObjDBNormals::average(*this, normals, nullptr);
    releaseIfLarge(normals);
    return true;
}

int PackedObjDB::buildNormals(double angle) {
    // The split only gives corners copies of their own vertices, at the
    // same positions: the element normals hold for the averaging too.
    std::vector<Vector3D>& normals = elementNormals(*this);
    CornersByPlace& byPlace = cornersByPlace();
    PackedObjDBNormals::split(*this, angle, normals, byPlace);
    if (vertexGroups_.count == vertices_.count)
        PackedObjDBNormals::average(*this, normals, &byPlace);
    releaseIfLarge(byPlace);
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
