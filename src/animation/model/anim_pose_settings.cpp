/*
 * Reads and writes a pose's arrangement settings as a keyword block, turns shape and axis values
 * into names and back, and copies settings between poses. writeCommands emits one line per field.
 * keywords() maps each keyword to a handler; most handlers are templates bound to a field, and
 * they pass that field to a shared typed reader. At the end of a block, the end handler runs the
 * shared end handling and then fills in any end angle the block left unset. It also sets a derived
 * flag, which lets writeCommands write that angle out as unset again.
 */
#include "animation/model/anim_pose_settings.h"

#include <cstring>

#include "animation/model/anim_version.h"

namespace {

struct ShapeName {
    int type;
    const char* name;
};

// Pairs each shape value with its name in files. Both lookups scan this table in order, so the
// first entry with a matching value or name wins.
const ShapeName kShapeNames[] = {
    {kDistributeNone, "None"},
    {kDistributeHorizontalLine, "HorizontalLine"},
    {kDistributeVerticalLine, "VerticalLine"},
    {kDistributeCircleX, "CircleX"},
    {kDistributeCircleY, "CircleY"},
    {kDistributeCircleZ, "CircleZ"},
    {kDistributeSquare, "Square"},
    {kDistributeSphereVolume, "SphereVolume"},
    {kDistributeSphereShell, "SphereShell"},
    {kDistributePushOut, "PushOut"},
    {kDistributeCylinder, "Cylinder"},
    {kDistributeDepthLine, "DepthLine"},
};

void writeVector(CommandIO& io, const char* keyword, const Vector3D& v) {
    io.writeFormatted("%s %f %f %f\n", keyword, v.x, v.y, v.z);
}

// An end angle at or below this value counts as unset when a block ends. A freshly constructed
// settings object holds exactly this value.
constexpr double kEndAngleUnset = -10000.0;

// The end angle an unset one is given from the start angle.
double derivedEndAngle(double startAngle) {
    // A positive start angle gives start minus 360, and any other start angle gives start plus
    // 360, so the two angles are a full turn apart. For example, 90 gives -270, -30 gives 330 and
    // 0 gives 360.
    return startAngle + 360.0 > 360.0 ? startAngle - 360.0 : startAngle + 360.0;
}

}  // namespace

const char* distributeTypeName(int type) {
    // A linear scan; any value not in the table falls back to "None", so writing never emits a
    // name the reader cannot map.
    for (const ShapeName& shape : kShapeNames)
        if (shape.type == type) return shape.name;
    return "None";
}

int parseDistributeType(const char* name) {
    // The bare name "Circle" is checked before the table, because no table entry carries it. It
    // reads as CircleZ and is then written back as "CircleZ".
    if (std::strcmp(name, "Circle") == 0) return kDistributeCircleZ;
    for (const ShapeName& shape : kShapeNames)
        if (std::strcmp(shape.name, name) == 0) return shape.type;
    return kDistributeNone;
}

void AnimPoseSettings::assign(const AnimPoseSettings& other) {
    // The current shape is set aside before the whole-object copy, because a source shape of zero
    // or below must not replace it. Example: if this holds Square and other holds 0, Square is
    // kept, while every other field comes from other, the derived-angle flag included.
    std::int32_t keptType = distributeType;
    *this = other;
    // A zero seed in other is replaced by the current tick count instead of being copied as zero;
    // a nonzero seed is copied unchanged.
    if (other.shuffleSeed == 0) shuffleSeed = animTickCount();
    if (other.randomizeSeed == 0) randomizeSeed = animTickCount();
    if (other.distributeType <= 0) distributeType = keptType;
}

// Single writes are not checked. The stream's failure flag is read once, after the last line.
int AnimPoseSettings::writeCommands(CommandIO& io) {
    io.writeFormatted("moveToCenter \"%s\"\n", moveToCenter ? "true" : "false");
    io.writeFormatted("spread %f\n", spread);
    io.writeFormatted("shuffleSeed %ld\n", static_cast<long>(shuffleSeed));
    io.writeFormatted("shuffleType %d\n", shuffleType);
    io.writeFormatted("distributeType \"%s\"\n", distributeTypeName(distributeType));
    io.writeFormatted("distributeSize %f\n", distributeSize);
    io.writeFormatted("distributeParam1 %f\n", distributeParam1);
    io.writeFormatted("distributeParam2 %f\n", distributeParam2);
    // Example: with start angle 90 and an end angle derived on read as -270, the end goes out as
    // the sentinel -10000. If the start later changes to 45, the stored -270 no longer matches the
    // derived -315, so it is written as -270.
    const bool unset =
        distributeParam2bDerived && distributeParam2b == derivedEndAngle(distributeParam2);
    io.writeFormatted("distributeParam2b %f\n", unset ? kEndAngleUnset : distributeParam2b);
    io.writeFormatted("distributeMenu1 \"%s\"\n",
                      distributeMenu1 == kDistributeYAxis ? "YAxis" : "XAxis");
    io.writeFormatted("distributeCheck1 %d\n", distributeCheck1 ? 1 : 0);
    io.writeFormatted("randomizeSeed %ld\n", static_cast<long>(randomizeSeed));
    io.writeFormatted("randomizeDistance %f\n", randomizeDistance);
    io.writeFormatted("moveXYZ %d\n", moveXYZ ? 1 : 0);
    io.writeFormatted("moveDistance %f\n", moveDistance);
    writeVector(io, "moveDirection", moveDirection);
    writeVector(io, "moveDirectionVector", moveDirectionVector);
    writeVector(io, "localScale", localScale);
    writeVector(io, "globalScale", globalScale);
    writeVector(io, "globalCenterRotation", globalCenterRotation);
    writeVector(io, "localCenterRotation", localCenterRotation);
    return io.writeFailed() ? kStreamError : kStreamOk;
}

