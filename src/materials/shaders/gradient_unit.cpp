/*
 * Reads and writes the GradientUnit keyword record. writeCommands emits one keyword line per
 * setting and nests the Gradient between begin and end lines. keywords() pairs each of those
 * keywords with a handler: plain doubles go through the readDoubleField template, and the rest
 * through member readers that convert names, flags and vectors. On reading, readBegin hands the
 * nested block to the gradient itself. assign copies every setting but the name.
 */
#include "materials/shaders/gradient_unit.h"

#include <cstring>

namespace {

// Indexed by edge value minus one: kEdgesRepeat is 1, so it is entry 0.
const char* const kEdgeNames[] = {"Repeat", "Mirror", "Clamp", "None"};

// Handlers of the plain double settings, by member pointer.
template <double GradientUnit::*Field>
int readDoubleField(CommandIO& io, CommandEnabler& target) {
    // Casts the target to GradientUnit, so these handlers suit only this record's table. A
    // non-zero readDouble result means failure.
    return io.readDouble(&(static_cast<GradientUnit&>(target).*Field)) == 0 ? kStreamOk
                                                                            : kStreamError;
}

}  // namespace

const char* outerEdgesName(int edges) {
    // Values outside 1..4, such as 0 or 5, are written as "Repeat", so they reload as Repeat.
    return edges >= 1 && edges <= 4 ? kEdgeNames[edges - 1] : "Repeat";
}

int outerEdgesFromName(const char* text) {
    // The match is exact and case-sensitive.
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(kEdgeNames[i], text) == 0) return i + 1;
    return kEdgesRepeat;
}

// A null name becomes the empty string.
GradientUnit::GradientUnit(const char* name) : name(name != nullptr ? name : "") {
    gradient.setSoftBand();
}

void GradientUnit::assign(const GradientUnit& other) {
    // Self-assignment returns at once.
    if (this == &other) return;
    std::string keep = name;
    // The name is never copied here. operator= therefore keeps the target's own name, while the
    // copy constructor gets the other's name through the delegated constructor.
    targetType = other.targetType;
    targetProcessing = other.targetProcessing;
    targetBrightCutoff = other.targetBrightCutoff;
    targetDarkCutoff = other.targetDarkCutoff;
    targetThickness = other.targetThickness;
    targetFeather = other.targetFeather;
    targetSizeH = other.targetSizeH;
    targetSizeV = other.targetSizeV;
    targetShear = other.targetShear;
    targetPosition = other.targetPosition;
    targetShowTarget = other.targetShowTarget;
    startPosition = other.startPosition;
    size = other.size;
    rotation = other.rotation;
    angle = other.angle;
    stretch = other.stretch;
    outerEdges = other.outerEdges;
    scaleRepeats = other.scaleRepeats;
    asymDirection = other.asymDirection;
    asymAmount = other.asymAmount;
    // The colour and opacity stops are copied too, through the Gradient's own assign.
    gradient.assign(other.gradient);
    flip = other.flip;
    shift = other.shift;
    oversampling = other.oversampling;
    boost = other.boost;
    transferMode = other.transferMode;
    compositeOnOriginal = other.compositeOnOriginal;
}

