/*
 * Names and serializes one batch-render queue row. Status and output-kind tables map between
 * stored names and the RenderStatus and OutputKind values, and writeCommands and the read handlers
 * store each field as a keyword line. Reading runs one handler per keyword; when the block's end
 * is read, the finished item is handed to the receiver given to setReceiver. Unknown status names
 * read as NotRendered and unknown output kinds as MOV.
 */
#include "simulation/render_item_unit.h"

#include <cstdio>
#include <cstring>

#include "core/command_io.h"

namespace {

// Indexed by RenderStatus value, so the order must match kNotRendered through kRendering.
const char* const kStatusNames[] = {"NotRendered",   "NotQueued",       "RenderedOK",
                                    "RenderedError", "RenderedPartial", "Rendering"};

struct OutputEntry {
    int kind;
    const char* name;
    const char* suffix;  // with "%04d" for the frame, or the whole suffix
};
const OutputEntry kOutputs[] = {
    {kOutputMOV, "MOV", ".mov"},      {kOutputAVI, "AVI", ".avi"},
    {kOutputPSD, "PSD", "_%04d.psd"}, {kOutputTGA, "TGA", "_%04d.tga"},
    {kOutputJPG, "JPG", "_%04d.jpg"}, {kOutputBMP, "BMP", "_%04d.bmp"},
    {kOutputPNG, "PNG", "_%04d.png"}, {kOutputJP2, "JP2", "_%04d.jp2"},
    {kOutputTIF, "TIF", "_%04d.tif"},
};

// Falls back to the first entry, MOV, for a kind not in the table.
const OutputEntry& outputOf(int kind) {
    for (const OutputEntry& e : kOutputs)
        if (e.kind == kind) return e;
    return kOutputs[0];
}

int outputFromName(const char* name) {
    for (const OutputEntry& e : kOutputs)
        if (std::strcmp(e.name, name) == 0) return e.kind;
    return kOutputMOV;
}

// Tokens of names and paths are read up to this size; a longer path is refused.
constexpr int kTokenBufferSize = 1024;

}  // namespace

// A status outside the enum is written as NotRendered.
const char* renderStatusName(int status) {
    return status >= 0 && status <= kRendering ? kStatusNames[status] : kStatusNames[0];
}

int renderStatusFromName(const char* name) {
    for (int i = 0; i <= kRendering; ++i)
        if (std::strcmp(kStatusNames[i], name) == 0) return i;
    return kNotRendered;
}

RenderItemUnit::RenderItemUnit(bool moviesAvailable)
    : outputType(moviesAvailable ? kOutputMOV : kOutputPNG) {}

std::string RenderItemUnit::buildOutputName(int kind, bool asSuffix, int frame) {
    const OutputEntry& e = outputOf(kind);
    if (!asSuffix) return e.name;
    if (!std::strstr(e.suffix, "%04d")) return e.suffix;
    char text[32];
    // Frame 7 as PNG gives "_0007.png", and a negative frame is written as 0. snprintf cuts the
    // text to the 32-byte buffer rather than writing past it.
    std::snprintf(text, sizeof text, e.suffix, frame < 0 ? 0 : frame);
    return text;
}

const KeywordTable& RenderItemUnit::keywords() {
    using R = RenderItemUnit;
    static const KeywordTable table({
        {"Selected", keywordHandler<R, &R::readSelected>},
        {"RenderStatus", keywordHandler<R, &R::readRenderStatus>},
        {"CompletedRenderStatus", keywordHandler<R, &R::readCompletedRenderStatus>},
        {"ProjectPath", keywordHandler<R, &R::readProjectPath>},
        {"OutputPath", keywordHandler<R, &R::readOutputPath>},
        {"OutputType", keywordHandler<R, &R::readOutputType>},
        {"OutputChunk", keywordHandler<R, &R::readOutputChunk>},
        {"VariableIndex", keywordHandler<R, &R::readVariableIndex>},
        {"end", keywordHandler<R, &R::readEnd>},
    });
    return table;
}

