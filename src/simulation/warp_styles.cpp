// The warp styles built on the deformation engine: bulge and hump, flatten and taper, the
// two waves, the three spherify styles and the adventure composition.
#include <algorithm>
#include <cmath>

#include "core/vector.h"
#include "simulation/warp_deformation.h"

namespace {

// Rounded values of 2π and π; every phase, wrap length and turn in this file uses them.
constexpr double kTwoPi = 6.2831854;
constexpr double kWarpPi = 3.1415927;

const Vector3D kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// Any axis other than X or Y yields z, so the callers check the axis range themselves.
Vector3D axisVector(int axis) {
    return axis == kWarpAxisX ? kX : (axis == kWarpAxisY ? kY : kZ);
}

// The ripple controls of the instance when it overrides the unit, else of the unit.
struct Ripples {
    bool on;
    int numWaves;
    int fadeWaves;
};
// The three controls come as a set from one source: an overriding instance takes none of the
// unit's.
Ripples ripplesOf(const WarpContext& ctx) {
    const WarpInstance& w = *ctx.instance;
    if (w.overrideUnitValues) return {w.useRippleControls, w.numWaves, w.fadeWaves};
    return {ctx.unit->useRippleControls, ctx.unit->numWaves, ctx.unit->fadeWaves};
}

// The height of a ripple train at distance u from its start: its front stands propagation
// wave lengths from the start; the last fadeWaves waves of numWaves fade; the wave eases in
// just behind the front. phi carries the fade of the caller and returns it.
double rippleHeight(double u, const WarpInstance& w, const Ripples& r, double& phi) {
    double lambda = w.waveLength;
    double front = lambda * w.propagation;
    double behind = front - u;
    // n counts waves back from the front, 1 being the one just behind it. With λ = 1 and
    // propagation 5 the front is at 5, and u = 2.5 lies in wave trunc(2.5) + 1 = 3.
    double n = std::trunc(behind / lambda) + 1.0;
    if (u >= front || n > r.numWaves) return 0.0;
    double a = 1.0;
    // The fading waves rise linearly from 0 at the tail, front − numWaves·λ. With numWaves 3 and
    // fadeWaves 1, u = 2.5 gets a = 0.8·0.5/1 = 0.4.
    if (n > r.numWaves - r.fadeWaves && r.fadeWaves != 0)
        a = 0.8 * (u - (front - r.numWaves * lambda)) / (r.fadeWaves * lambda);
    // Within a fifth of a wave behind the front the caller's fade shrinks quadratically: behind =
    // 0.1λ scales it by 0.25.
    if (behind < 0.2 * lambda) phi *= (behind / (0.2 * lambda)) * (behind / (0.2 * lambda));
    return -std::sin(kTwoPi * u / lambda - kTwoPi * w.propagation) * w.amount * a;
}

}  // namespace

void warpBulge(WarpContext& ctx) {
    const WarpInstance& w = *ctx.instance;
    if (w.amount == 0.0) return;
    bool hump = w.style == kWarpHump;
    WarpEaseCurve ease({0, 0}, {w.smoothing, 0}, {w.smoothing, 1}, {1, 1});
    // For bulge: half the sum of top and bottom for the X axis, of left and right otherwise; a
    // point at least this far from the axis takes the full swell.
    double h = w.axis == kWarpAxisX ? (ctx.top + ctx.bottom) / 2 : (ctx.left + ctx.right) / 2;
    if (w.axis < kWarpAxisX || w.axis > kWarpAxisZ) return;
    const int n = ctx.outMesh->positionCount();
    for (int i = 0; i < n; ++i) {
        Vector3D p = warpSourcePoint(ctx, i);
        double t;
        Vector3D push;
        double d = 0.0;
        // Hump pushes along the axis by a distance measured across it (y for X, x for Y, the
        // distance from the centre for Z). Bulge pushes away from the axis by a distance measured
        // along it.
        if (hump) {
            t = w.axis == kWarpAxisX ? p.y : (w.axis == kWarpAxisY ? p.x : length3D(p));
            push = axisVector(w.axis);
        } else {
            Vector3D radial = w.axis == kWarpAxisX   ? Vector3D(0, p.y, p.z)
                              : w.axis == kWarpAxisY ? Vector3D(p.x, 0, p.z)
                                                     : Vector3D(p.x, p.y, 0);
            t = w.axis == kWarpAxisX ? p.x : (w.axis == kWarpAxisY ? p.y : p.z);
            d = length3D(radial);
            push = normalized3D(radial);
        }
        double magnitude = 0.0;
        if (std::fabs(t) < w.limits) {
            double j = std::fabs(t) / w.limits;
            if (hump) {
                magnitude = w.amount * ease(1.0 - j);
            } else {
                // Without extents every point off the axis takes the full swell.
                double share = h > 0.0 ? std::min(d / h, 1.0) : (d > 0.0 ? 1.0 : 0.0);
                // Example: limits 10 and t = 6 give j = 0.6 and √(1 − 0.36) = 0.8. With h = 50 and
                // d = 25 the share is 0.5, so the move is amount·0.4·ease(0.4).
                magnitude = w.amount * std::fabs(std::sqrt(1.0 - j * j) * share) * ease(1.0 - j);
            }
        }
        applyWarpVertexTranslation(ctx, i, magnitude * push);
    }
}

