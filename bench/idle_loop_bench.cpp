// The cost of the toolkit's idle main loop: a top window with 20 panels of
// 20 controls each (421 windows) sits in runMessageLoop for 2 seconds with
// nothing to do, five times. Prints the cost of one idle pass and, for each
// round, the processor time the program used over the 2 seconds as a share
// of one core, then the median.
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/idle_loop_bench.exe
#include <dirent.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/message_loop.h"
#include "toolkit/window.h"

namespace {

constexpr int kPanels = 20;
constexpr int kControlsPerPanel = 20;
constexpr UINT kSettleMs = 1000;
constexpr UINT kRunMs = 2000;
constexpr int kRounds = 5;
constexpr int kTimedPasses = 20000;

class Box : public qvWindow {
public:
    Box(const qvRect& rect, qvWindow* parentWindow, bool popup)
        : qvWindow(rect, parentWindow, "box", true, popup, false, false) {
        create();
    }
    void onIdle() override { idlePasses += 1; }
    int idlePasses = 0;
};

// The processor time of every thread of this process, to the nanosecond,
// as the Linux scheduler counts it (GetProcessTimes counts whole clock
// ticks, too coarse for short bursts).
double processSeconds() {
    double total = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return 0;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        std::string path = std::string("/proc/self/task/") + entry->d_name + "/schedstat";
        FILE* in = std::fopen(path.c_str(), "r");
        if (!in) continue;
        unsigned long long ns = 0;
        if (std::fscanf(in, "%llu", &ns) == 1) total += static_cast<double>(ns) * 1e-9;
        std::fclose(in);
    }
    closedir(tasks);
    return total;
}

double now() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void CALLBACK endRun(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    PostQuitMessage(0);
}

}  // namespace

int main() {
    Box top(qvRect(0, 0, 800, 600), nullptr, true);
    std::vector<std::unique_ptr<Box>> windows;
    for (int p = 0; p < kPanels; ++p) {
        auto panel = std::make_unique<Box>(qvRect(0, p * 28, 800, p * 28 + 28), &top, false);
        for (int c = 0; c < kControlsPerPanel; ++c) {
            windows.push_back(
                std::make_unique<Box>(qvRect(c * 40, 2, c * 40 + 38, 26), panel.get(), false));
        }
        windows.push_back(std::move(panel));
    }
    int count = 1 + static_cast<int>(windows.size());
    top.show();
    // The focus on the top window: every idle pass runs onIdle on all 421.
    SetFocus(top.getHwnd());
    currentLoopWindow = &top;

    // Everything painted once, then the queue left empty.
    MSG msg;
    for (int i = 0; i < 10; ++i) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        idlePass();
    }

    double start = now();
    for (int i = 0; i < kTimedPasses; ++i) idlePass();
    double perPass = (now() - start) / kTimedPasses;

    // One second in the loop first, so that what the display still sends
    // after the windows appeared is handled before the measured time.
    SetTimer(nullptr, 0, kSettleMs, endRun);
    runMessageLoop(&top);

    std::printf("windows: %d\n", count);
    std::printf("idle pass: %.2f us\n", perPass * 1e6);
    // Several rounds: on a shared machine one round can catch others' load.
    std::vector<double> shares;
    for (int round = 0; round < kRounds; ++round) {
        top.idlePasses = 0;
        SetTimer(nullptr, 0, kRunMs, endRun);
        double cpuBefore = processSeconds();
        double wallBefore = now();
        runMessageLoop(&top);
        double cpu = processSeconds() - cpuBefore;
        double wall = now() - wallBefore;
        shares.push_back(100.0 * cpu / wall);
        std::printf(
            "idle main loop: %d idle passes, %.3f s of processor time over %.2f s: "
            "%.2f%% of a core\n",
            top.idlePasses, cpu, wall, shares.back());
    }
    std::sort(shares.begin(), shares.end());
    std::printf("median: %.2f%% of a core\n", shares[shares.size() / 2]);
    return 0;
}
