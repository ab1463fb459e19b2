/*
 * Reports a failed check: prints file, line and message to stderr, then throws ProgrammerError.
 */
#include "core/check.h"

#include <cstdio>

void checkFailed(const char* file, int line, const std::string& message) {
    std::string text = std::string(file) + ":" + std::to_string(line) + ": " + message;
    std::fprintf(stderr, "check failed: %s\n", text.c_str());
    throw ProgrammerError(text);
}
