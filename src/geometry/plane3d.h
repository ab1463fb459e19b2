// A 3D plane: unit normal (a, b, c) and offset d, so that a x + b y + c z + d
// is the signed distance of a point. An invalid plane is all zeros.
#pragma once

#include <iosfwd>

#include "core/grow_array.h"
#include "core/vector.h"

class PackedObjDB;

class Plane3D {
public:
    // Normalises the normal (and the distance with it). 0, or -1 and all
    // zeros for a zero normal.
    int fromNormal(const Vector3D& normal, double distance);
    int fromCoefficients(double a, double b, double c, double d);
    // The plane of a triangle, facing the side from which it runs
    // counter-clockwise. -1 and all zeros for a degenerate triangle.
    int fromPoints(const Vector3D& p1, const Vector3D& p2, const Vector3D& p3);

    double signedDistance(const Vector3D& p) const { return a * p.x + b * p.y + c * p.z + d; }
    double signedDistance(const Vector3F& p) const { return a * p.x + b * p.y + c * p.z + d; }

    // Where the segment p-q crosses the plane (a point counts as on the plane
    // within 0.0001). Returns true with point and t when it crosses or starts
    // on the plane. startSide tells whether p lies on the positive side
    // (for a start on the plane, whether q lies on the negative side);
    // startOnPlane and endOnPlane are set to 1 when that end lies on it.
    bool crossSegment(const Vector3F& p, const Vector3F& q, Vector3F* point, float* t,
                      int* startSide, int* startOnPlane, int* endOnPlane) const;

    double a = 0, b = 0, c = 0, d = 0;
};

std::ostream& operator<<(std::ostream& out, const Plane3D& plane);

// The plane of a polygon by Newell's method. -1 and all zeros for fewer
// than three points or a zero normal.
int fitPolygonPlane(const GrowArray<Vector3D>& points, Plane3D& plane);
// The same over the float positions of a packed mesh's vertices chosen by an
// index list; -1 also for an index outside the mesh.
int fitPolygonPlane(const PackedObjDB& mesh, const int* indices, int count, Plane3D& plane);
