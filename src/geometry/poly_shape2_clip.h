// Angle and corner helpers of the polygon-set clipping operations (the
// operations themselves are members of PolyShape2).
//
// Angles are degrees about a centre, measured from the +y axis towards +x.
#pragma once

#include "core/grow_array.h"
#include "core/vector.h"

// The angle of point about centre in [0, 360]; a point at the centre itself
// reads as 90.
double angleAboutCentre(const Vector2D& point, const Vector2D& centre);
// The angle brought into [0, 360).
double wrapDegrees(double angle);
// True when the two angles lie within tolerance of each other around the
// circle (359.9995 is within 0.001 of 0).
bool anglesNear(double a, double b, double tolerance);
// True when angle lies within 0.001 of start or end, or between them: going
// from start towards increasing angles when span >= 0, towards decreasing
// angles when span < 0.
bool angleInSector(double angle, double start, double end, double span);

// True when points a and a + 1 (taken modulo the count) form a spike: both
// unmarked, within 0.001 of each other, and the sides from the nearest
// unmarked point before a and to the nearest unmarked point after a + 1 turn
// left with an angle whose negated cosine is at least cosLimit. When asked,
// outFirst and outSecond receive the points distance back along the incoming
// side and distance along the outgoing side, both measured from point a.
bool isSpikeCorner(int a, double cosLimit, double distance, Vector2D* outFirst, Vector2D* outSecond,
                   const GrowArray<Vector2D>& points, const GrowArray<unsigned char>& marks);
