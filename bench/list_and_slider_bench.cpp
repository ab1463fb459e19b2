// Scrolling a text list of 10 000 lines notch by notch, and dragging a slider
// with its field across its track: for each wheel notch and each mouse move,
// the time from the input to the repainted control (the idle pass paints what
// changed, as the message loops do). Prints the mean and the worst.
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/list_and_slider_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/message_loop.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/slider.h"
#include "toolkit/text_list.h"
#include "toolkit/window.h"
#include "win32_bench_support.h"

namespace {

class Top : public qvWindow {
public:
    Top() : qvWindow(qvRect(0, 0, 420, 420), nullptr, "list", true, true, false, false) {
        create();
    }
};

struct Figures {
    double total = 0, worst = 0;
    int count = 0;
    void add(double ms) {
        total += ms;
        worst = std::max(worst, ms);
        ++count;
    }
    void print(const char* what) const {
        std::printf("%s: %d, mean %.3f ms, worst %.3f ms\n", what, count,
                    count ? total / count : 0.0, worst);
    }
};

}  // namespace

int main() {
    Top top;
    if (!top.getHwnd()) {
        std::fprintf(stderr, "no window can be made: run this on a display\n");
        return 2;
    }
    std::vector<std::string> lines;
    for (int i = 0; i < 10000; ++i) {
        lines.push_back("Line " + std::to_string(i) +
                        ": the quick brown fox jumps over the lazy dog, again and again");
    }
    qvTextList list(qvRect(10, 10, 410, 310), &top, 1, lines);
    list.show();
    qvSlider slider("Intensity", qvRect(10, 330, 410, 360), &top, 2, 0, 100, 0, 0, 1, true, false,
                    0, false, false, 0, false);
    slider.show();
    top.show();
    currentLoopWindow = &top;
    drain();
    idlePass();

    Figures notches;
    HWND h = list.getHwnd();
    POINT over = {100, 100};
    ClientToScreen(h, &over);
    for (int round = 0; round < 2; ++round) {
        int direction = round == 0 ? -WHEEL_DELTA : WHEEL_DELTA;
        for (int i = 0; i < 500; ++i) {
            double start = nowMs();
            SendMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, direction), MAKELPARAM(over.x, over.y));
            idlePass();
            GdiFlush();
            notches.add(nowMs() - start);
        }
    }

    Figures moves;
    HWND s = slider.getHwnd();
    int y = 24;
    for (int round = 0; round < 4; ++round) {
        int from = round % 2 ? slider.trackRight() : slider.trackLeft();
        int to = round % 2 ? slider.trackLeft() : slider.trackRight();
        SendMessageA(s, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, y));
        drain();
        idlePass();
        for (int x = from; x != to; x += from < to ? 1 : -1) {
            double start = nowMs();
            SendMessageA(s, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
            idlePass();
            GdiFlush();
            moves.add(nowMs() - start);
        }
        SendMessageA(s, WM_LBUTTONUP, 0, MAKELPARAM(to, y));
        drain();
        idlePass();
    }
    notches.print("text list of 10000 lines, wheel notch to repainted list");
    moves.print("slider with its field, mouse move to repainted slider");
    std::fflush(stdout);
    return 0;
}
