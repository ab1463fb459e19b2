// The geometric services of a camera: projections, view rays, frustum
// culling, aspect fitting and framing of members.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "render/scene/camera.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"

namespace {

// A zero factor in a division falls back to 1, the default every such value
// has, so that a degenerate camera yields a usable picture and never NaN.
double nonZero(double value) {
    // Rejects NaN and infinities as well as zero, so a divisor built from unset or overflowing
    // fields still gives a finite matrix.
    return value != 0.0 && std::isfinite(value) ? value : 1.0;
}

// The matrix that glFrustum builds from these extents.
void frustumMatrix(Matrix4x4& m, double l, double r, double b, double t, double n, double f) {
    m = Matrix4x4();
    double w = nonZero(r - l), h = nonZero(t - b), d = nonZero(f - n);
    // Elements 8 and 9 skew the frustum when the window is off centre (l = 0, r = 2 gives (r + l)
    // / w = 1); element 11 moves -z into w for the perspective divide.
    m[0] = 2.0 * n / w;
    m[5] = 2.0 * n / h;
    m[8] = (r + l) / w;
    m[9] = (t + b) / h;
    m[10] = -(f + n) / d;
    m[11] = -1.0;
    m[14] = -2.0 * f * n / d;
}

// The matrix that glOrtho builds from these extents.
void orthoMatrix(Matrix4x4& m, double l, double r, double b, double t, double n, double f) {
    m = Matrix4x4();
    double w = nonZero(r - l), h = nonZero(t - b), d = nonZero(f - n);
    m[0] = 2.0 / w;
    m[5] = 2.0 / h;
    m[10] = -2.0 / d;
    m[12] = -(r + l) / w;
    m[13] = -(t + b) / h;
    m[14] = -(f + n) / d;
    m[15] = 1.0;
}

}  // namespace

double Camera::safeAspect() const {
    return nonZero(aspect_);
}

// Half the window width on the near plane, widened by the underscan fraction. A perspective camera
// uses similar triangles, so aperture 36, lens 50, near 1 and no underscan give 0.36; an
// orthographic camera uses half its view width.
double Camera::nearHalfWidth() const {
    double k = 1.0 + underScan_;
    if (isOrthographic()) return k * orthoWidth_ / 2.0;
    return k * aperture_ * clipNear_ / (2.0 * nonZero(lens_));
}

// The offsets shift the window by a fraction of its full size: ox = 0.5 with hw = 1 gives l = 0, r
// = 2. Any extent pointer may be null; non-null ones receive the shifted window.
void Camera::projectionOfHalfExtents(Matrix4x4& out, double hw, double hh, double ox, double oy,
                                     double* left, double* right, double* top,
                                     double* bottom) const {
    double l = -hw + 2.0 * hw * ox, r = hw + 2.0 * hw * ox;
    double b = -hh + 2.0 * hh * oy, t = hh + 2.0 * hh * oy;
    if (isOrthographic())
        orthoMatrix(out, l, r, b, t, clipNear_, clipFar_);
    else
        frustumMatrix(out, l, r, b, t, clipNear_, clipFar_);
    if (left != nullptr) *left = l;
    if (right != nullptr) *right = r;
    if (top != nullptr) *top = t;
    if (bottom != nullptr) *bottom = b;
}

// A view narrower than the camera widens the picture so that the camera's
// frame stays inside it.
static double fitFactor(double r, double v) {
    // r is the camera aspect and v the view's. A non-positive v, or a view at least as wide,
    // leaves the width alone; r = 1.5 and v = 1 give 1.5.
    return v > 0.0 && v < r ? r / v : 1.0;
}

// The width comes from the near half width, and the height is that width over s times the aspect:
// hw = 0.36, s = 1, r = 1.5 give hh = 0.24.
void Camera::projectionMatchingAspect(Matrix4x4& out, double s, double ox, double oy, double v,
                                      double* left, double* right, double* top,
                                      double* bottom) const {
    double r = safeAspect();
    double hw = nearHalfWidth() * fitFactor(r, v);
    projectionOfHalfExtents(out, hw, hw / nonZero(s * r), ox, oy, left, right, top, bottom);
}

void Camera::projectionForOutput(Matrix4x4& out, double s, double ox, double oy, double v,
                                 double* left, double* right, double* top, double* bottom) const {
    double r = safeAspect();
    // The product s * r multiplies the width and then divides it back out for the height, so the
    // vertical extent stays the near half width times the fit factor.
    double hw = nearHalfWidth() * s * r * fitFactor(r, v);
    projectionOfHalfExtents(out, hw, hw / nonZero(s * r), ox, oy, left, right, top, bottom);
}

