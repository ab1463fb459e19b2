/*
 * Gives GeometryInterface's empty default bodies and the helpers built on the interface alone:
 * bounding-box tests on the positions, and a conversion of a shading angle into a cosine
 * threshold.
 */
#include "geometry/geometry_interface.h"

#include <cmath>

#include "core/box.h"

int GeometryInterface::addPosition(const Vector3D&) {
    return -1;
}
int GeometryInterface::addNormal(const Vector3D&) {
    return -1;
}
int GeometryInterface::addTexCoord(const Vector3D&) {
    return -1;
}

int GeometryInterface::addElement(int, int, int, const int*, int, const int*, int, const int*,
                                  int) {
    // -1 tells the caller that the element was not stored.
    return -1;
}

int GeometryInterface::positionCount() const {
    return 0;
}
int GeometryInterface::texCoordCount() const {
    return 0;
}
int GeometryInterface::normalCount() const {
    return 0;
}
int GeometryInterface::elementCount() const {
    return 0;
}

Vector3D GeometryInterface::getPosition(int) const {
    return {};
}
Vector3D GeometryInterface::getTexCoord(int) const {
    return {};
}
Vector3D GeometryInterface::getNormal(int) const {
    return {};
}

void GeometryInterface::readElement(int, int& kind, int& part, GrowArray<int>& positions,
                                    GrowArray<int>& texCoords, GrowArray<int>& normals,
                                    int*) const {
    kind = -1;
    part = -1;
    positions.count = 0;
    texCoords.count = 0;
    normals.count = 0;
}

void GeometryInterface::viewElement(int, int& kind, int& part, int& positionCount, const int*&,
                                    int& texCoordCount, const int*&, int& normalCount, const int*&,
                                    int*) const {
    kind = -1;
    part = -1;
    positionCount = 0;
    texCoordCount = 0;
    normalCount = 0;
}

namespace {

// The box grows from each position in index order through getPosition, so it works for any store.
Box3D boundsOf(const GeometryInterface& mesh) {
    Box3D box;
    int n = mesh.positionCount();
    for (int i = 0; i < n; ++i) box.extend(mesh.getPosition(i));
    return box;
}

}  // namespace

bool hasFlatBounds(const GeometryInterface& mesh) {
    // An empty mesh counts as flat without building a box.
    if (mesh.positionCount() == 0) return true;
    Box3D box = boundsOf(mesh);
    return box.maxX <= box.minX || box.maxY <= box.minY || box.maxZ <= box.minZ;
}

bool isLineOrPoint(const GeometryInterface& mesh) {
    Box3D box = boundsOf(mesh);
    // The bools add as 0 or 1. For example, a segment along x has flat y and z, giving 2 and
    // therefore true.
    auto flat = [](double min, double max) { return max <= min || std::fabs(max - min) < 0.0001; };
    int flatAxes = flat(box.minX, box.maxX) + flat(box.minY, box.maxY) + flat(box.minZ, box.maxZ);
    return flatAxes >= 2;
}

double shadingThreshold(double angle) {
    // The degrees are converted to radians before std::cos. For example, 30 degrees gives a
    // threshold of about 0.866, and a negative angle is treated as 89.9 degrees.
    if (angle < 0.0) angle = 89.9;
    return std::cos(angle * 0.01745329278);
}
