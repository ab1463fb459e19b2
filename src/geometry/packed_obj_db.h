// PackedObjDB: the packed float mesh that geometry ports output, renderers
// draw, warps deform and object files store as geometry lines.
//
// Every vertex carries its own position, normal and texture coordinate as
// eight floats, and every element indexes vertices through one shared index
// pool. A mesh is built in one of two ways:
// - staging: positions, normals and texture coordinates go in through the
//   GeometryInterface adders, and addElement packs each distinct corner
//   combination (position, texture coordinate, normal) into one vertex;
// - finished vertices: appendVertex (no merging), or addMergedVertex, which
//   gives equal vertices one index, with addFace.
// The staging arrays and the merge table belong to one build; they are
// emptied by clearMergeTable(). Each mesh has its own merge table.
//
// Where the methods of PackedObjDB live:
//   packed_obj_db.cpp        storage, staging, vertex packing, faces and keywords
//   packed_mesh_ops.cpp      back-to-front sort, planar mapping, plane cuts, fans, conversion from
//                            ObjDB
//   packed_mesh_normals.cpp  vertex normals by shading angle, cartoon coordinates
//   mesh_dicing.cpp          diced copies

#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "core/box.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/vector.h"
#include "geometry/geometry_interface.h"
#include "geometry/plane3d.h"

class ObjDB;
class PartMaterialStyles;
struct DicePolygon;
struct DiceGrid;

// One packed vertex: texture coordinate, normal, position.
struct PackedVertex {
    float u = 0, v = 0;
    float nx = 0, ny = 0, nz = 0;
    float px = 0, py = 0, pz = 0;

    Vector3D position() const { return {px, py, pz}; }
    Vector3D normal() const { return {nx, ny, nz}; }
    Vector3F positionF() const { return {px, py, pz}; }
    Vector3F normalF() const { return {nx, ny, nz}; }
};

std::ostream& operator<<(std::ostream& out, const PackedVertex& v);

// Ascending by position x: -1, 0 or 1.
int compareVertexX(const PackedVertex& a, const PackedVertex& b);
// Exact equality of all eight floats (so 0 equals -0 and NaN equals nothing).
bool packedVertexEquals(const PackedVertex& a, const PackedVertex& b);

// The cartoon texture coordinate of a vertex normal: the normal turned by the
// transpose of the matrix's rotation part, normalised, dotted with the light
// direction and clamped to [0.01, 0.99].
double cartoonCoordinate(const Vector3D& normal, const Matrix4x4& matrix,
                         const Vector3D& direction);

// A triangle of a mesh: three vertex indices and the element it came from.
struct TriangleRecord {
    int vertex[3] = {0, 0, 0};
    int element = 0;
};

struct PackedElement {
    int16_t kind = -1;  // kMeshFace, kMeshPolyline or kMeshPoints
    uint16_t cornerCount = 0xFFFF;
    int32_t firstIndex = -1;  // into the index pool
    int16_t part = -1;
    int16_t secondPart = -1;
    int32_t tag = -1;
    // Non-zero: applyPlanarMapping gives the element planar texture
    // coordinates.
    uint8_t planarMapping = 0;
    GrowArray<TriangleRecord> triangles;  // no storage, step 10

    // Copies every field of other, its triangles deeply.
    void assign(const PackedElement& other) { *this = other; }
};

// Elements hold no pointer into themselves: an element array grows by
// moving its storage.
template <>
struct GrowArrayRelocatable<PackedElement> : std::true_type {};

// The corners of one staged position: the texture-coordinate and normal
// indices it was packed with, its vertex, and the next overflow link.
struct PositionLink {
    int texCoord = -1;
    int normal = -1;
    int vertex = -1;
    int next = -1;
};

struct TexCoord2F {
    float u = 0, v = 0;
};

struct TexCoord3F {
    float u = 0, v = 0, w = 0;
};

class PackedObjDB : public GeometryInterface {
public:
    // Bits of flags.
    static constexpr int kHasTexCoords = 1;
    static constexpr int kHasNormals = 2;
    // Slots of the vertex merge table when it is first made; it doubles
    // whenever it becomes half full.
    static constexpr int kMergeInitialSlots = 4096;
    // Elements hold their corner count in 16 bits.
    static constexpr int kMaxCorners = 0xFFFF;

    PackedObjDB() = default;
    // Copies every array (staging and links included), the bounds and the
    // flags; the copy starts with an empty merge table.
    PackedObjDB(const PackedObjDB& other);
    PackedObjDB& operator=(const PackedObjDB&) = delete;
    ~PackedObjDB() override;

