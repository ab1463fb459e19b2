#include "geometry/transform.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <ostream>

namespace {

void copyOrder(char (&out)[4], const char* text, const char* fallback) {
    if (text == nullptr) text = fallback;
    size_t n = 0;
    for (; n < 3 && text[n] != '\0'; ++n) out[n] = text[n];
    out[n] = '\0';
}

// m applied about the pivot p: translate by -p, apply m, translate back.
Matrix4x4 aboutPivot(const Matrix4x4& m, const Vector3D& p) {
    Matrix4x4 shifted, out;
    multiplyMatrices(shifted, translationMatrix({-p.x, -p.y, -p.z}), m);
    multiplyMatrices(out, shifted, translationMatrix(p));
    return out;
}

// Composes a step after the steps already in product (column-vector terms:
// product = step x product).
void composeStep(Matrix4x4& product, bool& empty, const Matrix4x4& step) {
    if (empty) {
        product = step;
        empty = false;
        return;
    }
    Matrix4x4 next;
    multiplyMatrices(next, product, step);
    product = next;
}

// The angle a moved by turns of 360 degrees to lie within 180 of near.
double nearestTurn(double a, double near) {
    return a + 360.0 * std::round((near - a) / 360.0);
}

// Exact at both ends: factor 0 gives a, 1 gives b.
double lerp(double a, double b, double f) {
    return (1.0 - f) * a + f * b;
}

Vector3D lerp(const Vector3D& a, const Vector3D& b, double f) {
    return {lerp(a.x, b.x, f), lerp(a.y, b.y, f), lerp(a.z, b.z, f)};
}

double component(const Vector3D& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// A 3x3 rotation acting on column vectors: c[r][k] is row r, column k.
struct Rotation3 {
    double c[3][3];
};

// Column-vector view of a matrix's upper 3x3 (storage element k*4+r).
Rotation3 columnView(const Matrix4x4& m) {
    Rotation3 out;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) out.c[r][k] = m[k * 4 + r];
    return out;
}

// The elementary rotation about axis by radians, transposed when inverse.
Rotation3 axisRotation(int axis, double radians, bool inverse) {
    Rotation3 out{};
    double c = std::cos(radians), s = std::sin(radians);
    if (inverse) s = -s;
    int j = (axis + 1) % 3, k = (axis + 2) % 3;
    out.c[axis][axis] = 1.0;
    out.c[j][j] = c;
    out.c[k][k] = c;
    out.c[k][j] = s;
    out.c[j][k] = -s;
    return out;
}

Rotation3 product(const Rotation3& a, const Rotation3& b) {
    Rotation3 out{};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            for (int n = 0; n < 3; ++n) out.c[r][k] += a.c[r][n] * b.c[n][k];
    return out;
}

// The axes (0, 1, 2 for x, y, z) of a rotation order; false unless it is
// three distinct axis letters.
bool orderAxes(const char* order, int axes[3]) {
    if (order == nullptr) order = "xyz";
    for (int n = 0; n < 3; ++n) {
        int letter = std::tolower(static_cast<unsigned char>(order[n]));
        if (letter < 'x' || letter > 'z') return false;
        axes[n] = letter - 'x';
    }
    return axes[0] != axes[1] && axes[1] != axes[2] && axes[0] != axes[2];
}

}  // namespace

