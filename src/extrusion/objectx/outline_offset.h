// Parallel offsets of closed outline loops, with the repair of points that
// come too close to the outline, and the distance helpers behind them.
//
// A loop is a GrowArray of points in order, closed (edge i runs from point i
// to point (i + 1) mod n). A positive distance moves every point to the
// right of the direction of travel, which is out of the solid face for the
// oriented face loops (outer loops counter-clockwise, holes clockwise).
//
// Both the face outline and the bevel rings offset loops with this one
// implementation; they differ in which sharp corners are treated as needle
// tips, which OffsetOptions say.
#pragma once

#include "core/grow_array.h"
#include "core/vector.h"

struct OffsetOptions {
    // How points that come too close to the outline are repaired: 0 not at
    // all, 1 every invalid run collapses to its clear point, 2 only runs
    // whose offending edge lies at most 5 points away (a fan; others are
    // reported as "no fan" and kept).
    int repairMode = 2;
    // A sharp turn (over 30 degrees) away from the offset (left for a
    // positive distance) is also a needle tip; otherwise only right turns
    // are.
    bool tipsOnBothSides = false;
};

// Offsets loop by distance into out (one point per source point; collapsed
// runs leave repeated points). An offset that makes every point invalid and
// cannot be rescued collapses the loop to its centroid.
void offsetLoop(const GrowArray<Vector2D>& loop, double distance, const OffsetOptions& options,
                GrowArray<Vector2D>& out);

// The edge that ends at point i (stepping back over zero-length edges) and
// the edge that starts at it (stepping forward), as (from, to) indices.
void edgeEndingAt(const GrowArray<Vector2D>& loop, int i, int& from, int& to);
void edgeStartingAt(const GrowArray<Vector2D>& loop, int i, int& from, int& to);
// Whether point lies closer than d to edge k (edges shorter than sqrt(0.001)
// never do).
bool pointNearEdge(double d, int k, const GrowArray<Vector2D>& loop, const Vector2D& point);
// The first edge closer than d to point, or -1.
int firstEdgeWithin(const Vector2D& point, const GrowArray<Vector2D>& loop, double d);
// The farthest point on a to b (bisected to 0.001) that keeps d from the
// loop; edgeAfter receives the last offending edge's index plus 1 (it keeps
// its value when no probe failed).
Vector2D clearPointOnSegment(const GrowArray<Vector2D>& loop, const Vector2D& a, const Vector2D& b,
                             double d, int& edgeAfter);

// The edges of a loop filed in a uniform grid by their boxes widened by d,
// so that the first edge closer than d to a point is found among the few
// whose widened box holds it: the same answer as firstEdgeWithin(), which
// tests every edge. The loop must outlive the index and stay unchanged.
class LoopEdgeIndex {
public:
    LoopEdgeIndex(const GrowArray<Vector2D>& loop, double d);
    // firstEdgeWithin(point, loop, d).
    int firstEdgeWithin(const Vector2D& point) const;
    // clearPointOnSegment(loop, a, b, d, edgeAfter).
    Vector2D clearPointOnSegment(const Vector2D& a, const Vector2D& b, int& edgeAfter) const;

private:
    int cellOf(double x, double y) const;

    const GrowArray<Vector2D>& loop_;
    double d_;
    bool everyEdge_ = true;  // few edges: each query tests them all
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0, scaleX_ = 0, scaleY_ = 0;
    int columns_ = 1, rows_ = 1;
    // Cell c's edges, ascending: edges_[cellStart_[c]] up to cellStart_[c + 1].
    GrowArray<int> cellStart_, edges_;
};

// Cumulative length fractions along the points (the closing edge counted
// when closed). -1, leaving the lengths unnormalised, for a loop without
// length.
int loopArcParameters(const GrowArray<Vector2D>& loop, GrowArray<double>& out, bool closed);
