/*
 * Copies the OpenMP run-time library from the current folder's "install files" into both Windows
 * system folders, behind a window that is never shown. runDeploymate registers the class, stores
 * the instance for the window procedure, creates the window, then reads the current folder and
 * passes it to copyRuntimeLibraries, whose result becomes the exit code. toWide and loadString
 * produce the UTF-16 strings that each Win32 call takes through win32Text.
 */
#include "deploy/deploymate.h"

#include <vector>

HINSTANCE deploymateInstance = nullptr;

namespace {

// Limit in WCHARs for every path built or read here.
constexpr int kPathCapacity = 1024;
constexpr int kStringCapacity = 100;

// Index 0 pairs with the System32 destination and index 1 with SysWOW64 in copyRuntimeLibraries.
const char* const kSources[2] = {"\\install files\\System32\\vcomp100.dll",
                                 "\\install files\\SysWOW64\\vcomp100.dll"};
const char kLibraryName[] = "\\vcomp100.dll";

bool fileExists(const WString& path) {
    return GetFileAttributesW(win32Text(path)) != INVALID_FILE_ATTRIBUTES;
}

WString loadString(HINSTANCE instance, int id) {
    WCHAR buffer[kStringCapacity] = {};
    int length = LoadStringW(instance, id, buffer, kStringCapacity);
    // LoadStringW returns how many WCHARs it copied, at most 99 beside the terminator; 0 for a
    // missing string gives an empty WString.
    return WString(reinterpret_cast<const char16_t*>(buffer), length > 0 ? length : 0);
}

}  // namespace

WString toWide(const char* utf8) {
    // With -1 the measured count includes the terminator, so an empty text gives n = 1 and an
    // empty result; n <= 0 means the text could not be converted.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0) return WString();
    std::vector<WCHAR> wide(n);
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n);
    // Lengths are given: the C library's wide functions may not count
    // WCHARs.
    return WString(reinterpret_cast<const char16_t*>(wide.data()), n - 1);
}

bool copyRuntimeLibraries(const WString& sourceFolder, const WString& system32Folder,
                          const WString& syswow64Folder) {
    const WString* destinations[2] = {&system32Folder, &syswow64Folder};
    bool allCopied = true;
    for (int i = 0; i < 2; ++i) {
        WString source = sourceFolder + toWide(kSources[i]);
        WString destination = *destinations[i] + toWide(kLibraryName);
        // A path of 1024 or more WCHARs counts as a failed copy, but the other library is still
        // tried.
        if (source.size() >= kPathCapacity || destination.size() >= kPathCapacity) {
            allCopied = false;
            continue;
        }
        // No source: nothing to install. A library already there is never
        // replaced.
        if (!fileExists(source)) continue;
        // TRUE makes CopyFileW fail on an existing destination, which the check below then treats
        // as success.
        if (CopyFileW(win32Text(source), win32Text(destination), TRUE)) continue;
        DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || fileExists(destination))
            continue;
        allCopied = false;
    }
    return allCopied;
}

ATOM registerWindowClass(HINSTANCE instance) {
    // Static so the text behind lpszClassName outlives this call; each call reloads it from string
    // 109.
    static WString className;
    className = loadString(instance, kClassNameStringId);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = mainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kLargeIconId));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // Win32 takes a system colour index plus one here.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszMenuName = MAKEINTRESOURCEW(kMenuId);
    windowClass.lpszClassName = win32Text(className);
    windowClass.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(kSmallIconId));
    return RegisterClassExW(&windowClass);
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kAboutCommand:
                    DialogBoxParamW(deploymateInstance, MAKEINTRESOURCEW(kAboutDialogId), window,
                                    aboutDialogProc, 0);
                    return 0;
                case kExitCommand:
                    DestroyWindow(window);
                    return 0;
                default:
                    return DefWindowProcW(window, message, wParam, lParam);
            }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint and EndPaint validate the window so the same WM_PAINT is not sent again.
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

int runDeploymate(HINSTANCE instance) {
    WString title = loadString(instance, kTitleStringId);
    WString className = loadString(instance, kClassNameStringId);
    registerWindowClass(instance);
    // Set before the window exists so the About command in mainWindowProc can load its dialog from
    // this module.
    deploymateInstance = instance;
    HWND window =
        CreateWindowExW(0, win32Text(className), win32Text(title), WS_OVERLAPPEDWINDOW,
                        CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, nullptr, instance, nullptr);
    // Without a window nothing is copied, and the exit code is 0.
    if (window == nullptr) return 0;
    LoadAcceleratorsW(instance, MAKEINTRESOURCEW(kAcceleratorsId));
    WCHAR folder[kPathCapacity] = {};
    DWORD length = GetCurrentDirectoryW(kPathCapacity, folder);
    // 0 means the call failed; a value of kPathCapacity or more is the size the folder would need,
    // so it did not fit and the run reports failure.
    if (length == 0 || length >= kPathCapacity) return 1;
    bool copied =
        copyRuntimeLibraries(WString(reinterpret_cast<const char16_t*>(folder), length),
                             toWide("C:/Windows/System32"), toWide("C:/Windows/SysWOW64"));
    return copied ? 0 : 1;
}