Vector3D eulerAnglesNear(const Matrix4x4& rotation, const char* order, const Vector3D& near) {
    int ax[3];
    if (!orderAxes(order, ax)) return near;
    const int i = ax[0], j = ax[1], k = ax[2];
    // setEulerRotation of angles (a, b, c) for the axes (i, j, k) is, on
    // column vectors, Ri(a) Rj(b) Rk(c); s is +1 for a cyclic order.
    const double s = (j == (i + 1) % 3) ? 1.0 : -1.0;
    const Rotation3 m = columnView(rotation);
    const double nearA = component(near, i) * kDegreesToRadians;
    const double cosB = std::hypot(m.c[i][i], m.c[i][j]);
    // The first angle in closed form; at gimbal lock only a - c or a + c is
    // defined, and the current first angle is kept.
    double a = cosB > 1e-12 ? std::atan2(-s * m.c[j][k], m.c[k][k]) : nearA;
    // The other two from what remains once a is taken out, so the three
    // rebuild the matrix to rounding whatever a was.
    Rotation3 n = product(axisRotation(i, a, true), m);
    double b = std::atan2(s * n.c[i][k], n.c[k][k]);
    Rotation3 p = product(axisRotation(j, b, true), n);
    double c = std::atan2(-s * p.c[i][j], p.c[j][j]);

    // Of the two solutions (a, b, c) and (a + pi, pi - b, c + pi), each angle
    // moved by whole turns towards the current ones, the nearer wins.
    const double nearB = component(near, j) * kDegreesToRadians;
    const double nearC = component(near, k) * kDegreesToRadians;
    auto place = [](double angle, double target) {
        return angle + 2.0 * M_PI * std::round((target - angle) / (2.0 * M_PI));
    };
    double a1 = place(a, nearA), b1 = place(b, nearB), c1 = place(c, nearC);
    double a2 = place(a + M_PI, nearA), b2 = place(M_PI - b, nearB), c2 = place(c + M_PI, nearC);
    double d1 = std::fabs(a1 - nearA) + std::fabs(b1 - nearB) + std::fabs(c1 - nearC);
    double d2 = std::fabs(a2 - nearA) + std::fabs(b2 - nearB) + std::fabs(c2 - nearC);
    if (d2 < d1) {
        a1 = a2;
        b1 = b2;
        c1 = c2;
    }
    double out[3];
    out[i] = a1 * kRadiansToDegrees;
    out[j] = b1 * kRadiansToDegrees;
    out[k] = c1 * kRadiansToDegrees;
    return Vector3D(out[0], out[1], out[2]);
}

// With origin, translate and rotate zero and scale one every step of any
// order is the identity, and so is their product, element for element (the
// products give +0, never -0): the matrix is set as such rather than built.
Transform::Transform(const char* order, const char* rotationOrder) {
    copyOrder(order_, order, "trs");
    copyOrder(rotationOrder_, rotationOrder, "xyz");
    setIdentity(matrix_);
}

void Transform::reset() {
    origin_ = translate_ = rotate_ = Vector3D();
    scale_ = Vector3D(1.0, 1.0, 1.0);
    setIdentity(matrix_);
}

const Vector3D& Transform::origin() const {
    return origin_;
}

const Vector3D& Transform::translate() const {
    return translate_;
}

const Vector3D& Transform::rotate() const {
    return rotate_;
}

const Vector3D& Transform::scale() const {
    return scale_;
}

void Transform::setOrigin(const Vector3D& value) {
    origin_ = value;
    buildMatrix();
}

void Transform::setTranslate(const Vector3D& value) {
    translate_ = value;
    buildMatrix();
}

void Transform::setRotate(const Vector3D& value) {
    rotate_ = value;
    buildMatrix();
}

void Transform::setScale(const Vector3D& value) {
    scale_ = value;
    buildMatrix();
}

void Transform::setComponents(const Vector3D& origin, const Vector3D& translate,
                              const Vector3D& rotate, const Vector3D& scale) {
    origin_ = origin;
    translate_ = translate;
    rotate_ = rotate;
    scale_ = scale;
    buildMatrix();
}

// A new order changes what the components mean: the matrix follows them.
void Transform::setOrder(const char* order) {
    copyOrder(order_, order, "trs");
    buildMatrix();
}

void Transform::setRotationOrder(const char* order) {
    copyOrder(rotationOrder_, order, "xyz");
    buildMatrix();
}

void Transform::setMatrix(const Matrix4x4& matrix) {
    matrix_ = matrix;
    deriveComponents();
}

// The letters of the order apply from the last to the first: each step is
// composed after the product so far, and the pivot of the later rotate and
// scale steps follows the origin through the steps already taken.
void Transform::buildMatrix() {
    Matrix4x4 product;
    bool empty = true;
    Vector3D pivot = origin_;
    for (int i = static_cast<int>(std::strlen(order_)) - 1; i >= 0; --i) {
        Matrix4x4 step;
        if (!stepMatrix(order_[i], pivot, step)) continue;
        composeStep(product, empty, step);
        transformPoint(pivot, product, origin_);
    }
    if (empty) setIdentity(product);
    matrix_ = product;
}

