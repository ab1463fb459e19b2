// A binary space partition of 2D segments, for finding the segment nearest
// a point.
//
// Each node holds a segment (its line splits the plane), a tag given at
// insertion and its front (positive side) and back children. An inserted
// segment that crosses a node's line is split there and each part goes on
// down its own side. A node whose direction is shorter than sqrt(0.001) has
// no reliable line: it splits nothing, everything below it goes to its front
// child and searches enter it whatever the side (such segments are kept, not
// dropped).
#pragma once

#include "core/grow_array.h"
#include "geometry/line_segment2.h"

class SegmentTree {
public:
    // Inserts the segment p-q with its tag.
    void insert(const Vector2D& p, const Vector2D& q, int tag);
    // The tag of the stored segment nearest p, if it lies within
    // maxDistance; -1 otherwise. The search enters the child on p's side
    // first and the other one only when the node's line is nearer than the
    // best segment found.
    int nearestTag(const Vector2D& p, double maxDistance) const;
    int nodeCount() const { return nodes_.count; }
    void clear() { nodes_.count = 0; }

private:
    struct Node {
        LineSegment2 line;
        int tag = -1;
        int front = -1;
        int back = -1;
    };
    int addNode(const Vector2D& p, const Vector2D& q, int tag);

    GrowArray<Node> nodes_{0, 10};
};
