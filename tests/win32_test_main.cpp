// Entry of every Win32-world test program. The tests need a real display:
// when no window can be made, that is a set-up fault, reported as one
// before any test runs.
#include <unistd.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "win32_gtest.h"

namespace {

bool displayWorks() {
    HWND probe = CreateWindowExA(0, "STATIC", "display probe", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!probe) return false;
    DestroyWindow(probe);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A sanitizer run preloads its run-time into this program only; Wine's
    // helper processes (the desktop) started from here must not inherit it.
    SetEnvironmentVariableA("LD_PRELOAD", nullptr);
    testing::InitGoogleTest(&argc, argv);
    if (!displayWorks()) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "set-up error: no window can be created (DISPLAY=%s); Win32 tests run on "
                     "the private display that the win32.setup test starts\n",
                     display ? display : "unset");
        return 2;
    }
    int result = RUN_ALL_TESTS();
    // Wine gives a process a moment to finish once it has reported its end; what the C++
    // run-time and the graphics libraries tear down after that can take longer on a busy
    // machine, and the process is then killed, failing tests that passed. Everything the
    // tests wrote is flushed, and the process ends at once.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(result);
}
