#include "simulation/warp_deformation.h"

#include <algorithm>
#include <cmath>

#include "geometry/transform.h"

namespace {

Matrix4x4 identity() {
    Matrix4x4 m;
    setIdentity(m);
    return m;
}

Matrix4x4 translation(const Vector3D& v) {
    Matrix4x4 m;
    setTranslation(m, v.x, v.y, v.z);
    return m;
}

Matrix4x4 rotation(double ax, double ay, double az) {
    Matrix4x4 m;
    m.setEulerRotation(ax, ay, az);
    return m;
}

// The turn by angle degrees about a coordinate axis a.
Matrix4x4 rotationAbout(const Vector3D& a, double angle) {
    return rotation(angle * a.x, angle * a.y, angle * a.z);
}

// The transform that applies a, then b (the product b·a).
Matrix4x4 then(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 out;
    multiplyMatrices(out, a, b);
    return out;
}

Vector3D apply(const Matrix4x4& m, const Vector3D& p) {
    Vector3D out;
    transformPoint(out, m, p);
    return out;
}

// The direction part of m applied to v.
Vector3D applyLinear(const Matrix4x4& m, const Vector3D& v) {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

bool finite(const Matrix4x4& m) {
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m[i])) return false;
    return true;
}

bool finite(const Vector3D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

const Vector3D kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

constexpr int kParallelMatrixCount = 8192;

}  // namespace

// --- ease curve ---

double WarpEaseCurve::operator()(double u) const {
    auto coord = [](double a, double b, double c, double d, double t) {
        double s = 1.0 - t;
        return s * s * s * a + 3.0 * s * s * t * b + 3.0 * s * t * t * c + t * t * t * d;
    };
    if (u <= 0.0) return p_[0].y;
    if (u >= 1.0) return p_[3].y;
    // x grows with the parameter: bisection finds the parameter whose x is u.
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 40; ++i) {
        double mid = 0.5 * (lo + hi);
        if (coord(p_[0].x, p_[1].x, p_[2].x, p_[3].x, mid) < u)
            lo = mid;
        else
            hi = mid;
    }
    return coord(p_[0].y, p_[1].y, p_[2].y, p_[3].y, 0.5 * (lo + hi));
}

// --- engine ---

bool warpIsLocal(const WarpUnit& unit, const WarpInstance& w) {
    if (w.overrideUnitValues) return w.globLoc == kWarpLocal;
    return w.globLoc == kWarpLocal || (w.globLoc == kWarpAsUnit && unit.globLoc == kWarpLocal);
}

void resolveWarpExtents(const WarpUnit& unit, const WarpInstance& w, WarpContext& ctx) {
    bool ownHorizontal = w.sizeLeft != 0.0 || w.sizeRight != 0.0;
    bool ownVertical = w.sizeTop != 0.0 || w.sizeBottom != 0.0;
    ctx.left = ownHorizontal ? w.sizeLeft : unit.sizeLeft;
    ctx.right = ownHorizontal ? w.sizeRight : unit.sizeRight;
    ctx.top = ownVertical ? w.sizeTop : unit.sizeTop;
    ctx.bottom = ownVertical ? w.sizeBottom : unit.sizeBottom;
}

void resetMatricesParallel(const PackedObjDB& inMesh, GrowArray<Matrix4x4>& vertexMatrices) {
    const int n = inMesh.positionCount();
    Matrix4x4* m = vertexMatrices.data;
    // Small meshes are filled on the caller's thread: starting the team would cost more.
#pragma omp parallel for schedule(static) if (n >= kParallelMatrixCount)
    for (int i = 0; i < n; ++i) setIdentity(m[i]);
}

Vector3D warpSourcePoint(const WarpContext& ctx, int i) {
    Vector3D source = ctx.instance->whatToWarp != kWarpGeo ? ctx.pivot
                      : ctx.local                          ? ctx.inMesh->getPosition(i)
                                                           : ctx.outMesh->getPosition(i);
    return apply(ctx.toWarp, source);
}

void applyWarpVertex(WarpContext& ctx, int i, const Matrix4x4& K) {
    Matrix4x4 V = then(then(ctx.toWarp, K), ctx.fromWarp);
    if (ctx.local) V = then((*ctx.vertexMatrices)[i], V);
    int what = ctx.instance->whatToWarp;
    if (what == kWarpPos || what == kWarpPosRot) {
        Transform t("trs", "xyz");
        t.decompose(V, Vector3D(), "trs", "xyz");
        if (what == kWarpPos) {
            t.setTranslate(apply(V, ctx.pivot) - ctx.pivot);
            t.setRotate(Vector3D());
        }
        t.setScale(Vector3D(1, 1, 1));
        V = t.matrix();
    }
    // A transform that is not finite (a degenerate input) leaves the vertex where it is.
    if (!finite(V)) return;
    Vector3D v = ctx.local ? ctx.inMesh->getPosition(i) : ctx.outMesh->getPosition(i);
    Vector3D moved = apply(V, v);
    if (!finite(moved)) return;
    if (ctx.local) (*ctx.vertexMatrices)[i] = V;
    ctx.outMesh->setVertexPosition(i, moved);
}

