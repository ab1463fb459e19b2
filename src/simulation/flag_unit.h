// FlagUnit: the settings record of one flag object: the cloth's size and grid, how it is locked
// to the pole, its physical parameters, forces of its own, the pole and its caps, pre-roll,
// self collision and a nudge, plus the per-frame records that the flag object fills while it
// simulates (never stored and never copied).
#pragma once

#include <cstdint>
#include <string>

#include "core/command_enabler.h"
#include "core/grow_array.h"
#include "core/vector.h"
#include "geometry/transform.h"

enum LockEdge : int {
    kLockEdgeNone = 1,
    kLockEdgeLeft = 2,
    kLockEdgeRight = 3,
    kLockEdgeTop = 4,
    kLockEdgeBottom = 5,
    kLockEdgeLeftRight = 6,
    kLockEdgeTopBottom = 7,
    kLockEdgeAll = 8,
};

enum LockPoints : int {
    kLockPointsNone = 1,
    kLockPointsEdge = 2,
    kLockPointsCorners = 3,
    kLockPointsCornersOneCenter = 4,
    kLockPointsCornersTwoCenters = 5,
    kLockPointsTwoCenters = 6,
};

enum FlagpoleType : int { kPoleNone = 1, kPoleCylinder = 2, kPolePlane = 3, kPoleCube = 4 };
enum FlagpoleCapStyle : int { kCapNone = 1, kCapBall = 2, kCapCube = 3 };
enum SelfCollision : int { kCollisionNone = 1, kCollisionFast = 2, kCollisionAccurate = 3 };

// The wind direction of angles in degrees: (0, 0, -1) turned by elevation about x, then by
// -angle about y.
Vector3D directionFromAngles(double angle, double elevation);

class FlagUnit : public CommandEnabler {
public:
    // Grid counts and relaxation passes read from a file are held to these ranges.
    static constexpr int kMinGrid = 2, kMaxGrid = 1000;
    static constexpr int kMinAccuracy = 1, kMaxAccuracy = 100;

    FlagUnit(const char* name = "FlagCluster", double width = 64.0, double height = 48.0,
             double scale = 10.0);
    FlagUnit(const FlagUnit& other);
    FlagUnit& operator=(const FlagUnit& other) {
        assign(other);
        return *this;
    }
    ~FlagUnit() override = default;

    const char* className() const override { return "FlagUnit"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Copies every setting; the frame records stay as they are.
    void assign(const FlagUnit& other);
    void setFlagNudge(double x, double y, double z) { flagNudge = Vector3D(x, y, z); }
    // Empties the frame records, keeping their storage.
    void clearFrameRecords();

    std::string name;
    double width, height;
    double scaleX, scaleY;
    int nu = 21, nv = 21;
    int meshType = 1;
    double mass = 1.0;
    double edgeMassPercent = 90.0;
    double stretch = 1.0, bend = 1.0, shear = 1.0;
    double airFriction = 5.0;
    Vector3D localWindDirection = directionFromAngles(85.0, 5.0);
    double localWindSpeed = 11.0;
    Vector3D localGravity{0.0, -9.8, 0.0};
    int lockEdge = kLockEdgeLeft;
    int lockPoints = kLockPointsCornersOneCenter;
    double preRollTime = 4.0;
    int preRollFrames = 120;
    double simulationRate = 30.0;
    double timeStep = 1.0 / 30.0;
    int accuracySteps = 7;
    int selfCollision = kCollisionNone;
    int motionBlurPasses = 8;
    double sloMo = 1.0;
    double windVariation = 0.0;
    bool useLocalForces = false;
    Transform transform;
    Vector3D flagNudge;
    Vector3D flagOffset;
    bool useFrameTransforms = true;
    int frameIndex = 0;
    std::string flagpoleName;
    int flagpoleNameIndex = -1;
    bool showFlagpole = true;
    int flagpoleType = kPoleCylinder;
    double flagpoleLength, flagpoleRadius;
    bool showFlagpoleCap = true;
    int flagpoleTopCapStyle = kCapBall;
    double flagpoleTopCapScale = 2.0;
    int flagpoleBottomCapStyle = kCapNone;
    double flagpoleBottomCapScale = 2.0;
    std::uint32_t speedGeneratorSeed = 0;
    int speedGeneratorType = 0;

    // Frame records, one entry per simulated frame.
    GrowArray<double> frameWindSpeeds{0, 10};
    GrowArray<Vector3D> frameWindDirections{0, 10};
    GrowArray<Vector3D> frameGravities{0, 10};
    GrowArray<Transform> frameTransforms{0, 10};
    GrowArray<Vector3D> frameNudges{0, 10};
    GrowArray<Vector3D> frameOffsets{0, 10};
    GrowArray<double> frameSpare{0, 10};
    GrowArray<double> frameSpare2{0, 10};
    GrowArray<double> frameSpare3{0, 10};

private:
    int readName(CommandIO& io);
    int readFlagpoleName(CommandIO& io);
    template <double FlagUnit::*Field>
    int readWhole(CommandIO& io);
    int readScale(CommandIO& io);
    template <int FlagUnit::*Field>
    int readInt(CommandIO& io);
    template <int FlagUnit::*Field, int Min, int Max>
    int readClamped(CommandIO& io);
    template <bool FlagUnit::*Field>
    int readBool(CommandIO& io);
    int readMeshType(CommandIO& io);
    int readShearLR(CommandIO& io);
    template <double FlagUnit::*Field>
    int readDouble(CommandIO& io);
    template <int FlagUnit::*Field, int Table>
    int readNamed(CommandIO& io);
    int readSeed(CommandIO& io);
    int readNudge(CommandIO& io);
};

// Fits a flag to its pole for a size choice 1 to 4 (larger choices use the full pole): the
// radius from the pole length, the width and height from the choice and the flag's aspect, and
// the nudge along the pole. A flag locked nowhere keeps everything.
void flagQuickSize(int size, int lockEdge, double& width, double& height, double poleLength,
                   double& radius, Vector3D& nudge);
