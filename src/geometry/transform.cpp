#include "geometry/transform.h"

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

Vector3D normalized(const Vector3D& v) {
    Vector3D out;
    normalize3D(out, v);
    return out;
}

Matrix4x4 translation(const Vector3D& v) {
    Matrix4x4 m;
    setTranslation(m, v.x, v.y, v.z);
    return m;
}

// m applied about the pivot p: translate by -p, apply m, translate back.
Matrix4x4 aboutPivot(const Matrix4x4& m, const Vector3D& p) {
    Matrix4x4 shifted, out;
    multiplyMatrices(shifted, translation({-p.x, -p.y, -p.z}), m);
    multiplyMatrices(out, shifted, translation(p));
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

// Wraps an angle into [0, 360).
double wrapDegrees(double a) {
    while (a < 0.0) a += 360.0;
    while (a >= 360.0) a -= 360.0;
    return a;
}

double lerp(double a, double b, double f) {
    return a + f * (b - a);
}

Vector3D lerp(const Vector3D& a, const Vector3D& b, double f) {
    return {lerp(a.x, b.x, f), lerp(a.y, b.y, f), lerp(a.z, b.z, f)};
}

}  // namespace

Transform::Transform(const char* order, const char* rotationOrder) {
    copyOrder(order_, order, "trs");
    copyOrder(rotationOrder_, rotationOrder, "xyz");
}

void Transform::reset() {
    origin_ = translate_ = rotate_ = Vector3D();
    scale_ = Vector3D(1.0, 1.0, 1.0);
    componentsStale_ = false;
    matrixStale_ = true;
}

const Vector3D& Transform::origin() const {
    return origin_;
}

const Vector3D& Transform::translate() const {
    updateComponents();
    return translate_;
}

const Vector3D& Transform::rotate() const {
    updateComponents();
    return rotate_;
}

const Vector3D& Transform::scale() const {
    updateComponents();
    return scale_;
}

void Transform::setOrigin(const Vector3D& value) {
    updateComponents();
    origin_ = value;
    matrixStale_ = true;
}

void Transform::setTranslate(const Vector3D& value) {
    updateComponents();
    translate_ = value;
    matrixStale_ = true;
}

void Transform::setRotate(const Vector3D& value) {
    updateComponents();
    rotate_ = value;
    matrixStale_ = true;
}

void Transform::setScale(const Vector3D& value) {
    updateComponents();
    scale_ = value;
    matrixStale_ = true;
}

void Transform::setOrder(const char* order) {
    copyOrder(order_, order, "trs");
}

void Transform::setRotationOrder(const char* order) {
    copyOrder(rotationOrder_, order, "xyz");
}

const Matrix4x4& Transform::matrix() const {
    if (matrixStale_) buildMatrix();
    return matrix_;
}

void Transform::setMatrix(const Matrix4x4& matrix) {
    matrix_ = matrix;
    matrixStale_ = false;
    componentsStale_ = true;
}

// The letters of the order apply from the last to the first: each step is
// composed after the product so far, and the pivot of the later rotate and
// scale steps follows the origin through the steps already taken.
void Transform::buildMatrix() const {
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
    matrixStale_ = false;
}