int applyWarp(const WarpUnit& unit, const WarpInstance& w, PackedObjDB& outMesh,
              const PackedObjDB& inMesh, GrowArray<Matrix4x4>& vertexMatrices,
              const Matrix4x4& referenceMatrix, const Matrix4x4& worldMatrix,
              const Matrix4x4& placementMatrix, const Vector3D& pivot) {
    if (w.style == kWarpNone || w.amount == 0.0) return 0;
    WarpContext ctx;
    ctx.unit = &unit;
    ctx.instance = &w;
    ctx.vertexMatrices = &vertexMatrices;
    ctx.outMesh = &outMesh;
    ctx.inMesh = &inMesh;
    ctx.pivot = pivot;
    ctx.local = warpIsLocal(unit, w);
    resolveWarpExtents(unit, w, ctx);

    Matrix4x4 M;
    if (ctx.local) {
        // A reference placement that cannot be inverted (a scale of 0) gives no frame: the
        // warp is skipped rather than fed the failed inversion.
        Matrix4x4 inverseReference;
        if (invertMatrix(inverseReference, referenceMatrix) != 0) return 0;
        M = then(worldMatrix, inverseReference);
    } else {
        M = placementMatrix;
    }
    Matrix4x4 Q = identity();
    if (w.direction != 0.0 || w.rotation != 0.0) {
        switch (w.axis) {
            case kWarpAxisX: Q = rotation(w.direction, 0, w.rotation); break;
            case kWarpAxisY: Q = rotation(0, w.direction, w.rotation); break;
            case kWarpAxisZ: Q = rotation(w.rotation, 0, w.direction); break;
            default: break;
        }
    }
    ctx.toWarp = then(then(M, translation(-w.center)), Q);
    if (invertMatrix(ctx.fromWarp, ctx.toWarp) != 0 || !finite(ctx.fromWarp)) return 0;

    if (vertexMatrices.count == 0) {
        int n = inMesh.positionCount();
        vertexMatrices.setCapacity(n);
        vertexMatrices.count = n;
        resetMatricesParallel(inMesh, vertexMatrices);
    }
    // Local mode reads a running matrix for every vertex of the output.
    if (ctx.local && vertexMatrices.count < outMesh.positionCount()) return 0;

    switch (w.style) {
        case kWarpBendFromCenter:
        case kWarpBendOneSide: warpBend(ctx); break;
        case kWarpFoldFromCenter:
        case kWarpFoldOneSide: warpFold(ctx); break;
        case kWarpTwistFromCenter:
        case kWarpTwistOneSide: warpTwist(ctx); break;
        case kWarpBulge:
        case kWarpHump: warpBulge(ctx); break;
        case kWarpFlatten:
        case kWarpTaper: warpFlatten(ctx); break;
        case kWarpLinearWave: warpLinearWave(ctx); break;
        case kWarpRadialWave: warpRadialWave(ctx); break;
        case kWarpSpherify:
        case kWarpSpherify800x600:
        case kWarpSpherifyCustom: warpSpherify(ctx); break;
        case kWarpAdventure: warpAdventure(ctx); break;
        default: break;
    }
    return 0;
}

// --- bend, fold, twist ---

