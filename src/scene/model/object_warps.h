// The deformation of an object's dynamic geometry by its warps.
//
// The warp code registers its deformation here at start-up; until it has,
// warps move nothing. The dynamic-geometry port of an object applies the
// object's warps in list order through this function, handing every warp of
// the list the same destination mesh, the same undeformed source mesh and
// the same per-vertex matrices, so that the warps of a list compose: in
// Local mode through the matrices, in Global mode through the destination's
// already deformed positions.
#pragma once

#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/vector.h"

class PackedObjDB;
class WarpInstance;

// Deforms destination (which holds the result of the earlier warps of the
// list, or a copy of source before the first) by one warp. source is the
// undeformed mesh; vertexMatrices starts empty for a list and carries the
// per-vertex transforms from warp to warp; warpFrame is the warps' placement
// relative to the object, world the object's world matrix, placement its
// local matrix and pivot its origin plus translation.
using WarpFunction = int (*)(const WarpInstance& warp, PackedObjDB& destination,
                             const PackedObjDB& source, GrowArray<Matrix4x4>& vertexMatrices,
                             const Matrix4x4& warpFrame, const Matrix4x4& world,
                             const Matrix4x4& placement, const Vector3D& pivot);

// Sets (or, with null, removes) the process-wide warp deformation.
void setWarpFunction(WarpFunction function);
WarpFunction warpFunction();
