/*
 * Evaluates a fragment's linear attribute planes at one pixel to fill a FragmentSample. Each plane
 * holds three coefficient vectors a, b and c, and its value at (x, y) is a*x + b*y + c per
 * component, computed in float; normals are normalised afterwards. The plane flags decide which
 * groups are written: the second-space pair, the two extra vectors, the texture footprint and the
 * per-corner values. Position, normal, depth, ids and the back-facing mark are always set. A
 * stream operator prints a sample.
 */
#include "scene/model/fragment_attributes.h"

#include <algorithm>
#include <ostream>

#include "geometry/sort_utils.h"

namespace {

// The plane's value at (x, y), one component at a time. With the layout storePlane writes, (1, 0),
// (0, 1) and (0, 0) give back the first, second and third corner values.
Vector3F evaluatePlane(const AttributePlane3F& p, float x, float y) {
    return {p.a.x * x + p.b.x * y + p.c.x, p.a.y * x + p.b.y * y + p.c.y,
            p.a.z * x + p.b.z * y + p.c.z};
}

// Linear interpolation of unit normals is in general not unit length between the corners, so the
// result is normalised at every point.
Vector3D evaluateNormal(const AttributePlane3F& p, float x, float y) {
    Vector3F n;
    normalize3F(n, evaluatePlane(p, x, y));
    return toVector3D(n);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const FragmentSample& sample) {
    return out << "FragmentSample(position " << sample.position << ", normal " << sample.normal
               << ", depth " << sample.depth << ", back " << sample.backFacing << ")";
}

void evaluateFragmentAttributes(const FragmentPlanes& planes, FragmentSample& sample, double x,
                                double y, const double cornerX[4], const double cornerY[4]) {
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    sample.ids[0] = 0;
    sample.ids[1] = 0;
    sample.backFacing = planes.backFacing ? 1 : 0;

    // The second-space pair is filled for kFragmentCorners as well as for kFragmentSecondSpace.
    if (planes.flags & (kFragmentCorners | kFragmentSecondSpace)) {
        sample.secondPosition = toVector3D(evaluatePlane(planes.secondPosition, fx, fy));
        sample.secondNormal = evaluateNormal(planes.secondNormal, fx, fy);
    }
    sample.position = toVector3D(evaluatePlane(planes.position, fx, fy));
    sample.normal = evaluateNormal(planes.normal, fx, fy);

    if (planes.flags & kFragmentVectors) {
        sample.firstVector = toVector3D(evaluatePlane(planes.firstVector, fx, fy));
        sample.secondVector = toVector3D(evaluatePlane(planes.secondVector, fx, fy));
    }

    sample.footprintMin = Vector3D();
    sample.footprintMax = Vector3D();
    // The bounding rectangle of the texture coordinates at the four pixel corners, with the first
    // corner seeding both minimum and maximum. Example: corner u values 0.2, 0.5, 0.4 and 0.1 give
    // a minimum u of 0.1 and a maximum u of 0.5.
    if (planes.flags & kFragmentFootprint) {
        for (int i = 0; i < 4; ++i) {
            Vector3F uv = evaluatePlane(planes.texCoord, static_cast<float>(cornerX[i]),
                                        static_cast<float>(cornerY[i]));
            if (i == 0) {
                sample.footprintMin = {uv.x, uv.y, 0.0};
                sample.footprintMax = {uv.x, uv.y, 0.0};
                continue;
            }
            sample.footprintMin.x = std::min<double>(sample.footprintMin.x, uv.x);
            sample.footprintMin.y = std::min<double>(sample.footprintMin.y, uv.y);
            sample.footprintMax.x = std::max<double>(sample.footprintMax.x, uv.x);
            sample.footprintMax.y = std::max<double>(sample.footprintMax.y, uv.y);
        }
    }

    if (planes.flags & kFragmentCorners) {
        for (int i = 0; i < 4; ++i) {
            float cx = static_cast<float>(cornerX[i]);
            float cy = static_cast<float>(cornerY[i]);
            sample.cornerPositions[i] = toVector3D(evaluatePlane(planes.position, cx, cy));
            sample.cornerNormals[i] = evaluateNormal(planes.normal, cx, cy);
        }
    }

    const AttributePlane1D& d = planes.depth;
    // A depth plane whose a equals kNoDepthPlane marks a fragment without depth and yields -1.
    // Otherwise the plane is evaluated in double at the float-rounded coordinates.
    sample.depth = d.a == kNoDepthPlane ? -1.0 : d.a * fx + d.b * fy + d.c;
}
