/*
 * Copies a flattened outline together with its cached mesh, measures a loop's area with the
 * shoelace sum, and removes small loops by rebuilding the outline from a copy of itself. Removal
 * first scans for a loop to drop, so an outline that has none is left untouched. Otherwise every
 * position, normal and texture coordinate is re-added in its old order and only the surviving
 * loops are re-added. The index lists of the kept loops therefore still point at the same data.
 */
#include "extrusion/profiles/profile_geometry.h"

#include <cmath>

ProfileGeometry::ProfileGeometry(const ProfileGeometry& other) : Shape2DB(other) {
    // A new mesh is built from the other outline's mesh, so each outline owns its own; an outline
    // without a mesh copies none.
    if (other.cachedMesh_ != nullptr)
        cachedMesh_ = std::make_unique<PackedObjDB>(*other.cachedMesh_);
}

double loopArea(const Shape2DB& shape, int loop) {
    const GrowArray<int>& indices = shape.loop(loop).positionIndices;
    double sum = 0.0;
    for (int i = 0; i < indices.count; ++i) {
        const Vector2D& a = *shape.position(indices[i]);
        // The modulo closes the loop. For the square 0,0 1,0 1,1 0,1 the terms are 0, 1, 1 and 0,
        // giving a sum of 2 and an area of 1.
        const Vector2D& b = *shape.position(indices[(i + 1) % indices.count]);
        sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum) / 2.0;
}

// Loops of one or two positions have no area to judge and always stay.
void ProfileGeometry::removeLoopsBelowArea(double minArea) {
    auto dropped = [&](int i) {
        return loop(i).positionIndices.count > 2 && loopArea(*this, i) < minArea;
    };
    // first is the lowest loop to drop; every loop below it is known to stay, so the test is not
    // run on them again.
    int first = 0;
    while (first < loopCount() && !dropped(first)) ++first;
    if (first == loopCount()) return;
    // The outline is rebuilt from a copy, keeping every position and the
    // loops that stay, in order.
    Shape2DB all(*this);
    GrowArray<bool> keep;
    // dropped reads this outline, so the keep flags must all be filled before clear() empties it.
    for (int i = 0; i < all.loopCount(); ++i) keep.append(i < first || !dropped(i));
    clear();
    for (int i = 0; i < all.positionCount(); ++i) addPosition(*all.position(i));
    for (int i = 0; i < all.normalCount(); ++i) addNormal(*all.normal(i));
    for (int i = 0; i < all.texCoordCount(); ++i) addTexCoord(*all.texCoord(i));
    for (int i = 0; i < all.loopCount(); ++i) {
        if (!keep[i]) continue;
        const ShapeLoop& l = all.loop(i);
        addLoop(l.kind, l.part, l.positionIndices.count, l.positionIndices.data,
                l.texCoordIndices.count, l.texCoordIndices.data, l.normalIndices.count,
                l.normalIndices.data);
    }
}
