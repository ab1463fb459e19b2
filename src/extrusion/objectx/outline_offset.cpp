#include "extrusion/objectx/outline_offset.h"

#include <cmath>
#include <cstdlib>

#include "core/diagnostics.h"

namespace {

constexpr double kThirtyDegrees = 0.5235987833;
constexpr double kNearPoint = 0.01;
constexpr double kStraight = 0.9999;

Vector2D leftNormal(const Vector2D& direction) {
    return Vector2D(-direction.y, direction.x);
}

int wrap(int i, int n) {
    int r = i % n;
    return r < 0 ? r + n : r;
}

double distance(const Vector2D& a, const Vector2D& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The intersection of the lines through p0 along d0 and p1 along d1; false
// when they are parallel.
bool intersectLines(const Vector2D& p0, const Vector2D& d0, const Vector2D& p1, const Vector2D& d1,
                    Vector2D& out) {
    double denominator = cross2D(d0, d1);
    if (std::fabs(denominator) < 0.00001) return false;
    Vector2D w(p1.x - p0.x, p1.y - p0.y);
    double t = cross2D(w, d1) / denominator;
    out = Vector2D(p0.x + t * d0.x, p0.y + t * d0.y);
    return true;
}

// The corner of point i: its two edges' unit directions and start points.
struct Corner {
    Vector2D u, v;  // unit directions of the edges before and after
    Vector2D aStart, bStart;
    double turn = 0.0;  // signed, positive to the left
};

Corner cornerAt(const GrowArray<Vector2D>& loop, int i) {
    Corner c;
    int af, at, bf, bt;
    edgeEndingAt(loop, i, af, at);
    edgeStartingAt(loop, i, bf, bt);
    c.aStart = loop[af];
    c.bStart = loop[bf];
    c.u = normalized2D(Vector2D(loop[at].x - loop[af].x, loop[at].y - loop[af].y));
    c.v = normalized2D(Vector2D(loop[bt].x - loop[bf].x, loop[bt].y - loop[bf].y));
    c.turn = std::atan2(cross2D(c.u, c.v), dot2D(c.u, c.v));
    return c;
}

// The mitred point of corner c moved by -d along the left normals.
Vector2D mitre(const Corner& c, const Vector2D& point, double d) {
    if (dot2D(c.u, c.v) > kStraight) {
        Vector2D n = leftNormal(c.v);
        return Vector2D(point.x - d * n.x, point.y - d * n.y);
    }
    Vector2D na = leftNormal(c.u), nb = leftNormal(c.v);
    Vector2D a(c.aStart.x - d * na.x, c.aStart.y - d * na.y);
    Vector2D b(c.bStart.x - d * nb.x, c.bStart.y - d * nb.y);
    Vector2D out;
    return intersectLines(a, c.u, b, c.v, out) ? out : b;
}

Vector2D midpoint(const Vector2D& a, const Vector2D& b) {
    return Vector2D((a.x + b.x) / 2, (a.y + b.y) / 2);
}

}  // namespace

void edgeEndingAt(const GrowArray<Vector2D>& loop, int i, int& from, int& to) {
    int n = loop.count;
    to = wrap(i, n);
    from = wrap(i - 1, n);
    for (int tries = 0; tries < n && distance(loop[from], loop[to]) == 0.0; ++tries) {
        to = from;
        from = wrap(from - 1, n);
    }
}

void edgeStartingAt(const GrowArray<Vector2D>& loop, int i, int& from, int& to) {
    int n = loop.count;
    from = wrap(i, n);
    to = wrap(i + 1, n);
    for (int tries = 0; tries < n && distance(loop[from], loop[to]) == 0.0; ++tries) {
        from = to;
        to = wrap(to + 1, n);
    }
}

bool pointNearEdge(double d, int k, const GrowArray<Vector2D>& loop, const Vector2D& point) {
    const Vector2D& a = loop[k];
    const Vector2D& b = loop[(k + 1) % loop.count];
    if (point.x < std::fmin(a.x, b.x) - d || point.x > std::fmax(a.x, b.x) + d ||
        point.y < std::fmin(a.y, b.y) - d || point.y > std::fmax(a.y, b.y) + d)
        return false;
    Vector2D e(b.x - a.x, b.y - a.y);
    double length2 = dot2D(e, e);
    if (length2 < 0.001) return false;
    Vector2D w(point.x - a.x, point.y - a.y);
    double t = dot2D(w, e) / length2;
    double gap;
    if (t < 0.0)
        gap = distance(point, a);
    else if (t > 1.0)
        gap = distance(point, b);
    else
        gap = std::fabs(cross2D(e, w)) / std::sqrt(length2);
    return gap < d;
}

int firstEdgeWithin(const Vector2D& point, const GrowArray<Vector2D>& loop, double d) {
    if (!(d > 0.0)) return -1;
    for (int k = 0; k < loop.count; ++k)
        if (pointNearEdge(d, k, loop, point)) return k;
    return -1;
}

namespace {

// The bisection of clearPointOnSegment(); firstWithin(point) finds the first
// edge closer than d.
template <typename FirstWithin>
Vector2D bisectClearPoint(const GrowArray<Vector2D>& loop, const Vector2D& a, const Vector2D& b,
                          double d, int& edgeAfter, FirstWithin&& firstWithin) {
    double lo = 0.0, hi = 1.0;
    int offending = -1;
    while (hi - lo > 0.001) {
        double t = (lo + hi) / 2;
        Vector2D probe(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
        int edge = -1;
        if (offending >= 0 && pointNearEdge(d, offending, loop, probe))
            edge = offending;
        else
            edge = firstWithin(probe);
        if (edge >= 0) {
            hi = t;
            offending = edge;
        } else {
            lo = t;
        }
    }
    if (offending >= 0) edgeAfter = offending + 1;
    return Vector2D(a.x + lo * (b.x - a.x), a.y + lo * (b.y - a.y));
}

// Loops of fewer edges are searched edge by edge.
constexpr int kIndexedEdges = 24;
// An index filing more than this many cells per edge on average is not made.
constexpr int kMaxFilingsPerEdge = 16;

int clampCell(double v, int cells) {
    if (!(v >= 0.0)) return 0;  // also NaN
    if (v >= cells - 1) return cells - 1;
    return static_cast<int>(v);
}

}  // namespace

Vector2D clearPointOnSegment(const GrowArray<Vector2D>& loop, const Vector2D& a, const Vector2D& b,
                             double d, int& edgeAfter) {
    return bisectClearPoint(loop, a, b, d, edgeAfter,
                            [&](const Vector2D& p) { return firstEdgeWithin(p, loop, d); });
}

LoopEdgeIndex::LoopEdgeIndex(const GrowArray<Vector2D>& loop, double d) : loop_(loop), d_(d) {
    const int n = loop.count;
    if (n < kIndexedEdges || !(d > 0.0)) return;
    // Each edge's box widened by d, as pointNearEdge() bounds it; edges that
    // can never be near (too short, or not finite) are left out.
    auto boxOf = [&](int k, double& x0, double& x1, double& y0, double& y1) {
        const Vector2D& a = loop[k];
        const Vector2D& b = loop[(k + 1) % n];
        x0 = std::fmin(a.x, b.x) - d;
        x1 = std::fmax(a.x, b.x) + d;
        y0 = std::fmin(a.y, b.y) - d;
        y1 = std::fmax(a.y, b.y) + d;
        Vector2D e(b.x - a.x, b.y - a.y);
        return std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1) &&
               !(dot2D(e, e) < 0.001);
    };
    minX_ = minY_ = 1e300;
    maxX_ = maxY_ = -1e300;
    for (int k = 0; k < n; ++k) {
        double x0, x1, y0, y1;
        if (!boxOf(k, x0, x1, y0, y1)) continue;
        minX_ = std::fmin(minX_, x0);
        maxX_ = std::fmax(maxX_, x1);
        minY_ = std::fmin(minY_, y0);
        maxY_ = std::fmax(maxY_, y1);
    }
    everyEdge_ = false;
    if (!(minX_ <= maxX_)) {
        // No edge can be near any point.
        columns_ = rows_ = 1;
        cellStart_.append(0);
        cellStart_.append(0);
        return;
    }
    // About one cell per edge, the cells about square.
    double width = maxX_ - minX_, height = maxY_ - minY_;
    double side = std::sqrt(width * height / n);
    columns_ = side > 0.0 ? std::max(1, std::min(n, static_cast<int>(width / side))) : 1;
    rows_ = side > 0.0 ? std::max(1, std::min(n, static_cast<int>(height / side))) : 1;
    scaleX_ = width > 0.0 ? columns_ / width : 0.0;
    scaleY_ = height > 0.0 ? rows_ / height : 0.0;
    const int cells = columns_ * rows_;
    GrowArray<int> counts(cells + 1, 10);
    for (int c = 0; c <= cells; ++c) counts.append(0);
    // Two passes: count the filings per cell, then place them in edge order.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < n; ++k) {
            double x0, x1, y0, y1;
            if (!boxOf(k, x0, x1, y0, y1)) continue;
            int c0 = clampCell((x0 - minX_) * scaleX_, columns_);
            int c1 = clampCell((x1 - minX_) * scaleX_, columns_);
            int r0 = clampCell((y0 - minY_) * scaleY_, rows_);
            int r1 = clampCell((y1 - minY_) * scaleY_, rows_);
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c) {
                    if (pass == 0)
                        ++counts[r * columns_ + c + 1];
                    else
                        edges_[counts[r * columns_ + c]++] = k;
                }
            }
        }
        if (pass == 0) {
            for (int c = 0; c < cells; ++c) counts[c + 1] += counts[c];
            // A distance as large as the loop files every edge nearly
            // everywhere: then testing them all is as quick.
            if (counts[cells] > kMaxFilingsPerEdge * n) {
                everyEdge_ = true;
                return;
            }
            cellStart_.assign(counts);
            edges_.setCapacity(counts[cells]);
            edges_.count = counts[cells];
        }
    }
}

