// A gradient laid out over the plane: the colour of a Gradient at a point
// under the default gradient-effect placement (identity, no aspect change,
// no repeat segments, not reversed, offset 0, repeat wrap).
#pragma once

#include "core/color.h"
#include "core/vector.h"

class Gradient;

// The position along the gradient comes from (x, y) by the gradient's type:
// Linear 1 - x; Radial the direction angle of (x, y) over 360; MirrorWrap
// that angle folded at 180, over 360, times 1.999; Circle the distance to
// the origin; Square the larger of |x| and |y|; Triangle the distance to the
// centre of an upright triangle along its nearest edge normal.
double gradientPositionAt(const Gradient& gradient, const Vector3D& point);
// Colour and opacity there, as straight RGBA.
ColorRGBA gradientColorAt(const Gradient& gradient, const Vector3D& point);
