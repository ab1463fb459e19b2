/*
 * Fits a warp to the hierarchy bounds of the object its track animates, after emptying that
 * object's applied warps: local warps measure in the node's own frame or the target's inverse,
 * others in world space.
 */
#include "animation/warp_track_fit.h"

#include "animation/anim_track.h"
#include "scene/model/object.h"
#include "scene/model/warp_instance.h"

int applyWarpToTrack(WarpInstance& warp, AnimTrack& track) {
    auto* node = dynamic_cast<Object*>(track.trackNode());
    if (node == nullptr) return -1;
    node->clearWarpInstances();
    node->commitWarpInstances();
    Box3D box = warp.globLoc == kWarpLocal
                    ? node->hierarchyBounds(DetailLevel::Preview, false,
                                            warp.hasTarget ? &warp.targetInverse : nullptr)
                    : node->hierarchyWorldBounds(DetailLevel::Preview, false);
    fitWarpToBox(warp, box);
    return 0;
}