void warpBend(WarpContext& ctx, const ExtendedBend* ext) {
    const WarpInstance& w = *ctx.instance;
    int axis = ext ? ext->axis : w.axis;
    Vector3D A, C, D;
    double s, h;
    bool alongY;  // the bend coordinate t is p.y (axis X), else p.x
    switch (axis) {
        case kWarpAxisX:
            A = kX, C = kZ, D = kY, s = 1.0, h = (ctx.top + ctx.bottom) / 2, alongY = true;
            break;
        case kWarpAxisY:
            A = kY, C = kZ, D = kX, s = -1.0, h = (ctx.left + ctx.right) / 2, alongY = false;
            break;
        case kWarpAxisZ:
            A = kZ, C = kY, D = kX, s = 1.0, h = (ctx.left + ctx.right) / 2, alongY = false;
            break;
        default:
            return;
    }
    double b = ext ? ext->preScale : 1.0;
    double f = ext ? ext->angleFactor : w.amount * 0.01;
    if (ext) h = ext->halfLength;
    double r = (f != 0.0 ? 2.0 * h / f : 1.0) * 0.5 * 0.3183098;
    if (ext) {
        double g = std::fabs(ext->blend);
        r = std::fabs(r) * (1.0 - g) + std::fabs(2.0 * w.limits * ext->radiusShare / f) * g;
        if (ext->blend < 0.0) r = -r;
        h = b * h * g + (1.0 - g) * h;
    }
    // A bend over no length has no angle: nothing moves.
    if (h == 0.0 || !std::isfinite(r) || !std::isfinite(h)) return;
    double k = f * s * 180.0;
    Matrix4x4 preScale;
    bool scaled = b != 1.0;
    if (scaled) setScale(preScale, alongY ? 1.0 : b, alongY ? b : 1.0, 1.0);
    Matrix4x4 out = translation(r * C);
    bool turnForZ = ext && w.axis == kWarpAxisZ && axis == kWarpAxisX;
    Matrix4x4 zTurn;
    if (turnForZ)
        zTurn = then(rotation(0, -90.0 * std::fabs(ext->blend), 0),
                     translation(Vector3D(2.0 * w.limits * ext->blend, 0, 0)));
    const int n = ctx.outMesh->positionCount();
    for (int i = 0; i < n; ++i) {
        Vector3D p = warpSourcePoint(ctx, i);
        if (ext && w.style == kWarpSpherify) p = p - ext->offset;
        double t = alongY ? p.y : p.x;
        if (ext) t *= b;
        Vector3D q = -t * D - r * C;
        if (ext) {
            if (w.style == kWarpSpherify800x600 || w.style == kWarpSpherifyCustom)
                q = q + ext->offset - b * ext->offset;
            else
                q = q - ext->offset;
        }
        double at = t, excess = 0.0, sigma = 1.0;
        if (!ext && std::fabs(t) > w.limits) {
            sigma = t < 0.0 ? -1.0 : 1.0;
            excess = std::fabs(t) - w.limits;
            at = sigma * w.limits;
        }
        double theta = at * k / h;
        Matrix4x4 turn = rotationAbout(A, theta);
        Matrix4x4 K = translation(q);
        if (scaled) K = then(preScale, K);
        K = then(then(K, turn), out);
        if (excess > 0.0) K = then(K, translation(excess * applyLinear(turn, sigma * D)));
        if (w.style == kWarpBendOneSide) {
            bool still = axis == kWarpAxisX ? t >= 0.0 : t <= 0.0;
            if (still) K = identity();
        }
        if (turnForZ) K = then(K, zTurn);
        applyWarpVertex(ctx, i, K);
    }
}

void warpFold(WarpContext& ctx) {
    const WarpInstance& w = *ctx.instance;
    Vector3D A;
    double sign = 1.0;
    bool alongY = false;
    switch (w.axis) {
        case kWarpAxisX: A = kX, alongY = true; break;
        case kWarpAxisY: A = kY, sign = -1.0; break;
        case kWarpAxisZ: A = kZ; break;
        default: return;
    }
    double alpha = w.amount * 0.01 * sign * 90.0;
    const Matrix4x4 positive = rotationAbout(A, alpha), negative = rotationAbout(A, -alpha);
    const Matrix4x4 none = identity();
    const int n = ctx.outMesh->positionCount();
    for (int i = 0; i < n; ++i) {
        Vector3D p = warpSourcePoint(ctx, i);
        double t = alongY ? p.y : p.x;
        const Matrix4x4* K = t < 0.0 ? &negative : &positive;
        if (w.style == kWarpFoldOneSide && t <= 0.0) K = &none;
        applyWarpVertex(ctx, i, *K);
    }
}

void warpTwist(WarpContext& ctx) {
    const WarpInstance& w = *ctx.instance;
    bool oneSide = w.style == kWarpTwistOneSide;
    double L = oneSide ? 2.0 * w.limits : w.limits;
    double h = L / 2.0;
    // A twist over no length has no rate: nothing turns.
    if (h == 0.0) return;
    double kappa = w.amount * 0.005;
    WarpEaseCurve ease({0, 0}, {0, 0}, {0.5, 1}, {1, 1});
    double a = std::fabs(w.amount) / 50.0;
    double width = w.smoothing > 0.0 ? (a < 1.0 ? w.smoothing * h * a : w.smoothing * h / a) : 0.0;
    Vector3D A;
    int coordinate;
    switch (w.axis) {
        case kWarpAxisX: A = kX, coordinate = 0; break;
        case kWarpAxisY: A = kY, coordinate = 1; break;
        case kWarpAxisZ: A = kZ, coordinate = 2; break;
        default: return;
    }
    const double rate = kappa * 180.0 / h;
    const int n = ctx.outMesh->positionCount();
    for (int i = 0; i < n; ++i) {
        Vector3D p = warpSourcePoint(ctx, i);
        double t = coordinate == 0 ? p.x : (coordinate == 1 ? p.y : p.z);
        double d = std::fabs(t), sigma = t < 0.0 ? -1.0 : 1.0, theta;
        if (oneSide && t <= -width) continue;
        if (d > L + width) {
            theta = sigma * L * rate;
        } else if (d > L - width) {
            double B = ease((d - (L - width)) / (2.0 * width));
            theta = sigma * ((L - width) * rate * (1.0 - B) + L * rate * B);
        } else if (oneSide && d < width) {
            double B = ease((width - t) / (2.0 * width));
            theta = width * rate * (1.0 - B);
        } else {
            theta = t * rate;
        }
        if (theta == 0.0) continue;
        applyWarpVertex(ctx, i, rotationAbout(A, theta));
    }
}
