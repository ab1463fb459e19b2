#include "geometry/cubic_segment2.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

// Newton steps converge in a handful of rounds; the cap only guards against a
// step sequence that keeps narrowing the interval without reaching the
// tolerance (rounding at a near-zero tangent).
constexpr int kMaxRefineSteps = 100;

double squaredDistance(const Vector2D& a, const Vector2D& b) {
    Vector2D d = a - b;
    return dot2D(d, d);
}

// Widens [low, high] by the polynomial a t^3 + b t^2 + c t + d at the roots
// in (0, 1) of its derivative 3a t^2 + 2b t + c.
void widenByExtremes(double a, double b, double c, double d, double& low, double& high) {
    auto widenAt = [&](double t) {
        if (t <= 0.0 || t >= 1.0) return;
        double v = ((a * t + b) * t + c) * t + d;
        low = std::min(low, v);
        high = std::max(high, v);
    };
    if (a == 0.0) {
        // A quadratic: its one extreme, if any.
        if (b != 0.0) widenAt(-c / (2.0 * b));
        return;
    }
    double discriminant = 4.0 * b * b - 12.0 * a * c;
    if (discriminant < 0.0) return;
    double root = std::sqrt(discriminant);
    widenAt((-2.0 * b + root) / (6.0 * a));
    widenAt((-2.0 * b - root) / (6.0 * a));
}

}  // namespace

void CubicSegment2::set(const Vector2D& q0, const Vector2D& q1, const Vector2D& q2,
                        const Vector2D& q3) {
    p0 = q0;
    p1 = q1;
    p2 = q2;
    p3 = q3;
    cx = 3.0 * (q1.x - q0.x);
    cy = 3.0 * (q1.y - q0.y);
    bx = 3.0 * (q2.x - q1.x) - cx;
    by = 3.0 * (q2.y - q1.y) - cy;
    ax = q3.x - q0.x - cx - bx;
    ay = q3.y - q0.y - cy - by;
    dx = q0.x;
    dy = q0.y;
}

void evaluateCubic2D(const CubicSegment2& s, double t, Vector2D& point, Vector2D* derivative) {
    point.x = ((s.ax * t + s.bx) * t + s.cx) * t + s.dx;
    point.y = ((s.ay * t + s.by) * t + s.cy) * t + s.dy;
    if (derivative) {
        derivative->x = (3.0 * s.ax * t + 2.0 * s.bx) * t + s.cx;
        derivative->y = (3.0 * s.ay * t + 2.0 * s.by) * t + s.cy;
    }
}

double CubicSegment2::closestParameter(double x, double y, double* distance) const {
    Vector2D q(x, y);
    double startSquared = squaredDistance(q, p0);
    double endSquared = squaredDistance(q, p3);
    double bestT = 0.0;
    double bestSquared = startSquared;
    if (endSquared <= startSquared) {
        bestT = 1.0;
        bestSquared = endSquared;
    }

    // A sign change of (Q - C(t)) . C'(t) from + to - brackets a local
    // minimum of the distance.
    double previousT = 0.0;
    double previousH = 0.0;
    for (int i = 0; i <= 7; ++i) {
        double t = i / 7.0;
        Vector2D point, tangent;
        evaluateCubic2D(*this, t, point, &tangent);
        double h = dot2D(q - point, tangent);
        double nextPrevious = t;
        // A minimum that falls exactly on a probe gives h == 0 there: the
        // bracket closes at the probe itself.
        if (i > 0 && h <= 0.0 && previousH > 0.0) {
            double refined = h == 0.0 ? t : refineClosest(x, y, previousT, t, 0.001);
            Vector2D near;
            evaluateCubic2D(*this, refined, near);
            double squared = squaredDistance(q, near);
            if (squared < bestSquared) {
                bestSquared = squared;
                bestT = refined;
            }
            nextPrevious = refined;
        }
        previousT = nextPrevious;
        previousH = h;
    }
    if (distance) *distance = std::sqrt(bestSquared);
    return bestT;
}

double CubicSegment2::refineClosest(double x, double y, double low, double high,
                                    double tolerance) const {
    double t = (low + high) / 2.0;
    if (high - low <= tolerance) return t;
    Vector2D q(x, y);
    for (int step = 0; step < kMaxRefineSteps; ++step) {
        Vector2D point, tangent;
        evaluateCubic2D(*this, t, point, &tangent);
        double speed = tangent.length();
        Vector2D unit = tangent;
        if (speed != 0.0) unit = (1.0 / speed) * tangent;
        float offset = static_cast<float>(dot2D(unit, q - point));
        if (std::fabs(offset) < 0.001f) return t;
        double move = speed != 0.0 ? offset / speed : 0.0;
        double next;
        if (move > 0.0) {
            low = t;
            next = t + move;
            if (next > high) next = (t + high) / 2.0;
        } else {
            high = t;
            next = t + move;
            if (next < low) next = (t + low) / 2.0;
        }
        t = next;
        if (high - low <= tolerance) break;
    }
    return t;
}

void CubicSegment2::bounds(double& minX, double& maxX, double& minY, double& maxY) const {
    minX = std::min(p0.x, p3.x);
    maxX = std::max(p0.x, p3.x);
    minY = std::min(p0.y, p3.y);
    maxY = std::max(p0.y, p3.y);
    widenByExtremes(ax, bx, cx, dx, minX, maxX);
    widenByExtremes(ay, by, cy, dy, minY, maxY);
}

double CubicSegment2::length() const {
    double total = 0.0;
    Vector2D previous;
    evaluateCubic2D(*this, 0.0, previous);
    for (int i = 1; i <= 100; ++i) {
        Vector2D point;
        evaluateCubic2D(*this, i / 100.0, point);
        total += (point - previous).length();
        previous = point;
    }
    return total;
}

std::ostream& operator<<(std::ostream& out, const CubicSegment2& s) {
    return out << "CubicSegment2(" << s.p0 << ", " << s.p1 << ", " << s.p2 << ", " << s.p3 << ")";
}
