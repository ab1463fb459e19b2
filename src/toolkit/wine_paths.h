// Conversion between the Windows paths that Win32 calls take and return ("Z:\home\...") and
// the program's own '/' paths, through Wine's mapping of drives to host folders.
#pragma once

#include <string>

// The host path of a Windows path; empty when Wine cannot map it.
std::string unixPathOf(const char* windowsPath);
// The Windows path of a host path; empty when Wine cannot map it.
std::string windowsPathOf(const char* unixPath);
