// The version text that heads every project ("Solidarium (Win 32-Bit)
// v5.1.0") and the headers of the program's older file formats.
#pragma once

#include "core/grow_string.h"

// The program's version, from its version resource: the application sets
// it at start-up (tests set it themselves).
struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int fix = 0;
};
void setProgramVersion(int major, int minor, int fix);
ProgramVersion programVersion();

// What a version text says.
struct VersionInfo {
    GrowString product;
    GrowString platform;
    GrowString bits;
    int major = 0;
    int minor = 0;
    int fix = 0;
};

// "<product> (Win 32-Bit) v<major>.<minor>.<fix>" of this program.
GrowString buildVersionText();
// Reads a version text into info; true when it is a legacy header (whose
// values come from legacyHeaderInfo). Parts that are not there stay empty
// or 0.
bool parseVersionText(const char* text, VersionInfo& info);
// The values of a legacy header; a header of no known format gives empty
// texts and version 0.0.0.
void legacyHeaderInfo(const char* text, VersionInfo& info);
