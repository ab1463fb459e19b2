// A uniform grid over a set of 2D points, for finding the points near a
// rectangle without testing them all. The polygon sets build on it.
#pragma once

#include <algorithm>

#include "core/grow_array.h"
#include "core/vector.h"

class PointGrid {
public:
    PointGrid() = default;
    PointGrid(const GrowArray<Vector2D>& points, int columns, int rows) {
        build(points, columns, rows);
    }

    // Sorts the points into columns x rows cells over their bounds (at least
    // one of each). 0.
    int build(const GrowArray<Vector2D>& points, int columns, int rows);
    // Lists the indices of the points in every cell that the rectangle
    // touches, row by row; the caller filters them. -1 when never built.
    int query(double x0, double x1, double y0, double y1, GrowArray<int>& out) const;
    // Calls visit(index) for the points of every cell that the rectangle
    // touches, without copying them anywhere. A crowded cell keeps its points
    // sorted along the axis of their larger spread, and only those within the
    // rectangle's range on that axis are visited: points strung along an
    // outline cost in proportion to the ones near the rectangle, not to the
    // cell's load. The caller still filters.
    template <typename Visit>
    void forEachNear(double x0, double x1, double y0, double y1, Visit&& visit) const {
        if (cells_.count == 0) return;
        int c0, c1, r0, r1;
        cellRange(x0, x1, y0, y1, c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r) visitRow(r, c0, c1, x0, x1, y0, y1, visit);
    }
    // As forEachNear() for the bounds of the triangle (a, b, c), row by row
    // over only the cells that the triangle's part in that row reaches, so
    // that a long thin triangle costs in proportion to its length. Here
    // visit(index, point) answers whether to keep the point: a point it
    // answers false for is dropped from the grid for good.
    template <typename Visit>
    void forEachNearTriangle(const Vector2D& a, const Vector2D& b, const Vector2D& c,
                             Visit&& visit) {
        if (cells_.count == 0) return;
        double x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
        double y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
        int c0, c1, r0, r1;
        cellRange(x0, x1, y0, y1, c0, c1, r0, r1);
        // Over a few cells the bounds alone are searched: narrowing them to
        // the triangle would cost more than the points it passes over.
        if (r0 == r1 || !(scaleY_ > 0.0) || (r1 - r0 + 1) * (c1 - c0 + 1) <= kDirectCells) {
            for (int r = r0; r <= r1; ++r) visitRowDropping(r, c0, c1, x0, x1, y0, y1, visit);
            return;
        }
        // A band of rows is searched over the triangle's x extent within the
        // band's heights. With the corners sorted by height (low, middle,
        // high), the triangle's two sides are the edge from low to high and
        // the path through the middle corner; over a band its extent comes
        // from both sides at the band's clipped lower and upper lines, and the
        // middle corner when it lies within (x along an edge as a multiple of
        // its height).
        const Vector2D* sorted[3] = {&a, &b, &c};
        if (sorted[1]->y < sorted[0]->y) std::swap(sorted[0], sorted[1]);
        if (sorted[2]->y < sorted[1]->y) std::swap(sorted[1], sorted[2]);
        if (sorted[1]->y < sorted[0]->y) std::swap(sorted[0], sorted[1]);
        const Vector2D &low = *sorted[0], &middle = *sorted[1], &high = *sorted[2];
        auto inverse = [](const Vector2D& p, const Vector2D& q) {
            return p.y != q.y ? (q.x - p.x) / (q.y - p.y) : 0.0;
        };
        const double longSlope = inverse(low, high), lowerSlope = inverse(low, middle),
                     upperSlope = inverse(middle, high);
        // x at height h on the long side and on the path through the middle.
        auto longX = [&](double h) { return low.x + (h - low.y) * longSlope; };
        auto pathX = [&](double h) {
            return h <= middle.y ? (low.y == middle.y ? middle.x : low.x + (h - low.y) * lowerSlope)
                                 : middle.x + (h - middle.y) * upperSlope;
        };
        const double rowHeight = 1.0 / scaleY_;
        // Widened by a hundredth of a cell against rounding at the edges.
        const double margin = scaleX_ > 0.0 ? 0.01 / scaleX_ : 0.0;
        // The x extent within rows ra..rb (the first and last rows reach to
        // the triangle's own bounds), as cell columns; false when it has none
        // there.
        auto columnsIn = [&](int ra, int rb, double& left, double& right, int& ca, int& cb) {
            double bandLow = ra == r0 ? y0 : minY_ + ra * rowHeight;
            double bandHigh = rb == r1 ? y1 : minY_ + (rb + 1) * rowHeight;
            bandLow = std::max(bandLow, low.y);
            bandHigh = std::min(bandHigh, high.y);
            if (!(bandLow <= bandHigh)) return false;
            double x0a = longX(bandLow), x0b = pathX(bandLow);
            double x1a = longX(bandHigh), x1b = pathX(bandHigh);
            left = std::min(std::min(x0a, x0b), std::min(x1a, x1b));
            right = std::max(std::max(x0a, x0b), std::max(x1a, x1b));
            if (middle.y >= bandLow && middle.y <= bandHigh) {
                left = std::min(left, middle.x);
                right = std::max(right, middle.x);
            }
            if (low.y == high.y) {
                // A flat triangle: its whole width.
                left = x0;
                right = x1;
            }
            left = std::max(left - margin, x0);
            right = std::min(right + margin, x1);
            if (!(left <= right)) return false;
            columnRange(left, right, ca, cb);
            return true;
        };
        // Few rows are searched one by one.
        if (r1 - r0 < kRowsSearchedOneByOne) {
            for (int r = r0; r <= r1; ++r) {
                double left, right;
                int ca, cb;
                if (columnsIn(r, r, left, right, ca, cb))
                    visitRowDropping(r, ca, cb, left, right, y0, y1, visit);
            }
            return;
        }
        // Bands of rows are halved until they hold no point (by the counts
        // summed over rectangles of cells) or are one row high, so that the
        // empty stretches a long thin triangle crosses cost little.
        int stack[2 * 64];
        int top = 0;
        stack[top++] = r0;
        stack[top++] = r1;
        while (top > 0) {
            int rb = stack[--top], ra = stack[--top];
            double left, right;
            int ca, cb;
            if (!columnsIn(ra, rb, left, right, ca, cb) || pointsIn(ca, cb, ra, rb) == 0) continue;
            if (ra == rb) {
                visitRowDropping(ra, ca, cb, left, right, y0, y1, visit);
                continue;
            }
            int middle = ra + (rb - ra) / 2;
            // Lower rows first: pushed last.
            stack[top++] = middle + 1;
            stack[top++] = rb;
            stack[top++] = ra;
            stack[top++] = middle;
        }
    }

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    // The cell a point falls in.
    int cellOf(const Vector2D& p) const {
        int cx = clampCell(scaleX_ * (p.x - minX_), columns_ - 1);
        int cy = clampCell(scaleY_ * (p.y - minY_), rows_ - 1);
        return cx + cy * columns_;
    }

private:
    // Triangles whose bounds cover at most this many cells are searched
    // cell by cell over their bounds.
    static constexpr int kDirectCells = 16;
    // Triangles over fewer rows than this are searched row by row, without
    // halving bands.
    static constexpr int kRowsSearchedOneByOne = 8;

