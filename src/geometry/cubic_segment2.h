// One 2D cubic Bezier segment, held both as its four control points and in
// power form: C(t) = a t^3 + b t^2 + c t + d per coordinate, t in [0, 1].
// The curve fitter evaluates candidate segments with it and finds the
// parameter of the curve point nearest to a sample.
#pragma once

#include <iosfwd>

#include "core/vector.h"

class CubicSegment2 {
public:
    // Stores the control points and derives the power-form coefficients:
    // c = 3 (P1 - P0), b = 3 (P2 - P1) - c, a = P3 - P0 - c - b, d = P0.
    void set(const Vector2D& p0, const Vector2D& p1, const Vector2D& p2, const Vector2D& p3);

    // The parameter of the curve point nearest to (x, y), found from the
    // nearer end point and the sign changes of (Q - C(t)) . C'(t) at eight
    // even steps, each refined by refineClosest. distance receives the
    // distance to that point when given.
    double closestParameter(double x, double y, double* distance = nullptr) const;
    // Narrows [low, high], which holds a sign change of the tangential offset
    // of (x, y), by Newton steps along the tangent with bisection as fallback,
    // until the offset is below 0.001 or the interval is not wider than
    // tolerance.
    double refineClosest(double x, double y, double low, double high, double tolerance) const;

    // The box of the segment: its end points widened by the points where a
    // coordinate has its extreme inside the segment.
    void bounds(double& minX, double& maxX, double& minY, double& maxY) const;
    // The length of the polyline through the curve points at t = i/100.
    double length() const;

    double ax = 0, ay = 0;  // cubic coefficients
    double bx = 0, by = 0;  // quadratic coefficients
    double cx = 0, cy = 0;  // linear coefficients
    double dx = 0, dy = 0;  // constant terms
    Vector2D p0, p1, p2, p3;
};

// The point at t and, when derivative is given, the derivative there
// (3a t^2 + 2b t + c per coordinate).
void evaluateCubic2D(const CubicSegment2& segment, double t, Vector2D& point,
                     Vector2D* derivative = nullptr);

std::ostream& operator<<(std::ostream& out, const CubicSegment2& segment);
