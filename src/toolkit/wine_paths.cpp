/*
 * Converts paths between Windows and host form through Wine's mapping calls, going through the
 * ANSI code page on the Windows side. Both directions return an empty string for null, empty or
 * unmappable input, and free Wine's result with HeapFree on the process heap.
 */
#include "toolkit/wine_paths.h"

#include <windows.h>

#include <vector>

std::string unixPathOf(const char* windowsPath) {
    if (windowsPath == nullptr || windowsPath[0] == '\0') return "";
    // Passing -1 as the length makes the measured size include the terminator, so the buffer holds
    // a terminated string.
    int length = MultiByteToWideChar(CP_ACP, 0, windowsPath, -1, nullptr, 0);
    if (length <= 0) return "";
    std::vector<WCHAR> wide(static_cast<size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, windowsPath, -1, wide.data(), length);
    char* mapped = wine_get_unix_file_name(wide.data());
    if (mapped == nullptr) return "";
    std::string result = mapped;
    HeapFree(GetProcessHeap(), 0, mapped);
    return result;
}

std::string windowsPathOf(const char* unixPath) {
    if (unixPath == nullptr || unixPath[0] == '\0') return "";
    WCHAR* mapped = wine_get_dos_file_name(unixPath);
    if (mapped == nullptr) return "";
    std::string result;
    int length = WideCharToMultiByte(CP_ACP, 0, mapped, -1, nullptr, 0, nullptr, nullptr);
    if (length > 0) {
        std::vector<char> narrow(static_cast<size_t>(length));
        WideCharToMultiByte(CP_ACP, 0, mapped, -1, narrow.data(), length, nullptr, nullptr);
        result = narrow.data();
    }
    HeapFree(GetProcessHeap(), 0, mapped);
    return result;
}
