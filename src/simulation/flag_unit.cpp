/*
 * Implements the FlagUnit settings record: construction with sizes derived from the flag height,
 * copying of every setting while the frame records stay as they are, and reading and writing the
 * settings as keyword commands. Named settings (lock edge, lock points, pole type, cap styles,
 * self collision) are written as names through the name tables and read back as numbers, and
 * out-of-range values and unknown names fall back to a per-table default. Some readers truncate,
 * clamp or remap a value as they read it. Also gives the wind direction from two angles and the
 * quick fitting of a flag to its pole.
 */
#include "simulation/flag_unit.h"

#include <cmath>
#include <cstring>

#include "core/command_io.h"

namespace {

// Multiplier from degrees to radians.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// The name tables of the record: names of values 1, 2, ...; the value and name a name or
// value outside the table falls back to.
struct Names {
    const char* const* names;
    int count;
    int fallback;
};
const char* const kLockEdgeNames[] = {"None",   "Left",       "Right",      "Top",
                                      "Bottom", "Left_Right", "Top_Bottom", "All"};
const char* const kLockPointsNames[] = {
    "None", "Edge", "Corners", "Corners_One_Center", "Corners_Two_Centers", "Two_Centers"};
const char* const kPoleNames[] = {"None", "Cylinder", "Plane", "Cube"};
const char* const kCapNames[] = {"None", "Ball", "Cube"};
const char* const kCollisionNames[] = {"None", "Fast", "Accurate"};
enum TableId { kLockEdgeTable, kLockPointsTable, kPoleTable, kCapTable, kCollisionTable };
// Indexed by TableId, so the entries must stay in the enum's order. Each count must match its name
// array.
const Names kTables[] = {
    {kLockEdgeNames, 8, kLockEdgeLeft},   {kLockPointsNames, 6, kLockPointsCornersOneCenter},
    {kPoleNames, 4, kPoleNone},           {kCapNames, 3, kCapBall},
    {kCollisionNames, 3, kCollisionNone},
};

const char* nameOf(TableId t, int value) {
    const Names& n = kTables[t];
    // Values are 1-based, so value 1 is names[0]. Anything outside 1..count is written as the
    // fallback's name; for example, a lock edge of 0 is written as "Left".
    if (value < 1 || value > n.count) value = n.fallback;
    return n.names[value - 1];
}

int valueOf(TableId t, const char* name) {
    const Names& n = kTables[t];
    // Matching is exact and case-sensitive. An unknown name, such as "Cone" for a cap style,
    // yields the fallback (Ball for caps), and the reader does not report an error.
    for (int i = 0; i < n.count; ++i)
        if (std::strcmp(n.names[i], name) == 0) return i + 1;
    return n.fallback;
}

constexpr int kNameBufferSize = 256;

}  // namespace

// Example: angle 0, elevation 0 gives (0, 0, -1); angle 90, elevation 0 gives (1, 0, 0); elevation
// 90 gives (0, 1, 0) for any angle.
Vector3D directionFromAngles(double angle, double elevation) {
    double a = angle * kDegrees, e = elevation * kDegrees;
    return Vector3D(std::cos(e) * std::sin(a), std::sin(e), -std::cos(e) * std::cos(a));
}

// Width and height are truncated to whole numbers, and the pole and placement sizes are derived
// from the truncated height. With the defaults (64 x 48): nudge (0, 21.6, 0), offset (0, 48, 0),
// pole length 96 and pole radius 0.96.
FlagUnit::FlagUnit(const char* unitName, double w, double h, double scale)
    : width(std::trunc(w)),
      height(std::trunc(h)),
      scaleX(scale),
      scaleY(scale),
      flagNudge(0.0, 0.45 * std::trunc(h), 0.0),
      flagOffset(0.0, std::trunc(h), 0.0),
      flagpoleLength(2.0 * std::trunc(h)),
      flagpoleRadius(0.02 * std::trunc(h)) {
    // A null name becomes empty, and longer names are cut to 259 characters.
    name = unitName ? unitName : "";
    if (name.size() > 259) name.resize(259);
}

