/*
 * Converts action and face codes to and from the names used in the keyword block, sets and copies
 * an action's settings, turns a path frame into the Euler angles of the follow actions, and reads
 * and writes the action's block. writeCommands sends each field out by name, and the keyword table
 * sends each word that is read back to a handler that reads one value into its field. The two name
 * lookups scan a fixed table and fall back to its first entry. followRotation maps the frame's
 * binormal, tangent and normal through the path matrix, rearranges them by faceValue and extracts
 * angles.
 */
#include "animation/model/anim_path_action.h"

#include <cmath>
#include <cstring>

#include "animation/model/anim_version.h"
#include "geometry/transform.h"

namespace {

// One code paired with the word that stands for it in the keyword block.
struct NamedCode {
    int code;
    const char* name;
};

// The first entry is what both lookups return on a miss, so an unlisted code writes "None" and an
// unknown word reads as kActionNone.
const NamedCode kActionNames[] = {
    {kActionNone, "None"},
    {kActionPitch, "Pitch"},
    {kActionSpin, "Spin"},
    {kActionTwirl, "Twirl"},
    {kActionFreeTumble, "FreeTumble"},
    {kActionFollow2D, "Follow2D"},
    {kActionFollow3D, "Follow3D"},
    {kActionFollow3DTwirl, "Follow3DTwirl"},
    {kActionFaceCamera, "FaceCamera"},
    {kActionPathWander, "PathWander"},
    {kActionPathFreeWander, "PathFreeWander"},
    {kActionPathFreeWanderTumble, "PathFreeWanderTumble"},
    {kActionPathFreeWanderTumble2, "PathFreeWanderTumble2"},
    {kActionPoseNone, "PoseNone"},
    {kActionPoseTitleRollUp, "PoseTitleRollUp"},
    {kActionPoseTitleRollDown, "PoseTitleRollDown"},
    {kActionPoseTitleCrawlRight, "PoseTitleCrawlRight"},
    {kActionPoseTitleCrawlLeft, "PoseTitleCrawlLeft"},
    {kActionPosePitch, "PosePitch"},
    {kActionPoseSpin, "PoseSpin"},
    {kActionPoseTwirl, "PoseTwirl"},
    {kActionPoseFreeTumble, "PoseFreeTumble"},
    {kActionPoseWander, "PoseWander"},
    {kActionPoseFreeWander, "PoseFreeWander"},
    {kActionPoseFreeWanderTumble, "PoseFreeWanderTumble"},
    {kActionPoseFreeWanderTumble2, "PoseFreeWanderTumble2"},
};

const NamedCode kFaceNames[] = {
    {kFaceFront, "Front"},   {kFaceBack, "Back"}, {kFaceTop, "Top"},
    {kFaceBottom, "Bottom"}, {kFaceLeft, "Left"}, {kFaceRight, "Right"},
};

// Linear scan; the first matching code wins, and an unmatched code gets the first entry's name.
template <size_t N>
const char* nameOf(const NamedCode (&table)[N], int code) {
    for (const NamedCode& entry : table)
        if (entry.code == code) return entry.name;
    return table[0].name;
}

// strcmp is case-sensitive, so "none" does not match "None" and falls through to the first entry's
// code.
template <size_t N>
int codeOf(const NamedCode (&table)[N], const char* name) {
    for (const NamedCode& entry : table)
        if (std::strcmp(entry.name, name) == 0) return entry.code;
    return table[0].code;
}

// Multiplies v by the upper-left 3x3 of m only: entries 12 to 14 are never read, so a direction is
// turned and scaled but not moved. m[0..2] is where x goes, m[4..6] where y goes and m[8..10]
// where z goes.
Vector3D direction(const Matrix4x4& m, const Vector3D& v) {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Values under 0.00001 in magnitude become exactly zero, e.g. -0.000004 gives 0.0 while 0.00002 is
// kept, so tiny leftovers do not reach the Euler extraction.
double snapSmall(double v) {
    return std::fabs(v) < 0.00001 ? 0.0 : v;
}

}  // namespace

const char* pathActionName(int type) {
    return nameOf(kActionNames, type);
}
int parsePathActionType(const char* name) {
    return codeOf(kActionNames, name);
}
const char* faceValueName(int face) {
    return nameOf(kFaceNames, face);
}
int parseFaceValue(const char* name) {
    return codeOf(kFaceNames, name);
}

// fmod keeps the sign of its input, so -30 gives -30 and then 330. A tiny negative input such as
// -1e-15 rounds to 360.0 after the add, which the second test brings back to 0.
double normalizeAngle(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0) a += 360.0;
    if (a >= 360.0) a -= 360.0;
    return a;
}

// The times are percentages of the segment, which the pose scales by 0.01, so 0 and 100 cover the
// whole segment.
void AnimPathAction::reset() {
    blendingRange = 0.25;
    actionType = kActionNone;
    randomSeed = 0;
    startTime = 0.0;
    endTime = 100.0;
    amount1 = amount2 = amount3 = amount4 = 0.0;
    useCommonCenter = false;
    faceValue = kFaceFront;
}

// blendingRange is copied but commonCenter is not. If both seeds are 0, the seed stays 0. The test
// for 1 runs after the copy, so a seed of 1 this action already held is renewed from the clock as
// well.
void AnimPathAction::assign(const AnimPathAction& other) {
    actionType = other.actionType;
    blendingRange = other.blendingRange;
    startTime = other.startTime;
    endTime = other.endTime;
    amount1 = other.amount1;
    amount2 = other.amount2;
    amount3 = other.amount3;
    amount4 = other.amount4;
    useCommonCenter = other.useCommonCenter;
    faceValue = other.faceValue;
    if (other.randomSeed != 0) randomSeed = other.randomSeed;
    if (randomSeed == 1) randomSeed = animTickCount();
}

