// GoogleTest for Win32-world tests.
//
// Winelib compiles with the Windows macros defined, but Debian's GoogleTest
// was built for Linux: its headers must see Linux, so the macros are hidden
// while they are read. Win32-world tests include this header, never
// <gtest/gtest.h> directly.
#pragma once

#pragma push_macro("_WIN32")
#pragma push_macro("_WIN64")
#pragma push_macro("WIN32")
#pragma push_macro("WIN64")
#pragma push_macro("__WIN32")
#pragma push_macro("__WIN64")
#pragma push_macro("__WIN32__")
#pragma push_macro("__WIN64__")
#undef _WIN32
#undef _WIN64
#undef WIN32
#undef WIN64
#undef __WIN32
#undef __WIN64
#undef __WIN32__
#undef __WIN64__

#include <gtest/gtest.h>

#pragma pop_macro("_WIN32")
#pragma pop_macro("_WIN64")
#pragma pop_macro("WIN32")
#pragma pop_macro("WIN64")
#pragma pop_macro("__WIN32")
#pragma pop_macro("__WIN64")
#pragma pop_macro("__WIN32__")
#pragma pop_macro("__WIN64__")
