// Paths between the Win32 calls and the engine. Under Wine, Win32 calls
// name files as Windows paths (Z:\...), the engine as POSIX paths.
#pragma once

#include <string>

// The POSIX path of a Windows path; false when Wine cannot map it.
bool unixPathOf(const char* windowsPath, std::string& out);
// The POSIX form of a path given either way: a path that starts with '/' is
// taken as it is, anything else is mapped as a Windows path.
bool programPathOf(const char* path, std::string& out);
// The Windows path of a POSIX path; false when Wine cannot map it.
bool windowsPathOf(const char* unixPath, std::string& out);
// The Windows path of the running program (GetModuleFileNameA).
std::string programFileName();
