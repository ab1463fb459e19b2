/*
 * Meshes are stored as packed vertices, each holding uv, normal and position floats, plus one
 * index pool that element records slice by `firstIndex` and `cornerCount`. Meshes can be built in
 * two ways. In the staged way, positions, normals and texture coordinates are added to staging
 * arrays, then `addElement` packs each distinct position, texcoord and normal triple into one
 * vertex through per-position link chains. In the merged way, `addMergedVertex` finds exactly
 * equal vertices through an open-addressing hash table, then `addFace` stores indices as given.
 * `clearMergeTable` drops the staging arrays and the table but keeps vertices and elements.
 * Secondary vertices hold transformed copies filled elsewhere.
 */
#include "geometry/packed_obj_db.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "core/check.h"
#include "geometry/index_list.h"

std::ostream& operator<<(std::ostream& out, const PackedVertex& v) {
    return out << "{uv (" << v.u << ", " << v.v << "), n (" << v.nx << ", " << v.ny << ", " << v.nz
               << "), p (" << v.px << ", " << v.py << ", " << v.pz << ")}";
}

// Orders vertices by x position only, returning -1, 0 or 1.
int compareVertexX(const PackedVertex& a, const PackedVertex& b) {
    if (a.px < b.px) return -1;
    if (a.px > b.px) return 1;
    return 0;
}

// Plain float equality is used here. Under it, -0 equals 0 and a NaN field never matches, which
// `floatBits` mirrors so that equal vertices land in the same hash slot.
bool packedVertexEquals(const PackedVertex& a, const PackedVertex& b) {
    return a.u == b.u && a.v == b.v && a.nx == b.nx && a.ny == b.ny && a.nz == b.nz &&
           a.px == b.px && a.py == b.py && a.pz == b.pz;
}

bool comparePackedVertexIndices(const PackedObjDB& mesh, int i, int j) {
    return packedVertexEquals(mesh.vertices().data[i], mesh.vertices().data[j]);
}

