/*
 * Reads keyword input one line at a time from a C stream, and writes output and log lines to C
 * streams, the standard ones unless files are opened. Each open replaces its stream only after the
 * new file has opened; it closes a previously opened file but never stdin, stdout or stderr.
 * refill reads up to and including the next line feed into current_ and points the base cursor at
 * it. At end of input it closes and drops the input stream, which makes isOpen false.
 */
#include "core/terminal_io.h"

TerminalIO::TerminalIO(CommandEnabler* root, bool createMissing)
    : CommandIO(root, createMissing), input_(stdin), output_(stdout), log_(stderr) {}

TerminalIO::~TerminalIO() {
    closeUnlessStandard(input_);
    closeUnlessStandard(output_);
    closeUnlessStandard(log_);
}

void TerminalIO::closeUnlessStandard(FILE* file) {
    if (file != nullptr && file != stdin && file != stdout && file != stderr) std::fclose(file);
}

int TerminalIO::openInput(const char* path) {
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) return kStreamError;
    closeUnlessStandard(input_);
    input_ = file;
    linesRead_ = 0;
    inCursor_ = inEnd_ = nullptr;
    startLineCount(nullptr);
    return kStreamOk;
}

int TerminalIO::openOutput(const char* path) {
    FILE* file = std::fopen(path, "w");
    if (file == nullptr) return kStreamError;
    closeUnlessStandard(output_);
    output_ = file;
    return kStreamOk;
}

int TerminalIO::openLog(const char* path) {
    FILE* file = std::fopen(path, "w");
    if (file == nullptr) return kStreamError;
    closeUnlessStandard(log_);
    log_ = file;
    return kStreamOk;
}

bool TerminalIO::refill() {
    if (input_ == nullptr) return false;
    current_.clear();
    int c;
    // A final line without a line feed is still returned; only an empty read ends the input.
    while ((c = std::fgetc(input_)) != EOF) {
        current_ += static_cast<char>(c);
        if (c == '\n') break;
    }
    if (current_.empty()) {
        closeUnlessStandard(input_);
        input_ = nullptr;
        return false;
    }
    ++linesRead_;
    inCursor_ = current_.data();
    inEnd_ = current_.data() + current_.size();
    return true;
}

long TerminalIO::bytePosition() {
    return inEnd_ != nullptr ? static_cast<long>(inCursor_ - current_.data()) : 0;
}

int TerminalIO::writeLine() {
    std::string text;
    indent(text);
    text += lineBuffer();
    // A short write marks the stream as failed and returns the error.
    if (std::fwrite(text.data(), 1, text.size(), output_) != text.size()) {
        markWriteFailed();
        return kStreamError;
    }
    return kStreamOk;
}

int TerminalIO::writeLogLine() {
    std::string text;
    indent(text);
    text += lineBuffer();
    // A line feed is added to each log line, and the write's result is ignored.
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), log_);
    return kStreamOk;
}
