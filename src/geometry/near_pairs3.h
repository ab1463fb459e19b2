// Pairs of 3D points that may lie within a distance of each other, found
// through a hash of cubic cells so that every axis rejects: points spread
// along any plane or line cost the same as points spread in space.
#pragma once

#include <utility>
#include <vector>

#include "core/grow_array.h"
#include "core/vector.h"

// Every pair (i, j), i < j, of points whose cells (cubes several times the
// distance across) lie close enough that the points may be within distance;
// the caller applies its own exact test. The pairs come
// sorted by i, then j. Points with a coordinate that is not finite pair with
// no other point; a distance of 0 pairs equal points only, and a negative
// one pairs none.
void nearCandidatePairs(const GrowArray<Vector3D>& points, double distance,
                        std::vector<std::pair<int, int>>& pairs);
