#include "geometry/near_pairs3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

struct Cell {
    int64_t x = 0, y = 0, z = 0;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct CellHash {
    size_t operator()(const Cell& c) const {
        uint64_t h = static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

// The cell coordinate of v, clamped far inside the int64 range.
int64_t cellOf(double v, double size) {
    double c = std::floor(v / size);
    const double kLimit = 4.0e18;
    return static_cast<int64_t>(std::clamp(c, -kLimit, kLimit));
}

}  // namespace

void nearCandidatePairs(const GrowArray<Vector3D>& points, double distance,
                        std::vector<std::pair<int, int>>& pairs) {
    pairs.clear();
    int n = points.count;
    if (n < 2 || !(distance > 0.0)) return;
    double size = 2.0 * distance;
    auto finite = [](const Vector3D& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };

    // Points grouped by cell, in index order within a cell.
    std::unordered_map<Cell, int, CellHash> cellIndex;
    cellIndex.reserve(static_cast<size_t>(n));
    std::vector<int> pointCell(n, -1), counts;
    for (int i = 0; i < n; ++i) {
        const Vector3D& p = points[i];
        if (!finite(p)) continue;
        Cell c{cellOf(p.x, size), cellOf(p.y, size), cellOf(p.z, size)};
        auto inserted = cellIndex.emplace(c, static_cast<int>(counts.size()));
        if (inserted.second) counts.push_back(0);
        pointCell[i] = inserted.first->second;
        ++counts[pointCell[i]];
    }
    std::vector<int> start(counts.size() + 1, 0);
    for (size_t c = 0; c < counts.size(); ++c) start[c + 1] = start[c] + counts[c];
    std::vector<int> members(start.back()), fill(start.begin(), start.end() - 1);
    for (int i = 0; i < n; ++i) {
        if (pointCell[i] >= 0) members[fill[pointCell[i]]++] = i;
    }

    // A point within distance of p lies in the cells that [p - distance,
    // p + distance] reaches: two per axis at most.
    std::vector<int> found;
    for (int i = 0; i < n; ++i) {
        if (pointCell[i] < 0) continue;
        const Vector3D& p = points[i];
        int64_t x0 = cellOf(p.x - distance, size), x1 = cellOf(p.x + distance, size);
        int64_t y0 = cellOf(p.y - distance, size), y1 = cellOf(p.y + distance, size);
        int64_t z0 = cellOf(p.z - distance, size), z1 = cellOf(p.z + distance, size);
        found.clear();
        for (int64_t x = x0; x <= x1; ++x) {
            for (int64_t y = y0; y <= y1; ++y) {
                for (int64_t z = z0; z <= z1; ++z) {
                    auto it = cellIndex.find(Cell{x, y, z});
                    if (it == cellIndex.end()) continue;
                    for (int k = start[it->second]; k < start[it->second + 1]; ++k) {
                        if (members[k] > i) found.push_back(members[k]);
                    }
                }
            }
        }
        std::sort(found.begin(), found.end());
        for (int j : found) pairs.emplace_back(i, j);
    }
}
