// Small services of the system that many parts of the program share: the warning beep,
// opening documents and web addresses with their programs, the free physical memory and the
// program's own file name.
#pragma once

#include <cstdint>

#include "core/path_name.h"

// Sounds the system's warning beep (through the window hooks).
void beep();
// Opens a document path or web address with its associated program (through the window
// hooks; the engine never starts a program itself). False when it could not be opened.
bool openDocument(const char* target);
// The free physical memory in bytes. With remember set the value becomes the baseline; used
// (when given) receives the baseline minus the current value.
std::uint64_t availablePhysicalMemory(bool remember, std::int64_t* used = nullptr);
// The path of the program's executable file. False (and an empty path) when it cannot be
// found or is longer than kMaxPathLength.
bool moduleFileName(PathName& out);

// The local date and time, as the system clock gives it.
struct SystemTime {
    int year = 0;
    int month = 0;      // 1 to 12
    int dayOfWeek = 0;  // 0 Sunday to 6 Saturday
    int day = 0;        // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};
SystemTime systemTime();
