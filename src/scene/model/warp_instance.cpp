/*
 * Converts a warp modifier's settings to their text form and back, compares them, exchanges their
 * animatable values as keys, and fits them to a bounding box. Enumerated settings are held as
 * 1-based codes and written as names through the small tables below. Reading goes through a
 * keyword table; each handler parses one keyword's value and leaves the field alone when the value
 * cannot be read. fitWarpToBox takes the extent the style spans along the warp's axis and derives
 * the limits, or the spherify size, from it.
 */
#include "scene/model/warp_instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

#include "core/box.h"
#include "core/command_io.h"

namespace {

// Index i holds the name of code i + 1; reordering entries would change which code a saved name
// reads back as.
const char* const kStyleNames[] = {
    "None",           "BendFromCenter", "BendOneSide",
    "FoldFromCenter", "FoldOneSide",    "TwistFromCenter",
    "TwistOneSide",   "Bulge",          "Hump",
    "Flatten",        "Taper",          "LinearWave",
    "RadialWave",     "Spherify",       "Spherify_800x600",
    "SpherifyCustom", "Adventure",
};
const char* const kAxisNames[] = {"X", "Y", "Z"};
const char* const kGlobLocNames[] = {"Local", "Global"};
const char* const kWhatNames[] = {"Geo", "Pos", "PosRot", "PosRotScale"};

// Out-of-range codes fall back to the first name: style 0 or 18 writes "None", and axis 4 writes
// "X".
template <std::size_t N>
const char* nameOf(const char* const (&names)[N], int value) {
    return value >= 1 && value <= static_cast<int>(N) ? names[value - 1] : names[0];
}

// The match is exact and case-sensitive, and an unknown or empty name reads as code 1, so "y"
// gives the X axis.
template <std::size_t N>
int valueOf(const char* const (&names)[N], const char* name) {
    for (std::size_t i = 0; i < N; ++i)
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i) + 1;
    return 1;
}

constexpr int kNameTokenSize = 64;

}  // namespace

const char* warpStyleName(int style) {
    return nameOf(kStyleNames, style);
}
int warpStyleFromName(const char* name) {
    return valueOf(kStyleNames, name);
}
const char* warpAxisName(int axis) {
    return nameOf(kAxisNames, axis);
}
int warpAxisFromName(const char* name) {
    return valueOf(kAxisNames, name);
}
const char* globLocName(int globLoc) {
    return nameOf(kGlobLocNames, globLoc);
}
int globLocFromName(const char* name) {
    return valueOf(kGlobLocNames, name);
}
const char* whatToWarpName(int what) {
    return nameOf(kWhatNames, what);
}
int whatToWarpFromName(const char* name) {
    return valueOf(kWhatNames, name);
}

WarpInstance::WarpInstance() {
    setIdentity(targetMatrix);
    setIdentity(targetInverse);
}

void WarpInstance::setDefaults() {
    // Every other field returns to its constructor value, including the identity target matrix and
    // inverse, but these two flags survive. A warp that had a target therefore still reports one.
    bool target = hasTarget, override = overrideUnitValues;
    *this = WarpInstance();
    hasTarget = target;
    overrideUnitValues = override;
}

