// Plain vector values of all 2D and 3D work.
//
// Vector2D and Vector3D hold doubles for geometry; Vector3F holds floats for
// vertex data handed to drawing. They are copied freely and start at zero.
#pragma once

#include <cmath>
#include <iosfwd>

struct Vector2D {
    double x = 0.0;
    double y = 0.0;

    Vector2D() = default;
    Vector2D(double x, double y) : x(x), y(y) {}

    // The Euclidean length; 0 when the squared length is not positive
    // (which also covers a NaN coordinate).
    double length() const {
        double square = x * x + y * y;
        return square > 0.0 ? std::sqrt(square) : 0.0;
    }
};

struct Vector3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Vector3D() = default;
    Vector3D(double x, double y, double z) : x(x), y(y), z(z) {}
};

struct Vector3F {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3F() = default;
    Vector3F(float x, float y, float z) : x(x), y(y), z(z) {}
};

std::ostream& operator<<(std::ostream& out, const Vector2D& v);
std::ostream& operator<<(std::ostream& out, const Vector3D& v);
std::ostream& operator<<(std::ostream& out, const Vector3F& v);

// out = v / |v|; out = v when the length is 0 (a zero vector has no direction,
// so callers that need one check the length). out may be v itself.
void normalize2D(Vector2D& out, const Vector2D& v);
// The same as a value: v scaled to length 1 (a zero vector stays zero).
inline Vector2D normalized2D(const Vector2D& v) {
    Vector2D out;
    normalize2D(out, v);
    return out;
}

// v / |v| when |v| is above minLength, else v unchanged: for directions
// that must not come from a vector too short to give a reliable one.
inline Vector2D normalized2D(const Vector2D& v, double minLength) {
    double length = v.length();
    return length > minLength ? Vector2D(v.x / length, v.y / length) : v;
}

// As normalize2D for three components. When length is given it receives |v|
// (0 when the squared length is not positive).
void normalize3D(Vector3D& out, const Vector3D& v, double* length = nullptr);
// The same as a value: v scaled to length 1 (a zero vector stays zero).
inline Vector3D normalized3D(const Vector3D& v) {
    Vector3D out;
    normalize3D(out, v);
    return out;
}
// out = in / |in| in floats; out = in when the length is 0. length receives
// |in| when given.
void normalize3F(Vector3F& out, const Vector3F& in, float* length = nullptr);

// |v|; 0 when the squared length is not positive (which also covers a NaN
// coordinate).
inline double length3D(const Vector3D& v) {
    double square = v.x * v.x + v.y * v.y + v.z * v.z;
    return square > 0.0 ? std::sqrt(square) : 0.0;
}

// Sum of the squared coordinate differences of two points.
double squaredDistance3D(const Vector3D& a, const Vector3D& b);

// Arithmetic shared by the geometry code.
inline Vector2D operator+(const Vector2D& a, const Vector2D& b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vector2D operator-(const Vector2D& a, const Vector2D& b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vector2D operator*(double k, const Vector2D& v) {
    return {k * v.x, k * v.y};
}
inline Vector2D operator*(const Vector2D& v, double k) {
    return {k * v.x, k * v.y};
}
inline double dot2D(const Vector2D& a, const Vector2D& b) {
    return a.x * b.x + a.y * b.y;
}
// The z component of the 3D cross product: positive when b turns
// counter-clockwise from a.
inline double cross2D(const Vector2D& a, const Vector2D& b) {
    return a.x * b.y - a.y * b.x;
}

inline Vector3D operator+(const Vector3D& a, const Vector3D& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3D operator-(const Vector3D& a, const Vector3D& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3D operator-(const Vector3D& v) {
    return {-v.x, -v.y, -v.z};
}
inline Vector3D operator*(double k, const Vector3D& v) {
    return {k * v.x, k * v.y, k * v.z};
}
inline Vector3D operator*(const Vector3D& v, double k) {
    return {k * v.x, k * v.y, k * v.z};
}
inline double dot3D(const Vector3D& a, const Vector3D& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3D cross3D(const Vector3D& a, const Vector3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline Vector3F operator+(const Vector3F& a, const Vector3F& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3F operator-(const Vector3F& a, const Vector3F& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3F operator*(float k, const Vector3F& v) {
    return {k * v.x, k * v.y, k * v.z};
}
inline float dot3F(const Vector3F& a, const Vector3F& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3F cross3F(const Vector3F& a, const Vector3F& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Exact conversions between the double and float forms.
inline Vector3F toVector3F(const Vector3D& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
inline Vector3D toVector3D(const Vector3F& v) {
    return {v.x, v.y, v.z};
}
