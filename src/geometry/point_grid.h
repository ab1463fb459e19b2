// A uniform grid over a set of 2D points, for finding the points near a
// rectangle without testing them all. The polygon sets build on it.
#pragma once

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

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    // The cell a point falls in.
    int cellOf(const Vector2D& p) const;

private:
    struct Cell {
        int count = 0;
        int first = -1;  // index into pointIndices_ of the cell's first point
    };

    int columns_ = 1, rows_ = 1;
    double minX_ = 1e20, maxX_ = -1e20, minY_ = 1e20, maxY_ = -1e20;
    double scaleX_ = 0, scaleY_ = 0;
    GrowArray<int> pointIndices_;
    GrowArray<Cell> cells_;
};