int GradientUnit::writeCommands(CommandIO& io) {
    // Quotes inside the name are escaped so they cannot end the quoted token.
    io.writeFormatted("Name \"%s\"\n", escapeQuotes(name.c_str()).c_str());
    // The gradient's lines go at the record's own depth.
    io.writeFormatted("begin Gradient\n");
    // These lines are read back through readBegin and the gradient's own keywords.
    gradient.writeCommands(io);
    io.writeFormatted("end Gradient\n");
    io.writeFormatted("TargetType \"%s\"\n", maskModeName(targetType));
    io.writeFormatted("TargetProcessing \"%s\"\n", edgeModeName(targetProcessing));
    // %f keeps six decimals. Cut-offs are written in 0..1, so reading them back never triggers the
    // 8-bit rescale: 1.000000 is not above 1.
    io.writeFormatted("TargetBrightCutoff %f\n", targetBrightCutoff);
    io.writeFormatted("TargetDarkCutoff %f\n", targetDarkCutoff);
    io.writeFormatted("TargetThickness %f\n", targetThickness);
    io.writeFormatted("TargetFeather %f\n", targetFeather);
    io.writeFormatted("TargetSizeH %f\n", targetSizeH);
    io.writeFormatted("TargetSizeV %f\n", targetSizeV);
    io.writeFormatted("TargetShear %f\n", targetShear);
    io.writeFormatted("TargetPosition %f %f\n", targetPosition.x, targetPosition.y);
    // Flags are written as 0 or 1 for readFlag.
    io.writeFormatted("TargetShowTarget %d\n", targetShowTarget ? 1 : 0);
    io.writeFormatted("StartPosition %f %f\n", startPosition.x, startPosition.y);
    io.writeFormatted("Size %f\n", size);
    io.writeFormatted("Rotation %f\n", rotation);
    io.writeFormatted("Angle %f\n", angle);
    io.writeFormatted("Stretch %f\n", stretch);
    io.writeFormatted("OuterEdges \"%s\"\n", outerEdgesName(outerEdges));
    io.writeFormatted("ScaleRepeats %f\n", scaleRepeats);
    io.writeFormatted("AsymDirection %f\n", asymDirection);
    io.writeFormatted("AsymAmount %f\n", asymAmount);
    io.writeFormatted("Flip %d\n", flip ? 1 : 0);
    io.writeFormatted("Shift %f\n", shift);
    io.writeFormatted("Oversampling %d\n", oversampling);
    io.writeFormatted("Boost %f\n", boost);
    io.writeFormatted("TransferMode \"%s\"\n", blendModeName(transferMode));
    // The status of this last write is the method's result.
    return io.writeFormatted("CompositeOnOriginal %d\n", compositeOnOriginal ? 1 : 0);
}

const KeywordTable& GradientUnit::keywords() {
    using U = GradientUnit;
    // Built once on first use and only read afterwards. Every keyword that writeCommands emits,
    // including begin and end, has an entry here.
    static const KeywordTable table({
        {"Name", keywordHandler<U, &U::readName>},
        {"TargetType", keywordHandler<U, &U::readTargetType>},
        {"TargetProcessing", keywordHandler<U, &U::readTargetProcessing>},
        {"TargetBrightCutoff", keywordHandler<U, &U::readBrightCutoff>},
        {"TargetDarkCutoff", keywordHandler<U, &U::readDarkCutoff>},
        {"TargetThickness", readDoubleField<&U::targetThickness>},
        {"TargetFeather", readDoubleField<&U::targetFeather>},
        {"TargetSizeH", readDoubleField<&U::targetSizeH>},
        {"TargetSizeV", readDoubleField<&U::targetSizeV>},
        {"TargetShear", readDoubleField<&U::targetShear>},
        {"TargetPosition", keywordHandler<U, &U::readTargetPosition>},
        {"TargetShowTarget", keywordHandler<U, &U::readShowTarget>},
        {"StartPosition", keywordHandler<U, &U::readStartPosition>},
        {"Size", readDoubleField<&U::size>},
        {"Rotation", readDoubleField<&U::rotation>},
        {"Stretch", readDoubleField<&U::stretch>},
        {"Angle", readDoubleField<&U::angle>},
        {"OuterEdges", keywordHandler<U, &U::readOuterEdges>},
        {"ScaleRepeats", readDoubleField<&U::scaleRepeats>},
        {"AsymDirection", readDoubleField<&U::asymDirection>},
        {"AsymAmount", readDoubleField<&U::asymAmount>},
        {"Flip", keywordHandler<U, &U::readFlip>},
        {"Shift", readDoubleField<&U::shift>},
        {"Oversampling", keywordHandler<U, &U::readOversampling>},
        {"Boost", readDoubleField<&U::boost>},
        {"TransferMode", keywordHandler<U, &U::readTransferMode>},
        {"CompositeOnOriginal", keywordHandler<U, &U::readCompositeOnOriginal>},
        {"begin", keywordHandler<U, &U::readBegin>},
        {"end", endBlockHandler},
    });
    return table;
}

