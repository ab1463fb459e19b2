// Dicing: cutting polygons by the planes of a regular 3D grid, so that every
// piece lies in one grid cell. Deformations need geometry fine enough to
// bend; the display geometry of an object can ask for a diced copy of its
// mesh (PackedObjDB::dicedCopy).
#pragma once

#include <functional>

#include "core/box.h"
#include "core/grow_array.h"
#include "core/vector.h"

// The working polygon of the dicer.
struct DicePolygon {
    int part = -1;
    int tag = -1;
    GrowArray<Vector3D> positions;
    GrowArray<Vector3D> texCoords;  // (u, v, w); empty or one per corner
    GrowArray<Vector3D> normals;    // empty or one per corner

    int cornerCount() const { return positions.count; }
    bool hasTexCoords() const { return texCoords.count > 0; }
    bool hasNormals() const { return normals.count > 0; }
    // No corners; part and tag stay.
    void clearCorners() { positions.count = texCoords.count = normals.count = 0; }
};

// The grid: its spacing along x, y and z and its origin. A spacing of 0 does
// not cut along that axis.
struct DiceGrid {
    Vector3D spacing;
    Vector3D origin;
};

// A spacing below this (or not a number) counts as 0: a spacing that rounds
// to nothing in a file does not cut a face into millions of slabs.
constexpr double kMinDiceSpacing = 1e-6;
// The most slabs one polygon is cut into along one axis; beyond it the
// spacing for that polygon is widened to a multiple of itself, so the cuts
// still lie on grid planes.
constexpr int kMaxDiceSlabs = 1024;

// The most pieces the dicing of one mesh makes (or eight per face, when that
// is more), counted as the slabs each face spans along the three axes
// multiplied together. Past it the whole grid is widened, every spacing by
// one whole factor, so that the cuts still lie on planes of the grid that
// was asked for.
constexpr double kMaxDicePiecesPerMesh = 65536.0;

// The grid to dice faces with these bounds by: the given one, or the given
// one widened by the smallest whole factor that keeps it within the budget.
DiceGrid limitDicePieces(const DiceGrid& grid, const GrowArray<Box3D>& faceBounds);

using DiceCallback = std::function<void(const DicePolygon&)>;

// Cuts the polygon along axis (0 x, 1 y, 2 z) and the axes after it, and
// hands every piece of at least three corners to the callback. The polygon
// loses a last corner that repeats its first.
void dicePolygon(int axis, DicePolygon& polygon, const DiceGrid& grid,
                 const DiceCallback& callback);
