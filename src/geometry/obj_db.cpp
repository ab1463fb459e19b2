/*
 * Implements the ObjDB mesh: positions, normals and texture coordinates live in growable arrays,
 * while every element's index lists are copied through storeIndices into chunks of a shared pool,
 * so element records only hold pointers into it. addElement, copyFrom and the normal builders all
 * store lists this way, and reset (through freePool) releases every chunk at once, which leaves
 * every stored list pointer dangling. The smoothing methods share one path: faceNormals gives one
 * plane normal per element, sortCorners lines up all corners by position index, and runs of
 * corners on the same position are then joined by union-find (groupByShadingAngle) or merged into
 * shared normals (buildSmoothNormals).
 */
#include "geometry/obj_db.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/check.h"
#include "geometry/index_list.h"
#include "geometry/sort_utils.h"

namespace {

// The corners of all elements sorted by position, then by their number in
// element order, with the element and corner-in-element of each.
struct SortedCorners {
    // Each key pairs the corner's position index with its running corner number, so corners on one
    // position sort in element order.
    GrowArray<CornerKey> keys;
    GrowArray<int> element;
    GrowArray<int> cornerInElement;
    // The other three arrays stay in element order; order indexes into them.
    GrowArray<int> order;  // corner numbers in sorted order
};

}  // namespace

ObjDB::Chunk::Chunk(int n)
    : data_(static_cast<int*>(grow_storage::allocateBytes(sizeof(int) * size_t(n)))), n_(n) {}

ObjDB::Chunk::~Chunk() {
    grow_storage::freeBytes(data_, sizeof(int) * size_t(n_));
}

ObjDB::ObjDB() = default;

// A copy starts from the reset chunk size and drops tags, unlike assign.
ObjDB::ObjDB(const ObjDB& other) : GeometryInterface() {
    chunkSize_ = kResetChunkSize;
    copyFrom(other, false);
}

ObjDB::~ObjDB() = default;

// Every list is stored again in this pool through addElement, so no pointer into other's pool is
// kept; a missing list passes count 0, which addElement treats as absent (and for n = 0
// storeIndices gives null anyway).
void ObjDB::copyFrom(const ObjDB& other, bool keepTags) {
    positions_.assign(other.positions_);
    normals_.assign(other.normals_);
    texCoords_.assign(other.texCoords_);
    if (other.elements_.count > 0) elements_.step = other.elements_.count;
    for (const ObjDBElement& e : other.elements_) {
        int n = e.cornerCount;
        addElement(e.kind, e.part, n, e.positions, e.texCoords ? n : 0, e.texCoords,
                   e.normals ? n : 0, e.normals, keepTags ? e.tag : -1);
    }
}

// Destroying the chunks frees the storage that every element list points into, so elements must be
// emptied along with it, as reset does.
void ObjDB::freePool() {
    chunks_.clear();
    poolSize_ = 0;
    freeSlot_ = nullptr;
    freeLeft_ = 0;
}

void ObjDB::reset() {
    positions_.count = 0;
    normals_.count = 0;
    texCoords_.count = 0;
    elements_.count = 0;
    freePool();
    positions_.step = 100;
    normals_.step = 100;
    texCoords_.step = 100;
    elements_.step = 20;
    chunkSize_ = kResetChunkSize;
}

// Without this guard, reset would free other's pool before it is copied.
void ObjDB::assign(const ObjDB& other) {
    if (this == &other) return;
    reset();
    copyFrom(other, true);
}