void Camera::projectionScaled(Matrix4x4& out, double a, double b, double ox, double oy,
                              double* left, double* right, double* top, double* bottom) const {
    double h = nearHalfWidth();
    projectionOfHalfExtents(out, h, h / nonZero(a * b), ox, oy, left, right, top, bottom);
}

// Perspective gives hh = h / (a * b) and hw = r * hh. An orthographic camera with b below the
// aspect narrows the width by b / r, else keeps it at h.
void Camera::projectionFitted(Matrix4x4& out, double a, double b, double ox, double oy) const {
    double h = nearHalfWidth(), r = safeAspect();
    double hw, hh;
    if (!isOrthographic()) {
        hw = r * h / nonZero(a * b);
        hh = h / nonZero(a * b);
    } else if (b < r) {
        hw = h * b / r;
        hh = h / nonZero(r * a);
    } else {
        hw = h;
        hh = h / nonZero(a * b);
    }
    projectionOfHalfExtents(out, hw, hh, ox, oy, nullptr, nullptr, nullptr, nullptr);
}

// Ignores underscan and offsets; x alone relates height to width, so width 0.36 with x 1.5 gives
// height 0.24.
void Camera::projectionMatrix(Matrix4x4& out, double x) const {
    double hw =
        isOrthographic() ? orthoWidth_ / 2.0 : aperture_ * clipNear_ / (2.0 * nonZero(lens_));
    projectionOfHalfExtents(out, hw, hw / nonZero(x), 0.0, 0.0, nullptr, nullptr, nullptr, nullptr);
}

// All four pointers are written unconditionally, so none may be null.
void Camera::orthoExtents(double* left, double* right, double* bottom, double* top) const {
    *left = -orthoWidth_ / 2.0;
    *right = orthoWidth_ / 2.0;
    *bottom = *left / safeAspect();
    *top = *right / safeAspect();
}

// u and v run 0..1 across the picture and map to -1..1 of the window, so u = v = 0.5 gives the
// axis ray from (0, 0, -near) to (0, 0, -far). Perspective scales the near and far windows by
// their distances. Orthographic rays are parallel and keep x and y at both ends. No underscan is
// applied.
void Camera::viewRayAt(double out[6], double u, double v) const {
    double x0, y0, x1, y1;
    if (!isOrthographic()) {
        double hwn = aperture_ * clipNear_ / (2.0 * nonZero(lens_));
        double hhn = hwn / safeAspect();
        double hwf = aperture_ * clipFar_ / (2.0 * nonZero(lens_));
        double hhf = hwf / safeAspect();
        x0 = hwn * (2.0 * u - 1.0);
        y0 = hhn * (2.0 * v - 1.0);
        x1 = hwf * (2.0 * u - 1.0);
        y1 = hhf * (2.0 * v - 1.0);
    } else {
        double left, right, bottom, top;
        orthoExtents(&left, &right, &bottom, &top);
        x0 = x1 = (1.0 - u) * left + u * right;
        y0 = y1 = (1.0 - v) * bottom + v * top;
    }
    out[0] = x0;
    out[1] = y0;
    out[2] = -clipNear_;
    out[3] = x1;
    out[4] = y1;
    out[5] = -clipFar_;
}

void Camera::worldRayAt(double out[6], double u, double v) {
    double view[6];
    viewRayAt(view, u, v);
    const Matrix4x4& world = worldMatrix();
    Vector3D nearPoint, farPoint;
    transformPoint(nearPoint, world, Vector3D(view[0], view[1], view[2]));
    transformPoint(farPoint, world, Vector3D(view[3], view[4], view[5]));
    out[0] = nearPoint.x;
    out[1] = nearPoint.y;
    out[2] = nearPoint.z;
    out[3] = farPoint.x;
    out[4] = farPoint.y;
    out[5] = farPoint.z;
}

