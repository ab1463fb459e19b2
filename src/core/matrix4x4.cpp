/*
 * Implements a 4x4 double matrix stored row-major in 16 elements and used with points as row
 * vectors. The three axes sit in rows 0-2 (elements 0-2, 4-6, 8-10) and the translation in
 * elements 12-14, which is how setFrame writes them and transformPoint reads them.
 * multiplyMatrices(out, a, b) forms a·b, so a point transformed by the product goes through a
 * first, then b. Rotations are built from Euler angles, an axis-angle vector, a pair of directions
 * or a mirror plane. getEulerAngles and fitEulerAngles recover angles, and orthonormalizeFrame
 * removes scale and shear from the axes.
 */
#include "core/matrix4x4.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string_view>

namespace {

// Sets m to the elementary rotation about one axis by an angle in radians.
// Returns false for a character that names no axis.
bool setAxisRotation(Matrix4x4& m, char axis, double radians) {
    // m is reset to the identity even for a bad axis. With row vectors the 'x' case maps y to c·y
    // − s·z and z to s·y + c·z. For example, 90° about z (c 0, s 1) turns (1, 0, 0) into (0, 1,
    // 0).
    double c = std::cos(radians);
    double s = std::sin(radians);
    setIdentity(m);
    switch (axis) {
        case 'x':
            m[5] = c;
            m[6] = s;
            m[9] = -s;
            m[10] = c;
            return true;
        case 'y':
            m[0] = c;
            m[2] = -s;
            m[8] = s;
            m[10] = c;
            return true;
        case 'z':
            m[0] = c;
            m[1] = s;
            m[4] = -s;
            m[5] = c;
            return true;
        default:
            return false;
    }
}

// Rounding can leave a sine slightly beyond ±1, where asin would return NaN.
double clampedAsin(double value) {
    return std::asin(std::clamp(value, -1.0, 1.0));
}

// Below this cosine of the middle angle the outer two axes coincide.
constexpr double kGimbalCosine = 0.001;

}  // namespace

Matrix4x4::Matrix4x4(const double (&elements)[16]) {
    // The 16 values are taken in storage order, row by row.
    std::copy(elements, elements + 16, m_);
}

bool Matrix4x4::operator==(const Matrix4x4& other) const {
    // The comparison is exact, unlike isIdentity's tolerance.
    return std::equal(m_, m_ + 16, other.m_);
}

void Matrix4x4::setFrame(const Vector3D& origin, const Vector3D& axisX, const Vector3D& axisY,
                         const Vector3D& axisZ) {
    setIdentity(*this);
    const Vector3D* axes[3] = {&axisX, &axisY, &axisZ};
    for (int row = 0; row < 3; ++row) {
        m_[row * 4 + 0] = axes[row]->x;
        m_[row * 4 + 1] = axes[row]->y;
        m_[row * 4 + 2] = axes[row]->z;
    }
    m_[12] = origin.x;
    m_[13] = origin.y;
    m_[14] = origin.z;
}

Vector3D Matrix4x4::getAxis(int index) const {
    // Indices other than 0, 1 and 2 give a default-constructed Vector3D.
    if (index < 0 || index > 2) return Vector3D();
    return Vector3D(m_[index * 4], m_[index * 4 + 1], m_[index * 4 + 2]);
}

Vector3D Matrix4x4::getTranslation() const {
    return Vector3D(m_[12], m_[13], m_[14]);
}

bool Matrix4x4::isIdentity() const {
    for (int i = 0; i < 16; ++i) {
        // i % 5 == 0 picks 0, 5, 10 and 15, the diagonal. Each element may differ by at most
        // 0.00001; a NaN fails the <= test and makes the result false.
        double expected = (i % 5 == 0) ? 1.0 : 0.0;
        if (!(std::fabs(m_[i] - expected) <= 0.00001)) return false;
    }
    return true;
}