Vector3D AnimPathAction::followRotation(const Transform& pathFrame, const Vector3D& tangent,
                                        const Vector3D& normal, double q) const {
    const Matrix4x4& m = pathFrame.matrix();
    // The binormal is the tangent crossed with the normal, taken before the path matrix is
    // applied; all three axes are then mapped by the same 3x3.
    Vector3D b = direction(m, cross3D(tangent, normal));
    Vector3D t = direction(m, tangent);
    Vector3D n = direction(m, normal);
    // Each case either negates two axes or swaps two and negates one, so the determinant keeps the
    // sign it has for Front. Top, for example, gives (-b, n, t).
    switch (faceValue) {
        case kFaceBack:
            b = -b;
            n = -n;
            break;
        case kFaceTop: {
            b = -b;
            Vector3D old = t;
            t = n;
            n = old;
            break;
        }
        case kFaceBottom: {
            Vector3D old = t;
            t = -n;
            n = old;
            break;
        }
        case kFaceLeft: {
            Vector3D old = b;
            b = -n;
            n = old;
            break;
        }
        case kFaceRight: {
            Vector3D old = b;
            b = n;
            n = -old;
            break;
        }
        default:
            break;
    }
    Matrix4x4 frame;
    setIdentity(frame);
    // b, t and n land in entries 0-2, 4-6 and 8-10, which are the slots direction() reads for
    // where x, y and z go.
    const Vector3D axes[] = {b, t, n};
    for (int row = 0; row < 3; ++row) {
        frame[row * 4] = snapSmall(axes[row].x);
        frame[row * 4 + 1] = snapSmall(axes[row].y);
        frame[row * 4 + 2] = snapSmall(axes[row].z);
    }
    Vector3D angles = frame.getEulerAngles("xyz");
    // The twirl adds amount1 degrees per unit of progress about z, e.g. amount1 360 at q 0.5 adds
    // 180.
    if (actionType == kActionFollow3DTwirl) angles.z += amount1 * q;
    return angles;
}

// The type and the face are written as names and read back through the lookups. The result depends
// only on whether any write failed.
int AnimPathAction::writeCommands(CommandIO& io) {
    io.writeFormatted("actionType \"%s\"\n", pathActionName(actionType));
    io.writeFormatted("randomSeed %ld\n", static_cast<long>(randomSeed));
    io.writeFormatted("startTime %f\n", startTime);
    io.writeFormatted("endTime %f\n", endTime);
    io.writeFormatted("amount1 %f\n", amount1);
    io.writeFormatted("amount2 %f\n", amount2);
    io.writeFormatted("amount3 %f\n", amount3);
    io.writeFormatted("amount4 %f\n", amount4);
    io.writeFormatted("useCommonCenter %d\n", useCommonCenter ? 1 : 0);
    io.writeFormatted("faceValue \"%s\"\n", faceValueName(faceValue));
    return io.writeFailed() ? kStreamError : kStreamOk;
}

const KeywordTable& AnimPathAction::keywords() {
    using A = AnimPathAction;
    // Built once on the first call and shared by every action; "end" closes the block.
    static const KeywordTable table({
        {"animVersion", keywordHandler<A, &A::animVersionCommand>},
        {"blendingRange", keywordHandler<A, &A::blendingRangeCommand>},
        {"actionType", keywordHandler<A, &A::actionTypeCommand>},
        {"randomSeed", keywordHandler<A, &A::randomSeedCommand>},
        {"startTime", readFloat<&A::startTime>},
        {"endTime", readFloat<&A::endTime>},
        {"amount1", readFloat<&A::amount1>},
        {"amount2", readFloat<&A::amount2>},
        {"amount3", readFloat<&A::amount3>},
        {"amount4", readFloat<&A::amount4>},
        {"useCommonCenter", keywordHandler<A, &A::useCommonCenterCommand>},
        {"faceValue", keywordHandler<A, &A::faceValueCommand>},
        {"end", endBlockHandler},
    });
    return table;
}

// The version is read into locals and dropped; only whether the read succeeded is returned.
int AnimPathAction::animVersionCommand(CommandIO& io) {
    int major = 0;
    int minor = 0;
    return readAnimVersion(io, major, minor);
}

int AnimPathAction::blendingRangeCommand(CommandIO& io) {
    double value = 0.0;
    // On a failed read the field keeps its old value; the same holds for every handler below.
    if (io.readDouble(&value) != 0) return kStreamError;
    blendingRange = value;
    return kStreamOk;
}

int AnimPathAction::actionTypeCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    actionType = parsePathActionType(word);
    return kStreamOk;
}

int AnimPathAction::randomSeedCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    randomSeed = value;
    return kStreamOk;
}

int AnimPathAction::floatCommand(CommandIO& io, double& field) {
    double value = 0.0;
    if (io.readDouble(&value) != 0) return kStreamError;
    // Stores the value at float precision, e.g. 0.1 is kept as 0.100000001490116.
    field = static_cast<float>(value);
    return kStreamOk;
}

int AnimPathAction::useCommonCenterCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    // Any nonzero switch value counts as true.
    useCommonCenter = value != 0;
    return kStreamOk;
}

int AnimPathAction::faceValueCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // Unknown words become kFaceFront through the lookup's fallback.
    faceValue = parseFaceValue(word);
    return kStreamOk;
}
