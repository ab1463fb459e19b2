/*
 * Reads and writes a transition's launch settings and its smoothing amounts as keyword blocks.
 * Handlers at file scope each fill one field; some are templates bound to a field, and each one
 * casts the block's target back to its type. Launch names go through a table that both lookups
 * scan. writeCommands emits every sequence field except blendingRange, which is only ever read.
 * Both classes end a block with the shared end handler.
 */
#include "animation/model/anim_sequence_params.h"

#include <cstring>

#include "animation/model/anim_version.h"

namespace {

struct LaunchName {
    int type;
    const char* name;
};

// Pairs each launch order with its name in files; both lookups scan it in order.
const LaunchName kLaunchNames[] = {
    {kLaunchBirth, "Birth"},
    {kLaunchRevBirth, "RevBirth"},
    {kLaunchRandom, "Random"},
    {kLaunchSelection, "Selection"},
    {kLaunchRevSelection, "RevSelection"},
    {kLaunchTopBottom, "TopBottom"},
    {kLaunchBottomTop, "BottomTop"},
    {kLaunchLeftRight, "LeftRight"},
    {kLaunchRightLeft, "RightLeft"},
};

// Reads the version line and returns its status, but keeps neither number.
int versionCheck(CommandIO& io, CommandEnabler&) {
    int major = 0;
    int minor = 0;
    return readAnimVersion(io, major, minor);
}

int readReal(CommandIO& io, double& field, bool asFloat) {
    double value = 0.0;
    if (io.readDouble(&value) != 0) return kStreamError;
    field = asFloat ? static_cast<float>(value) : value;
    return kStreamOk;
}

// Every timing field of the sequence is read through float precision.
template <double AnimSequenceParams::*Field>
int sequenceFloat(CommandIO& io, CommandEnabler& target) {
    return readReal(io, static_cast<AnimSequenceParams&>(target).*Field, true);
}

// Smoothing amounts keep the full double precision they were read with.
template <double AnimSmoothingParams::*Field>
int smoothingReal(CommandIO& io, CommandEnabler& target) {
    return readReal(io, static_cast<AnimSmoothingParams&>(target).*Field, false);
}

// blendingRange keeps full double precision, unlike the other sequence fields.
int blendingRangeCommand(CommandIO& io, CommandEnabler& target) {
    return readReal(io, static_cast<AnimSequenceParams&>(target).blendingRange, false);
}

// Any nonzero switch value turns minimizing on.
int minimizeRotationsCommand(CommandIO& io, CommandEnabler& target) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    static_cast<AnimSequenceParams&>(target).minimizeRotations = value != 0;
    return kStreamOk;
}

int launchTypeCommand(CommandIO& io, CommandEnabler& target) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // An unknown name is stored as Birth.
    static_cast<AnimSequenceParams&>(target).launchType = parseLaunchType(word);
    return kStreamOk;
}

int launchSeedCommand(CommandIO& io, CommandEnabler& target) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    static_cast<AnimSequenceParams&>(target).launchSeed = value;
    return kStreamOk;
}

}  // namespace

const char* launchTypeName(int type) {
    // Both directions fall back to Birth, so an unknown name read from a file is written back as
    // "Birth".
    for (const LaunchName& launch : kLaunchNames)
        if (launch.type == type) return launch.name;
    return "Birth";
}

int parseLaunchType(const char* name) {
    for (const LaunchName& launch : kLaunchNames)
        if (std::strcmp(launch.name, name) == 0) return launch.type;
    return kLaunchBirth;
}

void AnimSequenceParams::assign(const AnimSequenceParams& other) {
    // Copies the data fields one at a time, blendingRange included even though it is never
    // written. resetToDefaults relies on this to restore every field from a fresh object.
    minimizeRotations = other.minimizeRotations;
    blendingRange = other.blendingRange;
    launchType = other.launchType;
    launchSeed = other.launchSeed;
    overlap = other.overlap;
    startGaps = other.startGaps;
    endGaps = other.endGaps;
    clumps = other.clumps;
    startEase = other.startEase;
    endEase = other.endEase;
    easeAmount = other.easeAmount;
}

int AnimSequenceParams::writeCommands(CommandIO& io) {
    io.writeFormatted("minimizeRotations %d\n", minimizeRotations ? 1 : 0);
    io.writeFormatted("launchType \"%s\"\n", launchTypeName(launchType));
    io.writeFormatted("launchSeed %ld\n", static_cast<long>(launchSeed));
    io.writeFormatted("overlap %f\n", overlap);
    io.writeFormatted("startGaps %f\n", startGaps);
    io.writeFormatted("endGaps %f\n", endGaps);
    io.writeFormatted("clumps %f\n", clumps);
    io.writeFormatted("startEase %f\n", startEase);
    io.writeFormatted("endEase %f\n", endEase);
    io.writeFormatted("easeAmount %f\n", easeAmount);
    // The stream's failure flag is checked once, after the last line.
    return io.writeFailed() ? kStreamError : kStreamOk;
}

const KeywordTable& AnimSequenceParams::keywords() {
    using S = AnimSequenceParams;
    // Built once, on the first call. The end keyword uses the shared end handler directly, with no
    // step of its own.
    static const KeywordTable table({
        {"animVersion", versionCheck},
        {"minimizeRotations", minimizeRotationsCommand},
        {"blendingRange", blendingRangeCommand},
        {"launchType", launchTypeCommand},
        {"launchSeed", launchSeedCommand},
        {"overlap", sequenceFloat<&S::overlap>},
        {"startGaps", sequenceFloat<&S::startGaps>},
        {"endGaps", sequenceFloat<&S::endGaps>},
        {"clumps", sequenceFloat<&S::clumps>},
        {"startEase", sequenceFloat<&S::startEase>},
        {"endEase", sequenceFloat<&S::endEase>},
        {"easeAmount", sequenceFloat<&S::easeAmount>},
        {"end", endBlockHandler},
    });
    return table;
}

int AnimSmoothingParams::writeCommands(CommandIO& io) {
    io.writeFormatted("startSmooth %f\n", startSmooth);
    io.writeFormatted("endSmooth %f\n", endSmooth);
    // Both smoothing lines are written before the failure flag is checked.
    return io.writeFailed() ? kStreamError : kStreamOk;
}

const KeywordTable& AnimSmoothingParams::keywords() {
    using S = AnimSmoothingParams;
    // Built once, on the first call; a smoothing block accepts only a version line, its two
    // amounts and end.
    static const KeywordTable table({
        {"animVersion", versionCheck},
        {"startSmooth", smoothingReal<&S::startSmooth>},
        {"endSmooth", smoothingReal<&S::endSmooth>},
        {"end", endBlockHandler},
    });
    return table;
}
