// The five parallel lists a ring is swept from, and the cut of a ring to the
// sector between two build angles (a partial lathe, a partial bevel).
//
// Angles are degrees measured from +y clockwise about the ring's centre.
#pragma once

#include "core/grow_array.h"
#include "core/vector.h"

class PolyShape2;

// One face loop ready for sweeping: its points (the first repeated at the
// end), the per-point normals and the u of every point.
struct LoopBase {
    GrowArray<Vector2D> outline;
    GrowArray<Vector2D> normals;
    GrowArray<double> u;
};

// Takes the loop through entry out of face: u runs along the loop (the
// other way on a hole), a 2-point loop gets u = (1, 0) and the repeated
// last point u = 1 on a perimeter and 0 on a hole. The first point is
// repeated when the loop has more than minToClose points. False for an
// empty loop.
bool takeLoopBase(PolyShape2& face, int entry, bool perimeter, int minToClose, LoopBase& out);

struct RingLists {
    GrowArray<Vector2D> ring;     // the moved ring's points
    GrowArray<Vector2D> paired;   // the same points on the unmoved outline
    GrowArray<double> u;          // texture u per point
    GrowArray<Vector3D> normal;   // outline normal (nx, ny, 0)
    GrowArray<Vector3D> tangent;  // outline tangent (-ny, nx, 0)

    int count() const { return ring.count; }
    void clear();
    // The ring's points with the loop's own points, u and frames (a normal
    // too short to turn gives the frame (0, 1, 0), (1, 0, 0)).
    void reset(const GrowArray<Vector2D>& points, const LoopBase& base);
    // Inserts after index i the point at fraction f of the edge from point
    // from to point to (all five lists interpolated).
    void insertBetween(int i, int from, int to, double f);
    void remove(int i);
    // Appends (or, with front, inserts at the start) a point of its own.
    void add(bool front, const Vector2D& point, const Vector2D& pairedPoint, double uValue,
             const Vector3D& n, const Vector3D& t);
};

// Inserts a point where the ray from centre at angle crosses the ring (its
// unmoved points decide; the other lists follow): the
// first edge, walking backwards from the last point, at least 0.0001 long
// and crossed strictly inside (0.001 < f < 0.999). Nothing when none is.
void insertAngleCut(double angle, const Vector2D& centre, RingLists& lists);

// Keeps the part of the ring that runs clockwise from the smaller to the
// larger build angle and closes the wedge: through the centre for an open
// bevel shape, by doubled end points for a closed one. 0 when the ring was
// cut; -1 when it was not (equal angles empty it).
int trimRingToBuildAngles(bool closedProfile, double start, double end, RingLists& lists);