    // Staging. addPosition also makes the position's link.
    int addPosition(const Vector3D& position) override;
    int addNormal(const Vector3D& normal) override;
    // Stages (u, v); w is dropped.
    int addTexCoord(const Vector3D& uvw) override;
    // Packs every corner with packVertex and adds the element (second part =
    // part). A texture-coordinate or normal list is used only when it has one
    // index per corner. -1, adding nothing, when a position index names
    // neither a staged position nor a vertex, or there are more than
    // kMaxCorners corners.
    int addElement(int kind, int part, int cornerCount, const int* positions, int texCoordCount,
                   const int* texCoords, int normalCount, const int* normals, int tag) override;

    // Counts of the packed mesh: vertices, and the vertex count again for
    // texture coordinates and normals when the flags say the mesh has them.
    int positionCount() const override { return vertices_.count; }
    int texCoordCount() const override;
    int normalCount() const override;
    int elementCount() const override { return elements_.count; }

    Vector3D getPosition(int index) const override { return vertices_.data[index].position(); }
    Vector3D getTexCoord(int index) const override;
    Vector3D getNormal(int index) const override { return vertices_.data[index].normal(); }

    // The element's vertex indices as its position list, and again as its
    // texture-coordinate and normal lists when the flags say so.
    void readElement(int index, int& kind, int& part, GrowArray<int>& positions,
                     GrowArray<int>& texCoords, GrowArray<int>& normals, int* tag) const override;
    // All three lists are the element's run of the index pool.
    void viewElement(int index, int& kind, int& part, int& positionCount, const int*& positions,
                     int& texCoordCount, const int*& texCoords, int& normalCount,
                     const int*& normals, int* tag) const override;

    // Empties vertices, index pool, elements, bounds, secondary vertices,
    // marks, triangles and vertex groups, then the merge table. Flags,
    // texture-coordinate sets and the doubles stay.
    void clear();
    // Frees the merge table and empties the staging arrays.
    void clearMergeTable();
    // A deep copy of other's mesh (not its staging). Returns this mesh.
    PackedObjDB& copyFrom(const PackedObjDB& other);

    // The vertex of a staged corner: position p (or, when p is not a staged
    // position, the finished vertex p), texture coordinate t and normal n
    // (-1 = none). Corners with the same three indices share a vertex. -1
    // when p names neither.
    int packVertex(int p, int t, int n);
    // For readers that staged geometry but built no element: one vertex per
    // link, when the mesh has no vertices yet.
    void packStagedVertices();
    // Appends the vertex, or returns the index of an earlier vertex equal in
    // all eight floats. A new vertex extends the bounds.
    int addMergedVertex(const Vector3D& position, const Vector3D& normal, const Vector3D& uvw);
    // Appends without merging and without touching the bounds.
    int appendVertex(float px, float py, float pz, float u, float v, float nx, float ny, float nz);
    // Appends a face (kind 0) on the given vertices; returns its index.
    int addFace(int count, const int* indices, int part, int secondPart, int tag);

    // Null when index is not an element.
    PackedElement* element(int index);
    const PackedElement* element(int index) const;
    const int* elementIndices(int index) const {
        return indexPool_.data + elements_.data[index].firstIndex;
    }
    // Appends the element's vertex indices to list.
    void elementVertexIndices(int element, int& kind, int& part, GrowArray<int>& list,
                              int* tag = nullptr) const;

    int setVertexPosition(int index, const Vector3D& position);
    int setSecondaryPosition(int index, const Vector3D& position);
    int setSecondaryNormal(int index, const Vector3D& normal);
    // Stores when index is a vertex (a staged texture coordinate); 0.
    int setVertexTexCoord(int index, float u, float v);
    int setStagedTexCoord(int index, double u, double v);
    // Copies (u, v) of every entry of the set into the vertex of the same
    // index. 0 for a set that does not exist, else 1.
    int selectTexCoordSet(int set);
    void clearTriangleArrays();

    int stagedPositionCount() const { return stagedPositions_.count; }
    int stagedNormalCount() const { return stagedNormals_.count; }
    int stagedTexCoordCount() const { return stagedTexCoords_.count; }

    // --- Normals and cartoon coordinates ---

