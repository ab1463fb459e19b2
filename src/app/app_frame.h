// The program's frame window ("qvAppframe"): the Win32 menu bar and the MDI
// client of the document windows. Its creation completes the start-up (file
// associations, accelerators, the MDI client, the application's
// initialisation); it routes menu commands, refreshes the menus before they
// open and asks before it closes.
#pragma once

#include <windows.h>

constexpr const char* kFrameClassName = "qvAppframe";
constexpr int kMenuResourceId = 100;
constexpr int kAcceleratorsId = 209;
constexpr int kProgramIconId = 209;
constexpr int kMdiClientId = 3244;
constexpr int kFirstMdiChildId = 5004;

// Registers "qvAppframe" for the module; false when registration failed.
bool registerFrameClass(HINSTANCE instance);
LRESULT CALLBACK frameWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Writes one file association under HKEY_CLASSES_ROOT: the extension names
// the ProgID, whose open command runs the program with the file and whose
// DefaultIcon is the program's icon group at iconPosition. Registry errors
// leave the association missing, unreported.
void registerFileAssociation(const char* programPath, const char* extension, const char* progId,
                             int iconPosition);
// The six associations of the program's files.
void registerFileAssociations(const char* programPath);
// Opens the project named on the command line (one pair of surrounding
// quotes is dropped first). False when the path is refused or the user kept
// the current scene; true once the open was tried.
bool openFileFromCommandLine(char* path);
