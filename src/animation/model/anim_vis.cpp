/*
 * Reads, writes and evaluates a segment's visibility block: a type word and two percentage times.
 * The keyword table maps each line name to a handler that casts the target back to AnimVis.
 * opacityAt turns a fraction into an opacity for the chosen type, and writing emits the same three
 * lines the table reads.
 */
#include "animation/model/anim_vis.h"

#include <cstring>

#include "animation/model/anim_version.h"

namespace {

// Indexed by VisType, so the position of each word must match its enum value.
const char* const kVisNames[] = {"On", "Off", "FadeOn", "FadeOff"};

int versionCommand(CommandIO& io, CommandEnabler&) {
    int major = 0;
    int minor = 0;
    // The version is checked and may stop the read, but the values read are not kept.
    return readAnimVersion(io, major, minor);
}

int visTypeCommand(CommandIO& io, CommandEnabler& target) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    int type = kVisOn;
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(word, kVisNames[i]) == 0) type = i;
    static_cast<AnimVis&>(target).visType = type;
    return kStreamOk;
}

// One handler per double member, chosen by a member pointer at compile time.
template <double AnimVis::*Field>
int floatCommand(CommandIO& io, CommandEnabler& target) {
    double value = 0.0;
    if (io.readDouble(&value) != 0) return kStreamError;
    static_cast<AnimVis&>(target).*Field = static_cast<float>(value);
    return kStreamOk;
}

}  // namespace

double AnimVis::opacityAt(double f) const {
    switch (visType) {
        case kVisOff:
            return 0.0;
        case kVisFadeOn:
            return f;
        case kVisFadeOff:
            return 1.0 - f;
        default:
            return 1.0;
    }
}

int AnimVis::writeCommands(CommandIO& io) {
    // A type outside 0..3 is written as "On", so the written block always reads back.
    io.writeFormatted("visType %s\n", visType >= 0 && visType <= 3 ? kVisNames[visType] : "On");
    io.writeFormatted("startTime %f\n", startTime);
    io.writeFormatted("endTime %f\n", endTime);
    return io.writeFailed() ? kStreamError : kStreamOk;
}

const KeywordTable& AnimVis::keywords() {
    static const KeywordTable table({
        {"animVersion", versionCommand},
        {"visType", visTypeCommand},
        {"startTime", floatCommand<&AnimVis::startTime>},
        {"endTime", floatCommand<&AnimVis::endTime>},
        {"end", endBlockHandler},
    });
    return table;
}
