/*
 * Prints the three vector kinds as "(x, y)" or "(x, y, z)" and holds the out-of-line
 * normalizations and the squared distance; each normalization hands back its input unchanged when
 * the length is zero.
 */
#include "core/vector.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const Vector2D& v) {
    return out << '(' << v.x << ", " << v.y << ')';
}

std::ostream& operator<<(std::ostream& out, const Vector3D& v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

std::ostream& operator<<(std::ostream& out, const Vector3F& v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

void normalize2D(Vector2D& out, const Vector2D& v) {
    double length = v.length();
    // length() already turns a NaN or non-positive square into 0, so such vectors are copied
    // rather than divided.
    if (length <= 0.0) {
        out = v;
        return;
    }
    out = Vector2D(v.x / length, v.y / length);
}

void normalize3D(Vector3D& out, const Vector3D& v, double* length) {
    // The square is computed here, not through length3D, so that norm can also be reported; e.g.
    // (3, 4, 0) gives 5 and (0.6, 0.8, 0).
    double square = v.x * v.x + v.y * v.y + v.z * v.z;
    double norm = square > 0.0 ? std::sqrt(square) : 0.0;
    if (length) *length = norm;
    if (norm == 0.0) {
        out = v;
        return;
    }
    out = Vector3D(v.x / norm, v.y / norm, v.z / norm);
}

void normalize3F(Vector3F& out, const Vector3F& in, float* length) {
    float l = std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z);
    if (length != nullptr) *length = l;
    if (l != 0.0f) {
        float k = 1.0f / l;
        out = Vector3F(in.x * k, in.y * k, in.z * k);
    } else {
        out = in;
    }
}

double squaredDistance3D(const Vector3D& a, const Vector3D& b) {
    double dx = a.x - b.x;
    double dy = a.y - b.y;
    double dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}
