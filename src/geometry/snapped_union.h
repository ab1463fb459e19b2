// The union of oriented loops, computed exactly on a fine integer grid.
//
// Every vertex is snapped to a grid of at most 2^30 steps across the set's
// bounds; all orientation and ordering decisions are then exact integer
// tests, so an edge one rounding step off an axis, edges that cross at a
// vertex, and edges that share all or part of their length (in either
// direction) resolve the same way as their exact counterparts. Crossings are
// rounded to the grid and the split edges tested again until no crossing is
// left. The region kept is where the winding number is above 0; its boundary
// comes back as loops with the inside on the left (outer loops
// counter-clockwise, holes clockwise).
#pragma once

#include "core/grow_array.h"
#include "core/vector.h"

struct SnappedUnionResult {
    GrowArray<Vector2D> vertices;
    // One per vertex when attributes were given, else empty.
    GrowArray<Vector2D> attributes;
    // Each loop's vertex indices in order.
    GrowArray<GrowArray<int>> loops;
};

// The directed edges run from vertices[from[k]] to vertices[to[k]].
// attributes is either empty or holds one value per vertex; a vertex made on
// an edge gets the value interpolated along that edge.
void snappedUnion(const GrowArray<Vector2D>& vertices, const GrowArray<Vector2D>& attributes,
                  const GrowArray<int>& from, const GrowArray<int>& to, SnappedUnionResult& result);