bool Transform::stepMatrix(char letter, const Vector3D& pivot, Matrix4x4& step) const {
    switch (letter) {
        case 't':
        case 'T':
            step = translationMatrix(translate_);
            return true;
        case 'r':
        case 'R': {
            Matrix4x4 rotation;
            rotation.setEulerRotation(rotate_.x, rotate_.y, rotate_.z, rotationOrder_);
            step = aboutPivot(rotation, pivot);
            return true;
        }
        case 's':
        case 'S': {
            Matrix4x4 scaling;
            ::setScale(scaling, scale_.x, scale_.y, scale_.z);
            step = aboutPivot(scaling, pivot);
            return true;
        }
        default:
            return false;
    }
}

namespace {

// Position of the first of the letters (either case) in order, or -1.
int letterIndex(const char* order, char letter) {
    for (int i = 0; order[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(order[i])) == letter) return i;
    return -1;
}

}  // namespace

void Transform::deriveComponents() {
    // The linear part is S R when scale applies first (the later letter of
    // the order), so each row is a rotated axis times its scale; it is R S
    // when the rotation applies first, and then each column is.
    int r = letterIndex(order_, 'r'), sIndex = letterIndex(order_, 's');
    bool byColumns = r >= 0 && sIndex >= 0 && r > sIndex;
    Vector3D axes[3];
    double lengths[3];
    for (int i = 0; i < 3; ++i) {
        Vector3D v =
            byColumns ? Vector3D(matrix_[i], matrix_[4 + i], matrix_[8 + i]) : matrix_.getAxis(i);
        normalize3D(axes[i], v, &lengths[i]);
    }
    // A mirrored frame cannot be a rotation: its shortest axis takes the
    // mirror as a negative scale.
    int shortest = lengths[1] < lengths[0] ? 1 : 0;
    if (lengths[2] < lengths[shortest]) shortest = 2;
    if (dot3D(cross3D(axes[0], axes[1]), axes[2]) < 0.0) {
        lengths[shortest] = -lengths[shortest];
        axes[shortest] = Vector3D(-axes[shortest].x, -axes[shortest].y, -axes[shortest].z);
    }
    orthonormalizeAxes(axes, lengths);
    Matrix4x4 frame;
    if (byColumns) {
        // The axes found are the columns of the rotation.
        Vector3D rows[3];
        for (int i = 0; i < 3; ++i)
            rows[i] = Vector3D(component(axes[0], i), component(axes[1], i), component(axes[2], i));
        frame.setFrame(Vector3D(), rows[0], rows[1], rows[2]);
    } else {
        frame.setFrame(Vector3D(), axes[0], axes[1], axes[2]);
    }
    rotate_ = eulerAnglesNear(frame, rotationOrder_, rotate_);
    scale_ = Vector3D(lengths[0], lengths[1], lengths[2]);

    // The translation: every rotate and scale step turns about the image of
    // the origin, so only the translation moves the origin.
    Vector3D moved;
    transformPoint(moved, matrix_, origin_);
    translate_ = Vector3D(moved.x - origin_.x, moved.y - origin_.y, moved.z - origin_.z);
}

void Transform::rotationMatrix(Matrix4x4& out) const {
    out.setEulerRotation(rotate_.x, rotate_.y, rotate_.z, "xyz");
}

void Transform::decompose(const Matrix4x4& matrix, const Vector3D& pivot, const char* order,
                          const char* rotationOrder) {
    origin_ = pivot;
    Vector3D t = matrix.getTranslation();
    translate_ = Vector3D(t.x - pivot.x, t.y - pivot.y, t.z - pivot.z);
    static const Vector3D unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3D axes[3];
    double lengths[3];
    for (int i = 0; i < 3; ++i) {
        normalize3D(axes[i], matrix.getAxis(i), &lengths[i]);
        if (lengths[i] == 0.0) {
            axes[i] = unit[i];
            lengths[i] = 1.0;
        }
    }
    scale_ = Vector3D(lengths[0], lengths[1], lengths[2]);
    copyOrder(order_, order, "trs");
    copyOrder(rotationOrder_, rotationOrder, "xyz");
    Matrix4x4 frame;
    frame.setFrame(Vector3D(), axes[0], axes[1], axes[2]);
    rotate_ = eulerAnglesNear(frame, rotationOrder_, rotate_);
    buildMatrix();
}

