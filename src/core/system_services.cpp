/*
 * Provides the shared system services on Linux. Free memory comes from /proc/meminfo, with sysinfo
 * as a fallback; the executable path from /proc/self/exe; and local time from the system clock.
 * The beep and opening documents are forwarded to the window hooks. The memory baseline is a
 * single atomic shared by all threads.
 */
#include "core/system_services.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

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
    // When both sources fail, 0 is returned.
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
    // A null or empty target is refused before the hooks are called.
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
    // The path is cleared first, so every failure leaves it empty.
    out = "";
    char buffer[kPathCapacity + 1];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || length > kMaxPathLength) return false;
    // readlink writes no terminator, so one is added after the length checks.
    buffer[length] = '\0';
    return out.assign(buffer);
}

SystemTime systemTime() {
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    SystemTime t;
    // tm counts years from 1900 and months from 0.
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.dayOfWeek = local.tm_wday;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    t.milliseconds =
        static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return t;
}
