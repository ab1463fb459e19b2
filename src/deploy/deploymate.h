// Deploymate: the small program an installer runs once, from the folder
// that holds "install files", to put the compiler's OpenMP run-time library
// into the Windows system folders. It is not part of the main program,
// shows no window and runs no message loop; its menu, accelerators and
// About box exist only with its window class.
#pragma once

#include <windows.h>

#include <string>

// The resources of the program.
constexpr int kAboutDialogId = 103;
constexpr int kTitleStringId = 103;
constexpr int kAboutCommand = 104;
constexpr int kExitCommand = 105;
constexpr int kLargeIconId = 107;
constexpr int kSmallIconId = 108;
constexpr int kMenuId = 109;
constexpr int kAcceleratorsId = 109;
constexpr int kClassNameStringId = 109;

// The program's wide strings: UTF-16 like WCHAR (the C library's wide
// functions, which std::wstring calls, count 32-bit characters here).
using WString = std::u16string;
static_assert(sizeof(WCHAR) == sizeof(char16_t), "WCHAR is UTF-16");
// The text as a Win32 call takes it.
inline const WCHAR* win32Text(const WString& text) {
    return reinterpret_cast<const WCHAR*>(text.c_str());
}

// The module instance, kept for the window procedure.
extern HINSTANCE deploymateInstance;

// A text as the program's wide strings (from UTF-8).
WString toWide(const char* utf8);

// Copies "install files\System32\vcomp100.dll" of sourceFolder into
// system32Folder and "install files\SysWOW64\vcomp100.dll" into
// syswow64Folder, each only where the destination has no such file yet.
// False when a source file was there and its copy failed for any reason
// but an existing destination (a missing source and an existing library
// are no failures). Paths of at most 1024 characters.
bool copyRuntimeLibraries(const WString& sourceFolder, const WString& system32Folder,
                          const WString& syswow64Folder);

// Registers the program's window class (the class name of string 109).
ATOM registerWindowClass(HINSTANCE instance);
LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The whole run: the window class and the hidden window, then the copies
// from the current folder into the system folders. The exit code: 0, or 1
// when a copy failed.
int runDeploymate(HINSTANCE instance);