int Matrix4x4::invert() {
    // Eliminate on copies so that a singular matrix is left untouched.
    double a[16];
    std::copy(m_, m_ + 16, a);
    double inverse[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Gauss-Jordan elimination with partial pivoting. Each column's largest remaining entry
    // becomes the pivot, its row is scaled to 1, and the column is cleared from every other row.
    // The same row operations turn the identity into the inverse.
    for (int col = 0; col < 4; ++col) {
        int pivotRow = col;
        for (int row = col + 1; row < 4; ++row) {
            if (std::fabs(a[row * 4 + col]) > std::fabs(a[pivotRow * 4 + col])) pivotRow = row;
        }
        // Only an exact zero pivot is refused, returning -1 with the matrix unchanged; a nearly
        // singular matrix is still inverted.
        if (a[pivotRow * 4 + col] == 0.0) return -1;
        if (pivotRow != col) {
            for (int k = 0; k < 4; ++k) {
                std::swap(a[pivotRow * 4 + k], a[col * 4 + k]);
                std::swap(inverse[pivotRow * 4 + k], inverse[col * 4 + k]);
            }
        }
        double pivot = a[col * 4 + col];
        for (int k = 0; k < 4; ++k) {
            a[col * 4 + k] /= pivot;
            inverse[col * 4 + k] /= pivot;
        }
        for (int row = 0; row < 4; ++row) {
            if (row == col) continue;
            double factor = a[row * 4 + col];
            if (factor == 0.0) continue;
            for (int k = 0; k < 4; ++k) {
                a[row * 4 + k] -= factor * a[col * 4 + k];
                inverse[row * 4 + k] -= factor * inverse[col * 4 + k];
            }
        }
    }
    std::copy(inverse, inverse + 16, m_);
    return 0;
}

void Matrix4x4::setEulerRotation(double angleX, double angleY, double angleZ, const char* order) {
    if (!order) order = "xyz";
    setIdentity(*this);
    Matrix4x4 rotation;
    // Letters are applied from last to first, each multiplied on the right, so "xyz" builds
    // Rz·Ry·Rx; with row vectors a point goes through z first, then y, then x.
    for (int i = static_cast<int>(std::strlen(order)) - 1; i >= 0; --i) {
        char axis = static_cast<char>(std::tolower(static_cast<unsigned char>(order[i])));
        // Letters are lowered, so "XYZ" works as "xyz". A letter other than x, y or z stops the
        // build there, leaving only the rotations of the letters to its right.
        double degrees = axis == 'x' ? angleX : axis == 'y' ? angleY : angleZ;
        if (!setAxisRotation(rotation, axis, degrees * kDegreesToRadians)) return;
        // Here out aliases a, which multiplyMatrices allows because it builds a temporary.
        multiplyMatrices(*this, *this, rotation);
    }
}

Vector3D Matrix4x4::getEulerAngles(const char* order) const {
    const double* m = m_;
    // Unlike setEulerRotation, the order is matched exactly, in lower case, against five names;
    // any other text, "yzx" or "XYZ" included, gives (0, 0, 0).
    std::string_view name = order ? order : "xyz";
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    if (name == "xyz") {
        // The middle axis's angle comes from the sine in one element, so it lies in −90°..90°; the
        // outer two come from atan2 of element pairs and cover −180°..180°.
        y = clampedAsin(m[8]);
        // Near ±90° for the middle axis (cosine below 0.001), the outer two rotations act about
        // the same axis, so one of them is set to 0 and the other takes the whole turn.
        if (std::fabs(std::cos(y)) >= kGimbalCosine) {
            x = std::atan2(-m[9], m[10]);
            z = std::atan2(-m[4], m[0]);
        } else {
            x = 0.0;
            z = std::atan2(m[1], m[5]);
        }
    } else if (name == "xzy") {
        z = clampedAsin(-m[4]);
        if (std::fabs(std::cos(z)) >= kGimbalCosine) {
            x = std::atan2(m[6], m[5]);
            y = std::atan2(m[8], m[0]);
        } else {
            // s is ±1 or nearly so here, because the cosine is below 0.001, so dividing by it only
            // fixes the signs of the atan2 arguments.
            double s = std::sin(z);
            y = 0.0;
            x = std::atan2(m[2] / s, m[1] / s);
        }
    } else if (name == "yxz") {
        x = clampedAsin(-m[9]);
        if (std::fabs(std::cos(x)) >= kGimbalCosine) {
            y = std::atan2(m[8], m[10]);
            z = std::atan2(m[1], m[5]);
        } else {
            z = 0.0;
            y = std::atan2(-m[2], m[0]);
        }
    } else if (name == "zxy") {
        x = clampedAsin(m[6]);
        if (std::fabs(std::cos(x)) >= kGimbalCosine) {
            y = std::atan2(-m[2], m[10]);
            z = std::atan2(-m[4], m[5]);
        } else {
            z = 0.0;
            y = std::atan2(m[8], m[0]);
        }
    } else if (name == "zyx") {
        y = clampedAsin(-m[2]);
        if (std::fabs(std::cos(y)) >= kGimbalCosine) {
            x = std::atan2(m[6], m[10]);
            z = std::atan2(m[1], m[0]);
        } else {
            double s = std::sin(y);
            z = 0.0;
            x = std::atan2(m[4] / s, m[8] / s);
        }
    }
    // Results are in degrees, matching setEulerRotation's inputs.
    return Vector3D(x * kRadiansToDegrees, y * kRadiansToDegrees, z * kRadiansToDegrees);
}

void Matrix4x4::fitEulerAngles(Vector3D& angles, const char* order, double tolerance) const {
    // Measures the squared distance between this matrix's rotation part and the rotation built
    // from the angles; translation is ignored.
    auto distanceAt = [&](const Vector3D& a) {
        Matrix4x4 rotation;
        rotation.setEulerRotation(a.x, a.y, a.z, order);
        return rotationDistance(*this, rotation);
    };
    // Pattern search from the given angles. Each round tries ±step on each angle and takes the
    // best improvement; a round without one halves the step. Starting from kPi, 19 halvings bring
    // the step below 0.00001 (π/2^19 ≈ 6·10^-6). Whichever comes first ends the search: that step
    // limit, a distance under tolerance, or the 1000-round cap.
    double step = kPi;
    for (int round = 0; round < 1000; ++round) {
        Vector3D best = angles;
        double bestDistance = distanceAt(angles);
        bool moved = false;
        const Vector3D moves[6] = {{step, 0, 0},  {-step, 0, 0}, {0, step, 0},
                                   {0, -step, 0}, {0, 0, step},  {0, 0, -step}};
        for (const Vector3D& move : moves) {
            Vector3D candidate(angles.x + move.x, angles.y + move.y, angles.z + move.z);
            double distance = distanceAt(candidate);
            // Only a strict improvement counts, so ties keep the current angles and lead to a
            // halving.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = candidate;
                moved = true;
            }
        }
        if (moved) {
            angles = best;
        } else {
            step *= 0.5;
        }
        if (bestDistance < tolerance || step < 0.00001) break;
    }
}