void Transform::interpolate(Transform& out, const Transform& other, double factor,
                            bool shortestPath) const {
    Vector3D a = rotate_;
    const Vector3D& b = other.rotate_;
    if (shortestPath) {
        // Each start angle within half a turn of its target; then the second
        // Euler solution of the start (x + 180, 180 - y, z + 180), placed the
        // same way, where it lies nearer the target in all.
        Vector3D near(nearestTurn(a.x, b.x), nearestTurn(a.y, b.y), nearestTurn(a.z, b.z));
        Vector3D second(nearestTurn(a.x + 180.0, b.x), nearestTurn(180.0 - a.y, b.y),
                        nearestTurn(a.z + 180.0, b.z));
        auto distance = [&b](const Vector3D& v) {
            return std::fabs(v.x - b.x) + std::fabs(v.y - b.y) + std::fabs(v.z - b.z);
        };
        a = distance(second) < distance(near) ? second : near;
    }
    out = Transform("trs", "xyz");
    out.origin_ = lerp(origin_, other.origin_, factor);
    out.scale_ = lerp(scale_, other.scale_, factor);
    out.translate_ = lerp(translate_, other.translate_, factor);
    out.rotate_ = factor == 0.0 ? rotate_ : lerp(a, b, factor);
    out.buildMatrix();
}

bool Transform::nearlyEquals(const Transform& other, bool compareOrigin, double tolerance) const {
    auto near = [tolerance](const Vector3D& p, const Vector3D& q) {
        return std::fabs(p.x - q.x) <= tolerance && std::fabs(p.y - q.y) <= tolerance &&
               std::fabs(p.z - q.z) <= tolerance;
    };
    if (compareOrigin && !near(origin_, other.origin_)) return false;
    return near(translate(), other.translate()) && near(rotate(), other.rotate()) &&
           near(scale(), other.scale());
}

void Transform::aimAt(Transform& out, const Transform& other, bool originRelative,
                      bool setScale) const {
    out = Transform("trs", "xyz");
    Vector3D from = translate(), to = other.translate();
    if (originRelative) {
        from = Vector3D(from.x + origin_.x, from.y + origin_.y, from.z + origin_.z);
        to = Vector3D(to.x + other.origin_.x, to.y + other.origin_.y, to.z + other.origin_.z);
    }
    Vector3D d(to.x - from.x, to.y - from.y, to.z - from.z);
    double distance = 0.0;
    Vector3D z;
    normalize3D(z, Vector3D(-d.x, -d.y, -d.z), &distance);
    Vector3D angles;
    if (std::fabs(z.x) < 0.0001 && std::fabs(z.z) < 0.0001 && std::fabs(z.y) >= 0.0001) {
        // Straight up or down: the general frame has no defined x axis.
        angles = Vector3D(z.y > 0.0 ? -90.0 : 90.0, 0.0, 0.0);
    } else {
        Vector3D x = normalized3D(cross3D(z, Vector3D(0.0, 1.0, 0.0)));
        Vector3D y = normalized3D(cross3D(z, x));
        Matrix4x4 frame;
        frame.setFrame(Vector3D(), x, y, z);
        angles = frame.getEulerAngles("xyz");
        angles.z += 180.0;
    }
    out.setComponents(out.origin(), out.translate(), angles,
                      setScale ? Vector3D(distance, distance, distance) : out.scale());
}

void Transform::facingFrom(Transform& out, const Transform& other) const {
    out = Transform("trs", "xyz");
    Vector3D p, q;
    transformPoint(p, matrix(), Vector3D());
    transformPoint(q, other.matrix(), Vector3D());
    Vector3D z(p.x - q.x, p.y - q.y, p.z - q.z);
    if (z.x * z.x + z.y * z.y + z.z * z.z < 0.00001)
        z = Vector3D(0.0, 0.0, 1.0);
    else
        z = normalized3D(z);
    Vector3D x = cross3D(Vector3D(0.0, 1.0, 0.0), z);
    if (x.x * x.x + x.y * x.y + x.z * x.z < 0.00001)
        x = Vector3D(1.0, 0.0, 0.0);
    else
        x = normalized3D(x);
    Vector3D y = normalized3D(cross3D(z, x));
    Matrix4x4 frame;
    frame.setFrame(Vector3D(), x, y, z);
    out.setMatrix(frame);
    out.updateComponents();
}

std::ostream& operator<<(std::ostream& out, const Transform& t) {
    return out << "Transform(origin " << t.origin() << ", translate " << t.translate()
               << ", rotate " << t.rotate() << ", scale " << t.scale() << ", " << t.order() << "/"
               << t.rotationOrder() << ")";
}