const KeywordTable& WarpInstance::keywords() {
    // The table is built once on first use. readDouble is instantiated once per field through a
    // pointer to member, and "end" closes the warp's block.
    static const KeywordTable table({
        {"WarpTargetFrame", keywordHandler<WarpInstance, &WarpInstance::readTargetFrame>},
        {"WarpTargetMatrix", keywordHandler<WarpInstance, &WarpInstance::readTargetMatrix>},
        {"Style", keywordHandler<WarpInstance, &WarpInstance::readStyle>},
        {"Axis", keywordHandler<WarpInstance, &WarpInstance::readAxis>},
        {"Amount", keywordHandler<WarpInstance, &WarpInstance::readDouble<&WarpInstance::amount>>},
        {"Limits", keywordHandler<WarpInstance, &WarpInstance::readDouble<&WarpInstance::limits>>},
        {"Smoothing",
         keywordHandler<WarpInstance, &WarpInstance::readDouble<&WarpInstance::smoothing>>},
        {"WaveLength",
         keywordHandler<WarpInstance, &WarpInstance::readDouble<&WarpInstance::waveLength>>},
        {"Propagation",
         keywordHandler<WarpInstance, &WarpInstance::readDouble<&WarpInstance::propagation>>},
        {"Center", keywordHandler<WarpInstance, &WarpInstance::readCenter>},
        {"Direction",
         keywordHandler<WarpInstance, &WarpInstance::readDouble<&WarpInstance::direction>>},
        {"Rotation",
         keywordHandler<WarpInstance, &WarpInstance::readDouble<&WarpInstance::rotation>>},
        {"OverrideWarpUnitValues", keywordHandler<WarpInstance, &WarpInstance::readOverride>},
        {"GlobLoc", keywordHandler<WarpInstance, &WarpInstance::readGlobLoc>},
        {"WhatToWarp", keywordHandler<WarpInstance, &WarpInstance::readWhatToWarp>},
        {"UseRippleControls", keywordHandler<WarpInstance, &WarpInstance::readRipple>},
        {"NumWaves", keywordHandler<WarpInstance, &WarpInstance::readNumWaves>},
        {"FadeWaves", keywordHandler<WarpInstance, &WarpInstance::readFadeWaves>},
        {"SpherifyCustomWidth",
         keywordHandler<WarpInstance,
                        &WarpInstance::readDouble<&WarpInstance::spherifyCustomWidth>>},
        {"SpherifyCustomHeight",
         keywordHandler<WarpInstance,
                        &WarpInstance::readDouble<&WarpInstance::spherifyCustomHeight>>},
        {"end", endBlockHandler},
    });
    return table;
}

int WarpInstance::writeCommands(CommandIO& io) {
    // Only the two target readers set hasTarget, so omitting these lines leaves it as it was on
    // reading.
    if (hasTarget) {
        io.writeFormatted("WarpTargetFrame %g\n", targetFrame);
        io.writeFormatted("WarpTargetMatrix\n");
        // Each piece of a row goes through the writer on its own, as files have always held it.
        for (int row = 0; row < 4; ++row) {
            io.writeFormatted("\t");
            for (int k = 0; k < 4; ++k) io.writeFormatted(" %g", targetMatrix[row * 4 + k]);
            io.writeFormatted("\n");
        }
    }
    // Enumerated values are written quoted, as names; an out-of-range code is written as its
    // table's first name.
    io.writeFormatted("Style \"%s\"\n", warpStyleName(style));
    io.writeFormatted("Axis \"%s\"\n", warpAxisName(axis));
    io.writeFormatted("Amount %g\n", amount);
    io.writeFormatted("Limits %g\n", limits);
    io.writeFormatted("Smoothing %g\n", smoothing);
    io.writeFormatted("WaveLength %g\n", waveLength);
    io.writeFormatted("Propagation %g\n", propagation);
    io.writeFormatted("Center %g %g %g\n", center.x, center.y, center.z);
    io.writeFormatted("Direction %g\n", direction);
    io.writeFormatted("Rotation %g\n", rotation);
    // Flags are written as 0 or 1, and the readers treat any nonzero switch as true.
    io.writeFormatted("OverrideWarpUnitValues %d\n", overrideUnitValues ? 1 : 0);
    io.writeFormatted("GlobLoc \"%s\"\n", globLocName(globLoc));
    io.writeFormatted("WhatToWarp \"%s\"\n", whatToWarpName(whatToWarp));
    io.writeFormatted("UseRippleControls %d\n", useRippleControls ? 1 : 0);
    io.writeFormatted("NumWaves %d\n", numWaves);
    io.writeFormatted("FadeWaves %d\n", fadeWaves);
    io.writeFormatted("SpherifyCustomWidth %g\n", spherifyCustomWidth);
    io.writeFormatted("SpherifyCustomHeight %g\n", spherifyCustomHeight);
    return 0;
}

