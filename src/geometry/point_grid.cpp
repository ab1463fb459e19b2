/*
 * Files a set of 2D points into a uniform grid and answers rectangle queries over it. build() runs
 * a counting sort: it counts points per cell, turns the counts into offsets, then fills
 * pointIndices_ so each cell's points sit in one contiguous run. It also fills a summed table of
 * cell counts for the band search, and sorts crowded cells along one axis with their keys in
 * slotKeys_. Any query must follow a build. query() collects indices through forEachNear(), and
 * every array is read in the same slot order.
 */
#include "geometry/point_grid.h"

#include <algorithm>

namespace {

// Cells holding more points than this keep them sorted along one axis.
constexpr int kSortedCellLoad = 8;

// Room for n elements; storage is only ever grown, so that a grid built again
// and again does not reallocate.
template <typename T>
void reserveAtLeast(GrowArray<T>& array, int n) {
    if (array.capacity < n) array.setCapacity(n);
}

}  // namespace

int PointGrid::build(const GrowArray<Vector2D>& points, int columns, int rows) {
    columns_ = std::max(columns, 1);
    rows_ = std::max(rows, 1);
    // The bounds start inverted, so with no points both scales come out 0 and every cell is empty.
    minX_ = minY_ = 1e20;
    maxX_ = maxY_ = -1e20;
    for (const Vector2D& p : points) {
        minX_ = std::min(minX_, p.x);
        maxX_ = std::max(maxX_, p.x);
        minY_ = std::min(minY_, p.y);
        maxY_ = std::max(maxY_, p.y);
    }
    // Maps [min, max] onto [0, columns - 0.001), so the maximum lands in the last column. For
    // example, with 4 columns over 0..10 the scale is 0.3999, and x = 10 gives 3.999, which is
    // column 3. Zero spread gives a scale of 0, which puts every point in column 0.
    scaleX_ = minX_ < maxX_ ? (columns_ - 0.001) / (maxX_ - minX_) : 0.0;
    scaleY_ = minY_ < maxY_ ? (rows_ - 0.001) / (maxY_ - minY_) : 0.0;

    int cellCount = columns_ * rows_;
    cells_.count = 0;
    reserveAtLeast(cells_, cellCount);
    cells_.count = cellCount;
    for (int i = 0; i < cellCount; ++i) cells_.data[i] = Cell();
    for (const Vector2D& p : points) ++cells_.data[cellOf(p)].count;
    int next = 0;
    for (Cell& cell : cells_) {
        // Count is reset here so the filling loop below can reuse it as the cell's write cursor;
        // an empty cell keeps first = -1.
        cell.first = cell.count > 0 ? next : -1;
        next += cell.count;
        cell.count = 0;
    }
    pointIndices_.count = 0;
    reserveAtLeast(pointIndices_, points.count);
    pointIndices_.count = points.count;
    for (int i = 0; i < points.count; ++i) {
        Cell& cell = cells_.data[cellOf(points.data[i])];
        pointIndices_.data[cell.first + cell.count++] = i;
    }

    const int stride = columns_ + 1;
    countSums_.count = 0;
    reserveAtLeast(countSums_, (rows_ + 1) * stride);
    countSums_.count = (rows_ + 1) * stride;
    // Row 0 and every row's column 0 stay zero, so pointsIn() needs no bounds checks.
    for (int c = 0; c < stride; ++c) countSums_.data[c] = 0;
    for (int r = 0; r < rows_; ++r) {
        int rowSum = 0;
        countSums_.data[(r + 1) * stride] = 0;
        for (int c = 0; c < columns_; ++c) {
            rowSum += cells_.data[c + r * columns_].count;
            // Each entry is the one above it plus this row's running sum.
            countSums_.data[(r + 1) * stride + c + 1] =
                countSums_.data[r * stride + c + 1] + rowSum;
        }
    }

    // Crowded cells sorted along their longer spread (ties by index).
    slotKeys_.count = 0;
    reserveAtLeast(slotKeys_, points.count);
    slotKeys_.count = points.count;
    for (Cell& cell : cells_) {
        cell.axis = -1;
        if (cell.count <= kSortedCellLoad) continue;
        int* slots = pointIndices_.data + cell.first;
        double lowX = 1e300, highX = -1e300, lowY = 1e300, highY = -1e300;
        for (int k = 0; k < cell.count; ++k) {
            const Vector2D& p = points.data[slots[k]];
            lowX = std::min(lowX, p.x);
            highX = std::max(highX, p.x);
            lowY = std::min(lowY, p.y);
            highY = std::max(highY, p.y);
        }
        // Points with a coordinate that is not a number stay unsorted.
        if (!(highX >= lowX) || !(highY >= lowY)) continue;
        cell.axis = highX - lowX >= highY - lowY ? 0 : 1;
        auto key = [&](int index) {
            return cell.axis == 0 ? points.data[index].x : points.data[index].y;
        };
        std::sort(slots, slots + cell.count, [&](int a, int b) {
            double ka = key(a), kb = key(b);
            // Equal keys fall back to index order, which makes the order deterministic.
            return ka < kb || (ka == kb && a < b);
        });
        // Keys are stored in slot order so firstKeyAtLeast() can binary-search them.
        for (int k = 0; k < cell.count; ++k) slotKeys_.data[cell.first + k] = key(slots[k]);
    }
    slotPoints_.count = 0;
    reserveAtLeast(slotPoints_, points.count);
    // Copied after sorting, so each point matches its slot in pointIndices_.
    for (int k = 0; k < points.count; ++k) slotPoints_.append(points.data[pointIndices_.data[k]]);
    return 0;
}

int PointGrid::firstKeyAtLeast(int begin, int end, double low) const {
    // The range must be sorted, so this is only used for cells with axis >= 0.
    return static_cast<int>(std::lower_bound(slotKeys_.data + begin, slotKeys_.data + end, low) -
                            slotKeys_.data);
}

int PointGrid::query(double x0, double x1, double y0, double y1, GrowArray<int>& out) const {
    out.count = 0;
    if (cells_.count == 0) return -1;
    forEachNear(x0, x1, y0, y1, [&out](int index) { out.append(index); });
    return 0;
}