// Example with chunkSize_ 1024: freeLeft_ 10 and n = 20 opens a new chunk, the 10-index tail is
// abandoned and freeLeft_ ends at 1004; n = 5000 gets its own chunk and leaves freeSlot_ and
// freeLeft_ untouched.
int* ObjDB::storeIndices(const int* list, int n) {
    if (n <= 0) return nullptr;
    CHECK(list != nullptr);
    int* slot;
    if (n > chunkSize_) {
        // A list longer than a chunk gets a chunk of its own; the current
        // chunk keeps its free tail for the lists that follow.
        chunks_.emplace_back(n);
        poolSize_ += static_cast<size_t>(n);
        slot = chunks_.back().data();
    } else {
        if (freeLeft_ < n) {
            chunks_.emplace_back(chunkSize_);
            freeSlot_ = chunks_.back().data();
            freeLeft_ = chunkSize_;
            poolSize_ += static_cast<size_t>(chunkSize_);
            // poolSize_ also counts oversized lists, so with 1024-index chunks the switch to
            // kLargeChunkSize comes at the latest when the 1024th chunk is added.
            if (poolSize_ >= static_cast<size_t>(kLargeChunkSize)) chunkSize_ = kLargeChunkSize;
        }
        slot = freeSlot_;
        freeSlot_ += n;
        freeLeft_ -= n;
    }
    std::memcpy(slot, list, sizeof(int) * static_cast<size_t>(n));
    return slot;
}

// A texture or normal list is kept only when its count equals cornerCount; any other count stores
// null. Returns the new element's index.
int ObjDB::addElement(int kind, int part, int cornerCount, const int* positions, int texCoordCount,
                      const int* texCoords, int normalCount, const int* normals, int tag) {
    CHECK_GE(cornerCount, 0);
    ObjDBElement e;
    e.kind = kind;
    e.part = part;
    e.tag = tag;
    e.cornerCount = cornerCount;
    e.positions = storeIndices(positions, cornerCount);
    if (texCoordCount == cornerCount) e.texCoords = storeIndices(texCoords, cornerCount);
    if (normalCount == cornerCount) e.normals = storeIndices(normals, cornerCount);
    return elements_.append(e);
}

// index must be below elementCount; the lists are copied out, so they outlive a later reset.
void ObjDB::readElement(int index, int& kind, int& part, GrowArray<int>& positions,
                        GrowArray<int>& texCoords, GrowArray<int>& normals, int* tag) const {
    const ObjDBElement& e = elements_.data[index];
    kind = e.kind;
    part = e.part;
    if (tag != nullptr) *tag = e.tag;
    copyIndexList(positions, e.positions, e.cornerCount);
    copyIndexList(texCoords, e.texCoords, e.cornerCount);
    copyIndexList(normals, e.normals, e.cornerCount);
}

// The returned pointers point into the pool and stay valid only until reset or assign frees it.
void ObjDB::viewElement(int index, int& kind, int& part, int& positionCount, const int*& positions,
                        int& texCoordCount, const int*& texCoords, int& normalCount,
                        const int*& normals, int* tag) const {
    const ObjDBElement& e = elements_.data[index];
    kind = e.kind;
    part = e.part;
    if (tag != nullptr) *tag = e.tag;
    positionCount = e.positions ? e.cornerCount : 0;
    texCoordCount = e.texCoords ? e.cornerCount : 0;
    normalCount = e.normals ? e.cornerCount : 0;
    positions = e.positions;
    texCoords = e.texCoords;
    normals = e.normals;
}

// Writes in place with no bounds check; always returns 0.
int ObjDB::setPosition(int index, const Vector3D& position) {
    positions_.data[index] = position;
    return 0;
}

int ObjDB::setTexCoord(int index, const Vector3D& uvw) {
    texCoords_.data[index] = uvw;
    return 0;
}

// Each call stores a fresh copy; the earlier list stays in the pool unused until the pool is
// freed.
int ObjDB::setElementNormals(int element, int count, const int* list) {
    ObjDBElement& e = elements_.data[element];
    e.normals = count == e.cornerCount ? storeIndices(list, count) : nullptr;
    return 0;
}

Box3D ObjDB::elementBounds(int element) const {
    const ObjDBElement& e = elements_.data[element];
    Box3D box;
    if (e.positions == nullptr) return box;
    for (int i = 0; i < e.cornerCount; ++i) box.extend(positions_.data[e.positions[i]]);
    return box;
}

Plane3D ObjDB::elementPlane(int element) const {
    const ObjDBElement& e = elements_.data[element];
    GrowArray<Vector3D> points(e.cornerCount, 10);
    if (e.positions != nullptr)
        for (int i = 0; i < e.cornerCount; ++i) points.append(positions_.data[e.positions[i]]);
    Plane3D plane;
    fitPolygonPlane(points, plane);
    return plane;
}

