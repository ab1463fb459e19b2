// Rotations as unit quaternions x, y, z, w.
//
// A quaternion and its rotation matrix (toMatrix) follow the matrix
// conventions of Matrix4x4: fromMatrix and toMatrix are inverse to each other,
// fromAxisAngle turns the same way as setAxisAngleRotation, and
// fromEulerAngles builds the same rotation as Matrix4x4::setEulerRotation.
// Angles are degrees.
#pragma once

#include <iosfwd>

#include "core/matrix4x4.h"
#include "core/vector.h"

struct Quaternion {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    // The identity (0, 0, 0, 1).
    Quaternion() = default;
    Quaternion(double x, double y, double z, double w) : x(x), y(y), z(z), w(w) {}
    // Vector part v, scalar part w.
    Quaternion(double w, const Vector3D& v) : x(v.x), y(v.y), z(v.z), w(w) {}

    void setIdentity() { *this = Quaternion(); }
    void setZero() { *this = Quaternion(0.0, 0.0, 0.0, 0.0); }
    void set(double scalar, const Vector3D& v) { *this = Quaternion(scalar, v); }

    // (sin(a/2) axis, cos(a/2)) for a unit axis.
    static Quaternion fromAxisAngle(double degrees, const Vector3D& axis);
    static Quaternion fromXRotation(double degrees);
    static Quaternion fromYRotation(double degrees);
    static Quaternion fromZRotation(double degrees);
    // The rotation of Matrix4x4::setEulerRotation for the same angles and
    // order ("xyz" when null, letters in either case); any character that
    // names no axis ends the processing.
    static Quaternion fromEulerAngles(double angleX, double angleY, double angleZ,
                                      const char* order = nullptr);
    // The quaternion of the rotation part of m.
    static Quaternion fromMatrix(const Matrix4x4& m);

    // The Hamilton product a b: the rotation of b, then that of a.
    static Quaternion multiply(const Quaternion& a, const Quaternion& b);
    // Spherical interpolation along the shorter arc; linear weights when the
    // two are within 0.000001 of parallel.
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, double t);
    // Linear interpolation along the shorter arc, not renormalised.
    static Quaternion lerp(const Quaternion& a, const Quaternion& b, double t);

    // The rotation matrix of a unit quaternion (translation 0).
    Matrix4x4 toMatrix() const;
    // v turned by the rotation matrix.
    Vector3D rotate(const Vector3D& v) const;
    // Euler angles of the rotation, fitted from the given start angles.
    Vector3D eulerAngles(const Vector3D& startAngles, const char* order = nullptr) const;
    // Rotation angle in degrees; 0 when the vector part is nearly zero.
    double angle() const;

    Quaternion conjugate() const { return Quaternion(-x, -y, -z, w); }
    // Conjugate divided by the squared norm; -1 (unchanged) when the norm is 0.
    int invert();
    // Scaled to unit length; -1 (unchanged) when the norm is 0.
    int normalize();

    Quaternion& operator+=(const Quaternion& other);
    Quaternion& operator-=(const Quaternion& other);
};

Quaternion operator+(const Quaternion& a, const Quaternion& b);
Quaternion operator-(const Quaternion& a, const Quaternion& b);
Quaternion operator*(const Quaternion& q, double factor);
Quaternion operator*(double factor, const Quaternion& q);

std::ostream& operator<<(std::ostream& out, const Quaternion& q);
