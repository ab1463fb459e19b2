// What the Win32 control benchmarks share: handing out every waiting message,
// running the queue until a state holds, a millisecond clock and the report
// of a stage's times.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

// Dispatches every message waiting for this thread.
// Moves the pointer to a client point of window and sends a move, with
// extra mouse flags (a button's press or release) when given.
inline void mouseAt(HWND window, int x, int y, DWORD extra) {
    POINT p = {x, y};
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | extra;
    SendInput(1, &input, sizeof input);
}

inline void drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Milliseconds of the performance counter.
inline double nowMs() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Runs the queue until done holds: false when 20 s pass first.
template <typename Done>
bool runUntil(Done done) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > 20000) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        drain();
    }
    return true;
}

// Prints the mean, median and best of a stage's times in milliseconds.
inline void reportTimes(const char* what, std::vector<double> times) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    double sum = 0.0;
    for (double t : times) sum += t;
    std::printf("  %-34s mean %8.3f ms   median %8.3f ms   best %8.3f ms\n", what,
                sum / times.size(), times[times.size() / 2], times.front());
}
