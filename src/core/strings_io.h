// Keyword streams over text compiled into the program (the built-in scenes
// and presets): an array of C strings, one line each, ended by an empty
// string or a null pointer. Its writer emits that array as C source: one
// string literal per line, which a build compiles back in.
#pragma once

#include <cstdio>
#include <string>

#include "core/command_io.h"

class StringsIO : public CommandIO {
public:
    explicit StringsIO(CommandEnabler* root, bool createMissing = false);
    ~StringsIO() override;

    // Reads from an array of line pointers. -1 (and no input) when the first
    // entry is a null pointer.
    int setInput(const char* const* items);
    // Reads from a block of fixed-size records of stride bytes, each holding
    // a NUL-terminated line; a record whose first byte is NUL ends the input.
    int setInput(const char* records, int stride);

    // Writes the C source to a file instead of standard output. -1 when it
    // cannot be created.
    int openOutput(const char* path);
    FILE* outputStream() const { return output_; }

    int writeLine() override;
    int writeBytes(const void*, int) override { return kStreamError; }
    int writeLogLine() override;
    bool hasOutput() const override { return output_ != nullptr; }
    bool isOpen() override;
    long bytePosition() override;
    int readBytes(void*, int) override { return kStreamError; }

protected:
    bool refill() override;

private:
    const char* entry(int index) const;

    const char* const* items_ = nullptr;
    const char* records_ = nullptr;
    int stride_ = 0;
    int index_ = 0;
    std::string current_;
    FILE* output_;
    FILE* log_;
};

// Writes a line as the body of a C string literal: the compiled literal
// holds exactly the line without its final line feed; line feeds and
// carriage returns inside it become escapes.
std::string toCStringLiteral(const std::string& line);
