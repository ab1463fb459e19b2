// The distribution shapes of a pose's arrangement: lines, ellipses around
// one of the three axes, the outline of a rectangle, a push away from the
// common centre and a bend around a cylinder. Each computes, per element, a
// new placement from the element's current one and its measurements.
#pragma once

#include <vector>

#include "animation/model/anim_pose_settings.h"
#include "core/box.h"
#include "core/vector.h"
#include "geometry/transform.h"

// One element of the arrangement, in its (shuffled) order.
struct DistributionItem {
    Transform placement;  // read, then replaced by the shape
    Box3D box;            // bounds about the element's centre
    Vector3D centre;      // the element's centre
    Box3D worldBounds;    // for the push-out
};

// Places every item by the settings' shape. versionMajor 3 and below use
// the older generation (the caller then measures boxes from the preview
// bounds). Returns the bend radius of the cylinder shape, else 0.
double applyDistribution(const AnimPoseSettings& settings, std::vector<DistributionItem>& items,
                         int versionMajor);
