/*
 * Builds rotation quaternions from axis angles, Euler angles or a rotation matrix, combines them
 * with the Hamilton product, interpolates between them, and turns them back into matrices and
 * angles. Conversions to vectors and Euler angles go through toMatrix, and fromMatrix reads the
 * same element layout back, so the two round-trip for a unit quaternion. invert and normalize work
 * in place and return -1, leaving the value unchanged, only when the norm is exactly zero.
 */
#include "core/quaternion.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ostream>

Quaternion Quaternion::fromAxisAngle(double degrees, const Vector3D& axis) {
    // Half the angle, in radians: 90 degrees about z gives sin and cos of 45 degrees, so (0, 0,
    // 0.7071, 0.7071). The axis components are scaled as given, so the result has unit length only
    // when the axis does.
    double half = 0.5 * degrees * kDegreesToRadians;
    double s = std::sin(half);
    return Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

Quaternion Quaternion::fromXRotation(double degrees) {
    return fromAxisAngle(degrees, Vector3D(1.0, 0.0, 0.0));
}

Quaternion Quaternion::fromYRotation(double degrees) {
    return fromAxisAngle(degrees, Vector3D(0.0, 1.0, 0.0));
}

Quaternion Quaternion::fromZRotation(double degrees) {
    return fromAxisAngle(degrees, Vector3D(0.0, 0.0, 1.0));
}

Quaternion Quaternion::fromEulerAngles(double angleX, double angleY, double angleZ,
                                       const char* order) {
    if (!order) order = "xyz";
    // setEulerRotation multiplies each later rotation on the right of the
    // row-vector matrix, so it acts before the rotations already there; with
    // the Hamilton product that is multiplication on the left.
    Quaternion q;
    // For "xyz" the loop builds X·(Y·Z). Because the loop runs backwards, a character that names
    // no axis drops the letters before it: "x?z" gives only the z rotation.
    for (int i = static_cast<int>(std::strlen(order)) - 1; i >= 0; --i) {
        char axis = static_cast<char>(std::tolower(static_cast<unsigned char>(order[i])));
        Quaternion step;
        if (axis == 'x') {
            step = fromXRotation(angleX);
        } else if (axis == 'y') {
            step = fromYRotation(angleY);
        } else if (axis == 'z') {
            step = fromZRotation(angleZ);
        } else {
            break;
        }
        q = multiply(step, q);
    }
    return q;
}

Quaternion Quaternion::fromMatrix(const Matrix4x4& m) {
    double trace = m[0] + m[5] + m[10];
    // For a unit quaternion trace + 1 equals 4w², so s is 2w and k is 1/(4w), and w is large
    // enough to divide by. The identity gives trace 3, s = 2 and (0, 0, 0, 1).
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0);
        double k = 0.5 / s;
        return Quaternion((m[6] - m[9]) * k, (m[8] - m[2]) * k, (m[1] - m[4]) * k, 0.5 * s);
    }
    // Start from the largest diagonal element so the square root is taken of
    // the largest of the four candidates.
    int axis = 0;
    if (m[5] > m[0]) axis = 1;
    if (m[10] > m[axis * 5]) axis = 2;
    Quaternion q;
    switch (axis) {
        case 0: {
            // A half turn about x has the diagonal 1, -1, -1 and a trace of -1, so axis 0 is
            // chosen, s = 2, k = 0.25, and the result is (1, 0, 0, 0).
            double s = std::sqrt(m[0] - m[5] - m[10] + 1.0);
            // When s is 0, k becomes 0, so the other components come out as 0 instead of dividing
            // by zero.
            double k = s != 0.0 ? 0.5 / s : 0.0;
            q = Quaternion(0.5 * s, (m[4] + m[1]) * k, (m[8] + m[2]) * k, (m[6] - m[9]) * k);
            break;
        }
        case 1: {
            double s = std::sqrt(m[5] - m[10] - m[0] + 1.0);
            double k = s != 0.0 ? 0.5 / s : 0.0;
            q = Quaternion((m[4] + m[1]) * k, 0.5 * s, (m[9] + m[6]) * k, (m[8] - m[2]) * k);
            break;
        }
        default: {
            double s = std::sqrt(m[10] - m[0] - m[5] + 1.0);
            double k = s != 0.0 ? 0.5 / s : 0.0;
            q = Quaternion((m[8] + m[2]) * k, (m[9] + m[6]) * k, 0.5 * s, (m[1] - m[4]) * k);
            break;
        }
    }
    return q;
}