std::ostream& operator<<(std::ostream& out, const Matrix4x4& m) {
    out << '[';
    for (int i = 0; i < 16; ++i) {
        // Rows are separated by "; ", so the identity prints as [1 0 0 0; 0 1 0 0; 0 0 1 0; 0 0 0
        // 1].
        if (i > 0) out << (i % 4 == 0 ? "; " : " ");
        out << m[i];
    }
    return out << ']';
}

void clearMatrix(Matrix4x4& m) {
    for (int i = 0; i < 16; ++i) m[i] = 0.0;
}

void setIdentity(Matrix4x4& m) {
    static constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) m[i] = kIdentity[i];
}

void setScale(Matrix4x4& out, double x, double y, double z) {
    setIdentity(out);
    out[0] = x;
    out[5] = y;
    out[10] = z;
}

void setTranslation(Matrix4x4& out, double x, double y, double z) {
    setIdentity(out);
    out[12] = x;
    out[13] = y;
    out[14] = z;
}

Matrix4x4 identityMatrix() {
    Matrix4x4 m;
    setIdentity(m);
    return m;
}

Matrix4x4 translationMatrix(const Vector3D& v) {
    Matrix4x4 m;
    setTranslation(m, v.x, v.y, v.z);
    return m;
}

double rotationDistance(const Matrix4x4& a, const Matrix4x4& b) {
    // Only the upper-left 3x3 is compared, and the sum of squares is returned without a root. For
    // example, the identity against a 180° turn about z differs by 2 in elements 0 and 5, giving
    // 8.
    static const int kRotationElements[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    double sum = 0.0;
    for (int i : kRotationElements) {
        double d = a[i] - b[i];
        sum += d * d;
    }
    return sum;
}

// Each element is the sum, from 0 and in the order k = 0..3, of the
// products a[i][k] b[k][j]; a row's four sums are formed side by side, so
// that the compiler can work on several of them at once.
void multiplyMatrices(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b) {
    // product is a temporary, so out may be a or b, as setEulerRotation uses it.
    Matrix4x4 product;
    for (int i = 0; i < 4; ++i) {
        double row[4] = {0.0, 0.0, 0.0, 0.0};
        for (int k = 0; k < 4; ++k) {
            const double factor = a[i * 4 + k];
            for (int j = 0; j < 4; ++j) row[j] += factor * b[k * 4 + j];
        }
        for (int j = 0; j < 4; ++j) product[i * 4 + j] = row[j];
    }
    out = product;
}

void scaleMatrix(Matrix4x4& out, const Matrix4x4& m, double factor) {
    for (int i = 0; i < 16; ++i) out[i] = m[i] * factor;
}

void scaleMatrix(Matrix4x4& out, double factor, const Matrix4x4& m) {
    scaleMatrix(out, m, factor);
}

void addMatrices(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i) out[i] = a[i] + b[i];
}