// A value that cannot be read leaves the field as it was.
template <double WarpInstance::*Field>
int WarpInstance::readDouble(CommandIO& io) {
    double v;
    if (io.readDouble(&v) == 0) this->*Field = v;
    return 0;
}

int WarpInstance::readTargetFrame(CommandIO& io) {
    double v;
    if (io.readDouble(&v) == 0) targetFrame = v;
    // This is set even when no number follows, so the keyword alone marks the warp as having a
    // target.
    hasTarget = true;
    return 0;
}

int WarpInstance::readTargetMatrix(CommandIO& io) {
    double m[16];
    // The 16 values are read row by row, the order writeCommands writes them. Only a complete set
    // replaces the matrix, and the inverse is recomputed with it so the two stay paired.
    if (io.readDoubles(m, 16) == 0) {
        targetMatrix = Matrix4x4(m);
        invertMatrix(targetInverse, targetMatrix);
    }
    hasTarget = true;
    return 0;
}

int WarpInstance::readStyle(CommandIO& io) {
    char name[kNameTokenSize];
    if (io.readToken(name, sizeof name) == 0) style = warpStyleFromName(name);
    return 0;
}

int WarpInstance::readAxis(CommandIO& io) {
    char name[kNameTokenSize];
    if (io.readToken(name, sizeof name) == 0) axis = warpAxisFromName(name);
    return 0;
}

int WarpInstance::readGlobLoc(CommandIO& io) {
    char name[kNameTokenSize];
    if (io.readToken(name, sizeof name) == 0) globLoc = globLocFromName(name);
    return 0;
}

int WarpInstance::readWhatToWarp(CommandIO& io) {
    char name[kNameTokenSize];
    if (io.readToken(name, sizeof name) == 0) whatToWarp = whatToWarpFromName(name);
    return 0;
}

int WarpInstance::readCenter(CommandIO& io) {
    double v[3];
    if (io.readVector3(v) == 0) center = Vector3D(v[0], v[1], v[2]);
    return 0;
}

int WarpInstance::readOverride(CommandIO& io) {
    int v;
    if (io.readSwitch(&v) == 0) overrideUnitValues = v != 0;
    return 0;
}

int WarpInstance::readRipple(CommandIO& io) {
    int v;
    if (io.readSwitch(&v) == 0) useRippleControls = v != 0;
    return 0;
}

int WarpInstance::readNumWaves(CommandIO& io) {
    int v;
    // The wave counts keep the whole integer from readSwitch, unlike the flags, which are reduced
    // to true or false.
    if (io.readSwitch(&v) == 0) numWaves = v;
    return 0;
}

int WarpInstance::readFadeWaves(CommandIO& io) {
    int v;
    if (io.readSwitch(&v) == 0) fadeWaves = v;
    return 0;
}

bool WarpInstance::equals(const WarpInstance& o) const {
    // Only the center and the size margins are compared with tolerances; everything else must
    // match exactly. A center coordinate differing by 1e-6 or more counts as different, while
    // sizes within 0.001 of each other, such as 1.0 and 1.0005, count as equal.
    auto near = [](double a, double b) { return std::fabs(a - b) <= 0.001; };
    bool centerDiffers = std::fabs(center.x - o.center.x) >= 1e-6 ||
                         std::fabs(center.y - o.center.y) >= 1e-6 ||
                         std::fabs(center.z - o.center.z) >= 1e-6;
    return overrideUnitValues == o.overrideUnitValues && hasTarget == o.hasTarget &&
           targetFrame == o.targetFrame && targetMatrix == o.targetMatrix && style == o.style &&
           axis == o.axis && amount == o.amount && limits == o.limits && smoothing == o.smoothing &&
           waveLength == o.waveLength && propagation == o.propagation && !centerDiffers &&
           direction == o.direction && rotation == o.rotation && globLoc == o.globLoc &&
           whatToWarp == o.whatToWarp && useRippleControls == o.useRippleControls &&
           numWaves == o.numWaves && fadeWaves == o.fadeWaves &&
           spherifyCustomWidth == o.spherifyCustomWidth &&
           spherifyCustomHeight == o.spherifyCustomHeight && near(sizeLeft, o.sizeLeft) &&
           near(sizeRight, o.sizeRight) && near(sizeTop, o.sizeTop) &&
           near(sizeBottom, o.sizeBottom);
}

