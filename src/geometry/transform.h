// A node's placement relative to its parent: a pivot (origin), a
// translation, rotation angles in degrees, scale factors, the order in which
// translate, rotate and scale apply ("trs" by default: scale and rotate about
// the origin, then translate) and the order of the axis rotations ("xyz").
//
// The components and the matrix are two views of one placement, kept in step
// by every setter: setting a component rebuilds the matrix, setting the
// matrix derives the components from it. Getters only read, so any number of
// threads may read one Transform. The origin is never derived from the
// matrix.
#pragma once

#include <iosfwd>

#include "core/matrix4x4.h"
#include "core/vector.h"

class Transform {
public:
    explicit Transform(const char* order = "trs", const char* rotationOrder = "xyz");

    // Origin, translate and rotate zero, scale one; the matrix is rebuilt on
    // its next use.
    void reset();

    const Vector3D& origin() const;
    const Vector3D& translate() const;
    const Vector3D& rotate() const;
    const Vector3D& scale() const;
    void setOrigin(const Vector3D& value);
    void setTranslate(const Vector3D& value);
    void setRotate(const Vector3D& value);
    void setScale(const Vector3D& value);
    // All four components at once, with one rebuild of the matrix: the same
    // matrix as the four setters one after another.
    void setComponents(const Vector3D& origin, const Vector3D& translate, const Vector3D& rotate,
                       const Vector3D& scale);

    // Three letters of t, r and s (either case), applied first to last.
    void setOrder(const char* order);
    const char* order() const { return order_; }
    // Three letters of x, y and z.
    void setRotationOrder(const char* order);
    const char* rotationOrder() const { return rotationOrder_; }

    const Matrix4x4& matrix() const { return matrix_; }
    // Keeps matrix and derives translate, rotate and scale from it for the
    // transform and rotation orders: scale is the length of each axis (of
    // each row when scale applies before the rotation, of each column when
    // after it), rotate the Euler angles of the re-orthonormalised axes in
    // closed form, and translate what the other steps leave. Of the angle
    // triples that give the rotation, the one nearest the current angles is
    // taken (at gimbal lock the current first angle is kept), so components
    // set from a matrix rebuild it to rounding and stay continuous.
    void setMatrix(const Matrix4x4& matrix);
    // The components are always up to date; kept for callers that ask.
    void updateComponents() const {}

    // The rotation of the rotate angles alone, in the order "xyz".
    void rotationMatrix(Matrix4x4& out) const;

    // Sets the components from a matrix around the given pivot: translate is
    // the matrix's translation less the pivot, scale the axis lengths (a zero
    // axis becomes its unit axis with scale 1), rotate the Euler angles of the
    // normalised axes in the given rotation order (nearest the current
    // angles, as setMatrix).
    void decompose(const Matrix4x4& matrix, const Vector3D& pivot, const char* order,
                   const char* rotationOrder);

    // Blends origin, translate, rotate and scale towards other by factor;
    // factor 0 gives this placement's components and 1 other's, exactly.
    // With shortestPath, the start angles are replaced by the equivalent
    // triple nearest other's (each angle within half a turn, or the second
    // Euler solution where that is nearer), so the blend takes the short way.
    // out gets the orders "trs" and "xyz".
    void interpolate(Transform& out, const Transform& other, double factor,
                     bool shortestPath) const;

    // True when every compared component differs by at most tolerance; the
    // origin only when compareOrigin is set; the order texts never.
    bool nearlyEquals(const Transform& other, bool compareOrigin, double tolerance) const;
    bool equals(const Transform& other) const { return nearlyEquals(other, true, 0.0); }

    // Sets out's rotation so that its -z axis points from this placement to
    // other's; with setScale its scale becomes the distance between them.
    void aimAt(Transform& out, const Transform& other, bool originRelative, bool setScale) const;
    // Sets out to a frame whose z axis points from other's position to this
    // one's.
    void facingFrom(Transform& out, const Transform& other) const;

private:
    void buildMatrix();
    // Derives translate, rotate and scale from matrix_.
    void deriveComponents();
    // The matrix of one letter of the order about the pivot; false for a
    // letter that is not t, r or s.
    bool stepMatrix(char letter, const Vector3D& pivot, Matrix4x4& step) const;

    Vector3D origin_;
    Vector3D translate_;
    Vector3D rotate_;
    Vector3D scale_{1.0, 1.0, 1.0};
    Matrix4x4 matrix_;
    char order_[4];
    char rotationOrder_[4];
};

std::ostream& operator<<(std::ostream& out, const Transform& t);

// The Euler angles (degrees, x y z) that setEulerRotation turns into the
// rotation in the given order (three distinct axis letters, "xyz" when null),
// in closed form for every order. Of the triples that give the rotation, the
// one nearest near is taken: each angle moved by whole turns, the second
// solution (a + 180, 180 - b, c + 180) where nearer, and at gimbal lock the
// first angle of near kept. near itself for an order that is not three
// distinct axes.
Vector3D eulerAnglesNear(const Matrix4x4& rotation, const char* order, const Vector3D& near);
