// Fitting a warp to the objects of its warp track.
#pragma once

class AnimTrack;
class WarpInstance;

// Empties the applied warps of the track's node object, then fits the warp's limits and size
// to the node's hierarchy: in its own frame (or the warp target's) for a local warp, as placed
// in the scene otherwise. -1, with the warp unchanged, when the track animates no object.
int applyWarpToTrack(WarpInstance& warp, AnimTrack& track);
