/*
 * Implements the font diagnostic sink. A process-wide atomic switch gates formatting, and each
 * thread keeps its own last message and an accumulated log, which the getters return by reference.
 */
#include "text/fonts/font_diagnostic.h"

#include <cstdarg>
#include <cstdio>

namespace font_diagnostics_detail {
std::atomic<bool> enabled{false};
}

namespace {
constexpr int kMessageBytes = 1024;
constexpr std::size_t kLogBytes = 64 * 1024;
thread_local std::string lastMessage;
thread_local std::string messageLog;
}  // namespace

void setFontDiagnostics(bool on) {
    font_diagnostics_detail::enabled.store(on, std::memory_order_relaxed);
}

void fontDiagnostic(const char* format, ...) {
    if (!fontDiagnosticsOn()) return;
    char buffer[kMessageBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    lastMessage = buffer;
    // The log grows only while it is below kLogBytes; after that, each new message replaces only
    // the last message.
    if (messageLog.size() < kLogBytes) messageLog += buffer;
}

const std::string& lastFontDiagnostic() {
    return lastMessage;
}
const std::string& fontDiagnosticLog() {
    return messageLog;
}
void clearFontDiagnosticLog() {
    messageLog.clear();
    lastMessage.clear();
}