void warpFlatten(WarpContext& ctx) {
    const WarpInstance& w = *ctx.instance;
    bool taper = w.style == kWarpTaper;
    // amount is a percentage: −50 halves the flattened coordinate beyond limits, and −100 or less
    // collapses it, since e clamps at 0.
    double e = std::max(0.0, w.amount * 0.01 + 1.0);
    WarpEaseCurve ease({0, 1}, {w.smoothing, 1}, {1 - w.smoothing, 0}, {1, 0});
    bool smooth = w.smoothing > 0.0;
    double upper, lower;
    // Each sign of the flattened coordinate has its own extent: X and Z flatten y against top and
    // bottom, and Y flattens x against right and left.
    switch (w.axis) {
        case kWarpAxisX:
            upper = ctx.top, lower = ctx.bottom;
            break;
        case kWarpAxisY:
            upper = ctx.right, lower = ctx.left;
            break;
        case kWarpAxisZ:
            upper = ctx.top, lower = ctx.bottom;
            break;
        default:
            return;
    }
    const double limits = w.limits;
    const int n = ctx.outMesh->positionCount();
    for (int i = 0; i < n; ++i) {
        Vector3D p = warpSourcePoint(ctx, i);
        double c, f, z2;
        switch (w.axis) {
            case kWarpAxisX:
                c = p.x, f = p.y, z2 = p.z;
                break;
            case kWarpAxisY:
                c = p.y, f = p.x, z2 = p.z;
                break;
            default:
                c = p.z, f = p.y, z2 = p.x;
                break;
        }
        double extent = f >= 0.0 ? upper : lower;
        double u = extent != 0.0 ? f : 0.0;
        double sigma;
        if (c < -limits) {
            sigma = 1.0;
        } else if (c > limits) {
            sigma = e;
        } else {
            // Limits of 0 leave a ramp of no width: a point on it takes the middle factor.
            double along = limits != 0.0 ? (c + limits) / (2.0 * limits) : 0.5;
            if (!smooth || std::fabs(c) >= limits) {
                // Example: amount −50 (e = 0.5), limits 10 and c = 0 give along 0.5 and sigma
                // 0.75, so a point with f = 20 moves by −5.
                sigma = e + (1.0 - e) * (1.0 - along);
            } else {
                double B = ease(along);
                sigma = e * (1.0 - B) + B;
            }
        }
        double delta = (sigma - 1.0) * u;
        // Taper scales the third coordinate by the same factor; flatten leaves it.
        double zeta = taper ? (sigma - 1.0) * z2 : 0.0;
        Vector3D move;
        switch (w.axis) {
            case kWarpAxisX:
                move = Vector3D(0, delta, zeta);
                break;
            case kWarpAxisY:
                move = Vector3D(delta, 0, zeta);
                break;
            default:
                move = Vector3D(zeta, delta, 0);
                break;
        }
        applyWarpVertexTranslation(ctx, i, move);
    }
}

