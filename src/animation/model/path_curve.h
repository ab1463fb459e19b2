// A cubic Bezier curve in 3D with an arc-length table, along which a
// transition carries one component (origin, translation, rotation or
// scale) of an element.
#pragma once

#include <vector>

#include "core/vector.h"
#include "geometry/transform.h"

class PathCurve {
public:
    PathCurve() : points_(4) {}

    void setControlPoint(int index, const Vector3D& point) {
        points_[static_cast<size_t>(index)] = point;
    }
    const Vector3D& controlPoint(int index) const { return points_[static_cast<size_t>(index)]; }
    // The point at parameter t (de Casteljau), the unit tangent and the
    // normal T x (T x (0, 1, 0)).
    void evaluateBezier(double t, Vector3D& point, Vector3D* tangent, Vector3D* normal) const;
    // count + 1 samples from t = 1 / (count + 1) to 1, their lengths as
    // fractions of the whole. A count below 1 leaves the table empty, so
    // the curve is evaluated by its parameter.
    void buildLengthTable(int count);
    // The point at length fraction x (at parameter x without a table).
    void evaluate(double x, Vector3D& point, Vector3D* tangent, Vector3D* normal) const;
    const std::vector<double>& lengths() const { return lengths_; }

private:
    std::vector<Vector3D> points_;
    std::vector<double> lengths_;
    std::vector<Vector3D> samples_;
    std::vector<Vector3D> tangents_;
    std::vector<Vector3D> normals_;
};

// The curves of a transition's smooth paths go by this name too.
using SmoothPathSegment = PathCurve;

// Control point 0 (atStart) or 3 of the first four curves as origin,
// translation, rotation and scale; a default placement unless there are
// exactly four curves.
Transform transformFromCurveEnds(const std::vector<const PathCurve*>& curves, bool atStart);
