/*
 * Gives a warp record identity target matrices at construction, compares two warps field by field
 * and prints a short summary of one.
 */
#include "scene/objects/warp_instance.h"

#include <cmath>
#include <ostream>

WarpInstance::WarpInstance() {
    // Both target matrices start as identity; equals compares them, so two newly made warps match.
    setIdentity(targetMatrix);
    setIdentity(targetInverse);
}

bool WarpInstance::equals(const WarpInstance& o) const {
    // Only the four extents use this tolerance: sizeLeft 10.0 against 10.0008 differ by 0.0008 and
    // count as equal, against 10.002 they do not.
    auto near = [](double a, double b) { return std::fabs(a - b) <= 0.001; };
    // Every other field must match exactly, the target matrices and each centre coordinate
    // included.
    return hasTarget == o.hasTarget && targetFrame == o.targetFrame &&
           targetMatrix == o.targetMatrix && targetInverse == o.targetInverse && style == o.style &&
           axis == o.axis && amount == o.amount && limits == o.limits && smoothing == o.smoothing &&
           waveLength == o.waveLength && propagation == o.propagation && center.x == o.center.x &&
           center.y == o.center.y && center.z == o.center.z && direction == o.direction &&
           rotation == o.rotation && overrideUnitValues == o.overrideUnitValues &&
           globLoc == o.globLoc && whatToWarp == o.whatToWarp &&
           useRippleControls == o.useRippleControls && numWaves == o.numWaves &&
           fadeWaves == o.fadeWaves && spherifyCustomWidth == o.spherifyCustomWidth &&
           spherifyCustomHeight == o.spherifyCustomHeight && near(sizeLeft, o.sizeLeft) &&
           near(sizeRight, o.sizeRight) && near(sizeTop, o.sizeTop) &&
           near(sizeBottom, o.sizeBottom);
}

// Prints only style, axis, amount, limits and centre, so two warps that print alike may still
// differ under equals.
std::ostream& operator<<(std::ostream& out, const WarpInstance& w) {
    return out << "{warp style " << w.style << ", axis " << w.axis << ", amount " << w.amount
               << ", limits " << w.limits << ", center " << w.center << '}';
}