void subtractMatrices(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i) out[i] = a[i] - b[i];
}

void negateMatrix(Matrix4x4& out, const Matrix4x4& m) {
    for (int i = 0; i < 16; ++i) out[i] = -m[i];
}

void transposeMatrix(Matrix4x4& out, const Matrix4x4& m) {
    // The temporary lets out be m.
    Matrix4x4 transposed;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) transposed[j * 4 + i] = m[i * 4 + j];
    }
    out = transposed;
}

int invertMatrix(Matrix4x4& out, const Matrix4x4& m) {
    // On failure out still holds the copy of m, and -1 is returned.
    out = m;
    return out.invert();
}

void transformPoint(Vector3D& out, const Matrix4x4& m, const Vector3D& p) {
    // Elements 3, 7, 11 and 15 are not read: the point is taken as (x, y, z, 1), with no division
    // by w.
    Vector3D result(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                    m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
    out = result;
}

void transformPointF(Vector3F& out, const Matrix4x4& m, const Vector3F& p) {
    Vector3D result;
    transformPoint(result, m, Vector3D(p.x, p.y, p.z));
    // Computed in double and rounded to float only at the end.
    out = Vector3F(static_cast<float>(result.x), static_cast<float>(result.y),
                   static_cast<float>(result.z));
}

void transformPoint2D(Vector2D& out, const Matrix4x4& m, const Vector2D& p) {
    // Uses only the x and y rows and the x, y translation, as for a point with z 0.
    Vector2D result(m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]);
    out = result;
}

