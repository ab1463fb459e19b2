// Versions of the animation blocks and the clock that seeds their random
// orders.
//
// Every animation block may carry the line `animVersion "M.m"`. Blocks newer
// than 5.5 are refused with the alert below and stop the read; older
// versions select legacy rules where their readers say so.
#pragma once

#include <cstdint>
#include <functional>

class CommandIO;

constexpr int kAnimVersionMajor = 5;
constexpr int kAnimVersionMinor = 0;

// The alert shown for a block this program cannot read (interface text 271).
extern const char kAnimVersionIncompatible[];

// Parses "M.m" (a missing ".m" is minor 0) as two whole numbers; false
// for anything else.
bool parseAnimVersion(const char* text, int& major, int& minor);
// Whether this program reads data of that version: major below 5, or 5 with
// minor 5 at most.
bool isAnimVersionReadable(int major, int minor);
// Reads the version token of an "animVersion" line. A readable version is
// stored and 0 returned; an unreadable one shows the alert, leaves the
// values alone and returns -1, as does a token that is no version.
int readAnimVersion(CommandIO& io, int& major, int& minor);

// The millisecond tick count that replaces seeds of 0 and 1 when blocks are
// copied or random orders renewed. A test installs a clock of its own with
// setAnimTickSource; an empty function restores the system's.
std::int32_t animTickCount();
void setAnimTickSource(std::function<std::int32_t()> source);