    // Visits the points of cells c0..c1 of row r, within [x0, x1] x [y0, y1]
    // along each sorted cell's axis.
    template <typename Visit>
    void visitRow(int r, int c0, int c1, double x0, double x1, double y0, double y1,
                  Visit& visit) const {
        for (int c = c0; c <= c1; ++c) {
            const Cell& cell = cells_.data[c + r * columns_];
            int k = cell.first, end = cell.first + cell.count;
            if (cell.axis >= 0) {
                double low = cell.axis == 0 ? x0 : y0, high = cell.axis == 0 ? x1 : y1;
                k = firstKeyAtLeast(k, end, low);
                for (; k < end && !(slotKeys_.data[k] > high); ++k) visit(pointIndices_.data[k]);
                continue;
            }
            for (; k < end; ++k) visit(pointIndices_.data[k]);
        }
    }
    // As visitRow(), dropping the points that visit answers false for (the
    // cell's order kept); points outside the rectangle are passed over
    // without a visit.
    template <typename Visit>
    void visitRowDropping(int r, int c0, int c1, double x0, double x1, double y0, double y1,
                          Visit& visit) {
        for (int c = c0; c <= c1; ++c) {
            Cell& cell = cells_.data[c + r * columns_];
            if (cell.count == 0) continue;
            int k = cell.first, end = cell.first + cell.count;
            double high = 1e300;
            if (cell.axis >= 0) {
                double low = cell.axis == 0 ? x0 : y0;
                high = cell.axis == 0 ? x1 : y1;
                k = firstKeyAtLeast(k, end, low);
            }
            while (k < end && !(cell.axis >= 0 && slotKeys_.data[k] > high)) {
                const Vector2D& p = slotPoints_.data[k];
                if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1 ||
                    visit(pointIndices_.data[k], p)) {
                    ++k;
                    continue;
                }
                for (int j = k + 1; j < end; ++j) {
                    pointIndices_.data[j - 1] = pointIndices_.data[j];
                    slotKeys_.data[j - 1] = slotKeys_.data[j];
                    slotPoints_.data[j - 1] = slotPoints_.data[j];
                }
                --cell.count;
                --end;
            }
        }
    }
    // v as a cell index in [0, hi] (NaN gives 0).
    static int clampCell(double v, int hi) {
        if (!(v >= 0.0)) return 0;
        if (v >= hi) return hi;
        return static_cast<int>(v);
    }
    // The columns of cells that [x0, x1] reaches (kept inline: the band
    // search asks for them once per band).
    void columnRange(double x0, double x1, int& c0, int& c1) const {
        c0 = clampCell((x0 - minX_) * scaleX_, columns_ - 1);
        c1 = clampCell(std::max((x1 - minX_) * scaleX_, static_cast<double>(c0)), columns_ - 1);
    }
    void cellRange(double x0, double x1, double y0, double y1, int& c0, int& c1, int& r0,
                   int& r1) const {
        columnRange(x0, x1, c0, c1);
        r0 = clampCell((y0 - minY_) * scaleY_, rows_ - 1);
        r1 = clampCell(std::max((y1 - minY_) * scaleY_, static_cast<double>(r0)), rows_ - 1);
    }
    // The points in cells c0..c1 of rows r0..r1.
    int pointsIn(int c0, int c1, int r0, int r1) const {
        const int stride = columns_ + 1;
        return countSums_.data[(r1 + 1) * stride + c1 + 1] - countSums_.data[r0 * stride + c1 + 1] -
               countSums_.data[(r1 + 1) * stride + c0] + countSums_.data[r0 * stride + c0];
    }

    // The first slot in [begin, end) whose key is not below low.
    int firstKeyAtLeast(int begin, int end, double low) const;

    struct Cell {
        int count = 0;
        int first = -1;  // index into pointIndices_ of the cell's first point
        int axis = -1;   // 0 or 1 when the cell's points are sorted by x or y
    };

    int columns_ = 1, rows_ = 1;
    double minX_ = 1e20, maxX_ = -1e20, minY_ = 1e20, maxY_ = -1e20;
    double scaleX_ = 0, scaleY_ = 0;
    GrowArray<int> pointIndices_;
    // Per slot of pointIndices_ in a sorted cell: the point's coordinate on
    // the cell's axis.
    GrowArray<double> slotKeys_;
    // Per slot of pointIndices_: the point itself, so that points outside a
    // search rectangle are passed over without looking them up.
    GrowArray<Vector2D> slotPoints_;
    // Summed point counts: entry (r, c) of a (rows + 1) x (columns + 1)
    // table holds the points in rows below r and columns left of c, as
    // filed (points dropped since still count).
    GrowArray<int> countSums_;
    GrowArray<Cell> cells_;
};