void transformPointTransposed(Vector3D& out, const Vector3D& p, const Matrix4x4& m) {
    // Multiplies by the transpose: each output coordinate is a row of m dotted with (x, y, z, 1),
    // with elements 3, 7 and 11 as the offset. For a pure rotation with those elements 0, this
    // undoes transformPoint's rotation.
    Vector3D result(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
                    m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                    m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
    out = result;
}

void setAxisAngleRotation(Matrix4x4& out, const Vector3D& v) {
    Vector3D axis;
    double angle = 0.0;
    // The vector's length, as normalize3D reports it, is the angle in radians, and its direction
    // is the axis; below 0.00001 the result stays the identity.
    normalize3D(axis, v, &angle);
    setIdentity(out);
    if (angle < 0.00001) return;
    double c = std::cos(angle);
    double s = std::sin(angle);
    double t = 1.0 - c;
    double x = axis.x;
    double y = axis.y;
    double z = axis.z;
    // Laid out like setAxisRotation: the axis (0, 0, 1) gives c, s in elements 0, 1 and −s, c in
    // 4, 5, the same as its 'z' case.
    out[0] = c + t * x * x;
    out[1] = t * x * y + s * z;
    out[2] = t * x * z - s * y;
    out[4] = t * x * y - s * z;
    out[5] = c + t * y * y;
    out[6] = t * y * z + s * x;
    out[8] = t * x * z + s * y;
    out[9] = t * y * z - s * x;
    out[10] = c + t * z * z;
}

void setAxisAngleRotation(Matrix4x4& out, const Vector3D& axis, double factor) {
    // The axis is scaled by factor, so with a unit axis, factor is the angle in radians; a zero
    // factor gives the identity.
    setAxisAngleRotation(out, Vector3D(axis.x * factor, axis.y * factor, axis.z * factor));
}

void setRotationFromTo(Matrix4x4& out, const Vector3D& from, const Vector3D& to) {
    // R is built for column vectors (R from = to) and stored column-major,
    // R[i][j] in element j*4+i, which is how transformPoint reads it.
    const double f[3] = {from.x, from.y, from.z};
    const double t[3] = {to.x, to.y, to.z};
    double r[3][3];
    // e is the cosine of the angle between the directions only when both are unit length, which
    // the formulas below rely on. Example: from (1, 0, 0) to (0, 1, 0) gives e 0, v (0, 0, 1) and
    // h 1. Then r[1][0] = 1, r[0][1] = −1 and r[2][2] = 1, a 90° turn about z that maps from onto
    // to.
    double e = f[0] * t[0] + f[1] * t[1] + f[2] * t[2];
    // h = 1/(1 + e) grows without bound as e nears −1, so both near-parallel and near-opposite
    // directions take this branch.
    if (std::fabs(e) > 0.999999) {
        // Nearly parallel: reflect through the coordinate axis least aligned
        // with from, twice, which composes to a proper rotation.
        double a[3] = {std::fabs(f[0]), std::fabs(f[1]), std::fabs(f[2])};
        double x[3] = {0.0, 0.0, 0.0};
        // x is the unit axis where from's component is smallest in magnitude, so u = x − from
        // stays well away from zero.
        if (a[0] < a[1]) {
            x[a[0] < a[2] ? 0 : 2] = 1.0;
        } else {
            x[a[1] < a[2] ? 1 : 2] = 1.0;
        }
        double u[3];
        double v[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = x[i] - f[i];
            v[i] = x[i] - t[i];
        }
        double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
        double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        double uv = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
        // The matrix is (I − c2 v vᵀ)(I − c1 u uᵀ) multiplied out: the first reflection maps from
        // onto x, and the second maps x onto to.
        double c1 = 2.0 / uu;
        double c2 = 2.0 / vv;
        double c3 = c1 * c2 * uv;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                r[i][j] = -c1 * u[i] * u[j] - c2 * v[i] * v[j] + c3 * v[i] * u[j];
            }
            r[i][i] += 1.0;
        }
    } else {
        double v[3] = {f[1] * t[2] - f[2] * t[1], f[2] * t[0] - f[0] * t[2],
                       f[0] * t[1] - f[1] * t[0]};
        double h = 1.0 / (1.0 + e);
        double hvx = h * v[0];
        double hvz = h * v[2];
        double hvxy = hvx * v[1];
        double hvxz = hvx * v[2];
        double hvyz = hvz * v[1];
        r[0][0] = e + hvx * v[0];
        r[0][1] = hvxy - v[2];
        r[0][2] = hvxz + v[1];
        r[1][0] = hvxy + v[2];
        r[1][1] = e + h * v[1] * v[1];
        r[1][2] = hvyz - v[0];
        r[2][0] = hvxz - v[1];
        r[2][1] = hvyz + v[0];
        r[2][2] = e + hvz * v[2];
    }
    setIdentity(out);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out[j * 4 + i] = r[i][j];
    }
}