void WarpInstance::appendValueKeys(GrowArray<Vector3D>& keys, double x) const {
    // This appends ten keys at the same x, one per animatable value in this fixed order, with the
    // value in y. takeValueKeys reads back in the same order, so the two lists must change
    // together.
    for (double v : {amount, limits, smoothing, waveLength, propagation, center.x, center.y,
                     center.z, direction, rotation})
        keys.append(Vector3D(x, v, 0.0));
}

void WarpInstance::takeValueKeys(const GrowArray<Vector3D>& keys) {
    // Fewer than ten keys leave every value unchanged, and keys past the tenth are ignored.
    if (keys.count < 10) return;
    double* fields[] = {&amount,   &limits,   &smoothing, &waveLength, &propagation,
                        &center.x, &center.y, &center.z,  &direction,  &rotation};
    for (int i = 0; i < 10; ++i) *fields[i] = keys[i].y;
}

std::ostream& operator<<(std::ostream& out, const WarpInstance& w) {
    // The short form shows only the style, axis, amount, limits and center.
    return out << "{warp " << warpStyleName(w.style) << ", axis " << warpAxisName(w.axis)
               << ", amount " << w.amount << ", limits " << w.limits << ", center " << w.center
               << '}';
}

void fitWarpToBox(WarpInstance& warp, const Box3D& box) {
    double width = box.maxX - box.minX, height = box.maxY - box.minY, depth = box.maxZ - box.minZ;
    // Codes outside the axis range fall back to Y, and the code then indexes f and f2 from 1.
    int axis = warp.axis >= kWarpAxisX && warp.axis <= kWarpAxisZ ? warp.axis : kWarpAxisY;
    // The extent along the axis that each kind of warp spans: [X, Y, Z].
    double f[3], f2[3] = {width, height, depth};
    // Example: a box 4 wide, 2 high and 6 deep, with style Hump and axis value 3 (named Z), gives
    // f = [2, 4, 4]. The length is then 4, so limits become 2.
    switch (warp.style) {
        case kWarpTwistFromCenter:
        case kWarpTwistOneSide:
        case kWarpBulge:
        case kWarpFlatten:
        case kWarpTaper:
            f[0] = width, f[1] = height, f[2] = depth;
            break;
        case kWarpHump:
            f[0] = height, f[1] = width, f[2] = std::max(width, height);
            break;
        case kWarpLinearWave:
            f[0] = width, f[1] = height, f[2] = std::max(width, height);
            break;
        case kWarpRadialWave:
            f[0] = std::max(height, depth), f[1] = std::max(width, depth),
            f[2] = std::max(width, height);
            break;
        case kWarpSpherify:
        case kWarpSpherifyCustom:
            f[0] = height, f[1] = width, f[2] = width;
            f2[0] = width, f2[1] = height, f2[2] = depth;
            break;
        default:  // None, bend, fold, Spherify_800x600, Adventure
            f[0] = height, f[1] = width, f[2] = width;
            break;
    }
    double length = f[axis - 1];
    // Adventure also takes the else branch below, so it gets half its span as limits too.
    if (warp.style == kWarpAdventure) warp.amount = 25.0;
    // The spherify styles get fixed limits and amount plus a size. For the same box with axis
    // value 2, spherifyCustomWidth becomes f[1] = 4 (the width) and spherifyCustomHeight becomes
    // f2[1] = 2 (the height).
    if (warp.style == kWarpSpherify || warp.style == kWarpSpherifyCustom) {
        warp.limits = 50.0;
        warp.amount = 100.0;
        warp.spherifyCustomWidth = length;
        warp.spherifyCustomHeight = f2[axis - 1];
    } else {
        warp.limits = length / 2.0;
    }
    // Every style leaves with smoothing, direction and rotation zeroed and the center reset to a
    // default Vector3D.
    warp.smoothing = 0.0;
    warp.center = Vector3D();
    warp.direction = 0.0;
    warp.rotation = 0.0;
}
