// Evaluation of a fragment's attribute planes at one pixel: the surface
// sample that shading needs (positions and normals in two spaces, the
// texture-coordinate footprint of the pixel, two extra vectors, the values at
// the pixel's corners and the depth).
#pragma once

#include <iosfwd>

#include "core/vector.h"
#include "scene/model/fragment_planes.h"

struct FragmentSample {
    int ids[2] = {0, 0};  // identifiers the renderer assigns later; 0 here
    double depth = 0.0;   // -1 without a depth plane
    int backFacing = 0;
    Vector3D secondPosition;
    Vector3D secondNormal;
    Vector3D position;
    Vector3D normal;
    Vector3D footprintMin;  // (minimum u, minimum v, 0)
    Vector3D footprintMax;  // (maximum u, maximum v, 0)
    Vector3D firstVector;
    Vector3D secondVector;
    Vector3D cornerPositions[4];
    Vector3D cornerNormals[4];
};

std::ostream& operator<<(std::ostream& out, const FragmentSample& sample);

// Fills sample from the planes at the pixel's sample position (x, y) and its
// four corners, all in screen units. Planes are evaluated in single
// precision, the depth in double; normals are normalised (a zero normal stays
// zero). Fields that the flags do not ask for are left as they were, except
// the footprint, which is zero without kFragmentFootprint.
void evaluateFragmentAttributes(const FragmentPlanes& planes, FragmentSample& sample, double x,
                                double y, const double cornerX[4], const double cornerY[4]);