int LoopEdgeIndex::cellOf(double x, double y) const {
    return clampCell((y - minY_) * scaleY_, rows_) * columns_ +
           clampCell((x - minX_) * scaleX_, columns_);
}

int LoopEdgeIndex::firstEdgeWithin(const Vector2D& point) const {
    if (everyEdge_) return ::firstEdgeWithin(point, loop_, d_);
    // Outside every widened box (a NaN point too) no edge is near.
    if (!(point.x >= minX_ && point.x <= maxX_ && point.y >= minY_ && point.y <= maxY_)) return -1;
    int c = cellOf(point.x, point.y);
    for (int i = cellStart_[c]; i < cellStart_[c + 1]; ++i) {
        int k = edges_[i];
        if (pointNearEdge(d_, k, loop_, point)) return k;
    }
    return -1;
}

Vector2D LoopEdgeIndex::clearPointOnSegment(const Vector2D& a, const Vector2D& b,
                                            int& edgeAfter) const {
    return bisectClearPoint(loop_, a, b, d_, edgeAfter,
                            [&](const Vector2D& p) { return firstEdgeWithin(p); });
}

void offsetLoop(const GrowArray<Vector2D>& p, double d, const OffsetOptions& options,
                GrowArray<Vector2D>& q) {
    const int n = p.count;
    q.count = 0;
    for (int i = 0; i < n; ++i) q.append(p[i]);
    if (n == 0) return;

    // Mitred points; needle tips take the offset of their longer side.
    for (int i = 0; i < n; ++i) {
        Corner c = cornerAt(p, i);
        bool tip =
            d >= 0 ? c.turn < -kThirtyDegrees : options.tipsOnBothSides && c.turn > kThirtyDegrees;
        if (tip) {
            if (distance(p[wrap(i - 1, n)], p[i]) < kNearPoint) {
                Vector2D nb = leftNormal(c.v);
                q[i] = Vector2D(p[i].x - d * nb.x, p[i].y - d * nb.y);
                continue;
            }
            if (distance(p[wrap(i + 1, n)], p[i]) < kNearPoint) {
                Vector2D na = leftNormal(c.u);
                q[i] = Vector2D(p[i].x - d * na.x, p[i].y - d * na.y);
                continue;
            }
        }
        q[i] = mitre(c, p[i], d);
    }
    if (options.repairMode == 0) return;

    // Repair. A point is invalid when it comes closer than the clearance to
    // the outline; nothing is invalid for an inward offset (d <= 0).
    const double g = 0.999 * d;
    const LoopEdgeIndex edgeIndex(p, g);
    GrowArray<unsigned char> valid;
    int firstValid = -1;
    for (int j = 0; j < n; ++j) {
        bool ok = edgeIndex.firstEdgeWithin(q[j]) < 0;
        valid.append(ok);
        if (ok && firstValid < 0) firstValid = j;
    }
    int w = firstValid;
    if (w < 0) {
        // Rescue sharp right turns whose next point is close: both points
        // take the corner's mitre when it clears the outline.
        const double s = -0.17364818;
        for (int i = 0; i < n; ++i) {
            Corner c = cornerAt(p, i);
            if (cross2D(c.u, c.v) < s && distance(p[wrap(i + 1, n)], p[i]) < kNearPoint &&
                dot2D(c.u, c.v) <= kStraight) {
                Vector2D na = leftNormal(c.u), nb = leftNormal(c.v);
                Vector2D a(c.aStart.x - d * na.x, c.aStart.y - d * na.y);
                Vector2D b(c.bStart.x - d * nb.x, c.bStart.y - d * nb.y);
                Vector2D x;
                if (intersectLines(a, c.u, b, c.v, x) && edgeIndex.firstEdgeWithin(x) < 0) {
                    q[i] = q[wrap(i + 1, n)] = x;
                    valid[i] = valid[wrap(i + 1, n)] = 1;
                    w = i;
                }
            }
        }
        if (w < 0) {
            Vector2D centroid;
            for (const Vector2D& point : p) {
                centroid.x += point.x / n;
                centroid.y += point.y / n;
            }
            for (int i = 0; i < n; ++i) q[i] = centroid;
            return;
        }
    }
    GrowArray<unsigned char> insideEdge;
    for (int k = 0; k < n; ++k) {
        int k1 = wrap(k + 1, n);
        insideEdge.append(!valid[k] && !valid[k1] &&
                          edgeIndex.firstEdgeWithin(midpoint(q[k], q[k1])) >= 0);
    }
    for (int l = w; l < w + n;) {
        int j = wrap(l, n);
        if (valid[j]) {
            ++l;
            continue;
        }
        int h = wrap(j - 1, n);
        Vector2D a;
        if (!valid[h]) {
            if (insideEdge[h]) {
                ++l;
                continue;
            }
            a = midpoint(q[h], q[j]);
        } else {
            a = q[h];
        }
        // The edge that invalidates the point itself stands for the offending edge when no
        // probe between A and the point fails (the point is only just too close).
        int e = edgeIndex.firstEdgeWithin(q[j]) + 1;
        Vector2D x = edgeIndex.clearPointOnSegment(a, q[j], e);
        int m = l + 1;
        if (!valid[wrap(m, n)]) {
            while (insideEdge[wrap(m - 1, n)] && !valid[wrap(m, n)] && m < l + n) ++m;
        }
        if (options.repairMode == 1) {
            for (int k = l; k < m; ++k) q[wrap(k, n)] = x;
            l = m + 1;
            continue;
        }
        int r = std::abs(m - e) % n;
        if (r > 5) {
            diagnostic("no fan %d %d (diff %d/%d)\n", wrap(m, n), wrap(e, n), r, n);
            ++l;
            continue;
        }
        for (int k = l; k < m; ++k) q[wrap(k, n)] = x;
        l = m;
    }
}

int loopArcParameters(const GrowArray<Vector2D>& loop, GrowArray<double>& out, bool closed) {
    out.count = 0;
    if (loop.count == 0) return -1;
    out.append(0.0);
    double total = 0.0;
    for (int i = 1; i < loop.count; ++i) {
        total += distance(loop[i], loop[i - 1]);
        out.append(total);
    }
    if (closed) total += distance(loop[0], loop[loop.count - 1]);
    if (!(total > 0.0)) return -1;
    for (int i = 1; i < out.count; ++i) out[i] /= total;
    return 0;
}