int GradientUnit::readName(CommandIO& io) {
    char text[256];
    // Tokens longer than the buffer are left to readToken; a non-zero result is a stream error.
    if (io.readToken(text, sizeof text) != 0) return kStreamError;
    name = text;
    return kStreamOk;
}

int GradientUnit::readTargetType(CommandIO& io) {
    char text[CommandIO::kTokenSize];
    if (io.readToken(text, sizeof text) != 0) return kStreamError;
    targetType = maskModeFromName(text);
    return kStreamOk;
}

int GradientUnit::readTargetProcessing(CommandIO& io) {
    char text[CommandIO::kTokenSize];
    if (io.readToken(text, sizeof text) != 0) return kStreamError;
    targetProcessing = edgeModeFromName(text);
    return kStreamOk;
}

// Cut-offs above 1 are 8-bit levels of older files.
int GradientUnit::readBrightCutoff(CommandIO& io) {
    double v;
    if (io.readDouble(&v) != 0) return kStreamError;
    // For example, 200 becomes 200 / 255 ≈ 0.784, while 0.5 and exactly 1 stay as read.
    targetBrightCutoff = v > 1 ? v / 255 : v;
    return kStreamOk;
}

int GradientUnit::readDarkCutoff(CommandIO& io) {
    double v;
    if (io.readDouble(&v) != 0) return kStreamError;
    targetDarkCutoff = v > 1 ? v / 255 : v;
    return kStreamOk;
}

int GradientUnit::readTargetPosition(CommandIO& io) {
    double v[2];
    if (io.readVector2(v) != 0) return kStreamError;
    targetPosition = Vector2D(v[0], v[1]);
    return kStreamOk;
}

int GradientUnit::readStartPosition(CommandIO& io) {
    double v[2];
    if (io.readVector2(v) != 0) return kStreamError;
    startPosition = Vector2D(v[0], v[1]);
    return kStreamOk;
}

int GradientUnit::readShowTarget(CommandIO& io) {
    // The flag reader's status is passed on unchanged.
    return io.readFlag(&targetShowTarget);
}

int GradientUnit::readFlip(CommandIO& io) {
    return io.readFlag(&flip);
}

int GradientUnit::readCompositeOnOriginal(CommandIO& io) {
    return io.readFlag(&compositeOnOriginal);
}

int GradientUnit::readOversampling(CommandIO& io) {
    // readSwitch reports 0 on success; anything else becomes a stream error.
    return io.readSwitch(&oversampling) == 0 ? kStreamOk : kStreamError;
}

int GradientUnit::readOuterEdges(CommandIO& io) {
    char text[CommandIO::kTokenSize];
    if (io.readToken(text, sizeof text) != 0) return kStreamError;
    // An unknown name falls back to Repeat.
    outerEdges = outerEdgesFromName(text);
    return kStreamOk;
}

int GradientUnit::readTransferMode(CommandIO& io) {
    char text[CommandIO::kTokenSize];
    if (io.readToken(text, sizeof text) != 0) return kStreamError;
    transferMode = blendModeFromName(text);
    return kStreamOk;
}

// The gradient's stops are replaced by those of the block.
int GradientUnit::readBegin(CommandIO& io) {
    char text[CommandIO::kTokenSize];
    if (io.readToken(text, sizeof text) != 0) return kStreamError;
    // Only a Gradient block is accepted here.
    if (std::strcmp(text, "Gradient") != 0) return kStreamError;
    // Clearing the counts makes the block's stops replace the defaults rather than add to them.
    gradient.colorStops.count = 0;
    gradient.opacityStops.count = 0;
    // The following lines go to the gradient's own handlers.
    io.pushObject(&gradient);
    return kStreamOk;
}
