#include "simulation/warp_deformation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "core/thread_team.h"
#include "geometry/transform.h"

namespace {

Matrix4x4 rotation(double ax, double ay, double az) {
    Matrix4x4 m;
    m.setEulerRotation(ax, ay, az);
    return m;
}

// The turn by angle degrees about a coordinate axis a.
Matrix4x4 rotationAbout(const Vector3D& a, double angle) {
    return warpAxisRotation(a.x != 0.0 ? 0 : (a.y != 0.0 ? 1 : 2), angle);
}

// The transform that applies a, then b (the product b·a).
Matrix4x4 then(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 out;
    multiplyMatrices(out, a, b);
    return out;
}

bool isAffine(const Matrix4x4& m) {
    return m[3] == 0.0 && m[7] == 0.0 && m[11] == 0.0 && m[15] == 1.0;
}

bool isExactIdentity(const Matrix4x4& m) {
    for (int i = 0; i < 16; ++i)
        if (m[i] != (i % 5 == 0 ? 1.0 : 0.0)) return false;
    return true;
}

// b·a for affine matrices (last row 0 0 0 1): a then b, in 36 products.
inline void affineThen(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b) {
    double r[16];
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 3; ++row) {
            double v = b[row] * a[4 * c] + b[4 + row] * a[4 * c + 1] + b[8 + row] * a[4 * c + 2];
            if (c == 3) v += b[12 + row];
            r[4 * c + row] = v;
        }
        r[4 * c + 3] = c == 3 ? 1.0 : 0.0;
    }
    for (int k = 0; k < 16; ++k) out[k] = r[k];
}

