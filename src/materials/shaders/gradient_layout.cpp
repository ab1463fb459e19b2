/*
 * Turns a point in the plane into a colour in two steps. gradientPositionAt measures an angle or a
 * distance chosen by the gradient's type. gradientColorAt looks up that position on the ramp with
 * repeat wrap and no shift.
 */
#include "materials/shaders/gradient_layout.h"

#include <algorithm>
#include <cmath>

#include "materials/shaders/gradient.h"

double gradientPositionAt(const Gradient& gradient, const Vector3D& p) {
    switch (gradient.type) {
        case kGradientRadial:
            return directionAngleDegrees(p.x, p.y) / 360.0;
        case kGradientMirrorWrap: {
            double angle = directionAngleDegrees(p.x, p.y);
            if (angle > 180.0) angle = std::fabs(angle - 360.0);
            // The folded angle lies in 0..180, so the result stays just under 1: 180 gives 0.9995,
            // and 270 folds to 90, giving 0.49975.
            return angle / 360.0 * 1.999;
        }
        case kGradientCircle:
            return std::sqrt(p.x * p.x + p.y * p.y);
        case kGradientSquare:
            return std::max(std::fabs(p.x), std::fabs(p.y));
        case kGradientTriangle: {
            // The edges of an upright equilateral triangle: the base below
            // and two sides; the largest projection on their outward normals.
            const double s = std::sqrt(3.0) / 2.0;
            // At (0, -0.5) the base term wins: 2 * 0.5 = 1.
            return 2.0 * std::max({-p.y, s * p.x + 0.5 * p.y, -s * p.x + 0.5 * p.y});
        }
        default:
            // Linear: x = 0 gives 1 and x = 1 gives 0.
            return 1.0 - p.x;
    }
}

ColorRGBA gradientColorAt(const Gradient& gradient, const Vector3D& point) {
    ColorRGBA out;
    gradient.colorAtRGBA(gradientPositionAt(gradient, point), &out, 0.0, kWrapRepeat, nullptr,
                         nullptr);
    return out;
}
