/*
 * Converts file names between the Windows form used by Win32 calls and the POSIX form, through
 * Wine's wine_get_unix_file_name and wine_get_dos_file_name. The narrow side uses the ANSI code
 * page. Each string Wine returns is copied into the output and then freed with HeapFree on the
 * process heap.
 */
#include "app/app_paths.h"

#include <windows.h>

#include <vector>

#include "toolkit/system_services.h"

bool unixPathOf(const char* windowsPath, std::string& out) {
    // With -1 as the length, the measured size includes the terminator. 0 means the text cannot be
    // converted.
    int length = MultiByteToWideChar(CP_ACP, 0, windowsPath, -1, nullptr, 0);
    if (length <= 0) return false;
    std::vector<WCHAR> wide(static_cast<size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, windowsPath, -1, wide.data(), length);
    char* unix = wine_get_unix_file_name(wide.data());
    if (!unix) return false;
    out = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return true;
}

bool programPathOf(const char* path, std::string& out) {
    // path must not be null.
    if (path[0] == '/') {
        out = path;
        return true;
    }
    return unixPathOf(path, out);
}

bool windowsPathOf(const char* unixPath, std::string& out) {
    WCHAR* dos = wine_get_dos_file_name(unixPath);
    if (!dos) return false;
    int length = WideCharToMultiByte(CP_ACP, 0, dos, -1, nullptr, 0, nullptr, nullptr);
    // A failed measure still gives a one-byte zeroed buffer. out then becomes empty and false is
    // returned.
    std::vector<char> narrow(static_cast<size_t>(length > 0 ? length : 1));
    WideCharToMultiByte(CP_ACP, 0, dos, -1, narrow.data(), length, nullptr, nullptr);
    HeapFree(GetProcessHeap(), 0, dos);
    out = narrow.data();
    return length > 0;
}

std::string programFileName() {
    char path[1024] = {};
    GetModuleFileNameA(moduleHandle(), path, sizeof path);
    return path;
}
