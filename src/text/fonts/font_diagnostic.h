// The font parsers' progress lines: a sink that is silent unless switched on.
//
// While the process-wide switch is on, each message is formatted (cut to 1023 characters) and
// kept as this thread's last font diagnostic, which tests read; nothing is printed. The parsers
// test fontDiagnosticsOn() before they format, so a silent sink costs one load per call site.
#pragma once

#include <atomic>
#include <string>

namespace font_diagnostics_detail {
extern std::atomic<bool> enabled;
}

inline bool fontDiagnosticsOn() {
    return font_diagnostics_detail::enabled.load(std::memory_order_relaxed);
}
void setFontDiagnostics(bool on);
void fontDiagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text of this thread's last diagnostic while the sink was on, and every diagnostic of this
// thread since the last clear (at most 64 KiB are kept).
const std::string& lastFontDiagnostic();
const std::string& fontDiagnosticLog();
void clearFontDiagnosticLog();
