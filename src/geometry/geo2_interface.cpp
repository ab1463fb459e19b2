/*
 * Gives Geo2Interface's default bodies, which hold nothing and store nothing.
 */
#include "geometry/geo2_interface.h"

namespace {
// A shared zero point, so every default accessor returns the same non-null address whatever index
// it is given.
const Vector2D kZeroPoint;
}

int Geo2Interface::clear() {
    return 0;
}
int Geo2Interface::addPosition(const Vector2D&) {
    // -1 tells the caller that the point was not stored.
    return -1;
}
int Geo2Interface::addNormal(const Vector2D&) {
    return -1;
}
int Geo2Interface::addTexCoord(const Vector2D&) {
    return -1;
}

int Geo2Interface::addLoop(int, int, int, const int*, int, const int*, int, const int*) {
    return -1;
}

int Geo2Interface::positionCount() const {
    return 0;
}
int Geo2Interface::texCoordCount() const {
    return 0;
}
int Geo2Interface::normalCount() const {
    return 0;
}
int Geo2Interface::loopCount() const {
    return 0;
}

const Vector2D* Geo2Interface::position(int) const {
    return &kZeroPoint;
}
const Vector2D* Geo2Interface::texCoord(int) const {
    return &kZeroPoint;
}
const Vector2D* Geo2Interface::normal(int) const {
    return &kZeroPoint;
}

// The lists are cut to count 0 rather than left as they were, so a caller never reads stale
// indices.
void Geo2Interface::readLoop(int, int& kind, int& part, GrowArray<int>& positionIndices,
                             GrowArray<int>& texCoordIndices, GrowArray<int>& normalIndices) const {
    kind = -1;
    part = -1;
    positionIndices.count = 0;
    texCoordIndices.count = 0;
    normalIndices.count = 0;
}
