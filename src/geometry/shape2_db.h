// Shape2DB: a flattened 2D outline, and the walkers that follow a loop by
// its length.
//
// A loop is an open run of points: its length and every walker use only the
// segments between consecutive position indices, whatever its kind; a
// producer that wants a closed outline walked as closed repeats its first
// point at the end. A loop's normals are taken through its normal index list
// at the same list position as the position index. Loop lengths are cached:
// the owner calls updateLoopLength for every loop after filling the outline,
// and a walker after a later change of positions uses the old length.
//
// Fractions are fractions of the cached length. A loop of zero length has
// every point at fraction 0.
#pragma once

#include "core/box.h"
#include "core/grow_array.h"
#include "core/vector.h"
#include "geometry/geo2_interface.h"

struct ShapeLoop {
    double length = 0.0;
    int kind = 0;
    int part = 0;
    GrowArray<int> positionIndices{0, 4};
    GrowArray<int> texCoordIndices{0, 4};
    GrowArray<int> normalIndices{0, 4};
};

class Shape2DB : public Geo2Interface {
public:
    Shape2DB() = default;

    // Empties the four arrays; their storage, and each loop record's lists,
    // are kept for reuse.
    int clear() override;
    int addPosition(const Vector2D& position) override { return positions_.append(position); }
    int addNormal(const Vector2D& normal) override { return normals_.append(normal); }
    int addTexCoord(const Vector2D& texCoord) override { return texCoords_.append(texCoord); }
    int addLoop(int kind, int part, int positionCount, const int* positionIndices,
                int texCoordCount, const int* texCoordIndices, int normalCount,
                const int* normalIndices) override;

    int positionCount() const override { return positions_.count; }
    int texCoordCount() const override { return texCoords_.count; }
    int normalCount() const override { return normals_.count; }
    int loopCount() const override { return loops_.count; }

    const Vector2D* position(int index) const override { return &positions_.data[index]; }
    const Vector2D* texCoord(int index) const override { return &texCoords_.data[index]; }
    const Vector2D* normal(int index) const override { return &normals_.data[index]; }

    void readLoop(int index, int& kind, int& part, GrowArray<int>& positionIndices,
                  GrowArray<int>& texCoordIndices, GrowArray<int>& normalIndices) const override;

    const ShapeLoop& loop(int index) const { return loops_.data[index]; }

    // The box of the loop's positions (loops of the skipped kind too); the
    // empty box for a missing or empty loop.
    void loopBounds(Box2D& out, int index) const;
    // Stores the loop's length; nothing for a missing or skipped loop.
    void updateLoopLength(int index);

    // The walkers below return 0, or -1 without output for a missing, empty
    // or skipped loop. Returned normals are of unit length (a zero normal
    // stays zero).

    // The point and normal at a fraction of the loop's length; fractions
    // outside (0, 1) give the first or the last point.
    int pointAtFraction(int index, double fraction, Vector2D& position, Vector2D& normal) const;
    // The point of the loop nearest to p, with its normal. When two segments
    // are equally near, the earlier one wins.
    int nearestOnLoop(int index, const Vector2D& p, Vector2D& position, Vector2D& normal) const;
    // The length fraction of that nearest point.
    int nearestFractionOnLoop(int index, const Vector2D& p, double& fraction) const;
    // Appends the points of the loop between two fractions (0 <= from <= to
    // <= 1): the point at from, the positions strictly between, the point at
    // to.
    int addLoopPiece(int index, double fromFraction, double toFraction,
                     GrowArray<Vector2D>& out) const;

private:
    // The loop of that index when a walker may use it, else null.
    const ShapeLoop* walkable(int index) const;
    const Vector2D& loopPosition(const ShapeLoop& loop, int k) const {
        return positions_.data[loop.positionIndices.data[k]];
    }
    // The loop's k-th normal; zero when its normal list is shorter.
    Vector2D loopNormal(const ShapeLoop& loop, int k) const;
    // The segment nearest to p (by list position of its start) and the
    // parameter along it.
    void nearestSegment(const ShapeLoop& loop, const Vector2D& p, int& segment, double& t) const;
    // The point and normal at fraction f of the loop, found by walking its
    // segments (0 < f < 1, length > 0).
    void interpolateAt(const ShapeLoop& loop, double f, int& segment, Vector2D& position,
                       Vector2D* normal) const;

    GrowArray<Vector2D> positions_{0, 20};
    GrowArray<Vector2D> normals_{0, 20};
    GrowArray<Vector2D> texCoords_{0, 20};
    GrowArray<ShapeLoop> loops_{0, 4};
};

// The distance from p to the segment a-b and the clamped parameter t of the
// nearest point. A segment whose squared length is below 0.001 counts as its
// start point (t = 0).
double pointSegmentDistance2D(const Vector2D& p, const Vector2D& a, const Vector2D& b, double& t);
