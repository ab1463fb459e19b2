/*
 * Evaluates a Bézier path by repeated linear reduction of its control points. After
 * buildLengthTable it evaluates by arc length instead: the table samples the curve at count+1
 * evenly spaced parameters and stores cumulative lengths normalised to 0..1. evaluate then
 * interpolates linearly between the stored samples, tangents and normals, and falls back to the
 * raw parameter when no table exists. transformFromCurveEnds reads a placement from the first or
 * last control point of four curves.
 */
#include "animation/model/path_curve.h"

#include <cmath>

namespace {

double length(const Vector3D& v) {
    return std::sqrt(dot3D(v, v));
}

}  // namespace

void PathCurve::evaluateBezier(double t, Vector3D& point, Vector3D* tangent,
                               Vector3D* normal) const {
    // Each pass moves every point towards its successor by t and drops the last point. The loop
    // stops at two points, whose difference gives the tangent, so at least two control points are
    // required.
    std::vector<Vector3D> scratch = points_;
    while (scratch.size() > 2) {
        for (size_t j = 0; j + 1 < scratch.size(); ++j)
            scratch[j] = scratch[j + 1] * t + scratch[j] * (1.0 - t);
        scratch.pop_back();
    }
    Vector3D d = normalized3D(scratch[1] - scratch[0]);
    if (tangent != nullptr) *tangent = d;
    // The normal is perpendicular to d, since d·n = dy(dx²+dz²) − dy(dx²+dz²) = 0. It is zero for
    // a vertical tangent (0,±1,0).
    if (normal != nullptr) *normal = {d.x * d.y, -(d.x * d.x + d.z * d.z), d.z * d.y};
    point = scratch[1] * t + scratch[0] * (1.0 - t);
}

void PathCurve::buildLengthTable(int count) {
    lengths_.clear();
    samples_.clear();
    tangents_.clear();
    normals_.clear();
    if (count < 1) return;
    // Example: count 4 gives 5 entries, with samples at t 0.2, 0.4, 0.6 and 0.8 and the curve end
    // at t 1.
    size_t n = static_cast<size_t>(count) + 1;
    lengths_.resize(n);
    samples_.resize(n);
    tangents_.resize(n);
    normals_.resize(n);
    Vector3D p0, p1, t1, n1;
    evaluateBezier(0.0, p0, nullptr, nullptr);
    evaluateBezier(1.0, p1, &t1, &n1);
    for (size_t k = 0; k < n - 1; ++k) {
        double t = static_cast<double>(k + 1) / static_cast<double>(n);
        evaluateBezier(t, samples_[k], &tangents_[k], &normals_[k]);
        lengths_[k] = k == 0 ? length(samples_[0] - p0)
                             : lengths_[k - 1] + length(samples_[k] - samples_[k - 1]);
    }
    samples_[n - 1] = p1;
    tangents_[n - 1] = t1;
    normals_[n - 1] = n1;
    lengths_[n - 1] = 1.0;
    double whole = lengths_[n - 2] + length(p1 - samples_[n - 2]);
    // The last entry is fixed at 1 and the others are divided by the total length. A total under
    // 0.0001 leaves them as raw lengths.
    if (whole >= 0.0001)
        for (size_t k = 0; k + 1 < n; ++k) lengths_[k] /= whole;
}

void PathCurve::evaluate(double x, Vector3D& point, Vector3D* tangent, Vector3D* normal) const {
    if (lengths_.empty()) {
        evaluateBezier(x, point, tangent, normal);
        return;
    }
    // The first entry whose cumulative length reaches x is chosen. An x at or before the first
    // entry returns the first sample, which lies at t 1/n rather than the curve start. An x past
    // every entry returns only the last point, leaving tangent and normal unwritten.
    for (size_t i = 0; i < lengths_.size(); ++i) {
        if (lengths_[i] < x) continue;
        if (i == 0) {
            point = samples_[0];
            if (tangent != nullptr) *tangent = tangents_[0];
            if (normal != nullptr) *normal = normals_[0];
            return;
        }
        double span = lengths_[i] - lengths_[i - 1];
        double f = span != 0.0 ? (x - lengths_[i - 1]) / span : 0.0;
        point = samples_[i - 1] * (1.0 - f) + samples_[i] * f;
        if (tangent != nullptr)
            *tangent = normalized3D(tangents_[i - 1] * (1.0 - f) + tangents_[i] * f);
        if (normal != nullptr)
            *normal = normalized3D(normals_[i - 1] * (1.0 - f) + normals_[i] * f);
        return;
    }
    point = samples_.back();
}

Transform transformFromCurveEnds(const std::vector<const PathCurve*>& curves, bool atStart) {
    Transform out("trs", "xyz");
    // Exactly four curves are expected: origin, translate, rotate and scale. Any other count gives
    // an identity placement. Index 3 is the end control point, which assumes cubic curves.
    if (curves.size() != 4) return out;
    int k = atStart ? 0 : 3;
    out.setOrigin(curves[0]->controlPoint(k));
    out.setTranslate(curves[1]->controlPoint(k));
    out.setRotate(curves[2]->controlPoint(k));
    out.setScale(curves[3]->controlPoint(k));
    return out;
}
