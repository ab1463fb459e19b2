/*
 * Maps a point to a ramp position under a GradientMapping. The point is first transformed;
 * triangles use a y-mirrored copy and the inverse transform, cached per thread. The shape's angle
 * or distance is then either scaled or, when bands exist, turned into band index plus fraction by
 * the band helpers. Flip is applied last. evaluateGradient feeds that position, the mapping's
 * shift and the edge mode to the ramp, and gives a default colour when the point lies beyond the
 * bands. evaluateGradientDefault uses the one static default mapping.
 */
#include "materials/shaders/gradient_mapping.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "materials/shaders/gradient.h"

namespace {

constexpr double kSqrt3 = 1.732050807568877;

// The band that holds f: its index plus the fraction of the band. False
// beyond the last band.
bool bandPosition(const GradientMapping& m, double f, double* out) {
    const int n = m.bandEnds.count;
    const double* ends = m.bandEnds.data;
    // Needs at least one band; callers only come here when bandEnds is non-empty. With ends {1, 3}
    // (inverse widths {1, 0.5}), f = 2 gives i = 1, start 1, and (2 - 1) * 0.5 + 1 = 1.5.
    if (f > ends[n - 1]) return false;
    int i = 0;
    while (f > ends[i]) ++i;
    double start = i == 0 ? 0.0 : ends[i - 1];
    *out = (f - start) * m.bandInverseWidths[i] + i;
    return true;
}

// The negative side of a banded linear gradient repeats the bands from the
// second one outward, mirrored about the first band's end.
bool linearNegativePosition(const GradientMapping& m, double f, double* out) {
    const int n = m.bandEnds.count;
    const double* ends = m.bandEnds.data;
    double u = std::fabs(f);
    // With one band, the limit is 0, so every negative f falls outside. With ends {1, 3, 4}, f =
    // -1 gives i = 1 and 1 - 1 - 1 * 0.5 = -0.5; the linear case then yields 1.5.
    if (u > ends[n - 1] - ends[0]) return false;
    int i = 1;
    while (i < n - 1 && u > ends[i] - ends[0]) ++i;
    *out = 1.0 - i - (u - (ends[i - 1] - ends[0])) * m.bandInverseWidths[i];
    return true;
}

bool circlePosition(const GradientMapping& m, double x, double y, double d, double* out) {
    const int n = m.bandEnds.count;
    const double* ends = m.bandEnds.data;
    const bool asymmetric = m.asymmetry > 0.0;
    // Symmetric circles can be rejected at once; asymmetric ones are only known to be outside
    // after the loop.
    if (!asymmetric && d > ends[n - 1]) return false;
    int i = 0;
    for (; i < n; ++i) {
        if (d <= ends[i]) break;
        if (asymmetric) {
            const Vector2D& o = m.bandCentreOffsets[i];
            double dx = x + o.x, dy = y + o.y;
            // After band i fails, the distance for the next band's test is remeasured with
            // bandCentreOffsets[i] and the stretch factor.
            d = std::sqrt(dx * dx + (m.stretched ? m.stretchSquared : 1.0) * dy * dy);
        }
    }
    // Reached only for an asymmetric point past every band.
    if (i == n) return false;
    if (i == 0 || !asymmetric) {
        double start = i == 0 ? 0.0 : ends[i - 1];
        *out = (d - start) * m.bandInverseWidths[i] + i;
    } else {
        // An outer band of an asymmetric circle is flat at its start.
        *out = i;
    }
    return true;
}

// The inverse of an affine transform (last row 0, 0, 0, 1) by cofactors, far
// cheaper per sample than a general elimination; other matrices take the
// general inverse.
void inverseOf(const Matrix4x4& m, Matrix4x4& out) {
    if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1) {
        invertMatrix(out, m);
        return;
    }
    // Column-major: element (row i, column j) is m[4 j + i].
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], k = m[10];
    const double c00 = e * k - f * h, c01 = c * h - b * k, c02 = b * f - c * e;
    const double c10 = f * g - d * k, c11 = a * k - c * g, c12 = c * d - a * f;
    const double c20 = d * h - e * g, c21 = b * g - a * h, c22 = a * e - b * d;
    // Determinant by expansion along the first row, reusing the cofactors.
    const double det = a * c00 + b * c10 + c * c20;
    // A singular 3x3 part goes to the general inverse instead.
    if (det == 0) {
        invertMatrix(out, m);
        return;
    }
    const double s = 1.0 / det;
    setIdentity(out);
    out[0] = c00 * s, out[4] = c01 * s, out[8] = c02 * s;
    out[1] = c10 * s, out[5] = c11 * s, out[9] = c12 * s;
    out[2] = c20 * s, out[6] = c21 * s, out[10] = c22 * s;
    const double tx = m[12], ty = m[13], tz = m[14];
    // The inverse's translation is minus the inverse 3x3 applied to the original translation.
    out[12] = -(out[0] * tx + out[4] * ty + out[8] * tz);
    out[13] = -(out[1] * tx + out[5] * ty + out[9] * tz);
    out[14] = -(out[2] * tx + out[6] * ty + out[10] * tz);
}

}  // namespace

