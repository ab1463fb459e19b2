/*
 * Builds a 2D line from two points as an origin, a direction and a unit normal (a, b) with offset
 * c, so that a*x + b*y + c is a point's signed distance. The parameter, length and offset methods
 * read these fields. The two intersection tests compare the signed distances of one segment's ends
 * against the other's line. The free helpers compare points, intersect (min, max) ranges and cross
 * two segments given by their endpoints.
 */
#include "geometry/line_segment2.h"

#include <algorithm>
#include <cmath>
#include <ostream>

void LineSegment2::set(const Vector2D& p, const Vector2D& q) {
    origin = p;
    direction = Vector2D(q.x - p.x, q.y - p.y);
    // The normal is (-dy, dx) made unit length, the left-hand perpendicular; for p = (0,0), q =
    // (2,0) it is (0,1) with c = 0, so (0,3) lies at distance 3.
    if (squaredLength() > 0.00001) {
        Vector2D normal;
        normalize2D(normal, Vector2D(-direction.y, direction.x));
        a = normal.x;
        b = normal.y;
    } else {
        a = 1.0;
        b = 0.0;
    }
    // The offset c makes the origin's own signed distance zero.
    c = -(a * origin.x + b * origin.y);
}

double LineSegment2::parameterOf(const Vector2D& p) const {
    double d = squaredLength();
    if (d == 0.0) return 0.0;
    // Projection divided by squared length gives the parameter in direction units: on the line
    // from (0,0) to (2,0), the point (1,5) gives 2 / 4 = 0.5.
    return (direction.x * (p.x - origin.x) + direction.y * (p.y - origin.y)) / d;
}

double LineSegment2::length() const {
    double d = squaredLength();
    return d > 0.0 ? std::sqrt(d) : 0.0;
}

LineSegment2 LineSegment2::offsetBy(double distance) const {
    LineSegment2 out = *this;
    out.origin = Vector2D(origin.x + distance * a, origin.y + distance * b);
    // The new c is the old c minus distance, because a*a + b*b = 1, so every signed distance drops
    // by distance.
    out.c = -(a * out.origin.x + b * out.origin.y);
    return out;
}

int LineSegment2::intersectSegment(const LineSegment2& other, double* t) const {
    double e = signedDistance(other.origin);
    double f = signedDistance(other.pointAt(1.0));
    if (e == f) return 0;
    // s is the fraction along other where its end distances pass through zero: e = 2, f = -2 gives
    // s = 0.5.
    double s = e / (e - f);
    if (s < 0.0 || s > 1.0) return 0;
    double r = other.signedDistance(origin);
    double r2 = other.signedDistance(pointAt(1.0));
    if (std::fabs(r - r2) < 0.00001) return 0;
    // u is this segment's own parameter where it meets other's line, found the same way from
    // other's side.
    double u = r / (r - r2);
    if (u < 0.0 || u > 1.0) return 0;
    if (t != nullptr) *t = u;
    return 1;
}

int LineSegment2::intersectLine(const LineSegment2& other, Vector2D* point) const {
    double g = other.signedDistance(origin);
    double h = g - other.signedDistance(pointAt(1.0));
    if (std::fabs(h) < 0.00001) return 0;
    // g / h is the parameter where the distance to other's line reaches zero: g = 3 with end
    // distance -3 gives h = 6 and t = 0.5.
    if (point != nullptr) *point = pointAt(g / h);
    return 1;
}

std::ostream& operator<<(std::ostream& out, const LineSegment2& line) {
    return out << "LineSegment2(" << line.origin << " + t" << line.direction << ", normal ("
               << line.a << ", " << line.b << "), c " << line.c << ")";
}

bool nearlyEqual2D(const Vector2D& a, const Vector2D& b) {
    return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6;
}

Vector2D intersectRanges(const Vector2D& r1, const Vector2D& r2) {
    return {std::max(r1.x, r2.x), std::min(r1.y, r2.y)};
}

bool segmentIntersection(const Vector2D& p1, const Vector2D& p2, const Vector2D& q1,
                         const Vector2D& q2, Vector2D& out) {
    // g is the cross product of the two directions and is zero for parallel segments; na is also
    // zero when q1 lies on the line p1-p2.
    double g = (q2.y - q1.y) * (p2.x - p1.x) - (q2.x - q1.x) * (p2.y - p1.y);
    double na = (q2.x - q1.x) * (p1.y - q1.y) - (q2.y - q1.y) * (p1.x - q1.x);
    if (g == 0.0) {
        if (na != 0.0) return false;  // parallel on two lines
        out = q2.x >= q1.x ? q1 : q2;
        return true;
    }
    double nb = (p2.x - p1.x) * (p1.y - q1.y) - (p2.y - p1.y) * (p1.x - q1.x);
    // ua is the fraction along p1-p2 and ub the fraction along q1-q2; the crossing lies on both
    // segments only when each is in [0, 1].
    double ua = na / g;
    double ub = nb / g;
    if (ua < 0.0 || ua > 1.0 || ub < 0.0 || ub > 1.0) return false;
    out = Vector2D(p1.x + ua * (p2.x - p1.x), p1.y + ua * (p2.y - p1.y));
    return true;
}