// Delegates to the default constructor so every member, frame records included, starts from a
// defined value; assign then overwrites the settings.
FlagUnit::FlagUnit(const FlagUnit& other) : FlagUnit() {
    assign(other);
}

void FlagUnit::assign(const FlagUnit& o) {
    // Self-assignment would do no harm member by member, but returning early skips the work.
    if (this == &o) return;
    name = o.name;
    width = o.width;
    height = o.height;
    scaleX = o.scaleX;
    scaleY = o.scaleY;
    nu = o.nu;
    nv = o.nv;
    meshType = o.meshType;
    mass = o.mass;
    edgeMassPercent = o.edgeMassPercent;
    stretch = o.stretch;
    bend = o.bend;
    shear = o.shear;
    airFriction = o.airFriction;
    localWindDirection = o.localWindDirection;
    localWindSpeed = o.localWindSpeed;
    localGravity = o.localGravity;
    lockEdge = o.lockEdge;
    lockPoints = o.lockPoints;
    preRollTime = o.preRollTime;
    preRollFrames = o.preRollFrames;
    simulationRate = o.simulationRate;
    timeStep = o.timeStep;
    accuracySteps = o.accuracySteps;
    selfCollision = o.selfCollision;
    motionBlurPasses = o.motionBlurPasses;
    sloMo = o.sloMo;
    windVariation = o.windVariation;
    useLocalForces = o.useLocalForces;
    transform = o.transform;
    flagNudge = o.flagNudge;
    flagOffset = o.flagOffset;
    useFrameTransforms = o.useFrameTransforms;
    frameIndex = o.frameIndex;
    flagpoleName = o.flagpoleName;
    flagpoleNameIndex = o.flagpoleNameIndex;
    showFlagpole = o.showFlagpole;
    flagpoleType = o.flagpoleType;
    flagpoleLength = o.flagpoleLength;
    flagpoleRadius = o.flagpoleRadius;
    showFlagpoleCap = o.showFlagpoleCap;
    flagpoleTopCapStyle = o.flagpoleTopCapStyle;
    flagpoleTopCapScale = o.flagpoleTopCapScale;
    flagpoleBottomCapStyle = o.flagpoleBottomCapStyle;
    flagpoleBottomCapScale = o.flagpoleBottomCapScale;
    speedGeneratorSeed = o.speedGeneratorSeed;
    speedGeneratorType = o.speedGeneratorType;
}

// Only the counts are zeroed, so the next frame's records reuse the storage already grown.
void FlagUnit::clearFrameRecords() {
    frameWindSpeeds.count = 0;
    frameWindDirections.count = 0;
    frameGravities.count = 0;
    frameTransforms.count = 0;
    frameNudges.count = 0;
    frameOffsets.count = 0;
    frameSpare.count = 0;
}

