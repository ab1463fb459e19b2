// EdgeTable: the outline of the front-facing part of a mesh.
//
// Every directed edge of the triangles that face +z is entered, and an edge
// cancels against its reverse. What remains are the edges where front-facing
// triangles meet back-facing ones or the mesh's border. Vertices at the same
// place are welded first, so that seams of a packed mesh (vertices split by
// normals or texture coordinates) do not count as outline.
#pragma once

#include <memory>
#include <vector>

#include "core/grow_array.h"
#include "core/vector.h"

class PackedObjDB;

class EdgeTable {
public:
    static constexpr int kDefaultBuckets = 4096;
    static constexpr int kNodesPerBlock = 1024;

    // The bucket count is fixed at the first toggle: bucketCount when it is
    // above 0, else kDefaultBuckets.
    explicit EdgeTable(int bucketCount = 0);
    EdgeTable(const EdgeTable&) = delete;
    EdgeTable& operator=(const EdgeTable&) = delete;

    // Drops every edge; the bucket count stays.
    void reset();
    // Enters the directed edge a -> b (in welded vertex numbers), or cancels
    // it against b -> a when that is present. 0.
    int toggleEdge(int a, int b);
    // Rebuilds the table from the triangle fans of every element whose
    // normal, from positions (indexed like the mesh's vertices), has z > 0.
    // Corners at or past positionCount are skipped with their triangle. 0.
    int buildOutline(const PackedObjDB& mesh, const Vector3D* positions, int positionCount);

    int bucketCount() const { return bucketCount_; }
    // The edges left, as (first, second) pairs appended to out, bucket by
    // bucket.
    void collectEdges(GrowArray<int>& out) const;
    int edgeCount() const;
    // Whether the edge a - b (packed vertex numbers, welded here) is in the
    // table in either direction: 1 when it is held as a -> b, -1 as b -> a,
    // 0 when not at all.
    int edgeDirection(int a, int b) const;

private:
    struct Node {
        int first;
        int second;
        Node* next;
    };

    Node* newNode();
    int weldOf(int v) const { return v >= 0 && v < weld_.count ? weld_.data[v] : v; }

    std::vector<std::unique_ptr<Node[]>> blocks_;
    Node* nextFree_ = nullptr;
    int freeInBlock_ = 0;
    std::vector<Node*> buckets_;
    Node* freeList_ = nullptr;
    int bucketCount_ = 0;
    GrowArray<int> weld_;
};
