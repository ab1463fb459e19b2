// RenderItemUnit: one row of the batch render queue: the project to render, where and as what
// to save the output, the movie-compression settings and the row's status.
#pragma once

#include <string>
#include <vector>

#include "core/command_enabler.h"
#include "core/path_name.h"

enum RenderStatus : int {
    kNotRendered = 0,
    kNotQueued = 1,
    kRenderedOK = 2,
    kRenderedError = 3,
    kRenderedPartial = 4,
    kRendering = 5,
};

enum OutputKind : int {
    kOutputMOV = 3,
    kOutputAVI = 4,
    kOutputPSD = 5,
    kOutputTGA = 7,
    kOutputJPG = 8,
    kOutputBMP = 9,
    kOutputPNG = 10,
    kOutputJP2 = 11,
    kOutputTIF = 13,
};

class RenderItemUnit;

// Receives each render item whose block a reader has finished: the batch render queue, which
// appends a row for it and owns it from then on.
class RenderItemReceiver {
public:
    virtual ~RenderItemReceiver() = default;
    virtual void receiveRenderItem(RenderItemUnit* item) = 0;
};

class RenderItemUnit : public CommandEnabler {
public:
    // Paths longer than this are refused.
    static constexpr int kMaxPathLength = 259;

    // The output kind is MOV when movies can be written, else PNG.
    explicit RenderItemUnit(bool moviesAvailable = false);
    RenderItemUnit(const RenderItemUnit& other) = default;
    RenderItemUnit& operator=(const RenderItemUnit& other) = default;
    ~RenderItemUnit() override = default;

    const char* className() const override { return "RenderItemUnit"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // The name of an output kind ("PNG"), or with asSuffix the file suffix of a frame
    // ("_0007.png"; "_0000.png" for a negative frame; ".mov" for movies). Kinds outside the
    // table are MOV.
    static std::string buildOutputName(int kind, bool asSuffix, int frame);

    void setReceiver(RenderItemReceiver* receiver) { receiver_ = receiver; }

    bool selected = false;
    int renderStatus = kNotRendered;
    int completedRenderStatus = kNotQueued;
    PathName projectPath;
    PathName outputPath;
    int outputType;
    std::vector<unsigned char> outputChunk;  // the compression settings as the dialog gave them
    int variableIndex = 1;

private:
    int readSelected(CommandIO& io);
    int readRenderStatus(CommandIO& io);
    int readCompletedRenderStatus(CommandIO& io);
    int readPath(CommandIO& io, PathName& path);
    int readProjectPath(CommandIO& io) { return readPath(io, projectPath); }
    int readOutputPath(CommandIO& io) { return readPath(io, outputPath); }
    int readOutputType(CommandIO& io);
    int readOutputChunk(CommandIO& io);
    int readVariableIndex(CommandIO& io);
    int readEnd(CommandIO& io);

    RenderItemReceiver* receiver_ = nullptr;
};

const char* renderStatusName(int status);
int renderStatusFromName(const char* name);
