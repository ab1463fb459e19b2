/*
 * Prints boxes and ranges in a bracketed form, carries a 3D box through a matrix by its corners
 * and clips a rectangle.
 */
#include "core/box.h"

#include <ostream>

#include "core/matrix4x4.h"

std::ostream& operator<<(std::ostream& out, const Box3D& box) {
    return out << "[x " << box.minX << ".." << box.maxX << ", y " << box.minY << ".." << box.maxY
               << ", z " << box.minZ << ".." << box.maxZ << ']';
}

std::ostream& operator<<(std::ostream& out, const Box2D& box) {
    return out << "[x " << box.minX << ".." << box.maxX << ", y " << box.minY << ".." << box.maxY
               << ']';
}

std::ostream& operator<<(std::ostream& out, const ValueRange& range) {
    return out << '[' << range.min << ".." << range.max << ']';
}

Box3D transformBox(const Box3D& box, const Matrix4x4& matrix) {
    Box3D out;
    if (box.empty()) return out;
    // Example: a 45-degree turn about z carries the unit cube's corners to x from -0.707 to 0.707
    // and y from 0 to 1.414, a box larger than the cube.
    for (int corner = 0; corner < 8; ++corner) {
        Vector3D q;
        transformPoint(q, matrix, box.corner(corner));
        out.extend(q);
    }
    return out;
}

void Box2D::clip(double x0, double y0, double x1, double y1) {
    if (empty()) {
        minX = x0;
        minY = y0;
        maxX = x1;
        maxY = y1;
        return;
    }
    // Example: x 0..10 clipped to 5..20 becomes 5..10. When the ranges do not overlap, the minimum
    // passes the maximum and the box reads as empty.
    if (x0 > minX) minX = x0;
    if (y0 > minY) minY = y0;
    if (x1 < maxX) maxX = x1;
    if (y1 < maxY) maxY = y1;
}
