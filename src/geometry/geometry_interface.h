// The one interface through which every 3D polygon mesh is built and read.
//
// A store holds positions, normals and texture coordinates (u, v, w) and a
// list of elements that index them. Readers, writers and the mesh utilities
// work through this interface only, so any of them can read one store and
// write another.
//
// Index-list rule shared by all stores: an element keeps its texture-
// coordinate list only when that list has exactly one entry per corner, and
// the same for its normal list; a list of another length is dropped and reads
// back with count 0.
#pragma once

#include "core/grow_array.h"
#include "core/vector.h"

// What an element is.
enum MeshElementKind : int {
    kMeshFace = 0,      // a closed polygon
    kMeshPolyline = 1,  // an open run of corners
    kMeshPoints = 2,    // a set of points
};

// The cosine below which two faces meeting at a shared position are not
// smoothed together, for a shading angle in degrees; a negative angle
// stands for 89.9 degrees.
double shadingThreshold(double angle);

class GeometryInterface {
public:
    virtual ~GeometryInterface() = default;

    // The adders return the index of the new entry; the bodies here, for a
    // store that cannot hold that kind of data, return -1.
    virtual int addPosition(const Vector3D& position);
    virtual int addNormal(const Vector3D& normal);
    virtual int addTexCoord(const Vector3D& uvw);
    // Adds an element of cornerCount corners. Each list pointer may be null
    // only when its count is 0. Returns the element's index.
    virtual int addElement(int kind, int part, int cornerCount, const int* positions,
                           int texCoordCount, const int* texCoords, int normalCount,
                           const int* normals, int tag);

    virtual int positionCount() const;
    virtual int texCoordCount() const;
    virtual int normalCount() const;
    virtual int elementCount() const;

    // The entry of that index (the zero vector here). Indices are not checked.
    virtual Vector3D getPosition(int index) const;
    virtual Vector3D getTexCoord(int index) const;
    virtual Vector3D getNormal(int index) const;

    // Copies of one element's kind, part, index lists and (when tag is not
    // null) tag. The lists are emptied first and grow to whatever the element
    // holds; a missing list comes back empty. The body here gives kind -1,
    // part -1 and three empty lists.
    virtual void readElement(int index, int& kind, int& part, GrowArray<int>& positions,
                             GrowArray<int>& texCoords, GrowArray<int>& normals, int* tag) const;
    // The same without copying: the counts and the stored lists themselves
    // (null for a missing list), valid until the store changes. The body here
    // gives kind -1, part -1, counts 0 and leaves the pointers alone.
    virtual void viewElement(int index, int& kind, int& part, int& positionCount,
                             const int*& positions, int& texCoordCount, const int*& texCoords,
                             int& normalCount, const int*& normals, int* tag) const;
};

// True when the mesh has no positions or its bounding box has no extent
// (max <= min) along x, y or z.
bool hasFlatBounds(const GeometryInterface& mesh);
// True when at least two axes of the bounding box are flat: max <= min or an
// extent below 0.0001.
bool isLineOrPoint(const GeometryInterface& mesh);
