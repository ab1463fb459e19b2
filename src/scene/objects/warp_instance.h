// One warp applied to an object: its style, axis, strength, limits, wave
// values, frame (centre, direction, rotation), how it resolves local or
// global placement, what it moves, and the extents of the thing it warps.
//
// A plain record kept by value: objects keep the list of warps that their
// dynamic geometry applies at the current frame, copy it into the settings
// of their geometry ports and compare it to tell whether the geometry must be
// rebuilt.
#pragma once

#include <iosfwd>

#include "core/matrix4x4.h"
#include "core/vector.h"

enum WarpStyle : int {
    kWarpNone = 1,
    kWarpBendFromCenter = 2,
    kWarpBendOneSide = 3,
    kWarpFoldFromCenter = 4,
    kWarpFoldOneSide = 5,
    kWarpTwistFromCenter = 6,
    kWarpTwistOneSide = 7,
    kWarpBulge = 8,
    kWarpHump = 9,
    kWarpFlatten = 10,
    kWarpTaper = 11,
    kWarpLinearWave = 12,
    kWarpRadialWave = 13,
    kWarpSpherify = 14,
    kWarpSpherify800x600 = 15,
    kWarpSpherifyCustom = 16,
    kWarpAdventure = 17,
};

enum WarpAxis : int { kWarpAxisX = 1, kWarpAxisY = 2, kWarpAxisZ = 3 };
enum WarpGlobLoc : int { kWarpLocal = 1, kWarpGlobal = 2, kWarpAsUnit = 3 };
enum WhatToWarp : int { kWarpGeo = 1, kWarpPos = 2, kWarpPosRot = 3, kWarpPosRotScale = 4 };

class WarpInstance {
public:
    WarpInstance();

    void assign(const WarpInstance& other) { *this = other; }
    // Every value equal; the four extents within 0.001.
    bool equals(const WarpInstance& other) const;

    bool hasTarget = false;
    double targetFrame = 0.0;
    Matrix4x4 targetMatrix;
    Matrix4x4 targetInverse;
    int style = kWarpBendFromCenter;
    int axis = kWarpAxisY;
    double amount = 25.0;
    double limits = 300.0;
    double smoothing = 0.0;
    double waveLength = 100.0;
    double propagation = 0.0;
    Vector3D center;
    double direction = 0.0;
    double rotation = 0.0;
    bool overrideUnitValues = true;
    int globLoc = kWarpLocal;
    int whatToWarp = kWarpGeo;
    bool useRippleControls = false;
    int numWaves = 5;
    int fadeWaves = 3;
    double spherifyCustomWidth = 800.0;
    double spherifyCustomHeight = 600.0;
    double sizeLeft = 0.0;
    double sizeRight = 0.0;
    double sizeTop = 0.0;
    double sizeBottom = 0.0;
};

std::ostream& operator<<(std::ostream& out, const WarpInstance& warp);