void setAxisAngleRotationDegrees(Matrix4x4& out, const Vector3D& axis, double degrees) {
    setAxisAngleRotation(out, axis, degrees * kDegreesToRadians);
}

void setMirrorMatrix(Matrix4x4& out, const Vector3D& point, const Vector3D& n) {
    // Reflects across the plane through point with normal n, which must be unit length. The 3x3
    // part is I − 2 n nᵀ and the translation is 2(point·n)n, so for n (0, 0, 1) and point (0, 0,
    // 5) the origin maps to (0, 0, 10).
    setIdentity(out);
    const double v[3] = {n.x, n.y, n.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i * 4 + j] -= 2.0 * v[i] * v[j];
    double d = 2.0 * (point.x * n.x + point.y * n.y + point.z * n.z);
    out[12] = d * n.x;
    out[13] = d * n.y;
    out[14] = d * n.z;
}

void orthonormalizeAxes(Vector3D axes[3], const double lengths[3]) {
    static const Vector3D kUnit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Axes are normalized first; a zero axis is replaced by the matching unit axis.
    for (int i = 0; i < 3; ++i) {
        double length = 0.0;
        normalize3D(axes[i], axes[i], &length);
        if (length == 0.0) axes[i] = kUnit[i];
    }
    auto rebuild = [axes](int i) {
        // Axis i becomes the cross product of the next two in cyclic order (y×z for x), which
        // keeps the frame right-handed; parallel axes give a zero product, and the axis is then
        // kept.
        Vector3D c = cross3D(axes[(i + 1) % 3], axes[(i + 2) % 3]);
        double length = 0.0;
        normalize3D(c, c, &length);
        if (length != 0.0) axes[i] = c;
    };
    // The shortest axis (lowest index on ties) is rebuilt from the other two. Then the shorter of
    // those two is rebuilt from it and the longest, so the longest axis keeps its direction. For
    // lengths 1, 3, 2: x is rebuilt as y×z, then z as x×y.
    int shortest = lengths[1] < lengths[0] ? 1 : 0;
    if (lengths[2] < lengths[shortest]) shortest = 2;
    rebuild(shortest);
    int next = (shortest + 1) % 3, after = (shortest + 2) % 3;
    rebuild(lengths[after] < lengths[next] ? after : next);
}

void orthonormalizeFrame(Matrix4x4& m) {
    Vector3D axes[3];
    double lengths[3];
    for (int i = 0; i < 3; ++i) {
        axes[i] = m.getAxis(i);
        // Lengths are measured before orthonormalizeAxes normalizes, so the original scale decides
        // which axis keeps its direction; the translation and the fourth column are left as they
        // are.
        lengths[i] = std::sqrt(dot3D(axes[i], axes[i]));
    }
    orthonormalizeAxes(axes, lengths);
    for (int i = 0; i < 3; ++i) {
        m[i * 4] = axes[i].x;
        m[i * 4 + 1] = axes[i].y;
        m[i * 4 + 2] = axes[i].z;
    }
}
