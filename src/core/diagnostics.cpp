/*
 * Keeps the most recent diagnostic lines in one mutex-guarded queue that all four functions share,
 * and optionally echoes each line to the standard output as it is added.
 */
#include "core/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

namespace {

std::mutex sinkMutex;
std::deque<std::string> sinkLines;
bool sinkEcho = false;

}  // namespace

void diagnostic(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    // Text longer than 511 characters is cut to fit the buffer; formatting happens before the lock
    // is taken.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(sinkMutex);
    if (sinkEcho) std::fputs(buffer, stdout);
    sinkLines.emplace_back(buffer);
    // Drops the oldest line once the queue passes the limit, so at most 1000 lines remain.
    if (sinkLines.size() > static_cast<size_t>(kMaxDiagnosticLines)) sinkLines.pop_front();
}

std::vector<std::string> diagnosticLines() {
    std::lock_guard<std::mutex> lock(sinkMutex);
    return std::vector<std::string>(sinkLines.begin(), sinkLines.end());
}

void clearDiagnostics() {
    std::lock_guard<std::mutex> lock(sinkMutex);
    sinkLines.clear();
}

void setDiagnosticEcho(bool on) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    sinkEcho = on;
}