namespace {

// What both waves share: the push direction of the axis, the smooth band at the limit and the
// ripple controls. False when the wave does nothing (no wave length, no axis).
struct Wave {
    Vector3D push;
    double band;
    Ripples ripples;
};
bool setUpWave(const WarpContext& ctx, Wave& wave) {
    const WarpInstance& w = *ctx.instance;
    if (w.waveLength == 0.0 || w.axis < kWarpAxisX || w.axis > kWarpAxisZ) return false;
    // The band is smoothing's share of limits: smoothing 0.2 and limits 10 fade over the last 2
    // units.
    wave = {axisVector(w.axis), w.smoothing * w.limits, ripplesOf(ctx)};
    return true;
}

// The fade of the smooth band below limit: 1 up to limit - band, then easing to 0 at limit.
double edgeFade(double d, double limit, double band) {
    // Callers pass only d ≤ limit, so a band of 0 returns 1 before the division. Example: limit
    // 10, band 2 and d = 9 give x = 0.5 and a fade of 0.25.
    if (d <= limit - band) return 1.0;
    double x = 1.0 - (d - (limit - band)) / band;
    return x * x;
}

}  // namespace

void warpLinearWave(WarpContext& ctx) {
    const WarpInstance& w = *ctx.instance;
    Wave wave;
    if (!setUpWave(ctx, wave)) return;
    const int n = ctx.outMesh->positionCount();
    for (int i = 0; i < n; ++i) {
        Vector3D p = warpSourcePoint(ctx, i);
        // The wave runs along y for the X axis and along x otherwise, and it displaces along the
        // axis itself.
        double t = w.axis == kWarpAxisX ? p.y : p.x;
        double height = 0.0;
        if (!wave.ripples.on) {
            if (std::fabs(t) <= w.limits)
                height = -w.amount * std::sin(kTwoPi * t / w.waveLength - kTwoPi * w.propagation) *
                         edgeFade(std::fabs(t), w.limits, wave.band);
        } else {
            // The train runs from -limits forward.
            double u = t + w.limits;
            if (u <= 2.0 * w.limits && u >= 0.0) {
                // With ripples the whole span is one train starting at −limits, and the smooth
                // band fades only its far end, over twice the band.
                double phi = edgeFade(u, 2.0 * w.limits, 2.0 * wave.band);
                height = rippleHeight(u, w, wave.ripples, phi) * phi;
            }
        }
        applyWarpVertexTranslation(ctx, i, height * wave.push);
    }
}

void warpRadialWave(WarpContext& ctx) {
    const WarpInstance& w = *ctx.instance;
    Wave wave;
    if (!setUpWave(ctx, wave)) return;
    const int n = ctx.outMesh->positionCount();
    for (int i = 0; i < n; ++i) {
        double r = length3D(warpSourcePoint(ctx, i));
        double height = 0.0, phi = 1.0;
        if (r <= w.limits) {
            phi = edgeFade(r, w.limits, wave.band);
            if (!wave.ripples.on)
                height = -std::sin(kTwoPi * r / w.waveLength - kTwoPi * w.propagation) * w.amount;
            else
                height = rippleHeight(r, w, wave.ripples, phi);
        }
        applyWarpVertexTranslation(ctx, i, height * phi * wave.push);
    }
}

void warpSpherify(WarpContext& ctx) {
    const WarpInstance& w = *ctx.instance;
    // amount is a percentage clamped to ±100; its size g sets how far each pass wraps.
    double m = std::clamp(w.amount * 0.01, -1.0, 1.0);
    double g = std::fabs(m);
    double width = w.overrideUnitValues ? w.spherifyCustomWidth : ctx.unit->spherifyCustomWidth;
    double height = w.overrideUnitValues ? w.spherifyCustomHeight : ctx.unit->spherifyCustomHeight;
    bool plain = w.style == kWarpSpherify;
    // Half lengths and offsets of the horizontal and the vertical pass.
    double hHorizontal = plain                             ? (ctx.left + ctx.right) / 2
                         : w.style == kWarpSpherify800x600 ? 400.0
                                                           : width / 2;
    double hVertical = plain                             ? (ctx.top + ctx.bottom) / 2
                       : w.style == kWarpSpherify800x600 ? 300.0
                                                         : height / 2;
    // b scales the half length h to (1 − g)·h + g·limits·k, with k = 2π for the y pass and π for
    // the x pass. So h = 100, limits 50 and g = 1 give b = π on y.
    auto pass = [&](int axis, double F, double c, double h, const Vector3D& o) {
        if (h == 0.0) return;  // a side without extent cannot be wrapped
        double k = axis == kWarpAxisY ? kTwoPi : kWarpPi;
        double b = ((1.0 - g) * h + w.limits * k * g) / h;
        ExtendedBend ext{F, m, axis, b, c, h, o};
        warpBend(ctx, &ext);
        settleWarpMatrices(ctx);
    };
    // The plain style offsets by g times half the difference of the extents. The sized styles use
    // no offset, except along the Y axis as set below.
    Vector3D oHorizontal = plain ? Vector3D(g * (ctx.right - ctx.left) / 2, 0, 0) : Vector3D();
    Vector3D oVertical = plain ? Vector3D(0, g * (ctx.top - ctx.bottom) / 2, 0) : Vector3D();
    // With the Y axis the x pass comes first, at half the amount and radius share 0.5, and the y
    // pass follows in full; other axes swap them.
    if (w.axis == kWarpAxisY) {
        if (!plain) {
            oVertical = Vector3D(0, (ctx.bottom - ctx.top) / 2, 0);
            oHorizontal = Vector3D((ctx.left - ctx.right) / 2, 0, 0);
        }
        pass(kWarpAxisX, m / 2, 0.5, hVertical, oVertical);
        pass(kWarpAxisY, m, 1.0, hHorizontal, oHorizontal);
    } else {
        pass(kWarpAxisY, m / 2, 0.5, hHorizontal, oHorizontal);
        pass(kWarpAxisX, m, 1.0, hVertical, oVertical);
    }
}