const KeywordTable& FlagUnit::keywords() {
    using F = FlagUnit;
    // Built once on first use. Each keyword hands the rest of its line to a reader bound to one
    // field. Both MeshType and ShearLR write meshType, so whichever comes later in a file wins.
    // Settings not listed here (local wind and gravity, simulation rate, time step, transform,
    // offset) are neither read nor written.
    static const KeywordTable table({
        {"Name", keywordHandler<F, &F::readName>},
        {"Width", keywordHandler<F, &F::readWhole<&F::width>>},
        {"Height", keywordHandler<F, &F::readWhole<&F::height>>},
        {"ScaleX", keywordHandler<F, &F::readDouble<&F::scaleX>>},
        {"ScaleY", keywordHandler<F, &F::readDouble<&F::scaleY>>},
        {"Nu", keywordHandler<F, &F::readClamped<&F::nu, kMinGrid, kMaxGrid>>},
        {"Nv", keywordHandler<F, &F::readClamped<&F::nv, kMinGrid, kMaxGrid>>},
        {"MeshType", keywordHandler<F, &F::readMeshType>},
        {"ShearLR", keywordHandler<F, &F::readShearLR>},
        {"LockEdge", keywordHandler<F, &F::readNamed<&F::lockEdge, kLockEdgeTable>>},
        {"LockPoints", keywordHandler<F, &F::readNamed<&F::lockPoints, kLockPointsTable>>},
        {"Mass", keywordHandler<F, &F::readDouble<&F::mass>>},
        {"EdgeMassPercent", keywordHandler<F, &F::readDouble<&F::edgeMassPercent>>},
        {"Stretch", keywordHandler<F, &F::readDouble<&F::stretch>>},
        {"Bend", keywordHandler<F, &F::readDouble<&F::bend>>},
        {"Shear", keywordHandler<F, &F::readDouble<&F::shear>>},
        {"AirFriction", keywordHandler<F, &F::readDouble<&F::airFriction>>},
        {"AccuracySteps",
         keywordHandler<F, &F::readClamped<&F::accuracySteps, kMinAccuracy, kMaxAccuracy>>},
        {"MotionBlurPasses", keywordHandler<F, &F::readInt<&F::motionBlurPasses>>},
        {"SloMo", keywordHandler<F, &F::readDouble<&F::sloMo>>},
        {"WindVariation", keywordHandler<F, &F::readDouble<&F::windVariation>>},
        {"UseLocalForces", keywordHandler<F, &F::readBool<&F::useLocalForces>>},
        {"FlagpoleName", keywordHandler<F, &F::readFlagpoleName>},
        {"FlagpoleNameIndex", keywordHandler<F, &F::readInt<&F::flagpoleNameIndex>>},
        {"ShowFlagpole", keywordHandler<F, &F::readBool<&F::showFlagpole>>},
        {"FlagpoleType", keywordHandler<F, &F::readNamed<&F::flagpoleType, kPoleTable>>},
        {"FlagpoleLength", keywordHandler<F, &F::readDouble<&F::flagpoleLength>>},
        {"FlagpoleRadius", keywordHandler<F, &F::readDouble<&F::flagpoleRadius>>},
        {"ShowFlagpoleCap", keywordHandler<F, &F::readBool<&F::showFlagpoleCap>>},
        {"FlagpoleTopCapStyle",
         keywordHandler<F, &F::readNamed<&F::flagpoleTopCapStyle, kCapTable>>},
        {"FlagpoleTopCapScale", keywordHandler<F, &F::readDouble<&F::flagpoleTopCapScale>>},
        {"FlagpoleBottomCapStyle",
         keywordHandler<F, &F::readNamed<&F::flagpoleBottomCapStyle, kCapTable>>},
        {"FlagpoleBottomCapScale", keywordHandler<F, &F::readDouble<&F::flagpoleBottomCapScale>>},
        {"SpeedGeneratorSeed", keywordHandler<F, &F::readSeed>},
        {"SpeedGeneratorType", keywordHandler<F, &F::readInt<&F::speedGeneratorType>>},
        {"PreRollTime", keywordHandler<F, &F::readDouble<&F::preRollTime>>},
        {"PreRollFrames", keywordHandler<F, &F::readInt<&F::preRollFrames>>},
        {"SelfCollision", keywordHandler<F, &F::readNamed<&F::selfCollision, kCollisionTable>>},
        {"FlagNudge", keywordHandler<F, &F::readNudge>},
        {"end", endBlockHandler},
    });
    return table;
}