Quaternion Quaternion::multiply(const Quaternion& a, const Quaternion& b) {
    return Quaternion(a.w * b.x + b.w * a.x + a.y * b.z - a.z * b.y,
                      a.w * b.y + b.w * a.y + a.z * b.x - a.x * b.z,
                      a.w * b.z + b.w * a.z + a.x * b.y - a.y * b.x,
                      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, double t) {
    double dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    Quaternion end = b;
    // q and -q are the same rotation. Flipping b when the dot product is negative makes the
    // interpolation take the shorter arc.
    if (dot < 0.0) {
        dot = -dot;
        end = -1.0 * b;
    }
    double weightA = 1.0 - t;
    double weightB = t;
    // Near parallel, sin(theta) tends to 0, so the linear weights are kept. Identity to (0, 0,
    // 0.7071, 0.7071) at t = 0.5 gives theta = 45 degrees, both weights 0.5412, and (0, 0, 0.3827,
    // 0.9239), the 45-degree turn.
    if (1.0 - dot > 0.000001) {
        // std::min keeps a dot product that rounded above 1 inside the domain of acos.
        double theta = std::acos(std::min(dot, 1.0));
        double sinTheta = std::sin(theta);
        weightA = std::sin((1.0 - t) * theta) / sinTheta;
        weightB = std::sin(t * theta) / sinTheta;
    }
    return weightA * a + weightB * end;
}

Quaternion Quaternion::lerp(const Quaternion& a, const Quaternion& b, double t) {
    double dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    Quaternion end = dot < 0.0 ? -1.0 * b : b;
    // Halfway between the same two quaternions the sum is (0, 0, 0.3536, 0.8536), whose length is
    // about 0.924; normalize() turns it back into a unit rotation.
    return (1.0 - t) * a + t * end;
}

Matrix4x4 Quaternion::toMatrix() const {
    // Column-major storage of the column-vector rotation, as Matrix4x4 reads
    // it: R[i][j] in element j*4+i.
    Matrix4x4 m;
    ::setIdentity(m);
    // Only the nine rotation entries are written; the rest keep what ::setIdentity left. The
    // result is a pure rotation only for a unit quaternion.
    m[0] = 1.0 - 2.0 * (y * y + z * z);
    m[1] = 2.0 * (x * y + w * z);
    m[2] = 2.0 * (x * z - w * y);
    m[4] = 2.0 * (x * y - w * z);
    m[5] = 1.0 - 2.0 * (x * x + z * z);
    m[6] = 2.0 * (y * z + w * x);
    m[8] = 2.0 * (x * z + w * y);
    m[9] = 2.0 * (y * z - w * x);
    m[10] = 1.0 - 2.0 * (x * x + y * y);
    return m;
}

Vector3D Quaternion::rotate(const Vector3D& v) const {
    Vector3D out;
    transformPoint(out, toMatrix(), v);
    return out;
}

Vector3D Quaternion::eulerAngles(const Vector3D& startAngles, const char* order) const {
    Vector3D angles = startAngles;
    // The start angles seed the fit, which uses a tolerance of 0.00001; the fitted copy is
    // returned.
    toMatrix().fitEulerAngles(angles, order, 0.00001);
    return angles;
}

double Quaternion::angle() const {
    double vectorSquare = x * x + y * y + z * z;
    if (vectorSquare < 0.000001) return 0.0;
    double norm = std::sqrt(vectorSquare + w * w);
    // Dividing w by the full norm gives the same angle for a non-unit quaternion. (0, 0, 0.7071,
    // 0.7071) gives 90 degrees, and its negative gives 270 degrees, the same turn measured the
    // long way round.
    return 2.0 * std::acos(std::clamp(w / norm, -1.0, 1.0)) * kRadiansToDegrees;
}

int Quaternion::invert() {
    double square = x * x + y * y + z * z + w * w;
    if (square == 0.0) return -1;
    *this = conjugate() * (1.0 / square);
    return 0;
}

int Quaternion::normalize() {
    double square = x * x + y * y + z * z + w * w;
    if (square == 0.0) return -1;
    *this = *this * (1.0 / std::sqrt(square));
    return 0;
}

Quaternion& Quaternion::operator+=(const Quaternion& other) {
    x += other.x;
    y += other.y;
    z += other.z;
    w += other.w;
    return *this;
}

Quaternion& Quaternion::operator-=(const Quaternion& other) {
    x -= other.x;
    y -= other.y;
    z -= other.z;
    w -= other.w;
    return *this;
}

Quaternion operator+(const Quaternion& a, const Quaternion& b) {
    Quaternion sum = a;
    return sum += b;
}

Quaternion operator-(const Quaternion& a, const Quaternion& b) {
    Quaternion difference = a;
    return difference -= b;
}

Quaternion operator*(const Quaternion& q, double factor) {
    return Quaternion(q.x * factor, q.y * factor, q.z * factor, q.w * factor);
}

Quaternion operator*(double factor, const Quaternion& q) {
    return q * factor;
}

std::ostream& operator<<(std::ostream& out, const Quaternion& q) {
    return out << '(' << q.x << ", " << q.y << ", " << q.z << "; " << q.w << ')';
}
