// One warp applied to an object: its style, axis, strength, limits, wave
// values, frame (centre, direction, rotation), how it resolves local or
// global placement, what it moves, and the extents of the thing it warps.
//
// A plain keyword record kept by value: warp tracks keep one per pose and one
// per track, objects keep the list of warps that their dynamic geometry
// applies at the current frame, copy it into the settings of their geometry
// ports and compare it to tell whether the geometry must be rebuilt.
#pragma once

#include <iosfwd>

#include "core/command_enabler.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/vector.h"

struct Box3D;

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

// The stored names of the enumerations; a value outside a table gives its first name, and a
// name outside a table gives 1.
const char* warpStyleName(int style);
int warpStyleFromName(const char* name);
const char* warpAxisName(int axis);
int warpAxisFromName(const char* name);
const char* globLocName(int globLoc);
int globLocFromName(const char* name);
const char* whatToWarpName(int what);
int whatToWarpFromName(const char* name);

class WarpInstance : public CommandEnabler {
public:
    WarpInstance();
    WarpInstance(const WarpInstance& other) = default;
    WarpInstance& operator=(const WarpInstance& other) = default;
    ~WarpInstance() override = default;

    const char* className() const override { return "WarpInstance"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // The constructor's values, keeping hasTarget and overrideUnitValues.
    void setDefaults();
    WarpInstance& assign(const WarpInstance& other) { return *this = other; }
    // Every value equal; the centre within 1e-6 and the four extents within 0.001; the inverse
    // target matrix plays no part.
    bool equals(const WarpInstance& other) const;

    // The ten animated values (amount, limits, smoothing, wave length, propagation, centre x,
    // y, z, direction, rotation) as points (x, value, 0), appended in that order.
    void appendValueKeys(GrowArray<Vector3D>& keys, double x) const;
    // Takes the ten values from the y of keys 0-9; nothing with fewer than ten keys.
    void takeValueKeys(const GrowArray<Vector3D>& keys);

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

private:
    int readTargetFrame(CommandIO& io);
    int readTargetMatrix(CommandIO& io);
    int readStyle(CommandIO& io);
    int readAxis(CommandIO& io);
    int readCenter(CommandIO& io);
    int readOverride(CommandIO& io);
    int readRipple(CommandIO& io);
    int readNumWaves(CommandIO& io);
    int readFadeWaves(CommandIO& io);
    int readGlobLoc(CommandIO& io);
    int readWhatToWarp(CommandIO& io);
    template <double WarpInstance::*Field>
    int readDouble(CommandIO& io);
};

std::ostream& operator<<(std::ostream& out, const WarpInstance& warp);

// Fits a warp to the box of the thing it warps: the limits (and, for the Spherify styles, the
// amount and the custom size) from the box's extent along the warp's axis, with the frame reset
// to the centre and no smoothing. An axis outside 1-3 is taken as Y.
void fitWarpToBox(WarpInstance& warp, const Box3D& box);
