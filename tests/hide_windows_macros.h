// Included (with restore_windows_macros.h after) around the headers of a
// library built for Linux, which must not see the Windows macros that
// Winelib defines. No include guard: each use hides the macros again.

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
