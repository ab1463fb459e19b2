// The diagnostic sink: lines that geometry builders and file parsers write
// about input they had to work around ("no fan ...", "bad hole path.").
// The user never sees them and no operation depends on them. The sink is
// quiet by default; tests read the lines it kept, and a developer can have
// them echoed to the standard output. Safe on any thread.
#pragma once

#include <string>
#include <vector>

// Formats one line (printf-style, C locale numbers as the caller formats
// them) into the sink.
void diagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The lines kept since the last clear, oldest first (at most
// kMaxDiagnosticLines; older ones are dropped).
std::vector<std::string> diagnosticLines();
void clearDiagnostics();
// Also writes every line to the standard output.
void setDiagnosticEcho(bool on);

constexpr int kMaxDiagnosticLines = 1000;
