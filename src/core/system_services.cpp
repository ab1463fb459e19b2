#include "core/system_services.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/ui_hooks.h"

namespace {

std::atomic<std::uint64_t> memoryBaseline{0};

// MemAvailable of /proc/meminfo (what can be had without swapping), else the free memory
// that sysinfo reports.
std::uint64_t freePhysicalMemory() {
    if (std::FILE* info = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        std::uint64_t kilobytes = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, info))
            found = std::sscanf(line, "MemAvailable: %" SCNu64 " kB", &kilobytes) == 1;
        std::fclose(info);
        if (found) return kilobytes * 1024;
    }
    struct sysinfo status;
    if (::sysinfo(&status) != 0) return 0;
    return static_cast<std::uint64_t>(status.freeram) * status.mem_unit;
}

}  // namespace

// The Win32 world defines its own beep, which sounds it directly; where it is
// linked in, it replaces this one.
__attribute__((weak)) void beep() {
    uiHooks().beep();
}

bool openDocument(const char* target) {
    if (target == nullptr || target[0] == '\0') return false;
    return uiHooks().openDocument(target);
}

std::uint64_t availablePhysicalMemory(bool remember, std::int64_t* used) {
    std::uint64_t current = freePhysicalMemory();
    if (remember) memoryBaseline.store(current);
    if (used != nullptr)
        *used =
            static_cast<std::int64_t>(memoryBaseline.load()) - static_cast<std::int64_t>(current);
    return current;
}

bool moduleFileName(PathName& out) {
    out = "";
    char buffer[kPathCapacity + 1];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || length > kMaxPathLength) return false;
    buffer[length] = '\0';
    return out.assign(buffer);
}