    // The unit normal of the plane fitted to the element's positions; zero
    // for fewer than three corners or collinear corners.
    Vector3D elementNormal(int element) const;
    // Splits the vertices along hard edges: corners of faces that meet at
    // more than angle degrees (negative: 89.9) at one place get vertices of
    // their own; the others are put in one vertex group. Positions within
    // 0.0001 count as one place. True.
    bool splitByShadingAngle(double angle);
    // Gives every vertex the normalised sum of the face normals of its
    // vertex group and sets kHasNormals. False, changing nothing, when the
    // vertex groups do not match the vertices.
    bool averageNormals();
    // splitByShadingAngle, then averageNormals. 1.
    int buildNormals(double angle);
    // For the faces whose part uses the cartoon material style: u = v = the
    // light term of the vertex normal, turned by the transpose of matrix's
    // rotation, against direction, clamped to [0.01, 0.99]. True.
    bool applyCartoonCoordinates(const PartMaterialStyles& object, const Vector3D& direction,
                                 const Matrix4x4& matrix);

    // --- Whole-mesh operations ---

    // Orders the elements farthest first by the distance of their centroid
    // from point, taken into the mesh's frame by the inverse of matrix; equal
    // distances keep their order. Nothing changes when matrix is singular.
    void sortElementsByDistance(const Vector3D& point, const Matrix4x4& matrix);
    // Planar texture coordinates and flat normals for the flagged elements.
    void applyPlanarMapping();
    // Cuts every element by the plane into front and back meshes (both
    // cleared first), capping the cut with faces of part capPart when cap is
    // set. True when an edge crossed the plane.
    bool cutByPlane(bool cap, int capPart, const Plane3D& plane, PackedObjDB& front,
                    PackedObjDB& back) const;
    // Cuts every element of more than three corners into a fan of triangles.
    void splitIntoTriangleFans();
    // Rebuilds this mesh from an ObjDB with merged vertices.
    void fromObjDB(const ObjDB& source);
    // Fills the secondary vertices with the transformed vertices of every fan
    // triangle and lists the triangles.
    void buildWorldTriangles(const Matrix4x4& pointMatrix, const Matrix4x4& normalMatrix);
    // As ObjDB::isDegenerate on the element's vertex positions.
    bool isDegenerate(int element, double tolerance) const;

    // --- Diced copies ---

    // The dicing callback: adds a piece with merged vertices.
    static void addDicedPolygon(PackedObjDB& mesh, const DicePolygon& polygon);
    // Rebuilds source's faces into destination, each cut by the planes of
    // the grid; faces whose part is drawn as wireframe or hidden line stay
    // whole. With a direction and a matrix, faces whose part uses the cartoon
    // style get cartoon texture coordinates. True when any were written.
    static bool dicedCopy(PackedObjDB& destination, const PackedObjDB& source, const DiceGrid& grid,
                          const PartMaterialStyles* object, const Vector3D* direction,
                          const Matrix4x4* matrix);
    static bool dicedCopyFromObjDB(PackedObjDB& destination, const ObjDB& source,
                                   const DiceGrid& grid, const PartMaterialStyles* object,
                                   const Vector3D* direction, const Matrix4x4* matrix);

    // --- Read-only views of the storage ---

    // Staging of one build.
    const GrowArray<Vector3F>& stagedPositions() const { return stagedPositions_; }
    const GrowArray<Vector3F>& stagedNormals() const { return stagedNormals_; }
    const GrowArray<TexCoord2F>& stagedTexCoords() const { return stagedTexCoords_; }
    const GrowArray<PositionLink>& positionLinks() const { return positionLinks_; }
    const GrowArray<PositionLink>& overflowLinks() const { return overflowLinks_; }
    // The mesh.
    const GrowArray<PackedVertex>& vertices() const { return vertices_; }
    const GrowArray<int>& indexPool() const { return indexPool_; }
    const GrowArray<PackedElement>& elements() const { return elements_; }
    const Box3D& bounds() const { return bounds_; }
    int flags() const { return flags_; }
    const GrowArray<GrowArray<TexCoord3F>>& texCoordSets() const { return texCoordSets_; }
    const GrowArray<PackedVertex>& secondaryVertices() const { return secondaryVertices_; }
    const GrowArray<uint8_t>& vertexMarks() const { return vertexMarks_; }
    const GrowArray<double>& doubles() const { return doubles_; }
    const GrowArray<TriangleRecord>& triangles() const { return triangles_; }
    const GrowArray<int>& vertexGroups() const { return vertexGroups_; }

    // --- Writing the finished mesh ---

