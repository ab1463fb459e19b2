// GoogleTest for Win32-world tests.
//
// Winelib compiles with the Windows macros defined, but Debian's GoogleTest
// was built for Linux: its headers must see Linux, so the macros are hidden
// while they are read. Win32-world tests include this header, never
// <gtest/gtest.h> directly.
#pragma once

// The order matters: hide, read, restore.
// clang-format off
#include "hide_windows_macros.h"
#include <gtest/gtest.h>
#include "restore_windows_macros.h"
// clang-format on