int FlagUnit::writeCommands(CommandIO& io) {
    // Quotes in the names are escaped so a name with a quote reads back as one token. Only
    // MeshType is written, never ShearLR.
    io.writeFormatted("Name \"%s\"\n", escapeQuotes(name.c_str()).c_str());
    io.writeFormatted("Width %f\n", width);
    io.writeFormatted("Height %f\n", height);
    io.writeFormatted("ScaleX %f\n", scaleX);
    io.writeFormatted("ScaleY %f\n", scaleY);
    io.writeFormatted("Nu %d\n", nu);
    io.writeFormatted("Nv %d\n", nv);
    io.writeFormatted("MeshType %d\n", meshType);
    // Named settings go out through nameOf, so an out-of-range value is saved as its table's
    // fallback name.
    io.writeFormatted("LockEdge %s\n", nameOf(kLockEdgeTable, lockEdge));
    io.writeFormatted("LockPoints %s\n", nameOf(kLockPointsTable, lockPoints));
    io.writeFormatted("Mass %f\n", mass);
    io.writeFormatted("EdgeMassPercent %f\n", edgeMassPercent);
    io.writeFormatted("Stretch %f\n", stretch);
    io.writeFormatted("Bend %f\n", bend);
    io.writeFormatted("Shear %f\n", shear);
    io.writeFormatted("AirFriction %f\n", airFriction);
    io.writeFormatted("AccuracySteps %d\n", accuracySteps);
    io.writeFormatted("MotionBlurPasses %d\n", motionBlurPasses);
    io.writeFormatted("SloMo %f\n", sloMo);
    io.writeFormatted("WindVariation %f\n", windVariation);
    io.writeFormatted("UseLocalForces %d\n", useLocalForces ? 1 : 0);
    io.writeFormatted("FlagpoleName \"%s\"\n", escapeQuotes(flagpoleName.c_str()).c_str());
    io.writeFormatted("FlagpoleNameIndex %d\n", flagpoleNameIndex);
    io.writeFormatted("ShowFlagpole %d\n", showFlagpole ? 1 : 0);
    io.writeFormatted("FlagpoleType %s\n", nameOf(kPoleTable, flagpoleType));
    io.writeFormatted("FlagpoleLength %f\n", flagpoleLength);
    io.writeFormatted("FlagpoleRadius %f\n", flagpoleRadius);
    io.writeFormatted("ShowFlagpoleCap %d\n", showFlagpoleCap ? 1 : 0);
    io.writeFormatted("FlagpoleTopCapStyle %s\n", nameOf(kCapTable, flagpoleTopCapStyle));
    io.writeFormatted("FlagpoleTopCapScale %f\n", flagpoleTopCapScale);
    io.writeFormatted("FlagpoleBottomCapStyle %s\n", nameOf(kCapTable, flagpoleBottomCapStyle));
    io.writeFormatted("FlagpoleBottomCapScale %f\n", flagpoleBottomCapScale);
    // Cast to unsigned long so the argument matches %lu; readSeed cuts it back to 32 bits.
    io.writeFormatted("SpeedGeneratorSeed %lu\n", static_cast<unsigned long>(speedGeneratorSeed));
    io.writeFormatted("SpeedGeneratorType %d\n", speedGeneratorType);
    io.writeFormatted("PreRollTime %f\n", preRollTime);
    io.writeFormatted("PreRollFrames %d\n", preRollFrames);
    io.writeFormatted("SelfCollision %s\n", nameOf(kCollisionTable, selfCollision));
    // Only this last write's result is returned; the status of the earlier writes is not checked.
    return io.writeFormatted("FlagNudge %f %f %f\n", flagNudge.x, flagNudge.y, flagNudge.z);
}

// Every reader fails (-1) when its value cannot be read; the field then keeps its value.
int FlagUnit::readName(CommandIO& io) {
    // The token is read into a fixed 256-char buffer.
    char buffer[kNameBufferSize];
    if (io.readToken(buffer, sizeof buffer) != 0) return -1;
    name = buffer;
    return 0;
}

int FlagUnit::readFlagpoleName(CommandIO& io) {
    char buffer[kNameBufferSize];
    if (io.readToken(buffer, sizeof buffer) != 0) return -1;
    flagpoleName = buffer;
    return 0;
}

template <double FlagUnit::*Field>
int FlagUnit::readWhole(CommandIO& io) {
    double v;
    if (io.readDouble(&v) != 0) return -1;
    // Truncates toward zero, as the constructor does: 63.9 reads as 63 and -2.5 as -2.
    this->*Field = std::trunc(v);
    return 0;
}

template <int FlagUnit::*Field>
int FlagUnit::readInt(CommandIO& io) {
    int v;
    if (io.readSwitch(&v) != 0) return -1;
    this->*Field = v;
    return 0;
}

// Counts that size the simulation are held to a range, so a damaged file cannot ask for a
// cloth of billions of particles or endless relaxation.
template <int FlagUnit::*Field, int Min, int Max>
int FlagUnit::readClamped(CommandIO& io) {
    int v;
    if (io.readSwitch(&v) != 0) return -1;
    // Example: "Nu 5000" stores 1000, "Nv 0" stores 2, and "AccuracySteps 0" stores 1.
    this->*Field = v < Min ? Min : (v > Max ? Max : v);
    return 0;
}

