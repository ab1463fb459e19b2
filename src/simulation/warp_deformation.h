// Warp deformation: bends, folds, twists, bulges, humps, flattens, tapers, waves, spherifies a
// mesh in place, vertex by vertex, in the warp's own frame (a centre, an axis and two turning
// angles); or moves the whole object rigidly by the transform the warp has at its pivot.
//
// Matrices act on column vectors: "A then B" is the product B·A. In Local mode every warp of a
// list is evaluated at the undeformed mesh and the warps compose per vertex through
// vertexMatrices; in Global mode each warp deforms what the previous ones produced. No vertex
// is ever given a non-finite position: a placement that cannot be inverted skips the warp, and
// a vertex whose transform is not finite keeps its position.
#pragma once

#include <cstdint>
#include <vector>

#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/vector.h"
#include "geometry/packed_obj_db.h"
#include "scene/model/warp_instance.h"
#include "simulation/warp_unit.h"

// The arguments every style shares, with the resolved Local flag and extents.
struct WarpContext {
    const WarpUnit* unit;
    const WarpInstance* instance;
    Matrix4x4 toWarp;
    Matrix4x4 fromWarp;
    GrowArray<Matrix4x4>* vertexMatrices;
    PackedObjDB* outMesh;
    const PackedObjDB* inMesh;
    Vector3D pivot;
    bool local = true;
    double left = 0, right = 0, top = 0, bottom = 0;
    // Fast paths: the frame matrices are affine (as object placements are); the running
    // matrices are all still the identity; fromWarp·toWarp, the vertex transform of a K that
    // only translates.
    bool affine = true;
    bool matricesIdentity = false;
    bool toIdentity = false;
    bool fromIdentity = false;
    Matrix4x4 fromTo;
    // For affine frames: a K that turns by θ about coordinate axis a, then moves by t, gives
    // fromWarp·K·toWarp = I + sin θ·turnSin[a] + (1 − cos θ)·turnCos[a] as its linear part
    // and sin θ·moveSin[a] + (1 − cos θ)·moveCos[a] + L·t as its translation (L: fromWarp's
    // linear part; toWarp is fromWarp's inverse). 3 x 3 terms row by row.
    double turnSin[3][9] = {};
    double turnCos[3][9] = {};
    Vector3D moveSin[3], moveCos[3];
    // While matricesIdentity holds, the running matrices are not yet stored: slot i holds its
    // identity only once written[i] says so (settleWarpMatrices fills the rest).
    std::vector<std::uint8_t>* written = nullptr;
};

// Ends a pass that started from identity running matrices: every slot the pass did not write
// becomes the identity.
void settleWarpMatrices(WarpContext& ctx);

// Whether a warp works in Local mode, and its extents (the instance's pair when either of it
// is non-zero, else the unit's).
bool warpIsLocal(const WarpUnit& unit, const WarpInstance& instance);
void resolveWarpExtents(const WarpUnit& unit, const WarpInstance& instance, WarpContext& ctx);

// Applies one warp; 0 always. referenceMatrix and worldMatrix place the mesh in Local mode,
// placementMatrix in Global mode; pivot is read only when the warp moves the whole object.
int applyWarp(const WarpUnit& unit, const WarpInstance& instance, PackedObjDB& outMesh,
              const PackedObjDB& inMesh, GrowArray<Matrix4x4>& vertexMatrices,
              const Matrix4x4& referenceMatrix, const Matrix4x4& worldMatrix,
              const Matrix4x4& placementMatrix, const Vector3D& pivot);
// Moves vertex i by K, the style's transform for it in warp coordinates.
void applyWarpVertex(WarpContext& ctx, int i, const Matrix4x4& K);
// The same for K = T(d), a translation in warp coordinates.
void applyWarpVertexTranslation(WarpContext& ctx, int i, const Vector3D& d);
// The same for a K that turns about coordinate axis `axis` (by the angle of cosine c and
// sine s, as warpAxisRotation turns) and then moves by move.
void applyWarpVertexTurn(WarpContext& ctx, int i, int axis, double c, double s,
                         const Vector3D& move);
// Fills the frame fields of ctx derived from toWarp and fromWarp.
void prepareWarpFrame(WarpContext& ctx);
// The turn by degrees about coordinate axis 0 (x), 1 (y) or 2 (z), as setEulerRotation makes it.
Matrix4x4 warpAxisRotation(int axis, double degrees);
// Sets every matrix to the identity (an OpenMP loop over the positions of inMesh).
void resetMatricesParallel(const PackedObjDB& inMesh, GrowArray<Matrix4x4>& vertexMatrices);
// The warp-space image of vertex i's source point: the pivot when the warp moves the whole
// object, else the undeformed (Local) or current (Global) position.
Vector3D warpSourcePoint(const WarpContext& ctx, int i);

// The extra parameters of the bend that Spherify and Adventure build on.
struct ExtendedBend {
    double angleFactor;  // F
    double blend;        // G
    int axis;
    double preScale;     // b
    double radiusShare;  // c
    double halfLength;   // H
    Vector3D offset;     // o
};

void warpBend(WarpContext& ctx, const ExtendedBend* extended = nullptr);
void warpFold(WarpContext& ctx);
void warpTwist(WarpContext& ctx);
void warpBulge(WarpContext& ctx);
void warpFlatten(WarpContext& ctx);
void warpLinearWave(WarpContext& ctx);
void warpRadialWave(WarpContext& ctx);
void warpSpherify(WarpContext& ctx);
void warpAdventure(WarpContext& ctx);
// Moves every position v of outMesh to fromWarp · R(ax, ay, az) · toWarp · v.
void transformVerticesRigid(WarpContext& ctx, double ax, double ay, double az);
// The amounts of Adventure's flatten, bend and flatten passes and its turn in degrees.
void adventurePassAmounts(double amount, double out[4]);

// The ease curve of the styles: a cubic Bezier from (0, y0) to (1, y3) whose x grows with its
// parameter; B(u) is its y where its x is u.
class WarpEaseCurve {
public:
    WarpEaseCurve(const Vector2D& p0, const Vector2D& p1, const Vector2D& p2, const Vector2D& p3);
    double operator()(double u) const;

private:
    // x at kSamples + 1 evenly spaced parameters: a search brackets the parameter of u to one
    // interval, where a few Newton steps finish it.
    static constexpr int kSamples = 64;
    Vector2D p_[4];
    double xs_[kSamples + 1];
};
