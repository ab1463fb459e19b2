// Pairs of 3D points that may lie within a distance of each other, found
// through a hash of cubic cells so that every axis rejects: points spread
// along any plane or line cost the same as points spread in space.
#pragma once

#include <utility>
#include <vector>

#include "core/grow_array.h"
#include "core/vector.h"

// Points with the very same coordinates (0 and -0 alike) are gathered
// first: sameAs receives for every point the lowest index of a point with
// its coordinates (its own index when it is the first). Among the first
// points of such groups only, pairs receives every pair (i, j), i < j, whose
// cells (cubes several times the distance across) lie close enough that the
// points may be within distance, sorted by i, then j; the caller applies its
// own exact test and carries the result to the rest of each group. So a
// thousand copies of one point cost a thousand steps, not a million pairs.
// Points with a coordinate that is not finite are their own group and pair
// with no other point; a distance of 0 pairs nothing (equal points are
// grouped already), and a negative one pairs none.
void nearCandidatePairs(const GrowArray<Vector3D>& points, double distance,
                        std::vector<std::pair<int, int>>& pairs, GrowArray<int>& sameAs);
