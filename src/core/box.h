// Axis-aligned bounding boxes.
//
// A new box is empty: its minima are +1e20 and its maxima -1e20, so the first
// point it is extended by becomes both its minimum and its maximum.
#pragma once

#include <iosfwd>

#include "core/vector.h"

// Six doubles in the order minX, maxX, minY, maxY, minZ, maxZ.
struct Box3D {
    Box3D() = default;
    // Takes the corners as given, without sorting: a first corner above the
    // second in some axis makes a box that is empty in that axis.
    Box3D(const Vector3D& minimum, const Vector3D& maximum)
        : minX(minimum.x),
          maxX(maximum.x),
          minY(minimum.y),
          maxY(maximum.y),
          minZ(minimum.z),
          maxZ(maximum.z) {}
    // The six values in field order, as a braced list gives them.
    Box3D(double x0, double x1, double y0, double y1, double z0, double z1)
        : minX(x0), maxX(x1), minY(y0), maxY(y1), minZ(z0), maxZ(z1) {}

    double minX = 1e20;
    double maxX = -1e20;
    double minY = 1e20;
    double maxY = -1e20;
    double minZ = 1e20;
    double maxZ = -1e20;

    // Grows the box just enough to hold p.
    void extend(const Vector3D& p) {
        if (p.x < minX) minX = p.x;
        if (p.x > maxX) maxX = p.x;
        if (p.y < minY) minY = p.y;
        if (p.y > maxY) maxY = p.y;
        if (p.z < minZ) minZ = p.z;
        if (p.z > maxZ) maxZ = p.z;
    }

    // True while nothing was put in: a minimum above its maximum.
    bool empty() const { return minX > maxX || minY > maxY || minZ > maxZ; }

    // Grows the box just enough to hold other; an empty other changes nothing.
    void unite(const Box3D& other) {
        if (other.minX < minX) minX = other.minX;
        if (other.maxX > maxX) maxX = other.maxX;
        if (other.minY < minY) minY = other.minY;
        if (other.maxY > maxY) maxY = other.maxY;
        if (other.minZ < minZ) minZ = other.minZ;
        if (other.maxZ > maxZ) maxZ = other.maxZ;
    }

    // The centre; (0, 0, 0) for an empty box, whose sentinels cancel.
    Vector3D center() const {
        return Vector3D((minX + maxX) * 0.5, (minY + maxY) * 0.5, (minZ + maxZ) * 0.5);
    }

    // Corner k takes the maximum on x, y and z by bits 0, 1 and 2 of k, so
    // corners 0-3 lie at minZ and corner k + 4 over corner k.
    Vector3D corner(int k) const {
        return Vector3D(k & 1 ? maxX : minX, k & 2 ? maxY : minY, k & 4 ? maxZ : minZ);
    }
    void corners(Vector3D out[8]) const {
        for (int k = 0; k < 8; ++k) out[k] = corner(k);
    }
};

// A rectangle of four doubles in the order minX, maxX, minY, maxY.
struct Box2D {
    double minX = 1e20;
    double maxX = -1e20;
    double minY = 1e20;
    double maxY = -1e20;

    bool empty() const { return maxX < minX || maxY < minY; }
    // Grows the box just enough to hold (x, y).
    void extend(double x, double y) {
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
    }
    // Grows the box just enough to hold other; an empty other changes nothing.
    void unite(const Box2D& other) {
        if (other.minX < minX) minX = other.minX;
        if (other.maxX > maxX) maxX = other.maxX;
        if (other.minY < minY) minY = other.minY;
        if (other.maxY > maxY) maxY = other.maxY;
    }
    // Intersects the box with the rectangle: each minimum becomes the larger,
    // each maximum the smaller of the two. An empty box takes the rectangle.
    void clip(double x0, double y0, double x1, double y1);
};

// The interval of one value; empty while max < min.
struct ValueRange {
    double min = 1e20;
    double max = -1e20;

    void extend(double v) {
        if (v < min) min = v;
        if (v > max) max = v;
    }
};

class Matrix4x4;

// The box around the eight corners of box carried by matrix; an empty box
// stays empty (its corners at +-1e20 would cover all of space).
Box3D transformBox(const Box3D& box, const Matrix4x4& matrix);

std::ostream& operator<<(std::ostream& out, const Box3D& box);
std::ostream& operator<<(std::ostream& out, const Box2D& box);
std::ostream& operator<<(std::ostream& out, const ValueRange& range);
