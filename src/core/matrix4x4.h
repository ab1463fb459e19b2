// The 4x4 matrix of placements, cameras and projections.
//
// Sixteen doubles, elements 0-15. Element i*4+j is row i, column j of a matrix
// applied to row vectors on the left (a point p becomes p M); read the same
// storage as column-major and it is the matrix applied to column vectors. The
// rows 0, 1, 2 (elements 0-2, 4-6, 8-10) hold the x, y and z axes, elements
// 12-14 the translation, and element 15 is 1 for placements. Keyword files
// store the sixteen elements in this order.
//
// Angles are degrees, except for setAxisAngleRotation, whose vector's length
// is the angle in radians. Degree conversions take pi as 3.1415927, the value
// every stored angle was written with.
#pragma once

#include <iosfwd>

#include "core/vector.h"

constexpr double kPi = 3.1415927;
constexpr double kDegreesToRadians = kPi / 180.0;
constexpr double kRadiansToDegrees = 180.0 / kPi;

class Matrix4x4 {
public:
    // All sixteen elements 0; use setIdentity for a placement.
    Matrix4x4() = default;
    // The sixteen elements in storage order.
    explicit Matrix4x4(const double (&elements)[16]);

    double& operator[](int index) { return m_[index]; }
    double operator[](int index) const { return m_[index]; }

    // Exact equality of all sixteen elements.
    bool operator==(const Matrix4x4& other) const;
    bool operator!=(const Matrix4x4& other) const { return !(*this == other); }

    // Identity, then the axes in rows 0, 1, 2 and the origin in elements 12-14.
    void setFrame(const Vector3D& origin, const Vector3D& axisX, const Vector3D& axisY,
                  const Vector3D& axisZ);
    // Row 0, 1 or 2 (the x, y or z axis); (0, 0, 0) for any other index.
    Vector3D getAxis(int index) const;
    // Elements 12-14.
    Vector3D getTranslation() const;
    // True when every element lies within 0.00001 of the identity's.
    bool isIdentity() const;

    // Inverts in place by Gauss-Jordan elimination with partial pivoting.
    // Returns 0, or -1 when a pivot is exactly 0 (the matrix is singular);
    // on failure the matrix is left as it was.
    int invert();

    // The identity multiplied on the right by the elementary rotation of each
    // letter of order ("xyz" when null), taken from the last letter to the
    // first, case ignored; any other character ends the processing. For "xyz"
    // the matrix is Rz Ry Rx: a point turns about z first, then y, then x.
    void setEulerRotation(double angleX, double angleY, double angleZ, const char* order = nullptr);
    // The angles (x, y, z in degrees) that setEulerRotation turns into this
    // rotation, for the orders "xyz" (also null), "xzy", "yxz", "zxy" and
    // "zyx"; (0, 0, 0) for any other order. At gimbal lock (the cosine of the
    // middle angle below 0.001) one of the outer angles is set to 0 and the
    // other takes the whole rotation.
    Vector3D getEulerAngles(const char* order = nullptr) const;
    // Refines angles (degrees) by pattern search until setEulerRotation of
    // them is within tolerance of this matrix by rotationDistance, the step
    // falls below 0.00001 degrees, or 1000 rounds have run.
    void fitEulerAngles(Vector3D& angles, const char* order, double tolerance) const;

private:
    double m_[16] = {};
};

std::ostream& operator<<(std::ostream& out, const Matrix4x4& m);

void clearMatrix(Matrix4x4& m);
void setIdentity(Matrix4x4& m);
// The identity with x, y, z in elements 0, 5, 10.
void setScale(Matrix4x4& out, double x, double y, double z);
// The identity with x, y, z in elements 12, 13, 14.
void setTranslation(Matrix4x4& out, double x, double y, double z);
// The same as values.
Matrix4x4 identityMatrix();
Matrix4x4 translationMatrix(const Vector3D& v);

// Sum of the squared differences of the nine rotation elements.
double rotationDistance(const Matrix4x4& a, const Matrix4x4& b);

// The arithmetic below allows out to be one of the operands.

// out(i, j) = sum over k of a(i, k) b(k, j): a point transformed by out is
// transformed by a first, then by b.
void multiplyMatrices(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b);
void scaleMatrix(Matrix4x4& out, const Matrix4x4& m, double factor);
void scaleMatrix(Matrix4x4& out, double factor, const Matrix4x4& m);
void addMatrices(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b);
void subtractMatrices(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b);
void negateMatrix(Matrix4x4& out, const Matrix4x4& m);
void transposeMatrix(Matrix4x4& out, const Matrix4x4& m);
// out = m inverted; returns 0, or -1 with out = m when m is singular.
int invertMatrix(Matrix4x4& out, const Matrix4x4& m);

// out_i = m[i] x + m[4+i] y + m[8+i] z + m[12+i].
void transformPoint(Vector3D& out, const Matrix4x4& m, const Vector3D& p);
void transformPointF(Vector3F& out, const Matrix4x4& m, const Vector3F& p);
// The point (x, y, 0) transformed, keeping x and y.
void transformPoint2D(Vector2D& out, const Matrix4x4& m, const Vector2D& p);
// The transpose applied: out_i = m[4i] x + m[4i+1] y + m[4i+2] z + m[4i+3].
void transformPointTransposed(Vector3D& out, const Vector3D& p, const Matrix4x4& m);

// Rotation about the direction of v by |v| radians; the identity when |v| is
// below 0.00001.
void setAxisAngleRotation(Matrix4x4& out, const Vector3D& v);
// Rotation about axis times factor, as above.
void setAxisAngleRotation(Matrix4x4& out, const Vector3D& axis, double factor);
// Rotation about the unit axis by degrees (the vector form above with the
// angle converted).
void setAxisAngleRotationDegrees(Matrix4x4& out, const Vector3D& axis, double degrees);
// The reflection in the plane through point with unit normal n: upper 3x3
// identity - 2 n n^T, translation 2 (point . n) n.
void setMirrorMatrix(Matrix4x4& out, const Vector3D& point, const Vector3D& n);
// Makes three axes of a frame orthonormal: each is normalised, then the two
// shortest (by lengths, the lengths they had) are rebuilt as cross products
// of the others, the shortest first, since the shortest carry the least
// reliable direction. A zero axis becomes its unit axis first.
void orthonormalizeAxes(Vector3D axes[3], const double lengths[3]);
// The same on rows 0-2 of a matrix by their own lengths; the rest is kept.
void orthonormalizeFrame(Matrix4x4& m);
// The rotation that turns the unit vector from into the unit vector to
// (transformPoint of from gives to). Nearly parallel or opposite vectors take
// a reflection-based form that stays a proper rotation.
void setRotationFromTo(Matrix4x4& out, const Vector3D& from, const Vector3D& to);