    void setFlags(int flags) { flags_ = flags; }
    void setBounds(const Box3D& bounds) { bounds_ = bounds; }
    // Appends a vertex as given (no merging, bounds untouched); its index.
    int appendVertex(const PackedVertex& vertex) { return vertices_.append(vertex); }
    // Replaces vertex index whole: position, normal and texture coordinate.
    void setVertex(int index, const PackedVertex& vertex) { vertices_.data[index] = vertex; }
    // Appends element on the given vertex indices: they go to the end of
    // the index pool, and the element's firstIndex and cornerCount are set
    // from there. Returns the element's index.
    int appendElement(PackedElement element, int count, const int* corners) {
        element.firstIndex = indexPool_.count;
        element.cornerCount = static_cast<uint16_t>(count);
        for (int i = 0; i < count; ++i) indexPool_.append(corners[i]);
        return elements_.append(std::move(element));
    }
    // Appends one vertex index to the pool (for an element being assembled
    // corner by corner, which appendElementOfPool then closes). Its place.
    int appendIndex(int vertex) { return indexPool_.append(vertex); }
    // Appends element on the pool indices from element.firstIndex to the
    // end of the pool, which it now owns. Returns the element's index.
    int appendElementOfPool(PackedElement element) {
        element.cornerCount = static_cast<uint16_t>(indexPool_.count - element.firstIndex);
        return elements_.append(std::move(element));
    }
    // Room for that many more vertices, elements and pool indices, so that a
    // build of known size does not grow the arrays step by step: an array
    // that lacks the room grows to what it needs plus half its present size.
    void reserveMore(int vertices, int elements, int indices);
    // Storage for n vertices in all when there is less.
    void reserveVertices(int n) {
        if (vertices_.capacity < n) vertices_.setCapacity(n);
    }
    // Replaces the vertices, index pool, elements and flags with other's
    // (bounds, staging and the other arrays stay).
    void assignElements(const PackedObjDB& other);
    // Empties the mesh (as clear) before a rebuild of about that many
    // vertices and elements, and sets its arrays to grow in steps sized for
    // it, so that the rebuild reallocates them only a few times.
    void clearForRebuild(int vertexCount, int elementCount);
    // Points corner `corner` of the element at another vertex.
    void setElementCorner(int element, int corner, int vertex) {
        indexPool_.data[elements_.data[element].firstIndex + corner] = vertex;
    }
    // Pairs a staged position with a staged texture coordinate and normal
    // (-1 = none), for a reader that knows them before packStagedVertices.
    void linkStagedCorner(int position, int texCoord, int normal) {
        positionLinks_.data[position].texCoord = texCoord;
        positionLinks_.data[position].normal = normal;
    }
    // The triangle list of the fans: emptied, or one more triangle.
    void clearTriangles() { triangles_.count = 0; }
    int appendTriangle(const TriangleRecord& triangle) { return triangles_.append(triangle); }
    // One more per-vertex scalar.
    int appendDouble(double value) { return doubles_.append(value); }
    // Alternative texture coordinates: the sets go, or one more comes.
    void clearTexCoordSets() { texCoordSets_.count = 0; }
    int appendTexCoordSet(GrowArray<TexCoord3F>&& set) {
        return texCoordSets_.append(std::move(set));
    }

private:
    friend struct PackedObjDBNormals;  // the normal passes, packed_mesh_normals.cpp
    // Staging of one build.
    GrowArray<Vector3F> stagedPositions_;
    GrowArray<Vector3F> stagedNormals_;
    GrowArray<TexCoord2F> stagedTexCoords_;
    GrowArray<PositionLink> positionLinks_;  // one per staged position
    GrowArray<PositionLink> overflowLinks_;
    // The mesh.
    GrowArray<PackedVertex> vertices_;
    GrowArray<int> indexPool_;
    GrowArray<PackedElement> elements_;
    Box3D bounds_;
    int flags_ = 0;
    // Alternative texture coordinates, one set per array, indexed by vertex.
    GrowArray<GrowArray<TexCoord3F>> texCoordSets_;
    // A world-space copy of the vertices, filled by the object's ports.
    GrowArray<PackedVertex> secondaryVertices_;
    GrowArray<uint8_t> vertexMarks_;
    GrowArray<double> doubles_;
    GrowArray<TriangleRecord> triangles_;
    // Per vertex: the vertex whose normal accumulates its smoothing group.
    GrowArray<int> vertexGroups_;

    int appendStagedVertex(int p, int t, int n);
    void growMergeTable();

    // The vertex merge table: open addressing over vertex indices (-1 for an
    // empty slot), a power of two in size, made on the first merge.
    std::vector<int> mergeSlots_;
    int mergeCount_ = 0;
};

// Vertices i and j of the mesh equal in all eight floats: the equality of
// the merge table.
bool comparePackedVertexIndices(const PackedObjDB& mesh, int i, int j);
