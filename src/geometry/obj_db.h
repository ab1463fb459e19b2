// ObjDB: the growable mesh in doubles.
//
// Outline files read as OBJ and the mesh utilities build into it. Element
// index lists live in shared pool chunks rather than one allocation each: a
// list goes into the free tail of the current chunk, or into a new chunk when
// the tail is too short (the tail is then abandoned). Once the pool holds
// kLargeChunkSize indices, new chunks are that large, so a large mesh takes
// few allocations (and huge pages). A list longer than a whole chunk gets a
// chunk of its own size.
#pragma once

#include <memory>
#include <vector>

#include "core/box.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/vector.h"
#include "geometry/geometry_interface.h"
#include "geometry/plane3d.h"

struct DiceGrid;

// One element of an ObjDB. The lists point into the database's pool; a
// missing list is null.
struct ObjDBElement {
    int kind = kMeshFace;
    int part = -1;
    int tag = -1;
    int cornerCount = 0;
    int* positions = nullptr;
    int* texCoords = nullptr;
    int* normals = nullptr;
    double sortKey = -1.0;  // -1: not computed
};

class ObjDB : public GeometryInterface {
public:
    // Pool chunk sizes, in indices: a new database, and one that was reset,
    // assigned or copied.
    static constexpr int kInitialChunkSize = 2048;
    static constexpr int kResetChunkSize = 1024;
    static constexpr int kLargeChunkSize = 1 << 20;

    ObjDB();
    // Copies the vectors and every element with its lists; tags become -1.
    ObjDB(const ObjDB& other);
    ObjDB& operator=(const ObjDB& other) {
        assign(other);
        return *this;
    }
    ~ObjDB() override;

    int addPosition(const Vector3D& position) override { return positions_.append(position); }
    int addNormal(const Vector3D& normal) override { return normals_.append(normal); }
    int addTexCoord(const Vector3D& uvw) override { return texCoords_.append(uvw); }
    int addElement(int kind, int part, int cornerCount, const int* positions, int texCoordCount,
                   const int* texCoords, int normalCount, const int* normals, int tag) override;

    int positionCount() const override { return positions_.count; }
    int texCoordCount() const override { return texCoords_.count; }
    int normalCount() const override { return normals_.count; }
    int elementCount() const override { return elements_.count; }

    Vector3D getPosition(int index) const override { return positions_.data[index]; }
    Vector3D getTexCoord(int index) const override { return texCoords_.data[index]; }
    Vector3D getNormal(int index) const override { return normals_.data[index]; }

    void readElement(int index, int& kind, int& part, GrowArray<int>& positions,
                     GrowArray<int>& texCoords, GrowArray<int>& normals, int* tag) const override;
    void viewElement(int index, int& kind, int& part, int& positionCount, const int*& positions,
                     int& texCoordCount, const int*& texCoords, int& normalCount,
                     const int*& normals, int* tag) const override;

    const ObjDBElement& element(int index) const { return elements_.data[index]; }

    // Empties the database and frees the pool; later chunks hold
    // kResetChunkSize indices.
    void reset();
    // reset, then copies other's vectors and elements, tags included.
    void assign(const ObjDB& other);

    int setPosition(int index, const Vector3D& position);
    int setTexCoord(int index, const Vector3D& uvw);
    // Stores a copy of list as the element's normal list when count equals
    // its corner count; otherwise the element loses its normal list. 0.
    int setElementNormals(int element, int count, const int* list);

    // The box of the element's positions (the empty box without corners).
    Box3D elementBounds(int element) const;
    // The plane fitted to the element's positions (all zeros when it has
    // none), and its normal alone.
    Plane3D elementPlane(int element) const;
    Vector3D elementNormal(int element) const;
    // True when at every corner the cross product of the edges to the next
    // and the previous corner has a squared length of at most tolerance.
    bool isDegenerate(int element, double tolerance) const;

    // Orders the elements by the distance of their centroid, transformed by
    // matrix, from point: farthest first, equal distances in their old
    // order. Each element keeps its distance as sort key.
    void sortElementsByDistance(const Vector3D& point, const Matrix4x4& matrix);
    void resetSortKeys();
    // Gives every corner a normal: the corners that share a position share
    // one normal, the mean of their faces' normals, when smoothAll is set or
    // their faces meet at less than angle degrees (a negative angle stands
    // for 89.9). Replaces all normals.
    void buildSmoothNormals(double angle, bool smoothAll);
    // Writes into every element's tag its smoothing group: elements that
    // share a position and meet at less than angle degrees (negative: 89.9)
    // are joined, and a group is numbered by its lowest element.
    void groupByShadingAngle(double angle);

    // Dices every face of source into destination (which it appends to):
    // each piece gets new positions, normals and texture coordinates, and
    // tag -1.
    static void dice(const ObjDB& source, ObjDB& destination, const DiceGrid& grid);

private:
    // Copies n indices into the pool; null for n = 0.
    int* storeIndices(const int* list, int n);
    void freePool();
    void copyFrom(const ObjDB& other, bool keepTags);
    // Unit plane normals of all elements (zero when degenerate).
    void faceNormals(GrowArray<Vector3D>& out) const;

    // One pool chunk: n indices of array storage.
    class Chunk {
    public:
        explicit Chunk(int n);
        Chunk(Chunk&& other) noexcept : data_(other.data_), n_(other.n_) { other.data_ = nullptr; }
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;
        Chunk& operator=(Chunk&&) = delete;
        ~Chunk();
        int* data() const { return data_; }

    private:
        int* data_;
        int n_;
    };

    std::vector<Chunk> chunks_;
    int chunkSize_ = kInitialChunkSize;
    size_t poolSize_ = 0;  // indices in all chunks
    int* freeSlot_ = nullptr;
    int freeLeft_ = 0;
    GrowArray<Vector3D> positions_{0, 10};
    GrowArray<Vector3D> normals_{0, 10};
    GrowArray<Vector3D> texCoords_{0, 10};
    GrowArray<ObjDBElement> elements_{0, 20};
};
