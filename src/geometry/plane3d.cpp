/*
 * Builds planes with unit normals from coefficients, a normal, three points or a polygon, and
 * intersects segments with them. On failure each builder resets the plane to its default and
 * returns -1; on success it returns 0.
 */
#include "geometry/plane3d.h"

#include <cmath>
#include <ostream>

#include "geometry/packed_obj_db.h"

namespace {

// Signed distances smaller than this in magnitude count as lying on the plane.
constexpr double kOnPlane = 0.0001;

}  // namespace

int Plane3D::fromCoefficients(double na, double nb, double nc, double nd) {
    double l = std::sqrt(na * na + nb * nb + nc * nc);
    // The negated test also rejects a NaN length. Dividing d by the same length keeps the same
    // plane.
    if (!(l > 0.0)) {
        *this = Plane3D();
        return -1;
    }
    a = na / l;
    b = nb / l;
    c = nc / l;
    d = nd / l;
    return 0;
}

int Plane3D::fromNormal(const Vector3D& normal, double distance) {
    return fromCoefficients(normal.x, normal.y, normal.z, distance);
}

int Plane3D::fromPoints(const Vector3D& p1, const Vector3D& p2, const Vector3D& p3) {
    Vector3D n = cross3D(p2 - p1, p3 - p1);
    double length = 0.0;
    normalize3D(n, n, &length);
    // Coincident or collinear points give a zero cross product.
    if (length == 0.0) {
        *this = Plane3D();
        return -1;
    }
    a = n.x;
    b = n.y;
    c = n.z;
    // Makes a*x + b*y + c*z + d vanish at p1.
    d = -(n.x * p1.x + n.y * p1.y + n.z * p1.z);
    return 0;
}

bool Plane3D::crossSegment(const Vector3F& p, const Vector3F& q, Vector3F* point, float* t,
                           int* startSide, int* startOnPlane, int* endOnPlane) const {
    double o = signedDistance(p);
    double r = signedDistance(q);
    bool pOn = std::fabs(o) < kOnPlane;
    bool qOn = std::fabs(r) < kOnPlane;
    // startOnPlane and endOnPlane are only ever set to 1, so callers must zero them. A start on
    // the plane counts as a crossing at t = 0.
    if (pOn) {
        *startOnPlane = 1;
        *startSide = r <= 0.0;
        *t = 0.0f;
        *point = p;
        if (qOn) *endOnPlane = 1;
        return true;
    }
    *startSide = o >= 0.0;
    if (qOn) {
        *endOnPlane = 1;
        *t = 1.0f;
        *point = q;
        // An end on the plane gives t = 1 but no crossing.
        return false;
    }
    // With o = 2 and r = -2, s = 0.5, the midpoint. Same signs, such as o = 1 and r = 3, give s =
    // -0.5, which is rejected below, though t is still written.
    float s = static_cast<float>(o) / static_cast<float>(o - r);
    *t = s;
    if (s < 0.0f || s > 1.0f) return false;
    *point = Vector3F(p.x + s * (q.x - p.x), p.y + s * (q.y - p.y), p.z + s * (q.z - p.z));
    return true;
}

std::ostream& operator<<(std::ostream& out, const Plane3D& plane) {
    return out << "Plane3D(" << plane.a << ", " << plane.b << ", " << plane.c << ", " << plane.d
               << ")";
}

int fitPolygonPlane(const GrowArray<Vector3D>& points, Plane3D& plane) {
    plane = Plane3D();
    int n = points.count;
    if (n <= 2) return -1;
    Vector3D normal;
    for (int i = 0; i < n; ++i) {
        const Vector3D& p = points.data[i];
        // Newell's sum pairs each point with the one before it, wrapping to the last, so concave
        // polygons fit too.
        const Vector3D& q = points.data[(i + n - 1) % n];
        normal.x += (q.y - p.y) * (q.z + p.z);
        normal.y += (q.z - p.z) * (q.x + p.x);
        normal.z += (q.x - p.x) * (q.y + p.y);
    }
    double length = 0.0;
    normalize3D(normal, normal, &length);
    if (length == 0.0) return -1;
    double sum = 0.0;
    for (const Vector3D& p : points) sum += normal.x * p.x + normal.y * p.y + normal.z * p.z;
    plane.a = normal.x;
    plane.b = normal.y;
    plane.c = normal.z;
    // The negated mean of n·p puts the plane through the points' centroid.
    plane.d = -sum / n;
    return 0;
}

int fitPolygonPlane(const PackedObjDB& mesh, const int* indices, int count, Plane3D& plane) {
    plane = Plane3D();
    if (indices == nullptr || count <= 2) return -1;
    GrowArray<Vector3D> points(count, 10);
    for (int i = 0; i < count; ++i) {
        int v = indices[i];
        if (v < 0 || v >= mesh.vertices().count) return -1;
        points.append(mesh.vertices()[v].position());
    }
    return fitPolygonPlane(points, plane);
}
