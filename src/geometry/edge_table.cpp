/*
 * Keeps a hash table of directed edges whose nodes are chained per bucket and drawn from fixed
 * blocks or from a free list of cancelled nodes. buildOutline first maps each packed vertex to a
 * weld number shared by coincident vertices. It then fans every element into triangles and toggles
 * the three edges of each one that faces +z. Edges shared by two such triangles run in opposite
 * directions and cancel, so collectEdges, edgeCount and edgeDirection then read what is left.
 */
#include "geometry/edge_table.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/near_pairs3.h"
#include "geometry/packed_obj_db.h"

// A count of 0 or below leaves buckets_ empty, and toggleEdge sizes it to kDefaultBuckets on first
// use.
EdgeTable::EdgeTable(int bucketCount) {
    if (bucketCount > 0) {
        bucketCount_ = bucketCount;
        buckets_.assign(static_cast<size_t>(bucketCount), nullptr);
    }
}

// blocks_.clear frees every node, so the free list, the block cursor and the bucket heads are
// cleared with it; otherwise they would point into freed memory. weld_ is kept.
void EdgeTable::reset() {
    freeList_ = nullptr;
    blocks_.clear();
    nextFree_ = nullptr;
    freeInBlock_ = 0;
    for (Node*& head : buckets_) head = nullptr;
}

// Cancelled nodes are reused first. Otherwise nodes are carved in order from the newest block, and
// a new block of kNodesPerBlock is added when it runs out; earlier blocks never move, so chained
// pointers stay valid.
EdgeTable::Node* EdgeTable::newNode() {
    if (freeList_ != nullptr) {
        Node* node = freeList_;
        freeList_ = node->next;
        return node;
    }
    if (freeInBlock_ == 0) {
        blocks_.emplace_back(new Node[kNodesPerBlock]);
        nextFree_ = blocks_.back().get();
        freeInBlock_ = kNodesPerBlock;
    }
    --freeInBlock_;
    return nextFree_++;
}

int EdgeTable::toggleEdge(int a, int b) {
    // The table is allocated lazily on the first toggle, or again if buckets_ is smaller than the
    // count.
    if (bucketCount_ == 0 || static_cast<int>(buckets_.size()) < bucketCount_) {
        if (bucketCount_ == 0) bucketCount_ = kDefaultBuckets;
        buckets_.assign(static_cast<size_t>(bucketCount_), nullptr);
        reset();
    }
    a = weldOf(a);
    b = weldOf(b);
    // An edge and its reverse share a bucket.
    int64_t sum = int64_t{a} + b;
    int bucket = static_cast<int>(sum % bucketCount_);
    // The remainder keeps the sign of the sum. For example, with a = -3, b = 1 and 4096 buckets,
    // -2 % 4096 = -2, and adding 4096 gives 4094.
    if (bucket < 0) bucket += bucketCount_;
    // Walking a pointer to the link lets the same store unlink a head node or an inner node.
    for (Node** link = &buckets_[static_cast<size_t>(bucket)]; *link != nullptr;
         link = &(*link)->next) {
        Node* node = *link;
        // Only the reverse edge cancels. The freed node is pushed onto freeList_ for newNode to
        // reuse.
        if (node->first == b && node->second == a) {
            *link = node->next;
            node->next = freeList_;
            freeList_ = node;
            return 0;
        }
    }
    Node* node = newNode();
    node->first = a;
    node->second = b;
    // New edges go in at the head of their chain.
    node->next = buckets_[static_cast<size_t>(bucket)];
    buckets_[static_cast<size_t>(bucket)] = node;
    return 0;
}

int EdgeTable::edgeDirection(int a, int b) const {
    // Before any toggle has sized the table, every edge reads as absent.
    if (bucketCount_ <= 0 || static_cast<int>(buckets_.size()) < bucketCount_) return 0;
    a = weldOf(a);
    b = weldOf(b);
    int bucket = static_cast<int>((int64_t{a} + b) % bucketCount_);
    if (bucket < 0) bucket += bucketCount_;
    for (const Node* node = buckets_[static_cast<size_t>(bucket)]; node != nullptr;
         node = node->next)
        if (node->first == a && node->second == b)
            return 1;
        else if (node->first == b && node->second == a)
            return -1;
    return 0;
}

int EdgeTable::buildOutline(const PackedObjDB& mesh, const Vector3D* positions, int positionCount) {
    reset();
    int nv = mesh.vertices().count;
    weld_.count = 0;
    // Every vertex starts as its own weld.
    for (int i = 0; i < nv; ++i) weld_.append(i);

    // One weld pass over the vertex pairs within 0.0001 of each other, in
    // order of the lower index: each later vertex takes the weld of the
    // earlier one.
    GrowArray<Vector3D> places(nv, 10);
    for (const PackedVertex& v : mesh.vertices()) places.append(v.position());
    std::vector<std::pair<int, int>> pairs;
    GrowArray<int> sameAs;
    nearCandidatePairs(places, 0.0001, pairs, sameAs);
    for (const auto& pair : pairs) {
        Vector3D pi = mesh.vertices().data[weld_.data[pair.first]].position();
        Vector3D pj = mesh.vertices().data[weld_.data[pair.second]].position();
        // 1e-8 is 0.0001 squared. The positions compared are those of the current welds. If vertex
        // 2 already welds to 0, the pair (2, 5) tests vertex 0 against 5, and on success 5 takes
        // weld 0.
        if (squaredDistance3D(pi, pj) <= 1e-8) weld_.data[pair.second] = weld_.data[pair.first];
    }
    // Copies of a position weld where its first vertex welded.
    for (int i = 0; i < nv; ++i) {
        // sameAs gives each vertex the first vertex at its position, so a copy takes that vertex's
        // weld.
        if (sameAs.data[i] != i) weld_.data[i] = weld_.data[sameAs.data[i]];
    }

    int kind, part;
    GrowArray<int> corners, texCoords, normals;
    for (int e = 0; e < mesh.elementCount(); ++e) {
        mesh.readElement(e, kind, part, corners, texCoords, normals, nullptr);
        const int* c = corners.data;
        // The corners form a fan from c[0]: corners 0,1,2,3 give the triangles (0,1,2) and
        // (0,2,3).
        for (int k = 2; k < corners.count; ++k) {
            int a = c[0], b = c[k - 1], d = c[k];
            auto inside = [positionCount](int v) { return v >= 0 && v < positionCount; };
            if (!inside(a) || !inside(b) || !inside(d)) continue;
            // The normal uses the unwelded corner indices into positions, while toggleEdge welds
            // the edge ends.
            Vector3D n = cross3D(positions[b] - positions[a], positions[d] - positions[a]);
            normalize3D(n, n);
            // A front-facing triangle contributes its edges in winding order, so an interior edge
            // shared with another front-facing triangle is entered once each way and cancels.
            if (n.z > 0.0) {
                toggleEdge(a, b);
                toggleEdge(b, d);
                toggleEdge(d, a);
            }
        }
    }
    return 0;
}

void EdgeTable::collectEdges(GrowArray<int>& out) const {
    // The order is bucket by bucket and then newest first within a chain, not the order of
    // insertion.
    for (const Node* head : buckets_) {
        for (const Node* node = head; node != nullptr; node = node->next) {
            out.append(node->first);
            out.append(node->second);
        }
    }
}

int EdgeTable::edgeCount() const {
    int n = 0;
    for (const Node* head : buckets_)
        for (const Node* node = head; node != nullptr; node = node->next) ++n;
    return n;
}