Vector3D ObjDB::elementNormal(int element) const {
    Plane3D plane = elementPlane(element);
    return {plane.a, plane.b, plane.c};
}

// Any single corner whose cross product has a squared length above tolerance makes the element
// non-degenerate. Example: corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1) at the first corner,
// squared length 1, so tolerance 0.5 returns false. An element without corners, or with one
// corner, returns true.
bool ObjDB::isDegenerate(int element, double tolerance) const {
    const ObjDBElement& e = elements_.data[element];
    int n = e.positions ? e.cornerCount : 0;
    for (int i = 0; i < n; ++i) {
        const Vector3D& p = positions_.data[e.positions[i]];
        const Vector3D& next = positions_.data[e.positions[(i + 1) % n]];
        const Vector3D& prev = positions_.data[e.positions[(i + n - 1) % n]];
        Vector3D c = cross3D(next - p, prev - p);
        if (dot3D(c, c) > tolerance) return false;
    }
    return true;
}

void ObjDB::resetSortKeys() {
    for (ObjDBElement& e : elements_) e.sortKey = -1.0;
}

// Elements without corners get key 0, the smallest possible distance, so they end up last.
void ObjDB::sortElementsByDistance(const Vector3D& point, const Matrix4x4& matrix) {
    int n = elements_.count;
    for (ObjDBElement& e : elements_) {
        if (e.cornerCount == 0 || e.positions == nullptr) {
            e.sortKey = 0.0;
            continue;
        }
        Vector3D sum;
        for (int i = 0; i < e.cornerCount; ++i) {
            Vector3D p;
            transformPoint(p, matrix, positions_.data[e.positions[i]]);
            sum = sum + p;
        }
        Vector3D centroid = (1.0 / e.cornerCount) * sum;
        e.sortKey = std::sqrt(squaredDistance3D(centroid, point));
    }
    GrowArray<int> order(n, 10);
    for (int i = 0; i < n; ++i) order.append(i);
    const ObjDBElement* records = elements_.data;
    sortIndicesBy(order.data, n, [records](int a, int b) {
        double ka = records[a].sortKey, kb = records[b].sortKey;
        // Returning -1 when a is farther puts the largest keys first.
        return ka > kb ? -1 : ka < kb ? 1 : 0;
    });
    // The permutation goes through a copy because writing in place would overwrite records not yet
    // moved; the records keep their pool pointers.
    GrowArray<ObjDBElement> sorted(n, 20);
    for (int i = 0; i < n; ++i) sorted.append(elements_.data[order.data[i]]);
    for (int i = 0; i < n; ++i) elements_.data[i] = sorted.data[i];
}

void ObjDB::faceNormals(GrowArray<Vector3D>& out) const {
    out.count = 0;
    for (int i = 0; i < elements_.count; ++i) out.append(elementNormal(i));
}

namespace {

// Elements without a position list add no corners; a corner's number is its position in keys.
void sortCorners(const GrowArray<ObjDBElement>& elements, SortedCorners& out) {
    for (int e = 0; e < elements.count; ++e) {
        const ObjDBElement& el = elements.data[e];
        if (el.positions == nullptr) continue;
        for (int c = 0; c < el.cornerCount; ++c) {
            out.keys.append(CornerKey{el.positions[c], out.keys.count});
            out.element.append(e);
            out.cornerInElement.append(c);
        }
    }
    int n = out.keys.count;
    for (int i = 0; i < n; ++i) out.order.append(i);
    const CornerKey* keys = out.keys.data;
    sortIndicesBy(out.order.data, n,
                  [keys](int a, int b) { return compareIntPairKey(keys[a], keys[b]); });
}

// Walks to the root, then points every node on the path straight at it. Example: parent [0,0,1,2]
// and i = 3 return 0 and leave [0,0,0,0].
int findRoot(GrowArray<int>& parent, int i) {
    int root = i;
    while (parent.data[root] != root) root = parent.data[root];
    while (parent.data[i] != root) {
        int next = parent.data[i];
        parent.data[i] = root;
        i = next;
    }
    return root;
}

}  // namespace