template <bool FlagUnit::*Field>
int FlagUnit::readBool(CommandIO& io) {
    int v;
    if (io.readSwitch(&v) != 0) return -1;
    // Any non-zero number reads as true.
    this->*Field = v != 0;
    return 0;
}

int FlagUnit::readMeshType(CommandIO& io) {
    int v;
    if (io.readSwitch(&v) != 0) return -1;
    // A mesh type of 3 is stored as 6; every other value is stored unchanged.
    meshType = v == 3 ? 6 : v;
    return 0;
}

int FlagUnit::readShearLR(CommandIO& io) {
    int v;
    if (io.readSwitch(&v) != 0) return -1;
    // Maps the switch onto the mesh type: non-zero gives 1 and zero gives 2.
    meshType = v != 0 ? 1 : 2;
    return 0;
}

template <double FlagUnit::*Field>
int FlagUnit::readDouble(CommandIO& io) {
    double v;
    if (io.readDouble(&v) != 0) return -1;
    this->*Field = v;
    return 0;
}

template <int FlagUnit::*Field, int Table>
int FlagUnit::readNamed(CommandIO& io) {
    char buffer[kNameBufferSize];
    if (io.readToken(buffer, sizeof buffer) != 0) return -1;
    // The template int picks the name table, so an unknown name silently stores that table's
    // fallback.
    this->*Field = valueOf(static_cast<TableId>(Table), buffer);
    return 0;
}

int FlagUnit::readSeed(CommandIO& io) {
    unsigned long v;
    if (io.readUnsignedLong(&v) != 0) return -1;
    // Values above 32 bits lose their high bits.
    speedGeneratorSeed = static_cast<std::uint32_t>(v);
    return 0;
}

int FlagUnit::readNudge(CommandIO& io) {
    double v[3];
    if (io.readVector3(v) != 0) return -1;
    flagNudge = Vector3D(v[0], v[1], v[2]);
    return 0;
}

void flagQuickSize(int size, int lockEdge, double& width, double& height, double poleLength,
                   double& radius, Vector3D& nudge) {
    // A flag locked nowhere keeps its width, height, radius and nudge.
    if (lockEdge == kLockEdgeNone) return;
    double f = 1.0, d = 0.0;
    // For sizes 1 to 4 the radius becomes 1% of the pole length, and the flag takes a fraction of
    // the pole (f) and a nudge along it (d). Other sizes keep the radius and use the whole pole
    // with no nudge.
    if (size >= 1 && size <= 4) {
        radius = 0.01 * poleLength;
        const double factors[4][2] = {{0.2, 0.35}, {0.35, 0.3}, {0.5, 0.2}, {0.9, 0.0}};
        f = factors[size - 1][0];
        d = factors[size - 1][1];
    }
    // Returns for values outside the lock-edge range, which can happen only after the radius has
    // been set.
    if (lockEdge < kLockEdgeLeft || lockEdge > kLockEdgeAll) return;
    // The aspect comes from the incoming width and height, so the flag keeps its proportions; a
    // zero height would give an infinite aspect.
    double aspect = width / height;
    double s = f * poleLength;
    switch (lockEdge) {
        case kLockEdgeLeft:
        case kLockEdgeRight:
        case kLockEdgeLeftRight:
            // Edge locked on a vertical side: height is the fraction of the pole. Example: size 2,
            // pole 96, 64 x 48 gives height 33.6, width 44.8, radius 0.96 and nudge (0, 28.8, 0).
            height = s;
            width = aspect * s;
            nudge = Vector3D(0.0, d * poleLength, 0.0);
            break;
        case kLockEdgeTop:
        case kLockEdgeBottom:
        case kLockEdgeTopBottom:
            // Edge locked on a horizontal side: width is the fraction of the pole and there is no
            // nudge. With the same numbers the width is 33.6 and the height is 25.2.
            width = s;
            height = s / aspect;
            nudge = Vector3D();
            break;
        default:  // All
            height = s;
            width = aspect * s;
            nudge = Vector3D();
            break;
    }
}
