// Reads the program file's version resource into the process-wide version
// (setProgramVersion): major = high word of the file version's most
// significant half, minor = its low word, fix = high word of the least
// significant half. Without a version resource the version stays as it is.
#pragma once

void readProgramVersion();