namespace {

// The bits of a float, with -0 read as 0 so that equal values hash alike.
uint32_t floatBits(float f) {
    // -0.0f compares equal to 0.0f, so this assignment turns it into +0.
    if (f == 0.0f) f = 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The merge-table hash of a vertex: its eight floats mixed bit by bit, the
// same on every machine.
uint64_t mergeHash(const PackedVertex& v) {
    // All eight floats are mixed in a fixed order, so any field that differs can change the hash.
    const float f[8] = {v.u, v.v, v.nx, v.ny, v.nz, v.px, v.py, v.pz};
    uint64_t h = 0x243F6A8885A308D3ull;
    for (float x : f) {
        h ^= floatBits(x);
        h *= 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    // Round values leave the low bits of their floats zero: mix every bit
    // into the low ones that pick the slot.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

}  // namespace

// `mergeSlots_` and `mergeCount_` are left out of the copy. As in `copyFrom`, a later
// `addMergedVertex` on the copy will not find the vertices copied here.
PackedObjDB::PackedObjDB(const PackedObjDB& other)
    : GeometryInterface(),
      stagedPositions_(other.stagedPositions_),
      stagedNormals_(other.stagedNormals_),
      stagedTexCoords_(other.stagedTexCoords_),
      positionLinks_(other.positionLinks_),
      overflowLinks_(other.overflowLinks_),
      vertices_(other.vertices_),
      indexPool_(other.indexPool_),
      elements_(other.elements_),
      bounds_(other.bounds_),
      flags_(other.flags_),
      texCoordSets_(other.texCoordSets_),
      secondaryVertices_(other.secondaryVertices_),
      vertexMarks_(other.vertexMarks_),
      doubles_(other.doubles_),
      triangles_(other.triangles_),
      vertexGroups_(other.vertexGroups_) {}

PackedObjDB::~PackedObjDB() = default;

// The table starts at `kMergeInitialSlots` and doubles on each call. Every stored index is
// reinserted by linear probing. Slot selection masks with size - 1, which works only while the
// size is a power of two.
void PackedObjDB::growMergeTable() {
    size_t size = mergeSlots_.empty() ? kMergeInitialSlots : 2 * mergeSlots_.size();
    std::vector<int> slots(size, -1);
    size_t mask = size - 1;
    for (int index : mergeSlots_) {
        if (index < 0) continue;
        size_t at = mergeHash(vertices_.data[index]) & mask;
        while (slots[at] >= 0) at = (at + 1) & mask;
        slots[at] = index;
    }
    mergeSlots_.swap(slots);
}

int PackedObjDB::addPosition(const Vector3D& position) {
    // `positionLinks_` is kept at least as long as the staged positions, so `packVertex` finds a
    // link for each of them.
    if (stagedPositions_.count >= positionLinks_.count) positionLinks_.append(PositionLink());
    return stagedPositions_.append(toVector3F(position));
}

int PackedObjDB::addNormal(const Vector3D& normal) {
    return stagedNormals_.append(toVector3F(normal));
}

int PackedObjDB::addTexCoord(const Vector3D& uvw) {
    TexCoord2F t;
    t.u = static_cast<float>(uvw.x);
    t.v = static_cast<float>(uvw.y);
    return stagedTexCoords_.append(t);
}

// The element is refused with -1 for a corner count outside 0..`kMaxCorners`, or for any corner
// index that is neither a staged position nor an existing vertex. Texture and normal indices are
// used only when their count equals `cornerCount`. Otherwise each corner gets -1 for that
// attribute. The index pool receives the vertex chosen by `packVertex` for each corner.
int PackedObjDB::addElement(int kind, int part, int cornerCount, const int* positions,
                            int texCoordCount, const int* texCoords, int normalCount,
                            const int* normals, int tag) {
    if (cornerCount < 0 || cornerCount > kMaxCorners) return -1;
    CHECK(cornerCount == 0 || positions != nullptr);
    // Check every corner before packing any, so that a bad index adds
    // nothing at all.
    for (int i = 0; i < cornerCount; ++i) {
        int p = positions[i];
        if (p < 0 || (p >= stagedPositions_.count && p >= vertices_.count)) return -1;
    }
    bool withTexCoords = texCoordCount == cornerCount && texCoords != nullptr;
    bool withNormals = normalCount == cornerCount && normals != nullptr;
    PackedElement e;
    e.kind = static_cast<int16_t>(kind);
    e.cornerCount = static_cast<uint16_t>(cornerCount);
    e.firstIndex = indexPool_.count;
    e.part = static_cast<int16_t>(part);
    e.secondPart = static_cast<int16_t>(part);
    e.tag = tag;
    for (int i = 0; i < cornerCount; ++i) {
        int t = withTexCoords ? texCoords[i] : -1;
        int n = withNormals ? normals[i] : -1;
        indexPool_.append(packVertex(positions[i], t, n));
    }
    return elements_.append(e);
}

// Each vertex carries one texture coordinate once the flag is set, so the count is the vertex
// count or 0.
int PackedObjDB::texCoordCount() const {
    return (flags_ & kHasTexCoords) ? vertices_.count : 0;
}

int PackedObjDB::normalCount() const {
    return (flags_ & kHasNormals) ? vertices_.count : 0;
}

Vector3D PackedObjDB::getTexCoord(int index) const {
    const PackedVertex& v = vertices_.data[index];
    return {v.u, v.v, 0.0};
}

// A packed vertex carries every attribute, so all three lists come from the same index slice. The
// texture and normal lists get count 0 when the mesh lacks that attribute.
void PackedObjDB::readElement(int index, int& kind, int& part, GrowArray<int>& positions,
                              GrowArray<int>& texCoords, GrowArray<int>& normals, int* tag) const {
    const PackedElement& e = elements_.data[index];
    kind = e.kind;
    part = e.part;
    if (tag != nullptr) *tag = e.tag;
    const int* list = indexPool_.data + e.firstIndex;
    copyIndexList(positions, list, e.cornerCount);
    copyIndexList(texCoords, list, (flags_ & kHasTexCoords) ? e.cornerCount : 0);
    copyIndexList(normals, list, (flags_ & kHasNormals) ? e.cornerCount : 0);
}

// Unlike `readElement`, all three counts are the corner count and all three pointers aim at the
// same slice, whatever the flags are.
void PackedObjDB::viewElement(int index, int& kind, int& part, int& positionCount,
                              const int*& positions, int& texCoordCount, const int*& texCoords,
                              int& normalCount, const int*& normals, int* tag) const {
    const PackedElement& e = elements_.data[index];
    kind = e.kind;
    part = e.part;
    if (tag != nullptr) *tag = e.tag;
    positionCount = texCoordCount = normalCount = e.cornerCount;
    positions = texCoords = normals = indexPool_.data + e.firstIndex;
}

// Geometry, bounds, secondary data and the merge state are reset. `flags_`, `texCoordSets_` and
// `doubles_` keep their contents.
void PackedObjDB::clear() {
    vertices_.count = 0;
    indexPool_.count = 0;
    elements_.count = 0;
    bounds_ = Box3D();
    secondaryVertices_.count = 0;
    vertexMarks_.count = 0;
    triangles_.count = 0;
    vertexGroups_.count = 0;
    clearMergeTable();
}

void PackedObjDB::clearMergeTable() {
    // Swapping with an empty vector releases the slots' storage, not just their contents.
    std::vector<int>().swap(mergeSlots_);
    mergeCount_ = 0;
    stagedPositions_.count = 0;
    stagedNormals_.count = 0;
    stagedTexCoords_.count = 0;
    positionLinks_.count = 0;
    overflowLinks_.count = 0;
}

// The staging arrays are left as they were.
PackedObjDB& PackedObjDB::copyFrom(const PackedObjDB& other) {
    if (this == &other) return *this;
    vertices_.assign(other.vertices_);
    indexPool_.assign(other.indexPool_);
    elements_.assign(other.elements_);
    bounds_ = other.bounds_;
    flags_ = other.flags_;
    texCoordSets_.assign(other.texCoordSets_);
    secondaryVertices_.assign(other.secondaryVertices_);
    vertexMarks_.assign(other.vertexMarks_);
    doubles_.assign(other.doubles_);
    triangles_.assign(other.triangles_);
    vertexGroups_.assign(other.vertexGroups_);
    // The merge table described the vertices that were just replaced.
    std::vector<int>().swap(mergeSlots_);
    mergeCount_ = 0;
    return *this;
}

// An out-of-range index leaves that attribute at the `PackedVertex` default.
int PackedObjDB::appendStagedVertex(int p, int t, int n) {
    PackedVertex v;
    if (p >= 0 && p < stagedPositions_.count) {
        const Vector3F& q = stagedPositions_.data[p];
        v.px = q.x;
        v.py = q.y;
        v.pz = q.z;
    }
    if (t >= 0 && t < stagedTexCoords_.count) {
        v.u = stagedTexCoords_.data[t].u;
        v.v = stagedTexCoords_.data[t].v;
    }
    if (n >= 0 && n < stagedNormals_.count) {
        const Vector3F& q = stagedNormals_.data[n];
        v.nx = q.x;
        v.ny = q.y;
        v.nz = q.z;
    }
    return vertices_.append(v);
}

// Position 3 first used with (t 2, n -1) appends a vertex and stores it in the position's link.
// The same pair again returns that vertex. A new pair (t 5, n -1) appends a second vertex and
// chains an overflow link for it. So each distinct pair per position yields exactly one vertex.
int PackedObjDB::packVertex(int p, int t, int n) {
    if (p < 0) return -1;
    if (p >= stagedPositions_.count) {
        // Past the staged positions the caller names a finished vertex,
        // which carries its own attributes; it needs no link.
        return p < vertices_.count ? p : -1;
    }
    // Any corner with a texture coordinate or a normal gives the mesh that
    // attribute, including the first use of a position.
    if (t != -1) flags_ |= kHasTexCoords;
    if (n != -1) flags_ |= kHasNormals;
    while (p >= positionLinks_.count) positionLinks_.append(PositionLink());
    PositionLink& link = positionLinks_.data[p];
    if (link.vertex == -1) {
        link.texCoord = t;
        link.normal = n;
        link.vertex = appendStagedVertex(p, t, n);
        link.next = -1;
        return link.vertex;
    }
    if (link.texCoord == t && link.normal == n) return link.vertex;
    int last = -1;
    for (int k = link.next; k != -1; k = overflowLinks_.data[k].next) {
        const PositionLink& o = overflowLinks_.data[k];
        if (o.texCoord == t && o.normal == n) return o.vertex;
        last = k;
    }
    PositionLink o;
    o.texCoord = t;
    o.normal = n;
    o.vertex = appendStagedVertex(p, t, n);
    int added = overflowLinks_.append(o);
    if (last == -1)
        positionLinks_.data[p].next = added;
    else
        overflowLinks_.data[last].next = added;
    return o.vertex;
}

// This runs only while no vertex exists yet. Vertex i then comes from position i with its first
// linked texcoord and normal. Pairs held in overflow links get no vertex here.
void PackedObjDB::packStagedVertices() {
    if (vertices_.count != 0 || stagedPositions_.count == 0 || positionLinks_.count == 0) return;
    for (int i = 0; i < positionLinks_.count; ++i) {
        const PositionLink& link = positionLinks_.data[i];
        appendStagedVertex(i, link.texCoord, link.normal);
    }
}

// The vertex is built from doubles cast to float, then looked up by its hash. An exactly equal
// vertex is reused. Otherwise it is appended, extends `bounds_`, and fills the empty slot where
// probing stopped.
int PackedObjDB::addMergedVertex(const Vector3D& position, const Vector3D& normal,
                                 const Vector3D& uvw) {
    PackedVertex v;
    v.u = static_cast<float>(uvw.x);
    v.v = static_cast<float>(uvw.y);
    v.nx = static_cast<float>(normal.x);
    v.ny = static_cast<float>(normal.y);
    v.nz = static_cast<float>(normal.z);
    v.px = static_cast<float>(position.x);
    v.py = static_cast<float>(position.y);
    v.pz = static_cast<float>(position.z);
    // The table is grown before it would pass half full. With 16 slots, the 8th merged vertex fits
    // (2 × 8 = 16) and the 9th triggers growth to 32. At least one slot therefore stays empty, and
    // the probe loop ends.
    if (2 * (static_cast<size_t>(mergeCount_) + 1) > mergeSlots_.size()) growMergeTable();
    size_t mask = mergeSlots_.size() - 1;
    size_t at = mergeHash(v) & mask;
    for (; mergeSlots_[at] >= 0; at = (at + 1) & mask) {
        if (packedVertexEquals(vertices_.data[mergeSlots_[at]], v)) return mergeSlots_[at];
    }
    int index = vertices_.append(v);
    bounds_.extend(position);
    mergeSlots_[at] = index;
    ++mergeCount_;
    return index;
}

int PackedObjDB::appendVertex(float px, float py, float pz, float u, float v, float nx, float ny,
                              float nz) {
    // This bypasses the merge table and `bounds_`, so later merged vertices never match this one.
    return vertices_.append(PackedVertex{u, v, nx, ny, nz, px, py, pz});
}

// The indices are stored as given without range checks. The kind is always `kMeshFace`.
int PackedObjDB::addFace(int count, const int* indices, int part, int secondPart, int tag) {
    CHECK_GE(count, 0);
    CHECK_LE(count, kMaxCorners);
    PackedElement e;
    e.kind = kMeshFace;
    e.cornerCount = static_cast<uint16_t>(count);
    e.firstIndex = indexPool_.count;
    e.part = static_cast<int16_t>(part);
    e.secondPart = static_cast<int16_t>(secondPart);
    e.tag = tag;
    for (int i = 0; i < count; ++i) indexPool_.append(indices[i]);
    return elements_.append(e);
}

// Returns `nullptr` for an index outside 0..count-1.
PackedElement* PackedObjDB::element(int index) {
    return index >= 0 && index < elements_.count ? &elements_.data[index] : nullptr;
}

const PackedElement* PackedObjDB::element(int index) const {
    return index >= 0 && index < elements_.count ? &elements_.data[index] : nullptr;
}

void PackedObjDB::elementVertexIndices(int element, int& kind, int& part, GrowArray<int>& list,
                                       int* tag) const {
    const PackedElement& e = elements_.data[element];
    kind = e.kind;
    part = e.part;
    if (tag != nullptr) *tag = e.tag;
    const int* indices = indexPool_.data + e.firstIndex;
    // Indices are appended to `list` without clearing it first.
    for (int i = 0; i < e.cornerCount; ++i) list.append(indices[i]);
}

namespace {

void storePosition(PackedVertex& v, const Vector3D& p) {
    v.px = static_cast<float>(p.x);
    v.py = static_cast<float>(p.y);
    v.pz = static_cast<float>(p.z);
}

void storeNormal(PackedVertex& v, const Vector3D& n) {
    v.nx = static_cast<float>(n.x);
    v.ny = static_cast<float>(n.y);
    v.nz = static_cast<float>(n.z);
}

}  // namespace

int PackedObjDB::setVertexPosition(int index, const Vector3D& position) {
    DCHECK_LT(index, vertices_.count);
    storePosition(vertices_.data[index], position);
    return 0;
}

int PackedObjDB::setSecondaryPosition(int index, const Vector3D& position) {
    DCHECK_LT(index, secondaryVertices_.count);
    storePosition(secondaryVertices_.data[index], position);
    return 0;
}

int PackedObjDB::setSecondaryNormal(int index, const Vector3D& normal) {
    DCHECK_LT(index, secondaryVertices_.count);
    storeNormal(secondaryVertices_.data[index], normal);
    return 0;
}

// An out-of-range index is ignored, and 0 is returned in every case.
int PackedObjDB::setVertexTexCoord(int index, float u, float v) {
    if (index >= 0 && index < vertices_.count) {
        vertices_.data[index].u = u;
        vertices_.data[index].v = v;
    }
    return 0;
}

int PackedObjDB::setStagedTexCoord(int index, double u, double v) {
    if (index >= 0 && index < stagedTexCoords_.count) {
        stagedTexCoords_.data[index].u = static_cast<float>(u);
        stagedTexCoords_.data[index].v = static_cast<float>(v);
    }
    return 0;
}

// Returns 0 for a set index out of range, otherwise 1. Only u and v of each `TexCoord3F` are
// copied into the vertices.
int PackedObjDB::selectTexCoordSet(int set) {
    if (set < 0 || set >= texCoordSets_.count) return 0;
    const GrowArray<TexCoord3F>& coords = texCoordSets_.data[set];
    // A set longer than the vertex list has nothing to give its extra entries to.
    int n = coords.count < vertices_.count ? coords.count : vertices_.count;
    for (int i = 0; i < n; ++i) {
        vertices_.data[i].u = coords.data[i].u;
        vertices_.data[i].v = coords.data[i].v;
    }
    return 1;
}

void PackedObjDB::clearTriangleArrays() {
    for (PackedElement& e : elements_) e.triangles.count = 0;
}

// Capacity is raised only when the request does not fit, adding half the current count as
// headroom. With count 100, capacity 110 and 20 more wanted, the capacity becomes 170.
void PackedObjDB::reserveMore(int vertices, int elements, int indices) {
    if (vertices_.capacity < vertices_.count + vertices)
        vertices_.setCapacity(vertices_.count + vertices + vertices_.count / 2);
    if (elements_.capacity < elements_.count + elements)
        elements_.setCapacity(elements_.count + elements + elements_.count / 2);
    if (indexPool_.capacity < indexPool_.count + indices)
        indexPool_.setCapacity(indexPool_.count + indices + indexPool_.count / 2);
}

// Only vertices, index pool, elements and flags are taken from `other`. Bounds, secondary data,
// triangles and merge state stay as they were.
void PackedObjDB::assignElements(const PackedObjDB& other) {
    vertices_.assign(other.vertices_);
    indexPool_.assign(other.indexPool_);
    elements_.assign(other.elements_);
    flags_ = other.flags_;
}

// Step sizes are scaled to the expected counts, with a minimum of 10, before everything is
// cleared.
void PackedObjDB::clearForRebuild(int vertexCount, int elementCount) {
    vertices_.step = std::max(10, 2 * vertexCount);
    indexPool_.step = std::max(10, 4 * vertexCount);
    elements_.step = std::max(10, 2 * elementCount);
    clear();
}
