// The interface through which flattened 2D outlines are written and read.
//
// An outline is stored as arrays of 2D positions, normals and texture
// coordinates and a list of loops, each a run of indices into those arrays
// with a kind and a part number. Profile flattening writes through this
// interface; extrusion, outline drawing and handle editing read through it.
#pragma once

#include "core/grow_array.h"
#include "core/vector.h"

// Loop kinds given by the producers.
enum ShapeLoopKind : int {
    kLoopClosed = 0,   // a closed outline (flattening)
    kLoopOpen = 2,     // an open outline (flattening)
    kLoopSkipped = 3,  // a loop that the length walkers pass over
};

class Geo2Interface {
public:
    virtual ~Geo2Interface() = default;

    // The bodies here are those of a store that holds nothing: clear does
    // nothing, the adders return -1, the counts 0, the accessors a shared
    // zero point and readLoop kind -1, part -1 and empty lists.
    virtual int clear();
    virtual int addPosition(const Vector2D& position);
    virtual int addNormal(const Vector2D& normal);
    virtual int addTexCoord(const Vector2D& texCoord);
    // Appends a loop holding copies of the three index lists; returns its
    // index. A list pointer may be null only when its count is 0.
    virtual int addLoop(int kind, int part, int positionCount, const int* positionIndices,
                        int texCoordCount, const int* texCoordIndices, int normalCount,
                        const int* normalIndices);

    virtual int positionCount() const;
    virtual int texCoordCount() const;
    virtual int normalCount() const;
    virtual int loopCount() const;

    // The entry of that index; not range-checked.
    virtual const Vector2D* position(int index) const;
    virtual const Vector2D* texCoord(int index) const;
    virtual const Vector2D* normal(int index) const;

    // The loop's kind and part and copies of its three index lists; the
    // lists are emptied first and grow to the loop's length.
    virtual void readLoop(int index, int& kind, int& part, GrowArray<int>& positionIndices,
                          GrowArray<int>& texCoordIndices, GrowArray<int>& normalIndices) const;
};