// Within each run of corners on one position, every pair of their elements whose normals' dot
// product reaches the threshold is joined. The smaller root always becomes the parent, so each
// root is the lowest element of its group, and that root is what the tags receive.
void ObjDB::groupByShadingAngle(double angle) {
    double threshold = shadingThreshold(angle);
    GrowArray<Vector3D> normals;
    faceNormals(normals);
    SortedCorners corners;
    sortCorners(elements_, corners);
    GrowArray<int> parent(elements_.count, 20);
    for (int i = 0; i < elements_.count; ++i) parent.append(i);

    int n = corners.order.count;
    for (int start = 0; start < n;) {
        int key = corners.keys.data[corners.order.data[start]].key;
        int end = start + 1;
        while (end < n && corners.keys.data[corners.order.data[end]].key == key) ++end;
        for (int later = start + 1; later < end; ++later) {
            int b = corners.element.data[corners.order.data[later]];
            for (int earlier = start; earlier < later; ++earlier) {
                int a = corners.element.data[corners.order.data[earlier]];
                if (dot3D(normals.data[a], normals.data[b]) < threshold) continue;
                int ra = findRoot(parent, a), rb = findRoot(parent, b);
                if (ra == rb) continue;
                if (ra < rb)
                    parent.data[rb] = ra;
                else
                    parent.data[ra] = rb;
            }
        }
        start = end;
    }
    for (int i = 0; i < elements_.count; ++i) elements_.data[i].tag = findRoot(parent, i);
}

// Each element's normal list is filled with -1 first; corners skipped by sortCorners, those of
// elements without positions, keep -1.
void ObjDB::buildSmoothNormals(double angle, bool smoothAll) {
    double threshold = shadingThreshold(angle);
    // Every element gets a normal list of its own, to be filled below.
    for (ObjDBElement& e : elements_) {
        if (e.cornerCount == 0) continue;
        if (e.normals == nullptr) {
            // Copying the positions only reserves a list of the right length; its values are
            // overwritten right below.
            e.normals = storeIndices(e.positions, e.cornerCount);
        }
        std::fill(e.normals, e.normals + e.cornerCount, -1);
    }
    GrowArray<Vector3D> faces;
    faceNormals(faces);
    SortedCorners corners;
    sortCorners(elements_, corners);
    // Old normals are dropped because every normal list was just cleared.
    normals_.count = 0;

    int n = corners.order.count;
    GrowArray<char> done(n, 10);
    for (int i = 0; i < n; ++i) done.append(0);
    // Each corner not yet done, in sorted order, opens a new normal seeded with its face normal.
    // Later corners on the same position join it when their face passes the threshold against that
    // first face, not against the running sum. Example: faces A, B, C on one position with A·B at
    // or above the threshold and A·C below it give one normal from A+B, and C opens its own normal
    // when the loop reaches it.
    for (int s = 0; s < n; ++s) {
        int first = corners.order.data[s];
        if (done.data[first]) continue;
        int firstElement = corners.element.data[first];
        const Vector3D& face = faces.data[firstElement];
        int normal = normals_.append(face);
        elements_.data[firstElement].normals[corners.cornerInElement.data[first]] = normal;
        done.data[first] = 1;
        int key = corners.keys.data[first].key;
        for (int t = s + 1; t < n && corners.keys.data[corners.order.data[t]].key == key; ++t) {
            int other = corners.order.data[t];
            if (done.data[other]) continue;
            int otherElement = corners.element.data[other];
            const Vector3D& otherFace = faces.data[otherElement];
            if (!smoothAll && dot3D(face, otherFace) < threshold) continue;
            normals_.data[normal] = normals_.data[normal] + otherFace;
            elements_.data[otherElement].normals[corners.cornerInElement.data[other]] = normal;
            done.data[other] = 1;
        }
    }
    // Sums are normalized only here, once all faces have been added.
    for (Vector3D& v : normals_) normalize3D(v, v);
}
