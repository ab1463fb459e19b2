/*
 * Tests whether mesh geometry reaches into a convex volume bounded by six planes built from eight
 * corners. After corners are set, computePlanes must run before any test, because planeValue reads
 * only the cached planes. intersectsMesh classifies every position against all planes. It accepts
 * as soon as one position is inside them all, and rejects when some plane has every position on
 * its outer side. Otherwise it clips each element that could still reach inside with clipPolygon.
 */
#include "geometry/selection_volume.h"

#include <cmath>
#include <utility>

#include "geometry/geometry_interface.h"

namespace {

// The three corners each plane passes through, in order.
const int kPlaneCorners[SelectionVolume::kPlaneCount][3] = {
    {1, 0, 2},  // near side
    {7, 6, 4},  // far side
    {6, 2, 0}, {7, 5, 1}, {5, 4, 0}, {7, 3, 2},
};

// One bit per plane, so a position whose code equals this value (63 for six planes) lies on the
// inner side of every plane.
constexpr int kAllInside = (1 << SelectionVolume::kPlaneCount) - 1;

}  // namespace

void SelectionVolume::fromCornerRays(const Vector3D ray0[2], const Vector3D ray1[2],
                                     const Vector3D ray2[2], const Vector3D ray3[2]) {
    const Vector3D* rays[4] = {ray0, ray1, ray2, ray3};
    for (int k = 0; k < 4; ++k) {
        corners[k] = rays[k][0];
        corners[k + 4] = rays[k][1];
    }
    for (auto& plane : planes)
        for (double& value : plane) value = 0;
    computePlanes();
}

void SelectionVolume::computePlanes() {
    for (int k = 0; k < kPlaneCount; ++k) {
        const Vector3D& p = corners[kPlaneCorners[k][0]];
        const Vector3D& q = corners[kPlaneCorners[k][1]];
        const Vector3D& r = corners[kPlaneCorners[k][2]];
        // The normal is the cross product of the two edges leaving p, so the winding order in
        // kPlaneCorners decides which side counts as outside. The offset d makes the value 0 at p,
        // and so also at q and r.
        Vector3D n = cross3D(q - p, r - p);
        double length = std::sqrt(dot3D(n, n));
        // Coinciding or collinear corners give no normal, and a NaN length fails this test too.
        // Such a plane becomes all zero, so its value is 0 at every point.
        if (!(length > 0)) {
            planes[k][0] = planes[k][1] = planes[k][2] = planes[k][3] = 0;
            continue;
        }
        n = (1.0 / length) * n;
        planes[k][0] = n.x;
        planes[k][1] = n.y;
        planes[k][2] = n.z;
        planes[k][3] = -(n.x * p.x + n.y * p.y + n.z * p.z);
    }
}

double SelectionVolume::planeValue(int k, const Vector3D& p) const {
    return planes[k][0] * p.x + planes[k][1] * p.y + planes[k][2] * p.z + planes[k][3];
}

int SelectionVolume::intersectsMesh(const GeometryInterface* mesh) const {
    if (mesh == nullptr || mesh->positionCount() == 0) return 0;
    int n = mesh->positionCount();
    GrowArray<int> codes(n, 10);
    int any = 0;
    for (int i = 0; i < n; ++i) {
        Vector3D p = mesh->getPosition(i);
        int code = 0;
        for (int k = 0; k < kPlaneCount; ++k)
            if (planeValue(k, p) <= 0) code |= 1 << k;
        if (code == kAllInside) return 1;
        codes.append(code);
        any |= code;
    }
    // Some plane has every position on its outer side.
    if (any != kAllInside) return 0;
    GrowArray<int> positions(0, 10), texCoords(0, 10), normals(0, 10);
    GrowArray<Vector3D> polygon(0, 10);
    for (int e = 0; e < mesh->elementCount(); ++e) {
        int kind, part;
        mesh->readElement(e, kind, part, positions, texCoords, normals, nullptr);
        if (positions.count > kMaxElementCorners) continue;
        int code = 0;
        bool valid = true;
        for (int index : positions) {
            if (index < 0 || index >= n) {
                valid = false;
                break;
            }
            code |= codes[index];
        }
        // When some plane has none of the element's corners on its inner side, the whole polygon
        // lies outside that plane and clipping is skipped.
        if (!valid || code != kAllInside) continue;
        polygon.count = 0;
        for (int index : positions) polygon.append(mesh->getPosition(index));
        if (clipPolygon(polygon)) return 1;
    }
    return 0;
}

int SelectionVolume::clipPolygon(const GrowArray<Vector3D>& polygon) const {
    // Clips against one plane at a time. Each pass keeps the vertices that are strictly inside and
    // adds the crossing point of every edge whose two ends have opposite signs.
    GrowArray<Vector3D> current(polygon);
    GrowArray<Vector3D> next(0, 10);
    for (int k = 0; k < kPlaneCount; ++k) {
        next.count = 0;
        int count = current.count;
        for (int i = 0; i < count; ++i) {
            const Vector3D& prev = current[(i + count - 1) % count];
            const Vector3D& cur = current[i];
            double vPrev = planeValue(k, prev);
            double vCur = planeValue(k, cur);
            if (vPrev * vCur < 0) {
                // This is the parameter where the value reaches zero. For vPrev = -1 and vCur = 3,
                // t = -1 / -4 = 0.25 of the way from prev to cur.
                double t = vPrev / (vPrev - vCur);
                next.append(prev + t * (cur - prev));
            }
            if (vCur < 0) next.append(cur);
        }
        // Fewer than three vertices means no area remains. A polygon that only touches a plane is
        // dropped, because zero values are neither kept nor crossed.
        if (next.count < 3) return 0;
        std::swap(current, next);
    }
    // Reaching here means every pass left at least three vertices.
    return current.count > 0 ? 1 : 0;
}