// Up to a = 0.25 each value grows in proportion, reaching −60, −13, −40 and 5. It then runs on
// linearly to −75, −18, −60 and 3 at a = 1; amount 62.5 gives −67.5, −15.5, −50 and 4.
void adventurePassAmounts(double amount, double out[4]) {
    double a = amount * 0.01;
    if (a <= 0.25) {
        out[0] = -240.0 * a;
        out[1] = -52.0 * a;
        out[2] = -160.0 * a;
        out[3] = 20.0 * a;
    } else {
        double over = (a - 0.25) / 0.75;
        out[0] = -60.0 - over * 15.0;
        out[1] = -13.0 - over * 5.0;
        out[2] = -40.0 - over * 20.0;
        out[3] = 5.0 - over * 2.0;
    }
}

void warpAdventure(WarpContext& ctx) {
    const WarpInstance& w = *ctx.instance;
    double amounts[4];
    adventurePassAmounts(w.amount, amounts);
    // The passes edit copies of the unit and instance, so the caller's settings stay as they were;
    // passCtx keeps the mesh, matrices and frame of ctx.
    WarpUnit unit(*ctx.unit);
    WarpInstance copy(w);
    WarpContext passCtx = ctx;
    passCtx.unit = &unit;
    passCtx.instance = &copy;
    struct Pass {
        int style, axis;
        double limitsFactor;
    };
    // Flatten along X, bend from the centre about Z, then flatten along Y, with limits scaled by
    // 1, 2.5 and 0.375.
    const Pass passes[3] = {{kWarpFlatten, kWarpAxisX, 1.0},
                            {kWarpBendFromCenter, kWarpAxisZ, 2.5},
                            {kWarpFlatten, kWarpAxisY, 0.375}};
    for (int k = 0; k < 3; ++k) {
        copy.style = passes[k].style;
        copy.axis = passes[k].axis;
        copy.amount = amounts[k];
        copy.limits = w.limits * passes[k].limitsFactor;
        if (passes[k].style == kWarpFlatten)
            warpFlatten(passCtx);
        else
            warpBend(passCtx);
        settleWarpMatrices(passCtx);
    }
    transformVerticesRigid(passCtx, 0, 0, amounts[3]);
}

void transformVerticesRigid(WarpContext& ctx, double ax, double ay, double az) {
    Matrix4x4 turn;
    turn.setEulerRotation(ax, ay, az);
    Matrix4x4 inFrame, whole;
    // toWarp, the turn and fromWarp, in that order, take each vertex into the warp frame, turn it
    // about the centre and bring it back. Only positions change here, not the running matrices.
    multiplyMatrices(inFrame, ctx.toWarp, turn);
    multiplyMatrices(whole, inFrame, ctx.fromWarp);
    const int n = ctx.outMesh->positionCount();
    for (int i = 0; i < n; ++i) {
        Vector3D v;
        transformPoint(v, whole, ctx.outMesh->getPosition(i));
        if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
            ctx.outMesh->setVertexPosition(i, v);
    }
}
