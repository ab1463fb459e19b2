/*
 * Reads, writes and evaluates the visibility settings of an animation segment's elements. The
 * keyword table sends each command read from a file to a reader that sets visType, startTime or
 * endTime, and writeCommands emits the same keywords back. opacityAt and transitionFraction turn
 * progress into an opacity. Names and types map one to one through kVisNames, indexed by the
 * VisType value.
 */
#include "animation/anim_vis.h"

#include <cstring>

#include "core/command_io.h"
#include "core/ui_hooks.h"

namespace {
// Ordered to match the VisType values, so a type's value indexes its name directly.
const char* const kVisNames[] = {"On", "Off", "FadeOn", "FadeOff"};
constexpr int kVisTokenSize = 256;
}  // namespace

// A type outside the enum's range is named "On" instead of indexing past the array.
const char* visTypeName(int type) {
    return type >= kVisOn && type <= kVisFadeOff ? kVisNames[type] : kVisNames[0];
}

// Unknown names fall back to kVisOn; for example "Fade" gives 0.
int visTypeFromName(const char* name) {
    for (int i = kVisOn; i <= kVisFadeOff; ++i)
        if (std::strcmp(kVisNames[i], name) == 0) return i;
    return kVisOn;
}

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

// Times are percents, so they are divided by 100. Example: startTime 20, endTime 60 and p 0.4 give
// (0.4 - 0.2) / 0.4 = 0.5. A span shorter than 0.00001 that p falls inside gives 0 instead of
// dividing by it.
double AnimVis::transitionFraction(double p) const {
    double start = startTime / 100.0, length = (endTime - startTime) / 100.0;
    if (p <= start) return 0.0;
    if (p >= endTime / 100.0) return 1.0;
    if (length < 0.00001) return 0.0;
    return (p - start) / length;
}

// Built on the first call and shared by every instance; "end" closes the block.
const KeywordTable& AnimVis::keywords() {
    static const KeywordTable table({
        {"animVersion", keywordHandler<AnimVis, &AnimVis::readAnimVersion>},
        {"visType", keywordHandler<AnimVis, &AnimVis::readVisType>},
        {"startTime", keywordHandler<AnimVis, &AnimVis::readStartTime>},
        {"endTime", keywordHandler<AnimVis, &AnimVis::readEndTime>},
        {"end", endBlockHandler},
    });
    return table;
}

// The status returned is that of the endTime line.
int AnimVis::writeCommands(CommandIO& io) {
    io.writeFormatted("visType %s\n", visTypeName(visType));
    io.writeFormatted("startTime %f\n", startTime);
    return io.writeFormatted("endTime %f\n", endTime);
}

// Versions above 5.5 come from a later program whose animation data this one cannot read.
int AnimVis::readAnimVersion(CommandIO& io) {
    std::string token;
    // A missing version token is not an error, and reading goes on.
    if (io.readToken(token) != 0) return 0;
    int major = 0, minor = 0;
    std::size_t i = 0;
    // Leading digits form the major number, and only the single digit after the dot is the minor.
    // For example, "5.12" gives 5 and 1 and passes, while "5.6" is refused.
    while (i < token.size() && token[i] >= '0' && token[i] <= '9')
        major = major * 10 + (token[i++] - '0');
    if (i < token.size() && token[i] == '.' && i + 1 < token.size() && token[i + 1] >= '0' &&
        token[i + 1] <= '9')
        minor = token[i + 1] - '0';
    if (major > 5 || (major == 5 && minor > 5)) {
        showAlert(
            "The animation information in this file is incompatible with this version of "
            "the software.");
        // -1 reports the refusal to the table's caller; a compatible version returns 0.
        return -1;
    }
    return 0;
}

int AnimVis::readVisType(CommandIO& io) {
    char name[kVisTokenSize];
    // A failed read leaves visType unchanged, and 0 is returned either way.
    if (io.readToken(name, sizeof name) == 0) visType = visTypeFromName(name);
    return 0;
}

int AnimVis::readStartTime(CommandIO& io) {
    double v;
    // The value is narrowed to float before being stored in the double field, so it keeps only
    // float precision.
    if (io.readDouble(&v) == 0) startTime = static_cast<float>(v);
    return 0;
}

int AnimVis::readEndTime(CommandIO& io) {
    double v;
    if (io.readDouble(&v) == 0) endTime = static_cast<float>(v);
    return 0;
}
