// Closed loops as plain point lists, shared by the polygon-set tests.
#pragma once

#include <algorithm>
#include <vector>

#include "core/vector.h"
#include "geometry/poly_shape2.h"

namespace loop_fixtures {

using Loop = std::vector<Vector2D>;

// The rectangle (x0, y0)-(x1, y1), counter-clockwise unless asked otherwise.
inline Loop square(double x0, double y0, double x1, double y1, bool clockwise = false) {
    Loop ccw = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (clockwise) std::reverse(ccw.begin(), ccw.end());
    return ccw;
}

// The signed area: positive for counter-clockwise loops.
inline double signedArea(const Loop& loop) {
    double sum = 0.0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Vector2D& a = loop[i];
        const Vector2D& b = loop[(i + 1) % loop.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2.0;
}

inline GrowArray<Vector2D> toArray(const Loop& loop) {
    GrowArray<Vector2D> out;
    for (const Vector2D& p : loop) out.append(p);
    return out;
}

// A polygon set holding the loops.
inline PolyShape2 shapeOf(const std::vector<Loop>& loops) {
    PolyShape2 shape;
    for (const Loop& loop : loops) shape.addLoop(toArray(loop));
    return shape;
}

}  // namespace loop_fixtures