inline void thenInto(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b, bool affine) {
    if (affine)
        affineThen(out, a, b);
    else
        multiplyMatrices(out, a, b);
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

// NaN and infinity survive a sum, so one test covers all sixteen elements.
bool finite(const Matrix4x4& m) {
    double sum = 0.0;
    for (int i = 0; i < 16; ++i) sum += m[i] * 0.0;
    return sum == 0.0;
}

bool finite(const Vector3D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

const Vector3D kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

constexpr int kParallelMatrixCount = 8192;

// Positions of a packed mesh, read and written in place (the mesh's own accessors, without the
// virtual call in the per-vertex loops).
inline Vector3D positionOf(const PackedObjDB& mesh, int i) {
    return mesh.vertices().data[i].position();
}
inline void storePositionAt(PackedObjDB& mesh, int i, const Vector3D& p) {
    PackedVertex v = mesh.vertices().data[i];
    v.px = static_cast<float>(p.x);
    v.py = static_cast<float>(p.y);
    v.pz = static_cast<float>(p.z);
    mesh.setVertex(i, v);
}

}  // namespace

// --- ease curve ---

namespace {

double bezier(double a, double b, double c, double d, double t) {
    double s = 1.0 - t;
    return s * s * s * a + 3.0 * s * s * t * b + 3.0 * s * t * t * c + t * t * t * d;
}

double bezierSlope(double a, double b, double c, double d, double t) {
    double s = 1.0 - t;
    return 3.0 * s * s * (b - a) + 6.0 * s * t * (c - b) + 3.0 * t * t * (d - c);
}

}  // namespace

WarpEaseCurve::WarpEaseCurve(const Vector2D& p0, const Vector2D& p1, const Vector2D& p2,
                             const Vector2D& p3)
    : p_{p0, p1, p2, p3} {
    for (int k = 0; k <= kSamples; ++k)
        xs_[k] = bezier(p0.x, p1.x, p2.x, p3.x, static_cast<double>(k) / kSamples);
}

double WarpEaseCurve::operator()(double u) const {
    if (u <= 0.0) return p_[0].y;
    if (u >= 1.0) return p_[3].y;
    // x grows with the parameter. The bracket of u among the samples, then Newton steps kept
    // inside the bracket (a halving where a step would leave it).
    int k = static_cast<int>(std::upper_bound(xs_, xs_ + kSamples + 1, u) - xs_) - 1;
    k = std::clamp(k, 0, kSamples - 1);
    double lo = static_cast<double>(k) / kSamples, hi = static_cast<double>(k + 1) / kSamples;
    double span = xs_[k + 1] - xs_[k];
    double t = span > 0.0 ? lo + (u - xs_[k]) / span * (hi - lo) : lo;
    for (int i = 0; i < 30; ++i) {
        double x = bezier(p_[0].x, p_[1].x, p_[2].x, p_[3].x, t) - u;
        if (std::fabs(x) < 1e-14) break;
        if (x < 0.0)
            lo = t;
        else
            hi = t;
        double dx = bezierSlope(p_[0].x, p_[1].x, p_[2].x, p_[3].x, t);
        double next = dx != 0.0 ? t - x / dx : -1.0;
        t = next > lo && next < hi ? next : 0.5 * (lo + hi);
        if (hi - lo < 1e-15) break;
    }
    return bezier(p_[0].y, p_[1].y, p_[2].y, p_[3].y, t);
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
    Matrix4x4 one;
    setIdentity(one);
    // Small meshes are filled on the caller's thread: starting the team would cost more.
    const int threads = n >= kParallelMatrixCount ? thread_team::threadCount() : 1;
    thread_team::forEachRange(
        n, thread_team::chunkFor(n, threads),
        [&](int begin, int end, int) {
            for (int i = begin; i < end; ++i) m[i] = one;
        },
        threads);
}

Vector3D warpSourcePoint(const WarpContext& ctx, int i) {
    Vector3D source = ctx.instance->whatToWarp != kWarpGeo ? ctx.pivot
                      : ctx.local                          ? positionOf(*ctx.inMesh, i)
                                                           : positionOf(*ctx.outMesh, i);
    if (ctx.toIdentity) return source;
    if (!ctx.affine) return apply(ctx.toWarp, source);
    const Matrix4x4& m = ctx.toWarp;
    return {m[0] * source.x + m[4] * source.y + m[8] * source.z + m[12],
            m[1] * source.x + m[5] * source.y + m[9] * source.z + m[13],
            m[2] * source.x + m[6] * source.y + m[10] * source.z + m[14]};
}

namespace {

// The turn about coordinate axis `axis` whose angle has cosine c and sine s, as
// warpAxisRotation makes it. The elements are set one by one (the rest stay 0): this runs
// once per vertex in the bends and twists.
Matrix4x4 turnMatrix(int axis, double c, double s) {
    const int a = axis == 0 ? 0 : (axis == 1 ? 1 : 2);
    const int b = (a + 1) % 3, d = (a + 2) % 3;
    Matrix4x4 m;
    m[5 * a] = 1.0;
    m[15] = 1.0;
    // Column b holds (.., c, s) in rows b and d, column d (.., -s, c), cyclically.
    m[4 * b + b] = c;
    m[4 * b + d] = s;
    m[4 * d + b] = -s;
    m[4 * d + d] = c;
    return m;
}

// The cosine and sine of an angle in degrees, as warpAxisRotation takes them.
inline void turnOf(double degrees, double* c, double* s) {
    const double radians = degrees * (3.14159265358979323846 / 180.0);
    *c = std::cos(radians);
    *s = std::sin(radians);
}

}  // namespace

Matrix4x4 warpAxisRotation(int axis, double degrees) {
    double c, s;
    turnOf(degrees, &c, &s);
    return turnMatrix(axis, c, s);
}

void prepareWarpFrame(WarpContext& ctx) {
    ctx.affine = isAffine(ctx.toWarp) && isAffine(ctx.fromWarp);
    ctx.toIdentity = isExactIdentity(ctx.toWarp);
    ctx.fromIdentity = isExactIdentity(ctx.fromWarp);
    thenInto(ctx.fromTo, ctx.toWarp, ctx.fromWarp, ctx.affine);
    if (!ctx.affine) return;
    // A turn about axis a is I + sin θ·X + (1 − cos θ)·X², X the cross-product matrix of a;
    // in the frame it becomes L·X·L⁻¹ and L·X²·L⁻¹, and toWarp's translation g enters the
    // translation as L·X·g and L·X²·g (L·g + f vanishes, fromWarp being toWarp's inverse).
    const Matrix4x4& F = ctx.fromWarp;
    const Matrix4x4& T = ctx.toWarp;
    const double g[3] = {T[12], T[13], T[14]};
    for (int a = 0; a < 3; ++a) {
        double X[3][3] = {};
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        X[c][b] = 1.0;
        X[b][c] = -1.0;
        double X2[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                X2[r][k] = X[r][0] * X[0][k] + X[r][1] * X[1][k] + X[r][2] * X[2][k];
        for (const auto& [M, turn, move] : {std::tuple(&X, ctx.turnSin[a], &ctx.moveSin[a]),
                                            std::tuple(&X2, ctx.turnCos[a], &ctx.moveCos[a])}) {
            // LM = L·M, then L·M·L⁻¹ and L·M·g.
            double LM[3][3];
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k)
                    LM[r][k] = F[r] * (*M)[0][k] + F[4 + r] * (*M)[1][k] + F[8 + r] * (*M)[2][k];
            for (int r = 0; r < 3; ++r) {
                for (int k = 0; k < 3; ++k)
                    turn[3 * r + k] =
                        LM[r][0] * T[4 * k] + LM[r][1] * T[4 * k + 1] + LM[r][2] * T[4 * k + 2];
            }
            *move = Vector3D(LM[0][0] * g[0] + LM[0][1] * g[1] + LM[0][2] * g[2],
                             LM[1][0] * g[0] + LM[1][1] * g[1] + LM[1][2] * g[2],
                             LM[2][0] * g[0] + LM[2][1] * g[1] + LM[2][2] * g[2]);
        }
    }
}

namespace {

// out = b·a for affine a and b (a then b); out must not be a or b.
inline void affineProduct(double* out, const double* a, const double* b) {
    for (int c = 0; c < 4; ++c) {
        const double a0 = a[4 * c], a1 = a[4 * c + 1], a2 = a[4 * c + 2];
        out[4 * c] = b[0] * a0 + b[4] * a1 + b[8] * a2;
        out[4 * c + 1] = b[1] * a0 + b[5] * a1 + b[9] * a2;
        out[4 * c + 2] = b[2] * a0 + b[6] * a1 + b[10] * a2;
        out[4 * c + 3] = 0.0;
    }
    out[12] += b[12];
    out[13] += b[13];
    out[14] += b[14];
    out[15] = 1.0;
}

// Reduces V by what the warp moves, composes it with the vertex's running matrix (Local) and
// writes the moved vertex.
void finishVertex(WarpContext& ctx, int i, const double* styleV) {
    Matrix4x4* slot = ctx.local ? &(*ctx.vertexMatrices)[i] : nullptr;
    double V[16];
    if (slot && !ctx.matricesIdentity) {
        if (ctx.affine) {
            affineProduct(V, &(*slot)[0], styleV);
        } else {
            Matrix4x4 product;
            multiplyMatrices(product, *slot,
                             Matrix4x4(*reinterpret_cast<const double(*)[16]>(styleV)));
            for (int k = 0; k < 16; ++k) V[k] = product[k];
        }
    } else {
        std::memcpy(V, styleV, sizeof V);
    }
    int what = ctx.instance->whatToWarp;
    if (what == kWarpPos || what == kWarpPosRot) {
        Matrix4x4 full(V);
        Transform t("trs", "xyz");
        t.decompose(full, Vector3D(), "trs", "xyz");
        if (what == kWarpPos) {
            t.setTranslate(apply(full, ctx.pivot) - ctx.pivot);
            t.setRotate(Vector3D());
        }
        t.setScale(Vector3D(1, 1, 1));
        for (int k = 0; k < 16; ++k) V[k] = t.matrix()[k];
    }
    // A transform that is not finite (a degenerate input) leaves the vertex where it is. Every
    // element of the rows that move a point enters each moved coordinate, so a NaN or an
    // infinity there shows in the moved point.
    Vector3D v = slot ? positionOf(*ctx.inMesh, i) : positionOf(*ctx.outMesh, i);
    Vector3D moved(V[0] * v.x + V[4] * v.y + V[8] * v.z + V[12],
                   V[1] * v.x + V[5] * v.y + V[9] * v.z + V[13],
                   V[2] * v.x + V[6] * v.y + V[10] * v.z + V[14]);
    if (!finite(moved)) return;
    if (slot) {
        std::memcpy(&(*slot)[0], V, sizeof V);
        if (ctx.written) (*ctx.written)[static_cast<std::size_t>(i)] = 1;
    }
    storePositionAt(*ctx.outMesh, i, moved);
}

}  // namespace

void applyWarpVertex(WarpContext& ctx, int i, const Matrix4x4& K) {
    // A warp frame at the mesh's own origin makes fromWarp·K·toWarp just K.
    Matrix4x4 V = K;
    bool affine = ctx.affine && isAffine(K);
    if (!ctx.toIdentity) thenInto(V, ctx.toWarp, V, affine);
    if (!ctx.fromIdentity) thenInto(V, V, ctx.fromWarp, affine);
    finishVertex(ctx, i, &V[0]);
}

void applyWarpVertexTranslation(WarpContext& ctx, int i, const Vector3D& d) {
    if (!ctx.affine) {
        Matrix4x4 V = then(then(ctx.toWarp, translationMatrix(d)), ctx.fromWarp);
        finishVertex(ctx, i, &V[0]);
        return;
    }
    // fromWarp·T(d)·toWarp is the move by fromWarp's linear part of d (fromWarp·toWarp being
    // the identity). Composed with a running matrix, it moves only that matrix's translation:
    // the product's other elements are the running matrix's own.
    const Matrix4x4& F = ctx.fromWarp;
    const Vector3D t(F[0] * d.x + F[4] * d.y + F[8] * d.z, F[1] * d.x + F[5] * d.y + F[9] * d.z,
                     F[2] * d.x + F[6] * d.y + F[10] * d.z);
    const int what = ctx.instance->whatToWarp;
    if (!ctx.local || ctx.matricesIdentity || what == kWarpPos || what == kWarpPosRot) {
        Matrix4x4 V;
        setIdentity(V);
        V[12] = t.x;
        V[13] = t.y;
        V[14] = t.z;
        finishVertex(ctx, i, &V[0]);
        return;
    }
    double* slot = &(*ctx.vertexMatrices)[i][0];
    const double x = slot[12] + t.x, y = slot[13] + t.y, z = slot[14] + t.z;
    const Vector3D v = positionOf(*ctx.inMesh, i);
    const Vector3D moved(slot[0] * v.x + slot[4] * v.y + slot[8] * v.z + x,
                         slot[1] * v.x + slot[5] * v.y + slot[9] * v.z + y,
                         slot[2] * v.x + slot[6] * v.y + slot[10] * v.z + z);
    if (!finite(moved)) return;
    slot[12] = x;
    slot[13] = y;
    slot[14] = z;
    storePositionAt(*ctx.outMesh, i, moved);
}

void applyWarpVertexTurn(WarpContext& ctx, int i, int axis, double c, double s,
                         const Vector3D& move) {
    if (!ctx.affine || (ctx.toIdentity && ctx.fromIdentity)) {
        Matrix4x4 K = turnMatrix(axis, c, s);
        K[12] = move.x;
        K[13] = move.y;
        K[14] = move.z;
        applyWarpVertex(ctx, i, K);
        return;
    }
    // fromWarp·K·toWarp from the frame's turn terms, without the two products.
    const double k = 1.0 - c;
    const double* P = ctx.turnSin[axis];
    const double* Q = ctx.turnCos[axis];
    const Matrix4x4& F = ctx.fromWarp;
    double V[16];
    V[0] = 1.0 + s * P[0] + k * Q[0];
    V[1] = s * P[3] + k * Q[3];
    V[2] = s * P[6] + k * Q[6];
    V[3] = 0.0;
    V[4] = s * P[1] + k * Q[1];
    V[5] = 1.0 + s * P[4] + k * Q[4];
    V[6] = s * P[7] + k * Q[7];
    V[7] = 0.0;
    V[8] = s * P[2] + k * Q[2];
    V[9] = s * P[5] + k * Q[5];
    V[10] = 1.0 + s * P[8] + k * Q[8];
    V[11] = 0.0;
    const Vector3D& u = ctx.moveSin[axis];
    const Vector3D& w = ctx.moveCos[axis];
    V[12] = s * u.x + k * w.x + (F[0] * move.x + F[4] * move.y + F[8] * move.z);
    V[13] = s * u.y + k * w.y + (F[1] * move.x + F[5] * move.y + F[9] * move.z);
    V[14] = s * u.z + k * w.z + (F[2] * move.x + F[6] * move.y + F[10] * move.z);
    V[15] = 1.0;
    finishVertex(ctx, i, V);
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
    Matrix4x4 Q = identityMatrix();
    if (w.direction != 0.0 || w.rotation != 0.0) {
        switch (w.axis) {
            case kWarpAxisX:
                Q = rotation(w.direction, 0, w.rotation);
                break;
            case kWarpAxisY:
                Q = rotation(0, w.direction, w.rotation);
                break;
            case kWarpAxisZ:
                Q = rotation(w.rotation, 0, w.direction);
                break;
            default:
                break;
        }
    }
    ctx.toWarp = then(then(M, translationMatrix(-w.center)), Q);
    if (invertMatrix(ctx.fromWarp, ctx.toWarp) != 0 || !finite(ctx.fromWarp)) return 0;
    prepareWarpFrame(ctx);

    std::vector<std::uint8_t> written;
    if (vertexMatrices.count == 0) {
        // A caller that keeps its array from frame to frame (emptied, not freed) reuses its
        // storage. The identities are stored lazily: the first warp writes most slots anyway.
        int n = inMesh.positionCount();
        if (vertexMatrices.capacity < n) vertexMatrices.setCapacity(n);
        vertexMatrices.count = n;
        written.assign(static_cast<std::size_t>(n), 0);
        ctx.written = &written;
        ctx.matricesIdentity = true;
    }
    // Local mode reads a running matrix for every vertex of the output: an output mesh with
    // more positions than the matrices is left alone.
    if (ctx.local && vertexMatrices.count < outMesh.positionCount()) {
        settleWarpMatrices(ctx);
        return 0;
    }

    switch (w.style) {
        case kWarpBendFromCenter:
        case kWarpBendOneSide:
            warpBend(ctx);
            break;
        case kWarpFoldFromCenter:
        case kWarpFoldOneSide:
            warpFold(ctx);
            break;
        case kWarpTwistFromCenter:
        case kWarpTwistOneSide:
            warpTwist(ctx);
            break;
        case kWarpBulge:
        case kWarpHump:
            warpBulge(ctx);
            break;
        case kWarpFlatten:
        case kWarpTaper:
            warpFlatten(ctx);
            break;
        case kWarpLinearWave:
            warpLinearWave(ctx);
            break;
        case kWarpRadialWave:
            warpRadialWave(ctx);
            break;
        case kWarpSpherify:
        case kWarpSpherify800x600:
        case kWarpSpherifyCustom:
            warpSpherify(ctx);
            break;
        case kWarpAdventure:
            warpAdventure(ctx);
            break;
        default:
            break;
    }
    settleWarpMatrices(ctx);
    return 0;
}

void settleWarpMatrices(WarpContext& ctx) {
    if (!ctx.matricesIdentity) return;
    ctx.matricesIdentity = false;
    GrowArray<Matrix4x4>& matrices = *ctx.vertexMatrices;
    if (!ctx.written) {
        resetMatricesParallel(*ctx.inMesh, matrices);
        return;
    }
    const std::vector<std::uint8_t>& written = *ctx.written;
    const int n = matrices.count;
    Matrix4x4 one;
    setIdentity(one);
    const int threads = n >= kParallelMatrixCount ? thread_team::threadCount() : 1;
    thread_team::forEachRange(
        n, thread_team::chunkFor(n, threads),
        [&](int begin, int end, int) {
            for (int i = begin; i < end; ++i)
                if (!written[static_cast<std::size_t>(i)]) matrices[i] = one;
        },
        threads);
    ctx.written = nullptr;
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
    const int turnAxis = A.x != 0.0 ? 0 : (A.y != 0.0 ? 1 : 2);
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
    bool scaled = b != 1.0;
    bool turnForZ = ext && w.axis == kWarpAxisZ && axis == kWarpAxisX;
    Matrix4x4 zTurn;
    if (turnForZ)
        zTurn = then(rotation(0, -90.0 * std::fabs(ext->blend), 0),
                     translationMatrix(Vector3D(2.0 * w.limits * ext->blend, 0, 0)));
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
        // K = T(r·C)·R(θ·A)·T(q)·S: linear part R·S, translation R·q + r·C.
        double cosine, sine;
        turnOf(theta, &cosine, &sine);
        Matrix4x4 K = turnMatrix(turnAxis, cosine, sine);
        Vector3D moved = applyLinear(K, q) + r * C;
        if (excess > 0.0) moved = moved + excess * applyLinear(K, sigma * D);
        if (scaled) {
            double sx = alongY ? 1.0 : b, sy = alongY ? b : 1.0;
            for (int row = 0; row < 3; ++row) {
                K[row] *= sx;
                K[4 + row] *= sy;
            }
        }
        K[12] = moved.x;
        K[13] = moved.y;
        K[14] = moved.z;
        bool still = false;
        if (w.style == kWarpBendOneSide) {
            still = axis == kWarpAxisX ? t >= 0.0 : t <= 0.0;
            if (still) K = identityMatrix();
        }
        // An unscaled turn takes the frame's turn terms.
        if (turnForZ)
            applyWarpVertex(ctx, i, then(K, zTurn));
        else if (scaled || still)
            applyWarpVertex(ctx, i, K);
        else
            applyWarpVertexTurn(ctx, i, turnAxis, cosine, sine, moved);
    }
}

void warpFold(WarpContext& ctx) {
    const WarpInstance& w = *ctx.instance;
    Vector3D A;
    double sign = 1.0;
    bool alongY = false;
    switch (w.axis) {
        case kWarpAxisX:
            A = kX, alongY = true;
            break;
        case kWarpAxisY:
            A = kY, sign = -1.0;
            break;
        case kWarpAxisZ:
            A = kZ;
            break;
        default:
            return;
    }
    double alpha = w.amount * 0.01 * sign * 90.0;
    const Matrix4x4 positive = rotationAbout(A, alpha), negative = rotationAbout(A, -alpha);
    const Matrix4x4 none = identityMatrix();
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
        case kWarpAxisX:
            A = kX, coordinate = 0;
            break;
        case kWarpAxisY:
            A = kY, coordinate = 1;
            break;
        case kWarpAxisZ:
            A = kZ, coordinate = 2;
            break;
        default:
            return;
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
        double c, s;
        turnOf(theta, &c, &s);
        applyWarpVertexTurn(ctx, i, coordinate, c, s, Vector3D());
    }
}
