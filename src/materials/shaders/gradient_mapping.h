// Gradients laid over the plane: a GradientMapping takes a point into
// gradient space and turns it into a position on a Gradient's ramp, with the
// placement, stretch, repeat bands, asymmetry, flip and shift of a gradient
// effect. The gradient shader evaluates every texture sample through the one
// default mapping; the gradient effect renderer fills a mapping of its own.
#pragma once

#include <iosfwd>

#include "core/color.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/vector.h"

class Gradient;

struct GradientMapping {
    // Takes a point into gradient space.
    Matrix4x4 transform;
    // Width of the first repeat band of the distance shapes.
    double firstBandSize = 1.0;
    // Distance to position for the linear, circle, square and triangle shapes
    // when there are no bands.
    double scale = 1.0;
    // Degrees, 0 <= rotation < 360.
    double rotation = 0.0;
    // Degrees covered by one ramp of the radial and mirror-wrap shapes.
    double repeatAngle = 360.0;
    // Degrees to position for the radial and mirror-wrap shapes without bands.
    double angleScale = 1.0 / 360.0;
    bool stretched = false;
    // Factor on one coordinate when stretched (x for linear, y for the rest).
    double stretch = 1.0;
    double stretchSquared = 1.0;
    // The final position p becomes 1 - p.
    bool flip = false;
    // Phase shift of the ramp lookup, in ramp units.
    double shift = 0.0;
    // The repeat bands: width, 1 / width and cumulative end of each, ends
    // ascending. The count of bandEnds is the band count.
    GrowArray<double> bandWidths;
    GrowArray<double> bandInverseWidths;
    GrowArray<double> bandEnds;
    // Above 0, each circle band is measured from its own centre.
    double asymmetry = 0.0;
    Vector2D asymmetryDirection;
    // Absolute centre of each band, and the offset added to a point to measure
    // a band's circle from that centre.
    GrowArray<Vector2D> bandCentres;
    GrowArray<Vector2D> bandCentreOffsets;

    // The identity placement without bands, stretch, flip or shift.
    GradientMapping() { setIdentity(transform); }
    // Empties the three band tables and the centre tables.
    void clearBands();
};

std::ostream& operator<<(std::ostream& out, const GradientMapping& mapping);

// The ramp position of point under mapping, for the gradient's shape (type).
// point is replaced by its value in gradient space. False when the point lies
// beyond the last band: it is then transparent black and the ramp is not
// consulted.
bool gradientPosition(const Gradient& gradient, Vector3D& point, const GradientMapping& mapping,
                      double* position);

// Maps point (replaced by its value in gradient space) and fills out with the
// ramp's colour and opacity there. edgeMode brings positions outside 0..1 in:
// 1 Repeat, 2 Mirror, 3 Clamp, 4 None (transparent outside).
void evaluateGradient(const Gradient& gradient, Vector3D& point, int edgeMode,
                      const GradientMapping& mapping, ColorRGBA* out);

// evaluateGradient with the default mapping and Repeat edges.
ColorRGBA evaluateGradientDefault(const Gradient& gradient, const Vector3D& point);
// The default mapping, built once and only read afterwards.
const GradientMapping& defaultGradientMapping();