// Each plane is row 3 plus or minus row 0, 1 or 2 of the clip matrix, with row(i, k) reading c[4k
// + i]. A point is inside when all six plane sums are at least 0; the planes are not normalized,
// so only the sign counts. Call this with the current matrices before boxInFrustum.
void Camera::updateFrustumPlanes(const float modelview[16], const float projection[16]) {
    double a[16], b[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = modelview[i];
        b[i] = projection[i];
    }
    Matrix4x4 clip;
    multiplyMatrices(clip, Matrix4x4(a), Matrix4x4(b));
    // The product is kept in single precision, as the matrices came.
    double c[16];
    for (int i = 0; i < 16; ++i) c[i] = static_cast<float>(clip[i]);
    auto row = [&c](int i, int k) { return c[4 * k + i]; };
    // right, left, bottom, top, near, far
    const int axis[6] = {0, 0, 1, 1, 2, 2};
    const double sign[6] = {-1.0, 1.0, 1.0, -1.0, 1.0, -1.0};
    for (int p = 0; p < 6; ++p)
        for (int k = 0; k < 4; ++k) frustumPlanes_[p][k] = row(3, k) + sign[p] * row(axis[p], k);
}

// Rejects a box only when all eight corners lie behind the same plane (mask 255). A box outside
// but straddling several planes is kept, so the test may keep too much but never drops a box that
// reaches the frustum.
bool Camera::boxInFrustum(const Box3D& box) const {
    Vector3D corners[8];
    box.corners(corners);
    for (const auto& plane : frustumPlanes_) {
        int mask = 0;
        for (int k = 0; k < 8; ++k) {
            const Vector3D& p = corners[k];
            if (plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3] < 0.0) mask |= 1 << k;
        }
        if (mask == 255) return false;
    }
    return true;
}

// The shrunk axis is measured from 0, not from the rectangle's origin: the
// callers pass rectangles that start at 0.
AspectRect Camera::fitAspectRect(const AspectRect& rect, double aspect) const {
    // w and h are differences, so 0..200 by 0..100 gives w 200, h 100, m 2. Aspect 1 then yields x
    // 50..149, and aspect 4 yields y 25..74. Underscan 0.1 pulls in 10 more on x and 5 on y.
    int w = std::abs(rect.x1 - rect.x0);
    int h = std::abs(rect.y1 - rect.y0);
    AspectRect out = rect;
    if (h == 0 || w == 0) return out;  // nothing to fit; never divide by zero
    double m = static_cast<double>(w) / h;
    if (aspect < m) {
        out.x0 = (w - static_cast<int>(h * aspect)) / 2;
        out.x1 = w - out.x0 - 1;
    } else if (aspect > m) {
        out.y0 = (h - static_cast<int>(w / aspect)) / 2;
        out.y1 = h - out.y0 - 1;
    } else {
        return out;
    }
    if (underScan_ > 0.0) {
        int dx = static_cast<int>(w * underScan_) / 2;
        int dy = static_cast<int>(h * underScan_) / 2;
        out.x0 += dx;
        out.x1 -= dx;
        out.y0 += dy;
        out.y1 -= dy;
    }
    return out;
}

void Camera::orbitAbout(const Box3D& box, const GrowArray<Vector3D>& points, double margin,
                        bool divideWidthByAspect) {
    // Returns only when every axis is empty or a single value, so a flat box is still framed.
    if (box.maxX <= box.minX && box.maxY <= box.minY && box.maxZ <= box.minZ) return;
    Vector3D centre = box.center();
    Matrix4x4 m = worldMatrix();
    switch (mode_) {
        case CameraMode::Orbit:
            target_ = centre;
            break;
        case CameraMode::Handheld: {
            // The eye slides in the picture plane until the view axis passes
            // through the centre.
            Vector3D d = centre - m.getTranslation();
            Vector3D x = m.getAxis(0), y = m.getAxis(1);
            normalize3D(x, x, nullptr);
            normalize3D(y, y, nullptr);
            eye_ = eye_ + y * dot3D(d, y) + x * dot3D(d, x);
            break;
        }
        case CameraMode::LookAt:
            target_ = centre;
            eye_ = centre + m.getAxis(2);
            break;
        default:
            break;
    }
    // Re-read after the eye or target moved, so the points are measured from the new pose.
    m = worldMatrix();
    Matrix4x4 inverse;
    invertMatrix(inverse, m);
    double r = safeAspect();
    double minX = 1e20, maxX = -1e20, minY = 1e20, maxY = -1e20;
    double zoom = 2.0 * lens_ / aperture_;
    double back = -1e20;
    // Each point in view space: e times zoom is the depth at which it just fits the cone, and back
    // is the largest move along +z that any point needs. Lens 50 and aperture 36 give zoom 2.78; q
    // = (1, 0, -10), r = 1 and no margin give back = -7.22, so the eye moves 7.22 closer.
    for (const Vector3D& p : points) {
        Vector3D q;
        transformPoint(q, inverse, p);
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
        double e = scaleVertically_ ? std::max(std::fabs(q.y), std::fabs(q.x) / r)
                                    : std::max(std::fabs(q.x), std::fabs(q.y) * r);
        back = std::max(back, e * (1.0 + margin) * zoom + q.z);
    }
    switch (mode_) {
        case CameraMode::Orbit:
            distance_ += back;
            break;
        case CameraMode::Handheld:
        case CameraMode::LookAt:
            eye_ = eye_ + m.getAxis(2) * back;
            break;
        default:
            break;
    }
    double width =
        std::max({std::fabs(minX), std::fabs(maxX), std::fabs(maxY) * r, std::fabs(minY) * r}) *
        (1.0 + margin) * 2.0;
    orthoWidth_ = divideWidthByAspect ? width / r : width;
}