bool Transform::stepMatrix(char letter, const Vector3D& pivot, Matrix4x4& step) const {
    switch (letter) {
        case 't':
        case 'T':
            step = translation(translate_);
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

void Transform::updateComponents() const {
    if (!componentsStale_) return;

    // Scale is the length of each axis; the axes are then made orthonormal,
    // rebuilding the shortest ones from the others, since those carry the
    // least reliable direction.
    Vector3D axes[3];
    double lengths[3];
    for (int i = 0; i < 3; ++i) {
        normalize3D(axes[i], matrix_.getAxis(i), &lengths[i]);
    }
    auto rebuild = [&axes](int i) {
        axes[i] = normalized(cross3D(axes[(i + 1) % 3], axes[(i + 2) % 3]));
    };
    int smallest = lengths[1] < lengths[0] ? 1 : 0;
    if (lengths[2] < lengths[smallest]) smallest = 2;
    rebuild(smallest);
    int next = (smallest + 1) % 3, after = (smallest + 2) % 3;
    rebuild(lengths[after] < lengths[next] ? after : next);

    Matrix4x4 frame;
    frame.setFrame(Vector3D(), axes[0], axes[1], axes[2]);
    Vector3D angles = rotate_;
    frame.fitEulerAngles(angles, rotationOrder_, 1e-6);
    rotate_ = angles;
    scale_ = Vector3D(lengths[0], lengths[1], lengths[2]);

    // The translation: the steps after the 't' (A) and before it (B) are
    // known now, so the translation is what remains of inverse(A) M
    // inverse(B) in column-vector terms.
    Matrix4x4 after_, before;
    setIdentity(before);
    bool empty = true;
    Matrix4x4 product;
    setIdentity(product);
    Vector3D pivot = origin_;
    for (int i = static_cast<int>(std::strlen(order_)) - 1; i >= 0; --i) {
        char letter = order_[i];
        if (letter == 't' || letter == 'T') {
            before = product;
            setIdentity(product);
            empty = true;
            continue;
        }
        Matrix4x4 step;
        if (!stepMatrix(letter, pivot, step)) continue;
        composeStep(product, empty, step);
        transformPoint(pivot, product, origin_);
    }
    after_ = product;

    Matrix4x4 inverseBefore, inverseAfter, partial, rest;
    if (invertMatrix(inverseBefore, before) != 0) setIdentity(inverseBefore);
    if (invertMatrix(inverseAfter, after_) != 0) setIdentity(inverseAfter);
    multiplyMatrices(partial, inverseBefore, matrix_);
    multiplyMatrices(rest, partial, inverseAfter);
    translate_ = rest.getTranslation();
    componentsStale_ = false;
}

void Transform::rotationMatrix(Matrix4x4& out) const {
    updateComponents();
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
    rotate_ = frame.getEulerAngles(rotationOrder_);
    componentsStale_ = false;
    matrixStale_ = true;
}

void Transform::interpolate(Transform& out, const Transform& other, double factor,
                            bool shortestPath) const {
    updateComponents();
    other.updateComponents();
    Vector3D a = rotate_, b = other.rotate_;
    if (shortestPath) {
        double* pa[3] = {&a.x, &a.y, &a.z};
        double* pb[3] = {&b.x, &b.y, &b.z};
        for (int i = 0; i < 3; ++i) {
            *pa[i] = wrapDegrees(*pa[i]);
            *pb[i] = wrapDegrees(*pb[i]);
            if (std::fabs(*pa[i] - *pb[i]) > 180.0) {
                if (*pa[i] < 180.0)
                    *pa[i] += 360.0;
                else
                    *pb[i] += 360.0;
            }
        }
        // Angles that are far apart about x and z but not about y describe
        // nearly the same rotation through the other Euler solution: blend
        // towards that one instead of spinning the long way round.
        if (std::fabs(a.x - b.x) > 175.0 && std::fabs(a.y - b.y) < 175.0 &&
            std::fabs(a.z - b.z) > 175.0) {
            a = rotate_;
            const Vector3D& b0 = other.rotate_;
            b.y = b0.y;
            b.x = a.x < b0.x ? b0.x - 180.0 : b0.x + 180.0;
            b.z = a.z < b0.z ? b0.z - 180.0 : b0.z + 180.0;
        }
    }
    out = Transform("trs", "xyz");
    out.origin_ = lerp(origin_, other.origin_, factor);
    out.scale_ = lerp(scale_, other.scale_, factor);
    out.translate_ = lerp(translate_, other.translate_, factor);
    out.rotate_ = lerp(a, b, factor);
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
        Vector3D x = normalized(cross3D(z, Vector3D(0.0, 1.0, 0.0)));
        Vector3D y = normalized(cross3D(z, x));
        Matrix4x4 frame;
        frame.setFrame(Vector3D(), x, y, z);
        angles = frame.getEulerAngles("xyz");
        angles.z += 180.0;
    }
    out.setRotate(angles);
    if (setScale) out.setScale(Vector3D(distance, distance, distance));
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
        z = normalized(z);
    Vector3D x = cross3D(Vector3D(0.0, 1.0, 0.0), z);
    if (x.x * x.x + x.y * x.y + x.z * x.z < 0.00001)
        x = Vector3D(1.0, 0.0, 0.0);
    else
        x = normalized(x);
    Vector3D y = normalized(cross3D(z, x));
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
