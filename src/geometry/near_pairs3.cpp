#include "geometry/near_pairs3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Cells this many times the distance across: a point's reach of +-distance
// then mostly stays within its own cell on each axis, so most searches look
// in one cell or two, not eight.
constexpr double kCellsPerDistance = 8.0;

struct Cell {
    int64_t x = 0, y = 0, z = 0;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};

uint64_t cellHash(const Cell& c) {
    uint64_t h = static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<uint64_t>(c.z) * 0x165667B19E3779F9ull;
    // Every bit reaches the low ones that pick the slot.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

// The occupied cells, numbered in order of first use, found by open
// addressing over a table at most half full.
class CellTable {
public:
    explicit CellTable(int expected) {
        size_t size = 16;
        while (size < 2 * static_cast<size_t>(expected) + 2) size *= 2;
        slots_.assign(size, -1);
    }
    // The number of the cell, or -1 when it holds nothing.
    int find(const Cell& c) const {
        size_t mask = slots_.size() - 1;
        for (size_t at = cellHash(c) & mask; slots_[at] >= 0; at = (at + 1) & mask) {
            if (cells_[slots_[at]] == c) return slots_[at];
        }
        return -1;
    }
    // The number of the cell, numbering it when new.
    int insert(const Cell& c) {
        size_t mask = slots_.size() - 1;
        size_t at = cellHash(c) & mask;
        for (; slots_[at] >= 0; at = (at + 1) & mask) {
            if (cells_[slots_[at]] == c) return slots_[at];
        }
        slots_[at] = static_cast<int>(cells_.size());
        cells_.push_back(c);
        return slots_[at];
    }
    int count() const { return static_cast<int>(cells_.size()); }

private:
    std::vector<int> slots_;
    std::vector<Cell> cells_;
};

// The cell coordinate of v, clamped far inside the int64 range.
int64_t cellOf(double v, double size) {
    double c = std::floor(v / size);
    const double kLimit = 4.0e18;
    return static_cast<int64_t>(std::clamp(c, -kLimit, kLimit));
}

}  // namespace

void nearCandidatePairs(const GrowArray<Vector3D>& points, double distance,
                        std::vector<std::pair<int, int>>& pairs, GrowArray<int>& sameAs) {
    pairs.clear();
    int n = points.count;
    sameAs.count = 0;
    for (int i = 0; i < n; ++i) sameAs.append(i);
    auto finite = [](const Vector3D& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };

    // Groups of equal points, through the same table keyed by the exact
    // coordinates (as the bit patterns of doubles, -0 read as 0).
    auto bitsOf = [](double v) {
        if (v == 0.0) v = 0.0;
        int64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    };
    {
        CellTable exact(n);
        std::vector<int> firstOf;
        for (int i = 0; i < n; ++i) {
            const Vector3D& p = points[i];
            if (!finite(p)) continue;
            int group = exact.insert(Cell{bitsOf(p.x), bitsOf(p.y), bitsOf(p.z)});
            if (group == static_cast<int>(firstOf.size())) firstOf.push_back(i);
            sameAs[i] = firstOf[group];
        }
    }
    if (n < 2 || !(distance > 0.0)) return;
    double size = kCellsPerDistance * distance;

    // The first points of the groups by cell, in index order within a cell.
    CellTable cellIndex(n);
    std::vector<int> pointCell(n, -1), counts;
    for (int i = 0; i < n; ++i) {
        const Vector3D& p = points[i];
        if (!finite(p) || sameAs[i] != i) continue;
        int cell = cellIndex.insert(Cell{cellOf(p.x, size), cellOf(p.y, size), cellOf(p.z, size)});
        if (cell == static_cast<int>(counts.size())) counts.push_back(0);
        pointCell[i] = cell;
        ++counts[cell];
    }
    std::vector<int> start(counts.size() + 1, 0);
    for (size_t c = 0; c < counts.size(); ++c) start[c + 1] = start[c] + counts[c];
    std::vector<int> members(start.back()), fill(start.begin(), start.end() - 1);
    for (int i = 0; i < n; ++i) {
        if (pointCell[i] >= 0) members[fill[pointCell[i]]++] = i;
    }

    // A point within distance of p lies in the cells that [p - distance,
    // p + distance] reaches: one or two per axis.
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
                    int cell = cellIndex.find(Cell{x, y, z});
                    if (cell < 0) continue;
                    for (int k = start[cell]; k < start[cell + 1]; ++k) {
                        if (members[k] > i) found.push_back(members[k]);
                    }
                }
            }
        }
        std::sort(found.begin(), found.end());
        for (int j : found) pairs.emplace_back(i, j);
    }
}