void Camera::frameMembers(const GrowArray<DAGNode*>& members, double margin, bool useLocal,
                          bool use2DBounds, const GrowArray<Vector3D>* extraPoints) {
    if (members.count == 0) return;
    Box3D box;
    GrowArray<Vector3D> points;
    // Extra points only grow the box. They move the centre but not the distance, which is fitted
    // to the corner points alone.
    if (extraPoints != nullptr)
        for (const Vector3D& p : *extraPoints) box.extend(p);
    for (int i = members.count - 1; i >= 0; --i) {
        DAGNode* member = members[i];
        Box3D b = use2DBounds ? member->localBounds(DetailLevel::Preview2D)
                              : member->localBounds(DetailLevel::Preview);
        for (int k = 0; k < 8; ++k) {
            // The maximum where the bit is clear.
            Vector3D corner(b.corner(7 - k));
            if (!useLocal) transformPoint(corner, member->worldMatrix(), corner);
            box.extend(corner);
            points.append(corner);
        }
    }
    orbitAbout(box, points, margin, false);
}

// A NULL primitive that stands at the top or is of null type 1 groups
// nothing worth framing; a scene of top-level extruded objects alone is
// framed only with force.
void Camera::frameVisibleObjects(double margin, bool useLocal, bool use2DBounds, bool force) {
    // counted records whether framing is worth doing. An invisible object can still set it, while
    // only visible ones are framed. Top-level objects of a kind other than Primitive are framed
    // but do not set it.
    GrowArray<DAGNode*> members;
    bool counted = false;
    for (int i = 0; i < scene()->objectCount(); ++i) {
        Object* object = scene()->objectAt(i);
        bool topLevel = isTopLevel(object);
        if (isNullPrimitiveObject(object)) {
            if (topLevel || isNullPrimitiveObjectOfTypeOne(object)) continue;
            counted = true;
        } else if (object->kind() == ObjectKind::Primitive || !topLevel) {
            counted = true;
        }
        if (object->isVisibleInHierarchy()) members.append(object);
    }
    if (force || counted) frameMembers(members, margin, useLocal, use2DBounds, nullptr);
}

void Camera::frameActiveMember(double margin, bool useLocal, bool use2DBounds) {
    if (scene()->selectionCount() == 0) return;
    SceneMember* member = scene()->selectedAt(0);
    if (member == nullptr || !member->isMovableMember()) return;
    GrowArray<DAGNode*> members;
    members.append(static_cast<DAGNode*>(member));
    frameMembers(members, margin, useLocal, use2DBounds, nullptr);
}

void Camera::frameSelection(double margin, bool useLocal, bool use2DBounds) {
    GrowArray<DAGNode*> members;
    // A movable selected node with children is replaced by its movable direct children; a
    // childless one is framed itself. An empty result frames nothing.
    for (int i = 0; i < scene()->selectionCount(); ++i) {
        SceneMember* member = scene()->selectedAt(i);
        if (member == nullptr || !member->isMovableMember()) continue;
        auto* node = static_cast<DAGNode*>(member);
        if (node->childCount(false) == 0) {
            members.append(node);
            continue;
        }
        for (int c = 0; c < node->childCount(false); ++c) {
            DAGNode* child = node->childAt(c);
            if (child != nullptr && child->isMovableMember()) members.append(child);
        }
    }
    frameMembers(members, margin, useLocal, use2DBounds, nullptr);
}

std::ostream& operator<<(std::ostream& out, const AspectRect& rect) {
    return out << "[x " << rect.x0 << ".." << rect.x1 << ", y " << rect.y0 << ".." << rect.y1
               << ']';
}
