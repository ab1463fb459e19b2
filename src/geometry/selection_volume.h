// SelectionVolume: the convex volume under a rectangle of a view.
//
// Eight corners (0-3 on the near side, 4-7 on the far side, corner k + 4
// behind corner k) and the six planes through them, with normals pointing
// out of the volume: a point is inside when every plane value
// a x + b y + c z + d is at most 0. The marquee selection builds one from
// the view rays through the rectangle's corners; an object carries the
// corners into its own frame, recomputes the planes and asks whether any of
// its geometry lies inside.
#pragma once

#include "core/grow_array.h"
#include "core/vector.h"

class GeometryInterface;

class SelectionVolume {
public:
    static constexpr int kCornerCount = 8;
    static constexpr int kPlaneCount = 6;
    // Elements with more corners than this read back empty and are skipped.
    static constexpr int kMaxElementCorners = 4096;

    // The planes all zero; the caller sets the corners.
    SelectionVolume() = default;

    // Each ray is its near point and its far point, the rays in row order of
    // the view rectangle with y growing downwards: (min x, min y), (max x,
    // min y), (min x, max y), (max x, max y).
    void fromCornerRays(const Vector3D ray0[2], const Vector3D ray1[2], const Vector3D ray2[2],
                        const Vector3D ray3[2]);
    // Recomputes the six planes from the corners.
    void computePlanes();
    // The value of plane k at p.
    double planeValue(int k, const Vector3D& p) const;

    // 1 when some part of the mesh lies inside, else 0 (also for a missing
    // mesh or one without positions).
    int intersectsMesh(const GeometryInterface* mesh) const;
    // 1 when something of the polygon remains inside all six planes.
    int clipPolygon(const GrowArray<Vector3D>& polygon) const;

    Vector3D corners[kCornerCount];
    double planes[kPlaneCount][4] = {};
};
