// Google Benchmark for Win32-world benchmarks: Debian's library was built
// for Linux, so its header must not see the Windows macros Winelib defines.
#pragma once

// The order matters: hide, read, restore.
// clang-format off
#include "hide_windows_macros.h"
#include <benchmark/benchmark.h>
#include "restore_windows_macros.h"
// clang-format on
