// Keyword streams over standard C streams: standard input, output and error
// unless files are opened in their place.
#pragma once

#include <cstdio>
#include <string>

#include "core/command_io.h"

class TerminalIO : public CommandIO {
public:
    explicit TerminalIO(CommandEnabler* root, bool createMissing = false);
    ~TerminalIO() override;

    // Each replaces the stream with a file. -1 when it cannot be opened.
    int openInput(const char* path);
    int openOutput(const char* path);
    int openLog(const char* path);

    int writeLine() override;
    int writeBytes(const void*, int) override { return kStreamError; }
    int writeLogLine() override;
    bool hasOutput() const override { return output_ != nullptr; }
    bool isOpen() override { return input_ != nullptr; }
    long bytePosition() override;
    int readBytes(void*, int) override { return kStreamError; }
    int linesRead() const { return linesRead_; }

protected:
    bool refill() override;

private:
    static void closeUnlessStandard(FILE* file);

    FILE* input_;
    FILE* output_;
    FILE* log_;
    int linesRead_ = 0;
    std::string current_;
};