int RenderItemUnit::writeCommands(CommandIO& io) {
    io.writeFormatted("Selected %d\n", selected ? 1 : 0);
    io.writeFormatted("RenderStatus %s\n", renderStatusName(renderStatus));
    io.writeFormatted("CompletedRenderStatus %s\n", renderStatusName(completedRenderStatus));
    io.writeFormatted("ProjectPath \"%s\"\n", escapeQuotes(projectPath.c_str()).c_str());
    io.writeFormatted("OutputPath \"%s\"\n", escapeQuotes(outputPath.c_str()).c_str());
    io.writeFormatted("OutputType %s\n", outputOf(outputType).name);
    // The chunk is stored as a byte count, then the raw bytes, then a newline; readOutputChunk
    // reads them back in that order.
    io.writeFormatted("OutputChunk %d\n", static_cast<int>(outputChunk.size()));
    if (!outputChunk.empty())
        io.writeBytes(outputChunk.data(), static_cast<int>(outputChunk.size()));
    io.writeFormatted("\n");
    return io.writeFormatted("VariableIndex %d\n", variableIndex);
}

int RenderItemUnit::readSelected(CommandIO& io) {
    int v;
    // A failed read leaves selected unchanged and still returns 0, so the block keeps being read.
    // Status and variable index behave the same way, while path, output type and chunk failures
    // return -1.
    if (io.readSwitch(&v) == 0) selected = v != 0;
    return 0;
}

int RenderItemUnit::readRenderStatus(CommandIO& io) {
    char name[kTokenBufferSize];
    if (io.readToken(name, sizeof name) != 0) return 0;
    renderStatus = renderStatusFromName(name);
    // A finished status (OK, error or partial) also becomes the completed status. NotRendered,
    // NotQueued and Rendering leave the completed status as it was.
    if (renderStatus == kRenderedOK || renderStatus == kRenderedError ||
        renderStatus == kRenderedPartial)
        completedRenderStatus = renderStatus;
    return 0;
}

int RenderItemUnit::readCompletedRenderStatus(CommandIO& io) {
    char name[kTokenBufferSize];
    if (io.readToken(name, sizeof name) == 0) completedRenderStatus = renderStatusFromName(name);
    return 0;
}

int RenderItemUnit::readPath(CommandIO& io, PathName& path) {
    std::string token;
    if (io.readToken(token) != 0) return -1;
    // A path the program could not open is refused rather than cut to another path.
    if (token.size() > static_cast<std::size_t>(kMaxPathLength)) {
        setCommandMessage("Path longer than %d characters refused.", kMaxPathLength);
        return -1;
    }
    path = token.c_str();
    return 0;
}

int RenderItemUnit::readOutputType(CommandIO& io) {
    char name[kTokenBufferSize];
    if (io.readToken(name, sizeof name) != 0) return -1;
    outputType = outputFromName(name);
    return 0;
}

int RenderItemUnit::readOutputChunk(CommandIO& io) {
    // The old chunk is dropped first, so a failed or zero-size read leaves it empty.
    outputChunk.clear();
    int n = 0;
    if (io.readSwitch(&n) != 0) return -1;
    if (n <= 0) return 0;
    // A size beyond the bytes the stream still holds is bad data: nothing is allocated for it.
    long left = io.bytesLeft();
    // A negative bytesLeft skips this size check.
    if (left >= 0 && n > left) return -1;
    outputChunk.resize(static_cast<std::size_t>(n));
    if (io.readBytes(outputChunk.data(), n) != 0) {
        // A short read clears the chunk instead of keeping part of the bytes.
        outputChunk.clear();
        return -1;
    }
    return 0;
}

int RenderItemUnit::readVariableIndex(CommandIO& io) {
    int v;
    if (io.readSwitch(&v) == 0) variableIndex = v;
    return 0;
}

int RenderItemUnit::readEnd(CommandIO& io) {
    if (endBlockHandler(io, *this) != 0) return -1;
    // The item is handed over only after the end handler succeeds. With no receiver set, the block
    // is read and nothing more happens.
    if (receiver_) receiver_->receiveRenderItem(this);
    return 0;
}