const KeywordTable& AnimPoseSettings::keywords() {
    using P = AnimPoseSettings;
    // Built once, on the first call, and shared by every instance. Each template handler casts the
    // target back to AnimPoseSettings and passes the named field to the matching typed reader.
    static const KeywordTable table({
        {"animVersion", keywordHandler<P, &P::animVersionCommand>},
        {"moveToCenter", keywordHandler<P, &P::moveToCenterCommand>},
        {"spread", readDouble<&P::spread>},
        {"distributeSize", readDouble<&P::distributeSize>},
        {"distributeParam1", readDouble<&P::distributeParam1>},
        {"distributeParam2", readDouble<&P::distributeParam2>},
        {"distributeParam2b", readDouble<&P::distributeParam2b>},
        {"randomizeDistance", readDouble<&P::randomizeDistance>},
        {"moveDistance", readDouble<&P::moveDistance>},
        {"shuffleSeed", readSwitch<&P::shuffleSeed>},
        {"shuffleType", readSwitch<&P::shuffleType>},
        {"randomizeSeed", readSwitch<&P::randomizeSeed>},
        {"distributeType", keywordHandler<P, &P::distributeTypeCommand>},
        {"distributeMenu1", keywordHandler<P, &P::distributeMenu1Command>},
        {"distributeCheck1", readFlag<&P::distributeCheck1>},
        {"moveXYZ", readFlag<&P::moveXYZ>},
        {"moveDirection", readVector<&P::moveDirection>},
        {"moveDirectionVector", readVector<&P::moveDirectionVector>},
        {"globalScale", readVector<&P::globalScale>},
        {"localScale", readVector<&P::localScale>},
        {"globalCenterRotation", readVector<&P::globalCenterRotation>},
        {"localCenterRotation", readVector<&P::localCenterRotation>},
        {"end", keywordHandler<P, &P::endCommand>},
    });
    return table;
}

int AnimPoseSettings::animVersionCommand(CommandIO& io) {
    int major = 0;
    int minor = 0;
    // The version is read by the shared reader and its status is returned, but the numbers are
    // thrown away; these settings keep no version of their own.
    return readAnimVersion(io, major, minor);
}

int AnimPoseSettings::moveToCenterCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // Any word other than exactly "false" turns the flag on.
    moveToCenter = std::strcmp(word, "false") != 0;
    return kStreamOk;
}

int AnimPoseSettings::doubleCommand(CommandIO& io, double& field) {
    double value = 0.0;
    // The field changes only after a successful read, so a failed read leaves the previous value
    // in place.
    if (io.readDouble(&value) != 0) return kStreamError;
    field = value;
    return kStreamOk;
}

int AnimPoseSettings::switchCommand(CommandIO& io, std::int32_t& field) {
    int value = 0;
    // Same rule as doubleCommand: the integer is stored in the 32-bit field only once the read
    // succeeds.
    if (io.readSwitch(&value) != 0) return kStreamError;
    field = value;
    return kStreamOk;
}

int AnimPoseSettings::flagCommand(CommandIO& io, bool& field) {
    // Passes the reader's status straight through, whereas the other readers turn a failure into
    // kStreamError.
    return io.readFlag(&field);
}

int AnimPoseSettings::vectorCommand(CommandIO& io, Vector3D& field) {
    double v[3];
    if (io.readVector3(v) != 0) return kStreamError;
    field = {v[0], v[1], v[2]};
    return kStreamOk;
}

int AnimPoseSettings::distributeTypeCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    distributeType = parseDistributeType(word);
    return kStreamOk;
}

int AnimPoseSettings::distributeMenu1Command(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // Only "YAxis" selects the Y axis; every other word falls back to the X axis.
    distributeMenu1 = std::strcmp(word, "YAxis") == 0 ? kDistributeYAxis : kDistributeXAxis;
    return kStreamOk;
}

// An end angle left unset is derived from the start angle here, once the
// whole block is read.
int AnimPoseSettings::endCommand(CommandIO& io) {
    // The shared end handling runs first. If it fails, the end angle is left as read and no
    // derivation happens.
    if (endBlockHandler(io, *this) != kStreamOk) return kStreamError;
    // The flag is worked out again at every block end, so a block that gives an explicit angle
    // above the sentinel clears a flag set by an earlier read.
    distributeParam2bDerived = distributeParam2b <= kEndAngleUnset;
    if (distributeParam2bDerived) distributeParam2b = derivedEndAngle(distributeParam2);
    return kStreamOk;
}
