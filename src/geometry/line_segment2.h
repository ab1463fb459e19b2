// The 2D line through two points, with its signed distance: positive on the
// left of the direction from the first point to the second. Parameters along
// the line are in units of the (not normalised) direction, so 0 is the first
// point and 1 the second.
#pragma once

#include <iosfwd>

#include "core/vector.h"

class LineSegment2 {
public:
    LineSegment2() = default;
    LineSegment2(const Vector2D& p, const Vector2D& q) { set(p, q); }

    void clear() { *this = LineSegment2(); }
    // A direction shorter than sqrt(0.00001) gets the normal (1, 0).
    void set(const Vector2D& p, const Vector2D& q);

    double signedDistance(const Vector2D& p) const { return a * p.x + b * p.y + c; }
    bool isOnFrontSide(const Vector2D& p) const { return signedDistance(p) >= 0.0; }
    // 0 for a zero direction.
    double parameterOf(const Vector2D& p) const;
    Vector2D pointAt(double t) const {
        return {origin.x + t * direction.x, origin.y + t * direction.y};
    }
    double squaredLength() const { return direction.x * direction.x + direction.y * direction.y; }
    double length() const;
    // The parallel line moved by distance along the normal.
    LineSegment2 offsetBy(double distance) const;

    // 1 when the two segments cross (both ends included), with this
    // segment's parameter in t when given; 0 otherwise, also for parallel
    // or collinear segments.
    int intersectSegment(const LineSegment2& other, double* t) const;
    // 1 and the crossing point of the two infinite lines; 0 when parallel.
    int intersectLine(const LineSegment2& other, Vector2D* point) const;

    Vector2D origin;
    Vector2D direction;
    double a = 0, b = 0;  // unit normal
    double c = 0;         // offset
};

std::ostream& operator<<(std::ostream& out, const LineSegment2& line);

// True when both coordinates differ by less than 1e-6.
bool nearlyEqual2D(const Vector2D& a, const Vector2D& b);

// The intersection (max of minima, min of maxima) of two ranges held as
// (min, max); empty when its minimum exceeds its maximum.
Vector2D intersectRanges(const Vector2D& r1, const Vector2D& r2);

// The crossing of the segments p1-p2 and q1-q2. Parallel segments answer
// false unless they lie on one line; then out is q1 when q2.x >= q1.x, else
// q2, and the answer is true. Otherwise true, with out the crossing point on
// p1-p2, when the crossing lies on both segments (ends included).
bool segmentIntersection(const Vector2D& p1, const Vector2D& p2, const Vector2D& q1,
                         const Vector2D& q2, Vector2D& out);