// Zeroes the counts only; asymmetry and the other settings are left as they are.
void GradientMapping::clearBands() {
    bandWidths.count = 0;
    bandInverseWidths.count = 0;
    bandEnds.count = 0;
    bandCentres.count = 0;
    bandCentreOffsets.count = 0;
}

std::ostream& operator<<(std::ostream& out, const GradientMapping& m) {
    return out << "GradientMapping(scale " << m.scale << ", rotation " << m.rotation
               << ", repeatAngle " << m.repeatAngle << ", stretch " << m.stretch
               << (m.stretched ? "" : " off") << ", flip " << m.flip << ", shift " << m.shift
               << ", bands " << m.bandEnds.count << ", asymmetry " << m.asymmetry << ")";
}

bool gradientPosition(const Gradient& gradient, Vector3D& point, const GradientMapping& m,
                      double* position) {
    // Bands are on exactly when bandEnds has entries; the other tables are read by the same index.
    const bool banded = m.bandEnds.count > 0;
    if (gradient.type == kGradientTriangle) {
        // One mapping serves many samples in a row: the inverse of the last
        // transform seen on this thread is kept.
        thread_local Matrix4x4 lastTransform;
        thread_local Matrix4x4 inverse;
        thread_local bool known = false;
        // The cache is thread_local, so threads never share it. The known flag forces an inversion
        // on a thread's first call.
        if (!known || lastTransform != m.transform) {
            inverseOf(m.transform, inverse);
            lastTransform = m.transform;
            known = true;
        }
        // The triangle shape measures y downward, hence the mirrored copy before the inverse
        // transform.
        Vector3D p(point.x, -point.y, point.z);
        transformPoint(point, inverse, p);
    } else {
        Vector3D p = point;
        transformPoint(point, m.transform, p);
    }
    const double x = point.x;
    const double y = point.y;
    // Radial, square and triangle use the stretched y. The circle applies stretchSquared inside
    // the square root instead, and linear stretches x.
    const double ys = m.stretched ? y * m.stretch : y;
    double f = 0.0;
    switch (gradient.type) {
        case kGradientRadial:
        case kGradientMirrorWrap:
            f = directionAngleDegrees(x, ys);
            // Folds the lower half onto the upper, for example 270 becomes 90.
            if (gradient.type == kGradientMirrorWrap && f > 180.0) f = std::fabs(f - 360.0);
            if (!banded)
                f *= m.angleScale;
            else if (!bandPosition(m, f, &f))
                return false;
            // With bands, f is band index plus fraction, so the doubled value can pass 1.
            if (gradient.type == kGradientMirrorWrap) f = std::fabs(f * 1.999);
            break;
        case kGradientCircle: {
            double d = std::sqrt(x * x + (m.stretched ? m.stretchSquared : 1.0) * y * y);
            if (!banded)
                f = d * m.scale;
            else if (!circlePosition(m, x, y, d, &f))
                return false;
            break;
        }
        case kGradientSquare:
            f = std::max(std::fabs(x), std::fabs(ys));
            if (!banded)
                f *= m.scale;
            else if (!bandPosition(m, f, &f))
                return false;
            break;
        case kGradientTriangle:
            // At (0, ys = 0.5) the first term wins with 1, and the halving below gives 0.5.
            f = std::max({2.0 * ys, -ys - kSqrt3 * x, kSqrt3 * x - ys});
            if (!banded)
                f *= m.scale;
            else if (!bandPosition(m, f, &f))
                return false;
            // Halved after the band lookup too, so band indices are halved as well.
            f *= 0.5;
            break;
        default:  // linear; it stretches x
            f = m.stretched ? x * m.stretch : x;
            if (!banded)
                f *= m.scale;
            else if (!(f < 0 ? linearNegativePosition(m, f, &f) : bandPosition(m, f, &f)))
                return false;
            f = 1.0 - f;
            break;
    }
    // Flip comes after every shape's own inversion, so a flipped linear gradient runs as plain x.
    if (m.flip) f = 1.0 - f;
    *position = f;
    return true;
}

void evaluateGradient(const Gradient& gradient, Vector3D& point, int edgeMode,
                      const GradientMapping& mapping, ColorRGBA* out) {
    double f;
    if (!gradientPosition(gradient, point, mapping, &f)) {
        *out = ColorRGBA();
        return;
    }
    gradient.colorAtRGBA(f, out, mapping.shift, edgeMode, nullptr, nullptr);
}

const GradientMapping& defaultGradientMapping() {
    // A function-local static: built once, safely on the first render thread
    // that asks, and only read afterwards.
    static const GradientMapping mapping;
    return mapping;
}

ColorRGBA evaluateGradientDefault(const Gradient& gradient, const Vector3D& point) {
    // A copy is needed because evaluateGradient overwrites the point it is given.
    Vector3D p = point;
    ColorRGBA out;
    evaluateGradient(gradient, p, kWrapRepeat, defaultGradientMapping(), &out);
    return out;
}
